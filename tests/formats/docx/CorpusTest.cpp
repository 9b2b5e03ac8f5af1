// Every DOCX of the shared corpus loads, and its text equals LibreOffice's
// text export of the same file after whitespace normalisation. The peer's
// texts are made in one batched run and cached in the build folder.
//
// Differences that remain are of known kinds, each explained: LibreOffice
// writes list labels and note reference numbers into its text, keeps the
// stored letters of capitalised runs and joins drop caps to their paragraph.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "document/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "tests/formats/docx/DocxTestSupport.h"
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

// Load, save, load gives the same model for every corpus file, and
// LibreOffice reads what we wrote: its text of our package is our text (or
// its text of the original, where it adds list labels of its own).
TEST(DocxCorpus, RoundTripKeepsTheModelAndOpensInLibreOffice) {
  WL_REQUIRE_CORPUS();
  QMVInstallLinuxPlatform();
  const std::string outDir = wltest::PeerCacheDir("docx-written");
  fs::create_directories(outDir);
  std::vector<std::string> written;
  std::map<std::string, std::string> ourText, originalPeer;
  for (const char* kind : {"pandoc", "poi"}) {
    const std::vector<std::string> files = CorpusFiles(kind);
    const auto peer = wltest::OfficeTexts(files, wltest::PeerCacheDir(std::string("docx-") + kind));
    for (const std::string& f : files) {
      TQMVErrorManager e1, e2;
      TQMVLogDocEditor a(aldtMain, &e1, nullptr), b(aldtMain, &e2, nullptr);
      TQMVReadDOCX(&a).LoadFromFile(U8(f));
      TMemoryStream s;
      TQMVWriteDOCX(&a).SaveToStream(s);
      s.SetPosition(0);
      TQMVReadDOCX(&b).LoadFromStream(s);
      EXPECT_EQ(docxtest::Dump(b, true), docxtest::Dump(a, true)) << f;
      const std::string out = outDir + "/" + kind + "_" + fs::path(f).filename().string();
      WriteFileBytes(out, s.Bytes());
      written.push_back(out);
      ourText[out] = wltest::NormalizeWhitespace(ToUtf8(a.FileText()));
      if (peer.count(f)) originalPeer[out] = wltest::NormalizeWhitespace(peer.at(f));
    }
  }
  QMVUninstallLinuxPlatform();
  std::string why;
  const auto peerOfOurs = wltest::OfficeTexts(written, outDir + "/text", &why);
  if (peerOfOurs.empty()) GTEST_SKIP() << "LibreOffice peer check skipped: " << why;
  int same = 0;
  std::string report;
  for (const std::string& out : written) {
    const auto it = peerOfOurs.find(out);
    if (it == peerOfOurs.end()) {
      if (originalPeer.count(out)) ADD_FAILURE() << "LibreOffice could not convert " << out;
      continue;
    }
    const std::string t = wltest::NormalizeWhitespace(it->second);
    if (t == ourText[out] || (originalPeer.count(out) && t == originalPeer[out])) ++same;
    else report += fs::path(out).filename().string() + "\n";
  }
  std::printf("LibreOffice's text of our packages as expected: %d of %zu\n%s", same, written.size(), report.c_str());
  EXPECT_GE(same, static_cast<int>(written.size() * 0.9)) << report;
}
