// The editor engine: the command bracket and the refresh, listeners, undo
// and macros, command values, and the faults mended in it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/history/QMVUndo.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGraphics.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/QMVError.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "vcl/editor/QMVEditor.h"

using namespace qmv;

namespace {

struct Fixture {
  TQMVErrorManager Errors;
  TQMVGDIFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<TQMVEditor> E;
  int PaintScreens = 0, CaretEvents = 0;
  std::vector<TQMVCommand> Requests;

  explicit Fixture(TQMVLogDocEditor* ADoc = nullptr) {
    GDI.SetSize(800, 600);
    Options.SetUndoEnabled(true);
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area, ADoc);
    E->OnPaintScreen = [this](TQMVEditor*) { ++PaintScreens; };
    E->OnCaretPosChanged = [this](TQMVEditor*) { ++CaretEvents; };
    E->ResetCounters();
  }
  UString Text() const { return E->MainDoc()->Paras().GetPlainText(); }
  void Type(const std::string& S) {
    for (char c : S) E->KeyPress(static_cast<char16_t>(c));
  }
  void AskHost() {
    E->OnExtCommand = [this](TQMVEditor*, TQMVCommand C, bool&) { Requests.push_back(C); };
  }
};

}  // namespace

TEST(Editor, ANestedCommandRefreshesOnceWhenTheOuterEnds) {
  Fixture F;
  F.Type("abc abc");
  F.E->MainDoc()->FindReplace().BeginFind(u"abc");
  F.AskHost();
  F.PaintScreens = F.CaretEvents = 0;
  F.E->ResetCounters();
  // Find-next selects its hit through a nested command.
  F.E->CommandUI(qmcExternalFindNext);
  EXPECT_EQ(F.E->Counters().UpdateUI, 1);
  EXPECT_EQ(F.PaintScreens, 1);
  EXPECT_EQ(F.CaretEvents, 1);
  EXPECT_EQ(F.E->ActiveCommandCount(), 0);
  EXPECT_TRUE(F.E->FocusDoc()->Selections().HasSelection());
  // qmcNone opens and closes the bracket without a refresh.
  F.E->CommandUI(qmcNone);
  EXPECT_EQ(F.E->Counters().UpdateUI, 1);
  // The caret event fires on every refresh, moved or not.
  F.E->UpdateUI();
  F.E->UpdateUI();
  EXPECT_EQ(F.CaretEvents, 3);
}

TEST(Editor, ARaisingCommandLeavesTheCountAtZero) {
  Fixture F;
  F.Options.SetSpellCheckerDictPath(u"/nonexistent-dictionaries");
  F.Options.SetSpellSelectedLanguage(u"xx_XX");
  try {
    F.E->CommandUI(qmcControlSpellSheckAll);
    FAIL() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Spell checker not ready. Please check dictionaies");
  }
  EXPECT_EQ(F.E->ActiveCommandCount(), 0);
  F.E->ResetCounters();
  F.E->KeyPress(u'x');
  EXPECT_EQ(F.E->Counters().UpdateUI, 1);
  EXPECT_EQ(F.Text(), u"x");
}

TEST(Editor, UpdatingSilencesCommandsAndEndUpdatePaints) {
  Fixture F;
  F.E->BeginUpdate();
  F.E->CommandUI(qmcInsertAtCaret, UString(u"ignored"));
  F.E->MouseCommand(qmcMouseDown, 10, 10, ssLeft);
  EXPECT_EQ(F.Text(), u"");
  EXPECT_EQ(F.E->Counters().UpdateUI, 0);
  F.E->EndUpdate();
  EXPECT_EQ(F.E->Counters().Paginate, 1);
  EXPECT_EQ(F.E->Counters().UpdateUI, 0);
}

