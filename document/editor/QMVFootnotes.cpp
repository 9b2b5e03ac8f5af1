// Note items and their list: the limits of a note in its notes sub-document,
// its text and height; the paragraph-list walker and the run cursor.
#include "document/editor/QMVFootnotes.h"

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

[[noreturn]] void IndexError(int AIndex) { throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex})); }

// The list the note paragraphs live in: the notes sub-document's body, even
// for a paragraph inside a table there.
TQMVLogParas* NotesList(const TQMVLogPara* APara) {
  TQMVLogParas* L = APara->Paras();
  return L ? L->RootParas() : nullptr;
}

// The index of the item of AList that holds APara (itself, or a table it
// lies in); -1 when APara is not under AList.
int ItemIndexIn(const TQMVLogParas* AList, const TQMVLogPara* APara) {
  const TQMVLogParaItem* Item = APara;
  while (Item && Item->Paras() && Item->Paras() != AList) {
    TQMVTableCell* C = Item->Paras()->Cell();
    Item = C ? C->Table() : nullptr;
  }
  return Item && Item->Paras() == AList ? Item->Index() : -1;
}

// True when AItem holds a note mark of the kind (a table: in any of its
// paragraphs; nesting is bounded when tables are made).
bool HoldsMark(const TQMVLogParaItem& AItem, bool AEndnote) {
  if (AItem.IsPara()) return static_cast<const TQMVLogPara&>(AItem).Runs().FindFootnoteEndnote(AEndnote) != nullptr;
  bool Found = false;
  TQMVLogParas::ForEachCellList(AItem, [&](TQMVLogParas& ACell) {
    for (int I = 0; !Found && I < ACell.Count(); ++I) Found = HoldsMark(*ACell.Items(I), AEndnote);
  });
  return Found;
}

// The paragraph under AItem (itself, or one in its cells) that holds a
// mark of ANote; null when none does.
TQMVLogPara* MarkParaIn(TQMVLogParaItem& AItem, const TQMVFootnoteBaseItem* ANote) {
  if (AItem.IsPara()) {
    auto& P = static_cast<TQMVLogPara&>(AItem);
    for (int I = 0; I < P.Count(); ++I) {
      auto* M = dynamic_cast<TQMVCharRunFootnote*>(P.GetItems(I));
      if (M && !M->IsRef() && M->Footnote() == ANote) return &P;
    }
    return nullptr;
  }
  TQMVLogPara* Found = nullptr;
  TQMVLogParas::ForEachCellList(AItem, [&](TQMVLogParas& ACell) {
    for (int I = 0; !Found && I < ACell.Count(); ++I) Found = MarkParaIn(*ACell.Items(I), ANote);
  });
  return Found;
}

}  // namespace

// --- the note item ---

void TQMVFootnoteItem::SetFNotePara(TQMVLogPara* AValue) {
  FNotes = AValue ? NotesList(AValue) : nullptr;
  FNoteItem = FNotes ? ItemIndexIn(FNotes, AValue) : -1;
}

TQMVLogPara* TQMVFootnoteItem::FNotePara() const {
  if (!FNotes || FNoteItem < 0) return nullptr;
  // Only the list's items are read, never a remembered paragraph, which an
  // edit may have freed; the search starts where the mark was last, since
  // an edit moves it by a few items at most.
  const int N = FNotes->Count();
  auto At = [&](int I) -> TQMVLogPara* {
    TQMVLogPara* P = I >= 0 && I < N ? MarkParaIn(*FNotes->Items(I), this) : nullptr;
    if (P) FNoteItem = I;
    return P;
  };
  const int From = FNoteItem;
  if (TQMVLogPara* P = At(From)) return P;
  for (int D = 1; From - D >= 0 || From + D < N; ++D) {
    TQMVLogPara* P = At(From - D);
    if (!P) P = At(From + D);
    if (P) return P;
  }
  return nullptr;
}

TQMVFootnoteItem::TLimits TQMVFootnoteItem::Limits() const {
  TQMVLogPara* Mark = FNotePara();
  if (!Mark) return {};
  TQMVLogParas* L = FNotes;
  const int K = FNoteItem;
  // The note's own mark decides which marks bound it: endnote marks in the
  // endnotes sub-document, footnote marks in the footnotes one.
  const TQMVCharRuns& Runs = Mark->Runs();
  const bool Endnote = !Runs.FindFootnoteEndnote(false) && Runs.FindFootnoteEndnote(true);

  // Paragraphs before the first mark belong to the first note.
  bool MarkBefore = false;
  for (int I = K - 1; I >= 0 && !MarkBefore; --I) MarkBefore = HoldsMark(*L->Items(I), Endnote);
  TLimits R{MarkBefore ? Mark : L->First(), Mark};
  for (int I = K + 1; I < L->Count(); ++I) {
    TQMVLogParaItem* Item = L->Items(I);
    if (HoldsMark(*Item, Endnote)) break;
    TQMVLogPara* P = Item->IsPara() ? static_cast<TQMVLogPara*>(Item) : static_cast<TQMVTable*>(Item)->LastPara();
    if (P) R.End = P;
  }
  return R;
}

