#include "platform/text/QMVUtf8Assign.h"

#include <cstdint>
#include <cstring>

namespace qmv {

void AssignU8(UString& out, std::string_view in) {
  out.clear();
  AppendU8(out, in);
}

void AppendU8(UString& out, std::string_view in) {
  // Every sequence gives at most one code unit per byte it consumes (four
  // bytes give a surrogate pair), so the input length bounds the output.
  const size_t had = out.size();
  out.resize(had + in.size());
  char16_t* const start = out.data();
  char16_t* w = start + had;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* const end = p + in.size();
  while (p < end) {
    uint32_t c = *p;
    if (c < 0x80) {  // ASCII: nearly every byte of a package, eight at a time
      uint64_t q;
      while (end - p >= 8 && (std::memcpy(&q, p, 8), (q & 0x8080808080808080ull) == 0)) {
        for (int k = 0; k < 8; ++k) w[k] = static_cast<char16_t>(p[k]);
        w += 8, p += 8;
      }
      if (p == end) break;
      if (*p < 0x80) {
        *w++ = static_cast<char16_t>(*p++);
        continue;
      }
      c = *p;
    }
    int extra = 0;
    uint32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, c &= 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, c &= 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, c &= 0x07;
    } else {
      ++p;
      *w++ = u'\uFFFD';
      continue;
    }
    const unsigned char* q = p + 1;
    int i = 0;
    for (; i < extra && q < end && (*q & 0xC0) == 0x80; ++i, ++q) c = (c << 6) | (*q & 0x3F);
    p = q;  // on failure: the lead byte and the continuation bytes that belonged to it
    if (i < extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      *w++ = u'\uFFFD';
    } else if (c >= 0x10000) {
      c -= 0x10000;
      *w++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *w++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *w++ = static_cast<char16_t>(c);
    }
  }
  out.resize(static_cast<size_t>(w - start));
}

}  // namespace qmv
