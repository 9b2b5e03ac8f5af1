// Every action class: its caption, command, kind and AutoCheck as made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/vcl/ui/actions/ActionFixture.h"

namespace qmv {
namespace {

// The order of the casts matters. The rows expect toggles, popups and colour actions that also
// carry a command, so those objects pass the cast to TQMVActionCmd too. Were that cast tried
// first, TQMVActionFontBold would come back as "command" instead of "toggle". The general class
// therefore stands last, and "plain" is left for actions that fail all four casts.
std::string KindOf(TQMVAction& A) {
  if (dynamic_cast<TQMVActionCmdToggle*>(&A)) return "toggle";
  if (dynamic_cast<TQMVActionCmdPopup*>(&A)) return "popup";
  if (dynamic_cast<TQMVActionColorDialog*>(&A)) return "colour";
  if (dynamic_cast<TQMVActionCmd*>(&A)) return "command";
  return "plain";
}

// The pointer form of dynamic_cast gives null when the action is no TQMVActionCmd, and null is
// turned into qmcNone here. A result of qmcNone therefore has two readings: no command class at
// all, or a command field left at qmcNone. The kind has to be read beside it: Find is "plain" with
// qmcNone, while Reviewing Pane is a "toggle" with qmcNone.
TQMVCommand CommandOf(TQMVAction& A) {
  auto* C = dynamic_cast<TQMVActionCmd*>(&A);
  return C ? C->FCommand : qmcNone;
}

// One expected action. Make is a function and not a ready object, so building the table creates no
// action; each is made when the loop reaches its row. Caption and Kind point at string literals,
// which outlive the table.
struct Row {
  std::function<TQMVAction*()> Make;
  const char16_t* Caption;
  const char* Kind;
  TQMVCommand Command;
  bool AutoCheck;
};

// A macro because the class name has to be a parameter of the row. The lambda captures nothing and
// returns a new object that the caller must delete. The static_cast gives the rows one return type
// and stops the build if a class does not derive from TQMVAction. The class must also have a
// constructor that can be called without arguments.
#define R(Class, Caption, Kind, Command, Auto) \
  Row { [] { return static_cast<TQMVAction*>(new Class()); }, Caption, Kind, Command, Auto }

// The rows do not depend on one another, so their order is free. For Font Bold the first cast in
// KindOf answers "toggle", CommandOf reads qmcFormatBold from the same object, and AutoCheck has
// to be true straight from the constructor, with nothing set by the test.
TEST(ActionTable, CaptionsCommandsAndKinds) {
  const Row rows[] = {
      R(TQMVActionFontName, u"Typeface", "command", qmcFormatFontName, false),
      R(TQMVActionFontSize, u"Font Size", "command", qmcFormatFontSize, false),
      R(TQMVActionFontBold, u"Font Bold", "toggle", qmcFormatBold, true),
      R(TQMVActionFontItalic, u"Italic", "toggle", qmcFormatItalic, true),
      R(TQMVActionFontStrikeThrough, u"Strike Through", "toggle", qmcFormatStrikeThrough, false),
      R(TQMVActionFontSubscript, u"Subscript", "toggle", qmcFormatSubscript, false),
      R(TQMVActionFontSuperscript, u"Superscript", "toggle", qmcFormatSuperscript, false),
      R(TQMVActionFontUnderline, u"Underline", "popup", qmcFormatUnderline, false),
      R(TQMVActionFontColor, u"Font Color", "command", qmcFormatColor, false),
      R(TQMVActionFontColorDialog, u"Font Color", "colour", qmcFormatColor, false),
      R(TQMVActionFontSizeInc, u"Increase Font", "command", qmcFormatIncFont, false),
      R(TQMVActionFontSizeDec, u"Decrease Font", "command", qmcFormatDecFont, false),
      R(TQMVActionFontProps, u"Font", "plain", qmcNone, false),
      R(TQMVActionParaAlignLeft, u"Align Left", "toggle", qmcFormatParaLeft, false),
      R(TQMVActionParaAlignCenter, u"Center", "toggle", qmcFormatParaCenter, false),
      R(TQMVActionParaAlignRight, u"Align Right", "toggle", qmcFormatParaRight, false),
      R(TQMVActionParaAlignJustify, u"Justify", "toggle", qmcFormatParaJustify, false),
      R(TQMVActionParaIndentInc, u"Increase Indent", "command", qmcFormatParaIncIndentLeft, false),
      R(TQMVActionParaIndentDec, u"Decrease Indent", "command", qmcFormatParaDecIndentLeft, false),
      R(TQMVActionParaBullet, u"Bullets", "popup", qmcFormatParaBullet, false),
      R(TQMVActionParaNumbering, u"Numbering", "popup", qmcFormatParaNumbering, false),
      R(TQMVActionParaMultilevelList, u"Multilevel List", "popup", qmcFormatParaMultilevel, false),
      R(TQMVActionParaLineSpacing, u"Line Spacing", "popup", qmcFormatParaLineSpacing, false),
      R(TQMVActionParaColor, u"Fill Color", "command", qmcFormatParaColor, false),
      R(TQMVActionParaColorDialog, u"Paragraph Color", "colour", qmcFormatParaColor, false),
      R(TQMVActionParagraphProps, u"Paragraph", "plain", qmcNone, false),
      R(TQMVActionBorders, u"Borders and Shading", "plain", qmcNone, false),
      R(TQMVActionStyles, u"Style Manager", "plain", qmcNone, false),
      R(TQMVActionTabs, u"Tabs", "plain", qmcNone, false),
      R(TQMVActionEditCopy, u"Copy", "command", qmcClipboardCopy, false),
      R(TQMVActionEditCut, u"Cut", "command", qmcClipboardCut, false),
      R(TQMVActionEditPaste, u"Paste", "command", qmcClipboardPaste, false),
      R(TQMVActionEditPasteSpecial, u"Paste Special", "plain", qmcNone, false),
      R(TQMVActionFind, u"Find", "plain", qmcNone, false),
      // The engine's find-next, not a paragraph colour.
      R(TQMVActionFindNext, u"Find Next", "command", qmcExternalFindNext, false),
      R(TQMVActionReplace, u"Replace", "plain", qmcNone, false),
      R(TQMVActionInsertTable, u"Insert Table", "plain", qmcNone, false),
      R(TQMVActionInsertPicture, u"Insert Picture", "plain", qmcNone, false),
      R(TQMVActionHyperlink, u"Hyperlink", "plain", qmcNone, false),
      R(TQMVActionBookmarks, u"Bookmarks", "plain", qmcNone, false),
      R(TQMVActionTextBox, u"Text box", "command", qmcGraphicInsertTextBox, false),
      R(TQMVActionRevTrackChanges, u"Track Changes", "toggle", qmcRevisionTrackChanges, true),
      R(TQMVActionRevAccept, u"Accept", "command", qmcRevisionAccept, false),
      R(TQMVActionRevAcceptAll, u"Accept All", "command", qmcRevisionAcceptAll, false),
      R(TQMVActionRevReject, u"Reject", "command", qmcRevisionReject, false),
      R(TQMVActionRevRejectAll, u"Reject All", "command", qmcRevisionRejectAll, false),
      R(TQMVActionRevNext, u"Next", "command", qmcSelectRevisionNext, false),
      R(TQMVActionRevPrevious, u"Previous", "command", qmcSelectRevisionPrev, false),
      R(TQMVActionRevShowMarkup, u"Show Markup", "popup", qmcNone, false),
      R(TQMVActionSpellCheckAll, u"Spell Check All", "command", qmcControlSpellSheckAll, false),
      R(TQMVActionSpellCheckClear, u"Clear Spell Check", "command", qmcControlSpellSheckClear, false),
      R(TQMVActionLayoutPrint, u"Print Layout", "command", qmcControlLayoutPrint, false),
      R(TQMVActionLayoutWeb, u"Web Layout", "command", qmcControlLayoutWeb, false),
      R(TQMVActionZoom, u"Zoom", "popup", qmcNone, false),
      R(TQMVActionZoom100, u"100%", "plain", qmcNone, false),
      R(TQMVActionShowMargins, u"Margins", "plain", qmcNone, true),
      R(TQMVActionShowRuler, u"Ruler", "plain", qmcNone, true),
      R(TQMVActionMacroRecord, u"Record", "toggle", qmcControlMacroRecord, false),
      R(TQMVActionMacroPlay, u"Play", "command", qmcControlMacroPlay, false),
      R(TQMVActionFileOpen, u"Open", "plain", qmcNone, false),
      R(TQMVActionPrint, u"Print", "plain", qmcNone, false),
      R(TQMVActionPrintPreview, u"Print Preview", "plain", qmcNone, false),
      R(TQMVActionPageSetup, u"Page Setup", "plain", qmcNone, false),
      R(TQMVActionPageMargins, u"Margins", "popup", qmcNone, false),
      R(TQMVActionPageOrientation, u"Orientation", "popup", qmcNone, false),
      R(TQMVActionPageSize, u"Size", "popup", qmcNone, false),
      R(TQMVActionOptions, u"Options", "plain", qmcNone, false),
      R(TQMVActionEncrypt, u"Encrypt Document", "plain", qmcNone, false),
      R(TQMVActionSpellCheck, u"Spell Check", "plain", qmcNone, false),
      R(TQMVActionShowDocStructure, u"Document Structure", "plain", qmcNone, false),
      R(TQMVActionRevReviewingPane, u"Reviewing Pane", "toggle", qmcNone, false),
  };
  // Guards against a row being lost in an edit. A new action needs its row and this number raised
  // together.
  EXPECT_EQ(std::size(rows), 71u);
  for (const Row& r : rows) {
    // The pointer owns the action for one pass, so it is deleted before the next row makes its
    // own. Deletion goes through the base class and so relies on a virtual destructor there.
    std::unique_ptr<TQMVAction> a(r.Make());
    // Captions are not unique: "Font Color" and "Margins" both occur twice. When one of these
    // fails, the expected kind tells which row it was, for example "plain" for
    // TQMVActionShowMargins and "popup" for TQMVActionPageMargins.
    SCOPED_TRACE(ToUtf8(r.Caption));
    EXPECT_EQ(a->Caption(), r.Caption);
    // KindOf returns a std::string, so this compares the text and not the addresses of two
    // literals.
    EXPECT_EQ(KindOf(*a), r.Kind);
    EXPECT_EQ(CommandOf(*a), r.Command);
    EXPECT_EQ(a->AutoCheck, r.AutoCheck);
    // The same value is expected of all the rows, which is why it has no column in Row.
    EXPECT_EQ(a->LargeImageIndex, -1);
    // Unbound, nothing runs.
    EXPECT_FALSE(a->CanExecute());
    // Execute has to report the refusal by its result. This covers the plain actions as well as
    // those with a command.
    EXPECT_FALSE(a->Execute());
  }
}

}  // namespace
}  // namespace qmv
