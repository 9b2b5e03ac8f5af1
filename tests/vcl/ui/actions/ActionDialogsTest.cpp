// The actions that ask through a dialog, each answered by a modal script:
// insert table, paste special, font, find next, the password, the options,
// the interactive spell check, open, the print preview and the structure
// viewer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/props/QMVCharProps.h"
#include "platform/QMVError.h"
#include "platform/io/QMVIniFile.h"
#include "tests/support/TestSupport.h"
#include "tests/vcl/ui/actions/ActionFixture.h"
#include "vcl/printing/QMVPrinterPDF.h"
#include "vcl/ui/dialogs/QMVFontDialog.h"
#include "vcl/ui/dialogs/QMVHyperlinkDialog.h"
#include "vcl/ui/dialogs/QMVPageSetupDialogs.h"
#include "vcl/ui/dialogs/QMVPreviewDialog.h"
#include "vcl/ui/dialogs/QMVDocStructDialog.h"
#include "document/tables/QMVTable.h"
#include "vcl/printing/QMVPreviewVcl.h"
#include "toolkit/printing/QMVPrinterPNG.h"
#include "foundation/QMVFramework.h"
#include "vcl/ui/dialogs/QMVSmallDialogs.h"

namespace qmv {
namespace {

using wltest::ActionApp;

// Runs each dialog action from start to end with a scripted user. A test builds an ActionApp,
// types some text, makes the action and queues a script with OnModal or a file name in
// FileAnswers, then calls Execute. The script runs while the dialog is open, reads and sets its
// controls and clicks a button, so it must be queued before Execute. The test then checks the
// return value and what happened to the document, the settings or the files. This cast gives a
// script its form and throws if a different dialog came up.
template <class F>
F& As(tk::TComponent& C) {
  auto* f = dynamic_cast<F*>(&C);
  if (!f) throw EQMVError(u"unexpected form");
  return *f;
}

// The process id in the name keeps test processes that run at the same time apart. A folder that
// already exists is accepted, and the callers delete it when they are done.
std::string TempDir(const std::string& Name) {
  auto p = std::filesystem::temp_directory_path() / ("wl_actions_" + Name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(p);
  return p.string();
}

TEST(ActionDialogs, InsertTableAndPasteSpecial) {
  ActionApp t;
  t.Type("x");
  auto* table = t.Make<TQMVActionInsertTable>();
  int shownCols = 0, shownRows = 0;
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmInsertTable>(c);
    // The starting positions are read before the fields are overwritten and are checked after the
    // dialog has closed.
    shownCols = f.udCols->Position();
    shownRows = f.udRows->Position();
    f.edColumns->SetText(u"3");
    f.edRows->SetText(u"2");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(table->Execute());
  EXPECT_EQ(shownCols, 4);
  EXPECT_EQ(shownRows, 4);
  // Three columns, two rows: six cells in the body now.
  TStringList dump;
  t.E().DEBUG_DumpParas(dump);
  EXPECT_NE(ToUtf8(dump.Text()).find("Table"), std::string::npos) << ToUtf8(dump.Text());

  t.drive.OnModal([&](tk::TComponent& c) { t.drive.Click(*As<TfrmInsertTable>(c).btnCancel); });
  EXPECT_FALSE(table->Execute());

  // An empty clipboard offers nothing: acfNone pastes nothing.
  const std::string before = t.Text();
  auto* paste = t.Make<TQMVActionEditPasteSpecial>();
  t.drive.OnModal([&](tk::TComponent& c) { t.drive.Click(*As<TfrmQMVPasteSpecial>(c).btnCancel); });
  // Execute returns true here even though the dialog was cancelled, unlike insert table above. The
  // unchanged text is therefore the real check.
  EXPECT_TRUE(paste->Execute());
  EXPECT_EQ(t.Text(), before);
}

TEST(ActionDialogs, FontDialogAppliesOnlyWhatChanged) {
  ActionApp t;
  t.Type("big small");
  // Positions count from 1 and the end is not included: "big" is 1 to 4, the blank is 4, and
  // "small" is 5 to 10.
  t.Select(0, 1, 0, 4);
  t.E().CommandUI(qmcFormatFontSize, 20.0);
  t.Select(0, 5, 0, 10);
  t.E().CommandUI(qmcFormatFontSize, 8.0);
  // Caret in the big word, the whole text selected: only bold changes.
  t.Select(0, 1, 0, 10);
  auto* font = t.Make<TQMVActionFontProps>();
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmSelectFont>(c);
    f.cbBold->SetChecked(true);
    t.drive.Click(*f.btnOk);
  });
  // The selection mixes sizes 20 and 8. If the action applied the whole font from the caret's
  // word, "small" would become 20 as well, so the two size checks below show that only the changed
  // property was written.
  EXPECT_TRUE(font->Execute());
  t.Caret(0, 2);
  EXPECT_TRUE(t.Doc().CaretPos().CHPX()->GetBold());
  EXPECT_DOUBLE_EQ(t.Doc().CaretPos().CHPX()->GetSize(), 20);
  t.Caret(0, 7);
  EXPECT_TRUE(t.Doc().CaretPos().CHPX()->GetBold());
  EXPECT_DOUBLE_EQ(t.Doc().CaretPos().CHPX()->GetSize(), 8);
}

TEST(ActionDialogs, FindNextSearchesWithASearchText) {
  ActionApp t;
  t.Type("alpha beta alpha beta");
  t.Caret(0, 1);
  t.E().OnExtCommand = [](TQMVEditor*, TQMVCommand, bool&) {};
  // The search text is set straight on the document, so no find dialog has to be scripted.
  t.Doc().FindReplace().SetCurrFind(u"beta");
  auto* next = t.Make<TQMVActionFindNext>();
  const std::string text = t.Text();
  EXPECT_TRUE(next->Execute());
  TQMVSelections& s = t.Doc().Selections();
  ASSERT_TRUE(s.HasSelection());
  // "alpha " takes positions 1 to 6, so the first "beta" after the caret starts at 7. The second
  // one, at 18, must not be the one selected.
  EXPECT_EQ(s.Last()->FirstPos().CharPos(), 7);
  EXPECT_EQ(t.Text(), text);
  // No paragraph colour came along.
  EXPECT_LT(t.Para(0)->PAPX()->Find(qmpiColor), 0);
}

TEST(ActionDialogs, PasswordPromptIsMaskedAndEmptyRemoves) {
  ActionApp t;
  t.writer->SetPassword(u"secret");
  auto* encrypt = t.Make<TQMVActionEncrypt>();
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmTextInput>(c);
    EXPECT_EQ(f.Caption, u"Encrypt");
    EXPECT_EQ(f.lblPrompt->Caption, u"Password for Encryption");
    EXPECT_FALSE(f.cbValue->Visible());
    EXPECT_TRUE(f.cbValue->Items.empty());
    EXPECT_TRUE(f.edSecret->Visible());
    EXPECT_EQ(f.edSecret->PasswordChar, u'*');
    // The field still holds "secret" and shows one star for each of its six letters.
    EXPECT_EQ(f.edSecret->DisplayText(), u"******");
    f.edSecret->SetText(u"n3w");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(encrypt->Execute());
  EXPECT_EQ(t.writer->Password(), u"n3w");
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmTextInput>(c);
    f.edSecret->SetText(u"ignored");
    t.drive.Click(*f.btnCancel);
  });
  // The text typed before Cancel must not reach the writer, which keeps the password set by the
  // previous run.
  EXPECT_FALSE(encrypt->Execute());
  EXPECT_EQ(t.writer->Password(), u"n3w");
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmTextInput>(c);
    f.edSecret->SetText(u"");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(encrypt->Execute());
  EXPECT_EQ(t.writer->Password(), u"");
}

