// The archive interface, cross-checked against real packages and peer programs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/text/QMVFormat.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"
#include "tests/package/ZipTestSupport.h"
#include "package/XLSZipArchiveIntf.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

// Reads from the current position to the end in blocks of 64 KiB. A result of zero or less ends
// the loop, so a read error looks like the end of the data.
std::string Slurp(TStream& s) {
  std::string r, buf(65536, '\0');
  for (;;) {
    const int64_t n = s.Read(buf.data(), 65536);
    if (n <= 0) break;
    r.append(buf.data(), static_cast<size_t>(n));
  }
  return r;
}

// Success has to give a text too, so that an expected error that never comes fails the comparison.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EQMVError& e) {
    return e.what();
  }
  return "(no error)";
}

// Status is -1 when the command could not be started; otherwise it is the wait status from pclose.
std::string RunCommand(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

bool HaveTool(const char* name) {
  int st = 0;
  RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1", st);
  return st == 0;
}

// One folder per process. Creating it again is harmless, and the tests that use it remove it
// whole.
fs::path TempDir() {
  fs::path d = fs::temp_directory_path() / ("wl_zip_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

std::vector<fs::path> CorpusPackages() {
  std::vector<fs::path> files;
  // A missing subfolder is passed over, so the list may be empty and the caller has to deal with
  // that.
  for (const char* sub : {"pandoc/docx", "poi/docx"}) {
    const fs::path dir = fs::path(wltest::CorpusDir()) / sub;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".docx") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Writes four entries by different routes and reads them back through lookups that ignore case.
// The indexes expected below are the order of writing.
TEST(ZipArchiveIntf, EntriesByNameThroughTheInterface) {
  TMemoryStream out;
  TXLSZipArchiveIntfStd w;
  TXLSZipArchiveIntf& zip = w;
  zip.SaveToStream(out);
  TMemoryStream styles(std::string("<styles/>"));
  styles.SetPosition(5);  // stored whole all the same
  zip.Write(u"word", u"styles.xml", styles);
  TMemoryStream root(std::string("<Types/>"));
  // An empty folder gives the bare name, with no slash in front.
  zip.Write(u"", u"[Content_Types].xml", root);
  auto doc = zip.CreateStream(u"word", u"document.xml");
  doc->Write("<document/>", 11);
  zip.CloseStream(std::move(doc));
  // The archive remembers one pending name, not one per stream. Creating the second stream
  // replaces "ignored.xml" with "word/settings.xml", closing it stores the entry and uses up the
  // name, and closing the stray stream then finds none.
  auto stray = zip.CreateStream(u"ignored.xml");
  auto second = zip.CreateStream(u"word/settings.xml");  // replaces the pending name
  second->Write("<settings/>", 11);
  zip.CloseStream(std::move(second));
  zip.CloseStream(std::move(stray));  // nothing pending: stores nothing
  zip.Close();

  TXLSZipArchiveIntfStd r;
  r.LoadFromStream(out);
  ASSERT_EQ(r.Count(), 4);
  EXPECT_EQ(r.Find(u"word/styles.xml"), 0);
  EXPECT_EQ(r.Find(u"[content_types].xml"), 1);
  EXPECT_EQ(r.Find(u"word/document.xml"), 2);
  EXPECT_EQ(r.Find(u"word/settings.xml"), 3);
  EXPECT_EQ(r.Find(u"ignored.xml"), -1);
  auto s = r.ReadStream(u"WORD/STYLES.XML");
  EXPECT_EQ(s->Position(), 0);
  EXPECT_EQ(Slurp(*s), "<styles/>");
  auto d = r.OpenStream(u"word/document.xml");
  EXPECT_EQ(d->Size(), 11);
  EXPECT_EQ(Slurp(*d), "<document/>");
  EXPECT_EQ(ErrorOf([&] { r.OpenStream(u"word/missing.xml"); }), "Can not find file word/missing.xml in ZIP");
  EXPECT_EQ(ErrorOf([&] { r.ReadStream(u"x"); }), "Can not find file x in ZIP");
  r.CloseStream(r.OpenStream(u"word/styles.xml"));  // frees, stores nothing
  // Closing also forgets the entries that were read, hence the count of zero.
  r.Close();
  EXPECT_EQ(r.Count(), 0);
}

TEST(ZipArchiveIntf, ArchiveWrittenHerePassesPeerChecks) {
  const bool haveUnzip = HaveTool("unzip"), havePython = HaveTool("python3");
  if (!haveUnzip && !havePython) GTEST_SKIP() << "neither unzip nor python3";
  const fs::path dir = TempDir();
  const fs::path file = dir / "written.zip";
  std::string big;
  // Grows past 500000 bytes, so deflate has to deal with far more than one small buffer. The other
  // entries cover the empty part and names outside ASCII.
  for (int i = 0; big.size() < 500000; ++i) big += "<w:p><w:r><w:t>Paragraph " + std::to_string(i) + "</w:t></w:r></w:p>";
  {
    // The block ends before the tools run, so both the archive and the file are closed by then.
    TFileStream out(file.string(), TFileMode::fmCreate);
    TXLSZipArchiveIntfStd zip;
    zip.SaveToStream(out);
    TMemoryStream a(big), e, n(std::string("naïve"));
    zip.Write(u"word/document.xml", a);
    zip.Write(u"word/empty.xml", e);
    zip.Write(u"word/media/café.txt", n);
    zip.Close();
  }
  int st = 0;
  if (haveUnzip) {
    const std::string log = RunCommand("unzip -t '" + file.string() + "' 2>&1", st);
    EXPECT_EQ(st, 0) << log;
    EXPECT_NE(log.find("No errors detected"), std::string::npos) << log;
  }
  if (havePython) {
    const std::string script =
        "import sys,zipfile\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "print(';'.join('%s=%d' % (i.filename, len(z.read(i))) for i in z.infolist()))\n";
    // The script contains single quotes, which would clash with the quoting of a shell argument,
    // so it is run from a file.
    const fs::path py = dir / "check.py";
    std::ofstream(py) << script;
    const std::string log = RunCommand("python3 '" + py.string() + "' '" + file.string() + "' 2>&1", st);
    EXPECT_EQ(st, 0) << log;
    // "naïve" is five letters but six bytes in UTF-8, hence the 6. The output also fixes the order
    // of entries and the encoding of "café".
    EXPECT_EQ(log, "word/document.xml=" + std::to_string(big.size()) + ";word/empty.xml=0;word/media/café.txt=6\n");
  }
  fs::remove_all(dir);
}

// Every real package: our listing, sizes and CRC-32 values agree with Python's
// zipfile, every entry inflates to its CRC, and a copy we write reads back the same.
TEST(ZipArchiveIntf, CorpusPackagesAgreeWithPeerReader) {
  WL_REQUIRE_CORPUS();
  const std::vector<fs::path> files = CorpusPackages();
  if (files.empty()) GTEST_SKIP() << "no packages in the corpus";
  std::map<std::string, std::string> peer;  // file -> "name size crc" lines
  if (HaveTool("python3")) {
    const fs::path dir = TempDir();
    const fs::path py = dir / "list.py";
    // Prints one line per package: the path, a tab, then "name size crc" for each entry, ended by
    // "|". A package Python cannot open gives "ERROR" in place of the list, so one bad file does
    // not stop the others.
    std::ofstream(py) << "import sys,zipfile\n"
                         "for f in sys.argv[1:]:\n"
                         "  try:\n"
                         "    z=zipfile.ZipFile(f)\n"
                         "    print(f+'\\t'+''.join('%s %d %08X\\n'%(i.filename,i.file_size,i.CRC) for i in z.infolist()).replace('\\n','|'))\n"
                         "  except Exception as e: print(f+'\\tERROR')\n";
    std::string cmd = "python3 '" + py.string() + "'";
    for (const auto& f : files) cmd += " '" + f.string() + "'";
    int st = 0;
    std::istringstream lines(RunCommand(cmd, st));
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first tab. A line without one is not a result and is dropped.
      const size_t tab = line.find('\t');
      if (tab != std::string::npos) peer[line.substr(0, tab)] = line.substr(tab + 1);
    }
    fs::remove_all(dir);
  }
  int entries = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    TFileStream in(f.string(), TFileMode::fmOpenRead);
    TXLSZipArchiveIntfStd zip;
    zip.LoadFromStream(in);
    std::string listing;
    TMemoryStream copy;
    TXLSZipArchiveIntfStd writer;
    writer.SaveToStream(copy);
    std::vector<std::pair<UString, std::string>> contents;
    for (int i = 0; i < zip.Count(); ++i) {
      const TXLSZipFile& e = zip.Zip().GetItems(i);
      // Built in exactly the form the script prints, with eight hexadecimal digits for the CRC, so
      // the two lists can be compared as plain strings.
      listing += ToUtf8(e.GetName()) + " " + std::to_string(e.FLocalFile.UncompressedSize) + " " +
                 ToUtf8(IntToHex(e.FCentralDirectoryFile.Crc32, 8)) + "|";
      // Folders appear in the listing but are not copied, so the count of the copy is checked
      // against contents and not against zip.Count().
      if (e.FIsFolder) continue;
      auto s = zip.ReadStream(e.GetName());  // inflates all and checks the CRC-32
      // The bytes are kept apart from the archive, so the copy can be compared after it has been
      // written and loaded again.
      contents.emplace_back(e.GetName(), static_cast<TMemoryStream&>(*s).Bytes());
      writer.Write(e.GetName(), *s);
      ++entries;
    }
    if (peer.count(f.string()) && peer[f.string()] == "ERROR") {
      // A package cut short (no directory): recovered from its local headers.
      EXPECT_TRUE(zip.Zip().HasBadEntries());
    } else if (peer.count(f.string())) {
      EXPECT_EQ(listing, peer[f.string()]);
    }
    writer.Close();
    TXLSZipArchiveIntfStd back;
    back.LoadFromStream(copy);
    ASSERT_EQ(static_cast<size_t>(back.Count()), contents.size());
    for (const auto& [name, bytes] : contents) {
      auto s = back.OpenStream(name);
      EXPECT_EQ(Slurp(*s), bytes) << ToUtf8(name);
    }
  }
  // Keeps the test from passing on a corpus with next to nothing in it.
  EXPECT_GT(entries, 100);
}
