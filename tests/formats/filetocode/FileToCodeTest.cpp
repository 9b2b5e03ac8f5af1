// The source generator: the source made for real documents (and for one full
// of hostile text) is compiled with the project's compiler against the built
// library, run, and the documents it rebuilds must dump as the originals do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/editor/QMVLogEditor.h"
#include "formats/filetocode/QMVFileToCode.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/formats/filetocode/PictureDump.h"
#include "tests/formats/rtf/RtfDump.h"
#include "tests/support/TestSupport.h"
#include "component/QMVWordloom.h"

namespace {

namespace fs = std::filesystem;
using qmv::UString;

struct Platform {
  Platform() { qmv::QMVInstallLinuxPlatform(); }
  ~Platform() { qmv::QMVUninstallLinuxPlatform(); }
};

std::string Source(qmv::TQMVFileToCode& AGen) {
  qmv::TStringList Lines;
  AGen.Execute(Lines);
  std::string Out;
  for (int I = 0; I < Lines.Count(); ++I) Out += qmv::ToUtf8(Lines[I]) + "\n";
  return Out;
}

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Text that tries to end a literal or a comment, splice lines, smuggle a
// trigraph, swallow the next characters into an escape, or hide code behind
// bidirectional marks; the rebuilt document must hold it unchanged.
const UString kHostile =
    u"\"); std::system(\"touch pwned\"); //\\\r\n#include <cstdlib>\n*/ ?\?/ \\x41\x00C0" u"BEEF \x202E"
    u"evil\x202C \x0001\x001F\x007F tab\there \xD83D\xDE00 lone \xD800" u"DEAD end\\";

// A document built through the API with the hostile text everywhere it can
// reach the source: runs, style names, hyperlinks, fields, bookmarks,
// comments, notes, a header with nested tables, a text box and a picture's own name.
void MakeHostile(qmv::TQMVLogDocEditor& D) {
  D.Clear();
  qmv::TQMVParaStyle* S = D.Styles()->AddPara(kHostile, kHostile);
  S->GetCHPX()->SetBold(false);
  S->GetCHPX()->SetSize(10.5);
  qmv::TQMVLogPara* P = D.Paras().AppendPara();
  P->AddPAPX()->SetStyle(S);
  P->AppendPlainText(kHostile);
  qmv::TQMVCHPX C(&D.MasterCHP());
  C.SetItalic(true);
  C.SetBold(false);
  P->AppendPlainText(&C, kHostile + u"!");
  P->AppendHyperlink(u"https://example.com/\");abort();//", kHostile);
  P->AppendField(kHostile, u" DATE \\@ \"d\" ");
  P->AppendBookmark(kHostile);
  qmv::TQMVComment* Com = P->AppendComment(kHostile, kHostile);
  P->AppendPlainText(u"commented");
  P->EndComment(Com);
  D.AppendFootnote()->AppendPlainText(kHostile);
  qmv::TQMVLogDocEditor* H = D.Headers()->AddDefault();
  H->Paras().GetParas(0)->AppendPlainText(kHostile);
  // Tables stay in the list they stand in: a header, a cell.
  qmv::TQMVTableCell* Cell = H->Paras().AddTable()->Add()->Add();
  Cell->Paras().AppendPara(u"outer cell");
  Cell->Paras().AddTable()->Add()->Add()->Paras().AppendPara(u"inner cell");
  Cell->Paras().AppendPara(u"after the inner table");
  // A tiny PNG whose own name tries to leave the picture folder.
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  qmv::TMemoryStream Png;
  Png.WriteBuffer(kPng, sizeof kPng);
  Png.SetPosition(0);
  qmv::TQMVGraphicPicture* G = D.Paras().AppendPara()->AppendPicture(&Png, qmv::aptPNG);
  G->Picture()->SetUserName(u"../evil\"name.png");
  D.Paras().AppendPara(u"after the picture");
  // A text box holding hostile text and a table of its own.
  qmv::TQMVLogDocEditor* Box = qmv::GetTextboxEditor(D.Paras().AppendPara()->AppendTextBox());
  Box->Paras().AppendPara(kHostile);
  Box->Paras().AddTable()->Add()->Add()->Paras().AppendPara(u"boxed cell");
  D.Paras().AppendPara(u"after the text box");
}

std::string Dump(qmv::TQMVLogDocEditor& D) {
  return wltest::DumpDoc(D) + wltest::DumpPictures(D) + wltest::DumpTextBoxes(D);
}

struct Case {
  std::string Name;  // the corpus file, or a made-up name
  std::string Dump;  // of the document the source was made from
};

// Compiles DRIVER with the project's compiler (the flags of this build)
// against the built library; the compiler's output goes to LOG.
bool Compile(const fs::path& ADriver, const fs::path& AExe, const fs::path& ALog) {
  std::string Cmd = std::string(WORDLOOM_CXX) + " -std=c++20 -Wall -Wextra -Werror " + WORDLOOM_SAN_FLAGS + " -I" +
                    WORDLOOM_SOURCE_ROOT + " -I" + WORDLOOM_BINARY_ROOT + "/generated " + ADriver.string() +
                    " -o " + AExe.string() + " " + WORDLOOM_VCL_LIB + " -Wl,-rpath," +
                    fs::path(WORDLOOM_VCL_LIB).parent_path().string() + " > " + ALog.string() + " 2>&1";
  return std::system(Cmd.c_str()) == 0;
}

TEST(FileToCode, CorpusAndHostileDocumentsRebuildThemselvesWhenCompiled) {
  WL_REQUIRE_CORPUS();
  Platform P;
  // A folder of this run's own: the driver runs in it, so code smuggled in
  // by the text would leave its mark there and nowhere else.
  std::string Made = (fs::temp_directory_path() / "wl_filetocode_XXXXXX").string();
  ASSERT_NE(mkdtemp(Made.data()), nullptr);
  const fs::path Work = Made;
  fs::create_directories(Work / "pictures");
  static const char* const kDocs[] = {
      "pandoc/docx/inline_formatting.docx", "pandoc/docx/tables.docx",     "pandoc/docx/headers.docx",
      "pandoc/rtf/image.rtf",               "pandoc/docx/links.docx",      "pandoc/docx/tabs.docx",
      "pandoc/docx/notes.docx",             "pandoc/docx/unicode.docx",    "pandoc/rtf/formatting.rtf",
      "pandoc/rtf/table_error_codes.rtf",   "pandoc/docx/block_quotes.docx",
      "pandoc/docx/textbox_image.docx",    "pandoc/docx/comments.docx",   "pandoc/docx/drop_cap.docx",
      "pandoc/docx/special_punctuation.docx", "pandoc/rtf/footnote.rtf", "pandoc/rtf/bookmark.rtf"};
  std::vector<Case> Cases;
  std::string Includes, Calls;
  auto Add = [&](qmv::TQMVLogDocEditor& D, const std::string& AName, bool APictureFiles) {
    const std::string Unit = "Doc" + std::to_string(Cases.size());
    qmv::TQMVFileToCode Gen(&D);
    Gen.SetSrcUnitName(qmv::U8(Unit));
    Gen.SetProcedureName(u"Build");
    if (APictureFiles) {
      Gen.SetPicturesInCode(false);
      Gen.SetPicturesDir(qmv::U8((Work / "pictures").string()));
    }
    const fs::path File = Work / (Unit + ".cpp");
    std::ofstream(File) << Source(Gen);
    Cases.push_back({AName, Dump(D)});
    Includes += "#include \"" + File.string() + "\"\n";
    Calls += "  Run(&" + Unit + "::Build, \"" + (Work / (Unit + ".dump")).string() + "\");\n";
  };
  for (const char* Name : kDocs) {
    qmv::TWordloom W;
    W.LoadFromFile(qmv::U8(wltest::CorpusDir() + "/" + Name));
    Add(*W.Editor(), Name, false);
  }
  {
    qmv::TWordloom W;
    W.LoadFromFile(qmv::U8(wltest::CorpusDir() + "/pandoc/rtf/image.rtf"));
    Add(*W.Editor(), "image.rtf, pictures as files", true);
  }
  for (bool Files : {false, true}) {
    qmv::TQMVLogDocEditor D(qmv::aldtMain, nullptr, nullptr);
    MakeHostile(D);
    Add(D, Files ? "hostile, pictures as files" : "hostile", Files);
  }
  // Picture files carry generated names only, inside the given folder.
  for (const auto& E : fs::directory_iterator(Work / "pictures"))
    EXPECT_EQ(E.path().filename().string().rfind("picture", 0), 0u) << E.path();
  EXPECT_FALSE(fs::exists(Work / "evil\"name.png"));

  std::ofstream(Work / "driver.cpp")
      << Includes << "#include <cstdio>\n#include \"foundation/linux/QMVPlatformLinux.h\"\n"
      << "#include \"tests/formats/filetocode/PictureDump.h\"\n#include \"tests/formats/rtf/RtfDump.h\"\n"
      << "static void Run(void (*ABuild)(qmv::TQMVLogDocEditor&), const char* AOut) {\n"
      << "  qmv::TQMVLogDocEditor D(qmv::aldtMain, nullptr, nullptr);\n  ABuild(D);\n"
      << "  std::FILE* F = std::fopen(AOut, \"wb\");\n"
      << "  const std::string S = wltest::DumpDoc(D) + wltest::DumpPictures(D) + wltest::DumpTextBoxes(D);\n"
      << "  std::fwrite(S.data(), 1, S.size(), F);\n  std::fclose(F);\n}\n"
      << "int main() {\n  qmv::QMVInstallLinuxPlatform();\n" << Calls
      << "  qmv::QMVUninstallLinuxPlatform();\n  return 0;\n}\n";
  ASSERT_TRUE(Compile(Work / "driver.cpp", Work / "driver", Work / "compile.log")) << ReadAll(Work / "compile.log");
  ASSERT_EQ(std::system(("cd '" + Work.string() + "' && ./driver").c_str()), 0);
  EXPECT_FALSE(fs::exists(Work / "pwned")) << "document text ran as code";
  for (size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(ReadAll(Work / ("Doc" + std::to_string(I) + ".dump")), Cases[I].Dump);
  }
  if (!HasFailure()) fs::remove_all(Work);  // kept to look into when a case failed
}

TEST(FileToCode, LiteralsAreCutInPiecesAndEscaped) {
  struct {
    UString In;
    std::string Out;
  } const kCases[] = {
      {u"", "u\"\""},
      {u"it's", "u\"it's\""},
      {u"a\"b\\c", "u\"a\\\"b\\\\c\""},
      {u"\r\n\t", "u\"\\r\\n\\t\""},
      {u"\x00E9" u"a1", "u\"\\x00E9\" u\"a1\""},  // no hexadecimal digit runs on into the escape
      {u"\x00E9" u"z", "u\"\\x00E9z\""},
      {u"?\?=", "u\"\\x003F\\x003F=\""},
      {UString(300, u'x'), "u\"" + std::string(255, 'x') + "\"\n  u\"" + std::string(45, 'x') + "\""},
  };
  for (const auto& C : kCases) EXPECT_EQ(qmv::ToUtf8(qmv::QMVFTCQuote(C.In)), C.Out);
  struct {
    UString In;
    std::string Out;
  } const kNames[] = {{u"", "F"}, {u"9lives", "_lives"}, {u"a-b c\x00E9" u"1", "a_b_c_1"}, {u"Doc1", "Doc1"}};
  for (const auto& C : kNames) EXPECT_EQ(qmv::ToUtf8(qmv::QMVFTCSymbolName(C.In, u"F")), C.Out);
  // Numbers read back exactly, with "." whatever the locale.
  struct {
    double In;
    std::string Out;
  } const kNumbers[] = {{10.5, "10.5"}, {0.1, "0.1"}, {11, "11"}, {-2.25, "-2.25"}, {1e-7, "1e-07"}, {-0.0, "-0.0"}};
  for (const auto& C : kNumbers) EXPECT_EQ(qmv::ToUtf8(qmv::QMVFTCNumber(C.In)), C.Out);
}

TEST(FileToCode, EmptyDocumentAndBadNames) {
  qmv::TQMVLogDocEditor D(qmv::aldtMain, nullptr, nullptr);
  D.Clear();
  qmv::TQMVFileToCode Gen(&D);
  Gen.SetComments(false);
  const std::string S = Source(Gen);
  EXPECT_NE(S.find("void FTCCreateDocument(qmv::TQMVLogDocEditor& ADoc) {\n  ADoc.Clear();\n  AddStyles(ADoc);"),
            std::string::npos)
      << S;
  EXPECT_EQ(S.find("\n  // "), std::string::npos);
  for (const char16_t* Bad : {u"", u"a b", u"x;system", u"1st"}) {
    qmv::TQMVFileToCode G(&D);
    G.SetProcedureName(Bad);
    qmv::TStringList L;
    EXPECT_THROW(G.Execute(L), qmv::EQMVError);
    G.SetProcedureName(u"Ok");
    G.SetSrcUnitName(Bad);
    EXPECT_THROW(G.Execute(L), qmv::EQMVError);
  }
}

}  // namespace
