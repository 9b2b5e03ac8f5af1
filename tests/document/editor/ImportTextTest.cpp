// The plain-text importer: encodings, line breaks, literal text, streams not
// at their start, appending, bad input, big input, and a byte-exact round
// trip of the text fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;

struct Doc {
  TQMVErrorManager Errors;
  TQMVLogDocEditor D{aldtMain, &Errors, nullptr};

  void Load(const std::string& ABytes, bool AAppend = false) {
    TMemoryStream S(ABytes);
    TQMVImportText(&D).LoadFromStream(S, AAppend);
  }
  std::vector<UString> Lines() const {
    std::vector<UString> L;
    for (int I = 0; I < D.Paras().Count(); ++I) L.push_back(D.Paras().GetParas(I)->GetPlainText());
    return L;
  }
};

std::string Utf16(const UString& AText, bool ABigEndian) {
  std::string B = ABigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t C : AText) {
    const char Hi = static_cast<char>(C >> 8), Lo = static_cast<char>(C & 0xFF);
    B += ABigEndian ? Hi : Lo;
    B += ABigEndian ? Lo : Hi;
  }
  return B;
}

// The same three lines in every encoding the importer reads.
TEST(ImportText, EncodingsGiveEqualDocuments) {
  const UString Text = u"Caf\u00e9 \u20ac5 \u201cquoted\u201d\r\n\u00c5ngstr\u00f6m\tx\r\nlast";
  const std::string Utf8 = ToUtf8(Text);
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  const std::vector<TCase> Cases = {
      {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf8},
      {"UTF-8 without mark", Utf8},
      {"UTF-16LE", Utf16(Text, false)},
      {"UTF-16BE", Utf16(Text, true)},
      {"Windows-1252", "Caf\xE9 \x80" "5 \x93quoted\x94\r\n\xC5ngstr\xF6m\tx\r\nlast"},
  };
  const std::vector<UString> Want = {u"Caf\u00e9 \u20ac5 \u201cquoted\u201d", u"\u00c5ngstr\u00f6m\tx", u"last"};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc T;
    T.Load(C.Bytes);
    EXPECT_EQ(T.Lines(), Want);
    EXPECT_EQ(T.D.FileText(), Want[0] + u"\r\n" + Want[1] + u"\r\n" + Want[2] + u"\r\n");
    EXPECT_EQ(T.Errors.WarningCount(), 0);
  }
}

TEST(ImportText, LineBreaks) {
  struct TCase {
    std::string Bytes;
    std::vector<UString> Lines;
  };
  const std::vector<TCase> Cases = {
      {"a\r\nb\r\n", {u"a", u"b"}},
      {"a\r\rb", {u"a", u"", u"b"}},
      {"a\n\rb", {u"a", u"", u"b"}},
      {"a\nb\rc\r\nd", {u"a", u"b", u"c", u"d"}},
      {"a\n\n", {u"a", u""}},
      {"\n", {u""}},
      {"\r\n\r\n", {u"", u""}},
      {"a", {u"a"}},
      {"", {u""}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Bytes));
    Doc T;
    T.Load(C.Bytes);
    EXPECT_EQ(T.Lines(), C.Lines);
    // Every paragraph but the last has its mark; the caret is at the start.
    const TQMVLogParas& P = T.D.Paras();
    for (int I = 0; I < P.Count(); ++I) EXPECT_EQ(P.GetParas(I)->Pilcrow(), I + 1 < P.Count()) << I;
    EXPECT_EQ(T.D.CaretPos().Para(), P.First());
    EXPECT_EQ(T.D.CaretPos().CharPos(), 1);
  }
}

TEST(ImportText, EmptyStreamGivesOneEmptyParagraphWithARun) {
  Doc T;
  T.Load("");
  ASSERT_EQ(T.D.Paras().Count(), 1);
  EXPECT_EQ(T.D.Paras().GetParas(0)->Count(), 1);
  EXPECT_EQ(T.D.FileText(), u"\r\n");
}

// Text is literal: backslash codes, tabs and control characters stay text in plain runs.
TEST(ImportText, TextIsTakenLiterally) {
  Doc T;
  T.Load("\\b bold\\b0 \\i1 C:\\dir\\ {\\rtf1}\x0c\x07\tend\\");
  ASSERT_EQ(T.D.Paras().Count(), 1);
  const TQMVLogPara* P = T.D.Paras().GetParas(0);
  EXPECT_EQ(P->GetPlainText(), u"\\b bold\\b0 \\i1 C:\\dir\\ {\\rtf1}\x0c\x07\tend\\");
  ASSERT_EQ(P->Count(), 1);
  EXPECT_EQ(P->GetItems(0)->Type_(), acrtText);
  EXPECT_EQ(P->GetItems(0)->CHPX(), nullptr);
}

