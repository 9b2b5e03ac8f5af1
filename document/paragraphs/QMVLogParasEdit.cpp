// The structural edits of a paragraph list: splitting, page breaks, joining,
// deleting across paragraphs, pasting, copying, taking over, emptying and
// repairing.
#include <memory>

#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

bool ProtectionEnforced(const TQMVRootData* ARoot) {
  return ARoot && ARoot->GetDOP() && ARoot->GetDOP()->GetProtection().GetEnforcement();
}

// The item base hands its list to its constructor only; the one place that
// moves items between lists re-points them through this accessor.
struct TItemListAccess : TQMVLogParaItem {
  static void Set(TQMVLogParaItem& AItem, TQMVLogParas* AParas) { AItem.*(&TItemListAccess::FParas) = AParas; }
};

// The ranges of bookmarks, comments and fields name the paragraphs of their
// markers: after the runs from AFrom on moved into ADest, the ranges whose
// markers moved name ADest.
void RepointMarkup(TQMVLogPara& ADest, int AFrom) {
  for (int I = AFrom; I < ADest.Count(); ++I) {
    TQMVCharRun* R = ADest.GetItems(I);
    if (R->Type_() != acrtLinked) continue;
    TQMVCharRunLinked* First = static_cast<TQMVCharRunLinked*>(R)->GetFirst();
    const TQMVLinkedField& F = First->Field();
    TQMVFieldSelection* Sel = F.Markup ? F.Markup->Selection() : (F.Complex ? F.Complex->Selction() : nullptr);
    auto* Impl = dynamic_cast<TQMVFieldSelectionImpl*>(Sel);
    if (!Impl) continue;
    if (Impl->FFirstRun == R) Impl->FFirstPara = &ADest;
    if (Impl->FLastRun == R) Impl->FLastPara = &ADest;
  }
}

}  // namespace

void TQMVLogParas::CheckOwnPos(const TQMVLogPos& APos) const {
  const TQMVLogPara* P = APos.Para();
  if (!P || P->Paras() != this || P->Index() < 0 || P->Index() >= Count() || Items(P->Index()) != P)
    throw EQMVError(u"Position is not in this list");
}

void TQMVLogParas::DeleteItem(int AIndex) {
  TQMVLogParaItem* Item = Items(AIndex);
  if (Item->Type_() != alptPara) {
    Delete(AIndex);
    return;
  }
  if (FRootManager) FRootManager->ItemRemoving(static_cast<TQMVLogPara*>(Item), nullptr, 0);
  std::unique_ptr<TQMVLogParaItem> Owned = Extract(Item);
  static_cast<TQMVLogPara*>(Owned.get())->HandOverSEP(AIndex);
}

void TQMVLogParas::DeleteItems(int AFrom, int ATo) {
  if (AFrom >= ATo) return;
  std::vector<TExtracted> gone = ExtractIf([&](int I) { return I >= AFrom && I < ATo; });
  // Last first, as one by one: a paragraph's section passes to the item that
  // follows the range when that one has none.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    auto* item = static_cast<TQMVLogParaItem*>(it->Item.get());
    if (item->Type_() == alptPara && FRootManager)
      FRootManager->ItemRemoving(static_cast<TQMVLogPara*>(item), nullptr, 0);
    if (item->Type_() == alptPara) static_cast<TQMVLogPara*>(item)->HandOverSEP(it->Follower);
    it->Item.reset();
  }
}

void TQMVLogParas::Adopt(TQMVLogParaItem& AItem) {
  TItemListAccess::Set(AItem, this);
  if (AItem.Type_() == alptPara) static_cast<TQMVLogPara&>(AItem).SetIterator(FIterator);
}

// --- splitting and page breaks ---

bool TQMVLogParas::CanSplitAt(const TQMVLogPos& APos) const {
  if (!ProtectionEnforced(FRootManager) || !APos.Para()) return true;
  // A break at the end of writable text, before read-only text, changes
  // no read-only character.
  const TQMVLogPara* P = APos.Para();
  const int32_t CP = APos.CharPos();
  const TQMVCharRun* R = P->Runs().FindAbsolute(CP, false);
  const bool AfterWritable = R && R->StartPos() == CP && R->Prev() && !R->Prev()->ReadOnly();
  return !(R && R->ReadOnly() && !AfterWritable);
}

