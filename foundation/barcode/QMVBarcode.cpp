// The barcode type table, the encoder's common steps and the module alphabet.
#include "foundation/barcode/QMVBarcode.h"

#include <cmath>

#include "foundation/barcode/QMVBarcodeEncode.h"
#include "platform/QMVError.h"

namespace qmv {

// Rows follow the order of TQMVBarcodeType: MakeData indexes the table by type, and
// QMVBarcodeTypeByName casts the row number back to one. A true num makes MakeData trim the text
// and insist on digits.
const TBCdata QMVBarcodeNames[QMVBarcodeTypeCount] = {
    {u" Unknown ", true},      {u"2_5_interleaved", true}, {u"2_5_industrial", true},
    {u"2_5_matrix", true},     {u"Code39", false},         {u"Code39_Extended", false},
    {u"Code128A", false},      {u"Code128B", false},       {u"Code128C", false},
    {u"Code93", false},        {u"Code93_Extended", false}, {u"MSI", true},
    {u"PostNet", true},        {u"Codebar", false},        {u"EAN8", true},
    {u"EAN13", true},          {u"UPC_A", true},           {u"UPC_E0", true},
    {u"UPC_E1", true},         {u"UPC_Supp2", true},       {u"UPC_Supp5", true},
    {u"EAN128A", false},       {u"EAN128B", false},        {u"EAN128C", true},
    {u"QR", false},
};

// Same order as the enumeration, one factor per type.
const double QMVBarcodeTextWidthAdjust[QMVBarcodeTypeCount] = {
    1.0, 0.9, 0.5, 0.75, 0.5, 0.5, 0.5, 0.5, 0.75, 0.6, 0.6, 0.6, 0.5,
    0.7, 1.0, 1.0, 1.0, 1.0, 1.0, 0.8, 0.8, 0.4, 0.4, 0.6, 1.0,
};

TQMVBarcodeType QMVBarcodeTypeByName(UStringView Name) {
  const UString lower = LowerCase(Name);
  for (int i = 0; i < QMVBarcodeTypeCount; ++i)
    if (LowerCase(QMVBarcodeNames[i].Name) == lower) return static_cast<TQMVBarcodeType>(i);
  return abctUnknown;
}

namespace barcode {

// One row per digit 0 to 9; two of the five elements are wide (W), the others narrow (N).
const char* const kPattern2of5[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                      "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

bool AllDigits(UStringView text) {
  // Empty text must not pass: Modulo10Digit would give it the check digit '0'.
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Weights 3 and 1 alternate from the rightmost digit. For "123" the sum is 3*3 + 2*1 + 1*3 = 14,
// and 10 - 4 gives '6'. The outer % 10 turns a result of 10 into 0 when the sum is a multiple of
// ten. The caller must pass digits only.
char16_t Modulo10Digit(UStringView digits) {
  int sum = 0;
  bool three = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, three = !three)
    sum += DigitOf(*it) * (three ? 3 : 1);
  return static_cast<char16_t>(u'0' + (10 - sum % 10) % 10);
}

UString WidthsToModules(std::string_view widths) {
  UString out;
  out.reserve(widths.size());
  // Even positions are bars ('5' to '8'), odd ones spaces ('0' to '3'), so the widths must begin
  // with a bar and hold only '1' to '4'. "212222" becomes "606161".
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i] - '1';  // 0..3
    out.push_back(static_cast<char16_t>((i % 2 == 0 ? u'5' : u'0') + w));
  }
  return out;
}

}  // namespace barcode

