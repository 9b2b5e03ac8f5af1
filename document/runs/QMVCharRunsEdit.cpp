// The run list: merging, splitting, finding by position, walking characters
// and words.
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVTextUtils.h"
#include "platform/QMVError.h"

namespace qmv {

using TBase = TQMVIndexObjectListOf<TQMVCharRun>;

namespace {

// Only plain text runs qualify. An empty run of another type is not matched, so the merge passes
// below never drop it through this test.
bool IsEmptyText(const TQMVCharRun& R) { return R.Type_() == acrtText && R.RawText().empty(); }

// Two hyperlink runs become one only when they show the same entry, so two
// adjacent links never melt into one.
bool SameLink(const TQMVCharRun& A, const TQMVCharRun& B) {
  // A run that is not a link leaves its pointer null and passes. The test therefore bites only
  // when both runs are links; whether a link may join plain text is left to the CanCombine checks.
  const auto* ha = dynamic_cast<const TQMVCharRunHyperlink*>(&A);
  const auto* hb = dynamic_cast<const TQMVCharRunHyperlink*>(&B);
  return !ha || !hb || ha->Hyperlink() == hb->Hyperlink();
}

}  // namespace

bool TQMVCharRuns::IsEqualCHPX(const TQMVCharRun& CR1, const TQMVCharRun& CR2) {
  // Two runs without properties are equal, but a run without them never equals a run that has
  // them, even if those properties change nothing.
  if (!CR1.CHPX() && !CR2.CHPX()) return true;
  if (!CR1.CHPX() || !CR2.CHPX()) return false;
  return CR1.CHPX()->Equal(*CR2.CHPX());
}

// Missing root data or document properties count as "not enforced", so read-only marks then have
// no say in merging.
bool TQMVCharRuns::ProtectionEnforced() const {
  return FRootData && FRootData->GetDOP() && FRootData->GetDOP()->GetProtection().GetEnforcement();
}

bool TQMVCharRuns::ReadOnlyAgree(const TQMVCharRun& A, const TQMVCharRun& B) const {
  return !ProtectionEnforced() || A.ReadOnly() == B.ReadOnly();
}

// An empty writable run is worth keeping only under enforced protection and only when neither
// neighbour is a writable text-like run. Dropping it then would leave no writable text at that
// spot.
bool TQMVCharRuns::KeepsWritableSpot(int AIndex) const {
  if (!ProtectionEnforced() || Items(AIndex)->ReadOnly()) return false;
  auto writable = [&](int I) {
    return I >= 0 && I < Count() && !Items(I)->ReadOnly() && Items(I)->IsTextLike();
  };
  return !writable(AIndex - 1) && !writable(AIndex + 1);
}

void TQMVCharRuns::MergePair(int I) {
  TQMVCharRun* a = Items(I);
  const TQMVCharRun* b = Items(I + 1);
  // Read before StoreText, while it is still the left run's own length. With "ab" and "cd" the
  // seam is 2 and the merged text is "abcd".
  const int32_t Seam = a->Len();
  // Raw texts: the stored case survives, and no guard can refuse one half.
  a->StoreText(a->FText + b->FText);
  RemoveAt(I + 1, a, Seam);
}

// AI1 and AI2 are inclusive run indexes. After a merge or removal i stays put, so the grown run is
// tried against its new neighbour, and AI2 drops by one to keep naming the same last run. Four
// runs that all match collapse at i = 0 while AI2 goes 3, 2, 1, 0. An empty run is dropped only as
// the left one of a pair, so one at AI2 stays unless it merges.
void TQMVCharRuns::Combine(int AI1, int AI2) {
  int i = AI1 < 0 ? 0 : AI1;
  while (i < AI2 && i + 1 < Count()) {
    TQMVCharRun& a = *Items(i);
    TQMVCharRun& b = *Items(i + 1);
    if (a.IsNotAtom() && b.IsNotAtom() && a.CanCombineRight(b) && IsEqualCHPX(a, b) && SameLink(a, b) &&
        ReadOnlyAgree(a, b)) {
      MergePair(i);
      --AI2;
    } else if (IsEmptyText(a) && !KeepsWritableSpot(i)) {
      RemoveAt(i);  // holds no text, so protection has nothing to guard
      --AI2;
    } else {
      ++i;
    }
  }
}

// Works as the ranged Combine does, but asks CanCombine and also drops an empty right-hand run, so
// the last run of the range can go too. The loop needs two runs to go on, so it never removes the
// only one left.
void TQMVCharRuns::Combine2(int AI1, int AI2) {
  int i = AI1 < 0 ? 0 : AI1;
  while (i < AI2 && i + 1 < Count()) {
    TQMVCharRun& a = *Items(i);
    TQMVCharRun& b = *Items(i + 1);
    if (a.CanCombine(b) && IsEqualCHPX(a, b) && SameLink(a, b) && ReadOnlyAgree(a, b)) {
      MergePair(i);
      --AI2;
    } else if (IsEmptyText(a) && !KeepsWritableSpot(i)) {
      RemoveAt(i);
      --AI2;
    } else if (IsEmptyText(b) && !KeepsWritableSpot(i + 1)) {
      RemoveAt(i + 1);
      --AI2;
    } else {
      ++i;
    }
  }
}

// Without arguments both names run the Combine2 pass over the whole list. An empty list gives the
// range 0 to -1 and nothing happens.
void TQMVCharRuns::Combine() { Combine2(0, Count() - 1); }
void TQMVCharRuns::Combine2() { Combine2(0, Count() - 1); }

void TQMVCharRuns::Combine(TQMVCharRun* CR1, TQMVCharRun* CR2) {
  if (!CR1 && !CR2) return;
  // One null argument stands for the other run, so a single run can be merged with its
  // surroundings.
  if (!CR1) CR1 = CR2;
  if (!CR2) CR2 = CR1;
  // Index is only meaningful here for runs of this list, hence the parent test.
  if (CR1->IsAtom() || CR2->IsAtom() || CR1->Parent() != this || CR2->Parent() != this) return;
  // The range is widened by one run on each side and clamped to the list. Runs 2 and 4 of six give
  // the range 1 to 5, so the outer neighbours can merge as well.
  const int i1 = CR1->Index() - 1 < 0 ? 0 : CR1->Index() - 1;
  const int i2 = CR2->Index() + 1 > Count() - 1 ? Count() - 1 : CR2->Index() + 1;
  Combine(i1, i2);
}

// Cuts ACR so that the character at ACP becomes the first of the returned run. That run is a clone
// with the same formatting, belongs to the caller and is not in the list yet; SplitAndInsert
// places it.
std::unique_ptr<TQMVCharRun> TQMVCharRuns::Split(TQMVCharRun& ACR, int32_t ACP) {
  if (ACR.IsAtom()) throw EQMVError(u"Char run is atom");
  // The offset is 1-based and computed in 64 bits so the subtraction cannot overflow. For "hello"
  // starting at 5 and ACP 7, p is 3 and the cut is 2, giving "he" and "llo". ACP at the start
  // leaves ACR empty; an empty run always throws, since no p fits.
  const int64_t p = int64_t{ACP} - ACR.StartPos() + 1;
  if (p < 1 || p > ACR.Len()) throw EQMVError(u"Invalid pos in Split");
  std::unique_ptr<TQMVCharRun> right = ACR.Clone();
  const size_t cut = static_cast<size_t>(p - 1);
  // The right half must be taken before ACR is shortened, or its text would be gone.
  right->FText = ACR.FText.substr(cut);
  // Raw text, unguarded: a split changes no character of the paragraph.
  ACR.StoreText(ACR.FText.substr(0, cut));
  return right;
}

TQMVCharRun* TQMVCharRuns::SplitAndInsert(TQMVCharRun& ACR, int32_t ACP) {
  std::unique_ptr<TQMVCharRun> right;
  // At or past the end there is nothing to cut, and Split would throw. An empty run with the same
  // formatting is placed after ACR instead.
  if (ACP >= ACR.EndPos()) {
    right = ACR.Clone();
    right->FText.clear();
  } else {
    right = Split(ACR, ACP);
  }
  return Place(ACR.Index() + 1, std::move(right));
}

// Leaves each occurrence of AChar at the end of a run: "a-b-c" split at '-' becomes "a-", "b-",
// "c". A character that already ends its run causes no split, so no empty runs appear. Count is
// read anew each round because the list grows.
void TQMVCharRuns::SplitAllAtChar(char16_t AChar) {
  for (int i = 0; i < Count(); ++i) {
    TQMVCharRun& r = *Items(i);
    if (r.IsAtom()) continue;
    const size_t at = r.FText.find(AChar);
    // Cut right after the character; the rest is looked at as the next run.
    if (at != UString::npos && at + 1 < r.FText.size())
      SplitAndInsert(r, r.StartPos() + static_cast<int32_t>(at) + 1);
  }
}

// One pass over the paragraph: replacing the matches one by one split and
// merged the run and copied its text each time, quadratic in a long run.
bool TQMVCharRuns::ReplaceInside(const std::vector<std::pair<int32_t, int32_t>>& ARanges, const UString& AWith) {
  // Ranges are half-open and must be ascending without overlap, though they may touch. The first
  // loop only reads, so a false return from it or from the length test leaves the paragraph
  // unchanged.
  if (ARanges.empty()) return true;
  std::vector<int> runOf(ARanges.size());
  int64_t removed = 0;
  int32_t prevEnd = 0;
  int i = 0;
  for (size_t k = 0; k < ARanges.size(); ++k) {
    const auto [first, last] = ARanges[k];
    if (last <= first || first < prevEnd) return false;
    prevEnd = last;
    while (i < Count() && Items(i)->EndPos() <= first) ++i;
    // i only moves forward, which the ascending order allows, so finding the runs takes one walk
    // through the list.
    if (i >= Count()) return false;
    const TQMVCharRun& r = *Items(i);
    // A tracked run stays with its record: replaced one by one, the
    // replacement is new text outside the record.
    if (r.Type_() != acrtText || r.ReadOnlyActive() || r.Revision() || r.RevisionCHPX() || first < r.StartPos() ||
        last > r.EndPos())
      return false;
    // A match at the very start of a run also borders the text-like run before it, so which run
    // should take the new text is not clear-cut. Such a case is refused.
    if (first == r.StartPos() && i > 0 && Items(i - 1)->IsTextLike()) return false;
    runOf[k] = i;
    removed += last - first;
  }
  // Refuses a replacement that would leave no text. With length 4, two matches of two characters
  // and an empty AWith, the total is 0.
  const int64_t total = int64_t{TextLength()} - removed + static_cast<int64_t>(AWith.size() * ARanges.size());
  if (total <= 0) return false;
  // There is no increment here: the inner loop moves k past all ranges of one run, so each run is
  // rebuilt once.
  for (size_t k = 0; k < ARanges.size();) {
    TQMVCharRun& r = *Items(runOf[k]);
    // This is a reference to the run's live text, so the result grows in a separate string and is
    // moved in only after the last append.
    const UString& old = r.FText;
    UString out;
    out.reserve(old.size());
    size_t from = 0;
    for (; k < ARanges.size() && runOf[k] == r.Index(); ++k) {
      // For "abcabc" starting at 1, ranges 2-3 and 5-6 and AWith "X", the pieces are "a", "X",
      // "ca", "X", "c".
      const size_t a = static_cast<size_t>(ARanges[k].first - r.StartPos());
      out.append(old, from, a - from);
      out += AWith;
      from = static_cast<size_t>(ARanges[k].second - r.StartPos());
    }
    out.append(old, from, UString::npos);
    r.FText = std::move(out);
    r.MarkDirty();
  }
  // The ranges are in old positions, so positions are brought up to date only once all runs are
  // rebuilt, starting from the first one changed.
  Sync(runOf.front());
  Combine2();  // emptied runs go, as a deletion leaves it
  return true;
}

// ---- finding ----------------------------------------------------------------------

namespace {

// The searches hand out the text run behind a linked run. A null R comes back as null.
TQMVCharRun* TextCR(TQMVCharRun* R) {
  if (auto* l = dynamic_cast<TQMVCharRunLinked*>(R)) return l->GetTextCR();
  return R;
}

}  // namespace

TQMVCharRun* TQMVCharRuns::FindAbsolute(int32_t CP, bool AReturnExact) const {
  if (Count() == 0) return nullptr;
  if (CP >= EndOfParaPos()) return TextCR(Last());
  // Binary search over half-open runs. An empty run contains no position, so the search passes to
  // one side of it and never stops there.
  int lo = 0, hi = Count() - 1, found = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const TQMVCharRun* r = Items(mid);
    if (CP < r->StartPos())
      hi = mid - 1;
    else if (CP >= r->EndPos())
      lo = mid + 1;
    else {
      found = mid;
      break;
    }
  }
  // No run covers CP, for instance when it lies before the first run.
  if (found < 0) return nullptr;
  // A position at the start of a run prefers an empty text-like run just
  // before it (typing continues there); a position inside a run does not.
  if (!AReturnExact && Items(found)->StartPos() == CP) {
    // Goes back over several empty runs in a row. With "ab" at 1-3, an empty run at 3 and "cd" at
    // 3-5, CP 3 gives the empty run, or "cd" when AReturnExact is set.
    while (found > 0) {
      const TQMVCharRun* p = Items(found - 1);
      if (p->Len() != 0 || p->IsAtom()) break;
      --found;
    }
  }
  return TextCR(Items(found));
}