TQMVLogPara* TQMVLogParas::SplitAtPos(const TQMVLogPos& APos) {
  CheckOwnPos(APos);
  if (!CanSplitAt(APos)) return APos.Para();
  return SplitAnywhere(APos);
}

TQMVLogPara* TQMVLogParas::SplitAnywhere(const TQMVLogPos& APos) {
  TQMVLogPara* P = APos.Para();
  const int32_t CP = APos.CharPos();
  const int Index = P->Index();
  if (CP < P->EndOfParaPos() && !Empty()) {
    if (CP <= 1) return _Insert(Index, P, UString());
    if (Items(Index)->Type_() == alptTable) throw EQMVError(u"__TODO__ Table");
    auto New = std::make_unique<TQMVLogPara>(this, FIterator);
    TQMVLogPara* N = Place(Index + 1, std::move(New));
    N->CheckNumbering();
    // Cut at the run boundary at CP: a text-like run is split there, and an
    // atom (tab, picture, break) at CP simply begins the new paragraph, so
    // Enter before an atom never tries to split the atom itself.
    TQMVCharRun* R = P->MakeInsertionPoint(CP, false);
    if (R) {
      P->Runs().Move(R->Index(), N->Runs());
      RepointMarkup(*N, 0);
    }
    N->PAPX()->Merge(P->PAPX());
    P->InvalidateFind();
    N->InvalidateFind();
    FireDirty(P);
    FireDirty(N);
    return N;
  }
  return _Insert(Index + 1, P, UString());
}

void TQMVLogParas::InsertPageBreak(const TQMVLogPos& APos) {
  CheckOwnPos(APos);
  TQMVLogPara* Target = APos.Para();
  if (APos.CharPos() < Target->EndOfParaPos()) {
    TQMVLogPara* N = SplitAtPos(APos);
    // At the start the new empty paragraph stands before the position.
    if (APos.CharPos() <= 1) Target = N;
  }
  Target->AppendBreak(acrbtPageBreak);
}

// --- joining and deleting ---

void TQMVLogParas::MergeNext(int Index) {
  if (!IsPara(Index) || !IsPara(Index + 1)) return;
  TQMVLogPara* P1 = GetParas(Index);
  TQMVLogPara* P2 = GetParas(Index + 1);
  // The runs move rather than being copied: copies of bookmark, comment and
  // field markers would lose the markup the originals carry.
  const int Seam = P1->Count();
  const int32_t Offset = P1->EndOfParaPos() - 1;  // P2's text starts after P1's
  P1->Append(P2->Runs());
  RepointMarkup(*P1, Seam > 0 ? Seam - 1 : 0);
  // Told with the join's target, so a position in P2 can follow its text;
  // DeleteItem's own notice then finds nothing left to move.
  if (FRootManager) FRootManager->ItemRemoving(P2, P1, Offset);
  DeleteItem(Index + 1);
  FireDirty(P1);
}

