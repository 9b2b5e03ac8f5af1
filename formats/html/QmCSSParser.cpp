/*
 * Turns CSS text into selectors with typed property values, and converts CSS sizes to points and
 * pixels. Parse strips comments, ParseRules cuts the text into blocks, DoRule breaks a selector
 * list into compounds, and DoDeclarations passes each known property through DoValue, where
 * QmCSSClassify decides the kind and Store records it. FCurrSel is the shared state: it must point
 * at the receiving selector before declarations are read. Selectors of one rule share a property
 * list, and selectors of one name are chained in a hash table. Text that cannot be read is
 * skipped, in some cases with an entry in the error list, and parsing goes on.
 */
#include "formats/html/QmCSSParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "formats/html/QMVHtmlUtils.h"
#include "formats/html/QMVHtmlVocab.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// Each level is a recursive call of ParseRules, so this bounds the stack; a deeper block is
// skipped whole.
constexpr int kMaxAtRuleDepth = 16;  // nested @media blocks
// Shared by DoMulti and DoFont; tokens past the sixteenth are ignored.
constexpr int kMaxTokens = 16;       // tokens of a shorthand value

// CSS white space only: a no-break space does not count and stays part of a name or value.
bool IsSpace(char16_t C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; }

// The result is a slice of S, so it lives only as long as the text behind S. Text of nothing but
// white space gives an empty view.
UStringView TrimView(UStringView S) {
  while (!S.empty() && IsSpace(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsSpace(S.back())) S.remove_suffix(1);
  return S;
}

// Only A to Z change, which is how CSS ignores case; accented letters keep theirs, and the length
// stays the same.
UString AsciiLower(UStringView S) {
  UString R(S);
  for (char16_t& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
  return R;
}

// APrefix must be in lower case, since only the characters of S are folded.
bool StartsWithNoCase(UStringView S, UStringView APrefix) {
  if (S.size() < APrefix.size()) return false;
  for (size_t I = 0; I < APrefix.size(); ++I) {
    char16_t C = S[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
    if (C != APrefix[I]) return false;
  }
  return true;
}

// The whole of S must be a number: "12px" fails. AValue is meaningful only when the result is
// true.
bool ReadDouble(UStringView S, double& AValue) {
  std::string A;
  for (char16_t C : S) {
    // Anything outside ASCII is refused before the narrowing cast, which could otherwise turn it
    // into a digit.
    if (C >= 0x80) return false;
    A.push_back(static_cast<char>(C));
  }
  // std::from_chars does not accept a leading plus sign, while CSS does.
  if (!A.empty() && A[0] == '+') A.erase(0, 1);
  if (A.empty()) return false;
  const auto R = std::from_chars(A.data(), A.data() + A.size(), AValue);
  // from_chars also reads "inf" and "nan", so the finite test keeps those out of later arithmetic
  // and clamping.
  return R.ec == std::errc() && R.ptr == A.data() + A.size() && std::isfinite(AValue);
}

// Calls AEach with every piece between separators outside quotes and
// parentheses (nesting counted), in order; the rules of a style sheet pass
// here, so no list is built.
template <typename F, typename G>
void EachOutside(UStringView S, F AIsSep, G AEach) {
  // The open quote character, or 0 outside quotes; the other kind of quote inside is plain text.
  char16_t Quote = 0;
  int Depth = 0;
  size_t Start = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const char16_t C = S[I];
    if (Quote) {
      // The character after a backslash is stepped over, so an escaped quote does not close the
      // string.
      if (C == '\\') ++I;
      else if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')') {
      // A stray ")" is ignored; a negative depth would stop separators from being seen for the
      // rest of the text.
      if (Depth > 0) --Depth;
    } else if (Depth == 0 && AIsSep(C)) {
      AEach(S.substr(Start, I - Start));
      Start = I + 1;
    }
  }
  // The last piece has no separator after it. It is passed even when empty, so empty text gives
  // one empty piece and callers have to skip those. An unclosed quote or parenthesis makes the
  // rest one piece.
  AEach(S.substr(Start));
}

// The same pieces as a list.
template <typename F>
std::vector<UStringView> SplitOutside(UStringView S, F AIsSep) {
  std::vector<UStringView> R;
  EachOutside(S, AIsSep, [&R](UStringView P) { R.push_back(P); });
  return R;
}

// Two spaces in a row leave an empty piece between them, which is dropped here. "1px  rgb(1, 2,
// 3)" gives two tokens, because the spaces inside the parentheses do not split.
std::vector<UStringView> Tokens(UStringView S) {
  std::vector<UStringView> R;
  for (UStringView T : SplitOutside(S, IsSpace)) {
    T = TrimView(T);
    if (!T.empty()) R.push_back(T);
  }
  return R;
}

// Quotes go only as a matching pair around the whole text; escapes inside are left as written.
UString Unquote(UStringView S) {
  if (S.size() >= 2 && (S.front() == '"' || S.front() == '\'') && S.back() == S.front())
    return UString(S.substr(1, S.size() - 2));
  return UString(S);
}

// Out-of-range components are pulled in, not refused: 300 reads as 255 and -5 as 0.
int32_t Clamp255(double V) { return static_cast<int32_t>(std::nearbyint(std::clamp(V, 0.0, 255.0))); }

// The colour of an rgb()/rgba() argument list; false when no component reads.
bool ReadRgb(UStringView AArgs, int32_t& AColor) {
  // Red ends up in the highest byte: 255, 128, 0 builds up as 255, 65408, 16744448, which is
  // 0xFF8000.
  int32_t Color = 0;
  int N = 0;
  for (UStringView Part : SplitOutside(AArgs, [](char16_t C) { return C == ',' || C == '/' || IsSpace(C); })) {
    Part = TrimView(Part);
    if (Part.empty()) continue;
    if (N == 3) break;  // alpha is not kept
    double V = 0;
    if (Part.back() == '%') {
      if (!ReadDouble(Part.substr(0, Part.size() - 1), V)) break;
      // A percentage is a share of 255: 50% is 127.5, which Clamp255 rounds to 128.
      V = V / 100 * 255;
    } else if (!ReadDouble(Part, V)) {
      break;
    }
    Color = Color * 256 + Clamp255(V);
    ++N;
  }
  // A bad component ends the reading but keeps those before it, so only a list with no readable
  // first component fails.
  if (N == 0) return false;
  for (; N < 3; ++N) Color *= 256;  // missing components read as 0
  AColor = Color;
  return true;
}

// AValue is left alone when C is not a hex digit.
bool HexDigit(char16_t C, int& AValue) {
  if (C >= '0' && C <= '9') AValue = C - '0';
  else if (C >= 'a' && C <= 'f') AValue = C - 'a' + 10;
  else if (C >= 'A' && C <= 'F') AValue = C - 'A' + 10;
  else return false;
  return true;
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (alpha dropped).
bool ReadHexColor(UStringView ADigits, int32_t& AColor) {
  UString D(ADigits);
  if (D.size() == 3 || D.size() == 4) {
    UString W;
    // Short forms double each digit: "f80" becomes "ff8800". The loop stops at three, which drops
    // the alpha digit of the four-digit form.
    for (size_t I = 0; I < 3; ++I) W += UString(2, D[I]);
    D = W;
  } else if (D.size() == 8) {
    D.resize(6);
  }
  if (D.size() != 6) return false;
  int32_t V = 0;
  for (char16_t C : D) {
    int H = 0;
    if (!HexDigit(C, H)) return false;
    V = V * 16 + H;
  }
  AColor = V;
  return true;
}

UString PropName(TQmCSSProp P) { return CSSGetPropName(P); }

}  // namespace

// ---------------------------------------------------------------------------
// value classification

TQmCSSParsedValue QmCSSClassify(UStringView AText) {
  // The tests run from the most specific form to the loosest, and the first that fits wins; text
  // that fits none of them ends as a plain string without its outer quotes.
  TQmCSSParsedValue R;
  R.Text = UString(AText);
  if (AText.empty()) return R;
  if (AText[0] == '#') {
    // A leading "#" settles the kind even when the digits do not read; Valid is then false and
    // callers must check it before using Int.
    R.Kind = qmcvCOLOR;
    R.Valid = ReadHexColor(AText.substr(1), R.Int);
    return R;
  }
  if (StartsWithNoCase(AText, u"rgb(") || StartsWithNoCase(AText, u"rgba(")) {
    R.Kind = qmcvCOLOR;
    const size_t Open = AText.find(u'(');
    UStringView Args = AText.substr(Open + 1);
    // The closing parenthesis may be missing, as at the end of a cut-off style sheet.
    if (!Args.empty() && Args.back() == ')') Args.remove_suffix(1);
    R.Valid = ReadRgb(Args, R.Int);
    return R;
  }
  const char16_t F = AText[0];
  if (F == '+' || F == '-' || F == '.' || (F >= '0' && F <= '9')) {
    // N counts the characters that can belong to a number, and what follows is the unit: "10px"
    // gives N = 2 and the suffix "px". A run such as "1.2.3" does not read as a number and falls
    // through to the string tests.
    size_t N = 0;
    while (N < AText.size() &&
           (AText[N] == '+' || AText[N] == '-' || AText[N] == '.' || (AText[N] >= '0' && AText[N] <= '9')))
      ++N;
    double V = 0;
    if (ReadDouble(AText.substr(0, N), V)) {
      const UString Suffix = AsciiLower(AText.substr(N));
      R.Float = V;
      if (Suffix.empty()) {
        // A bare zero gets its own kind because CSS allows it where a length is wanted; "0px"
        // still becomes a length.
        R.Kind = V == 0 ? qmcvZERO : qmcvFLOAT;
        return R;
      }
      if (Suffix == u"%") {
        R.Kind = qmcvPERCENT;
        R.Unit = qmcuPercent;
        return R;
      }
      static const struct {
        const char16_t* S;
        TQmCSSUnit U;
      } kUnits[] = {{u"in", qmcuIN}, {u"cm", qmcuCM}, {u"mm", qmcuMM}, {u"em", qmcuEM},
                    {u"ex", qmcuEX}, {u"pt", qmcuPT}, {u"pc", qmcuPica}, {u"px", qmcuPX}};
      if (Suffix == u"rem") {
        // The root's em: 16 CSS pixels, 12 points, whatever the page says.
        R.Kind = qmcvLENGTH;
        R.Unit = qmcuPT;
        // 1.5rem becomes 18 points, so later code needs no root font size.
        R.Float = V * 12;
        return R;
      }
      for (const auto& U : kUnits)
        if (Suffix == U.S) {
          R.Kind = qmcvLENGTH;
          R.Unit = U.U;
          return R;
        }
      // The number read so far is taken back, so that a string does not carry a stray value in
      // Float.
      R.Float = 0;
      return R;  // a number with a unit CSS does not know: a string as written
    }
  } else {
    const UString Lower = AsciiLower(AText);
    // All bits set serves as the "not found" answer; a 24-bit colour cannot equal it.
    const uint32_t Named = GetHtmlColor(Lower, 0xFFFFFFFFu);
    if (Named != 0xFFFFFFFFu) {
      R.Kind = qmcvCOLOR;
      R.Int = static_cast<int32_t>(Named);
      return R;
    }
    if (Lower == u"transparent") {
      R.Kind = qmcvCOLOR;
      R.Int = QmCSSTransparent;
      return R;
    }
    // Keywords come after colour names, so a word that is both reads as a colour. The index found
    // is itself the TQmCSSValue, so the name table and the enum must keep the same order.
    const int K = G_CSSPropNames().FindValue(Lower);
    if (K >= 0) {
      R.Kind = static_cast<TQmCSSValue>(K);
      return R;
    }
  }
  if (StartsWithNoCase(AText, u"url(")) {
    UStringView In = AText.substr(4);
    if (!In.empty() && In.back() == ')') In.remove_suffix(1);
    // Trimming comes before unquoting, since the quotes must be the outermost characters to be
    // removed.
    R.Text = Unquote(TrimView(In));
    R.Kind = qmcvURL;
    return R;
  }
  if (StartsWithNoCase(AText, u"rect(")) {
    R.Kind = qmcvSHAPE;
    // Drops the five characters of "rect(" and the last one, taken to be the closing parenthesis:
    // "rect(1px 2px)" has 13 characters, so 7 are kept, "1px 2px".
    R.Text = UString(AText.substr(5, AText.size() > 5 ? AText.size() - 6 : 0));
    return R;
  }
  // Only commas outside quotes and parentheses count, so a single quoted name with a comma in it
  // stays one string. Text keeps the list as written, quotes included.
  if (SplitOutside(AText, [](char16_t C) { return C == ','; }).size() > 1) {
    R.Kind = qmcvSTRINGLIST;
    return R;
  }
  R.Text = Unquote(AText);
  return R;
}

// ---------------------------------------------------------------------------
// declarations

TQmCSSPropValue* TQmCSSProperties::Find(TQmCSSProp AId) const {
  // Scans in the order of adding, so when an id was stored more than once the earliest entry is
  // returned.
  for (const auto& P : FItems)
    if (P->PropId == AId) return P.get();
  return nullptr;
}

// Stores a copy on the heap, so the returned pointer stays good while further entries are added.
TQmCSSPropValue* TQmCSSProperties::Add(const TQmCSSPropValue& AValue) {
  FItems.push_back(std::make_unique<TQmCSSPropValue>(AValue));
  return FItems.back().get();
}

TQmCSSPropValue* TQmCSSProperties::AddInteger(TQmCSSProp AMultiId, TQmCSSProp AId, int32_t AValue,
                                              TQmCSSValue AValUnit) {
  TQmCSSPropValue V;
  V.MultiId = AMultiId;
  V.PropId = AId;
  V.ValType = acvtInteger;
  V.ValUnit = AValUnit;
  V.ValInt = AValue;
  return Add(V);
}

TQmCSSPropValue* TQmCSSProperties::AddBoolean(TQmCSSProp AMultiId, TQmCSSProp AId, bool AValue,
                                              TQmCSSValue AValUnit) {
  TQmCSSPropValue V;
  V.MultiId = AMultiId;
  V.PropId = AId;
  V.ValType = acvtBoolean;
  V.ValUnit = AValUnit;
  V.ValBool = AValue;
  return Add(V);
}

TQmCSSPropValue* TQmCSSProperties::AddFloat(TQmCSSProp AMultiId, TQmCSSProp AId, double AValue,
                                            TQmCSSValue AValUnit, TQmCSSUnit ASubUnit) {
  TQmCSSPropValue V;
  V.MultiId = AMultiId;
  V.PropId = AId;
  V.ValType = acvtFloat;
  V.ValUnit = AValUnit;
  V.SubUnit = ASubUnit;
  // Values are kept in single precision, so about seven significant digits survive.
  V.ValFloat = static_cast<float>(AValue);
  return Add(V);
}

TQmCSSPropValue* TQmCSSProperties::AddString(TQmCSSProp AMultiId, TQmCSSProp AId, const UString& AValue) {
  TQmCSSPropValue V;
  V.MultiId = AMultiId;
  V.PropId = AId;
  V.ValType = acvtString;
  V.ValUnit = qmcvDEFAULTVAL;
  V.ValStr = AValue;
  return Add(V);
}

// The list is kept as one text, not split; only the type tells readers that it holds several
// strings.
TQmCSSPropValue* TQmCSSProperties::AddStrings(TQmCSSProp AMultiId, TQmCSSProp AId, const UString& AValue) {
  TQmCSSPropValue* V = AddString(AMultiId, AId, AValue);
  V->ValType = acvtStrings;
  return V;
}

// Changes the number alone: an existing entry keeps its type, unit and importance. A missing one
// is added as a plain number outside any shorthand.
void TQmCSSProperties::UpdateFloat(TQmCSSProp AId, double AValue) {
  if (TQmCSSPropValue* V = Find(AId)) {
    V->ValFloat = static_cast<float>(AValue);
    return;
  }
  AddFloat(qmcpNONE, AId, AValue, qmcvFLOAT, qmcuNone_);
}

void TQmCSSProperties::UpdateInt(TQmCSSProp AId, int32_t AValue) {
  if (TQmCSSPropValue* V = Find(AId)) {
    V->ValInt = AValue;
    return;
  }
  AddInteger(qmcpNONE, AId, AValue, qmcvINTEGER);
}

TQmCSSPropSize TQmCSSProperties::GetSize(TQmCSSProp AId) const {
  TQmCSSPropSize R;
  // Only width, height and the four margins are sizes here; any other id gives the default size,
  // the same as a property that was not set.
  if (AId != qmcpHEIGHT && AId != qmcpWIDTH && AId != qmcpMARGIN_BOTTOM && AId != qmcpMARGIN_LEFT &&
      AId != qmcpMARGIN_RIGHT && AId != qmcpMARGIN_TOP)
    return R;
  const TQmCSSPropValue* V = Find(AId);
  if (!V) return R;
  R.Unit_ = V->SubUnit;
  switch (V->ValUnit) {
    case qmcvLENGTH:
    case qmcvFLOAT:
    case qmcvDEFAULTVAL:
      // A bare 0 is stored by Store as an integer with the unit qmcvDEFAULTVAL, so the type has to
      // be checked before ValFloat is read.
      R.Value = V->ValType == acvtFloat ? V->ValFloat : 0;
      break;
    case qmcvINTEGER:
      R.Value = V->ValInt;
      break;
    case qmcvPERCENT:
      R.Value = V->ValFloat;
      // Store keeps percentages with no sub-unit, so the unit copied above is replaced here.
      R.Unit_ = qmcuPercent;
      break;
    default:
      break;
  }
  return R;
}

// For keywords the unit field is the value itself: Store puts the keyword there and leaves the
// number at 0.
TQmCSSValue TQmCSSProperties::GetValue(TQmCSSProp AId) const {
  const TQmCSSPropValue* V = Find(AId);
  return V ? V->ValUnit : qmcvNONE;
}

int32_t TQmCSSProperties::ZIndex() const {
  const TQmCSSPropValue* V = Find(qmcpZ_INDEX);
  if (!V) return 0;
  // Integers come from UpdateInt or AddInteger; a number in a style sheet arrives as a float with
  // the unit qmcvDEFAULTVAL and is rounded below. The clamp comes before the cast, because
  // converting a double outside the int32 range is undefined.
  if (V->ValUnit == qmcvINTEGER) return V->ValInt;
  if ((V->ValUnit == qmcvLENGTH || V->ValUnit == qmcvFLOAT || V->ValUnit == qmcvDEFAULTVAL) && V->ValType == acvtFloat)
    return static_cast<int32_t>(std::clamp<double>(std::nearbyint(V->ValFloat), INT32_MIN, INT32_MAX));
  return 0;
}

double TQmCSSProperties::MsoRotation() const {
  const TQmCSSPropValue* V = Find(qmcpROTATION);
  if (!V) return 0;
  if (V->ValUnit == qmcvINTEGER) return V->ValInt;
  if ((V->ValUnit == qmcvLENGTH || V->ValUnit == qmcvFLOAT || V->ValUnit == qmcvDEFAULTVAL) && V->ValType == acvtFloat)
    return std::nearbyint(V->ValFloat);
  return 0;
}

// The stored number counts thousandths and is rounded to a whole one first: 12345.4 gives 12.345.
// Entries not stored as floats give 0.
double TQmCSSProperties::Percent1000(TQmCSSProp AId) const {
  const TQmCSSPropValue* V = Find(AId);
  if (!V || V->ValType != acvtFloat) return 0;
  return std::nearbyint(V->ValFloat) / 1000;
}

void TQmCSSProperties::DEBUG_Dump(int& AIndent, std::vector<UString>& ALines) const {
  const UString Pad(static_cast<size_t>(AIndent) * 2, u' ');
  for (const auto& P : FItems) {
    UString L = Pad + u"Id: " + PropName(P->PropId) + u"  Unit: " + IntToStr(P->ValUnit) + u"  SubUnit: " +
                IntToStr(P->SubUnit) + u"  ";
    switch (P->ValType) {
      case acvtInteger: L += u"Int  : " + IntToStr(P->ValInt); break;
      case acvtFloat: {
        char B[32];
        std::snprintf(B, sizeof B, "%g", static_cast<double>(P->ValFloat));
        L += u"Float: " + U8(B);
        break;
      }
      case acvtBoolean: L += UString(u"Bool : ") + (P->ValBool ? u"True" : u"False"); break;
      default: L += u"Str  : " + P->ValStr; break;
    }
    ALines.push_back(L);
  }
}

// ---------------------------------------------------------------------------
// selectors

TQmCSSCombinator::TQmCSSCombinator(char16_t ACombChar) {
  // Any other character, the space included, means a descendant.
  FType = ACombChar == '+' ? acctAdjSibling : ACombChar == '>' ? acctChild : ACombChar == '~' ? acctSibling
                                                                                                : acctDescendant;
}

TQmCSSCombinator::~TQmCSSCombinator() {
  // Chains are bounded, but free them without recursion all the same.
  std::unique_ptr<TQmCSSCombinator> P = std::move(FParent);
  while (P) P = std::move(P->FParent);
}

// Builds the chain outwards from the subject. A parent already set here is replaced and freed, so
// call it on the outermost step.
TQmCSSCombinator* TQmCSSCombinator::AddParent(char16_t ACombChar) {
  FParent = std::make_unique<TQmCSSCombinator>(ACombChar);
  return FParent.get();
}

UString TQmCSSCombinator::TagName() const {
  return FTag >= 0 && FTag < QMVHTagCount ? UString(QMVHTagNames[FTag]) : UString();
}

// FProps points into FOwnedProps, so FOwnedProps has to be initialised first; members are
// initialised in the order of their declaration, not of this list.
TQmCSSSelector::TQmCSSSelector(UString AName)
    : FOwnedProps(std::make_unique<TQmCSSProperties>()), FProps(FOwnedProps.get()), FName(std::move(AName)) {}

// Borrows the properties of another selector, which must outlive this one.
TQmCSSSelector::TQmCSSSelector(UString AName, TQmCSSProperties* AProps) : FProps(AProps), FName(std::move(AName)) {}

TQmCSSSelector::~TQmCSSSelector() = default;

TQmCSSCombinator* TQmCSSSelector::AddCombinator(char16_t ACombChar) {
  FCombinator = std::make_unique<TQmCSSCombinator>(ACombChar);
  return FCombinator.get();
}

// Counts how many entries from AIndex on belong to the shorthand APropId and follow AProps in
// order. The first mismatch stops it, so a result of AProps.size() means a full match.
int TQmCSSSelector::NextPropsAre(TQmCSSProp APropId, int AIndex, const std::vector<TQmCSSProp>& AProps) const {
  int N = 0;
  for (int I = AIndex; I < FProps->Count() && static_cast<size_t>(N) < AProps.size(); ++I, ++N) {
    const TQmCSSPropValue* V = FProps->GetItems(I);
    if (V->MultiId != APropId || V->PropId != AProps[static_cast<size_t>(N)]) break;
  }
  return N;
}

UString TQmCSSSelector::FullName() const {
  UString R = FName;
  for (const TQmCSSCombinator* C = FCombinator.get(); C; C = C->Parent()) {
    // Indexed by Type_(), so the order must follow that of the combinator enum.
    static constexpr char16_t kChars[] = {u' ', u'>', u'+', u'~'};
    UString Step;
    if (C->SelType() == acstId) Step = u"#" + C->Name();
    else if (C->SelType() == acstClass) Step = u"." + C->Name();
    else if (!C->Name().empty()) Step = C->Name();
    else Step = C->TagName();
    // The chain runs from the nearest ancestor outwards, so each step goes in front: for "body
    // div>p" the text grows from "p" to "div>p" to "body div>p".
    R = Step + kChars[C->Type_()] + R;
  }
  return R;
}

void TQmCSSSelector::DEBUG_Dump(int& AIndent, std::vector<UString>& ALines) const {
  for (const TQmCSSSelector* S = this; S; S = S->Linked()) {
    ALines.push_back(UString(static_cast<size_t>(AIndent) * 2, u' ') + u"Name: " + S->FullName());
    ++AIndent;
    S->Props()->DEBUG_Dump(AIndent, ALines);
    --AIndent;
  }
}

namespace {

// FNV-1a over the name's code units in ASCII lower case.
uint64_t NameHash(UStringView AName) {
  uint64_t H = 14695981039346656037ull;
  for (char16_t C : AName) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
    // Folding case here lets a lookup in any case reach the slot of the lower-case name without
    // making a lowered copy.
    H = (H ^ C) * 1099511628211ull;
  }
  return H;
}

// AKey is in lower case already.
bool SameNameNoCase(UStringView AName, const UString& AKey) {
  if (AName.size() != AKey.size()) return false;
  for (size_t I = 0; I < AName.size(); ++I) {
    char16_t C = AName[I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
    if (C != AKey[I]) return false;
  }
  return true;
}

}  // namespace

// Finds the name's slot or the empty slot where it belongs, so callers must test First. The result
// is null only before the first Add.
const TQmCSSSelectors::TChain* TQmCSSSelectors::Slot(UStringView AName, uint64_t AHash) const {
  if (FSlots.empty()) return nullptr;
  // The table size is a power of two (16, then doubled), which makes the mask equal to a
  // remainder.
  const size_t Mask = FSlots.size() - 1;
  // The probe has no end test of its own: it stops because Add keeps at least half the slots
  // empty.
  for (size_t I = AHash & Mask;; I = (I + 1) & Mask) {
    const TChain& C = FSlots[I];
    // The hash is compared first, so names are read only when it matches.
    if (!C.First || (C.Hash == AHash && SameNameNoCase(AName, C.First->Name()))) return &C;
  }
}

void TQmCSSSelectors::Grow() {
  std::vector<TChain> Old(FSlots.empty() ? 16 : FSlots.size() * 2);
  // After the swap FSlots is the larger, empty table and Old holds the chains to move. Pointers
  // from Slot are invalid from here on.
  Old.swap(FSlots);
  const size_t Mask = FSlots.size() - 1;
  for (const TChain& C : Old) {
    if (!C.First) continue;
    // Every chain has a different name, so the first free slot will do, and the stored hash saves
    // reading the names again.
    size_t I = C.Hash & Mask;
    while (FSlots[I].First) I = (I + 1) & Mask;
    FSlots[I] = C;
  }
}

TQmCSSSelector* TQmCSSSelectors::Add(const UString& AName, TQmCSSSelector* APropsOwner) {
  // With an owner given, the new selector shares its property list, as for "h1, h2 { ... }". Names
  // are lowered here because SameNameNoCase expects a lower-case key.
  auto S = APropsOwner ? std::make_unique<TQmCSSSelector>(AsciiLower(AName), APropsOwner->Props())
                       : std::make_unique<TQmCSSSelector>(AsciiLower(AName));
  TQmCSSSelector* P = S.get();
  FAll.push_back(std::move(S));
  // At most half the slots in use, so probes stay short.
  if ((FChains + 1) * 2 > FSlots.size()) Grow();
  const UString& Key = P->Name();
  const uint64_t H = NameHash(Key);
  // Looked up only after Grow, which would move the chains; by now the table exists, so the result
  // is not null.
  TChain& C = const_cast<TChain&>(*Slot(Key, H));
  if (C.Last) {
    // Selectors of the same name are linked in the order they were added, and First stays the
    // oldest.
    C.Last->FLinked = P;
  } else {
    C.Hash = H;
    C.First = P;
    ++FChains;
  }
  C.Last = P;
  return P;
}

// Returns the oldest selector of that name; the others are reached through Linked.
TQmCSSSelector* TQmCSSSelectors::GetItems(UStringView AName) const {
  const TChain* C = Slot(AName, NameHash(AName));
  return C ? C->First : nullptr;
}

void TQmCSS::DEBUG_Dump(int& AIndent, std::vector<UString>& ALines) const {
  ALines.push_back(UString(static_cast<size_t>(AIndent) * 2, u' ') + u"CSS");
  ++AIndent;
  ALines.push_back(UString(static_cast<size_t>(AIndent) * 2, u' ') + u"Selectors");
  ++AIndent;
  for (int I = 0; I < FSelectors.Count(); ++I) {
    const TQmCSSSelector* S = FSelectors.Items(I);
    // Only the head of each name is dumped here, since the selector's own dump walks the linked
    // ones and would otherwise repeat them.
    if (FSelectors.GetItems(S->Name()) == S) S->DEBUG_Dump(AIndent, ALines);
  }
  AIndent -= 2;
  ALines.push_back(UString());
}

// ---------------------------------------------------------------------------
// parser

void TQmCSSParser::AddError(const UString& AMsg) {
  FError = true;
  if (FErrorList) FErrorList->push_back(AMsg);
}

void TQmCSSParser::Parse(UStringView AText) {
  InitCSS(true);
  Clear();
  ClearError();
  // Comments go first, in one pass; one left open runs to the end.
  UString T;
  // T owns the text that ParseRules and the steps under it slice, so it must live until they
  // return.
  T.reserve(AText.size());
  for (size_t I = 0; I < AText.size();) {
    const size_t C = AText.find(u"/*", I);
    T.append(AText.substr(I, C == UStringView::npos ? UStringView::npos : C - I));
    if (C == UStringView::npos) break;
    const size_t E = AText.find(u"*/", C + 2);
    if (E == UStringView::npos) break;
    I = E + 2;
    T += u' ';
  }
  ParseRules(T, 0);
}

void TQmCSSParser::ParseRules(UStringView AText, int ADepth) {
  size_t I = 0;
  const size_t N = AText.size();
  // The end of a block that opens at AOpen (its '{'): the matching '}', or N.
  const auto BlockEnd = [&](size_t AOpen) {
    // Braces are counted so that the rules inside an @media block do not end it; those in quoted
    // strings are ignored.
    int Depth = 0;
    char16_t Quote = 0;
    for (size_t J = AOpen; J < N; ++J) {
      const char16_t C = AText[J];
      if (Quote) {
        if (C == '\\') ++J;
        else if (C == Quote) Quote = 0;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      } else if (C == '{') {
        ++Depth;
      } else if (C == '}' && --Depth == 0) {
        return J;
      }
    }
    return N;
  };
  while (I < N) {
    // White space and the HTML comment markers that may wrap a style sheet.
    if (IsSpace(AText[I]) || AText[I] == '}') {
      // A closing brace met here has no block open, and is stepped over.
      ++I;
      continue;
    }
    if (AText.substr(I, 4) == u"<!--") {
      I += 4;
      continue;
    }
    if (AText.substr(I, 3) == u"-->") {
      I += 3;
      continue;
    }
    // Looks ahead to the block's brace and notes the first semicolon on the way, which tells a
    // statement such as @import from a block.
    size_t Brace = I, Semi = UStringView::npos;
    while (Brace < N && AText[Brace] != '{') {
      if (AText[Brace] == ';' && Semi == UStringView::npos) Semi = Brace;
      ++Brace;
    }
    if (AText[I] == '@') {
      // @charset, @import and @namespace end at ';'; blocks are skipped
      // except @media for the screen.
      if (Semi != UStringView::npos && Semi < Brace) {
        I = Semi + 1;
        continue;
      }
      if (Brace >= N) return;
      const size_t End = BlockEnd(Brace);
      // Lowered once, so the media names below can be searched for as plain text.
      const UString Prelude = AsciiLower(TrimView(AText.substr(I, Brace - I)));
      if (Prelude.starts_with(u"@media") && ADepth < kMaxAtRuleDepth) {
        // Skips the six characters of "@media".
        const UString Media = Prelude.substr(6);
        // A block is read when it names screen or all, or names none of the listed media. Thus
        // "print, screen" is read and "print" alone is not; conditions such as a minimum width are
        // not evaluated.
        bool Other = false;
        for (const char16_t* M : {u"print", u"speech", u"aural", u"braille", u"embossed", u"handheld",
                                  u"projection", u"tty", u"tv"})
          Other = Other || Media.find(M) != UString::npos;
        if (Media.find(u"screen") != UString::npos || Media.find(u"all") != UString::npos || !Other)
          ParseRules(AText.substr(Brace + 1, End > Brace + 1 ? End - Brace - 1 : 0), ADepth + 1);
      }
      I = End + 1;
      continue;
    }
    if (Brace >= N) return;  // selector text without a block
    // A declaration block ends at the first closing brace outside quotes; a nested opening brace
    // is not counted here, unlike in BlockEnd.
    size_t End = Brace + 1;
    {
      char16_t Quote = 0;
      for (; End < N; ++End) {
        const char16_t C = AText[End];
        if (Quote) {
          if (C == '\\') ++End;
          else if (C == Quote) Quote = 0;
        } else if (C == '"' || C == '\'') {
          Quote = C;
        } else if (C == '}') {
          break;
        }
      }
    }
    // A backslash as the last character can push End one past N, hence the min.
    DoRule(AText.substr(I, Brace - I), AText.substr(Brace + 1, std::min(End, N) - Brace - 1));
    I = End + 1;
  }
}

namespace {

struct TCompound {
  UStringView Text;     // a slice of the selector
  // For "div > p" the entry for "div" holds '>', and the last entry keeps its space, which nothing
  // reads.
  char16_t Comb = ' ';  // combinator after this compound (toward the subject)
};

// The compounds of one selector, ancestors first; false when a combinator
// has nothing on one of its sides.
bool SplitCompounds(UStringView S, std::vector<TCompound>& AOut) {
  // A compound is the run of characters between combinators (white space
  // inside a pseudo-class argument included): [Start, I).
  size_t Start = UStringView::npos;
  // Stays 0 for plain white space, which becomes a descendant combinator only once another
  // compound follows.
  char16_t Pending = 0;  // a combinator seen since the last compound
  int Depth = 0;  // inside the parentheses of a pseudo-class argument
  // Runs one step past the end with C = 0, so the last compound is closed by the same code as the
  // others.
  for (size_t I = 0; I <= S.size(); ++I) {
    const char16_t C = I < S.size() ? S[I] : 0;
    if (C == '(') ++Depth;
    else if (C == ')' && Depth > 0) --Depth;
    // Within parentheses combinator characters are plain text, as the plus sign in
    // ":nth-child(2n+1)". The end of the text still gets through, so an unclosed parenthesis does
    // not lose the compound.
    if (Depth > 0 && C != 0) {
      if (Start == UStringView::npos) Start = I;
      continue;
    }
    if (C == 0 || IsSpace(C) || C == '>' || C == '+' || C == '~') {
      if (Start != UStringView::npos) {
        if (!AOut.empty()) AOut.back().Comb = Pending ? Pending : u' ';
        else if (Pending) return false;
        AOut.push_back({S.substr(Start, I - Start), u' '});
        Start = UStringView::npos;
        Pending = 0;
      }
      if (C == '>' || C == '+' || C == '~') {
        // Two combinators in a row, as in "a > > b".
        if (Pending) return false;
        Pending = C;
      }
      continue;
    }
    if (Start == UStringView::npos) Start = I;
  }
  // A combinator left over, as in "a >", or no compound at all fails here.
  return Pending == 0 && !AOut.empty();
}

// The last "#" or "." decides: "#main" is an id, "p.note" an element with a class.
TQmCSSSelectorType TypeOf(UStringView ACompound) {
  const size_t H = ACompound.find_last_of(u"#.");
  if (H == UStringView::npos) return acstElement;
  const bool Id = ACompound[H] == '#';
  if (H == 0) return Id ? acstId : acstClass;
  return Id ? acstElementId : acstElementClass;
}

// Weights are 10000 for an id, 100 for a class or pseudo part and 1 for an element: "ul.nav:hover"
// gives 1 + 100 + 100 = 201. They add up to a plain number, which DoRule sums over the ancestors.
int SpecificityOf(UStringView ACompound) {
  int S = 0;
  bool Elem = !ACompound.empty() && ACompound[0] != '#' && ACompound[0] != '.' && ACompound[0] != ':' &&
              ACompound[0] != '*';
  for (size_t I = 0; I < ACompound.size(); ++I) {
    if (ACompound[I] == '#') S += 10000;
    else if (ACompound[I] == '.') S += 100;
    else if (ACompound[I] == ':') {
      S += 100;
      // The second colon of "::before" is skipped, so a pseudo-element counts once.
      if (I + 1 < ACompound.size() && ACompound[I + 1] == ':') ++I;
    }
  }
  return S + (Elem ? 1 : 0);
}

}  // namespace

void TQmCSSParser::DoRule(UStringView ASelectors, UStringView ADeclarations) {
  const UString SelText = AsciiLower(TrimView(ASelectors));
  const UStringView Decls = TrimView(ADeclarations);
  FCurrSel = nullptr;
  // The first selector accepted from the list owns the properties. The declarations are read once,
  // for it, and the others share the result; if the first one is skipped, the next becomes the
  // owner.
  TQmCSSSelector* Owner = nullptr;
  // Taken once per rule, so all selectors of a list have the same place in the cascade.
  const int Order = FCSS ? FCSS->NextOrder() : 0;
  std::vector<TCompound> Parts;
  EachOutside(SelText, [](char16_t C) { return C == ','; }, [&](UStringView One) {
    One = TrimView(One);
    Parts.clear();
    if (One.empty() || !SplitCompounds(One, Parts)) return;
    // Keeps the combinator chain bounded; longer selectors are dropped, not shortened.
    if (static_cast<int>(Parts.size()) > QmCSSMaxCombinators + 1) return;
    // The last compound names the element the rule styles, and the selector is filed under it; its
    // ancestors become the combinator chain.
    const UStringView Subject = Parts.back().Text;
    if (Subject.find(u'[') != UStringView::npos) return;  // attribute selectors are not supported
    UString Name(Subject);
    TQmCSSPseudoType Pseudo = acptNone;
    UString Argument;
    const size_t FirstColon = Subject.find(u':', 1);
    if (FirstColon != UStringView::npos) {
      UString P(Subject.substr(Subject.rfind(u':') + 1));
      const size_t Open = P.find(u'(', 1);
      // For "li:lang(en)" P starts as "lang(en)", Argument becomes "en" and P is cut to "lang". An
      // argument without its closing parenthesis reads as empty.
      if (Open != UString::npos) {
        const size_t Close = P.find(u')', Open);
        Argument = Close == UString::npos ? UString() : P.substr(Open + 1, Close - Open - 1);
        P.resize(Open);
      }
      int K = 0;
      // Starts at 1 because 0 is acptNone, which leaves K = 0 free to mean that nothing matched.
      for (int I = 1; I < QmCSSPseudoTypeCount; ++I)
        if (P == QmCSSPseudoTypeNames[I]) K = I;
      if (K == 0) return;  // an unknown pseudo part skips the selector
      Pseudo = static_cast<TQmCSSPseudoType>(K);
      Name.resize(FirstColon);
    }
    if (!FCSS) return;
    TQmCSSSelector* Sel = FCSS->AddSelector(Name, Owner);
    Sel->SetPseudo(Pseudo, Argument);
    Sel->FOrder = Order;
    // Computed from the whole subject, so a pseudo part counts although it was cut from the name.
    int Spec = SpecificityOf(Subject);
    FCurrSel = Sel;
    if (!Owner) {
      Owner = Sel;
      // Writes to FCurrSel, so it must come after the assignment above.
      DoDeclarations(Decls);
    }
    // The ancestors, nearest first.
    TQmCSSCombinator* Step = nullptr;
    // Starts at the compound before the subject and ends at index 0. For "body div > p" it adds
    // "div" with '>', then "body" with a space.
    for (size_t I = Parts.size() - 1; I-- > 0;) {
      const TCompound& A = Parts[I];
      Spec += SpecificityOf(A.Text);
      Step = Step ? Step->AddParent(A.Comb) : Sel->AddCombinator(A.Comb);
      Step->FSelType = TypeOf(A.Text);
      if (Step->FSelType == acstId || Step->FSelType == acstClass) {
        // Stored without its sign, which the selector type already tells; FullName puts it back.
        Step->FName = A.Text.substr(1);
        continue;
      }
      UStringView Look = A.Text;
      const size_t Cut = A.Text.find_last_of(u"#.");
      const bool Cutting = Cut != UStringView::npos && Cut > 0;
      // "div.note" is looked up as "div", so that the tag is known apart from its class or id.
      if (Cutting) Look = Look.substr(0, Cut);
      const int Tag = QMVHtmlTagIndex(Look);
      if (Tag >= 0) {
        Step->FTag = Tag;
        // A plain element leaves the name empty and is known by its tag alone; with a class or id
        // the whole compound is kept.
        if (Cutting) Step->FName = A.Text;
      } else {
        // Recorded as an error, but the selector itself stays.
        AddError(u"Unknown Element: " + UString(Look));
        // Names outside the vocabulary (HTML5's section, nav, ...) still
        // match elements of that name.
        if (Look.find(u':') == UStringView::npos && !Look.empty() && Look != u"*") {
          Step->FTag = QMVHTagNone;
          Step->FName = A.Text;
        }
      }
    }
    // Set last, once every ancestor has added its share.
    Sel->FSpecificity = Spec;
  });
  FCurrSel = nullptr;
}

void TQmCSSParser::DoDeclarations(UStringView AText) {
  EachOutside(AText, [](char16_t C) { return C == ';'; }, [this](UStringView Part) {
    Part = TrimView(Part);
    bool Important = false;
    // Space is allowed on both sides of the mark, so "red ! important" counts. Any other text
    // after it leaves the value as it stands.
    const size_t Bang = Part.rfind(u'!');
    if (Bang != UStringView::npos && AsciiLower(TrimView(Part.substr(Bang + 1))) == u"important") {
      Important = true;
      Part = TrimView(Part.substr(0, Bang));
    }
    // The first colon ends the name, so later ones, as in a url(), stay in the value.
    const size_t Colon = Part.find(u':');
    if (Colon == UStringView::npos) return;
    const UStringView Name = TrimView(Part.substr(0, Colon));
    const UStringView Value = TrimView(Part.substr(Colon + 1));
    if (Name.empty() || Value.empty() || Name.size() > 64) return;
    const char16_t F = Name[0];
    // Names that start with a hyphen, such as those with a vendor prefix, are skipped along with
    // other odd starts.
    if (!((F >= 'a' && F <= 'z') || (F >= 'A' && F <= 'Z') || (F >= '0' && F <= '9'))) return;
    const TQmCSSProp Id = G_CSSPropNames().Find(Name);
    // Unknown properties are passed over without an error, unlike unknown values.
    if (Id == qmcpUNDEFINED) return;
    DoValue(Id, Value, Important);
  });
}

namespace {

// Stores one classified value; false for the kinds that store nothing.
bool Store(TQmCSSProperties& AProps, TQmCSSProp AMulti, TQmCSSProp AProp, const TQmCSSParsedValue& V,
           bool AImportant) {
  TQmCSSPropValue* R = nullptr;
  switch (V.Kind) {
    case qmcvCOLOR: R = AProps.AddColor(AMulti, AProp, V.Int); break;
    // Zero has no unit, so it is stored as an integer; readers that expect a float have to check
    // ValType.
    case qmcvZERO: R = AProps.AddInteger(AMulti, AProp, 0, qmcvDEFAULTVAL); break;
    case qmcvLENGTH: R = AProps.AddFloat(AMulti, AProp, V.Float, qmcvLENGTH, V.Unit); break;
    // The number is kept as written, 50 for 50%; the percent sign survives only in ValUnit.
    case qmcvPERCENT: R = AProps.AddFloat(AMulti, AProp, V.Float, qmcvPERCENT, qmcuNone_); break;
    case qmcvFLOAT: R = AProps.AddFloat(AMulti, AProp, V.Float, qmcvDEFAULTVAL, qmcuNone_); break;
    case qmcvSTRING:
    case qmcvURL: R = AProps.AddString(AMulti, AProp, V.Text); break;
    case qmcvSTRINGLIST: R = AProps.AddStrings(AMulti, AProp, V.Text); break;
    case qmcvSHAPE:
    case qmcvURLLIST:
    case qmcvVARSTART:
    case qmcvBROWSER:
    case qmcvDEFAULTVAL: return false;
    default:
      // Keywords are stored in the unit field with the number 0. This relies on the enum holding
      // all keywords up to qmcvINITIAL.
      if (V.Kind <= qmcvINITIAL) R = AProps.AddInteger(AMulti, AProp, 0, V.Kind);
      break;
  }
  // Set afterwards, because the Add methods take no importance.
  if (R) R->Important = AImportant;
  return R != nullptr;
}

// A numeric font weight as its keyword ("100" ... "900").
bool WeightKeyword(TQmCSSParsedValue& V) {
  // A bare 0 has the kind qmcvZERO, so it is refused along with numbers outside 1 to 1000.
  if (V.Kind != qmcvFLOAT || V.Float < 1 || V.Float > 1000) return false;
  // Rounds to the nearest hundred: 360 gives 4 and so 400. The clamp lifts 40 to 100 and lowers
  // 1000 to 900.
  const int H = std::clamp(static_cast<int>(std::nearbyint(V.Float / 100)), 1, 9);
  // Needs qmcv100 to qmcv900 to follow one another in the enum. V is changed in place.
  V.Kind = static_cast<TQmCSSValue>(qmcv100 + H - 1);
  return true;
}

}  // namespace

void TQmCSSParser::DoValue(TQmCSSProp AProp, UStringView AValue, bool AImportant) {
  const TQmCSSPropNames& Names = G_CSSPropNames();
  const TQmCSSPropType T = Names.ValType(AProp);
  if (FCurrSel) FCurrSel->SetPropType(T);
  TQmCSSProperties& Props = *FCurrSel->Props();
  switch (T) {
    case qmcptSIMPLE: {
      TQmCSSParsedValue V = QmCSSClassify(AValue);
      if (AProp == qmcpFONT_WEIGHT) WeightKeyword(V);
      // A value must be well formed and of a kind this property accepts; a bad one is reported and
      // nothing is stored.
      if (V.Valid && Names.WantThis(AProp, V.Kind)) {
        Store(Props, qmcpNONE, AProp, V, AImportant);
      } else {
        AddError(u"Unknown value " + UString(AValue) + u" for property " + PropName(AProp));
      }
      break;
    }
    case qmcptMULTI: DoMulti(AProp, AValue, AImportant); break;
    case qmcptCOMPLEX:
      if (AProp == qmcpFONT) {
        DoFont(AValue, AImportant);
      } else if (AProp == qmcpBACKGROUND) {
        // Only the colour of the shorthand is used.
        for (UStringView Tok : Tokens(AValue)) {
          const TQmCSSParsedValue V = QmCSSClassify(Tok);
          if (V.Kind == qmcvCOLOR && V.Valid) {
            Store(Props, qmcpNONE, qmcpBACKGROUND_COLOR, V, AImportant);
            break;
          }
        }
        // The shorthand leaves an entry of its own, whether or not one of its tokens was a colour.
        Props.AddString(qmcpNONE, qmcpBACKGROUND, UString())->Important = AImportant;
      }
      break;
    default: break;
  }
}

void TQmCSSParser::DoMulti(TQmCSSProp AProp, UStringView AValue, bool AImportant) {
  const TQmCSSPropNames& Names = G_CSSPropNames();
  TQmCSSProperties& Props = *FCurrSel->Props();
  // The shorthand's own entry has the same id in MultiId and PropId, and goes in before its parts.
  Props.AddInteger(AProp, AProp, 0, qmcvDEFAULTVAL)->Important = AImportant;
  const int Parts = Names.ValCount(AProp);
  // Used marks the parts already filled, so a second value of the same kind moves on to the next
  // part that accepts it. Given keeps the values for copying to missing margin and padding sides.
  std::vector<bool> Used(static_cast<size_t>(Parts), false);
  std::vector<TQmCSSParsedValue> Given(static_cast<size_t>(Parts));
  int Count = 0;
  for (UStringView Tok : Tokens(AValue)) {
    if (Count++ >= kMaxTokens) break;
    TQmCSSParsedValue V = QmCSSClassify(Tok);
    bool Taken = false;
    for (int I = 0; I < Parts && V.Valid; ++I) {
      const TQmCSSProp P = Names.MultiValType(AProp, I);
      // Each token goes to the first free part that accepts its kind. Values of different kinds
      // may therefore come in any order, while the like values of a margin fill its sides in turn.
      if (Used[static_cast<size_t>(I)] || !Names.WantThis(P, V.Kind)) continue;
      if (Store(Props, AProp, P, V, AImportant)) {
        Used[static_cast<size_t>(I)] = true;
        Given[static_cast<size_t>(I)] = V;
      }
      Taken = true;
      break;
    }
    if (!Taken) AddError(u"Multi prop " + PropName(AProp) + u" has missmatch value " + UString(Tok));
  }
  if (AProp == qmcpMARGIN || AProp == qmcpPADDING) {
    // One to four values: top, right, bottom, left, the missing sides copied
    // from their opposites (one value sets all four).
    int K = 0;
    while (K < 4 && Used[static_cast<size_t>(K)]) ++K;
    // With no value there is nothing to copy, and with four nothing is missing.
    if (K == 0 || K == 4) return;
    // Row K tells which given side fills each one. For "1px 2px" K is 2, so bottom copies side 0
    // (1px) and left copies side 1 (2px).
    const int From[4][4] = {{}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}};
    for (int I = K; I < 4; ++I)
      if (!Used[static_cast<size_t>(I)])
        Store(Props, AProp, Names.MultiValType(AProp, I), Given[static_cast<size_t>(From[K][I])], AImportant);
  }
}

void TQmCSSParser::DoFont(UStringView AValue, bool AImportant) {
  TQmCSSProperties& Props = *FCurrSel->Props();
  Props.AddInteger(qmcpFONT, qmcpFONT, 0, qmcvDEFAULTVAL)->Important = AImportant;
  // [style] [variant] [weight] size[/line-height] family, as CSS writes it;
  // everything after the size is the family list.
  const std::vector<UStringView> Toks = Tokens(AValue);
  for (size_t I = 0; I < Toks.size() && I < static_cast<size_t>(kMaxTokens); ++I) {
    UStringView Tok = Toks[I];
    // Only the part before the slash is classified: "12px/14px" gives the size 12px, and the line
    // height is not stored. The search starts at 1 so that the size is not empty.
    const size_t Slash = Tok.find(u'/', 1);
    TQmCSSParsedValue V = QmCSSClassify(Slash == UStringView::npos ? Tok : Tok.substr(0, Slash));
    // WeightKeyword turns V into the keyword as it tests it. It comes before the size test, so a
    // bare number from 1 to 1000 is a weight here.
    if (V.Kind == qmcvBOLD || V.Kind == qmcvBOLDER || V.Kind == qmcvLIGHTER || WeightKeyword(V)) {
      Store(Props, qmcpFONT, qmcpFONT_WEIGHT, V, AImportant);
    } else if (V.Kind == qmcvITALIC || V.Kind == qmcvOBLIQUE) {
      Store(Props, qmcpFONT, qmcpFONT_STYLE, V, AImportant);
    } else if (V.Kind == qmcvSMALL_CAPS) {
      Store(Props, qmcpFONT, qmcpFONT_VARIANT, V, AImportant);
    } else if (V.Kind == qmcvNORMAL || V.Kind == qmcvINHERIT) {
      // "normal" could stand for the style, the variant or the weight, so it sets none of them.
      continue;
    } else if (V.Kind == qmcvLENGTH || V.Kind == qmcvPERCENT ||
               G_CSSPropNames().WantThis(qmcpFONT_SIZE, V.Kind)) {
      Store(Props, qmcpFONT, qmcpFONT_SIZE, V, AImportant);
    } else if (V.Kind == qmcvSTRING || V.Kind == qmcvSTRINGLIST) {
      // The family: this token and all that follow it.
      const size_t At = static_cast<size_t>(Tok.data() - AValue.data());
      // Tokens are slices of AValue, so the pointer difference gives the place where the family
      // starts. In "bold 12px Times New Roman" the rest is "Times New Roman", spaces included.
      const UStringView Rest = TrimView(AValue.substr(At));
      TQmCSSParsedValue F = QmCSSClassify(Rest);
      // Without a comma the rest is one family name, whatever else it may look like to
      // QmCSSClassify.
      if (F.Kind != qmcvSTRINGLIST) {
        F.Kind = qmcvSTRING;
        F.Text = Unquote(Rest);
      }
      Store(Props, qmcpFONT, qmcpFONT_FAMILY, F, AImportant);
      break;
    }
  }
}

// Reads bare declarations with no selector or braces, as in a style attribute. They go to a
// selector of their own, so no style sheet is needed; DoRule, by contrast, stores nothing without
// one.
void TQmCSSParser::ParseInline(UStringView AValue) {
  InitCSS(true);
  FInline = std::make_unique<TQmCSSSelector>(u"inline");
  FCurrSel = FInline.get();
  DoDeclarations(AValue);
}

void TQmCSSParser::LoadFromStream(TStream& AStream) {
  std::string Bytes;
  char Buf[65536];
  for (int64_t N; (N = AStream.Read(Buf, sizeof Buf)) > 0;) {
    Bytes.append(Buf, static_cast<size_t>(N));
    // Checked after each block, so an oversized stream is given up at most 64 KB past the limit
    // instead of being read to its end.
    if (Bytes.size() > QMVHtmlMaxBytes) throw EQMVError(ekLimit, u"Style sheet is too large");
  }
  Parse(QMVHtmlDecodeBytes(Bytes, 0));
}

void TQmCSSParser::LoadFromFile(const UString& AFileName) {
  TFileStream F(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(F);
}

std::unique_ptr<TQmCSSSelector> QmCSSParseInline(UStringView AText) {
  TQmCSSParser P(nullptr);
  P.ParseInline(AText);
  // Hands over the selector together with the properties it owns, so the result outlives the local
  // parser.
  return P.TakeInline();
}

// ---------------------------------------------------------------------------
// units

double CSSPropSizeToPt(const TQmCSSPropSize& ASize) {
  // A point is 1/72 inch, so 2.54 cm gives 72. An em has no fixed size and passes through
  // unchanged, as do points and percentages; resolve it first with CSSGetPtSizeByUnit.
  switch (ASize.Unit_) {
    case qmcuIN: return ASize.Value * 72;
    case qmcuCM: return ASize.Value / 2.54 * 72;
    case qmcuMM: return ASize.Value / 25.4 * 72;
    // An ex is counted as a fixed 2 points, whatever the font.
    case qmcuEX: return ASize.Value * 2;
    case qmcuPica: return ASize.Value * 12;
    case qmcuPX: return ASize.Value * 0.75;  // 96 pixels to the inch
    default: return ASize.Value;
  }
}

double CSSGetPtSizeByUnit(double AValue, TQmCSSUnit AUnit, double AEmSize, int ADPI) {
  if (AUnit == qmcuEM) return AEmSize * AValue;
  // At 120 dots per inch 20 pixels are 12 points. A resolution of 0 or less falls back to 96.
  if (AUnit == qmcuPX) return ADPI > 0 ? AValue / ADPI * 72 : AValue * 0.75;
  return CSSPropSizeToPt({AUnit, AValue});
}

// Goes through points: 12 points at 96 dots per inch are 16 pixels. Pixel values come back
// unchanged at a positive ADPI, and an ADPI of 0 gives 0.
double CSSGetPixSizeByUnit(double AValue, TQmCSSUnit AUnit, double AEmSize, int ADPI) {
  return CSSGetPtSizeByUnit(AValue, AUnit, AEmSize, ADPI) * ADPI / 72;
}

}  // namespace qmv
