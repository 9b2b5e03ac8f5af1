// Character formatting, paragraph formatting and revisions over ranges of a
// paragraph list, and the tidying of its runs.
#include <algorithm>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// The index of APara in AParas; raises "Position is not in this list" when
// it is not one of its items.
int OwnIndex(const TQMVLogParas& AParas, const TQMVLogPara* APara) {
  // The recorded index is bounds-checked before Items is asked for it, and the item found there
  // must be the very paragraph passed in, so a stale index raises just as a foreign list does.
  if (!APara || APara->Paras() != &AParas || APara->Index() < 0 || APara->Index() >= AParas.Count() ||
      AParas.Items(APara->Index()) != APara)
    throw EQMVError(u"Position is not in this list");
  return APara->Index();
}

// The paragraph operations a range formatting uses: merging or replacing.
struct TRangeOps {
  void (*Range)(TQMVLogPara&, const TQMVCHPX*, int32_t, int32_t);
  // Takes the item base, not a paragraph, because the whole items between the two ends of a range
  // may be tables.
  void (*All)(TQMVLogParaItem&, const TQMVCHPX*);
};

void MergeRange(TQMVLogPara& P, const TQMVCHPX* L, int32_t A, int32_t B) { P.FormatRange(L, A, B); }
void MergeAll(TQMVLogParaItem& I, const TQMVCHPX* L) { I.FormatAll(L); }
void ReplaceRange(TQMVLogPara& P, const TQMVCHPX* L, int32_t A, int32_t B) { P.FormatRangeUncond(L, A, B); }
void ReplaceAll(TQMVLogParaItem& I, const TQMVCHPX* L) { I.FormatAllUncond(L); }

// Partial first and last paragraphs, whole items between (tables included).
void FormatAcross(TQMVLogParas& AParas, const TRangeOps& AOps, const TQMVCHPX* ACHPX, const TQMVLogPos& APos1,
                  const TQMVLogPos& APos2) {
  // Both positions must already have passed OwnIndex, and the first paragraph must stand before
  // the second: nothing here puts them in order.
  TQMVLogPara* P1 = APos1.Para();
  TQMVLogPara* P2 = APos2.Para();
  int First = P1->Index();
  int Last = P2->Index();
  // A partly covered end is formatted here and taken out of the loop's range. With positions
  // inside paragraphs 2 and 5, First becomes 3 and Last 4; inside neighbours 2 and 3 they become 3
  // and 2, and the loop does nothing. A first position at the start of its paragraph, or a last
  // one at the end, leaves that paragraph to the loop as a whole item.
  if (!APos1.CPIsAtBOP()) {
    AOps.Range(*P1, ACHPX, APos1.CharPos(), P1->EndOfParaPos());
    ++First;
  }
  if (!APos2.CPIsAtEOP()) {
    AOps.Range(*P2, ACHPX, 1, APos2.CharPos());
    --Last;
  }
  for (int I = First; I <= Last; ++I) AOps.All(*AParas.Items(I), ACHPX);
}

// Runs Visit on every paragraph of AParas and, recursively, of its cells.
template <typename F>
void ForEachParaDeep(TQMVLogParas& AParas, const F& AVisit) {
  // A table's cells are themselves paragraph lists, so the recursion also reaches tables nested
  // inside cells.
  for (int I = 0; I < AParas.Count(); ++I) {
    TQMVLogParaItem* Item = AParas.Items(I);
    if (Item->IsPara())
      AVisit(*static_cast<TQMVLogPara*>(Item));
    else
      TQMVLogParas::ForEachCellList(*Item, [&](TQMVLogParas& ACell) { ForEachParaDeep(ACell, AVisit); });
  }
}

}  // namespace

// The list of properties is not const because the branch for an insertion point at the paragraph's
// end writes inherited values into it; a caller that reuses the list afterwards sees them.
void TQMVLogParas::FormatRange(TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2) {
  // Both paragraphs are checked before anything is formatted, so a position from another list
  // raises with the text unchanged.
  OwnIndex(*this, APos1.Para());
  OwnIndex(*this, APos2.Para());
  TQMVLogPara* P = APos1.Para();
  if (P != APos2.Para()) {
    // The branches go from widest to narrowest. A position that is start and end at once takes the
    // whole-paragraph branch, since that test comes before the one for two end positions.
    FormatAcross(*this, {MergeRange, MergeAll}, ACHPX, APos1, APos2);
  } else if (APos1.CPIsAtBOP() && APos2.CPIsAtEOP()) {
    P->FormatAll(ACHPX);
  } else if (APos1.CPIsAtEOP() && APos2.CPIsAtEOP()) {
    // Text typed at the end carries the formatting: an empty run with the
    // last run's properties under the new ones.
    if (ACHPX) {
      ACHPX->Inherit(P->LastCHPX());
      P->AppendPlainText(ACHPX, UString());
    }
  } else {
    P->FormatRange(ACHPX, APos1.CharPos(), APos2.CharPos());
  }
}

