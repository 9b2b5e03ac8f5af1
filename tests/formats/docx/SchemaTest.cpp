// The WordprocessingML parts (settings included) the DOCX writer makes for every corpus file
// keep the transitional schema (element order, attribute types), checked
// with xmllint against the schema kept with the binding's tests. Our output
// must raise no complaint at all, whatever its source raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "foundation/QMVDocSettings.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The story, style, numbering, notes and settings parts of a written package.
bool IsWmlPart(const std::string& name) {
  static const std::regex kPart(
      "(document|styles|numbering|settings|comments|footnotes|endnotes|header[0-9]*|footer[0-9]*)\\.xml");
  return std::regex_match(name, kPart);
}

}  // namespace

TEST(DocxSchema, WrittenPartsKeepTheSchema) {
  WL_REQUIRE_CORPUS();
  const fs::path schema = fs::path(wltest::FixturePath("schema/wordml")) / "wordml.xsd";
  if (!Have("xmllint") || !Have("unzip") || !fs::exists(schema)) GTEST_SKIP() << "no xmllint, unzip or schema";
  QMVInstallLinuxPlatform();
  // In the build tree, not the folder the test runs from; kept for a look after a failure.
  const fs::path work = fs::path(wltest::PeerCacheDir("docx_schema"));
  fs::remove_all(work);
  std::vector<std::string> parts;
  int files = 0;
  for (const char* kind : {"pandoc", "poi"}) {
    std::vector<fs::path> inputs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(wltest::CorpusDir()) / kind / "docx", ec))
      if (e.path().extension() == ".docx") inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& f : inputs) {
      TQMVErrorManager errors;
      TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
      TMemoryStream s;
      try {
        TQMVReadDOCX(&doc).LoadFromFile(U8(f.string()));
        TQMVWriteDOCX(&doc).SaveToStream(s);
      } catch (const EQMVError&) {
        continue;  // the loaders' own tests cover files that do not load
      }
      const fs::path dir = work / (std::string(kind) + "_" + f.stem().string());
      fs::create_directories(dir);
      std::ofstream(dir / "out.docx", std::ios::binary) << s.Bytes();
      const std::string unzip = "cd " + Quote(dir.string()) + " && unzip -q -o out.docx 'word/*.xml' 2>/dev/null";
      ASSERT_EQ(std::system(unzip.c_str()), 0) << f;
      for (const auto& e : fs::directory_iterator(dir / "word"))
        if (IsWmlPart(e.path().filename().string())) parts.push_back(e.path().string());
      ++files;
    }
  }
  // The settings the corpus rarely has, all at once: protection, track
  // changes, even and odd headers, each in its place of the schema's order.
  {
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    TQMVDOPProtection& prot = doc.DOP()->GetProtection();
    prot.SetEditing(adpeForms);
    prot.SetEnforcement(true);
    prot.SetCryptProviderType(u"rsaFull");
    prot.SetCryptAlgorithmClass(u"hash");
    prot.SetCryptAlgorithmType(u"typeAny");
    prot.SetCryptAlgorithmSid(u"4");
    prot.SetCryptSpinCount(100000);
    prot.SetHash(u"9oN7nWkCAyEZib1RomSJTjmPpCY=");
    prot.SetSalt(u"Y7vG8zXpMnzzHKeNuvQ6cA==");
    doc.Revision().SetTrackChanges(true);
    doc.DOP()->SetDefaultHdrsFtrs(false);
    doc.Headers()->AddEven();
    TMemoryStream s;
    TQMVWriteDOCX(&doc).SaveToStream(s);
    const fs::path dir = work / "all_settings";
    fs::create_directories(dir);
    std::ofstream(dir / "out.docx", std::ios::binary) << s.Bytes();
    ASSERT_EQ(std::system(("cd " + Quote(dir.string()) + " && unzip -q -o out.docx word/settings.xml").c_str()), 0);
    parts.push_back((dir / "word" / "settings.xml").string());
    std::ifstream in(dir / "word" / "settings.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* el : {"<w:documentProtection ", "<w:trackRevisions/>", "<w:evenAndOddHeaders/>"})
      EXPECT_NE(xml.find(el), std::string::npos) << el << " in " << xml;
  }
  QMVUninstallLinuxPlatform();
  ASSERT_GT(files, 100);
  // One validator run for all parts; its complaints go to a file.
  const fs::path log = work / "complaints.txt";
  std::string cmd = "xmllint --noout --schema " + Quote(schema.string());
  for (const std::string& p : parts) cmd += " " + Quote(p);
  cmd += " 2>" + Quote(log.string());
  (void)std::system(cmd.c_str());
  std::ifstream in(log);
  std::string line, report;
  int complaints = 0;
  while (std::getline(in, line)) {
    if (line.find(" validates") != std::string::npos || line.find(" fails to validate") != std::string::npos) continue;
    if (++complaints <= 20) report += line.substr(line.find("docx_schema/") == std::string::npos ? 0 : line.find("docx_schema/") + 12) + "\n";
  }
  ASSERT_EQ(report.find("failed to compile"), std::string::npos) << report;
  EXPECT_EQ(complaints, 0) << parts.size() << " parts of " << files << " files; first complaints:\n" << report;
}
