/*
 * Reads an OpenDocument text package: it opens the ZIP, turns content.xml and styles.xml into
 * trees and sorts their styles into lookup tables. OpenRead has to come first, then ReadContent,
 * and only then do the Find calls have anything to return. Each style is a flat bag of typed
 * properties, filled from the XML attributes through a shared register that maps a qualified name
 * to a kind; attributes outside the register are dropped. The two trees stay in members because
 * FText and FMasterStyles point into them, and the style tables own their objects and hand out
 * plain pointers.
 */
#include "formats/odt/QMVODT.h"

#include "foundation/QMVUnits.h"
#include "platform/QMVError.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

// ---- typed properties ----

bool QMVOdtLengthToPt(UStringView AText, double& AValue) {
  // Accepts an optional sign, digits with points, and a unit in any case. AValue is written only
  // on success, so a caller keeps its own default for text such as "auto" or "50%".
  const UString t = Trim(AText);
  size_t n = 0;
  if (n < t.size() && (t[n] == u'-' || t[n] == u'+')) ++n;
  const size_t digits = n;
  while (n < t.size() && ((t[n] >= u'0' && t[n] <= u'9') || t[n] == u'.')) ++n;
  // Ends the call for empty text too, which is why t[0] can be read further down.
  if (n == digits) return false;
  const UString unit = LowerCase(Trim(UStringView(t).substr(n)));
  TQMVSysOptDistUnit u = asoduPoints;
  // Picas and pixels go through as points and are scaled afterwards: "2pc" gives 2 * 12 = 24
  // points and "96px" gives 96 * 0.75 = 72.
  double factor = 1;
  if (unit == u"cm") u = asoduCentimeters;
  else if (unit == u"mm") u = asoduMillimeters;
  else if (unit == u"in" || unit == u"inch") u = asoduInches;
  else if (unit == u"pc") factor = 12;  // a pica is 12 points
  else if (unit == u"px") factor = 0.75;  // 96 pixels to the inch
  else if (!(unit == u"pt" || unit.empty())) return false;
  // A leading plus is cut off before the conversion, a minus is kept. For "+5cm" n is 2, so the
  // piece starts at 1, has length 1 and reads "5".
  const UStringView number = UStringView(t).substr(t[0] == u'+' ? 1 : 0, t[0] == u'+' ? n - 1 : n);
  AValue = UnitStrToPt(number, u) * factor;
  return true;
}

void TQMVXmlPropKinds::Add(UStringView AQName, TQMVXmlPropKind AKind) {
  // The index given to a new name is the count before the two pushes below, hence its position in
  // both lists. A name that is already known keeps its first kind and index.
  if (!FIndex.emplace(UString(AQName), Count()).second) return;
  FKinds.push_back(AKind);
  FNames.emplace_back(AQName);
}

int TQMVXmlPropKinds::IndexOf(UStringView AQName) const {
  const auto it = FIndex.find(AQName);
  return it == FIndex.end() ? -1 : it->second;
}

TQMVXmlProps::TQMVXmlProps() : FKinds(std::make_shared<TQMVXmlPropKinds>()) {}

TQMVXmlProps::TQMVXmlProps(std::shared_ptr<const TQMVXmlPropKinds> AKinds) : FKinds(std::move(AKinds)) {
  // A null register is replaced by an empty one, so the other methods can use FKinds without
  // testing it; such an object ignores every attribute.
  if (!FKinds) FKinds = std::make_shared<TQMVXmlPropKinds>();
}

void TQMVXmlProps::Add(UStringView AQName, TQMVXmlPropKind AKind) {
  // Values refer to the register by index, and a copy keeps the indexes.
  auto own = std::make_shared<TQMVXmlPropKinds>(*FKinds);
  // The register may be shared, so the name goes into a private copy and other objects keep the
  // old one. Names are only appended, so the indexes in FValues stay right. Each call copies the
  // whole register, which is why the styles use one that is built beforehand.
  own->Add(AQName, AKind);
  FKinds = std::move(own);
}

