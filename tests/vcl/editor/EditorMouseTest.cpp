// The engine's clicks and drags on the fixed-metrics surface at 96 ppi: the
// caret goes to the character under the point, a double click selects the
// word, other buttons and points off the pages change nothing, a drag
// extends the selection, and a click moves the focus to the header (the
// even one on the second page), the notes area of its page or the body.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVSysOptions.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "vcl/editor/QMVEditor.h"

using namespace qmv;

namespace {

struct Mouse {
  TQMVErrorManager Errors;
  TQMVGDIFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<TQMVEditor> E;

  Mouse() {
    GDI.SetSize(800, 600);
    Options.SetUndoEnabled(true);
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area);
  }
  void Type(const std::string& S) {
    for (char c : S) E->KeyPress(static_cast<char16_t>(c));
  }
  // The caret's point (middle of its height) after moving it to ACharPos
  // of the main document's paragraph APara.
  std::pair<int, int> PointAt(int APara, int32_t ACharPos) {
    E->SetFocusDoc(E->MainDoc());
    E->CommandUI(qmcMovePos, TQMVLogPos(E->MainDoc()->Paras().GetParas(APara), ACharPos));
    const auto& C = E->LastCaret();
    return {static_cast<int>(C.X + 0.5), static_cast<int>(C.Y - C.H / 2)};
  }
  void Click(std::pair<int, int> P, TShiftState AShift = ssLeft) {
    E->MouseCommand(qmcMouseDown, P.first, P.second, AShift);
    E->MouseCommand(qmcMouseUp, P.first, P.second, AShift);
  }
  TQMVLogDocEditor* Focus() const { return E->FocusDoc(); }
  int32_t CaretPos() const { return Focus()->CaretPos().CharPos(); }
  TQMVPhyPage& Page(int I) { return *E->Paginator().Pages(E->MainDoc()).Items(I); }
};

}  // namespace

TEST(EditorMouse, ClicksPlaceTheCaret) {
  Mouse M;
  M.Type("Hello world");
  const auto At7 = M.PointAt(0, 7);
  M.E->CommandUI(qmcMoveEndOfDoc);
  struct Case {
    const char* Name;
    TShiftState Shift;
    int32_t Caret;   // after the click
    bool Selected;   // the word selected
  } const kCases[] = {
      {"left click", ssLeft, 7, false},
      {"right click moves nothing", ssRight, 12, false},
      {"double click selects the word", ssLeft | ssDouble, -1, true},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    M.E->CommandUI(qmcSelectClear);
    M.E->CommandUI(qmcMoveEndOfDoc);
    M.Click(At7, C.Shift);
    if (C.Caret > 0) {
      EXPECT_EQ(M.CaretPos(), C.Caret);
    }
    TQMVSelections& S = M.Focus()->Selections();
    EXPECT_EQ(S.HasSelection(), C.Selected);
    if (C.Selected) {
      EXPECT_EQ(S.FirstPos().CharPos(), 7);
      EXPECT_EQ(S.LastPos().CharPos(), 12);
    }
  }
  // Off every page: nothing moves.
  M.E->CommandUI(qmcMoveEndOfDoc);
  M.Click({-50, -50});
  EXPECT_EQ(M.CaretPos(), 12);
  EXPECT_EQ(M.Focus(), M.E->MainDoc());
}

TEST(EditorMouse, UndoAfterAClickTakesBackTheTypedText) {
  // A click moves the caret as a step of the log: undo first puts the caret
  // back, then takes the last character away (not the one before the click).
  Mouse M;
  M.Type("Hello world");
  const auto At3 = M.PointAt(0, 3);
  M.E->CommandUI(qmcMoveEndOfDoc);
  M.Type("!");
  M.Click(At3);
  ASSERT_EQ(M.CaretPos(), 3);
  M.E->CommandUI(qmcControlUndo);
  M.E->CommandUI(qmcControlUndo);
  EXPECT_EQ(M.E->MainDoc()->Paras().GetPlainText(), u"Hello world");
}

TEST(EditorMouse, DragExtendsTheSelection) {
  Mouse M;
  M.Type("Hello world");
  const auto At3 = M.PointAt(0, 3);
  const auto At9 = M.PointAt(0, 9);
  M.Click(At3);
  M.E->MouseCommand(qmcSelectToXY, At9.first, At9.second, ssLeft);
  TQMVSelections& S = M.Focus()->Selections();
  ASSERT_TRUE(S.HasSelection());
  EXPECT_EQ(S.FirstPos().CharPos(), 3);
  EXPECT_EQ(S.LastPos().CharPos(), 9);
  // Back before the anchor: the selection turns round it.
  const auto At1 = M.PointAt(0, 1);
  M.Click(At3);
  M.E->MouseCommand(qmcSelectToXY, At1.first, At1.second, ssLeft);
  ASSERT_TRUE(S.HasSelection());
  EXPECT_EQ(S.FirstPos().CharPos(), 1);
  EXPECT_EQ(S.LastPos().CharPos(), 3);
}

TEST(EditorMouse, ClicksMoveTheFocus) {
  // Two pages with a default and an even header; a note on the first.
  Mouse M;
  M.Type("one");
  M.E->CommandUI(qmcInsertFootnote);
  M.Type("note");
  M.E->SetFocusDoc(M.E->MainDoc());
  M.E->CommandUI(qmcMoveEndOfDoc);
  M.E->CommandUI(qmcControlPageBreak);
  M.Type("two");
  TQMVHeadersFooters* H = M.E->MainDoc()->Headers();
  ASSERT_NE(H, nullptr);
  H->AddDefault()->AppendPara(u"default");
  H->AddEven()->AppendPara(u"even");
  M.E->Invalidate();
  ASSERT_EQ(M.E->Paginator().Pages(M.E->MainDoc()).Count(), 2);

  auto HeaderPoint = [&](int APage) {
    const TQMVPhyPage& P = M.Page(APage);
    return std::pair<int, int>{static_cast<int>(P.AbsCX1) + 5, static_cast<int>(P.AbsCY1) - 10};
  };
  auto NotesPoint = [&](int APage) {
    const TQMVPhyPage& P = M.Page(APage);
    return std::pair<int, int>{static_cast<int>(P.AbsCX1) + 5, static_cast<int>(P.AbsCY2 - P.FNotesHeight() / 3)};
  };
  M.Click(HeaderPoint(0));
  EXPECT_EQ(M.Focus(), H->Default_());
  M.Click(HeaderPoint(1));
  EXPECT_EQ(M.Focus(), H->Even());
  M.Click(NotesPoint(0));
  EXPECT_EQ(M.Focus(), M.E->MainDoc()->Footnotes());
  EXPECT_TRUE(M.E->Cmds().Restricted());
  const auto Body = M.PointAt(0, 2);
  M.Click(HeaderPoint(1));
  M.Click(Body);
  EXPECT_EQ(M.Focus(), M.E->MainDoc());
  EXPECT_EQ(M.CaretPos(), 2);

  // In web layout there are no headers to click into.
  M.E->CommandUI(qmcControlLayoutWeb);
  ASSERT_TRUE(M.E->MainDoc()->DOP()->GetWebLayout());
  EXPECT_EQ(M.E->GetHeader(1), nullptr);
  EXPECT_EQ(M.E->GetFooter(0), nullptr);
}
