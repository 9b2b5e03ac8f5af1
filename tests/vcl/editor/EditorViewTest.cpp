// The engine's view: the pagination width, the caret report in surface
// pixels (main document and notes), the remembered x of vertical moves and
// the selection that follows it, scrolling without a refresh, page up and
// down by screen heights, and the notes page that follows the main caret.
// All on the fixed-metrics surface at 96 ppi.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "vcl/editor/QMVEditor.h"

using namespace qmv;

namespace {

struct View {
  TQMVErrorManager Errors;
  TQMVGDIFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<TQMVEditor> E;
  int Carets = 0;
  double X = 0, Y = 0, H = 0;

  explicit View(double AZoom = 1) {
    GDI.SetSize(800, 600);
    Options.SetUndoEnabled(true);
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area);
    E->OnCaret = [this](double AX, double AY, double AH) {
      ++Carets;
      X = AX, Y = AY, H = AH;
    };
    if (AZoom != 1) E->CommandUI(qmcControlZoom, AZoom);
  }
  void Type(const std::string& S) {
    for (char c : S) E->KeyPress(static_cast<char16_t>(c));
  }
  void Paras(int N, const std::string& S) {
    for (int I = 0; I < N; ++I) {
      if (I) E->CommandUI(qmcControlNewPara);
      Type(S);
    }
  }
  TQMVPhyPages& Pages() { return E->Paginator().Pages(E->MainDoc()); }
  TQMVPhyPage& CaretPage() { return *Pages().FindPage(E->MainDoc()->CaretPos()); }
  int32_t CaretPos() const { return E->FocusDoc()->CaretPos().CharPos(); }
  int CaretPara() const { return E->FocusDoc()->CaretPos().Para()->Index(); }
};

}  // namespace

TEST(EditorView, PaginatesAtTheTextWidthPlusOnePoint) {
  View V;
  TQMVSEP* S = V.E->MainDoc()->SEP();
  S->SetMargLeft(72);
  S->SetMargRight(S->GetPageWidth() - 72 - 451.3);
  ASSERT_NEAR(S->GetClientWidth(), 451.3, 1e-9);
  V.E->Invalidate();
  EXPECT_NEAR(V.Pages().PaginateWidth(), 452.3, 1e-9);
}

TEST(EditorView, CaretReportScalesWithTheZoom) {
  // The report is the caret row's x and bottom plus the text area's corner
  // of the caret's page: at zoom 2 every distance from that corner doubles.
  struct Case {
    double Zoom;
  };
  double Dx1 = 0, Dy1 = 0, H1 = 0;
  for (const Case C : {Case{1}, Case{2}}) {
    SCOPED_TRACE(C.Zoom);
    View V(C.Zoom);
    V.Type("H");
    const double OneChar = V.X - V.CaretPage().AbsCX1;
    V.Type("ello");
    const TQMVPhyPage& P = V.CaretPage();
    const double Dx = V.X - P.AbsCX1, Dy = V.Y - P.AbsCY1;
    EXPECT_GT(OneChar, 0);
    EXPECT_NEAR(Dx, 5 * OneChar, 1.0);  // five fixed-width characters
    EXPECT_GT(Dy, 0);
    EXPECT_GT(V.H, 0);
    EXPECT_TRUE(V.E->LastCaret().Valid);
    EXPECT_EQ(V.E->LastCaret().X, V.X);
    if (C.Zoom == 1) {
      Dx1 = Dx, Dy1 = Dy, H1 = V.H;
    } else {
      EXPECT_NEAR(Dx, 2 * Dx1, 1.0);
      EXPECT_NEAR(Dy, 2 * Dy1, 1.0);
      EXPECT_NEAR(V.H, 2 * H1, 1.0);
    }
  }
}

