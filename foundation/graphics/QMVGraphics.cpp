/*
 * Implements the drawing objects, with their geometry, copying and hit tests, and the list that
 * holds them. Setting the width, height or angle runs Precalc, which keeps the box around a
 * rotated object in step with its size. A copy takes two steps: CreateSame makes an object of the
 * same kind, then Assign fills it level by level, each class copying its own fields when the
 * source has them. The list's Assign drives both steps and first brings shape types and pictures
 * into its own stores, because the new object is constructed with them.
 */
#include "foundation/graphics/QMVGraphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "foundation/props/QMVColors.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/QMVNumUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

// The array is sized by the enum's last value plus one, so a value added to the enum without a
// name here leaves a null pointer at the end.
const char16_t* const QMVGrCompoundLineStyleName[agclsTri + 1] = {u"Single", u"Double", u"ThickThin", u"ThinThick",
                                                                  u"Tri"};
const char16_t* const QMVGrLineDashStyleName[agldsLongDashDotDot + 1] = {
    u"Solid", u"RoundDot", u"SquareDot", u"Dash", u"DashDot", u"LongDash", u"LongDashDot", u"LongDashDotDot"};
const char16_t* const QMVGrObjHorizAlignmentTypeName[agohatRight + 1] = {u"Left", u"Centered", u"Right"};
const char16_t* const QMVGrObjWrapName[agowInFront + 1] = {u"InLine", u"_ParaLeft", u"_ParaRight", u"Behind",
                                                          u"InFront"};
const uint32_t TQMVMsoDefColorScheme[cscExtList + 1] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD,
                                                        0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646,
                                                        0x0000FF, 0x800080, 0x7F7F7F};

namespace {

// Numbers the objects of the process, made on any thread. No writer puts
// these numbers in a file: shapes keep the ids they were read with, and the
// writers number the rest themselves.
std::atomic<uint32_t> GGraphicObjCounter{0};

// Objects start with this empty set, so FEditPoints is not null and EditPoints can read through it
// without a check.
const TQMVGrEditPointArray CNoGrips;

}  // namespace

// The grip sets are built on first use and live until the program exits, so objects share them by
// pointer, and Assign copies that pointer alone.
const TQMVGrEditPointArray& QMVGripSetRotate() {
  static const TQMVGrEditPointArray s{agepRotate, agepNW,    agepN,     agepNE,    agepE,    agepSE,   agepS,
                                      agepSW,     agepW,     agepCropN, agepCropS, agepCropW, agepCropE};
  return s;
}

const TQMVGrEditPointArray& QMVGripSetShape() {
  static const TQMVGrEditPointArray s{agepRotate, agepNW, agepN, agepNE, agepE, agepSE, agepS, agepSW, agepW};
  return s;
}

// Has neither the rotate grip nor the crop grips. AddTextBox switches an object to this set.
const TQMVGrEditPointArray& QMVGripSetTextBox() {
  static const TQMVGrEditPointArray s{agepNW, agepN, agepNE, agepE, agepSE, agepS, agepSW, agepW};
  return s;
}

// ---- TQMVGraphicObj

int32_t TQMVGraphicObj::NextId() { return static_cast<int32_t>(GGraphicObjCounter++); }

TQMVGraphicObj::TQMVGraphicObj() : FId(NextId()), FEditPoints(&CNoGrips) {
  SetWidth(150);
  FHeight = 100;
}

TQMVGraphicObj::~TQMVGraphicObj() = default;

void TQMVGraphicObj::SetWidth(double AValue) {
  FWidth = AValue;
  // A fixed width ends a percentage width; SetHeight does the same for the height.
  FPercentWidth = 0;
  Precalc();
}

void TQMVGraphicObj::SetHeight(double AValue) {
  FHeight = AValue;
  FPercentHeight = 0;
  Precalc();
}

void TQMVGraphicObj::SetRotBox(double AXOffs, double AYOffs, double AWidth, double AHeight) {
  FRotXOffs = AXOffs;
  FRotYOffs = AYOffs;
  FRotWidth = AWidth;
  FRotHeight = AHeight;
}

