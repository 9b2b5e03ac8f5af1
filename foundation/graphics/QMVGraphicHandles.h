#pragma once
// Drag handles of a shape type (VML v:h): yellow grips on a selected shape
// whose position follows an adjust value, and whose drag turns the mouse
// position back into that adjust value. Handles belong to their shape type's
// list; positions and drags are in pixels relative to the shape box's
// top-left corner.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/graphics/QMVShapePath.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVShapeType;
class TQMVGraphicShape;

class TQMVGraphicHandle {
 public:
  explicit TQMVGraphicHandle(TQMVShapeType* AOwner) : FOwner(AOwner) {}
  TQMVGraphicHandle(const TQMVGraphicHandle&) = delete;
  TQMVGraphicHandle& operator=(const TQMVGraphicHandle&) = delete;

  TQMVShapeType* Owner() const { return FOwner; }
  bool InvX() const { return FInvX; }
  bool InvY() const { return FInvY; }
  void SetInvX(bool AValue) { FInvX = AValue; }
  void SetInvY(bool AValue) { FInvY = AValue; }
  double MapX() const { return FMapX; }
  double MapY() const { return FMapY; }
  void SetMapX(double AValue) { FMapX = AValue; }
  void SetMapY(double AValue) { FMapY = AValue; }
  bool Polar() const { return FPolar; }
  void SetPolar(bool AValue) { FPolar = AValue; }
  // The polar centre as numbers (a formula reference reads 0 here; the
  // centre used by CalcPixCoords keeps the reference).
  double PolarX() const { return FPolarX; }
  double PolarY() const { return FPolarY; }
  void SetPolarX(double AValue);
  void SetPolarY(double AValue);
  bool SwitchXY() const { return FSwitchXY; }
  void SetSwitchXY(bool AValue) { FSwitchXY = AValue; }
  const TQMVShapeTypeVal& PosX() const { return FPosX; }
  const TQMVShapeTypeVal& PosY() const { return FPosY; }
  const TQMVShapeTypeVal& XRangeMin() const { return FXRangeMin; }
  const TQMVShapeTypeVal& XRangeMax() const { return FXRangeMax; }
  const TQMVShapeTypeVal& YRangeMin() const { return FYRangeMin; }
  const TQMVShapeTypeVal& YRangeMax() const { return FYRangeMax; }
  const TQMVShapeTypeVal& RadRangeMin() const { return FRadRangeMin; }
  const TQMVShapeTypeVal& RadRangeMax() const { return FRadRangeMax; }
  int32_t OrigX() const { return FOrigX; }
  int32_t OrigY() const { return FOrigY; }
  int32_t DragX() const { return FDragX; }
  int32_t DragY() const { return FDragY; }
  // Index of the adjust value that x (y) moves: PosX.Val (PosY.Val) for an
  // adjust reference, else -1.
  int32_t AdjustX() const { return FPosX.Type_ == asfvAdjustment ? FPosX.Val : -1; }
  int32_t AdjustY() const { return FPosY.Type_ == asfvAdjustment ? FPosY.Val : -1; }

  // The VML attribute texts. Map: "x,y" integers. Polar: "x,y" values
  // (numbers or formula references); writing a non-empty text makes the
  // handle polar, reading gives "" for a handle that is not. Position and
  // radius range: two values. X and y range: minimum (default 0) and maximum
  // (default 2147483647); an empty part leaves that end open.
  UString StrMap() const;
  void SetStrMap(UStringView AText);
  UString StrPolar() const;
  void SetStrPolar(UStringView AText);
  UString StrPosition() const;
  void SetStrPosition(UStringView AText);
  UString StrRadRange() const;
  void SetStrRadRange(UStringView AText);
  UString StrXRange() const;
  void SetStrXRange(UStringView AText);
  UString StrYRange() const;
  void SetStrYRange(UStringView AText);

  // DragX/DragY for a shape box of AWidth x AHeight pixels from the owner's
  // last evaluation; OrigX/OrigY follow unless AIsDragging. A polar handle
  // sits at radius PosX and angle PosY (1/65536 degree) around its centre.
  void CalcPixCoords(bool AIsDragging, int32_t AWidth, int32_t AHeight);
  // The adjust value for a drag of ADeltaX pixels over a box APixWidth
  // pixels wide and AAdjustWidth units wide, clamped to the x range. A box
  // width of 0 or less gives the clamped 0.
  int32_t CalcAdjustX(int32_t ADeltaX, int32_t APixWidth, int32_t AAdjustWidth) const;
  int32_t CalcAdjustY(int32_t ADeltaY, int32_t APixHeight, int32_t AAdjustHeight) const;

  // Copies every attribute (not the owner, not the pixel positions).
  void Assign(const TQMVGraphicHandle& AHandle);

 private:
  int32_t CalcAdjust(int32_t ADelta, int32_t APix, int32_t AUnits, const TQMVShapeTypeVal& AMin,
                     const TQMVShapeTypeVal& AMax) const;

  TQMVShapeType* FOwner;
  bool FInvX = false, FInvY = false;
  double FMapX = 0, FMapY = 1000;
  bool FPolar = false;
  double FPolarX = 0, FPolarY = 0;
  TQMVShapeTypeVal FPolarCX{asfvConstant, 0}, FPolarCY{asfvConstant, 0};
  TQMVShapeTypeVal FPosX, FPosY;
  TQMVShapeTypeVal FRadRangeMin, FRadRangeMax;
  bool FSwitchXY = false;
  TQMVShapeTypeVal FXRangeMin, FXRangeMax;
  TQMVShapeTypeVal FYRangeMin, FYRangeMax;
  int32_t FOrigX = 0, FOrigY = 0;
  int32_t FDragX = 0, FDragY = 0;
};

class TQMVGraphicHandles {
 public:
  explicit TQMVGraphicHandles(TQMVShapeType* AOwner) : FOwner(AOwner) {}
  TQMVGraphicHandles(const TQMVGraphicHandles&) = delete;
  TQMVGraphicHandles& operator=(const TQMVGraphicHandles&) = delete;

  TQMVShapeType* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Owned by the list. Throws EQMVError "Index out of range".
  TQMVGraphicHandle* Items(int AIndex) const;
  // A new handle of the list's shape type, appended; owned by the list.
  TQMVGraphicHandle* Add();
  void Clear() { FItems.clear(); }
  // Replaces the handles by copies of AHandles' (owned by this list's type).
  void Assign(const TQMVGraphicHandles& AHandles);
  // Evaluates the owner's formulas with AShape's adjust values, then places
  // every handle for a box of AWidth x AHeight pixels.
  void Calc(bool AIsDragging, const TQMVGraphicShape& AShape, int32_t AWidth, int32_t AHeight);

 private:
  TQMVShapeType* FOwner;
  std::vector<std::unique_ptr<TQMVGraphicHandle>> FItems;
};

}  // namespace qmv