TQMVCharRun* TQMVCharRuns::FindRelative(int32_t CP) const { return FindAbsolute(CP, true); }

TQMVCharRunBreak* TQMVCharRuns::FindMarker(int32_t AId) const {
  for (int i = 0; i < Count(); ++i) {
    auto* b = dynamic_cast<TQMVCharRunBreak*>(Items(i));
    if (b && b->BreakType() == acrbMarker && b->Id() == AId) return b;
  }
  return nullptr;
}

// Matches the start of the instruction, case included. The first hit in list order wins, and an
// empty AInstr matches the first instruction run.
TQMVCharRunInstrText* TQMVCharRuns::FindInstrText(const UString& AInstr) const {
  for (int i = 0; i < Count(); ++i) {
    auto* t = dynamic_cast<TQMVCharRunInstrText*>(Items(i));
    if (t && t->InstrText().compare(0, AInstr.size(), AInstr) == 0) return t;
  }
  return nullptr;
}

TQMVCharRunFootnote* TQMVCharRuns::FindFootnoteEndnote(bool AEndnote) const {
  for (int i = 0; i < Count(); ++i) {
    auto* f = dynamic_cast<TQMVCharRunFootnote*>(Items(i));
    if (f && f->Type_() == acrtFootnote && f->GetIsEndnote() == AEndnote) return f;
  }
  return nullptr;
}

