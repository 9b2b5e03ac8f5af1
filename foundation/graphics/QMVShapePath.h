#pragma once
// Parsed forms of the VML texts of shapes: one formula value ('#n' adjust
// value, '@n' formula result, a number or a named position), lists of such
// values (text-box rectangles, connection points), the outline path as
// commands with coordinate pairs, and the two small records the editor uses
// while a drawing object is moved on screen (edit box and grip record).
//
// Parsing never throws: malformed numbers read as 0 (or the caller's
// default), unknown path commands are skipped with their parameters.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

enum TQMVShapeFmlaVal : uint8_t {
  asfvUnknown,
  asfvSeparator,
  asfvConstant,
  asfvFormula,
  asfvAdjustment,
  asfvWidth,
  asfvHeight,
  asfvXCenter,
  asfvYCenter,
  asfvXLimo,
  asfvYLimo,
  asfvHasStroke,
  asfvHasFill,
  asfvPixelLineWidth,
  asfvPixelWidth,
  asfvPixelHeight,
  asfvEmuWidth,
  asfvEmuHeight,
  asfvEmuWidth2,
  asfvEmuHeight2,
  asfvCenter,
  asfvTopLeft,
  asfvBottomRight
};

struct TQMVShapeTypeVal {
  TQMVShapeFmlaVal Type_ = asfvUnknown;
  int32_t Val = 0;
  bool operator==(const TQMVShapeTypeVal&) const = default;
};

// Case-sensitive: "" unknown, "#n" adjust value, "@n" formula, "center",
// "topLeft", "bottomRight", else a constant. A number that does not read
// gives ADefault.
TQMVShapeTypeVal DecodeShapeFmlaVal(UStringView S, int32_t ADefault);
// The inverse; named kinds (width, pixelWidth ...) give an empty text.
UString EncodeShapeFmlaVal(const TQMVShapeTypeVal& AVal);

// Round to the nearest integer (ties to even), clamped to 32 bits; NaN gives 0.
int32_t ShapeRound(double AValue);

// Decimal integer text of a whole token (optional '-' or '+'); false when it
// is not one or does not fit 32 bits.
bool ShapeStrToInt(UStringView S, int32_t& AValue);

// Groups of values separated by ";", values by "," ('1800,1800,19800,19800;...').
class TQMVShapeTypeValList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Throws EQMVError "Index out of range" outside 0..Count-1.
  const TQMVShapeTypeVal& Items(int AIndex) const;
  // Stores at AIndex (>= 0), growing the list with unknown entries.
  void AddValue(int AIndex, const TQMVShapeTypeVal& AVal);
  void AddValue(int AIndex, int32_t AValue, TQMVShapeFmlaVal AType);
  void Assign(const TQMVShapeTypeValList& AList) { FItems = AList.FItems; }
  void Clear() { FItems.clear(); }
  // The text form: values joined by ",", a separator entry written as ";".
  UString AsString() const;
  // Replaces the entries by those of AText (see the class comment).
  void SetAsString(UStringView AText);

 private:
  std::vector<TQMVShapeTypeVal> FItems;
};

enum TQMVGrShapePathCommand : uint8_t {
  agspUnknown,
  agspcMoveTo,
  agspcLineTo,
  agspcCurveTo,
  agspcClose,
  agspcEnd,
  agspcRelMoveTo,
  agspcRelLineTo,
  agspcRelCurveTo,
  agspcNoFill,
  agspcNoStroke,
  agspcAngleEllipseTo,
  agspcAngleEllipse,
  agspcArcTo,
  agspcArc,
  agspcClockWiseArcTo,
  agspcClockWiseArc,
  agspcEllipticalQudrantX,
  agspcEllipticalQudrantY,
  agspcQuadraticBezier
};

// The VML letters of a command ("m", "t", "qb" ...); empty for agspUnknown.
UStringView ShapePathCommandName(TQMVGrShapePathCommand ACommand);

struct TQMVGrShapePathCoordItem {
  int32_t Val = 0;
  bool IsFmla = false;  // Val is the index of a formula whose result replaces it
  bool operator==(const TQMVGrShapePathCoordItem&) const = default;
};

class TQMVGrShapePathCoord {
 public:
  TQMVGrShapePathCoord() = default;
  TQMVGrShapePathCoord(TQMVGrShapePathCoordItem AX, TQMVGrShapePathCoordItem AY) : FX(AX), FY(AY) {}
  const TQMVGrShapePathCoordItem& X() const { return FX; }
  const TQMVGrShapePathCoordItem& Y() const { return FY; }
  void SetX(TQMVGrShapePathCoordItem AValue) { FX = AValue; }
  void SetY(TQMVGrShapePathCoordItem AValue) { FY = AValue; }
  void Assign(const TQMVGrShapePathCoord& ACoord) { *this = ACoord; }
  bool operator==(const TQMVGrShapePathCoord&) const = default;

 private:
  TQMVGrShapePathCoordItem FX, FY;
};

// The coordinate pairs of one path item, in order.
class TQMVGrShapePathCoords {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  void Add(TQMVGrShapePathCoordItem AX, TQMVGrShapePathCoordItem AY) { FItems.emplace_back(AX, AY); }
  void Assign(const TQMVGrShapePathCoords& ACoords) { FItems = ACoords.FItems; }
  void Clear() { FItems.clear(); }
  // Throws EQMVError "Index out of range".
  const TQMVGrShapePathCoord& Items(int AIndex) const;
  bool operator==(const TQMVGrShapePathCoords&) const = default;

