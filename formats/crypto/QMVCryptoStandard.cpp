// Standard encryption: a key from the password by salted, iterated SHA-1,
// the package in AES-ECB. Read in versions 3.2 and 4.2, written as 3.2.
#include <cstring>

#include "formats/crypto/QMVEncryption.h"
#include "platform/crypto/QMVCipher.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// Each byte goes through uint8_t first, since a plain char may be signed and a byte such as 0x80
// would otherwise smear ones over the higher bits. There is no bounds check: the caller makes sure
// that At + 4 bytes exist.
uint32_t Get32(std::string_view S, size_t At) {
  return static_cast<uint32_t>(static_cast<uint8_t>(S[At])) | static_cast<uint32_t>(static_cast<uint8_t>(S[At + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(S[At + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(S[At + 3])) << 24;
}
std::string U32(uint32_t V) {
  std::string S(4, '\0');
  for (int I = 0; I < 4; ++I) S[static_cast<size_t>(I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
  return S;
}

// Wipes a byte string when it goes out of scope.
struct TWipe {
  std::string& S;
  // Declare the guard after the string it refers to: locals are destroyed in reverse order, so the
  // string is still alive when it is wiped.
  ~TWipe() { QMVCleanse(S); }
};

constexpr uint32_t kFlagCryptoAPI = 0x04, kFlagExternal = 0x10, kFlagAES = 0x20;
const char16_t kProvider[] = u"Microsoft Enhanced RSA and AES Cryptographic Provider";

// One of InitiateRead and InitiateWrite must run before the package is handled, because they
// derive FKey, which DecryptDocument and EncryptDocument use without checking it.
class TXLSCryptoStandard : public TXLSCrypto {
 public:
  using TXLSCrypto::TXLSCrypto;
  ~TXLSCryptoStandard() override { QMVCleanse(FKey); }

  TXLSCryptoResult InitiateRead(std::string_view AInfo) override {
    // flags, header size, header, verifier
    if (AInfo.size() < 8) return xcrUnsupportedEncryption;
    const uint32_t HeaderSize = Get32(AInfo, 4);
    // The 32 bytes are the eight fixed 32-bit fields of the header. The upper bound subtracts from
    // the size, already known to be at least 8, because 8 + HeaderSize could wrap around in 32
    // bits.
    if (HeaderSize < 32 || HeaderSize > AInfo.size() - 8) return xcrUnsupportedEncryption;
    const std::string_view H = AInfo.substr(8, HeaderSize);
    const uint32_t Flags = Get32(H, 0), AlgId = Get32(H, 8), AlgIdHash = Get32(H, 12), KeyBits = Get32(H, 16);
    if (!(Flags & kFlagCryptoAPI) || !(Flags & kFlagAES) || (Flags & kFlagExternal)) return xcrUnsupportedEncryption;
    if (AlgId != 0x660E && AlgId != 0x660F && AlgId != 0x6610) return xcrUnsupportedEncryption;
    if (AlgIdHash != 0x8004 && AlgIdHash != 0) return xcrUnsupportedEncryption;
    // The key length must agree with the algorithm id: 0x660E goes with 128 bits, 0x660F with 192
    // and 0x6610 with 256. DeriveKey later gets this as 16, 24 or 32 bytes.
    const uint32_t Want = AlgId == 0x660E ? 128 : AlgId == 0x660F ? 192 : 256;
    if (KeyBits != Want) return xcrUnsupportedEncryption;
    const std::string_view V = AInfo.substr(8 + HeaderSize);
    if (V.size() < 4) return xcrUnsupportedEncryption;
    const uint32_t SaltSize = Get32(V, 0);
    // The verifier part takes 72 bytes: salt size at 0, salt at 4, encrypted verifier at 20, hash
    // size at 36 and encrypted hash at 40.
    if (SaltSize != 16 || V.size() < 4 + 16 + 16 + 4 + 32) return xcrUnsupportedEncryption;
    const std::string Salt(V.substr(4, 16));
    const std::string_view EncVerifier = V.substr(20, 16);
    const uint32_t HashSize = Get32(V, 36);
    if (HashSize != 20) return xcrUnsupportedEncryption;
    const std::string_view EncHash = V.substr(40, 32);
    FKey = DeriveKey(Salt, KeyBits / 8);
    std::string Verifier = QMVAesEcb(false, FKey, EncVerifier);
    std::string Hash = QMVAesEcb(false, FKey, EncHash);
    TWipe W1{Verifier}, W2{Hash};
    // A SHA-1 digest has 20 bytes but is stored in two AES blocks, so the last 12 of the 32
    // decrypted bytes are padding and stay out of the comparison.
    return QMVDigest("SHA1", Verifier) == Hash.substr(0, 20) ? xcrOk : xcrWrongPassword;
  }

  bool InitiateWrite(std::string& AInfo) override {
    // The fields stand in the order InitiateRead expects: flags at 0, algorithm at 8, hash
    // algorithm at 12 and key bits at 16.
    std::string Header = U32(kFlagCryptoAPI | kFlagAES) + U32(0) + U32(0x660E) + U32(0x8004) + U32(128) + U32(0x18) +
                         U32(0) + U32(0);
    // The provider name with its null, as Office writes it.
    for (const char16_t* P = kProvider; *P; ++P) Header += std::string{static_cast<char>(*P & 0xFF), static_cast<char>(*P >> 8)};
    Header += std::string(2, '\0');
    std::string Verifier(16, '\0'), Salt(16, '\0');
    QMVRandomBytes(Verifier.data(), Verifier.size());
    QMVRandomBytes(Salt.data(), Salt.size());
    TWipe W1{Verifier};
    // The old key is wiped before the assignment, which may release its buffer.
    QMVCleanse(FKey);
    FKey = DeriveKey(Salt, 16);
    std::string Hash = QMVDigest("SHA1", Verifier);
    Hash.resize(32, '\0');
    TWipe W2{Hash};
    // The length 4 is given because the version bytes contain nulls, at which the literal would
    // otherwise end.
    AInfo = std::string("\x03\x00\x02\x00", 4) + U32(kFlagCryptoAPI | kFlagAES) + U32(static_cast<uint32_t>(Header.size())) +
            Header + U32(16) + Salt + QMVAesEcb(true, FKey, Verifier) + U32(20) + QMVAesEcb(true, FKey, Hash);
    return true;
  }

  bool DecryptDocument(std::string_view AStream, std::string& AOut) override {
    if (AStream.size() < 8) throw EQMVError(u"Encrypted package is damaged");
    const uint64_t Size = Get32(AStream, 0) | static_cast<uint64_t>(Get32(AStream, 4)) << 32;
    // Only whole 16-byte blocks are decrypted: a stream of 45 bytes has 37 after the size field,
    // of which 32 are used.
    const std::string_view Data = AStream.substr(8, (AStream.size() - 8) / 16 * 16);
    // Without this check the resize below would fill the missing end with zeros. A smaller Size is
    // normal: 20 with 32 bytes of data cuts off 12 bytes of padding.
    if (Size > Data.size()) throw EQMVError(u"Encrypted package is damaged");
    AOut = QMVAesEcb(false, FKey, Data);
    AOut.resize(static_cast<size_t>(Size));
    return true;
  }

  bool EncryptDocument(std::string_view APlain, std::string& AStream) override {
    const uint64_t Size = APlain.size();
    std::string Padded(APlain);
    // Rounds up to whole blocks: 17 bytes become 32, while 16 stay 16 and an empty package stays
    // empty.
    Padded.resize((Padded.size() + 15) / 16 * 16, '\0');
    TWipe W{Padded};
    AStream = U32(static_cast<uint32_t>(Size)) + U32(static_cast<uint32_t>(Size >> 32)) + QMVAesEcb(true, FKey, Padded);
    return true;
  }

 private:
  // H0 = SHA1(salt + password), 50000 rounds of SHA1(i + H), then the
  // block-0 hash and the 0x36/0x5C expansion to the key length.
  std::string DeriveKey(const std::string& ASalt, size_t AKeyBytes) const {
    std::string Pw = PasswordBytes();
    TWipe W0{Pw};
    TQMVDigest D("SHA1");
    std::string H = D.Update(ASalt).Update(Pw).Final();
    // Four bytes of counter and 20 of hash; both replacements keep the lengths, so the buffer
    // stays in place through all rounds.
    std::string Buf(24, '\0');
    TWipe W1{H}, W2{Buf};
    for (uint32_t I = 0; I < 50000; ++I) {
      Buf.replace(0, 4, U32(I));
      Buf.replace(4, 20, H);
      H = D.Update(Buf).Final();
    }
    H = D.Update(H).Update(U32(0)).Final();
    std::string X1(64, '\x36'), X2(64, '\x5C');
    TWipe W3{X1}, W4{X2};
    for (size_t I = 0; I < 20; ++I) {
      X1[I] = static_cast<char>(X1[I] ^ H[I]);
      X2[I] = static_cast<char>(X2[I] ^ H[I]);
    }
    // The two digests give 40 bytes, enough for the longest key of 32; a 16-byte key comes from
    // the first digest alone.
    std::string Key = D.Update(X1).Final() + D.Update(X2).Final();
    Key.resize(AKeyBytes);
    return Key;
  }

  std::string FKey;
};

}  // namespace

std::unique_ptr<TXLSCrypto> QMVCreateCryptoStandard(const UString& APassword) {
  return std::make_unique<TXLSCryptoStandard>(APassword);
}

}  // namespace qmv
