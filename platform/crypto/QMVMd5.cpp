// MD5 (RFC 1321), ours: the digest serves the PDF file identifier, shared
// pictures and the PDF standard security handler, and reaching it through
// libcrypto cost every conversion to PDF the loading of that library and
// of OpenSSL's configuration (3.4 ms, a quarter of a short document's).
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/crypto/QMVCrypto.h"

namespace qmv {

namespace {

// The sines' constants: the integer part of |sin(i + 1)| * 2^32.
constexpr uint32_t kSines[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};

constexpr uint8_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// One step of round R (0-3) on word I of the block: the four rounds'
// functions and word orders are fixed, so unrolled each becomes a few
// instructions.
template <int R>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, const uint32_t* m, int i) {
  uint32_t f;
  int g;
  if constexpr (R == 0) {
    f = d ^ (b & (c ^ d));
    g = i;
  } else if constexpr (R == 1) {
    f = c ^ (d & (b ^ c));
    g = (5 * i + 1) & 15;
  } else if constexpr (R == 2) {
    f = b ^ c ^ d;
    g = (3 * i + 5) & 15;
  } else {
    f = c ^ (b | ~d);
    g = (7 * i) & 15;
  }
  a = b + std::rotl(a + f + kSines[i] + m[g], kShift[R][i & 3]);
}

template <int R>
inline void Round(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* m) {
#pragma GCC unroll 4
  for (int i = R * 16; i < R * 16 + 16; i += 4) {
    Step<R>(a, b, c, d, m, i);
    Step<R>(d, a, b, c, m, i + 1);
    Step<R>(c, d, a, b, m, i + 2);
    Step<R>(b, c, d, a, m, i + 3);
  }
}

}  // namespace

TQMVMD5::TQMVMD5() : FState{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u} {}

TQMVMD5::~TQMVMD5() { QMVCleanse(FBlock, sizeof FBlock); }

void TQMVMD5::Compress(const uint8_t* P) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(P[i * 4]) | uint32_t(P[i * 4 + 1]) << 8 | uint32_t(P[i * 4 + 2]) << 16 | uint32_t(P[i * 4 + 3]) << 24;
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  Round<0>(a, b, c, d, m);
  Round<1>(a, b, c, d, m);
  Round<2>(a, b, c, d, m);
  Round<3>(a, b, c, d, m);
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
}

void TQMVMD5::Update(const void* P, size_t Len) {
  auto* p = static_cast<const uint8_t*>(P);
  FLength += Len;
  if (FUsed > 0) {
    const size_t n = std::min(Len, sizeof FBlock - FUsed);
    std::memcpy(FBlock + FUsed, p, n);
    FUsed += n;
    p += n;
    Len -= n;
    if (FUsed < sizeof FBlock) return;
    Compress(FBlock);
    FUsed = 0;
  }
  for (; Len >= sizeof FBlock; p += sizeof FBlock, Len -= sizeof FBlock) Compress(p);
  std::memcpy(FBlock, p, Len);
  FUsed = Len;
}

TMD5Digest TQMVMD5::Final() {
  // A one bit, zeros up to 56 bytes of a block, the length in bits.
  const uint64_t bits = FLength * 8;
  const uint8_t one = 0x80, zero[64] = {};
  Update(&one, 1);
  Update(zero, (FUsed <= 56 ? 56 : 120) - FUsed);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
  Update(length, 8);
  TMD5Digest d;
  for (int i = 0; i < 16; ++i) d[i] = static_cast<uint8_t>(FState[i / 4] >> (8 * (i % 4)));
  return d;
}

TMD5Digest QMVMD5(const void* P, size_t Len) {
  TQMVMD5 m;
  m.Update(P, Len);
  return m.Final();
}

}  // namespace qmv
