// The logical position's tests, derived values, comparison and moves. The
// assignment core is in QMVLogPos.cpp.

#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableWalk.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVTextUtils.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {
// A single type, actAny, counts as part of a word. The other types separate words, also
// actInvalid, which CharType() gives off the text, so the loops that skip separators must test
// Valid() as well or they would not end there.
bool IsWordChar(TQMVCharType T) { return T == actAny; }
}  // namespace

// --- assignment -------------------------------------------------------------

void TQMVLogPos::Assign(TQMVLogParaItem* AItem, int32_t ACP) {
  if (AItem && AItem->IsTable()) {
    // The table's first paragraph (its first cell's), position 1.
    FPara = QMVFirstParaOf(AItem);
    // ACP is ignored for a table: whatever position was asked for, the caret goes to the start of
    // the first cell.
    SetCharPos(1);
    return;
  }
  FPara = AItem ? AItem->AsPara() : nullptr;
  SetCharPos(ACP);
}

// Without a run the position becomes 1, not the paragraph's end.
void TQMVLogPos::AssignEnd(TQMVLogPara* APara, const TQMVCharRun* ACR) {
  FPara = APara;
  FCharPos = ACR ? ACR->EndPos() : 1;
}

// Brings a position back into the text after edits. A paragraph that has left its list is replaced
// by the iterator's first one, and then the character position is clamped.
void TQMVLogPos::SetWithinLimits() {
  if (!FPara) return;
  TQMVLogParaIterator* it = FPara->Iterator();
  if (FPara->Index() < 0 || !FPara->Paras()) {
    FPara = it ? it->FirstPara() : nullptr;
    if (!FPara) return;
  }
  if (FCharPos < 1) FCharPos = 1;
  TQMVLogPara* last = it ? it->LastPara() : nullptr;
  // Indexes are comparable within one list only, so a last paragraph from another list (a cell,
  // say) is not used as the limit.
  if (last && last->Paras() == FPara->Paras() && FPara->Index() > last->Index()) {
    FPara = last;
    FCharPos = last->EndOfParaPos();
  } else if (FCharPos > FPara->EndOfParaPos()) {
    FCharPos = FPara->EndOfParaPos();
  }
  // A paragraph without runs has end position 0; positions stay at least 1.
  if (FCharPos < 1) FCharPos = 1;
}

// No clamping: the result may lie below 1 or behind the paragraph's end until SetWithinLimits() is
// called.
void TQMVLogPos::MoveRelative(int32_t AOffset) { FCharPos += AOffset; }

// --- tests ------------------------------------------------------------------

bool TQMVLogPos::IsAtBeginningOfParas() const {
  // Tests the start of the list that holds the paragraph, and a table cell has a list of its own.
  // The first position of a cell therefore passes here, and IsAtBeginningOfDoc() adds the test for
  // no cell.
  return FPara && FCharPos == 1 && FPara->Paras() && FPara->Paras()->Count() > 0 &&
         FPara->Paras()->_First() == FPara;
}

bool TQMVLogPos::IsAtEndOfParas() const {
  return FPara && FCharPos == EndOfParaPos() && FPara->Paras() && FPara->Paras()->Count() > 0 &&
         FPara->Paras()->_Last() == FPara;
}

bool TQMVLogPos::IsAtBeginningOfDoc() const {
  return IsAtBeginningOfParas() && FPara->Paras()->Cell() == nullptr;
}

bool TQMVLogPos::IsAtEndOfDoc() const { return IsAtEndOfParas() && FPara->Paras()->Cell() == nullptr; }

// Two positions outside tables are not in the same cell: the null cell of the first gives false
// before the comparison.
bool TQMVLogPos::SameCell(const TQMVLogPos& ALP) const {
  TQMVTableCell* a = FPara ? FPara->Cell() : nullptr;
  return a && ALP.FPara && a == ALP.FPara->Cell();
}

TQMVCharType TQMVLogPos::CharType() const {
  if (!Valid()) return actInvalid;
  return CharacterType(FPara->CharAtPos(FCharPos));
}