TQMVGrEditPoint TQMVGraphicObj::EditPoints(int AIndex) const {
  if (AIndex < 0 || AIndex >= EditPointCount()) throw EQMVError("Index out of range");
  return (*FEditPoints)[static_cast<size_t>(AIndex)];
}

void TQMVGraphicObj::Assign(const TQMVGraphicObj& A) {
  if (&A == this) return;
  SetRotBox(A.FRotXOffs, A.FRotYOffs, A.FRotWidth, A.FRotHeight);
  FPosLeft = A.FPosLeft;
  FPosTop = A.FPosTop;
  // Size and percentage are copied field by field: going through SetWidth and SetHeight would
  // clear the percentages. The rotated box is copied above for the same reason, as no Precalc runs
  // here.
  FWidth = A.FWidth;
  FHeight = A.FHeight;
  FPercentLeft = A.FPercentLeft;
  FPercentTop = A.FPercentTop;
  FPercentWidth = A.FPercentWidth;
  FPercentHeight = A.FPercentHeight;
  FOMargLeft = A.FOMargLeft;
  FOMargTop = A.FOMargTop;
  FOMargRight = A.FOMargRight;
  FOMargBottom = A.FOMargBottom;
  FWrap = A.FWrap;
  FHorizPosType = A.FHorizPosType;
  FVertPosType = A.FVertPosType;
  FHorizPos = A.FHorizPos;
  FHorizPosRel = A.FHorizPosRel;
  FVertPosRel = A.FVertPosRel;
  FVertPos = A.FVertPos;
  FWidthRel = A.FWidthRel;
  FHeightRel = A.FHeightRel;
  FLockAnchor = A.FLockAnchor;
  FZIndex = A.FZIndex;
  FAlign = A.FAlign;
  if (A.FAdjust) AddAdjust(*A.FAdjust);
  FEditPoints = A.FEditPoints;
  FEditSyle = A.FEditSyle;
  FURL = A.FURL;
  FTitle = A.FTitle;
}

bool TQMVGraphicObj::Hit(double X, double Y) const {
  // Five pixels of slack on each side make thin objects easy to hit: a line one pixel high at y
  // 100 is hit from 95 to 106.
  return FPixAbsX - 5 <= X && X <= FPixAbsX + FPixRotWidth + 5 && FPixAbsY - 5 <= Y &&
         Y <= FPixAbsY + FPixRotHeight + 5;
}

// The result has default state until the caller runs Assign on it. The picture argument matters
// only to classes that override this method.
std::unique_ptr<TQMVGraphicObj> TQMVGraphicObj::CreateSame(TQMVShapeType* AShapeType, TQMVPicture*) const {
  switch (Type_()) {
    case agtLine: return std::make_unique<TQMVGraphicLine>();
    case agtRotate: return std::make_unique<TQMVGraphicRotate>();
    case agtRectangle: return std::make_unique<TQMVGraphicRectangle>();
    case agtHorizLine: return std::make_unique<TQMVGraphicHorizLine>();
    case agtRoundRect: return std::make_unique<TQMVGraphicRoundRect>();
    case agtEllipse: return std::make_unique<TQMVGraphicEllipse>();
    case agtShape:
      // Without a type from the caller, the copy points to the same shape type as this object. The
      // cast relies on agtShape being reported by shapes alone.
      return std::make_unique<TQMVGraphicShape>(AShapeType ? AShapeType
                                                           : static_cast<const TQMVGraphicShape*>(this)->ShapeType());
    default: return nullptr;  // pictures and barcodes make their own copies
  }
}

// Values are copied into a list of this object's own, replacing what it held, so two objects do
// not share one list.
void TQMVGraphicObj::AddAdjust(const TQMVIntegerList& AAdj) {
  if (!FAdjust) FAdjust = std::make_unique<TQMVIntegerList>();
  FAdjust->Assign(AAdj);
}

