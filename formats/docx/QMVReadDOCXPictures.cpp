// DOCX import of drawings: DrawingML pictures of w:drawing (inline and
// anchored) and the VML shapes of w:pict and w:object, turned into drawing
// objects of the model, as graphic runs or floating graphics of the paragraph.
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/docx/QMVReadDOCX.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/drawingml/RunDrawings.h"
#include "formats/docx/QMVMSODrawing.h"
#include "foundation/barcode/QMVBarcode.h"
#include "foundation/props/QMVColors.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/styles/QMVNumbering.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {


// EMU are 914400 to the inch, and 914400 / 72 gives the 12700 that make one point.
constexpr double kEmuPerPt = 12700.0;

// Parses the leading number and ignores what follows it, so "12pt" gives 12. from_chars takes
// neither leading blanks nor a plus sign, so callers trim first; text without a number, or a
// result that is out of range or not finite, gives ADefault.
double ToDouble(UStringView AText, double ADefault) {
  const std::string s = ToUtf8(UString(AText));
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec == std::errc() && std::isfinite(d) ? d : ADefault;
}

double Radians(double ADegrees) { return ADegrees * std::numbers::pi / 180.0; }

// ---- VML values ----

// "name:value;..." of a VML style attribute, names lower-cased.
std::vector<std::pair<UString, UString>> ParseVmlStyle(UStringView AStyle) {
  // Items keep the order of the text and repeated names are kept too. Value keeps its case here,
  // because some callers write it back into a new style text.
  std::vector<std::pair<UString, UString>> out;
  size_t i = 0;
  while (i < AStyle.size()) {
    size_t e = AStyle.find(u';', i);
    // The last declaration may come without a closing semicolon, so the end of the text ends it as
    // well.
    if (e == UStringView::npos) e = AStyle.size();
    const UStringView decl = AStyle.substr(i, e - i);
    // The first colon splits the declaration, so a value may hold further colons. A declaration
    // without a colon is dropped.
    const size_t c = decl.find(u':');
    if (c != UStringView::npos) {
      UString name = Trim(UString(decl.substr(0, c)));
      UString value = Trim(UString(decl.substr(c + 1)));
      if (!name.empty()) out.emplace_back(LowerCase(name), std::move(value));
    }
    i = e + 1;
  }
  return out;
}

class TVmlStyle {
 public:
  // Parses once into owned strings, so the text passed in need not outlive the object. Lookups
  // compare with lower-cased names, so callers must ask in lower case.
  explicit TVmlStyle(UStringView AText) : FItems(ParseVmlStyle(AText)) {}
  bool Has(UStringView AName) const { return Find(AName) != nullptr; }
  // A missing property and an empty one both give an empty string; Has tells them apart. The value
  // comes back in lower case, ready to compare with literals.
  UString Value(UStringView AName) const {
    const UString* v = Find(AName);
    return v ? LowerCase(*v) : UString();
  }
  // Reads the number in front and ignores a unit. A missing property gives 0, the same as an
  // explicit 0, so callers for whom the difference matters ask Has first.
  double Number(UStringView AName) const {
    const UString* v = Find(AName);
    return v ? ToDouble(*v, 0) : 0;
  }
  // A CSS length in points: pt, in, cm, mm, pc, px (96 to the inch); a bare number is points.
  double Points(UStringView AName) const {
    const UString* v = Find(AName);
    if (!v) return 0;
    // Splits the value at the first character that cannot belong to a number; the rest, trimmed
    // and lower-cased, is the unit. For "1.5in" k stops at 3, n is 1.5 and the result is 108.
    size_t k = 0;
    while (k < v->size() && ((*v)[k] == u'-' || (*v)[k] == u'+' || (*v)[k] == u'.' || ((*v)[k] >= u'0' && (*v)[k] <= u'9')))
      ++k;
    const double n = ToDouble(UStringView(*v).substr(0, k), 0);
    const UString unit = LowerCase(Trim(v->substr(k)));
    if (unit == u"in") return n * 72;
    if (unit == u"cm") return n / 2.54 * 72;
    if (unit == u"mm") return n / 25.4 * 72;
    if (unit == u"pc") return n * 12;
    if (unit == u"px") return n * 0.75;
    // No font is at hand here to measure an em by, so it counts as a fixed 12 points.
    if (unit == u"em") return n * 12;
    // A unit not matched above falls through to here too, and its number is taken as points.
    // Coordinates inside a group rely on this: they are bare numbers in the group's own units and
    // must come back unchanged.
    return n;
  }

 private:
  const UString* Find(UStringView AName) const {
    // A linear search in which the first of several equal names wins. DoVMLGroup depends on this:
    // it puts the group's properties before those of the child, so the group's value is the one
    // found.
    for (const auto& [n, v] : FItems)
      if (n == AName) return &v;
    return nullptr;
  }
  std::vector<std::pair<UString, UString>> FItems;
};

// The stroke and fill colour names of VML.
uint32_t VmlColor(UStringView AText) {
  // Cuts at the first blank, because a colour may carry a suffix, as in "#4472c4 [3204]". Without
  // a blank find gives npos and the whole text is kept.
  UString t = LowerCase(UString(AText.substr(0, AText.find(u' '))));
  // Hex colours give 0xRRGGBB. The count of digits consumed tells the short form: "#f80" reads as
  // 0xF80, whose parts become 0xFF0000, 0x8800 and 0, together 0xFF8800. Text without hex digits
  // gives black.
  if (!t.empty() && t[0] == u'#') {
    const std::string s = ToUtf8(t.substr(1));
    uint32_t c = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), c, 16);
    if (r.ec != std::errc()) return 0;
    // "#rgb" is the short form of "#rrggbb".
    if (r.ptr - s.data() == 3) c = ((c & 0xF00) * 0x1100) | ((c & 0xF0) * 0x110) | ((c & 0xF) * 0x11);
    return c & 0xFFFFFF;
  }
  static const struct {
    const char16_t* Name;
    uint32_t Color;
  } kNames[] = {{u"black", 0x000000}, {u"silver", 0xC0C0C0}, {u"gray", 0x808080},   {u"white", 0xFFFFFF},
                {u"maroon", 0x800000}, {u"red", 0xFF0000},   {u"purple", 0x800080}, {u"fuchsia", 0xFF00FF},
                {u"green", 0x008000},  {u"lime", 0x00FF00},  {u"olive", 0x808000},  {u"yellow", 0xFFFF00},
                {u"navy", 0x000080},   {u"blue", 0x0000FF},  {u"teal", 0x008080},   {u"aqua", 0x00FFFF}};
  for (const auto& n : kNames)
    if (t == n.Name) return n.Color;
  // An unknown or empty name gives black. The result cannot be told from a real black, so callers
  // test for an empty attribute before they ask.
  return 0;
}

}  // namespace

// A VML length (strokeweight): the number with its unit, a bare number EMU.
double QMVDocxVmlLength(UStringView AText, double ADefault) {
  // This differs from TVmlStyle::Points in two ways: a bare number is EMU and not points, and a
  // sign is not accepted, so "-1pt" gives ADefault. For example "1.5pt" gives 1.5 and "9525" gives
  // 0.75.
  size_t k = 0;
  while (k < AText.size() && AText[k] == u' ') ++k;
  const size_t b = k;
  while (k < AText.size() && (AText[k] == u'.' || (AText[k] >= u'0' && AText[k] <= u'9'))) ++k;
  // No digit or point was found at the start, as with empty text or a bare unit.
  if (k == b) return ADefault;
  const double n = ToDouble(AText.substr(b, k - b), ADefault);
  const UString unit = LowerCase(Trim(UString(AText.substr(k))));
  if (unit == u"cm") return n * 72 / 2.54;
  if (unit == u"mm") return n * 7.2 / 2.54;
  if (unit == u"in") return n * 72;
  if (unit == u"pc") return n * 12;
  if (unit == u"pt") return n;
  // Besides bare numbers, a number with a unit not listed above ends here and is divided as EMU.
  return n / kEmuPerPt;
}

uint32_t QMVDocxVmlColor(UStringView AText) { return VmlColor(AText); }

// ---- pictures of the store ----

TQMVPicture* TQMVReadDOCX::PictureByRId(const UString& ARId) const {
  // Goes from the relationship id to its target and from the target to the picture in the
  // document's store. Null means an empty id, a document without a picture store, or no match;
  // callers take it as having no picture to show.
  if (ARId.empty() || !FDoc->Pictures()) return nullptr;
  const UString target = FManager->FindPictTargetByRId(ARId);
  return target.empty() ? nullptr : FDoc->Pictures()->FindByTarget(target);
}

// ---- DrawingML colours ----

