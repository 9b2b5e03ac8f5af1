/*
 * Keeps text ranges as pairs of logical positions, tells what a range covers, and reads, replaces,
 * formats, copies or deletes its content. The last position is exclusive, so a range of 2 to 5
 * holds the characters 2, 3 and 4. Replacing, deleting and formatting do nothing unless Valid()
 * holds, and the changes go through the paragraphs and lists the two positions point into. A set
 * owns its ranges; when one range replaces its text it has the set shift the others, so that they
 * can be worked through in turn. The text between two marker runs is handled at the end, and
 * across paragraphs its replacement goes through a temporary range.
 */
#include "document/positions/QMVLogSelection.h"

#include <algorithm>
#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVPropList.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {
// Within 1..the paragraph's end position.
bool InPara(const TQMVLogPos& P) { return P.Valid(); }

// A missing paragraph, root or document properties count as not enforced.
bool ProtectionEnforced(const TQMVLogPara* P) {
  const TQMVRootData* root = P ? P->RootData() : nullptr;
  return root && root->GetDOP() && root->GetDOP()->GetProtection().GetEnforcement();
}
// The runs of ACP1 up to ACP2 get exactly the properties AList (copied).
void SetRunsFormat(TQMVLogPara& P, const TQMVCHPX* AList, int32_t ACP1, int32_t ACP2) {
  // The runs are cut at both ends first, so that the loop changes whole runs and leaves the text
  // outside the range alone. The indexes are read after both cuts, because the second cut can add
  // a run.
  TQMVCharRun* r1 = P.MakeInsertionPoint(ACP1, false);
  TQMVCharRun* r2 = P.MakeInsertionPoint(ACP2, true);
  if (!r1 || !r2) return;
  for (int i = r1->Index(); i <= r2->Index() && i < P.Count(); ++i) P.GetItems(i)->SetCHPX(AList);
}
// Under enforced protection: some text of the range, or a paragraph break
// between two of its paragraphs, is read-only. A replacement is then refused
// as a whole; done in halves, its deletion was refused and its text still
// went in, or the deletion went through and its text was refused.
bool ReadOnlyWithin(TQMVLogPara* AP1, int32_t AC1, TQMVLogPara* AP2, int32_t AC2) {
  if (!AP1->Runs().ProtectionEnforced()) return false;
  for (TQMVLogPara* p = AP1; p; p = p->Next()) {
    const int32_t from = p == AP1 ? AC1 : 1;
    // The limit is exclusive; one past the end position takes in a whole paragraph that is not the
    // last.
    const int32_t to = p == AP2 ? AC2 : p->EndOfParaPos() + 1;
    for (int k = 0; k < p->Runs().Count(); ++k) {
      const TQMVCharRun* r = p->Runs().GetItems(k);
      // Touching is not overlapping: a run from 4 to 8 is outside a range that starts at 8. An
      // empty run at 5 counts for a range of 3 to 8 but not for one that starts at 5.
      if (r->StartPos() < to && r->EndPos() > from && r->ReadOnly()) return true;
    }
    // A break goes with the last run of its paragraph.
    if (p != AP2 && p->Runs().Count() > 0 && p->Runs().GetItems(p->Runs().Count() - 1)->ReadOnly()) return true;
    // The walk ends here only if AP2 is AP1 or follows it; the member function checks Valid()
    // first for that reason.
    if (p == AP2) break;
  }
  return false;
}

}  // namespace

// The parent set is a plain pointer, not owned, and may be null; SetPlainText() tests it before
// having other ranges shifted.
TQMVLogSelection::TQMVLogSelection(TQMVLogSelections* AParent)
    : FParent(AParent), FFirst(std::make_unique<TQMVLogPos>()), FLast(std::make_unique<TQMVLogPos>()) {}

TQMVLogSelection::~TQMVLogSelection() = default;

void TQMVLogSelection::Clear() {
  FFirst->Clear();
  FLast->Clear();
}

// Copies the two positions; the range stays in its own set.
void TQMVLogSelection::Assign(const TQMVLogSelection& ASelection) {
  FFirst->Assign(*ASelection.FFirst);
  FLast->Assign(*ASelection.FLast);
}

void TQMVLogSelection::Assign(TQMVLogPara* APara) {
  FFirst->Assign(APara, 1);
  FLast->Assign(APara, 1);
}

void TQMVLogSelection::Assign(TQMVLogParas& AParas) {
  FFirst->Assign(AParas.First(), 1);
  FLast->Assign(AParas.Last(), 1);
}