// Unlike AddAdjust, this overlays by position and keeps the rest: 10, 20, 30 updated with 15
// become 15, 20, 30. Values beyond the current count are appended.
void TQMVGraphicObj::UpdateAdjust(UStringView AAdj) {
  TQMVIntegerList given;
  given.SetAsString(UString(AAdj));
  if (!FAdjust) FAdjust = std::make_unique<TQMVIntegerList>();
  for (int i = 0; i < given.Count(); ++i) {
    if (i < FAdjust->Count())
      FAdjust->SetItems(i, given.Items(i));
    else
      FAdjust->Add(given.Items(i));
  }
}

// ---- TQMVGraphicLine

void TQMVGraphicLine::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicObj::Assign(AGraphicObj);
  // The cast gives null for a source that is not a line; then the common fields are taken over and
  // the stroke stays as it was. The other Assign overrides follow the same pattern.
  if (const auto* A = dynamic_cast<const TQMVGraphicLine*>(&AGraphicObj); A && A != this) {
    FStroked = A->FStroked;
    FStrokeWeight = A->FStrokeWeight;
    FStrokeColor = A->FStrokeColor;
    FLineStyle = A->FLineStyle;
    FLineDashStyle = A->FLineDashStyle;
  }
}

// Getter and setter use the same conversion, so RevRGB must undo itself for a colour to come back
// as it was set.
uint32_t TQMVGraphicLine::StrokeTColor() const { return RevRGB(FStrokeColor); }
void TQMVGraphicLine::SetStrokeTColor(uint32_t AValue) { FStrokeColor = RevRGB(AValue); }

// ---- TQMVGraphicRotate

TQMVGraphicRotate::TQMVGraphicRotate() {
  SetEditPoints(QMVGripSetRotate());
  // The base constructor cannot reach this class's Precalc; without it the
  // rotated box would describe a 150 x 0 object until the first size change.
  Precalc();
}

TQMVGraphicRotate::~TQMVGraphicRotate() = default;

void TQMVGraphicRotate::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicLine::Assign(AGraphicObj);
  if (const auto* A = dynamic_cast<const TQMVGraphicRotate*>(&AGraphicObj); A && A != this) {
    FAngle = A->FAngle;
    FFillColor = A->FFillColor;
    FFillAlpha = A->FFillAlpha;
    FFilled = A->FFilled;
    // The copy gets a new text box with no sub-document: the box's Assign takes margins, alignment
    // and fractions but not the owner, which has to be set afterwards.
    if (A->FTextBox) AddTextBox()->Assign(*A->FTextBox);
  }
}

bool TQMVGraphicRotate::Hit(double X, double Y) const {
  if (!TQMVGraphicObj::Hit(X, Y)) return false;
  // A point on the text area belongs to the text, so the object itself is hit only on the part
  // around it.
  return !(FTextBox && FTextBox->Hit(X, Y));
}

// Finds the upright box around the rotated object. The half diagonal r is turned to two
// neighbouring corners, at FAngle + a and FAngle - a; the other two mirror them, so the larger
// absolute value is half the extent. For 150 x 100 turned by a quarter circle, w is 50 and h is
// 75: the box is 100 x 150, with offsets -25 and 25.
void TQMVGraphicRotate::Precalc() {
  const double hw = Width() / 2;
  const double hh = Height() / 2;
  const double r = std::hypot(hw, hh);
  // An object of size 0, or with an infinite or NaN size, keeps its last rotated box; dividing by
  // r would give NaN.
  if (r == 0 || !std::isfinite(r)) return;
  const double a = std::atan2(hh / r, hw / r);
  const double w = std::max(std::fabs(std::cos(FAngle + a)), std::fabs(std::cos(FAngle - a))) * r;
  const double h = std::max(std::fabs(std::sin(FAngle + a)), std::fabs(std::sin(FAngle - a))) * r;
  SetRotBox(w - hw, h - hh, w * 2, h * 2);
}

void TQMVGraphicRotate::SetAngle(double AValue) {
  // The angle is in radians, as Precalc passes it straight to the trigonometric functions.
  FAngle = AValue;
  Precalc();
}