void TQMVXmlProps::AssignIndex(int AIndex, const UString& AValue) {
  const TQMVXmlPropKind kind = FKinds->Kind(AIndex);
  double size = 0;
  // A size that is no length leaves the property as it was.
  if (kind == TQMVXmlPropKind::Size && !QMVOdtLengthToPt(AValue, size)) return;
  // Finds the entry for this index or appends one, so a property has at most one value and the
  // last assignment wins. The size was checked before this point, so a bad one can't leave an
  // empty entry that Assigned would report.
  TValue* v = nullptr;
  for (TValue& x : FValues)
    if (x.Index == AIndex) v = &x;
  if (!v) {
    v = &FValues.emplace_back();
    v->Index = AIndex;
  }
  switch (kind) {
    case TQMVXmlPropKind::String: v->Str = AValue; break;
    case TQMVXmlPropKind::Integer: v->Int = XmlStrToIntDef(Trim(AValue), 0); break;
    // "#" and hexadecimal digits; "transparent" and other words are no colour.
    case TQMVXmlPropKind::Color: v->Int = XmlStrHexToIntDef(Trim(AValue), 0); break;
    case TQMVXmlPropKind::Float: v->Num = XmlStrToFloat(Trim(AValue)); break;
    case TQMVXmlPropKind::Size: v->Num = size; break;
  }
}

void TQMVXmlProps::Assign(UStringView AQName, const UString& AValue) {
  const int i = FKinds->IndexOf(AQName);
  // An unknown name gives -1 and is ignored, which lets callers pass whole attribute lists without
  // filtering them.
  if (i >= 0) AssignIndex(i, AValue);
}

void TQMVXmlProps::Assign(const TBndDOMAttributes& AAttributes) {
  // Goes through the attributes in document order and can be called repeatedly on one object:
  // later calls add to the bag and replace values of the same name.
  for (int i = 0; i < AAttributes.Count(); ++i) {
    const TBndDOMAttribute* a = AAttributes.Items(i);
    Assign(a->Name(), a->Value());
  }
}

const TQMVXmlProps::TValue* TQMVXmlProps::Find(UStringView AQName) const {
  // A style has a few values and is asked for many names it lacks: comparing
  // the names of its values costs less than hashing the one asked for.
  for (const TValue& v : FValues) {
    // Comparing the sizes first rejects most names without looking at their characters. The result
    // points into FValues, so don't keep it across an Assign.
    const UString& n = FKinds->Name(v.Index);
    if (n.size() == AQName.size() && n == AQName) return &v;
  }
  return nullptr;
}

const TQMVXmlProps::TValue* TQMVXmlProps::Value(UStringView AQName,
                                                std::initializer_list<TQMVXmlPropKind> AKinds) const {
  const TValue* v = Find(AQName);
  if (!v) return nullptr;
  // A value of another kind counts as absent: asking for the size of a property registered as
  // String gives 0 and not a conversion.
  const TQMVXmlPropKind kind = FKinds->Kind(v->Index);
  for (TQMVXmlPropKind k : AKinds)
    if (k == kind) return v;
  return nullptr;
}

void TQMVXmlProps::GetString(UStringView AQName, UString& AValue) const {
  // AValue stays untouched when the property is missing, so a caller can preset a default or fall
  // back through several styles with one variable.
  if (const TValue* v = Value(AQName, {TQMVXmlPropKind::String})) AValue = v->Str;
}

UString TQMVXmlProps::GetString(UStringView AQName) const {
  UString v;
  GetString(AQName, v);
  return v;
}

int32_t TQMVXmlProps::GetInteger(UStringView AQName) const {
  // Colours are stored in the same Int field as integers, so both kinds can be read here.
  const TValue* v = Value(AQName, {TQMVXmlPropKind::Integer, TQMVXmlPropKind::Color});
  return v ? v->Int : 0;
}

int32_t TQMVXmlProps::GetColor(UStringView AQName) const {
  const TValue* v = Value(AQName, {TQMVXmlPropKind::Color});
  return v ? v->Int : 0;
}

double TQMVXmlProps::GetFloat(UStringView AQName) const {
  // A size is read in points. 0 may mean a missing property or a real zero; Assigned tells the two
  // apart.
  const TValue* v = Value(AQName, {TQMVXmlPropKind::Float, TQMVXmlPropKind::Size});
  return v ? v->Num : 0;
}

double TQMVXmlProps::GetSize(UStringView AQName) const {
  const TValue* v = Value(AQName, {TQMVXmlPropKind::Size});
  return v ? v->Num : 0;
}

bool TQMVXmlProps::Assigned(UStringView AQName) const { return Find(AQName) != nullptr; }

// ---- styles ----

