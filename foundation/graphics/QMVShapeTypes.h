#pragma once
// Shape types: the shared geometry of VML shapes. A coordinate space, a path,
// guide formulas that compute path coordinates from a shape's adjust values,
// default adjust values, text-box rectangle, connection points and drag
// handles. Each main document owns one TQMVShapeTypes table; shapes hold a
// counted use of their type (TQMVShapeTypeUse).
//
// Evaluation never throws: division by zero, square roots of negative values
// and values that cannot be known here read as defined numbers (see Calc).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/graphics/QMVGraphicHandles.h"
#include "foundation/graphics/QMVShapePath.h"
#include "foundation/QMVSmallLists.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVShapeTypes;

enum TQMVShapeFmlaOp : uint8_t {
  asfoUnknown,
  asfoVal,
  asfoSum,
  asfoProd,
  asfoMid,
  asfoAbs,
  asfoMin,
  asfoMax,
  asfoIf,
  asfoMod,
  asfoAtan2,
  asfoSin,
  asfoCos,
  asfoCosAtan2,
  asfoSinAtan2,
  asfoSqrt,
  asfoSumAngle,
  asfoEllipse,
  asfoTan
};

// Result of a formula while it is being computed.
inline constexpr int32_t QMVFormulaBeingComputed = 0x7FFFFFFF;

struct TQMVShapeTypeFormula {
  TQMVShapeFmlaOp Op = asfoUnknown;
  TQMVShapeTypeVal v, P1, P2;
  int32_t Res = 0;  // 0 until the first evaluation
};

// One formula line ("sum width 0 #0"). Operator and argument names are
// matched exactly; named values ignore case, as VML writes them camelCase
// ("pixelLineWidth"). ACoordsWidth/Height are stored in width/height values.
TQMVShapeTypeFormula ParseShapeFormula(UStringView ALine, int32_t ACoordsWidth, int32_t ACoordsHeight);
// The formula line again ("sum width 0 #0").
UString ShapeFormulaText(const TQMVShapeTypeFormula& AFormula);

class TQMVShapeType {
 public:
  explicit TQMVShapeType(TQMVShapeTypes* AOwner);
  TQMVShapeType(const TQMVShapeType&) = delete;
  TQMVShapeType& operator=(const TQMVShapeType&) = delete;

  TQMVShapeTypes* Owner() const { return FOwner; }
  const UString& Id() const { return FId; }
  void SetId(UString AValue) { FId = std::move(AValue); }
  int32_t RefCount() const { return FRefCount; }
  TQMVGrShapePath& Path() { return FPath; }
  const TQMVGrShapePath& Path() const { return FPath; }
  // "w,h"; writing reads the part before the first "," as the width and the
  // rest as the height (0 when not a number; no "," sets only the width).
  UString CoordSize() const;
  void SetCoordSize(UStringView AText);
  int32_t CoordsWidth() const { return FCoordsWidth; }
  int32_t CoordsHeight() const { return FCoordsHeight; }
  void SetCoordsWidth(int32_t AValue) { FCoordsWidth = AValue; }
  void SetCoordsHeight(int32_t AValue) { FCoordsHeight = AValue; }
  bool Filled() const { return FFilled; }
  void SetFilled(bool AValue) { FFilled = AValue; }
  bool ArrowsOk() const { return FArrowsOk; }
  void SetArrowsOk(bool AValue) { FArrowsOk = AValue; }
  TQMVIntegerList& Adjust() { return FAdjust; }
  const TQMVIntegerList& Adjust() const { return FAdjust; }
  TQMVShapeTypeValList& ConnectLocs() { return FConnectLocs; }
  const TQMVShapeTypeValList& ConnectLocs() const { return FConnectLocs; }
  TQMVShapeTypeValList& TextBoxRect() { return FTextBoxRect; }
  const TQMVShapeTypeValList& TextBoxRect() const { return FTextBoxRect; }
  TQMVGraphicHandles& Handles() { return FHandles; }
  const TQMVGraphicHandles& Handles() const { return FHandles; }

