// The document component: file types by name, loading and saving each
// format through streams and files, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "component/QMVDefaultStyles.h"
#include "component/QMVFileFormats.h"
#include "component/QMVWordloom.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

// Declared first in a test, so it is destroyed last: every component made after it is gone before
// the platform is uninstalled.
struct Platform {
  Platform() { QMVInstallLinuxPlatform(); }
  ~Platform() { QMVUninstallLinuxPlatform(); }
};

// Binary mode keeps CR LF and zero bytes as they are on disk. A missing file reads as an empty
// string, so it shows up as a failed comparison in the caller and not as an exception.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line loads it.
void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A scratch folder of its own per test.
struct TempDir {
  fs::path dir;
  TempDir() {
    // The running test's name keeps the folders of different tests apart.
    dir = fs::temp_directory_path() /
          ("wl_vcl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that was killed before its destructor may have left; the test that counts
    // files in the folder needs it to start empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() { fs::remove_all(dir); }
  // The component takes UTF-16 names, so this returns a UString; callers turn it back with ToUtf8
  // where the filesystem functions need a path.
  UString operator/(const std::string& name) const { return U8((dir / name).string()); }
};

UString Text(const TWordloom& w) { return w.Editor()->PlainText(); }

// Runs f and returns the message of the EQMVError it throws. Any other exception type passes
// through and fails the test. The fixed text for "nothing thrown" lets a caller tell success from
// an error whose wording it does not check.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EQMVError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

// The type comes from what follows the last dot of the last path part: "a.tar.txt" is text, while
// in "dir.docx/file" the dot belongs to the folder and the type stays unknown.
TEST(WordloomFiletype, ByExtensionCaseInsensitiveUnknownRefused) {
  const struct {
    const char16_t* name;
    TQMVFileType type;
  } cases[] = {
      {u"a.docx", aftDOCX},     {u"Report.DOCX", aftDOCX}, {u"macro.docm", aftDOCX}, {u"old.doc", aftDOC},
      {u"x.rtf", aftRTF},       {u"p.html", aftHTML},      {u"p.HTM", aftHTML},      {u"o.pdf", aftPDF},
      {u"t.odt", aftODT},       {u"t.txt", aftTXT},        {u"noext", aftUnknown},   {u"a.xyz", aftUnknown},
      {u"dir.docx/file", aftUnknown}, {u"", aftUnknown},   {u"a.tar.txt", aftTXT},
  };
  for (const auto& c : cases) EXPECT_EQ(TWordloom::GetFiletype(c.name), c.type) << ToUtf8(c.name);
  // This lookup takes the name of a format and not an extension: "text" is found although the
  // extension is "txt". Case is ignored here too, and an unknown name gives aftUnknown without
  // raising.
  EXPECT_EQ(QMVFileTypeOfFormatName(u"text"), aftTXT);
  EXPECT_EQ(QMVFileTypeOfFormatName(u"RTF"), aftRTF);
  EXPECT_EQ(QMVFileTypeOfFormatName(u"bogus"), aftUnknown);
}

TEST(WordloomCreate, OneEmptyParagraphAndTheDefaultStyles) {
  Platform p;
  TWordloomVcl w;
  EXPECT_EQ(w.Editor()->Paras().Count(), 1);
  EXPECT_EQ(Text(w), u"");
  EXPECT_TRUE(w.Filename().empty());
  // The version is fixed: the setter accepts a value, but the getter must still return the
  // built-in one.
  w.SetComponentVersion(u"9.9");
  EXPECT_EQ(w.ComponentVersion(), u"2.00.53");
  TQMVStyles& s = *w.Editor()->Styles();
  // Find goes by style id, which differs from the display name: the id "Heading1" carries the name
  // "heading 1".
  for (const char16_t* id : {u"Normal", u"DefaultParagraphFont", u"TableGrid", u"Heading1", u"Heading3Char",
                             u"Hyperlink", u"TOC1", u"TOCHeading", u"ListParagraph", u"FootnoteReference"})
    EXPECT_NE(s.Find(id), nullptr) << ToUtf8(id);
  EXPECT_EQ(s.Find(u"Heading1")->GetName(), u"heading 1");
  // 23 styles in the text, "No List" among them once.
  const UString& xml = QMVDefaultStylesXml();
  // Counts occurrences by searching again from one character past each hit. The space at the end
  // of the first pattern matters: without it the root element w:styles would be counted as well.
  auto count = [&](UStringView what) {
    int n = 0;
    for (size_t at = xml.find(what); at != UString::npos; at = xml.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(u"<w:style "), 23);
  EXPECT_EQ(count(u"w:styleId=\"NoList\""), 1);
}

// Every writable format that is also read comes back with its text.
TEST(WordloomStreams, RoundTripEveryFormatBothWays) {
  Platform p;
  // Characters from Latin-1, the symbols and the CJK range, so a writer that keeps only one code
  // page loses some of them. The newline makes the two paragraphs counted below.
  const UString text = u"Hello w\u00f6rld \u2713 \u4e2d\u6587\nSecond line";
  for (TQMVFileType t : {aftDOCX, aftRTF, aftTXT}) {
    TWordloom a;
    a.Editor()->SetFileText(text);
    TMemoryStream s;
    a.SaveToStream(s, t);
    ASSERT_GT(s.Size(), 0);
    // Loading starts at the stream's current position, so without this rewind the reader would
    // begin behind the bytes just written.
    s.SetPosition(0);
    TWordloom b;
    b.LoadFromStream(s, t);
    // Compared with the first component's text and not with the literal, because PlainText
    // separates paragraphs with CR LF where the literal has a single LF.
    EXPECT_EQ(Text(b), Text(a)) << ToUtf8(QMVFileFormat(t)->Name);
    EXPECT_EQ(b.Editor()->Paras().Count(), 2);
  }
  // PDF is written but cannot be loaded back, so only the start of the output is checked.
  TWordloom a;
  a.Editor()->SetFileText(text);
  TMemoryStream pdf;
  a.SaveToStream(pdf, aftPDF);
  EXPECT_EQ(pdf.Bytes().substr(0, 5), "%PDF-");
}

TEST(WordloomStreams, TextReadFromThePositionInAnyEncodingWrittenAsUtf8) {
  Platform p;
  const struct {
    // A std::string with a given length, because the UTF-16 case contains zero bytes: 5 for the
    // prefix, 2 for the mark and 4 for two characters make 11.
    std::string bytes;
    UString text;
  } cases[] = {
      {"skip|caf\xC3\xA9", u"caf\u00e9"},                 // UTF-8
      {"skip|\xEF\xBB\xBFna\xC3\xAFve", u"na\u00efve"},   // UTF-8 with its mark
      {"skip|caf\xE9 \x80", u"caf\u00e9 \u20ac"},         // Windows-1252
      {std::string("skip|\xFF\xFE" "a\0b\0", 11), u"ab"},  // UTF-16 LE with its mark
  };
  for (const auto& c : cases) {
    TMemoryStream s(c.bytes);
    // Steps over the five bytes of "skip|". A reader that went back to the start would put them in
    // the text, and would also miss a byte order mark that is first only from this position.
    s.SetPosition(5);
    TWordloom w;
    w.LoadFromStream(s, aftTXT);
    EXPECT_EQ(Text(w), c.text) << c.bytes;
    // Text has no style sheet of its own.
    EXPECT_EQ(w.Editor()->Styles()->Find(u"Normal"), nullptr);
  }
  TWordloom w;
  w.Editor()->SetFileText(u"\u20ac \u4e2d\none");
  TMemoryStream out;
  w.SaveToStream(out, aftTXT);
  // The output has no byte order mark, uses LF alone between paragraphs and ends the last
  // paragraph with an LF that the source text did not have.
  EXPECT_EQ(out.Bytes(), "\xE2\x82\xAC \xE4\xB8\xAD\none\n");
  TWordloom empty;
  // A cleared document writes no bytes at all, not even the closing newline of the case above.
  empty.Editor()->Clear();
  TMemoryStream none;
  empty.SaveToStream(none, aftTXT);
  EXPECT_EQ(none.Size(), 0);
}

TEST(WordloomStreams, UnknownAndUnreadableTypesRaise) {
  Platform p;
  TWordloom w;
  TMemoryStream s("x");
  // Two refusals with different messages: an unknown type has no name to report, while PDF and DOC
  // are known formats that work in one direction only, PDF for writing and DOC for reading.
  EXPECT_EQ(ErrorOf([&] { w.LoadFromStream(s, aftUnknown); }), "Do not know how to read this file.");
  EXPECT_EQ(ErrorOf([&] { w.LoadFromStream(s, aftPDF); }), "Do not know how to read file type PDF.");
  EXPECT_EQ(ErrorOf([&] { w.SaveToStream(s, aftUnknown); }), "Do not know how to write this file.");
  EXPECT_EQ(ErrorOf([&] { w.SaveToStream(s, aftDOC); }), "Do not know how to write file type DOC.");
  // The refused saves wrote nothing: the type is rejected before the stream is touched.
  EXPECT_EQ(s.Bytes(), "x");
}

TEST(WordloomFiles, LoadAndSaveByNameSetTheFilenameOnlyOnSuccess) {
  Platform p;
  TempDir d;
  TWordloom w;
  w.Editor()->SetFileText(u"first\nsecond");
  // The names also cover an upper-case extension and "docm", which is handled as DOCX.
  for (const char* name : {"a.docx", "b.RTF", "c.txt", "d.docm"}) {
    w.SaveToFile(d / name);
    EXPECT_EQ(w.Filename(), d / name);
    TWordloom r;
    r.LoadFromFile(d / name);
    EXPECT_EQ(Text(r), u"first\r\nsecond") << name;
    EXPECT_EQ(r.Filename(), d / name);
    // The same bytes loaded as a stream have no file behind them, so the name left by LoadFromFile
    // has to be emptied.
    TMemoryStream s(Slurp(ToUtf8(d / name)));
    r.LoadFromStream(s, TWordloom::GetFiletype(d / name));
    EXPECT_TRUE(r.Filename().empty());
  }
  w.SaveToFile(d / "e.pdf");
  EXPECT_EQ(Slurp(ToUtf8(d / "e.pdf")).substr(0, 5), "%PDF-");
  // Returns the page count, 1 for these two short paragraphs. Unlike SaveToFile this export leaves
  // the file name alone, so the next check still finds e.pdf.
  EXPECT_EQ(w.SaveToFilePDF(d / "f.pdf", true, u"", u"", 0), 1);
  EXPECT_EQ(w.Filename(), d / "e.pdf");
  // Only the targets remain: no temporary file beside them.
  int files = 0;
  for (const auto& e : fs::directory_iterator(d.dir)) files += e.is_regular_file() ? 1 : 0;
  // Four documents from the loop plus e.pdf and f.pdf.
  EXPECT_EQ(files, 6);
}

// A page read by name finds the pictures and style sheets beside it (never
// outside its folder); a page saved by name writes its pictures into
// NAME_files beside it.
TEST(WordloomFiles, HtmlPagesFindTheirPicturesAndStyleSheets) {
  Platform p;
  TempDir d;
  const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R',
                               0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89, 0, 0, 0,
                               0x0A, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0, 1, 0, 0, 5, 0, 1, 0x0D,
                               0x0A, 0x2D, 0xB4, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  // The length is passed because the data contains zero bytes, at which a plain C string would
  // end.
  Spit(d.dir / "dot.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
  Spit(d.dir / "a.css", "p { text-align: center }");
  const std::string page = "<html><head><link rel=stylesheet href=a.css></head><body><p>x<img src=dot.png alt=dot>y</p></body></html>";
  Spit(d.dir / "page.html", page);
  // Counts the graphic runs of the first paragraph only, which is where the page has its one
  // picture.
  const auto pictures = [](const TWordloom& w) {
    int n = 0;
    const TQMVLogPara* para = w.Editor()->Paras().GetParas(0);
    for (int i = 0; i < para->Count(); ++i) n += para->GetItems(i)->Type_() == acrtGraphic ? 1 : 0;
    return n;
  };
  TWordloom w;
  w.LoadFromFile(d / "page.html");
  EXPECT_EQ(pictures(w), 1);
  EXPECT_EQ(Text(w), u"xy\r\n");  // the picture is no text
  // The page itself sets no alignment, so a centred paragraph proves that a.css was found and
  // applied.
  EXPECT_EQ(w.Editor()->Paras().GetParas(0)->PAPX()->GetAlignment(), qmptaCenter);
  w.SaveToFile(d / "out.html");
  EXPECT_NE(Slurp(ToUtf8(d / "out.html")).find("src=\"out_files/Pict1.png\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(d.dir / "out_files" / "Pict1.png"));
  // The same page read as a stream has no folder: the alt text stands in.
  TWordloom s;
  TMemoryStream in(page);
  s.LoadFromStream(in, aftHTML);
  EXPECT_EQ(pictures(s), 0);
  EXPECT_EQ(Text(s), u"x dot y\r\n");
}

// A failed load keeps the document and the name the host had; a failed
// save keeps the file it would have replaced.
TEST(WordloomFiles, FailureKeepsTheOldDocumentAndTheOldFile) {
  Platform p;
  TempDir d;
  Spit(ToUtf8(d / "good.txt"), "kept text");
  // Begins like a ZIP file, so the error comes from reading the content and not from the
  // extension.
  Spit(ToUtf8(d / "bad.docx"), "PK\x03\x04 not really a package");
  Spit(ToUtf8(d / "doc.pdf"), "%PDF-1.4");
  Spit(ToUtf8(d / "file.xyz"), "x");
  Spit(ToUtf8(d / "old.doc"), "stays");
  fs::create_directories(ToUtf8(d / "folder.txt"));
  TWordloom w;
  w.LoadFromFile(d / "good.txt");
  // Kept to compare addresses: after a failed load the host must still hold the very same editor
  // object, not a new one with equal text.
  TQMVLogDocEditor* const before = w.Editor();
  const struct {
    std::string name;
    // An empty string accepts any message; it is used where the wording comes from a lower layer.
    std::string error;  // the start of the message
  } loads[] = {
      {"bad.docx", ""},
      {"doc.pdf", "Do not know how to read file type PDF."},
      {"file.xyz", "Do not know how to read this file."},
      {"missing.txt", ""},
      {"folder.txt", ToUtf8(d / "folder.txt") + " is a directory"},
      {"", "Filename is missing"},
  };
  for (const auto& c : loads) {
    // The empty name is passed on its own, since joining it to the folder would give the folder's
    // path and test a different error.
    const std::string e = ErrorOf([&] { w.LoadFromFile(c.name.empty() ? UString() : d / c.name); });
    EXPECT_NE(e, "(no error)") << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(e, c.error) << c.name;
    }
    EXPECT_EQ(w.Editor(), before) << c.name;
    EXPECT_EQ(Text(w), u"kept text") << c.name;
    EXPECT_EQ(w.Filename(), d / "good.txt") << c.name;
  }
  const struct {
    std::string name;
    std::string error;
  } saves[] = {
      {"file.xyz", "Do not know how to write this file."},
      {"old.doc", "Do not know how to write file type DOC."},
      {"no/such/folder/out.txt", ""},
  };
  for (const auto& c : saves) {
    const std::string e = ErrorOf([&] { w.SaveToFile(d / c.name); });
    EXPECT_NE(e, "(no error)") << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(e, c.error) << c.name;
    }
    EXPECT_EQ(w.Filename(), d / "good.txt");
  }
  // Both targets existed before the refused saves, so unchanged contents show that the type is
  // checked before the file is opened for writing.
  EXPECT_EQ(Slurp(ToUtf8(d / "file.xyz")), "x");
  EXPECT_EQ(Slurp(ToUtf8(d / "old.doc")), "stays");
  EXPECT_FALSE(fs::exists(ToUtf8(d / "out.xyz")));
}

// Loading replaces everything: the second file's content alone, its
// reader's warnings alone, the section properties kept across a reset.
TEST(WordloomFiles, ALoadReplacesTheDocumentAndKeepsThePage) {
  WL_REQUIRE_CORPUS();
  Platform p;
  const fs::path c = fs::path(wltest::CorpusDir()) / "pandoc/docx";
  TWordloom w;
  w.LoadFromFile(U8((c / "headers.docx").string()));
  const UString first = Text(w);
  w.LoadFromFile(U8((c / "inline_formatting.docx").string()));
  const UString second = Text(w);
  // Guards the comparison below: if both files had the same text, a load that did nothing would
  // pass.
  EXPECT_NE(first, second);
  TWordloom fresh;
  fresh.LoadFromFile(U8((c / "inline_formatting.docx").string()));
  EXPECT_EQ(Text(fresh), second);
  EXPECT_EQ(w.Editor()->Paras().Count(), fresh.Editor()->Paras().Count());

  // Word 97-2003 through the same table.
  TWordloom d;
  d.LoadFromFile(U8((fs::path(wltest::CorpusDir()) / "poi/doc/simple-table2.doc").string()));
  EXPECT_GT(d.Editor()->Paras().Count(), 1);
  EXPECT_FALSE(Text(d).empty());

  TWordloom t;
  t.Editor()->SEP()->SetLandscape(true);
  // Read after the turn to landscape, so the final check fails if loading text puts the default
  // page back.
  const double width = t.Editor()->SEP()->GetPageWidth();
  TMemoryStream s("text");
  t.LoadFromStream(s, aftTXT);
  EXPECT_EQ(t.Editor()->SEP()->GetPageWidth(), width);
}

// A password protects every DOCX save until it is cleared; the protected
// file opens with the password only, and other formats ignore it.
TEST(WordloomFiles, PasswordProtectsDocxSavesUntilCleared) {
  Platform p;
  TempDir t;
  TWordloom a;
  a.Editor()->SetFileText(u"Sealed text");
  a.SetPassword(u"s\u00e9same");
  a.SaveToFile(t / "sealed.docx");
  const std::string sealed = Slurp(ToUtf8(t / "sealed.docx"));
  // The protected file no longer starts with the "PK" of a ZIP package, as the unprotected save at
  // the end does.
  EXPECT_EQ(sealed.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  a.SaveToFile(t / "plain.rtf");
  EXPECT_EQ(Slurp(ToUtf8(t / "plain.rtf")).substr(0, 5), "{\\rtf");

  struct {
    const char16_t* Given;  // null: no password offered
    std::string Error;
  } const kOpen[] = {{u"s\u00e9same", ""}, {u"sesame", "Wrong password"}, {nullptr, "Missing password"}};
  for (const auto& c : kOpen) {
    TWordloom b;
    // Without a handler the load cannot ask for a password and reports it as missing. The "sesame"
    // case differs from the right one only by its accent, so accents count.
    if (c.Given)
      b.OnPassword = [&](UString& APassword) {
        APassword = c.Given;
        return true;
      };
    if (c.Error.empty()) {
      b.LoadFromFile(t / "sealed.docx");
      EXPECT_EQ(Text(b), u"Sealed text");
    } else {
      EXPECT_EQ(ErrorOf([&] { b.LoadFromFile(t / "sealed.docx"); }), c.Error);
    }
  }

  a.SetPassword(u"");
  TMemoryStream s;
  a.SaveToStream(s, aftDOCX);
  EXPECT_EQ(s.Bytes().substr(0, 2), "PK");
}