char16_t TQMVLogPos::GetCharAtPos() const { return FPara ? FPara->GetChar(FCharPos) : u'\0'; }

TQMVCharRun* TQMVLogPos::IsInRevision() const {
  if (!Valid()) return nullptr;
  TQMVCharRun* cr = CharRun();
  if (cr && (cr->Revision() || cr->RevisionCHPX())) return cr;
  return nullptr;
}

// --- derived ----------------------------------------------------------------

TQMVCharRun* TQMVLogPos::CharRun() const { return FPara ? FPara->Runs().FindAbsolute(FCharPos, false) : nullptr; }

// Falls back to the document's master properties both when no run is found and when the run has
// none of its own. _CHPX() differs: with a run it returns that run's answer as it is, also null,
// and uses the master only where there is no run.
TQMVCHPX* TQMVLogPos::CHPX() const {
  if (!FPara) return nullptr;
  TQMVCharRun* cr = CharRun();
  if (cr && cr->CHPX()) return cr->CHPX();
  TQMVRootData* root = FPara->RootData();
  return root && root->GetMasterCHP() ? &root->GetMasterCHP()->GetCHPX() : nullptr;
}

TQMVCHPX* TQMVLogPos::_CHPX() const {
  if (!FPara) return nullptr;
  if (TQMVCharRun* cr = CharRun()) return cr->_CHPX();
  TQMVRootData* root = FPara->RootData();
  return root && root->GetMasterCHP() ? &root->GetMasterCHP()->GetCHPX() : nullptr;
}

TQMVPAPX* TQMVLogPos::PAPX() const { return FPara ? FPara->PAPX() : nullptr; }

TQMVHyperlink* TQMVLogPos::Hyperlink() const {
  if (!Valid()) return nullptr;
  TQMVCharRun* cr = CharRun();
  if (cr && cr->Type_() == acrtHyperlink) return static_cast<TQMVCharRunHyperlink*>(cr)->Hyperlink();
  return nullptr;
}

// --- content ----------------------------------------------------------------

void TQMVLogPos::InsertText(const UString& AText) {
  if (Valid()) FPara->InsertText(AText, FCharPos, false);
}

TQMVGraphicObj* TQMVLogPos::InsertGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic) {
  // The graphic is owned by the parameter, so without a paragraph it is destroyed on return and
  // the caller gets null.
  return FPara ? FPara->InsertGraphic(std::move(AGraphic), FCharPos, false) : nullptr;
}

// --- comparison -------------------------------------------------------------

int32_t TQMVLogPos::Compare(const TQMVLogPos& ALP) const {
  TQMVPosCompareData d;
  return Compare(ALP, d);
}

// These five tests are false when either position is invalid or the two are not comparable. So
// "not Less" does not imply GreaterEqual; callers must not negate one to get the other.
bool TQMVLogPos::Equal(const TQMVLogPos& ALP) const { return Valid() && ALP.Valid() && Comparable(ALP) && Compare(ALP) == 0; }
// Compare() has the opposite sign to the usual convention: negative means this position lies
// behind ALP, positive that it lies before.
bool TQMVLogPos::Greater(const TQMVLogPos& ALP) const { return Valid() && ALP.Valid() && Comparable(ALP) && Compare(ALP) < 0; }
bool TQMVLogPos::GreaterEqual(const TQMVLogPos& ALP) const { return Valid() && ALP.Valid() && Comparable(ALP) && Compare(ALP) <= 0; }
bool TQMVLogPos::Less(const TQMVLogPos& ALP) const { return Valid() && ALP.Valid() && Comparable(ALP) && Compare(ALP) > 0; }
bool TQMVLogPos::LessEqual(const TQMVLogPos& ALP) const { return Valid() && ALP.Valid() && Comparable(ALP) && Compare(ALP) >= 0; }

// --- character steps --------------------------------------------------------

