/*
 * Carries out the commands that concern the document as a whole. DoExecute runs after
 * TQMVAction::Execute has found the action enabled and a writer bound, so the methods can use
 * Editor() and GetQMVWriter() directly. Apart from the reviewing pane, the forms live on the stack
 * for the length of one call. The three page menus fill the list's shared popup in Prepare and
 * find the chosen entry again by item index, so the order of items and table rows must agree. Menu
 * clicks do not pass through Execute, which is why each click handler checks CanExecute itself.
 */
#include "vcl/ui/actions/QMVDocActions.h"

#include "vcl/printing/QMVPrinterPDF.h"

#include <algorithm>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDefTables.h"
#include "foundation/QMVSysOptions.h"
#include "platform/QMVError.h"
#include "toolkit/core/QMVApplication.h"
#include "vcl/QMVPrintVcl.h"
#include "vcl/ui/dialogs/QMVDocStructDialog.h"
#include "vcl/ui/dialogs/QMVPreviewDialog.h"
#include "vcl/QMVSpellChecker.h"
#include "vcl/QMVSpellCheckerImpl.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/dialogs/QMVPageSetupDialogs.h"
#include "vcl/ui/dialogs/QMVRevisionPane.h"
#include "vcl/ui/dialogs/QMVSmallDialogs.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {

const char16_t* const QMVOpenFileFilter =
    u"Word files|*.docx;*.doc;*.rtf;*.htm;*.html;*.odt;*.txt|All files (*.*)|*.*";

#define QMV_DOC_PLAIN(Name, Caption) \
  Name::Name(tk::TComponent* AOwner) : TQMVAction(AOwner) { SetCaption(Caption); }
// These carry qmcNone, so each such class needs a MenuItemExecuted of its own; the inherited one
// would send qmcNone with the item's index.
#define QMV_DOC_POPUP(Name, Caption) \
  Name::Name(tk::TComponent* AOwner) : TQMVActionCmdPopup(AOwner, Caption, qmcNone) {}

QMV_DOC_PLAIN(TQMVActionFileOpen, u"Open")
QMV_DOC_PLAIN(TQMVActionPrint, u"Print")
QMV_DOC_PLAIN(TQMVActionPrintPreview, u"Print Preview")
QMV_DOC_PLAIN(TQMVActionPageSetup, u"Page Setup")
QMV_DOC_PLAIN(TQMVActionOptions, u"Options")
QMV_DOC_PLAIN(TQMVActionEncrypt, u"Encrypt Document")
QMV_DOC_PLAIN(TQMVActionSpellCheck, u"Spell Check")
QMV_DOC_PLAIN(TQMVActionShowDocStructure, u"Document Structure")
QMV_DOC_POPUP(TQMVActionPageMargins, u"Margins")
QMV_DOC_POPUP(TQMVActionPageOrientation, u"Orientation")
QMV_DOC_POPUP(TQMVActionPageSize, u"Size")

TQMVActionRevReviewingPane::TQMVActionRevReviewingPane(tk::TComponent* AOwner)
    : TQMVActionCmdToggle(AOwner, u"Reviewing Pane", qmcNone) {}

bool TQMVActionFileOpen::DoExecute() {
  tk::TApplication* App = tk::TApplication::Current();
  if (!App) return false;
  tk::TFileDialogRequest R;
  R.Filter = QMVOpenFileFilter;
  R.FileName = GetQMVWriter()->Filename();
  if (App->Services().OpenFileDialog(R)) GetQMVWriter()->LoadFromFile(R.FileName);
  return true;
}

namespace {
// The document's name with ".pdf" in its own folder ("Document.pdf" for a
// new document).
UString PdfNameFor(const UString& AFileName) {
  if (AFileName.empty()) return u"Document.pdf";
  const size_t slash = AFileName.find_last_of(u'/');
  const size_t dot = AFileName.find_last_of(u'.');
  // After a slash, the dot must leave at least one character of name before it.
  // "/docs/report.docx" has its slash at 5 and its dot at 12, which gives "/docs/report.pdf". In
  // "/a.b/report" the dot at 2 belongs to a folder before the slash at 4, so ".pdf" is simply
  // added.
  const bool hasExt = dot != UString::npos && (slash == UString::npos || dot > slash + 1);
  return (hasExt ? AFileName.substr(0, dot) : AFileName) + u".pdf";
}
}  // namespace