void TQMVLogSelection::Assign(const TQMVBookmark& ABookmark) {
  auto* sel = dynamic_cast<TQMVFieldSelectionImpl*>(ABookmark.Selection());
  // A bookmark with another kind of selection leaves the range as it was.
  if (!sel) return;
  FFirst->Assign(sel->FFirstPara, sel->FFirstRun ? sel->FFirstRun->StartPos() : 1);
  // A bookmark that is not a range gives an empty selection at its first marker.
  if (ABookmark.IsRange() && sel->FLastRun)
    FLast->Assign(sel->FLastPara, sel->FLastRun->StartPos());  // markers hold no character
  else
    FLast->Assign(*FFirst);
}

void TQMVLogSelection::Assign(TQMVLogPara* APara1, int32_t ACharPos1, TQMVLogPara* APara2, int32_t ACharPos2) {
  FFirst->Assign(APara1, ACharPos1);
  FLast->Assign(APara2, ACharPos2);
}

void TQMVLogSelection::SetToBeginningOfDoc() {
  // The list is found through the first position, so a cleared selection has nothing to start from
  // and stays unchanged.
  if (!InPara(*FFirst) || !FFirst->Para()->Paras()) return;
  TQMVLogPara* p = FFirst->Para()->Paras()->First();
  FFirst->Assign(p, 1);
  FLast->Assign(p, 1);
}

void TQMVLogSelection::SetToEndOfDoc() {
  if (!InPara(*FFirst) || !FFirst->Para()->Paras()) return;
  TQMVLogPara* p = FFirst->Para()->Paras()->Last();
  FFirst->AssignEnd(p);
  FLast->AssignEnd(p);
}

// ---- queries

// Positions in one list compare directly; across lists (cells, nested tables)
// the document order decides: the last paragraph must follow the first.
bool TQMVLogSelection::Valid() const {
  if (!InPara(*FFirst) || !InPara(*FLast)) return false;
  // LessEqual, so an empty range is valid too.
  if (FFirst->Para()->Paras() == FLast->Para()->Paras()) return FFirst->LessEqual(*FLast);
  // Goes through the paragraphs one by one, so the test can be slow for a range that spans lists
  // far apart.
  for (TQMVLogPara* p = FFirst->Para()->Next(); p; p = p->Next())
    if (p == FLast->Para()) return true;
  return false;
}

bool TQMVLogSelection::IsEmpty() const {
  // Order is not tested: a range whose ends are reversed is not empty, though Valid() rejects it.
  return !Assigned() || (FFirst->Para() == FLast->Para() && FFirst->CharPos() == FLast->CharPos());
}

// True when the range crosses a paragraph break or covers one paragraph from position 1 to its
// end.
bool TQMVLogSelection::HasPara() const {
  if (IsEmpty()) return false;
  if (!SamePara()) return true;
  return FFirst->CharPos() == 1 && FLast->CharPos() == FLast->EndOfParaPos();
}

int32_t TQMVLogSelection::Len() const {
  // A plain difference of character positions, a length only within one paragraph. From 10 to 3 of
  // the next paragraph it gives -7, so callers test SamePara() first, as IsGraphic() does.
  return InPara(*FFirst) && InPara(*FLast) ? FLast->CharPos() - FFirst->CharPos() : 0;
}

// A range of nothing but blanks or breaks does not count as text.
bool TQMVLogSelection::IsText() const { return Valid() && !Trim(GetPlainText()).empty(); }

// In a paragraph whose end position is 1 an empty range passes here, while HasPara() and
// IsEntireParas() reject it through IsEmpty().
bool TQMVLogSelection::IsEntirePara() const {
  return Assigned() && SamePara() && FFirst->CharPos() == 1 && FLast->CharPos() == FLast->EndOfParaPos();
}

bool TQMVLogSelection::IsEntireParas() const {
  if (IsEmpty()) return false;
  TQMVLogParas* l = FFirst->Para()->Paras();
  if (!l || l != FLast->Para()->Paras() || l->Empty()) return false;
  return FFirst->Para() == l->First() && FFirst->CharPos() == 1 && FLast->Para() == l->Last() &&
         FLast->CharPos() == FLast->EndOfParaPos();
}

// One end in a cell is enough.
bool TQMVLogSelection::IsCells() const {
  return (FFirst->Para() && FFirst->Para()->Cell()) || (FLast->Para() && FLast->Para()->Cell());
}

