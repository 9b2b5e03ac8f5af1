/*
 * Finds the laid-out row that holds a character position and moves the position by rows. The
 * methods share FRowIndex as a cache: -1 means not known, RowIndex() and BOLPos() fill it through
 * FindRow, and SetCharPos empties it. A row move therefore sets the target row first, reads its
 * start with BOLPos() and hands that to SetCharPos, which drops the row again. Where no row is
 * found RowIndex() raises, while BOLPos() answers 0.
 */
#include "document/positions/QMVLogPhyPosition.h"

#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVPhyRow.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

void TQMVLogPhyPosition::SetCharPos(int32_t AValue) {
  TQMVLogPos::SetCharPos(AValue);
  FRowIndex = -1;
}

void TQMVLogPhyPosition::AssignRow(TQMVLogPara* APara, int32_t ARowIndex, int32_t ACharPos) {
  AssignRow(APara, ARowIndex);
  SetCharPos(ACharPos);
}

void TQMVLogPhyPosition::MakeValid() {
  FRowIndex = -1;
  if (FCharPos < 1) SetCharPos(1);
  const int32_t e = EndOfParaPos();
  // Without a paragraph the end is 0, which SetCharPos would reject, so the upper limit applies
  // only when e is at least 1.
  if (FCharPos > e && e >= 1) SetCharPos(e);
}

void TQMVLogPhyPosition::SetRowFromPos() {
  FRowIndex = FindRow(FCharPos);
  if (FRowIndex < 0) throw EQMVError(Format(u"Can not find row. Pos=%d", {FCharPos}));
}

int32_t TQMVLogPhyPosition::RowIndex() {
  if (FRowIndex < 0) SetRowFromPos();
  return FRowIndex;
}

TQMVPhyRow* TQMVLogPhyPosition::Row() { return FPara->Rows().Items(RowIndex()); }

int32_t TQMVLogPhyPosition::BOLPos(int32_t ARow) const { return FPara->Rows().Items(ARow)->LogPos1(); }

int32_t TQMVLogPhyPosition::BOLPos() {
  if (!FPara) return 0;
  if (FRowIndex < 0) FRowIndex = FindRow(FCharPos);
  return FRowIndex < 0 ? 0 : BOLPos(FRowIndex);
}

int32_t TQMVLogPhyPosition::EOLPos(int32_t ARow) const {
  const TQMVPhyRows& rows = FPara->Rows();
  // A row runs up to the next row's start, so rows starting at 1 and 11 make row 0 end at 10; the
  // last row has to use its own length.
  if (ARow + 1 < rows.Count()) return rows.Items(ARow + 1)->LogPos1() - 1;
  const TQMVPhyRow& r = *rows.Items(ARow);
  return r.LogPos1() + r.Len() - 1;
}

int32_t TQMVLogPhyPosition::FindRow(int32_t Pos) const {
  if (!FPara) return -1;
  const TQMVPhyRows& rows = FPara->Rows();
  if (rows.Count() == 0) return -1;
  int lo = 0, hi = rows.Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (BOLPos(mid) <= Pos && Pos <= EOLPos(mid)) return mid;
    if (EOLPos(mid) > Pos)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // No row covers Pos: with rows 1..10 and 11..15 and the paragraph end at 16, position 16 gives
  // row 1 and 17 gives -1.
  return Pos > EndOfParaPos() ? -1 : rows.Count() - 1;
}

int32_t TQMVLogPhyPosition::RelativePos() {
  // Must come first: it caches the row that the const EOLPos() below reads without a lookup.
  const int32_t b = BOLPos();
  if (b == 0) return 0;
  if (b <= FCharPos && FCharPos <= EOLPos()) return FCharPos - b + 1;
  if (FCharPos == EOLPlusPos(RowIndex()) || FCharPos == EndOfParaPos()) return FCharPos - b + 1;
  throw EQMVError("Invalid char position");
}

bool TQMVLogPhyPosition::MoveRowNext() {
  if (!FPara || FPara->Rows().Count() == 0) return false;
  FParaChanged = false;
  const int32_t row = RowIndex();
  if (row < FPara->Rows().Count() - 1) {
    FRowIndex = row + 1;
    SetCharPos(BOLPos());
    return true;
  }
  TQMVLogPara* p = FPara->NextRow();
  if (p && p->Rows().Count() > 0) {
    FPara = p;
    FRowIndex = 0;
    SetCharPos(BOLPos());
    FParaChanged = true;
    return true;
  }
  // No laid-out row follows: the first call goes to the paragraph end and returns true, a second
  // one finds it there and returns false.
  if (FCharPos != EndOfParaPos()) {
    SetCharPos(EndOfParaPos());
    return true;
  }
  return false;
}

bool TQMVLogPhyPosition::MoveRowPrev() {
  if (!FPara || FPara->Rows().Count() == 0) return false;
  FParaChanged = false;
  const int32_t row = RowIndex();
  if (row >= 1) {
    FRowIndex = row - 1;
    SetCharPos(BOLPos());
    return true;
  }
  TQMVLogPara* p = FPara->PrevRow();
  if (p && p->Rows().Count() > 0) {
    FPara = p;
    FRowIndex = p->Rows().Count() - 1;
    SetCharPos(BOLPos());
    FParaChanged = true;
    return true;
  }
  return false;
}

void TQMVLogPhyPosition::MoveBOL() {
  FParaChanged = false;
  const int32_t b = BOLPos();
  if (b >= 1) SetCharPos(b);  // without rows there is no row start to go to
}

void TQMVLogPhyPosition::MoveEOLPlus() {
  FParaChanged = false;
  const int32_t row = RowIndex();
  if (row == FPara->Rows().Count() - 1)
    SetCharPos(EndOfParaPos());
  else
    SetCharPos(EOLPos(row));
}

}  // namespace qmv
