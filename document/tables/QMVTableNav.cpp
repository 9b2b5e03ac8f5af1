// Reading order through tables: the cell's iterator slots. Leaving a table
// continues in the list that owns it, and, when the table ends its cell,
// in that cell's neighbours; all walks outward are loops.
#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"

namespace qmv {

namespace {

// The first paragraph of an item: itself, or a table's first paragraph.
TQMVLogPara* FirstOf(TQMVLogParaItem* AItem) {
  if (!AItem) return nullptr;
  return AItem->Type_() == alptPara ? static_cast<TQMVLogPara*>(AItem) : static_cast<TQMVTable*>(AItem)->FirstPara();
}

// The last paragraph of an item in reading order: a table's last cell's.
TQMVLogPara* LastOf(TQMVLogParaItem* AItem) {
  if (!AItem) return nullptr;
  return AItem->Type_() == alptPara ? static_cast<TQMVLogPara*>(AItem) : static_cast<TQMVTable*>(AItem)->LastPara();
}

// The paragraph that ends an item seen from below: a table's last row, cell 0.
TQMVLogPara* LastOfAbove(TQMVLogParaItem* AItem) {
  if (!AItem) return nullptr;
  return AItem->Type_() == alptPara ? static_cast<TQMVLogPara*>(AItem)
                                    : static_cast<TQMVTable*>(AItem)->LastRowCell0LastPara();
}

}  // namespace

TQMVLogPara* TQMVTableCell::FirstOfCell(TQMVTableCell* ACell) {
  return ACell && ACell->FParas->Count() ? FirstOf(ACell->FParas->Items(0)) : nullptr;
}

TQMVLogPara* TQMVTableCell::FirstPara() { return FParas->Count() ? FirstOf(FParas->Items(0)) : nullptr; }

TQMVLogPara* TQMVTableCell::LastPara() { return FParas->Count() ? LastOf(FParas->_Last()) : nullptr; }

// --- cells ---

TQMVTableCell* TQMVTableCell::NextCell() {
  if (Index() + 1 < FRow->Count()) return FRow->Cells(Index() + 1);
  TQMVTable* T = Table();
  for (int r = FRow->Index() + 1; r < T->Count(); ++r)
    if (T->GetRows(r)->Count()) return T->GetRows(r)->Cells(0);
  return nullptr;
}

TQMVTableCell* TQMVTableCell::PrevCell() {
  if (Index() > 0) return FRow->Cells(Index() - 1);
  TQMVTable* T = Table();
  for (int r = FRow->Index() - 1; r >= 0; --r)
    if (T->GetRows(r)->Count()) return T->GetRows(r)->Last();
  return nullptr;
}

TQMVTableCell* TQMVTableCell::NextCellDown() {
  TQMVTable* T = Table();
  for (int r = FRow->Index() + 1; r < T->Count(); ++r) {
    TQMVTableCell* C = T->GetRows(r)->CellN(Index());
    if (C && !C->Merged()) return C;
  }
  return nullptr;
}

TQMVTableCell* TQMVTableCell::NextCellUp() {
  TQMVTable* T = Table();
  for (int r = FRow->Index() - 1; r >= 0; --r) {
    TQMVTableCell* C = T->GetRows(r)->CellN(Index());
    if (C && !C->Merged()) return C;
  }
  return nullptr;
}

TQMVTableCell* TQMVTableCell::NextCellLeft() {
  for (int i = Index() - 1; i >= 0; --i)
    if (!FRow->Cells(i)->Merged()) return FRow->Cells(i);
  return nullptr;
}

TQMVTableCell* TQMVTableCell::NextCellRight() {
  for (int i = Index() + 1; i < FRow->Count(); ++i)
    if (!FRow->Cells(i)->Merged()) return FRow->Cells(i);
  return nullptr;
}

// --- paragraphs ---

TQMVLogPara* TQMVTableCell::NextPara(TQMVLogParaItem* AItem) {
  TQMVTableCell* C = this;
  const TQMVLogParaItem* Item = AItem;
  for (;;) {
    TQMVLogParas& L = *C->FParas;
    if (Item && Item->Index() + 1 < L.Count()) return FirstOf(L.Items(Item->Index() + 1));
    if (TQMVTableCell* R = C->NextCellRight()) return FirstOfCell(R);
    TQMVTable* T = C->Table();
    if (!C->FRow->IsBottom()) return FirstOfCell(T->GetRows(C->FRow->Index() + 1)->CellN(0));
    TQMVLogParas* Owner = T->Paras();
    if (!Owner) return nullptr;
    if (T->Index() + 1 < Owner->Count()) return FirstOf(Owner->Items(T->Index() + 1));
    // The table ends its cell: go on after that cell.
    C = Owner->Cell();
    if (!C) return nullptr;
    Item = T;
  }
}

TQMVLogPara* TQMVTableCell::PrevPara(TQMVLogParaItem* AItem) {
  TQMVTableCell* C = this;
  const TQMVLogParaItem* Item = AItem;
  for (;;) {
    TQMVLogParas& L = *C->FParas;
    if (Item && Item->Index() > 0 && Item->Index() <= L.Count()) return LastOf(L.Items(Item->Index() - 1));
    if (TQMVTableCell* Lc = C->NextCellLeft()) return Lc->LastPara();
    TQMVTable* T = C->Table();
    if (!C->FRow->IsTop()) {
      TQMVTableCell* Up = T->GetRows(C->FRow->Index() - 1)->Last();
      if (Up) return Up->LastPara();
    }
    TQMVLogParas* Owner = T->Paras();
    if (!Owner) return nullptr;
    if (T->Index() > 0) return LastOf(Owner->Items(T->Index() - 1));
    // The table starts its cell: go on before that cell.
    C = Owner->Cell();
    if (!C) return nullptr;
    Item = T;
  }
}

TQMVLogPara* TQMVTableCell::NextRow(TQMVLogParaItem* AItem) {
  TQMVTableCell* C = this;
  const TQMVLogParaItem* Item = AItem;
  for (;;) {
    TQMVLogParas& L = *C->FParas;
    if (Item && Item->Index() + 1 < L.Count()) return FirstOf(L.Items(Item->Index() + 1));
    if (TQMVTableCell* D = C->NextCellDown()) return FirstOfCell(D);
    TQMVTable* T = C->Table();
    TQMVLogParas* Owner = T->Paras();
    if (!Owner) return nullptr;
    if (T->Index() + 1 < Owner->Count()) return FirstOf(Owner->Items(T->Index() + 1));
    C = Owner->Cell();
    if (!C) return nullptr;
    Item = T;
  }
}

TQMVLogPara* TQMVTableCell::PrevRow(TQMVLogParaItem* AItem) {
  if (AItem && AItem->Index() > 0) return LastOfAbove(FParas->Items(AItem->Index() - 1));
  if (TQMVTableCell* U = NextCellUp()) return U->LastPara();
  TQMVTable* T = Table();
  TQMVLogParas* Owner = T->Paras();
  if (Owner && T->Index() > 0) return LastOfAbove(Owner->Items(T->Index() - 1));
  if (TQMVTableRow* R = FRow->PrevRow())
    if (TQMVTableCell* C0 = R->CellN(0)) return C0->LastPara();
  // Outward, level by level: the paragraph just before a table.
  TQMVTable* Outer = T;
  while (TQMVTableCell* C = Outer->OwnerCell()) {
    Outer = C->Table();
    TQMVLogParas* OL = Outer->Paras();
    if (OL && Outer->Index() > 0 && OL->Items(Outer->Index() - 1)->Type_() == alptPara)
      return static_cast<TQMVLogPara*>(OL->Items(Outer->Index() - 1));
  }
  TQMVLogParas* Root = Outer->Paras();
  return Root && Outer->Index() > 0 ? LastOfAbove(Root->Items(Outer->Index() - 1)) : nullptr;
}

}  // namespace qmv
