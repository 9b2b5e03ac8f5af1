#pragma once
// Drawing objects embedded in text: lines, rotatable objects (rectangles,
// horizontal rules, rounded rectangles, ellipses, VML shapes over a shape
// type) and the object list of a paragraph or page. Lengths are points,
// angles radians, hit tests and the laid-out box device pixels. Painting
// belongs to the drawing surfaces; pictures and barcodes derive from
// TQMVGraphicRotate (foundation/graphics/QMVGrPicture.h, QMVGrBarcode.h) and extend
// CreateSame.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/QMVSmallLists.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVIndexObject;
class TQMVPicture;
class TQMVPictures;

enum TQMVGraphicType : uint8_t {
  agtUnknown, agtLine, agtRotate, agtShape, agtPicture, agtBarcode, agtRectangle, agtHorizLine, agtRoundRect, agtEllipse
};
enum TQMVGrObjWrap : uint8_t { agowInLine, agow_ParaLeft, agow_ParaRight, agowBehind, agowInFront };
enum TQMVGrObjState : uint8_t { agosNormal, agosSelected, agosGripHit, agosDrag };
enum TQMVGrObjPositionType : uint8_t { agoptAlignment, agoptAbsolute, agoptPercent };
enum TQMVGrObjWidthType : uint8_t { agowtAbsolute, agowtPercent };
enum TQMVGrObjHorizPos : uint8_t { agohpAbsolute, agohpLeft, agohpCenter, agohpRight, agohpInside, agohpOutside };
enum TQMVGrObjHorizPosRelative : uint8_t {
  agohprMargin, agohprPage, agohprColumn, agohprCharacter,
  agohprLeftMargin, agohprRightMargin, agohprInsideMargin, agohprOutsideMargin
};
enum TQMVGrObjVertPos : uint8_t { agovpAbsolute, agovpTop, agovpCenter, agovpBottom, agovpInside, agovpOutside };
enum TQMVGrObjVertPosRelative : uint8_t {
  agovprMargin, agovprPage, agovprParagraph, agovprLine,
  agovprTopMargin, agovprBottomMargin, agovprInsideMargin, agovprOutsideMargin
};
enum TQMVGrObjWidthRelative : uint8_t {
  agowrMargin, agowrPage, agowrLeftMargin, agowrRightMargin, agowrInsideMargin, agowrOutsideMargin
};
enum TQMVGrObjHeightRelative : uint8_t {
  agohrMargin, agohrPage, agohrTopMargin, agohrBottomMargin, agohrInsideMargin, agohrOutsideMargin
};
enum TQMVGrObjHorizAlignmentType : uint8_t { agohatLeft, agohatCentered, agohatRight };
enum TQMVGrObjVertAlignmentType : uint8_t { agovatTop, agovatCentered, agovatBottom, agovatInside, agovatOutside };
enum TQMVGrObjectAlign : uint8_t { agoaLeft, agoaRight };
enum TQMVGrCompoundLineStyle : uint8_t { agclsSingle, agclsDouble, agclsThickThin, agclsThinThick, agclsTri };
enum TQMVGrLineDashStyle : uint8_t {
  agldsSolid, agldsRoundDot, agldsSquareDot, agldsDash, agldsDashDot, agldsLongDash, agldsLongDashDot, agldsLongDashDotDot
};
enum TQMVGrEditPoint : uint8_t {
  agepN, agepS, agepE, agepW, agepNW, agepSW, agepNE, agepSE, agepCropN, agepCropS, agepCropW, agepCropE, agepRotate
};
using TQMVGrEditPointArray = std::vector<TQMVGrEditPoint>;
enum TQMVGrEdityStyle : uint8_t { agesNormal, agesSmallGrips };
enum TQMVGraphicArrowHead : uint8_t { agahNone, agahBlock, agahClassic, agahDiamond, agahOval, agahOpen };
enum TQMVGraphicArrowLength : uint8_t { agalShort, agalMedium, agalLong };
enum TQMVGraphicArrowWidth : uint8_t { agawNarrow, agawMedium, agawWide };
enum TQMVMsoClrSchemeColor : uint8_t {
  cscLt1, cscDk1, cscLt2, cscDk2, cscAccent1, cscAccent2, cscAccent3, cscAccent4, cscAccent5, cscAccent6,
  cscHLink, cscFolHLink, cscExtList
};

