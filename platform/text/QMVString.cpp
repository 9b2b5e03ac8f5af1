/*
 * Converts text between UTF-8, Latin-1 and UTF-16, and edits, trims, compares and parses UTF-16
 * strings. Positions come in 1-based and signed, and each editing function checks them before the
 * cast to the 0-based size_t of the standard string. ASCII case is mapped in place; CharLower and
 * CharUpper reach QMVIcu only from U+0080 up, so ASCII text never loads that library.
 */
#include "platform/text/QMVString.h"

#include "platform/text/QMVUtf8Assign.h"
#include "platform/text/QMVIcu.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace qmv {

UString U8(std::string_view in) {
  UString out;
  AssignU8(out, in);
  return out;
}

std::string ToUtf8(UStringView s) {
  std::string out;
  AppendUtf8(out, s);
  return out;
}

void AppendUtf8(std::string& out, UStringView s) {
  // Sized once and written through a pointer: appending byte by byte was a
  // tenth of reading an HTML file. Each unit gives at most three bytes (a
  // surrogate pair four of the six counted), so the count bounds the output.
  // Runs of ASCII, nearly all of most text, go four units at a time.
  const char16_t* const in = s.data();
  const size_t n = s.size();
  // The mask is the same for each 16-bit unit, so the test holds in either byte order.
  constexpr uint64_t kHigh = 0xFF80FF80FF80FF80ull;  // bits above 0x7F of four units
  size_t bound = 0;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t q;
    std::memcpy(&q, in + i, 8);
    if ((q & kHigh) == 0) {
      bound += 4;
      continue;
    }
    // One unit beyond ASCII sends the whole block through the same count as the tail: U+00E9 adds
    // 2, U+20AC adds 3.
    for (size_t k = i; k < i + 4; ++k) bound += in[k] < 0x80 ? 1 : in[k] < 0x800 ? 2 : 3;
  }
  for (; i < n; ++i) bound += in[i] < 0x80 ? 1 : in[i] < 0x800 ? 2 : 3;
  const size_t had = out.size();
  out.resize(had + bound);
  char* const start = out.data();
  char* w = start + had;
  for (i = 0; i < n; ++i) {
    uint32_t c = in[i];
    if (c < 0x80) {
      uint64_t q;
      // The length test has to come first, or the eight-byte read could pass the end of the text.
      while (i + 4 <= n && (std::memcpy(&q, in + i, 8), (q & kHigh) == 0)) {
        w[0] = static_cast<char>(in[i]), w[1] = static_cast<char>(in[i + 1]);
        w[2] = static_cast<char>(in[i + 2]), w[3] = static_cast<char>(in[i + 3]);
        w += 4, i += 4;
      }
      // The fast run may have used up the text, or stopped at a short tail or at a block holding a
      // unit beyond ASCII, so the unit at i is fetched again.
      if (i >= n) break;
      c = in[i];
      if (c < 0x80) {
        *w++ = static_cast<char>(c);
        continue;
      }
    }
    // A high surrogate forms a pair only when a low one follows: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. The extra ++i skips the low half, which would otherwise be read as
    // a lone surrogate.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // lone surrogate
    }
    if (c < 0x800) {
      *w++ = static_cast<char>(0xC0 | (c >> 6));
      *w++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *w++ = static_cast<char>(0xE0 | (c >> 12));
      *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *w++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *w++ = static_cast<char>(0xF0 | (c >> 18));
      *w++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *w++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // Cuts off what the bound counted too much, such as two bytes for each surrogate pair.
  out.resize(static_cast<size_t>(w - start));
}

UString FromLatin1(std::string_view bytes) {
  UString out(bytes.size(), u'\0');
  // Without the cast to unsigned char, a byte such as 0xE9 would be sign-extended to U+FFE9 where
  // char is signed.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

std::string ToLatin1(UStringView s) {
  std::string out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] < 256 ? static_cast<char>(s[i]) : '?';
  return out;
}

