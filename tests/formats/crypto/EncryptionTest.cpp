// Password-protected packages: fixtures encrypted by an independent script
// (Standard 4.2 and Agile 4.4, both checked with msoffcrypto-tool) open with
// the right password only; our own Standard output opens again and in
// msoffcrypto-tool; descriptors that lie are refused before any work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "formats/crypto/QMVEncryption.h"
#include "platform/io/QMVCompoundFile.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;
namespace fs = std::filesystem;

// Runs packages through encryption and back, then feeds in damaged ones to see how they are
// refused. Seal turns plain bytes into a protected compound file, and Open reads one with a new
// TXLSEncryption, gathering result code, output and error text in a TResult. WithStream and
// Replace forge input by changing one stream, or one piece of text in it, and keeping the rest.
// The forged files are opened with the right password, so a refusal comes from the change and not
// from the key.
std::string ReadFile(const fs::path& P) {
  std::ifstream F(P, std::ios::binary);
  std::stringstream S;
  // A file that can't be opened yields an empty string, so the failure shows in the caller's
  // checks and not here.
  S << F.rdbuf();
  return S.str();
}

std::string Fixture(const std::string& AName) { return ReadFile(wltest::FixturePath("crypto/" + AName)); }

UString Password() {
  // The line end closing the file is not part of the password: "abc\r\n" gives "abc".
  std::string P = Fixture("password.txt");
  while (!P.empty() && (P.back() == '\n' || P.back() == '\r')) P.pop_back();
  return U8(P);
}

struct TResult {
  TXLSCryptoResult Result = xcrUnknown;
  std::string Plain, Error;
};

TResult Open(const std::string& ABytes, const UString& APassword) {
  TResult R;
  TXLSEncryption E;
  E.SetPassword(APassword);
  TMemoryStream S(ABytes);
  try {
    E.LoadFromStream(S);
  } catch (const EQMVError& Err) {
    // The exception is kept as text and not passed on, so the code and output below are read after
    // a refusal too.
    R.Error = Err.what();
  }
  R.Result = E.CryptoResult();
  R.Plain = E.OutStream().Bytes();
  return R;
}

// The fixture with one stream replaced.
std::string WithStream(const std::string& ABytes, const UString& AName, const std::string& AData) {
  TQMVCompoundFile F(ABytes);
  TQMVCompoundWriter W;
  // Only streams already in the file are written. A name that isn't there adds nothing and leaves
  // the content as it was.
  for (const UString& N : F.StreamNames()) W.AddStream(N, N == AName ? AData : F.ReadStream(N));
  return W.Save();
}

std::string Replace(std::string S, const std::string& AFrom, const std::string& ATo) {
  const size_t At = S.find(AFrom);
  // Without this check a changed fixture would leave the descriptor as it was, and the case would
  // test nothing. Only the first match is replaced.
  EXPECT_NE(At, std::string::npos) << AFrom;
  if (At != std::string::npos) S.replace(At, AFrom.size(), ATo);
  return S;
}

std::string Seal(const std::string& APlain, const UString& APassword) {
  // E is given a pointer to In, so In has to live until SaveToStream is done.
  TMemoryStream In(APlain), Out;
  TXLSEncryption E;
  E.SetInStream(&In);
  E.SetPassword(APassword);
  EXPECT_TRUE(E.SaveToStream(Out));
  return Out.Bytes();
}

TEST(Encryption, FixturesOpenWithTheirPasswordOnly) {
  const fs::path Source = fs::path(wltest::CorpusDir()) / "pandoc/docx/inline_formatting.docx";
  for (const char* Name : {"standard.docx", "agile.docx"}) {
    SCOPED_TRACE(Name);
    const std::string Bytes = Fixture(Name);
    const TResult Ok = Open(Bytes, Password());
    ASSERT_EQ(Ok.Result, xcrOk) << Ok.Error;
    EXPECT_EQ(Ok.Plain.substr(0, 2), "PK");
    // Without the corpus there is no source to compare with, and the zip signature "PK" is the
    // only check on the content.
    if (!wltest::CorpusDir().empty()) {
      EXPECT_EQ(Ok.Plain, ReadFile(Source));
    }
    UString Upper = Password();
    // Only ASCII letters change, 'a' (97) to 'A' (65), so the wrong password differs from the
    // right one in case alone.
    for (char16_t& C : Upper) C = C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C;
    const TResult Wrong = Open(Bytes, Upper);
    EXPECT_EQ(Wrong.Result, xcrWrongPassword);
    EXPECT_TRUE(Wrong.Plain.empty());
    // With no password and no event to ask, the result is "missing" and not "wrong", so a caller
    // can tell when to prompt.
    EXPECT_EQ(Open(Bytes, u"").Result, xcrMissingPassword);
  }
}

TEST(Encryption, PasswordEventSuppliesThePassword) {
  TXLSEncryption E;
  // SetPassword is not called here, so the event is the only source of the password.
  E.SetOnPassword([](void*, UString& P) { P = Password(); });
  TMemoryStream S(Fixture("standard.docx"));
  EXPECT_TRUE(E.LoadFromStream(S));
  EXPECT_EQ(E.CryptoResult(), xcrOk);
}

