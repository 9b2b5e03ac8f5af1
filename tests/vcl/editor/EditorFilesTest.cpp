// Loading and saving through the editor engine, and its debug dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "vcl/editor/QMVEditor.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

struct Fixture {
  TQMVErrorManager Errors;
  TQMVGDIFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  // Declared after the objects whose addresses it is given, so it is destroyed before them.
  std::unique_ptr<TQMVEditor> E;
  fs::path Dir;

  Fixture() {
    GDI.SetSize(800, 600);
    Options.SetUndoEnabled(true);
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area);
    // Process id and test name keep parallel runs apart. Two fixtures in one test get the same
    // directory, so one can load what the other saved, and the first to be destroyed removes it
    // for both.
    Dir = fs::temp_directory_path() / ("wl_editor_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  ~Fixture() {
    // The error_code overload reports failure without throwing, which matters in a destructor and
    // when another fixture has already removed the directory.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  UString Path(const std::string& AName) const { return U8((Dir / AName).string()); }
  UString Text() const { return E->MainDoc()->Paras().GetPlainText(); }
  // One char becomes one key press, so this suits ASCII only: a UTF-8 sequence would arrive as
  // separate wrong characters. Other text goes in through qmcInsertAtCaret.
  void Type(const std::string& S) {
    for (char c : S) E->KeyPress(static_cast<char16_t>(c));
  }
  // Turns the outcome into a string so that tables can compare it. Only EQMVError is caught;
  // another exception type escapes and fails the test.
  std::string Error(const std::function<void()>& F) {
    try {
      F();
    } catch (const EQMVError& e) {
      return e.what();
    }
    return "no error";
  }
  static std::string Lines(const TStringList& L) {
    std::string out;
    for (int i = 0; i < L.Count(); ++i) out += ToUtf8(L[i]) + "\n";
    return out;
  }
};

}  // namespace

TEST(EditorFiles, EveryTypeRoundTripsByExtension) {
  // The mixed spellings check that the extension is matched without regard to case.
  for (const char* name : {"a.docx", "b.RTF", "c.html", "d.htm", "e.txt", "f.DocX"}) {
    Fixture F;
    F.Type("Round trip");
    F.E->SaveToFile(F.Path(name));
    EXPECT_EQ(F.E->Filename(), F.Path(name));
    // A second engine, so the text can only have come from the file.
    Fixture G;
    G.E->LoadFromFile(F.Path(name));
    // "Round trip" is 10 characters; whatever a format leaves after them is not compared.
    EXPECT_EQ(G.Text().substr(0, 10), u"Round trip") << name;
    EXPECT_EQ(G.E->Filename(), F.Path(name));
    EXPECT_EQ(G.E->Recorder().Steps(), 0);
  }
}