TEST(ImportText, StreamIsReadFromItsPosition) {
  TMemoryStream S(std::string("HEADER") + "\xEF\xBB\xBF" + "x\ny");
  S.SetPosition(6);
  Doc T;
  TQMVImportText(&T.D).LoadFromStream(S, false);
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"x", u"y"}));
}

TEST(ImportText, AppendKeepsTheBodyElseItIsCleared) {
  Doc T;
  T.Load("a\nb");
  T.D.AppendBookmark(u"Mark");
  T.Load("c", true);
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"a", u"b", u"c"}));
  EXPECT_EQ(T.D.Bookmarks()->Count(), 1);
  T.Load("d", false);
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"d"}));
  EXPECT_EQ(T.D.Bookmarks()->Count(), 0);
}

TEST(ImportText, IntoADetachedListOnlyAppends) {
  Doc T;
  TQMVLogParas List(&T.D, T.D.ParaManager());
  TMemoryStream S(std::string("p\nq\n"));
  TQMVImportText(&T.D).LoadFromStream(S, List, true);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_TRUE(List.GetParas(0)->Pilcrow());
  EXPECT_FALSE(List.GetParas(1)->Pilcrow());
  EXPECT_TRUE(T.D.Paras().Empty());
  EXPECT_EQ(T.D.CaretPos().Para(), nullptr);
}

// Bad input: replacement characters where the bytes were bad, the rest kept,
// and one warning naming the problem.
TEST(ImportText, BadBytesAreReplacedAndReported) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    UString Text;
    UString Warning;
  };
  const std::vector<TCase> Cases = {
      {"bad UTF-8 after a mark", "\xEF\xBB\xBFok \xC3( \xE2\x82 \xED\xA0\x80 end\nnext",
       u"ok \uFFFD( \uFFFD \uFFFD\uFFFD\uFFFD end\r\nnext\r\n",
       u"Invalid text encoding: not valid UTF-8, 5 replaced by U+FFFD"},
      {"odd UTF-16LE", std::string("\xFF\xFE" "a\0\n\0b\0c", 9), u"a\r\nb\uFFFD\r\n",
       u"Invalid text encoding: not valid UTF-16, 1 replaced by U+FFFD"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc T;
    T.Load(C.Bytes);
    EXPECT_EQ(T.D.FileText(), C.Text);
    EXPECT_EQ(T.Errors.WarningCount(), 1);
    ASSERT_EQ(T.Errors.Text().Count(), 1);
    EXPECT_EQ(T.Errors.Text()[0], C.Warning);
    EXPECT_EQ(T.Errors.Text().Items()[0].Object, 3100);
  }
}

// Without a mark, bytes that are not UTF-8 are the code page's (no warning).
TEST(ImportText, InvalidUtf8WithoutAMarkIsTheCodePage) {
  Doc T;
  T.Load("na\xEFve \xC3");
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"na\u00efve \u00c3"}));
  EXPECT_EQ(T.Errors.WarningCount(), 0);
}

TEST(ImportText, OtherCodePagesAndUnknownOnes) {
  Doc T;
  TQMVImportText R(&T.D);
  R.SetCodePage(1251);
  TMemoryStream S(std::string("\xCF\xF0\xE8\xE2\xE5\xF2"));
  R.LoadFromStream(S, false);
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"\u041f\u0440\u0438\u0432\u0435\u0442"}));
  R.SetCodePage(12345);
  TMemoryStream S2(std::string("\xFF"));
  try {
    R.LoadFromStream(S2, false);
    FAIL() << "no error";
  } catch (const EQMVError& E) {
    EXPECT_EQ(E.Message(), u"Code page 12345 is not supported");
  }
  // A failed read leaves the document as it was.
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"\u041f\u0440\u0438\u0432\u0435\u0442"}));
}

TEST(ImportText, OneLongLineOfTenMegabytes) {
  std::string Line(10 << 20, 'x');
  for (size_t I = 0; I < Line.size(); I += 4096) Line[I] = '\\';
  Doc T;
  T.Load(Line + "\n");
  ASSERT_EQ(T.D.Paras().Count(), 1);
  const TQMVLogPara* P = T.D.Paras().GetParas(0);
  EXPECT_EQ(P->Count(), 1);
  EXPECT_EQ(P->EndOfParaPos(), static_cast<int32_t>(Line.size()) + 1);
  EXPECT_EQ(ToUtf8(T.D.FileText()), Line + "\r\n");
}

