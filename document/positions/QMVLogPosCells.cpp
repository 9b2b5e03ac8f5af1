// The logical position across tables: assignment to cells and bookmarks,
// comparison of positions in different paragraph lists of one document,
// and the cell steps.

#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogSelection.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableWalk.h"
#include "foundation/QMVMarkup.h"

namespace qmv {

namespace {

// The cell at ALevel that encloses ACell (ACell itself at its own level) and,
// in AInner, the table of that cell's list that holds ACell (null when no
// step outward was taken). Loops outward, so nesting costs no stack.
TQMVTableCell* Enclosing(TQMVTableCell* ACell, int32_t ALevel, TQMVTable** AInner = nullptr) {
  TQMVTable* inner = nullptr;
  TQMVTableCell* c = ACell;
  while (c && c->Table() && c->Table()->Level() > ALevel) {
    inner = c->Table();
    c = inner->OwnerCell();
  }
  if (AInner) *AInner = inner;
  return c;
}

int32_t IndexOf(const TQMVLogParaItem* AItem) { return AItem ? AItem->Index() : 0; }

}  // namespace

// --- assignment -------------------------------------------------------------

void TQMVLogPos::Assign(TQMVTableCell* ACell) {
  FPara = ACell ? ACell->FirstPara() : nullptr;
  FCharPos = 1;
}

void TQMVLogPos::Assign(const TQMVBookmark* ABookmark) {
  const auto* sel = ABookmark ? dynamic_cast<const TQMVFieldSelectionImpl*>(ABookmark->Selection()) : nullptr;
  if (!sel || !sel->FFirstPara) {
    Clear();
    return;
  }
  FPara = sel->FFirstPara;
  FCharPos = sel->FFirstRun ? sel->FFirstRun->StartPos() : 1;
}

// --- tests ------------------------------------------------------------------

bool TQMVLogPos::SameTable(const TQMVLogPos& ALP) const {
  TQMVTableCell* a = FPara ? FPara->Cell() : nullptr;
  TQMVTableCell* b = ALP.FPara ? ALP.FPara->Cell() : nullptr;
  return a && b && a->Table() == b->Table();
}

bool TQMVLogPos::Comparable(const TQMVLogPos& ALP) const {
  if (!FPara || !ALP.FPara || !FPara->Paras() || !ALP.FPara->Paras()) return false;
  return QMVRootList(FPara->Paras()) == QMVRootList(ALP.FPara->Paras());
}

// --- comparison -------------------------------------------------------------

int32_t TQMVLogPos::Compare(const TQMVLogPos& ALP, TQMVPosCompareData& AData) const {
  TQMVLogPara* s = FPara;
  TQMVLogPara* o = ALP.FPara;
  if (!s || !o) return 0;  // not comparable; the relations test validity first
  if (s->Paras() == o->Paras()) {
    AData.CompareRes = apcrParaInSameParas;
    return s == o ? ALP.FCharPos - FCharPos : o->Index() - s->Index();
  }
  if (!Comparable(ALP)) return 0;  // different documents
  AData.Level1 = QMVListLevel(o->Paras());
  AData.Level2 = QMVListLevel(s->Paras());
  const int32_t l1 = AData.Level1, l2 = AData.Level2;
  if (l1 == 0) {
    AData.Cell1 = Enclosing(s->Cell(), 1);
    AData.CompareRes = apcrTableAndRootPara;
    return o->Index() - AData.Cell1->Table()->Index();
  }
  if (l2 == 0) {
    AData.Cell1 = Enclosing(o->Cell(), 1);
    AData.CompareRes = apcrRootParasAndTable;
    return AData.Cell1->Table()->Index() - s->Index();
  }

  // Both in tables: bring both sides to the same level, then walk outward
  // together until they share a cell or a table.
  TQMVTableCell *c1, *c2, *inner = nullptr;
  TQMVLogParaItem *p1, *p2;
  if (l2 < l1) {
    TQMVTable* t = nullptr;
    c1 = Enclosing(o->Cell(), l2, &t);
    p1 = t;
    c2 = s->Cell();
    p2 = s;
    inner = Enclosing(o->Cell(), l2 + 1);
    AData.CompareRes = apcrParaAndCellInSameCell;
  } else if (l1 < l2) {
    TQMVTable* t = nullptr;
    c1 = o->Cell();
    p1 = o;
    c2 = Enclosing(s->Cell(), l1, &t);
    p2 = t;
    inner = Enclosing(s->Cell(), l1 + 1);
    AData.CompareRes = apcrCellAndParaInSameCell;
  } else {
    c1 = o->Cell();
    c2 = s->Cell();
    p1 = s;
    p2 = o;
    // Reaching a shared cell from here means two tables in one cell.
    AData.CompareRes = apcrDifferentTables;
  }
  TQMVTableCell* start1 = c1;
  TQMVTableCell* start2 = c2;
  int32_t result = 0;
  for (;;) {
    if (!c1 || !c2) {
      result = IndexOf(p1) - IndexOf(p2);
      c1 = Enclosing(start1, 1);
      c2 = Enclosing(start2, 1);
      AData.CompareRes = apcrDifferentTables;
      break;
    }
    if (c1 == c2) {
      c2 = inner;
      result = IndexOf(p1) - IndexOf(p2);
      break;
    }
    if (c1->Table() == c2->Table()) {
      result = c2->Compare(*c1);
      AData.CompareRes = apcrDifferentCells;
      break;
    }
    p1 = c1->Table();
    p2 = c2->Table();
    c1 = c1->Table()->OwnerCell();
    c2 = c2->Table()->OwnerCell();
  }
  AData.Cell1 = c1;
  AData.Cell2 = c2;
  AData.ParaItem1 = p1;
  AData.ParaItem2 = p2;
  return result;
}

// --- cell steps -------------------------------------------------------------

void TQMVLogPos::MoveCellNext() {
  if (!FPara || !FPara->Cell()) return;
  FPara = FPara->Next();
  FCharPos = 1;
}

void TQMVLogPos::MoveCellPrev() {
  if (!FPara || !FPara->Cell()) return;
  FPara = FPara->Prev();
  FCharPos = 1;
}

void TQMVLogPos::MoveCellLeft() {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVTableCell* c = cell->NextCellLeft();
  FPara = c ? c->LastPara() : FPara->Prev();
  FCharPos = 1;
}

void TQMVLogPos::MoveCellRight() {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVTableCell* c = cell->NextCellRight();
  FPara = c ? c->FirstPara() : FPara->Next();
  FCharPos = 1;
}

void TQMVLogPos::MoveCellUp() {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVTableCell* c = cell->NextCellUp();
  FPara = c ? c->FirstPara() : FPara->PrevRow();
  FCharPos = 1;
}

void TQMVLogPos::MoveCellDown() {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVLogPara* target = nullptr;
  if (TQMVTableCell* c = cell->NextCellDown()) {
    target = c->FirstPara();
  } else {
    // Leave the table downward: the item after it in its list; when the
    // table ends its cell, the cell below that cell; and so on outward.
    for (TQMVTable* t = cell->Table(); t && t->Paras();) {
      TQMVLogParas* L = t->Paras();
      if (t->Index() + 1 < L->Count()) {
        target = QMVFirstParaOf(L->Items(t->Index() + 1));
        break;
      }
      TQMVTableCell* owner = L->Cell();
      if (!owner) break;
      if (TQMVTableCell* d = owner->NextCellDown()) {
        target = d->FirstPara();
        break;
      }
      t = owner->Table();
    }
  }
  if (target) FPara = target;
  FCharPos = 1;
}

}  // namespace qmv
