// Every XML part of every DOCX and ODT of the shared corpus: the reader takes
// it without error, and the writer gives it back as XML that reads as the
// same event sequence (names, attributes, element text).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"
#include "xml/BndReadXML.h"
#include "xml/BndWriteXML.h"
#include "package/XLSZipArchive.h"

using namespace qmv;

namespace {

struct TEvent {
  bool begin = false;
  UString name;
  std::vector<std::pair<UString, UString>> attrs;
  bool hasText = false;
  UString text;
  bool operator==(const TEvent&) const = default;
};

// Start and end tags as the reader reports them; declarations and comments
// are not events here (the writer makes its own declaration, writes no
// comments).
class TEventLog : public TBndReadXML {
 public:
  std::vector<TEvent> Events;
  void BeginTag() override {
    TEvent e;
    e.begin = true;
    e.name = QName();
    for (int i = 0; i < Attributes().Count(); ++i) e.attrs.emplace_back(Attributes().Attributes(i), Attributes().Values(i));
    e.hasText = HasText();
    e.text = Text();
    Events.push_back(std::move(e));
  }
  void EndTag() override {
    TEvent e;
    e.name = QName();
    Events.push_back(std::move(e));
  }
};

std::vector<TEvent> Read(const std::string& xml) {
  TEventLog r;
  TMemoryStream m(xml);
  r.LoadFromStream(m);
  return std::move(r.Events);
}

// What the writer can carry: the text of an element with children has no
// place in its output (like the DOM's saving, it is dropped), and the CR that
// ends every written tag reads as the text of an empty element.
std::vector<TEvent> Comparable(std::vector<TEvent> ev) {
  for (size_t i = 0; i < ev.size(); ++i) {
    TEvent& e = ev[i];
    if (!e.begin) continue;
    if ((i + 1 < ev.size() && ev[i + 1].begin) || e.text == u"\r") e.hasText = false, e.text.clear();
  }
  return ev;
}

std::string Write(const std::vector<TEvent>& ev) {
  TMemoryStream m;
  TBndWriteXML w;
  w.SaveToStream(m);
  for (size_t i = 0; i < ev.size(); ++i) {
    const TEvent& e = ev[i];
    if (!e.begin) {
      w.EndTag();
      continue;
    }
    for (const auto& [n, v] : e.attrs) w.AddAttribute(n, v);
    if (i + 1 < ev.size() && !ev[i + 1].begin) {  // a leaf: one element with its text
      w.Text = e.text;
      w.SimpleTag(e.name);
      ++i;
    } else {
      w.BeginTag(e.name);
    }
  }
  return m.Bytes();
}

bool IsXmlPart(const std::string& name) {
  for (const char* ext : {".xml", ".rels", ".rdf"})
    if (name.size() > strlen(ext) && name.compare(name.size() - strlen(ext), std::string::npos, ext) == 0) return true;
  return false;
}

bool IsZip(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  char sig[4] = {};
  f.read(sig, 4);
  return f && sig[0] == 'P' && sig[1] == 'K' && sig[2] == 3 && sig[3] == 4;
}

TEST(XmlCorpus, EveryPartReadsAndRoundTrips) {
  WL_REQUIRE_CORPUS();
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(wltest::CorpusDir())) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".docx" || ext == ".odt")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  int parts = 0, packages = 0;
  for (const auto& file : files) {
    if (!IsZip(file)) continue;  // an encrypted DOCX is a compound file, not a ZIP
    TXLSZipArchive zip;
    zip.OpenRead(file.string());
    ++packages;
    for (int i = 0; i < zip.Count(); ++i) {
      TXLSZipFile& entry = zip.GetItems(i);
      const std::string name = ToUtf8(entry.GetName());
      if (entry.FIsFolder || !IsXmlPart(name)) continue;
      SCOPED_TRACE(file.filename().string() + ":" + name);
      ++parts;
      std::string xml;
      std::vector<TEvent> first, second;
      try {
        TMemoryStream bytes;
        entry._SaveToStream(bytes);
        xml = bytes.Bytes();
        first = Comparable(Read(xml));
        second = Comparable(Read(Write(first)));
      } catch (const EQMVError& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      EXPECT_EQ(first.empty(), xml.find('<') == std::string::npos);  // LibreOffice stores some empty parts
      if (first == second) continue;
      const auto diff = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
      ADD_FAILURE() << "events differ at " << (diff.first - first.begin()) << " of " << first.size() << ": "
                    << (diff.first != first.end() ? ToUtf8(diff.first->name) : "(end)");
    }
  }
  EXPECT_GT(packages, 100);
  EXPECT_GT(parts, 1000);
  std::printf("%d XML parts of %d packages\n", parts, packages);
}

}  // namespace