void TQMVLogPos::MovePosNext() {
  FParaChanged = false;
  if (!FPara) return;
  const int32_t e = EndOfParaPos();
  if (FCharPos < e) {
    // Clamped on both sides. From 0 with end position 5 the step gives 2, as from 1; from 0 with
    // end position 1 it gives 1.
    FCharPos = std::min(std::max(FCharPos, 1) + 1, e);
    return;
  }
  // The next paragraph in document order: out of a cell to the next cell or
  // past the table, and into a table that follows (its first cell). At the
  // end of the document, also inside a table, the position stays: an
  // unassigned caret would jump back to the start.
  if (TQMVLogPara* n = FPara->Next()) {
    FPara = n;
    FCharPos = 1;
    FParaChanged = true;
  }
}

void TQMVLogPos::MovePosPrev() {
  FParaChanged = false;
  if (!FPara) return;
  if (FCharPos >= 2) {
    --FCharPos;
    return;
  }
  // Position 1 (or below): the previous paragraph in document order. A
  // table just before the paragraph is entered at its end in reading order
  // (its last cell's last paragraph), as a step left out of a cell would go.
  TQMVLogPara* p = nullptr;
  TQMVLogParas* L = FPara->Paras();
  // Index and list are checked first because Items() is asked for the entry before this one.
  // Inside a cell this branch is skipped and Prev() finds the neighbour.
  if (!FPara->Cell() && L && FPara->Index() > 0 && FPara->Index() <= L->Count() && L->Items(FPara->Index() - 1)->IsTable())
    p = static_cast<TQMVTable*>(L->Items(FPara->Index() - 1))->LastPara();
  else
    p = FPara->Prev();
  if (p) {
    FPara = p;
    FCharPos = std::max(p->EndOfParaPos(), 1);
    FParaChanged = true;
  }
}

// Unlike MovePosNext(), this runs off the document: after the last position FPara is null and the
// result false, which ends the word loops. The end position is a stop of its own: with end
// position 3 the steps are 1, 2, 3, then 1 of the next paragraph. FParaChanged is not touched.
bool TQMVLogPos::MoveCharNext() {
  if (!FPara) return false;
  ++FCharPos;
  if (FCharPos > EndOfParaPos()) {
    FPara = FPara->Next();
    FCharPos = 1;
    return FPara != nullptr;
  }
  return true;
}

bool TQMVLogPos::MoveCharPrev() {
  if (!FPara) return false;
  --FCharPos;
  // The step has left the paragraph when no run covers the new position. The previous paragraph is
  // then entered at its end; with none, FPara stays null.
  if (!FPara->Runs().FindAbsolute(FCharPos, false)) {
    FPara = FPara->Prev();
    if (!FPara) {
      FCharPos = 1;
      return false;
    }
    FCharPos = std::max(FPara->EndOfParaPos(), 1);
  }
  return true;
}

// ACR is both input and result. FPara follows the run into the next paragraph but FCharPos keeps
// its old value, so callers must set it from the run they stop at. A null ACR goes straight to the
// next paragraph's first run.
bool TQMVLogPos::MoveCharRunNext(TQMVCharRun*& ACR) {
  if (!FPara) return false;
  ACR = ACR ? FPara->Runs().Next(ACR) : nullptr;
  if (!ACR) {
    FPara = FPara->Next();
    ACR = FPara ? FPara->CRFirst() : nullptr;
  }
  return ACR != nullptr;
}

bool TQMVLogPos::MoveCharRunPrev(TQMVCharRun*& ACR) {
  if (!FPara) return false;
  ACR = ACR ? FPara->Runs().Prev(ACR) : nullptr;
  if (!ACR) {
    FPara = FPara->Prev();
    ACR = FPara ? FPara->CRLast() : nullptr;
  }
  return ACR != nullptr;
}

// --- words ------------------------------------------------------------------

bool TQMVLogPos::MoveWordNext() {
  // Takes one step, then the rest of the word, then the separators behind it. In "ab cd", from 1:
  // step to 2, through the word to 3, over the blank to 4, the start of "cd". When no word
  // follows, the position is cleared and the result is false.
  if (!Valid() || IsAtEndOfDoc()) return false;
  MoveCharNext();
  if (Valid() && IsWordChar(CharType()))
    while (Valid() && IsWordChar(CharType()) && MoveCharNext()) {
    }
  while (Valid() && !IsWordChar(CharType()) && MoveCharNext()) {
  }
  if (!Valid()) Clear();  // ran past the last paragraph
  return Valid();
}