// ---- characters and words ------------------------------------------------------------

namespace {

bool Contains(const TQMVCharRun& R, int32_t P) { return P >= R.StartPos() && P < R.EndPos(); }

// Where a word ends: Unicode punctuation or white space.
bool IsWordBreak(char16_t C) { return CharIsPunctuation(C) || CharIsWhitespace(C); }

}  // namespace

// Steps P first and leaves it moved even on failure. The search goes forward from CR only, so CR
// must not lie beyond the new P; a null or foreign CR starts at the first run. CR becomes null
// when no run holds P.
bool TQMVCharRuns::NextChar(TQMVCharRun*& CR, int32_t& P, char16_t& C) const {
  ++P;
  if (P > EndOfParaPos()) return false;
  for (TQMVCharRun* r = CR && CR->Parent() == this ? CR : First(); r; r = Next(r)) {
    if (Contains(*r, P)) {
      C = r->CPGetChar(P);
      CR = r;
      return true;
    }
  }
  CR = nullptr;
  return false;
}

bool TQMVCharRuns::PrevChar(TQMVCharRun*& CR, int32_t& P, char16_t& C) const {
  --P;
  // Positions start at 1, so a failed step from the first character leaves P at 0.
  if (P < 1) return false;
  for (TQMVCharRun* r = CR && CR->Parent() == this ? CR : Last(); r; r = Prev(r)) {
    if (Contains(*r, P)) {
      C = r->CPGetChar(P);
      CR = r;
      return true;
    }
  }
  CR = nullptr;
  return false;
}