bool TQMVActionPrint::DoExecute() {
  // The print dialog first: the printers, copies and pages (a PDF file's
  // name then), and the pages go where it says.
  tk::TPrintSetup Setup;
  if (!QMVChoosePrinter(Setup, PdfNameFor(GetQMVWriter() ? GetQMVWriter()->Filename() : UString()))) return false;
  TQMVPrintVcl P;
  P.SetDocument(Editor()->MainDoc());
  // The copies already went to the queue target inside QMVChoosePrinter, so only the page range is
  // set here. A first page of 0 becomes 1, while the last page is passed on as it was chosen.
  P.SetFirstPage(std::max(1, Setup.FirstPage));
  P.SetLastPage(Setup.LastPage);
  P.Print();
  return true;
}

bool TQMVActionPrintPreview::DoExecute() {
  TFrmPreview F(nullptr);
  F.Execute(Editor()->MainDoc());
  return true;
}

bool TQMVActionShowDocStructure::DoExecute() {
  TfrmDocStruct F(nullptr);
  F.Execute(Editor()->MainDoc());
  return true;
}

bool TQMVActionRevReviewingPane::DoExecute() {
  // The global pointer, not the check mark, decides whether this run opens the pane or closes it.
  if (!G_FrmRevisionPane) {
    G_FrmRevisionPane = new TfrmQMVRevisionPane(this);
    G_FrmRevisionPane->Execute(GetQMVWriter()->SysOptions().IniFile(), *Editor()->MainDoc());
  } else {
    G_FrmRevisionPane->Close();
  }
  return true;
}

bool TQMVActionPageSetup::DoExecute() {
  TfrmQMVPageSetup F(nullptr);
  return F.Exceute(GetQMVWriter()->SysOptions(), *Editor()->MainDoc()->SEP());
}

bool TQMVActionOptions::DoExecute() {
  TQMVWriter* W = GetQMVWriter();
  TfrmQMVOptions F(nullptr);
  if (!F.Execute(W->SysOptions())) return false;
  // Reached only when the form returns true. Options without an ini file skip the UpdateFile step,
  // but the writer still takes over the new settings.
  W->SysOptions().Save(u"QMVSettings");
  if (TQMVIniFile* Ini = W->SysOptions().IniFile()) Ini->UpdateFile();
  W->UpdateOptions();
  W->Invalidate();
  return true;
}

bool TQMVActionEncrypt::DoExecute() {
  TQMVWriter* W = GetQMVWriter();
  // The entry starts from the present password, so confirming it untouched sets the same one
  // again.
  UString Password = W->Password();
  TfrmTextInput F(nullptr);
  if (!F.ExecuteMasked(u"Encrypt", u"Password for Encryption", Password)) return false;
  W->SetPassword(Password);
  return true;
}

// Moves the last selection on word by word and stops at each word the checker rejects.
// Dictionaries are added only when there are none yet, and a checker that is not ready throws
// before the selection is touched. OK puts in the replacement, Cancel ends the walk, and any other
// answer leaves the word and goes on.
bool TQMVActionSpellCheck::DoExecute() {
  TQMVEditor* E = Editor();
  TQMVSpellChecker& Checker = E->SpellChecker();
  TQMVSpellCheckerImpl& Impl = Checker.Checker();
  TQMVSysOptions& Opts = GetQMVWriter()->SysOptions();
  if (Impl.Dictionaries().Count() == 0) Impl.Dictionaries().AddAll(ToUtf8(Opts.SpellCheckerDictPath()));
  Impl.Initiate(Opts.SpellSelectedLanguage());
  if (!Impl.Ready()) throw EQMVError(u"Spell checker not ready. Please check dictionaies");
  TQMVLogDocEditor* D = E->FocusDoc();
  TQMVSelections& Sels = D->Selections();
  // Without a valid selection the walk starts from one made at the caret.
  if (!Sels.HasSelection() || !Sels.Last()->Valid()) {
    Sels.Clear();
    Sels.AddCaret();
  }
  // The count is tested in each round before Last() is used, since a dialog and an edit may have
  // run in between.
  while (Sels.Count() > 0 && Sels.Last()->MoveWordNext()) {
    const UString Word = Sels.Last()->GetPlainText();
    if (Word.empty() || Checker.Check(Word)) continue;
    // Repainted before the dialog opens, so that the word in question shows as selected behind it.
    E->MainDoc()->SetRepaint(true);
    E->UpdateUI();
    std::vector<UString> Suggestions;
    for (int i = 0; i < Checker.Suggestions().Count(); ++i) Suggestions.push_back(Checker.Suggestions()[i]);
    UString Replacement;
    TfrmSpellCheck F(nullptr);
    const int R = F.Execute(Word, Replacement, Suggestions);
    if (R == tk::mrCancel) break;
    if (R == tk::mrOk) {
      // The replacement as one undoable edit of the engine.
      E->EditUI(qmcInsertAtCaret, [&] { Sels.Last()->SetPlainText(Replacement); });
    }
  }
  // Cancel leaves the loop by break, so it too comes through here to clear the selection and
  // repaint.
  D->Selections().Clear();
  E->MainDoc()->SetRepaint(true);
  E->UpdateUI();
  return true;
}

