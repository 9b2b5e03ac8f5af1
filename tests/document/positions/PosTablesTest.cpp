// Positions across nested tables: comparison of every pair in reading order,
// character, paragraph and cell steps into, inside and out of tables.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "document/positions/QMVLogPhyPosition.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableWalk.h"
#include "tests/document/TableFixture.h"

using namespace qmv;
using wltest::Text;

namespace {

// The body's iterator as the document answers it: a table item counts as
// its first paragraph going forward and as its last row's first cell's last
// paragraph going back; layout order is reading order here.
struct RowIter : TQMVLogParaIterator {
  TQMVLogParas* List = nullptr;
  TQMVLogPara* FirstPara() override { return QMVFirstParaOf(List->Items(0)); }
  TQMVLogPara* LastPara() override { return QMVLastParaOf(List->Items(List->Count() - 1)); }
  TQMVLogPara* NextPara(TQMVLogParaItem* AItem) override {
    return AItem->Index() + 1 < List->Count() ? QMVFirstParaOf(List->Items(AItem->Index() + 1)) : nullptr;
  }
  TQMVLogPara* PrevPara(TQMVLogParaItem* AItem) override {
    if (AItem->Index() < 1) return nullptr;
    TQMVLogParaItem* i = List->Items(AItem->Index() - 1);
    return i->IsTable() ? static_cast<TQMVTable*>(i)->LastRowCell0LastPara() : static_cast<TQMVLogPara*>(i);
  }
  TQMVLogPara* NextRow(TQMVLogParaItem* AItem) override { return NextPara(AItem); }
  TQMVLogPara* PrevRow(TQMVLogParaItem* AItem) override { return PrevPara(AItem); }
};

// before
// T1: | a1/a2 | b                      |
//     | c     | d, T2 [x | y], e, T4 [z], f |
// after
// T3: | t3 |
struct NestedDoc : ::testing::Test {
  wltest::RunsDoc ctx;
  RowIter it;
  TQMVLogParas body{&it, &ctx.root};
  TQMVTable *t1, *t2, *t3, *t4;
  std::map<std::string, TQMVLogPara*> p;
  // Reading order.
  const std::vector<std::string> order{"before", "a1", "a2", "b", "c", "d", "x", "y", "e", "z", "f", "after", "t3"};

  void SetUp() override {
    it.List = &body;
    body.AppendPara(u"before");
    t1 = wltest::TextTable(body, {{"a1/a2", "b"}, {"c", "d"}});
    TQMVLogParas& c11 = t1->GetCells(1, 1)->Paras();
    t2 = wltest::TextTable(c11, {{"x", "y"}});
    c11.AppendPara(u"e");
    t4 = wltest::TextTable(c11, {{"z"}});
    c11.AppendPara(u"f");
    body.AppendPara(u"after");
    t3 = wltest::TextTable(body, {{"t3"}});
    Collect(body);
    ASSERT_EQ(p.size(), order.size());
  }
  void Collect(TQMVLogParas& L) {
    for (int i = 0; i < L.Count(); ++i) {
      TQMVLogParaItem* item = L.Items(i);
      if (item->IsPara()) {
        p[Text(static_cast<TQMVLogPara*>(item))] = static_cast<TQMVLogPara*>(item);
        continue;
      }
      auto* t = static_cast<TQMVTable*>(item);
      for (int r = 0; r < t->Count(); ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) Collect(t->GetRows(r)->Cells(c)->Paras());
    }
  }
};

TEST_F(NestedDoc, EveryPairComparesInReadingOrder) {
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = 0; j < order.size(); ++j) {
      TQMVLogPos s(p[order[i]], 2), o(p[order[j]], 2);
      const int32_t r = s.Compare(o);
      SCOPED_TRACE(order[i] + " vs " + order[j]);
      if (i == j) {
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(s.Equal(o));
      } else {
        EXPECT_EQ(r > 0, j > i) << r;
        EXPECT_NE(r, 0);
        EXPECT_EQ(s.Less(o), j > i);
        EXPECT_EQ(s.Greater(o), j < i);
      }
    }
}