uint32_t TQMVReadDOCX::DrawingColor(const TXLSDrwColor& AColor) const {
  // The result is 0xRRGGBB. Every colour type with a case of its own returns from the switch
  // except the scheme colour, so the theme lookup and the luminance steps below work on scheme
  // colours.
  switch (AColor.ColorType()) {
    case xdctRGB:
    case xdctHSL:
    case xdctPreset: return AColor.AsRGB() & 0xFFFFFF;
    case xdctSystem:
      // A system colour is taken as the value the file last recorded for it, so the result does
      // not depend on the machine that opens the document. A negative value means none was
      // recorded and gives black.
      if (const dml::TCT_SystemColor* sys = AColor.FColorChoice->FA_SysClr.get(); sys && sys->FLastClr >= 0)
        return static_cast<uint32_t>(sys->FLastClr) & 0xFFFFFF;
      return 0;
    case xdctScheme: break;
  }
  // A scheme colour: the document's theme, else the default scheme.
  static const char16_t* const kScheme[] = {u"lt1",     u"dk1",     u"lt2",     u"dk2",     u"accent1", u"accent2",
                                            u"accent3", u"accent4", u"accent5", u"accent6", u"hlink",   u"folHlink"};
  // The index serves two tables, kScheme for the theme's names and TQMVMsoDefColorScheme for the
  // defaults, so both must keep the same order. Background and text names are tied to the light
  // and dark entries: bg1 is read as lt1, tx1 as dk1.
  int index = -1;
  switch (AColor.AsScheme()) {
    case dml::stscvBg1: case dml::stscvLt1: index = 0; break;
    case dml::stscvTx1: case dml::stscvDk1: index = 1; break;
    case dml::stscvBg2: case dml::stscvLt2: index = 2; break;
    case dml::stscvTx2: case dml::stscvDk2: index = 3; break;
    case dml::stscvAccent1: case dml::stscvAccent2: case dml::stscvAccent3: case dml::stscvAccent4:
    case dml::stscvAccent5: case dml::stscvAccent6:
      // Relies on the six accent values following each other in the enum: accent3 gives 4 + 2 = 6,
      // where kScheme holds "accent3".
      index = 4 + (AColor.AsScheme() - dml::stscvAccent1);
      break;
    case dml::stscvHlink: index = 10; break;
    case dml::stscvFolHlink: index = 11; break;
    default: break;
  }
  uint32_t c = 0x7F7F7F;  // phClr and anything unknown
  // The theme's own colour wins. The default scheme steps in for a name the theme does not define,
  // which also covers a document without a theme.
  if (index >= 0) {
    const auto it = FThemeColors.find(kScheme[index]);
    c = it != FThemeColors.end() ? it->second : TQMVMsoDefColorScheme[index];
  }
  // Luminance modulation and offset, as fractions of the full scale.
  const dml::TEG_ColorTransform* t = AColor.ColorTransform();
  // NaN marks a transform that is not there. Zero could not do so, since a lumMod of 0 is a real
  // value that gives black.
  const double mod = t ? t->GetAsDouble(u"lumMod") : std::nan("");
  const double off = t ? t->GetAsDouble(u"lumOff") : std::nan("");
  if (!std::isnan(mod) || !std::isnan(off)) {
    TRGBRec rgb;
    // TRGBRec keeps red in the low byte while c keeps it in the high one, so red and blue change
    // places here and back again after the conversion.
    rgb.Value = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    THLSRec hls = RGBToHLS(rgb);
    double l = hls.L;
    // Modulation comes before offset, and swapping them changes the result. With L at 100, lumMod
    // 60000 and lumOff 40000 give 100 * 0.6 = 60, then 60 + 255 * 0.4 = 162.
    if (!std::isnan(mod)) l = l * mod / 100000;
    if (!std::isnan(off)) l = l + 255.0 * off / 100000;
    // Clamped before the cast, because modulation above 100000 or a large offset can leave the
    // range 0 to 255 that the byte holds.
    hls.L = static_cast<uint8_t>(std::clamp(std::nearbyint(l), 0.0, 255.0));
    const uint32_t b = HLSToRGB(hls).Value;
    c = ((b & 0xFF) << 16) | (b & 0xFF00) | ((b >> 16) & 0xFF);
  }
  return c;
}

// ---- DrawingML ----

namespace {

// The value that marks an integer attribute as absent. It has to be tested before any arithmetic,
// or it would pass for a very large length.
constexpr int32_t kUnsetInt = 0x7FFFFFF0;

// EMU to points with the absent mark turned into ADefault: 914400 gives 72.
double Emu(int32_t AValue, double ADefault = 0) { return AValue == kUnsetInt ? ADefault : AValue / kEmuPerPt; }

// The text of wp:posOffset in points (0 when absent or no number).
double OffsetPt(const std::unique_ptr<wp::TCT_PosText>& AOffset) {
  return AOffset ? ToDouble(Trim(AOffset->FText), 0) / kEmuPerPt : 0;
}

}  // namespace

bool TQMVReadDOCX::DoDrawing(const wp::TCT_WordDrawing& ADrawing, TQMVLogPara& APara, const wml::TCT_R* AR) {
  bool made = false;
  // The call stands before "|| made" so that it runs whatever made holds. Written the other way
  // round, an anchor that gave an object would keep the inline drawing from being read.
  if (ADrawing.FAnchor) made = DoPict(nullptr, ADrawing.FAnchor.get(), APara, AR) || made;
  if (ADrawing.FInline) made = DoPict(ADrawing.FInline.get(), nullptr, APara, AR) || made;
  return made;
}

