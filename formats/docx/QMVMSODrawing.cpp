/*
 * Gives editable views of DrawingML fills, lines, colours and text on top of the binding elements
 * of a document. The views hold plain pointers into that tree and write straight through,
 * converting points, fractions and degrees to the file's integer units. Where a choice of elements
 * exists, changing the type drops the view first, then creates the new element, then wraps it
 * again. List views keep a second list in step with the binding list, so both must be changed
 * together. Wrapping or reading can itself add default elements to the tree, so even a getter may
 * alter the document.
 */
#include "formats/docx/QMVMSODrawing.h"

#include <algorithm>
#include <cmath>

#include "foundation/props/QMVColors.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace qmv {

using namespace dml;

// Stored as 0x00BBGGRR, so Swap turns 0x7D491F into 0x1F497D. By index: 0 and 1 are the first
// light and dark colour, 2 and 3 the second light and dark, 4 to 9 the accents, 10 and 11 the two
// hyperlink colours. AsRGB depends on this order.
const uint32_t Xc12DefColorScheme[13] = {0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0, 0x59BB9B,
                                         0xA26480, 0xC6AC4B, 0x4696F7, 0xFF0000, 0x800080, 0x7F7F7F};

namespace {

// File units: EMU per point, 100000 for a whole, and 60000 to a degree.
constexpr double kEmuPerPoint = 12700.0;
constexpr double kPercent = 100000.0;
constexpr double kDegree = 60000.0;
// Marks a numeric attribute that is absent. Getters must test for it before scaling, or an absent
// value turns into a huge number.
constexpr int32_t kNotSet = 2147483632;

// Clamping at 2147483000 keeps the cast defined and also keeps a computed value from ever
// equalling kNotSet. 2.5 becomes 2 and 3.5 becomes 4 in the default rounding mode.
int32_t Round(double v) {
  const double r = std::nearbyint(v);  // halves to even
  // NaN is the one value unequal to itself; it becomes 0.
  if (!(r == r)) return 0;
  return r > 2147483000.0 ? 2147483000 : r < -2147483000.0 ? -2147483000 : static_cast<int32_t>(r);
}

// 0x00BBGGRR to 0xRRGGBB.
uint32_t Swap(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Returns nullptr only when the group holds no colour or that colour has no transform list;
// TXLSDrwColor calls Ensure first to rule out the former.
TEG_ColorTransform* TransformOf(const TEG_ColorChoice& g) {
  if (g.FA_ScrgbClr) return g.FA_ScrgbClr->FA_EG_ColorTransform.get();
  if (g.FA_SrgbClr) return g.FA_SrgbClr->FA_EG_ColorTransform.get();
  if (g.FA_HslClr) return g.FA_HslClr->FA_EG_ColorTransform.get();
  if (g.FA_PrstClr) return g.FA_PrstClr->FA_EG_ColorTransform.get();
  if (g.FA_SchemeClr) return g.FA_SchemeClr->FA_EG_ColorTransform.get();
  if (g.FA_SysClr) return g.FA_SysClr->FA_EG_ColorTransform.get();
  return nullptr;
}

// A new colour element of another kind keeps the transforms of the old one.
template <typename TNew>
void MoveTransforms(TEG_ColorTransform* aOld, TNew* aNew) {
  if (!aOld || aOld == aNew->FA_EG_ColorTransform.get()) return;
  for (auto& it : aOld->FItems) aNew->FA_EG_ColorTransform->FItems.push_back(std::move(it));
}

// Swaps the colour element for another kind without losing its transforms, such as alpha or tint.
// The items are moved out before aMake runs, because aMake clears the group and destroys the old
// element together with its list.
template <typename TMake>
auto Replace(TEG_ColorChoice& g, TMake aMake) {
  std::vector<std::unique_ptr<TDmlColorTransformItem>> kept;
  if (TEG_ColorTransform* t = TransformOf(g)) kept = std::move(t->FItems);
  auto* made = aMake();
  made->FA_EG_ColorTransform->FItems = std::move(kept);
  return made;
}

// Searches afresh after each erase, since the indexes shift, and so removes duplicates of the name
// too.
void RemoveTransform(TEG_ColorTransform& t, UStringView aName) {
  for (int i = t.Find(aName); i >= 0; i = t.Find(aName)) t.FItems.erase(t.FItems.begin() + i);
}

TXLSDrwGradientFillDirection DirectionOf(const TCT_RelativeRect* aFill, const TCT_RelativeRect* aTile);

// A copy of a binding element, through the binding's own writer and reader:
// every attribute and child comes along without a copy routine per class.
template <typename T>
void CopyElement(const T& aFrom, T& aTo, const UString& aName) {
  // The cast is needed because the writer methods are not const; the source is only serialised.
  auto& from = const_cast<T&>(aFrom);
  from.CheckAssigned();
  TMemoryStream bytes;
  {
    // The inner block ends the writer's life before the bytes are read back.
    TBndWriteXML w;
    w.SaveToStream(bytes);
    // Both prefixes are declared on the wrapper element x, so that names such as a:latin or r:id
    // inside the copy resolve when the namespace-aware reader parses it.
    w.AddAttribute(u"xmlns:a", u"http://schemas.openxmlformats.org/drawingml/2006/main");
    w.AddAttribute(u"xmlns:r", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    w.BeginTag(u"x");
    from.WriteElement(w, aName);
    w.EndTag();
  }
  // Routes the reader: the first element, the wrapper x, is answered with this object itself, and
  // the next with the copy's target, which then receives the content.
  struct TRoot : TBNDBase {
    TRoot(TBNDDocBase* o, TBNDBase& t) : TBNDBase(o), FTarget(t) {}
    TBNDBase* HandleElement(TBNDReader&) override {
      if (!FIn) {
        FIn = true;
        return this;
      }
      return &FTarget;
    }
    TBNDBase& FTarget;
    bool FIn = false;
  };
  // Emptied first, so that nothing the target held before mixes with what is read.
  aTo.Clear();
  TBNDDocBase doc;
  TRoot root(&doc, aTo);
  TBNDReader reader(doc.Errors(), root);
  reader.SetNamespaced(true);
  // Writing left the position at the end; without the rewind the reader would find no data.
  bytes.SetPosition(0);
  reader.LoadFromStream(bytes);
}

// The tag name only has to serve the round trip, because the target is chosen by position and not
// by name. Source and target may therefore sit under differently named elements.
void CopyProps(const TCT_TextCharacterProperties& aFrom, TCT_TextCharacterProperties& aTo) {
  CopyElement(aFrom, aTo, u"a:rPr");
}

}  // namespace

// ---- colours ----

TXLSDrwColor::TXLSDrwColor(TEG_ColorChoice* aColorChoice) : FColorChoice(aColorChoice) { Ensure(); }

// Keeps the rule that the group holds a colour, with accent 1 as the default. It is const for the
// view, yet it may add an element to the document.
void TXLSDrwColor::Ensure() const {
  TEG_ColorChoice& g = *FColorChoice;
  if (!g.FA_ScrgbClr && !g.FA_SrgbClr && !g.FA_HslClr && !g.FA_SysClr && !g.FA_SchemeClr && !g.FA_PrstClr)
    g.Create_A_SchemeClr()->FVal = stscvAccent1;
}

// Callers use the result without a null check and rely on Ensure having run here.
TEG_ColorTransform* TXLSDrwColor::ColorTransform() const {
  Ensure();
  return TransformOf(*FColorChoice);
}

// Ensure guarantees one of the six members, so what remains after the tests is the system colour.
TXLSDrwColorType TXLSDrwColor::ColorType() const {
  Ensure();
  const TEG_ColorChoice& g = *FColorChoice;
  if (g.FA_ScrgbClr || g.FA_SrgbClr) return xdctRGB;
  if (g.FA_HslClr) return xdctHSL;
  if (g.FA_PrstClr) return xdctPreset;
  if (g.FA_SchemeClr) return xdctScheme;
  return xdctSystem;
}

// Gives the base colour as 0xRRGGBB. Tint, shade and other transforms are not applied, and scheme
// colours come from the fixed table instead of the document's theme.
uint32_t TXLSDrwColor::AsRGB() const {
  Ensure();
  const TEG_ColorChoice& g = *FColorChoice;
  if (g.FA_ScrgbClr) return static_cast<uint32_t>(g.FA_ScrgbClr->GetRGB());
  // An FVal of -16 is read as no value and gives black; otherwise only the lower 24 bits count.
  if (g.FA_SrgbClr) return g.FA_SrgbClr->FVal == -16 ? 0 : static_cast<uint32_t>(g.FA_SrgbClr->FVal) & 0xFFFFFF;
  if (g.FA_HslClr) return HSLToRGB(static_cast<uint32_t>(g.FA_HslClr->GetHSL()));
  if (g.FA_PrstClr) return 0xFFFFFF;
  if (g.FA_SchemeClr) {
    // Background entries are the light colours, text entries the dark ones.
    switch (g.FA_SchemeClr->FVal) {
      case stscvAccent1: case stscvAccent2: case stscvAccent3: case stscvAccent4: case stscvAccent5:
      case stscvAccent6: case stscvHlink: case stscvFolHlink:
        // Relies on the enum running without gaps from accent 1 to the followed hyperlink. Accent
        // 3 gives index 4 + 2 = 6, so 0x59BB9B, swapped to 0x9BBB59.
        return Swap(Xc12DefColorScheme[4 + (g.FA_SchemeClr->FVal - stscvAccent1)]);
      case stscvDk1: case stscvTx1: return Swap(Xc12DefColorScheme[1]);
      case stscvLt1: case stscvBg1: return Swap(Xc12DefColorScheme[0]);
      case stscvDk2: case stscvTx2: return Swap(Xc12DefColorScheme[3]);
      case stscvLt2: case stscvBg2: return Swap(Xc12DefColorScheme[2]);
      default: return 0xFFFFFF;
    }
  }
  return 0;
}

// An element that is already of this kind is kept and only its value changes. Otherwise it is
// replaced through Replace, so an alpha set earlier survives. The other colour setters follow the
// same pattern.
void TXLSDrwColor::SetAsRGB(uint32_t aValue) {
  TEG_ColorChoice& g = *FColorChoice;
  TCT_SRgbColor* c = g.FA_SrgbClr ? g.FA_SrgbClr.get() : Replace(g, [&] {
    g.Clear();
    return g.Create_A_SrgbClr();
  });
  c->FVal = static_cast<int32_t>(aValue & 0xFFFFFF);
}

// Without an alpha transform the colour is opaque. An alpha of 50000 gives 127.5, rounded to the
// even 128, so the top byte is 0x80.
uint32_t TXLSDrwColor::AsARGB() const {
  const TEG_ColorTransform* t = ColorTransform();
  const double alpha = t->GetAsDouble(u"alpha");
  const uint32_t a = std::isnan(alpha) ? 255u : static_cast<uint32_t>(std::clamp(Round(alpha / kPercent * 255.0), 0, 255));
  return (a << 24) | AsRGB();
}

// Inverse of AsARGB: 128 becomes 50196, which reads back as 128. Fully opaque is stored by leaving
// the transform out.
void TXLSDrwColor::SetAsARGB(uint32_t aValue) {
  TEG_ColorTransform* t = ColorTransform();
  const uint32_t a = aValue >> 24;
  if (a == 255) {
    RemoveTransform(*t, u"alpha");
  } else {
    t->SetAsInteger(u"alpha", Round(a / 255.0 * kPercent));
  }
  // Just the two RGB kinds take the colour bytes here; other kinds keep their colour and take the
  // alpha.
  if (FColorChoice->FA_SrgbClr) FColorChoice->FA_SrgbClr->FVal = static_cast<int32_t>(aValue & 0xFFFFFF);
  if (FColorChoice->FA_ScrgbClr) FColorChoice->FA_ScrgbClr->SetRGB(static_cast<int32_t>(aValue & 0xFFFFFF));
}

// There is no conversion between kinds: this and the getters for system, scheme and preset throw
// when the colour is of another kind, so test ColorType first.
uint32_t TXLSDrwColor::AsHSL() const {
  Ensure();
  if (!FColorChoice->FA_HslClr) throw EQMVError(u"Color is not HSL");
  return static_cast<uint32_t>(FColorChoice->FA_HslClr->GetHSL());
}

void TXLSDrwColor::SetAsHSL(uint32_t aValue) {
  TEG_ColorChoice& g = *FColorChoice;
  TCT_HslColor* c = g.FA_HslClr ? g.FA_HslClr.get() : Replace(g, [&] {
    g.Clear();
    return g.Create_A_HslClr();
  });
  c->SetHSL(static_cast<int32_t>(aValue));
}

TST_SystemColorVal TXLSDrwColor::AsSystem() const {
  Ensure();
  if (!FColorChoice->FA_SysClr) throw EQMVError(u"Color is not System");
  return FColorChoice->FA_SysClr->FVal;
}

void TXLSDrwColor::SetAsSystem(TST_SystemColorVal aValue) {
  TEG_ColorChoice& g = *FColorChoice;
  TCT_SystemColor* c = g.FA_SysClr ? g.FA_SysClr.get() : Replace(g, [&] {
    g.Clear();
    return g.Create_A_SysClr();
  });
  c->FVal = aValue;
}

TST_SchemeColorVal TXLSDrwColor::AsScheme() const {
  Ensure();
  if (!FColorChoice->FA_SchemeClr) throw EQMVError(u"Color is not Scheme");
  return FColorChoice->FA_SchemeClr->FVal;
}

void TXLSDrwColor::SetAsScheme(TST_SchemeColorVal aValue) {
  TEG_ColorChoice& g = *FColorChoice;
  TCT_SchemeColor* c = g.FA_SchemeClr ? g.FA_SchemeClr.get() : Replace(g, [&] {
    g.Clear();
    return g.Create_A_SchemeClr();
  });
  c->FVal = aValue;
}

TST_PresetColorVal TXLSDrwColor::AsPreset() const {
  Ensure();
  if (!FColorChoice->FA_PrstClr) throw EQMVError(u"Color is not Preset");
  return FColorChoice->FA_PrstClr->FVal;
}

void TXLSDrwColor::SetAsPreset(TST_PresetColorVal aValue) {
  TEG_ColorChoice& g = *FColorChoice;
  TCT_PresetColor* c = g.FA_PrstClr ? g.FA_PrstClr.get() : Replace(g, [&] {
    g.Clear();
    return g.Create_A_PrstClr();
  });
  c->FVal = aValue;
}

double TXLSDrwColor::Transparency() const {
  const double alpha = ColorTransform()->GetAsDouble(u"alpha");
  return std::isnan(alpha) ? 0.0 : alpha / 1000.0;
}

void TXLSDrwColor::SetTransparency(double aValue) {
  TEG_ColorTransform* t = ColorTransform();
  if (aValue <= 0) {
    RemoveTransform(*t, u"alpha");
    return;
  }
  t->SetAsInteger(u"alpha", Round(std::min(aValue, 100.0) * 1000.0));
}

// ---- fills ----

TXLSDrwFillSolid::TXLSDrwFillSolid(TCT_SolidColorFillProperties* aFill)
    : TXLSDrwFill(xdftSolid), FColor(std::make_unique<TXLSDrwColor>(aFill->FA_EG_ColorChoice.get())), FFill(aFill) {}

TXLSDrwFillGradientStop::TXLSDrwFillGradientStop(TCT_GradientStop* aStop)
    : FStop(aStop), FColor(std::make_unique<TXLSDrwColor>(aStop->FA_EG_ColorChoice.get())) {}

// The position is a fraction of the gradient's length, 35000 in the file being 0.35; an absent one
// reads as the start.
double TXLSDrwFillGradientStop::StopPosition() const { return FStop->FPos == kNotSet ? 0.0 : FStop->FPos / kPercent; }

void TXLSDrwFillGradientStop::SetStopPosition(double aValue) { FStop->FPos = Round(aValue * kPercent); }

// A gradient needs two stops at least. A list with fewer is replaced by the default three, so
// merely wrapping such a fill changes the document.
TXLSDrwFillGradientStops::TXLSDrwFillGradientStops(TCT_GradientStopList* aGSList) : FGSList(aGSList) {
  TCT_GradientStopBndList* list = FGSList->FA_GsBndList.get();
  if (!list || list->Count() < 2) {
    Clear();
    return;
  }
  for (int i = 0; i < list->Count(); ++i) FItems.push_back(std::make_unique<TXLSDrwFillGradientStop>(list->Items(i)));
}

// at() checks the range, so a wrong index throws std::out_of_range.
TXLSDrwFillGradientStop& TXLSDrwFillGradientStops::Items(int aIndex) const {
  return *FItems.at(static_cast<size_t>(aIndex));
}

// Appends to the binding list and the view list in one go, which keeps equal indexes pointing at
// the same stop.
TXLSDrwFillGradientStop& TXLSDrwFillGradientStops::Add() {
  if (!FGSList->FA_GsBndList) FGSList->Create_A_GsBndList();
  FItems.push_back(std::make_unique<TXLSDrwFillGradientStop>(FGSList->FA_GsBndList->Add()));
  return *FItems.back();
}

void TXLSDrwFillGradientStops::Remove(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw EQMVError(u"List index out of bounds");
  // The binding list removes nothing: a new one takes copies of the other stops.
  TCT_GradientStopBndList* old = FGSList->FA_GsBndList.release();
  // The old list is held until the function ends, since its stops are the source of the copies
  // below.
  std::unique_ptr<TCT_GradientStopBndList> keep(old);
  FGSList->Create_A_GsBndList();
  // The views point into the old list and have to go before it dies. References handed out by
  // Items earlier are invalid after this call.
  FItems.clear();
  for (int i = 0; i < keep->Count(); ++i) {
    if (i == aIndex) continue;
    TCT_GradientStop* stop = FGSList->FA_GsBndList->Add();
    CopyElement(*keep->Items(i), *stop, u"a:gs");
    FItems.push_back(std::make_unique<TXLSDrwFillGradientStop>(stop));
  }
}

// Clearing does not leave an empty list but the default gradient: accent 1 at positions 0, 0.5 and
// 1 with falling tint. The view list is emptied before the binding list is created anew.
void TXLSDrwFillGradientStops::Clear() {
  FItems.clear();
  FGSList->Create_A_GsBndList();
  const double pos[3] = {0.0, 0.5, 1.0};
  const int32_t tint[3] = {66000, 44500, 23500};
  for (int i = 0; i < 3; ++i) {
    TXLSDrwFillGradientStop& s = Add();
    s.SetStopPosition(pos[i]);
    s.Color().SetAsScheme(stscvAccent1);
    s.Color().ColorTransform()->SetAsInteger(u"tint", tint[i]);
    s.Color().ColorTransform()->SetAsInteger(u"satMod", 160000);
  }
}

// Creating a missing stop list here lets the stops constructor fill it with the defaults.
TXLSDrwFillGradient::TXLSDrwFillGradient(TCT_GradientFillProperties* aFill)
    : TXLSDrwFill(xdftGradient), FFill(aFill) {
  FStops = std::make_unique<TXLSDrwFillGradientStops>(FFill->GetOrCreate_A_GsLst());
}

// Not const, because a gradient without any shade element is given a linear one. A path whose kind
// is neither circle nor rectangle counts as a plain path gradient.
TXLSDrwGradientFillType TXLSDrwFillGradient::GradientType() {
  TEG_ShadeProperties& shade = *FFill->FA_EG_ShadeProperties;
  if (shade.FA_Lin) return xdgftLinear;
  if (shade.FA_Path) {
    switch (shade.FA_Path->FPath) {
      case stpstCircle: return xdgftRadial;
      case stpstRect: return xdgftRectangular;
      default: return xdgftPath;
    }
  }
  shade.Create_A_Lin();
  return xdgftLinear;
}

// Clearing the shade group discards the angle or the focus rectangle of the former type, so set
// the type first and the angle or direction afterwards.
void TXLSDrwFillGradient::SetGradientType(TXLSDrwGradientFillType aValue) {
  if (GradientType() == aValue) return;
  TEG_ShadeProperties& shade = *FFill->FA_EG_ShadeProperties;
  shade.Clear();
  if (aValue == xdgftLinear) {
    shade.Create_A_Lin();
    // The tile rectangle goes with the path directions set in SetDirection, so a linear gradient
    // drops it.
    FFill->FA_TileRect.reset();
    return;
  }
  shade.Create_A_Path()->FPath = aValue == xdgftRadial ? stpstCircle : aValue == xdgftRectangular ? stpstRect : stpstShape;
}

// 16200000 reads as 270 degrees. Gradients that are not linear, and linear ones without an angle,
// give 0.
double TXLSDrwFillGradient::Angle() const {
  const TCT_LinearShadeProperties* lin = FFill->FA_EG_ShadeProperties->FA_Lin.get();
  return lin && lin->FAng != kNotSet ? lin->FAng / kDegree : 0.0;
}

// Has no effect unless the gradient is linear at this moment.
void TXLSDrwFillGradient::SetAngle(double aValue) {
  if (TCT_LinearShadeProperties* lin = FFill->FA_EG_ShadeProperties->FA_Lin.get()) lin->FAng = Round(aValue * kDegree);
}

// An absent attribute is not 1 and so reads as false.
bool TXLSDrwFillGradient::RotateWithShape() const { return FFill->FRotWithShape == 1; }

void TXLSDrwFillGradient::SetRotateWithShape(bool aValue) { FFill->FRotWithShape = aValue ? 1 : 0; }

namespace {

struct TDirRects {
  TXLSDrwGradientFillDirection dir;
  int32_t fill[4];  // l, t, r, b
  bool hasTile;
  int32_t tile[4];
};

// SetDirection writes these rectangles and DirectionOf looks them up, so each direction survives a
// round trip only while its fill and tile pair is unique here. Values are 100000ths: the centre
// row insets 50 % from each side, which meets in the middle point.
constexpr TDirRects kDirections[] = {
    {xdgfdTopLeft, {100000, 0, 0, 100000}, true, {0, -100000, -100000, 0}},
    {xdgfdTopRight, {0, 0, 100000, 100000}, true, {-100000, -100000, 0, 0}},
    {xdgfdBottomLeft, {0, 100000, 100000, 0}, true, {-100000, 0, 0, -100000}},
    {xdgfdBottomRight, {100000, 100000, 0, 0}, true, {0, 0, -100000, -100000}},
    {xdgfdCentre, {50000, 50000, 50000, 50000}, false, {0, 0, 0, 0}},
};

// Compares exactly; a rectangle that is off by one unit matches no direction.
bool Is(const TCT_RelativeRect& r, const int32_t (&v)[4]) { return r.FL == v[0] && r.FT == v[1] && r.FR == v[2] && r.FB == v[3]; }

TXLSDrwGradientFillDirection DirectionOf(const TCT_RelativeRect* aFill, const TCT_RelativeRect* aTile) {
  for (const TDirRects& d : kDirections) {
    if (!Is(*aFill, d.fill)) continue;
    // A direction with a tile needs that very tile. The centre accepts a missing tile or one of
    // zeros.
    if (d.hasTile ? (aTile && Is(*aTile, d.tile)) : (!aTile || Is(*aTile, d.tile))) return d.dir;
  }
  return xdgfdNone;
}

}  // namespace

// Linear gradients express their direction as an angle, so they report none here, as do plain path
// gradients.
TXLSDrwGradientFillDirection TXLSDrwFillGradient::Direction() {
  const TXLSDrwGradientFillType type = GradientType();
  const TCT_PathShadeProperties* path = FFill->FA_EG_ShadeProperties->FA_Path.get();
  if ((type != xdgftRadial && type != xdgftRectangular) || !path || !path->FA_FillToRect) return xdgfdNone;
  return DirectionOf(path->FA_FillToRect.get(), FFill->FA_TileRect.get());
}

void TXLSDrwFillGradient::SetDirection(TXLSDrwGradientFillDirection aValue) {
  const TXLSDrwGradientFillType type = GradientType();
  TEG_ShadeProperties& shade = *FFill->FA_EG_ShadeProperties;
  if (type == xdgftLinear) {
    // Indexed by the enum value, so the table needs one entry per direction, in enum order.
    static constexpr int kAngles[] = {0, 0, 45, 135, 315, 225};
    shade.Clear();
    TCT_LinearShadeProperties* lin = shade.Create_A_Lin();
    if (aValue != xdgfdNone) lin->FAng = Round(kAngles[aValue] * kDegree);
    return;
  }
  if (type == xdgftPath) return;
  // Remembered before Clear destroys the path element, to be put back on the new one. The element
  // exists, because the linear and plain path types have already returned.
  const TST_PathShadeType kind = shade.FA_Path->FPath;
  shade.Clear();
  if (aValue == xdgfdNone) {
    FFill->FA_TileRect.reset();
    return;
  }
  TCT_PathShadeProperties* path = shade.Create_A_Path();
  path->FPath = kind;
  for (const TDirRects& d : kDirections) {
    if (d.dir != aValue) continue;
    // The table holds left, top, right, bottom, while the indexes 0, 2, 1, 3 hand over left,
    // right, top, bottom.
    path->Create_A_FillToRect()->SetValues(d.fill[0], d.fill[2], d.fill[1], d.fill[3]);
    if (d.hasTile)
      FFill->Create_A_TileRect()->SetValues(d.tile[0], d.tile[2], d.tile[1], d.tile[3]);
    else
      FFill->FA_TileRect.reset();
  }
}

// Offsets are fractions of the shape's size, 25000 being 0.25. Without a fill rectangle they read
// 0, and the first setter call creates it.
double TXLSDrwFillPictStretchOpts::OffsetLeft() const { return FStretch->FA_FillRect ? FStretch->FA_FillRect->FL / kPercent : 0; }
double TXLSDrwFillPictStretchOpts::OffsetTop() const { return FStretch->FA_FillRect ? FStretch->FA_FillRect->FT / kPercent : 0; }
double TXLSDrwFillPictStretchOpts::OffsetRight() const { return FStretch->FA_FillRect ? FStretch->FA_FillRect->FR / kPercent : 0; }
double TXLSDrwFillPictStretchOpts::OffsetBottom() const { return FStretch->FA_FillRect ? FStretch->FA_FillRect->FB / kPercent : 0; }
void TXLSDrwFillPictStretchOpts::SetOffsetLeft(double v) { FStretch->GetOrCreate_A_FillRect()->FL = Round(v * kPercent); }
void TXLSDrwFillPictStretchOpts::SetOffsetTop(double v) { FStretch->GetOrCreate_A_FillRect()->FT = Round(v * kPercent); }
void TXLSDrwFillPictStretchOpts::SetOffsetRight(double v) { FStretch->GetOrCreate_A_FillRect()->FR = Round(v * kPercent); }
void TXLSDrwFillPictStretchOpts::SetOffsetBottom(double v) { FStretch->GetOrCreate_A_FillRect()->FB = Round(v * kPercent); }

namespace {
// Undoes the scaling of a file value and substitutes unset for an absent one, so that the marker
// never reaches a caller.
double Val(int32_t v, double scale, double unset = 0) { return v == kNotSet ? unset : v / scale; }
}  // namespace

// Offsets are in points: 25400 EMU read as 2.
double TXLSDrwFillPictTileOpts::OffsetX() const { return Val(FTile->FTx, kEmuPerPoint); }
double TXLSDrwFillPictTileOpts::OffsetY() const { return Val(FTile->FTy, kEmuPerPoint); }
void TXLSDrwFillPictTileOpts::SetOffsetX(double v) { FTile->FTx = Round(v * kEmuPerPoint); }
void TXLSDrwFillPictTileOpts::SetOffsetY(double v) { FTile->FTy = Round(v * kEmuPerPoint); }
// An absent scale means original size, hence 1.0 and not 0.
double TXLSDrwFillPictTileOpts::ScaleX() const { return Val(FTile->FSx, kPercent, 1.0); }
double TXLSDrwFillPictTileOpts::ScaleY() const { return Val(FTile->FSy, kPercent, 1.0); }
void TXLSDrwFillPictTileOpts::SetScaleX(double v) { FTile->FSx = Round(v * kPercent); }
void TXLSDrwFillPictTileOpts::SetScaleY(double v) { FTile->FSy = Round(v * kPercent); }
void TXLSDrwFillPictTileOpts::SetScale(double v) {
  SetScaleX(v);
  SetScaleY(v);
}
TST_RectAlignment TXLSDrwFillPictTileOpts::Alignment() const { return FTile->FAlgn; }
void TXLSDrwFillPictTileOpts::SetAlignment(TST_RectAlignment v) { FTile->FAlgn = v; }
// The two enums must keep the same order for this cast. Values past the last real mode stand for
// an absent attribute and read as no mirroring.
TXLSDrwMirrorType TXLSDrwFillPictTileOpts::MirrorType() const {
  return FTile->FFlip <= sttfmXy ? static_cast<TXLSDrwMirrorType>(FTile->FFlip) : xdmtNone;
}
void TXLSDrwFillPictTileOpts::SetMirrorType(TXLSDrwMirrorType v) { FTile->FFlip = static_cast<TST_TileFlipMode>(v); }

// Just one of FStretch and FTile is set from here on, which tells how the picture fills the shape.
// Without a stretch element the picture is tiled.
TXLSDrwFillPicture::TXLSDrwFillPicture(TCT_BlipFillProperties* aBlip) : TXLSDrwFill(xdftPicture), FBlip(aBlip) {
  TEG_FillModeProperties& mode = *FBlip->FA_EG_FillModeProperties;
  if (mode.FA_Stretch)
    FStretch = std::make_unique<TXLSDrwFillPictStretchOpts>(mode.FA_Stretch.get());
  else
    FTile = std::make_unique<TXLSDrwFillPictTileOpts>(mode.Create_A_Tile());
}

// Asking for the mode already in force changes nothing and keeps its settings. A switch drops the
// old view before the new element is created, and starts from that element's defaults.
void TXLSDrwFillPicture::SetTilePicture(bool aValue) {
  TEG_FillModeProperties& mode = *FBlip->FA_EG_FillModeProperties;
  if (aValue && !FTile) {
    FStretch.reset();
    FTile = std::make_unique<TXLSDrwFillPictTileOpts>(mode.Create_A_Tile());
  } else if (!aValue && !FStretch) {
    FTile.reset();
    FStretch = std::make_unique<TXLSDrwFillPictStretchOpts>(mode.Create_A_Stretch());
  }
}

bool TXLSDrwFillPicture::RorateWithShape() const { return FBlip->FRotWithShape == 1; }

void TXLSDrwFillPicture::SetRorateWithShape(bool aValue) { FBlip->FRotWithShape = aValue ? 1 : 0; }

namespace {

// The static_cast trusts the kind tag, so the caller has to name the class that belongs to aKind.
// The first effect of that kind wins.
template <typename T>
T* FindEffect(TCT_Blip* aBlip, uint16_t aKind) {
  if (!aBlip) return nullptr;
  for (auto& it : aBlip->FEffects)
    if (it.kind == aKind) return static_cast<T*>(it.obj.get());
  return nullptr;
}

void RemoveEffect(TCT_Blip* aBlip, uint16_t aKind) {
  if (!aBlip) return;
  auto& v = aBlip->FEffects;
  // The index advances only when nothing was erased, or the effect after an erased one would be
  // skipped.
  for (size_t i = 0; i < v.size();)
    if (v[i].kind == aKind)
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
}

}  // namespace

// Brightness and contrast share one luminance element, 20000 there being 0.2; without it both read
// 0.
double TXLSDrwFillPicture::Brightness() const {
  const auto* lum = FindEffect<TCT_LuminanceEffect>(FBlip->FA_Blip.get(), TCT_Blip::ik15_a_lum);
  return lum ? lum->FBright / kPercent : 0.0;
}

double TXLSDrwFillPicture::Contrast() const {
  const auto* lum = FindEffect<TCT_LuminanceEffect>(FBlip->FA_Blip.get(), TCT_Blip::ik15_a_lum);
  return lum ? lum->FContrast / kPercent : 0.0;
}

void TXLSDrwFillPicture::SetBrightness(double aValue) {
  TCT_Blip* blip = FBlip->GetOrCreate_A_Blip();
  auto* lum = FindEffect<TCT_LuminanceEffect>(blip, TCT_Blip::ik15_a_lum);
  if (!lum) lum = blip->Add_a_lum();
  lum->FBright = Round(aValue * kPercent);
  // With both values back at 0 the element has no effect and is removed. The pointer lum is
  // invalid after this.
  if (lum->FBright == 0 && lum->FContrast == 0) RemoveEffect(blip, TCT_Blip::ik15_a_lum);
}

void TXLSDrwFillPicture::SetContrast(double aValue) {
  TCT_Blip* blip = FBlip->GetOrCreate_A_Blip();
  auto* lum = FindEffect<TCT_LuminanceEffect>(blip, TCT_Blip::ik15_a_lum);
  if (!lum) lum = blip->Add_a_lum();
  // Touches contrast alone, so a brightness already in the shared element stays.
  lum->FContrast = Round(aValue * kPercent);
  if (lum->FBright == 0 && lum->FContrast == 0) RemoveEffect(blip, TCT_Blip::ik15_a_lum);
}

double TXLSDrwFillPicture::Transparency() const {
  const auto* a = FindEffect<TCT_AlphaModulateFixedEffect>(FBlip->FA_Blip.get(), TCT_Blip::ik5_a_alphaModFix);
  return a ? a->FAmt / kPercent : 0.0;
}

void TXLSDrwFillPicture::SetTransparency(double aValue) {
  TCT_Blip* blip = FBlip->GetOrCreate_A_Blip();
  if (aValue <= 0) {
    RemoveEffect(blip, TCT_Blip::ik5_a_alphaModFix);
    return;
  }
  auto* a = FindEffect<TCT_AlphaModulateFixedEffect>(blip, TCT_Blip::ik5_a_alphaModFix);
  if (!a) a = blip->Add_a_alphaModFix();
  a->FAmt = Round(std::min(aValue, 1.0) * kPercent);
}

namespace {

// The facade fill of a group's present member; pattern and group fills read
// as no fill but stay in the group untouched.
template <typename TGroup>
std::unique_ptr<TXLSDrwFill> WrapFill(TGroup& g) {
  // Solid comes before gradient when a group holds both. A pattern yields a view with a null
  // element, the sign that the group holds something this view cannot show.
  if (g.FA_SolidFill) return std::make_unique<TXLSDrwFillSolid>(g.FA_SolidFill.get());
  if (g.FA_GradFill) return std::make_unique<TXLSDrwFillGradient>(g.FA_GradFill.get());
  if (g.FA_PattFill) return std::make_unique<TXLSDrwFillNone>(nullptr);
  // An empty group is given an explicit no-fill element, so wrapping can write to the document.
  return std::make_unique<TXLSDrwFillNone>(g.FA_NoFill ? g.FA_NoFill.get() : g.Create_A_NoFill());
}

}  // namespace

// Picture and group fills are handled here because WrapFill also serves the line group and does
// not test for them. They count only when no solid or gradient fill is present.
TXLSDrwFillChoice::TXLSDrwFillChoice(TEG_FillProperties* aFillChoice) : FFillChoice(aFillChoice) {
  TEG_FillProperties& g = *FFillChoice;
  if (g.FA_BlipFill && !g.FA_SolidFill && !g.FA_GradFill)
    FFill = std::make_unique<TXLSDrwFillPicture>(g.FA_BlipFill.get());
  else if (g.FA_GrpFill && !g.FA_SolidFill && !g.FA_GradFill && !g.FA_NoFill)
    FFill = std::make_unique<TXLSDrwFillNone>(nullptr);
  else
    FFill = WrapFill(g);
}

void TXLSDrwFillChoice::SetFillType(TXLSDrwFillType aValue) {
  // An unchanged type returns early and keeps the settings. The exception is no fill over a
  // pattern or group fill: that view reports none but has a null FFill, and the request must go on
  // to replace the hidden fill.
  if (aValue == FillType() && !(aValue == xdftNone && !AsNone().FFill)) return;
  // The old view points into the element that is about to be replaced, so it goes first.
  // References from the As methods end here too.
  FFill.reset();
  TEG_FillProperties& g = *FFillChoice;
  switch (aValue) {
    case xdftSolid: FFill = std::make_unique<TXLSDrwFillSolid>(g.Create_A_SolidFill()); break;
    case xdftGradient: FFill = std::make_unique<TXLSDrwFillGradient>(g.Create_A_GradFill()); break;
    case xdftPicture: FFill = std::make_unique<TXLSDrwFillPicture>(g.Create_A_BlipFill()); break;
    default: FFill = std::make_unique<TXLSDrwFillNone>(g.Create_A_NoFill()); break;
  }
}

// The type check makes the static_cast valid; ask FillType first to avoid the exception.
TXLSDrwFillNone& TXLSDrwFillChoice::AsNone() const {
  if (FFill->FillType() != xdftNone) throw EQMVError(u"Fill is not None Fill");
  return static_cast<TXLSDrwFillNone&>(*FFill);
}

TXLSDrwFillSolid& TXLSDrwFillChoice::AsSolid() const {
  if (FFill->FillType() != xdftSolid) throw EQMVError(u"Fill is not Solid Fill");
  return static_cast<TXLSDrwFillSolid&>(*FFill);
}

TXLSDrwFillGradient& TXLSDrwFillChoice::AsGradient() const {
  if (FFill->FillType() != xdftGradient) throw EQMVError(u"Fill is not Gradient Fill");
  return static_cast<TXLSDrwFillGradient&>(*FFill);
}

TXLSDrwFillPicture& TXLSDrwFillChoice::AsPicture() const {
  if (FFill->FillType() != xdftPicture) throw EQMVError(u"Fill is not Pictuer Fill");
  return static_cast<TXLSDrwFillPicture&>(*FFill);
}

TXLSDrwLineFillChoice::TXLSDrwLineFillChoice(TEG_LineFillProperties* aFillChoice)
    : FFillChoice(aFillChoice), FFill(WrapFill(*aFillChoice)) {}

// A picture is refused before anything changes, so the line keeps its fill after the exception.
void TXLSDrwLineFillChoice::SetFillType(TXLSDrwFillType aValue) {
  if (aValue == xdftPicture) throw EQMVError(u"Lines can not have picture fill");
  // Lets a pattern fill be replaced by a real no-fill, as in TXLSDrwFillChoice.
  if (aValue == FillType() && !(aValue == xdftNone && !AsNone().FFill)) return;
  FFill.reset();
  TEG_LineFillProperties& g = *FFillChoice;
  switch (aValue) {
    case xdftSolid: FFill = std::make_unique<TXLSDrwFillSolid>(g.Create_A_SolidFill()); break;
    case xdftGradient: FFill = std::make_unique<TXLSDrwFillGradient>(g.Create_A_GradFill()); break;
    default: FFill = std::make_unique<TXLSDrwFillNone>(g.Create_A_NoFill()); break;
  }
}

TXLSDrwFillNone& TXLSDrwLineFillChoice::AsNone() const {
  if (FFill->FillType() != xdftNone) throw EQMVError(u"Fill is not No Fill");
  return static_cast<TXLSDrwFillNone&>(*FFill);
}

TXLSDrwFillSolid& TXLSDrwLineFillChoice::AsSolid() const {
  if (FFill->FillType() != xdftSolid) throw EQMVError(u"Fill is not Solid Fill");
  return static_cast<TXLSDrwFillSolid&>(*FFill);
}

TXLSDrwFillGradient& TXLSDrwLineFillChoice::AsGradient() const {
  if (FFill->FillType() != xdftGradient) throw EQMVError(u"Fill is not Gradient Fill");
  return static_cast<TXLSDrwFillGradient&>(*FFill);
}

// ---- lines and shapes ----

TXLSDrwLineStyle::TXLSDrwLineStyle(TCT_LineProperties* aLineStyle, bool aIsOpenLine)
    : FLineStyle(aLineStyle), FIsOpenLine(aIsOpenLine),
      FFill(std::make_unique<TXLSDrwLineFillChoice>(aLineStyle->FA_EG_LineFillProperties.get())) {}

// In points: 9525 EMU give 0.75, and an absent width reads as 0.
double TXLSDrwLineStyle::Width() const { return Val(FLineStyle->FW, kEmuPerPoint); }

void TXLSDrwLineStyle::SetWidth(double aValue) { FLineStyle->FW = Round(aValue * kEmuPerPoint); }

TST_PresetLineDashVal TXLSDrwLineStyle::DashType() const {
  const TCT_PresetLineDashProperties* d = FLineStyle->FA_EG_LineDashProperties->FA_PrstDash.get();
  // Both a missing dash element and a value beyond the last real one read as solid.
  return d && d->FVal <= stpldvSysDashDotDot ? d->FVal : stpldvSolid;
}

void TXLSDrwLineStyle::SetDashType(TST_PresetLineDashVal aValue) {
  FLineStyle->FA_EG_LineDashProperties->Create_A_PrstDash()->FVal = aValue;
}

// No join element at all is a state of its own, reported as none; SetJoinType restores it by
// clearing the group.
TXLSDrwLineJoinType TXLSDrwLineStyle::JoinType() const {
  const TEG_LineJoinProperties& j = *FLineStyle->FA_EG_LineJoinProperties;
  if (j.FA_Round) return xdljtRound;
  if (j.FA_Bevel) return xdljtBevel;
  if (j.FA_Miter) return xdljtMiter;
  return xdljtNone;
}

void TXLSDrwLineStyle::SetJoinType(TXLSDrwLineJoinType aValue) {
  TEG_LineJoinProperties& j = *FLineStyle->FA_EG_LineJoinProperties;
  switch (aValue) {
    case xdljtRound: j.Create_A_Round(); break;
    case xdljtBevel: j.Create_A_Bevel(); break;
    case xdljtMiter: j.Create_A_Miter(); break;
    default: j.Clear(); break;
  }
}

// Only open lines have ends that can carry arrows; on others even a call with false throws.
void TXLSDrwLineStyle::SetHasBeginArrow(bool aValue) {
  if (!FIsOpenLine) throw EQMVError(u"This line can not have arrows");
  if (aValue && !FBeginArrow) {
    FBeginArrow = std::make_unique<TXLSDrwLineEndStyle>(FLineStyle->GetOrCreate_A_HeadEnd());
  } else if (!aValue) {
    // The view is released before the element it points to. The end arrow and the shape's line
    // below keep the same order.
    FBeginArrow.reset();
    FLineStyle->FA_HeadEnd.reset();
  }
}

void TXLSDrwLineStyle::SetHasEndArrow(bool aValue) {
  if (!FIsOpenLine) throw EQMVError(u"This line can not have arrows");
  if (aValue && !FEndArrow) {
    FEndArrow = std::make_unique<TXLSDrwLineEndStyle>(FLineStyle->GetOrCreate_A_TailEnd());
  } else if (!aValue) {
    FEndArrow.reset();
    FLineStyle->FA_TailEnd.reset();
  }
}

// An outline is wrapped only if the element exists, so FLine is null exactly when the shape has no
// line element. It counts as closed, and therefore refuses arrows.
TXLSDrwShapeProperies::TXLSDrwShapeProperies(TCT_ShapeProperties* aSpPr)
    : FSpPr(aSpPr), FFill(std::make_unique<TXLSDrwFillChoice>(aSpPr->FA_EG_FillProperties.get())) {
  if (FSpPr->FA_Ln) FLine = std::make_unique<TXLSDrwLineStyle>(FSpPr->FA_Ln.get(), false);
}

// Turning the line off deletes its element with width, dash and fill; turning it on again starts
// afresh.
void TXLSDrwShapeProperies::SetHasLine(bool aValue) {
  if (aValue && !FLine) {
    FLine = std::make_unique<TXLSDrwLineStyle>(FSpPr->GetOrCreate_A_Ln(), false);
  } else if (!aValue) {
    FLine.reset();
    FSpPr->FA_Ln.reset();
  }
}

// ---- text ----

TXLSDrwTextFont::TXLSDrwTextFont(TCT_TextCharacterProperties* aProps) : FProps(aProps) {
  if (!FProps) {
    // A record of its own that belongs to no element.
    FOwnDoc = std::make_unique<TBNDDocBase>();
    // The record is created on FOwnDoc, which therefore has to exist first.
    FOwn = std::make_unique<TCT_TextCharacterProperties>(FOwnDoc.get());
    FProps = FOwn.get();
    FOwnsProps = true;
  }
}

TXLSDrwTextFont::~TXLSDrwTextFont() = default;

UString TXLSDrwTextFont::Name() const { return FProps->FA_Latin ? FProps->FA_Latin->FTypeface : UString(); }

void TXLSDrwTextFont::SetName(const UString& aValue) { FProps->GetOrCreate_A_Latin()->FTypeface = aValue; }

// Sizes are hundredths of a point, so 1150 reads as 11.5; 0 means the size is not given.
double TXLSDrwTextFont::Size() const { return Val(FProps->FSz, 100.0); }

void TXLSDrwTextFont::SetSize(double aValue) { FProps->FSz = Round(aValue * 100.0); }

// Replaces the text's fill by a plain RGB one. FColor keeps the value as passed, while the element
// takes only its lower 24 bits.
void TXLSDrwTextFont::SetColor(uint32_t aValue) {
  FColor = aValue;
  FProps->FA_EG_FillProperties->Create_A_SolidFill()->FA_EG_ColorChoice->Create_A_SrgbClr()->FVal =
      static_cast<int32_t>(aValue & 0xFFFFFF);
}

bool TXLSDrwTextFont::Assigned() const { return FProps->CheckAssigned() > 0; }


TXLSDrwTextRun::TXLSDrwTextRun(TCT_TextParagraph* aPara, TBNDBase* aRun) : FPara(aPara), FRun(aRun) {
  // For ordinary runs and breaks the properties are created if absent, so these have a font from
  // the start. A run of another kind, such as a text field, gets nullptr and stays without one.
  if (TCT_TextCharacterProperties* p = RPr(!IsBreak() ? Index() >= 0 && FPara->FRuns[Index()].kind == TCT_TextParagraph::ik0_a_r : true))
    FFont = std::make_unique<TXLSDrwTextFont>(p);
}

// The position is looked up by object identity each time, because deleting other runs shifts it.
// -1 means the run is no longer in the paragraph, and callers then do nothing or return empty.
int TXLSDrwTextRun::Index() const {
  for (size_t i = 0; i < FPara->FRuns.size(); ++i)
    if (FPara->FRuns[i].obj.get() == FRun) return static_cast<int>(i);
  return -1;
}

bool TXLSDrwTextRun::IsBreak() const {
  const int i = Index();
  return i >= 0 && FPara->FRuns[static_cast<size_t>(i)].kind == TCT_TextParagraph::ik1_a_br;
}

// With aCreate false this only looks and may return nullptr even for a normal run. The kind tag
// decides which class the stored object is cast to.
TCT_TextCharacterProperties* TXLSDrwTextRun::RPr(bool aCreate) {
  const int i = Index();
  if (i < 0) return nullptr;
  TBndOrderedItem& it = FPara->FRuns[static_cast<size_t>(i)];
  switch (it.kind) {
    case TCT_TextParagraph::ik0_a_r: {
      auto* r = static_cast<TCT_RegularTextRun*>(it.obj.get());
      return aCreate ? r->GetOrCreate_A_RPr() : r->FA_RPr.get();
    }
    case TCT_TextParagraph::ik1_a_br: {
      auto* b = static_cast<TCT_TextLineBreak*>(it.obj.get());
      return aCreate ? b->GetOrCreate_A_RPr() : b->FA_RPr.get();
    }
    default:
      return nullptr;
  }
}

// A line break reads as a carriage return, and other kinds of run, such as fields, read as empty.
UString TXLSDrwTextRun::Text() const {
  const int i = Index();
  if (i < 0) return UString();
  const TBndOrderedItem& it = FPara->FRuns[static_cast<size_t>(i)];
  if (it.kind == TCT_TextParagraph::ik1_a_br) return u"\r";
  if (it.kind == TCT_TextParagraph::ik0_a_r) {
    const auto* r = static_cast<const TCT_RegularTextRun*>(it.obj.get());
    return r->FT ? r->FT->FText : UString();
  }
  return UString();
}

// The first character decides the kind: "\r" turns the run into a line break, and text after it is
// dropped, so "\rabc" becomes a break alone. Other values, the empty one included, make it a text
// run.
void TXLSDrwTextRun::SetText(const UString& aValue) {
  const int i = Index();
  if (i < 0) return;
  TBndOrderedItem& it = FPara->FRuns[static_cast<size_t>(i)];
  TCT_TextCharacterProperties* old = RPr(false);
  const bool toBreak = !aValue.empty() && aValue[0] == u'\r';
  const uint16_t kind = toBreak ? TCT_TextParagraph::ik1_a_br : TCT_TextParagraph::ik0_a_r;
  if (it.kind != kind) {
    // Another kind of run in the same place, keeping its character properties.
    std::unique_ptr<TBNDBase> made;
    TCT_TextCharacterProperties* props = nullptr;
    if (toBreak) {
      auto b = std::make_unique<TCT_TextLineBreak>(FPara->FOwner);
      props = b->GetOrCreate_A_RPr();
      made = std::move(b);
    } else {
      auto r = std::make_unique<TCT_RegularTextRun>(FPara->FOwner);
      props = r->GetOrCreate_A_RPr();
      made = std::move(r);
    }
    // The copy has to come before it.obj is overwritten, since that destroys the run owning the
    // old properties.
    if (old) CopyProps(*old, *props);
    // The font view points at the old properties and is rebuilt on the new ones once FRun refers
    // to the new object.
    FFont.reset();
    it.kind = kind;
    it.obj = std::move(made);
    FRun = it.obj.get();
    FFont = std::make_unique<TXLSDrwTextFont>(props);
  }
  if (!toBreak) static_cast<TCT_RegularTextRun*>(FRun)->GetOrCreate_T()->FText = aValue;
}

// For text and break runs this creates the properties on demand; a field cannot supply any, hence
// the exception.
TXLSDrwTextFont& TXLSDrwTextRun::AddFont() {
  if (!FFont) {
    TCT_TextCharacterProperties* p = RPr(true);
    if (!p) throw EQMVError(u"A text field has no font of its own");
    FFont = std::make_unique<TXLSDrwTextFont>(p);
  }
  return *FFont;
}

// One view per run in the paragraph, in the same order; Add, Delete and Clear keep the two lists
// aligned.
TXLSDrwTextRuns::TXLSDrwTextRuns(TXLSDrwTextPara* aParent, TCT_TextParagraph* aPara) : FParent(aParent), FRuns(aPara) {
  for (auto& it : FRuns->FRuns) FItems.push_back(std::make_unique<TXLSDrwTextRun>(FRuns, it.obj.get()));
}

TXLSDrwTextRun& TXLSDrwTextRuns::Items(int aIndex) const { return *FItems.at(static_cast<size_t>(aIndex)); }

TXLSDrwTextRun& TXLSDrwTextRuns::Add() {
  TCT_RegularTextRun* r = FRuns->Add_a_r();
  r->GetOrCreate_T();
  FItems.push_back(std::make_unique<TXLSDrwTextRun>(FRuns, r));
  return *FItems.back();
}

void TXLSDrwTextRuns::Delete(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw EQMVError(u"List index out of bounds");
  // Fetched before the view is erased; it is then used only to find the run in the paragraph by
  // identity.
  TBNDBase* obj = FItems[static_cast<size_t>(aIndex)]->FRun;
  FItems.erase(FItems.begin() + aIndex);
  auto& v = FRuns->FRuns;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].obj.get() == obj) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

void TXLSDrwTextRuns::Clear() {
  // Views go before the runs they point to.
  FItems.clear();
  FRuns->FRuns.clear();
}

// New text continues in the look of the last font in the whole text body, not merely this
// paragraph, or in the assigned default font. With neither, the run is left without copied
// properties.
TXLSDrwTextRun& TXLSDrwTextRuns::AddText(const UString& aText) {
  TXLSDrwTextFont* font = FParent && FParent->FParent ? FParent->FParent->LastFont() : nullptr;
  TCT_RegularTextRun* r = FRuns->Add_a_r();
  r->GetOrCreate_T()->FText = aText;
  // The properties are copied, so changing the new run later leaves the earlier one alone.
  if (font) CopyProps(*font->FProps, *r->GetOrCreate_A_RPr());
  FItems.push_back(std::make_unique<TXLSDrwTextRun>(FRuns, r));
  return *FItems.back();
}

TXLSDrwTextRun& TXLSDrwTextRuns::AddLineBreak(const TXLSDrwTextRun* aRun) {
  TCT_TextLineBreak* b = FRuns->Add_a_br();
  // A break takes over the given run's font only if something is set in it; a null run is allowed.
  if (aRun && aRun->Font() && aRun->Font()->Assigned()) CopyProps(*aRun->Font()->FProps, *b->GetOrCreate_A_RPr());
  FItems.push_back(std::make_unique<TXLSDrwTextRun>(FRuns, b));
  return *FItems.back();
}

TXLSDrwTextPara::TXLSDrwTextPara(TXLSDrwTextParas* aParent, TCT_TextParagraph* aPara)
    : FParent(aParent), FPara(aPara), FRuns(std::make_unique<TXLSDrwTextRuns>(this, aPara)) {}

TXLSDrwTextAlign TXLSDrwTextPara::Align() const {
  // Without paragraph properties, or with a value past the last real alignment, the text is
  // left-aligned.
  if (!FPara->FA_PPr || FPara->FA_PPr->FAlgn > sttatThaiDist) return xdtaLeft;
  switch (FPara->FA_PPr->FAlgn) {
    case sttatCtr: return xdtaCentre;
    case sttatR: return xdtaRight;
    case sttatJust: return xdtaJustify;
    case sttatJustLow: return xdtaJustifyLow;
    case sttatDist: case sttatThaiDist: return xdtaDistributed;
    default: return xdtaLeft;
  }
}

void TXLSDrwTextPara::SetAlign(TXLSDrwTextAlign aValue) {
  // Indexed by the enum value, in enum order. Both distributed kinds of the file read as one, so
  // setting that value writes the plain one, not the Thai one.
  static constexpr TST_TextAlignType kAlign[] = {sttatL, sttatCtr, sttatR, sttatJust, sttatJustLow, sttatDist};
  FPara->GetOrCreate_A_PPr()->FAlgn = kAlign[aValue];
}

UString TXLSDrwTextPara::PlainText() const {
  UString s;
  for (const auto& r : FRuns->FItems) s += r->Text();
  return s;
}

// Replaces the runs by a single new one without the former font. SetText's rule holds here too: a
// leading "\r" makes it a line break.
void TXLSDrwTextPara::SetPlainText(const UString& aValue) {
  FRuns->Clear();
  FRuns->Add().SetText(aValue);
}

void TXLSDrwTextPara::Clear() {
  // The run views must go first, because clearing the paragraph destroys the runs under them.
  FRuns->FItems.clear();
  FPara->Clear();
}

TXLSDrwTextParas::TXLSDrwTextParas(TXLSDrwTextBody* aParent, TCT_TextParagraphBndList* aParas)
    : FParent(aParent), FParas(aParas) {
  for (int i = 0; i < FParas->Count(); ++i)
    FItems.push_back(std::make_unique<TXLSDrwTextPara>(this, FParas->Items(i)));
}

TXLSDrwTextPara& TXLSDrwTextParas::Items(int aIndex) const { return *FItems.at(static_cast<size_t>(aIndex)); }

TXLSDrwTextPara& TXLSDrwTextParas::Add() {
  FItems.push_back(std::make_unique<TXLSDrwTextPara>(this, FParas->Add()));
  return *FItems.back();
}

void TXLSDrwTextParas::Clear() {
  FItems.clear();
  FParas->Clear();
}

// Walks the paragraphs and runs in order and keeps the last font found, even one with nothing set.
// The body's default font is the fallback and counts only once something has been assigned to it.
TXLSDrwTextFont* TXLSDrwTextParas::LastFont() const {
  TXLSDrwTextFont* last = nullptr;
  for (const auto& p : FItems)
    for (const auto& r : p->FRuns->FItems)
      if (r->Font()) last = r->Font();
  if (last) return last;
  TXLSDrwTextFont* def = FParent ? FParent->FDefaultFont.get() : nullptr;
  return def && def->Assigned() ? def : nullptr;
}

// Makes sure there is a paragraph list for the views to share. The default font gets a record of
// its own outside the document, so setting it shows up only in text added later.
TXLSDrwTextBody::TXLSDrwTextBody(TCT_TextBody* aBody) : FBody(aBody) {
  if (!FBody->FA_PBndList) FBody->Create_A_PBndList();
  FParas = std::make_unique<TXLSDrwTextParas>(this, FBody->FA_PBndList.get());
  FDefaultFont = std::make_unique<TXLSDrwTextFont>(nullptr);
}

// Paragraphs are joined by "\r", the same character a line break reads as, so the result does not
// tell the two apart.
UString TXLSDrwTextBody::PlainText() const {
  UString s;
  for (size_t i = 0; i < FParas->FItems.size(); ++i) {
    if (i > 0) s += u'\r';
    s += FParas->FItems[i]->PlainText();
  }
  return s;
}

// The text goes into one new paragraph as one run and is not split at "\r". Since the old runs are
// gone by then, AddText finds no earlier font and uses the default one if it is assigned.
void TXLSDrwTextBody::SetPlainText(const UString& aValue) {
  FParas->Clear();
  FParas->Add().FRuns->AddText(aValue);
}


}  // namespace qmv
