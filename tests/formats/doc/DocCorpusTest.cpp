// Real Word 97-2003 files: every file of the corpus loads or is refused with
// a clear message, and our text equals LibreOffice's text export; DOC files
// that LibreOffice writes from the DOCX corpus load with their text and
// formatting.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVRenderData.h"
#include "formats/doc/QMVReadDOC.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;
namespace fs = std::filesystem;

// Where LibreOffice's text is not ours, and why.
const std::map<std::string, std::string> kKnownDifferences = {
    {"footnote.doc", "LibreOffice writes the note reference numbers (1, i); notes are not body text"},
    {"test.doc", "a drop cap: LibreOffice joins its letter to the paragraph"},
    {"cap.stanford.edu_profiles_viewbiosketch_facultyid=4009&name=m_maciver.doc",
     "the years stand in text boxes, which LibreOffice writes into the body and the reader leaves out"},
};

// Refusals a real file may get.
const std::set<std::string> kRefusals = {"Document is encrypted.", "Word 6 and Word 95 documents are not supported"};

std::vector<std::string> DocFiles() {
  std::vector<std::string> Out;
  std::error_code Ec;
  for (const auto& E : fs::directory_iterator(fs::path(wltest::CorpusDir()) / "poi/doc", Ec))
    if (E.path().extension() == ".doc") Out.push_back(E.path().string());
  std::sort(Out.begin(), Out.end());
  return Out;
}

// LibreOffice writes a list paragraph's label before its text, indented four
// spaces per level; our paragraph text has no labels. Only a first word that
// looks like a label goes ("1.", "a)", "iv.", a bullet), so indented text
// keeps its words.
std::string DropLabels(const std::string& S) {
  std::string Out, Line;
  std::istringstream In(S);
  while (std::getline(In, Line)) {
    if (Line.rfind("\xEF\xBB\xBF", 0) == 0) Line.erase(0, 3);
    const size_t I = Line.find_first_not_of(' ');
    if (I != std::string::npos && I >= 4) {
      const size_t Sp = Line.find(' ', I);
      const std::string Word = Line.substr(I, Sp == std::string::npos ? std::string::npos : Sp - I);
      const unsigned char C0 = static_cast<unsigned char>(Word[0]);
      const bool Bullet = C0 >= 0x80 && Word.size() <= 4;  // one symbol character
      const bool Number = Word.size() <= 5 && (Word.back() == '.' || Word.back() == ')');
      if ((Bullet || Number) && Sp != std::string::npos) Line = Line.substr(Sp + 1);
    }
    Out += Line + "\n";
  }
  return Out;
}

class DocCorpus : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

TEST_F(DocCorpus, EveryFileLoadsOrIsRefusedAndMatchesLibreOffice) {
  WL_REQUIRE_CORPUS();
  const std::vector<std::string> Files = DocFiles();
  ASSERT_FALSE(Files.empty());
  std::map<std::string, std::string> Ours;
  for (const std::string& F : Files) {
    TQMVErrorManager E;
    TQMVLogDocEditor D(aldtMain, &E, nullptr);
    TQMVReadDOC R(&D);
    try {
      R.LoadFromFile(U8(F));
      Ours[F] = wltest::PlainText(D.Paras());
    } catch (const EQMVError& Err) {
      EXPECT_TRUE(kRefusals.count(Err.what())) << F << ": " << Err.what();
    }
  }
  std::string Why;
  std::vector<std::string> Loaded;
  for (const auto& [F, T] : Ours) Loaded.push_back(F);
  const auto Lo = wltest::OfficeTexts(Loaded, wltest::PeerCacheDir("doc-text"), &Why);
  if (Lo.empty()) GTEST_SKIP() << "LibreOffice: " << Why;
  int Equal = 0, Compared = 0;
  for (const auto& [F, Mine] : Ours) {
    const auto It = Lo.find(F);
    if (It == Lo.end()) continue;
    ++Compared;
    const std::string Name = fs::path(F).filename().string();
    const bool Known = kKnownDifferences.count(Name) > 0;
    const std::string Theirs = wltest::NormalizeSpace(DropLabels(It->second));
    const std::string M = wltest::NormalizeSpace(Mine);
    if (Theirs == M) {
      ++Equal;
      EXPECT_FALSE(Known) << Name << " now matches: drop it from the known differences";
    } else if (!Known) {
      size_t I = 0;
      while (I < M.size() && I < Theirs.size() && M[I] == Theirs[I]) ++I;
      const size_t From = I > 40 ? I - 40 : 0;
      ADD_FAILURE() << Name << "\n ours:   " << M.substr(From, 120) << "\n theirs: " << Theirs.substr(From, 120);
    }
  }
  std::printf("DOC text equal to LibreOffice's: %d of %d files\n", Equal, Compared);
  EXPECT_GE(Equal * 10, Compared * 9);
}

