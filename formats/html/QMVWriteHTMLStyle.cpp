// The HTML writer's style model and style pass: the resolved formatting of
// paragraphs, runs, list levels and tables as merged CSS selectors.
#include "formats/html/QMVWriteHTML.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableLook.h"
#include "foundation/props/QMVBorderGroups.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVTableProps.h"
#include "formats/html/QMVWriteHTMLParts.h"

namespace qmv {

using namespace htmlw;

namespace htmlw {

// to_chars writes no terminating zero, so the length is taken from the end pointer it returns.
// ADecimals is kept even for whole numbers: Fixed(12, 1) gives "12.0".
UString Fixed(double V, int ADecimals) {
  char B[64];
  const auto R = std::to_chars(B, B + sizeof B, V, std::chars_format::fixed, ADecimals);
  return U8(std::string_view(B, static_cast<size_t>(R.ptr - B)));
}

// Without a format, to_chars takes the shorter of plain and scientific notation: 12.0 gives "12"
// and 0.75 gives "0.75", but 100000.0 gives "1e+05".
UString Shortest(double V) {
  char B[64];
  const auto R = std::to_chars(B, B + sizeof B, V);
  return U8(std::string_view(B, static_cast<size_t>(R.ptr - B)));
}

// The mask drops the top byte, so the text cannot grow past six digits; smaller values are padded
// with zeros, 0xFF giving "0000FF".
UString Hex6(uint32_t C, bool AUpper) {
  char B[16];
  std::snprintf(B, sizeof B, AUpper ? "%06X" : "%06x", C & 0xFFFFFFu);
  return U8(B);
}

}  // namespace htmlw

namespace {

// A property whose value is finished text. It also carries declarations that have no TQmCSSProp of
// their own: these are stored under qmcpNONE with their name beside the value.
class TPropStr : public TQMVCSSProp {
 public:
  TPropStr(TQmCSSProp P, UString V, UString AName = UString())
      : TQMVCSSProp(P), FValue(std::move(V)), FName(std::move(AName)) {}
  TQMVCSSPropType Type_() const override { return acptString; }
  // The name has to be compared too, because two named properties share qmcpNONE and could hold
  // the same value, such as "left" and "min-width".
  bool Equal(const TQMVCSSProp& A) const override {
    return TQMVCSSProp::Equal(A) && Name() == A.Name() && AsString() == A.AsString();
  }
  UString AsString() const override { return FValue; }
  UString Name() const override { return FName.empty() ? TQMVCSSProp::Name() : FName; }

 private:
  UString FValue, FName;
};

// A property whose value is a number, read according to FType: a count, a colour, an index into
// CSSValueNames or a size in FUnit. One double serves them all, since it holds every 32-bit
// integer exactly.
class TPropNum : public TQMVCSSProp {
 public:
  TPropNum(TQmCSSProp P, TQMVCSSPropType T, double V, TQmCSSUnit U = qmcuNone_)
      : TQMVCSSProp(P), FType(T), FValue(V), FUnit(U) {}
  TQMVCSSPropType Type_() const override { return FType; }
  bool Equal(const TQMVCSSProp& A) const override {
    if (!TQMVCSSProp::Equal(A)) return false;
    // The cast relies on the base comparison having turned away properties of any other class.
    const auto& B = static_cast<const TPropNum&>(A);
    return FValue == B.FValue && FUnit == B.FUnit;
  }
  // Only here does a value lose precision: points keep one decimal, em and plain floats two. Equal
  // compares the unrounded values, so two properties can read alike and still differ.
  UString AsString() const override {
    switch (FType) {
      case acptInteger: return IntToStr(static_cast<int64_t>(FValue));
      case acptFloat: return Fixed(FValue, 2);
      case acptHex: return u"#" + Hex6(static_cast<uint32_t>(FValue), false);
      case acptValue: return CSSValueNames[static_cast<int>(FValue)];
      case acptSize:
        // Percentages are held as fractions and shown with at most two decimals: 1 gives "100%",
        // 0.33 gives "33%" and 0.1234 gives "12.34%".
        if (FUnit == qmcuPercent) return Shortest(std::nearbyint(FValue * 10000) / 100) + u"%";
        if (FUnit == qmcuEM) return Fixed(FValue, 2) + u"em";
        if (FUnit == qmcuPT) return Fixed(FValue, 1) + u"pt";
        return UString();
      default: return UString();
    }
  }