uint32_t TQMVGraphicRotate::FillTColor() const { return RevRGB(FFillColor); }
void TQMVGraphicRotate::SetFillTColor(uint32_t AValue) { FFillColor = RevRGB(AValue); }

uint32_t TQMVGraphicRotate::FillARGB() const {
  const double alpha = Fork(0.0, 1.0, FFillAlpha);
  // Alpha is limited to 0..1 first, so the result fits one byte. Half opaque gives 127.5, which
  // rounds to the even 128 in the default rounding mode.
  const auto a = static_cast<uint32_t>(std::nearbyint(255 * alpha));
  // The mask keeps bits above the 24 colour bits from adding to the alpha byte.
  return (a << 24) + (FFillColor & 0xFFFFFF);
}

// Makes a new box even when there is one, so a pointer from an earlier call is dangling
// afterwards. The arrow methods of TQMVGraphicShape return the existing object instead.
TQMVGrTextBox* TQMVGraphicRotate::AddTextBox() {
  FTextBox = std::make_unique<TQMVGrTextBox>(this);
  SetEditPoints(QMVGripSetTextBox());
  return FTextBox.get();
}

// ---- TQMVGraphicHorizLine

void TQMVGraphicHorizLine::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicRectangle::Assign(AGraphicObj);
  if (const auto* A = dynamic_cast<const TQMVGraphicHorizLine*>(&AGraphicObj); A && A != this) {
    FFullWidth = A->FFullWidth;
    FHAlign = A->FHAlign;
    FPercent = A->FPercent;
  }
}

void TQMVGraphicHorizLine::SetPercent(double AValue) { FPercent = Fork(0.0, 1.0, AValue); }

// ---- TQMVGraphicRoundRect

void TQMVGraphicRoundRect::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicRotate::Assign(AGraphicObj);
  if (const auto* A = dynamic_cast<const TQMVGraphicRoundRect*>(&AGraphicObj); A && A != this)
    FArcSize = A->FArcSize;
}

void TQMVGraphicRoundRect::SetArcSize(double AValue) { FArcSize = Fork(0.0, 1.0, AValue); }

UString TQMVGraphicRoundRect::StrArcSize() const { return FloatToStrInvariant(FArcSize * 100) + u"%"; }

// Both "25%" and "16384f" give 0.25, as the f form counts in 1/65536. An unreadable number before
// either suffix gives 0, and a text with no such suffix changes nothing.
void TQMVGraphicRoundRect::SetStrArcSize(UStringView AText) {
  if (AText.empty()) return;
  const UStringView number = AText.substr(0, AText.size() - 1);
  if (AText.back() == u'%')
    SetArcSize(XmlStrToFloatDef(number, 0) / 100);
  else if (AText.back() == u'f')
    SetArcSize(XmlStrToFloatDef(number, 0) / 65536);
}

// ---- TQMVGraphicShape

TQMVGraphicShape::TQMVGraphicShape(TQMVShapeType* AShapeType) : FShapeType(AShapeType) {
  SetEditPoints(QMVGripSetShape());
  // This is a second number, after the one the base constructor took for FId, so the two differ
  // for the same shape. Assign replaces this id with the source's.
  FShapeId = u"Shape " + IntToStr(NextId());
}

TQMVGraphicShape::~TQMVGraphicShape() = default;

// The shape type is not copied: it is given to the constructor, and the list's Assign has by then
// chosen one for its own store.
void TQMVGraphicShape::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicRotate::Assign(AGraphicObj);
  const auto* A = dynamic_cast<const TQMVGraphicShape*>(&AGraphicObj);
  if (!A || A == this) return;
  // Old arrows go first, so a source without arrows leaves none here. The self check above must
  // come before this, or an object would lose its own arrows.
  FStartArrow.reset();
  FEndArrow.reset();
  FShapeId = A->FShapeId;
  FShapeTitle = A->FShapeTitle;
  FDescription = A->FDescription;
  if (A->FStartArrow) AddStartArrow()->Assign(*A->FStartArrow);
  if (A->FEndArrow) AddEndArrow()->Assign(*A->FEndArrow);
  // Only the pointer is copied, so both shapes show the same picture. When the copy is made for
  // another list, TQMVGraphicObjList::Assign corrects the pointer afterwards.
  FPicture = A->FPicture;
  FIsWatermark = A->FIsWatermark;
  FTextPath = A->FTextPath;
}

