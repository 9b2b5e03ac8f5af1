// Tables: building and nesting (with the depth bound), texts, widths,
// borders shared by neighbours, copying and the whole-table walks.
#include <gtest/gtest.h>

#include "foundation/props/QMVCharProps.h"
#include "platform/QMVError.h"
#include "tests/document/TableFixture.h"

using namespace qmv;
using namespace wltest;

namespace {

// Runs the callable and turns an EQMVError into its message, so a test can compare a refusal as
// plain text. When nothing is thrown, the result is "(no error)", which makes a missing refusal
// fail the comparison. An exception of another type is not caught here and reaches the test
// itself.
template <typename F>
std::u16string ErrorOf(F AFn) {
  try {
    AFn();
  } catch (const EQMVError& e) {
    return e.Message();
  }
  return u"(no error)";
}

}  // namespace

TEST(Table, CellsOwnTheirListsAndTablesNest) {
  ParaDoc d;
  TQMVTable* outer = TextTable(d.paras, {{"a", "b"}});
  // GetCells takes the column first, then the row, so (1, 0) is "b".
  TQMVTableCell* cell = outer->GetCells(1, 0);
  EXPECT_EQ(outer->Level(), 1);
  EXPECT_EQ(outer->Type_(), alptTable);
  EXPECT_EQ(cell->Paras().Cell(), cell);
  EXPECT_EQ(cell->Paras().Iterator(), cell);
  EXPECT_EQ(cell->Paras().RootData(), &d.root);
  EXPECT_EQ(cell->Paras().GetParas(0)->Iterator(), cell);
  EXPECT_EQ(cell->Table(), outer);
  EXPECT_EQ(outer->NestedCount(), 0);

  TQMVTable* inner = TextTable(cell->Paras(), {{"x"}});
  TQMVTableCell* deep = inner->GetCells(0, 0);
  EXPECT_EQ(inner->Level(), 2);
  EXPECT_EQ(outer->NestedCount(), 1);
  EXPECT_EQ(deep->ParentCell(), cell);
  // With an argument, ParentCell picks the cell at that nesting level on the way in from the
  // outermost table: 1 is the outer cell, 2 is the asking cell itself, and a level deeper than the
  // nesting gives null.
  EXPECT_EQ(deep->ParentCell(1), cell);
  EXPECT_EQ(deep->ParentCell(2), deep);
  EXPECT_EQ(deep->ParentCell(3), nullptr);
  EXPECT_EQ(deep->RootPara(), outer);
  // The answer depends on the list passed in: the climb ends at the table that lies directly in
  // that list, so the document list gives the outer table and the cell's own list gives the inner
  // one.
  EXPECT_EQ(inner->IsTableInParas(&d.paras), outer);
  EXPECT_EQ(inner->IsTableInParas(&cell->Paras()), inner);
  EXPECT_TRUE(cell->LastParaIsAutoHidden() == false);
  // The nested table was the last item of the cell until now. An empty paragraph behind it is what
  // counts as auto-hidden.
  cell->Paras().AppendPara(u"");
  EXPECT_TRUE(cell->LastParaIsAutoHidden());

  // Deleting the nested table must also take it off the outer table's count, or the number would
  // grow stale.
  cell->Paras().Delete(inner->Index());
  EXPECT_EQ(outer->NestedCount(), 0);
}

TEST(Table, NestingIsBoundedSoDeepFilesCannotExhaustTheStack) {
  ParaDoc d;
  TQMVLogParas* list = &d.paras;
  TQMVTable* first = nullptr;
  for (int level = 1; level <= QMVMaxTableLevel; ++level) {
    TQMVTable* t = NewTable(*list);
    if (!first) first = t;
    // Each round steps into the one cell of the table just made, so after the loop the list
    // belongs to a cell at the deepest level allowed.
    list = &t->Add()->Add()->Paras();
  }
  // The count covers all depths below the first table, not just its direct children: each level
  // holds one table, and the first does not count itself.
  EXPECT_EQ(first->NestedCount(), QMVMaxTableLevel - 1);
  EXPECT_EQ(ErrorOf([&] { NewTable(*list); }), QMVTableTooDeepMessage);
  // The refusal has to come before anything is added, so the list stays empty.
  EXPECT_EQ(list->Count(), 0);
  // Walks and copies through all the levels still work, and copying the deep
  // table one level down is refused the same way.
  first->FormatAll(nullptr);
  first->Clone(&d.paras);
  // The copy would start at level 2, which pushes its innermost table one past the bound.
  EXPECT_EQ(ErrorOf([&] { first->Clone(&first->FirstCell()->Paras()); }), QMVTableTooDeepMessage);
}