// Resolved character formatting of every visible character in body order:
// bold, italic, underline, strike-through, sub/superscript.
void Signature(const TQMVLogParas& AParas, std::string& Out) {
  for (int I = 0; I < AParas.Count(); ++I) {
    if (AParas.IsTable(I)) {
      auto* T = static_cast<const TQMVTable*>(AParas.GetItems(I));
      for (int R = 0; R < T->Count(); ++R)
        for (int C = 0; C < T->GetRows(R)->Count(); ++C) Signature(T->GetRows(R)->Cells(C)->Paras(), Out);
      continue;
    }
    const TQMVLogPara* P = AParas.GetParas(I);
    for (int R = 0; R < P->Count(); ++R) {
      const TQMVCharRun* Run = P->GetItems(R);
      if (Run->Type_() != acrtText && Run->Type_() != acrtHyperlink) continue;
      TQMVFontDataDoc F;
      Run->SetupFontData(F, P->PAPX());
      const char Flags = static_cast<char>('@' + (F.GetBold() ? 1 : 0) + (F.GetItalic() ? 2 : 0) +
                                           (F.GetUnderline() != qmcuNone ? 4 : 0) + (F.GetStrikeOut() ? 8 : 0) +
                                           (F.GetSubSuperscript() != qmcssNone ? 16 : 0));
      for (char16_t Ch : Run->RawText())
        if (Ch > 32 && Ch != 0xA0) Out += Flags;
    }
  }
}

// LibreOffice's DOC output of DOCX files: the text and the character
// formatting equal what our DOCX reader finds in the source.
TEST_F(DocCorpus, LibreOfficeDocFilesKeepTextAndFormatting) {
  WL_REQUIRE_CORPUS();
  std::vector<std::string> Sources;
  for (const char* N : {"inline_formatting", "tables", "lists", "headers", "block_quotes", "char_styles", "hanging_indent"})
    Sources.push_back((fs::path(wltest::CorpusDir()) / "pandoc/docx" / (std::string(N) + ".docx")).string());
  std::string Why;
  const auto Docs = wltest::OfficeConverted(Sources, wltest::PeerCacheDir("doc-from-docx"), "doc:MS Word 97", ".doc", &Why);
  if (Docs.empty()) GTEST_SKIP() << "LibreOffice: " << Why;
  for (const std::string& Src : Sources) {
    const auto It = Docs.find(Src);
    ASSERT_NE(It, Docs.end()) << Src;
    TQMVErrorManager E1, E2;
    TQMVLogDocEditor A(aldtMain, &E1, nullptr), B(aldtMain, &E2, nullptr);
    TQMVReadDOCX(&A).LoadFromFile(U8(Src));
    TQMVReadDOC(&B).LoadFromFile(U8(It->second));
    EXPECT_EQ(wltest::NormalizeSpace(wltest::PlainText(B.Paras())), wltest::NormalizeSpace(wltest::PlainText(A.Paras())))
        << Src;
    std::string SA, SB;
    Signature(A.Paras(), SA);
    Signature(B.Paras(), SB);
    // LibreOffice writes the bold of a table style's header row as direct
    // formatting, which the DOCX reader does not apply from the style.
    if (Src.find("tables.docx") == std::string::npos) {
      EXPECT_EQ(SB, SA) << Src;
    }
  }
}

}  // namespace