namespace {

// One register for every kind of style (the names do not overlap), made once.
const std::shared_ptr<const TQMVXmlPropKinds>& StyleKinds() {
  // A function-local static is initialised once, even with several threads. Every style object
  // then shares this register and stores only its own values.
  static const std::shared_ptr<const TQMVXmlPropKinds> kinds = [] {
    auto k = std::make_shared<TQMVXmlPropKinds>();
    // An attribute has to be listed here to be kept at all, and its kind decides which getter can
    // see it. Values that are not always plain lengths, such as fo:line-height with "115%", are
    // held as text, because as a Size they would be dropped.
    for (const char16_t* s :
       {u"style:name", u"style:display-name", u"style:family", u"style:parent-style-name", u"style:list-style-name",
        u"style:master-page-name", u"style:page-layout-name", u"style:font-name", u"fo:font-family",
        u"fo:font-weight", u"fo:font-style", u"style:text-underline-style", u"style:text-line-through-style",
        u"style:text-position", u"fo:font-variant", u"fo:text-transform", u"text:display", u"fo:text-align",
        u"fo:break-before", u"fo:break-after", u"style:num-format", u"style:num-prefix", u"style:num-suffix",
        u"text:bullet-char", u"fo:background-color", u"style:rel-column-width", u"fo:line-height",
        u"text:list-level-position-and-space-mode", u"style:print-orientation", u"style:text-underline-type", u"fo:border", u"fo:border-left",
        u"fo:border-right", u"fo:border-top", u"fo:border-bottom"})
      k->Add(s, TQMVXmlPropKind::String);
    // These are converted to points while loading. A percentage is not a length here, so
    // fo:margin-left="10%" leaves the property unassigned.
    for (const char16_t* s :
       {u"fo:margin-top", u"fo:margin-left", u"fo:margin-right", u"fo:margin-bottom", u"fo:padding-top",
        u"fo:padding-left", u"fo:padding-right", u"fo:padding-bottom", u"fo:text-indent", u"fo:font-size",
        u"style:column-width", u"style:width", u"fo:page-width", u"fo:page-height", u"text:space-before",
        u"text:min-label-width"})
      k->Add(s, TQMVXmlPropKind::Size);
    k->Add(u"text:display-levels", TQMVXmlPropKind::Integer);
    k->Add(u"text:start-value", TQMVXmlPropKind::Integer);
    k->Add(u"style:default-outline-level", TQMVXmlPropKind::Integer);
    k->Add(u"fo:color", TQMVXmlPropKind::Color);
    return k;
  }();
  return kinds;
}

}  // namespace

TQMVAttributes::TQMVAttributes() : FProps(StyleKinds()) {}


const TQMVXmlProps* TQMVListStyle::Level(int ALevel) const {
  const auto it = FLevels.find(ALevel);
  // The map owns the style of a level, so the pointer lives as long as the list style. Null means
  // the level was not defined.
  return it == FLevels.end() ? nullptr : &it->second.first->Props();
}

void TQMVListStyle::SetLevel(int ALevel, std::unique_ptr<TQMVAttributes> AProps, bool ABullet) {
  // emplace keeps an entry that is already there, so a second call for the same level has no
  // effect on it.
  FLevels.emplace(ALevel, std::make_pair(std::move(AProps), ABullet));
}

bool TQMVListStyle::IsBullet(int ALevel) const {
  const auto it = FLevels.find(ALevel);
  // Also false for a level that doesn't exist; ask Level first where the difference matters.
  return it != FLevels.end() && it->second.second;
}

TQMVAttributes* TQMVValues::Add(std::unique_ptr<TQMVAttributes> AStyle, const TBndDOMAttributes& AAttributes) {
  // Assigned before Name() is read below, so the style is indexed under the name it was loaded
  // with.
  AStyle->Props().Assign(AAttributes);
  TQMVAttributes* s = AStyle.get();
  // The first style of a name keeps the lookup. A later one is still stored and returned, but can
  // be reached only by position. The raw pointer stays valid because FItems holds the objects by
  // pointer and can grow without moving them.
  FNames.emplace(s->Name(), s);
  FItems.push_back(std::move(AStyle));
  return s;
}

TQMVAttributes* TQMVValues::Find(UStringView AName) const {
  const auto it = FNames.find(UString(AName));
  return it == FNames.end() ? nullptr : it->second;
}

// ---- the tree ----

TQMVOdtDOM::TQMVOdtDOM() {
  PreserveSpaces = true;
  EndTagText = true;
  FKeepBuffer = true;  // names and values are views of it (see BeginTag)
}