TEST(EditorView, VerticalMovesKeepTheRememberedX) {
  // Caret at column 6 of a long line; a short line between: down lands at
  // its end, down again back at column 6. The selection grows at its end,
  // or at its start when it was made upwards.
  View V;
  V.Type("abcdefgh");
  V.E->CommandUI(qmcControlNewPara);
  V.Type("ab");
  V.E->CommandUI(qmcControlNewPara);
  V.Type("abcdefgh");
  V.E->CommandUI(qmcMoveBeginningOfDoc);
  for (int I = 0; I < 5; ++I) V.E->CommandUI(qmcMoveCharRight);
  ASSERT_EQ(V.CaretPos(), 6);
  V.E->CommandUI(qmcMoveLineDown);
  EXPECT_EQ(V.CaretPara(), 1);
  EXPECT_EQ(V.CaretPos(), 3);  // the short line's end
  V.E->CommandUI(qmcMoveLineDown);
  EXPECT_EQ(V.CaretPara(), 2);
  EXPECT_EQ(V.CaretPos(), 6);

  V.E->CommandUI(qmcMoveBeginningOfDoc);
  for (int I = 0; I < 5; ++I) V.E->CommandUI(qmcMoveCharRight);
  V.E->CommandUI(qmcSelectLineDown);
  V.E->CommandUI(qmcSelectLineDown);
  TQMVSelections& S = V.E->FocusDoc()->Selections();
  ASSERT_TRUE(S.HasSelection());
  EXPECT_EQ(S.FirstPos().Para()->Index(), 0);
  EXPECT_EQ(S.FirstPos().CharPos(), 6);
  EXPECT_EQ(S.LastPos().Para()->Index(), 2);
  EXPECT_EQ(S.LastPos().CharPos(), 6);

  // Upwards from the last line: the start moves, the end stays.
  V.E->CommandUI(qmcSelectClear);
  V.E->CommandUI(qmcMoveEndOfDoc);
  for (int I = 0; I < 2; ++I) V.E->CommandUI(qmcMoveCharLeft);
  V.E->CommandUI(qmcSelectLineUp);
  V.E->CommandUI(qmcSelectLineUp);
  ASSERT_TRUE(S.HasSelection());
  EXPECT_EQ(S.FirstPos().Para()->Index(), 0);
  EXPECT_EQ(S.FirstPos().CharPos(), 7);
  EXPECT_EQ(S.LastPos().Para()->Index(), 2);
  EXPECT_EQ(S.LastPos().CharPos(), 7);
}

TEST(EditorView, ScrollingMovesThePagesWithoutARefresh) {
  View V;
  V.Type("text");
  const double Top = V.Pages().Items(0)->AbsY1;
  const int Refreshes = V.E->Counters().UpdateUI, Paints = V.E->Counters().Paint;
  V.E->SetScroll(0, 40);
  EXPECT_EQ(V.E->Counters().UpdateUI, Refreshes);
  EXPECT_EQ(V.E->Counters().Paint, Paints);
  EXPECT_DOUBLE_EQ(V.Pages().Items(0)->AbsY1, Top - 40);
  V.E->RepaintUI();
  EXPECT_EQ(V.E->Counters().Paint, Paints + 1);
}

TEST(EditorView, PageUpAndDownGoByScreenHeights) {
  View V;
  V.Paras(120, "row");
  const double Screen = V.Area.Height();
  auto RowTop = [&] {
    TQMVCaretLogPhyPosition& C = V.E->MainDoc()->CaretPos();
    return C.Row()->Y() + V.CaretPage().AbsY1;
  };
  V.E->CommandUI(qmcMoveBeginningOfDoc);
  double Y0 = RowTop();
  V.E->CommandUI(qmcMovePgDown);
  EXPECT_GE(RowTop() - Y0, Screen);
  EXPECT_LT(RowTop() - Y0, Screen + 40);  // the first row that far, not more
  Y0 = RowTop();
  V.E->CommandUI(qmcMovePgUp);
  EXPECT_GE(Y0 - RowTop(), Screen);
  // Within a screen of the end, down stops at the last row; up at the first.
  V.E->CommandUI(qmcMoveEndOfDoc);
  V.E->CommandUI(qmcMoveLineUp);
  V.E->CommandUI(qmcMovePgDown);
  EXPECT_EQ(V.CaretPara(), 119);
  V.E->CommandUI(qmcMoveBeginningOfDoc);
  V.E->CommandUI(qmcMoveLineDown);
  V.E->CommandUI(qmcMovePgUp);
  EXPECT_EQ(V.CaretPara(), 0);
}