bool TQMVReadDOCX::DoPict(const wp::TCT_Inline* AInline, const wp::TCT_Anchor* AAnchor, TQMVLogPara& APara,
                          const wml::TCT_R* AR) {
  // AAnchor alone decides which form is read; when it is null, AInline must not be.
  const bool anchored = AAnchor != nullptr;
  const wp::TCT_GraphicalObject* graphic = anchored ? AAnchor->FGraphic.get() : AInline->FGraphic.get();
  // A drawing whose graphic data holds no pic:pic gives no object, and false tells the caller so.
  dml::TCT_DrwPicture* pic = graphic && graphic->FGraphicData ? graphic->FGraphicData->FPic.get() : nullptr;
  if (!pic) return false;
  dml::TCT_BlipFillProperties* blipFill = pic->FBlipFill.get();
  // The picture must be found in the store even when the name below asks for a barcode; without it
  // the drawing is dropped.
  TQMVPicture* picture = PictureByRId(blipFill && blipFill->FA_Blip ? blipFill->FA_Blip->FR_Embed : UString());
  if (!picture) return false;

  std::unique_ptr<TQMVGraphicPicture> g;
  const UString name = pic->FNvPicPr && pic->FNvPicPr->FCNvPr ? pic->FNvPicPr->FCNvPr->FName : UString();
  const wp::TCT_PositiveSize2D* extent = anchored ? AAnchor->FExtent.get() : AInline->FExtent.get();
  const double w = extent ? Emu(extent->FCx) : 0, h = extent ? Emu(extent->FCy) : 0;
  // The test takes the first ten letters in any case and applies to inline pictures. An anchored
  // picture with such a name stays a picture.
  if (!anchored && LowerCase(name.substr(0, 10)) == u"qmvbarcode") {
    // "QMVBarcode+TYPE+FONTSIZE+TEXT": a barcode drawn into a canvas of its own size.
    std::vector<UString> parts;
    size_t s = 0;
    // Splits at the first three plus signs at most, so that the text may hold plus signs of its
    // own: "QMVBarcode+T+10+A+B" gives "QMVBarcode", "T", "10" and "A+B".
    while (parts.size() < 3) {
      const size_t p = name.find(u'+', s);
      if (p == UString::npos) break;
      parts.push_back(name.substr(s, p - s));
      s = p + 1;
    }
    parts.push_back(name.substr(s));
    // With fewer than three plus signs, or a size outside the range, g stays empty and the stored
    // picture is used below. The size test also keeps the canvas dimensions positive and within
    // int32_t.
    if (parts.size() == 4 && w > 0 && h > 0 && w < 31680 && h < 31680) {
      char buf[64];
      // The name is built from the rounded size alone: 100.4 by 50.2 points gives "Barcode100x50".
      // The canvas gets the same rounded numbers.
      std::snprintf(buf, sizeof buf, "Barcode%.0fx%.0f", w, h);
      TQMVGraphicBMPCanvas* canvas = FDoc->Pictures()->AddIfNotHas(
          U8(buf), static_cast<int32_t>(std::nearbyint(w)), static_cast<int32_t>(std::nearbyint(h)));
      auto b = std::make_unique<TQMVGraphicBarcode>(canvas, QMVBarcodeTypeByName(parts[1]));
      b->SetText(parts[3]);
      b->SetFontsize(ToDouble(parts[2], 0));
      g = std::move(b);
    }
  }
  if (!g) g = std::make_unique<TQMVGraphicPicture>(picture);
  // A missing, zero or oversized extent leaves the size the object got when it was made. Width and
  // height are judged separately.
  if (w > 0 && w < 31680) g->SetWidth(w);
  if (h > 0 && h < 31680) g->SetHeight(h);
  // Distances to the surrounding text. An absent attribute gives 0 through Emu.
  g->SetOMargLeft(Emu(anchored ? AAnchor->FDistL : AInline->FDistL));
  g->SetOMargTop(Emu(anchored ? AAnchor->FDistT : AInline->FDistT));
  g->SetOMargRight(Emu(anchored ? AAnchor->FDistR : AInline->FDistR));
  g->SetOMargBottom(Emu(anchored ? AAnchor->FDistB : AInline->FDistB));
  if (const dml::TCT_NonVisualDrawingProps* docPr = anchored ? AAnchor->FDocPr.get() : AInline->FDocPr.get()) {
    // A picture keeps one text, its alternative text (what the writer saves
    // as descr and tagged PDF and HTML give as its alt): the description,
    // else the title.
    if (!docPr->FDescr.empty()) g->SetTitle(docPr->FDescr);
    else if (!docPr->FTitle.empty()) g->SetTitle(docPr->FTitle);
    // The link is stored as a relationship id and has to be resolved to its target. An id that
    // leads nowhere leaves the picture without a link.
    if (docPr->FA_HlinkClick) {
      const UString target = FManager->FindPictTargetByRId(docPr->FA_HlinkClick->FR_Id);
      if (!target.empty()) g->SetURL(target);
    }
  }
  // The source rectangle counts in 1/100000 of the picture's side, so a left value of 25000 crops
  // a quarter, 0.25.
  if (const dml::TCT_RelativeRect* src = blipFill ? blipFill->FA_SrcRect.get() : nullptr) {
    g->SetCropLeft(src->FL / 100000.0);
    g->SetCropRight(src->FR / 100000.0);
    g->SetCropTop(src->FT / 100000.0);
    g->SetCropBottom(src->FB / 100000.0);
  }
  if (dml::TCT_ShapeProperties* spPr = pic->FSpPr.get()) {
    if (const dml::TCT_Transform2D* xfrm = spPr->FA_Xfrm.get()) {
      // DrawingML counts rotation in 1/60000 of a degree, clockwise, and the model's angle has the
      // opposite sign: 5400000 is 90 degrees and becomes minus half pi.
      const double rot = xfrm->FRot / 60000.0;
      if (rot != 0) g->SetAngle(-Radians(rot));
      // Compared with 1 because the attribute may also be absent, which must count as not flipped.
      g->SetFlipX(xfrm->FFlipH == 1);
      g->SetFlipY(xfrm->FFlipV == 1);
    }
    DoShapeProps(*spPr, *g);
  }

  TQMVGrObjWrap wrap = agowInLine;
  if (anchored) {
    g->SetLockAnchor(AAnchor->FLocked == 1);
    const wp::TCT_PosH* posH = AAnchor->FPositionH.get();
    const wp::TCT_PosV* posV = AAnchor->FPositionV.get();
    const UString alignH = posH && posH->FAlign ? Trim(posH->FAlign->FText) : UString();
    const wp::TEG_WrapType& wt = *AAnchor->FEG_WrapType;
    if (wt.FWrapNone) {
      // Without text wrapping the picture lies over or under the text, and behindDoc chooses
      // which.
      wrap = AAnchor->FBehindDoc == 1 ? agowBehind : agowInFront;
    } else if (wt.FWrapSquare) {
      if (alignH == u"left") {
        wrap = agow_ParaLeft;
      } else if (alignH == u"right") {
        wrap = agow_ParaRight;
      } else {
        // By the free space beside the picture.
        const double client = FDoc->SEP()->GetClientWidth();
        // An offset leaves left points free on one side and right points on the other, and the
        // picture goes to the side with less room. With a client width of 450, an offset of 300
        // and a width of 100, right is 50, so it stands on the right. Without an offset it stands
        // on the left.
        const double left = posH ? OffsetPt(posH->FPosOffset) : 0;
        const double right = posH && posH->FPosOffset ? client - (left + g->Width()) : client;
        wrap = right <= left ? agow_ParaRight : agow_ParaLeft;
      }
    }
    g->SetWrap(wrap);
    // Offset and alignment are alternatives in the schema. The offset is stored if present, while
    // the alignment decides the position and through it the position type, so a missing or unknown
    // alignment gives an absolute position.
    if (posH) {
      if (posH->FPosOffset) g->SetPosLeft(OffsetPt(posH->FPosOffset));
      // The model's relations are the schema's, in its order.
      if (posH->FRelativeFrom <= wp::strfhOutsideMargin)
        g->SetHorizPosRel(static_cast<TQMVGrObjHorizPosRelative>(posH->FRelativeFrom));
      g->SetHorizPos(alignH == u"left"      ? agohpLeft
                     : alignH == u"right"   ? agohpRight
                     : alignH == u"center"  ? agohpCenter
                     : alignH == u"inside"  ? agohpInside
                     : alignH == u"outside" ? agohpOutside
                                            : agohpAbsolute);
      g->SetHorizPosType(g->HorizPos() != agohpAbsolute ? agoptAlignment : agoptAbsolute);
    }
    if (posV) {
      if (posV->FPosOffset) g->SetPosTop(OffsetPt(posV->FPosOffset));
      // The bound lets through just the values the model's enum has a counterpart for, as the cast
      // copies the number without a check. Adding or moving a value in either enum breaks the
      // mapping.
      if (posV->FRelativeFrom <= wp::strfvOutsideMargin)
        g->SetVertPosRel(static_cast<TQMVGrObjVertPosRelative>(posV->FRelativeFrom));
      const UString a = posV->FAlign ? Trim(posV->FAlign->FText) : UString();
      g->SetVertPos(a == u"top"       ? agovpTop
                    : a == u"bottom"  ? agovpBottom
                    : a == u"center"  ? agovpCenter
                    : a == u"inside"  ? agovpInside
                    : a == u"outside" ? agovpOutside
                                      : agovpAbsolute);
      g->SetVertPosType(g->VertPos() != agovpAbsolute ? agoptAlignment : agoptAbsolute);
    }
    // A square wrap places the picture beside the text from its paragraph.
    if (wrap == agow_ParaLeft || wrap == agow_ParaRight) {
      // Clears the offsets stored above. Keeping them would shift the picture a second time, after
      // the wrap has already put it at the side.
      g->SetPosLeft(0);
      g->SetPosTop(0);
    }
  }
  g->SetWrap(wrap);
  // Ownership moves to the paragraph in both branches, so g must not be used afterwards. An inline
  // picture becomes a run and takes the run's properties; a floating one has no run to carry them.
  if (wrap == agowInLine) {
    TQMVCharRunGraphic* run = APara.Runs().AddGraphic(std::move(g));
    ApplyRPr(AR, *run);
  } else {
    APara.AddGraphic(std::move(g));
  }
  return true;
}

// Outline and fill through the shape facade, which reads the bound
// properties in plain units.
void TQMVReadDOCX::DoShapeProps(dml::TCT_ShapeProperties& ASpPr, TQMVGraphicRotate& AGraphic) const {
  // What the file holds is taken before the facade is made: it gives an
  // empty colour or fill group a value of its own.
  auto hasColor = [](const dml::TEG_ColorChoice& c) {
    return c.FA_ScrgbClr || c.FA_SrgbClr || c.FA_HslClr || c.FA_SysClr || c.FA_SchemeClr || c.FA_PrstClr;
  };
  // The fill and line flags below are computed from the bound tree, and no later line may
  // recompute them, since the facade can change what the tree holds.
  const dml::TEG_FillProperties& fillGroup = *ASpPr.FA_EG_FillProperties;
  const bool solid = fillGroup.FA_SolidFill != nullptr;
  const bool solidHasColor = solid && hasColor(*fillGroup.FA_SolidFill->FA_EG_ColorChoice);
  const dml::TEG_LineFillProperties* lineFill = ASpPr.FA_Ln ? ASpPr.FA_Ln->FA_EG_LineFillProperties.get() : nullptr;
  // A line counts as drawn when it has a fill group without noFill. An a:ln that is absent gives
  // false here.
  const bool stroked = lineFill && !lineFill->FA_NoFill;
  const bool lineHasColor = lineFill && lineFill->FA_SolidFill && hasColor(*lineFill->FA_SolidFill->FA_EG_ColorChoice);
  TXLSDrwShapeProperies props(&ASpPr);
  if (TXLSDrwLineStyle* ln = props.Line()) {
    AGraphic.SetStroked(stroked);
    if (stroked) {
      // An absent width keeps the model's default weight rather than passing the absent mark
      // through as a length.
      if (ln->FLineStyle->FW != kUnsetInt) AGraphic.SetStrokeWeight(ln->Width());
      // The cast relies on both enums listing the compound types in the same order, and the bound
      // drops a value beyond the last of them.
      if (ln->CompoundType() <= dml::stclTri) AGraphic.SetLineStyle(static_cast<TQMVGrCompoundLineStyle>(ln->CompoundType()));
      if (lineHasColor && ln->Fill().FillType() == xdftSolid) AGraphic.SetStrokeColor(DrawingColor(ln->Fill().AsSolid().Color()));
      // Tested on the bound tree, so a line without a preset dash keeps the model's style. The
      // model has fewer styles than DrawingML, so neighbours share one: dot and sysDash both
      // become square dots.
      if (ln->FLineStyle->FA_EG_LineDashProperties->FA_PrstDash) {
        switch (ln->DashType()) {
          case dml::stpldvDot:
          case dml::stpldvSysDash: AGraphic.SetLineDashStyle(agldsSquareDot); break;
          case dml::stpldvDash: AGraphic.SetLineDashStyle(agldsDash); break;
          case dml::stpldvLgDash: AGraphic.SetLineDashStyle(agldsLongDash); break;
          case dml::stpldvDashDot:
          case dml::stpldvSysDashDot: AGraphic.SetLineDashStyle(agldsDashDot); break;
          case dml::stpldvLgDashDot:
          case dml::stpldvSysDashDotDot: AGraphic.SetLineDashStyle(agldsLongDashDot); break;
          case dml::stpldvLgDashDotDot: AGraphic.SetLineDashStyle(agldsLongDashDotDot); break;
          case dml::stpldvSysDot: AGraphic.SetLineDashStyle(agldsRoundDot); break;
          default: AGraphic.SetLineDashStyle(agldsSolid); break;
        }
      }
    }
  }
  // Only a solid fill marks the object as filled. Gradient, pattern and picture fills leave it
  // unfilled.
  AGraphic.SetFilled(solid);
  if (solidHasColor && props.Fill().FillType() == xdftSolid) {
    TXLSDrwColor& color = props.Fill().AsSolid().Color();
    AGraphic.SetFillColor(DrawingColor(color));
    // Alpha is in 1/100000: 50000 gives 0.5. An alpha entry that gives no number counts as fully
    // opaque, and a colour without the entry leaves the model's alpha alone.
    if (const dml::TEG_ColorTransform* t = color.ColorTransform(); t && t->Find(u"alpha") >= 0) {
      const double alpha = t->GetAsDouble(u"alpha");
      AGraphic.SetFillAlpha((std::isnan(alpha) ? 100000 : alpha) / 100000);
    }
  }
}

