// Physical positions over paragraphs laid out by the fake layout: row lookup,
// row starts and ends, the column in a row, and moves by row.
#include <gtest/gtest.h>

#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVLogPhyPosition.h"
#include "foundation/QMVFields.h"
#include "tests/document/TableFixture.h"
#include "tests/document/FakeLayout.h"
#include "tests/document/ParaFixture.h"

using namespace qmv;

namespace {

// A flat document whose layout order is its reading order.
struct RowIterator : wltest::FlatIterator {
  TQMVLogPara* NextRow(TQMVLogParaItem* AItem) override { return NextPara(AItem); }
  TQMVLogPara* PrevRow(TQMVLogParaItem* AItem) override { return PrevPara(AItem); }
};

struct RowDoc : wltest::RunsDoc {
  RowIterator it;
  TQMVLogParas paras{&it, &root};
  RowDoc() { it.List = &paras; }
  TQMVLogPara* Para(const char* AText) {
    TQMVLogPara* p = paras.AppendPara();
    wltest::AddText(p->Runs(), AText);
    return p;
  }
};

struct PhyPos : ::testing::Test {
  RowDoc doc;
  wltest::FakeLayout fake;
  TQMVLogPara* a;
  TQMVLogPara* b;
  void SetUp() override {
    a = doc.Para("0123456789abcdefghijklmno");  // rows at 1, 11, 21; end 26
    b = doc.Para("short");                      // one row; end 6
    fake.Layout(a->Runs(), a->Rows(), a);
    fake.Layout(b->Runs(), b->Rows(), b);
  }
};

TEST_F(PhyPos, RowsColumnsAndEnds) {
  TQMVLogPhyPosition p(a, 1);
  struct {
    int32_t pos, row;
  } rows[] = {{1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {26, 2}, {27, -1}};
  for (auto c : rows) EXPECT_EQ(p.FindRow(c.pos), c.row) << c.pos;
  EXPECT_EQ(p.EOLPos(0), 10);
  EXPECT_EQ(p.EOLPlusPos(2), 26);
  p.SetCharPos(14);
  EXPECT_EQ(p.RowIndexRaw(), -1);
  EXPECT_EQ(p.RelativePos(), 4);
  EXPECT_EQ(p.RowIndexRaw(), 1);
  p.SetCharPos(11);
  EXPECT_EQ(p.RelativePos(), 1);
  p.SetCharPos(26);
  EXPECT_EQ(p.RelativePos(), 6);
  p.SetCharPos(27);
  try {
    p.RowIndex();
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Can not find row. Pos=27");
  }
  TQMVLogPhyPosition r(a, 3);
  r.MoveEOLPlus();
  EXPECT_EQ(r.CharPos(), 10);
  r.SetCharPos(23);
  r.MoveEOLPlus();
  EXPECT_EQ(r.CharPos(), 26);
  r.SetCharPos(17);
  r.MoveBOL();
  EXPECT_EQ(r.CharPos(), 11);
}

TEST_F(PhyPos, MovesByRow) {
  TQMVLogPhyPosition p(a, 5);
  EXPECT_TRUE(p.MoveRowNext());
  EXPECT_EQ(p.CharPos(), 11);
  EXPECT_TRUE(p.MoveRowNext());
  EXPECT_EQ(p.CharPos(), 21);
  EXPECT_TRUE(p.MoveRowNext());
  EXPECT_EQ(p.Para(), b);
  EXPECT_EQ(p.CharPos(), 1);
  EXPECT_TRUE(p.ParaChanged());
  p.SetCharPos(3);
  EXPECT_TRUE(p.MoveRowNext());  // last row of the document: to its end
  EXPECT_EQ(p.CharPos(), 6);
  EXPECT_FALSE(p.MoveRowNext());
  EXPECT_TRUE(p.MoveRowPrev());
  EXPECT_EQ(p.Para(), a);
  EXPECT_EQ(p.CharPos(), 21);
  EXPECT_TRUE(p.MoveRowPrev());
  EXPECT_EQ(p.CharPos(), 11);
  p.SetCharPos(1);
  EXPECT_FALSE(p.MoveRowPrev());
  EXPECT_EQ(p.CharPos(), 1);
  TQMVLogPara* unlaid = doc.Para("x");
  TQMVLogPhyPosition u(unlaid, 1);
  EXPECT_FALSE(u.MoveRowNext());
  u.MoveBOL();
  EXPECT_EQ(u.CharPos(), 1);
}

TEST_F(PhyPos, RowWiseComparisonAndColumns) {
  TQMVLogPhyPosition p(a, 12), q(a, 15), r(a, 3), s(b, 1);
  EXPECT_TRUE(p.GreaterEqualRow(q));
  EXPECT_FALSE(p.GreaterRow(q));
  EXPECT_TRUE(p.EqualRow(q));
  EXPECT_TRUE(p.GreaterRow(r));
  EXPECT_TRUE(r.LessRow(p));
  EXPECT_TRUE(s.GreaterRow(p));  // a later paragraph
  EXPECT_TRUE(p.LessEqualRow(s));
  TQMVCaretLogPhyPosition c(nullptr, nullptr);
  c.Assign(a, 12);
  c.UpdatePosRelative(30);  // limited to the row's end position
  EXPECT_EQ(c.CharPos(), 21);
  c.Assign(a, 12);
  c.UpdatePosRelative(0);
  EXPECT_EQ(c.CharPos(), 11);
  TQMVLogPhyPosition m(a, 14);
  m.MoveParaPrev();  // second row: to the paragraph's start
  EXPECT_EQ(m.Para(), a);
  EXPECT_EQ(m.CharPos(), 1);
  m.SetCharPos(3);
  TQMVLogPhyPosition n(b, 4);
  n.MoveParaPrev();  // first row: to the previous paragraph's start
  EXPECT_EQ(n.Para(), a);
  EXPECT_EQ(n.CharPos(), 1);
  EXPECT_TRUE(n.ParaChanged());
  EXPECT_TRUE(n.RowIsAtBeginningOfDoc());
  EXPECT_FALSE(n.HavePrevRow());
  n.MoveEndOfDoc();
  EXPECT_EQ(n.RowIndexRaw(), 0);
  EXPECT_TRUE(n.RowIsAtEndOfDoc());
}

TEST_F(PhyPos, RelativeMovesAndIteration) {
  TQMVLogPara* c = doc.Para("0123456789abcdefghij");  // end 21
  fake.Layout(c->Runs(), c->Rows(), c);
  TQMVLogPara* d = doc.Para("x1y");  // end 4
  fake.Layout(d->Runs(), d->Rows(), d);
  struct {
    TQMVLogPara* from;
    int32_t pos, offset;
    TQMVLogPara* to;
    int32_t toPos;
  } cases[] = {
      {b, 5, 10, c, 9},   // 5 + 10 = 15; minus b's 6 positions
      {b, 5, -10, b, 1},  // never back out of the paragraph
      {c, 2, 40, d, 4},   // 42 - 21 = 21 > 4: down to d's end
      {d, 2, 9, d, 4},    // the last paragraph: its end
  };
  for (const auto& k : cases) {
    TQMVLogPhyPosition p(k.from, k.pos);
    p.MoveRelative(k.offset);
    EXPECT_EQ(p.Para(), k.to) << k.offset;
    EXPECT_EQ(p.CharPos(), k.toPos) << k.offset;
  }
  TQMVLogPhyPosition it(a, 25);
  std::vector<int32_t> seen;
  while (it.IterateNext()) seen.push_back(it.CharPos());
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 11, 1}));  // b, c's rows, d
  EXPECT_TRUE(it.IteratePrev());
  EXPECT_EQ(it.Para(), c);
  EXPECT_EQ(it.CharPos(), 11);
}

