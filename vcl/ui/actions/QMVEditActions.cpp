/*
 * Builds the editing actions and runs those that need more than a plain editor command. The
 * constructor tables give each action its caption, command and check behaviour. Value actions read
 * what they send from their caption, dialog actions hand the editor or the focused document to a
 * form, and popup actions fill the shared menu in Prepare and turn a click into a value by item
 * index. DoExecute relies on Execute having checked CanExecute; menu clicks arrive by another
 * path, so their handlers check it again.
 */
#include "vcl/ui/actions/QMVEditActions.h"

#include <charconv>
#include <string>

#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVCharProps.h"
#include "platform/text/QMVFloatText.h"
#include "platform/text/QMVFormat.h"
#include "toolkit/core/QMVApplication.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/dialogs/QMVBookmarksDialog.h"
#include "vcl/ui/dialogs/QMVBordersDialog.h"
#include "vcl/ui/dialogs/QMVFindReplaceDialog.h"
#include "vcl/ui/dialogs/QMVFontDialog.h"
#include "vcl/ui/dialogs/QMVHyperlinkDialog.h"
#include "vcl/ui/dialogs/QMVParaTabsDialogs.h"
#include "vcl/ui/dialogs/QMVSmallDialogs.h"
#include "vcl/ui/dialogs/QMVStylesDialogs.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {

// Constructors of the command, toggle, popup and colour kinds.
#define QMV_CMD(Name, BaseClass, Caption, Command, AutoChk)                         \
  Name::Name(tk::TComponent* AOwner) : BaseClass(AOwner, Caption, Command) { AutoCheck = AutoChk; }

