/*
 * Converts the drag handles of a shape type between VML attribute text, pixel positions and adjust
 * values. The text setters keep references to formulas and adjust values as they are;
 * CalcPixCoords resolves them through the owning shape type. That type holds the results of its
 * last evaluation, so the list's Calc first evaluates it with one shape's adjust values and then
 * places the handles. CalcAdjustX and CalcAdjustY go the other way, from a drag distance to a
 * clamped adjust value, and read formula limits from that same evaluation.
 */
#include "foundation/graphics/QMVGraphicHandles.h"

#include <cmath>
#include <numbers>

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

constexpr int32_t COpenLow = -2147483647;
constexpr int32_t COpenHigh = 2147483647;

// The two comma-separated parts of AText (the second empty without a comma).
void SplitPair(UStringView AText, UStringView& AFirst, UStringView& ASecond) {
  // Splits at the first comma only: "1,2,3" gives "1" and "2,3". Without a comma the search result
  // npos makes the first part the whole text.
  const size_t comma = AText.find(u',');
  AFirst = AText.substr(0, comma);
  ASecond = comma == UStringView::npos ? UStringView() : AText.substr(comma + 1);
}

// Text that does not read as an integer, the empty part included, counts as 0.
int32_t IntPart(UStringView AText) {
  int32_t v = 0;
  return ShapeStrToInt(Trim(AText), v) ? v : 0;
}

UString PairText(const TQMVShapeTypeVal& A, const TQMVShapeTypeVal& B) {
  return EncodeShapeFmlaVal(A) + u"," + EncodeShapeFmlaVal(B);
}

}  // namespace

void TQMVGraphicHandle::SetPolarX(double AValue) {
  FPolarX = AValue;
  // CalcPixCoords reads this value and not FPolarX, so both must change together. A formula
  // reference held here is replaced by the rounded number.
  FPolarCX = TQMVShapeTypeVal{asfvConstant, ShapeRound(AValue)};
}

void TQMVGraphicHandle::SetPolarY(double AValue) {
  FPolarY = AValue;
  FPolarCY = TQMVShapeTypeVal{asfvConstant, ShapeRound(AValue)};
}

UString TQMVGraphicHandle::StrMap() const {
  return IntToStr(ShapeRound(FMapX)) + u"," + IntToStr(ShapeRound(FMapY));
}

void TQMVGraphicHandle::SetStrMap(UStringView AText) {
  UStringView a, b;
  SplitPair(AText, a, b);
  // Both values are replaced: "500" alone sets FMapY to 0, not back to its initial 1000.
  FMapX = IntPart(a);
  FMapY = IntPart(b);
}

UString TQMVGraphicHandle::StrPolar() const { return FPolar ? PairText(FPolarCX, FPolarCY) : UString(); }

void TQMVGraphicHandle::SetStrPolar(UStringView AText) {
  UStringView a, b;
  SplitPair(AText, a, b);
  // The centre may be a formula result ("@0,@1"); keep the reference.
  FPolarCX = DecodeShapeFmlaVal(a, 0);
  FPolarCY = DecodeShapeFmlaVal(b, 0);
  FPolarX = FPolarCX.Type_ == asfvConstant ? FPolarCX.Val : 0;
  FPolarY = FPolarCY.Type_ == asfvConstant ? FPolarCY.Val : 0;
  // A handle with a polar centre is polar; otherwise the centre would be lost
  // when the type is written again.
  FPolar = !AText.empty();
}

UString TQMVGraphicHandle::StrPosition() const { return PairText(FPosX, FPosY); }

void TQMVGraphicHandle::SetStrPosition(UStringView AText) {
  UStringView a, b;
  SplitPair(AText, a, b);
  FPosX = DecodeShapeFmlaVal(a, 0);
  FPosY = DecodeShapeFmlaVal(b, 0);
}

UString TQMVGraphicHandle::StrRadRange() const { return PairText(FRadRangeMin, FRadRangeMax); }

void TQMVGraphicHandle::SetStrRadRange(UStringView AText) {
  UStringView a, b;
  SplitPair(AText, a, b);
  FRadRangeMin = DecodeShapeFmlaVal(a, 0);
  FRadRangeMax = DecodeShapeFmlaVal(b, 0);
}

UString TQMVGraphicHandle::StrXRange() const { return PairText(FXRangeMin, FXRangeMax); }

void TQMVGraphicHandle::SetStrXRange(UStringView AText) {
  UStringView a, b;
  SplitPair(AText, a, b);
  FXRangeMin = DecodeShapeFmlaVal(a, 0);
  FXRangeMax = DecodeShapeFmlaVal(b, COpenHigh);
}

UString TQMVGraphicHandle::StrYRange() const { return PairText(FYRangeMin, FYRangeMax); }

void TQMVGraphicHandle::SetStrYRange(UStringView AText) {
  UStringView a, b;
  SplitPair(AText, a, b);
  FYRangeMin = DecodeShapeFmlaVal(a, 0);
  FYRangeMax = DecodeShapeFmlaVal(b, COpenHigh);
}

