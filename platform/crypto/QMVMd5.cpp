// MD5 (RFC 1321), ours: the digest serves the PDF file identifier, shared
// pictures and the PDF standard security handler, and reaching it through
// libcrypto cost every conversion to PDF the loading of that library and
// of OpenSSL's configuration (3.4 ms, a quarter of a short document's).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/crypto/QMVCrypto.h"

namespace qmv {

namespace {

// The sines' constants: the integer part of |sin(i + 1)| * 2^32.
struct TSines {
  uint32_t K[64];
  TSines() {
    for (int i = 0; i < 64; ++i) K[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
  }
};

const TSines& Sines() {
  static const TSines s;
  return s;
}

constexpr uint8_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

TQMVMD5::TQMVMD5() : FState{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u} {}

TQMVMD5::~TQMVMD5() { QMVCleanse(FBlock, sizeof FBlock); }

void TQMVMD5::Compress(const uint8_t* P) {
  const uint32_t* K = Sines().K;
  uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(P[i * 4]) | uint32_t(P[i * 4 + 1]) << 8 | uint32_t(P[i * 4 + 2]) << 16 | uint32_t(P[i * 4 + 3]) << 24;
  uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    f += a + K[i] + m[g];
    a = d;
    d = c;
    c = b;
    b += RotateLeft(f, kShift[i]);
  }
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