// The last column is AutoCheck. Bold, italic and track changes flip their mark as they run, while
// strike-through and the alignments get theirs from the list's refresh. Show Markup and Zoom hold
// qmcNone because their click handlers do not use FCommand.
QMV_CMD(TQMVActionFontName, TQMVActionValue, u"Typeface", qmcFormatFontName, false)
QMV_CMD(TQMVActionFontSize, TQMVActionValue, u"Font Size", qmcFormatFontSize, false)
QMV_CMD(TQMVActionFontBold, TQMVActionCmdToggle, u"Font Bold", qmcFormatBold, true)
QMV_CMD(TQMVActionFontItalic, TQMVActionCmdToggle, u"Italic", qmcFormatItalic, true)
QMV_CMD(TQMVActionFontStrikeThrough, TQMVActionCmdToggle, u"Strike Through", qmcFormatStrikeThrough, false)
QMV_CMD(TQMVActionFontSubscript, TQMVActionCmdToggle, u"Subscript", qmcFormatSubscript, false)
QMV_CMD(TQMVActionFontSuperscript, TQMVActionCmdToggle, u"Superscript", qmcFormatSuperscript, false)
QMV_CMD(TQMVActionFontUnderline, TQMVActionCmdPopup, u"Underline", qmcFormatUnderline, false)
QMV_CMD(TQMVActionFontColor, TQMVActionColorValue, u"Font Color", qmcFormatColor, false)
QMV_CMD(TQMVActionFontColorDialog, TQMVActionColorDialog, u"Font Color", qmcFormatColor, false)
QMV_CMD(TQMVActionFontSizeInc, TQMVActionCmd, u"Increase Font", qmcFormatIncFont, false)
QMV_CMD(TQMVActionFontSizeDec, TQMVActionCmd, u"Decrease Font", qmcFormatDecFont, false)
QMV_CMD(TQMVActionParaAlignLeft, TQMVActionCmdToggle, u"Align Left", qmcFormatParaLeft, false)
QMV_CMD(TQMVActionParaAlignCenter, TQMVActionCmdToggle, u"Center", qmcFormatParaCenter, false)
QMV_CMD(TQMVActionParaAlignRight, TQMVActionCmdToggle, u"Align Right", qmcFormatParaRight, false)
QMV_CMD(TQMVActionParaAlignJustify, TQMVActionCmdToggle, u"Justify", qmcFormatParaJustify, false)
QMV_CMD(TQMVActionParaIndentInc, TQMVActionCmd, u"Increase Indent", qmcFormatParaIncIndentLeft, false)
QMV_CMD(TQMVActionParaIndentDec, TQMVActionCmd, u"Decrease Indent", qmcFormatParaDecIndentLeft, false)
QMV_CMD(TQMVActionParaBullet, TQMVActionCmdPopup, u"Bullets", qmcFormatParaBullet, false)
QMV_CMD(TQMVActionParaNumbering, TQMVActionCmdPopup, u"Numbering", qmcFormatParaNumbering, false)
QMV_CMD(TQMVActionParaMultilevelList, TQMVActionCmdPopup, u"Multilevel List", qmcFormatParaMultilevel, false)
QMV_CMD(TQMVActionParaLineSpacing, TQMVActionCmdPopup, u"Line Spacing", qmcFormatParaLineSpacing, false)
QMV_CMD(TQMVActionParaColor, TQMVActionColorValue, u"Fill Color", qmcFormatParaColor, false)
QMV_CMD(TQMVActionParaColorDialog, TQMVActionColorDialog, u"Paragraph Color", qmcFormatParaColor, false)
QMV_CMD(TQMVActionEditCopy, TQMVActionCmd, u"Copy", qmcClipboardCopy, false)
QMV_CMD(TQMVActionEditCut, TQMVActionCmd, u"Cut", qmcClipboardCut, false)
QMV_CMD(TQMVActionEditPaste, TQMVActionCmd, u"Paste", qmcClipboardPaste, false)
QMV_CMD(TQMVActionFindNext, TQMVActionCmd, u"Find Next", qmcExternalFindNext, false)
QMV_CMD(TQMVActionTextBox, TQMVActionCmd, u"Text box", qmcGraphicInsertTextBox, false)
QMV_CMD(TQMVActionRevTrackChanges, TQMVActionCmdToggle, u"Track Changes", qmcRevisionTrackChanges, true)
QMV_CMD(TQMVActionRevAccept, TQMVActionCmd, u"Accept", qmcRevisionAccept, false)
QMV_CMD(TQMVActionRevAcceptAll, TQMVActionCmd, u"Accept All", qmcRevisionAcceptAll, false)
QMV_CMD(TQMVActionRevReject, TQMVActionCmd, u"Reject", qmcRevisionReject, false)
QMV_CMD(TQMVActionRevRejectAll, TQMVActionCmd, u"Reject All", qmcRevisionRejectAll, false)
QMV_CMD(TQMVActionRevNext, TQMVActionCmd, u"Next", qmcSelectRevisionNext, false)
QMV_CMD(TQMVActionRevPrevious, TQMVActionCmd, u"Previous", qmcSelectRevisionPrev, false)
QMV_CMD(TQMVActionRevShowMarkup, TQMVActionCmdPopup, u"Show Markup", qmcNone, false)
QMV_CMD(TQMVActionSpellCheckAll, TQMVActionCmd, u"Spell Check All", qmcControlSpellSheckAll, false)
QMV_CMD(TQMVActionSpellCheckClear, TQMVActionCmd, u"Clear Spell Check", qmcControlSpellSheckClear, false)
QMV_CMD(TQMVActionLayoutPrint, TQMVActionCmd, u"Print Layout", qmcControlLayoutPrint, false)
QMV_CMD(TQMVActionLayoutWeb, TQMVActionCmd, u"Web Layout", qmcControlLayoutWeb, false)
QMV_CMD(TQMVActionZoom, TQMVActionCmdPopup, u"Zoom", qmcNone, false)
QMV_CMD(TQMVActionMacroRecord, TQMVActionCmdToggle, u"Record", qmcControlMacroRecord, false)
QMV_CMD(TQMVActionMacroPlay, TQMVActionCmd, u"Play", qmcControlMacroPlay, false)

// Constructors of the plain kind.
#define QMV_PLAIN(Name, Caption, AutoChk) \
  Name::Name(tk::TComponent* AOwner) : TQMVAction(AOwner) { SetCaption(Caption); AutoCheck = AutoChk; }

QMV_PLAIN(TQMVActionFontProps, u"Font", false)
QMV_PLAIN(TQMVActionParagraphProps, u"Paragraph", false)
QMV_PLAIN(TQMVActionBorders, u"Borders and Shading", false)
QMV_PLAIN(TQMVActionStyles, u"Style Manager", false)
QMV_PLAIN(TQMVActionTabs, u"Tabs", false)
QMV_PLAIN(TQMVActionEditPasteSpecial, u"Paste Special", false)
QMV_PLAIN(TQMVActionFind, u"Find", false)
QMV_PLAIN(TQMVActionReplace, u"Replace", false)
QMV_PLAIN(TQMVActionInsertTable, u"Insert Table", false)
QMV_PLAIN(TQMVActionInsertPicture, u"Insert Picture", false)
QMV_PLAIN(TQMVActionHyperlink, u"Hyperlink", false)
QMV_PLAIN(TQMVActionBookmarks, u"Bookmarks", false)
QMV_PLAIN(TQMVActionZoom100, u"100%", false)
QMV_PLAIN(TQMVActionShowMargins, u"Margins", true)
QMV_PLAIN(TQMVActionShowRuler, u"Ruler", true)

