// The own ZIP archive: reading odd and broken archives, writing, limits.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/io/QMVStream.h"
#include "tests/package/ZipTestSupport.h"
#include "package/XLSZipArchive.h"

using namespace qmv;
using ziptest::Build;
using ziptest::Entry;

namespace {

std::string ReadEntry(TXLSZipArchive& zip, int index, int64_t chunk = 1000) {
  auto s = zip.GetItems(index).CreateReadStream();
  std::string r, buf(static_cast<size_t>(chunk), '\0');
  for (;;) {
    const int64_t n = s->Read(buf.data(), chunk);
    if (n <= 0) break;
    r.append(buf.data(), static_cast<size_t>(n));
  }
  return r;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EQMVError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string Text(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += "<w:t>word" + std::to_string(rng() % 1000) + "</w:t>";
  s.resize(n);
  return s;
}

}  // namespace

TEST(ZipArchive, ReadsStoredAndDeflatedEntries) {
  const std::string big = Text(200000, 1);
  Entry stored{"mimetype", "application/zip", 0};
  Entry deflated{"word/document.xml", big};
  Entry empty{"empty.txt", "", 0};
  TMemoryStream s(Build({stored, deflated, empty}).bytes);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  ASSERT_EQ(zip.Count(), 3);
  EXPECT_FALSE(zip.HasBadEntries());
  EXPECT_EQ(ReadEntry(zip, 0), "application/zip");
  EXPECT_EQ(ReadEntry(zip, 1), big);
  EXPECT_EQ(ReadEntry(zip, 2), "");
  EXPECT_EQ(zip.Find(u"WORD/DOCUMENT.XML"), 1);
  EXPECT_EQ(zip.Find(u"word/missing.xml"), -1);
  EXPECT_EQ(zip.GetItems(1).GetName(), u"word/document.xml");
  EXPECT_EQ(zip.GetItems(1).FCompressionType, TZipCompressionType::ctNormal);
  EXPECT_EQ(zip.GetItems(0).FCompressionType, TZipCompressionType::ctUnknown);
  EXPECT_DOUBLE_EQ(zip.GetItems(0).FDate, 45292.0);  // 2024-01-01
}

TEST(ZipArchive, EndRecordBehindCommentsOfAnyLength) {
  for (size_t len : {0, 100, 300, 1500, 60000, 65535}) {
    const std::string comment(len, 'c');
    TMemoryStream s(Build({Entry{"a.txt", "alpha"}}, comment).bytes);
    TXLSZipArchive zip;
    zip.OpenRead(s);
    ASSERT_EQ(zip.Count(), 1) << "comment of " << len;
    EXPECT_FALSE(zip.HasBadEntries());
    EXPECT_EQ(ReadEntry(zip, 0), "alpha");
  }
  // A comment that holds an end-record signature of its own is not mistaken for the record.
  const std::string fake = std::string("PK\x05\x06", 4) + std::string(18, '\x7F');
  TMemoryStream s(Build({Entry{"a.txt", "alpha"}}, fake).bytes);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  EXPECT_EQ(ReadEntry(zip, 0), "alpha");
}

TEST(ZipArchive, EntryDetailsFromTheDirectory) {
  Entry maxPreset{"max.xml", "maximum", 8, 2};  // flags bits 1-2 = 1
  Entry deferred{"dd.xml", Text(5000, 2), 8, 8};
  deferred.zeroLocalSizes = true;  // sizes only in the central record (bit 3)
  Entry folder{"word/", "", 0};
  folder.external = 0x10;
  Entry badDate{"nodate.txt", "x", 0};
  badDate.dosTimeDate = 0;  // month 0: not a date; the entry is still read
  TMemoryStream s(Build({maxPreset, deferred, folder, badDate}).bytes);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  EXPECT_EQ(zip.GetItems(0).FCompressionType, TZipCompressionType::ctMaximum);
  EXPECT_EQ(ReadEntry(zip, 1), deferred.data);
  EXPECT_TRUE(zip.GetItems(2).FIsFolder);
  EXPECT_FALSE(zip.GetItems(1).FIsFolder);
  EXPECT_EQ(zip.GetItems(3).FDate, 0.0);
  EXPECT_EQ(ReadEntry(zip, 3), "x");
}

TEST(ZipArchive, WithoutCentralDirectoryLocalHeadersAreScanned) {
  TMemoryStream s(Build({Entry{"a.txt", "alpha"}, Entry{"b.txt", Text(3000, 3)}}, "", true).bytes);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  ASSERT_EQ(zip.Count(), 2);
  EXPECT_TRUE(zip.HasBadEntries());
  EXPECT_EQ(zip.LocalHeaderNumFiles(), 2);
  EXPECT_EQ(ReadEntry(zip, 1), Text(3000, 3));
  EXPECT_EQ(zip.EndOfCentralDir().EntriesOnThisDisk, 2);
  // No signature anywhere: an empty archive, no error.
  TMemoryStream junk(std::string(1000, 'j'));
  zip.OpenRead(junk);
  EXPECT_EQ(zip.Count(), 0);
  EXPECT_FALSE(zip.HasBadEntries());
}

TEST(ZipArchive, BrokenArchivesAreRefused) {
  const std::string data = Text(20000, 4);
  auto build = [&](Entry e) { return Build({e}).bytes; };
  // Read in small pieces (zlib's stream) and whole (libdeflate at once, as
  // parts are read): the same complaint either way.
  auto openReading = [](const std::string& bytes, bool whole) {
    return ErrorOf([&] {
      TMemoryStream s(bytes);
      TXLSZipArchive zip;
      zip.OpenRead(s);
      for (int i = 0; i < zip.Count(); ++i) ReadEntry(zip, i, whole ? std::max<int64_t>(1, zip.GetItems(i).Size()) : 1000);
    });
  };
  auto open = [&](const std::string& bytes) {
    const std::string message = openReading(bytes, false);
    EXPECT_EQ(openReading(bytes, true), message);
    return message;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  std::vector<Case> cases;
  {
    ziptest::Built b = Build({Entry{"a.txt", data}});
    b.bytes[b.localOffsets[0]] = 'X';
    cases.push_back({"no local header where the directory points", b.bytes, "Unknown zip file"});
  }
  {
    ziptest::Built b = Build({Entry{"a.txt", data}});
    b.bytes[b.bytes.size() - 22 + 8] = 2;  // more entries than the directory holds
    cases.push_back({"short directory", b.bytes, "File is not a valid ZIP file"});
  }
  {
    // Two directory records pointing at the same data: the overlapping-entry zip bomb.
    ziptest::Built b = Build({Entry{"a.txt", data}, Entry{"b.txt", data}});
    std::string& z = b.bytes;
    const size_t second = z.find(std::string("PK\x01\x02", 4), b.centralOffset + 4);
    for (int i = 0; i < 4; ++i) z[second + 42 + i] = 0;  // local header offset 0
    cases.push_back({"overlapping entries", z, "File is not a valid ZIP file"});
  }
  {
    ziptest::Built b = Build({Entry{"a.txt", data}});
    b.bytes[b.localOffsets[0] + 18 + 2] = 0x7F;  // compressed sizes far beyond the stream
    b.bytes[b.centralOffset + 20 + 2] = 0x7F;
    cases.push_back({"data runs past the end", b.bytes, "File is not a valid ZIP file"});
  }
  Entry m9{"a.bin", "xyz", 9};
  cases.push_back({"deflate64", build(m9), "Unsupported compression method"});
  Entry enc{"a.bin", "xyz", 0, 1};
  cases.push_back({"encrypted", build(enc), "Encrypted ZIP entries are not supported"});
  Entry crc{"a.txt", data};
  crc.crcDelta = 1;
  cases.push_back({"wrong CRC", build(crc), "CRC error in ZIP entry \"a.txt\""});
  Entry longer{"a.txt", data};
  longer.sizeDelta = 10;
  cases.push_back({"declared size beyond the data", build(longer), "ZIP entry \"a.txt\" is truncated"});
  Entry shorter{"a.txt", data};
  shorter.sizeDelta = -10;
  cases.push_back({"declared size short of the data", build(shorter), "CRC error in ZIP entry \"a.txt\""});
  {
    ziptest::Built b = Build({Entry{"a.txt", data}});
    b.bytes[b.localOffsets[0] + 30 + 5 + 40] ^= 0x55;  // inside the deflated data
    cases.push_back({"damaged deflate data", b.bytes, "ZLib decompress error"});
  }
  Entry storedLie{"s.txt", "short", 0};
  storedLie.sizeDelta = 1000;
  cases.push_back({"stored size beyond its data", build(storedLie), "ZIP entry \"s.txt\" is too large or damaged"});
  {
    ziptest::Built b = Build({Entry{"a.txt", data}});
    // A ZIP64 end-of-directory locator just before the end record.
    std::string loc = std::string("PK\x06\x07", 4) + std::string(16, '\0');
    const size_t end = b.bytes.size() - 22;
    b.bytes.insert(end, loc);
    // Keep the directory offset valid: the locator lies after the directory.
    cases.push_back({"zip64", b.bytes, "ZIP64 archives are not supported"});
  }
  // Names that readers would tell apart differently: refused, not resolved.
  cases.push_back({"duplicate names", Build({Entry{"a.xml", "1"}, Entry{"a.xml", "2"}}).bytes,
                   "Duplicate file \"a.xml\" in ZIP"});
  cases.push_back({"names differing in case", Build({Entry{"Word/A.xml", "1"}, Entry{"word/a.xml", "2"}}).bytes,
                   "Duplicate file \"word/a.xml\" in ZIP"});
  cases.push_back({"duplicates without a directory", Build({Entry{"a", "1"}, Entry{"a", "2"}}, "", true).bytes,
                   "Duplicate file \"a\" in ZIP"});
  cases.push_back({"NUL in a name", build(Entry{std::string("doc.xml\0.exe", 12), "x"}),
                   "Unsafe file name \"doc.xml\\0.exe\" in ZIP"});
  for (const Case& c : cases) EXPECT_EQ(open(c.bytes), c.message) << c.what;
}

TEST(ZipArchive, ZipBombsStopAtTheLimits) {
  // 50 MB of zeros deflate to about 50 KB; the declared size is checked before any inflating.
  const std::string zeros(50 << 20, '\0');
  TMemoryStream s(Build({Entry{"bomb.bin", zeros}}).bytes);
  TXLSZipArchive zip;
  zip.FLimits.MaxEntrySize = 10 << 20;
  zip.OpenRead(s);
  EXPECT_EQ(ErrorOf([&] { zip.GetItems(0).CreateReadStream(); }), "ZIP entry \"bomb.bin\" is too large or damaged");
  zip.FLimits.MaxEntrySize = int64_t(1) << 30;
  zip.FLimits.MaxRatio = 100;
  EXPECT_EQ(ErrorOf([&] { zip.GetItems(0).CreateReadStream(); }), "ZIP entry \"bomb.bin\" is too large or damaged");
  // A size declared far below the real data: reading yields the declared size and no more.
  Entry liar{"liar.bin", Text(100000, 5)};
  liar.sizeDelta = -99000;
  TMemoryStream s2(Build({liar}).bytes);
  TXLSZipArchive zip2;
  zip2.OpenRead(s2);
  auto r = zip2.GetItems(0).CreateReadStream();
  std::string buf(200000, '\0');
  EXPECT_EQ(ErrorOf([&] { r->Read(buf.data(), 200000); }), "CRC error in ZIP entry \"liar.bin\"");
  EXPECT_EQ(r->Position(), 1000);
}

TEST(ZipArchive, OneReadingBudgetForAllEntries) {
  // Entries of 400 KB under a budget of 1 MB: reading one part twice counts
  // twice, and the next is refused before anything is inflated.
  const std::string part = Text(400000, 6);
  TMemoryStream s(Build({Entry{"a", part}, Entry{"b", part}}).bytes);
  TXLSZipArchive zip;
  zip.FLimits.MaxTotalSize = 1 << 20;
  zip.OpenRead(s);
  EXPECT_EQ(ReadEntry(zip, 0), part);
  EXPECT_EQ(ReadEntry(zip, 0), part);
  EXPECT_EQ(zip.BytesRead(), 800000);
  EXPECT_EQ(ErrorOf([&] { zip.GetItems(1).CreateReadStream(); }), "ZIP archive inflates to more than 1 MB");
  // Opening again starts a new budget.
  zip.OpenRead(s);
  EXPECT_EQ(zip.BytesRead(), 0);
  EXPECT_EQ(ReadEntry(zip, 1), part);
}

TEST(ZipArchive, EntryStreamsSeekAndInterleave) {
  const std::string a = Text(150000, 6), b = Text(90000, 7);
  TMemoryStream s(Build({Entry{"a.xml", a}, Entry{"b.bin", b, 0}}).bytes);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  auto ra = zip.GetItems(0).CreateReadStream();
  auto rb = zip.GetItems(1).CreateReadStream();
  EXPECT_EQ(ra->Size(), 150000);
  std::string x(5000, '\0'), y(5000, '\0');
  ra->ReadBuffer(x.data(), 5000);
  rb->ReadBuffer(y.data(), 5000);
  ra->ReadBuffer(x.data(), 5000);
  rb->ReadBuffer(y.data(), 5000);
  EXPECT_EQ(x, a.substr(5000, 5000));
  EXPECT_EQ(y, b.substr(5000, 5000));
  // Backwards in deflated data restarts at the entry's data; the end is the size.
  EXPECT_EQ(ra->Seek(100, TSeekOrigin::soBeginning), 100);
  ra->ReadBuffer(x.data(), 10);
  EXPECT_EQ(x.substr(0, 10), a.substr(100, 10));
  EXPECT_EQ(ra->Seek(-10, TSeekOrigin::soEnd), 149990);
  EXPECT_EQ(rb->Seek(-10, TSeekOrigin::soEnd), 89990);
  rb->ReadBuffer(y.data(), 10);
  EXPECT_EQ(y.substr(0, 10), b.substr(89990));
  EXPECT_EQ(rb->Read(y.data(), 10), 0);  // a stored entry never reads into what follows it
  // The entry as a stream of its own: opened first.
  TXLSZipFile& f = zip.GetItems(1);
  EXPECT_EQ(ErrorOf([&] { f.Read(y.data(), 1); }), "ZIP file is not open");
  EXPECT_EQ(ErrorOf([&] { ra->Write("x", 1); }), "Not implemented, write");
  TMemoryStream copy;
  f._SaveToStream(copy);
  EXPECT_EQ(copy.Bytes(), b);
}

TEST(ZipArchive, WritesWhatItReads) {
  const std::string big = Text(300000, 8);
  TMemoryStream out(std::string(2000000, 'o'));  // stale content beyond the archive goes
  {
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    TMemoryStream a(big), e, c(std::string("\x00\x01\x02\xFF", 4));
    a.SetPosition(1234);  // whole content is stored whatever the position
    zip.AddStream(u"word/document.xml", a);
    zip.AddStream(u"empty.txt", e);
    zip.AddStream(u"media/ünï€.bin", c);
    zip.Close();
  }
  TXLSZipArchive back;
  back.OpenRead(out);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(ReadEntry(back, 0), big);
  EXPECT_EQ(ReadEntry(back, 1), "");
  EXPECT_EQ(back.GetItems(2).GetName(), u"media/ünï€.bin");
  EXPECT_EQ(ReadEntry(back, 2), std::string("\x00\x01\x02\xFF", 4));
  // The empty entry is stored: CRC 0, both sizes 0, no data between it and the next header.
  const TXLSZipFile& empty = back.GetItems(1);
  EXPECT_EQ(empty.FCentralDirectoryFile.CompressionMethod, 0);
  EXPECT_EQ(empty.FLocalFile.Crc32, 0u);
  EXPECT_EQ(empty.FLocalFile.CompressedSize, 0u);
  EXPECT_EQ(back.GetItems(2).FCentralDirectoryFile.RelativeOffsetOfLocalHeader,
            empty.FCentralDirectoryFile.RelativeOffsetOfLocalHeader + 30 + 9);
  EXPECT_EQ(back.GetItems(0).FCentralDirectoryFile.ExternalFileAttributes, 0x20u);
  EXPECT_EQ(back.GetItems(0).FLocalFile.GeneralPurposeBitFlag, 0);
  EXPECT_GT(back.GetItems(0).FDate, 45000.0);
  // Nothing after the end record.
  EXPECT_EQ(out.Bytes().substr(out.Bytes().size() - 22, 4), std::string("PK\x05\x06", 4));
}

TEST(ZipArchive, AddedNames) {
  struct Case {
    const char16_t* given;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"folder\\sub\\file.txt", u"file.txt"},
      {u"word/styles.xml", u"word/styles.xml"},
      {u"C:\\docs\\x.xml", u"x.xml"},
      {u"[Content_Types].xml", u"[Content_Types].xml"},
  };
  TMemoryStream out;
  TXLSZipArchive zip;
  zip.OpenWrite(out);
  for (const Case& c : cases) {
    TMemoryStream data(std::string("d"));
    zip.AddStream(c.given, data);
    EXPECT_EQ(zip.GetItems(zip.Count() - 1).GetName(), c.stored);
  }
  TMemoryStream data(std::string("d"));
  EXPECT_EQ(ErrorOf([&] { zip.AddStream(u"Word/Styles.xml", data); }), "Duplicate file \"Word/Styles.xml\" in Zip");
  zip.Close();
}