// A position per reference, for layout.
using TQMVGrObjHorizPositionsVals = std::array<double, 8>;
using TQMVGrObjVertPositionsVals = std::array<double, 8>;

extern const char16_t* const QMVGrCompoundLineStyleName[agclsTri + 1];
extern const char16_t* const QMVGrLineDashStyleName[agldsLongDashDotDot + 1];
extern const char16_t* const QMVGrObjHorizAlignmentTypeName[agohatRight + 1];
extern const char16_t* const QMVGrObjWrapName[agowInFront + 1];
// Default theme colours (0xRRGGBB) by scheme colour.
extern const uint32_t TQMVMsoDefColorScheme[cscExtList + 1];

// The shared grip sets: rotatable objects, shapes, objects with a text box.
const TQMVGrEditPointArray& QMVGripSetRotate();
const TQMVGrEditPointArray& QMVGripSetShape();
const TQMVGrEditPointArray& QMVGripSetTextBox();

class TQMVGraphicArrow {
 public:
  TQMVGraphicArrowHead Head() const { return FHead; }
  TQMVGraphicArrowLength Length() const { return FLength; }
  TQMVGraphicArrowWidth Width() const { return FWidth; }
  void SetHead(TQMVGraphicArrowHead AValue) { FHead = AValue; }
  void SetLength(TQMVGraphicArrowLength AValue) { FLength = AValue; }
  void SetWidth(TQMVGraphicArrowWidth AValue) { FWidth = AValue; }
  void Assign(const TQMVGraphicArrow& AArrow) { *this = AArrow; }

 private:
  TQMVGraphicArrowHead FHead = agahNone;
  TQMVGraphicArrowLength FLength = agalShort;
  TQMVGraphicArrowWidth FWidth = agawNarrow;
};

class TQMVGraphicObj {
 public:
  // Takes the next number of the process-wide counter as Id.
  TQMVGraphicObj();
  TQMVGraphicObj(const TQMVGraphicObj&) = delete;
  TQMVGraphicObj& operator=(const TQMVGraphicObj&) = delete;
  virtual ~TQMVGraphicObj();

  // Copies the properties of AGraphicObj that this kind has (not Owner, Id,
  // State, the computed position, the pixel box or DoNotCopy).
  virtual void Assign(const TQMVGraphicObj& AGraphicObj);
  virtual void BeforeSave() {}
  virtual TQMVGraphicType Type_() const { return agtUnknown; }
  // Objects are saved by the writers, which dispatch on Type_.
  virtual void SaveToStream(TStream& /*AStream*/) {}
  virtual void LoadFromStream(TStream& /*AStream*/) {}
  // The pixel point lies on the object as last laid out (5 pixels of slack).
  virtual bool Hit(double X, double Y) const;
  // Recomputes derived geometry after a size or angle change.
  virtual void Precalc() {}
  // A new object of the same kind, owned by the caller: a shape over
  // AShapeType (null: this shape's type), a picture or barcode object over
  // APicture (null: this object's); kinds not known here give null.
  virtual std::unique_ptr<TQMVGraphicObj> CreateSame(TQMVShapeType* AShapeType, TQMVPicture* APicture) const;

  bool Valid() const { return FWidth > 0 && FHeight > 0; }
  // Makes Adjust when absent and replaces its values by AAdj's.
  void AddAdjust(const TQMVIntegerList& AAdj);
  // Comma list of integers: entry i replaces Adjust[i] or is appended;
  // later entries of Adjust stay; an empty entry is QMVIntegerListEmpty.
  void UpdateAdjust(UStringView AAdj);
  // The adjust values; null until given.
  const TQMVIntegerList* Adjust() const { return FAdjust.get(); }
  int EditPointCount() const { return static_cast<int>(FEditPoints->size()); }
  // Throws EQMVError "Index out of range".
  TQMVGrEditPoint EditPoints(int AIndex) const;
  double TotWidth() const { return FOMargLeft + Width() + FOMargRight; }
  double TotHeight() const { return FOMargTop + Height() + FOMargBottom; }

