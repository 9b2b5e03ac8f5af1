// Markup of the corpus checked against peers. pandoc reads each corpus file
// with comments, notes or links and our saved package of it, and its
// comments (author, date, text), links and notes must agree. LibreOffice
// converts our saved packages with comments to DOCX of its own, and our
// reading of that keeps every comment's author and text.
//
// Peer output is cached in the build folder: pandoc's reading of a corpus
// file while the file is older than it, LibreOffice's conversions by the
// batched helper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

bool HavePandoc() { return std::system("command -v pandoc > /dev/null 2>&1") == 0; }

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// pandoc's comments, links and notes of ADocx, one per line; cached in AOut
// while it is newer than ADocx. Empty when pandoc fails.
std::string PandocMarkup(const std::string& ADocx, const fs::path& AOut) {
  std::error_code ec;
  if (!fs::exists(AOut) || fs::last_write_time(AOut, ec) < fs::last_write_time(ADocx, ec)) {
    const std::string cmd = "pandoc -f docx --track-changes=all -t plain --lua-filter=" +
                            Quote(wltest::FixturePath("docx/markup_summary.lua")) + " " + Quote(ADocx) + " -o " +
                            Quote(AOut.string()) + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return "";
  }
  return ReadAll(AOut);
}

// The lines of AText that begin with AKind, without blanks and paragraph
// signs (a table in a comment becomes lines of its rows).
std::string Lines(const std::string& AText, const std::string& AKind) {
  std::string out, line;
  std::istringstream in(AText);
  while (std::getline(in, line)) {
    if (line.rfind("    " + AKind + " ", 0) != 0) continue;
    for (size_t at; (at = line.find("\xC2\xB6")) != std::string::npos;) line.erase(at, 2);
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    out += line + "\n";
  }
  return out;
}

// The markup of the model a peer can see: whether there are comments,
// notes or links, and each comment as "author: line | line".
struct TMarkup {
  bool Any = false;
  std::vector<std::string> Comments;
};

void Collect(const TQMVLogParas& AParas, TMarkup& AOut, int ALevel = 0) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (!AParas.IsPara(i)) {
      const auto* t = static_cast<const TQMVTable*>(AParas.GetItems(i));
      for (int r = 0; r < t->Count() && ALevel < 8; ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) Collect(t->GetRows(r)->Cells(c)->Paras(), AOut, ALevel + 1);
      continue;
    }
    const TQMVLogPara* p = AParas.GetParas(i);
    for (int k = 0; k < p->Count(); ++k) {
      const TQMVCharRun* run = p->GetItems(k);
      if (run->Type_() == acrtHyperlink || run->Type_() == acrtFootnoteRef) AOut.Any = true;
      if (run->Type_() != acrtLinked) continue;
      auto& l = const_cast<TQMVCharRunLinked&>(static_cast<const TQMVCharRunLinked&>(*run));
      if (l.LinkedType() != acrltComment || l.LinkedPrev() || !l.AsComment()) continue;
      AOut.Any = true;
      std::string s = ToUtf8(l.AsComment()->Author()) + ":";
      for (int n = 0; n < l.AsComment()->Text().Count(); ++n)
        if (!l.AsComment()->Text()[n].empty()) s += " " + ToUtf8(l.AsComment()->Text()[n]) + " |";
      AOut.Comments.push_back(s);
    }
  }
}

}  // namespace

TEST(DocxMarkupPeers, CommentsNotesAndLinksAgreeWithPandocAndLibreOffice) {
  WL_REQUIRE_CORPUS();
  QMVInstallLinuxPlatform();
  const fs::path dir = wltest::PeerCacheDir("docx-markup");
  fs::create_directories(dir / "pandoc");
  std::vector<std::string> withComments;
  std::map<std::string, std::vector<std::string>> ourComments;
  int compared = 0, same = 0;
  std::string report;
  const bool pandoc = HavePandoc();
  for (const char* kind : {"pandoc", "poi"}) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(wltest::CorpusDir()) / kind / "docx", ec))
      if (e.path().extension() == ".docx") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      TQMVErrorManager errors;
      TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
      TQMVReadDOCX(&doc).LoadFromFile(U8(f));
      TMarkup m;
      Collect(doc.Paras(), m);
      if (!m.Any) continue;
      const std::string name = std::string(kind) + "_" + fs::path(f).filename().string();
      const fs::path ours = dir / name;
      TMemoryStream s;
      TQMVWriteDOCX(&doc).SaveToStream(s);
      WriteFileBytes(ours.string(), s.Bytes());
      if (!m.Comments.empty()) {
        withComments.push_back(ours.string());
        ourComments[ours.string()] = m.Comments;
      }
      if (!pandoc) continue;
      const std::string theirs = PandocMarkup(f, dir / "pandoc" / (name + ".source.txt"));
      if (theirs.empty()) continue;  // pandoc cannot read the original
      ++compared;
      const std::string mine = PandocMarkup(ours.string(), dir / "pandoc" / (name + ".ours.txt"));
      // Every comment pandoc finds in the original is in ours, as it was.
      if (theirs.find("    comment ") != std::string::npos) {
        EXPECT_EQ(Lines(mine, "comment"), Lines(theirs, "comment")) << f;
      }
      if (mine == theirs) ++same;
      else report += name + "\n";
    }
  }
  QMVUninstallLinuxPlatform();
  EXPECT_GE(withComments.size(), 5u);  // the corpus has files with comments
  if (pandoc) {
    // Known differences: links nested in links, which the model keeps apart;
    // pictures inside links; field links pandoc does not see in the
    // original, and comments it does not see without a range.
    std::printf("pandoc's markup of our packages as of the originals: %d of %d\n%s", same, compared, report.c_str());
    EXPECT_GE(compared, 20);
    EXPECT_GE(same, compared * 8 / 10) << report;
  }

  std::string why;
  const auto converted = wltest::OfficeConverted(withComments, (dir / "lo").string(), "docx:MS Word 2007 XML",
                                                 ".docx", &why);
  if (converted.empty()) GTEST_SKIP() << "LibreOffice peer check skipped: " << why;
  QMVInstallLinuxPlatform();
  for (const std::string& f : withComments) {
    const auto it = converted.find(f);
    if (it == converted.end()) {
      ADD_FAILURE() << "LibreOffice could not convert " << f;
      continue;
    }
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    TQMVReadDOCX(&doc).LoadFromFile(U8(it->second));
    TMarkup m;
    Collect(doc.Paras(), m);
    // LibreOffice may reorder comments that start at one place.
    // Its comments keep no tabs (the cells of a table row).
    std::vector<std::string> theirs = m.Comments, mine = ourComments[f];
    for (std::string& c : mine) c.erase(std::remove(c.begin(), c.end(), '\t'), c.end());
    std::sort(theirs.begin(), theirs.end());
    std::sort(mine.begin(), mine.end());
    EXPECT_EQ(theirs, mine) << f;
  }
  QMVUninstallLinuxPlatform();
}
