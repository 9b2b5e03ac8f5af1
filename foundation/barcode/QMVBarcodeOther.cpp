// The 2 of 5 codes, MSI, POSTNET and Codabar.
#include "foundation/barcode/QMVBarcode.h"
#include "foundation/barcode/QMVBarcodeEncode.h"

namespace qmv {

using barcode::Add;
using barcode::DigitOf;
using barcode::kPattern2of5;

namespace {

// Five bars a digit, 1 a full bar and 0 a half bar.
const char* const kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                  "01010", "01100", "10001", "10010", "10100"};

constexpr UStringView kCodabarChars = u"0123456789-$:/.+ABCD";
// Seven elements, bar first: '5'/'6' narrow/wide bar, '0'/'1' narrow/wide space.
const char* const kCodabar[20] = {"5050516", "5050615", "5051506", "6150505", "5060515", "6050515", "5150506",
                                  "5150605", "5160505", "6051505", "5051605", "5061505", "6050606", "6060506",
                                  "6060605", "5060606", "5061515", "5151506", "5051516", "5051615"};

// The MSI modulo-10 check digit: the digits at odd positions counted from the
// right are doubled and the digits of the products summed with the other
// digits (the Luhn scheme, as the published MSI examples show).
int MsiCheckDigit(UStringView digits) {
  int sum = 0;
  bool doubled = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
    const int d = DigitOf(*it);
    sum += doubled ? (2 * d) / 10 + (2 * d) % 10 : d;
  }
  return (10 - sum % 10) % 10;
}

void AddMsiDigit(UString& s, int d) {
  for (int bit = 3; bit >= 0; --bit) Add(s, (d >> bit) & 1 ? "60" : "51");
}

}  // namespace

UString TQMVBarcode::Code_2_5_interleaved() {
  if (FCheckSum && FText.size() % 2 == 1) {
    FText = DoCheckSumming(FText);
    FTextCS = FText;
  }
  // Digits are encoded in pairs: an unpaired last digit cannot be carried.
  if (FText.size() % 2 == 1) return Fail();
  UString s;
  Add(s, "5050");
  for (size_t i = 0; i + 1 < FText.size(); i += 2) {
    const char* first = kPattern2of5[DigitOf(FText[i])];
    const char* second = kPattern2of5[DigitOf(FText[i + 1])];
    for (int e = 0; e < 5; ++e) {
      s.push_back(first[e] == 'W' ? u'6' : u'5');
      s.push_back(second[e] == 'W' ? u'1' : u'0');
    }
  }
  Add(s, "605");
  return s;
}

UString TQMVBarcode::Code_2_5_industrial() {
  UString s;
  Add(s, "55055050");
  for (char16_t c : FText) {
    const char* p = kPattern2of5[DigitOf(c)];
    for (int e = 0; e < 5; ++e) Add(s, p[e] == 'W' ? "60" : "50");
  }
  Add(s, "55050550");
  return s;
}

UString TQMVBarcode::Code_2_5_matrix() {
  UString s;
  Add(s, "705050");
  for (char16_t c : FText) {
    const char* p = kPattern2of5[DigitOf(c)];
    for (int e = 0; e < 5; ++e) {
      const bool wide = p[e] == 'W';
      if (e % 2 == 0)
        s.push_back(wide ? u'6' : u'5');  // elements 1, 3, 5: bars
      else
        s.push_back(wide ? u'1' : u'0');
    }
    Add(s, "0");
  }
  Add(s, "70505");
  return s;
}

UString TQMVBarcode::Code_MSI() {
  UString s;
  Add(s, "60");
  for (char16_t c : FText) AddMsiDigit(s, DigitOf(c));
  AddMsiDigit(s, MsiCheckDigit(FText));
  Add(s, "515");
  return s;
}

UString TQMVBarcode::Code_PostNet() {
  UString s;
  Add(s, "51");
  for (char16_t c : FText)
    for (const char* p = kPostNet[DigitOf(c)]; *p; ++p) Add(s, *p == '1' ? "51" : "A1");
  Add(s, "5");
  return s;
}

UString TQMVBarcode::Code_Codabar() {
  UString s;
  Add(s, kCodabar[16]);  // start 'A'
  Add(s, "0");
  for (char16_t c : FText) {
    const size_t v = kCodabarChars.find(c);
    if (v == UStringView::npos) return Fail();  // not a Codabar character
    Add(s, kCodabar[v]);
    Add(s, "0");
  }
  Add(s, kCodabar[17]);  // stop 'B'
  return s;
}

}  // namespace qmv
