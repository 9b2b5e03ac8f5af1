#pragma once
// Digests by name, HMAC and AES (ECB and CBC, without padding) for the
// password-protected packages, from OpenSSL's libcrypto. Byte strings in and
// out; keys and intermediate buffers are the caller's to wipe (QMVCleanse).

#include <string>
#include <string_view>

namespace qmv {

// "SHA1", "SHA256", "SHA384" or "SHA512" (the names of the packages'
// descriptors); the digest length in bytes, 0 for any other name.
int QMVDigestSize(std::string_view AAlgorithm);

// A digest that is fed in parts; raises EQMVError for an unknown name.
class TQMVDigest {
 public:
  explicit TQMVDigest(std::string_view AAlgorithm);
  ~TQMVDigest();
  TQMVDigest(const TQMVDigest&) = delete;
  TQMVDigest& operator=(const TQMVDigest&) = delete;
  TQMVDigest& Update(std::string_view AData);
  // The digest; the object starts over for the next one.
  std::string Final();

 private:
  void* FCtx;
  const void* FMd;
};

std::string QMVDigest(std::string_view AAlgorithm, std::string_view AData);
std::string QMVHmac(std::string_view AAlgorithm, std::string_view AKey, std::string_view AData);

// AES with a key of 16, 24 or 32 bytes over whole 16-byte blocks; raises
// EQMVError for another key size or a partial block.
std::string QMVAesEcb(bool AEncrypt, std::string_view AKey, std::string_view AData);
std::string QMVAesCbc(bool AEncrypt, std::string_view AKey, std::string_view AIv, std::string_view AData);

}  // namespace qmv
