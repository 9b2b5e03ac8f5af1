#pragma once
// Private to the reader: a test over the bytes of a short value or text, in
// words of eight (or four) bytes whose last one overlaps the one before, so
// that values of similar length take the same branches and no library call;
// and the search for the end of element text.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmv {

// True when S holds no byte equal to A or B.
inline bool BndHasNeither(std::string_view s, char a, char b) {
  const char* const p = s.data();
  const size_t n = s.size();
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t ma = kOnes * static_cast<unsigned char>(a), mb = kOnes * static_cast<unsigned char>(b);
  // A zero byte after the XOR is a byte equal to A (or B).
  auto hit = [&](uint64_t x) {
    const uint64_t xa = x ^ ma, xb = x ^ mb;
    return (((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb)) & kHigh;
  };
  if (n >= 8) {
    uint64_t x, acc = 0;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&x, p + i, 8);
      acc |= hit(x);
    }
    std::memcpy(&x, p + n - 8, 8);
    return !(acc | hit(x));
  }
  if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    return !hit(lo | static_cast<uint64_t>(hi) << 32);
  }
  for (size_t i = 0; i < n; ++i)
    if (p[i] == a || p[i] == b) return false;
  return true;
}

// The first '<' in [P, END), or null, as memchr finds it; AAmp is set when
// an '&' comes before it (else the text needs no decoding, unless it holds a
// CDATA section). Sixteen bytes at a time with SSE2, which every x86-64 has;
// elsewhere memchr, and AAmp is set whatever the text holds.
inline char* BndTextEnd(char* p, const char* end, bool& aAmp) {
#if defined(__SSE2__)
  unsigned amps = 0;
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto lt = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('<'))));
    const auto amp = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('&'))));
    if (lt) {
      aAmp = (amps | (amp & ((lt & (0u - lt)) - 1))) != 0;  // the '&' before the first '<'
      return p + std::countr_zero(lt);
    }
    amps |= amp;
  }
  for (; p < end; ++p) {
    if (*p == '<') {
      aAmp = amps != 0;
      return p;
    }
    amps |= *p == '&';
  }
  aAmp = amps != 0;
  return nullptr;
#else
  aAmp = true;
  return static_cast<char*>(memchr(p, '<', static_cast<size_t>(end - p)));
#endif
}

}  // namespace qmv