 private:
  TQMVCSSPropType FType;
  double FValue;
  TQmCSSUnit FUnit;
};

// CSS has fewer line styles than the document: a triple line becomes a double one, both dash-dot
// patterns become dotted, and a style without a case here is drawn solid.
TQmCSSValue StyleWord(TST_Border S) {
  switch (S) {
    case stbNil:
    case stbNone: return qmcvNONE;
    case stbDouble:
    case stbTriple: return qmcvDOUBLE;
    case stbDotted:
    case stbDotDash:
    case stbDotDotDash: return qmcvDOTTED;
    case stbDashed: return qmcvDASHED;
    default: return qmcvSOLID;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// style model

void TQMVCSSSelector::AddString(TQmCSSProp P, const UString& V) { FItems.push_back(std::make_unique<TPropStr>(P, V)); }
// For properties outside TQmCSSProp. They are all stored under qmcpNONE, so Find cannot tell one
// from another.
void TQMVCSSSelector::AddNamed(const UString& N, const UString& V) {
  FItems.push_back(std::make_unique<TPropStr>(qmcpNONE, V, N));
}
void TQMVCSSSelector::AddInteger(TQmCSSProp P, int32_t V) {
  FItems.push_back(std::make_unique<TPropNum>(P, acptInteger, V));
}
void TQMVCSSSelector::AddFloat(TQmCSSProp P, double V) { FItems.push_back(std::make_unique<TPropNum>(P, acptFloat, V)); }
void TQMVCSSSelector::AddHex(TQmCSSProp P, uint32_t V) { FItems.push_back(std::make_unique<TPropNum>(P, acptHex, V)); }
void TQMVCSSSelector::AddValue(TQmCSSProp P, TQmCSSValue V) {
  FItems.push_back(std::make_unique<TPropNum>(P, acptValue, V));
}
void TQMVCSSSelector::AddSizePt(TQmCSSProp P, double V) {
  FItems.push_back(std::make_unique<TPropNum>(P, acptSize, V, qmcuPT));
}
void TQMVCSSSelector::AddSizeEm(TQmCSSProp P, double V) {
  FItems.push_back(std::make_unique<TPropNum>(P, acptSize, V, qmcuEM));
}
// V is a fraction of the whole, not a number of percent: pass 1 for 100%.
void TQMVCSSSelector::AddSizePercent(TQmCSSProp P, double V) {
  FItems.push_back(std::make_unique<TPropNum>(P, acptSize, V, qmcuPercent));
}
void TQMVCSSSelector::AddBorder(double W, TQmCSSValue S, uint32_t C) {
  AddString(qmcpBORDER, Fixed(W, 1) + u"pt " + CSSValueNames[S] + u" #" + Hex6(C, true));
}
// The parameters run left, top, right, bottom, but the CSS shorthand runs top, right, bottom,
// left. AddPadding(1, 2, 3, 4) therefore writes "2.0pt 3.0pt 4.0pt 1.0pt".
void TQMVCSSSelector::AddPadding(double L, double T, double R, double B) {
  AddString(qmcpPADDING, Fixed(T, 1) + u"pt " + Fixed(R, 1) + u"pt " + Fixed(B, 1) + u"pt " + Fixed(L, 1) + u"pt");
}

// The declarations keep the order in which they were added. The text serves both as the content of
// a style attribute and as part of the key by which equal selectors are found.
UString TQMVCSSSelector::AsStringProps() const {
  UString R;
  for (const auto& P : FItems) R += P->Name() + u": " + P->AsString() + u";";
  return R;
}

// Compares position by position, so the same properties added in another order do not count as
// equal. Code that builds selectors to be merged must add properties in a fixed order. Names are
// not compared.
bool TQMVCSSSelector::Equal(const TQMVCSSSelector& S) const {
  if (S.Count() != Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (!GetItems(I)->Equal(*S.GetItems(I))) return false;
  return true;
}

// Returns the first match, or null. The selector keeps ownership of the result.
const TQMVCSSProp* TQMVCSSSelector::Find(TQmCSSProp P) const {
  for (const auto& I : FItems)
    if (I->Prop() == P) return I.get();
  return nullptr;
}

// The class name as it goes into a class attribute: "td.tx5" gives "tx5" and ".DefaultFont" gives
// "DefaultFont". A name without a dot comes back whole.
UString TQMVCSSSelector::NameNoTag() const {
  const size_t D = FName.find(u'.');
  return D == UString::npos ? FName : FName.substr(D + 1);
}

namespace {
// The element of a selector and its declarations, as one key.
UString ElementAndProps(const TQMVCSSSelector& S) {
  // Cutting the name at its dot leaves the class number out of the key, so a new "td.tx" matches a
  // stored "td.tx5" with the same declarations. The separator keeps the element and the
  // declarations from running together.
  return S.Name().substr(0, S.Name().find(u'.')) + u'\x1f' + S.AsStringProps();
}
}  // namespace

// Takes ownership and returns a plain pointer, which stays good when the list grows because only
// the unique_ptr is moved. The element must be in the name by now, as the key is made from it. For
// a key already present, emplace leaves the first selector in the index.
TQMVCSSSelector* TQMVCSSSelectors::Add(std::unique_ptr<TQMVCSSSelector> S) {
  TQMVCSSSelector* P = S.get();
  FByText.emplace(ElementAndProps(*P), P);
  FItems.push_back(std::move(S));
  return P;
}

TQMVCSSSelector* TQMVCSSSelectors::Find(const TQMVCSSSelector& S) const {
  // Equal selectors have equal texts; the text finds the candidate at once.
  const auto It = FByText.find(ElementAndProps(S));
  // The text is rounded, so a match is only a candidate: sizes of 12.01 and 12.04 points both read
  // "12.0pt". Equal then decides on the exact values.
  return It != FByText.end() && It->second->Equal(S) ? It->second : nullptr;
}

// One rule a line, in the order added. Where two rules of equal weight meet on one element, CSS
// lets the later one win, so this order matters.
void TQMVCSSSelectors::SaveToStream(TStream& AStream) const {
  for (const auto& S : FItems) {
    const std::string L = ToUtf8(S->AsString()) + "\r\n";
    AStream.Write(L.data(), static_cast<int64_t>(L.size()));
  }
}

UString QMVCSSFontName(UStringView AName) {
  UString R;
  for (char16_t C : AName) {
    const bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == ' ' ||
                       C == '-' || C == '_';
    // The space ends the CSS escape; without it a following hexadecimal digit would be read as
    // part of the code. "A&B" becomes "A\26 B", where "\26B" would name another character.
    if (Plain) R += C;
    else R += u"\\" + LowerCase(IntToHex(C, 1)) + u" ";
  }
  return R;
}

// The generic family a browser falls back to when the reader lacks the
// font: the model keeps no font table, so the family is told from the name
// (fixed-pitch and sans-serif faces by their usual names, serif otherwise,
// as the word processors' own default).
const char16_t* QMVCSSGenericFamily(UStringView AName) {
  const UString N = LowerCase(UString(AName));
  const auto Has = [&](const char16_t* W) { return N.find(W) != UString::npos; };
  static const char16_t* const kMono[] = {u"mono", u"courier", u"consol", u"typewriter", u"menlo", u"monaco",
                                          u"code", u"fixed", u"terminal"};
  // Fixed-pitch words are tried first, so a name holding both "sans" and "mono" is told as
  // monospace.
  for (const char16_t* W : kMono)
    if (Has(W)) return u"monospace";
  static const char16_t* const kSans[] = {u"sans", u"arial", u"helvetica", u"calibri", u"verdana", u"tahoma",
                                          u"segoe", u"trebuchet", u"gothic", u"lucida grande", u"carlito",
                                          u"liberation sans", u"roboto", u"ubuntu", u"noto sans", u"candara",
                                          u"corbel", u"futura", u"frutiger", u"myriad", u"univers", u"aptos"};
  for (const char16_t* W : kSans)
    if (Has(W)) return u"sans-serif";
  return u"serif";
}

// The font as written into a font-family declaration, its generic family last.
UString QMVCSSFontFamily(UStringView AName) {
  const UString G = QMVCSSGenericFamily(AName);
  // An empty name leaves just the generic family, so the declaration never starts with a comma.
  return AName.empty() ? G : QMVCSSFontName(AName) + u", " + G;
}

// ---------------------------------------------------------------------------
// style pass

TQMVCSSSelector* TQMVWriteHTML::Register(std::unique_ptr<TQMVCSSSelector> S, const char16_t* APrefix,
                                         const void* AKey) {
  // Without declarations there is no class: AKey gets no entry in FSelOf and the caller gets null.
  if (S->Count() == 0) return nullptr;
  S->SetName(APrefix);  // its element, for finding an equal one
  TQMVCSSSelector* Used = FCSS.Find(*S);
  if (!Used) {
    // The number comes from the count of all selectors, whatever their prefix, and rises with each
    // Add, so classes made here do not collide. With four selectors stored, ".px" becomes ".px5".
    S->SetName(APrefix + IntToStr(FCSS.Count() + 1));
    Used = FCSS.Add(std::move(S));
  }
  // Many keys may point to one selector; this is how equal paragraphs or runs share a class.
  // Registering a key again replaces its entry.
  FSelOf[AKey] = Used;
  return Used;
}

// Writes one shorthand when the four sides agree, else a declaration for each side that exists.
// Widths go through Shortest because one decimal would turn a line of 0.75 points into 0.8.
void TQMVWriteHTML::BordersRule(TQMVCSSSelector& S, const TQMVDocPropBorders& B) {
  const auto Text = [](const TQMVDocPropBorder& D) {
    return Shortest(D.Width) + u"pt " + CSSValueNames[StyleWord(D.Style)] + u" #" + Hex6(D.Color, false);
  };
  if (B.AllEqual()) {
    // The left border stands for all four, and is read without a null check: AllEqual must hold
    // only when there is one.
    S.AddString(qmcpBORDER, Text(*B.GetLeft()));
    if (B.GetLeft()->Space > 0) S.AddSizePt(qmcpPADDING, B.GetLeft()->Space);
    return;
  }
  const struct {
    TQMVBorderSide Side;
    TQmCSSProp Prop, Pad;
  } kSides[] = {{abLeft, qmcpBORDER_LEFT, qmcpPADDING_LEFT},
                {abTop, qmcpBORDER_TOP, qmcpPADDING_TOP},
                {abRight, qmcpBORDER_RIGHT, qmcpPADDING_RIGHT},
                {abBottom, qmcpBORDER_BOTTOM, qmcpPADDING_BOTTOM}};
  for (const auto& K : kSides)
    if (const TQMVDocPropBorder* D = B.Side(K.Side)) {
      S.AddString(K.Prop, Text(*D));
      if (D->Space > 0) S.AddSizePt(K.Pad, D->Space);
    }
}

// Resolves the paragraph's formatting and registers it under the paragraph's address. Only what
// differs from the defaults is declared, so a plain paragraph may end up with no class.
void TQMVWriteHTML::ParaStyle(const TQMVLogPara& P) {
  TQMVParaData D;
  // FCellPAPX holds the style properties of the table cell being walked, set by StylePass; when it
  // is empty, null is passed instead.
  P.SetupParaData(D, FCellPAPX.empty() ? nullptr : &FCellPAPX);
  auto S = std::make_unique<TQMVCSSSelector>();
  switch (D.GetAlignment()) {
    case qmptaCenter: S->AddValue(qmcpTEXT_ALIGN, qmcvCENTER); break;
    case qmptaRight: S->AddValue(qmcpTEXT_ALIGN, qmcvRIGHT); break;
    case qmptaJustify: S->AddValue(qmcpTEXT_ALIGN, qmcvJUSTIFY); break;
    default: break;
  }
  // A border's distance is written as padding, which moves the text in:
  // the margin is the indent less that distance.
  const auto Pad = [&](TQMVBorderSide ASide) {
    const TQMVDocPropBorder* B = D.GetBorders().Assigned() ? D.GetBorders().Side(ASide) : nullptr;
    return B ? B->Space : 0.0;
  };
  // With an indent of 36 and a border distance of 4 the margin is 32, and the padding brings the
  // text back to 36. When the distance is the larger, no margin is written.
  if (const double L = D.GetIndentLeft() - Pad(abLeft); L > 0) S->AddSizePt(qmcpMARGIN_LEFT, L);
  if (const double R = D.GetIndentRight() - Pad(abRight); R > 0) S->AddSizePt(qmcpMARGIN_RIGHT, R);
  if (D.GetIndentFirstLine() > 0) S->AddSizePt(qmcpTEXT_INDENT, D.GetIndentFirstLine());
  // A hanging indent is a negative first-line indent in CSS. It is added after the first-line one,
  // so it wins if both are set.
  if (D.GetIndentHanging() != 0) S->AddSizePt(qmcpTEXT_INDENT, -D.GetIndentHanging());
  // A zero margin can be left out because DefaultSelectors gives "p" and the headings zero
  // margins.
  if (D.GetSpaceBefore() > 0) S->AddSizePt(qmcpMARGIN_TOP, D.GetSpaceBefore());
  if (D.GetSpaceAfter() > 0) S->AddSizePt(qmcpMARGIN_BOTTOM, D.GetSpaceAfter());
  // White, and a colour with anything in its top byte, gets no declaration, so whatever lies
  // behind the paragraph shows through.
  if (D.GetColor() != 0xFFFFFFu && (D.GetColor() & 0xFF000000u) == 0) S->AddHex(qmcpBACKGROUND_COLOR, D.GetVisibleColor());
  if (D.GetBorders().Assigned()) BordersRule(*S, D.GetBorders());
  Register(std::move(S), u".px", &P);
}

// Resolves the font of a run or a list label and gives AKey a class for it. Fonts are first looked
// up by a compact key in FCharSel, so a selector is built just once for each distinct look,
// however many runs have it.
void TQMVWriteHTML::CharStyle(const char16_t* APrefix, const TQMVLogPara& P, const TQMVCharRun* ARun,
                              const void* AKey, const TQMVNumbering* ALevel) {
  TQMVFontDataDoc F;
  // There is no run when an empty paragraph has a label; its font then starts from the document's
  // master properties.
  if (ARun) ARun->SetupFontData(F, P.PAPX(), FCellCHPX.empty() ? nullptr : &FCellCHPX);
  else F.Apply(FDoc->MasterCHP());
  if (ALevel) {
    // As the printed page draws a label: the paragraph text's font with the
    // level's own properties over it; a bullet without a size of its own is
    // smaller; never hidden.
    const TQMVCHPX* L = ALevel->GetCHPX();
    if (L) F.Apply(*L);
    // A label in 12-point text gets a 9-point bullet this way.
    if (ALevel->GetStyle() == anstBullet && !(L && L->Assigned(qmciSize))) F.SetSize(F.GetSize() * 0.75);
    F.SetHidden(false);
  }
  // Hidden runs are noted by key but still get a class. Labels are left out.
  if (ARun && !ALevel && F.GetHidden()) FHidden.insert(AKey);
  enum : uint16_t { kBold = 1, kItalic = 2, kStrike = 4, kUnderline = 8, kSub = 16, kSuper = 32, kSmallCaps = 64,
                    kAllCaps = 128 };
  // The key must cover everything the selector below is built from. A property declared there but
  // missing here would let runs that differ in it share the class of whichever came first.
  // Underline is reduced to yes or no, so its kinds share a class.
  TCharKey Key{APrefix, F.GetName(), F.GetSize(), F.GetVisibleColor(), 0};
  if (F.GetBold()) Key.Flags |= kBold;
  if (F.GetItalic()) Key.Flags |= kItalic;
  if (F.GetStrikeOut()) Key.Flags |= kStrike;
  if (F.GetUnderline() != qmcuNone) Key.Flags |= kUnderline;
  if (F.GetSubSuperscript() == qmcssSubscript) Key.Flags |= kSub;
  if (F.GetSubSuperscript() == qmcssSuperscript) Key.Flags |= kSuper;
  if (F.GetSmallCaps()) Key.Flags |= kSmallCaps;
  if (F.GetAllCaps()) Key.Flags |= kAllCaps;
  // The prefix is part of the key, so a label's "li" class is not handed to a "span" with the same
  // font.
  if (const auto It = FCharSel.find(Key); It != FCharSel.end()) {
    FSelOf[AKey] = It->second;
    return;
  }
  auto S = std::make_unique<TQMVCSSSelector>();
  S->AddSizePt(qmcpFONT_SIZE, Key.Size);
  S->AddHex(qmcpCOLOR, Key.Color);
  S->AddString(qmcpFONT_FAMILY, QMVCSSFontFamily(F.GetName()));
  if (Key.Flags & kBold) S->AddInteger(qmcpFONT_WEIGHT, 700);
  if (Key.Flags & kItalic) S->AddValue(qmcpFONT_STYLE, qmcvITALIC);
  if (Key.Flags & kStrike) S->AddValue(qmcpTEXT_DECORATION, qmcvLINE_THROUGH);
  if (Key.Flags & kUnderline) S->AddValue(qmcpTEXT_DECORATION, qmcvUNDERLINE);
  if (Key.Flags & kSub) S->AddValue(qmcpVERTICAL_ALIGN, qmcvSUB);
  if (Key.Flags & kSuper) S->AddValue(qmcpVERTICAL_ALIGN, qmcvSUPER);
  // Capitals shown by a property: the text keeps the case it was typed in.
  if (Key.Flags & kSmallCaps) S->AddValue(qmcpFONT_VARIANT, qmcvSMALL_CAPS);
  if (Key.Flags & kAllCaps) S->AddValue(qmcpTEXT_TRANSFORM, qmcvUPPERCASE);
  // The stored key must not refer to the name inside F, which ends with this call; it takes the
  // copy held in FCharNames.
  Key.Name = *FCharNames.insert(UString(Key.Name)).first;
  // Register cannot return null here, since size, colour and family are declared for every font.
  FCharSel.emplace(Key, Register(std::move(S), (UString(APrefix) + u".cx").c_str(), AKey));
}

size_t TQMVWriteHTML::TCharKeyHash::operator()(const TCharKey& K) const {
  size_t H = std::hash<UStringView>()(K.Name);
  const auto Mix = [&H](uint64_t V) { H ^= std::hash<uint64_t>()(V) + 0x9e3779b97f4a7c15ull + (H << 6) + (H >> 2); };
  Mix(std::bit_cast<uint64_t>(K.Size));
  // Shifting the colour by 16 bits leaves the low bits to the flags, so the two do not overlap in
  // the hashed number.
  Mix((uint64_t(K.Color) << 16) | K.Flags);
  Mix(std::hash<UStringView>()(K.Prefix));
  return H;
}

// Walks the content before it is written, going down into table cells and text boxes, and
// registers a class for each paragraph, run, label and table that needs one. On the way it sets
// the flags that DefaultSelectors reads, so the pass must be finished before that is called.
void TQMVWriteHTML::StylePass(const TQMVLogParas& AParas) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      FHasTable = true;
      const auto* T = static_cast<const TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) {
          // A table in a cell has a style of its own (or none): the outer
          // cell's is put back after it.
          TQMVCellStyleProps Outer = QMVCellStyleProps(*T, R, C);
          // After the swaps the members hold this cell's properties and Outer holds those of the
          // cell around it, ready for the swaps back below.
          std::swap(Outer.CHPX, FCellCHPX);
          std::swap(Outer.PAPX, FCellPAPX);
          StylePass(T->GetRows(R)->Cells(C)->Paras());
          std::swap(Outer.CHPX, FCellCHPX);
          std::swap(Outer.PAPX, FCellPAPX);
        }
      auto S = std::make_unique<TQMVCSSSelector>();
      if (T->TAPX().GetCellMargLeft() > 0) S->AddSizePt(qmcpPADDING_LEFT, T->TAPX().GetCellMargLeft());
      if (T->TAPX().GetCellMargRight() > 0) S->AddSizePt(qmcpPADDING_RIGHT, T->TAPX().GetCellMargRight());
      // The cell margins belong to the table, so one "td" class keyed by the table serves its
      // cells.
      Register(std::move(S), u"td.tx", T);
      continue;
    }
    const TQMVLogPara* P = AParas.GetParas(I);
    // Text boxes hang on the paragraph itself or sit in one of its runs; both places are searched,
    // and only when text boxes are to be saved.
    if ((FOptions & aweoSaveTextBoxes) && P->Graphics())
      for (int G = 0; G < P->Graphics()->Count(); ++G)
        if (const TQMVLogDocEditor* Box = TextBoxDoc(*P->Graphics()->Items(G))) StylePass(Box->Paras());
    if (FOptions & aweoSaveTextBoxes)
      for (int K = 0; K < P->Count(); ++K)
        if (const auto* G = dynamic_cast<const TQMVCharRunGraphic*>(P->GetItems(K)); G && G->Graphic())
          if (const TQMVLogDocEditor* Box = TextBoxDoc(*G->Graphic())) StylePass(Box->Paras());
    ParaStyle(*P);
    if (HeadingLevel(*P)) FHasHeadings = true;
    if (P->Graphics() && P->Graphics()->Count() > 0) FHasPictures = true;
    if (auto* N = dynamic_cast<const TQMVNumbering*>(P->PAPX()->GetNumbering())) {
      FHasNumb = true;
      // Keyed by the paragraph's own properties: the label's font is the
      // paragraph's, so items of one level may differ.
      CharStyle(u"li", *P, P->Count() ? P->GetItems(0) : nullptr, P->PAPX(), N);
    }
    for (int K = 0; K < P->Count(); ++K) {
      if (P->GetItems(K)->Type_() == acrtPicture || P->GetItems(K)->Type_() == acrtGraphic) FHasPictures = true;
      CharStyle(u"span", *P, P->GetItems(K), P->GetItems(K), nullptr);
      // Gathers the bookmarks that some link points to. As the pass covers the content beforehand,
      // a link standing before its bookmark counts like one after it.
      if (const auto* H = dynamic_cast<const TQMVCharRunHyperlink*>(P->GetItems(K));
          H && H->Hyperlink() && H->Hyperlink()->Type_() == ahtBookmark)
        FLinkTargets.insert(H->Hyperlink()->Address());
    }
  }
}

// Adds the rules with fixed names, going straight to Add since no object is looked up by them.
// Apart from the default font and "p", a group is added only when its flag says the document needs
// it.
void TQMVWriteHTML::DefaultSelectors() {
  const TQMVCHP& M = FDoc->MasterCHP();
  auto D = std::make_unique<TQMVCSSSelector>(u".DefaultFont");
  D->AddString(qmcpFONT_FAMILY, QMVCSSFontFamily(M.FontName));
  D->AddSizePt(qmcpFONT_SIZE, M.Size);
  D->AddValue(qmcpFONT_STYLE, qmcvINITIAL);
  // A master colour with its top byte set is not a plain RGB value and is written as black.
  D->AddHex(qmcpCOLOR, (M.Color & 0xFF000000u) ? 0 : M.Color);
  D->AddInteger(qmcpFONT_WEIGHT, 400);
  D->AddValue(qmcpTEXT_DECORATION, qmcvNORMAL);
  FCSS.Add(std::move(D));
  // Browsers give paragraphs margins of their own; ParaStyle counts on these zeros when it leaves
  // a margin out.
  auto P = std::make_unique<TQMVCSSSelector>(u"p");
  P->AddSizePt(qmcpMARGIN_TOP, 0);
  P->AddSizePt(qmcpMARGIN_BOTTOM, 0);
  FCSS.Add(std::move(P));
  if (FHasPictures) {
    auto I = std::make_unique<TQMVCSSSelector>(u"img");
    I->AddSizePercent(qmcpMAX_WIDTH, 1);
    // The image tag carries a fixed height; without this, a picture narrowed by the maximum width
    // would keep that height and look squeezed.
    I->AddValue(qmcpHEIGHT, qmcvAUTO);
    FCSS.Add(std::move(I));
  }
  if (FHasHeadings) {
    // A heading looks as its paragraph's and runs' classes say, not as a
    // browser draws headings.
    auto H = std::make_unique<TQMVCSSSelector>(u"h1, h2, h3, h4, h5, h6");
    H->AddSizePt(qmcpMARGIN_TOP, 0);
    H->AddSizePt(qmcpMARGIN_BOTTOM, 0);
    H->AddValue(qmcpFONT_SIZE, qmcvINHERIT);
    H->AddInteger(qmcpFONT_WEIGHT, 400);
    FCSS.Add(std::move(H));
  }
  if (FHasTable) {
    auto T = std::make_unique<TQMVCSSSelector>(u"table, th, td");
    T->AddValue(qmcpBORDER_COLLAPSE, qmcvCOLLAPSE);
    T->AddSizePt(qmcpBORDER_SPACING, 0);
    FCSS.Add(std::move(T));
    auto C = std::make_unique<TQMVCSSSelector>(u"td p");
    C->AddSizePt(qmcpMARGIN_BOTTOM, 0);
    C->AddSizePt(qmcpMARGIN_TOP, 0);
    C->AddValue(qmcpLINE_HEIGHT, qmcvNORMAL);
    FCSS.Add(std::move(C));
  }
  if (FHasNumb) {
    // The items' labels are text: no marker, and no indent of the list's
    // own beside the paragraphs' indents.
    auto L = std::make_unique<TQMVCSSSelector>(u"ol, ul");
    L->AddValue(qmcpDISPLAY, qmcvBLOCK);
    L->AddInteger(qmcpMARGIN_LEFT, 0);
    L->AddInteger(qmcpMARGIN_RIGHT, 0);
    L->AddInteger(qmcpPADDING_LEFT, 0);
    L->AddValue(qmcpLIST_STYLE_TYPE, qmcvNONE);
    FCSS.Add(std::move(L));
    auto B = std::make_unique<TQMVCSSSelector>(u"[data-label]::before");
    B->AddNamed(u"content", u"attr(data-label)");
    // A minimum width has no effect on plain inline content, so the label must be an inline block
    // for its text to be padded out to the column.
    B->AddValue(qmcpDISPLAY, qmcvINLINE_BLOCK);
    // An item that sets no --label-width falls back to 0, and its label is as wide as its text.
    B->AddNamed(u"min-width", u"var(--label-width, 0)");
    B->AddSizePt(qmcpTEXT_INDENT, 0);  // not the paragraph's, which it would inherit
    FCSS.Add(std::move(B));
  }
  // StylePass does not set FHasNotes, so it has to be known by other means before this runs.
  if (FHasNotes) {
    auto H = std::make_unique<TQMVCSSSelector>(u".HR33");
    H->AddSizePercent(qmcpWIDTH, 0.33);
    H->AddInteger(qmcpMARGIN_LEFT, 0);
    H->AddValue(qmcpTEXT_ALIGN, qmcvLEFT);
    FCSS.Add(std::move(H));
  }
}

}  // namespace qmv
