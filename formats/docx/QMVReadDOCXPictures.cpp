// DOCX import of drawings: DrawingML pictures of w:drawing (inline and
// anchored) and the VML shapes of w:pict and w:object, turned into drawing
// objects of the model, as graphic runs or floating graphics of the paragraph.
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/docx/QMVDocxXml.h"
#include "formats/docx/QMVReadDOCX.h"
#include "bindings/wordml/WmlStory.h"
#include "xml/BndWriteXML.h"
#include "foundation/barcode/QMVBarcode.h"
#include "foundation/props/QMVColors.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

using Node = const TBndDOMNode;

constexpr double kEmuPerPt = 12700.0;

double ToDouble(UStringView AText, double ADefault) {
  const std::string s = ToUtf8(UString(AText));
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec == std::errc() && std::isfinite(d) ? d : ADefault;
}

// An EMU attribute in points; ADefault when absent or not a number.
double EmuAttr(Node* ANode, UStringView ALocal, double ADefault = 0) {
  if (!ANode || !DocxHasAttr(ANode, ALocal)) return ADefault;
  return ToDouble(DocxAttr(ANode, ALocal), ADefault * kEmuPerPt) / kEmuPerPt;
}

bool BoolText(UStringView AText) {
  const UString v = LowerCase(UString(AText));
  return v == u"1" || v == u"t" || v == u"true" || v == u"on";
}

// An attribute of a namespace other than none, by local name: the
// relationship ids (r:embed, r:id), whatever prefix the part gives r.
UString PrefixedAttr(Node* ANode, UStringView ALocal) {
  if (!ANode) return UString();
  for (int i = 0; i < ANode->Attributes().Count(); ++i) {
    const UString& n = ANode->Attributes().Items(i)->Name();
    if (n.find(u':') != UString::npos && DocxLocalName(n) == ALocal && n.rfind(u"o:", 0) != 0)
      return ANode->Attributes().Items(i)->Value();
  }
  return UString();
}

// An attribute by its exact qualified name ("" when absent).
UString QAttr(Node* ANode, UStringView AName) {
  if (!ANode) return UString();
  for (int i = 0; i < ANode->Attributes().Count(); ++i)
    if (ANode->Attributes().Items(i)->Name() == AName) return ANode->Attributes().Items(i)->Value();
  return UString();
}

// The first descendant with that local name, depth first (bounded by the
// XML reader's depth limit).
Node* Descendant(Node* ANode, UStringView ALocal) {
  if (!ANode) return nullptr;
  for (int i = 0; i < ANode->Count(); ++i) {
    Node* c = ANode->Items(i);
    if (DocxLocalName(c->QName()) == ALocal) return c;
    if (Node* d = Descendant(c, ALocal)) return d;
  }
  return nullptr;
}

double Radians(double ADegrees) { return ADegrees * std::numbers::pi / 180.0; }

// ---- VML values ----

// "name:value;..." of a VML style attribute, names lower-cased.
std::vector<std::pair<UString, UString>> ParseVmlStyle(UStringView AStyle) {
  std::vector<std::pair<UString, UString>> out;
  size_t i = 0;
  while (i < AStyle.size()) {
    size_t e = AStyle.find(u';', i);
    if (e == UStringView::npos) e = AStyle.size();
    const UStringView decl = AStyle.substr(i, e - i);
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
  explicit TVmlStyle(UStringView AText) : FItems(ParseVmlStyle(AText)) {}
  bool Has(UStringView AName) const { return Find(AName) != nullptr; }
  UString Value(UStringView AName) const {
    const UString* v = Find(AName);
    return v ? LowerCase(*v) : UString();
  }
  double Number(UStringView AName) const {
    const UString* v = Find(AName);
    return v ? ToDouble(*v, 0) : 0;
  }
  // A CSS length in points: pt, in, cm, mm, pc, px (96 to the inch); a bare number is points.
  double Points(UStringView AName) const {
    const UString* v = Find(AName);
    if (!v) return 0;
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
    if (unit == u"em") return n * 12;
    return n;
  }

 private:
  const UString* Find(UStringView AName) const {
    for (const auto& [n, v] : FItems)
      if (n == AName) return &v;
    return nullptr;
  }
  std::vector<std::pair<UString, UString>> FItems;
};

// The stroke and fill colour names of VML.
uint32_t VmlColor(UStringView AText) {
  UString t = LowerCase(UString(AText.substr(0, AText.find(u' '))));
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
  return 0;
}

}  // namespace

// A VML length (strokeweight): the number with its unit, a bare number EMU.
double QMVDocxVmlLength(UStringView AText, double ADefault) {
  size_t k = 0;
  while (k < AText.size() && AText[k] == u' ') ++k;
  const size_t b = k;
  while (k < AText.size() && (AText[k] == u'.' || (AText[k] >= u'0' && AText[k] <= u'9'))) ++k;
  if (k == b) return ADefault;
  const double n = ToDouble(AText.substr(b, k - b), ADefault);
  const UString unit = LowerCase(Trim(UString(AText.substr(k))));
  if (unit == u"cm") return n * 72 / 2.54;
  if (unit == u"mm") return n * 7.2 / 2.54;
  if (unit == u"in") return n * 72;
  if (unit == u"pc") return n * 12;
  if (unit == u"pt") return n;
  return n / kEmuPerPt;
}

