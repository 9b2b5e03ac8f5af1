/*
 * Converts between Windows-1252 bytes and UTF-16 one position at a time, so both directions keep
 * the length; one table for the bytes 0x80..0x9F serves decoding by index and encoding by search.
 */
#include "platform/text/QMVCodePage1252.h"

namespace qmv {
namespace {

// 0x80..0x9F; the undefined bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t Cp1252Char(unsigned char AByte) { return AByte >= 0x80 && AByte <= 0x9F ? kHigh[AByte - 0x80] : AByte; }

UString FromCp1252(std::string_view bytes) {
  UString out(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = Cp1252Char(static_cast<unsigned char>(bytes[i]));
  return out;
}

std::string ToCp1252(UStringView s) {
  std::string out(s.size(), '?');
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // U+0080..U+009F is left to the search below: U+0081 is in the table and becomes 0x81, U+0085
    // is not and keeps the prefilled '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out[i] = static_cast<char>(c);
      continue;
    }
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == c) {
        out[i] = static_cast<char>(0x80 + k);
        break;
      }
  }
  return out;
}

}  // namespace qmv