  TQMVIndexObject* Owner() const { return FOwner; }
  void SetOwner(TQMVIndexObject* AValue) { FOwner = AValue; }
  int32_t Id() const { return FId; }
  TQMVGrObjState State() const { return FState; }
  void SetState(TQMVGrObjState AValue) { FState = AValue; }
  double RotXOffs() const { return FRotXOffs; }
  double RotYOffs() const { return FRotYOffs; }
  double RotWidth() const { return FRotWidth; }
  double RotHeight() const { return FRotHeight; }
  double PosLeft() const { return FPosLeft; }
  double PosTop() const { return FPosTop; }
  void SetPosLeft(double AValue) { FPosLeft = AValue; }
  void SetPosTop(double AValue) { FPosTop = AValue; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  // Store, clear the percentage, Precalc.
  void SetWidth(double AValue);
  void SetHeight(double AValue);
  double RawWidth() const { return FWidth; }
  double RawHeight() const { return FHeight; }
  void SetRawWidth(double AValue) { FWidth = AValue; }
  void SetRawHeight(double AValue) { FHeight = AValue; }
  double PercentLeft() const { return FPercentLeft; }
  double PercentTop() const { return FPercentTop; }
  double PercentWidth() const { return FPercentWidth; }
  double PercentHeight() const { return FPercentHeight; }
  void SetPercentLeft(double AValue) { FPercentLeft = AValue; }
  void SetPercentTop(double AValue) { FPercentTop = AValue; }
  void SetPercentWidth(double AValue) { FPercentWidth = AValue; }
  void SetPercentHeight(double AValue) { FPercentHeight = AValue; }
  double CalcPosLeft() const { return FCalcPosLeft; }
  double CalcPosTop() const { return FCalcPosTop; }
  void SetCalcPosLeft(double AValue) { FCalcPosLeft = AValue; }
  void SetCalcPosTop(double AValue) { FCalcPosTop = AValue; }
  double OMargLeft() const { return FOMargLeft; }
  double OMargTop() const { return FOMargTop; }
  double OMargRight() const { return FOMargRight; }
  double OMargBottom() const { return FOMargBottom; }
  void SetOMargLeft(double AValue) { FOMargLeft = AValue; }
  void SetOMargTop(double AValue) { FOMargTop = AValue; }
  void SetOMargRight(double AValue) { FOMargRight = AValue; }
  void SetOMargBottom(double AValue) { FOMargBottom = AValue; }
  TQMVGrObjWrap Wrap() const { return FWrap; }
  void SetWrap(TQMVGrObjWrap AValue) { FWrap = AValue; }
  TQMVGrObjPositionType HorizPosType() const { return FHorizPosType; }
  TQMVGrObjPositionType VertPosType() const { return FVertPosType; }
  void SetHorizPosType(TQMVGrObjPositionType AValue) { FHorizPosType = AValue; }
  void SetVertPosType(TQMVGrObjPositionType AValue) { FVertPosType = AValue; }
  TQMVGrObjHorizPos HorizPos() const { return FHorizPos; }
  void SetHorizPos(TQMVGrObjHorizPos AValue) { FHorizPos = AValue; }
  TQMVGrObjHorizPosRelative HorizPosRel() const { return FHorizPosRel; }
  void SetHorizPosRel(TQMVGrObjHorizPosRelative AValue) { FHorizPosRel = AValue; }
  TQMVGrObjVertPosRelative VertPosRel() const { return FVertPosRel; }
  void SetVertPosRel(TQMVGrObjVertPosRelative AValue) { FVertPosRel = AValue; }
  TQMVGrObjVertPos VertPos() const { return FVertPos; }
  void SetVertPos(TQMVGrObjVertPos AValue) { FVertPos = AValue; }
  TQMVGrObjWidthRelative WidthRel() const { return FWidthRel; }
  void SetWidthRel(TQMVGrObjWidthRelative AValue) { FWidthRel = AValue; }
  TQMVGrObjHeightRelative HeightRel() const { return FHeightRel; }
  void SetHeightRel(TQMVGrObjHeightRelative AValue) { FHeightRel = AValue; }
  bool LockAnchor() const { return FLockAnchor; }
  void SetLockAnchor(bool AValue) { FLockAnchor = AValue; }
  int32_t ZIndex() const { return FZIndex; }
  void SetZIndex(int32_t AValue) { FZIndex = AValue; }
  TQMVGrObjectAlign Align() const { return FAlign; }
  void SetAlign(TQMVGrObjectAlign AValue) { FAlign = AValue; }
  TQMVGrEdityStyle EditSyle() const { return FEditSyle; }
  const UString& URL() const { return FURL; }
  void SetURL(UString AValue) { FURL = std::move(AValue); }
  const UString& Title() const { return FTitle; }
  void SetTitle(UString AValue) { FTitle = std::move(AValue); }
  double PixAbsX() const { return FPixAbsX; }
  double PixAbsY() const { return FPixAbsY; }
  double PixRotWidth() const { return FPixRotWidth; }
  double PixRotHeight() const { return FPixRotHeight; }
  void SetPixAbsX(double AValue) { FPixAbsX = AValue; }
  void SetPixAbsY(double AValue) { FPixAbsY = AValue; }
  void SetPixRotWidth(double AValue) { FPixRotWidth = AValue; }
  void SetPixRotHeight(double AValue) { FPixRotHeight = AValue; }
  bool DoNotCopy() const { return FDoNotCopy; }
  void SetDoNotCopy(bool AValue) { FDoNotCopy = AValue; }

 protected:
  // Takes the next number of the process-wide counter.
  static int32_t NextId();
  void SetEditPoints(const TQMVGrEditPointArray& APoints) { FEditPoints = &APoints; }
  void SetRotBox(double AXOffs, double AYOffs, double AWidth, double AHeight);

 private:
  TQMVIndexObject* FOwner = nullptr;
  int32_t FId;
  TQMVGrObjState FState = agosNormal;
  double FRotXOffs = 0, FRotYOffs = 0, FRotWidth = 0, FRotHeight = 0;
  double FPosLeft = 0, FPosTop = 0;
  double FWidth = 0, FHeight = 0;
  double FPercentLeft = 0, FPercentTop = 0, FPercentWidth = 0, FPercentHeight = 0;
  double FCalcPosLeft = 0, FCalcPosTop = 0;
  double FOMargLeft = 9, FOMargTop = 0, FOMargRight = 9, FOMargBottom = 0;
  TQMVGrObjWrap FWrap = agowInFront;
  TQMVGrObjPositionType FHorizPosType = agoptAbsolute, FVertPosType = agoptAbsolute;
  TQMVGrObjHorizPos FHorizPos = agohpAbsolute;
  TQMVGrObjHorizPosRelative FHorizPosRel = agohprColumn;
  TQMVGrObjVertPosRelative FVertPosRel = agovprParagraph;
  TQMVGrObjVertPos FVertPos = agovpAbsolute;
  TQMVGrObjWidthRelative FWidthRel = agowrPage;
  TQMVGrObjHeightRelative FHeightRel = agohrPage;
  bool FLockAnchor = false;
  int32_t FZIndex = 0;
  TQMVGrObjectAlign FAlign = agoaLeft;
  std::unique_ptr<TQMVIntegerList> FAdjust;
  const TQMVGrEditPointArray* FEditPoints;
  TQMVGrEdityStyle FEditSyle = agesNormal;
  UString FURL, FTitle;
  double FPixAbsX = 0, FPixAbsY = 0, FPixRotWidth = 0, FPixRotHeight = 0;
  bool FDoNotCopy = false;
};

class TQMVGraphicLine : public TQMVGraphicObj {
 public:
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  TQMVGraphicType Type_() const override { return agtLine; }