TEST(ActionDialogs, OptionsAreSavedAndApplied) {
  ActionApp t;
  const std::string dir = TempDir("options");
  TQMVIniFile ini(dir + "/wordloom.ini");
  // The settings are pointed at a file in the temporary folder, so that pressing OK writes there
  // and the test can read the result back.
  t.writer->SysOptions().SetIniFile(&ini);
  t.writer->SysOptions().SetSpellCheckerDictPath(U8(wltest::FixturePath("spell")));
  auto* options = t.Make<TQMVActionOptions>();
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmQMVOptions>(c);
    f.cbUnits->SetItemIndex(0);  // points
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(options->Execute());
  // Applied: the dictionaries of the folder are the languages offered.
  EXPECT_GT(t.writer->SysOptions().SpellLanguages().Count(), 0);
  std::ifstream in(dir + "/wordloom.ini");
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(saved.find("[QMVSettings]"), std::string::npos) << saved;
  std::filesystem::remove_all(dir);
}

TEST(ActionDialogs, SpellCheckFromTheCaret) {
  ActionApp t;
  auto* spell = t.Make<TQMVActionSpellCheck>();
  // No dictionary at all.
  t.writer->SysOptions().SetSpellCheckerDictPath(u"/nonexistent-dictionaries");
  t.Type("hello wrold");
  // Execute has to leave by an exception, so the line after it is reached only on failure. The
  // message is compared letter by letter, and any change to its wording has to be made here too.
  try {
    spell->Execute();
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Spell checker not ready. Please check dictionaies");
  }
  EXPECT_EQ(t.Text(), "hello wrold");

  // A second app starts with its own settings and document, so the dictionary path set for the
  // first one does not carry over.
  ActionApp u;
  auto* spell2 = u.Make<TQMVActionSpellCheck>();
  u.writer->SysOptions().SetSpellCheckerDictPath(U8(wltest::FixturePath("spell")));
  u.writer->SysOptions().SetSpellSelectedLanguage(u"en_GB");
  // A clean text: walked to the end, no dialog (none is scripted), no selection.
  u.Type("hello world the colour");
  u.Caret(0, 1);
  EXPECT_TRUE(spell2->Execute());
  EXPECT_FALSE(u.Doc().Selections().HasSelection());

  // A miss: the scripted dialog picks "world"; the fixed text is saved.
  u.E().CommandUI(qmcSelectAll);
  u.E().CommandUI(qmcDelSelection);
  u.Type("hello wrold abc");
  u.Caret(0, 1);
  std::string asked;
  u.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmSpellCheck>(c);
    asked = ToUtf8(f.lblMissSpelled->Caption);
    // The suggestion is looked up by its text, because its place in the list depends on the
    // dictionary.
    for (size_t i = 0; i < f.lbSuggestions->Items.size(); ++i)
      if (f.lbSuggestions->Items[i] == u"world") f.lbSuggestions->SetItemIndex(static_cast<int>(i));
    f.btnChange->SetEnabled(true);
    u.drive.Click(*f.btnChange);
  });
  EXPECT_TRUE(spell2->Execute());
  EXPECT_EQ(asked, "wrold");
  EXPECT_EQ(u.Text(), "hello world abc");
  EXPECT_FALSE(u.Doc().Selections().HasSelection());
  const std::string dir = TempDir("spell");
  u.E().SaveToFile(U8(dir + "/fixed.txt"));
  std::ifstream in(dir + "/fixed.txt");
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  // Searching for the sentence instead of comparing the whole file leaves room for line ends that
  // the writer may add.
  EXPECT_NE(saved.find("hello world abc"), std::string::npos) << saved;
  std::filesystem::remove_all(dir);
}

