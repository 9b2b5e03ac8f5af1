#include "platform/crypto/QMVCrypto.h"

#include <string.h>
#include <sys/random.h>

#include <cerrno>

#include <utility>

#include "platform/QMVError.h"
#include "platform/QMVSharedLibrary.h"
#include "platform/crypto/QMVOpenSsl.h"

namespace qmv {

namespace {

TQMVOpenSsl LoadOpenSsl() {
  // The soname of the libcrypto whose header we were built with.
#define WL_STR2(x) #x
#define WL_STR(x) WL_STR2(x)
  const TQMVSharedLibrary lib("libcrypto.so." WL_STR(OPENSSL_SHLIB_VERSION), "Encryption: the library");
#undef WL_STR
#undef WL_STR2
  TQMVOpenSsl c{};
#define WL_BIND(name) lib.Bind(c.name, #name)
  WL_BIND(EVP_CIPHER_CTX_free);
  WL_BIND(EVP_CIPHER_CTX_new);
  WL_BIND(EVP_CIPHER_CTX_set_padding);
  WL_BIND(EVP_CipherFinal_ex);
  WL_BIND(EVP_CipherInit_ex);
  WL_BIND(EVP_CipherUpdate);
  WL_BIND(EVP_DigestFinal_ex);
  WL_BIND(EVP_DigestInit_ex);
  WL_BIND(EVP_DigestUpdate);
  WL_BIND(EVP_MD_CTX_free);
  WL_BIND(EVP_MD_CTX_new);
  WL_BIND(EVP_MD_get_size);
  WL_BIND(EVP_aes_128_cbc);
  WL_BIND(EVP_aes_128_ecb);
  WL_BIND(EVP_aes_192_cbc);
  WL_BIND(EVP_aes_192_ecb);
  WL_BIND(EVP_aes_256_cbc);
  WL_BIND(EVP_aes_256_ecb);
  WL_BIND(EVP_md5);
  WL_BIND(EVP_sha1);
  WL_BIND(EVP_sha256);
  WL_BIND(EVP_sha384);
  WL_BIND(EVP_sha512);
  WL_BIND(HMAC);
#undef WL_BIND
  return c;
}

}  // namespace

const TQMVOpenSsl& QMVOpenSsl() {
  static const TQMVOpenSsl ssl = LoadOpenSsl();
  return ssl;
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
  // The kernel's generator, which OpenSSL's draws on too: no library to load.
  auto* p = static_cast<uint8_t*>(P);
  while (Len > 0) {
    const ssize_t n = getrandom(p, Len, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EQMVError("No random bytes available");
    p += n;
    Len -= static_cast<size_t>(n);
  }
}

void QMVCleanse(void* P, size_t Len) {
  // Not OpenSSL's: a destructor clearing a key must not load a library.
  if (P && Len) explicit_bzero(P, Len);
}

}  // namespace qmv