TEST(Encryption, OurPackagesOpenAgainWithFreshSalts) {
  // Empty input, one byte past a multiple of 16, and a size that ends in the middle of a block.
  for (size_t Size : {size_t{0}, size_t{4097}, size_t{9000}}) {
    std::string Plain(Size, '\0');
    // Multiples of 7 run through all 256 byte values before repeating, so blocks lost or out of
    // place within that span show up.
    for (size_t I = 0; I < Size; ++I) Plain[I] = static_cast<char>(I * 7);
    const std::string A = Seal(Plain, u"pässwörd"), B = Seal(Plain, u"pässwörd");
    // Same content and password, yet the descriptors must differ, because each sealing draws a new
    // salt.
    EXPECT_NE(TQMVCompoundFile(A).ReadStream(u"EncryptionInfo"), TQMVCompoundFile(B).ReadStream(u"EncryptionInfo"));
    const std::string Stream = TQMVCompoundFile(A).ReadStream(u"EncryptedPackage");
    // Eight bytes of length come first, then the data padded to whole 16-byte blocks: 4097 gives 8
    // + 4112 = 4120, and 0 gives just 8.
    EXPECT_EQ(Stream.size(), 8 + (Size + 15) / 16 * 16);
    EXPECT_EQ(TQMVCompoundFile(A).ReadStream(u"EncryptionInfo").size(), 224u);
    const TResult R = Open(A, u"pässwörd");
    EXPECT_EQ(R.Result, xcrOk);
    EXPECT_EQ(R.Plain, Plain);
    EXPECT_EQ(Open(A, u"Pässwörd").Result, xcrWrongPassword);
  }
}

TEST(Encryption, LyingDescriptorsAreRefused) {
  const std::string Agile = Fixture("agile.docx");
  const std::string Info = TQMVCompoundFile(Agile).ReadStream(u"EncryptionInfo");
  struct Case {
    const char* Name;
    std::string Info;
  } Cases[] = {
      {"spin count 2^31", Replace(Info, "spinCount=\"100000\"", "spinCount=\"2147483648\"")},
      {"spin count past the cap", Replace(Info, "spinCount=\"100000\"", "spinCount=\"10000001\"")},
      {"chaining other than CBC", Replace(Info, "ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue",
                                          "ChainingModeCFB\" hashAlgorithm=\"SHA512\" saltValue")},
      {"salt shorter than its size", Replace(Info, "saltSize=\"16\"", "saltSize=\"15\"")},
      {"key size", Replace(Info, "keyBits=\"256\"", "keyBits=\"100\"")},
      {"no integrity", Replace(Info, "<dataIntegrity ", "<dataIntegrityX ")},
      {"version 2.2", std::string("\x02\x00\x02\x00", 4) + Info.substr(4)},
      {"version 3.3", std::string("\x03\x00\x03\x00", 4) + Info.substr(4)},
  };
  for (const Case& C : Cases) {
    const TResult R = Open(WithStream(Agile, u"EncryptionInfo", C.Info), Password());
    EXPECT_EQ(R.Result, xcrUnsupportedEncryption) << C.Name;
  }
  // Standard: a header size past the stream.
  const std::string Standard = Fixture("standard.docx");
  std::string SInfo = TQMVCompoundFile(Standard).ReadStream(u"EncryptionInfo");
  // The header size is a little-endian number at offset 8. Setting its two low bytes makes it at
  // least 65535, far more than the stream holds.
  SInfo[8] = '\xFF';
  SInfo[9] = '\xFF';
  EXPECT_EQ(Open(WithStream(Standard, u"EncryptionInfo", SInfo), Password()).Result, xcrUnsupportedEncryption);
  // A compound file without "EncryptionInfo" (a Word 97-2003 file, say).
  TQMVCompoundWriter W;
  W.AddStream(u"WordDocument", "x");
  // This is "unknown" and not "unsupported": the file doesn't claim to be encrypted, so a caller
  // can try it as another format.
  EXPECT_EQ(Open(W.Save(), Password()).Result, xcrUnknown);
}

TEST(Encryption, TamperedAgilePackageIsRefused) {
  const std::string Agile = Fixture("agile.docx");
  std::string Package = TQMVCompoundFile(Agile).ReadStream(u"EncryptedPackage");
  // Byte 100 lies past the 8-byte length, inside the encrypted data. The password is still right,
  // so the integrity check has to notice the flipped bit.
  Package[100] = static_cast<char>(Package[100] ^ 1);
  const TResult R = Open(WithStream(Agile, u"EncryptedPackage", Package), Password());
  EXPECT_EQ(R.Error, "The encrypted package is damaged or has been changed");
  EXPECT_TRUE(R.Plain.empty());
}

// msoffcrypto-tool decrypts what we write to the package we gave it.
TEST(Encryption, MsoffcryptoReadsOurPackages) {
  if (std::system("command -v msoffcrypto-tool > /dev/null 2>&1") != 0) GTEST_SKIP() << "msoffcrypto-tool absent";
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path Dir = fs::temp_directory_path() / ("wl_crypto_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  const std::string Plain = Open(Fixture("standard.docx"), Password()).Plain;
  ASSERT_EQ(Plain.substr(0, 2), "PK");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool reads it.
  std::ofstream(Dir / "sealed.docx", std::ios::binary) << Seal(Plain, u"peer-Test");
  const std::string Cmd = "msoffcrypto-tool -p peer-Test " + (Dir / "sealed.docx").string() + " " +
                          (Dir / "plain.bin").string() + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(Cmd.c_str()), 0);
  EXPECT_EQ(ReadFile(Dir / "plain.bin"), Plain);
  fs::remove_all(Dir);
}

}  // namespace