// The caret over the same paragraphs, with its listeners recorded.
struct Caret : PhyPos {
  TQMVCaretLogPhyPosition caret{nullptr, nullptr};
  std::vector<std::string> log;
  void SetUp() override {
    PhyPos::SetUp();
    caret.SetOnBeforeMove([this](void* s) {
      EXPECT_EQ(s, &caret);
      log.push_back("before " + std::to_string(caret.CharPos()));
    });
    caret.SetOnAfterMove([this](void*) { log.push_back("after " + std::to_string(caret.CharPos())); });
    caret.Assign(a, 5);
  }
};

TEST_F(Caret, EveryMoveIsBracketedByItsEvents) {
  EXPECT_EQ(caret.OldCharPos(), -1);
  caret.MovePosNext();
  caret.MoveRowNext();
  caret.MoveEOLPlus();
  EXPECT_TRUE(caret.MoveRowPrev());
  EXPECT_EQ(log, (std::vector<std::string>{"before 5", "after 6", "before 6", "after 11", "before 11", "after 20",
                                           "before 20", "after 1"}));
  EXPECT_EQ(caret.OldCharPos(), 20);
  EXPECT_TRUE(caret.PosChanged());
  EXPECT_TRUE(caret.RowChanged());
  EXPECT_EQ(caret.RowIndexRaw(), -1);  // the after-move step forgets the row
  log.clear();
  caret.MoveBeginningOfPara();  // already there: no change
  EXPECT_FALSE(caret.PosChanged());
  EXPECT_FALSE(caret.RowChanged());
  caret.MoveWordNext();  // word moves are not bracketed: on to b
  EXPECT_EQ(log.size(), 2u);
  caret.MoveToPos(TQMVLogPos(b, 2));
  EXPECT_EQ(caret.Para(), b);
  EXPECT_EQ(caret.OldPara(), b);
  EXPECT_EQ(caret.OldCharPos(), 1);
  EXPECT_TRUE(caret.PosChanged());
  EXPECT_FALSE(caret.RowChanged());
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Caret, AnotherDocumentIsRefusedBeforeAnyEvent) {
  wltest::ParaDoc header;
  TQMVLogPara* h = header.Para("header");
  for (int overload = 0; overload < 2; ++overload) {
    try {
      if (overload)
        caret.MoveToPos(TQMVLogPhyPosition(h, 1));
      else
        caret.MoveToPos(TQMVLogPos(h, 1));
      FAIL();
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), "Target position is in another document.");
    }
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(caret.Para(), a);
  EXPECT_EQ(caret.CharPos(), 5);
}