  bool Stroked() const { return FStroked; }
  void SetStroked(bool AValue) { FStroked = AValue; }
  double StrokeWeight() const { return FStrokeWeight; }
  void SetStrokeWeight(double AValue) { FStrokeWeight = AValue; }
  uint32_t StrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(uint32_t AValue) { FStrokeColor = AValue; }
  // The platform's order, 0x00BBGGRR.
  uint32_t StrokeTColor() const;
  void SetStrokeTColor(uint32_t AValue);
  TQMVGrCompoundLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TQMVGrCompoundLineStyle AValue) { FLineStyle = AValue; }
  TQMVGrLineDashStyle LineDashStyle() const { return FLineDashStyle; }
  void SetLineDashStyle(TQMVGrLineDashStyle AValue) { FLineDashStyle = AValue; }

 private:
  bool FStroked = true;
  double FStrokeWeight = 0.75;
  uint32_t FStrokeColor = 0;
  TQMVGrCompoundLineStyle FLineStyle = agclsSingle;
  TQMVGrLineDashStyle FLineDashStyle = agldsSolid;
};

class TQMVGraphicRotate : public TQMVGraphicLine {
 public:
  TQMVGraphicRotate();
  ~TQMVGraphicRotate() override;
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  TQMVGraphicType Type_() const override { return agtRotate; }
  // The base test; a point on the text of the text box belongs to the text.
  bool Hit(double X, double Y) const override;
  // The rotated bounding box: offsets beyond the box on each side, full size.
  void Precalc() override;