bool TQMVLogSelection::IsEntireCell() const {
  return IsEntireParas() && FFirst->Para()->Cell() && FFirst->Para()->Cell() == FLast->Para()->Cell();
}

bool TQMVLogSelection::IsRectCells() const {
  TQMVTableCell* c1 = FFirst->Para() ? FFirst->Para()->Cell() : nullptr;
  TQMVTableCell* c2 = FLast->Para() ? FLast->Para()->Cell() : nullptr;
  // True also when there are no two different cells of one table to compare, so a true result does
  // not prove a block of cells; MergeCells() tests the cells again.
  if (!c1 || !c2 || c1->Table() != c2->Table() || c1 == c2) return true;
  TQMVTable* t = c1->Table();
  const int r1 = c1->Row()->Index(), r2 = c2->Row()->Index();
  const double left = c1->PixX1(), right = c2->PixX2();
  for (int r = r1; r <= r2; ++r) {
    TQMVTableCell* a = t->GetCells(c1->Index(), r);
    TQMVTableCell* b = t->GetCells(c2->Index(), r);
    // In each row the cells with the same two indexes must have the same outer edges. If the first
    // cell starts at 100 and its counterpart in the next row at 150, the block is ragged. The
    // tolerance absorbs rounding in the pixel values.
    if (std::fabs(a->PixX1() - left) > 1e-5 || std::fabs(b->PixX2() - right) > 1e-5) return false;
  }
  return true;
}

TQMVSelectionMode TQMVLogSelection::SelectionMode() const {
  TQMVTableCell* c1 = FFirst->Para() ? FFirst->Para()->Cell() : nullptr;
  TQMVTableCell* c2 = FLast->Para() ? FLast->Para()->Cell() : nullptr;
  if (!c1 || !c2) return qmsmText;
  if (c1->Table() != c2->Table()) return qmsmRows;
  return c1 == c2 ? qmsmCells : qmsmText;
}

// Answers only for a range that covers one run exactly, from its start to its end. The result
// belongs to that run and is null if the run carries no change.
TQMVRevisionData* TQMVLogSelection::IsRevision() const {
  if (!Valid()) return nullptr;
  TQMVCharRun* r = FFirst->CharRun();
  if (!r || FFirst->CharPos() != r->StartPos() || FLast->Para() != FFirst->Para() || FLast->CharPos() != r->EndPos())
    return nullptr;
  return r->Revision();
}

bool TQMVLogSelection::LastPosIsPilcrow() const {
  if (!InPara(*FFirst) || !InPara(*FLast) || !FFirst->Less(*FLast)) return false;
  // The first position lies strictly before the last, so a last position of 1 is in a later
  // paragraph and the break before it is selected.
  if (FLast->CharPos() == 1) return true;
  TQMVLogParas* l = FLast->Para()->Paras();
  // The list's last paragraph has no follower whose position 1 could stand for its mark, so its
  // end position does.
  return l && FLast->Para() == l->_LastPara() && FLast->CharPos() == FLast->EndOfParaPos();
}

bool TQMVLogSelection::CharRuns(TQMVCharRun*& ARun1, TQMVCharRun*& ARun2) const {
  ARun1 = ARun2 = nullptr;
  if (!Valid()) return false;
  ARun1 = FFirst->CharRun();
  TQMVLogPos p(*FLast);
  // The last position is exclusive, so the run is looked up one step earlier. With runs 1 to 4 and
  // 4 to 9 and a range of 1 to 4, position 4 belongs to the second run, 3 to the first. The step
  // is made on a copy.
  p.MovePosPrev();
  ARun2 = p.CharRun();
  return true;
}

// Both ends count as inside. In a range of 3 to 7, positions 3 and 7 are hits here but not in the
// exclusive form below.
bool TQMVLogSelection::Hit(const TQMVLogPos& APos) const { return FFirst->LessEqual(APos) && APos.LessEqual(*FLast); }

bool TQMVLogSelection::Hit(TQMVLogPara* APara, int32_t ACharPos, bool AInclusive) const {
  if (!APara || ACharPos < 1) return false;
  TQMVLogPos p(APara, ACharPos);
  return AInclusive ? Hit(p) : FFirst->Less(p) && p.Less(*FLast);
}