bool TQMVLogPos::MoveWordPrev() {
  if (!Valid() || IsAtBeginningOfDoc()) return false;
  // The first step back lets a caret at a word's start reach the word before it. In "x ab cd",
  // from 6: to 5 (blank), 4 and 3 (the word), then 2.
  MoveCharPrev();
  if (!IsWordChar(CharType()))
    while (Valid() && !IsWordChar(CharType()) && !IsAtBeginningOfDoc() && MoveCharPrev()) {
    }
  while (Valid() && IsWordChar(CharType()) && !IsAtBeginningOfDoc() && MoveCharPrev()) {
  }
  // The loop above stops on the separator before the word, so one step forward returns to its
  // first character: 2 becomes 3 in the example. A word at the document's start ends the loop
  // while still on the word, and no correction is made.
  if (Valid() && !IsWordChar(CharType())) MoveCharNext();
  return Valid();
}

bool TQMVLogPos::MoveWordEnd() {
  // Whether anything moved is judged by the character position alone. In "ab cd", from 1 the end
  // is 3; on a separator the caret stays and the result is false.
  const int32_t start = FCharPos;
  if (Valid() && !IsAtEndOfDoc() && IsWordChar(CharType()))
    while (Valid() && IsWordChar(CharType()) && MoveCharNext()) {
    }
  return FCharPos != start;
}

// The search starts at FCharPos, hence the reset to 1 for a following paragraph. A failed search
// leaves the position in the last paragraph reached, where MoveRevisionNext() would restore the
// old one.
bool TQMVLogPos::MoveStartOfCharType(TQMVCharType ACharType) {
  if (!Valid()) return false;
  for (;;) {
    if (FPara->FindFirstCharOfCharType(ACharType, FCharPos)) return true;
    TQMVLogPara* n = FPara->Next();
    if (!n) return false;
    FPara = n;
    FCharPos = 1;
  }
}

bool TQMVLogPos::MoveEndOfCharType(TQMVCharType ACharType) {
  if (!Valid()) return false;
  for (;;) {
    if (FPara->FindLastCharOfCharType(ACharType, FCharPos)) return true;
    TQMVLogPara* p = FPara->Prev();
    if (!p) return false;
    FPara = p;
    FCharPos = std::max(p->EndOfParaPos(), 1);
  }
}

// --- paragraphs and the document --------------------------------------------

void TQMVLogPos::MoveBeginningOfPara() {
  FParaChanged = false;
  FCharPos = 1;
}

void TQMVLogPos::MoveEndOfPara() {
  FParaChanged = false;
  FCharPos = std::max(EndOfParaPos(), 1);
}

void TQMVLogPos::MoveBeginningOfDoc() {
  TQMVLogPara* f = FPara ? FPara->First() : nullptr;
  // Set only when the paragraph really differs; an unassigned position stays unassigned and
  // reports no change.
  FParaChanged = f != FPara;
  FPara = f;
  FCharPos = 1;
}

void TQMVLogPos::MoveEndOfDoc() {
  TQMVLogPara* l = FPara ? FPara->Last() : nullptr;
  FParaChanged = l != FPara;
  FPara = l;
  // The end is one behind the last character: length 5 gives 6, an empty paragraph 1.
  FCharPos = l && l->Len() > 0 ? l->Len() + 1 : 1;
}

void TQMVLogPos::MoveParaNext() {
  if (!Valid()) {
    FPara = nullptr;
    return;
  }
  // Behind the last paragraph the position becomes unassigned, while MoveParaPrev() stays where it
  // is at the first one.
  FPara = FPara->Next();
  FCharPos = 1;
}

void TQMVLogPos::MoveParaPrev() {
  if (!Valid()) return;
  if (TQMVLogPara* p = FPara->Prev()) {
    FPara = p;
    FCharPos = std::max(p->EndOfParaPos(), 1);
  }
}