TQMVGraphicArrow* TQMVGraphicShape::AddStartArrow() {
  if (!FStartArrow) FStartArrow = std::make_unique<TQMVGraphicArrow>();
  return FStartArrow.get();
}

TQMVGraphicArrow* TQMVGraphicShape::AddEndArrow() {
  if (!FEndArrow) FEndArrow = std::make_unique<TQMVGraphicArrow>();
  return FEndArrow.get();
}

void TQMVGraphicShape::SetAlt(UStringView AAlt) {
  constexpr UStringView CDescription = u" - Description: ";
  constexpr UStringView CTitle = u"Title: ";
  // The description is cut off first so that it does not become part of the title: "Title: Chart -
  // Description: Sales" gives "Chart" and "Sales". A marker that does not occur leaves its field
  // unchanged.
  if (const size_t p = AAlt.find(CDescription); p != UStringView::npos) {
    FDescription = UString(AAlt.substr(p + CDescription.size()));
    AAlt = AAlt.substr(0, p);
  }
  if (const size_t p = AAlt.find(CTitle); p != UStringView::npos) FShapeTitle = UString(AAlt.substr(p + CTitle.size()));
}

// ---- TQMVGraphicObjList

TQMVGraphicObjList::TQMVGraphicObjList(TQMVPictures* APictures, TQMVShapeTypes* AShapeTypes, bool AOwnsObjects)
    : FPictures(APictures), FShapeTypes(AShapeTypes), FOwnsObjects(AOwnsObjects) {}

// Picture objects hold a use of their stored picture until they are destroyed, so the picture
// store must outlive an owning list.
TQMVGraphicObjList::~TQMVGraphicObjList() { Clear(); }

TQMVGraphicObj* TQMVGraphicObjList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  return FItems[static_cast<size_t>(AIndex)];
}

// In an owning list this hands the object over: Clear will delete it, so the caller must not.
void TQMVGraphicObjList::Add(TQMVGraphicObj* AGrObject) {
  if (!AGrObject) throw EQMVError("Graphic object missing");
  FItems.push_back(AGrObject);
}

void TQMVGraphicObjList::Add(std::unique_ptr<TQMVGraphicObj> AGrObject) {
  // A list that does not own its objects would never delete this one, so it is refused and stays
  // with the caller's pointer.
  if (!FOwnsObjects) throw EQMVError("Object list does not own its objects");
  Add(AGrObject.get());
  // Released only after the raw Add has succeeded; if that throws, the unique pointer still frees
  // the object.
  AGrObject.release();
}

void TQMVGraphicObjList::Clear() {
  if (FOwnsObjects)
    for (TQMVGraphicObj* o : FItems) delete o;
  FItems.clear();
}

namespace {

// APicture as a picture of AStore: itself when it is AStore's already (or
// there is no store to take it), else the stored picture with the same bytes
// or a new copy. The copy's holder counts its own use, so the use the store
// adds to a picture it finds is given back.
TQMVPicture* RegisterPicture(TQMVPicture* APicture, TQMVPictures* AStore) {
  if (!APicture || !AStore || APicture->Owner() == AStore) return APicture;
  // The returned pointer does not tell a found picture from a new copy, but the count does: it
  // stays the same when an equal picture was already there.
  const int before = AStore->Count();
  TQMVPicture* stored = AStore->AddIfNotHas(*APicture);
  if (AStore->Count() == before) stored->_Release();
  return stored;
}

}  // namespace

