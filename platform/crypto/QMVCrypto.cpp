#include "platform/crypto/QMVCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <utility>

#include "platform/QMVError.h"

namespace qmv {

TQMVMD5::TQMVMD5() : FCtx(EVP_MD_CTX_new()) {
  if (!FCtx || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(FCtx), EVP_md5(), nullptr) != 1)
    throw EQMVError("MD5 is not available");
}

TQMVMD5::~TQMVMD5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(FCtx)); }

void TQMVMD5::Update(const void* P, size_t Len) { EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(FCtx), P, Len); }

TMD5Digest TQMVMD5::Final() {
  TMD5Digest d{};
  unsigned int n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(FCtx), d.data(), &n);
  return d;
}

TMD5Digest QMVMD5(const void* P, size_t Len) {
  TQMVMD5 m;
  m.Update(P, Len);
  return m.Final();
}

TQMVRC4::TQMVRC4(const void* Key, size_t KeyLen) {
  auto* k = static_cast<const uint8_t*>(Key);
  for (int i = 0; i < 256; ++i) S[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = static_cast<uint8_t>(j + S[i] + (KeyLen ? k[i % KeyLen] : 0));
    std::swap(S[i], S[j]);
  }
}

TQMVRC4::~TQMVRC4() { QMVCleanse(S, sizeof S); }

void TQMVRC4::Encrypt(const void* In, void* Out, size_t Len) {
  auto* in = static_cast<const uint8_t*>(In);
  auto* out = static_cast<uint8_t*>(Out);
  for (size_t n = 0; n < Len; ++n) {
    I = static_cast<uint8_t>(I + 1);
    J = static_cast<uint8_t>(J + S[I]);
    std::swap(S[I], S[J]);
    out[n] = in[n] ^ S[static_cast<uint8_t>(S[I] + S[J])];
  }
}

void QMVRandomBytes(void* P, size_t Len) {
  if (RAND_bytes(static_cast<unsigned char*>(P), static_cast<int>(Len)) != 1)
    throw EQMVError("No random bytes available");
}

void QMVCleanse(void* P, size_t Len) {
  if (P && Len) OPENSSL_cleanse(P, Len);
}

}  // namespace qmv
