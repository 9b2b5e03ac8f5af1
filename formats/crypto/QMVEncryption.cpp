/*
 * Loads and saves password-protected packages around a scheme object that does the cryptography.
 * LoadFromStream reads the rest of the stream into memory as a compound file, picks the scheme
 * from the version in "EncryptionInfo", and has it check the password before it decrypts. The
 * plain package ends up in FOutStream and the outcome in FResult, so a caller looks at
 * CryptoResult as well as the returned flag. SaveToStream goes the other way, from FInStream
 * through a fresh Standard scheme, whatever scheme was loaded before.
 */
#include "formats/crypto/QMVEncryption.h"

#include <algorithm>

#include "platform/io/QMVCompoundFile.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/QMVError.h"

namespace qmv {

TXLSCrypto::~TXLSCrypto() { QMVCleanse(FPassword.data(), FPassword.size() * sizeof(char16_t)); }

// The low byte goes first whatever the byte order of the machine: U+0041 gives 41 00. Reserving
// the full size up front avoids regrowth, which would leave copies of the password in released
// memory.
std::string TXLSCrypto::PasswordBytes() const {
  std::string B;
  B.reserve(FPassword.size() * 2);
  for (char16_t C : FPassword) {
    B += static_cast<char>(C & 0xFF);
    B += static_cast<char>(C >> 8);
  }
  return B;
}

TXLSEncryption::TXLSEncryption() = default;

TXLSEncryption::~TXLSEncryption() { QMVCleanse(FPassword.data(), FPassword.size() * sizeof(char16_t)); }

void TXLSEncryption::SetPassword(const UString& APassword) {
  // The old characters are wiped first, because the assignment may release or only partly
  // overwrite their buffer.
  QMVCleanse(FPassword.data(), FPassword.size() * sizeof(char16_t));
  FPassword = APassword;
}

UString TXLSEncryption::ResultMessage(TXLSCryptoResult AResult) {
  switch (AResult) {
    case xcrMissingPassword: return u"Missing password";
    case xcrWrongPassword: return u"Wrong password";
    case xcrUnsupportedEncryption: return u"Unsupported encryption";
    default: return u"Unknown crypto error";
  }
}

bool TXLSEncryption::LoadFromStream(TStream& AStream) {
  // The handler fills FPassword by reference, so its answer is kept for later calls; leaving it
  // empty ends the load as a missing password.
  if (FPassword.empty() && FPasswEvent) FPasswEvent(this, FPassword);
  if (FPassword.empty()) {
    FResult = xcrMissingPassword;
    return false;
  }
  const int64_t N = AStream.Size() - AStream.Position();
  if (N > QMVCompoundMaxBytes) throw EQMVError(ekLimit, u"Encrypted package is too large");
  std::string Bytes(static_cast<size_t>(std::max<int64_t>(N, 0)), '\0');
  if (N > 0) AStream.ReadBuffer(Bytes.data(), N);
  AStream.SetPosition(0);
  const TQMVCompoundFile File(std::move(Bytes));
  if (!File.HasStream(u"EncryptionInfo")) return false;
  const std::string Info = File.ReadStream(u"EncryptionInfo");
  if (static_cast<int64_t>(Info.size()) > QMVMaxEncryptionInfo) {
    FResult = xcrUnsupportedEncryption;
    return true;
  }
  if (Info.size() < 4) {
    FResult = xcrUnsupportedEncryption;
    return true;
  }
  const uint16_t Major = static_cast<uint16_t>(static_cast<uint8_t>(Info[0]) | static_cast<uint8_t>(Info[1]) << 8);
  const uint16_t Minor = static_cast<uint16_t>(static_cast<uint8_t>(Info[2]) | static_cast<uint8_t>(Info[3]) << 8);
  // Dropping the previous scheme leaves FCrypto null for an unknown version, which the check below
  // relies on.
  FCrypto.reset();
  if ((Major == 3 || Major == 4) && Minor == 2)
    FCrypto = QMVCreateCryptoStandard(FPassword);
  else if (Major == 4 && Minor == 4)
    FCrypto = QMVCreateCryptoAgile(FPassword);
  if (!FCrypto) {
    FResult = xcrUnsupportedEncryption;
    return true;
  }
  FResult = FCrypto->InitiateRead(std::string_view(Info).substr(4));
  if (FResult != xcrOk) return true;
  if (!File.HasStream(u"EncryptedPackage")) {
    FResult = xcrUnknown;
    return false;
  }
  std::string Plain;
  const bool Done = FCrypto->DecryptDocument(File.ReadStream(u"EncryptedPackage"), Plain);
  if (!Done) {
    // A package that fails its check is never handed on.
    FResult = xcrWrongPassword;
    return false;
  }
  // The output is replaced only after decryption succeeded, then rewound so that the caller reads
  // from the first byte.
  FOutStream.Clear();
  FOutStream.WriteBuffer(Plain.data(), static_cast<int64_t>(Plain.size()));
  FOutStream.SetPosition(0);
  FResult = xcrOk;
  return true;
}

bool TXLSEncryption::LoadFromFile(const UString& AFileName) {
  TFileStream S(ToUtf8(AFileName), TFileMode::fmOpenRead);
  return LoadFromStream(S);
}

bool TXLSEncryption::SaveToStream(TStream& ADest) {
  if (!FInStream) throw EQMVError(u"No package to encrypt");
  if (FPassword.empty()) throw EQMVError(u"Missing password");
  const int64_t N = FInStream->Size() - FInStream->Position();
  std::string Plain(static_cast<size_t>(std::max<int64_t>(N, 0)), '\0');
  if (N > 0) FInStream->ReadBuffer(Plain.data(), N);
  auto Scheme = QMVCreateCryptoStandard(FPassword);
  std::string Info, Package;
  // The order matters: InitiateWrite derives the key with a new salt, and EncryptDocument uses
  // that key.
  if (!Scheme->InitiateWrite(Info) || !Scheme->EncryptDocument(Plain, Package)) return false;
  QMVCleanse(Plain.data(), Plain.size());
  TQMVCompoundWriter W;
  W.AddStream(u"EncryptionInfo", std::move(Info));
  W.AddStream(u"EncryptedPackage", std::move(Package));
  const std::string Out = W.Save();
  ADest.WriteBuffer(Out.data(), static_cast<int64_t>(Out.size()));
  return true;
}

}  // namespace qmv