TQMVCharRun* TQMVCharRuns::SkipSpaces(int32_t& P, TQMVCharRun* CR) const {
  char16_t c = 0;
  while (NextChar(CR, P, c)) {
    if (!CharIsWhitespace(c)) {
      // Steps back so that P rests just before the first non-space. In "a  b" from P = 1 the walk
      // reaches 4 and returns with P = 3.
      PrevChar(CR, P, c);
      return CR;
    }
  }
  P = EndOfParaPos();
  return Last();
}

TQMVCharRun* TQMVCharRuns::FindBeginningOfWord(int32_t& P, TQMVCharRun* CR) const {
  // CR must be the run holding P. Standing on a space or punctuation mark is not a word, and P
  // stays untouched.
  if (!CR || CR->GetText().empty() || IsWordBreak(CR->CPGetChar(P))) return nullptr;
  char16_t c = 0;
  while (PrevChar(CR, P, c)) {
    if (IsWordBreak(c)) {
      // The walk stopped on the break itself, so one step forward gives the word's first
      // character. In "to be." P = 5 goes back to 3 and ends at 4.
      NextChar(CR, P, c);
      return CR;
    }
  }
  // The word opens the paragraph, and the failed step has left P at 0.
  P = 1;
  return First();
}

TQMVCharRun* TQMVCharRuns::FindEndOfWord(int32_t& P, TQMVCharRun* CR) const {
  if (!CR || CR->GetText().empty() || IsWordBreak(CR->CPGetChar(P))) return nullptr;
  char16_t c = 0;
  while (NextChar(CR, P, c)) {
    // P stays on the break, so the end is exclusive, unlike the start above. In "to be." P = 4
    // ends at 6, the full stop.
    if (IsWordBreak(c)) return CR;
  }
  P = EndOfParaPos();
  return Last();
}

// Only white space separates words here, not punctuation as in IsWordBreak, so "foo" followed by
// ",bar" counts as one word split over two runs.
bool TQMVCharRuns::IsSplitWordNext(const TQMVCharRun& CR) const {
  const TQMVCharRun* n = Next(&CR);
  return n && !CharIsWhitespace(CR.LastChar()) && !CharIsWhitespace(n->FirstChar());
}

bool TQMVCharRuns::IsSplitWordPrev(const TQMVCharRun& CR) const {
  const TQMVCharRun* p = Prev(&CR);
  return p && !CharIsWhitespace(CR.FirstChar()) && !CharIsWhitespace(p->LastChar());
}

}  // namespace qmv
