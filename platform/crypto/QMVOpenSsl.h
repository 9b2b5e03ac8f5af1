#pragma once
// The entry points of libcrypto that our ciphers and digests call, loaded
// when the first protected document needs them (platform/QMVSharedLibrary.h):
// the library is the largest one the tool linked, and most runs open
// nothing encrypted. For platform/crypto's own files.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace qmv {

struct TQMVOpenSsl {
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
  decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding;
  decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex;
  decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex;
  decltype(&::EVP_CipherUpdate) EVP_CipherUpdate;
  decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
  decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
  decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
  decltype(&::EVP_MD_get_size) EVP_MD_get_size;
  decltype(&::EVP_aes_128_cbc) EVP_aes_128_cbc;
  decltype(&::EVP_aes_128_ecb) EVP_aes_128_ecb;
  decltype(&::EVP_aes_192_cbc) EVP_aes_192_cbc;
  decltype(&::EVP_aes_192_ecb) EVP_aes_192_ecb;
  decltype(&::EVP_aes_256_cbc) EVP_aes_256_cbc;
  decltype(&::EVP_aes_256_ecb) EVP_aes_256_ecb;
  decltype(&::EVP_md5) EVP_md5;
  decltype(&::EVP_sha1) EVP_sha1;
  decltype(&::EVP_sha256) EVP_sha256;
  decltype(&::EVP_sha384) EVP_sha384;
  decltype(&::EVP_sha512) EVP_sha512;
  decltype(&::HMAC) HMAC;
};

// Loaded once per process; a failed load raises and is tried again by the
// next caller.
const TQMVOpenSsl& QMVOpenSsl();

}  // namespace qmv
