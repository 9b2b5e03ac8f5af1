// Round trips over the RTF and DOCX corpora: load, write RTF, read it again;
// the two models dump the same. Peers read what we wrote: LibreOffice's text
// of our RTF equals its text of the source, and unrtf and pandoc find every
// word of our text, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/formats/rtf/RtfDump.h"
#include "tests/formats/rtf/RtfPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;
namespace fs = std::filesystem;

class RtfRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

void ReadRtf(TQMVLogDocEditor& D, const std::string& ABytes) {
  TMemoryStream S(ABytes);
  TQMVReadRTF R(&D);
  R.LoadFromStream(S, nullptr);
}

std::string WriteRtf(TQMVLogDocEditor& D) {
  TMemoryStream S;
  QMVWriteRtfStream(D, S, nullptr);
  return S.Bytes();
}

// The first line where two dumps differ, with the line before it.
std::string FirstDifference(const std::string& A, const std::string& B) {
  std::istringstream SA(A), SB(B);
  std::string LA, LB, Prev;
  for (int N = 1;; ++N) {
    const bool HA = static_cast<bool>(std::getline(SA, LA)), HB = static_cast<bool>(std::getline(SB, LB));
    if (!HA && !HB) return "";
    if (!HA) LA = "<end>";
    if (!HB) LB = "<end>";
    if (LA != LB) return "line " + std::to_string(N) + " after: " + Prev + "\n  source: " + LA + "\n  ours:   " + LB;
    Prev = LA;
  }
}

struct TSource {
  std::string Name;  // "<folder>_<file>", unique over the corpora
  fs::path Path;
  bool Docx;
};

std::vector<TSource> Sources() {
  std::vector<std::pair<std::string, fs::path>> Dirs = {{"lo", wltest::FixturePath("rtf/lo")}};
  if (!wltest::CorpusDir().empty()) {
    const fs::path C = wltest::CorpusDir();
    Dirs.push_back({"pandoc-rtf", C / "pandoc/rtf"});
    Dirs.push_back({"pandoc-docx", C / "pandoc/docx"});
    Dirs.push_back({"poi-docx", C / "poi/docx"});
  }
  std::vector<TSource> Out;
  for (const auto& [Kind, D] : Dirs) {
    if (!fs::is_directory(D)) continue;
    std::vector<fs::path> Files;
    for (const auto& E : fs::directory_iterator(D))
      if (E.path().extension() == ".rtf" || E.path().extension() == ".docx") Files.push_back(E.path());
    std::sort(Files.begin(), Files.end());
    for (const fs::path& F : Files) Out.push_back({Kind + "_" + F.filename().string(), F, F.extension() == ".docx"});
  }
  return Out;
}

// Where the model read back from our RTF is not the source's, and why. Each
// is a limit of our RTF reader or of RTF, not text lost.
const std::map<std::string, std::string> kDumpDifferences = {
    {"pandoc-docx_link_in_notes.docx", "the reader gives a note's paragraphs default properties"},
    {"pandoc-docx_notes.docx", "the reader gives a note's paragraphs default properties"},
    {"pandoc-docx_sdt_in_footnote.docx", "the reader gives a note's paragraphs default properties"},
    {"poi-docx_endnotes.docx", "the reader gives a note's paragraphs default properties"},
    {"poi-docx_table_footnotes.docx", "the reader gives a note's paragraphs default properties"},
    {"pandoc-docx_nested_anchors_in_header.docx", "a hyperlink in a bold paragraph mark reads back bold"},
    {"poi-docx_bug65738.docx", "the empty paragraph after a nested table at a cell's end is not read back"},
    {"poi-docx_form_footnotes.docx", "a bar tab stop has no RTF word of ours and is written as a left one"},
    // A DOCX field kept as markers around its result (a table of contents
    // over several paragraphs, a field around another) is written as its
    // result text: the RTF writer writes no field of markers.
    {"pandoc-docx_0_level_headers.docx", "a field kept as markers is written as its result text"},
    {"pandoc-docx_empty_field.docx", "a field kept as markers is written as its result text"},
    {"pandoc-docx_pageref.docx", "a field kept as markers is written as its result text"},
    // The DOCX reader brings moves and comment ranges that the RTF writer
    // does not write (no move or annotation range groups).
    {"pandoc-docx_textbox_image.docx", "picture sizes read back in whole twips"},
    {"pandoc-docx_textbox_image_duplicate_encoding.docx", "picture sizes read back in whole twips"},
    {"poi-docx_VariousPictures.docx", "picture sizes read back in whole twips"},
    {"poi-docx_60316.docx", "the sizes of a group's text boxes read back in whole twips"},
    {"poi-docx_WordWithAttachments.docx", "picture sizes read back in whole twips"},
    {"poi-docx_WithGIF.docx", "picture sizes read back in whole twips"},
    {"pandoc-docx_track_changes_move.docx", "move ranges are not written"},
    {"poi-docx_comment.docx", "comment ranges are not written as annotations"},
    {"poi-docx_delins.docx", "a hyperlink split by tracked changes reads back as one link"},
};