// ---- menus ----

namespace {

struct TMargins {
  const char16_t* Name;
  double Left, Top, Right, Bottom;
};
// The row order is the menu order: item 2 is Moderate, with 54 at the left and right and 72 at the
// top and bottom.
const TMargins MarginPresets[] = {{u"Normal", 72, 72, 72, 72},
                                  {u"Narrow", 36, 36, 36, 36},
                                  {u"Moderate", 54, 72, 54, 72},
                                  {u"Wide", 144, 72, 144, 72}};

}  // namespace

void TQMVActionPageMargins::Prepare() {
  TQMVActionCmdPopup::Prepare();
  for (const TMargins& M : MarginPresets) AddMenuItem(M.Name);
}

void TQMVActionPageMargins::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  const int I = MenuIndex(Sender);
  if (I < 0) return;
  // The fallback to row 0 keeps the lookup inside the four presets, whatever index the shared menu
  // gives.
  const TMargins& M = MarginPresets[I < 4 ? I : 0];
  TQMVEditor* E = Editor();
  E->Command(qmcSettingPageMargLeft, M.Left);
  E->Command(qmcSettingPageMargTop, M.Top);
  E->Command(qmcSettingPageMargRight, M.Right);
  E->Command(qmcSettingPageMargBottom, M.Bottom);
  // The rulers show the new margins; the page is laid out again.
  GetQMVWriter()->SetupRuler();
  GetQMVWriter()->Invalidate();
}

void TQMVActionPageOrientation::Prepare() {
  TQMVActionCmdPopup::Prepare();
  AddMenuItem(u"Portrait");
  AddMenuItem(u"Landscape");
}

void TQMVActionPageOrientation::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  const int I = MenuIndex(Sender);
  if (I < 0) return;
  // Item 0 is Portrait and sends false; item 1 is Landscape and sends true.
  Editor()->CommandUI(qmcSettingPageLandscape, I == 1);
  GetQMVWriter()->Invalidate();
}

void TQMVActionPageSize::Prepare() {
  TQMVActionCmdPopup::Prepare();
  // The captions need the writer's options for their units, so without a writer the menu stays
  // empty.
  if (!CanExecute()) return;
  const TQMVSysOptions& O = GetQMVWriter()->SysOptions();
  // The first row is the custom size, which is no choice.
  for (int i = 1; i <= apsAnsiB; ++i) {
    const TQMVPaperSizeData& P = QMVDefPaperSizes[i];
    AddMenuItem(UString(P.Name) + u" " + O.ValToUnitStr(P.Width, true) + u" x " + O.ValToUnitStr(P.Height, true));
  }
}

void TQMVActionPageSize::MenuItemExecuted(tk::TComponent* Sender) {
  if (!CanExecute()) return;
  const int I = MenuIndex(Sender);
  // Menu indexes run one behind the table, because row 0 has no item: item 0 stands for row 1. The
  // upper limit keeps the lookup within the rows that Prepare lists.
  if (I < 0 || I + 1 > apsAnsiB) return;
  const TQMVPaperSizeData& P = QMVDefPaperSizes[I + 1];
  Editor()->CommandUI(qmcSettingPaperWidth, P.Width);
  Editor()->CommandUI(qmcSettingPaperHeight, P.Height);
  GetQMVWriter()->SetupRuler();
  GetQMVWriter()->Invalidate();
}

}  // namespace qmv