  double Angle() const { return FAngle; }
  void SetAngle(double AValue);
  uint32_t FillColor() const { return FFillColor; }
  void SetFillColor(uint32_t AValue) { FFillColor = AValue; }
  uint32_t FillTColor() const;
  void SetFillTColor(uint32_t AValue);
  double FillAlpha() const { return FFillAlpha; }
  void SetFillAlpha(double AValue) { FFillAlpha = AValue; }
  // Alpha (clamped to 0..1, x 255, rounded) in the top byte over FillColor.
  uint32_t FillARGB() const;
  bool Filled() const { return FFilled; }
  void SetFilled(bool AValue) { FFilled = AValue; }
  // Null until AddTextBox.
  TQMVGrTextBox* TextBox() const { return FTextBox.get(); }
  // A new text box (a previous one is freed), owned by the object; the
  // object then offers the text-box grips.
  TQMVGrTextBox* AddTextBox();

 private:
  double FAngle = 0;
  uint32_t FFillColor = 0xFFFFFF;
  double FFillAlpha = 1.0;
  bool FFilled = true;
  std::unique_ptr<TQMVGrTextBox> FTextBox;
};

class TQMVGraphicRectangle : public TQMVGraphicRotate {
 public:
  TQMVGraphicType Type_() const override { return agtRectangle; }
};

class TQMVGraphicHorizLine : public TQMVGraphicRectangle {
 public:
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  TQMVGraphicType Type_() const override { return agtHorizLine; }

  int32_t FullWidth() const { return FFullWidth; }
  void SetFullWidth(int32_t AValue) { FFullWidth = AValue; }
  bool IsFullWidth() const { return FIsFullWidth; }
  void SetIsFullWidth(bool AValue) { FIsFullWidth = AValue; }
  // The rule's own alignment (hides the object's Align).
  TQMVGrObjHorizAlignmentType Align() const { return FHAlign; }
  void SetAlign(TQMVGrObjHorizAlignmentType AValue) { FHAlign = AValue; }
  // Width as a fraction of the column, clamped to 0..1.
  double Percent() const { return FPercent; }
  void SetPercent(double AValue);

 private:
  int32_t FFullWidth = 0;
  bool FIsFullWidth = false;
  TQMVGrObjHorizAlignmentType FHAlign = agohatLeft;
  double FPercent = 0;
};

class TQMVGraphicRoundRect : public TQMVGraphicRotate {
 public:
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  TQMVGraphicType Type_() const override { return agtRoundRect; }

  // Corner size as a fraction 0..1 (clamped).
  double ArcSize() const { return FArcSize; }
  void SetArcSize(double AValue);
  // Read: the percentage with "." ("25%"). Write: "N%" (N / 100) or "Nf"
  // (N / 65536, VML's fixed point), "." as separator; other texts change nothing.
  UString StrArcSize() const;
  void SetStrArcSize(UStringView AText);

 private:
  double FArcSize = 0;
};

class TQMVGraphicEllipse : public TQMVGraphicRotate {
 public:
  TQMVGraphicType Type_() const override { return agtEllipse; }
};

class TQMVGraphicShape : public TQMVGraphicRotate {
 public:
  // AShapeType (may be null) is used, not owned; it must outlive the shape.
  explicit TQMVGraphicShape(TQMVShapeType* AShapeType);
  ~TQMVGraphicShape() override;
  // Copies arrows, ShapeId, title, description, picture, watermark flag and
  // text path; the shape keeps its own shape type.
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  TQMVGraphicType Type_() const override { return agtShape; }