TEST(ActionDialogs, HyperlinkOnALinkWithoutSelectionEditsTheWholeLink) {
  ActionApp t;
  auto* link = t.Make<TQMVActionHyperlink>();
  t.Type("read the manual now");
  // "read the " fills positions 1 to 9, so "manual" runs from 10 up to, but not including, 16.
  t.Select(0, 10, 0, 16);  // positions count from 1
  std::string shown;
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmQMVHyperlink>(c);
    shown = ToUtf8(f.edText->Text());
    f.edAddress->SetText(u"https://example.org/manual");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(link->Execute());
  EXPECT_EQ(shown, "manual");

  // The caret inside the link, nothing selected: the dialog gets the whole
  // link, and the selection it made is gone afterwards.
  t.Caret(0, 13);
  ASSERT_FALSE(t.Doc().Selections().HasSelection());
  t.drive.OnModal([&](tk::TComponent& c) {
    auto& f = As<TfrmQMVHyperlink>(c);
    shown = ToUtf8(f.edText->Text());
    // Finding the address here also proves that the first dialog stored it on the link, since
    // nothing else in the test sets it.
    EXPECT_EQ(f.edAddress->Text(), u"https://example.org/manual");
    t.drive.Click(*f.btnCancel);
  });
  EXPECT_FALSE(link->Execute());
  EXPECT_EQ(shown, "manual");
  EXPECT_FALSE(t.Doc().Selections().HasSelection());
  EXPECT_EQ(t.Text(), "read the manual now");
}

