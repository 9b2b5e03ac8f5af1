#pragma once
// Password-protected OOXML packages: a compound file with the streams
// "EncryptionInfo" (how the package is encrypted, how to check a password)
// and "EncryptedPackage" (the encrypted ZIP package).
//
// TXLSEncryption opens such a file in memory, picks the scheme from the
// version in "EncryptionInfo" (Standard 3.2 and 4.2, Agile 4.4), lets it
// check the password and decrypt the package; for saving it wraps a plain
// package in Standard encryption. The schemes never trust the descriptor:
// header, salt, key and hash sizes, spin counts and package sizes are
// bounded before use, and an Agile package whose integrity code does not
// match is refused. Passwords and keys are wiped when no longer needed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

enum TXLSCryptoResult : uint8_t {
  xcrUnknown,
  xcrOk,
  xcrMissingPassword,
  xcrWrongPassword,
  xcrUnsupportedEncryption
};

// The largest Agile spin count accepted (Office writes 100000).
inline constexpr int64_t QMVMaxSpinCount = 10000000;
// The largest descriptor and package accepted.
inline constexpr int64_t QMVMaxEncryptionInfo = 1 << 20;

// Asked for a password when none is set at load time.
using TQMVPasswordEvent = std::function<void(void* ASender, UString& APassword)>;

// A scheme: reads its descriptor and checks the password, decrypts the
// package; Standard also writes both.
class TXLSCrypto {
 public:
  explicit TXLSCrypto(const UString& APassword) : FPassword(APassword) {}
  virtual ~TXLSCrypto();
  TXLSCrypto(const TXLSCrypto&) = delete;
  TXLSCrypto& operator=(const TXLSCrypto&) = delete;

  // AInfo: the bytes of "EncryptionInfo" after the 4-byte version.
  virtual TXLSCryptoResult InitiateRead(std::string_view AInfo) = 0;
  // The whole "EncryptionInfo" stream for a new password; false when the scheme cannot write.
  virtual bool InitiateWrite(std::string& AInfo) = 0;
  // AStream: the whole "EncryptedPackage" stream. Raises EQMVError when it is damaged.
  virtual bool DecryptDocument(std::string_view AStream, std::string& AOut) = 0;
  virtual bool EncryptDocument(std::string_view APlain, std::string& AStream) = 0;

 protected:
  // The password as UTF-16LE bytes; the caller wipes them.
  std::string PasswordBytes() const;
  UString FPassword;
};

class TXLSEncryption {
 public:
  TXLSEncryption();
  ~TXLSEncryption();

  void SetPassword(const UString& APassword);
  void SetOnPassword(TQMVPasswordEvent AEvent) { FPasswEvent = std::move(AEvent); }
  // The plain package to encrypt (not owned), read from its start.
  void SetInStream(TStream* AStream) { FInStream = AStream; }

  // Decrypts the compound file in AStream into OutStream. The result says
  // why it did not; true when a scheme was chosen and ran.
  bool LoadFromStream(TStream& AStream);
  bool LoadFromFile(const UString& AFileName);
  // Writes the compound file of the encrypted InStream to ADest.
  bool SaveToStream(TStream& ADest);

  TXLSCryptoResult CryptoResult() const { return FResult; }
  TMemoryStream& OutStream() { return FOutStream; }

  // The message the editor gives each result but success.
  static UString ResultMessage(TXLSCryptoResult AResult);

 private:
  UString FPassword;
  TQMVPasswordEvent FPasswEvent;
  std::unique_ptr<TXLSCrypto> FCrypto;
  TXLSCryptoResult FResult = xcrUnknown;
  TStream* FInStream = nullptr;
  TMemoryStream FOutStream;
};

// Creates the Standard and Agile schemes (for tests of the schemes alone).
std::unique_ptr<TXLSCrypto> QMVCreateCryptoStandard(const UString& APassword);
std::unique_ptr<TXLSCrypto> QMVCreateCryptoAgile(const UString& APassword);

}  // namespace qmv
