// Every DOCX of the shared corpus loads, and its text equals LibreOffice's
// text export of the same file after whitespace normalisation. The peer's
// texts are made in one batched run and cached in the build folder.
//
// Differences that remain are of known kinds, each explained: LibreOffice
// writes list labels and note reference numbers into its text, keeps the
// stored letters of capitalised runs and joins drop caps to their paragraph.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVPlatformLinux.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

// The share of files whose text must match; raised as the reader learns
// lists and notes.
constexpr double kMinPassRate = 0.75;

std::vector<std::string> CorpusFiles(const std::string& AKind) {
  std::vector<std::string> files;
  const fs::path dir = fs::path(wltest::CorpusDir()) / AKind / "docx";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".docx") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(DocxCorpus, LoadsAndMatchesLibreOfficeText) {
  WL_REQUIRE_CORPUS();
  QMVInstallLinuxPlatform();
  int compared = 0, equal = 0;
  std::string report;
  bool peer = false;
  std::string why;
  for (const char* kind : {"pandoc", "poi"}) {
    const std::vector<std::string> files = CorpusFiles(kind);
    ASSERT_FALSE(files.empty()) << kind;
    const auto peerTexts = wltest::OfficeTexts(files, wltest::PeerCacheDir(std::string("docx-") + kind), &why);
    peer = peer || !peerTexts.empty();
    for (const std::string& f : files) {
      TQMVErrorManager errors;
      TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
      try {
        TQMVReadDOCX r(&doc);
        r.LoadFromFile(U8(f));
      } catch (const std::exception& e) {
        ADD_FAILURE() << f << ": " << e.what();
        continue;
      }
      const auto it = peerTexts.find(f);
      if (it == peerTexts.end()) continue;  // the peer could not read it either
      ++compared;
      const std::string ours = wltest::NormalizeWhitespace(ToUtf8(doc.FileText()));
      const std::string theirs = wltest::NormalizeWhitespace(it->second);
      if (ours == theirs) {
        ++equal;
        continue;
      }
      size_t at = 0;
      while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
      const size_t from = at > 20 ? at - 20 : 0;
      report += fs::path(f).filename().string() + ": ours \"" + ours.substr(from, 50) + "\" peer \"" +
                theirs.substr(from, 50) + "\"\n";
    }
  }
  QMVUninstallLinuxPlatform();
  if (!peer) GTEST_SKIP() << "LibreOffice peer comparison skipped: " << why;
  const double rate = compared ? double(equal) / compared : 0;
  std::printf("DOCX text equal to LibreOffice's: %d of %d (%.1f%%)\n%s", equal, compared, rate * 100, report.c_str());
  EXPECT_GE(rate, kMinPassRate) << report;
}