uint32_t QMVDocxVmlColor(UStringView AText) { return VmlColor(AText); }

// ---- pictures of the store ----

TQMVPicture* TQMVReadDOCX::PictureByRId(const UString& ARId) const {
  if (ARId.empty() || !FDoc->Pictures()) return nullptr;
  const UString target = FManager->FindPictTargetByRId(ARId);
  return target.empty() ? nullptr : FDoc->Pictures()->FindByTarget(target);
}

// ---- DrawingML colours ----

uint32_t TQMVReadDOCX::DrawingColor(Node* AColor) const {
  if (!AColor) return 0xFFFFFF;
  const UStringView kind = DocxLocalName(AColor->QName());
  uint32_t c = 0xFFFFFF;
  if (kind == u"srgbClr") {
    const std::string s = ToUtf8(DocxAttr(AColor, u"val"));
    uint32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    c = r.ec == std::errc() && s.size() == 6 ? v : 0;
  } else if (kind == u"schemeClr") {
    UString v = DocxAttr(AColor, u"val");
    if (v == u"bg1") v = u"lt1";
    else if (v == u"tx1") v = u"dk1";
    else if (v == u"bg2") v = u"lt2";
    else if (v == u"tx2") v = u"dk2";
    static const char16_t* const kScheme[] = {u"lt1",     u"dk1",     u"lt2",     u"dk2",     u"accent1", u"accent2",
                                              u"accent3", u"accent4", u"accent5", u"accent6", u"hlink",   u"folHlink"};
    c = 0x7F7F7F;  // phClr and anything unknown
    for (int i = 0; i <= cscFolHLink; ++i)
      if (v == kScheme[i]) {
        const auto it = FThemeColors.find(v);
        c = it != FThemeColors.end() ? it->second : TQMVMsoDefColorScheme[i];
      }
    // Luminance modulation and offset, as fractions of the full scale.
    const UString mod = DocxAttr(DocxChild(AColor, u"lumMod"), u"val");
    const UString off = DocxAttr(DocxChild(AColor, u"lumOff"), u"val");
    if (!mod.empty() || !off.empty()) {
      TRGBRec rgb;
      rgb.Value = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      THLSRec hls = RGBToHLS(rgb);
      double l = hls.L;
      if (!mod.empty()) l = l * ToDouble(mod, 100000) / 100000;
      if (!off.empty()) l = l + 255.0 * ToDouble(off, 0) / 100000;
      hls.L = static_cast<uint8_t>(std::clamp(std::nearbyint(l), 0.0, 255.0));
      const uint32_t b = HLSToRGB(hls).Value;
      c = ((b & 0xFF) << 16) | (b & 0xFF00) | ((b >> 16) & 0xFF);
    }
  }
  return c;
}

// ---- DrawingML ----

bool TQMVReadDOCX::DoDrawing(Node* ADrawing, TQMVLogPara& APara, const wml::TCT_R* AR) {
  bool made = false;
  for (int i = 0; i < ADrawing->Count(); ++i) {
    Node* a = ADrawing->Items(i);
    const UStringView l = DocxLocalName(a->QName());
    if (l == u"anchor" || l == u"inline") made = DoPict(a, l == u"anchor", APara, AR) || made;
  }
  return made;
}