void TQMVLogParas::DeleteText(const TQMVLogPos& AFirstPos, const TQMVLogPos& ALastPos,
                              const TQMVRevisionData* ARevision) {
  CheckOwnPos(AFirstPos);
  CheckOwnPos(ALastPos);
  TQMVLogPara* P1 = AFirstPos.Para();
  TQMVLogPara* P2 = ALastPos.Para();
  if (P1 == P2 && AFirstPos.CharPos() == ALastPos.CharPos()) return;
  if (P1 == P2) {
    P1->DeleteText(AFirstPos.CharPos(), ALastPos.CharPos(), ARevision);
    if (P1->Count() == 0) P1->AppendTextUncond(nullptr, UString());
  } else {
    if (P1->Index() > P2->Index()) throw EQMVError(u"Position is not in this list");
    bool Join = ARevision == nullptr;
    // The items between the two paragraphs go in one pass (one by one, each
    // removal renumbered the list and shifted everything after it).
    const int From = P1->Index(), To = P2->Index();
    if (ARevision) {
      for (int I = To - 1; I > From; --I)
        if (IsPara(I)) GetParas(I)->ApplyRevision(*ARevision);
    } else {
      DeleteItems(From + 1, To);
    }
    int32_t FirstCP = AFirstPos.CharPos();
    const int32_t P1End = P1->EndOfParaPos();
    if (!(FirstCP >= P1End && !P1->Empty())) {
      if (FirstCP < P1End) P1->DeleteText(FirstCP, P1End, ARevision);
      // An empty first paragraph goes as a whole (an empty range leaves
      // nothing for the paragraph's own deletion to take).
      if (P1->Count() == 0 || (!ARevision && P1->Empty())) {
        DeleteItem(P1->Index());
        P1 = P2;
        Join = false;
      }
    }
    if (ALastPos.CharPos() > 1) {
      P2->DeleteText(1, ALastPos.CharPos(), ARevision);
      // An emptied last paragraph stays, whether its runs went (the
      // paragraph gets an empty one) or protection kept an empty writable
      // run there: joined under protection only, its break was lost to undo,
      // which takes the kept paragraph back as unprotected deletion leaves it.
      if (P2->Count() == 0) P2->AppendTextUncond(nullptr, UString());
      if (P2->Empty()) Join = false;
    }
    if (Join) MergeNext(P1->Index());
  }
  if (Empty()) AppendPara(UString());
}

// --- pasting and copying ---

TQMVLogPara* TQMVLogParas::InsertTableCopy(const TQMVLogPos& ALogPos, const TQMVLogParaItem& ATable) {
  TQMVLogPara* P = ALogPos.CharPos() <= 1 ? ALogPos.Para() : SplitAtPos(ALogPos);
  ATable.Clone(this);  // appended; moved before P below
  Move(Count() - 1, P->Index());
  return P;
}

void TQMVLogParas::Insert(const TQMVLogPos& ALogPos, const TQMVLogParas& AParas) {
  if (AParas.Empty()) return;
  CheckOwnPos(ALogPos);
  const TQMVLogParaItem* LastItem = AParas._Last();
  const bool LastIsMarkedPara =
      LastItem->Type_() == alptPara && static_cast<const TQMVLogPara*>(LastItem)->Pilcrow();
  const int N = LastIsMarkedPara ? AParas.Count() : AParas.Count() - 1;
  TQMVLogPos C(ALogPos);
  for (int I = 0; I < N; ++I) {
    const TQMVLogParaItem* Item = AParas.Items(I);
    const bool First = I == 0;
    if (Item->Type_() != alptPara) {
      // Later items go after the table.
      C.Assign(InsertTableCopy(C, *Item), 1);
      continue;
    }
    // Every paragraph before the last one ended with its paragraph mark in
    // the source, whether or not the fragment tagged it: none is dropped.
    const auto* Src = static_cast<const TQMVLogPara*>(Item);
    TQMVLogPara* Target;
    const bool AtStartOfText = C.CharPos() <= 1 && !C.Para()->Empty();
    // Past the first paragraph the break goes after the text just put in,
    // at the start of what followed the position: it cuts no text, so
    // protection has nothing to refuse there (undo put the rest of a
    // deleted selection's paragraphs into one, "b" / "dc" for b, c, d).
    TQMVLogPara* New = First ? SplitAtPos(C) : SplitAnywhere(C);
    if (AtStartOfText) {
      Target = New;
    } else {
      Target = C.Para();
      C.Assign(New, 1);
    }
    Target->Assign(*Src, false);
    Target->Append(*Src);
    Target->CombineCharRuns();
  }
  if (LastItem->Type_() == alptPara) {
    const auto* Src = static_cast<const TQMVLogPara*>(LastItem);
    TQMVLogPara* Dest = C.Para();
    if (!Src->Pilcrow() && Src->Count() > 0) {
      // Copies made on this document's context, then placed in order before
      // the run that begins at C.
      TQMVCharRuns Copies(FRootManager);
      Copies.Append(Src->Runs());
      TQMVCharRun* R = Dest->MakeInsertionPoint(C.CharPos(), false);
      int At = R ? R->Index() : Dest->Count();
      while (Copies.Count() > 0) Dest->Runs().Insert(At++, Copies.Detach(0));
      Copies.Reindex();
      Dest->InvalidateFind();
    }
    Dest->CombineCharRuns();
    FireDirty(Dest);
  } else {
    InsertTableCopy(C, *LastItem);
  }
}