TQMVLogSelectionHit TQMVLogSelection::Hit(const TQMVLogSelection& ASelection) const {
  const TQMVLogPos& a = *ASelection.FFirst;
  const TQMVLogPos& b = *ASelection.FLast;
  if (b.Less(*FFirst)) return alshBothLess;
  if (a.Greater(*FLast)) return alshBothGreater;
  // A common end counts as inside: for a range of 3 to 7, another of 7 to 9 gives alshFirst. The
  // cases wholly before or behind were returned above.
  const bool firstIn = Hit(a), lastIn = Hit(b);
  if (firstIn && lastIn) return alshFirstAndLast;
  if (firstIn) return alshFirst;
  if (lastIn) return alshLast;
  return alshFirstLessLastGreater;
}

// ---- text

UString TQMVLogSelection::GetPlainText() const {
  if (!Valid()) return UString();
  TQMVLogPara* p1 = FFirst->Para();
  TQMVLogPara* p2 = FLast->Para();
  if (p1 == p2)
    return FLast->CharPos() > FFirst->CharPos() ? p1->AsPlainText(FFirst->CharPos(), FLast->CharPos() - 1) : UString();
  UString s = (FFirst->CharPos() < p1->EndOfParaPos() ? p1->AsPlainTextRight(FFirst->CharPos()) : UString()) + u"\r\n";
  // Bounded by the document: the walk ends at the last paragraph or the end.
  for (TQMVLogPara* p = p1->Next(); p && p != p2; p = p->Next()) s += p->GetPlainText() + u"\r\n";
  if (FLast->CharPos() != FLast->EndOfParaPos()) s += p2->AsPlainTextLeft(FLast->CharPos());
  return s;
}

bool TQMVLogSelection::ReadOnlyWithin() const {
  // The member hides the free function of the same name, hence the qualified call.
  return Valid() && qmv::ReadOnlyWithin(FFirst->Para(), FFirst->CharPos(), FLast->Para(), FLast->CharPos());
}

void TQMVLogSelection::SetPlainText(const UString& AText) {
  if (!Valid()) return;
  TQMVLogPara* p1 = FFirst->Para();
  TQMVLogPara* oldLast = FLast->Para();
  if (ReadOnlyWithin()) return;
  // Kept now because FLast is reassigned before the old value is needed to shift the other ranges.
  const int32_t oldLastCP = FLast->CharPos();
  const bool spanned = p1 != oldLast;
  const int32_t len = static_cast<int32_t>(AText.size());
  // Within one paragraph the others shift by the change in length, reckoned while FLast still has
  // its old value. Replacing 3 to 5 by four characters calls Adjust with 4 and +2, so ranges that
  // start at 5 or later move by 2.
  if (FParent && !spanned) FParent->Adjust(this, FLast->CharPos() - 1, len - (FLast->CharPos() - FFirst->CharPos()));
  // The new text takes the properties of the text it replaces, also none:
  // left alone, text replacing plain text went into a formatted run before it
  // and took its formatting.
  std::unique_ptr<TQMVCHPX> chpx;
  const TQMVCharRun* atRun = p1->Runs().FindAbsolute(FFirst->CharPos(), false);
  // Tells a run without properties from no run at all. In the first case chpx stays null and
  // SetRunsFormat() strips the new text's properties; in the second nothing is set.
  const bool hadRun = atRun != nullptr;
  if (TQMVCHPX* at = atRun ? atRun->CHPX() : nullptr) {
    // A copy, as the deletion below may free the run that owns the original.
    chpx = std::make_unique<TQMVCHPX>(at->GetCHP());
    chpx->Assign(at, nullptr);
  }
  TQMVLogParas* list = p1->Paras();
  // Read before the deletion: p1 may be gone afterwards, and then only its address is compared,
  // not its content.
  const int idx = p1->Index();
  if (list) list->DeleteText(*FFirst, *FLast, nullptr);
  // An emptied first paragraph may have been removed; its follower took its place.
  if (list && idx < list->Count() && list->Items(idx) != p1) {
    p1 = list->ParaAtIndex(idx);
    FFirst->Assign(p1, 1);
  }
  FFirst->InsertText(AText);
  if (spanned) FLast->SetPara(p1);
  // The range now covers exactly the inserted text; an empty AText leaves it empty.
  FLast->Assign(p1, FFirst->CharPos() + len);
  if (hadRun && len > 0) {
    SetRunsFormat(*p1, chpx.get(), FFirst->CharPos(), FLast->CharPos());
    p1->CombineCharRuns();  // the cuts for the format where it changed nothing
  }
  if (spanned && FParent) {
    // Must come before Adjust(), which skips ranges with an end in another paragraph.
    FParent->ReplacePara(oldLast, p1);
    // Positions behind the range in the old last paragraph now count from the merged one. With a
    // first position of 5, an old last of 3 and four new characters the shift is 6, so 6 becomes
    // 12, still three behind the new end at 9.
    FParent->Adjust(this, 0, FFirst->CharPos() + len - oldLastCP);
  }
}