// ---- value actions ----

TQMVActionValue::~TQMVActionValue() {
  // The list keeps bare pointers to the actions it refreshes, so this one must leave the set
  // before it goes.
  if (TQMVActionList* L = QMVList()) L->RemoveComponent(this);
}

void TQMVActionValue::Loaded() {
  TQMVActionCmd::Loaded();
  // Registration happens only here, so the list needs its writer, and the action must be enabled,
  // before Loaded runs. Binding a writer later does not add the action to the refresh set.
  if (CanExecute()) QMVList()->AddComponent(this);
}

bool TQMVActionFontName::DoExecute() {
  // The caption is the value: the list's refresh writes the font name at the caret into it, and a
  // run sends whatever name stands there.
  Editor()->CommandUI(FCommand, Caption());
  return true;
}

namespace {

// A size in (0, 1000] read with the options' decimal separator.
bool ReadSize(const UString& AText, const TQMVFormatSettings& AFormat, double& ASize) {
  double V = 0;
  if (!TryStrToFloat(AText, V, AFormat)) return false;
  // Written as a negated range test so that NaN fails as well. 1000 passes, while 0 and 1000.5 do
  // not, and on failure ASize keeps its old value.
  if (!(V > 0 && V <= 1000)) return false;
  ASize = V;
  return true;
}

const TQMVFormatSettings& FormatOf(const TQMVAction& A) {
  // Static, so the returned reference outlives the call when the action has no writer.
  static const TQMVFormatSettings Invariant = TQMVFormatSettings::Invariant();
  TQMVWriter* W = A.GetQMVWriter();
  return W ? W->SysOptions().FormatSettings() : Invariant;
}

// An unsigned 32-bit decimal and nothing else.
bool ReadColor(const UString& AText, uint32_t& AColor) {
  const std::string S = ToUtf8(AText);
  if (S.empty()) return false;
  uint32_t V = 0;
  // For an unsigned value from_chars accepts no sign and no leading blank, and it reports
  // overflow: "16711680" reads as 0xFF0000, while "-1" and "4294967296" fail. The test of the end
  // pointer refuses trailing text, as in "12px".
  const auto R = std::from_chars(S.data(), S.data() + S.size(), V, 10);
  if (R.ec != std::errc() || R.ptr != S.data() + S.size()) return false;
  AColor = V;
  return true;
}

}  // namespace

// Text that is no valid size leaves FSize as it was, so the result of ReadSize can be ignored.
void TQMVActionFontSize::SetValue(const UString& AValue) { ReadSize(AValue, FormatOf(*this), FSize); }

bool TQMVActionFontSize::DoExecute() {
  // A caption that is no size sends nothing, rather than a made-up 10 pt.
  if (!ReadSize(Caption(), FormatOf(*this), FSize)) return false;
  Editor()->CommandUI(FCommand, FSize);
  return true;
}

// As with the font size, unreadable text leaves FColor unchanged.
void TQMVActionColorValue::SetValue(const UString& AValue) { ReadColor(AValue, FColor); }

bool TQMVActionColorValue::DoExecute() {
  // Not a number would be black (0): send nothing instead.
  if (!ReadColor(Caption(), FColor)) return false;
  Editor()->CommandUI(FCommand, FColor);
  return true;
}

// ---- dialogs ----

bool TQMVActionFontProps::DoExecute() {
  TQMVEditor* E = Editor();
  TQMVLogDocEditor* D = E->FocusDoc();
  // Temp carries the changes to the command. It is emptied first so that nothing from an earlier
  // use goes along, the form fills it, and qmcFormatCHPX is then sent without a value of its own.
  TQMVCHPX* Temp = E->MainDoc()->TempCHPX();
  Temp->Clear();
  // The dialog shows the caret's text and writes only what was changed.
  TQMVCHPX Shown(&D->MasterCHP());
  const TQMVCaretLogPhyPosition& C = D->CaretPos();
  // A caret without a CHPX takes the last one of its paragraph. Without a paragraph the form shows
  // just what Shown gets from the document's master properties.
  const TQMVCHPX* At = C.Para() ? (C.CHPX() ? C.CHPX() : C.Para()->LastCHPX()) : nullptr;
  if (At) Shown.Assign(At, nullptr);
  TfrmSelectFont F(nullptr);
  if (!F.Execute(Shown, *Temp)) return false;
  E->CommandUI(qmcFormatCHPX);
  return true;
}