TEST(Table, FileAndPlainTextGiveTheCellsInReadingOrder) {
  struct Case {
    std::vector<std::vector<std::string>> rows;
    // A row opens with a line break, and each cell is a tab, its paragraphs and a closing line
    // break. A slash in the input splits a cell into paragraphs, so "b/c" gives "\tb\r\nc\r\n".
    const char16_t* file;
    // Here separators stand between items alone: a tab between cells, a line break between rows or
    // paragraphs, and nothing at either end.
    const char16_t* plain;
  } cases[] = {
      {{{"a", "b"}}, u"\r\n\ta\r\n\tb\r\n", u"a\tb"},
      {{{"a"}, {"b/c"}}, u"\r\n\ta\r\n\r\n\tb\r\nc\r\n", u"a\r\nb\r\nc"},
      {{}, u"", u""},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVTable* t = TextTable(d.paras, c.rows);
    EXPECT_EQ(t->FileText(), c.file);
    EXPECT_EQ(t->PlainText(), c.plain);
  }
  // A nested table inside a cell gives its own text in place.
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b"}});
  TextTable(t->GetCells(0, 0)->Paras(), {{"x", "y"}});
  EXPECT_EQ(t->PlainText(), u"a\r\nx\ty\tb");
  // The nested table's complete text, with its own opening line break, stands after "a". The extra
  // line break before "\tb" closes the outer cell.
  EXPECT_EQ(t->FileText(), u"\r\n\ta\r\n\r\n\tx\r\n\ty\r\n\r\n\tb\r\n");
}

TEST(Table, ItemOperationsATableRefuses) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a"}});
  EXPECT_EQ(ErrorOf([&] { t->EndOfParaPos(); }), u"Error Message");
  EXPECT_EQ(ErrorOf([&] { t->FormatRange(nullptr, 1, 2); }), u"Can not do this with a table");
  EXPECT_EQ(ErrorOf([&] { t->Clone(&d.paras, 1, 2); }), u"Not implemented");
  ParaDoc other;
  TQMVTable* u = TextTable(other.paras, {{"a"}});
  // Both cells sit at the same place in equal tables, so the refusal can come only from their
  // belonging to different tables.
  EXPECT_EQ(ErrorOf([&] { t->FirstCell()->Compare(*u->FirstCell()); }), u"Cell is not in the same table");
  TQMVTable* g = TextTable(d.paras, {{"a", "b", "c"}, {"d"}});
  // Compare gives the distance in reading order from this cell to the other. Row 0 holds cells 0
  // to 2 and "d" is cell 3, so "a" to "c" is 2 and "c" to "d" is 1.
  EXPECT_EQ(g->FirstCell()->Compare(*g->GetCells(2, 0)), 2);
  EXPECT_EQ(g->GetCells(2, 0)->Compare(*g->GetCells(0, 1)), 1);
  EXPECT_EQ(ErrorOf([&] { g->GetRows(5); }), u"List index out of bounds (5)");
  // Row 1 has one cell, so column 9 falls back to column 0, whereas the row index above raises.
  EXPECT_EQ(g->GetCells(9, 1), g->GetCells(0, 1));  // cells clamp
  TQMVTableStack stack;
  EXPECT_EQ(ErrorOf([&] { stack.Pop(); }), u"Stack is empty");
  // The failed Pop must leave the stack usable.
  stack.Push(t);
  stack.Push(g);
  EXPECT_EQ(stack.Peek(), g);
  EXPECT_EQ(stack.Pop(), g);
  EXPECT_EQ(stack.Count(), 1);
}