int TQMVOdtDOM::LoadFromStream(TStream& AStream) {
  Clear();
  // The root sits at the bottom of the stack, so FOpen.back() is valid in every callback and a
  // size of 1 means no element is open. If loading throws, the stack is left filled, and this line
  // resets it at the next load.
  FOpen.assign(1, Root());
  FLastStart = nullptr;
  FDecodeEnteties = true;
  const int n = TBndReadXML::LoadFromStream(AStream);
  FOpen.clear();
  return n;
}

void TQMVOdtDOM::AddText(TBndDOMNode* AParent) {
  // Text directly below the root, such as line breaks around the document element, gets no node.
  if (!HasText() || !AParent || AParent == Root()) return;
  TBndDOMNode* last = AParent->Count() > 0 ? AParent->Items(AParent->Count() - 1) : nullptr;
  const bool join = last && QMVOdtIsText(last);  // text after a comment joins the text before it
  if (!FDecodeUTF8) {
    // A part in another encoding: the reader's decoding of it.
    if (join) last->SetContent(last->Content() + Text());
    else AParent->AddChild(UString(), Text());
    return;
  }
  // The node keeps UTF-8 as the part has it, without a round trip through UTF-16.
  if (join) last->SetContentBytes(std::string(last->ContentBytes()).append(TextBytes()));
  else AParent->AddChild(UString())->SetContentBytes(TextBytes());
}

void TQMVOdtDOM::BeginTag() {
  // The reader bounds the nesting before calling.
  // Made as the plain DOM makes its nodes: from its arena, names kept once,
  // values left in the buffer; copying every attribute as UTF-16 and back
  // was a third of reading the content.
  TBndDOMNode* n = AddLoadedElement(FOpen.back());
  // Pushed before the next tag is seen, so its children attach here. The text that follows the
  // start tag belongs to this element: in "<p>a<b>c</b>d</p>" the "a" goes to p and the "c" to b
  // here, while the "d" reaches p in EndTag.
  FOpen.push_back(n);
  FLastStart = FTag.pStart;
  AddText(n);
}

void TQMVOdtDOM::EndTag() {
  // Guards the root: popping it would leave back() without an element.
  if (FOpen.size() <= 1) throw EQMVError("XML error: more end tags than start tags");
  TBndDOMNode* n = FOpen.back();
  FOpen.pop_back();
  // An empty element reports its start and its end from the same tag, so the positions match. In
  // "<p>x<s/>y</p>" BeginTag has already put "y" under s; it is deleted there, and the AddText
  // below gives it to p, behind s.
  if (FTag.pStart == FLastStart) {
    // "<x/>": the text behind it, taken as its own, belongs to its parent.
    FLastStart = nullptr;
    if (n->Count() > 0 && QMVOdtIsText(n->Items(n->Count() - 1))) n->Delete(n->Count() - 1);
  }
  // The element has been popped, so back() is now its parent and the text lands after the element,
  // in reading order.
  AddText(FOpen.back());
}

// ---- the package ----

TQMVODT::TQMVODT() = default;
TQMVODT::~TQMVODT() = default;

void TQMVODT::OpenRead(TStream& AStream, bool AUseAlternateZip) {
  // Everything tied to the former package is let go first, and the new archive is stored only once
  // it has loaded. If loading throws, FZIP stays null and ReadPart treats every part as missing.
  FZIP.reset();
  FText = nullptr;
  FMasterStyles = nullptr;
  std::unique_ptr<TXLSZipArchiveIntf> zip = QMVMakeZipInterface(AUseAlternateZip);
  zip->LoadFromStream(AStream);
  FZIP = std::move(zip);
}

void TQMVODT::OpenWrite(TStream&, bool) {}

std::unique_ptr<TQMVOdtDOM> TQMVODT::ReadPart(const UString& AName, bool ARequired) {
  // An optional part that is missing yields null, which the caller has to test; a required one
  // raises an error naming the part.
  if (!FZIP || FZIP->Find(AName) < 0) {
    if (ARequired) throw EQMVError(u"Can not open file. " + AName + u" is missing");
    return nullptr;
  }
  // The entry stream charges the archive's budget as the XML reader takes it.
  std::unique_ptr<TStream> s = FZIP->OpenStream(AName);
  auto dom = std::make_unique<TQMVOdtDOM>();
  dom->LoadFromStream(*s);
  return dom;
}