// True means that a copy has a text box, and such a box still lacks its sub-document. Assigning a
// list to itself changes nothing and returns false.
bool TQMVGraphicObjList::Assign(const TQMVGraphicObjList& AList) {
  if (&AList == this) return false;
  if (!FOwnsObjects) throw EQMVError("Object list does not own its objects");
  // The old objects are gone from here on, even if copying a later object throws.
  Clear();
  bool hasTextBox = false;
  for (const TQMVGraphicObj* src : AList.FItems) {
    if (src->DoNotCopy()) continue;
    TQMVShapeType* type = nullptr;
    TQMVPicture* picture = nullptr;
    if (const auto* shape = dynamic_cast<const TQMVGraphicShape*>(src); shape && shape->ShapeType())
      type = FShapeTypes ? FShapeTypes->AddIfNotHas(*shape->ShapeType()) : shape->ShapeType();
    // Barcodes derive from the picture class, so they must be tested first; otherwise a barcode
    // would be registered as a plain picture and could end up sharing a stored one.
    if (const auto* barcode = dynamic_cast<const TQMVGraphicBarcode*>(src)) {
      // Every copy paints a canvas of its own, in this list's store.
      TQMVGraphicBMPCanvas* canvas = barcode->Canvas();
      picture = TQMVGraphicBarcode::CopyCanvas(*canvas, FPictures ? FPictures : canvas->Owner());
    } else if (const auto* pic = dynamic_cast<const TQMVGraphicPicture*>(src)) {
      picture = RegisterPicture(pic->Picture(), FPictures);
    }
    std::unique_ptr<TQMVGraphicObj> copy = src->CreateSame(type, picture);
    if (!copy) continue;  // a kind that cannot be copied here
    // Assign leaves the shape type or picture object's picture chosen above in place and fills in
    // the rest.
    copy->Assign(*src);
    // A shape's picture (not counted) moves into this list's store too; with
    // no store here it would be left pointing into another document.
    if (auto* shape = dynamic_cast<TQMVGraphicShape*>(copy.get()); shape && shape->Picture()) {
      if (FPictures)
        shape->SetPicture(RegisterPicture(shape->Picture(), FPictures));
      else if (FPictures != AList.FPictures)
        shape->SetPicture(nullptr);
    }
    if (const auto* rot = dynamic_cast<const TQMVGraphicRotate*>(copy.get()); rot && rot->TextBox())
      hasTextBox = true;
    Add(std::move(copy));
  }
  return hasTextBox;
}

// Takes the object out without deleting it; from an owning list the caller becomes its owner.
bool TQMVGraphicObjList::Snatch(TQMVGraphicObj* AGrObject) {
  const auto it = std::find(FItems.begin(), FItems.end(), AGrObject);
  if (it == FItems.end()) return false;
  FItems.erase(it);
  return true;
}

TQMVGraphicShape* TQMVGraphicObjList::FindShapeById(UStringView AId) const {
  for (TQMVGraphicObj* o : FItems)
    if (auto* s = dynamic_cast<TQMVGraphicShape*>(o); s && s->ShapeId() == AId) return s;
  return nullptr;
}

TQMVGraphicShape* TQMVGraphicObjList::FindWatermark() const {
  for (TQMVGraphicObj* o : FItems)
    if (auto* s = dynamic_cast<TQMVGraphicShape*>(o); s && s->IsWatermark()) return s;
  return nullptr;
}

// Where objects overlap, the earliest in the list wins; ZIndex is not looked at.
TQMVGraphicObj* TQMVGraphicObjList::Hit(double X, double Y) const {
  for (TQMVGraphicObj* o : FItems)
    if (o->Hit(X, Y)) return o;
  return nullptr;
}

// Looks only at objects wrapped by the paragraph on the left or right, so one lying behind or in
// front of the text does not hide them.
TQMVGraphicObj* TQMVGraphicObjList::HitPara(double X, double Y) const {
  for (TQMVGraphicObj* o : FItems)
    if ((o->Wrap() == agow_ParaLeft || o->Wrap() == agow_ParaRight) && o->Hit(X, Y)) return o;
  return nullptr;
}

TQMVGraphicObj* TQMVGraphicObjList::Selected() const {
  for (TQMVGraphicObj* o : FItems)
    if (o->State() == agosSelected) return o;
  return nullptr;
}

}  // namespace qmv