TEST(Editor, ListenersHearFormatAndGoByToken) {
  Fixture F;
  std::vector<std::string> heard;
  const int32_t a = F.E->AddCmdListener([&](TQMVEditor*, TQMVCommand C, bool&) { heard.push_back("a" + std::to_string(C)); });
  F.E->AddCmdListener([&](TQMVEditor*, TQMVCommand C, bool&) { heard.push_back("b" + std::to_string(C)); });
  F.E->KeyPress(u'q');
  const std::string fmt = std::to_string(qmcFormat);
  EXPECT_EQ(heard, (std::vector<std::string>{"a" + fmt, "b" + fmt}));
  F.E->RemoveCmdListener(a);
  F.E->RemoveCmdListener(9999);
  heard.clear();
  F.E->UpdateUI();
  EXPECT_EQ(heard, std::vector<std::string>{"b" + fmt});
  F.E->ClearCmdListener();
  heard.clear();
  F.E->UpdateUI();
  EXPECT_TRUE(heard.empty());
}

TEST(Editor, ExternalRequestsNeedTheEvent) {
  Fixture F;
  F.E->CommandUI(qmcExternalDocStruct);  // no event: nothing at all
  F.AskHost();
  F.E->CommandUI(qmcExternalFindNext);  // empty search: the host's find dialog
  F.E->CommandUI(qmcExternalDocStruct);
  F.E->MainDoc()->FindReplace().BeginFind(u"absent");
  F.E->CommandUI(qmcExternalFindNext);
  EXPECT_EQ(F.Requests, (std::vector<TQMVCommand>{qmcExternalFind, qmcExternalDocStruct, qmcExternalFindNotFound}));
}

TEST(Editor, TypingAndUndoGiveTheStartingText) {
  Fixture F;
  F.Type("Hello world");
  F.E->Clear();  // the log starts here
  const UString start = F.Text();
  F.E->CommandUI(qmcSelectAll);
  F.E->CommandUI(qmcFormatBold);
  F.E->CommandUI(qmcMoveEndOfDoc);
  F.E->CommandUI(qmcControlNewPara);
  F.Type("more");
  F.E->CommandUI(qmcDelCharLeft);
  EXPECT_EQ(F.Text(), u"Hello world\r\nmor");
  while (F.E->Recorder().Steps() > 0) F.E->CommandUI(qmcControlUndo);
  EXPECT_EQ(F.Text(), start);
  // Undo of an empty log does nothing.
  F.E->CommandUI(qmcControlUndo);
  EXPECT_EQ(F.Text(), start);
}

// The place of AGraphic among APara's floating objects; -1 when absent.
int Place(const TQMVLogPara* APara, const TQMVGraphicObj* AGraphic) {
  for (int I = 0; APara->Graphics() && I < APara->Graphics()->Count(); ++I)
    if (APara->Graphics()->Items(I) == AGraphic) return I;
  return -1;
}

TEST(Editor, UndoPutsADeletedGraphicBackWhereItStood) {
  // Two text boxes float on the first paragraph; the first one goes, is
  // taken back, goes again before more typing, and undo of everything gives
  // both back in their order with the text unchanged (the box's document
  // stays usable: the pages are laid out and painted after each step).
  Fixture F;
  F.Type("ab");
  TQMVLogPara* P = F.E->MainDoc()->Paras().First();
  TQMVGraphicObj* A = P->AddTextBox();
  TQMVGraphicObj* B = P->AddTextBox();
  const int Steps = F.E->Recorder().Steps();
  F.E->DeleteGraphic(A);
  ASSERT_NE(P->Graphics(), nullptr);
  EXPECT_EQ(Place(P, A), -1);
  EXPECT_EQ(F.E->Recorder().Steps(), Steps + 1);
  F.E->CommandUI(qmcControlUndo);
  ASSERT_NE(P->Graphics(), nullptr);
  EXPECT_EQ(Place(P, A), 0);
  EXPECT_EQ(Place(P, B), 1);
  EXPECT_EQ(A->Owner(), P);

  F.E->DeleteGraphic(B);
  F.E->DeleteGraphic(A);
  EXPECT_EQ(P->Graphics(), nullptr);
  F.Type("cd");
  while (F.E->Recorder().Steps() > Steps) F.E->CommandUI(qmcControlUndo);
  EXPECT_EQ(F.Text(), u"ab");
  ASSERT_NE(P->Graphics(), nullptr);
  EXPECT_EQ(Place(P, A), 0);
  EXPECT_EQ(Place(P, B), 1);

  // A graphic that is not a paragraph's floating object: nothing happens.
  F.E->DeleteGraphic(nullptr);
  EXPECT_EQ(F.E->Recorder().Steps(), Steps);
}