void TQMVLogSelection::TagPilcrow() {
  if (!Valid()) return;
  TQMVLogPara* last = FLast->Para();
  // The mark of each paragraph before the last lies inside the range; for the last one
  // LastPosIsPilcrow() decides.
  for (TQMVLogPara* p = FFirst->Para(); p && p != last; p = p->Next()) p->SetPilcrow(true);
  last->SetPilcrow(LastPosIsPilcrow());
}

bool TQMVLogSelection::CopyContent(TQMVLogParas& AParas) {
  if (IsEmpty() || !FFirst->Para()->Paras()) return false;
  TagPilcrow();
  TQMVLogPos last(*FLast);
  // At position 1 nothing of the last paragraph is selected, so the copy ends in the paragraph
  // before. The marks were set first, from the unchanged last position.
  if (last.CharPos() == 1) last.MovePosPrev();
  FFirst->Para()->Paras()->Clone(AParas, *FFirst, last);
  return true;
}

// ---- editing

void TQMVLogSelection::Delete(const TQMVRevisionData* ARevision) {
  // An invalid selection deletes nothing (not even a paragraph next to it).
  if (!Valid()) return;
  TQMVTableCell* c1 = FFirst->Para()->Cell();
  TQMVTableCell* c2 = FLast->Para()->Cell();
  // Two different cells mean a block of cells. The same cell, or no cell at either end, is a
  // deletion in one list. With one end in a table and the other outside nothing is deleted, but
  // the selection is cleared all the same.
  if (c1 && c2 && c1 != c2) {
    if (c1->Table() != c2->Table() || ProtectionEnforced(FFirst->Para())) {
    } else if (!ARevision) {
      c1->Table()->SetEmpty(c1, c2);
    } else {
      // Tracked: every cell of the block keeps its text, marked as deleted.
      // Emptying the cells would delete untracked and free the paragraphs
      // the caller goes on with.
      TQMVTable* T = c1->Table();
      // The ends are in document order, not in column order: from column 3 in the first row to
      // column 1 in a later one, the block is columns 1 to 3.
      const int R1 = std::min(c1->Row()->Index(), c2->Row()->Index());
      const int R2 = std::max(c1->Row()->Index(), c2->Row()->Index());
      const int C1 = std::min(c1->Index(), c2->Index());
      const int C2 = std::max(c1->Index(), c2->Index());
      for (int r = R1; r <= R2; ++r) {
        TQMVTableRow* Row = T->GetRows(r);
        // Rows may differ in their number of cells; a shorter one ends the loop early.
        for (int c = C1; c <= C2 && c < Row->Count(); ++c) {
          TQMVLogParas& L = Row->Cells(c)->Paras();
          TQMVLogPara* A = L._FirstPara();
          TQMVLogPara* B = L._LastPara();
          if (A && B) L.DeleteText(TQMVLogPos(A, 1), TQMVLogPos(B, B->EndOfParaPos()), ARevision);
        }
      }
    }
  } else if (c1 == c2) {
    TQMVLogParas* list = FFirst->Para()->Paras();
    // Both cells can be null here, so the lists are compared as well.
    if (list && list == FLast->Para()->Paras()) list->DeleteText(*FFirst, *FLast, ARevision);
  }
  Clear();
}

void TQMVLogSelection::SplitParas() {
  if (!FFirst->Para() || !FLast->Para() || FFirst->Para()->Paras() != FLast->Para()->Paras()) return;
  TQMVLogParas* list = FFirst->Para()->Paras();
  if (!list) return;
  const bool same = SamePara();
  TQMVLogPara* lastPara = FLast->Para();
  // The end is split first: splitting at the start would move the text behind it into a new
  // paragraph and leave FLast pointing at the wrong place. For 4 to 8 in one paragraph, the cut at
  // 8 leaves 1 to 7 in it, and the cut at 4 then puts 4 to 7 into the second part.
  if (FLast->CharPos() != FLast->EndOfParaPos()) list->SplitAtPos(*FLast);
  if (FFirst->CharPos() != 1) {
    TQMVLogPara* second = list->SplitAtPos(*FFirst);
    FFirst->Assign(second, 1);
    // With both ends in one paragraph the selected text has moved to the new part, so the range
    // must end there.
    if (same) lastPara = second;
  }
  FLast->AssignEnd(lastPara);
}