bool TQMVActionParagraphProps::DoExecute() {
  TfrmQMVParaProps F(nullptr);
  // No command follows: the form works on the selections it is given, and a successful run only
  // needs the repaint.
  if (!F.Execute(Editor()->FocusDoc()->Selections())) return false;
  Editor()->Invalidate();
  return true;
}

bool TQMVActionBorders::DoExecute() {
  TfrmQMVBorders F(nullptr);
  if (!F.Execute(Editor()->FocusDoc()->Selections())) return false;
  Editor()->Invalidate();
  return true;
}

bool TQMVActionStyles::DoExecute() {
  TQMVLogDocEditor* D = Editor()->FocusDoc();
  TfrmQMVStyles F(nullptr);
  if (!F.Execute(*D->Styles(), D->Selections())) return false;
  Editor()->Invalidate();
  return true;
}

bool TQMVActionTabs::DoExecute() {
  TQMVLogDocEditor* D = Editor()->FocusDoc();
  TfrmQMVTabs F(nullptr);
  if (!F.Execute(GetQMVWriter()->SysOptions(), *D->DOP(), D->Selections())) return false;
  Editor()->Invalidate();
  return true;
}

bool TQMVActionEditPasteSpecial::DoExecute() {
  TfrmQMVPasteSpecial F(nullptr);
  const TQMVClipboardFormat Fmt = F.Execute();
  // acfNone means that no format was picked, and nothing is pasted. Any other format goes as a
  // number with the ordinary paste command.
  if (Fmt != acfNone) Editor()->CommandUI(qmcClipboardPaste, static_cast<int32_t>(Fmt));
  return true;
}

bool TQMVActionFind::DoExecute() {
  TfrmFindReplace F(nullptr);
  // The flag is all that separates this action from Replace, which passes true to the same form.
  F.Execute(*Editor(), false);
  return true;
}

bool TQMVActionReplace::DoExecute() {
  TfrmFindReplace F(nullptr);
  F.Execute(*Editor(), true);
  return true;
}

bool TQMVActionFindNext::DoExecute() {
  // With no search text yet there is nothing to find again, so the find dialog opens instead and
  // its result becomes the action's.
  if (Editor()->FocusDoc()->FindReplace().CurrFind().empty()) {
    TfrmFindReplace F(nullptr);
    return F.Execute(*Editor(), false);
  }
  return TQMVActionCmd::DoExecute();
}

bool TQMVActionInsertTable::DoExecute() {
  // The form starts from 4 by 4 and changes both numbers in place. The command takes the columns
  // first, then the rows.
  int Cols = 4, Rows = 4;
  TfrmInsertTable F(nullptr);
  if (!F.Execute(Cols, Rows)) return false;
  Editor()->CommandUI(qmcInsertTableAtCaret, static_cast<int32_t>(Cols), static_cast<int32_t>(Rows));
  return true;
}

bool TQMVActionInsertPicture::DoExecute() {
  tk::TApplication* App = tk::TApplication::Current();
  if (!App) return false;
  tk::TFileDialogRequest R;
  R.Filter = QMVKnownImageFileFormatsFilter();
  if (!App->Services().OpenFileDialog(R)) return false;
  // The command gets the file's name; nothing is read from the picture here.
  Editor()->CommandUI(qmcInsertImageAtCaret, R.FileName);
  return true;
}