namespace {

// Reads a skipped mc:Choice of a run as run content of its own, outside the
// tree, and keeps the title and description of its drawing's wp:docPr for
// the run drawing the fallback adds next.
class TChoiceDocPrs : public TBndSkippedChoice, public TBNDBase {
 public:
  // Both this handler and the scratch run belong to the same part, so the branch is read in the
  // context of that part.
  explicit TChoiceDocPrs(TBNDDocBase* APart) : TBNDBase(APart), FRun(APart) {}
  TBNDBase* Begin(TBNDReader&, TBNDBase* AOuter) override {
    // Branches outside a run are refused by returning null; only those within a run can be
    // followed by a run drawing.
    const auto* run = dynamic_cast<const wml::TCT_R*>(AOuter);
    if (!run) return nullptr;
    // The key is the run and the index its next item will get, because the branch itself adds
    // nothing to the run. With two items read so far the key is index 2, and the fallback's
    // drawing lands there.
    FKey = {run, run->FContent.size()};
    FRun.Clear();
    return this;
  }
  // The scratch run reads the children just as a real run does, so a drawing in the branch is
  // bound to the same classes as any other.
  TBNDBase* HandleElement(TBNDReader& AReader) override { return FRun.HandleElement(AReader); }
  // After each child of the branch: the first drawing's docPr is taken.
  void AfterTag() override {
    for (const auto& it : FRun.FContent) {
      if (it.kind != wml::TCT_R::ik30_w_drawing) continue;
      // The static_cast is covered by the kind test above it. The content can still be of another
      // type, so that step is checked.
      const auto* content =
          dynamic_cast<const wp::TWpRunDrawing*>(static_cast<const wml::TWmlRunDrawing*>(it.obj.get())->Content());
      if (!content) continue;
      const wp::TCT_WordDrawing& d = content->FTree;
      const dml::TCT_NonVisualDrawingProps* docPr =
          d.FAnchor ? d.FAnchor->FDocPr.get() : d.FInline ? d.FInline->FDocPr.get() : nullptr;
      // A docPr without either text is not stored, which leaves the place free for a later drawing
      // of the same branch. try_emplace then keeps the first one that has text.
      if (docPr && (!docPr->FTitle.empty() || !docPr->FDescr.empty()))
        FDocPrs.try_emplace(FKey, docPr->FTitle, docPr->FDescr);
    }
    // Emptied after every child, so that a drawing is looked at once and the scratch run does not
    // grow with the branch.
    FRun.Clear();
  }
  // The drawing is found in its run by address, and its index completes the key. The output
  // strings are written only when true is returned.
  bool Find(const wml::TCT_R& ARun, const TBNDBase& ADrawing, UString& ATitle, UString& ADescr) const {
    if (FDocPrs.empty()) return false;
    for (size_t i = 0; i < ARun.FContent.size(); ++i) {
      if (ARun.FContent[i].obj.get() != &ADrawing) continue;
      const auto it = FDocPrs.find({&ARun, i});
      if (it == FDocPrs.end()) return false;
      ATitle = it->second.first;
      ADescr = it->second.second;
      return true;
    }
    return false;
  }

 private:
  // Holds the content of the skipped branch between two calls of AfterTag; it is not part of the
  // document's tree.
  wml::TCT_R FRun;
  std::pair<const wml::TCT_R*, size_t> FKey{nullptr, 0};
  // By the run and the place in it of the fallback's drawing; the runs are the part's, which owns this.
  std::map<std::pair<const wml::TCT_R*, size_t>, std::pair<UString, UString>> FDocPrs;
};

}  // namespace

std::unique_ptr<TBndSkippedChoice> QMVDocxChoiceDocPrs(TBNDDocBase* APart) {
  // Runs before the handler is handed to the reader, as ReadShapeXml also does before it loads its
  // XML.
  dml::DmlInstallRunDrawings();
  return std::make_unique<TChoiceDocPrs>(APart);
}

bool QMVDocxChoiceDocPr(const wml::TCT_R& ARun, const TBNDBase& ADrawing, UString& ATitle, UString& ADescr) {
  // The handler hangs on the part that owns the run. A run without an owner, or a part with
  // another kind of handler, gives false.
  const auto* prs = ARun.FOwner ? dynamic_cast<const TChoiceDocPrs*>(ARun.FOwner->SkippedChoice.get()) : nullptr;
  return prs && prs->Find(ARun, ADrawing, ATitle, ADescr);
}

bool TQMVReadDOCX::DoRunDrawing(const wml::TWmlRunDrawing& ADrawing, TQMVLogPara& APara, const wml::TCT_R& AR) {
  // A w:drawing goes to DoDrawing and is done. The rest of the method deals with VML content.
  if (ADrawing.FKind == wml::wdkDrawing) {
    const auto* content = dynamic_cast<const wp::TWpRunDrawing*>(ADrawing.Content());
    return content && DoDrawing(content->FTree, APara, &AR);
  }
  const auto* content = dynamic_cast<const vml::TVmlRunPicture*>(ADrawing.Content());
  // DoVML reports only whether it made something, so the counts before the call are what later
  // tells new objects from old ones.
  const int floating = APara.Graphics() ? APara.Graphics()->Count() : 0;
  const int runs = APara.Count();
  if (!content || !DoVML(content->FTree.FContent, APara, &AR)) return false;
  // The fallback of a drawing this reader does not read: the drawing's own
  // title and description, where it has them, are the shape's.
  UString title, descr;
  // The shape has been made by now, so a missing title is no failure and the result is still true.
  if (!QMVDocxChoiceDocPr(AR, ADrawing, title, descr)) return true;
  TQMVGraphicObj* g = nullptr;
  // Takes the last floating object added by DoVML, and without one the last graphic among the runs
  // added since. When a group gave several shapes, only that last one receives the texts.
  if (APara.Graphics() && APara.Graphics()->Count() > floating) g = APara.Graphics()->Items(APara.Graphics()->Count() - 1);
  for (int i = APara.Count() - 1; !g && i >= runs; --i)
    if (const auto* r = dynamic_cast<const TQMVCharRunGraphic*>(APara.GetItems(i))) g = r->Graphic();
  if (auto* shape = dynamic_cast<TQMVGraphicShape*>(g)) {
    if (!title.empty()) shape->SetTitle(title);
    if (!descr.empty()) shape->SetDescription(descr);
  } else if (g) {
    g->SetTitle(descr.empty() ? title : descr);  // as a picture's
  }
  return true;
}

// ---- VML ----

struct TQMVReadDOCX::TVmlShape {
  // One view for all the VML shape elements, so that DoShape need not know the bound classes. The
  // strings are copies, but the pointers below lead into the bound tree, which must outlive the
  // view.
  enum TKind : uint8_t { vkShape, vkRect, vkRoundRect, vkOval, vkLine } Kind = vkShape;
  UString Id, Type, Style, Path, Adj, Href, Title, Alt, FillColor, StrokeColor, StrokeWeight, Coordsize, HrAlign;
  // These keep three states: true, false and not given. IsSet and IsTrue read them, so that an
  // absent attribute does not override a default.
  vml::TST_TrueFalse Filled, Stroked, Hr, HrStd;
  // ShapeOf fills From and To for a line and ArcSize for a rounded rectangle; for the other kinds
  // they stay empty.
  UString From, To, ArcSize;
  // DoShape reads through this pointer without a test, so it must be set before a view is passed
  // on.
  const vml::TEG_ShapeElements* Elements = nullptr;
  const vml::TCT_TextBox* TextBox = nullptr;
  const vml::TCT_Wrap* Wrap = nullptr;
};