namespace {

// Lower bound of the Ratio clamp of a type (the upper one is always 3.0); 0 for
// types whose Ratio is kept as set.
double RatioLowerBound(TQMVBarcodeType t) {
  switch (t) {
    case abct2_5_interleaved:
    case abct2_5_industrial:
    case abct39:
    case abct39Extended:
    case abctCodabar:
    case abctEAN8:
    case abctEAN13:
    case abctUPC_A:
    case abctUPC_E0:
    case abctUPC_E1:
    case abctUPC_Supp2:
    case abctUPC_Supp5:
      return 2.0;
    case abct2_5_matrix:
      return 2.25;
    default:
      return 0.0;
  }
}

// Symbologies whose elements are 1 to 4 modules wide by definition; a
// wide-to-narrow ratio does not apply to them.
bool UsesModuleWidths(TQMVBarcodeType t) {
  // The EAN and UPC types appear here and in RatioLowerBound: their FRatio is still clamped, but
  // their widths come from FModul alone.
  switch (t) {
    case abct128A:
    case abct128B:
    case abct128C:
    case abct93:
    case abct93Extended:
    case abctEAN8:
    case abctEAN13:
    case abctUPC_A:
    case abctUPC_E0:
    case abctUPC_E1:
    case abctUPC_Supp2:
    case abctUPC_Supp5:
    case abctEAN128A:
    case abctEAN128B:
    case abctEAN128C:
      return true;
    default:
      return false;
  }
}

}  // namespace

TQMVBarcode::TQMVBarcode() = default;

void TQMVBarcode::SetText(UStringView Value) {
  // The temporary copy is finished before FText changes, so Value may view FText itself, as when a
  // barcode is assigned to itself.
  FText = UString(Value);
  FTextCS = FText;
}

// FModules is not copied; it matches the new settings only after MakeData or Width has run.
void TQMVBarcode::Assign(const TQMVBarcode& Source) {
  SetText(Source.FText);
  FModul = Source.FModul;
  FRatio = Source.FRatio;
  FType = Source.FType;
  FCheckSum = Source.FCheckSum;
  FCheckSumMethod = Source.FCheckSumMethod;
  FValid = false;
}

UString TQMVBarcode::Fail() {
  FValid = false;
  return UString();
}

bool TQMVBarcode::MakeModules() {
  const double lower = RatioLowerBound(FType);
  if (lower > 0) {
    if (FRatio < lower) FRatio = lower;
    if (FRatio > 3.0) FRatio = 3.0;
  }
  // The widths are kept in signed bytes: every one must lie within 1..127.
  if (FModul < 1 || FModul > 127) return false;
  double wide = UsesModuleWidths(FType) ? 2.0 * FModul : std::nearbyint(FModul * FRatio);
  // The widest element is twice wide, so wide may reach 63. The test runs on the double, before a
  // value too large for int could be cast.
  if (!(wide >= 1.0 && wide * 2.0 <= 127.0)) return false;  // also rejects NaN
  const int w = static_cast<int>(wide);
  // FModul 2 with ratio 2.5 gives widths 2, 5, 7 and 10; the third is 15 / 2 rounded down.
  FModules[0] = static_cast<int8_t>(FModul);
  FModules[1] = static_cast<int8_t>(w);
  FModules[2] = static_cast<int8_t>(w * 3 / 2);
  FModules[3] = static_cast<int8_t>(w * 2);
  return true;
}

UString TQMVBarcode::DoCheckSumming(UStringView data) const {
  UString out(data);
  if (FCheckSumMethod == csmModulo10 && barcode::AllDigits(data)) out.push_back(barcode::Modulo10Digit(data));
  return out;
}

bool TQMVBarcode::DoChecksum(int n) {
  // With n = 3, "123" becomes "1236" and is valid. Text that already holds n + 1 digits is
  // refused, as is any text when no check digit gets appended.
  FTextCS = FText;
  if (FCheckSum && static_cast<int>(FText.size()) == n) FTextCS = DoCheckSumming(FTextCS);
  // The encoders read n digits and a check digit; without one there is nothing to encode.
  FValid = static_cast<int>(FText.size()) == n && static_cast<int>(FTextCS.size()) == n + 1;
  return FValid;
}