void TQMVLogSelection::Format(const TQMVCHPX* ACHPX) {
  if (!Valid()) return;
  TQMVLogPara* p1 = FFirst->Para();
  TQMVLogPara* p2 = FLast->Para();
  if (p1 == p2) {
    p1->FormatRange(ACHPX, FFirst->CharPos(), FLast->CharPos());
    return;
  }
  // Three parts: the rest of the first paragraph, the items between as a whole, and the start of
  // the last one. For items 2 and 5 of one list, 3 and 4 are formatted entirely.
  p1->FormatRange(ACHPX, FFirst->CharPos(), p1->EndOfParaPos());
  TQMVLogParas* list = p1->Paras();
  // Only when both ends are items of one list; other shapes format the two ends.
  if (list && p2->Paras() == list)
    for (int i = p1->Index() + 1; i < p2->Index(); ++i) list->Items(i)->FormatAll(ACHPX);
  p2->FormatRange(ACHPX, 1, FLast->CharPos());
}

void TQMVLogSelection::MergeCells() {
  if (!IsRectCells()) return;
  TQMVTableCell* c1 = FFirst->Para() ? FFirst->Para()->Cell() : nullptr;
  TQMVTableCell* c2 = FLast->Para() ? FLast->Para()->Cell() : nullptr;
  if (!c1 || !c2 || c1 == c2 || c1->Table() != c2->Table()) return;
  c1->Table()->MergeCells(c1->Index(), c1->Row()->Index(), c2->Index(), c2->Row()->Index());
}

bool TQMVLogSelection::IterateCharRuns(const TQMVCharRunIterEvent& AProc) {
  if (!Valid()) return false;
  TQMVCharRun* r = FFirst->CharRun();
  TQMVCharRun* last = FLast->CharRun();
  if (!r || !last) return false;
  // Walks on a copy, because MoveCharRunNext() changes the position's paragraph.
  TQMVLogPos walk(*FFirst);
  bool cont = false;
  for (;;) {
    // cont starts as false, so the callback must set it to true to see a second run; it then keeps
    // its value until the callback changes it. False ends the walk, and also the set's walk over
    // its other ranges.
    AProc(r, cont);
    if (!cont || r == last) break;
    if (!walk.MoveCharRunNext(r)) break;
  }
  return cont;
}

std::vector<TQMVLogPara*> TQMVLogSelection::ParasByIndex() const {
  std::vector<TQMVLogPara*> out;
  if (!FFirst->Para() || !FLast->Para()) return out;
  TQMVLogParas* list = FFirst->Para()->Paras();
  if (!list) return out;
  // When the last position is in another list, the result is limited to the first paragraph.
  // Tables between the ends are skipped.
  int i2 = FLast->Para()->Paras() == list ? FLast->Para()->Index() : FFirst->Para()->Index();
  for (int i = FFirst->Para()->Index(); i <= i2 && i < list->Count(); ++i)
    if (list->IsPara(i)) out.push_back(list->GetParas(i));
  return out;
}

// ---- the list

TQMVLogSelections::~TQMVLogSelections() = default;

TQMVLogSelection* TQMVLogSelections::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FItems[AIndex].get();
}

int TQMVLogSelections::IndexOf(const TQMVLogSelection* ASelection) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i].get() == ASelection) return i;
  return -1;
}

void TQMVLogSelections::DeleteAt(int AIndex) {
  // Called for its range check alone: it throws before erase() could get a bad iterator.
  Items(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

void TQMVLogSelections::ClearList() { FItems.clear(); }

void TQMVLogSelections::FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset) {
  // None is freed: an edit under way may hold one (a replacement walks the
  // set by index).
  for (const std::unique_ptr<TQMVLogSelection>& S : FItems) S->FollowRemoved(AGone, AInto, AOffset);
}

void TQMVLogSelection::FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset) {
  FFirst->FollowRemoved(AGone, AInto, AOffset);
  FLast->FollowRemoved(AGone, AInto, AOffset);
  // When one end has lost its paragraph and the other has not, both are cleared, so that no
  // half-assigned range remains.
  if (FFirst->Assigned() != FLast->Assigned()) Clear();
}

void TQMVLogSelections::Clear() {
  // ClearList() alone keeps the selected graphic; this drops it too.
  ClearList();
  FGraphic = nullptr;
}