// --- tracked changes --------------------------------------------------------

bool TQMVLogPos::MoveRevisionNext() {
  // The walk begins behind the current run, so a change under the caret is not found again.
  // Success lands on the run's start, and MoveRevisionPrev() on the end of an earlier run.
  if (!Valid()) return false;
  TQMVLogPara* start = FPara;
  TQMVCharRun* cr = CharRun();
  while (MoveCharRunNext(cr)) {
    if (cr->HasEnabledRevision()) {
      FCharPos = cr->StartPos();
      return true;
    }
  }
  // The walk moved FPara but never FCharPos, so restoring the paragraph restores the whole
  // position.
  FPara = start;
  return false;
}

bool TQMVLogPos::MoveRevisionPrev() {
  if (!Valid()) return false;
  TQMVLogPara* start = FPara;
  TQMVCharRun* cr = CharRun();
  while (MoveCharRunPrev(cr)) {
    if (cr->HasEnabledRevision()) {
      FCharPos = cr->EndPos();
      return true;
    }
  }
  FPara = start;
  return false;
}

bool TQMVLogPos::MoveRevisionBeginning() {
  if (!Valid()) return false;
  TQMVCharRun* cr = CharRun();
  if (!cr || !cr->Revision()) return false;
  // A change may be split over several neighbouring runs that share one id. With ids 7, 7, 9 and
  // the caret in the second run, the walk goes back to the first. Only FCharPos is set, so the
  // runs must belong to this paragraph.
  const int32_t id = cr->Revision()->GetId();
  for (TQMVCharRun* p = cr->Prev(); p && p->Revision() && p->Revision()->GetId() == id; p = p->Prev()) cr = p;
  FCharPos = cr->StartPos();
  return true;
}

bool TQMVLogPos::MoveRevisionEnd() {
  if (!Valid()) return false;
  TQMVCharRun* cr = CharRun();
  if (!cr || !cr->Revision()) return false;
  const int32_t id = cr->Revision()->GetId();
  for (TQMVCharRun* n = cr->Next(); n && n->Revision() && n->Revision()->GetId() == id; n = n->Next()) cr = n;
  FCharPos = cr->EndPos();
  return true;
}

// --- editable places --------------------------------------------------------

namespace {
// True for the first part of a linked permission or complex field, the place where such a chain
// begins.
bool OpensEditChain(const TQMVCharRun* ACR) {
  if (ACR->Type_() != acrtLinked) return false;
  auto* l = const_cast<TQMVCharRunLinked*>(static_cast<const TQMVCharRunLinked*>(ACR));
  return l->Position() == acrlpFirst && (l->LinkedType() == acrltPermission || l->LinkedType() == acrltComplexField);
}
}  // namespace

bool TQMVLogPos::MoveEditNext() {
  if (!Valid()) return false;
  TQMVLogPara* start = FPara;
  TQMVCharRun* cr = CharRun();
  while (MoveCharRunNext(cr)) {
    if (OpensEditChain(cr) || (cr->Type_() == acrtText && !cr->ReadOnly())) {
      FCharPos = cr->StartPos();
      return true;
    }
  }
  FPara = start;
  return false;
}

// Goes back in three stages: over the text under the caret, over the linked runs before it, then
// to the nearest chain opening. From text behind a chain this reaches that chain's first part;
// from the first text inside a chain it passes that chain's own opening and finds an earlier one.
bool TQMVLogPos::MoveEditPrev() {
  if (!Valid()) return false;
  TQMVLogPara* start = FPara;
  TQMVCharRun* cr = CharRun();
  bool more = cr != nullptr;
  while (more && cr->Type_() == acrtText) more = MoveCharRunPrev(cr);
  while (more && cr->Type_() == acrtLinked) more = MoveCharRunPrev(cr);
  while (more && !OpensEditChain(cr)) more = MoveCharRunPrev(cr);
  if (more) {
    FCharPos = cr->StartPos();
    return true;
  }
  FPara = start;
  return false;
}

}  // namespace qmv