TEST(Editor, MacrosRecordKeysAndReplay) {
  Fixture F;
  F.E->CommandUI(qmcControlMacroRecord);
  F.Type("ab");
  F.E->KeyPress(u'\r');  // recorded, inserts nothing
  F.E->CommandUI(qmcMoveBeginningOfLine);
  F.E->CommandUI(qmcControlMacroPlay);  // playing while recording does nothing
  F.E->CommandUI(qmcControlMacroRecord);
  EXPECT_EQ(F.Text(), u"ab");
  EXPECT_EQ(F.E->Macro().Count(), 4);
  F.E->CommandUI(qmcControlMacroPlay);
  EXPECT_EQ(F.Text(), u"abab");
  // Recording again starts an empty macro.
  F.E->CommandUI(qmcControlMacroRecord);
  EXPECT_EQ(F.E->Macro().Count(), 0);
}

TEST(Editor, ZoomTakesOnlyPositiveFiniteValues) {
  Fixture F;
  F.E->CommandUI(qmcControlZoom, static_cast<int32_t>(2));
  EXPECT_EQ(F.E->Zoom(), 2.0);
  F.E->CommandUI(qmcControlZoom, 1.25);
  EXPECT_EQ(F.E->Zoom(), 1.25);
  for (double bad : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY)}) {
    F.E->CommandUI(qmcControlZoom, bad);
    EXPECT_EQ(F.E->Zoom(), 1.25) << bad;
  }
  F.E->CommandUI(qmcControlZoom, static_cast<int32_t>(0));
  EXPECT_EQ(F.E->Zoom(), 1.25);
}

TEST(Editor, BooleanFormatSetsTheValue) {
  Fixture F;
  F.Type("word");
  F.E->CommandUI(qmcSelectAll);
  bool bold = true;
  for (bool want : {true, true, false, false, true}) {
    F.E->CommandUI(qmcFormatBold, want);
    ASSERT_TRUE(F.E->CmdFormatValue(qmcFormatBold, bold));
    EXPECT_EQ(bold, want);
  }
}

TEST(Editor, CommandValues) {
  Fixture F;
  int32_t i = 7;
  double d = 7;
  UString s = u"x";
  bool b = false;
  // No selected graphic: 0 and true.
  EXPECT_TRUE(F.E->CmdFormatValue(qmcGraphicWidthType, i));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(F.E->CmdFormatValue(qmcGraphicWidth, d));
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(F.E->CmdFormatValue(qmcGraphicLockAnchor, b));
  EXPECT_FALSE(F.E->CmdFormatValue(qmcControlUndo, b));
  EXPECT_TRUE(F.E->CmdFormatValue(qmcControlUndo, s));
  EXPECT_EQ(s, u"");
  F.Type("x");
  F.E->CommandUI(qmcSelectAll);
  F.E->CommandUI(qmcFormatFontSize, 14.0);
  EXPECT_TRUE(F.E->CmdFormatValue(qmcFormatFontSize, d));
  EXPECT_EQ(d, 14.0);
}

TEST(Editor, FootnoteLeavesTheCaretBehindItsNumber) {
  Fixture F;
  F.Type("text");
  F.E->CommandUI(qmcInsertFootnote);
  ASSERT_EQ(F.E->FocusDoc(), F.E->MainDoc()->Footnotes());
  EXPECT_EQ(F.E->PendingCommand(), qmcNone);  // the refresh ran it
  const TQMVCaretLogPhyPosition& caret = F.E->FocusDoc()->CaretPos();
  ASSERT_TRUE(caret.Para());
  EXPECT_EQ(caret.CharPos(), caret.Para()->EndOfParaPos());
  F.Type("note");
  EXPECT_NE(F.E->FocusDoc()->Paras().GetPlainText().find(u"note"), UString::npos);
  EXPECT_EQ(F.Text().find(u"note"), UString::npos);
}

