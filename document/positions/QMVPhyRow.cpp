/*
 * Turns the run ends that layout stores in each row into paragraph positions, length and text, and
 * finds rows by position or by point. A row names its span by its first and last run plus 1-based,
 * inclusive offsets into them, and what lies between is read by walking the runs' parent. The
 * paragraph's container hands out raw pointers to rows it owns, and the page-level list gathers
 * those same pointers. Lookups are binary searches, so they rely on rows standing in ascending
 * order.
 */
#include "document/positions/QMVPhyRow.h"

#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"

namespace qmv {

// --- TQMVPhyRow -------------------------------------------------------------

void TQMVPhyRow::SetIsPageBreak(bool AValue) {
  if (AValue)
    FFlags |= QMVRowFlag(aprfPageBreak);
  else
    FFlags &= static_cast<TQMVPhyRowFlags>(~QMVRowFlag(aprfPageBreak));
}

// The run pointers are shared, not the runs copied, and all flags are overwritten, including dirty
// and page break.
void TQMVPhyRow::Assign(const TQMVPhyRow& ARow) {
  FWidth = ARow.FWidth;
  FAscent = ARow.FAscent;
  FDescent = ARow.FDescent;
  FLineHeight = ARow.FLineHeight;
  FCR1 = ARow.FCR1;
  FCR2 = ARow.FCR2;
  FCRPos1 = ARow.FCRPos1;
  FCRPos2 = ARow.FCRPos2;
  FLogPos1 = ARow.FLogPos1;
  FFlags = ARow.FFlags;
}

void TQMVPhyRows::ForgetRun(const TQMVCharRun* ACR) {
  for (int i = 0; i < Count(); ++i) {
    TQMVPhyRow* r = Items(i);
    if (r->CR1() == ACR || r->CR2() == ACR) {
      // Both ends go even if only one matches, so Empty() holds and Len() and PlainText() stop
      // before touching a run.
      r->SetCR1(nullptr);
      r->SetCR2(nullptr);
    }
  }
}

int32_t TQMVPhyRow::FirstPos() const {
  if (!FCR1) throw EQMVError("Row has no first run");
  // With a run starting at 10 and offsets 3 to 5, FirstPos is 12 and LastPos is 15, so their
  // difference is the 3 characters.
  return FCR1->StartPos() + FCRPos1 - 1;
}

int32_t TQMVPhyRow::LastPos() const { return FCR2 ? FCR2->StartPos() + FCRPos2 : 0; }

int32_t TQMVPhyRow::Len() const {
  if (Empty()) return 0;
  if (SameCR()) return FCRPos2 - FCRPos1 + 1;
  // Tail of the first run, whole runs between, then the head of the last: 8 characters from offset
  // 6 give 3, a middle run of 4 and an end offset of 2 make 9.
  int32_t n = FCR1->Len() - FCRPos1 + 1;
  const TQMVCharRuns* runs = FCR1->Parent();
  if (runs) {
    for (TQMVCharRun* cr = runs->Next(FCR1); cr && cr != FCR2; cr = runs->Next(cr)) n += cr->Len();
  }
  return n + FCRPos2;
}

UString TQMVPhyRow::PlainText() const {
  if (Empty()) return UString();
  // Copy clamps like the run-time library's, so short atoms never overrun.
  if (SameCR()) return Copy(FCR1->Text(), FCRPos1, FCRPos2 - FCRPos1 + 1);
  // The huge count means "to the end of the run" and relies on Copy clamping.
  UString s = Copy(FCR1->Text(), FCRPos1, 0x7FFFFFFF);
  const TQMVCharRuns* runs = FCR1->Parent();
  if (runs) {
    for (TQMVCharRun* cr = runs->Next(FCR1); cr && cr != FCR2; cr = runs->Next(cr)) s += cr->Text();
  }
  return s + Copy(FCR2->Text(), 1, FCRPos2);
}

void TQMVPhyRow::CollectBreakChars(float AWidth) {
  // Trailing blanks are dropped first, so they take no share of the free space.
  UString t = PlainText();
  while (!t.empty() && t.back() <= u' ') t.pop_back();
  int n = 0;
  for (char16_t c : t)
    if (c == u' ') ++n;
  FBreakCharExtra = 0;
  // A zero width cannot be justified (and must not divide).
  if (n == 0 || AWidth == 0) return;
  const float e = AWidth - FWidth;
  // Width 180 in 200 with 4 spaces leaves 10 % free, so each space gets 5; width 160 leaves 20 %
  // and gets 0. A row wider than AWidth gives a negative extra, which narrows the spaces.
  if (e / AWidth < 0.15f) FBreakCharExtra = (AWidth - FWidth) / static_cast<float>(n);
}

// --- TQMVPhyRows ------------------------------------------------------------

TQMVPhyRows::TQMVPhyRows() : FParaData(std::make_unique<TQMVParaData>()) {}
// Defined here because the header only forward-declares TQMVParaData, and unique_ptr needs the
// complete type to delete it.
TQMVPhyRows::~TQMVPhyRows() = default;

TQMVPhyRow* TQMVPhyRows::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  return FItems[static_cast<size_t>(AIndex)].get();
}

