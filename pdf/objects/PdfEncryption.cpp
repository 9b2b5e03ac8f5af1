/*
 * Derives the keys and password entries of RC4 encryption and enciphers buffers with a key made
 * for each object. The constructor only stores the passwords as bytes; AttachDocument does the
 * derivation, in a fixed order: O from both passwords, then the file key from O, the flags and the
 * file identifier, then U from the file key. It also puts the Encrypt dictionary in the trailer.
 * EncodeBuffer relies on the file key left by that step and on the object number the document
 * holds at the time of the call.
 */
#include "pdf/objects/PdfEncryption.h"

#include <cstring>

#include "pdf/objects/PdfDocument.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/crypto/QMVCrypto.h"

namespace qmv {

namespace {

const uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                              0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                              0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// The first 32 password bytes, completed from the padding string.
void PadPassword(const std::string& Pw, uint8_t Out[32]) {
  // A 5-byte password is followed by the first 27 padding bytes, an empty one becomes the whole
  // padding string, and one of 32 bytes or more gets none.
  size_t n = Pw.size() < 32 ? Pw.size() : 32;
  std::memcpy(Out, Pw.data(), n);
  std::memcpy(Out + n, kPadding, 32 - n);
}

// P bit (1-based) of each permission, in enumeration order.
const int kPermissionBit[8] = {3, 4, 5, 6, 9, 10, 11, 12};

}  // namespace

std::unique_ptr<TPdfEncryption> TPdfEncryption::New(TPdfEncryptionLevel aLevel, UStringView aUserPassword,
                                                     UStringView aOwnerPassword,
                                                     TPdfEncryptionPermissions aPermissions) {
  if (aLevel == elNone) return nullptr;
  return std::make_unique<TPdfEncryptionRC4MD5>(aLevel, aPermissions, aUserPassword, aOwnerPassword);
}

TPdfEncryption::TPdfEncryption(TPdfEncryptionLevel aLevel, TPdfEncryptionPermissions aPermissions,
                               UStringView aUserPassword, UStringView aOwnerPassword)
    : fLevel(aLevel), fPermissions(aPermissions) {
  // Key derivation hashes these exact bytes, so a different conversion would give a different key
  // for the same typed password.
  fUserPassword = ToCp1252(aUserPassword);
  if (aOwnerPassword.empty()) {
    // Nobody may lift the restrictions of a file given only a user password.
    fOwnerPassword.resize(32);
    QMVRandomBytes(fOwnerPassword.data(), fOwnerPassword.size());
  } else {
    fOwnerPassword = ToCp1252(aOwnerPassword);
  }
}

TPdfEncryption::~TPdfEncryption() {
  QMVCleanse(fUserPassword);
  QMVCleanse(fOwnerPassword);
  QMVCleanse(fInternalKey);
}

void TPdfEncryption::AttachDocument(TPdfDocument* aDoc) { fDoc = aDoc; }

TPdfEncryptionRC4MD5::~TPdfEncryptionRC4MD5() { QMVCleanse(fLastKey, sizeof fLastKey); }

void TPdfEncryptionRC4MD5::AttachDocument(TPdfDocument* aDoc) {
  TPdfEncryption::AttachDocument(aDoc);
  const bool r3 = fLevel == elRC4_128;
  const int n = r3 ? 16 : 5;
  // With the 128-bit key, bits 9 to 12 start clear and all eight permissions count: granting them
  // all gives 0xFFFFFFFC, written as -4. With the 40-bit key those bits start set, so the last
  // four permissions change nothing.
  uint32_t p = r3 ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  for (int i = 0; i < 8; ++i)
    if (fPermissions & (1u << i)) p |= 1u << (kPermissionBit[i] - 1);
  fFlags = static_cast<int32_t>(p);
  aDoc->RaiseFileFormat(pdf14);

  uint8_t upad[32], opad[32];
  PadPassword(fUserPassword, upad);
  PadPassword(fOwnerPassword, opad);

  // "O": algorithm 3.
  TMD5Digest d = QMVMD5(opad, 32);
  if (r3)
    for (int i = 0; i < 50; ++i) d = QMVMD5(d.data(), 16);
  std::memcpy(fOwnerPass, upad, 32);
  {
    TQMVRC4 rc4(d.data(), n);
    rc4.Encrypt(fOwnerPass, fOwnerPass, 32);
  }
  // Nineteen more passes, each with the key bytes XORed with the pass number; together with the
  // plain-key pass above that makes twenty.
  if (r3)
    for (int i = 1; i <= 19; ++i) {
      uint8_t k[16];
      for (int j = 0; j < 16; ++j) k[j] = d[j] ^ static_cast<uint8_t>(i);
      TQMVRC4 rc4(k, 16);
      rc4.Encrypt(fOwnerPass, fOwnerPass, 32);
      QMVCleanse(k, sizeof k);
    }

  // File key: algorithm 2.
  const THash128& id = aDoc->FileID();
  // The order of the hash inputs is fixed, with the flags low byte first. Changing O, the flags or
  // the file identifier afterwards would make the key irreproducible for a reader.
  TQMVMD5 m;
  m.Update(upad, 32);
  m.Update(fOwnerPass, 32);
  uint8_t pb[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                   static_cast<uint8_t>(p >> 24)};
  m.Update(pb, 4);
  m.Update(id.data(), 16);
  TMD5Digest key = m.Final();
  if (r3)
    for (int i = 0; i < 50; ++i) key = QMVMD5(key.data(), n);
  fInternalKey.assign(reinterpret_cast<const char*>(key.data()), n);

  // "U": algorithms 4 and 5.
  if (!r3) {
    std::memcpy(fUserPass, kPadding, 32);
    TQMVRC4 rc4(fInternalKey.data(), n);
    rc4.Encrypt(fUserPass, fUserPass, 32);
  } else {
    TQMVMD5 u;
    u.Update(kPadding, 32);
    u.Update(id.data(), 16);
    TMD5Digest h = u.Final();
    // Pass 0 uses the file key unchanged, since XOR with 0 alters nothing.
    for (int i = 0; i < 20; ++i) {
      uint8_t k[16];
      for (int j = 0; j < 16; ++j) k[j] = static_cast<uint8_t>(fInternalKey[j]) ^ static_cast<uint8_t>(i);
      TQMVRC4 rc4(k, 16);
      rc4.Encrypt(h.data(), h.data(), 16);
      QMVCleanse(k, sizeof k);
    }
    std::memcpy(fUserPass, h.data(), 16);
    // This variant yields 16 bytes only; repeating them fills the 32-byte entry.
    std::memcpy(fUserPass + 16, h.data(), 16);
  }
  QMVCleanse(upad, 32);
  QMVCleanse(opad, 32);
  QMVCleanse(d.data(), d.size());
  QMVCleanse(key.data(), key.size());

  if (!aDoc->fEncryptionObject) {
    aDoc->fEncryptionObject = new TPdfDictionary(aDoc->Xref());
  }
  TPdfDictionary* e = aDoc->fEncryptionObject;
  e->AddItem("Filter", "Standard");
  e->AddItem("V", r3 ? 2 : 1);
  e->AddItem("R", r3 ? 3 : 2);
  e->AddItem("Length", r3 ? 128 : 40);
  e->AddItem("P", fFlags);
  // A reader needs O and U before it has any key, so they must not be enciphered themselves.
  e->AddItem("O", new TPdfClearText(fOwnerPass, 32));
  e->AddItem("U", new TPdfClearText(fUserPass, 32));
  aDoc->Trailer()->Attributes()->AddItem("Encrypt", e);
}

// Each call restarts the RC4 key stream, so a string or stream must be passed whole, not in
// pieces. Without an attached document BufOut is left untouched.
void TPdfEncryptionRC4MD5::EncodeBuffer(const void* BufIn, void* BufOut, size_t Count) {
  if (!fDoc) return;
  int num = fDoc->fCurrentObjectNumber, gen = fDoc->fCurrentGenerationNumber;
  if (num != fLastObjectNumber || gen != fLastGenerationNumber) {
    TQMVMD5 m;
    m.Update(fInternalKey.data(), fInternalKey.size());
    // Low three bytes of the object number, then low two of the generation: object 300, generation
    // 0 gives 2C 01 00 00 00.
    uint8_t b[5] = {static_cast<uint8_t>(num), static_cast<uint8_t>(num >> 8), static_cast<uint8_t>(num >> 16),
                    static_cast<uint8_t>(gen), static_cast<uint8_t>(gen >> 8)};
    m.Update(b, 5);
    TMD5Digest k = m.Final();
    // File key length plus 5, capped at 16: 5 + 5 = 10 for the 40-bit level.
    fLastKeyLen = fLevel == elRC4_128 ? 16 : 10;
    std::memcpy(fLastKey, k.data(), fLastKeyLen);
    QMVCleanse(k.data(), k.size());
    fLastObjectNumber = num;
    fLastGenerationNumber = gen;
  }
  TQMVRC4 rc4(fLastKey, fLastKeyLen);
  rc4.Encrypt(BufIn, BufOut, Count);
}

}  // namespace qmv