TEST(EditorView, TheNotesPageFollowsTheMainCaret) {
  // A note on page 1 and one on page 2; with the notes focused the notes
  // page stands on the notes area of the main caret's page, and editing is
  // confined to that page's note.
  View V;
  V.Type("first");
  V.E->CommandUI(qmcInsertFootnote);
  V.Type("one");
  V.E->SetFocusDoc(V.E->MainDoc());
  V.E->CommandUI(qmcMoveEndOfDoc);
  V.E->CommandUI(qmcControlPageBreak);
  V.Type("second");
  V.E->CommandUI(qmcInsertFootnote);
  V.Type("two");
  ASSERT_EQ(V.Pages().Count(), 2);
  TQMVLogDocEditor* Notes = V.E->MainDoc()->Footnotes();
  ASSERT_EQ(V.E->FocusDoc(), Notes);
  TQMVPhyPages& NotePages = V.E->Paginator().Pages(Notes);
  ASSERT_GT(NotePages.Count(), 0);
  TQMVFootnotesList* L = V.E->MainDoc()->FootnotesList();
  for (int Page : {1, 0}) {
    SCOPED_TRACE(Page);
    // The main caret goes to the page; the notes keep the focus.
    TQMVLogPara* Body = V.E->MainDoc()->Paras().GetParas(Page == 0 ? 0 : V.E->MainDoc()->Paras().Count() - 1);
    // (The end of the last paragraph: a page break at its start stays on page 1.)
    V.E->CmdsOf(*V.E->MainDoc()).CmdMove(qmcMovePos, TQMVLogPos(Body, Page == 0 ? 1 : Body->EndOfParaPos()));
    V.E->Invalidate();
    const TQMVPhyPage& P = *V.Pages().Items(Page);
    const TQMVPhyPage& N = *NotePages.Items(0);
    EXPECT_DOUBLE_EQ(N.AbsX1, P.AbsX1);
    EXPECT_DOUBLE_EQ(N.AbsCY1, P.AbsCY2 - P.FNotesHeight());
    EXPECT_DOUBLE_EQ(N.AbsY1, N.AbsCY1);
    TQMVDocCommands& C = V.E->Cmds();
    EXPECT_TRUE(C.Restricted());
    EXPECT_EQ(C.Restriction().FirstPos().Para(), L->Items(Page)->StartPara());
    EXPECT_EQ(C.Restriction().LastPos().Para(), L->Items(Page)->EndPara());
  }
}

TEST(EditorView, NotesPageWaitsForAMainCaretOnAPage) {
  // The main caret in a paragraph not laid out yet: the notes page keeps
  // its place rather than taking one from a page that is not there.
  View V;
  V.Type("body");
  V.E->CommandUI(qmcInsertFootnote);
  TQMVLogDocEditor* Notes = V.E->MainDoc()->Footnotes();
  ASSERT_EQ(V.E->FocusDoc(), Notes);
  const TQMVPhyPage& N = *V.E->Paginator().Pages(Notes).Items(0);
  const double Top = N.AbsCY1;
  TQMVLogPara* Fresh = V.E->MainDoc()->Paras().AppendPara();
  V.E->MainDoc()->SetDirty(false);  // no rows until the next run
  V.E->CmdsOf(*V.E->MainDoc()).CmdMove(qmcMovePos, TQMVLogPos(Fresh, 1));
  V.E->SetScroll(0, 0);
  EXPECT_DOUBLE_EQ(N.AbsCY1, Top);
}