TQMVLogPara* TQMVFootnoteItem::StartPara() const { return Limits().Start; }
TQMVLogPara* TQMVFootnoteItem::EndPara() const { return Limits().End; }

UString TQMVFootnoteItem::GetPlainText() const {
  UString S;
  const TLimits R = Limits();
  if (!R.Start || !R.End) return S;
  // Compared by the items of the notes list that hold them, so paragraphs
  // inside a table are neither cut off nor taken from the next note.
  const TQMVLogParas* L = FNotes;
  const int Last = ItemIndexIn(L, R.End);
  for (TQMVLogPara* P = R.Start; P; P = P->Next()) {
    const int I = ItemIndexIn(L, P);
    if (I < 0 || I > Last) break;
    S += P->GetPlainText();
  }
  return S;
}

double TQMVFootnoteItem::Height() const {
  const TLimits R = Limits();
  if (!R.Start || !R.End) return 0;
  const TQMVLogParas* L = FNotes;
  const int First = ItemIndexIn(L, R.Start);
  const int Last = ItemIndexIn(L, R.End);
  double H = 0;
  for (int I = First; I >= 0 && I <= Last; ++I) H += L->Items(I)->PixHeight();
  return H;
}

// --- the note list ---

TQMVFootnoteItem* TQMVFootnotesList::Add() { return Add(std::make_unique<TQMVFootnoteItem>()); }

TQMVFootnoteItem* TQMVFootnotesList::Add(std::unique_ptr<TQMVFootnoteItem> AFootnote) {
  if (!AFootnote) throw EQMVError(u"Footnote is missing");
  FLastAdded = AFootnote.get();
  FItems.push_back(std::move(AFootnote));
  return FLastAdded;
}

TQMVFootnoteItem* TQMVFootnotesList::Insert(int AIndex) {
  if (AIndex < 0 || AIndex > Count()) IndexError(AIndex);
  FLastAdded = FItems.insert(FItems.begin() + AIndex, std::make_unique<TQMVFootnoteItem>())->get();
  return FLastAdded;
}

TQMVFootnoteItem* TQMVFootnotesList::GetItems(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  return FItems[AIndex].get();
}

TQMVFootnoteItem* TQMVFootnotesList::FindByFileId(int32_t AFileId) const {
  for (const auto& F : FItems)
    if (F->FileId() == AFileId) return F.get();
  return nullptr;
}

void TQMVFootnotesList::Reindex() {
  for (int I = 0; I < Count(); ++I) FItems[I]->SetIndex(I);
}

// --- the walker ---

void TQMVLogParasIterator::Iterate(const TQMVLogParas& AParas) const {
  for (int I = 0; I < AParas.Count(); ++I) {
    TQMVLogParaItem* Item = AParas.Items(I);
    if (Item->IsPara()) {
      auto* P = static_cast<TQMVLogPara*>(Item);
      if (OnPara) OnPara(P);
      if (OnCharRun)
        for (int R = 0; R < P->Count(); ++R) OnCharRun(P->GetItems(R));
      continue;
    }
    auto* T = static_cast<TQMVTable*>(Item);
    if (OnTable) OnTable(T);
    // Nesting is bounded when tables are made, so this recursion is too.
    for (int R = 0; R < T->Count(); ++R) {
      const TQMVTableRow* Row = T->GetRows(R);
      for (int C = 0; C < Row->Count(); ++C) {
        TQMVTableCell* Cell = Row->Cells(C);
        if (OnCell) OnCell(Cell);
        Iterate(Cell->Paras());
      }
    }
  }
}

// --- the run cursor ---

TQMVCharRunIterator::TQMVCharRunIterator(TQMVLogParas* AParas) : FParas(AParas) { BeginIterate(); }

void TQMVCharRunIterator::BeginIterate() {
  FCurrPara = FParas ? FParas->First() : nullptr;
  FCurrCharRun = FCurrPara ? FCurrPara->CRFirst() : nullptr;
  FParaChanged = true;
}

void TQMVCharRunIterator::BeginIterate(TQMVLogPara* APara, TQMVCharRun* ACR) {
  FCurrPara = APara;
  FCurrCharRun = ACR;
}

bool TQMVCharRunIterator::IterateNext() {
  FParaChanged = false;
  if (!FCurrPara) return false;
  FCurrCharRun = FCurrCharRun ? FCurrCharRun->Next() : nullptr;
  if (!FCurrCharRun) {
    FCurrPara = FCurrPara->Next();
    if (FCurrPara) {
      FCurrCharRun = FCurrPara->CRFirst();
      FParaChanged = true;
    }
  }
  return FCurrCharRun != nullptr;
}

bool TQMVCharRunIterator::IteratePrev() {
  FParaChanged = false;
  if (!FCurrPara) return false;
  FCurrCharRun = FCurrCharRun ? FCurrCharRun->Prev() : nullptr;
  if (!FCurrCharRun) {
    FCurrPara = FCurrPara->Prev();
    if (FCurrPara) {
      FCurrCharRun = FCurrPara->CRLast();
      FParaChanged = true;
    }
  }
  return FCurrCharRun != nullptr;
}

// --- the item list ---

TQMVLogParaItem* TQMVLogParaList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  return FItems[AIndex];
}

}  // namespace qmv