TQMVLogSelection* TQMVLogSelections::Append(std::unique_ptr<TQMVLogSelection> ASelection) {
  FItems.push_back(std::move(ASelection));
  // The pointer stays good while the list grows, since the ranges are held through unique_ptr; it
  // ends with DeleteAt(), ClearList() or Clear().
  return FItems.back().get();
}

TQMVLogSelection* TQMVLogSelections::AddPlain() { return Append(std::make_unique<TQMVLogSelection>(this)); }

TQMVLogSelection* TQMVLogSelections::Add() { return AddPlain(); }

TQMVLogSelection* TQMVLogSelections::Add(const TQMVLogSelection& ASelection) {
  TQMVLogSelection* s = AddPlain();
  s->Assign(ASelection);
  return s;
}

TQMVLogSelection* TQMVLogSelections::Add(TQMVLogPara* APara1, int32_t ACharPos1, TQMVLogPara* APara2,
                                          int32_t ACharPos2) {
  TQMVLogSelection* s = AddPlain();
  s->Assign(APara1, ACharPos1, APara2, ACharPos2);
  return s;
}

TQMVLogSelection* TQMVLogSelections::Add(TQMVLogPara* APara1, TQMVLogPara* APara2) {
  TQMVLogSelection* s = AddPlain();
  // Whole paragraphs: from position 1 of the first to the end of the last.
  s->FirstPos().Assign(APara1, 1);
  s->LastPos().AssignEnd(APara2);
  return s;
}

void TQMVLogSelections::Delete(const TQMVRevisionData* ARevision) {
  // From the last to the first, so that with ranges in document order a deletion does not shift
  // those still to come.
  for (int i = Count() - 1; i >= 0; --i) FItems[i]->Delete(ARevision);
  Clear();
}

void TQMVLogSelections::Assign(const TQMVBookmarks& ABookmarks) {
  for (int i = 0; i < ABookmarks.Count(); ++i) {
    TQMVBookmark* b = ABookmarks.Items(i);
    // Adds to the ranges already there; bookmarks that mark a single point are left out.
    if (b->IsRange()) AddPlain()->Assign(*b);
  }
}

// ACharPos is the last start position that stays. With 4 and +2, a range of 4 to 6 is kept and 5
// to 8 becomes 7 to 10. Ranges with an end in another paragraph are passed over.
void TQMVLogSelections::Adjust(const TQMVLogSelection* ASelection, int32_t ACharPos, int32_t ADelta) {
  TQMVLogPara* p = ASelection->FirstPos().Para();
  for (auto& s : FItems) {
    if (s.get() == ASelection || s->FirstPos().Para() != p || s->LastPos().Para() != p) continue;
    if (s->FirstPos().CharPos() <= ACharPos) continue;
    s->FirstPos().Assign(p, s->FirstPos().CharPos() + ADelta);
    s->LastPos().Assign(p, s->LastPos().CharPos() + ADelta);
  }
}

void TQMVLogSelections::ReplacePara(TQMVLogPara* AOldPara, TQMVLogPara* ANewPara) {
  for (auto& s : FItems) {
    // Swaps the paragraph and keeps the character position, so the caller has to correct that
    // afterwards.
    if (s->FirstPos().Para() == AOldPara) s->FirstPos().SetPara(ANewPara);
    if (s->LastPos().Para() == AOldPara) s->LastPos().SetPara(ANewPara);
  }
}

bool TQMVLogSelections::SetPosToOutside(TQMVLogPos& APos) const {
  if (!APos.Para() || !APos.Para()->Paras() || Count() == 0) return false;
  TQMVLogParas* list = APos.Para()->Paras();
  TQMVLogPos smallest, largest, listFirst, listLast;
  // The bounds start at the opposite ends of the list, so that any range in it can pull them in:
  // smallest towards the front, largest towards the back.
  smallest.AssignEnd(list->Last());
  largest.Assign(list->First(), 1);
  listFirst.Assign(list->First(), 1);
  listLast.AssignEnd(list->Last());
  for (const auto& s : FItems) {
    if (s->FirstPos().Less(smallest)) smallest.Assign(s->FirstPos());
    if (s->LastPos().Greater(largest)) largest.Assign(s->LastPos());
  }
  // The place before the first range is preferred. With ranges 3 to 5 and 8 to 10 the caret goes
  // to 3; if the first one starts at the list's beginning it goes to 10. When the ranges reach
  // from the beginning to the end there is no outside, and the caret stays.
  if (smallest.Less(listFirst) || smallest.Equal(listFirst)) {
    if (largest.GreaterEqual(listLast)) return false;
    APos.Assign(largest);
  } else {
    APos.Assign(smallest);
  }
  return true;
}

