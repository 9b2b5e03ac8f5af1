#pragma once
// The actions on the document as a whole: open, print, page setup and its
// three menus, options, the document password, interactive spell checking,
// the structure viewer and the reviewing pane.

#include "vcl/ui/actions/QMVEditActions.h"

namespace qmv {

// "Word files|*.docx;*.doc;*.rtf;*.htm;*.html;*.odt;*.txt|All files (*.*)|*.*"
extern const char16_t* const QMVOpenFileFilter;

QMV_PLAIN_CLASS(TQMVActionFileOpen)
QMV_PLAIN_CLASS(TQMVActionPrint)
QMV_PLAIN_CLASS(TQMVActionPrintPreview)
QMV_PLAIN_CLASS(TQMVActionPageSetup)
QMV_PLAIN_CLASS(TQMVActionOptions)
QMV_PLAIN_CLASS(TQMVActionSpellCheck)
QMV_PLAIN_CLASS(TQMVActionShowDocStructure)
QMV_POPUP_CLASS(TQMVActionPageMargins)
QMV_POPUP_CLASS(TQMVActionPageOrientation)
QMV_POPUP_CLASS(TQMVActionPageSize)

// The prompt is a masked entry: the password is never shown or listed.
QMV_PLAIN_CLASS(TQMVActionEncrypt)

class TQMVActionRevReviewingPane : public TQMVActionCmdToggle {
 public:
  explicit TQMVActionRevReviewingPane(tk::TComponent* AOwner = nullptr);

 protected:
  bool DoExecute() override;
};

}  // namespace qmv
