#include "formats/html/QMVWriteHTML.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVBorderGroups.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFramework.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVNumUtils.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTableProps.h"
#include "formats/html/QMVHtmlVocab.h"
#include "layout/flow/QMVLayoutNumbers.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVOutputFile.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

// A link address as a URI: characters a URI cannot hold bare (non-ASCII,
// blanks, controls, quotes, angle brackets and the like) as UTF-8 escapes;
// escapes already there stay as they are.
UString UriEscaped(const UString& AAddress) {
  UString R;
  for (unsigned char C : ToUtf8(AAddress)) {
    if (C <= 0x20 || C >= 0x7F || std::strchr("\"<>\\^`{|}", C)) R += u"%" + IntToHex(C, 2);
    else R += static_cast<char16_t>(C);
  }
  return R;
}

// Fixed-point text with ADecimals decimals, "." whatever the locale.
UString Fixed(double V, int ADecimals) {
  char B[64];
  const auto R = std::to_chars(B, B + sizeof B, V, std::chars_format::fixed, ADecimals);
  return U8(std::string_view(B, static_cast<size_t>(R.ptr - B)));
}
UString Shortest(double V) {
  char B[64];
  const auto R = std::to_chars(B, B + sizeof B, V);
  return U8(std::string_view(B, static_cast<size_t>(R.ptr - B)));
}
UString Hex6(uint32_t C, bool AUpper) {
  char B[16];
  std::snprintf(B, sizeof B, AUpper ? "%06X" : "%06x", C & 0xFFFFFFu);
  return U8(B);
}

class TPropStr : public TQMVCSSProp {
 public:
  TPropStr(TQmCSSProp P, UString V, UString AName = UString())
      : TQMVCSSProp(P), FValue(std::move(V)), FName(std::move(AName)) {}
  TQMVCSSPropType Type_() const override { return acptString; }
  bool Equal(const TQMVCSSProp& A) const override {
    return TQMVCSSProp::Equal(A) && Name() == A.Name() && AsString() == A.AsString();
  }
  UString AsString() const override { return FValue; }
  UString Name() const override { return FName.empty() ? TQMVCSSProp::Name() : FName; }

 private:
  UString FValue, FName;
};