std::unique_ptr<TQMVAttributes> TQMVODT::MakeStyle(TBndDOMNode* AEl) {
  // The family picks the class, and FindTextStyle relies on it: its cast holds because a style
  // enters FTextStyles only with the family "text".
  const UString family = AEl->Attributes().FindValue(u"style:family");
  if (family == u"paragraph") return std::make_unique<TQMVAutoParaStyle>();
  if (family == u"text") return std::make_unique<TQMVAutoTextStyle>();
  return std::make_unique<TQMVAttributes>();
}

namespace {

// The style's own attributes, then those of its property elements.
void AssignFrom(TQMVAttributes& AStyle, TBndDOMNode* AEl) {
  for (int i = 0; i < AEl->Count(); ++i) {
    TBndDOMNode* c = AEl->Items(i);
    const UString& q = c->QName();
    // Matches by ending: "style:text-properties" has 21 characters, so the last 11 are compared
    // from position 10. The size test comes first and keeps the subtraction from wrapping around
    // on short names.
    if (q.size() > 17 && q.compare(q.size() - 11, 11, u"-properties") == 0) {
      // All property elements land in the same bag, so an attribute found in both the paragraph
      // and the text properties ends up with the value of the later element.
      AStyle.Props().Assign(c->Attributes());
      // The label alignment of a list level sits one element deeper.
      for (int k = 0; k < c->Count(); ++k)
        if (c->Items(k)->QName() == u"style:list-level-label-alignment")
          AStyle.Props().Assign(c->Items(k)->Attributes());
    }
  }
}

}  // namespace

void TQMVODT::ReadListStyle(TBndDOMNode* AEl) {
  auto list = std::make_unique<TQMVListStyle>();
  // Taken before ownership moves to FLists, because the levels are filled in afterwards.
  TQMVListStyle* l = list.get();
  FLists.Add(std::move(list), AEl->Attributes());
  for (int i = 0; i < AEl->Count(); ++i) {
    TBndDOMNode* lv = AEl->Items(i);
    const UString& q = lv->QName();
    // A picture level counts as a bullet, since neither has a running number.
    const bool bullet = q == u"text:list-level-style-bullet" || q == u"text:list-level-style-image";
    if (!bullet && q != u"text:list-level-style-number") continue;
    // Read straight from the element because text:level is not in the style register. A level
    // without the attribute is taken as 1.
    const int level = lv->Attributes().FindValueIntDef(u"text:level", 1);
    // Levels outside 1 to 10 are skipped, and of two definitions of a level the first is kept.
    if (level < 1 || level > 10 || l->Level(level)) continue;
    auto props = std::make_unique<TQMVAttributes>();
    props->Props().Assign(lv->Attributes());
    AssignFrom(*props, lv);
    l->SetLevel(level, std::move(props), bullet);
  }
}

void TQMVODT::ReadStyles(TBndDOMNode* AStylesEl, bool ANamed) {
  if (!AStylesEl) return;
  for (int i = 0; i < AStylesEl->Count(); ++i) {
    TBndDOMNode* c = AStylesEl->Items(i);
    const UString& q = c->QName();
    if (q == u"text:list-style") {
      ReadListStyle(c);
      continue;
    }
    if (q == u"style:page-layout") {
      auto p = std::make_unique<TQMVAttributes>();
      TQMVAttributes* s = FPageLayouts.Add(std::move(p), c->Attributes());
      AssignFrom(*s, c);
      continue;
    }
    if (q != u"style:style" && q != u"style:default-style") continue;
    const UString family = c->Attributes().FindValue(u"style:family");
    TQMVValues* set = nullptr;
    // Default styles go to one set whichever part or section they come from; DefaultStyle tells
    // them apart by family. Named styles of other families than paragraph and text get no set and
    // are skipped below, while automatic ones are filed by family, a column style under
    // "table-column" for example.
    if (q == u"style:default-style") set = &FDefaults;
    else if (ANamed) set = family == u"paragraph" ? &FNamedPara : family == u"text" ? &FNamedText : nullptr;
    else if (family == u"paragraph") set = &FParaStyles;
    else if (family == u"text") set = &FTextStyles;
    else set = &FOtherAuto[family];
    if (!set) continue;
    TQMVAttributes* s = set->Add(MakeStyle(c), c->Attributes());
    AssignFrom(*s, c);
  }
}

