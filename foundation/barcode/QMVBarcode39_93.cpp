// Code 39 (ISO/IEC 16388) and Code 93, plain and full ASCII.
#include <string>

#include "foundation/barcode/QMVBarcode.h"
#include "foundation/barcode/QMVBarcodeEncode.h"

namespace qmv {

namespace {

// The 43 data characters shared by Code 39 and Code 93, by value; Code 39 adds
// its start/stop '*' as value 43.
constexpr UStringView kAlphabet39 = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Code 93's four shift characters ($), (%), (/), (+), values 43 to 46.
constexpr UStringView kAlphabet93 = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";

// Nine elements, bar first: '5'/'6' narrow/wide bar, '0'/'1' narrow/wide space.
const char* const kCode39[44] = {
    "505160605", "605150506", "506150506", "606150505", "505160506", "605160505", "506160505", "505150606",
    "605150605", "506150605", "605051506", "506051506", "606051505", "505061506", "605061505", "506061505",
    "505051606", "605051605", "506051605", "505061605", "605050516", "506050516", "606050515", "505060516",
    "605060515", "506060515", "505050616", "605050615", "506050615", "505060615", "615050506", "516050506",
    "616050505", "515060506", "615060505", "516060505", "515050606", "615050605", "516050605", "515151505",
    "515150515", "515051515", "505151515", "515060605"};

// Six bar and space widths of the Code 93 values 0 to 46.
const char* const kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// The Code 39 full-ASCII pair of a character 0..127 (one character for
// blank, digits and capitals).
UString FullAsciiPair(char16_t c) {
  auto pair = [](char16_t shift, int letter) { return UString{shift, static_cast<char16_t>(u'A' + letter)}; };
  if (c == 0) return u"%U";
  if (c <= 26) return pair(u'$', c - 1);
  if (c <= 31) return pair(u'%', c - 27);
  if (c == u' ') return u" ";
  if (c <= 47) return pair(u'/', c - 33);
  if (c <= u'9') return UString(1, c);
  if (c == 58) return u"/Z";
  if (c <= 63) return pair(u'%', c - 59 + 5);
  if (c == 64) return u"%V";
  if (c <= u'Z') return UString(1, c);
  if (c <= 95) return pair(u'%', c - 91 + 10);
  if (c == 96) return u"%W";
  if (c <= u'z') return pair(u'+', c - 97);
  return pair(u'%', c - 123 + 15);
}

// Translates Text to full-ASCII pairs; false for a character above 127.
bool TranslateFullAscii(UStringView text, bool code93, UString& out) {
  out.clear();
  for (char16_t c : text) {
    if (c > 127) return false;
    UString p = FullAsciiPair(c);
    if (code93 && p.size() == 2) {
      switch (p[0]) {
        case u'$': p[0] = u'['; break;
        case u'%': p[0] = u']'; break;
        case u'/': p[0] = u'{'; break;
        case u'+': p[0] = u'}'; break;
        default: break;
      }
    }
    out += p;
  }
  return true;
}

}  // namespace

UString TQMVBarcode::EncodeCode39(UStringView data) {
  UString s;
  auto addChar = [&](size_t value) {
    barcode::Add(s, kCode39[value]);
    barcode::Add(s, "0");
  };
  addChar(43);
  int sum = 0;
  for (char16_t c : data) {
    const size_t v = kAlphabet39.find(c);
    if (v == UStringView::npos || v == 43) return Fail();  // not a Code 39 data character
    sum += static_cast<int>(v);
    addChar(v);
  }
  if (FCheckSum) addChar(static_cast<size_t>(sum % 43));
  barcode::Add(s, kCode39[43]);
  return s;
}

UString TQMVBarcode::Code_39() { return EncodeCode39(FText); }

UString TQMVBarcode::Code_39Extended() {
  UString translated;
  if (!TranslateFullAscii(FText, false, translated)) return Fail();
  return EncodeCode39(translated);
}

UString TQMVBarcode::EncodeCode93(UStringView data) {
  std::vector<int> values;
  values.reserve(data.size());
  for (char16_t c : data) {
    const size_t v = kAlphabet93.find(c);
    if (v == UStringView::npos) return Fail();
    values.push_back(static_cast<int>(v));
  }
  std::string widths = "111141";
  for (int v : values) widths += kCode93[v];
  // C: weights 1..20 from the right; K: weights 1..15 from the right over the data and C.
  long long c = 0;
  long long k = 0;
  const size_t n = values.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t fromRight = n - i;  // 1 for the rightmost
    c += values[i] * static_cast<long long>((fromRight - 1) % 20 + 1);
    k += values[i] * static_cast<long long>(fromRight % 15 + 1);
  }
  c %= 47;
  k = (k + c) % 47;
  widths += kCode93[c];
  widths += kCode93[k];
  widths += "1111411";
  return barcode::WidthsToModules(widths);
}

UString TQMVBarcode::Code_93() { return EncodeCode93(FText); }

UString TQMVBarcode::Code_93Extended() {
  UString translated;
  if (!TranslateFullAscii(FText, true, translated)) return Fail();
  return EncodeCode93(translated);
}

}  // namespace qmv