// Replaces where FormatRange merges. It has no branch for an insertion point at the paragraph's
// end: two equal positions there go to the paragraph's own operation, and the caller's list stays
// const.
void TQMVLogParas::FormatRangeUncond(const TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2) {
  OwnIndex(*this, APos1.Para());
  OwnIndex(*this, APos2.Para());
  // The paragraph operation already stops before its second position, so
  // the range is the same as FormatRange's.
  TQMVLogPara* P = APos1.Para();
  if (P != APos2.Para())
    FormatAcross(*this, {ReplaceRange, ReplaceAll}, ACHPX, APos1, APos2);
  else if (APos1.CPIsAtBOP() && APos2.CPIsAtEOP())
    P->FormatAllUncond(ACHPX);
  else
    P->FormatRangeUncond(ACHPX, APos1.CharPos(), APos2.CharPos());
}

void TQMVLogParas::FormatAll(const TQMVCHPX* ACHPX) {
  for (int I = 0; I < Count(); ++I) Items(I)->FormatAll(ACHPX);
}

void TQMVLogParas::ToggleFormat(TQMVChpId Id, const TQMVLogPos& APos1, const TQMVLogPos& APos2) {
  OwnIndex(*this, APos1.Para());
  // The formatting at the first position decides for the whole range: if it starts in bold text
  // and runs on into plain text, toggling bold turns it off throughout. Where no properties are
  // found, the toggle switches on.
  const TQMVCHPX* At = APos1.Para()->CHPXAtPos(APos1.CharPos());
  TQMVCHP* Master = FRootManager ? FRootManager->GetMasterCHP() : nullptr;
  TQMVCHPX List(Master);
  // Underline is a kind, not a yes or no, so it is handled apart: none becomes single, and any
  // other kind, single or not, becomes none.
  if (Id == qmciUnderline)
    List.SetUnderline(!At || At->GetUnderline() == qmcuNone ? qmcuSingle : qmcuNone);
  else
    List.SetChpxAsBoolean(Id, At ? !At->GetChpxAsBoolean(Id) : true);
  FormatRange(&List, APos1, APos2);
}

// Both paragraphs are included, so passing the same one twice formats just that one. Tables
// between them are skipped together with the paragraphs in their cells.
void TQMVLogParas::ApplyParaFormat(const TQMVPAPX* APAPX, const TQMVLogPara* APara1, const TQMVLogPara* APara2) {
  const int First = OwnIndex(*this, APara1);
  const int Last = OwnIndex(*this, APara2);
  for (int I = First; I <= Last; ++I)
    if (IsPara(I)) static_cast<TQMVLogPara*>(Items(I))->PAPX()->Merge(APAPX);
}

void TQMVLogParas::ApplyRevision(const TQMVRevisionData& ARevision) {
  for (int I = 0; I < Count(); ++I) {
    TQMVLogParaItem* Item = Items(I);
    if (Item->IsPara())
      static_cast<TQMVLogPara*>(Item)->ApplyRevision(ARevision);
    else
      static_cast<TQMVTable*>(Item)->ApplyRevision(ARevision);
  }
}

void TQMVLogParas::MakeDirty(const TQMVLogPara* APara1, const TQMVLogPara* APara2) {
  const int First = OwnIndex(*this, APara1);
  const int Last = OwnIndex(*this, APara2);
  for (int I = First; I <= Last; ++I)
    if (IsPara(I)) FireDirty(static_cast<TQMVLogPara*>(Items(I)));
}

// --- tidying ---

void TQMVLogParas::CombineCharRuns() {
  for (int I = 0; I < Count(); ++I) Items(I)->CombineCharRuns();
}

void TQMVLogParas::CombineCharRuns(int32_t AIndex1, int32_t AIndex2) {
  // Out-of-range indexes are clamped, not refused: 2 to 99 in a list of five items tidies 2 to 4.
  // In an empty list Last is -1 and the loop does not run.
  const int First = std::max(AIndex1, 0);
  const int Last = std::min(AIndex2, Count() - 1);
  for (int I = First; I <= Last; ++I) Items(I)->CombineCharRuns();
}

void TQMVLogParas::CompactCHPXPAPX() {
  // Visits character runs, those in table cells included; the paragraphs' own properties are not
  // touched here.
  ForEachParaDeep(*this, [](TQMVLogPara& P) {
    for (int I = 0; I < P.Count(); ++I) P.GetItems(I)->DeleteCHPXIfEmpty();
  });
}

void TQMVLogParas::ClearMisspelled() {
  ForEachParaDeep(*this, [](TQMVLogPara& P) { P.Runs().ClearMisspelled(); });
  // Joining comes after the marks are cleared, so that runs are compared without them.
  CombineCharRuns();
}

void TQMVLogParas::ClearRows() {
  for (int I = 0; I < Count(); ++I) Items(I)->ClearRows();
}

void TQMVLogParas::ClearSelectedTables() {
  // Reaches the tables that are items of this list; a table nested in a cell is not visited by
  // this loop.
  for (int I = 0; I < Count(); ++I)
    if (IsTable(I)) static_cast<TQMVTable*>(Items(I))->Select(false);
}

}  // namespace qmv