 private:
  std::vector<TQMVGrShapePathCoord> FItems;
};

class TQMVGrShapePathItem {
 public:
  explicit TQMVGrShapePathItem(TQMVGrShapePathCommand ACommand) : FCommand(ACommand) {}
  TQMVGrShapePathCommand Command() const { return FCommand; }
  TQMVGrShapePathCoords& Coords() { return FCoords; }
  const TQMVGrShapePathCoords& Coords() const { return FCoords; }
  void Assign(const TQMVGrShapePathItem& AItem) {
    FCommand = AItem.FCommand;
    FCoords.Assign(AItem.FCoords);
  }

 private:
  TQMVGrShapePathCommand FCommand;
  TQMVGrShapePathCoords FCoords;
};

// A VML path in order. Commands keep VML's meaning: 't' is the relative
// move-to (agspcRelMoveTo), 'r' the relative line-to (agspcRelLineTo).
class TQMVGrShapePath {
 public:
  TQMVGrShapePath() = default;
  TQMVGrShapePath(const TQMVGrShapePath&) = delete;
  TQMVGrShapePath& operator=(const TQMVGrShapePath&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Owned by the path. Throws EQMVError "Index out of range".
  TQMVGrShapePathItem* Items(int AIndex) const;
  // Takes AItem; returns its position.
  int Add(std::unique_ptr<TQMVGrShapePathItem> AItem);
  void Assign(const TQMVGrShapePath& APath);
  void Clear() { FItems.clear(); }
  // The VML text ("m0,0l0,21600r21600,0xe"); reads back to an equal path.
  UString AsString() const;
  // Clears, then parses a VML path text. Never throws.
  void SetAsString(UStringView AText);

 private:
  std::vector<std::unique_ptr<TQMVGrShapePathItem>> FItems;
};

// Pixel box of a drawing object while it is moved, sized, cropped or rotated.
class TQMVGrEditCoords {
 public:
  // ALinked: the box compared with (not owned; may be null).
  explicit TQMVGrEditCoords(TQMVGrEditCoords* ALinked = nullptr) : FLinked(ALinked) {}

  int32_t X1() const { return FX1; }
  int32_t Y1() const { return FY1; }
  int32_t X2() const { return FX2; }
  int32_t Y2() const { return FY2; }
  void SetX1(int32_t AValue) { FX1 = AValue; }
  void SetY1(int32_t AValue) { FY1 = AValue; }
  void SetX2(int32_t AValue) { FX2 = AValue; }
  void SetY2(int32_t AValue) { FY2 = AValue; }
  double CropLeft() const { return FCropLeft; }
  double CropTop() const { return FCropTop; }
  double CropRight() const { return FCropRight; }
  double CropBottom() const { return FCropBottom; }
  void SetCropLeft(double AValue) { FCropLeft = AValue; }
  void SetCropTop(double AValue) { FCropTop = AValue; }
  void SetCropRight(double AValue) { FCropRight = AValue; }
  void SetCropBottom(double AValue) { FCropBottom = AValue; }
  double Aspect() const { return FAspect; }
  void SetAspect(double AValue) { FAspect = AValue; }
  double Angle() const { return FAngle; }
  void SetAngle(double AValue) { FAngle = AValue; }
  TQMVGrEditCoords* Linked() const { return FLinked; }
  void SetLinked(TQMVGrEditCoords* AValue) { FLinked = AValue; }

  // Differences and midpoints in 64 bits, so extreme corners cannot overflow.
  int32_t Width() const { return static_cast<int32_t>(int64_t{FX2} - FX1); }
  int32_t Height() const { return static_cast<int32_t>(int64_t{FY2} - FY1); }
  int32_t CentreX() const { return static_cast<int32_t>(FX1 + (int64_t{FX2} - FX1) / 2); }
  int32_t CentreY() const { return static_cast<int32_t>(FY1 + (int64_t{FY2} - FY1) / 2); }

  // Copies corners, crop values, Aspect and Angle; not Linked.
  void Assign(const TQMVGrEditCoords& ACoords);
  bool Hit(int32_t x, int32_t y) const { return FX1 <= x && x <= FX2 && FY1 <= y && y <= FY2; }
  void Move(int32_t ADeltaX, int32_t ADeltaY);
  // Linked.Width / Width (Heights); 1.0 without a linked box or for a width of 0.
  double XScale() const;
  double YScale() const;

 private:
  int32_t FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  double FCropLeft = 0, FCropTop = 0, FCropRight = 0, FCropBottom = 0;
  double FAspect = 0;
  double FAngle = 0;
  TQMVGrEditCoords* FLinked = nullptr;
};

enum TQMVGrGripStyle : uint8_t { aggsSquare, aggsSmallSquare, aggsRound, aggsCrop, aggsAdjust };
enum TQMVGrGripHit : uint8_t { aghNone, aghN, aghS, aghE, aghW, aghNW, aghSW, aghNE, aghSE, aghRotate, aghAdjust };

// One grip around a selected object; filled by the editor, drawn by the surfaces.
struct TQMVGraphicGrip {
  int32_t OrigX = 0, OrigY = 0;  // where the grip was when dragging began
  int32_t DragX = 0, DragY = 0;  // where it is now
  int32_t RX = 0, RY = 0;
  TQMVGrGripStyle Style = aggsSquare;
  TQMVGrGripHit Hit = aghNone;
  int32_t Handle = 0;  // index of the shape-type handle the grip belongs to
};
using TQMVGraphicGriparray = std::vector<TQMVGraphicGrip>;

}  // namespace qmv
