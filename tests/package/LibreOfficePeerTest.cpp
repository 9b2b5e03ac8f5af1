// Packages written here opened by a real office suite: LibreOffice converts
// them to plain text headless (tests/support/OfficePeer: one batched run, its
// own profile and HOME, killed when it hangs). Skips, saying why, when
// neither "soffice" nor "libreoffice" is on PATH.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/io/QMVStream.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"
#include "package/OPC_DOCX.h"
#include "package/XLSZipArchive.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

std::string StripBom(std::string s) {
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  return s;
}

class LibreOfficePeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (wltest::OfficeProgram().empty()) return;
    std::string tmpl = (fs::temp_directory_path() / "wl_lo_XXXXXX").string();
    if (::mkdtemp(tmpl.data())) Root() = tmpl;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!Root().empty()) fs::remove_all(Root(), ec);
    Root().clear();
  }
  void SetUp() override {
    if (Root().empty()) GTEST_SKIP() << "LibreOffice peer test skipped: neither soffice nor libreoffice is on PATH";
  }

  static fs::path& Root() {
    static fs::path p;
    return p;
  }

  // The text of every file (one run of the suite, output into OUTDIR), in the
  // order given, without its byte-order mark. Fails the test when the suite
  // fails or leaves a text out.
  std::vector<std::string> ToText(const std::vector<fs::path>& files, const fs::path& outDir) {
    std::vector<std::string> names;
    for (const fs::path& f : files) names.push_back(f.string());
    std::string why;
    const std::map<std::string, std::string> got = wltest::OfficeTexts(names, outDir.string(), &why);
    EXPECT_TRUE(why.empty()) << why;
    std::vector<std::string> texts;
    for (const std::string& f : names) {
      const auto it = got.find(f);
      if (it == got.end()) ADD_FAILURE() << "no text for " << f;
      texts.push_back(it == got.end() ? std::string() : StripBom(it->second));
    }
    return texts;
  }
};

const std::string kWordNS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string Paragraph(const std::string& text, const std::string& style = "") {
  std::string p = "<w:p>";
  if (!style.empty()) p += "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>";
  return p + "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

}  // namespace

// A package made by our writer alone: content types, package and document
// relationships, the document with styles and core properties.
TEST_F(LibreOfficePeer, OpensAPackageWrittenHere) {
  const std::string first = "Grüße € from Wordloom";
  const std::string second = "Ærø, naïve café, 日本語 and \xF0\x9F\x98\x80 &amp; &lt;tags&gt;";
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:document xmlns:w=\"" + kWordNS + "\"><w:body>" +
      Paragraph(first, "Heading1") + Paragraph(second) +
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
  const std::string styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:styles xmlns:w=\"" + kWordNS + "\">"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style></w:styles>";
  const std::string core =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Peer check</dc:title></cp:coreProperties>";

  TMemoryStream out;
  {
    TOPC_DOCX opc;
    opc.OpenWrite(out);
    TMemoryStream body(document), st(styles), props(core);
    opc.ItemWrite(opc.CreateDocument(), body);
    opc.ItemWrite(opc.CreateStyles(), st);
    opc.AddDocPropsCore(props);
    opc.Close();
  }
  const fs::path file = Root() / "written" / "peer.docx";
  fs::create_directories(file.parent_path());
  WriteFileBytes(file.string(), out.Bytes());

  const std::vector<std::string> texts = ToText({file}, Root() / "written" / "out");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], first + "\n" + "Ærø, naïve café, 日本語 and \xF0\x9F\x98\x80 & <tags>\n");
}

// Real packages taken apart and put together again entry by entry by our
// archive (every entry deflated anew) read the same in the suite.
TEST_F(LibreOfficePeer, CorpusPackagesRewrittenHereReadTheSame) {
  WL_REQUIRE_CORPUS();
  const char* const cases[] = {
      "pandoc/docx/i18n_blocks.docx",  // non-ASCII text, numbering
      "pandoc/docx/tables.docx",       // folder entries, a thumbnail
      "pandoc/docx/image.docx",        // a picture part
  };
  std::vector<fs::path> originals, ours;
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const fs::path src = fs::path(wltest::CorpusDir()) / c;
    ASSERT_TRUE(fs::is_regular_file(src)) << src;
    const fs::path orig = Root() / "orig" / src.filename();
    const fs::path mine = Root() / "ours" / src.filename();
    fs::create_directories(orig.parent_path());
    fs::create_directories(mine.parent_path());
    fs::copy_file(src, orig, fs::copy_options::overwrite_existing);

    const std::string srcBytes = ReadFileBytes(src.string());
    TMemoryStream in(srcBytes), out;
    TXLSZipArchive reader, writer;
    reader.OpenRead(in);
    writer.OpenWrite(out);
    int written = 0;
    for (int i = 0; i < reader.Count(); ++i) {
      TXLSZipFile& e = reader.GetItems(i);
      const UString name = e.GetName();
      if (e.FIsFolder || (!name.empty() && name.back() == u'/')) continue;  // folders carry no data
      auto data = e.CreateReadStream();
      TMemoryStream copy;
      copy.CopyFrom(*data, 0);
      writer.AddStream(name, copy);
      ++written;
    }
    writer.Close();
    ASSERT_GT(written, 3);
    EXPECT_NE(out.Bytes(), srcBytes);  // a new archive, not the old bytes
    WriteFileBytes(mine.string(), out.Bytes());
    originals.push_back(orig);
    ours.push_back(mine);
  }
  const std::vector<std::string> want = ToText(originals, Root() / "orig" / "out");
  const std::vector<std::string> got = ToText(ours, Root() / "ours" / "out");
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(cases[i]);
    EXPECT_FALSE(want[i].empty());
    EXPECT_EQ(got[i], want[i]);
  }
}
