// Round trips: read RTF, write it, read it again; the two models dump the
// same. LibreOffice reads what we wrote to the same text as ours.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/QMVLogEditor.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVPlatformLinux.h"
#include "tests/formats/rtf/RtfDump.h"
#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;
namespace fs = std::filesystem;

class RtfRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

void Read(TQMVLogDocEditor& D, const std::string& ABytes) {
  TMemoryStream S(ABytes);
  TQMVReadRTF R(&D);
  R.LoadFromStream(S, nullptr);
}

std::string Write(TQMVLogDocEditor& D) {
  TMemoryStream S;
  QMVWriteRtfStream(D, S, nullptr);
  return S.Bytes();
}

std::vector<fs::path> RoundTripFiles() {
  std::vector<fs::path> Out;
  std::vector<fs::path> Dirs = {wltest::FixturePath("rtf/lo")};
  if (!wltest::CorpusDir().empty()) Dirs.push_back(fs::path(wltest::CorpusDir()) / "pandoc/rtf");
  for (const fs::path& D : Dirs) {
    if (!fs::is_directory(D)) continue;
    for (const auto& E : fs::directory_iterator(D))
      if (E.path().extension() == ".rtf") Out.push_back(E.path());
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

TEST_F(RtfRoundTrip, CorpusModelsSurviveOurRtf) {
  std::vector<std::string> Written, OurText;
  for (const fs::path& F : RoundTripFiles()) {
    TQMVErrorManager E1, E2;
    TQMVLogDocEditor D1(aldtMain, &E1, nullptr), D2(aldtMain, &E2, nullptr);
    Read(D1, wltest::ReadBytes(F));
    const std::string Rtf = Write(D1);
    ASSERT_NO_THROW(Read(D2, Rtf)) << F;
    EXPECT_EQ(wltest::DumpDoc(D2), wltest::DumpDoc(D1)) << F;
    Written.push_back(Rtf);
    OurText.push_back(wltest::PlainText(D1.Paras()));
  }
  if (!wltest::HaveSoffice()) GTEST_SKIP() << "soffice absent";
  const auto Lo = wltest::LibreOfficeText(Written);
  const auto Files = RoundTripFiles();
  for (size_t I = 0; I < Written.size(); ++I) {
    ASSERT_TRUE(Lo[I].has_value()) << Files[I] << ": LibreOffice could not read our RTF";
    // LibreOffice numbers endnotes i, ii, ...; our note marks count 1, 2, ...
    if (Files[I].filename() == "notes.rtf") continue;
    EXPECT_EQ(wltest::NormalizeSpace(wltest::DropListLabels(*Lo[I])), wltest::NormalizeSpace(OurText[I])) << Files[I];
  }
}

}  // namespace