TEST_F(NestedDoc, CompareKindsAndRecords) {
  struct {
    const char *s, *o;
    int32_t result;
    TQMVPosCompareResult kind;
  } cases[] = {
      {"before", "a1", 1, apcrRootParasAndTable},  // table index 1 - paragraph index 0
      {"a1", "before", -1, apcrTableAndRootPara},
      {"a1", "b", 1, apcrDifferentCells},  // same row: cells apart
      {"a2", "c", 1, apcrDifferentCells},  // rows apart
      {"d", "x", 1, apcrParaAndCellInSameCell},
      {"x", "d", -1, apcrCellAndParaInSameCell},
      {"x", "f", 3, apcrCellAndParaInSameCell},
      {"a1", "x", 1, apcrDifferentCells},  // the enclosing cells decide
      {"x", "y", 1, apcrDifferentCells},
      {"a1", "t3", 2, apcrDifferentTables},
      {"x", "z", 2, apcrDifferentTables},  // two tables in one cell
      {"x", "after", 1, apcrTableAndRootPara},
  };
  for (const auto& c : cases) {
    TQMVPosCompareData d;
    EXPECT_EQ(TQMVLogPos(p[c.s], 1).Compare(TQMVLogPos(p[c.o], 1), d), c.result) << c.s << " " << c.o;
    EXPECT_EQ(d.CompareRes, c.kind) << c.s << " " << c.o;
  }
  TQMVPosCompareData d;
  TQMVLogPos(p["a1"], 1).Compare(TQMVLogPos(p["x"], 1), d);
  EXPECT_EQ(d.Level1, 2);
  EXPECT_EQ(d.Level2, 1);
  EXPECT_EQ(d.Cell1, t1->GetCells(1, 1));
  EXPECT_EQ(d.Cell2, t1->GetCells(0, 0));
  EXPECT_EQ(d.ParaItem1, t2);
}

TEST_F(NestedDoc, PositionsOfAnotherDocumentDoNotCompare) {
  wltest::ParaDoc other;
  TQMVLogPara* h = other.paras.AppendPara(u"header");
  TQMVLogPos a(p["before"], 1), b(h, 1), x(p["x"], 1);
  EXPECT_FALSE(a.Comparable(b));
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_EQ(x.Compare(b), 0);
  EXPECT_FALSE(a.Equal(b));
  EXPECT_FALSE(a.Less(b));
  EXPECT_FALSE(a.GreaterEqual(b));
  EXPECT_TRUE(TQMVLogPos(p["x"], 1).SameTable(TQMVLogPos(p["y"], 1)));
  EXPECT_FALSE(TQMVLogPos(p["x"], 1).SameTable(TQMVLogPos(p["d"], 1)));
}

TEST_F(NestedDoc, CharacterStepsEnterAndLeaveTables) {
  struct {
    const char* from;
    int32_t pos;
    bool next;
    const char* to;
    int32_t toPos;
  } cases[] = {
      {"before", 7, true, "a1", 1},   // paragraph end: into the table that follows
      {"f", 2, true, "after", 1},     // out of the table's last cell
      {"after", 1, false, "f", 2},    // back into the table at its end in reading order
      {"a1", 1, false, "before", 7},  // out of the first cell
      {"b", 1, false, "a2", 3},       // the left cell's last paragraph
      {"y", 1, false, "x", 2},
      {"t3", 3, true, "t3", 3},  // end of the document
  };
  for (const auto& c : cases) {
    TQMVLogPos s(p[c.from], c.pos);
    c.next ? s.MovePosNext() : s.MovePosPrev();
    EXPECT_EQ(Text(s.Para()), c.to) << c.from;
    EXPECT_EQ(s.CharPos(), c.toPos) << c.from;
  }
}