void TQMVLogParas::Insert(int AIndex, const TQMVLogParas& AParas) {
  for (int I = 0; I < AParas.Count(); ++I)
    if (AParas.Items(I)->Type_() != alptPara) throw EQMVError(u"Para item is not para");
  for (int I = 0; I < AParas.Count(); ++I) Insert(AIndex + I)->Assign(*AParas.GetParas(I), true);
}

void TQMVLogParas::Append(const TQMVLogParas& AParas) {
  if (&AParas == this) throw EQMVError(u"Can not append a list to itself");
  for (int I = 0; I < AParas.Count(); ++I) {
    const TQMVLogParaItem* Item = AParas.Items(I);
    if (Item->Type_() == alptPara)
      _Add()->Assign(*static_cast<const TQMVLogPara*>(Item), true);
    else
      Item->Clone(this);
  }
}

void TQMVLogParas::Assign(const TQMVLogParas& AParas, bool AAssignText) {
  if (&AParas == this) return;
  Clear();
  for (int I = 0; I < AParas.Count(); ++I) {
    const TQMVLogParaItem* Item = AParas.Items(I);
    if (Item->Type_() == alptPara)
      _Add()->Assign(*static_cast<const TQMVLogPara*>(Item), AAssignText);
    else
      Item->Clone(this);
  }
}

void TQMVLogParas::Clone(TQMVLogParas& AParas, const TQMVLogPos& ALogPos1, const TQMVLogPos& ALogPos2) const {
  CheckOwnPos(ALogPos1);
  CheckOwnPos(ALogPos2);
  const TQMVLogPara* P1 = ALogPos1.Para();
  const TQMVLogPara* P2 = ALogPos2.Para();
  if (P1 == P2) {
    P1->Clone(&AParas, ALogPos1.CharPos(), ALogPos2.CharPos());
    return;
  }
  P1->Clone(&AParas, ALogPos1.CharPos(), P1->EndOfParaPos());
  for (int I = P1->Index() + 1; I < P2->Index(); ++I) Items(I)->Clone(&AParas);
  P2->Clone(&AParas, 1, ALogPos2.CharPos());
}

// --- taking over, emptying, repairing ---

void TQMVLogParas::SnatchParas(TQMVLogParas& AParas) {
  if (&AParas == this) return;
  {
    TQMVIndexObjectListUpdate Update(*this);
    TQMVIndexObjectListUpdate Source(AParas);
    while (AParas.Count() > 0) {
      std::unique_ptr<TQMVLogParaItem> Item = AParas.Extract(AParas.Items(0));
      Adopt(*Item);
      Add(std::move(Item));
    }
  }
  AParas.AppendPara(UString());
}

void TQMVLogParas::SetEmpty() {
  Clear();
  AppendPara(UString());
}

void TQMVLogParas::SetEmptyKeepStyles() {
  if (Empty() || _First()->Type_() != alptPara) {
    SetEmpty();
    return;
  }
  while (Count() > 1) Delete(Count() - 1);
  TQMVLogPara* P = GetParas(0);
  std::unique_ptr<TQMVCHPX> Kept;
  if (TQMVCharRun* R = P->CRFirst(); R && R->CHPX()) {
    Kept = std::make_unique<TQMVCHPX>(FRootManager ? FRootManager->GetMasterCHP() : nullptr);
    Kept->Assign(R->CHPX(), nullptr);
  }
  P->ClearText();
  P->AppendTextUncond(Kept.get(), UString());
  FireDirty(P);
}

void TQMVLogParas::Validate() {
  if (Empty()) {
    _Add()->AppendPlainText(UString());
    return;
  }
  for (int I = 0; I < Count(); ++I) {
    TQMVLogParaItem* Item = Items(I);
    if (Item->Type_() == alptPara) {
      auto* P = static_cast<TQMVLogPara*>(Item);
      if (P->Count() == 0) P->AppendPlainText(UString());
    } else {
      TableValidate(*Item);
    }
  }
}

}  // namespace qmv
