#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/crypto/QMVCrypto.h"
#include "platform/crypto/QMVOpenSsl.h"

namespace qmv {
namespace {

std::string Hex(const TMD5Digest& d) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) s += {digits[b >> 4], digits[b & 15]};
  return s;
}

// The test suite of RFC 1321.
TEST(Md5Test, TheStandardsVectors) {
  const struct {
    const char* In;
    const char* Digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(QMVMD5(c.In, std::strlen(c.In))), c.Digest) << '"' << c.In << '"';
}

// Against OpenSSL's MD5, every length around the block and padding bounds
// and some long ones, fed whole and in pieces of random sizes.
TEST(Md5Test, MatchesOpenSslInWholeAndInPieces) {
  std::mt19937 rng(7);
  std::string data(5000, '\0');
  for (char& c : data) c = static_cast<char>(rng());
  const TQMVOpenSsl& ssl = QMVOpenSsl();
  for (size_t len : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 4096, 5000}) {
    TMD5Digest theirs{};
    unsigned n = 0;
    EVP_MD_CTX* ctx = ssl.EVP_MD_CTX_new();
    ssl.EVP_DigestInit_ex(ctx, ssl.EVP_md5(), nullptr);
    ssl.EVP_DigestUpdate(ctx, data.data(), len);
    ssl.EVP_DigestFinal_ex(ctx, theirs.data(), &n);
    ssl.EVP_MD_CTX_free(ctx);
    EXPECT_EQ(Hex(QMVMD5(data.data(), len)), Hex(theirs)) << len << " bytes whole";
    TQMVMD5 pieces;
    for (size_t at = 0; at < len;) {
      const size_t step = std::min<size_t>(len - at, rng() % 70);
      pieces.Update(data.data() + at, step);
      at += step;
    }
    EXPECT_EQ(Hex(pieces.Final()), Hex(theirs)) << len << " bytes in pieces";
  }
}

TEST(Md5Test, RandomBytesFillAndDiffer) {
  uint8_t a[64] = {}, b[64] = {};
  QMVRandomBytes(a, sizeof a);
  QMVRandomBytes(b, sizeof b);
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

}  // namespace
}  // namespace qmv