UString Copy(UStringView s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  const auto len = static_cast<int64_t>(s.size());
  if (index > len || count <= 0) return {};
  // Index 4 in a text of 5 leaves 5 - 4 + 1 = 2 units, however large count is.
  count = std::min(count, len - index + 1);
  return UString(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

void Delete(UString& s, int64_t index, int64_t count) {
  const auto len = static_cast<int64_t>(s.size());
  // Unlike in Copy, an index below 1 is not raised to 1: the string stays as it is.
  if (index < 1 || index > len || count <= 0) return;
  count = std::min(count, len - index + 1);
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(UStringView sub, UString& s, int64_t index) {
  const auto len = static_cast<int64_t>(s.size());
  // Position len + 1 lies after the last unit, so a larger index appends.
  index = std::clamp<int64_t>(index, 1, len + 1);
  s.insert(static_cast<size_t>(index - 1), sub);
}

int64_t Pos(UStringView sub, UStringView s, int64_t offset) {
  // An offset of 0 would wrap to a huge size_t in the cast below, so it is refused first. The
  // result counts from the start of s, not from offset: "b" in "abcb" from offset 3 is found at 4.
  if (sub.empty() || offset < 1 || offset > static_cast<int64_t>(s.size())) return 0;
  const auto at = s.find(sub, static_cast<size_t>(offset - 1));
  return at == UStringView::npos ? 0 : static_cast<int64_t>(at) + 1;
}

UString TrimLeft(UStringView s) {
  size_t b = 0;
  while (b < s.size() && s[b] <= u' ') ++b;
  return UString(s.substr(b));
}

UString TrimRight(UStringView s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= u' ') --e;
  return UString(s.substr(0, e));
}

UString Trim(UStringView s) { return TrimLeft(TrimRight(s)); }

UString LowerCase(UStringView s) {
  UString r(s);
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return r;
}

UString UpperCase(UStringView s) {
  UString r(s);
  for (auto& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return r;
}

char16_t CharLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 m = QMVIcu().tolower(c);
  // A mapping that does not fit one code unit is dropped and c kept, which holds the length fixed
  // for AnsiLowerCase.
  return m <= 0xFFFF ? static_cast<char16_t>(m) : c;
}

char16_t CharUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 m = QMVIcu().toupper(c);
  return m <= 0xFFFF ? static_cast<char16_t>(m) : c;
}

UString AnsiLowerCase(UStringView s) {
  UString r(s);
  for (auto& c : r) c = CharLower(c);
  return r;
}

UString AnsiUpperCase(UStringView s) {
  UString r(s);
  for (auto& c : r) c = CharUpper(c);
  return r;
}

static char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool SameText(UStringView a, UStringView b) { return CompareText(a, b) == 0; }

int CompareText(UStringView a, UStringView b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Both sides are folded to lower case, so '_' (0x5F) sorts before 'A' as well as before 'a'.
    const int d = static_cast<int>(AsciiLower(a[i])) - static_cast<int>(AsciiLower(b[i]));
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

UString IntToStr(int64_t v) {
  // An int64_t takes at most 20 characters with its sign, so to_chars cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return FromLatin1(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

UString IntToHex(uint64_t v, int digits) {
  static const char16_t* hex = u"0123456789ABCDEF";
  UString r;
  // The body runs at least once, so 0 gives "0". Digits is a minimum only: 0x1234 with digits 2
  // stays "1234".
  do {
    r.insert(r.begin(), hex[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  while (static_cast<int>(r.size()) < digits) r.insert(r.begin(), u'0');
  return r;
}

bool TryStrToInt(UStringView s, int64_t& out) {
  const UString t = Trim(s);
  size_t i = 0;
  bool neg = false;
  // The sign stands before the hex prefix: "-$10" is -16, while "$-10" is refused.
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
  int base = 10;
  if (i < t.size() && t[i] == u'$') {
    base = 16, ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    base = 16, i += 2;
  }
  // Blank text, or a sign or prefix with no digit after it, is no number.
  if (i >= t.size()) return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i];
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (v > (1ULL << 63)) return false;
  }
  // The magnitude 2^63 fits only with a minus sign; the unsigned 0 - v below then yields INT64_MIN
  // without signed overflow.
  if (!neg && v > static_cast<uint64_t>(INT64_MAX)) return false;
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

int64_t StrToIntDef(UStringView s, int64_t def) {
  // Needs no initial value, as it is read only after TryStrToInt returned true and so has set it.
  int64_t v;
  return TryStrToInt(s, v) ? v : def;
}

}  // namespace qmv
