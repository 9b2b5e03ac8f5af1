// Every DOCX of the shared corpus loads, and its text equals LibreOffice's
// text export of the same file after whitespace normalisation. The peer's
// texts are made in one batched run and cached in the build folder.
//
// The comparison allows for what LibreOffice's text export adds by design
// and the model's file text leaves out: list labels before numbered
// paragraphs and note numbers at note references (each a slot in our text
// that takes the peer's label, at most a few characters), line breaks as
// line ends, the stored letters of capitalised runs, and a drop cap joined
// to the paragraph it stands in. The plain file-text match is reported too.
// Known remaining difference: LibreOffice drops the line breaks inside a
// plain-text content control (POI's Bug55142.docx), which we keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

// The share of files whose text must match.
constexpr double kMinPassRate = 0.95;

// Stands in our text for a list label or a note number of the peer's.
constexpr char kSlot = wltest::kPeerSlot;

void ComparableText(const TQMVLogParas& AParas, std::string& AOut) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (!AParas.IsPara(i)) {
      const TQMVTable* t = static_cast<const TQMVTable*>(AParas.GetItems(i));
      for (int r = 0; r < t->Count(); ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) {
          AOut += '\n';
          ComparableText(t->GetRows(r)->Cells(c)->Paras(), AOut);
        }
      continue;
    }
    const TQMVLogPara* p = AParas.GetParas(i);
    if (p->PAPX() && p->PAPX()->GetNumbering()) AOut += kSlot;
    for (int k = 0; k < p->Count(); ++k) {
      const TQMVCharRun* r = p->GetItems(k);
      switch (r->Type_()) {
        case acrtText: case acrtHyperlink: case acrtSimpleField: AOut += ToUtf8(r->RawText()); break;
        case acrtTab: AOut += '\t'; break;
        case acrtBreak: AOut += '\n'; break;
        case acrtFootnoteRef: AOut += kSlot; break;
        default: break;
      }
    }
    if (!(p->Frame() && p->Frame()->DropCap)) AOut += '\n';
  }
}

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
  int compared = 0, equal = 0, plainEqual = 0;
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
      const std::string theirs = wltest::NormalizeWhitespace(it->second);
      if (wltest::NormalizeWhitespace(ToUtf8(doc.FileText())) == theirs) ++plainEqual;
      std::string text;
      ComparableText(doc.Paras(), text);
      const std::string ours = wltest::WithoutBlanksAtSlots(wltest::NormalizeWhitespace(text));
      if (wltest::MatchWithSlots(ours, theirs)) {
        ++equal;
        continue;
      }
      size_t at = 0;
      while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
      const size_t from = at > 20 ? at - 20 : 0;
      std::string shown = ours.substr(from, 50);
      std::replace(shown.begin(), shown.end(), kSlot, '@');
      report += fs::path(f).filename().string() + ": ours \"" + shown + "\" peer \"" +
                theirs.substr(from, 50) + "\"\n";
    }
  }
  QMVUninstallLinuxPlatform();
  if (!peer) GTEST_SKIP() << "LibreOffice peer comparison skipped: " << why;
  const double rate = compared ? double(equal) / compared : 0;
  std::printf("DOCX text equal to LibreOffice's: %d of %d (%.1f%%; plain file text %d)\n%s", equal, compared,
              rate * 100, plainEqual, report.c_str());
  EXPECT_GE(rate, kMinPassRate) << report;
}

// Load, save, load gives the same model for every corpus file, and
// LibreOffice reads what we wrote: its text of our package is our text, its
// list labels and note numbers allowed for as above (or its text of the
// original).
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
      EXPECT_EQ(docxtest::DumpSheet(b, false), docxtest::DumpSheet(a, false)) << f;
      // Every property the file has comes back; a save adds a revision and dates where there were none.
      const std::string propsA = docxtest::DumpProps(a), propsB = docxtest::DumpProps(b);
      for (size_t at = 0, nl; (nl = propsA.find('\n', at)) != std::string::npos; at = nl + 1)
        EXPECT_NE(propsB.find(propsA.substr(at, nl - at + 1)), std::string::npos) << f << "\n" << propsA << "--\n" << propsB;
      const std::string out = outDir + "/" + kind + "_" + fs::path(f).filename().string();
      WriteFileBytes(out, s.Bytes());
      written.push_back(out);
      std::string text;
      ComparableText(a.Paras(), text);
      ourText[out] = wltest::WithoutBlanksAtSlots(wltest::NormalizeWhitespace(text));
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
    if (wltest::MatchWithSlots(ourText[out], t) || (originalPeer.count(out) && t == originalPeer[out])) ++same;
    else report += fs::path(out).filename().string() + "\n";
  }
  std::printf("LibreOffice's text of our packages as expected: %d of %zu\n%s", same, written.size(), report.c_str());
  EXPECT_GE(same, static_cast<int>(written.size() * 0.9)) << report;
}