TEST(Table, WidthsFollowTheirTypeWithoutRecursingForever) {
  ParaDoc d;
  d.sep.SetPageWidth(612);
  d.sep.SetMargLeft(72);
  d.sep.SetMargRight(72);
  TQMVTable* t = TextTable(d.paras, {{"a", "b"}});
  TQMVTableCell* c = t->GetCells(0, 0);
  // The cell takes half of whatever width the table works out to, so each expected cell width
  // below is half a table width.
  c->SetPercentWidth(0.5);
  struct Case {
    TQMVTAPWidthType type;
    double stored;
    bool callback;
    // Automatic width gives 234 because the client width is 612 - 72 - 72 = 468. For points, (300
    // - 11.2) / 2 = 144.4.
    double cell;
  } cases[] = {
      {atwtPercent, 0.8, false, 200},   // the table counts as 400 points
      {atwtPercent, 0.5, true, 150},    // 0.5 of 600, halved
      {atwtPoints, 300, false, 144.4},  // 300 minus the default margins 5.6 + 5.6, halved
      {atwtNone, 0, false, 200},
      // An auto-width table is as wide as its cells: its percent cells share
      // the section's client width instead of asking the table back.
      {atwtAuto, 0, false, 234},
  };
  for (const Case& k : cases) {
    t->TAPX().SetWidthType(k.type);
    t->TAPX().SetWidth(k.stored);
    // An empty event is set when no callback is wanted, so the 600 of an earlier case cannot leak
    // into the next.
    t->SetParentWidth(k.callback ? TQMVFloatResEvent([] { return 600.0; }) : TQMVFloatResEvent());
    EXPECT_NEAR(c->Width(), k.cell, 1e-9) << int(k.type);
  }
  // A nested percent table takes its enclosing cell's width.
  t->TAPX().SetWidthType(atwtNone);
  TQMVTable* inner = TextTable(c->Paras(), {{"x"}});
  inner->TAPX().SetWidthType(atwtPercent);
  inner->TAPX().SetWidth(0.5);
  // The last case left no callback, so the outer table counts as 400, its cell as 200, and half of
  // that is 100.
  EXPECT_NEAR(inner->CalculatedWidth(), 100, 1e-9);

  // Shares are clamped to the range 0 to 1.
  c->SetPercentWidth(1.7);
  EXPECT_EQ(c->PercentWidth(), 1.0);
  c->SetPercentWidth(-0.2);
  EXPECT_EQ(c->PercentWidth(), 0.0);
  c->SetWidth(500);
  EXPECT_EQ(c->PercentWidth(), 0.0);
  // The cap wins over the 500 set before. The second cell then starts at 250 and adds 100, which
  // makes the table 350 wide.
  t->SetMaxWidth(250);
  EXPECT_EQ(c->Width(), 250);
  EXPECT_EQ(t->GetCells(1, 0)->Left(), 250);
  EXPECT_EQ(t->PixWidth(), 350);
  // A span of one column is no span, so it reads back as 0.
  c->SetGridSpan(1);
  EXPECT_EQ(c->GridSpan(), 0);
  c->SetGridSpan(3);
  EXPECT_EQ(c->GridSpan(), 3);
  // A table without rows is as wide as the section's client area.
  EXPECT_EQ(NewTable(d.paras)->PixWidth(), 468);
}

TEST(Table, NeighboursShareTheEdgeABorderIsAddedTo) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b", "c"}, {"d", "e", "f"}});
  // The left edge of "c" is also the right edge of "b", so width, colour, style and space must all
  // turn up there.
  t->GetCells(2, 0)->Props().AddBorderLeft(1.5, 0xFF0000, stbSingle, 2);
  const TQMVDocPropBorder* r = t->GetCells(1, 0)->Props().GetBorders().GetRight();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Width, 1.5);
  EXPECT_EQ(r->Color, 0xFF0000u);
  EXPECT_EQ(r->Style, stbSingle);
  EXPECT_EQ(r->Space, 2);
  t->GetCells(1, 0)->Props().AddBorderTop(1, 0, stbSingle, 0);  // row 0: nothing above
  t->GetCells(1, 1)->Props().AddBorderTop(3, 0, stbDouble, 0);
  EXPECT_EQ(t->GetCells(1, 0)->Props().GetBorders().GetBottom()->Width, 3);
  // The border added on top of "e" goes to "b" right above it and leaves "a" in the next column
  // alone.
  EXPECT_EQ(t->GetCells(0, 0)->Props().GetBorders().GetBottom(), nullptr);
  // Half of the 3 that the shared edge now carries.
  EXPECT_EQ(t->GetCells(1, 0)->BottomHalfBorderHeight(), 1.5);

  // Effective borders fall back to the row, then to the table's outer and
  // inside borders.
  EXPECT_EQ(t->GetRows(1)->BottomBorderMaxSize(false), 0.5);
  t->TAPX().AddBorderBottom()->SetVals(2, 0, stbSingle, 0);
  t->TAPX().AddBorderInsideVert()->SetVals(0.75, 0, stbSingle, 0);
  EXPECT_EQ(t->GetRows(1)->BottomBorderMaxSize(false), 2);
  EXPECT_EQ(t->GetCells(0, 1)->BorderBottom()->Width, 2);
  // "d" has a neighbour on its right, so that edge takes the table's inside line, while its bottom
  // lies on the table's outer edge. Its left stays null because no outer left border is set yet.
  EXPECT_EQ(t->GetCells(0, 1)->BorderRight()->Width, 0.75);
  EXPECT_EQ(t->GetCells(0, 1)->BorderLeft(), nullptr);
  t->GetRows(1)->AddProps()->AddBorderLeft()->SetVals(4, 0, stbSingle, 0);
  EXPECT_EQ(t->GetCells(0, 1)->BorderLeft()->Width, 4);
  EXPECT_EQ(t->GetCells(0, 1)->BorderRight()->Width, 0.75);  // the row has no inside line
}

