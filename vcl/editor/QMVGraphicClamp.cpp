/*
 * Repairs the numbers of graphics in place, so that later size calculations never divide by zero
 * or carry a NaN along. A walk over a paragraph list enters table cells by calling itself and
 * hands each graphic it finds, in a run or in a paragraph's own list, to one repair step. That
 * step and the uncropped size share the same crop rule, so both keep to the same limits.
 */
#include "vcl/editor/QMVGraphicClamp.h"

#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"

namespace qmv {

void QMVClampCropPair(double& ALow, double& AHigh) {
  if (!std::isfinite(ALow)) ALow = 0;
  if (!std::isfinite(AHigh)) AHigh = 0;
  const double most = 1 - QMVMinCropLeft;
  // Past a whole picture of extension the sum below stops being exact.
  if (ALow < -1e6) ALow = -1e6;
  if (AHigh < -1e6) AHigh = -1e6;
  if (ALow + AHigh <= most) return;
  if (ALow > 0 && AHigh > 0) {
    // Crops of 0.8 and 0.7 sum to 1.5, so f is 0.66 and they become 0.528 and 0.462, which leaves
    // 0.01.
    const double f = most / (ALow + AHigh);
    ALow *= f, AHigh *= f;
  } else if (ALow > AHigh) {
    // With 1.5 and -0.2 the low side becomes 1.19; the negative crop, an extension, is kept.
    ALow = most - AHigh;
  } else {
    AHigh = most - ALow;
  }
}

// The crops are copies, so the caller's stay as they were. Clamping keeps the divisor near 0.01 or
// above: a box of 200 with crops of 0.25 each gives 400.
double QMVUncroppedSize(double ABox, double ALow, double AHigh) {
  QMVClampCropPair(ALow, AHigh);
  return std::isfinite(ABox) ? ABox / (1 - ALow - AHigh) : 0;
}

bool QMVClampGraphic(TQMVGraphicObj& AGraphic) {
  bool changed = false;
  auto fix = [&](double AValue, auto ASet) {
    if (!std::isfinite(AValue)) ASet(0.0), changed = true;
  };
  fix(AGraphic.PosLeft(), [&](double v) { AGraphic.SetPosLeft(v); });
  fix(AGraphic.PosTop(), [&](double v) { AGraphic.SetPosTop(v); });
  fix(AGraphic.Width(), [&](double v) { AGraphic.SetWidth(v); });
  fix(AGraphic.Height(), [&](double v) { AGraphic.SetHeight(v); });
  if (auto* R = dynamic_cast<TQMVGraphicRotate*>(&AGraphic))
    fix(R->Angle(), [&](double v) { R->SetAngle(v); });
  if (auto* P = dynamic_cast<TQMVGraphicPicture*>(&AGraphic)) {
    double l = P->CropLeft(), r = P->CropRight(), t = P->CropTop(), b = P->CropBottom();
    QMVClampCropPair(l, r);
    QMVClampCropPair(t, b);
    // A NaN crop compares unequal to its clamped value: it counts as changed.
    auto same = [](double A, double B) { return A == B; };
    if (!same(l, P->CropLeft()) || !same(r, P->CropRight()) || !same(t, P->CropTop()) || !same(b, P->CropBottom())) {
      P->SetCropLeft(l), P->SetCropRight(r), P->SetCropTop(t), P->SetCropBottom(b);
      changed = true;
    }
  }
  return changed;
}

void QMVClampGraphics(TQMVLogParas& AParas) {
  for (int i = 0; i < AParas.Count(); ++i) {
    TQMVLogParaItem* item = AParas.Items(i);
    if (!item->IsPara()) {
      TQMVLogParas::ForEachCellList(*item, [](TQMVLogParas& ACell) { QMVClampGraphics(ACell); });
      continue;
    }
    auto* para = static_cast<TQMVLogPara*>(item);
    for (int r = 0; r < para->Count(); ++r)
      if (TQMVCharRun* run = para->GetItems(r); run->Type_() == acrtGraphic)
        if (TQMVGraphicObj* g = static_cast<TQMVCharRunGraphic*>(run)->Graphic()) QMVClampGraphic(*g);
    if (TQMVGraphicObjList* list = para->Graphics())
      for (int g = 0; g < list->Count(); ++g)
        if (TQMVGraphicObj* obj = list->Items(g)) QMVClampGraphic(*obj);
  }
}

}  // namespace qmv
