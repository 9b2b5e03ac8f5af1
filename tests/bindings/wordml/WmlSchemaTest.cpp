// The parts the binding writes, checked against the WordprocessingML schema
// with xmllint: every story, style, numbering and font-table part of the
// corpus is read and written, and what we write must raise no complaint that
// the input itself does not raise (producers write invalid files too; what
// they got wrong is not ours). The schema lives in tests/fixtures/schema/
// wordml, pinned by checksum; extension vocabularies (w14, w15, ...) are
// left out of both sides, as a consumer that knows only the standard does.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bindings/wordml/WmlFontTable.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/wordml/WmlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "xml/BndNamespaces.h"
#include "xml/BndReadXML.h"

using namespace qmv;
using namespace qmv::wml;
namespace fs = std::filesystem;

namespace {

// The vocabularies of the transitional standard that our parts use.
const std::set<TBndNs> kStandard = {bnsW, bnsR, bnsM, bnsWp, bnsA, bnsPic, bnsV, bnsO, bnsW10, bnsXml};

std::string Escape(const std::string& s, bool attr) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (attr && c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Writes the XML again with only the standard's elements and attributes,
// every name under its conventional prefix; a markup-compatibility choice
// becomes its fallback.
class TStandardView : public TBndReadXML {
 public:
  void BeginTag() override {
    FScope.Push();
    TBndXMLAttributeList& at = Attributes();
    wmltest::DeclareNamespaces(FScope, at);
    const TBndNs ns = FScope.ResolveElement(FNamespace.View());
    const std::string local(FTag.View());
    if (FSkipDepth > 0) ++FSkipDepth;
    else if (ns == bnsMc) FSkipDepth = local == "Choice" ? 1 : 0;
    else if (!kStandard.count(ns)) FSkipDepth = 1;
    // mc:AlternateContent and mc:Fallback themselves go; the fallback's content stands in their place.
    FKept.push_back(FSkipDepth == 0 && ns != bnsMc);
    if (!FKept.back()) return;
    CloseStart();
    const std::string name = std::string(BndConventionalPrefix(ns)) + ":" + local;
    FOut += "<" + name;
    if (FRootOpen) {
      FRootOpen = false;
      for (TBndNs d : kStandard)
        if (d != bnsXml) FOut += " xmlns:" + std::string(BndConventionalPrefix(d)) + "=\"" + std::string(BndNsUri(d)) + "\"";
    }
    for (int i = 0; i < at.Count(); ++i) {
      std::string_view prefix, alocal;
      BndSplitQName(at.QNameBytes(i), prefix, alocal);
      if (prefix.empty() && alocal == "xmlns") continue;
      const TBndNs ans = FScope.ResolveAttribute(prefix);
      if (ans == bnsXmlns || (ans != bnsNone && !kStandard.count(ans))) continue;
      const std::string aname = ans == bnsNone ? std::string(alocal) : std::string(BndConventionalPrefix(ans)) + ":" + std::string(alocal);
      FOut += " " + aname + "=\"" + Escape(ToUtf8(at.Values(i)), true) + "\"";
    }
    FOpen = true;
    // The reader reports the text after a start tag, also after an empty element's: blanks
    // there are layout, not content.
    if (HasText()) {
      const std::string t = ToUtf8(Text());
      if (t.find_first_not_of(" \t\r\n") != std::string::npos) {
        FOut += ">" + Escape(t, false);
        FOpen = false;
      }
    }
    FNames.push_back(name);
  }
  void EndTag() override {
    const bool kept = FKept.back();
    FKept.pop_back();
    if (FSkipDepth > 0) --FSkipDepth;
    FScope.Pop();
    if (!kept) return;
    if (FOpen) FOut += "/>";
    else FOut += "</" + FNames.back() + ">";
    FOpen = false;
    FNames.pop_back();
  }
  std::string FOut;

 private:
  void CloseStart() {
    if (FOpen) FOut += ">";
    FOpen = false;
  }
  TBndNsScope FScope;
  std::vector<bool> FKept;
  std::vector<std::string> FNames;
  int FSkipDepth = 0;
  bool FOpen = false, FRootOpen = true;
};

std::string StandardView(const std::string& xml) {
  TStandardView v;
  TMemoryStream m(xml);
  v.LoadFromStream(m);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + v.FOut + "\n";
}

template <typename TDoc>
std::string Rewrite(const std::string& xml) {
  TDoc doc;
  TMemoryStream in(xml);
  doc.LoadFromStream(in);
  TMemoryStream out;
  doc.SaveToStream(out);
  return out.Bytes();
}

// The writer of each part kind, by part name.
std::function<std::string(const std::string&)> WriterFor(const std::string& part) {
  static const std::regex kHeader("word/header[0-9]+\\.xml"), kFooter("word/footer[0-9]+\\.xml");
  if (part == "word/document.xml") return Rewrite<TDocxDocument>;
  if (part == "word/styles.xml") return Rewrite<TDocxStyles>;
  if (part == "word/numbering.xml") return Rewrite<TDocxNumbering>;
  if (part == "word/fontTable.xml") return Rewrite<TDocxFontTable>;
  if (part == "word/footnotes.xml") return Rewrite<TDocxFootnotes>;
  if (part == "word/endnotes.xml") return Rewrite<TDocxEndnotes>;
  if (part == "word/comments.xml") return Rewrite<TDocxComments>;
  if (std::regex_match(part, kHeader)) return Rewrite<TDocxHeader>;
  if (std::regex_match(part, kFooter)) return Rewrite<TDocxFooter>;
  return nullptr;
}

std::string Which(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path p = fs::path(dir) / program;
    if (!dir.empty() && fs::exists(p)) return p.string();
  }
  return "";
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Complaints of xmllint by file, each without file and line ("element x:
// Schemas validity error : ...").
std::map<std::string, std::multiset<std::string>> Validate(const std::string& xmllint, const fs::path& schema,
                                                           const std::vector<fs::path>& files, std::string& log) {
  const fs::path list = files.front().parent_path() / "errors.txt";
  std::string cmd = Quote(xmllint) + " --noout --schema " + Quote(schema.string());
  for (const fs::path& f : files) cmd += " " + Quote(f.string());
  cmd += " 2>" + Quote(list.string());
  (void)std::system(cmd.c_str());
  log = ReadFile(list);
  std::map<std::string, std::multiset<std::string>> out;
  std::stringstream lines(log);
  std::string line;
  static const std::regex kComplaint("^(.*?):[0-9]+: (.*)$");
  std::smatch m;
  while (std::getline(lines, line))
    if (std::regex_match(line, m, kComplaint)) out[m[1]].insert(m[2]);
  return out;
}

TEST(WmlSchema, WrittenPartsKeepTheSchema) {
  WL_REQUIRE_CORPUS();
  const fs::path dir = wltest::FixturePath("schema/wordml");
  const std::string xmllint = Which("xmllint"), sha = Which("sha256sum");
  if (xmllint.empty() || !fs::exists(dir / "wordml.xsd")) GTEST_SKIP() << "no validator (xmllint) or schema";
  // The schema files are the ones whose checksums were recorded.
  if (!sha.empty()) {
    const std::string check = "cd " + Quote(dir.string()) + " && " + Quote(sha) + " --quiet --strict -c SHA256SUMS";
    ASSERT_EQ(std::system(check.c_str()), 0) << "schema files differ from SHA256SUMS";
  }

  // The parts go to a folder of this run's own, never the working folder.
  std::string made = (fs::temp_directory_path() / "wl_wml_schema_XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const fs::path work = made;
  struct Remove {
    fs::path dir;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } remove{work};
  struct TCase {
    std::string file, part;
    fs::path in, out;
  };
  std::vector<TCase> cases;
  std::vector<fs::path> files;
  for (const auto& p : wmltest::CorpusPartsWhere([](const std::string& n) { return WriterFor(n) != nullptr; })) {
    TCase c{p.file, p.part, work / (std::to_string(cases.size()) + "-in.xml"),
            work / (std::to_string(cases.size()) + "-out.xml")};
    std::string written;
    try {
      written = WriterFor(p.part)(p.bytes);
    } catch (const EQMVError& e) {
      ADD_FAILURE() << p.file << ":" << p.part << ": " << e.what();
      continue;
    }
    std::ofstream(c.in, std::ios::binary) << StandardView(p.bytes);
    std::ofstream(c.out, std::ios::binary) << StandardView(written);
    files.push_back(c.in);
    files.push_back(c.out);
    cases.push_back(c);
  }
  ASSERT_FALSE(cases.empty());
  std::string log;
  const auto complaints = Validate(xmllint, dir / "wordml.xsd", files, log);
  ASSERT_EQ(log.find("failed to compile"), std::string::npos) << log.substr(0, 2000);

  int faults = 0;
  for (const TCase& c : cases) {
    const auto in = complaints.find(c.in.string()), out = complaints.find(c.out.string());
    if (out == complaints.end()) continue;
    std::multiset<std::string> theirs = in == complaints.end() ? std::multiset<std::string>() : in->second;
    for (const std::string& m : out->second) {
      const auto same = theirs.find(m);
      if (same != theirs.end()) {
        theirs.erase(same);
        continue;
      }
      if (++faults <= 20) ADD_FAILURE() << c.file << ":" << c.part << " (" << c.out.filename().string() << "): " << m;
    }
  }
  EXPECT_EQ(faults, 0) << "complaints about written parts that their inputs do not raise";
  ::testing::Test::RecordProperty("parts", static_cast<int>(cases.size()));
}

}  // namespace