// Where LibreOffice's text of our RTF is not its text of the source, and why.
const std::map<std::string, std::string> kLibreOfficeDifferences = {
    // Our RTF reader takes an old-style ("\\pn") list as a bullet list, so
    // LibreOffice labels the list we write of it with bullets.
    {"pandoc-rtf_list_legacy.rtf", "old-style lists read as bullets"},
    {"pandoc-rtf_table_nested_malformed_itap.rtf", "LibreOffice exports nothing of the malformed source"},
    {"pandoc-rtf_table_simple.rtf", "LibreOffice drops the source's cells past its one \\cellx; we keep them"},
    {"pandoc-docx_deep_normalize.docx", "we write the third paragraph at the list's third level (\\ilvl2, label \"i)\"); LibreOffice numbers it at the first"},
    {"pandoc-docx_drop_cap.docx", "a drop cap frame is written as a plain frame, which LibreOffice exports apart"},
    {"pandoc-docx_lists_sublist_reset.docx", "the DOCX reader does not read start overrides (w:lvlOverride): the model continues the list"},
    {"poi-docx_Bug55142.docx", "LibreOffice drops line breaks inside the source's content control"},
};

// Files a command-line peer cannot read whole, and why (keys "peer:file").
const std::map<std::string, std::string> kPeerLimits = {
    {"unrtf:pandoc-rtf_table_nested.rtf", "unrtf drops nested cells"},
    {"unrtf:pandoc-rtf_table_nested_malformed_itap.rtf", "unrtf drops nested cells"},
    {"unrtf:poi-docx_bug65738.docx", "unrtf drops nested cells"},
    {"pandoc:pandoc-rtf_table_nested.rtf", "pandoc drops nested cells"},
    {"pandoc:pandoc-rtf_table_nested_malformed_itap.rtf", "pandoc drops nested cells"},
    {"pandoc:poi-docx_bug65738.docx", "pandoc drops nested cells"},
    {"pandoc:pandoc-docx_tables.docx", "pandoc's plain grid sets the lines of neighbouring cells side by side, so their words interleave"},
    {"pandoc:poi-docx_truncated62886.docx", "pandoc's plain grid sets the lines of neighbouring cells side by side, so their words interleave"},
    {"pandoc:pandoc-rtf_formatting.rtf", "pandoc leaves out hidden text (\\v), which we keep and write"},
    {"pandoc:pandoc-docx_verbatim_subsuper.docx", "pandoc writes superscript digits as Unicode superscripts"},
    {"pandoc:pandoc-docx_empty_field.docx", "pandoc drops the text of a link that follows a bookmark end"},
    {"pandoc:pandoc-docx_instrText_hyperlink.docx", "pandoc drops the text of a link that follows a bookmark end"},
    {"pandoc:pandoc-docx_nested_instrText.docx", "pandoc drops the text of a link that follows a bookmark end"},
    {"pandoc:poi-docx_56392.docx", "pandoc reorders the text of list paragraphs with links"},
    {"pandoc:poi-docx_57312.docx", "pandoc reorders the text of list paragraphs with links"},
    {"pandoc:poi-docx_delins.docx", "pandoc reorders the text of list paragraphs with links"},
    {"pandoc:poi-docx_endnotes.docx", "pandoc reorders the text of list paragraphs with links"},
    {"pandoc:poi-docx_form_footnotes.docx", "pandoc moves table text in grid form"},
    {"pandoc:poi-docx_table_footnotes.docx", "pandoc moves table text in grid form"},
};

