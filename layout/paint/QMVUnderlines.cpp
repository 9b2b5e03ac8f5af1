// Underlines, revision marks and the misspelling wave of the row printer.
#include <algorithm>

#include "foundation/props/QMVCharProps.h"
#include "layout/paint/QMVRowPrint.h"

namespace qmv {

namespace {

// A length of AValue points in pixels, at least one.
int32_t Pt(TQMVGDI& G, double AValue) { return std::max(1, QMVRound(G.PtToPixYF(AValue))); }

// Lengths alternate dash and gap. Pt keeps each at one pixel or more, so no part vanishes at small
// scales: at 2 pixels a point, {6, 3} gives 12 and 6; at 0.1 it gives 1 and 1.
std::vector<int32_t> Pattern(TQMVGDI& G, std::initializer_list<double> APoints) {
  std::vector<int32_t> out;
  for (double p : APoints) out.push_back(Pt(G, p));
  return out;
}

// A plain 0xRRGGBB value leaves the top byte zero; 0xFF000000 counts as automatic, 0x00FF0000 does
// not.
bool Automatic(uint32_t AColor) { return (AColor & 0xFF000000u) != 0; }

}  // namespace

// Valid only for the row CalcRowUnderlines walked last; a null run or one outside that row gives
// -1, as does a run without a stretch.
int32_t TQMVTextPrint::StretchOf(const TQMVCharRun* CR) const {
  if (!CR) return -1;
  const int32_t i = CR->Index() - FRowFirstIndex;
  if (i < 0 || i >= static_cast<int32_t>(FRunStretch.size())) return -1;
  return FRunStretch[static_cast<size_t>(i)];
}

// One walk over the row: a run with its own properties and an underline
// joins the stretch before it when the kind is the same; every run is set up
// and measured once.
void TQMVTextPrint::CalcRowUnderlines(const TQMVPAPX* APAPX, const TQMVPhyRow& Row) {
  FStretches.clear();
  FRunStretch.clear();
  FULStretch = -1;
  FRowFirstIndex = Row.CR1() ? Row.CR1()->Index() : 0;
  if (Row.Empty()) return;
  int32_t current = -1;
  // SetupFormat leaves the font of the last run measured, so a caller has to set up a run again
  // before painting it.
  for (TQMVCharRun* cr = Row.CR1(); cr; cr = cr->Next()) {
    SetupFormat(APAPX, cr->CHPX());
    const TQMVChpUnderline kind = FFontData->GetUnderline();
    // Such a run ends the stretch, so equal kinds on either side of it don't share metrics:
    // single, single, none, single is recorded as 0, 0, -1, 1.
    if (!cr->CHPX() || kind == qmcuNone) {
      current = -1;
    } else {
      if (current < 0 || FStretches[static_cast<size_t>(current)].Style != kind) {
        FStretches.push_back(TStretch{kind, TQMVULData()});
        // Kept as an index because a later push_back may move the stretches.
        current = static_cast<int32_t>(FStretches.size()) - 1;
      }
      FGDI->GetTextMetric();
      FStretches[static_cast<size_t>(current)].Data.Update(FGDI->TM().UnderscorePosition, FGDI->TM().UnderscoreSize);
    }
    // Runs without a stretch get an entry too, since StretchOf looks up by distance from the row's
    // first run.
    FRunStretch.push_back(current);
    if (cr == Row.CR2()) break;
  }
}

// Call after SetupFormat for the same run: kind and colour come from the current font, and only
// position and thickness from the stretch, so neighbours on one line may differ in colour.
void TQMVTextPrint::CalcUnderline(const TQMVPAPX*, TQMVCharRun* ACharRun) {
  if (FULData->FStyle != qmcuNone) FULData->Clear();
  FULData->FStyle = FFontData->GetUnderline();
  FULData->FColor = FFontData->GetULColor();
  // Automatic: the colour of the run's text, as resolved for painting.
  if (Automatic(FULData->FColor)) FULData->FColor = FFontData->GetVisibleColor();
  FULStretch = StretchOf(ACharRun);
  if (FULStretch >= 0) {
    const TQMVULData& s = FStretches[static_cast<size_t>(FULStretch)].Data;
    FULData->FMinPos = s.FMinPos, FULData->FMaxPos = s.FMaxPos;
    FULData->FMinSz = s.FMinSz, FULData->FMaxSz = s.FMaxSz;
  } else {
    // A run outside the row's stretches (no own properties): its own metrics.
    FGDI->GetTextMetric();
    FULData->Update(FGDI->TM().UnderscorePosition, FGDI->TM().UnderscoreSize);
  }
}

// FColor is not applied here, so the paint colour must be set beforehand. Y grows downwards, so a
// negative position puts base below the baseline.
void TQMVTextPrint::PaintUnderline(double X1, double X2, double Y) {
  TQMVGDI& g = *FGDI;
  const int32_t x1 = QMVRound(X1), x2 = QMVRound(X2);
  const double S = FULData->Size();
  const int32_t base = QMVRound(Y - FULData->Pos());
  const int32_t thin = QMVRound(0.7 * S);
  const int32_t heavy = std::max(2, QMVRound(0.8 * S));
  auto styled = [&](int32_t t, std::initializer_list<double> APattern) {
    g.LineHorizStyled(x1, x2, base - t, t, Pattern(g, APattern));
  };
  switch (FULData->FStyle) {
    case qmcuNone:
      break;
    case qmcuSingle:
    case qmcuWords:
      g.LineHoriz(x1, x2, base - thin, thin);
      break;
    case qmcuDouble: {
      const int32_t t = QMVRound(0.4 * S);
      // The second line stays at least 3 pixels below the first, so that they don't merge: with Y
      // 100, position -3 and size 2, y1 is 101 and the second goes to 104 instead of 103.
      const int32_t y1 = QMVRound(Y - FULData->Pos() - S);
      g.LineHoriz(x1, x2, y1, t);
      g.LineHoriz(x1, x2, std::max(base, y1 + 3), t);
      break;
    }
    case qmcuThick:
      g.LineHoriz(x1, x2, base - heavy, heavy);
      break;
    case qmcuDotted:
      styled(thin, {1, 1});
      break;
    case qmcuDottedHeavy:
      styled(QMVRound(0.8 * S), {1, 1});
      break;
    case qmcuDash:
      styled(thin, {6, 3});
      break;
    case qmcuDashedHeavy:
      styled(heavy, {6, 3});
      break;
    case qmcuDashLong:
      styled(thin, {12, 6});
      break;
    case qmcuDashLongHeavy:
      styled(heavy, {12, 6});
      break;
    case qmcuDotDash:
      styled(thin, {2, 2, 6, 2});
      break;
    case qmcuDashDotHeavy:
      styled(heavy, {2, 2, 6, 2});
      break;
    case qmcuDotDotDash:
      styled(thin, {2, 2, 2, 2, 6, 2});
      break;
    case qmcuDashDotDotHeavy:
      styled(heavy, {2, 2, 2, 2, 6, 2});
      break;
    case qmcuWave:
    case qmcuWavyHeavy: {
      const int32_t t = std::max(4, QMVRound(1.1 * S));
      const bool isHeavy = FULData->FStyle == qmcuWavyHeavy;
      if (isHeavy) g.SetPenWidth(2);
      // Never starts above the baseline, which would run the wave into the text: with Y 100, base
      // 103 and t 4, it starts at 100, not 99.
      g.LineHorizWave(x1, x2, std::max(base - t, QMVRound(Y)), t);
      if (isHeavy) g.SetPenWidth(1);
      break;
    }
    case qmcuWavyDouble: {
      const int32_t t = std::max(2, QMVRound(0.2 * S));
      int32_t top1 = base - 3 * t, top2 = base - t;
      // Both waves move down together when the upper would start above the baseline: with Y 100,
      // base 103 and t 2, 97 and 101 become 101 and 105.
      if (top1 < QMVRound(Y)) top1 = base - t, top2 = base + t;
      g.LineHorizWaveSmall(x1, x2, top1, t);
      g.LineHorizWaveSmall(x1, x2, top2, t);
      break;
    }
  }
}

void TQMVTextPrint::PaintRevisionUnderline(double X1, double X2, double Y, TQMVChpUnderline AStyle) {
  TQMVGDI& g = *FGDI;
  g.GetTextMetric();
  const double US = g.TM().UnderscoreSize, UP = g.TM().UnderscorePosition;
  // Continues from the previous mark's end, so adjoining runs leave no gap; a negative
  // FLastRevisionX starts afresh at X1, and must be set again before a mark that doesn't adjoin.
  const int32_t x1 = FLastRevisionX >= 0 ? FLastRevisionX : QMVRound(X1);
  const int32_t x2 = QMVRound(X2);
  int32_t base = QMVRound(Y - UP);
  g.SetPaintColor(FFontData->GetVisibleColor());
  if (AStyle == qmcuDouble) {
    const int32_t t = QMVRound(0.4 * US);
    const int32_t y1 = QMVRound(Y - UP - US);
    base = std::max(base, y1 + 3);
    g.LineHoriz(x1, x2, y1, t);
    g.LineHoriz(x1, x2, base, t);
  } else {
    const int32_t t = QMVRound(0.7 * US);
    g.LineHoriz(x1, x2, base - t, t);
  }
  const int32_t t7 = QMVRound(0.7 * US);
  g.LineHoriz(x1, x2, base - t7, t7);
  FLastRevisionX = x2;
}

// The metrics are read for the current font: the ones read last may belong to
// another run of the row (the stretch walk measures ahead).
void TQMVTextPrint::PaintMisspelled(double X1, double X2, double Y) {
  TQMVGDI& g = *FGDI;
  g.GetTextMetric();
  g.SetPaintColor(QMVMisspelledColor);
  g.LineHorizWaveSmall(QMVRound(X1), QMVRound(X2), QMVRound(Y - g.TM().UnderscorePosition),
                       QMVRound(g.PtToPixYF(2.0)));
}

}  // namespace qmv
