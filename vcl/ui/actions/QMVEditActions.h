#pragma once
// The editing actions: character and paragraph formatting, clipboard,
// search, inserting, review and spelling marks, view and macros. Each
// constructor sets the caption and command; the value actions turn their
// caption into the value they send; the popup actions fill the shared
// menu with their items.

#include "vcl/ui/actions/QMVActionBases.h"

namespace qmv {

#define QMV_ACTION_CLASS(Name, Base)                 \
  class Name : public Base {                         \
   public:                                           \
    explicit Name(tk::TComponent* AOwner = nullptr); \
  };

// Actions that show what the caret's text is (name, size) or carry a colour
// register for refresh when loaded and leave the refresh set when freed.
class TQMVActionValue : public TQMVActionCmd {
 public:
  using TQMVActionCmd::TQMVActionCmd;
  ~TQMVActionValue() override;
  void Loaded() override;
};

class TQMVActionFontName : public TQMVActionValue {
 public:
  explicit TQMVActionFontName(tk::TComponent* AOwner = nullptr);
  void SetValue(const UString& AValue) override { SetCaption(AValue); }

 protected:
  bool DoExecute() override;
};

class TQMVActionFontSize : public TQMVActionValue {
 public:
  explicit TQMVActionFontSize(tk::TComponent* AOwner = nullptr);
  // A number in (0, 1000] (read with the options' decimal separator)
  // becomes FSize; anything else leaves it.
  void SetValue(const UString& AValue) override;
  double FSize = 10;

 protected:
  // Sends FSize when the caption is a size; otherwise nothing (false).
  bool DoExecute() override;
};

// The colour as an unsigned 32-bit decimal, 0xRRGGBB or 0xFF000000 for
// automatic ("4278190080").
class TQMVActionColorValue : public TQMVActionValue {
 public:
  using TQMVActionValue::TQMVActionValue;
  void SetValue(const UString& AValue) override;
  uint32_t FColor = 0xFF000000;

 protected:
  bool DoExecute() override;
};

QMV_ACTION_CLASS(TQMVActionFontColor, TQMVActionColorValue)
QMV_ACTION_CLASS(TQMVActionParaColor, TQMVActionColorValue)

QMV_ACTION_CLASS(TQMVActionFontBold, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionFontItalic, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionFontStrikeThrough, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionFontSubscript, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionFontSuperscript, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionFontColorDialog, TQMVActionColorDialog)
QMV_ACTION_CLASS(TQMVActionFontSizeInc, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionFontSizeDec, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionParaAlignLeft, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionParaAlignCenter, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionParaAlignRight, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionParaAlignJustify, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionParaIndentInc, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionParaIndentDec, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionParaColorDialog, TQMVActionColorDialog)
QMV_ACTION_CLASS(TQMVActionEditCopy, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionEditCut, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionEditPaste, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionTextBox, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionRevTrackChanges, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionRevAccept, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionRevAcceptAll, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionRevReject, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionRevRejectAll, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionRevNext, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionRevPrevious, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionSpellCheckAll, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionSpellCheckClear, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionLayoutPrint, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionLayoutWeb, TQMVActionCmd)
QMV_ACTION_CLASS(TQMVActionMacroRecord, TQMVActionCmdToggle)
QMV_ACTION_CLASS(TQMVActionMacroPlay, TQMVActionCmd)

// Popup actions whose item index is the value sent.
#define QMV_MENU_CLASS(Name)                         \
  class Name : public TQMVActionCmdPopup {           \
   public:                                           \
    explicit Name(tk::TComponent* AOwner = nullptr); \
    void Prepare() override;                         \
  };

QMV_MENU_CLASS(TQMVActionFontUnderline)
QMV_MENU_CLASS(TQMVActionParaBullet)
QMV_MENU_CLASS(TQMVActionParaNumbering)

// Popup actions that send a value of their own per item.
#define QMV_POPUP_CLASS(Name)                                 \
  class Name : public TQMVActionCmdPopup {                    \
   public:                                                    \
    explicit Name(tk::TComponent* AOwner = nullptr);          \
    void Prepare() override;                                  \
    void MenuItemExecuted(tk::TComponent* Sender) override;   \
  };

QMV_POPUP_CLASS(TQMVActionParaMultilevelList)
QMV_POPUP_CLASS(TQMVActionParaLineSpacing)
QMV_POPUP_CLASS(TQMVActionZoom)
QMV_POPUP_CLASS(TQMVActionRevShowMarkup)

#define QMV_PLAIN_CLASS(Name)                        \
  class Name : public TQMVAction {                   \
   public:                                           \
    explicit Name(tk::TComponent* AOwner = nullptr); \
                                                     \
   protected:                                        \
    bool DoExecute() override;                       \
  };

QMV_PLAIN_CLASS(TQMVActionFontProps)
QMV_PLAIN_CLASS(TQMVActionParagraphProps)
QMV_PLAIN_CLASS(TQMVActionBorders)
QMV_PLAIN_CLASS(TQMVActionStyles)
QMV_PLAIN_CLASS(TQMVActionTabs)
QMV_PLAIN_CLASS(TQMVActionEditPasteSpecial)
QMV_PLAIN_CLASS(TQMVActionFind)
QMV_PLAIN_CLASS(TQMVActionReplace)
QMV_PLAIN_CLASS(TQMVActionInsertTable)
QMV_PLAIN_CLASS(TQMVActionInsertPicture)
QMV_PLAIN_CLASS(TQMVActionHyperlink)
QMV_PLAIN_CLASS(TQMVActionBookmarks)
QMV_PLAIN_CLASS(TQMVActionZoom100)
QMV_PLAIN_CLASS(TQMVActionShowMargins)

class TQMVActionShowRuler : public TQMVAction {
 public:
  explicit TQMVActionShowRuler(tk::TComponent* AOwner = nullptr);
  void Loaded() override;

 protected:
  bool DoExecute() override;
};

// Without a search text the find dialog; with one the engine's own
// find-next, which selects the next match.
class TQMVActionFindNext : public TQMVActionCmd {
 public:
  explicit TQMVActionFindNext(tk::TComponent* AOwner = nullptr);

 protected:
  bool DoExecute() override;
};

}  // namespace qmv
