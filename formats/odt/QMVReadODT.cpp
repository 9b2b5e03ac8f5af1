// The import frame, the style sheet, page layout and list definitions.
#include "formats/odt/QMVReadODT.h"

#include <algorithm>
#include <charconv>

#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/odt/QMVReadODTState.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

// Closes the document's update bracket however the load ends.
struct TOdtUpdate {
  TQMVLogDocEditor* Doc;
  // Every exit from the load, an exception included, runs the destructor, so BeginUpdate and
  // EndUpdate stay paired.
  explicit TOdtUpdate(TQMVLogDocEditor* ADoc) : Doc(ADoc) { Doc->BeginUpdate(); }
  ~TOdtUpdate() { Doc->EndUpdate(); }
};

// "#RRGGBB" as 0xRRGGBB; false for "transparent" and anything else.
bool HexColor(const UString& AText, uint32_t& AColor) {
  // With the length fixed at 7, exactly six characters follow the "#"; short forms such as "#FFF"
  // are refused.
  if (AText.size() != 7 || AText[0] != u'#') return false;
  const std::string s = ToUtf8(AText.substr(1));
  const auto r = std::from_chars(s.data(), s.data() + s.size(), AColor, 16);
  // The whole text must be consumed: "#12345G" parses as 0x12345 but stops before the "G", so the
  // result is false. AColor may already be written by then, so callers use it only when the result
  // is true.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

TQMVReadODT::TQMVReadODT(TQMVLogDocEditor* ADoc) : FODT(std::make_unique<TQMVODT>()), FDoc(ADoc), FCurrDoc(ADoc) {}

TQMVReadODT::~TQMVReadODT() = default;

void TQMVReadODT::LoadFromFile(const UString& AFileName) {
  TFileStream f(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(f);
}

// The document is cleared before the package is opened, so a load that raises leaves the former
// content gone. The steps then build on each other: base properties, package, named styles, page,
// body text, and last the checks over notes and paragraphs.
void TQMVReadODT::LoadFromStream(TStream& AStream) {
  FDoc->Clear();
  TOdtUpdate update(FDoc);
  // OpenDocument's own defaults: no space around paragraphs, single lines
  // (not the 8 pt after and 1.08 lines of a new word-processing document).
  FDoc->MasterPAP().SetDefault(true);
  FDoc->MasterCHP().Clear();
  FODT->OpenRead(AStream, true);
  FODT->ReadContent();
  DoStyles();
  DoPageLayout();
  if (Node* text = FODT->Text()) {
    // Tracked changes are declared apart from the text and referred to from it by id, so they are
    // read in a pass of their own before the body.
    for (int i = 0; i < text->Count(); ++i)
      if (text->Items(i)->QName() == u"text:tracked-changes") ReadChanges(text->Items(i));
    DoText(FDoc->Paras(), text, 0);
  }
  ReportSkipped();
  // Notes are finished after the body has been read: footnotes first, then endnotes. An area that
  // is absent or has no notes is passed over.
  for (bool endnotes : {false, true}) {
    TQMVLogDocEditor* area = endnotes ? FDoc->Endnotes() : FDoc->Footnotes();
    TQMVFootnotesList* list = endnotes ? FDoc->EndnotesList() : FDoc->FootnotesList();
    if (!area || !list || list->Count() == 0) continue;
    list->Reindex();
    area->Paras().Validate();
  }
  FDoc->Paras().Validate();
}

// Adds at most one to one counter per frame. A text box ends the search at once and outranks any
// picture or object beside it; a frame holding both "draw:object" and "draw:image" adds 1 to
// FObjects and nothing to FPictures.
void TQMVReadODT::CountFrame(Node* AFrame) {
  bool image = false, object = false;
  for (int i = 0; i < AFrame->Count(); ++i) {
    const UString& q = AFrame->Items(i)->QName();
    if (q == u"draw:text-box") {
      ++FTextFrames;
      return;
    }
    object = object || q == u"draw:object" || q == u"draw:object-ole";
    image = image || q == u"draw:image";
  }
  // An object's picture is its stand-in, so the object counts once.
  if (object) ++FObjects;
  else if (image) ++FPictures;
}

// Turns the counters into at most three warnings; a zero count says nothing, and a document
// without an error manager gets none. One picture gives "ODT file: 1 picture not read".
void TQMVReadODT::ReportSkipped() {
  TQMVErrorManager* E = FDoc->Errors();
  if (!E) return;
  auto Say = [&](int32_t ACount, const char16_t* AWhat) {
    if (ACount > 0) E->Warning(u"ODT file: " + IntToStr(ACount) + u" " + AWhat, 3201);
  };
  Say(FPictures, FPictures == 1 ? u"picture not read" : u"pictures not read");
  Say(FObjects, FObjects == 1 ? u"embedded object not read" : u"embedded objects not read");
  Say(FTextFrames, FTextFrames == 1 ? u"text frame read as text in place, without its frame"
                                    : u"text frames read as text in place, without their frames");
}

// ---- styles ----

TQMVStyle* TQMVReadODT::NamedStyle(const UString& AName) const {
  // The key is the style's "style:name", the form in which other styles refer to it, not the
  // display name shown to the user. An unknown or empty reference gives nullptr.
  const auto it = FStyles.find(AName);
  return it == FStyles.end() ? nullptr : it->second;
}

// Writes only what the attributes state, so a property left out stays unset in C and can still
// come from a parent style. An explicit "off" value is written as false for the same reason: it
// must be able to override a parent.
void TQMVReadODT::DoCHPX(const TQMVXmlProps& P, TQMVCHPX& C) const {
  UString font = P.GetString(u"style:font-name");
  // "style:font-name" names a font face declaration and has to be resolved to a family;
  // "fo:font-family" is the family already and serves only when the first is empty.
  font = font.empty() ? P.GetString(u"fo:font-family") : FODT->FontFamily(font);
  if (!font.empty()) C.SetFontName(font);
  if (P.Assigned(u"fo:font-size")) {
    const double sz = P.GetSize(u"fo:font-size");
    // A size outside the range is dropped rather than clamped, which leaves the inherited size in
    // force.
    if (sz > 0 && sz <= 1638) C.SetSize(sz);
  }
  // Black is a colour too: a child style may set it against a coloured parent.
  if (P.Assigned(u"fo:color")) C.SetColor(static_cast<uint32_t>(P.GetColor(u"fo:color")) & 0xFFFFFF);
  if (P.Assigned(u"fo:font-weight")) {
    const UString w = P.GetString(u"fo:font-weight");
    // Numeric weights count as bold from 600 to 900: "700" passes on its first digit and length,
    // "400" and "normal" store false.
    C.SetBold(w == u"bold" || (!w.empty() && w[0] >= u'6' && w[0] <= u'9' && w.size() == 3));
  }
  if (P.Assigned(u"fo:font-style")) {
    const UString s = P.GetString(u"fo:font-style");
    C.SetItalic(s == u"italic" || s == u"oblique");
  }
  if (P.Assigned(u"style:text-underline-style")) {
    const UString u = P.GetString(u"style:text-underline-style");
    // Single is the fallback, so "solid" and unknown styles still underline. The double type is
    // looked at last and applies only when no other pattern matched: a double wave stays a wave.
    TQMVChpUnderline ul = qmcuSingle;
    if (u == u"none") ul = qmcuNone;
    else if (u == u"dotted") ul = qmcuDotted;
    else if (u == u"dash") ul = qmcuDash;
    else if (u == u"long-dash") ul = qmcuDashLong;
    else if (u == u"dot-dash") ul = qmcuDotDash;
    else if (u == u"dot-dot-dash") ul = qmcuDotDotDash;
    else if (u == u"wave") ul = qmcuWave;
    else if (P.GetString(u"style:text-underline-type") == u"double") ul = qmcuDouble;
    C.SetUnderline(ul);
  }
  if (P.Assigned(u"style:text-line-through-style"))
    C.SetStrikeThrough(P.GetString(u"style:text-line-through-style") != u"none");
  if (P.Assigned(u"style:text-position")) {
    // "super", "sub", or a signed percentage of the raise, then the size.
    const UString t = Trim(P.GetString(u"style:text-position"));
    // "33% 58%" becomes superscript and "-33% 58%" subscript. "0% 100%" matches nothing and stores
    // none, which cancels a raised parent. The second figure, the size, is not used.
    TQMVChpSubSuperscript v = qmcssNone;
    if (t.rfind(u"super", 0) == 0) v = qmcssSuperscript;
    else if (t.rfind(u"sub", 0) == 0 || (!t.empty() && t[0] == u'-')) v = qmcssSubscript;
    else if (!t.empty() && t[0] >= u'1' && t[0] <= u'9') v = qmcssSuperscript;
    C.SetSubSuperscript(v);
  }
  if (P.Assigned(u"fo:font-variant")) C.SetSmallCaps(P.GetString(u"fo:font-variant") == u"small-caps");
  if (P.Assigned(u"fo:text-transform")) C.SetAllCaps(P.GetString(u"fo:text-transform") == u"uppercase");
  if (P.Assigned(u"text:display")) C.SetHidden(P.GetString(u"text:display") == u"none");
  uint32_t fill = 0;
  // "transparent" or a missing attribute fails the parse and leaves the fill unset.
  if (HexColor(P.GetString(u"fo:background-color"), fill)) C.SetFillColor(fill);
}

// Converts each property set once and reuses the result for every later run. The cache is keyed by
// the address of P, so P must neither change nor be freed while the cache is in use.
void TQMVReadODT::MergeCHPX(const TQMVXmlProps& P, TQMVCHPX& C) {
  // DoCHPX only stores values (a setter stores false and 0 too), so merging
  // its result gives what calling it on C would.
  std::unique_ptr<TQMVCHPX>& made = FCHPXOf[&P];
  if (!made) {
    made = std::make_unique<TQMVCHPX>(nullptr);
    DoCHPX(P, *made);
  }
  C.Merge(made.get());
}

// Like DoCHPX, sets only what the attributes state; out-of-range line heights and outline levels
// are ignored, while paragraph spacing is clamped.
void TQMVReadODT::DoPAPX(const TQMVXmlProps& P, TQMVPAPX& A) const {
  if (P.Assigned(u"fo:margin-left")) A.SetIndentLeft(P.GetSize(u"fo:margin-left"));
  if (P.Assigned(u"fo:margin-right")) A.SetIndentRight(P.GetSize(u"fo:margin-right"));
  if (P.Assigned(u"fo:text-indent")) {
    // One signed length feeds two model properties: -18 pt becomes a hanging indent of 18 and a
    // first line of 0. The other property is zeroed each time, or an inherited hanging indent
    // would survive beside a new first-line indent.
    const double v = P.GetSize(u"fo:text-indent");
    if (v < 0) {
      A.SetIndentHanging(-v);
      A.SetIndentFirstLine(0);
    } else {
      A.SetIndentFirstLine(v);
      A.SetIndentHanging(0);
    }
  }
  // Spacing within the bounds the model takes from any format (1584 pt).
  if (P.Assigned(u"fo:margin-top")) A.SetSpaceBefore(std::clamp(P.GetSize(u"fo:margin-top"), 0.0, 1584.0));
  if (P.Assigned(u"fo:margin-bottom")) A.SetSpaceAfter(std::clamp(P.GetSize(u"fo:margin-bottom"), 0.0, 1584.0));
  if (P.Assigned(u"fo:break-before") && P.GetString(u"fo:break-before") == u"page") A.SetPageBreakBefore(true);
  if (P.Assigned(u"fo:text-align")) {
    // "start", "left" and unknown values all end as left alignment.
    const UString a = P.GetString(u"fo:text-align");
    if (a == u"center") A.SetAlignment(qmptaCenter);
    else if (a == u"end" || a == u"right") A.SetAlignment(qmptaRight);
    else if (a == u"justify") A.SetAlignment(qmptaJustify);
    else A.SetAlignment(qmptaLeft);
  }
  if (P.Assigned(u"fo:line-height")) {
    const UString h = Trim(P.GetString(u"fo:line-height"));
    double v = 0;
    // A percentage is a multiple of the line and a length an exact height: "150%" gives 1.5 as
    // multiple, "14pt" gives 14 as exactly. "normal" is neither, so the inherited spacing remains.
    if (!h.empty() && h.back() == u'%') {
      v = XmlStrToFloat(UStringView(h).substr(0, h.size() - 1)) / 100;
      if (v > 0 && v <= 132) {
        A.SetLineSpacing(v);
        A.SetLineSpacingType(aplstMultiple);
      }
    } else if (QMVOdtLengthToPt(h, v) && v > 0 && v <= 1584) {
      A.SetLineSpacing(v);
      A.SetLineSpacingType(aplstExactly);
    }
  }
  uint32_t fill = 0;
  if (HexColor(P.GetString(u"fo:background-color"), fill)) A.SetColor(fill);
  if (P.Assigned(u"style:default-outline-level")) {
    const int32_t l = P.GetInteger(u"style:default-outline-level");
    // The format counts outline levels from 1, the model from 0: "1" is stored as 0 and "10" as 9.
    if (l >= 1 && l <= 10) A.SetOutlineLevel(l - 1);
  }
}

// Works in two passes: first all styles are created and entered in FStyles, then they are linked
// to their parents, because a parent may stand after its child.
void TQMVReadODT::DoStyles() {
  // The default styles are the document's base.
  if (const TQMVAttributes* d = FODT->DefaultStyle(u"paragraph")) {
    TQMVPAPX pap(&FDoc->MasterPAP());
    DoPAPX(d->Props(), pap);
    FDoc->MasterPAP().Merge(pap);
    TQMVCHPX chp(&FDoc->MasterCHP());
    DoCHPX(d->Props(), chp);
    FDoc->MasterCHP().Merge(chp);
  }
  TQMVStyles& styles = *FDoc->Styles();
  auto make = [&](const TQMVValues& ASet, bool APara) {
    for (int i = 0; i < ASet.Count(); ++i) {
      const TQMVXmlProps& p = ASet.GetItems(i)->Props();
      const UString id = p.GetString(u"style:name");
      // A style without a name cannot be referred to, and for a repeated name the first one made
      // is kept.
      if (id.empty() || FStyles.count(id)) continue;
      UString name = p.GetString(u"style:display-name");
      if (name.empty()) name = id;
      TQMVStyle* s = APara ? static_cast<TQMVStyle*>(styles.AddPara(id, name)) : styles.AddChar(id, name);
      if (APara) DoPAPX(p, *s->GetPAPX());
      // Paragraph styles carry character properties too, so this runs for both kinds.
      DoCHPX(p, *s->GetCHPX());
      FStyles.emplace(id, s);
    }
  };
  make(FODT->NamedParaStyles(), true);
  make(FODT->NamedTextStyles(), false);
  // Parents may be defined later; a chain that returns to the style would never end.
  for (const TQMVValues* set : {&FODT->NamedParaStyles(), &FODT->NamedTextStyles()})
    for (int i = 0; i < set->Count(); ++i) {
      const TQMVXmlProps& p = set->GetItems(i)->Props();
      TQMVStyle* s = NamedStyle(p.GetString(u"style:name"));
      TQMVStyle* base = NamedStyle(p.GetString(u"style:parent-style-name"));
      // A style is based only on one of its own type; with an unknown parent it keeps the base it
      // was created with.
      if (!s || !base || base->Type_() != s->Type_()) continue;
      bool cycle = false;
      // Follows the links set so far from the intended parent upwards. If A is already based on B
      // and B now names A, the walk goes A, B, meets the style itself and the link is left out.
      // Checking before each link keeps the chains finite for this walk as well.
      for (TQMVStyle* b = base; b && !cycle; b = b->GetBasedOn()) cycle = b == s;
      if (!cycle) s->SetBasedOn(base);
    }
  if (TQMVStyle* standard = NamedStyle(u"Standard"))
    if (standard->Type_() == astPara) styles.SetDefault(standard);
}

namespace {

using TextNode = const TBndDOMNode;

// The master page the text first names: the style of its first paragraph,
// heading or table that names one (a paragraph's named style chain counts).
UString FirstMasterName(const TQMVODT& AODT, TextNode* AText) {
  // Looks first for an automatic style of that name. When there is none, the name is taken as that
  // of a named style, and the walk up the parents starts there.
  auto masterOf = [&](UStringView AFamily, const UString& AStyle) {
    const TQMVAttributes* st = AODT.FindAutoStyle(AFamily, AStyle);
    UString name = st ? st->Props().GetString(u"style:parent-style-name") : AStyle;
    // The automatic style's own master page goes before those of its ancestors.
    if (st && st->Props().Assigned(u"style:master-page-name")) return st->Props().GetString(u"style:master-page-name");
    if (AFamily != u"paragraph") return UString();
    // Named styles, their parents first; a chain of more than a few links is not followed.
    for (int depth = 0; depth < 16 && !name.empty(); ++depth) {
      const TQMVAttributes* named = AODT.NamedParaStyles().Find(name);
      if (!named) break;
      if (named->Props().Assigned(u"style:master-page-name")) return named->Props().GetString(u"style:master-page-name");
      name = named->Props().GetString(u"style:parent-style-name");
    }
    return UString();
  };
  // An explicit stack of node and next child index gives document order without recursion.
  std::vector<std::pair<TextNode*, int>> stack{{AText, 0}};
  while (!stack.empty()) {
    // These are references into the stack's top entry. The emplace_back below may move the
    // entries, so the index is advanced before it and neither name is used after it.
    auto& [node, next] = stack.back();
    if (next >= node->Count()) {
      stack.pop_back();
      continue;
    }
    TextNode* el = node->Items(next++);
    const UString& q = el->QName();
    if (q == u"text:p" || q == u"text:h") {
      if (UString m = masterOf(u"paragraph", el->Attributes().FindValue(u"text:style-name")); !m.empty()) return m;
      // The first paragraph of the text decides; one naming none keeps the default page.
      return UString();
    }
    if (q == u"table:table") {
      if (UString m = masterOf(u"table", el->Attributes().FindValue(u"table:style-name")); !m.empty()) return m;
      return UString();
    }
    // Only lists and sections are entered. Other elements are stepped over, so paragraphs kept
    // inside tracked changes cannot decide the page.
    if (q == u"text:list" || q == u"text:list-item" || q == u"text:list-header" || q == u"text:section")
      stack.emplace_back(el, 0);
  }
  return UString();
}

}  // namespace

void TQMVReadODT::DoPageLayout() {
  Node* masters = FODT->MasterStyles();
  if (!masters) return;
  // The first master the text uses, else "Standard", else the first one.
  const UString wanted = FODT->Text() ? FirstMasterName(*FODT, FODT->Text()) : UString();
  Node* master = nullptr;
  for (int i = 0; i < masters->Count(); ++i) {
    Node* m = masters->Items(i);
    if (m->QName() != u"style:master-page") continue;
    const UString name = m->Attributes().FindValue(u"style:name");
    if (!wanted.empty() && name == wanted) {
      master = m;
      break;
    }
    // Until the wanted name turns up, the first master is held, and a later "Standard" replaces
    // it. With masters "Cover" and "Standard" and nothing wanted, "Standard" is chosen.
    if (!master || name == u"Standard") master = m;
  }
  if (!master) return;
  const TQMVAttributes* layout = FODT->FindPageLayout(master->Attributes().FindValue(u"style:page-layout-name"));
  if (!layout) return;
  const TQMVXmlProps& p = layout->Props();
  TQMVSEP& sep = *FDoc->SEP();
  // Measures the layout does not give keep the section's present values. All six are set before
  // CheckValues, since margins can be judged only against the final page size.
  auto set = [&](UStringView AName, void (TQMVSEP::*ASet)(double)) {
    if (p.Assigned(AName)) (sep.*ASet)(p.GetSize(AName));
  };
  set(u"fo:page-width", &TQMVSEP::SetPageWidth);
  set(u"fo:page-height", &TQMVSEP::SetPageHeight);
  set(u"fo:margin-left", &TQMVSEP::SetMargLeft);
  set(u"fo:margin-right", &TQMVSEP::SetMargRight);
  set(u"fo:margin-top", &TQMVSEP::SetMargTop);
  set(u"fo:margin-bottom", &TQMVSEP::SetMargBottom);
  sep.CheckValues();  // page size and margins in sane bounds
  // The page's colour is the document's (pages of one colour, as painted).
  if (uint32_t fill; FDoc->DOP() && HexColor(p.GetString(u"fo:background-color"), fill)) FDoc->DOP()->SetColor(fill);
}

// ---- lists ----

namespace {

// One level of a list definition as the list style describes it.
void InitLevel(TQMVNumbering& N, const TQMVListStyle* AStyle, int ALevel) {
  // ALevel counts from 0 and the list style from 1. A level the style does not define, or a
  // missing style, becomes a plain bullet with default indents.
  const TQMVXmlProps* p = AStyle ? AStyle->Level(ALevel + 1) : nullptr;
  const bool bullet = !p || AStyle->IsBullet(ALevel + 1);
  N.SetStyleEx(anstxNone);
  if (bullet) {
    N.SetStyle(anstBullet);
    UString c = p ? p->GetString(u"text:bullet-char") : UString();
    // Two UTF-16 units are kept so that a bullet outside the basic plane, a surrogate pair, is not
    // cut in half.
    N.SetText(c.empty() ? UString(u"\u2022") : c.substr(0, 2));
  } else {
    const UString f = p->GetString(u"style:num-format");
    N.SetStyle(f == u"a"   ? anstLowerLetter
               : f == u"A" ? anstUpperLetter
               : f == u"i" ? anstLowerRoman
               : f == u"I" ? anstUpperRoman
                           : anstDecimal);
    // The label: prefix, the shown levels' numbers joined by ".", suffix.
    UString text = p->GetString(u"style:num-prefix");
    if (!f.empty()) {
      // A missing "text:display-levels" reads as 0 and is raised to 1; a value above the depth is
      // cut to it. At ALevel 2 with two levels shown the loop runs from 1 to 2 and gives "%2.%3".
      // An empty number format skips this, leaving only prefix and suffix.
      const int shown = std::clamp<int>(p->GetInteger(u"text:display-levels"), 1, ALevel + 1);
      for (int l = ALevel + 1 - shown; l <= ALevel; ++l) {
        if (l > ALevel + 1 - shown) text += u".";
        text += u"%" + IntToStr(l + 1);
      }
    }
    text += p->GetString(u"style:num-suffix");
    N.SetText(text);
    if (p->Assigned(u"text:start-value")) N.SetStartVal(std::max(p->GetInteger(u"text:start-value"), 0));
  }
  // Label alignment gives the indents directly; the older mode by the label's space and width.
  double left = 36 + 18.0 * ALevel, hanging = 18;
  if (p && p->Assigned(u"fo:margin-left")) {
    left = p->GetSize(u"fo:margin-left");
    // A hanging label is a negative text indent: margin 36 with indent -18 gives left 36 and
    // hanging 18. A positive indent turns negative here and is clamped to 0 below.
    hanging = p->Assigned(u"fo:text-indent") ? -p->GetSize(u"fo:text-indent") : 0;
  } else if (p && (p->Assigned(u"text:space-before") || p->Assigned(u"text:min-label-width"))) {
    // In this mode the text starts after the space and the label: 18 before and a label width of
    // 18 give left 36, hanging 18.
    hanging = p->GetSize(u"text:min-label-width");
    left = p->GetSize(u"text:space-before") + hanging;
  }
  N.GetPAPX()->SetIndentLeft(std::clamp(left, 0.0, 1584.0));
  N.GetPAPX()->SetIndentHanging(std::clamp(hanging, 0.0, 1584.0));
}

}  // namespace

// Gives the numbering for the paragraph being read, or nullptr when it gets no label. FLists holds
// the open lists, outermost first. The call uses up the item's first-paragraph mark, so asking
// again within the same item returns nullptr.
TQMVNumbering* TQMVReadODT::ListLevel() {
  if (FLists.empty()) return nullptr;
  TListState& inner = FLists.back();
  if (inner.Header || !inner.FirstInItem) return nullptr;
  inner.FirstInItem = false;
  TQMVNumberings* nums = FDoc->Numberings();
  if (!nums) return nullptr;
  TListState& outer = FLists.front();
  // The id is taken when a list first needs a label and is kept on the outermost list, so all
  // nested lists share one definition.
  if (outer.Id < 0) outer.Id = nums->NextId();
  // Three open lists mean level 2; deeper nesting than the model allows stays on its last level.
  const int level = std::min<int>(static_cast<int>(FLists.size()) - 1, QMVNumberingMaxLevel);
  if (TQMVNumbering* n = nums->Find(outer.Id, level)) return n;
  // The levels up to this one, each from the list style that holds it.
  for (int l = 0; l <= level; ++l) {
    // Levels already made are left as they are. One list can reach level 2 before level 1 was ever
    // labelled, so the gaps are filled here.
    if (nums->Find(outer.Id, l)) continue;
    TQMVNumbering* n = nums->Add(outer.Id, l);
    if (!n) continue;
    // Level l takes the style of the list open at that depth; a nested list without a style of its
    // own uses the outermost list's.
    const TQMVListStyle* st = FLists[static_cast<size_t>(std::min<int>(l, static_cast<int>(FLists.size()) - 1))].Style;
    InitLevel(*n, st ? st : outer.Style, l);
  }
  return nums->Find(outer.Id, level);
}

}  // namespace qmv