// Long text is read in pieces of 1 MiB that end after a line end; the lines
// must be those of the whole text wherever the reads fall: a CR LF split by a
// read, a character of three bytes across the next, a line longer than a read,
// lone CRs, a last line without an end; and one Windows-1252 byte in the last
// piece makes all of it Windows-1252, as it does for the text taken whole.
TEST(ImportText, LongTextReadInPiecesGivesTheLinesOfTheWhole) {
  constexpr size_t MiB = size_t{1} << 20;
  std::vector<std::string> Lines;
  std::string B;
  auto Add = [&](const std::string& ALine, const char* AEnd) {
    Lines.push_back(ALine);
    B += ALine + AEnd;
  };
  for (int I = 0; B.size() < MiB - 200; ++I) Add("line " + std::to_string(I) + std::string(I % 70, 'a'), "\n");
  Add(std::string(MiB - 1 - B.size(), 'x'), "\r\n");  // the CR is the last byte of the first read
  Add("caf" + std::string(2 * MiB - 1 - B.size() - 3, 'z') + "\xE2\x82\xAC", "\n");  // the euro sign spans 2 MiB
  Add(std::string(MiB + MiB / 2, 'y'), "\r");
  Add("a", "\r");
  Add("", "\r\n");
  for (const bool Ansi : {false, true}) {
    std::string Text = B + (Ansi ? "end\xE9" : "end");
    std::vector<UString> Want;
    for (const std::string& L : Lines) Want.push_back(Ansi ? FromCp1252(L) : U8(L));
    Want.push_back(Ansi ? u"end\u00E9" : u"end");
    Doc T;
    T.Load(Text);
    EXPECT_EQ(T.Lines(), Want) << (Ansi ? "Windows-1252" : "UTF-8");
    EXPECT_EQ(T.Errors.Text().Count(), 0);
    EXPECT_FALSE(T.D.Paras().GetParas(T.D.Paras().Count() - 1)->Pilcrow());
    EXPECT_TRUE(T.D.Paras().GetParas(0)->Pilcrow());
  }
}

TEST(ImportText, LineLimitRefusesBeforeAnythingChanges) {
  Doc T;
  T.Load("keep");
  TQMVImportText Importer(&T.D);
  Importer.SetMaxLines(3);
  for (const char* Text : {"a\nb\nc\n", "a\r\nb\rc"}) {
    TMemoryStream S(Text);
    Importer.LoadFromStream(S, false);  // three lines are three
    EXPECT_EQ(T.Lines(), (std::vector<UString>{u"a", u"b", u"c"}));
  }
  T.Load("keep");
  for (const char* Text : {"\n\n\n\n", "a\rb\rc\rd"}) {
    TMemoryStream S(Text);
    try {
      Importer.LoadFromStream(S, false);
      FAIL() << "four lines passed a limit of three";
    } catch (const EQMVError& E) {
      EXPECT_EQ(E.Message(), u"Text has more than 3 lines");
    }
    EXPECT_EQ(T.Lines(), (std::vector<UString>{u"keep"}));
  }
}

TEST(ImportText, OneBadByteOnALaterLineMakesAllOfItTheCodePage) {
  // Decoded line by line, but decided for the whole text: UTF-8 on the first
  // line and a Windows-1252 byte on the last read as Windows-1252 throughout.
  Doc T;
  T.Load("caf\xC3\xA9\nna\xEFve");
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"caf\u00C3\u00A9", u"na\u00EFve"}));
  EXPECT_EQ(T.Errors.Text().Count(), 0);
}

TEST(ImportText, MissingFileRaisesAndLeavesTheDocument) {
  Doc T;
  T.Load("keep");
  EXPECT_THROW(TQMVImportText(&T.D).LoadFromFile(u"/nonexistent/dir/none.txt"), EQMVError);
  EXPECT_EQ(T.Lines(), (std::vector<UString>{u"keep"}));
}

TEST(ImportText, BaseOperationsAreAbstract) {
  Doc T;
  TQMVImportDoc Base(&T.D);
  TMemoryStream S;
  EXPECT_TRUE(Base.ModifyLayout());
  EXPECT_THROW(Base.LoadFromStream(S, false), EQMVError);
  EXPECT_THROW(Base.LoadFromFile(u"x"), EQMVError);
}

// Every fixture (UTF-8, LF, ending in a line break) comes back byte for byte
// through the file text with LF line ends.
TEST(ImportText, FixturesRoundTripByteForByte) {
  const std::filesystem::path Dir = wltest::FixturePath("text");
  int Files = 0;
  for (const auto& E : std::filesystem::directory_iterator(Dir)) {
    if (E.path().extension() != ".txt") continue;
    SCOPED_TRACE(E.path().filename().string());
    ++Files;
    const std::string Bytes = ReadFileBytes(E.path().string());
    Doc T;
    TQMVImportText(&T.D).LoadFromFile(U8(E.path().string()));
    std::string Out = ToUtf8(T.D.FileText());
    std::string Lf;
    for (size_t I = 0; I < Out.size(); ++I)
      if (!(Out[I] == '\r' && I + 1 < Out.size() && Out[I + 1] == '\n')) Lf += Out[I];
    EXPECT_EQ(Lf, Bytes);
    EXPECT_EQ(T.Errors.WarningCount(), 0);
  }
  EXPECT_GE(Files, 5);
}

}  // namespace