TEST_F(NestedDoc, CellAndParagraphSteps) {
  using Move = void (TQMVLogPos::*)();
  struct {
    const char* from;
    Move move;
    const char* to;
    int32_t pos = 1;
  } cases[] = {
      {"a1", &TQMVLogPos::MoveCellRight, "b"},
      {"b", &TQMVLogPos::MoveCellRight, "c"},  // end of the row: reading order
      {"b", &TQMVLogPos::MoveCellLeft, "a2"},  // the left cell's last paragraph
      {"a1", &TQMVLogPos::MoveCellLeft, "before"},
      {"a2", &TQMVLogPos::MoveCellDown, "c"},
      {"c", &TQMVLogPos::MoveCellDown, "after"},  // last row: below the table
      {"x", &TQMVLogPos::MoveCellDown, "e"},      // nested: the item below it in its cell
      {"z", &TQMVLogPos::MoveCellDown, "f"},
      {"f", &TQMVLogPos::MoveCellDown, "after"},
      {"t3", &TQMVLogPos::MoveCellDown, "t3"},  // end of the document: stays
      {"c", &TQMVLogPos::MoveCellUp, "a1"},
      {"a1", &TQMVLogPos::MoveCellUp, "before"},
      {"b", &TQMVLogPos::MoveCellNext, "c"},
      {"c", &TQMVLogPos::MoveCellPrev, "b"},
      {"b", &TQMVLogPos::MoveParaPrev, "a2", 3},
      {"before", &TQMVLogPos::MoveCellRight, "before", 2},  // outside tables nothing
  };
  for (const auto& c : cases) {
    TQMVLogPos s(p[c.from], 2);
    (s.*c.move)();
    EXPECT_EQ(Text(s.Para()), c.to) << c.from;
    EXPECT_EQ(s.CharPos(), c.pos) << c.from;
  }
}

TEST_F(NestedDoc, AssignToCellsAndTables) {
  TQMVLogPos s;
  s.Assign(t1->GetCells(1, 1));
  EXPECT_EQ(Text(s.Para()), "d");
  s.Assign(static_cast<TQMVLogParaItem*>(t2), 5);
  EXPECT_EQ(Text(s.Para()), "x");
  EXPECT_EQ(s.CharPos(), 1);
}

TEST_F(NestedDoc, PhysicalCellMoves) {
  TQMVLogPhyPosition s(p["a2"], 2);
  s.MoveCellPrev();  // first cell: before the table, not the cell's first paragraph
  EXPECT_EQ(Text(s.Para()), "before");
  EXPECT_EQ(s.CharPos(), 1);
  EXPECT_TRUE(s.ParaChanged());

  TQMVLogPhyPosition z(p["z"], 1);
  EXPECT_EQ(t4->Count(), 1);
  z.MoveCellNext();  // last cell: a row is appended
  EXPECT_EQ(t4->Count(), 2);
  EXPECT_EQ(z.Para()->Cell(), t4->GetCells(0, 1));

  TQMVLogPhyPosition m(p["a1"], 2);
  m.MoveCell(1, 1);
  EXPECT_EQ(Text(m.Para()), "d");
  m.MoveCell(7, 0);  // no such cell: nothing
  EXPECT_EQ(Text(m.Para()), "d");
  m.MoveCell(t3, 9, 9);  // brought into the table
  EXPECT_EQ(Text(m.Para()), "t3");
}

TEST_F(NestedDoc, MovingIntoAnEmptyTableDeletesIt) {
  TQMVTable* empty = wltest::NewTable(body);
  body.AppendPara(u"end");  // before, T1, after, T3, empty, end
  TQMVLogPhyPosition s(p["before"], 3);
  s.MoveCell(empty, 0, 0);
  EXPECT_EQ(body.Count(), 5);
  EXPECT_EQ(Text(s.Para()), "end");
  s.MoveCell(wltest::NewTable(body), 0, 0);  // the last item: the index is lowered
  EXPECT_EQ(body.Count(), 5);
  EXPECT_EQ(Text(s.Para()), "end");

  wltest::ParaDoc alone;
  TQMVTable* only = wltest::NewTable(alone.paras);
  TQMVLogPhyPosition a;
  a.MoveCell(only, 0, 0);  // the list is left empty: a new paragraph
  ASSERT_EQ(alone.paras.Count(), 1);
  EXPECT_EQ(a.Para(), alone.paras.Items(0));

  wltest::ParaDoc lone;
  lone.paras.AppendPara(u"p");
  wltest::TextTable(lone.paras, {{"q"}});
  TQMVTable* gone = wltest::NewTable(lone.paras);  // its index falls on the table before it
  try {
    a.MoveCell(gone, 0, 0);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Para item is not para");
  }
}

}  // namespace