bool TQMVActionHyperlink::DoExecute() {
  TQMVEditor* E = Editor();
  TQMVLogDocEditor* D = E->FocusDoc();
  TQMVSelections& Sels = D->Selections();
  // Remembers whether the user had a selection. One made below just for the form is cleared again
  // after OK and Cancel alike, while the user's own is not cleared here.
  const int Before = Sels.Count();
  if (Before == 0) {
    // On a link the whole link is selected: both ends are set to the caret, then
    // SelectHyperlinkAtFirstPos works from there. Elsewhere the word at the caret serves as the
    // link's text.
    if (D->CaretPos().Para() && D->CaretPos().Hyperlink()) {
      TQMVLogSelection* S = Sels.Add();
      S->FirstPos().Assign(D->CaretPos());
      S->LastPos().Assign(D->CaretPos());
      S->SelectHyperlinkAtFirstPos();
    } else {
      Sels.SelectWordAtCaret(false);
    }
    // Shows the selection made here before the form opens.
    E->Invalidate();
  }
  TfrmQMVHyperlink F(nullptr);
  const bool Ok = F.Execute(*D);
  // After OK the caret moves to the end of the word; after Cancel it is not moved.
  if (Ok && D->CaretPos().Para()) D->CaretPos().MoveWordEnd();
  if (Before == 0) D->Selections().Clear();
  E->Invalidate();
  return Ok;
}

bool TQMVActionBookmarks::DoExecute() {
  TfrmQMVBookmarks F(nullptr);
  if (!F.Execute(*Editor()->FocusDoc())) return false;
  Editor()->Invalidate();
  return true;
}

// ---- view ----

bool TQMVActionZoom100::DoExecute() {
  // The command takes a factor, not a percentage: 1.0 is 100%, as in the Zooms table.
  Editor()->CommandUI(qmcControlZoom, 1.0);
  return true;
}

bool TQMVActionShowMargins::DoExecute() {
  // AutoCheck has flipped the mark before this runs, so Checked() is the state now wanted, not the
  // old one.
  Editor()->SetShowMargins(Checked());
  return true;
}

void TQMVActionShowRuler::Loaded() {
  TQMVAction::Loaded();
  // Starts the mark from the writer's real state. Otherwise the first click could flip a wrong
  // mark and ask for the state the rulers already have.
  if (CanExecute()) SetChecked(GetQMVWriter()->RulersVisible());
}

bool TQMVActionShowRuler::DoExecute() {
  GetQMVWriter()->SetRulersVisible(Checked());
  return true;
}

// ---- menus ----

namespace {

// The position is the value: the inherited MenuItemExecuted sends the item's index with the
// action's command. "Double" has index 3, so a click on it sends qmcFormatUnderline with 3. A row
// inserted or moved changes what the rows after it send.
const char16_t* const UnderlineItems[] = {
    u"None",           u"Single",          u"Words",         u"Double",       u"Thick",
    u"Dotted",         u"Dotted Heavy",    u"Dash",          u"Dashed Heavy", u"DashLong",
    u"Dash Long Heavy", u"Dot Dash",       u"Dash Dot Heavy", u"Dot Dot Dash", u"Dash Dot Dot Heavy",
    u"Wave",           u"Wavy Heavy",      u"Wavy Double"};
// The index is the value here as well: "Circle" sends 2, and "None" stands last and sends 6, not
// 0.
const char16_t* const BulletItems[] = {u"Default", u"Disc", u"Circle", u"Square", u"Check Mark", u"Right Arrow", u"None"};
// Again sent by index: "None" is 0 and "1)" is 3. The dashes belong to the caption alone.
const char16_t* const NumberingItems[] = {u"None",
                                          u"Bullet",
                                          u"1. --------------",
                                          u"1) --------------",
                                          u"i. --------------",
                                          u"I. --------------",
                                          u"a. --------------",
                                          u"a) --------------",
                                          u"A. --------------"};
// These indexes are not sent as they stand, since the click handler maps each row by a switch. The
// "-" row takes index 3 like any other item, so the two level items are 4 and 5.
const char16_t* const MultilevelItems[] = {u"None", u"1.a.1.a ------------", u"1.1.1.1 ------------", u"-",
                                           u"Increase level", u"Decrease level"};
// The click handler's limit of 6 is the length of this table and must change with it.
const double LineSpacings[] = {1.0, 1.15, 1.5, 2.0, 2.5, 3.0};
// ZoomItems and Zooms run in parallel: "75%" at index 2 goes with 0.75. Both need the same length
// and order, and the limit in the click handler must match that length.
const char16_t* const ZoomItems[] = {u"25%", u"50%", u"75%", u"100%", u"150%", u"200%"};
const double Zooms[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0};

// The shortest text of the number, with the options' decimal separator.
UString ShortNumber(double AValue, const TQMVFormatSettings& AFormat) {
  // The invariant text has a point as its separator, so swapping that character is enough: 1.15
  // becomes "1,15" where the options use a comma.
  UString S = FloatToStrInvariant(AValue);
  for (char16_t& C : S)
    if (C == u'.') C = AFormat.DecimalSeparator;
  return S;
}

}  // namespace