TEST(EditorFiles, TextIsSavedAsUtf8) {
  Fixture F;
  F.E->CommandUI(qmcInsertAtCaret, UString(u"\u0141\u00f3d\u017a \u20ac"));
  F.E->SaveToFile(F.Path("t.txt"));
  std::ifstream in(ToUtf8(F.Path("t.txt")), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The literal is split before "d" because a hex escape would take that letter as another digit.
  // The 11 bytes are 2 + 2 + 1 + 2 for the word, 1 for the space and 3 for the euro sign.
  EXPECT_EQ(bytes.substr(0, 11), "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC");
}

TEST(EditorFiles, FailuresKeepDocumentNameAndTarget) {
  Fixture F;
  F.Type("keep me");
  F.E->SaveToFile(F.Path("good.rtf"));
  const UString name = F.E->Filename();
  // The name passes the extension check, so this load fails on its content. The temporary stream
  // closes at the end of the statement, and the file is complete before it is read.
  std::ofstream(ToUtf8(F.Path("bad.docx"))) << "not a package";
  std::ofstream(ToUtf8(F.Path("target.pdf"))) << "old";
  struct Case {
    std::string Expected;
    std::function<void()> Do;
  };
  // x.xyz and noext are never created, yet the error names the type: the extension is judged
  // before the file is looked for. The message shows it in upper case.
  const Case cases[] = {
      {"Filename is missing", [&] { F.E->LoadFromFile(u""); }},
      {"Filename is missing", [&] { F.E->SaveToFile(u""); }},
      {"Do not know how to read file type \".XYZ\"", [&] { F.E->LoadFromFile(F.Path("x.xyz")); }},
      {"Do not know how to read file type \"\"", [&] { F.E->LoadFromFile(F.Path("noext")); }},
      {"Do not know how to read file type \".PDF\"", [&] { F.E->LoadFromFile(F.Path("target.pdf")); }},
      {"Do not know how to write file type \".DOCM\"", [&] { F.E->SaveToFile(F.Path("m.docm")); }},
      {"Do not know how to write file type \".DOC\"", [&] { F.E->SaveToFile(F.Path("m.doc")); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F.Error(c.Do), c.Expected);
    EXPECT_EQ(F.Text(), u"keep me") << c.Expected;
    EXPECT_EQ(F.E->Filename(), name) << c.Expected;
  }
  // The wording is left open here; what counts is that the load fails and changes neither text nor
  // name.
  EXPECT_NE(F.Error([&] { F.E->LoadFromFile(F.Path("bad.docx")); }), "no error");
  EXPECT_EQ(F.Text(), u"keep me");
  EXPECT_EQ(F.E->Filename(), name);
  // A refused type must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(F.Dir / "m.docm"));
  // The undo log survived the failed loads.
  F.E->CommandUI(qmcControlUndo);
  EXPECT_EQ(F.Text(), u"keep m");
}

TEST(EditorFiles, ProtectedDocxThroughPasswordOrEvent) {
  Fixture F;
  F.Type("secret");
  F.E->SetPassword(u"pw");
  F.E->SaveToFile(F.Path("p.docx"));
  Fixture G;
  // With neither a password nor a handler the load stops before asking anyone; the handlers set
  // below answer by writing into P.
  EXPECT_EQ(G.Error([&] { G.E->LoadFromFile(F.Path("p.docx")); }), "Missing password");
  G.E->OnPassword = [](TQMVEditor*, UString& P) { P = u"wrong"; };
  EXPECT_EQ(G.Error([&] { G.E->LoadFromFile(F.Path("p.docx")); }), "Wrong password");
  EXPECT_EQ(G.Text(), u"");
  G.E->OnPassword = [](TQMVEditor*, UString& P) { P = u"pw"; };
  G.E->LoadFromFile(F.Path("p.docx"));
  EXPECT_EQ(G.Text(), u"secret");
  // A password set beforehand opens the file with no handler at all.
  Fixture H;
  H.E->SetPassword(u"pw");
  H.E->LoadFromFile(F.Path("p.docx"));
  EXPECT_EQ(H.Text(), u"secret");
}

TEST(EditorFiles, StreamsAndStrings) {
  Fixture F;
  F.Type("stream");
  TMemoryStream docx, rtf;
  F.E->SaveToStream(docx);
  F.E->SaveToStreamRTF(rtf);
  Fixture G;
  // Writing left the position at the end, so the stream has to be rewound before it is read.
  docx.SetPosition(0);
  G.E->LoadFromStream(docx);
  EXPECT_EQ(G.Text(), u"stream");
  rtf.SetPosition(0);
  // G already holds "stream"; the same text once, not twice, shows that loading replaces the
  // content.
  G.E->LoadFromStreamRTF(rtf);
  EXPECT_EQ(G.Text(), u"stream");
  TStringList lines;
  lines.Add(u"<p>from</p>");
  lines.Add(u"<p>html</p>");
  G.E->LoadFromStrings(lines);
  // 4 characters, a two-character line break and 4 more make the 10 compared.
  EXPECT_EQ(G.Text().substr(0, 10), u"from\r\nhtml");
}

TEST(EditorFiles, HandedInDocumentIsReadInPlace) {
  Fixture F;
  F.Type("file text");
  F.E->SaveToFile(F.Path("h.docx"));
  TQMVErrorManager errors;
  // The test owns this document and declares it before the editor, so it outlives the editor that
  // works on it.
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  doc.AppendPara(u"host");
  TQMVGDIFixed gdi{96};
  gdi.SetSize(100, 100);
  TQMVArea area{0, 0, 99, 99};
  TQMVEditor e(&errors, &gdi, nullptr, &area, &doc);
  std::ofstream(ToUtf8(F.Path("bad.docx"))) << "junk";
  EXPECT_THROW(e.LoadFromFile(F.Path("bad.docx")), EQMVError);
  EXPECT_EQ(doc.Paras().GetPlainText(), u"host");
  e.LoadFromFile(F.Path("h.docx"));
  // Same address, new text: the load fills the document handed in and does not swap it for
  // another.
  EXPECT_EQ(e.MainDoc(), &doc);
  EXPECT_EQ(doc.Paras().GetPlainText(), u"file text");
}

TEST(EditorDump, TheFiveForms) {
  Fixture F;
  F.E->CommandUI(qmcInsertAtCaret, UString(u"First para"));
  F.E->CommandUI(qmcControlNewPara);
  F.E->CommandUI(qmcInsertAtCaret, UString(u"Second"));
  F.E->CommandUI(qmcControlNewPara);
  F.E->CommandUI(qmcInsertTableAtCaret, static_cast<int32_t>(2), static_cast<int32_t>(1));
  TStringList runs, paras, pages, rows, seps;
  F.E->DEBUG_DumpCharRuns(runs);
  F.E->DEBUG_DumpParas(paras);
  F.E->DEBUG_DumpPages(pages, false);
  F.E->DEBUG_DumpRows(rows);
  F.E->DEBUG_DumpSEPs(seps);
  // EndPos is one past the run: the 10 characters of "First para" give 1 to 11, and an empty cell
  // gives 1 to 1. The 2 and 1 passed for the table come out as two cells in one row.
  EXPECT_EQ(Fixture::Lines(runs),
            "Para #0\n  CR #0  StartPos=1  EndPos=11 \"First para\"\n"
            "Para #1\n  CR #0  StartPos=1  EndPos=7 \"Second\"\n"
            "TABLE\nROW #0\nCELL #0\n  CR #0  StartPos=1  EndPos=1 \"\"\nCELL #1\n  CR #0  StartPos=1  EndPos=1 \"\"\n");
  EXPECT_EQ(Fixture::Lines(paras),
            "Para# 0  Rows: 1 First para...\nPara# 1  Rows: 1 Second...\nTable# 2\n    Row# 0\n      Cell# 0\n"
            "      Para# 0  Rows: 1 ...\n      Cell# 1\n      Para# 0  Rows: 1 ...\n");
  // Fixed metrics at 96 ppi: the page's text area from the margins; each row's
  // baseline its descent above its line height.
  EXPECT_EQ(Fixture::Lines(pages), "Page # 0  ScrY1=121 ScrY2=1054 Y1=12.67 Y2=67.79\n  First row: First para\n  Last row: \n");
  // Both cells stand on the same Y and differ in X. That Y, 67.79, is also the Y2 of the page
  // dump.
  EXPECT_EQ(Fixture::Lines(rows),
            "Para # 0\n  Row # 0  Log pos=1  X=0.00 Y=12.67 \"First para...\"\n"
            "Para # 1\n  Row # 0  Log pos=1  X=0.00 Y=39.89 \"Second...\"\n"
            "TABLE\nTABLEROW # 0\nTABLECOL # 0\nPara # 0\n  Row # 0  Log pos=1  X=0.00 Y=67.79 \"...\"\n"
            "TABLECOL # 1\nPara # 0\n  Row # 0  Log pos=1  X=302.36 Y=67.79 \"...\"\n");
  // No paragraph carries section properties: nothing.
  EXPECT_EQ(Fixture::Lines(seps), "");
  TStringList rowsOfPages;
  F.E->DEBUG_DumpPages(rowsOfPages, true);
  // The 75 characters are the header line of 49 and the first row of 26, line breaks included.
  // Rows are listed here with one decimal, so 12.67 reads 12.7.
  EXPECT_EQ(Fixture::Lines(rowsOfPages).substr(0, 75), "Page # 0  ScrY1=121 ScrY2=1054 Y1=12.67 Y2=67.79\n  X=0.0 Y=12.7 First para\n");
}