TEST_F(RtfRoundTrip, CorporaSurviveOurRtfAndPeersReadIt) {
  const std::vector<TSource> Files = Sources();
  ASSERT_FALSE(Files.empty());
  const std::string Dir = wltest::PeerCacheDir("rtf-write");
  std::vector<std::string> Staged;
  std::vector<std::pair<std::string, std::string>> Pairs;  // source copy, our RTF
  std::map<std::string, std::string> OurText;              // by our RTF's path
  std::map<std::string, std::string> PandocText;           // without field results
  for (const TSource& F : Files) {
    TQMVErrorManager E1, E2;
    TQMVLogDocEditor D1(aldtMain, &E1, nullptr), D2(aldtMain, &E2, nullptr);
    const std::string Bytes = wltest::ReadBytes(F.Path);
    try {
      if (F.Docx) {
        TMemoryStream S(Bytes);
        TQMVReadDOCX(&D1).LoadFromStream(S);
      } else {
        ReadRtf(D1, Bytes);
      }
    } catch (const std::exception&) {
      continue;  // the readers' own corpus tests cover what they refuse
    }
    const std::string Rtf = WriteRtf(D1);
    ASSERT_NO_THROW(ReadRtf(D2, Rtf)) << F.Name;
    // A DOCX source is compared by what its paragraphs look like: its
    // styles are not in RTF, and it has no paragraph marks read from RTF.
    wltest::TDumpOptions Opt;
    Opt.Resolved = F.Docx;
    Opt.Marks = !F.Docx;
    const std::string Before = wltest::DumpDoc(D1, Opt), After = wltest::DumpDoc(D2, Opt);
    if (!kDumpDifferences.count(F.Name))
      EXPECT_TRUE(Before == After) << F.Name << "\n" << FirstDifference(Before, After);
    else
      EXPECT_FALSE(Before == After) << F.Name << " now reads back the same: drop it from the known differences";
    // RTF_WHY=1 shows where each known difference starts.
    if (std::getenv("RTF_WHY") && kDumpDifferences.count(F.Name))
      std::printf("WHY %s\n%s\n", F.Name.c_str(), FirstDifference(Before, After).c_str());
    const std::string Src = wltest::Stage(Dir, "src_" + F.Name, Bytes);
    const std::string Our = wltest::Stage(Dir, "our_" + F.Name + ".rtf", Rtf);
    Staged.push_back(Src);
    Staged.push_back(Our);
    Pairs.push_back({Src, Our});
    // unrtf shows no note numbers, and a link's address in place of its
    // text when the instruction is grouped as Word groups it; pandoc shows
    // no note numbers and no field results but links.
    wltest::TPlainOptions Opt1, Opt2;
    Opt1.NoteNumbers = Opt2.NoteNumbers = false;
    Opt1.LinkTexts = false;
    Opt2.FieldResults = false;
    Opt2.Hidden = false;  // pandoc leaves hidden text out
    OurText[Our] = wltest::PlainText(D1.Paras(), Opt1);
    PandocText[Our] = wltest::PlainText(D1.Paras(), Opt2);
  }

  // unrtf and pandoc: every word of ours is in their text, in order.
  struct TPeer {
    const char* Program;
    const char* Args;
    const char* Ext;
    size_t MaxSize;  // pandoc's RTF reader slows down badly on large files
  };
  const TPeer kPeers[] = {{"unrtf", "--text", ".unrtf.txt", SIZE_MAX}, {"pandoc", "-f rtf -t plain", ".pandoc.txt", 60000}};
  for (const TPeer& P : kPeers) {
    if (!wltest::HaveProgram(P.Program)) {
      ADD_FAILURE() << P.Program << " is missing (scripts/packages.txt installs it)";
      continue;
    }
    for (const auto& [Src, Our] : Pairs) {
      const std::string Name = fs::path(Src).filename().string().substr(4);
      if (fs::file_size(Our) > P.MaxSize || kPeerLimits.count(std::string(P.Program) + ":" + Name)) continue;
      const auto Text = wltest::PeerText(P.Program, P.Args, Our, P.Ext);
      if (!Text) {
        ADD_FAILURE() << P.Program << " could not read our RTF of " << Name;
        continue;
      }
      const std::string& Ours = std::string(P.Program) == "pandoc" ? PandocText[Our] : OurText[Our];
      const std::string Missing = wltest::FirstMissingWord(wltest::Words(Ours), *Text);
      EXPECT_EQ(Missing, "") << P.Program << " on our RTF of " << Name << " lacks this word and the ones after it";
    }
  }

  std::string Why;
  const auto Lo = wltest::OfficeTexts(Staged, Dir, &Why);
  if (Lo.empty()) GTEST_SKIP() << "LibreOffice peer: " << Why;
  int Equal = 0, Compared = 0;
  for (const auto& [Src, Our] : Pairs) {
    const std::string Name = fs::path(Src).filename().string().substr(4);
    if (!Lo.count(Src)) continue;  // LibreOffice cannot read the source either
    ASSERT_TRUE(Lo.count(Our)) << Name << ": LibreOffice could not read our RTF";
    ++Compared;
    const std::string Theirs = wltest::NormalizeSpace(Lo.at(Src)), Ours = wltest::NormalizeSpace(Lo.at(Our));
    const bool Known = kLibreOfficeDifferences.count(Name) > 0;
    if (Theirs == Ours) {
      ++Equal;
      EXPECT_FALSE(Known) << Name << " now matches: drop it from the known differences";
    } else if (!Known) {
      size_t At = 0;
      while (At < Ours.size() && At < Theirs.size() && Ours[At] == Theirs[At]) ++At;
      const size_t From = At > 30 ? At - 30 : 0;
      ADD_FAILURE() << Name << "\n of our RTF: " << Ours.substr(From, 80) << "\n of source:  " << Theirs.substr(From, 80);
    }
  }
  std::printf("LibreOffice's text of our RTF equals its text of the source: %d of %d files\n", Equal, Compared);
  // A batch the suite left unfinished must not pass as files it cannot read.
  EXPECT_GE(Compared + 3, static_cast<int>(Pairs.size())) << "LibreOffice read too few of the sources";
}

}  // namespace