TEST(ActionDialogs, OpenOffersWordFilesAndLoads) {
  ActionApp t;
  const std::string dir = TempDir("open");
  {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the action opens it.
    std::ofstream(dir + "/a.txt") << "opened text\n";
  }
  auto* open = t.Make<TQMVActionFileOpen>();
  t.services->FileAnswers.push_back(U8(dir + "/a.txt"));
  EXPECT_TRUE(open->Execute());
  ASSERT_FALSE(t.services->Asked.empty());
  EXPECT_EQ(t.services->Asked.back().Kind, "open");
  EXPECT_EQ(t.Text(), "opened text");
  EXPECT_EQ(ToUtf8(t.writer->Filename()), dir + "/a.txt");
  // Cancelled: the document stays.
  EXPECT_TRUE(open->Execute());
  // No file name was queued for this second run, which counts as a cancel. Execute still returns
  // true, so the kept text is what shows that nothing was loaded.
  EXPECT_EQ(t.Text(), "opened text");

  // Every type the filter offers loads: the written ones saved here, the
  // read-only ones (Word 97, OpenDocument) from fixtures.
  for (const char* ext : {"docx", "rtf", "htm", "html", "txt"}) {
    // The document still holds "opened text" at this point, which is what the five saved files are
    // expected to give back below.
    t.E().SaveToFile(U8(dir + "/saved." + ext));
  }
  struct Case {
    std::string file;
    std::string text;  // empty: any text but the one before
  };
  const Case cases[] = {
      {dir + "/saved.docx", "opened text"},
      {dir + "/saved.rtf", "opened text"},
      {dir + "/saved.htm", "opened text"},
      {dir + "/saved.html", "opened text"},
      {dir + "/saved.txt", "opened text"},
      {wltest::FixturePath("fuzz/doc_reader/simple-list.doc"), ""},
      {wltest::FixturePath("fuzz/odt_reader/seed-paras.odt"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string ext = c.file.substr(c.file.rfind('.'));
    const std::string filter = ToUtf8(QMVOpenFileFilter);
    // Takes the patterns between the first and second bar and puts a semicolon at each end. From
    // "Files|*.doc;*.docx|" this makes ";*.doc;*.docx;". Every pattern is then enclosed by
    // semicolons, so a search for ";*.doc;" cannot be satisfied by "*.docx".
    const std::string offered = ";" + filter.substr(filter.find('|') + 1, filter.find('|', filter.find('|') + 1) - filter.find('|') - 1) + ";";
    EXPECT_NE(offered.find(";*" + ext + ";"), std::string::npos) << offered;
    t.E().CommandUI(qmcSelectAll);
    t.E().CommandUI(qmcDelSelection);
    // The saved files all hold the same text, so a load that did nothing would go unnoticed.
    // Typing other text before each one rules that out.
    t.Type("before");
    t.services->FileAnswers.push_back(U8(c.file));
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(ToUtf8(t.writer->Filename()), c.file);
    if (c.text.empty()) {
      EXPECT_NE(t.Text(), "before");
      EXPECT_FALSE(t.Text().empty());
    } else {
      // The pages end with an empty paragraph of their own.
      std::string text = t.Text();
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      EXPECT_EQ(text, c.text);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qmv

namespace qmv {
namespace {

// G_QMVPrinter replaced for one test.
struct PrinterSwap {
  // This initializer runs before the constructor's body, so it keeps the old printer before the
  // global is replaced. The destructor puts it back even when a failed ASSERT leaves the test
  // early.
  TQMVPrinter* Saved = G_QMVPrinter;
  explicit PrinterSwap(TQMVPrinter* P) { G_QMVPrinter = P; }
  ~PrinterSwap() { G_QMVPrinter = Saved; }
};

TEST(ActionDialogs, PrintAsksThePrinterAndWritesThePdfFileChosen) {
  wltest::ActionApp t;
  t.Type("Printed words");
  const std::string pdf = ::testing::TempDir() + "action-print.pdf";
  // A file left by an earlier run would spoil the check that the cancelled print writes nothing.
  std::remove(pdf.c_str());
  auto* print = t.Make<TQMVActionPrint>();
  // Cancelled in print setup or in the file's name: nothing is written.
  t.services->FileAnswers.push_back(u"");
  EXPECT_FALSE(print->Execute());
  EXPECT_FALSE(std::ifstream(pdf).good());
  t.services->FileAnswers.push_back(U8(pdf));
  EXPECT_TRUE(print->Execute());
  std::ifstream in(pdf, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being read as the declaration of
  // a function.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  const auto& asked = t.services->Asked;
  ASSERT_GE(asked.size(), 2u);
  // Asked also holds the questions of the cancelled run, so the last two entries are used: print
  // setup comes first, then the file name.
  EXPECT_EQ(asked[asked.size() - 2].Kind, "print");
  EXPECT_EQ(asked.back().Kind, "save");
  // The print setup is not part of the ActionApp and would outlast it, so a default one is put
  // back for the tests that follow.
  QMVUsePrintSetup(tk::TPrintSetup{});
  std::remove(pdf.c_str());
}

TEST(ActionDialogs, PrintPreviewShowsTheMainDocumentAndPrintsIt) {
  wltest::ActionApp t;
  t.Type("Previewed");
  TQMVPrinterPNG sheets("", 48);
  // Declared after sheets and so destroyed before it, which means the global printer is restored
  // while the PNG printer still exists.
  PrinterSwap swap(&sheets);
  auto* preview = t.Make<TQMVActionPrintPreview>();
  std::string seen;
  t.drive.OnModal([&](tk::TComponent& m) {
    auto& f = dynamic_cast<TFrmPreview&>(m);
    seen = ToUtf8(f.Caption) + " " + std::to_string(f.ClientWidth()) + "x" + std::to_string(f.ClientHeight());
    EXPECT_EQ(f.FPreview->Document(), t.E().MainDoc());
    // The preview fills the form under the bar of buttons.
    EXPECT_EQ(f.FPreview->Top(), f.pnlTop->Height());
    EXPECT_EQ(f.FPreview->Height(), f.ClientHeight() - f.pnlTop->Height());
    t.drive.CapturePNG(f, "dialog_preview.png");  // looked at: buttons over the page
    t.drive.Click(*f.btnPrinterSetup, 5, 5);
    t.drive.Click(*f.btnPrint, 5, 5);
    // Printing is finished when the click returns, so the sheet can be counted at once, with the
    // dialog still open.
    EXPECT_EQ(sheets.Sheets().size(), 1u);
    t.drive.Click(*f.btnClose, 5, 5);
  });
  EXPECT_TRUE(preview->Execute());
  EXPECT_EQ(seen, "Preview 852x869");
  // Print setup, then the name of the PDF file it offers first; that
  // cancelled, the printer stays.
  ASSERT_GE(t.services->Asked.size(), 2u);
  EXPECT_EQ(t.services->Asked[t.services->Asked.size() - 2].Kind, "print");
  EXPECT_EQ(t.services->Asked.back().Kind, "save");
  // Printing leaves the document as it was; unbound, the action does nothing.
  EXPECT_EQ(t.Text(), "Previewed");
  t.list->SetQMVWriter(nullptr);
  EXPECT_FALSE(preview->Execute());
}

}  // namespace
}  // namespace qmv

namespace qmv {
namespace {

// The texts of a tree's nodes, depth first, each indented by its level.
void TreeLines(const tk::TTreeNode* N, std::vector<std::string>& out) {
  // A parent is written before its children, with two blanks for each level. The root is at level
  // 0, so its paragraphs start with two blanks.
  out.push_back(std::string(static_cast<size_t>(N->Level()) * 2, ' ') + ToUtf8(N->Text));
  for (int i = 0; i < N->Count(); ++i) TreeLines(N->Item(i), out);
}

tk::TTreeNode* NodeStarting(tk::TTreeNode* N, const std::string& Start) {
  // Asking rfind to look at position 0 only makes this a test of how the text starts. The callers
  // end their search text with a blank, so "Para 1 " does not also find "Para 10 ".
  if (ToUtf8(N->Text).rfind(Start, 0) == 0) return N;
  for (int i = 0; i < N->Count(); ++i)
    if (tk::TTreeNode* f = NodeStarting(N->Item(i), Start)) return f;
  return nullptr;
}

tk::TTreeNode* NodeHolding(tk::TTreeNode* N, const std::string& Part) {
  // A node is tested before its children, so the part searched for has to be one that no parent
  // shows. The caller below includes the "CP=1]" of a run for that reason.
  if (ToUtf8(N->Text).find(Part) != std::string::npos) return N;
  for (int i = 0; i < N->Count(); ++i)
    if (tk::TTreeNode* f = NodeHolding(N->Item(i), Part)) return f;
  return nullptr;
}

// A shown line of the label (blanks after it) and the value.
bool HasLine(const tk::TListBox& L, const std::string& Label, const std::string& Value) {
  for (const UString& s : L.Items) {
    const std::string t = ToUtf8(s);
    const std::string tail = ": " + Value;
    // The length test also protects the subtraction below, which would wrap round if label and
    // tail overlapped in a short line.
    if (t.rfind(Label, 0) != 0 || t.size() < Label.size() + tail.size()) continue;
    if (t.compare(t.size() - tail.size(), tail.size(), tail) != 0) continue;
    // What lies between label and tail may only be blanks. Otherwise "Style" would also match a
    // line whose label is longer and merely begins with that word.
    const std::string pad = t.substr(Label.size(), t.size() - tail.size() - Label.size());
    if (pad.find_first_not_of(' ') == std::string::npos) return true;
  }
  return false;
}

TEST(ActionDialogs, DocumentStructureShowsTheTreeAndTheFormatting) {
  wltest::ActionApp t;
  t.Type("Ten chars.");
  t.E().CommandUI(qmcControlNewPara);
  t.Type("Bold");
  t.Select(1, 1, 1, 5);
  t.E().CommandUI(qmcFormatBold, true);
  t.Caret(1, 2);
  t.E().CommandUI(qmcFormatParaBullet, static_cast<int32_t>(1));  // a disc bullet
  // A centred tab stop at 36 points is added straight to the properties. The script later looks
  // for it as "Pos: 36.0 Align: Center".
  t.Para(0)->PAPX()->AddTabStops()->Add(36, atsaCenter, atslNone);
  TQMVTable* table = t.Doc().AppendTableUI(2, 2);
  ASSERT_NE(table, nullptr);
  // Both marks are set on the first cell only so that the tree has something to show for them.
  // They are looked for in one line of text after the dialog has closed.
  table->GetRows(0)->Cells(0)->SetFlags(atcfMergedRoot);
  table->GetRows(0)->Cells(0)->SetReadOnly(true);
  t.writer->Invalidate();
  auto* action = t.Make<TQMVActionShowDocStructure>();
  std::vector<std::string> tree;
  t.drive.OnModal([&](tk::TComponent& m) {
    auto& f = dynamic_cast<TfrmDocStruct&>(m);
    EXPECT_EQ(ToUtf8(f.Caption), "Document structure");
    EXPECT_EQ(f.ClientWidth(), 981);
    EXPECT_EQ(f.ClientHeight(), 627);
    // No notes, headers or footers: the main document alone.
    EXPECT_EQ(f.cbSubDocs->Items, std::vector<UString>{u"Main doc"});
    EXPECT_FALSE(f.cbStyles->Items.empty());
    EXPECT_FALSE(f.btnRows->Enabled());
    // The tree is copied before the script adds rows to it, so the checks after the dialog see it
    // as it was first built.
    TreeLines(f.tvStruct->Root(0), tree);
    // A run: its formatting; "Add rows" stays off and does nothing.
    tk::TTreeNode* bold = NodeHolding(f.tvStruct->Root(0), "CP=1] \"Bold\"");
    ASSERT_NE(bold, nullptr);
    // Selecting a node from code is enough to fill the property list; no click on the tree is
    // needed.
    f.tvStruct->SetSelected(bold);
    EXPECT_TRUE(HasLine(*f.lbDocProps, "Style", "Bold ")) << ToUtf8(f.lbDocProps->Items.empty() ? UString() : f.lbDocProps->Items[0]);
    EXPECT_FALSE(f.btnRows->Enabled());
    // Each line is its label padded to the longest label + 2, then ": ".
    size_t longest = 0;
    for (const UString& l : f.lbDocProps->Items) {
      UString label = l.substr(0, l.find(u": "));
      while (!label.empty() && label.back() == u' ') label.pop_back();
      longest = std::max(longest, label.size());
    }
    for (const UString& l : f.lbDocProps->Items) EXPECT_EQ(l.find(u": "), longest + 2) << ToUtf8(l);
    const int before = bold->Count();
    // Called directly, because the button is disabled here. This checks that the method itself
    // also refuses a node that is not a paragraph.
    f.AddRows();
    EXPECT_EQ(bold->Count(), before);
    // A bulleted paragraph shows its numbering.
    tk::TTreeNode* bulleted = NodeStarting(f.tvStruct->Root(0), "Para 1 ");
    ASSERT_NE(bulleted, nullptr);
    f.tvStruct->SetSelected(bulleted);
    EXPECT_TRUE(HasLine(*f.lbDocProps, "####### Numbering", ""));
    EXPECT_TRUE(HasLine(*f.lbDocProps, "Style", "Bullet"));
    // A paragraph: its laid-out rows on request.
    tk::TTreeNode* para = NodeStarting(f.tvStruct->Root(0), "Para 0 ");
    ASSERT_NE(para, nullptr);
    f.tvStruct->SetSelected(para);
    EXPECT_TRUE(f.btnRows->Enabled());
    EXPECT_TRUE(HasLine(*f.lbDocProps, "Pos: 36.0 Align: Center", " Tab# 0"));
    // The rows are added behind the runs already there, so the old count is the index of the first
    // new node. The paragraph fits on one line and gains exactly one.
    const int runs = para->Count();
    t.drive.Click(*f.btnRows, 5, 5);
    ASSERT_EQ(para->Count(), runs + 1);
    EXPECT_EQ(ToUtf8(para->Item(runs)->Text).rfind("Row: 0 y=", 0), 0u) << ToUtf8(para->Item(runs)->Text);
    EXPECT_NE(ToUtf8(para->Item(runs)->Text).find("\"Ten chars.\""), std::string::npos);
    // A style of the sheet.
    f.cbStyles->SetItemIndex(0);
    t.drive.Click(*f.btnViewStyle, 5, 5);
    ASSERT_FALSE(f.lbDocProps->Items.empty());
    EXPECT_EQ(ToUtf8(f.lbDocProps->Items[0]).find("######"), 0u);
    t.drive.CapturePNG(f, "dialog_doc_structure.png");  // looked at: tree, aligned properties, bottom row
    t.drive.Click(*f.btnClose, 5, 5);
  });
  EXPECT_TRUE(action->Execute());
  // Stops the test before the fixed indexes below could read past the end of a tree that is too
  // short.
  ASSERT_GE(tree.size(), 6u);
  EXPECT_EQ(tree[0], "");
  EXPECT_EQ(tree[1], "  Para 0 Ten chars....");  // ten characters, then "..."
  auto has = [&](const std::string& S) {
    for (const auto& l : tree)
      if (l.find(S) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("Table,W = ")) << tree.size();
  EXPECT_TRUE(has(", Rows = 2"));
  EXPECT_TRUE(has("Row 0, height "));
  EXPECT_TRUE(has(" [ MergedRoot ] ReadOnly"));
  EXPECT_TRUE(has("CP=1] \"Ten chars.\""));
  EXPECT_EQ(t.Text().substr(0, 10), "Ten chars.");  // the viewer changes nothing
}

}  // namespace
}  // namespace qmv
