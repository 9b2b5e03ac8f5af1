// EAN-8, EAN-13, UPC-A, UPC-E and the 2- and 5-digit add-ons (ISO/IEC 15420).
#include "foundation/barcode/QMVBarcode.h"
#include "foundation/barcode/QMVBarcodeEncode.h"

namespace qmv {

using barcode::Add;
using barcode::DigitOf;

namespace {

// Element widths of the odd-parity left-hand codes (set A), space first. Set C
// has the same widths bar first; set B is the set C code read backwards.
const char* const kWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                 "1231", "1114", "1312", "1213", "3112"};

enum DigitSet { kSetA, kSetB, kSetC };

// First-digit parity of EAN-13 digits 2-7.
const char* const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E parity by check digit for number system 0 (E = set B, O = set A).
const char* const kUpcEParity[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                     "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
// 5-digit add-on parity by its check value.
const char* const kSupp5Parity[10] = {"EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO",
                                      "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};

void AddDigit(UString& s, DigitSet set, char16_t digit) {
  const char* w = kWidths[DigitOf(digit)];
  for (int i = 0; i < 4; ++i) {
    const int width = (set == kSetB ? w[3 - i] : w[i]) - '1';
    const bool bar = (set == kSetC) == (i % 2 == 0);
    s.push_back(static_cast<char16_t>((bar ? u'5' : u'0') + width));
  }
}

// The UPC-A number (11 digits, no check digit) that six UPC-E digits stand for.
UString ExpandUpcE(char16_t numberSystem, UStringView d) {
  UString a(1, numberSystem);
  switch (d[5]) {
    case u'0':
    case u'1':
    case u'2':
      a += UString{d[0], d[1], d[5]} + u"0000" + UString{d[2], d[3], d[4]};
      break;
    case u'3':
      a += UString{d[0], d[1], d[2]} + u"00000" + UString{d[3], d[4]};
      break;
    case u'4':
      a += UString{d[0], d[1], d[2], d[3]} + u"00000" + UString{d[4]};
      break;
    default:
      a += UString(d.substr(0, 5)) + u"0000" + UString{d[5]};
      break;
  }
  return a;
}

}  // namespace

UString TQMVBarcode::Code_EAN8() {
  if (!DoChecksum(7)) return Fail();
  UString s;
  Add(s, "505");
  for (int i = 0; i < 4; ++i) AddDigit(s, kSetA, FTextCS[i]);
  Add(s, "05050");
  for (int i = 4; i < 8; ++i) AddDigit(s, kSetC, FTextCS[i]);
  Add(s, "505");
  return s;
}

UString TQMVBarcode::Code_EAN13() {
  if (!DoChecksum(12)) return Fail();
  const char* parity = kEan13Parity[DigitOf(FTextCS[0])];
  UString s;
  Add(s, "505");
  for (int i = 1; i < 7; ++i) AddDigit(s, parity[i - 1] == 'A' ? kSetA : kSetB, FTextCS[i]);
  Add(s, "05050");
  for (int i = 7; i < 13; ++i) AddDigit(s, kSetC, FTextCS[i]);
  Add(s, "505");
  return s;
}

UString TQMVBarcode::Code_UPC_A() {
  if (!DoChecksum(11)) return Fail();
  UString s;
  Add(s, "505");
  for (int i = 0; i < 6; ++i) AddDigit(s, kSetA, FTextCS[i]);
  Add(s, "05050");
  for (int i = 6; i < 12; ++i) AddDigit(s, kSetC, FTextCS[i]);
  Add(s, "505");
  return s;
}

UString TQMVBarcode::Code_UPC_E0() { return Code_UPC_E(false); }
UString TQMVBarcode::Code_UPC_E1() { return Code_UPC_E(true); }

UString TQMVBarcode::Code_UPC_E(bool numberSystem1) {
  FTextCS = FText;
  if (FText.size() != 6 || !FCheckSum || FCheckSumMethod != csmModulo10) return Fail();
  // The check digit belongs to the UPC-A number the six digits stand for.
  const char16_t check = barcode::Modulo10Digit(ExpandUpcE(numberSystem1 ? u'1' : u'0', FText));
  FTextCS = FText + check;
  const char* parity = kUpcEParity[DigitOf(check)];
  UString s;
  Add(s, "505");
  for (int i = 0; i < 6; ++i) {
    const bool even = (parity[i] == 'E') != numberSystem1;
    AddDigit(s, even ? kSetB : kSetA, FText[i]);
  }
  Add(s, "050505");
  return s;
}

UString TQMVBarcode::Code_Supp2() {
  if (FText.size() != 2) return Fail();
  static const char* const kParity[4] = {"AA", "AB", "BA", "BB"};
  const char* parity = kParity[(DigitOf(FText[0]) * 10 + DigitOf(FText[1])) % 4];
  UString s;
  Add(s, "506");
  AddDigit(s, parity[0] == 'A' ? kSetA : kSetB, FText[0]);
  Add(s, "05");
  AddDigit(s, parity[1] == 'A' ? kSetA : kSetB, FText[1]);
  return s;
}

UString TQMVBarcode::Code_Supp5() {
  if (FText.size() != 5) return Fail();
  int d[5];
  for (int i = 0; i < 5; ++i) d[i] = DigitOf(FText[i]);
  const char* parity = kSupp5Parity[(3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10];
  UString s;
  Add(s, "506");
  for (int i = 0; i < 5; ++i) {
    if (i > 0) Add(s, "05");
    AddDigit(s, parity[i] == 'O' ? kSetA : kSetB, FText[i]);
  }
  return s;
}

}  // namespace qmv