  TQMVShapeType* ShapeType() const { return FShapeType.Get(); }
  const UString& ShapeId() const { return FShapeId; }
  void SetShapeId(UString AValue) { FShapeId = std::move(AValue); }
  TQMVGraphicArrow* StartArrow() const { return FStartArrow.get(); }
  TQMVGraphicArrow* EndArrow() const { return FEndArrow.get(); }
  // Make the arrow when absent; owned by the shape.
  TQMVGraphicArrow* AddStartArrow();
  TQMVGraphicArrow* AddEndArrow();
  // The shape's own title (hides the object's Title).
  const UString& Title() const { return FShapeTitle; }
  void SetTitle(UString AValue) { FShapeTitle = std::move(AValue); }
  const UString& Description() const { return FDescription; }
  void SetDescription(UString AValue) { FDescription = std::move(AValue); }
  // "Title: T - Description: D" (either part optional) sets Title and Description.
  void SetAlt(UStringView AAlt);
  // The image the shape shows, owned by a picture store; not counted.
  TQMVPicture* Picture() const { return FPicture; }
  void SetPicture(TQMVPicture* AValue) { FPicture = AValue; }
  bool IsWatermark() const { return FIsWatermark; }
  void SetIsWatermark(bool AValue) { FIsWatermark = AValue; }
  const UString& TextPath() const { return FTextPath; }
  void SetTextPath(UString AValue) { FTextPath = std::move(AValue); }

 private:
  TQMVShapeTypeUse FShapeType;
  UString FShapeId;
  std::unique_ptr<TQMVGraphicArrow> FStartArrow, FEndArrow;
  UString FShapeTitle, FDescription;
  TQMVPicture* FPicture = nullptr;
  bool FIsWatermark = false;
  UString FTextPath;
};

// The drawing objects of a paragraph or a page. Whether it owns them is
// fixed at construction; the stores receive the shape types (and pictures)
// of copied objects and are not owned.
class TQMVGraphicObjList {
 public:
  TQMVGraphicObjList(TQMVPictures* APictures, TQMVShapeTypes* AShapeTypes, bool AOwnsObjects = false);
  TQMVGraphicObjList(const TQMVGraphicObjList&) = delete;
  TQMVGraphicObjList& operator=(const TQMVGraphicObjList&) = delete;
  ~TQMVGraphicObjList();

  int Count() const { return static_cast<int>(FItems.size()); }
  bool OwnsObjects() const { return FOwnsObjects; }
  TQMVPictures* Pictures() const { return FPictures; }
  TQMVShapeTypes* ShapeTypes() const { return FShapeTypes; }
  // Throws EQMVError "Index out of range".
  TQMVGraphicObj* Items(int AIndex) const;
  // Appends; an owning list takes ownership. Null is refused (EQMVError).
  void Add(TQMVGraphicObj* AGrObject);
  void Add(std::unique_ptr<TQMVGraphicObj> AGrObject);
  // Empties the list, freeing the objects when it owns them.
  void Clear();
  // Replaces the content by copies of AList's objects (not those marked
  // DoNotCopy), registering shape types in this list's table and pictures in
  // this list's store (a picture with equal bytes is shared; each copied
  // barcode gets a canvas of its own); each copy holds one use. Only an owning
  // list can hold copies (EQMVError "Object list does not own its objects").
  // True when a copied object has a text box.
  bool Assign(const TQMVGraphicObjList& AList);
  // Removes AGrObject without freeing it (the caller takes it); false when absent.
  bool Snatch(TQMVGraphicObj* AGrObject);
  TQMVGraphicShape* FindShapeById(UStringView AId) const;
  TQMVGraphicShape* FindWatermark() const;
  // First object in list order whose Hit accepts the point; null when none.
  TQMVGraphicObj* Hit(double X, double Y) const;
  // The same among objects wrapped agow_ParaLeft or agow_ParaRight.
  TQMVGraphicObj* HitPara(double X, double Y) const;
  TQMVGraphicObj* Selected() const;

 private:
  std::vector<TQMVGraphicObj*> FItems;
  TQMVPictures* FPictures;
  TQMVShapeTypes* FShapeTypes;
  bool FOwnsObjects;
};

}  // namespace qmv