bool TQMVLogSelections::HasText() const {
  for (const auto& s : FItems)
    if (s->IsText()) return true;
  return false;
}

void TQMVLogSelections::SetPlainText(const UString& AText) {
  // Forwards is possible because each replacement has the set shift the ranges still to come.
  for (int i = 0; i < Count(); ++i) FItems[i]->SetPlainText(AText);
}

bool TQMVLogSelections::IterateCharRuns(const TQMVCharRunIterEvent& AProc) {
  for (auto& s : FItems)
    if (!s->IterateCharRuns(AProc)) return false;
  return true;
}

TQMVGraphicObj* TQMVLogSelections::IsGraphic() const {
  // A single range over exactly one graphic takes precedence; otherwise the separately kept
  // graphic is returned, which may be null.
  if (Count() == 1) {
    const TQMVLogSelection& s = *FItems[0];
    if (s.Valid() && s.SamePara() && s.Len() == 1) {
      TQMVCharRun* r = s.FirstPos().CharRun();
      if (r && r->Type_() == acrtGraphic) return static_cast<TQMVCharRunGraphic*>(r)->Graphic();
    }
  }
  return FGraphic;
}

// ---- the range of marker runs

// Markers hold no characters: the range's text starts at the first marker's
// position and ends before the last marker's, and a marker at a paragraph's
// end still keeps that paragraph's text in the range.
UString TQMVFieldSelectionImpl::GetPlainText() const {
  if (!FLastPara || !FLastRun || !FFirstPara || !FFirstRun) return UString();
  const int32_t p1 = FFirstRun->StartPos(), p2 = FLastRun->StartPos();
  // Nothing between the markers gives an empty text, as p2 is exclusive.
  if (FFirstPara == FLastPara) return p2 > p1 ? FFirstPara->AsPlainText(p1, p2 - 1) : UString();
  UString s = p1 < FFirstPara->EndOfParaPos() ? FFirstPara->AsPlainTextRight(p1) : UString();
  // Bounded by the document: the walk stops at its end.
  for (TQMVLogPara* p = FFirstPara->Next(); p && p != FLastPara; p = p->Next()) s += u"\r\n" + p->GetPlainText();
  s += u"\r\n" + (p2 >= FLastPara->EndOfParaPos() ? FLastPara->GetPlainText() : FLastPara->AsPlainTextLeft(p2));
  return s;
}

void TQMVFieldSelectionImpl::SetPlainText(const UString& AText) {
  if (!FFirstPara || !FFirstRun) return;
  TQMVCharRuns& runs = FFirstPara->Runs();
  if (!FLastPara || !FLastRun) {
    // Without a last marker there is no old text to remove: the new run goes directly behind the
    // first marker, with that marker's properties.
    TQMVCharRun* r = runs.Insert(FFirstRun->Index() + 1, FFirstRun->CHPX());
    r->SetRawText(AText);
    return;
  }
  if (FFirstPara != FLastPara) {
    TQMVLogSelection s;
    // From behind the first marker up to the last one, so the markers themselves stay outside the
    // replaced range.
    s.FirstPos().Assign(FFirstPara, FFirstRun->EndPos());
    s.LastPos().Assign(FLastPara, FLastRun->StartPos());
    s.SetPlainText(AText);
    return;
  }
  // Both markers in one paragraph: the text takes the properties of the run after the first marker.
  TQMVCharRun* after = runs.Next(FFirstRun);
  // Done before the loop below deletes that run. The marker itself takes the properties over, and
  // the new run gets them from it; with nothing between the markers it keeps its own.
  if (after && after != FLastRun) FFirstRun->SetCHPX(after->CHPX());
  // The entry right behind the first marker is removed again and again until the last marker, or
  // the end of the runs, follows it.
  while (runs.Next(FFirstRun) && runs.Next(FFirstRun) != FLastRun) {
    const int before = runs.Count();
    runs.Delete(FFirstRun->Index() + 1);
    if (runs.Count() == before) break;  // a protected run stays; never loop on it
  }
  TQMVCharRun* r = runs.Insert(FFirstRun->Index() + 1, FFirstRun->CHPX());
  r->SetRawText(AText);
}

bool TQMVFieldSelectionImpl::IsRange() const {
  // A bookmark whose two markers are the same run is a point, not a range.
  return FFirstRun && FFirstPara && FLastRun && FLastPara && FFirstRun != FLastRun;
}

}  // namespace qmv