float TQMVPhyRows::Y1() const { return FItems.empty() ? 0.0f : FItems.front()->Y1(); }

void TQMVPhyRows::Clear() {
  FItems.clear();
  FWidth = 0;
  FHeight = 0;
}

TQMVPhyRow* TQMVPhyRows::Add() {
  FItems.push_back(std::make_unique<TQMVPhyRow>());
  return FItems.back().get();
}

// Unlike Clear, this leaves the total width and height as they were.
void TQMVPhyRows::DeleteFrom(int AIndex) {
  if (AIndex < 0) AIndex = 0;
  if (AIndex < Count()) FItems.resize(static_cast<size_t>(AIndex));
}

void TQMVPhyRows::Replace(int AIndex, std::unique_ptr<TQMVPhyRow> ARow) {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  if (!ARow) throw EQMVError("Row is nil");
  FItems[static_cast<size_t>(AIndex)] = std::move(ARow);
}

// A single row gets both flags.
void TQMVPhyRows::SetFirstLast() {
  if (FItems.empty()) return;
  FItems.front()->SetFlags(FItems.front()->Flags() | QMVRowFlag(aprfFirst));
  FItems.back()->SetFlags(FItems.back()->Flags() | QMVRowFlag(aprfLast));
}

// Looks only at the present ends, so call it before adding or removing rows; otherwise an old flag
// stays on a row in the middle.
void TQMVPhyRows::ClearFirstLast() {
  if (FItems.empty()) return;
  FItems.front()->SetFlags(FItems.front()->Flags() & static_cast<TQMVPhyRowFlags>(~QMVRowFlag(aprfFirst)));
  FItems.back()->SetFlags(FItems.back()->Flags() & static_cast<TQMVPhyRowFlags>(~QMVRowFlag(aprfLast)));
}

void TQMVPhyRows::ClearColX(int AStartRow) {
  for (int i = AStartRow < 0 ? 0 : AStartRow; i < Count(); ++i) FItems[static_cast<size_t>(i)]->SetColX(0);
}

// Looks only at the last row, so it has to run after each row gets its width.
void TQMVPhyRows::UpdateArea() {
  if (FItems.empty()) return;
  if (FItems.back()->Width() > FWidth) FWidth = FItems.back()->Width();
}

void TQMVPhyRows::OffsetRows(float ADelta) {
  for (auto& r : FItems) r->SetY(r->Y() + ADelta);
}