TEST(Editor, DeletingAcrossNoteParagraphsKeepsTheNotesReadable) {
  // Two notes, the first of two paragraphs; deleting in the notes from
  // inside the first note's text to inside the second's takes the second
  // mark and merges paragraphs. The refresh then lays the notes out again
  // (ASan: no freed paragraph read), the first note keeps what is left, and
  // the second, its mark gone, has no text on any page.
  Fixture F;
  F.Type("one");
  F.E->CommandUI(qmcInsertFootnote);
  F.Type("n1");
  F.E->CommandUI(qmcControlNewPara);
  F.Type("more");
  F.E->SetFocusDoc(F.E->MainDoc());
  F.E->CommandUI(qmcMoveEndOfDoc);
  F.Type("two");
  F.E->CommandUI(qmcInsertFootnote);
  F.Type("n2x");
  TQMVFootnotesList* L = F.E->MainDoc()->FootnotesList();
  ASSERT_EQ(L->Count(), 2);
  // A new note's paragraph is its mark and two spaces before the text.
  EXPECT_EQ(L->Items(0)->PlainText(), u"  n1more");
  EXPECT_EQ(L->Items(1)->PlainText(), u"  n2x");
  // From after "n" in the first note (past its mark and spaces) to before
  // "x" in the second: "1", the break, "more", the break, the mark, "  n2".
  F.E->CommandUI(qmcMoveBeginningOfDoc);
  for (int I = 0; I < 4; ++I) F.E->CommandUI(qmcMoveCharRight);
  for (int I = 0; I < 12; ++I) F.E->CommandUI(qmcSelectCharRight);
  F.E->CommandUI(qmcDelAtCaret);
  EXPECT_EQ(L->Items(0)->PlainText(), u"  nx");
  EXPECT_EQ(L->Items(1)->FNotePara(), nullptr);
  EXPECT_EQ(L->Items(1)->PlainText(), u"");
  TStringList Pages;
  F.E->DEBUG_DumpPages(Pages, true);
  EXPECT_GT(Pages.Count(), 0);
}

TEST(Editor, HeadersAreMadeOnDemandAndTakeTheFocus) {
  Fixture F;
  ASSERT_FALSE(F.E->MainDoc()->Headers()->Default_());
  F.E->CommandUI(qmcControlEditHeader);
  ASSERT_TRUE(F.E->MainDoc()->Headers()->Default_());
  EXPECT_EQ(F.E->FocusDoc(), F.E->MainDoc()->Headers()->Default_());
  F.Type("head");
  EXPECT_EQ(F.E->FocusDoc()->Paras().GetPlainText(), u"head");
  EXPECT_EQ(F.Text(), u"");
}

TEST(Editor, HyperlinksSplitAtBackspaceCharacter) {
  Fixture F;
  F.E->CommandUI(qmcInsertHyperlink, UString(u"no separator"));
  F.E->CommandUI(qmcInsertHyperlink, UString(u"\x08" u"http://x"));
  EXPECT_EQ(F.Text(), u"");
  F.E->CommandUI(qmcInsertHyperlink, UString(u"site\x08" u"https://example.org"));
  EXPECT_EQ(F.Text(), u"site");
}

TEST(Editor, HandedInDocumentKeepsItsContent) {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  doc.AppendPara(u"one");
  doc.AppendPara(u"two");
  {
    Fixture F(&doc);
    EXPECT_EQ(doc.Paras().Count(), 2);
    EXPECT_EQ(F.E->MainDoc(), &doc);
  }
  EXPECT_EQ(doc.Paras().GetPlainText(), u"one\r\ntwo");
  TQMVLogDocEditor empty(aldtMain, &errors, nullptr);
  Fixture G(&empty);
  EXPECT_EQ(empty.Paras().Count(), 1);  // an empty document gets its one paragraph
}

TEST(Editor, SurfaceSwapping) {
  Fixture F;
  TQMVGDIFixed other{72};
  F.E->SaveGDI(&other);
  EXPECT_EQ(F.E->GDI(), &other);
  try {
    F.E->SaveGDI(&F.GDI);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Temp GDI is not Nil");
  }
  EXPECT_EQ(F.E->GDI(), &other);
  F.E->RestoreGDI();
  EXPECT_EQ(F.E->GDI(), &F.GDI);
  try {
    F.E->RestoreGDI();
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Temp GDI is Nil");
  }
}