TEST(Table, CopiesKeepContentNestingAndFormat) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b/c"}, {"d", "e"}});
  TextTable(t->GetCells(0, 1)->Paras(), {{"x", "y"}});
  t->GetRows(0)->SetHeight(20);
  t->GetCells(1, 0)->SetFillColor(0x00FF00);
  t->GetCells(1, 0)->SetMergedRoot(true);
  t->TAPX().SetIndent(12);

  ParaDoc other;
  TQMVTable* copy = static_cast<TQMVTable*>(t->Clone(&other.paras));
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Paras(), &other.paras);
  EXPECT_EQ(CellText(*copy->GetCells(1, 0)), "b/c");
  // CellText shows a nested table as [T].
  EXPECT_EQ(CellText(*copy->GetCells(0, 1)), "d/[T]");
  EXPECT_EQ(copy->NestedCount(), 1);
  EXPECT_EQ(copy->GetRows(0)->Height(), 20);
  EXPECT_EQ(copy->GetCells(1, 0)->FillColor(), 0x00FF00u);
  EXPECT_TRUE(copy->GetCells(1, 0)->MergedRoot());
  EXPECT_EQ(copy->TAPX().GetIndent(), 12);
  // The copied cells must point to the root of the document they now live in, not to the source's.
  EXPECT_EQ(copy->GetCells(0, 1)->Paras().RootData(), &other.root);
  EXPECT_EQ(copy->PlainText(), t->PlainText());

  // A range of rows, without content: one empty paragraph per cell.
  TQMVTable* part = NewTable(other.paras);
  // The last row asked for, 9, lies past the end and is cut to row 1, so one row is copied.
  part->Assign(*t, 1, 9, false);
  ASSERT_EQ(part->Count(), 1);
  EXPECT_EQ(CellText(*part->GetCells(0, 0)), "");
  // Empty text could also mean no paragraph at all, so the count is checked too.
  EXPECT_EQ(part->GetCells(0, 0)->Paras().Count(), 1);

  // A cell clone keeps the format of the last paragraph, never its text.
  auto bold = d.Bold();
  t->GetCells(1, 1)->Paras().GetParas(0)->Runs().Items(0)->SetCHPX(bold.get());
  // The clone comes back as a unique_ptr, so it belongs to the caller.
  std::unique_ptr<TQMVTableCell> clone = t->GetCells(1, 1)->Clone(t->GetRows(1));
  ASSERT_EQ(clone->Paras().Count(), 1);
  EXPECT_EQ(CellText(*clone), "");
  ASSERT_NE(clone->Paras().GetParas(0)->LastCHPX(), nullptr);
  EXPECT_TRUE(clone->Paras().GetParas(0)->LastCHPX()->GetBold());
}

TEST(Table, WholeTableWalksReachNestedTables) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a"}});
  TQMVTable* inner = TextTable(t->FirstCell()->Paras(), {{"x"}});
  auto bold = d.Bold();
  // The call goes to the outer table, but the checks look at a paragraph of the inner one.
  t->FormatAll(bold.get());
  TQMVLogPara* x = inner->FirstPara();
  ASSERT_NE(x->LastCHPX(), nullptr);
  EXPECT_TRUE(x->LastCHPX()->GetBold());
  TQMVRevisionData rev;
  t->ApplyRevision(rev);
  EXPECT_NE(x->CRFirst()->Revision(), nullptr);
  // Dirty paragraphs deep inside reach the document list.
  std::vector<TQMVLogPara*> dirty;
  d.paras.OnDirtyPara = [&](TQMVLogPara* P) { dirty.push_back(P); };
  x->InsertText(u"!", 1);
  ASSERT_FALSE(dirty.empty());
  // Looking at the last report allows for more than one call per edit.
  EXPECT_EQ(dirty.back(), x);
}