namespace {

using TVmlShape = TQMVReadDOCX::TVmlShape;

// Relies on the order of the enum, in which the values up to sttfFalse are real answers and a
// greater one means the attribute is absent.
bool IsSet(vml::TST_TrueFalse AValue) { return AValue <= vml::sttfFalse; }
bool IsTrue(vml::TST_TrueFalse AValue) { return AValue == vml::sttfT || AValue == vml::sttfTrue; }

// The first element of a repeated child (v:imagedata, v:textpath), or nullptr.
template <class T>
const T* FirstOf(const std::unique_ptr<TBndObjectList<T>>& AList) {
  return AList && AList->Count() > 0 ? AList->Items(0) : nullptr;
}

// A template because the bound classes share these attributes by name and not through a common
// base. A new shape element fits if it has the same fields.
template <class T>
TVmlShape ViewOf(const T& AShape, TVmlShape::TKind AKind) {
  TVmlShape v;
  v.Kind = AKind;
  v.Id = AShape.FId, v.Type = AShape.FType, v.Style = AShape.FStyle, v.Path = AShape.FPath, v.Adj = AShape.FAdj;
  v.Href = AShape.FHref, v.Title = AShape.FTitle, v.Alt = AShape.FAlt, v.FillColor = AShape.FFillColor;
  v.StrokeColor = AShape.FStrokeColor, v.StrokeWeight = AShape.FStrokeWeight, v.Coordsize = AShape.FCoordsize;
  v.HrAlign = AShape.FO_Hralign;
  v.Filled = AShape.FFilled, v.Stroked = AShape.FStroked, v.Hr = AShape.FO_Hr, v.HrStd = AShape.FO_Hrstd;
  v.Elements = AShape.FV_EG_ShapeElements.get();
  v.TextBox = AShape.FV_Textbox.get();
  v.Wrap = AShape.FW10_Wrap.get();
  return v;
}

// The shape of an item of VML content; false for shape types, groups and
// other elements.
bool ShapeOf(const TBndOrderedItem& AItem, TVmlShape& AShape) {
  // The casts are tried in turn and the first match fills the whole view. With no match AShape is
  // left as it was and must not be used.
  const TBNDBase* o = AItem.obj.get();
  if (const auto* s = dynamic_cast<const vml::TCT_ShapeVml*>(o)) AShape = ViewOf(*s, TVmlShape::vkShape);
  else if (const auto* r = dynamic_cast<const vml::TCT_Rect*>(o)) AShape = ViewOf(*r, TVmlShape::vkRect);
  else if (const auto* o2 = dynamic_cast<const vml::TCT_Oval*>(o)) AShape = ViewOf(*o2, TVmlShape::vkOval);
  else if (const auto* rr = dynamic_cast<const vml::TCT_RoundRect*>(o)) {
    AShape = ViewOf(*rr, TVmlShape::vkRoundRect);
    AShape.ArcSize = rr->FArcsize;
  } else if (const auto* l = dynamic_cast<const vml::TCT_Line*>(o)) {
    AShape = ViewOf(*l, TVmlShape::vkLine);
    AShape.From = l->FFrom;
    AShape.To = l->FTo;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool TQMVReadDOCX::DoVML(const TBndOrderedItems& AContent, TQMVLogPara& APara, const wml::TCT_R* AR) {
  bool made = false;
  for (const TBndOrderedItem& it : AContent) {
    TVmlShape shape;
    // Items are handled in document order, and DoShape looks its type up at once. A shape type
    // must therefore be registered before the shape that refers to it.
    if (const auto* type = dynamic_cast<const vml::TCT_Shapetype*>(it.obj.get())) DoShapeType(*type);
    else if (const auto* group = dynamic_cast<const vml::TCT_Group*>(it.obj.get())) made = DoVMLGroup(*group, APara, AR, nullptr, 0) || made;
    else if (ShapeOf(it, shape)) made = DoShape(shape, APara, AR) || made;
    // v:formulas, o:OLEObject, w:control and other kinds give no object.
  }
  return made;
}

// ---- VML groups ----

namespace {

// "x,y" of coordsize and coordorigin; ADefault for a missing part.
std::pair<double, double> VmlPair(UStringView AText, double ADefault) {
  // "21600,21600" gives both numbers, "500" gives 500 and ADefault, and ",300" gives ADefault and
  // 300. Text that is no number also falls back to ADefault.
  const size_t c = AText.find(u',');
  const UStringView a = AText.substr(0, c), b = c == UStringView::npos ? UStringView() : AText.substr(c + 1);
  return {Trim(UString(a)).empty() ? ADefault : ToDouble(Trim(UString(a)), ADefault),
          Trim(UString(b)).empty() ? ADefault : ToDouble(Trim(UString(b)), ADefault)};
}

// Style properties that place or size a shape: a group's shapes take the
// group's placement and get their box in points from the group.
bool IsBoxProp(UStringView AName) {
  static const char16_t* const kBox[] = {u"position",          u"left",
                                         u"top",               u"width",
                                         u"height",            u"margin-left",
                                         u"margin-top",        u"mso-width-percent",
                                         u"mso-height-percent", u"mso-width-relative",
                                         u"mso-height-relative", u"rotation"};
  // Rotation is in the list so that the group's is not passed on; DoVMLGroup lets the child's own
  // rotation through by an extra test.
  for (const char16_t* k : kBox)
    if (AName == k) return true;
  return false;
}

// Writes a length in the form TVmlStyle::Points reads back, since the place of a group's child
// travels to DoShape as style text.
UString Pt(double AValue) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4fpt", AValue);
  return U8(buf);
}

}  // namespace

struct TQMVReadDOCX::TVmlGroupFrame {
  // A child coordinate c stands at Off + (c - Org) * Scale points.
  double OffX = 0, OffY = 0, OrgX = 0, OrgY = 0, ScaleX = 1, ScaleY = 1;
  // The outermost group: its style and its box in points.
  UString Style;
  double BoxX = 0, BoxY = 0, BoxW = 0, BoxH = 0;
  // Points into the bound group and is not owned; it serves the children that have no wrap of
  // their own.
  const vml::TCT_Wrap* Wrap = nullptr;
};

bool TQMVReadDOCX::DoVMLGroup(const vml::TCT_Group& AGroup, TQMVLogPara& APara, const wml::TCT_R* AR,
                              const TVmlGroupFrame* AOuter, int ADepth) {
  // The model gets no group object. Each child is converted from group coordinates to points,
  // given a style that merges the group's placement with its own look, and passed to DoShape as a
  // shape standing alone. Nested groups recurse with the frame computed here.
  const TVmlStyle gs(AGroup.FStyle);
  TVmlGroupFrame f;
  double x, y, w, h;
  if (!AOuter) {
    x = gs.Points(u"margin-left");
    y = gs.Points(u"margin-top");
    w = gs.Points(u"width");
    h = gs.Points(u"height");
    f.Style = AGroup.FStyle;
    f.BoxX = x, f.BoxY = y, f.BoxW = w, f.BoxH = h;
    f.Wrap = AGroup.FW10_Wrap.get();
  } else {
    // The copy hands the outermost group's style, box and wrap down unchanged; only offset, origin
    // and scale are replaced further down.
    f = *AOuter;
    // The nested group's position is in the outer group's units. With an outer offset of 100,
    // origin 0 and scale 0.1, a left of 500 stands at 100 + 500 * 0.1 = 150 points.
    x = AOuter->OffX + (gs.Points(u"left") + gs.Points(u"margin-left") - AOuter->OrgX) * AOuter->ScaleX;
    y = AOuter->OffY + (gs.Points(u"top") + gs.Points(u"margin-top") - AOuter->OrgY) * AOuter->ScaleY;
    w = gs.Points(u"width") * AOuter->ScaleX;
    h = gs.Points(u"height") * AOuter->ScaleY;
  }
  // A missing coordsize counts as 1000 by 1000, so a group 200 points wide then has a horizontal
  // scale of 0.2.
  const auto size = VmlPair(AGroup.FCoordsize, 1000);
  const auto origin = VmlPair(AGroup.FCoordorigin, 0);
  f.OffX = x, f.OffY = y, f.OrgX = origin.first, f.OrgY = origin.second;
  // A coordsize of zero or less would mean a division by zero or mirrored shapes. Scale 0 puts the
  // children at the group's offset with no size.
  f.ScaleX = size.first > 0 ? w / size.first : 0;
  f.ScaleY = size.second > 0 ? h / size.second : 0;

  // Where the outermost group stands: an aligned or percent position turned
  // into an offset from the same reference.
  const TVmlStyle os(f.Style);
  const TQMVSEP* sep = FDoc->SEP();
  // Returns false when the size of the reference area is not known, for instance vertically
  // against a paragraph. The caller then keeps the alignment properties in the style instead of an
  // offset.
  auto resolve = [&](bool AHoriz, double ABoxPos, double ABoxSize, double& AAbs) {
    const UString pos = os.Value(AHoriz ? u"mso-position-horizontal" : u"mso-position-vertical");
    const UString rel = os.Value(AHoriz ? u"mso-position-horizontal-relative" : u"mso-position-vertical-relative");
    const UStringView pct = AHoriz ? u"mso-left-percent" : u"mso-top-percent";
    // Negative means unknown. Horizontally there is always a size, as other references fall back
    // to the client width; vertically four references are known.
    double ref = -1;
    if (AHoriz)
      ref = rel == u"page"                ? sep->GetPageWidth()
            : rel == u"left-margin-area"  ? sep->GetMargLeft()
            : rel == u"right-margin-area" ? sep->GetMargRight()
                                          : sep->GetClientWidth();
    else if (rel == u"page")
      ref = sep->GetPageHeight();
    else if (rel == u"margin")
      ref = sep->GetClientHeight();
    else if (rel == u"top-margin-area")
      ref = sep->GetMargTop();
    else if (rel == u"bottom-margin-area")
      ref = sep->GetMargBottom();
    // A percent position comes before an alignment. It is in thousandths of the reference: 250 on
    // a 600 point page gives 150.
    if (os.Has(pct)) {
      if (ref < 0) return false;
      AAbs = os.Number(pct) / 1000 * ref;
    } else if (pos.empty() || pos == u"absolute") {
      AAbs = ABoxPos;
    } else if (pos == u"left" || pos == u"top" || pos == u"inside") {
      AAbs = 0;
    } else if (ref < 0) {
      return false;
    } else {
      // With a reference of 450 and a box 200 wide, center gives 125 and the far edge gives 250.
      AAbs = pos == u"center" ? (ref - ABoxSize) / 2 : ref - ABoxSize;
    }
    return true;
  };

  bool made = false;
  for (const TBndOrderedItem& it : AGroup.FContent) {
    if (const auto* type = dynamic_cast<const vml::TCT_Shapetype*>(it.obj.get())) {
      DoShapeType(*type);
      continue;
    }
    if (const auto* group = dynamic_cast<const vml::TCT_Group*>(it.obj.get())) {
      // Limits the recursion on deeply nested input. Groups beyond the limit are passed over with
      // their content, while their siblings are still read.
      if (ADepth < 8) made = DoVMLGroup(*group, APara, AR, &f, ADepth + 1) || made;
      continue;
    }
    TVmlShape n;
    if (!ShapeOf(it, n)) continue;
    // The empty picture frame behind a drawing canvas draws nothing.
    if (n.Type.ends_with(u"_x0000_t75") && !FirstOf(n.Elements->FV_ImagedataBndList) && !n.TextBox) continue;
    const TVmlStyle cs(n.Style);
    // Points returns the bare group coordinates unchanged, and only this formula turns them into
    // points. A child may give its place as left or as margin-left, so the two are added.
    const double cx = f.OffX + (cs.Points(u"left") + cs.Points(u"margin-left") - f.OrgX) * f.ScaleX;
    const double cy = f.OffY + (cs.Points(u"top") + cs.Points(u"margin-top") - f.OrgY) * f.ScaleY;
    const double cw = cs.Points(u"width") * f.ScaleX, ch = cs.Points(u"height") * f.ScaleY;

    TVmlGroupPlace place;
    // The child's own wrap wins over that of the outermost group.
    place.Wrap = n.Wrap ? n.Wrap : f.Wrap;
    // The outermost group's style decides for all children. Without any sign of a position the
    // group stands in the text, and its shapes get no position either.
    const bool floating = os.Value(u"position") == u"absolute" || os.Has(u"margin-left") || os.Has(u"margin-top") ||
                          os.Has(u"mso-position-horizontal") || os.Has(u"mso-position-vertical");
    double left = cx, top = cy;
    // Where the reference area is known the group's position becomes an
    // offset, so that each shape keeps its place inside the group.
    bool keepH = true, keepV = true;
    double abs = 0;
    // abs is where the whole group belongs and cx - BoxX is the child's distance from the group's
    // edge. A group 200 wide centred in 450 has abs 125, so a child 30 points inside it stands at
    // 155.
    if (resolve(true, f.BoxX, f.BoxW, abs)) left = abs + (cx - f.BoxX), keepH = false;
    if (resolve(false, f.BoxY, f.BoxH, abs)) top = abs + (cy - f.BoxY), keepV = false;
    // Wrapped objects of the model stand beside their paragraph's text; a
    // shape wholly in a page margin has no text beside it and keeps its place.
    if (!keepH) {
      // Converts the position, measured from its reference area, to one measured from the page
      // edge, so that it can be compared with the margins. The half point allows for rounding.
      const UString rel = os.Value(u"mso-position-horizontal-relative");
      const double pageLeft = rel == u"page" || rel == u"left-margin-area" ? left
                              : rel == u"right-margin-area"                ? sep->GetPageWidth() - sep->GetMargRight() + left
                                                                           : sep->GetMargLeft() + left;
      if (pageLeft + cw <= sep->GetMargLeft() + 0.5 || pageLeft >= sep->GetPageWidth() - sep->GetMargRight() - 0.5)
        place.Wrap = nullptr;
    }
    // The group's properties are written first, so TVmlStyle finds them before an equal name from
    // the child. A z-index of the group therefore holds for all its shapes. Alignments already
    // turned into offsets are left out, or DoShape would apply them again.
    for (const auto& [name, value] : ParseVmlStyle(f.Style)) {
      if (IsBoxProp(name)) continue;
      if (!keepH && (name == u"mso-position-horizontal" || name == u"mso-left-percent")) continue;
      if (!keepV && (name == u"mso-position-vertical" || name == u"mso-top-percent")) continue;
      place.Style += name + u":" + value + u";";
    }
    for (const auto& [name, value] : ParseVmlStyle(n.Style))
      if (!IsBoxProp(name) || name == u"rotation") place.Style += name + u":" + value + u";";
    // Position, margins and size were filtered from both styles above, so the values appended here
    // are the only ones DoShape finds.
    if (floating) place.Style += u"position:absolute;margin-left:" + Pt(left) + u";margin-top:" + Pt(top) + u";";
    place.Style += u"width:" + Pt(cw) + u";height:" + Pt(ch);
    if (n.Kind == TVmlShape::vkLine) {
      const auto from = VmlPair(n.From, 0), to = VmlPair(n.To, 0);
      // A line has its place in its end points, not in a box. They are scaled like the children's
      // boxes, and left - cx and top - cy add the same shift the group's alignment gave.
      auto at = [&](const std::pair<double, double>& p) {
        return Pt(left - cx + f.OffX + (p.first - f.OrgX) * f.ScaleX) + u"," +
               Pt(top - cy + f.OffY + (p.second - f.OrgY) * f.ScaleY);
      };
      place.From = at(from);
      place.To = at(to);
    }
    made = DoShape(n, APara, AR, &place) || made;
  }
  return made;
}

void TQMVReadDOCX::DoShapeType(const vml::TCT_Shapetype& AType) {
  TQMVShapeTypes* types = FDoc->ShapeTypes();
  if (!types) return;
  // The formulas are gathered first because Add takes them when the type is made. At most 128 are
  // kept.
  std::vector<UString> formulas;
  if (const vml::TCT_Formulas* f = AType.FV_EG_ShapeElements->FFormulas.get(); f && f->FV_FBndList)
    for (int i = 0; i < f->FV_FBndList->Count() && i < 128; ++i) formulas.push_back(f->FV_FBndList->Items(i)->FEqn);
  const UString& id = AType.FId;
  if (!id.empty() && types->Find(id)) return;  // shared by the shapes of every part
  TQMVShapeType* t = types->Add(&formulas);
  t->SetId(id);
  t->SetCoordSize(AType.FCoordsize);
  t->Path().SetAsString(AType.FPath);
  if (!AType.FAdj.empty()) t->Adjust().SetAsString(AType.FAdj);
  // An absent attribute leaves the type's own default.
  if (IsSet(AType.FFilled)) t->SetFilled(IsTrue(AType.FFilled));
  if (const vml::TCT_Path* path = AType.FV_EG_ShapeElements->FV_Path.get()) {
    t->ConnectLocs().SetAsString(path->FO_Connectlocs);
    t->TextBoxRect().SetAsString(path->FTextboxrect);
    t->SetArrowsOk(IsTrue(path->FArrowok));
  }
}

bool TQMVReadDOCX::DoShape(const TVmlShape& AShape, TQMVLogPara& APara, const wml::TCT_R* AR, const TVmlGroupPlace* APlace) {
  const TVmlShape::TKind kind = AShape.Kind;
  // AShape.Elements must not be null. APlace is given for children of a group, and its style, wrap
  // and line ends then stand in for the shape's own.
  const vml::TEG_ShapeElements& el = *AShape.Elements;
  const vml::TCT_ImageData* imageData = FirstOf(el.FV_ImagedataBndList);
  TQMVPicture* image = PictureByRId(imageData ? imageData->FR_Id : UString());
  std::unique_ptr<TQMVGraphicLine> g;
  TQMVGraphicShape* shape = nullptr;
  TVmlStyle style(APlace ? UStringView(APlace->Style) : UStringView(AShape.Style));
  if (kind == TVmlShape::vkLine) {
    auto line = std::make_unique<TQMVGraphicLine>();
    const UString from = APlace ? APlace->From : AShape.From, to = APlace ? APlace->To : AShape.To;
    // Coordinates of a line are CSS lengths (points when bare).
    auto css = [](const UString& s, size_t part) {
      // Wraps one coordinate in a one-property style, so that Points does the unit conversion. A
      // missing second part reads as 0.
      const size_t c = s.find(u',');
      const UString v = part == 0 ? s.substr(0, c) : c == UString::npos ? UString() : s.substr(c + 1);
      return TVmlStyle(u"v:" + v).Points(u"v");
    };
    line->SetPosLeft(css(from, 0));
    line->SetPosTop(css(from, 1));
    // Width and height are signed and keep the line's direction. The height is counted upwards:
    // from "0,0" to "100,50" gives width 100 and height -50.
    line->SetWidth(css(to, 0) - css(from, 0));
    line->SetHeight(css(from, 1) - css(to, 1));
    g = std::move(line);
  } else if (kind == TVmlShape::vkOval) {
    g = std::make_unique<TQMVGraphicEllipse>();
  } else if (kind == TVmlShape::vkRect && IsTrue(AShape.Hr)) {
    auto hr = std::make_unique<TQMVGraphicHorizLine>();
    const UString a = LowerCase(AShape.HrAlign);
    // The first letter alone decides; an empty or other alignment stands left.
    hr->SetAlign(!a.empty() && a[0] == u'c' ? agohatCentered : !a.empty() && a[0] == u'r' ? agohatRight : agohatLeft);
    hr->SetIsFullWidth(IsTrue(AShape.HrStd));
    g = std::move(hr);
  } else if (kind == TVmlShape::vkRect && image) {
    // A rectangle filled by a picture (how LibreOffice writes VML images) keeps the picture.
    g = std::make_unique<TQMVGraphicPicture>(image);
  } else if (kind == TVmlShape::vkRect) {
    g = std::make_unique<TQMVGraphicRectangle>();
  } else if (kind == TVmlShape::vkRoundRect) {
    auto rr = std::make_unique<TQMVGraphicRoundRect>();
    if (!AShape.ArcSize.empty()) rr->SetStrArcSize(AShape.ArcSize);
    g = std::move(rr);
  } else if (kind == TVmlShape::vkShape) {
    TQMVShapeTypes* types = FDoc->ShapeTypes();
    if (!types) return false;
    UString typeId = AShape.Type;
    // The type attribute is a reference such as "#_x0000_t75", while types are stored under the
    // bare id.
    if (!typeId.empty() && typeId[0] == u'#') typeId.erase(0, 1);
    TQMVShapeType* type = typeId.empty() ? nullptr : types->Find(typeId);
    // A shape that names no type but has a path gets a type made for it. The count, which already
    // includes the new type, numbers its id. A shape that names an unknown type does not come this
    // way, even if it has a path.
    if (!type && typeId.empty() && !AShape.Path.empty()) {
      type = types->Add(nullptr);
      type->SetId(u"QMVQMVQMV_" + U8(std::to_string(types->Count())));
      type->SetCoordSize(AShape.Coordsize);
      type->Path().SetAsString(AShape.Path);
    }
    // A text box whose shape names neither type nor path is a plain text box.
    if (!type && AShape.TextBox) type = types->AddIfNotHasTextBox();
    if (!type) {
      // A picture frame whose type the part does not define still shows its picture.
      if (!image) return false;
      g = std::make_unique<TQMVGraphicPicture>(image);
    } else {
      auto s = std::make_unique<TQMVGraphicShape>(type);
      s->SetShapeId(AShape.Id);
      s->SetIsWatermark(AShape.Id.starts_with(u"PowerPlusWaterMarkObject"));
      if (const vml::TCT_Stroke* stroke = el.FV_Stroke.get()) {
        static const char16_t* const kHead[] = {u"none", u"block", u"classic", u"diamond", u"oval", u"open"};
        static const char16_t* const kLen[] = {u"short", u"medium", u"long"};
        static const char16_t* const kWid[] = {u"narrow", u"medium", u"wide"};
        // The position in the table is cast to the model's enum, so the tables must follow the
        // enum's order. A word not in the table gives 0, the first entry.
        auto index = [](const UString& v, const char16_t* const* t, int n) {
          for (int k = 0; k < n; ++k)
            if (v == t[k]) return k;
          return 0;
        };
        for (int end = 0; end < 2; ++end) {
          const UString& head = end ? stroke->FEndarrow : stroke->FStartarrow;
          // No attribute means no arrow object is made, whereas an explicit "none" makes one with
          // that head.
          if (head.empty()) continue;
          TQMVGraphicArrow* arrow = end ? s->AddEndArrow() : s->AddStartArrow();
          arrow->SetHead(static_cast<TQMVGraphicArrowHead>(index(head, kHead, 6)));
          arrow->SetLength(static_cast<TQMVGraphicArrowLength>(
              index(end ? stroke->FEndarrowlength : stroke->FStartarrowlength, kLen, 3)));
          arrow->SetWidth(static_cast<TQMVGraphicArrowWidth>(
              index(end ? stroke->FEndarrowwidth : stroke->FStartarrowwidth, kWid, 3)));
        }
      }
      s->SetPicture(image);
      // Kept for the settings only this class has. It stays valid after the move, as g owns the
      // object, but must not be used once g has gone to the paragraph.
      shape = s.get();
      g = std::move(s);
    }
  } else {
    return false;
  }

  // Null for an object that cannot turn, so rotation, fill and text box are each guarded by it.
  auto* rot = dynamic_cast<TQMVGraphicRotate*>(g.get());
  const bool isHr = g->Type_() == agtHorizLine;
  // A line got its box from its end points above, and reading the style here would overwrite it.
  if (kind != TVmlShape::vkLine) {
    if (style.Has(u"width")) g->SetWidth(style.Points(u"width"));
    if (style.Has(u"height")) g->SetHeight(style.Points(u"height"));
    g->SetPosLeft(style.Points(u"margin-left"));
    g->SetPosTop(style.Points(u"margin-top"));
  }
  // Wrapping.
  const UString ph = style.Value(u"mso-position-horizontal"), phr = style.Value(u"mso-position-horizontal-relative");
  const UString pv = style.Value(u"mso-position-vertical"), pvr = style.Value(u"mso-position-vertical-relative");
  TQMVGrObjWrap wrap = agowInLine;
  const vml::TCT_Wrap* wrapEl = APlace ? APlace->Wrap : AShape.Wrap;
  const vml::TST_w10Wrap wrapType = wrapEl ? wrapEl->FType : vml::stw10wNone;
  // The order of the tests matters: a rule stays in the text whatever its style says, and a wrap
  // element is honoured before a negative z-index can put the shape behind the text.
  if (isHr) {
    wrap = agowInLine;
  } else if ((ph.empty() || ph == u"absolute") && phr == u"char" && (pv.empty() || pv == u"absolute") && pvr == u"line") {
    // At the character and line: in the text. Relative to the column and
    // paragraph ("text") the shape floats.
    wrap = agowInLine;
  } else if (wrapType == vml::stw10wSquare || wrapType == vml::stw10wTight || wrapType == vml::stw10wTrough ||
             wrapType == vml::stw10wTopAndBottom) {
    // A first choice of side; once the horizontal position is set, the code below may still move
    // the shape to the right.
    wrap = agow_ParaLeft;
  } else if (style.Has(u"z-index") && style.Number(u"z-index") < 0) {
    wrap = agowBehind;
  } else if (style.Value(u"position") == u"absolute" || style.Has(u"mso-position-horizontal") ||
             style.Has(u"mso-position-vertical") || style.Has(u"margin-left") || style.Has(u"margin-top")) {
    wrap = agowInFront;
  }
  g->SetWrap(wrap);
  // A percent position outranks an alignment given beside it. The property is in thousandths, so
  // 500 becomes 0.5.
  if (style.Has(u"mso-left-percent")) {
    g->SetHorizPosType(agoptPercent);
    g->SetPercentLeft(style.Number(u"mso-left-percent") / 1000);
  } else if (ph.empty() || ph == u"absolute") {
    g->SetHorizPosType(agoptAbsolute);
  } else if (ph == u"left" || ph == u"center" || ph == u"right") {
    g->SetHorizPosType(agoptAlignment);
  }
  if (style.Has(u"mso-top-percent")) {
    g->SetVertPosType(agoptPercent);
    g->SetPercentTop(style.Number(u"mso-top-percent") / 1000);
  } else if (pv.empty() || pv == u"absolute") {
    g->SetVertPosType(agoptAbsolute);
  } else if (pv == u"top" || pv == u"center" || pv == u"bottom") {
    g->SetVertPosType(agoptAlignment);
  }
  g->SetPercentWidth(style.Number(u"mso-width-percent") / 1000);
  g->SetPercentHeight(style.Number(u"mso-height-percent") / 1000);
  {
    static const char16_t* const kW[] = {u"margin", u"page", u"left-margin-area", u"right-margin-area",
                                         u"inner-margin-area", u"outer-margin-area"};
    static const char16_t* const kH[] = {u"margin", u"page", u"top-margin-area", u"bottom-margin-area",
                                         u"inner-margin-area", u"outer-margin-area"};
    const UString wr = style.Value(u"mso-width-relative"), hr = style.Value(u"mso-height-relative");
    // The index is cast to the model's enums, so both tables must keep their order. An unknown or
    // absent word matches nothing and leaves the default.
    for (int k = 0; k < 6; ++k) {
      if (wr == kW[k]) g->SetWidthRel(static_cast<TQMVGrObjWidthRelative>(k));
      if (hr == kH[k]) g->SetHeightRel(static_cast<TQMVGrObjHeightRelative>(k));
    }
  }
  // As with the tables above, the order here is that of the model's enums.
  static const char16_t* const kPos[] = {u"absolute", u"left", u"center", u"right", u"inside", u"outside"};
  for (int k = 0; k < 6; ++k)
    if (ph == kPos[k]) g->SetHorizPos(static_cast<TQMVGrObjHorizPos>(k));
  static const char16_t* const kVPos[] = {u"absolute", u"top", u"center", u"bottom", u"inside", u"outside"};
  for (int k = 0; k < 6; ++k)
    if (pv == kVPos[k]) g->SetVertPos(static_cast<TQMVGrObjVertPos>(k));
  // Words not listed, "text" and "char" among them, count as relative to the column; vertically
  // the fallback is the paragraph.
  g->SetHorizPosRel(phr == u"margin"              ? agohprMargin
                    : phr == u"page"              ? agohprPage
                    : phr == u"left-margin-area"  ? agohprLeftMargin
                    : phr == u"right-margin-area" ? agohprRightMargin
                    : phr == u"inner-margin-area" ? agohprInsideMargin
                    : phr == u"outer-margin-area" ? agohprOutsideMargin
                                                  : agohprColumn);
  g->SetVertPosRel(pvr == u"margin"               ? agovprMargin
                   : pvr == u"page"               ? agovprPage
                   : pvr == u"line"               ? agovprLine
                   : pvr == u"top-margin-area"    ? agovprTopMargin
                   : pvr == u"bottom-margin-area" ? agovprBottomMargin
                                                  : agovprParagraph);
  if (style.Has(u"z-index")) g->SetZIndex(static_cast<int32_t>(style.Number(u"z-index")));
  if (rot && style.Has(u"rotation")) rot->SetAngle(-Radians(style.Number(u"rotation")));
  // Must come after the position is set, because it reads HorizPos, PosLeft and Width. On a 600
  // point page a shape at 400 with a width of 150 has 50 points to its right and 400 to its left,
  // so it goes to the right side.
  if ((wrap == agow_ParaLeft || wrap == agow_ParaRight) && style.Value(u"mso-wrap-style") == u"square") {
    if (g->HorizPos() != agohpAbsolute)
      wrap = g->HorizPos() == agohpRight ? agow_ParaRight : agow_ParaLeft;
    else
      wrap = FDoc->SEP()->GetPageWidth() - (g->PosLeft() + g->Width()) <= g->PosLeft() ? agow_ParaRight : agow_ParaLeft;
    g->SetWrap(wrap);
  }
  if (shape) shape->SetAlt(AShape.Alt);

  if (shape && !AShape.Adj.empty()) shape->UpdateAdjust(AShape.Adj);
  // Only attributes that are present are applied, so the defaults of the object and its shape type
  // stay in force otherwise.
  if (IsSet(AShape.Stroked)) g->SetStroked(IsTrue(AShape.Stroked));
  if (!AShape.StrokeColor.empty()) g->SetStrokeColor(VmlColor(AShape.StrokeColor));
  if (!AShape.StrokeWeight.empty()) g->SetStrokeWeight(QMVDocxVmlLength(AShape.StrokeWeight, 0));
  if (const vml::TCT_Stroke* stroke = el.FV_Stroke.get()) {
    // Unlike style values these attributes are not lower-cased, so the comparison is exact. A word
    // not listed keeps the style the object has.
    const UString& d = stroke->FDashstyle;
    if (d == u"dash") g->SetLineDashStyle(agldsDash);
    else if (d == u"dashDot") g->SetLineDashStyle(agldsDashDot);
    else if (d == u"longDash") g->SetLineDashStyle(agldsLongDash);
    else if (d == u"longDashDotDot") g->SetLineDashStyle(agldsLongDashDotDot);
    else if (d == u"1 1") g->SetLineDashStyle(stroke->FEndcap == u"round" ? agldsRoundDot : agldsSquareDot);
    const UString& ls = stroke->FLinestyle;
    if (ls == u"thinThin") g->SetLineStyle(agclsDouble);
    else if (ls == u"thinThick") g->SetLineStyle(agclsThinThick);
    else if (ls == u"thickThin") g->SetLineStyle(agclsThickThin);
    else if (ls == u"thickBetweenThin") g->SetLineStyle(agclsTri);
  }
  if (!AShape.Href.empty()) g->SetURL(AShape.Href);
  // A shape's own title hides the object's; the shape keeps what v:title says.
  if (!AShape.Title.empty()) shape ? shape->SetTitle(AShape.Title) : g->SetTitle(AShape.Title);
  if (rot && !AShape.FillColor.empty()) rot->SetFillColor(VmlColor(AShape.FillColor));
  if (rot && IsSet(AShape.Filled)) rot->SetFilled(IsTrue(AShape.Filled));

  // Text box.
  const vml::TCT_TextBox* textbox = AShape.TextBox;
  // A picture gets no text box, even when the VML rectangle it came from holds one.
  if (rot && textbox && g->Type_() != agtPicture) {
    const vml::TCT_TxbxContent* content = textbox->FTxbxContent.get();
    TQMVGrTextBox* box = rot->AddTextBox();
    const UString& inset = textbox->FInset;
    // The fallback is the usual inset of a text box: a tenth of an inch at the sides and a
    // twentieth at top and bottom.
    box->SetMargsAsString(inset.empty() ? u"7.2pt,3.6pt,7.2pt,3.6pt" : inset);
    const UString anchor = style.Value(u"v-text-anchor");
    box->SetVertAlign(anchor == u"middle" ? atbvaCenter : anchor == u"bottom" ? atbvaBottom : atbvaTop);
    // An editor for the text is made when the document is not itself nested in another one.
    // Otherwise the box keeps its margins and alignment but gets no text here.
    if (!FDoc->ParentDoc()) {
      TQMVLogDocEditor* sub = FDoc->AddTextBox(&APara, box);
      sub->Paras().Clear();
      // The text can hold further text boxes, which lead back into this method through DoParas.
      // The depth counter ends that recursion, and the box is then left with an empty paragraph.
      if (content && !content->FContent.empty() && FTextBoxDepth < 8) {
        // While the inner text is read the current document must be the box's editor. The outer
        // one is put back afterwards, so that the rest of the outer paragraph goes to the right
        // place.
        TQMVLogDocEditor* saved = FCurrDoc;
        FCurrDoc = sub;
        // The text box's paragraphs are the story's bound content, read as the body's are.
        ++FTextBoxDepth;
        DoParas(sub->Paras(), content->FContent, 0);
        --FTextBoxDepth;
        FCurrDoc = saved;
      }
      // An editor is never left without a paragraph, so text that is empty, or too deep to read,
      // gives one empty paragraph.
      if (sub->Paras().Count() == 0) sub->Paras().AppendPara();
      sub->Paras().Validate();
    }
  }
  if (shape)
    if (const vml::TCT_TextPath* tp = FirstOf(el.FV_TextpathBndList)) shape->SetTextPath(tp->FString);

  // The last use of g: the paragraph takes ownership. In the text the object becomes a run with
  // the run's properties, and a horizontal rule has its run marked as full width.
  if (wrap == agowInLine) {
    TQMVCharRunGraphic* run = APara.Runs().AddGraphic(std::move(g));
    run->SetFullWidth(isHr);
    ApplyRPr(AR, *run);
  } else {
    APara.AddGraphic(std::move(g));
  }
  return true;
}

TQMVPicture* TQMVReadDOCX::PictBulletPicture(const wml::TWmlRunDrawing& APict, double& AWidth, double& AHeight) const {
  // Set first, so that the sizes are 0 on every path that returns null.
  AWidth = AHeight = 0;
  const auto* content = dynamic_cast<const vml::TVmlRunPicture*>(APict.Content());
  if (!content) return nullptr;
  for (const TBndOrderedItem& item : content->FTree.FContent) {
    TVmlShape shape;
    if (!ShapeOf(item, shape) || !shape.Elements) continue;
    const vml::TCT_ImageData* imageData = FirstOf(shape.Elements->FV_ImagedataBndList);
    if (!imageData || imageData->FR_Id.empty()) continue;
    // The id is looked up among the picture bullets of the numbering and not through PictureByRId.
    // A shape whose picture is not found there is skipped, and the next one is tried.
    TQMVPicture* p = FDoc->Numberings()->GetPictBullets().FindByRId(imageData->FR_Id);
    if (!p) continue;
    const TVmlStyle style(shape.Style);
    AWidth = style.Points(u"width");
    AHeight = style.Points(u"height");
    return p;
  }
  return nullptr;
}

TQMVGraphicObj* TQMVReadDOCX::ReadShapeXml(const UString& AXml, TQMVLogPara& APara) {
  dml::DmlInstallRunDrawings();
  // The VML as the content of a w:pict (the editor's preset shapes), else a
  // whole w:pict element with its declarations.
  auto read = [&](bool AWhole) {
    // The bound tree lives only for this call, so DoVML has to run before the lambda returns.
    wml::TWmlRunDrawing pict(nullptr, wml::wdkPict);
    TMemoryStream s(ToUtf8(AXml));
    if (AWhole) pict.LoadElementFromStream(s);
    else pict.LoadFromStream(s);
    const auto* content = dynamic_cast<const vml::TVmlRunPicture*>(pict.Content());
    return content && DoVML(content->FTree.FContent, APara, nullptr);
  };
  // Remembered because the paragraph may already hold graphics; only an object added after this
  // point may be returned.
  const int floating = APara.Graphics() ? APara.Graphics()->Count() : 0;
  const int runs = APara.Count();
  // The second form is tried only if the first gave no object. If neither does, the result is
  // null.
  if (!read(false) && !read(true)) return nullptr;
  // A floating object is preferred to one in a run. The pointer returned belongs to the paragraph,
  // not to the caller.
  if (APara.Graphics() && APara.Graphics()->Count() > floating) return APara.Graphics()->Items(APara.Graphics()->Count() - 1);
  for (int i = APara.Count() - 1; i >= runs; --i)
    if (const auto* g = dynamic_cast<const TQMVCharRunGraphic*>(APara.GetItems(i))) return g->Graphic();
  return nullptr;
}

TQMVGraphicObj* QMVReadXmlDefaultShape(TQMVLogDocEditor& ADoc, int32_t, int32_t, const UString& AXml,
                                       TQMVLogPara& APara) {
  // The reader is needed just for this call; the shape lives on in APara after the reader is gone.
  TQMVReadDOCX reader(&ADoc);
  return reader.ReadShapeXml(AXml, APara);
}

}  // namespace qmv
