#include "platform/crypto/QMVCipher.h"

#include "platform/QMVError.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/crypto/QMVOpenSsl.h"

namespace qmv {

namespace {

const EVP_MD* Md(std::string_view A) {
  if (A == "SHA1" || A == "SHA-1") return QMVOpenSsl().EVP_sha1();
  if (A == "SHA256") return QMVOpenSsl().EVP_sha256();
  if (A == "SHA384") return QMVOpenSsl().EVP_sha384();
  if (A == "SHA512") return QMVOpenSsl().EVP_sha512();
  return nullptr;
}

std::string Aes(bool AEncrypt, std::string_view AKey, const unsigned char* AIv, std::string_view AData, bool ACbc) {
  const EVP_CIPHER* C = nullptr;
  switch (AKey.size()) {
    case 16: C = ACbc ? QMVOpenSsl().EVP_aes_128_cbc() : QMVOpenSsl().EVP_aes_128_ecb(); break;
    case 24: C = ACbc ? QMVOpenSsl().EVP_aes_192_cbc() : QMVOpenSsl().EVP_aes_192_ecb(); break;
    case 32: C = ACbc ? QMVOpenSsl().EVP_aes_256_cbc() : QMVOpenSsl().EVP_aes_256_ecb(); break;
    default: throw EQMVError("AES key of an unsupported size");
  }
  if (AData.size() % 16 != 0) throw EQMVError("AES data is not a whole number of blocks");
  EVP_CIPHER_CTX* X = QMVOpenSsl().EVP_CIPHER_CTX_new();
  if (!X) throw EQMVError("AES is not available");
  std::string Out(AData.size(), '\0');
  int N = 0, M = 0;
  const bool Ok =
      QMVOpenSsl().EVP_CipherInit_ex(X, C, nullptr, reinterpret_cast<const unsigned char*>(AKey.data()), AIv, AEncrypt ? 1 : 0) == 1 &&
      QMVOpenSsl().EVP_CIPHER_CTX_set_padding(X, 0) == 1 &&
      QMVOpenSsl().EVP_CipherUpdate(X, reinterpret_cast<unsigned char*>(Out.data()), &N,
                       reinterpret_cast<const unsigned char*>(AData.data()), static_cast<int>(AData.size())) == 1 &&
      QMVOpenSsl().EVP_CipherFinal_ex(X, reinterpret_cast<unsigned char*>(Out.data()) + N, &M) == 1;
  QMVOpenSsl().EVP_CIPHER_CTX_free(X);
  if (!Ok) throw EQMVError("AES failed");
  return Out;
}

}  // namespace

int QMVDigestSize(std::string_view AAlgorithm) {
  const EVP_MD* M = Md(AAlgorithm);
  return M ? QMVOpenSsl().EVP_MD_get_size(M) : 0;
}

TQMVDigest::TQMVDigest(std::string_view AAlgorithm) : FCtx(QMVOpenSsl().EVP_MD_CTX_new()), FMd(Md(AAlgorithm)) {
  if (!FMd) {
    QMVOpenSsl().EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(FCtx));
    throw EQMVError("Unknown hash algorithm");
  }
  if (!FCtx || QMVOpenSsl().EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(FCtx), static_cast<const EVP_MD*>(FMd), nullptr) != 1)
    throw EQMVError("Hash is not available");
}

TQMVDigest::~TQMVDigest() { QMVOpenSsl().EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(FCtx)); }

TQMVDigest& TQMVDigest::Update(std::string_view AData) {
  QMVOpenSsl().EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(FCtx), AData.data(), AData.size());
  return *this;
}

std::string TQMVDigest::Final() {
  unsigned char B[EVP_MAX_MD_SIZE];
  unsigned int N = 0;
  QMVOpenSsl().EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(FCtx), B, &N);
  QMVOpenSsl().EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(FCtx), static_cast<const EVP_MD*>(FMd), nullptr);
  std::string Out(reinterpret_cast<char*>(B), N);
  QMVCleanse(B, sizeof B);  // a hash on the password road is a key
  return Out;
}

std::string QMVDigest(std::string_view AAlgorithm, std::string_view AData) {
  return TQMVDigest(AAlgorithm).Update(AData).Final();
}

std::string QMVHmac(std::string_view AAlgorithm, std::string_view AKey, std::string_view AData) {
  const EVP_MD* M = Md(AAlgorithm);
  if (!M) throw EQMVError("Unknown hash algorithm");
  unsigned char B[EVP_MAX_MD_SIZE];
  unsigned int N = 0;
  if (!QMVOpenSsl().HMAC(M, AKey.data(), static_cast<int>(AKey.size()), reinterpret_cast<const unsigned char*>(AData.data()),
            AData.size(), B, &N))
    throw EQMVError("HMAC failed");
  std::string Out(reinterpret_cast<char*>(B), N);
  QMVCleanse(B, sizeof B);
  return Out;
}

std::string QMVAesEcb(bool AEncrypt, std::string_view AKey, std::string_view AData) {
  return Aes(AEncrypt, AKey, nullptr, AData, false);
}

std::string QMVAesCbc(bool AEncrypt, std::string_view AKey, std::string_view AIv, std::string_view AData) {
  if (AIv.size() != 16) throw EQMVError("AES initialisation vector of an unsupported size");
  return Aes(AEncrypt, AKey, reinterpret_cast<const unsigned char*>(AIv.data()), AData, true);
}

}  // namespace qmv
