#pragma once
// The PDF standard security handler: RC4 with a 40-bit key (revision 2) or a
// 128-bit key (revision 3), MD5 key derivation, user and owner passwords and
// the permission flags (ISO 32000-1, 7.6.3, algorithms 1 to 5). Attached to
// the document when it starts, it writes the "Encrypt" dictionary and
// enciphers every string and stream written afterwards. The passwords are
// wiped from memory when the handler is freed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/QMVString.h"

namespace qmv {

class TPdfDocument;

enum TPdfEncryptionLevel { elNone, elRC4_40, elRC4_128 };
enum TPdfEncryptionPermission {
  epPrinting,
  epGeneralEditing,
  epContentCopy,
  epAuthoringComment,
  epFillingForms,
  epContentExtraction,
  epDocumentAssembly,
  epPrintingHighResolution
};
using TPdfEncryptionPermissions = uint32_t;  // bit (1 << TPdfEncryptionPermission)
constexpr TPdfEncryptionPermissions PDF_PERMISSION_ALL = 0xFF;

class TPdfEncryption {
 public:
  // nullptr for elNone.
  static std::unique_ptr<TPdfEncryption> New(TPdfEncryptionLevel aLevel, UStringView aUserPassword,
                                             UStringView aOwnerPassword,
                                             TPdfEncryptionPermissions aPermissions);
  // An empty owner password is replaced by 32 random bytes, so a file with
  // only a user password still has an owner password nobody can guess.
  TPdfEncryption(TPdfEncryptionLevel aLevel, TPdfEncryptionPermissions aPermissions,
                 UStringView aUserPassword, UStringView aOwnerPassword);
  virtual ~TPdfEncryption();
  TPdfEncryption(const TPdfEncryption&) = delete;
  TPdfEncryption& operator=(const TPdfEncryption&) = delete;

  // Called once, after the document has its file identifier.
  virtual void AttachDocument(TPdfDocument* aDoc);
  // Enciphers Count bytes for the document's current object (in place when equal).
  virtual void EncodeBuffer(const void* BufIn, void* BufOut, size_t Count) = 0;

  TPdfEncryptionLevel Level() const { return fLevel; }
  int32_t Flags() const { return fFlags; }

 protected:
  TPdfEncryptionLevel fLevel;
  int32_t fFlags = 0;
  std::string fInternalKey;
  TPdfEncryptionPermissions fPermissions;
  std::string fUserPassword;   // Windows-1252 bytes
  std::string fOwnerPassword;  // Windows-1252 bytes, or 32 random bytes
  TPdfDocument* fDoc = nullptr;
};

class TPdfEncryptionRC4MD5 : public TPdfEncryption {
 public:
  using TPdfEncryption::TPdfEncryption;
  ~TPdfEncryptionRC4MD5() override;
  void AttachDocument(TPdfDocument* aDoc) override;
  void EncodeBuffer(const void* BufIn, void* BufOut, size_t Count) override;

  const uint8_t* UserPass() const { return fUserPass; }
  const uint8_t* OwnerPass() const { return fOwnerPass; }

 private:
  int fLastObjectNumber = -1;
  int fLastGenerationNumber = -1;
  uint8_t fUserPass[32]{};
  uint8_t fOwnerPass[32]{};
  uint8_t fLastKey[16]{};
  int fLastKeyLen = 0;
};

}  // namespace qmv