UString TQMVBarcode::MakeData() {
  // The outcome is only kept here, so that a wrong type raises its error below before bad widths
  // are reported as a plain failure.
  const bool modulesOk = MakeModules();
  if (QMVBarcodeNames[FType].num) {
    FText = Trim(FText);
    UString digits = FText;
    // FNC1 markers are not digits, so they are taken out of a copy for the test below; FText keeps
    // them for Code_128.
    if (FType == abctEAN128C)
      for (size_t p; (p = digits.find(barcode::kFNC1Marker)) != UString::npos;)
        digits.erase(p, barcode::kFNC1Marker.size());
    for (char16_t c : digits)
      if (!barcode::IsDigit(c)) return Fail();
  }
  // Set before the encoders run, because they report failure by clearing it through Fail or
  // DoChecksum.
  FValid = true;
  if (FType == abctUnknown || FType == abctQR) throw EQMVError(u"TQMVBarcode: wrong BarcodeType");
  if (!modulesOk || FText.empty() || FText.size() > static_cast<size_t>(QMVBarcodeMaxText)) return Fail();
  UString modules;
  switch (FType) {
    case abct2_5_interleaved: modules = Code_2_5_interleaved(); break;
    case abct2_5_industrial: modules = Code_2_5_industrial(); break;
    case abct2_5_matrix: modules = Code_2_5_matrix(); break;
    case abct39: modules = Code_39(); break;
    case abct39Extended: modules = Code_39Extended(); break;
    case abct128A:
    case abct128B:
    case abct128C:
    case abctEAN128A:
    case abctEAN128B:
    case abctEAN128C: modules = Code_128(); break;
    case abct93: modules = Code_93(); break;
    case abct93Extended: modules = Code_93Extended(); break;
    case abctMSI: modules = Code_MSI(); break;
    case abctPostNet: modules = Code_PostNet(); break;
    case abctCodabar: modules = Code_Codabar(); break;
    case abctEAN8: modules = Code_EAN8(); break;
    case abctEAN13: modules = Code_EAN13(); break;
    case abctUPC_A: modules = Code_UPC_A(); break;
    case abctUPC_E0: modules = Code_UPC_E0(); break;
    case abctUPC_E1: modules = Code_UPC_E1(); break;
    case abctUPC_Supp2: modules = Code_Supp2(); break;
    case abctUPC_Supp5: modules = Code_Supp5(); break;
    default: return Fail();
  }
  if (!FValid) return UString();
  return modules;
}

// The character's group picks the kind and its offset in the group the width: with FModules {1, 2,
// 3, 4}, '7' is a black bar 3 wide. The widths are those of the last successful MakeModules.
void TQMVBarcode::OneBarProps(char16_t code, int& Width, TfrxBarLineType& lt) const {
  if (code >= u'0' && code <= u'3') {
    Width = FModules[code - u'0'];
    lt = white;
  } else if (code >= u'5' && code <= u'8') {
    Width = FModules[code - u'5'];
    lt = black;
  } else if (code >= u'A' && code <= u'D') {
    Width = FModules[code - u'A'];
    lt = black_half;
  } else {
    throw EQMVError(u"TQMVBarcode: internal Error");
  }
}

// Encodes afresh on each call, so it also updates FValid and raises what MakeData raises; text
// that can't be encoded measures 0. With FModules {1, 2, 3, 4}, "606161" adds up to 11.
int TQMVBarcode::Width() {
  const UString data = MakeData();
  int total = 0;
  for (char16_t c : data) {
    int w = 0;
    TfrxBarLineType lt;
    OneBarProps(c, w, lt);
    total += w;
  }
  return total;
}

void TQMVBarcode::DoLines(UStringView Data, std::vector<int32_t>& ALines) const {
  ALines.clear();
  ALines.reserve(256);
  for (char16_t c : Data) {
    int w = 0;
    TfrxBarLineType lt;
    OneBarProps(c, w, lt);
    const int32_t value = lt == white ? 0 : (lt == black ? 255 : 127);
    ALines.insert(ALines.end(), static_cast<size_t>(w), value);
  }
  // The list is thus one entry longer than the total width: with FModules {1, 2, 3, 4}, "60" gives
  // 255, 255, 0 and this 0. Empty Data gives a single 0.
  ALines.push_back(0);
}

}  // namespace qmv