void TQMVActionFontUnderline::Prepare() {
  // The base call comes first in each popup's Prepare: it fetches the shared menu and deletes the
  // items that another popup left there. Without it the new items would land behind the old ones,
  // or nowhere while FPop is null.
  TQMVActionCmdPopup::Prepare();
  for (const char16_t* Item : UnderlineItems) AddMenuItem(Item);
}

void TQMVActionParaBullet::Prepare() {
  TQMVActionCmdPopup::Prepare();
  for (const char16_t* Item : BulletItems) AddMenuItem(Item);
}

void TQMVActionParaNumbering::Prepare() {
  TQMVActionCmdPopup::Prepare();
  for (const char16_t* Item : NumberingItems) AddMenuItem(Item);
}

void TQMVActionParaMultilevelList::Prepare() {
  TQMVActionCmdPopup::Prepare();
  for (const char16_t* Item : MultilevelItems) AddMenuItem(Item);
}

void TQMVActionParaMultilevelList::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  // Rows 1 and 2 send 0 and 1, one less than their index, because "None" has a command of its own
  // and is not a multilevel kind.
  switch (MenuIndex(Sender)) {
    case 0: Editor()->CommandUI(qmcFormatRemoveBulletNumbering); break;
    case 1: Editor()->CommandUI(qmcFormatParaMultilevel, static_cast<int32_t>(0)); break;
    case 2: Editor()->CommandUI(qmcFormatParaMultilevel, static_cast<int32_t>(1)); break;
    case 4: Editor()->CommandUI(qmcFormatParaMultilevelLevelInc); break;
    case 5: Editor()->CommandUI(qmcFormatParaMultilevelLevelDec); break;
    default: break;  // the separator line, or an item no longer shown
  }
}

void TQMVActionParaLineSpacing::Prepare() {
  TQMVActionCmdPopup::Prepare();
  // The captions are only for reading. A click takes its number from LineSpacings and does not
  // parse the text back.
  for (double F : LineSpacings) AddMenuItem(ShortNumber(F, FormatOf(*this)));
}

void TQMVActionParaLineSpacing::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  const int I = MenuIndex(Sender);
  // Item 1 sends the factor 1.15, where the inherited handler would send the index 1. The lower
  // bound drops the -1 that MenuIndex gives for an item no longer in the menu.
  if (I >= 0 && I < 6) Editor()->CommandUI(qmcFormatParaLineSpacing, LineSpacings[I]);
}

void TQMVActionZoom::Prepare() {
  TQMVActionCmdPopup::Prepare();
  for (const char16_t* Item : ZoomItems) AddMenuItem(Item);
}

void TQMVActionZoom::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  const int I = MenuIndex(Sender);
  // FCommand is qmcNone for this action, so the zoom command is named outright: item 4, "150%",
  // sends 1.5.
  if (I >= 0 && I < 6) Editor()->CommandUI(qmcControlZoom, Zooms[I]);
}

void TQMVActionRevShowMarkup::Prepare() {
  TQMVActionCmdPopup::Prepare();
  // Set after the base Prepare, which resets it to false, and before AddMenuItem, which copies it
  // into each item.
  FAutoCheck = true;
  if (!CanExecute()) return;
  TQMVRevision& Rev = Editor()->MainDoc()->Revision();
  // Collect runs before the authors are read. Each author then becomes one item, checked while
  // Visible() holds for that author.
  Rev.Collect();
  TQMVRevisionAuthors& Authors = Rev.Authors();
  for (int i = 0; i < Authors.Count(); ++i) AddMenuItem(Authors.Items(i)->Name(), Authors.Items(i)->Visible());
}

void TQMVActionRevShowMarkup::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute() || MenuIndex(Sender) < 0) return;
  // MenuIndex has found Sender among the menu's own items, so it is a TMenuItem and the static
  // cast holds.
  auto* Item = static_cast<tk::TMenuItem*>(Sender);
  UString Name;
  for (char16_t C : Item->Caption)
    if (C != u'&') Name.push_back(C);
  // The items were made with AutoCheck, so Checked is taken as the state after the click: choosing
  // a checked author passes false for that name.
  Editor()->MainDoc()->Revision().EnableAuthor(Name, Item->Checked);
  GetQMVWriter()->Invalidate();
}

}  // namespace qmv