int32_t TQMVPhyRows::FindRow(int32_t Pos) const {
  const int n = Count();
  if (n == 0) return -1;
  // The last row has no successor to bound it and is tested after the loop. With starts 0, 10, 25
  // and a last length of 5, position 10 gives row 1, 30 gives row 2 and 31 gives -1.
  int lo = 0, hi = n - 2;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int32_t p1 = FItems[static_cast<size_t>(mid)]->LogPos1();
    if (p1 <= Pos && Pos < FItems[static_cast<size_t>(mid) + 1]->LogPos1()) return mid;
    if (Pos >= p1)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  const TQMVPhyRow& last = *FItems.back();
  if (last.LogPos1() <= Pos && Pos <= last.LogPos1() + last.Len()) return n - 1;
  return -1;
}

int32_t TQMVPhyRows::Find(float X, float Y, double& ABestH, int32_t& ABest) const {
  return Find(0, Count() - 1, X, Y, ABestH, ABest);
}

int32_t TQMVPhyRows::Find(int32_t AFirst, int32_t ALast, float X, float Y, double& ABestH, int32_t& ABest) const {
  if (AFirst < 0) AFirst = 0;
  if (ALast > Count() - 1) ALast = Count() - 1;
  if (AFirst > ALast) return -1;
  int lo = AFirst, hi = ALast, probed = AFirst;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    probed = mid;
    const TQMVPhyRow& r = *FItems[static_cast<size_t>(mid)];
    const bool inX = r.ColX() <= X && X <= r.ColX() + r.Width();
    if (inX && r.Y1() <= Y && Y <= r.Y2()) return mid;
    // Only a point above a row and within its horizontal span turns the search back; any other
    // miss, also one beside the row, goes on to later rows.
    if (inX && Y < r.Y1())
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  const double d = std::abs(static_cast<double>(Y) - static_cast<double>(FItems[static_cast<size_t>(probed)]->Y2()));
  // The caller seeds ABestH and can pass it on from one paragraph to the next; on a tie the
  // earlier find stays.
  if (d < ABestH) {
    ABestH = d;
    ABest = probed;
  }
  return -1;
}

// --- TQMVPhyRowsList --------------------------------------------------------

TQMVPhyRow* TQMVPhyRowsList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  return FItems[static_cast<size_t>(AIndex)];
}

void TQMVPhyRowsList::Add(const TQMVPhyRows& ARows) {
  for (int i = 0; i < ARows.Count(); ++i) FItems.push_back(ARows.Items(i));
}

int32_t TQMVPhyRowsList::Find(int32_t AFirst, int32_t ALast, float Y) const {
  const int n = Count();
  if (n == 0) return -1;
  // This test and the next ignore AFirst and ALast.
  if (Y < 0) return 0;
  if (Y > FItems.back()->Y2()) return n - 1;
  if (AFirst < 0) AFirst = 0;
  if (ALast > n - 1) ALast = n - 1;
  if (AFirst > ALast) return -1;
  int lo = AFirst, hi = ALast, probed = AFirst;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    probed = mid;
    const TQMVPhyRow& r = *FItems[static_cast<size_t>(mid)];
    // A row reaches down to the top of the next: with a bottom at 30 and the next top at 35,
    // height 32 still belongs to the upper row.
    const float bottom = mid == n - 1 ? r.Y2() : FItems[static_cast<size_t>(mid) + 1]->Y1();
    if (r.Y1() <= Y && Y <= bottom) return mid;
    if (r.Y1() > Y)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // Reached, for instance, when Y lies between 0 and the first row's top; the search has then
  // closed in on the first row of the range.
  return probed;
}

float TQMVPhyRowsList::Height() const {
  if (FItems.empty()) return 0;
  const TQMVPhyRow& first = *FItems.front();
  if (FItems.size() == 1) return first.Ascent() + first.Descent();
  // Baselines at 20 and 80 with a first ascent of 12 and descent of 4 give 76.
  return (FItems.back()->Y() - first.Y()) + first.Ascent() + first.Descent();
}

}  // namespace qmv
