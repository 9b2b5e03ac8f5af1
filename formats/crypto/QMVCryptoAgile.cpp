// Agile encryption (version 4.4): an XML descriptor, a password key
// encryptor with iterated hashing, AES-CBC, the package in 4096-byte
// segments and an HMAC over the encrypted package. Read only: packages are
// saved with Standard encryption.
#include <string>

#include "formats/crypto/QMVEncryption.h"
#include "platform/crypto/QMVCipher.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/QMVError.h"
#include "xml/BndSimpleDOM.h"

namespace qmv {

namespace {

// Low byte first: 258 gives the bytes 02 01 00 00. Used for both the round counter and the segment
// number.
std::string U32(uint32_t V) {
  std::string S(4, '\0');
  for (int I = 0; I < 4; ++I) S[static_cast<size_t>(I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
  return S;
}

// Clears the string at the end of the scope, on early returns and exceptions too. It holds a
// reference, so declare it after the string it guards.
struct TWipe {
  std::string& S;
  ~TWipe() { QMVCleanse(S); }
};

// Each of these five values is hashed in for one purpose, so a single password hash or salt yields
// a different key or vector for each use.
const std::string kBlockVerifierInput("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79", 8);
const std::string kBlockVerifierValue("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E", 8);
const std::string kBlockKeyValue("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6", 8);
const std::string kBlockHmacKey("\x5F\xB2\xAD\x01\x0C\xB9\xE1\xF6", 8);
const std::string kBlockHmacValue("\xA0\x67\x7F\x02\xB2\x2C\x84\x33", 8);

// A hash or salt cut or padded (with 0x36) to ALength bytes.
std::string Fit(std::string S, size_t ALength) {
  // A 20-byte hash wanted as a 32-byte key gains 12 filler bytes; a 64-byte hash wanted as a
  // vector keeps its first 16.
  S.resize(ALength, '\x36');
  return S;
}

// The parameters of one cipher description (keyData or a key encryptor).
struct TCipherParams {
  std::string Hash;
  int HashSize = 0, KeyBits = 0;
  std::string Salt;

  // False for anything this reader does not decrypt.
  bool Read(const TBndDOMNode& N) {
    const TBndDOMAttributes& A = N.Attributes();
    if (A.FindValue(u"cipherAlgorithm") != u"AES") return false;
    if (A.FindValue(u"cipherChaining") != u"ChainingModeCBC") return false;
    if (A.FindValueInt(u"blockSize") != 16) return false;
    KeyBits = A.FindValueInt(u"keyBits");
    if (KeyBits != 128 && KeyBits != 192 && KeyBits != 256) return false;
    Hash = ToUtf8(A.FindValue(u"hashAlgorithm"));
    HashSize = A.FindValueInt(u"hashSize");
    // The declared size must equal the algorithm's real one, so later cuts to HashSize keep a
    // whole digest.
    if (QMVDigestSize(Hash) == 0 || QMVDigestSize(Hash) != HashSize) return false;
    const TBndDOMAttribute* S = A.Find(u"saltValue");
    if (!S) return false;
    Salt = S->AsBase64();
    const int32_t SaltSize = A.FindValueInt(u"saltSize");
    // The declared size must match the decoded bytes, because the verifier input is later cut to
    // the salt's length.
    return SaltSize >= 1 && SaltSize <= 64 && static_cast<size_t>(SaltSize) == Salt.size();
  }
};

bool Base64(const TBndDOMNode& N, const char16_t* AName, std::string& AOut) {
  const TBndDOMAttribute* A = N.Attributes().Find(AName);
  if (!A) return false;
  AOut = A->AsBase64();
  // CBC works on whole 16-byte blocks, so 32 bytes pass and 20 do not; the upper bound keeps a
  // descriptor from supplying huge values.
  return !AOut.empty() && AOut.size() % 16 == 0 && AOut.size() <= 1024;
}

class TXLSCryptoAgile : public TXLSCrypto {
 public:
  using TXLSCrypto::TXLSCrypto;
  ~TXLSCryptoAgile() override { QMVCleanse(FKey); }

  // Checks the descriptor first, then hashes the password, tests it against the verifier and only
  // then decrypts the package key into FKey. P describes the password side and FData the package
  // side; their hashes and key sizes may differ. The HMAC key and value are stored still
  // encrypted, for DecryptDocument.
  TXLSCryptoResult InitiateRead(std::string_view AInfo) override {
    if (AInfo.size() < 4) return xcrUnsupportedEncryption;
    TBndSimpleDOM Dom;
    const std::string_view Xml = AInfo.substr(4);
    Dom.LoadFromBuffer(Xml.data(), static_cast<int>(Xml.size()));
    const TBndDOMNode* KeyData = Dom.Root()->Find(u"encryption/keyData", false);
    const TBndDOMNode* Integrity = Dom.Root()->Find(u"encryption/dataIntegrity", false);
    const TBndDOMNode* Enc = Dom.Root()->Find(u"encryption/keyEncryptors/keyEncryptor/p:encryptedKey", false);
    if (!KeyData || !Enc || !Integrity) return xcrUnsupportedEncryption;
    TCipherParams P;
    if (!FData.Read(*KeyData) || !P.Read(*Enc)) return xcrUnsupportedEncryption;
    // A spin count past the bound is refused before any hashing.
    const UString Spin = Enc->Attributes().FindValue(u"spinCount");
    // Nine digits at most keep the value below 1,000,000,000, so neither the sum below nor the
    // 32-bit round counter can overflow.
    if (Spin.empty() || Spin.size() > 9) return xcrUnsupportedEncryption;
    int64_t SpinCount = 0;
    for (char16_t C : Spin) {
      if (C < u'0' || C > u'9') return xcrUnsupportedEncryption;
      SpinCount = SpinCount * 10 + (C - u'0');
    }
    if (SpinCount > QMVMaxSpinCount) return xcrUnsupportedEncryption;
    std::string VerInput, VerValue, KeyValue;
    if (!Base64(*Enc, u"encryptedVerifierHashInput", VerInput) || !Base64(*Enc, u"encryptedVerifierHashValue", VerValue) ||
        !Base64(*Enc, u"encryptedKeyValue", KeyValue) || !Base64(*Integrity, u"encryptedHmacKey", FHmacKey) ||
        !Base64(*Integrity, u"encryptedHmacValue", FHmacValue))
      return xcrUnsupportedEncryption;
    // The decrypted values are cut to these lengths later; a shorter one would be filled up by
    // resize instead of refused. A 20-byte hash needs 32 bytes here, the next whole block.
    if (KeyValue.size() < static_cast<size_t>(FData.KeyBits / 8) || FHmacKey.size() < static_cast<size_t>(FData.HashSize) ||
        FHmacValue.size() < static_cast<size_t>(FData.HashSize))
      return xcrUnsupportedEncryption;

    // H = hash(salt + password), then SpinCount rounds of hash(i + H).
    std::string Pw = PasswordBytes();
    TWipe W0{Pw};
    TQMVDigest D(P.Hash);
    std::string H = D.Update(P.Salt).Update(Pw).Final();
    TWipe W1{H};
    // The counter goes in before the previous hash, and D is used again after each Final, as it is
    // in Block.
    for (int64_t I = 0; I < SpinCount; ++I) H = D.Update(U32(static_cast<uint32_t>(I))).Update(H).Final();
    const std::string Iv = Fit(P.Salt, 16);
    auto Block = [&](const std::string& ABlockKey, const std::string& AData) {
      // Every value gets its own key from the password hash and its block key, but all share the
      // vector made from the salt.
      std::string K = Fit(D.Update(H).Update(ABlockKey).Final(), static_cast<size_t>(P.KeyBits / 8));
      TWipe W{K};
      return QMVAesCbc(false, K, Iv, AData);
    };
    std::string Input = Block(kBlockVerifierInput, VerInput);
    std::string Value = Block(kBlockVerifierValue, VerValue);
    TWipe W2{Input}, W3{Value};
    // The verifier input is as long as the salt, and anything after that is block filling: with a
    // 20-byte salt, 32 decrypted bytes are cut to 20 before hashing.
    if (Input.size() < P.Salt.size()) return xcrWrongPassword;
    Input.resize(P.Salt.size());
    if (QMVDigest(P.Hash, Input) != Value.substr(0, static_cast<size_t>(P.HashSize))) return xcrWrongPassword;
    FKey = Block(kBlockKeyValue, KeyValue);
    // Cut to the package's key size, not the password encryptor's.
    FKey.resize(static_cast<size_t>(FData.KeyBits / 8));
    return xcrOk;
  }

  bool InitiateWrite(std::string&) override { return false; }
  bool EncryptDocument(std::string_view, std::string&) override { return false; }

  // Needs an InitiateRead that returned xcrOk, since FKey is set only there. The HMAC is compared
  // before any of the package is decrypted, so a changed stream raises an error and leaves AOut
  // untouched.
  bool DecryptDocument(std::string_view AStream, std::string& AOut) override {
    if (AStream.size() < 8) throw EQMVError(u"Encrypted package is damaged");
    // The integrity code covers the whole stream, size field included.
    std::string HmacKey = QMVAesCbc(false, FKey, SegmentIv(kBlockHmacKey), FHmacKey);
    TWipe W{HmacKey};
    HmacKey.resize(static_cast<size_t>(FData.HashSize));
    const std::string Want =
        QMVAesCbc(false, FKey, SegmentIv(kBlockHmacValue), FHmacValue).substr(0, static_cast<size_t>(FData.HashSize));
    if (QMVHmac(FData.Hash, HmacKey, AStream) != Want)
      throw EQMVError(u"The encrypted package is damaged or has been changed");
    uint64_t Size = 0;
    // The size is stored low byte first, so the loop runs from the last byte down: 00 10 followed
    // by zeros is 4096.
    for (int I = 7; I >= 0; --I) Size = Size << 8 | static_cast<uint8_t>(AStream[static_cast<size_t>(I)]);
    const std::string_view Data = AStream.substr(8);
    // As Size cannot exceed the data, the final resize only ever shortens the output.
    if (Size > Data.size() || Data.size() % 16 != 0) throw EQMVError(u"Encrypted package is damaged");
    AOut.clear();
    AOut.reserve(Data.size());
    // Each segment has a vector made from its number, so chaining starts afresh every 4096 bytes.
    // A 9990-byte document is stored as 10000 bytes, read as 4096, 4096 and 1808, and loses its
    // last 10 bytes in the resize.
    for (size_t At = 0, I = 0; At < Data.size(); At += 4096, ++I) {
      const std::string_view Seg = Data.substr(At, 4096);
      AOut += QMVAesCbc(false, FKey, SegmentIv(U32(static_cast<uint32_t>(I))), Seg);
    }
    AOut.resize(static_cast<size_t>(Size));
    return true;
  }

 private:
  // Uses the package's salt and hash, not the password encryptor's, for the segments and both HMAC
  // values.
  std::string SegmentIv(const std::string& ABlock) const { return Fit(QMVDigest(FData.Hash, FData.Salt + ABlock), 16); }

  TCipherParams FData;
  std::string FKey, FHmacKey, FHmacValue;
};

}  // namespace

std::unique_ptr<TXLSCrypto> QMVCreateCryptoAgile(const UString& APassword) {
  return std::make_unique<TXLSCryptoAgile>(APassword);
}

}  // namespace qmv
