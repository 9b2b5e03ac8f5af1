#pragma once
// Private to the reader: a test over the bytes of a short value or text, in
// words of eight (or four) bytes whose last one overlaps the one before, so
// that values of similar length take the same branches and no library call.

#include <cstdint>
#include <cstring>
#include <string_view>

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

}  // namespace qmv