bool TQMVReadDOCX::DoPict(Node* AAnchor, bool AAnchored, TQMVLogPara& APara, const wml::TCT_R* AR) {
  Node* pic = Descendant(DocxChild(AAnchor, u"graphic"), u"pic");
  if (!pic) return false;
  Node* blipFill = DocxChild(pic, u"blipFill");
  TQMVPicture* picture = PictureByRId(PrefixedAttr(DocxChild(blipFill, u"blip"), u"embed"));
  if (!picture) return false;

  std::unique_ptr<TQMVGraphicPicture> g;
  const UString name = DocxAttr(DocxChild(DocxChild(pic, u"nvPicPr"), u"cNvPr"), u"name");
  Node* extent = DocxChild(AAnchor, u"extent");
  const double w = EmuAttr(extent, u"cx"), h = EmuAttr(extent, u"cy");
  if (!AAnchored && LowerCase(name.substr(0, 10)) == u"qmvbarcode") {
    // "QMVBarcode+TYPE+FONTSIZE+TEXT": a barcode drawn into a canvas of its own size.
    std::vector<UString> parts;
    size_t s = 0;
    while (parts.size() < 3) {
      const size_t p = name.find(u'+', s);
      if (p == UString::npos) break;
      parts.push_back(name.substr(s, p - s));
      s = p + 1;
    }
    parts.push_back(name.substr(s));
    if (parts.size() == 4 && w > 0 && h > 0 && w < 31680 && h < 31680) {
      char buf[64];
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
  if (w > 0 && w < 31680) g->SetWidth(w);
  if (h > 0 && h < 31680) g->SetHeight(h);
  g->SetOMargLeft(EmuAttr(AAnchor, u"distL"));
  g->SetOMargTop(EmuAttr(AAnchor, u"distT"));
  g->SetOMargRight(EmuAttr(AAnchor, u"distR"));
  g->SetOMargBottom(EmuAttr(AAnchor, u"distB"));
  if (Node* docPr = DocxChild(AAnchor, u"docPr")) {
    // A picture keeps one text, its alternative text (what the writer saves
    // as descr and tagged PDF and HTML give as its alt): the description,
    // else the title.
    UString alt = DocxAttr(docPr, u"descr");
    if (alt.empty()) alt = DocxAttr(docPr, u"title");
    if (!alt.empty()) g->SetTitle(std::move(alt));
    if (Node* click = DocxChild(docPr, u"hlinkClick")) {
      const UString target = FManager->FindPictTargetByRId(PrefixedAttr(click, u"id"));
      if (!target.empty()) g->SetURL(target);
    }
  }
  if (Node* src = DocxChild(blipFill, u"srcRect")) {
    g->SetCropLeft(ToDouble(DocxAttr(src, u"l"), 0) / 100000);
    g->SetCropRight(ToDouble(DocxAttr(src, u"r"), 0) / 100000);
    g->SetCropTop(ToDouble(DocxAttr(src, u"t"), 0) / 100000);
    g->SetCropBottom(ToDouble(DocxAttr(src, u"b"), 0) / 100000);
  }
  Node* spPr = DocxChild(pic, u"spPr");
  if (Node* xfrm = DocxChild(spPr, u"xfrm")) {
    const double rot = ToDouble(DocxAttr(xfrm, u"rot"), 0) / 60000;
    if (rot != 0) g->SetAngle(-Radians(rot));
    g->SetFlipX(BoolText(DocxAttr(xfrm, u"flipH")));
    g->SetFlipY(BoolText(DocxAttr(xfrm, u"flipV")));
  }
  DoShapeProps(spPr, *g);

  TQMVGrObjWrap wrap = agowInLine;
  if (AAnchored) {
    g->SetLockAnchor(BoolText(DocxAttr(AAnchor, u"locked")));
    Node* posH = DocxChild(AAnchor, u"positionH");
    Node* posV = DocxChild(AAnchor, u"positionV");
    const UString alignH = DocxChild(posH, u"align") ? Trim(DocxChild(posH, u"align")->Content()) : UString();
    Node* offH = DocxChild(posH, u"posOffset");
    if (DocxChild(AAnchor, u"wrapNone")) {
      wrap = BoolText(DocxAttr(AAnchor, u"behindDoc")) ? agowBehind : agowInFront;
    } else if (DocxChild(AAnchor, u"wrapSquare")) {
      if (alignH == u"left") {
        wrap = agow_ParaLeft;
      } else if (alignH == u"right") {
        wrap = agow_ParaRight;
      } else {
        // By the free space beside the picture.
        const double client = FDoc->SEP()->GetClientWidth();
        const double left = offH ? ToDouble(Trim(offH->Content()), 0) / kEmuPerPt : 0;
        const double right = offH ? client - (left + g->Width()) : client;
        wrap = right <= left ? agow_ParaRight : agow_ParaLeft;
      }
    }
    g->SetWrap(wrap);
    static const char16_t* const kRelH[] = {u"margin",     u"page",        u"column",       u"character",
                                            u"leftMargin", u"rightMargin", u"insideMargin", u"outsideMargin"};
    static const char16_t* const kRelV[] = {u"margin",    u"page",         u"paragraph",    u"line",
                                            u"topMargin", u"bottomMargin", u"insideMargin", u"outsideMargin"};
    if (posH) {
      if (offH) g->SetPosLeft(ToDouble(Trim(offH->Content()), 0) / kEmuPerPt);
      const UString rel = DocxAttr(posH, u"relativeFrom");
      for (int k = 0; k < 8; ++k)
        if (rel == kRelH[k]) g->SetHorizPosRel(static_cast<TQMVGrObjHorizPosRelative>(k));
      g->SetHorizPos(alignH == u"left"      ? agohpLeft
                     : alignH == u"right"   ? agohpRight
                     : alignH == u"center"  ? agohpCenter
                     : alignH == u"inside"  ? agohpInside
                     : alignH == u"outside" ? agohpOutside
                                            : agohpAbsolute);
      g->SetHorizPosType(g->HorizPos() != agohpAbsolute ? agoptAlignment : agoptAbsolute);
    }
    if (posV) {
      if (Node* off = DocxChild(posV, u"posOffset")) g->SetPosTop(ToDouble(Trim(off->Content()), 0) / kEmuPerPt);
      const UString rel = DocxAttr(posV, u"relativeFrom");
      for (int k = 0; k < 8; ++k)
        if (rel == kRelV[k]) g->SetVertPosRel(static_cast<TQMVGrObjVertPosRelative>(k));
      const UString a = DocxChild(posV, u"align") ? Trim(DocxChild(posV, u"align")->Content()) : UString();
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
      g->SetPosLeft(0);
      g->SetPosTop(0);
    }
  }
  g->SetWrap(wrap);
  if (wrap == agowInLine) {
    TQMVCharRunGraphic* run = APara.Runs().AddGraphic(std::move(g));
    ApplyRPr(AR, *run);
  } else {
    APara.AddGraphic(std::move(g));
  }
  return true;
}

void TQMVReadDOCX::DoShapeProps(Node* ASpPr, TQMVGraphicRotate& AGraphic) const {
  if (!ASpPr) return;
  if (Node* ln = DocxChild(ASpPr, u"ln")) {
    const bool stroked = !DocxChild(ln, u"noFill");
    AGraphic.SetStroked(stroked);
    if (stroked) {
      if (DocxHasAttr(ln, u"w")) AGraphic.SetStrokeWeight(EmuAttr(ln, u"w"));
      const UString cmpd = DocxAttr(ln, u"cmpd");
      static const char16_t* const kCmpd[] = {u"sng", u"dbl", u"thickThin", u"thinThick", u"tri"};
      for (int k = 0; k < 5; ++k)
        if (cmpd == kCmpd[k]) AGraphic.SetLineStyle(static_cast<TQMVGrCompoundLineStyle>(k));
      if (Node* fill = DocxChild(ln, u"solidFill"))
        if (fill->Count() > 0) AGraphic.SetStrokeColor(DrawingColor(fill->Items(0)));
      if (Node* dash = DocxChild(ln, u"prstDash")) {
        const UString d = DocxAttr(dash, u"val");
        AGraphic.SetLineDashStyle(d == u"dot" || d == u"sysDash"                         ? agldsSquareDot
                                  : d == u"dash"                                         ? agldsDash
                                  : d == u"lgDash"                                       ? agldsLongDash
                                  : d == u"dashDot" || d == u"sysDashDot"                ? agldsDashDot
                                  : d == u"lgDashDot" || d == u"sysDashDotDot"           ? agldsLongDashDot
                                  : d == u"lgDashDotDot"                                 ? agldsLongDashDotDot
                                  : d == u"sysDot"                                       ? agldsRoundDot
                                                                                         : agldsSolid);
      }
    }
  }
  Node* fill = DocxChild(ASpPr, u"solidFill");
  AGraphic.SetFilled(fill != nullptr);
  if (fill && fill->Count() > 0) {
    Node* color = fill->Items(0);
    AGraphic.SetFillColor(DrawingColor(color));
    if (Node* alpha = DocxChild(color, u"alpha")) AGraphic.SetFillAlpha(ToDouble(DocxAttr(alpha, u"val"), 100000) / 100000);
  }
}

bool TQMVReadDOCX::DoRunDrawing(const wml::TWmlRunDrawing& ADrawing, TQMVLogPara& APara, const wml::TCT_R& AR) {
  // The binding keeps the element as it stands; the converters below read it as a small tree.
  TMemoryStream s;
  {
    TBndWriteXML w;
    w.SaveToStream(s);
    ADrawing.WriteElement(w, ADrawing.FKind == wml::wdkDrawing ? u"w:drawing" : ADrawing.FKind == wml::wdkPict ? u"w:pict" : u"w:object");
  }
  TBndSimpleDOM dom;
  dom.PreserveSpaces = true;
  dom.LoadFromBytes(s.TakeBytes());
  Node* el = dom.Root()->Count() > 0 ? dom.Root()->Items(dom.Root()->Count() - 1) : nullptr;
  if (!el) return false;
  return ADrawing.FKind == wml::wdkDrawing ? DoDrawing(el, APara, &AR) : DoVML(el, APara, &AR);
}

// ---- VML ----

bool TQMVReadDOCX::DoVML(Node* APict, TQMVLogPara& APara, const wml::TCT_R* AR) {
  bool made = false;
  for (int i = 0; i < APict->Count(); ++i) {
    Node* n = APict->Items(i);
    const UStringView l = DocxLocalName(n->QName());
    if (l == u"shapetype") {
      DoShapeType(n);
    } else if (l == u"shape" || l == u"rect" || l == u"roundrect" || l == u"oval" || l == u"line") {
      made = DoShape(n, APara, AR) || made;
    } else if (l == u"group") {
      made = DoVMLGroup(n, APara, AR, nullptr, 0) || made;
    }
    // v:formulas, o:OLEObject, w:control and other kinds give no object.
  }
  return made;
}

// ---- VML groups ----

namespace {

// "x,y" of coordsize and coordorigin; ADefault for a missing part.
std::pair<double, double> VmlPair(UStringView AText, double ADefault) {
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
  for (const char16_t* k : kBox)
    if (AName == k) return true;
  return false;
}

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
  Node* Wrap = nullptr;
};

bool TQMVReadDOCX::DoVMLGroup(Node* AGroup, TQMVLogPara& APara, const wml::TCT_R* AR, const TVmlGroupFrame* AOuter, int ADepth) {
  const TVmlStyle gs(QAttr(AGroup, u"style"));
  TVmlGroupFrame f;
  double x, y, w, h;
  if (!AOuter) {
    x = gs.Points(u"margin-left");
    y = gs.Points(u"margin-top");
    w = gs.Points(u"width");
    h = gs.Points(u"height");
    f.Style = QAttr(AGroup, u"style");
    f.BoxX = x, f.BoxY = y, f.BoxW = w, f.BoxH = h;
    f.Wrap = DocxChild(AGroup, u"wrap");
  } else {
    f = *AOuter;
    x = AOuter->OffX + (gs.Points(u"left") + gs.Points(u"margin-left") - AOuter->OrgX) * AOuter->ScaleX;
    y = AOuter->OffY + (gs.Points(u"top") + gs.Points(u"margin-top") - AOuter->OrgY) * AOuter->ScaleY;
    w = gs.Points(u"width") * AOuter->ScaleX;
    h = gs.Points(u"height") * AOuter->ScaleY;
  }
  const auto size = VmlPair(QAttr(AGroup, u"coordsize"), 1000);
  const auto origin = VmlPair(QAttr(AGroup, u"coordorigin"), 0);
  f.OffX = x, f.OffY = y, f.OrgX = origin.first, f.OrgY = origin.second;
  f.ScaleX = size.first > 0 ? w / size.first : 0;
  f.ScaleY = size.second > 0 ? h / size.second : 0;

  // Where the outermost group stands: an aligned or percent position turned
  // into an offset from the same reference.
  const TVmlStyle os(f.Style);
  const TQMVSEP* sep = FDoc->SEP();
  auto resolve = [&](bool AHoriz, double ABoxPos, double ABoxSize, double& AAbs) {
    const UString pos = os.Value(AHoriz ? u"mso-position-horizontal" : u"mso-position-vertical");
    const UString rel = os.Value(AHoriz ? u"mso-position-horizontal-relative" : u"mso-position-vertical-relative");
    const UStringView pct = AHoriz ? u"mso-left-percent" : u"mso-top-percent";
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
      AAbs = pos == u"center" ? (ref - ABoxSize) / 2 : ref - ABoxSize;
    }
    return true;
  };

  bool made = false;
  for (int i = 0; i < AGroup->Count(); ++i) {
    Node* n = AGroup->Items(i);
    const UStringView l = DocxLocalName(n->QName());
    if (l == u"shapetype") {
      DoShapeType(n);
      continue;
    }
    if (l == u"group") {
      if (ADepth < 8) made = DoVMLGroup(n, APara, AR, &f, ADepth + 1) || made;
      continue;
    }
    if (l != u"shape" && l != u"rect" && l != u"roundrect" && l != u"oval" && l != u"line") continue;
    // The empty picture frame behind a drawing canvas draws nothing.
    if (QAttr(n, u"type").ends_with(u"_x0000_t75") && !DocxChild(n, u"imagedata") && !DocxChild(n, u"textbox")) continue;
    const TVmlStyle cs(QAttr(n, u"style"));
    const double cx = f.OffX + (cs.Points(u"left") + cs.Points(u"margin-left") - f.OrgX) * f.ScaleX;
    const double cy = f.OffY + (cs.Points(u"top") + cs.Points(u"margin-top") - f.OrgY) * f.ScaleY;
    const double cw = cs.Points(u"width") * f.ScaleX, ch = cs.Points(u"height") * f.ScaleY;

    TVmlGroupPlace place;
    place.Wrap = DocxChild(n, u"wrap") ? DocxChild(n, u"wrap") : f.Wrap;
    const bool floating = os.Value(u"position") == u"absolute" || os.Has(u"margin-left") || os.Has(u"margin-top") ||
                          os.Has(u"mso-position-horizontal") || os.Has(u"mso-position-vertical");
    double left = cx, top = cy;
    // Where the reference area is known the group's position becomes an
    // offset, so that each shape keeps its place inside the group.
    bool keepH = true, keepV = true;
    double abs = 0;
    if (resolve(true, f.BoxX, f.BoxW, abs)) left = abs + (cx - f.BoxX), keepH = false;
    if (resolve(false, f.BoxY, f.BoxH, abs)) top = abs + (cy - f.BoxY), keepV = false;
    // Wrapped objects of the model stand beside their paragraph's text; a
    // shape wholly in a page margin has no text beside it and keeps its place.
    if (!keepH) {
      const UString rel = os.Value(u"mso-position-horizontal-relative");
      const double pageLeft = rel == u"page" || rel == u"left-margin-area" ? left
                              : rel == u"right-margin-area"                ? sep->GetPageWidth() - sep->GetMargRight() + left
                                                                           : sep->GetMargLeft() + left;
      if (pageLeft + cw <= sep->GetMargLeft() + 0.5 || pageLeft >= sep->GetPageWidth() - sep->GetMargRight() - 0.5)
        place.Wrap = nullptr;
    }
    for (const auto& [name, value] : ParseVmlStyle(f.Style)) {
      if (IsBoxProp(name)) continue;
      if (!keepH && (name == u"mso-position-horizontal" || name == u"mso-left-percent")) continue;
      if (!keepV && (name == u"mso-position-vertical" || name == u"mso-top-percent")) continue;
      place.Style += name + u":" + value + u";";
    }
    for (const auto& [name, value] : ParseVmlStyle(QAttr(n, u"style")))
      if (!IsBoxProp(name) || name == u"rotation") place.Style += name + u":" + value + u";";
    if (floating) place.Style += u"position:absolute;margin-left:" + Pt(left) + u";margin-top:" + Pt(top) + u";";
    place.Style += u"width:" + Pt(cw) + u";height:" + Pt(ch);
    if (l == u"line") {
      const auto from = VmlPair(QAttr(n, u"from"), 0), to = VmlPair(QAttr(n, u"to"), 0);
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

void TQMVReadDOCX::DoShapeType(Node* AType) {
  TQMVShapeTypes* types = FDoc->ShapeTypes();
  if (!types) return;
  std::vector<UString> formulas;
  if (Node* f = DocxChild(AType, u"formulas"))
    for (int i = 0; i < f->Count() && i < 128; ++i)
      if (DocxLocalName(f->Items(i)->QName()) == u"f") formulas.push_back(DocxAttr(f->Items(i), u"eqn"));
  const UString id = QAttr(AType, u"id");
  if (!id.empty() && types->Find(id)) return;  // shared by the shapes of every part
  TQMVShapeType* t = types->Add(&formulas);
  t->SetId(id);
  t->SetCoordSize(QAttr(AType, u"coordsize"));
  t->Path().SetAsString(QAttr(AType, u"path"));
  if (!QAttr(AType, u"adj").empty()) t->Adjust().SetAsString(QAttr(AType, u"adj"));
  if (!QAttr(AType, u"filled").empty()) t->SetFilled(BoolText(QAttr(AType, u"filled")));
  if (Node* path = DocxChild(AType, u"path")) {
    t->ConnectLocs().SetAsString(QAttr(path, u"o:connectlocs"));
    t->TextBoxRect().SetAsString(QAttr(path, u"textboxrect"));
    const UString ok = QAttr(path, u"arrowok");
    t->SetArrowsOk(ok == u"t" || ok == u"true");
  }
}

bool TQMVReadDOCX::DoShape(Node* AShape, TQMVLogPara& APara, const wml::TCT_R* AR, const TVmlGroupPlace* APlace) {
  const UStringView kind = DocxLocalName(AShape->QName());
  TQMVPicture* image = PictureByRId(PrefixedAttr(DocxChild(AShape, u"imagedata"), u"id"));
  std::unique_ptr<TQMVGraphicLine> g;
  TQMVGraphicShape* shape = nullptr;
  TVmlStyle style(APlace ? UStringView(APlace->Style) : UStringView(QAttr(AShape, u"style")));
  if (kind == u"line") {
    auto line = std::make_unique<TQMVGraphicLine>();
    const UString from = APlace ? APlace->From : QAttr(AShape, u"from"), to = APlace ? APlace->To : QAttr(AShape, u"to");
    // Coordinates of a line are CSS lengths (points when bare).
    auto css = [](const UString& s, size_t part) {
      const size_t c = s.find(u',');
      const UString v = part == 0 ? s.substr(0, c) : c == UString::npos ? UString() : s.substr(c + 1);
      return TVmlStyle(u"v:" + v).Points(u"v");
    };
    line->SetPosLeft(css(from, 0));
    line->SetPosTop(css(from, 1));
    line->SetWidth(css(to, 0) - css(from, 0));
    line->SetHeight(css(from, 1) - css(to, 1));
    g = std::move(line);
  } else if (kind == u"oval") {
    g = std::make_unique<TQMVGraphicEllipse>();
  } else if (kind == u"rect" && BoolText(QAttr(AShape, u"o:hr"))) {
    auto hr = std::make_unique<TQMVGraphicHorizLine>();
    const UString a = LowerCase(QAttr(AShape, u"o:hralign"));
    hr->SetAlign(!a.empty() && a[0] == u'c' ? agohatCentered : !a.empty() && a[0] == u'r' ? agohatRight : agohatLeft);
    hr->SetIsFullWidth(BoolText(QAttr(AShape, u"o:hrstd")));
    g = std::move(hr);
  } else if (kind == u"rect" && image) {
    // A rectangle filled by a picture (how LibreOffice writes VML images) keeps the picture.
    g = std::make_unique<TQMVGraphicPicture>(image);
  } else if (kind == u"rect") {
    g = std::make_unique<TQMVGraphicRectangle>();
  } else if (kind == u"roundrect") {
    auto rr = std::make_unique<TQMVGraphicRoundRect>();
    if (!QAttr(AShape, u"arcsize").empty()) rr->SetStrArcSize(QAttr(AShape, u"arcsize"));
    g = std::move(rr);
  } else if (kind == u"shape") {
    TQMVShapeTypes* types = FDoc->ShapeTypes();
    if (!types) return false;
    UString typeId = QAttr(AShape, u"type");
    if (!typeId.empty() && typeId[0] == u'#') typeId.erase(0, 1);
    TQMVShapeType* type = typeId.empty() ? nullptr : types->Find(typeId);
    if (!type && typeId.empty() && !QAttr(AShape, u"path").empty()) {
      type = types->Add(nullptr);
      type->SetId(u"QMVQMVQMV_" + U8(std::to_string(types->Count())));
      type->SetCoordSize(QAttr(AShape, u"coordsize"));
      type->Path().SetAsString(QAttr(AShape, u"path"));
    }
    // A text box whose shape names neither type nor path is a plain text box.
    if (!type && DocxChild(AShape, u"textbox")) type = types->AddIfNotHasTextBox();
    if (!type) {
      // A picture frame whose type the part does not define still shows its picture.
      if (!image) return false;
      g = std::make_unique<TQMVGraphicPicture>(image);
    } else {
      auto s = std::make_unique<TQMVGraphicShape>(type);
      s->SetShapeId(QAttr(AShape, u"id"));
      s->SetIsWatermark(QAttr(AShape, u"id").rfind(u"PowerPlusWaterMarkObject", 0) == 0);
      if (Node* stroke = DocxChild(AShape, u"stroke")) {
        static const char16_t* const kHead[] = {u"none", u"block", u"classic", u"diamond", u"oval", u"open"};
        static const char16_t* const kLen[] = {u"short", u"medium", u"long"};
        static const char16_t* const kWid[] = {u"narrow", u"medium", u"wide"};
        auto index = [](const UString& v, const char16_t* const* t, int n) {
          for (int k = 0; k < n; ++k)
            if (v == t[k]) return k;
          return 0;
        };
        for (int end = 0; end < 2; ++end) {
          const UString p = end ? u"end" : u"start";
          const UString head = QAttr(stroke, p + u"arrow");
          if (head.empty()) continue;
          TQMVGraphicArrow* arrow = end ? s->AddEndArrow() : s->AddStartArrow();
          arrow->SetHead(static_cast<TQMVGraphicArrowHead>(index(head, kHead, 6)));
          arrow->SetLength(static_cast<TQMVGraphicArrowLength>(index(QAttr(stroke, p + u"arrowlength"), kLen, 3)));
          arrow->SetWidth(static_cast<TQMVGraphicArrowWidth>(index(QAttr(stroke, p + u"arrowwidth"), kWid, 3)));
        }
      }
      s->SetPicture(image);
      shape = s.get();
      g = std::move(s);
    }
  } else {
    return false;
  }

  auto* rot = dynamic_cast<TQMVGraphicRotate*>(g.get());
  const bool isHr = g->Type_() == agtHorizLine;
  if (kind != u"line") {
    if (style.Has(u"width")) g->SetWidth(style.Points(u"width"));
    if (style.Has(u"height")) g->SetHeight(style.Points(u"height"));
    g->SetPosLeft(style.Points(u"margin-left"));
    g->SetPosTop(style.Points(u"margin-top"));
  }
  // Wrapping.
  const UString ph = style.Value(u"mso-position-horizontal"), phr = style.Value(u"mso-position-horizontal-relative");
  const UString pv = style.Value(u"mso-position-vertical"), pvr = style.Value(u"mso-position-vertical-relative");
  TQMVGrObjWrap wrap = agowInLine;
  const UString wrapType = QAttr(APlace ? APlace->Wrap : DocxChild(AShape, u"wrap"), u"type");
  if (isHr) {
    wrap = agowInLine;
  } else if ((ph.empty() || ph == u"absolute") && phr == u"char" && (pv.empty() || pv == u"absolute") && pvr == u"line") {
    // At the character and line: in the text. Relative to the column and
    // paragraph ("text") the shape floats.
    wrap = agowInLine;
  } else if (wrapType == u"square" || wrapType == u"tight" || wrapType == u"through" || wrapType == u"topAndBottom") {
    wrap = agow_ParaLeft;
  } else if (style.Has(u"z-index") && style.Number(u"z-index") < 0) {
    wrap = agowBehind;
  } else if (style.Value(u"position") == u"absolute" || style.Has(u"mso-position-horizontal") ||
             style.Has(u"mso-position-vertical") || style.Has(u"margin-left") || style.Has(u"margin-top")) {
    wrap = agowInFront;
  }
  g->SetWrap(wrap);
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
    for (int k = 0; k < 6; ++k) {
      if (wr == kW[k]) g->SetWidthRel(static_cast<TQMVGrObjWidthRelative>(k));
      if (hr == kH[k]) g->SetHeightRel(static_cast<TQMVGrObjHeightRelative>(k));
    }
  }
  static const char16_t* const kPos[] = {u"absolute", u"left", u"center", u"right", u"inside", u"outside"};
  for (int k = 0; k < 6; ++k)
    if (ph == kPos[k]) g->SetHorizPos(static_cast<TQMVGrObjHorizPos>(k));
  static const char16_t* const kVPos[] = {u"absolute", u"top", u"center", u"bottom", u"inside", u"outside"};
  for (int k = 0; k < 6; ++k)
    if (pv == kVPos[k]) g->SetVertPos(static_cast<TQMVGrObjVertPos>(k));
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
  if ((wrap == agow_ParaLeft || wrap == agow_ParaRight) && style.Value(u"mso-wrap-style") == u"square") {
    if (g->HorizPos() != agohpAbsolute)
      wrap = g->HorizPos() == agohpRight ? agow_ParaRight : agow_ParaLeft;
    else
      wrap = FDoc->SEP()->GetPageWidth() - (g->PosLeft() + g->Width()) <= g->PosLeft() ? agow_ParaRight : agow_ParaLeft;
    g->SetWrap(wrap);
  }
  if (shape) shape->SetAlt(QAttr(AShape, u"alt"));

  if (shape && !QAttr(AShape, u"adj").empty()) shape->UpdateAdjust(QAttr(AShape, u"adj"));
  if (!QAttr(AShape, u"stroked").empty()) g->SetStroked(BoolText(QAttr(AShape, u"stroked")));
  if (!QAttr(AShape, u"strokecolor").empty()) g->SetStrokeColor(VmlColor(QAttr(AShape, u"strokecolor")));
  if (!QAttr(AShape, u"strokeweight").empty()) g->SetStrokeWeight(QMVDocxVmlLength(QAttr(AShape, u"strokeweight"), 0));
  if (Node* stroke = DocxChild(AShape, u"stroke")) {
    const UString d = QAttr(stroke, u"dashstyle");
    if (d == u"dash") g->SetLineDashStyle(agldsDash);
    else if (d == u"dashDot") g->SetLineDashStyle(agldsDashDot);
    else if (d == u"longDash") g->SetLineDashStyle(agldsLongDash);
    else if (d == u"longDashDotDot") g->SetLineDashStyle(agldsLongDashDotDot);
    else if (d == u"1 1") g->SetLineDashStyle(QAttr(stroke, u"endcap") == u"round" ? agldsRoundDot : agldsSquareDot);
    const UString ls = QAttr(stroke, u"linestyle");
    if (ls == u"thinThin") g->SetLineStyle(agclsDouble);
    else if (ls == u"thinThick") g->SetLineStyle(agclsThinThick);
    else if (ls == u"thickThin") g->SetLineStyle(agclsThickThin);
    else if (ls == u"thickBetweenThin") g->SetLineStyle(agclsTri);
  }
  if (!QAttr(AShape, u"href").empty()) g->SetURL(QAttr(AShape, u"href"));
  if (!QAttr(AShape, u"title").empty()) g->SetTitle(QAttr(AShape, u"title"));
  if (rot && !QAttr(AShape, u"fillcolor").empty()) rot->SetFillColor(VmlColor(QAttr(AShape, u"fillcolor")));
  if (rot && !QAttr(AShape, u"filled").empty()) rot->SetFilled(BoolText(QAttr(AShape, u"filled")));

  // Text box.
  Node* textbox = DocxChild(AShape, u"textbox");
  if (rot && textbox && g->Type_() != agtPicture) {
    Node* content = DocxChild(textbox, u"txbxContent");
    TQMVGrTextBox* box = rot->AddTextBox();
    const UString inset = QAttr(textbox, u"inset");
    box->SetMargsAsString(inset.empty() ? u"7.2pt,3.6pt,7.2pt,3.6pt" : inset);
    const UString anchor = style.Value(u"v-text-anchor");
    box->SetVertAlign(anchor == u"middle" ? atbvaCenter : anchor == u"bottom" ? atbvaBottom : atbvaTop);
    if (!FDoc->ParentDoc()) {
      TQMVLogDocEditor* sub = FDoc->AddTextBox(&APara, box);
      sub->Paras().Clear();
      if (content && content->Count() > 0 && FTextBoxDepth < 8) {
        TQMVLogDocEditor* saved = FCurrDoc;
        FCurrDoc = sub;
        // The text box's paragraphs go through the story binding, as the body's do.
        std::string xml;
        for (int i = 0; i < content->Count(); ++i) {
          TMemoryStream m;
          {
            TBndWriteXML w;
            w.SaveToStream(m);
            content->Items(i)->SaveTo(w);
          }
          const std::string bytes = m.TakeBytes();
          const size_t decl = bytes.find("?>");
          xml += decl == std::string::npos ? bytes : bytes.substr(decl + 2);
        }
        DoBlockXml(xml, sub->Paras(), 0);
        FCurrDoc = saved;
      }
      if (sub->Paras().Count() == 0) sub->Paras().AppendPara();
      sub->Paras().Validate();
    }
  }
  if (shape)
    if (Node* tp = DocxChild(AShape, u"textpath")) shape->SetTextPath(QAttr(tp, u"string"));

  if (wrap == agowInLine) {
    TQMVCharRunGraphic* run = APara.Runs().AddGraphic(std::move(g));
    run->SetFullWidth(isHr);
    ApplyRPr(AR, *run);
  } else {
    APara.AddGraphic(std::move(g));
  }
  return true;
}

TQMVGraphicObj* TQMVReadDOCX::ReadShapeXml(const UString& AXml, TQMVLogPara& APara) {
  TBndSimpleDOM dom;
  dom.PreserveSpaces = true;
  dom.LoadFromString(AXml);
  Node* pict = DocxRootElement(dom, u"pict");
  if (!pict) return nullptr;
  const int floating = APara.Graphics() ? APara.Graphics()->Count() : 0;
  const int runs = APara.Count();
  if (!DoVML(pict, APara, nullptr)) return nullptr;
  if (APara.Graphics() && APara.Graphics()->Count() > floating) return APara.Graphics()->Items(APara.Graphics()->Count() - 1);
  for (int i = APara.Count() - 1; i >= runs; --i)
    if (const auto* g = dynamic_cast<const TQMVCharRunGraphic*>(APara.GetItems(i))) return g->Graphic();
  return nullptr;
}

TQMVGraphicObj* QMVReadXmlDefaultShape(TQMVLogDocEditor& ADoc, int32_t, int32_t, const UString& AXml,
                                       TQMVLogPara& APara) {
  TQMVReadDOCX reader(&ADoc);
  return reader.ReadShapeXml(AXml, APara);
}

}  // namespace qmv
