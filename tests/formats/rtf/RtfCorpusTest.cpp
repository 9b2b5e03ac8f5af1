// Real RTF files: the pandoc corpus and RTF that LibreOffice wrote from the
// DOCX corpus. Every file loads; our text equals LibreOffice's text export.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "document/editor/QMVLogEditor.h"
#include "formats/rtf/QMVReadRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;
namespace fs = std::filesystem;

// Name is the folder and file name joined by a slash, the same form as the keys of
// kKnownDifferences.
struct CorpusFile {
  std::string Name;
  std::string Bytes;
};

// The fixture folder is listed first; the pandoc folder joins it only when a corpus directory is
// configured.
std::vector<CorpusFile> CorpusFiles() {
  std::vector<CorpusFile> Out;
  std::vector<fs::path> Dirs = {wltest::FixturePath("rtf/lo")};
  if (!wltest::CorpusDir().empty()) Dirs.push_back(fs::path(wltest::CorpusDir()) / "pandoc/rtf");
  for (const fs::path& D : Dirs) {
    // A missing folder adds nothing here; the test fails only if no folder yields a file.
    if (!fs::is_directory(D)) continue;
    std::vector<fs::path> Files;
    for (const auto& E : fs::directory_iterator(D))
      if (E.path().extension() == ".rtf") Files.push_back(E.path());
    // directory_iterator promises no order, so sorting keeps the order of runs and reports stable.
    std::sort(Files.begin(), Files.end());
    // Only the last folder name is kept: pandoc/rtf/image.rtf becomes "rtf/image.rtf", and
    // notes.rtf under rtf/lo becomes "lo/notes.rtf".
    for (const fs::path& F : Files) Out.push_back({D.filename().string() + "/" + F.filename().string(), wltest::ReadBytes(F)});
  }
  return Out;
}

// Where LibreOffice's text is not ours, and why.
const std::map<std::string, std::string> kKnownDifferences = {
    {"rtf/table_simple.rtf", "LibreOffice drops the cells a row has past its one \\cellx; we keep their text"},
    {"rtf/table_nested_malformed_itap.rtf", "LibreOffice exports nothing for a jump from \\itap2 to \\itap5"},
    {"lo/notes.rtf", "LibreOffice numbers endnotes i, ii, ...; our note marks count 1, 2, ..."},
    {"rtf/image.rtf", "LibreOffice cannot read a \\bin without a length and exports nothing"},
};

// Pictures need the platform's bitmaps.
class RtfCorpus : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

TEST_F(RtfCorpus, EveryFileLoadsAndMatchesLibreOffice) {
  const std::vector<CorpusFile> Files = CorpusFiles();
  ASSERT_FALSE(Files.empty());
  std::vector<std::string> Ours;
  // Each file gets a fresh editor and error manager, so no document state carries over to the
  // next.
  for (const CorpusFile& F : Files) {
    TQMVErrorManager E;
    TQMVLogDocEditor D(aldtMain, &E, nullptr);
    TMemoryStream S(F.Bytes);
    TQMVReadRTF R(&D);
    EXPECT_NO_THROW(R.LoadFromStream(S, nullptr)) << F.Name;
    // Runs even after a load that threw, because Ours must keep the same indexes as Files.
    Ours.push_back(wltest::PlainText(D.Paras()));
  }
  // Copies under names of their own (the two folders share file names), so
  // one LibreOffice run exports them all.
  const std::string Dir = wltest::PeerCacheDir("rtf-read");
  std::vector<std::string> Staged;
  for (const CorpusFile& F : Files) {
    std::string Name = F.Name;
    // The slash would name a subfolder, so "rtf/image.rtf" is staged as "rtf_image.rtf".
    std::replace(Name.begin(), Name.end(), '/', '_');
    Staged.push_back(wltest::Stage(Dir, Name, F.Bytes));
  }
  std::string Why;
  const auto Texts = wltest::OfficeTexts(Staged, Dir, &Why);
  // By now every file has been loaded, so a skip loses only the text comparison.
  if (Texts.empty()) GTEST_SKIP() << "LibreOffice peer: " << Why;
  std::vector<std::optional<std::string>> Lo;
  for (const std::string& S : Staged) {
    const auto It = Texts.find(S);
    // A file without an export still takes a slot, which keeps Lo in step with Files.
    Lo.push_back(It == Texts.end() ? std::nullopt : std::optional<std::string>(It->second));
  }
  int Equal = 0;
  for (size_t I = 0; I < Files.size(); ++I) {
    const bool Known = kKnownDifferences.count(Files[I].Name) > 0;
    const std::string Theirs = Lo[I] ? wltest::NormalizeSpace(wltest::DropListLabels(*Lo[I])) : "<none>";
    const std::string Mine = wltest::NormalizeSpace(Ours[I]);
    if (Theirs == Mine) {
      ++Equal;
      // A listed file that matches fails the test, so the table cannot keep outdated entries.
      EXPECT_FALSE(Known) << Files[I].Name << " now matches: drop it from the known differences";
    } else if (!Known) {
      ADD_FAILURE() << Files[I].Name << "\n ours:   " << Mine << "\n theirs: " << Theirs;
    }
  }
  std::printf("RTF text equal to LibreOffice's: %d of %zu files\n", Equal, Files.size());
}

}  // namespace