void TQMVODT::ReadFontFaces(TBndDOMNode* ADecls) {
  if (!ADecls) return;
  for (int i = 0; i < ADecls->Count(); ++i) {
    const TBndDOMNode* f = ADecls->Items(i);
    if (f->QName() != u"style:font-face") continue;
    UString family = Trim(f->Attributes().FindValue(u"svg:font-family"));
    // A family with blanks is quoted as in CSS.
    if (family.size() >= 2 && (family[0] == u'\'' || family[0] == u'"') && family.back() == family[0])
      family = family.substr(1, family.size() - 2);
    // The first declaration of a face name stays. ReadContent reads styles.xml first, so its
    // family wins over one of the same name in content.xml.
    if (!family.empty()) FFontFaces.emplace(f->Attributes().FindValue(u"style:name"), family);
  }
}

UString TQMVODT::FontFamily(const UString& AFaceName) const {
  const auto it = FFontFaces.find(AFaceName);
  // A face that was not declared is taken to be a family name itself, so the caller gets a usable
  // name either way.
  return it == FFontFaces.end() ? AFaceName : it->second;
}

void TQMVODT::ReadContent() {
  // Read first because it is the only part that must exist; without it the call fails before any
  // style is stored.
  FDOM = ReadPart(u"content.xml", true);
  FStylesDOM = ReadPart(u"styles.xml", false);
  if (FStylesDOM) {
    TBndDOMNode* root = FStylesDOM->Root()->Find(u"office:document-styles", false);
    if (root) {
      ReadFontFaces(root->Find(u"office:font-face-decls", false));
      ReadStyles(root->Find(u"office:styles", false), true);
      // The automatic styles of this part serve its headers, footers and page layouts.
      if (TBndDOMNode* a = root->Find(u"office:automatic-styles", false))
        for (int i = 0; i < a->Count(); ++i) {
          // Only page layouts and list styles are taken here. Automatic paragraph and text styles
          // of this part are left out: a name such as "P1" can occur in both parts, and the first
          // one stored would win the lookup for the body text.
          const UString& q = a->Items(i)->QName();
          if (q == u"style:page-layout") {
            TQMVAttributes* s = FPageLayouts.Add(std::make_unique<TQMVAttributes>(), a->Items(i)->Attributes());
            AssignFrom(*s, a->Items(i));
          } else if (q == u"text:list-style") {
            ReadListStyle(a->Items(i));
          }
        }
      FMasterStyles = root->Find(u"office:master-styles", false);
    }
  }
  TBndDOMNode* doc = FDOM->Root()->Find(u"office:document-content", false);
  // Without the expected document element FText stays null and no error is raised, so callers have
  // to test it.
  if (!doc) return;
  ReadFontFaces(doc->Find(u"office:font-face-decls", false));
  ReadStyles(doc->Find(u"office:styles", false), true);  // a flat document may carry them here
  ReadStyles(doc->Find(u"office:automatic-styles", false), false);
  // The path goes through the body to its text element, and the result is null for a package of
  // another sort, such as a spreadsheet.
  FText = doc->Find(u"office:body/office:text", false);
}

TQMVAutoTextStyle* TQMVODT::FindTextStyle(UStringView AName) const {
  return static_cast<TQMVAutoTextStyle*>(FTextStyles.Find(AName));
}

TQMVAttributes* TQMVODT::FindAutoStyle(UStringView AFamily, UStringView AName) const {
  if (AFamily == u"paragraph") return FParaStyles.Find(AName);
  if (AFamily == u"text") return FTextStyles.Find(AName);
  // Uses find and not the index operator, so asking for an unknown family doesn't create an empty
  // set. Named styles are not searched here.
  const auto it = FOtherAuto.find(UString(AFamily));
  return it == FOtherAuto.end() ? nullptr : it->second.Find(AName);
}

TQMVAttributes* TQMVODT::DefaultStyle(UStringView AFamily) const {
  // A scan by family, because default styles are told apart by that and not by name; the first
  // match is returned, null when the family has none.
  for (int i = 0; i < FDefaults.Count(); ++i)
    if (FDefaults.GetItems(i)->Props().GetString(u"style:family") == AFamily) return FDefaults.GetItems(i);
  return nullptr;
}

TQMVListStyle* TQMVODT::FindListStyle(UStringView AName) const {
  // The cast holds because ReadListStyle is the only place here that adds to FLists, and it adds
  // list styles only.
  return static_cast<TQMVListStyle*>(FLists.Find(AName));
}

TQMVAttributes* TQMVODT::FindPageLayout(UStringView AName) const { return FPageLayouts.Find(AName); }

}  // namespace qmv