  int FormulaCount() const { return static_cast<int>(FFormulas.size()); }
  // A copy. Throws EQMVError "Index out of range".
  TQMVShapeTypeFormula Formulas(int AIndex) const;
  // Appends one parsed formula line.
  void AddFormula(UStringView ALine);

  // Copies Id, path, formulas, coordinate size, default adjust values,
  // Filled, ArrowsOk, connection points, text-box rectangle and handles.
  void Assign(const TQMVShapeType& AShape);

  void Use() { ++FRefCount; }
  void _Release() { --FRefCount; }

  // Evaluates every formula in order for the adjust values AAdjust (may be
  // null: the type's defaults, else half the coordinate width). Never throws.
  void Calc(const TQMVIntegerList* AAdjust);
  // Value of one argument after the last Calc.
  int32_t GetFormulaParam(const TQMVShapeTypeVal& AVal) const;
  // The text-box rectangle as fractions of the shape box, after Calc(AAdjust).
  // False when it has fewer than four values or the coordinate size is 0.
  bool CalcTextBox(const TQMVIntegerList* AAdjust, double& X1, double& Y1, double& X2, double& Y2);

 private:
  int32_t Adjustment(int32_t AIndex) const;

  int32_t FRefCount = 0;
  TQMVShapeTypes* FOwner;
  UString FId;
  TQMVGrShapePath FPath;
  std::vector<TQMVShapeTypeFormula> FFormulas;
  int32_t FCoordsWidth = 0;
  int32_t FCoordsHeight = 0;
  TQMVIntegerList FAdjust;
  bool FFilled = true;
  bool FArrowsOk = false;
  TQMVShapeTypeValList FConnectLocs;
  TQMVShapeTypeValList FTextBoxRect;
  TQMVGraphicHandles FHandles;
  // A copy of the adjust values of the last Calc, so later reads of the
  // evaluation never refer to a list that may have been freed.
  TQMVIntegerList FCalcAdjust;
  bool FHasCalcAdjust = false;
  int FComputing = -1;  // index of the formula being computed
};

// A counted use of a shape type: Use on taking, _Release on letting go.
// The type itself belongs to its table and must outlive the use.
class TQMVShapeTypeUse {
 public:
  TQMVShapeTypeUse() = default;
  explicit TQMVShapeTypeUse(TQMVShapeType* AType) : FType(AType) {
    if (FType) FType->Use();
  }
  TQMVShapeTypeUse(const TQMVShapeTypeUse&) = delete;
  TQMVShapeTypeUse& operator=(const TQMVShapeTypeUse&) = delete;
  ~TQMVShapeTypeUse() {
    if (FType) FType->_Release();
  }
  TQMVShapeType* Get() const { return FType; }

 private:
  TQMVShapeType* FType = nullptr;
};

class TQMVShapeTypes {
 public:
  TQMVShapeTypes() = default;
  TQMVShapeTypes(const TQMVShapeTypes&) = delete;
  TQMVShapeTypes& operator=(const TQMVShapeTypes&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Owned by the table. Throws EQMVError "Index out of range".
  TQMVShapeType* Items(int AIndex) const;
  // The first type with that Id (case-sensitive); null when none.
  TQMVShapeType* Find(UStringView AId) const;
  // A new type with one formula per line (null: none), owned by the table.
  // The caller then sets Id, path, coordinate size and the rest; width and
  // height values in the lines take the coordinate size known then (0).
  TQMVShapeType* Add(const std::vector<UString>* AFormulas);
  // The stored type with AShape's Id, else a copy of AShape added here
  // (RefCount 0). Counts are left to the holders.
  TQMVShapeType* AddIfNotHas(const TQMVShapeType& AShape);
  // The built-in text-box type (made on first call); its count is raised by one.
  TQMVShapeType* AddIfNotHasTextBox();
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TQMVShapeType>> FItems;
  TQMVShapeType* FCurrShape = nullptr;
};

// Id of the built-in text-box type.
inline constexpr char16_t QMVTextBoxShapeTypeId[] = u"QMV_TEXTBOX_ID_DCBA";

}  // namespace qmv