void TQMVGraphicHandle::CalcPixCoords(bool AIsDragging, int32_t AWidth, int32_t AHeight) {
  const int32_t cw = FOwner ? FOwner->CoordsWidth() : 0;
  const int32_t ch = FOwner ? FOwner->CoordsHeight() : 0;
  // Without an owner, values and coordinate spaces read 0, so a handle lands on 0 unless its
  // position is the centre or an edge, which depend on the pixel size alone.
  auto value = [&](const TQMVShapeTypeVal& AVal) { return FOwner ? FOwner->GetFormulaParam(AVal) : 0; };
  // Units of the coordinate space to pixels; a space of size 0 maps to 0.
  auto scale = [](double AUnits, int32_t ASpace, int32_t APixels) {
    // In a space of 21600 units drawn 200 pixels wide, 5400 units land on pixel 50. AUnits is a
    // double, so the division keeps its fraction.
    return ASpace == 0 ? 0 : ShapeRound(AUnits / ASpace * APixels);
  };
  if (FPolar) {
    const double r = value(FPosX);
    // The angle is stored in 1/65536 degree and turned into radians: 5898240 is 90 degrees, which
    // puts the handle straight below the centre, as y grows downwards. The radius is scaled by
    // width and height separately, so in a stretched box the handle moves on an ellipse.
    const double a = value(FPosY) / 65536.0 * std::numbers::pi / 180.0;
    FDragX = scale(value(FPolarCX) + r * std::cos(a), cw, AWidth);
    FDragY = scale(value(FPolarCY) + r * std::sin(a), ch, AHeight);
  } else {
    auto axis = [&](const TQMVShapeTypeVal& APos, int32_t ASpace, int32_t APixels) {
      // The three special positions are taken in pixels and skip the unit scale. The edge ones lie
      // 16 pixels outside the box: for a width of 200 they give -16 and 216, and the centre gives
      // 100.
      switch (APos.Type_) {
        case asfvCenter: return APixels / 2;
        case asfvTopLeft: return int32_t{-16};
        case asfvBottomRight: return ShapeRound(double(APixels) + 16);
        default: return scale(value(APos), ASpace, APixels);
      }
    };
    FDragX = axis(FPosX, cw, AWidth);
    FDragY = axis(FPosY, ch, AHeight);
  }
  // During a drag OrigX and OrigY keep the place the handle had before it, so the start position
  // is still known while DragX and DragY move.
  if (!AIsDragging) {
    FOrigX = FDragX;
    FOrigY = FDragY;
  }
}

int32_t TQMVGraphicHandle::CalcAdjust(int32_t ADelta, int32_t APix, int32_t AUnits, const TQMVShapeTypeVal& AMin,
                                      const TQMVShapeTypeVal& AMax) const {
  // A constant limit is used directly and a formula is read from the owner's last evaluation.
  // Other kinds of value, or a formula without an owner, leave that end open.
  auto limit = [&](const TQMVShapeTypeVal& AVal, int32_t AOpen) {
    if (AVal.Type_ == asfvConstant) return AVal.Val;
    if (AVal.Type_ == asfvFormula && FOwner) return FOwner->GetFormulaParam(AVal);
    return AOpen;
  };
  const int32_t low = limit(AMin, COpenLow);
  const int32_t high = limit(AMax, COpenHigh);
  // A drag of 50 pixels over a box 200 pixels wide and 21600 units wide gives 5400. A drag of 150
  // gives 16200, which a maximum of 10800 cuts to 10800.
  const int32_t r = APix > 0 ? ShapeRound(AUnits * (static_cast<double>(ADelta) / APix)) : 0;
  if (r < low) return low;
  if (r > high) return high;
  return r;
}

int32_t TQMVGraphicHandle::CalcAdjustX(int32_t ADeltaX, int32_t APixWidth, int32_t AAdjustWidth) const {
  return CalcAdjust(ADeltaX, APixWidth, AAdjustWidth, FXRangeMin, FXRangeMax);
}

int32_t TQMVGraphicHandle::CalcAdjustY(int32_t ADeltaY, int32_t APixHeight, int32_t AAdjustHeight) const {
  return CalcAdjust(ADeltaY, APixHeight, AAdjustHeight, FYRangeMin, FYRangeMax);
}

void TQMVGraphicHandle::Assign(const TQMVGraphicHandle& AHandle) {
  if (&AHandle == this) return;
  // FOwner stays, so the copied references are resolved against this handle's own shape type.
  FInvX = AHandle.FInvX;
  FInvY = AHandle.FInvY;
  FMapX = AHandle.FMapX;
  FMapY = AHandle.FMapY;
  FPolar = AHandle.FPolar;
  FPolarX = AHandle.FPolarX;
  FPolarY = AHandle.FPolarY;
  FPolarCX = AHandle.FPolarCX;
  FPolarCY = AHandle.FPolarCY;
  FPosX = AHandle.FPosX;
  FPosY = AHandle.FPosY;
  FRadRangeMin = AHandle.FRadRangeMin;
  FRadRangeMax = AHandle.FRadRangeMax;
  FSwitchXY = AHandle.FSwitchXY;
  FXRangeMin = AHandle.FXRangeMin;
  FXRangeMax = AHandle.FXRangeMax;
  FYRangeMin = AHandle.FYRangeMin;
  FYRangeMax = AHandle.FYRangeMax;
}

// ---- TQMVGraphicHandles

TQMVGraphicHandle* TQMVGraphicHandles::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Handles are allocated one by one, so a returned pointer stays valid while the list grows. Clear
// and Assign end its life.
TQMVGraphicHandle* TQMVGraphicHandles::Add() {
  FItems.push_back(std::make_unique<TQMVGraphicHandle>(FOwner));
  return FItems.back().get();
}

void TQMVGraphicHandles::Assign(const TQMVGraphicHandles& AHandles) {
  if (&AHandles == this) return;
  FItems.clear();
  // Add gives the copies this list's owner. Their references are copied as they stand, so they
  // mean the same place only if both shape types have matching formulas and adjust values.
  for (const auto& h : AHandles.FItems) Add()->Assign(*h);
}

void TQMVGraphicHandles::Calc(bool AIsDragging, const TQMVGraphicShape& AShape, int32_t AWidth, int32_t AHeight) {
  if (FOwner) FOwner->Calc(AShape.Adjust());
  for (const auto& h : FItems) h->CalcPixCoords(AIsDragging, AWidth, AHeight);
}

}  // namespace qmv