TEST_F(Caret, FieldsUnderTheCaret) {
  TQMVLogPara* f = doc.paras.AppendPara();
  wltest::AddText(f->Runs(), "ab");
  TQMVSimpleField field(u"DATE", asftDate);
  f->Runs().AddSimpleField(nullptr, &field, false)->SetRawText(u"2024");  // positions 3..6
  wltest::AddText(f->Runs(), "cd");
  fake.Layout(f->Runs(), f->Rows(), f);
  caret.MoveToPos(TQMVLogPos(f, 2));
  EXPECT_EQ(caret.Field(), nullptr);
  caret.MovePosNext();
  EXPECT_EQ(caret.Field(), &field);
  EXPECT_TRUE(caret.EnterField());
  EXPECT_EQ(caret.CharRun(), f->Runs().Items(1));
  caret.MovePosNext();
  EXPECT_EQ(caret.Field(), &field);
  EXPECT_FALSE(caret.EnterField());
  caret.MoveEndOfPara();
  EXPECT_EQ(caret.Field(), nullptr);
}

TEST_F(Caret, SavedPlacesSurviveRebuiltLists) {
  caret.Assign(b, 4);
  caret.SavePos();
  caret.Assign(a, 1);
  caret.RestorePos(doc.paras);
  EXPECT_EQ(caret.Para(), b);
  EXPECT_EQ(caret.CharPos(), 4);
  caret.SavePos(TQMVLogPos(a, 99));  // limited to the paragraph
  caret.RestorePos(doc.paras);
  EXPECT_EQ(caret.Para(), a);
  EXPECT_EQ(caret.CharPos(), 26);

  // Saved inside a nested cell; the cells are then freed and rebuilt.
  wltest::ParaDoc d;
  d.paras.AppendPara(u"top");
  TQMVTable* t = wltest::TextTable(d.paras, {{"p", "q/r"}});
  TQMVTable* inner = wltest::TextTable(t->GetCells(1, 0)->Paras(), {{"s", "uvw/xyz"}});
  TQMVLogPara* target = static_cast<TQMVLogPara*>(inner->GetCells(1, 0)->Paras().Items(1));
  caret.Assign(target, 3);
  caret.SavePos();
  d.paras.Delete(1);  // frees both tables
  TQMVTable* t2 = wltest::TextTable(d.paras, {{"p", "q/r"}});
  wltest::TextTable(t2->GetCells(1, 0)->Paras(), {{"s", "uvw/new"}});
  caret.RestorePos(d.paras);
  EXPECT_EQ(wltest::Text(caret.Para()), "new");
  EXPECT_EQ(caret.CharPos(), 3);
  d.paras.Delete(1);  // the table is gone: the walk stops at its index
  d.paras.AppendPara(u"after");
  caret.RestorePos(d.paras);
  EXPECT_EQ(wltest::Text(caret.Para()), "after");
  EXPECT_EQ(caret.CharPos(), 1);
  d.paras.Delete(1);
  caret.RestorePos(d.paras);  // beyond the end: the last paragraph's end
  EXPECT_EQ(wltest::Text(caret.Para()), "top");
  EXPECT_EQ(caret.CharPos(), 4);
}

TEST(CaretCells, MovesByCellKeepTheColumnWithinTheParagraph) {
  wltest::ParaDoc d;
  d.paras.AppendPara(u"top");
  TQMVTable* t = wltest::TextTable(d.paras, {{"abcdef", "g"}, {"hi", "j"}});
  d.paras.AppendPara(u"bottom");
  TQMVCaretLogPhyPosition c(nullptr, nullptr);
  int events = 0;
  c.SetOnAfterMove([&](void*) { ++events; });
  c.Assign(t->GetCells(0, 0)->FirstPara(), 5);
  c.MoveCellDown();  // no cell set: nothing
  EXPECT_EQ(events, 0);
  c.SetCell(t->GetCells(0, 0));
  c.MoveCellDown();
  EXPECT_EQ(wltest::Text(c.Para()), "hi");
  EXPECT_EQ(c.CharPos(), 3);  // 5 is beyond "hi": its end
  EXPECT_EQ(c.Cell(), t->GetCells(0, 1));
  c.MoveCellRight();
  EXPECT_EQ(wltest::Text(c.Para()), "j");
  c.MoveCellRight();  // the row's edge: stays
  EXPECT_EQ(wltest::Text(c.Para()), "j");
  c.MoveCellDown();  // below the table
  EXPECT_EQ(wltest::Text(c.Para()), "bottom");
  EXPECT_EQ(c.Cell(), nullptr);
  EXPECT_EQ(events, 4);  // the move at the row's edge is still bracketed
}

}  // namespace
