#pragma once
// The "Hyperlink" form: edits the link at the caret, makes the first
// selection a link, or inserts a new link at the caret.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVHyperlink;

class TfrmQMVHyperlink : public tk::TForm {
 public:
  explicit TfrmQMVHyperlink(tk::TComponent* AOwner = nullptr);
  // True on OK, with the changes written to ADoc.
  bool Execute(TQMVLogDocEditor& ADoc);

  tk::TEdit* edText;
  tk::TComboBox* cbLinkTo;  // "File", "Web page", "Bookmark"
  tk::TLabel* lblBookmark;
  tk::TComboBox* cbBookmarks;
  tk::TLabel* lblAddress;
  tk::TEdit* edAddress;
  tk::TButton* btnDlg;
  tk::TButton *btnOk, *btnCancel;

 private:
  void ShowKind();
  bool IsBookmarkKind() const { return cbLinkTo->ItemIndex() == 2; }
  // The address the link gets: the chosen bookmark for the bookmark kind.
  UString Target() const;
  TQMVLogDocEditor* FDoc = nullptr;
  TQMVHyperlink* FHyperlink = nullptr;
  bool FTextChanged = false;
};

}  // namespace qmv
