// Every ODT of the shared corpus, and every ODT LibreOffice makes from the
// DOCX corpus (one batched run, cached in the build folder), loads; its text
// equals odt2txt's or LibreOffice's text export after whitespace
// normalisation for at least 95% of the files.
//
// What the comparison allows for, by design of the peers:
// - odt2txt underlines headings with a line of "=" or "-", shows a picture
//   as "[-- Image: NAME --]", prints a note's citation and body where the
//   note stands and the author and date of tracked changes with the deleted
//   text; its lines of decoration and picture marks are dropped, and our text
//   takes each note's body at its reference, the citation in a slot.
// - LibreOffice's text export writes list labels and note citations (each a
//   slot in our text of at most a few characters) and no note bodies.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/odt/QMVReadODT.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

constexpr double kMinPassRate = 0.95;
using wltest::kPeerSlot;
using wltest::MatchWithSlots;
using wltest::WithoutBlanksAtSlots;

// Our text as the peer would show it: list labels as slots (LibreOffice),
// note references as a slot and, for odt2txt, the note's body after it.
void PeerView(const TQMVLogParas& AParas, bool ALabels, bool ANoteBodies, std::string& AOut, int ALevel = 0) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (!AParas.IsPara(i)) {
      const TQMVTable* t = static_cast<const TQMVTable*>(AParas.GetItems(i));
      for (int r = 0; r < t->Count(); ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) {
          AOut += '\n';
          PeerView(t->GetRows(r)->Cells(c)->Paras(), ALabels, ANoteBodies, AOut, ALevel + 1);
        }
      continue;
    }
    const TQMVLogPara* p = AParas.GetParas(i);
    if (ALabels && p->PAPX() && p->PAPX()->GetNumbering()) AOut += kPeerSlot;
    for (int k = 0; k < p->Count(); ++k) {
      const TQMVCharRun* r = p->GetItems(k);
      switch (r->Type_()) {
        case acrtText: case acrtHyperlink: AOut += ToUtf8(r->RawText()); break;
        case acrtTab: AOut += '\t'; break;
        case acrtBreak: AOut += '\n'; break;
        case acrtFootnoteRef: {
          AOut += kPeerSlot;
          const TQMVFootnoteBaseItem* item = static_cast<const TQMVCharRunFootnote*>(r)->Footnote();
          if (ANoteBodies && item && ALevel == 0) AOut += "\n" + ToUtf8(item->GetPlainText()) + "\n";
          break;
        }
        default: break;
      }
    }
    AOut += '\n';
  }
}

// odt2txt's decoration dropped: heading underlines and picture marks.
std::string WithoutDecoration(const std::string& AText) {
  static const std::regex underline("(^|\n)[=-]+(?=\n|$)");
  static const std::regex image("\\[-- Image: [^\\]]* --\\]");
  return std::regex_replace(std::regex_replace(AText, underline, "$1"), image, " ");
}

std::vector<std::string> Files(const fs::path& ADir, const std::string& AExt) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(ADir, ec))
    if (e.path().extension() == AExt) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(OdtCorpus, LoadsAndMatchesPeerText) {
  WL_REQUIRE_CORPUS();
  QMVInstallLinuxPlatform();
  const fs::path corpus = wltest::CorpusDir();
  const std::vector<std::string> pandoc = Files(corpus / "pandoc" / "odt", ".odt");
  ASSERT_FALSE(pandoc.empty());
  std::vector<std::string> docx = Files(corpus / "pandoc" / "docx", ".docx");
  for (const std::string& f : Files(corpus / "poi" / "docx", ".docx")) docx.push_back(f);
  std::string why;
  std::vector<std::string> made;
  for (const auto& [src, odt] : wltest::OfficeConverted(docx, wltest::PeerCacheDir("odt-from-docx"), "odt:writer8",
                                                        ".odt", &why))
    made.push_back(odt);
  if (made.empty()) ADD_FAILURE() << "LibreOffice made no ODT: " << why;
  // The peers' texts, each group in its own cache (file names repeat across groups).
  std::map<std::string, std::string> odt2txt, office;
  for (const std::vector<std::string>* group : {&pandoc, static_cast<const std::vector<std::string>*>(&made)}) {
    const std::string kind = group == &pandoc ? "pandoc" : "made";
    for (auto& kv : wltest::PeerTexts("odt2txt", {"--width=-1", "--encoding=UTF-8"}, *group,
                                      wltest::PeerCacheDir("odt2txt-" + kind), &why))
      odt2txt.insert(kv);
    for (auto& kv : wltest::OfficeTexts(*group, wltest::PeerCacheDir("odt-text-" + kind), &why)) office.insert(kv);
  }
  if (odt2txt.empty() && office.empty()) GTEST_SKIP() << "no peer: " << why;
  std::vector<std::string> all = pandoc;
  all.insert(all.end(), made.begin(), made.end());
  int compared = 0, equal = 0;
  std::string report;
  for (const std::string& f : all) {
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    try {
      TQMVReadODT(&doc).LoadFromFile(U8(f));
    } catch (const std::exception& e) {
      ADD_FAILURE() << f << ": " << e.what();
      continue;
    }
    const auto a = odt2txt.find(f);
    const auto b = office.find(f);
    if (a == odt2txt.end() && b == office.end()) continue;
    ++compared;
    bool same = false;
    std::string withBodies, withLabels;
    PeerView(doc.Paras(), false, true, withBodies);
    PeerView(doc.Paras(), true, false, withLabels);
    if (a != odt2txt.end())
      same = MatchWithSlots(WithoutBlanksAtSlots(wltest::NormalizeWhitespace(withBodies)),
                            wltest::NormalizeWhitespace(WithoutDecoration(a->second)));
    if (!same && b != office.end())
      same = MatchWithSlots(WithoutBlanksAtSlots(wltest::NormalizeWhitespace(withLabels)),
                            wltest::NormalizeWhitespace(b->second));
    if (same) ++equal;
    else report += "  " + fs::path(f).filename().string() + "\n";
    if (!same && std::getenv("WL_ODT_DIFF")) {
      std::printf("=== %s\nOURS  %s\n", f.c_str(), wltest::NormalizeWhitespace(withLabels).c_str());
      if (a != odt2txt.end()) std::printf("O2T   %s\n", wltest::NormalizeWhitespace(WithoutDecoration(a->second)).c_str());
      if (b != office.end()) std::printf("LO    %s\n", wltest::NormalizeWhitespace(b->second).c_str());
    }
  }
  ASSERT_GT(compared, 0);
  const double rate = static_cast<double>(equal) / compared;
  std::printf("ODT text equal to a peer's: %d of %d files (%.1f%%)\n", equal, compared, rate * 100);
  if (!report.empty()) std::printf("differing:\n%s", report.c_str());
  EXPECT_GE(rate, kMinPassRate);
}