class TPropNum : public TQMVCSSProp {
 public:
  TPropNum(TQmCSSProp P, TQMVCSSPropType T, double V, TQmCSSUnit U = qmcuNone_)
      : TQMVCSSProp(P), FType(T), FValue(V), FUnit(U) {}
  TQMVCSSPropType Type_() const override { return FType; }
  bool Equal(const TQMVCSSProp& A) const override {
    if (!TQMVCSSProp::Equal(A)) return false;
    const auto& B = static_cast<const TPropNum&>(A);
    return FValue == B.FValue && FUnit == B.FUnit;
  }
  UString AsString() const override {
    switch (FType) {
      case acptInteger: return IntToStr(static_cast<int64_t>(FValue));
      case acptFloat: return Fixed(FValue, 2);
      case acptHex: return u"#" + Hex6(static_cast<uint32_t>(FValue), false);
      case acptValue: return CSSValueNames[static_cast<int>(FValue)];
      case acptSize:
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

// The document of a floating object's text box (shapes and the kinds
// after them), or null.
// The heading level (1 to 6) of a paragraph whose own outline level or its
// style's is 0 to 5; 0 for body text. The style chain is bounded, since a
// file may chain its styles in a circle.
int HeadingLevel(const TQMVLogPara& P) {
  const TQMVPAPX* X = P.PAPX();
  PQMVPropItem Item = X ? X->GetAsProp(qmpiOutlineLevel) : nullptr;
  const TQMVStyle* S = X ? X->GetStyle() : nullptr;
  for (int Depth = 0; !Item && S && Depth < 32; ++Depth, S = S->GetBasedOn())
    if (S->GetPAPX()) Item = S->GetPAPX()->GetAsProp(qmpiOutlineLevel);
  return Item && Item->ValInt >= 0 && Item->ValInt <= 5 ? Item->ValInt + 1 : 0;
}

// The header or footer the page shows first: the first page's own where
// the document has one (an empty one shows nothing), else the default one.
// An empty band writes nothing.
const TQMVLogDocEditor* FirstPageBand(const TQMVHeadersFooters* ASet) {
  const TQMVLogDocEditor* B = ASet ? (ASet->First() ? ASet->First() : ASet->Default_()) : nullptr;
  if (!B) return nullptr;
  const TQMVLogParas& Ps = B->Paras();
  for (int I = 0; I < Ps.Count(); ++I) {
    if (!Ps.IsPara(I)) return B;
    const TQMVLogPara* P = Ps.GetParas(I);
    if (P->Graphics() && P->Graphics()->Count() > 0) return B;
    for (int K = 0; K < P->Count(); ++K)
      if (P->GetItems(K)->Type_() != acrtText || !P->GetItems(K)->RawText().empty()) return B;
  }
  return nullptr;
}

// The left edge of an object placed over the page, from the body's edge:
// where the document puts it, but moved in so that it ends inside a window
// narrower than the page.
UString InsideLeft(double ALeft, double AWidth) {
  return u"max(0pt, min(" + Fixed(ALeft, 1) + u"pt, calc(100% - " + Fixed(std::max(AWidth, 0.0), 1) + u"pt)))";
}

const TQMVLogDocEditor* TextBoxDoc(const TQMVGraphicObj& AObj) {
  if (AObj.Type_() < agtShape) return nullptr;
  const auto* R = dynamic_cast<const TQMVGraphicRotate*>(&AObj);
  return R && R->TextBox() ? static_cast<const TQMVLogDocEditor*>(R->TextBox()->Owner()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// style model

void TQMVCSSSelector::AddString(TQmCSSProp P, const UString& V) { FItems.push_back(std::make_unique<TPropStr>(P, V)); }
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
void TQMVCSSSelector::AddSizePercent(TQmCSSProp P, double V) {
  FItems.push_back(std::make_unique<TPropNum>(P, acptSize, V, qmcuPercent));
}
void TQMVCSSSelector::AddBorder(double W, TQmCSSValue S, uint32_t C) {
  AddString(qmcpBORDER, Fixed(W, 1) + u"pt " + CSSValueNames[S] + u" #" + Hex6(C, true));
}
void TQMVCSSSelector::AddPadding(double L, double T, double R, double B) {
  AddString(qmcpPADDING, Fixed(T, 1) + u"pt " + Fixed(R, 1) + u"pt " + Fixed(B, 1) + u"pt " + Fixed(L, 1) + u"pt");
}

UString TQMVCSSSelector::AsStringProps() const {
  UString R;
  for (const auto& P : FItems) R += P->Name() + u": " + P->AsString() + u";";
  return R;
}

bool TQMVCSSSelector::Equal(const TQMVCSSSelector& S) const {
  if (S.Count() != Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (!GetItems(I)->Equal(*S.GetItems(I))) return false;
  return true;
}

const TQMVCSSProp* TQMVCSSSelector::Find(TQmCSSProp P) const {
  for (const auto& I : FItems)
    if (I->Prop() == P) return I.get();
  return nullptr;
}

UString TQMVCSSSelector::NameNoTag() const {
  const size_t D = FName.find(u'.');
  return D == UString::npos ? FName : FName.substr(D + 1);
}

TQMVCSSSelector* TQMVCSSSelectors::Add(std::unique_ptr<TQMVCSSSelector> S) {
  TQMVCSSSelector* P = S.get();
  FByText.emplace(P->AsStringProps(), P);
  FItems.push_back(std::move(S));
  return P;
}

TQMVCSSSelector* TQMVCSSSelectors::Find(const TQMVCSSSelector& S) const {
  // Equal selectors have equal texts; the text finds the candidate at once.
  const auto It = FByText.find(S.AsStringProps());
  return It != FByText.end() && It->second->Equal(S) ? It->second : nullptr;
}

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
  return AName.empty() ? G : QMVCSSFontName(AName) + u", " + G;
}

// ---------------------------------------------------------------------------
// style pass

TQMVWriteHTML::TQMVWriteHTML(TQMVLogDocEditor* ADoc) : FDoc(ADoc) {}
TQMVWriteHTML::~TQMVWriteHTML() = default;

TQMVCSSSelector* TQMVWriteHTML::Register(std::unique_ptr<TQMVCSSSelector> S, const char16_t* APrefix,
                                         const void* AKey) {
  if (S->Count() == 0) return nullptr;
  TQMVCSSSelector* Used = FCSS.Find(*S);
  if (!Used) {
    S->SetName(APrefix + IntToStr(FCSS.Count() + 1));
    Used = FCSS.Add(std::move(S));
  }
  FSelOf[AKey] = Used;
  return Used;
}

void TQMVWriteHTML::BordersRule(TQMVCSSSelector& S, const TQMVDocPropBorders& B) {
  const auto Text = [](const TQMVDocPropBorder& D) {
    return Shortest(D.Width) + u"pt " + CSSValueNames[StyleWord(D.Style)] + u" #" + Hex6(D.Color, false);
  };
  if (B.AllEqual()) {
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

void TQMVWriteHTML::ParaStyle(const TQMVLogPara& P) {
  TQMVParaData D;
  P.SetupParaData(D);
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
  if (const double L = D.GetIndentLeft() - Pad(abLeft); L > 0) S->AddSizePt(qmcpMARGIN_LEFT, L);
  if (const double R = D.GetIndentRight() - Pad(abRight); R > 0) S->AddSizePt(qmcpMARGIN_RIGHT, R);
  if (D.GetIndentFirstLine() > 0) S->AddSizePt(qmcpTEXT_INDENT, D.GetIndentFirstLine());
  if (D.GetIndentHanging() != 0) S->AddSizePt(qmcpTEXT_INDENT, -D.GetIndentHanging());
  if (D.GetSpaceBefore() > 0) S->AddSizePt(qmcpMARGIN_TOP, D.GetSpaceBefore());
  if (D.GetSpaceAfter() > 0) S->AddSizePt(qmcpMARGIN_BOTTOM, D.GetSpaceAfter());
  if (D.GetColor() != 0xFFFFFFu && (D.GetColor() & 0xFF000000u) == 0) S->AddHex(qmcpBACKGROUND_COLOR, D.GetVisibleColor());
  if (D.GetBorders().Assigned()) BordersRule(*S, D.GetBorders());
  Register(std::move(S), u".px", &P);
}

void TQMVWriteHTML::CharStyle(const char16_t* APrefix, const TQMVLogPara& P, const TQMVCharRun* ARun,
                              const void* AKey, const void* ALevelCHPX) {
  TQMVFontDataDoc F;
  if (ARun) {
    ARun->SetupFontData(F, P.PAPX());
  } else {
    F.Apply(FDoc->MasterCHP());
    if (ALevelCHPX) F.Apply(*static_cast<const TQMVCHPX*>(ALevelCHPX));
  }
  auto S = std::make_unique<TQMVCSSSelector>();
  S->AddSizePt(qmcpFONT_SIZE, F.GetSize());
  S->AddHex(qmcpCOLOR, F.GetVisibleColor());
  S->AddString(qmcpFONT_FAMILY, QMVCSSFontFamily(F.GetName()));
  if (F.GetBold()) S->AddInteger(qmcpFONT_WEIGHT, 700);
  if (F.GetItalic()) S->AddValue(qmcpFONT_STYLE, qmcvITALIC);
  if (F.GetStrikeOut()) S->AddValue(qmcpTEXT_DECORATION, qmcvLINE_THROUGH);
  if (F.GetUnderline() != qmcuNone) S->AddValue(qmcpTEXT_DECORATION, qmcvUNDERLINE);
  if (F.GetSubSuperscript() == qmcssSubscript) S->AddValue(qmcpVERTICAL_ALIGN, qmcvSUB);
  if (F.GetSubSuperscript() == qmcssSuperscript) S->AddValue(qmcpVERTICAL_ALIGN, qmcvSUPER);
  // Capitals shown by a property: the text keeps the case it was typed in.
  if (F.GetSmallCaps()) S->AddValue(qmcpFONT_VARIANT, qmcvSMALL_CAPS);
  if (F.GetAllCaps()) S->AddValue(qmcpTEXT_TRANSFORM, qmcvUPPERCASE);
  if (ARun && F.GetHidden()) FHidden.insert(AKey);
  Register(std::move(S), (UString(APrefix) + u".cx").c_str(), AKey);
}

void TQMVWriteHTML::StylePass(const TQMVLogParas& AParas) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      FHasTable = true;
      const auto* T = static_cast<const TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) StylePass(T->GetRows(R)->Cells(C)->Paras());
      auto S = std::make_unique<TQMVCSSSelector>();
      if (T->TAPX().GetCellMargLeft() > 0) S->AddSizePt(qmcpPADDING_LEFT, T->TAPX().GetCellMargLeft());
      if (T->TAPX().GetCellMargRight() > 0) S->AddSizePt(qmcpPADDING_RIGHT, T->TAPX().GetCellMargRight());
      Register(std::move(S), u"td.tx", T);
      continue;
    }
    const TQMVLogPara* P = AParas.GetParas(I);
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
      CharStyle(u"li", *P, nullptr, N, nullptr);
    }
    for (int K = 0; K < P->Count(); ++K) {
      if (P->GetItems(K)->Type_() == acrtPicture || P->GetItems(K)->Type_() == acrtGraphic) FHasPictures = true;
      CharStyle(u"span", *P, P->GetItems(K), P->GetItems(K), nullptr);
      if (const auto* H = dynamic_cast<const TQMVCharRunHyperlink*>(P->GetItems(K));
          H && H->Hyperlink() && H->Hyperlink()->Type_() == ahtBookmark)
        FLinkTargets.insert(H->Hyperlink()->Address());
    }
  }
}

void TQMVWriteHTML::DefaultSelectors() {
  const TQMVCHP& M = FDoc->MasterCHP();
  auto D = std::make_unique<TQMVCSSSelector>(u".DefaultFont");
  D->AddString(qmcpFONT_FAMILY, QMVCSSFontFamily(M.FontName));
  D->AddSizePt(qmcpFONT_SIZE, M.Size);
  D->AddValue(qmcpFONT_STYLE, qmcvINITIAL);
  D->AddHex(qmcpCOLOR, (M.Color & 0xFF000000u) ? 0 : M.Color);
  D->AddInteger(qmcpFONT_WEIGHT, 400);
  D->AddValue(qmcpTEXT_DECORATION, qmcvNORMAL);
  FCSS.Add(std::move(D));
  auto P = std::make_unique<TQMVCSSSelector>(u"p");
  P->AddSizePt(qmcpMARGIN_TOP, 0);
  P->AddSizePt(qmcpMARGIN_BOTTOM, 0);
  FCSS.Add(std::move(P));
  if (FHasPictures) {
    auto I = std::make_unique<TQMVCSSSelector>(u"img");
    I->AddSizePercent(qmcpMAX_WIDTH, 1);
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
    B->AddValue(qmcpDISPLAY, qmcvINLINE_BLOCK);
    B->AddNamed(u"min-width", u"var(--label-width, 0)");
    B->AddSizePt(qmcpTEXT_INDENT, 0);  // not the paragraph's, which it would inherit
    FCSS.Add(std::move(B));
  }
  if (FHasNotes) {
    auto H = std::make_unique<TQMVCSSSelector>(u".HR33");
    H->AddSizePercent(qmcpWIDTH, 0.33);
    H->AddInteger(qmcpMARGIN_LEFT, 0);
    H->AddValue(qmcpTEXT_ALIGN, qmcvLEFT);
    FCSS.Add(std::move(H));
  }
}

// ---------------------------------------------------------------------------
// output primitives

void TQMVWriteHTML::WAttr(const UString& AName, const UString& AValue) {
  // Quoted, with the ampersand, the angle brackets and the quotation mark as
  // named references (values come from the document: addresses, names).
  FAttrs.emplace_back(AName, QMVHtmlEntityEncodeStr(AValue));
}
void TQMVWriteHTML::WAttr(const UString& AName, int64_t AValue) { FAttrs.emplace_back(AName, IntToStr(AValue)); }
void TQMVWriteHTML::WAttrStyle(const UString& AValue) { WAttr(u"style", AValue); }
void TQMVWriteHTML::WTag(const UString& ATag) {
  UString T = u"<" + ATag;
  for (const auto& [N, V] : FAttrs) T += u" " + N + u"=\"" + V + u"\"";
  FAttrs.clear();
  WStr(T + u">");
}
void TQMVWriteHTML::WTagCR(const UString& ATag) {
  WTag(ATag);
  WStr(u"\r\n");
}
void TQMVWriteHTML::WEndTag(const UString& ATag) { WStr(u"</" + ATag + u">"); }
void TQMVWriteHTML::WEndTagCR(const UString& ATag) { WStr(u"</" + ATag + u">\r\n"); }
void TQMVWriteHTML::WStr(UStringView AText) { FOut += ToUtf8(AText); }
void TQMVWriteHTML::WStrEncoded(UStringView AText) {
  if (AText.empty()) return;
  WStr(QMVHtmlEntityEncodeStr(AText));
  FTextWritten = true;
}

// ---------------------------------------------------------------------------
// the document

void TQMVWriteHTML::WriteDocument() {
  WTagCR(u"!DOCTYPE html");
  WTagCR(u"html");
  WTagCR(u"head");
  WAttr(u"charset", u"utf-8");
  WTagCR(u"meta");
  WAttr(u"name", u"Generator");
  WAttr(u"content", u"Wordloom 2.00.53");
  WTagCR(u"meta");
  // A page without a title element is not valid HTML: an unnamed page has
  // an empty one.
  WTag(u"title");
  WStrEncoded(FTitle.empty() && FDoc->DocumentProps() ? Trim(FDoc->DocumentProps()->GetTitle()) : FTitle);
  WEndTagCR(u"title");
  WTagCR(u"style");
  TMemoryStream Css;
  FCSS.SaveToStream(Css);
  FOut += Css.Bytes();
  WEndTagCR(u"style");
  WEndTagCR(u"head");
  WAttr(u"class", u"DefaultFont");
  TQMVCSSSelector St;
  const TQMVSEP* Sep = FDoc->SEP();
  if (Sep && (FOptions & aweoUsePageWidth)) {
    // At most the page's width, so the text reflows in a narrower window.
    St.AddSizePt(qmcpMAX_WIDTH, Sep->GetClientWidth());
    // The page's margins, but a narrow window keeps most of its width for the text.
    if (FOptions & aweoUsePageMargins) {
      St.AddNamed(u"margin-left", u"min(" + Fixed(Sep->GetMargLeft(), 1) + u"pt, 8vw)");
      St.AddNamed(u"margin-right", u"min(" + Fixed(Sep->GetMargRight(), 1) + u"pt, 8vw)");
    }
  }
  St.AddValue(qmcpPOSITION, qmcvRELATIVE);
  St.AddNamed(u"overflow-wrap", u"anywhere");  // a long word or address breaks rather than widen the page
  WAttrStyle(St.AsStringProps());
  WTagCR(u"body");
  if ((FOptions & aweoSaveHeader) && FirstPageBand(FDoc->Headers()))
    WriteParas(FirstPageBand(FDoc->Headers())->Paras(), false);
  WriteParas(FDoc->Paras(), false);
  if (FOptions & aweoSaveFootnotes) {
    for (TQMVLogDocEditor* N : {FDoc->Footnotes(), FDoc->Endnotes()}) {
      if (!N || N->Paras().Empty() || N->Paras().GetPlainText().empty()) continue;
      WAttr(u"class", u"HR33");
      WTagCR(u"hr");
      WriteParas(N->Paras(), false);
    }
  }
  if ((FOptions & aweoSaveFooter) && FirstPageBand(FDoc->Footers()))
    WriteParas(FirstPageBand(FDoc->Footers())->Paras(), false);
  WEndTagCR(u"body");
  WEndTagCR(u"html");
}

void TQMVWriteHTML::WriteParas(const TQMVLogParas& AParas, bool ACellMode) {
  // Sections of several columns become divisions with the column rules. A
  // paragraph carries the settings of the section it ends; the last
  // section's are the document's own.
  const bool Columns = (FOptions & aweoColumns) && !ACellMode && &AParas == &FDoc->Paras();
  const auto SEPOf = [&](int AIndex) -> const TQMVSEP* {
    return AIndex < AParas.Count() && AParas.IsPara(AIndex) ? AParas.GetParas(AIndex)->SEP() : nullptr;
  };
  bool Open = false;
  bool SectionStarts = Columns;
  Labels(AParas);
  for (int I = 0; I < AParas.Count();) {
    if (SectionStarts) {
      SectionStarts = false;
      int J = I;
      while (J < AParas.Count() && !SEPOf(J)) ++J;
      const TQMVSEP* S = J < AParas.Count() ? SEPOf(J) : FDoc->SEP();
      if (S && S->GetCols().Count() > 1) {
        const int32_t N = S->GetCols().Count();
        const double Gap = S->GetCols().AverageColSpace();
        TQMVCSSSelector St;
        St.AddInteger(qmcpCOLUMN_COUNT, N);
        St.AddNamed(u"-webkit-column-count", IntToStr(N));
        St.AddNamed(u"-moz-column-count", IntToStr(N));
        St.AddSizePt(qmcpCOLUMN_GAP, Gap);
        St.AddNamed(u"-webkit-column-gap", Fixed(Gap, 1) + u"pt");
        St.AddNamed(u"-moz-column-gap", Fixed(Gap, 1) + u"pt");
        WAttrStyle(St.AsStringProps());
        WTagCR(u"div");
        Open = true;
      }
    }
    int Next = I + 1;
    if (AParas.IsTable(I)) {
      WriteTable(*static_cast<const TQMVTable*>(AParas.GetItems(I)));
    } else if (AParas.GetParas(I)->PAPX()->GetNumbering()) {
      Next = WriteList(AParas, I, ACellMode, -1);
    } else {
      WritePara(*AParas.GetParas(I), ACellMode);
    }
    if (Columns)
      for (int K = I; K < Next; ++K)
        if (SEPOf(K)) {
          if (Open) WEndTagCR(u"div");
          Open = false;
          SectionStarts = true;
        }
    I = Next;
  }
  if (Open) WEndTagCR(u"div");
}

namespace {
const TQMVNumbering* NumOf(const TQMVLogParas& AParas, int AIndex) {
  if (AIndex >= AParas.Count() || !AParas.IsPara(AIndex)) return nullptr;
  return dynamic_cast<const TQMVNumbering*>(AParas.GetParas(AIndex)->PAPX()->GetNumbering());
}
}  // namespace

int TQMVWriteHTML::WriteList(const TQMVLogParas& AParas, int AIndex, bool ACellMode, int ALevel) {
  const TQMVNumbering* First = NumOf(AParas, AIndex);
  if (!First) {
    WritePara(*AParas.GetParas(AIndex), ACellMode);
    return AIndex + 1;
  }
  const int Level = First->GetLevel();
  const bool Bullet = First->GetStyle() == anstBullet;
  // The labels are the document's own ("1.1.", "a)", "NEW-1", a dash),
  // shown at the start of each item's paragraph: a browser's markers know
  // neither multi-level numbers nor a label's own words, and sit outside
  // the paragraph's indents.
  const UString Tag = Bullet ? u"ul" : u"ol";
  WTagCR(Tag);
  int I = AIndex;
  // Deeper levels are lists inside the item before them (a list directly
  // inside a list is no HTML); nesting is bounded by the nine levels of a list.
  const auto Deeper = [&](int AAt) {
    while (const TQMVNumbering* D = NumOf(AParas, AAt)) {
      if (D->GetLevel() <= Level || ALevel >= 9) break;
      AAt = WriteList(AParas, AAt, ACellMode, Level);
    }
    return AAt;
  };
  I = Deeper(I);
  while (const TQMVNumbering* N = NumOf(AParas, I)) {
    if (N->GetLevel() < Level) break;
    if (N->GetLevel() > Level) {
      I = Deeper(I);
      if (I < AParas.Count() && NumOf(AParas, I) && NumOf(AParas, I)->GetLevel() > Level) {
        WritePara(*AParas.GetParas(I), ACellMode);  // past the nesting bound
        ++I;
      }
      continue;
    }
    if ((N->GetStyle() == anstBullet) != Bullet) break;
    const TQMVLogPara* P = AParas.GetParas(I);
    const auto It = FSelOf.find(N);
    if (It != FSelOf.end() && It->second) WAttr(u"class", It->second->NameNoTag());
    WTagCR(u"li");
    FItemLevel = N;
    WritePara(*P, ACellMode);
    ++I;
    I = Deeper(I);
    WEndTagCR(u"li");
  }
  WEndTagCR(Tag);
  return I == AIndex ? AIndex + 1 : I;
}

namespace {

// A bullet as text: the symbol fonts' private characters as the signs they
// draw (the reader's browser may lack those fonts), other text unchanged.
UString BulletText(const UString& AText) {
  if (AText.empty()) return u"\u2022";
  const size_t Len = AText[0] >= 0xD800 && AText[0] < 0xDC00 && AText.size() > 1 ? 2 : 1;
  const char16_t C = AText[0];
  if (C < 0xF000 || C > 0xF0FF) return AText.substr(0, Len);
  switch (C & 0xFF) {
    case 0x6C: return u"\u25CF";                // Wingdings: black circle
    case 0xA1: return u"\u25CB";                // white circle
    case 0x6E: case 0x70: return u"\u25A0";     // black squares
    case 0xA7: return u"\u25AA";                // small square
    case 0xD8: return u"\u27A2";                // arrowhead
    case 0x76: return u"\u2756";                // diamonds
    case 0xFC: return u"\u2713";                // check mark
    case 0x71: return u"\u2751";                // shadowed square
    case 0x2D: return u"\u2013";                // dash
    default: return u"\u2022";                  // Symbol's bullet and the rest
  }
}

}  // namespace

void TQMVWriteHTML::Labels(const TQMVLogParas& AParas) {
  // Numbered as the layout numbers them (one counter per list), so the
  // page shows the numbers the printed document shows.
  TQMVListNumbering State;
  for (int I = 0; I < AParas.Count(); ++I) {
    if (!AParas.IsPara(I)) continue;
    auto& P = const_cast<TQMVLogPara&>(*AParas.GetParas(I));
    const auto* N = dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering());
    if (!N) QMVResetParaNumbering(P, State);
    else if (N->GetStyle() == anstBullet) FLabelOf[&P] = BulletText(N->GetText());
    else {
      QMVDoParaNumbering(P, State);
      FLabelOf[&P] = P.NumbText();
    }
  }
}

void TQMVWriteHTML::LabelAttrs(const TQMVLogPara& P, const TQMVNumbering& N) {
  const auto It = FLabelOf.find(&P);
  if (It == FLabelOf.end() || It->second.empty()) return;
  // The label is shown before the text by the style sheet (so it is no
  // word of the text for readers that take the page's text); a tab after
  // it reaches the text's indent: the label fills the hanging indent at
  // least. A space or nothing follows as such.
  UString Text = It->second;
  if (N.GetSuffix() == 0) {
    TQMVParaData D;
    P.SetupParaData(D);
    if (D.GetIndentHanging() > 0) WAttrStyle(u"--label-width: " + Fixed(D.GetIndentHanging(), 1) + u"pt");
    Text += u"\u00a0";
  } else if (N.GetSuffix() == 1) {
    Text += u"\u00a0";
  }
  WAttr(u"data-label", Text);
}

void TQMVWriteHTML::WritePara(const TQMVLogPara& P, bool ACellMode) {
  // Text boxes anchored here come before the paragraph, placed by their
  // shape; so do the paragraph's boxes in line (a box holds paragraphs,
  // which no paragraph can hold), with their pictures.
  if ((FOptions & aweoSaveTextBoxes) && FBoxDepth < 8) {
    if (P.Graphics())
      for (int G = 0; G < P.Graphics()->Count(); ++G)
        if (const TQMVLogDocEditor* Box = TextBoxDoc(*P.Graphics()->Items(G)))
          WriteTextBox(static_cast<const TQMVGraphicRotate&>(*P.Graphics()->Items(G)), Box->Paras());
    for (int K = 0; K < P.Count(); ++K)
      if (const auto* G = dynamic_cast<const TQMVCharRunGraphic*>(P.GetItems(K)); G && G->Graphic())
        if (const TQMVLogDocEditor* Box = TextBoxDoc(*G->Graphic()))
          WriteTextBox(static_cast<const TQMVGraphicRotate&>(*G->Graphic()), Box->Paras());
  }
  FTextWritten = false;
  const auto It = FSelOf.find(&P);
  if (It != FSelOf.end() && It->second) WAttr(u"class", It->second->NameNoTag());
  if (const TQMVNumbering* N = FItemLevel) {
    FItemLevel = nullptr;
    LabelAttrs(P, *N);
  }
  // Paragraphs of an outline level are headings, so the page has the
  // document's structure for readers and search.
  const int Heading = HeadingLevel(P);
  const UString Tag = Heading ? u"h" + IntToStr(Heading) : UString(u"p");
  WTag(Tag);
  if (P.Graphics())
    for (int G = 0; G < P.Graphics()->Count(); ++G) WriteFloating(*P.Graphics()->Items(G));
  if (ACellMode && Trim(P.GetPlainText()).empty() && P.Count() == 0) {
    WStrEncoded(u"\u00a0");
  } else {
    WriteRuns(P);
  }
  if (!FTextWritten) WStr(u"&nbsp;");
  WEndTagCR(Tag);
}

void TQMVWriteHTML::WriteRuns(const TQMVLogPara& P) {
  bool Link = false;
  const TQMVHyperlink* Open = nullptr;
  for (int I = 0; I < P.Count(); ++I) {
    const TQMVCharRun* R = P.GetItems(I);
    // Hidden text is not shown, so it is not written (bookmarks stay).
    if (R->Type_() != acrtLinked && FHidden.count(R)) continue;
    const auto* H = dynamic_cast<const TQMVCharRunHyperlink*>(R);
    if (Link && (!H || H->Hyperlink() != Open)) {
      WEndTag(u"a");
      Link = false;
    }
    if (!Link && H && H->Hyperlink()) {
      const TQMVHyperlink* L = H->Hyperlink();
      WAttr(u"href", L->Type_() == ahtBookmark ? u"#" + L->Address() : UriEscaped(L->Address()));
      WTag(u"a");
      Link = true;
      Open = L;
    }
    const TQMVCharRunType T = R->Type_();
    // Runs that write nothing visible get no class span (an empty span is
    // only noise to every consumer).
    const bool Empty = ((T == acrtText || T == acrtHyperlink || T == acrtSimpleField) && R->RawText().empty()) ||
                       T == acrtLinked || ((T == acrtFootnote || T == acrtFootnoteRef) && !(FOptions & aweoSaveFootnotes));
    const bool Spanned = T != acrtTab && T != acrtBreak && !Empty;
    const auto Sel = FSelOf.find(R);
    const bool Classed = Spanned && Sel != FSelOf.end() && Sel->second;
    // Blanks in a row are kept as they stand (a browser would fold them).
    const bool Blanks = (T == acrtText || T == acrtHyperlink || T == acrtSimpleField) &&
                        R->RawText().find(u"  ") != UString::npos;
    const bool Span = Classed || Blanks;
    const size_t SpanAt = FOut.size();
    if (Span) {
      if (Classed) WAttr(u"class", Sel->second->NameNoTag());
      if (Blanks) WAttrStyle(u"white-space: pre-wrap");
      WTag(u"span");
    }
    const size_t RunAt = FOut.size();
    switch (T) {
      case acrtText:
      case acrtHyperlink:
      case acrtSimpleField: WStrEncoded(R->RawText()); break;
      case acrtTab:
        // A tab keeps its width as preformatted white space.
        WAttrStyle(u"white-space: pre");
        WTag(u"span");
        WStr(u"&#9;");
        WEndTag(u"span");
        FTextWritten = true;
        break;
      case acrtBreak:
        if (static_cast<const TQMVCharRunBreak*>(R)->BreakType() == acrbtLineBreak) WTagCR(u"br");
        break;
      case acrtPicture:
      case acrtGraphic:
        // No picture folder, no img: then the run wrote nothing.
        WritePicture(*R);
        if (FOut.size() != RunAt) FTextWritten = true;
        break;
      case acrtLinked: {
        // A bookmark's first marker gives the anchor; names beginning with
        // "_" are the writers' own, written only where a link leads.
        const auto* L = static_cast<const TQMVCharRunLinked*>(R);
        const auto* B = L->LinkedType() == acrltBookmark && !L->LinkedPrev()
                            ? dynamic_cast<const TQMVBookmark*>(L->Field().Markup)
                            : nullptr;
        if (B && !B->Name().empty() && (B->Name()[0] != u'_' || FLinkTargets.count(B->Name())) &&
            FIdsWritten.insert(B->Name()).second) {
          WAttr(u"id", B->Name());
          WTag(u"a");
          WEndTag(u"a");
        }
        break;
      }
      case acrtFootnote:
      case acrtFootnoteRef:
        if (FOptions & aweoSaveFootnotes) {
          // The reference mark in the text is "fnoteRefN" and links to the
          // note's own mark "fnoteN", and back.
          // Endnotes are a series of their own ("enoteN", numbered i, ii,
          // iii as word processors number them by default).
          const bool Ref = T == acrtFootnoteRef;
          const auto* FR = static_cast<const TQMVCharRunFootnote*>(R);
          const bool End = FR->GetIsEndnote();
          const void* Key = FR->Footnote() ? static_cast<const void*>(FR->Footnote()) : static_cast<const void*>(R);
          const auto Got = FNoteNo.emplace(Key, FNoteCount[End] + 1);
          if (Got.second) ++FNoteCount[End];
          const int N = Got.first->second;
          const UString Kind = End ? u"enote" : u"fnote";
          const UString Own = Kind + (Ref ? u"Ref" : u"") + IntToStr(N);
          if (FIdsWritten.insert(Own).second) WAttr(u"id", Own);
          WAttr(u"href", u"#" + Kind + (Ref ? u"" : u"Ref") + IntToStr(N));
          WTag(u"a");
          WStrEncoded(u"[" + (End ? LowerCase(IntToRoman(N)) : IntToStr(N)) + u"]");
          WEndTag(u"a");
        }
        break;
      default: break;
    }
    // A span around a run that wrote nothing goes again.
    if (Span && FOut.size() == RunAt) FOut.resize(SpanAt);
    else if (Span) WEndTag(u"span");
  }
  if (Link) WEndTag(u"a");
}

namespace {

// The grid column a cell starts at.
int GridColumnOf(const TQMVTableRow& ARow, int AIndex) {
  int G = 0;
  for (int I = 0; I < AIndex && I < ARow.Count(); ++I) G += std::max<int32_t>(ARow.Cells(I)->GridSpan(), 1);
  return G;
}

// The rows a merge root spans: the cells merged into it stand at its grid
// column in the rows below (another cell index when cells before it span
// columns).
int RowSpanOf(const TQMVTable& T, int ARow, int AIndex) {
  const int G = GridColumnOf(*T.GetRows(ARow), AIndex);
  int N = 1;
  for (int R = ARow + 1; R < T.Count(); ++R) {
    const TQMVTableRow* Row = T.GetRows(R);
    const TQMVTableCell* Below = nullptr;
    for (int I = 0; I < Row->Count() && !Below; ++I)
      if (GridColumnOf(*Row, I) == G) Below = Row->Cells(I);
    if (!Below || !Below->Merged() || Below->MergedRoot()) break;
    ++N;
  }
  return N;
}

}  // namespace

void TQMVWriteHTML::WriteTable(const TQMVTable& T) {
  TQMVDocPropBorders B;
  if (T.TAPX().GetBorderLeft()) B.SetLeft(T.TAPX().GetBorderLeft());
  if (T.TAPX().GetBorderTop()) B.SetTop(T.TAPX().GetBorderTop());
  if (T.TAPX().GetBorderRight()) B.SetRight(T.TAPX().GetBorderRight());
  if (T.TAPX().GetBorderBottom()) B.SetBottom(T.TAPX().GetBorderBottom());
  TQMVCSSSelector St;
  if (B.Assigned()) BordersRule(St, B);
  else St.AddString(qmcpBORDER, u"none");
  // The table is as wide as its widest row, but never wider than the
  // window, and its cells keep their shares of it: a table in a narrow
  // window gets narrower columns, not a page to scroll sideways.
  const auto RowWidth = [](const TQMVTableRow& ARow) {
    double W = 0;
    for (int C = 0; C < ARow.Count(); ++C) W += std::max(ARow.Cells(C)->CalculatedWidth(), 0.0);
    return W;
  };
  double TableW = 0;
  for (int R = 0; R < T.Count(); ++R) TableW = std::max(TableW, RowWidth(*T.GetRows(R)));
  // A table in a cell takes the room its cell gives (a width of its own
  // there would be a minimum the cell cannot go below).
  if (TableW > 0 && !T.OwnerCell()) {
    St.AddSizePt(qmcpWIDTH, TableW);
    St.AddSizePercent(qmcpMAX_WIDTH, 1);
  }
  WAttrStyle(St.AsStringProps());
  WTagCR(u"table");
  const auto TSel = FSelOf.find(&T);
  for (int R = 0; R < T.Count(); ++R) {
    const TQMVTableRow* Row = T.GetRows(R);
    TQMVCSSSelector RS;
    if (Row->Height() > 0) RS.AddSizePt(qmcpHEIGHT, Row->Height());
    WAttrStyle(RS.AsStringProps());
    WTagCR(u"tr");
    for (int C = 0; C < Row->Count(); ++C) {
      const TQMVTableCell* Cell = Row->Cells(C);
      if (Cell->Merged() && !Cell->MergedRoot()) continue;
      TQMVCSSSelector CS;
      if (Cell->AlignVert() == atcavTop) CS.AddValue(qmcpVERTICAL_ALIGN, qmcvTOP);
      else if (Cell->AlignVert() == atcavBottom) CS.AddValue(qmcpVERTICAL_ALIGN, qmcvBOTTOM);
      if (Cell->CalculatedWidth() > 0 && TableW > 0)
        CS.AddSizePercent(qmcpWIDTH, std::nearbyint(Cell->CalculatedWidth() / TableW * 10000) / 10000);
      const uint32_t Fill = Cell->FillColor();
      if ((Fill & 0xFF000000u) == 0 && Fill != 0xFFFFFFu) CS.AddHex(qmcpBACKGROUND, Fill);
      TQMVDocPropBorders CB;
      CB.SetLeft(Cell->BorderLeft());
      CB.SetTop(Cell->BorderTop());
      CB.SetRight(Cell->BorderRight());
      CB.SetBottom(Cell->BorderBottom());
      if (CB.Assigned()) BordersRule(CS, CB);
      WAttrStyle(CS.AsStringProps());
      if (Cell->GridSpan() > 1) WAttr(u"colspan", Cell->GridSpan());
      if (Cell->MergedRoot()) WAttr(u"rowspan", RowSpanOf(T, R, C));
      if (TSel != FSelOf.end() && TSel->second) WAttr(u"class", TSel->second->NameNoTag());
      WTagCR(u"td");
      WriteParas(Cell->Paras(), true);
      WEndTagCR(u"td");
    }
    WEndTagCR(u"tr");
  }
  WEndTagCR(u"table");
}

void TQMVWriteHTML::WritePicture(const TQMVCharRun& ARun) {
  const auto* Pic = dynamic_cast<const TQMVCharRunPicture*>(&ARun);
  const auto* Gr = dynamic_cast<const TQMVCharRunGraphic*>(&ARun);
  const auto* GP = Gr ? dynamic_cast<const TQMVGraphicPicture*>(Gr->Graphic()) : nullptr;
  ++FPictCnt;  // every drawing object uses up a number
  if (Pic) WriteImg(Pic, nullptr, UString());
  else if (GP && GP->Picture()) WriteImg(nullptr, GP, UString());
}

void TQMVWriteHTML::WriteFloating(const TQMVGraphicObj& AObj) {
  ++FPictCnt;
  if (AObj.Type_() == agtHorizLine) {
    const auto& L = static_cast<const TQMVGraphicHorizLine&>(AObj);
    TQMVCSSSelector St;
    St.AddSizePt(qmcpMARGIN_LEFT, L.PosLeft());
    St.AddSizePt(qmcpWIDTH, L.Width());
    St.AddSizePt(qmcpHEIGHT, L.Height());
    St.AddHex(qmcpBACKGROUND_COLOR, L.FillColor());
    WAttrStyle(St.AsStringProps());
    WTag(u"div");
    WEndTagCR(u"div");
    return;
  }
  const auto* GP = dynamic_cast<const TQMVGraphicPicture*>(&AObj);
  if (!GP || !GP->Picture()) return;
  // The margin around the picture, less what its crop takes away.
  TQMVCSSSelector St;
  const double Pads[4] = {GP->OMargLeft() - GP->CropLeft() * GP->Width(), GP->OMargTop() - GP->CropTop() * GP->Height(),
                          GP->OMargRight() - GP->CropRight() * GP->Width(),
                          GP->OMargBottom() - GP->CropBottom() * GP->Height()};
  const TQmCSSProp PadProps[4] = {qmcpPADDING_LEFT, qmcpPADDING_TOP, qmcpPADDING_RIGHT, qmcpPADDING_BOTTOM};
  for (int I = 0; I < 4; ++I)
    if (Pads[I] > 0) St.AddSizePt(PadProps[I], Pads[I]);
  switch (GP->Wrap()) {
    case agow_ParaLeft: St.AddValue(qmcpFLOAT, qmcvLEFT); break;
    case agow_ParaRight: St.AddValue(qmcpFLOAT, qmcvRIGHT); break;
    case agowBehind:
    case agowInFront:
      St.AddValue(qmcpPOSITION, qmcvABSOLUTE);
      St.AddNamed(u"left", InsideLeft(GP->PosLeft(), GP->Width() + std::max(Pads[0], 0.0) + std::max(Pads[2], 0.0)));
      St.AddSizePt(qmcpMARGIN_TOP, GP->PosTop());
      St.AddInteger(qmcpZ_INDEX, GP->Wrap() == agowInFront ? 2 : -2);
      break;
    default: break;
  }
  WriteImg(nullptr, GP, St.AsStringProps());
}

void TQMVWriteHTML::WriteTextBox(const TQMVGraphicRotate& AShape, const TQMVLogParas& AParas) {
  const TQMVGrTextBox& Box = *AShape.TextBox();
  // Only a box behind or in front of the text is placed on the page; one the
  // text wraps around floats beside it, and one in line stays in the flow,
  // so no box ever covers the text after it. The box is painted only when it
  // has a fill of its own.
  TQMVCSSSelector St;
  switch (AShape.Wrap()) {
    case agowBehind:
    case agowInFront:
      St.AddValue(qmcpPOSITION, qmcvABSOLUTE);
      St.AddInteger(qmcpZ_INDEX, AShape.Wrap() == agowBehind ? -1 : 2);
      St.AddNamed(u"left", InsideLeft(AShape.PosLeft(), AShape.Width()));
      St.AddSizePt(qmcpMARGIN_TOP, AShape.PosTop());
      break;
    case agow_ParaLeft: St.AddValue(qmcpFLOAT, qmcvLEFT); break;
    case agow_ParaRight: St.AddValue(qmcpFLOAT, qmcvRIGHT); break;
    default: break;
  }
  // A box keeps its size, but never grows wider than the window.
  St.AddSizePt(qmcpWIDTH, AShape.Width());
  St.AddSizePercent(qmcpMAX_WIDTH, 1);
  St.AddSizePt(qmcpHEIGHT, AShape.Height());
  St.AddBorder(AShape.Stroked() ? AShape.StrokeWeight() : 0, qmcvSOLID, AShape.StrokeColor());
  if (AShape.Filled() && (AShape.FillColor() & 0xFF000000u) == 0) St.AddHex(qmcpBACKGROUND, AShape.FillColor());
  St.AddPadding(0, 0, 0, 0);
  WAttrStyle(St.AsStringProps());
  WTagCR(u"table");
  WTagCR(u"tr");
  TQMVCSSSelector Cell;
  Cell.AddValue(qmcpVERTICAL_ALIGN, qmcvTOP);
  WAttrStyle(Cell.AsStringProps());
  WTagCR(u"td");
  TQMVCSSSelector Div;
  Div.AddPadding(Box.MargLeft(), Box.MargTop(), Box.MargRight(), Box.MargBottom());
  WAttrStyle(Div.AsStringProps());
  WTagCR(u"div");
  ++FBoxDepth;
  WriteParas(AParas, true);
  --FBoxDepth;
  WEndTagCR(u"div");
  WEndTagCR(u"td");
  WEndTagCR(u"tr");
  WEndTagCR(u"table");
}

namespace {

// The media type a browser knows the picture by, from its file extension.
UString MediaType(const UString& AExt) {
  const UString E = LowerCase(AExt);
  if (E == u"jpg" || E == u"jpeg") return u"image/jpeg";
  if (E == u"png" || E == u"gif" || E == u"bmp" || E == u"tiff") return u"image/" + E;
  if (E == u"tif") return u"image/tiff";
  if (E == u"wmf" || E == u"emf") return u"image/x-" + E;
  return u"application/octet-stream";
}

}  // namespace

void TQMVWriteHTML::WriteImg(const TQMVCharRunPicture* Pic, const TQMVGraphicPicture* GP, const UString& AStyle) {
  static const char16_t* const kExt[] = {u"bmp", u"jpg", u"png", u"gif", u"emf", u"wmf", u"pic", u"tif", u"raw",
                                         u"_unknown_"};
  UString Ext;
  if (Pic) {
    Ext = kExt[std::min<int>(Pic->OrigType(), 9)];
  } else {
    Ext = GP->Picture()->Ext();
    if (Ext.empty()) Ext = u"_unknown_";
  }
  const double W = Pic ? Pic->Bitmap().Width() : GP->Width();
  const double H = Pic ? Pic->Bitmap().Height() : GP->Height();
  const UString Alt = GP ? GP->Title() : UString();
  TMemoryStream Bytes;
  if (Pic) {
    Bytes.Write(Pic->Origdata().Bytes().data(), static_cast<int64_t>(Pic->Origdata().Bytes().size()));
  } else {
    GP->Picture()->SaveToStream(Bytes);
  }
  // Bitmaps a browser may not show (BMP, TIFF) go as PNG; a picture that
  // does not decode stays as it is.
  std::string Data = Bytes.Bytes();
  const TQMVImageFormat Format = SniffImageFormat(Data);
  if (Format == TQMVImageFormat::ifBMP || Format == TQMVImageFormat::ifTIFF ||
      ((Ext == u"bmp" || Ext == u"tif") && Format == TQMVImageFormat::ifUnknown)) {
    try {
      Data = EncodePNG(DecodeImage(Data, Format == TQMVImageFormat::ifUnknown ? TQMVImageFormat::ifBMP : Format));
      Ext = u"png";
    } catch (const EQMVError&) {
    }
  }
  if (FTempPath.empty() || !FFiles) {
    // No folder was named (a page written to a stream, standard output
    // among them): the picture goes into the page as a data: URL, so it is
    // neither lost nor written anywhere the caller did not ask for.
    WriteImgAttrs(u"data:" + MediaType(Ext) + u";base64," + U8(BNDEncodeBase64(Data)), Alt, W, H, AStyle);
    return;
  }
  // Numbered in the order met; the folder is new for every save, so no old
  // picture is kept beside the new ones. A picture met again is the file
  // written for it the first time.
  UString& Name = FPictFileOf[Data];
  if (Name.empty() || Name.substr(Name.rfind(u'.') + 1) != Ext) {
    for (int N = FPictCnt;; ++N) {
      Name = u"Pict" + IntToStr(N) + u"." + Ext;
      if (FPictNames.insert(ToUtf8(Name)).second) {
        FPictCnt = N;
        break;
      }
    }
    FFiles->Folder(ToUtf8(FTempPath)).Add(ToUtf8(Name), Data);
  }
  UString Src = FImgPath;
  if (!Src.empty() && Src.back() != u'/') Src += u'/';
  // A relative URL: everything but unreserved characters and "/" escaped
  // (a page named "a#1.html" has its pictures in "a%231_files").
  UString Esc;
  for (unsigned char C : ToUtf8(Src + Name)) {
    const bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
                       C == '.' || C == '_' || C == '~' || C == '/';
    if (Plain) Esc += static_cast<char16_t>(C);
    else Esc += u"%" + IntToHex(C, 2);
  }
  WriteImgAttrs(Esc, Alt, W, H, AStyle);
}

// The alternative text is the picture's own (empty when it has none, so a
// reader is not told of a missing picture that is there).
void TQMVWriteHTML::WriteImgAttrs(const UString& ASrc, const UString& AAlt, double W, double H, const UString& AStyle) {
  WAttr(u"src", ASrc);
  WAttr(u"alt", AAlt);
  // Pixels of the page at 96 per inch from the size in points.
  if (W > 0) WAttr(u"width", static_cast<int64_t>(std::nearbyint(W * 96 / 72)));
  if (H > 0) WAttr(u"height", static_cast<int64_t>(std::nearbyint(H * 96 / 72)));
  if (!AStyle.empty()) WAttrStyle(AStyle);
  WTag(u"img");
}

// ---------------------------------------------------------------------------
// entry points

void TQMVWriteHTML::SaveToStream(TStream& AStream) {
  // Without a set from the caller, the pictures' folder is a set of its own,
  // committed once the page is written.
  TQMVOutputFileSet Own;
  TQMVOutputFileSet* const Given = FFiles;
  if (!FFiles) FFiles = &Own;
  struct Restore {
    TQMVOutputFileSet*& Files;
    TQMVOutputFileSet* Given;
    ~Restore() { Files = Given; }
  } RestoreFiles{FFiles, Given};
  FPictNames.clear();
  FPictFileOf.clear();
  FPictCnt = 0;
  FOut.clear();
  FSelOf.clear();
  FHidden.clear();
  FLabelOf.clear();
  FNoteNo.clear();
  FNoteCount[0] = FNoteCount[1] = 0;
  FIdsWritten.clear();
  FLinkTargets.clear();
  StylePass(FDoc->Paras());
  if ((FOptions & aweoSaveHeader) && FirstPageBand(FDoc->Headers())) StylePass(FirstPageBand(FDoc->Headers())->Paras());
  if ((FOptions & aweoSaveFooter) && FirstPageBand(FDoc->Footers())) StylePass(FirstPageBand(FDoc->Footers())->Paras());
  if (FOptions & aweoSaveFootnotes)
    for (TQMVLogDocEditor* N : {FDoc->Footnotes(), FDoc->Endnotes()})
      if (N && !N->Paras().Empty() && !N->Paras().GetPlainText().empty()) {
        FHasNotes = true;
        StylePass(N->Paras());
      }
  DefaultSelectors();
  WriteDocument();
  AStream.WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
  FOut.clear();
  if (!Given) Own.Commit();
}

void TQMVWriteHTML::SetPathsFor(const UString& AFilename) {
  namespace fs = std::filesystem;
  const fs::path P(ToUtf8(AFilename));
  if (FTempPath.empty()) {
    FTempPath = U8((P.parent_path() / (P.stem().string() + "_files")).string());
    if (FImgPath.empty()) FImgPath = U8(P.stem().string() + "_files");
  } else if (FImgPath.empty()) {
    FImgPath = FTempPath;
  }
  // The document's own title names the page; the file name only stands in.
  if (FTitle.empty() && FDoc->DocumentProps()) FTitle = Trim(FDoc->DocumentProps()->GetTitle());
  if (FTitle.empty()) FTitle = U8(P.filename().string());
}

void TQMVWriteHTML::SaveToFile(const UString& AFilename) {
  SetPathsFor(AFilename);
  // The page and its pictures' folder replace the old ones together.
  TQMVOutputFileSet Files;
  TQMVOutputFile& Page = Files.Add(ToUtf8(AFilename));
  TQMVOutputFileSet* const Given = FFiles;
  FFiles = &Files;
  try {
    SaveToStream(Page);
  } catch (...) {
    FFiles = Given;
    throw;
  }
  FFiles = Given;
  Files.Commit();
}

std::string TQMVWriteHTML::ClipboardHTML() {
  TMemoryStream M;
  SaveToStream(M);
  std::string Page = M.Bytes();
  const size_t B = Page.find("<body");
  const size_t BodyOpen = B == std::string::npos ? 0 : Page.find('>', B) + 1;
  const size_t BodyClose = Page.rfind("</body>");
  const std::string Start = "<!--StartFragment-->", End = "<!--EndFragment-->";
  Page.insert(BodyClose == std::string::npos ? Page.size() : BodyClose, End);
  Page.insert(BodyOpen, Start);
  const char* Header = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  char Buf[160];
  const size_t HeadLen = static_cast<size_t>(std::snprintf(Buf, sizeof Buf, Header, size_t{0}, size_t{0}, size_t{0}, size_t{0}));
  const size_t FragStart = HeadLen + BodyOpen + Start.size();
  const size_t FragEnd = HeadLen + Page.find(End);
  std::snprintf(Buf, sizeof Buf, Header, HeadLen, HeadLen + Page.size(), FragStart, FragEnd);
  return std::string(Buf) + Page;
}

void QMVWriteHtmlStream(TQMVLogDocEditor& ADoc, TStream& AStream) {
  TQMVWriteHTML W(&ADoc);
  W.SaveToStream(AStream);
}

}  // namespace qmv
