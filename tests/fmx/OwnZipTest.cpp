// The library's own ZIP adapter and the switch that picks it: names as
// written, entries as streams, and a package that reads and writes the same
// through either adapter.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fmx/TXLSZipArchiveIntfXLS.h"
#include "formats/odt/QMVODT.h"
#include "package/OPCContainer.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"

namespace qmv {
namespace {

std::string ReadAll(TStream& s) {
  std::string out(static_cast<size_t>(s.Size()), '\0');
  int64_t n = 0;
  while (n < static_cast<int64_t>(out.size())) {
    const int64_t r = s.Read(out.data() + n, static_cast<int64_t>(out.size()) - n);
    if (r <= 0) break;
    n += r;
  }
  out.resize(static_cast<size_t>(n));
  return out;
}

// Every entry's name and bytes, read through the first library's adapter.
std::map<UString, std::string> Entries(const std::string& zip) {
  TMemoryStream s(zip);
  TXLSZipArchiveIntfStd a;
  a.LoadFromStream(s);
  std::map<UString, std::string> out;
  for (int i = 0; i < a.Count(); ++i) {
    const UString name = a.Zip().GetItems(i).GetName();
    out[name] = ReadAll(*a.OpenStream(name));
  }
  return out;
}

TEST(OwnZip, NamesAsWrittenTable) {
  struct {
    const char16_t *folder, *name, *entry;
  } cases[] = {
      {nullptr, u"word/media/image1.png", u"word/media/image1.png"},
      {nullptr, u"/x.xml", u"x.xml"},
      {nullptr, u"plain.xml", u"plain.xml"},
      {u"word/", u"/document.xml", u"word/document.xml"},
      {u"word", u"styles.xml", u"word/styles.xml"},
      {u"", u"/root.xml", u"root.xml"},
  };
  for (const auto& c : cases) {
    TMemoryStream out, data(std::string("<x/>"));
    data.SetPosition(4);  // written whole, whatever its position
    TXLSZipArchiveIntfXLS a;
    a.SaveToStream(out);
    if (c.folder)
      a.Write(c.folder, c.name, data);
    else
      a.Write(c.name, data);
    a.Close();
    const auto e = Entries(out.Bytes());
    ASSERT_EQ(e.size(), 1u) << ToUtf8(c.name);
    EXPECT_EQ(e.begin()->first, c.entry);
    EXPECT_EQ(e.begin()->second, "<x/>");
  }
}

TEST(OwnZip, StreamsPendingNamesAndMissingEntries) {
  TMemoryStream out;
  {
    TXLSZipArchiveIntfXLS a;
    a.SaveToStream(out);
    auto s = a.CreateStream(u"word", u"document.xml");
    s->WriteBuffer("<doc/>", 6);
    a.CloseStream(std::move(s));
    // A second name replaces a pending one.
    auto t = a.CreateStream(u"first.xml");
    auto u = a.CreateStream(u"second.xml");
    u->WriteBuffer("2", 1);
    a.CloseStream(std::move(u));
    // Nothing pending: nothing added.
    a.CloseStream(std::move(t));
    a.Close();
  }
  const auto e = Entries(out.Bytes());
  EXPECT_EQ(e.size(), 2u);
  EXPECT_EQ(e.at(u"word/document.xml"), "<doc/>");
  EXPECT_EQ(e.at(u"second.xml"), "2");

  TXLSZipArchiveIntfXLS a;
  a.LoadFromStream(out);
  // Other letter case finds the entry; the stream reads it from its start.
  for (const UString& name : {UString(u"WORD/Document.XML"), UString(u"word/document.xml")}) {
    auto r = a.ReadStream(name);
    EXPECT_EQ(r->Size(), 6);
    EXPECT_EQ(ReadAll(*r), "<doc/>");
    EXPECT_EQ(static_cast<TXLSOwnerStream&>(*r).Id(), name);
  }
  // Two streams of one entry read apart.
  auto s1 = a.OpenStream(u"word/document.xml");
  auto s2 = a.OpenStream(u"word/document.xml");
  char c1[3] = {}, c2[6] = {};
  s1->Read(c1, 3);
  s2->Read(c2, 6);
  EXPECT_EQ(std::string(c1, 3), "<do");
  EXPECT_EQ(std::string(c2, 6), "<doc/>");
  // An opened stream handed back adds nothing.
  a.CloseStream(std::move(s1));
  EXPECT_EQ(a.Count(), 2);
  try {
    a.OpenStream(u"word/missing.xml");
    ADD_FAILURE();
  } catch (const EQMVError& err) {
    EXPECT_EQ(err.Message(), u"Can not find file word/missing.xml in ZIP");
  }
}

// One stored entry whose local header defers its CRC and sizes to a data
// descriptor (general purpose bit 3), as streaming writers make them.
TEST(OwnZip, EntrySizeOfADataDescriptorComesFromTheDirectory) {
  TMemoryStream out;
  {
    TXLSZipArchiveIntfXLS a;
    a.SaveToStream(out);
    TMemoryStream data(std::string(100, 'a'));
    a.Write(u"a.txt", data);
    a.Close();
  }
  std::string zip = out.Bytes();
  ASSERT_EQ(zip.substr(0, 4), "PK\x03\x04");
  zip[6] = static_cast<char>(zip[6] | 8);
  for (int i = 14; i < 26; ++i) zip[static_cast<size_t>(i)] = 0;
  const size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  zip[central + 8] = static_cast<char>(zip[central + 8] | 8);
  TMemoryStream in(zip);
  TXLSZipArchiveIntfXLS a;
  a.LoadFromStream(in);
  auto s = a.OpenStream(u"a.txt");
  EXPECT_EQ(s->Size(), 100);
  EXPECT_EQ(ReadAll(*s), std::string(100, 'a'));
}

// The sample document through either adapter: the switch picks the own one
// only for False, and reading every part and writing it back gives the same
// package both ways.
TEST(OwnZip, ThePackageSwitchAndARoundTripThroughEachAdapter) {
  TFileStream file(wltest::FixturePath("../../samples/sample.docx"), TFileMode::fmOpenRead);
  TMemoryStream docx;
  docx.CopyFrom(file, file.Size());
  std::map<UString, std::string> written[2];
  for (bool alternate : {true, false}) {
    docx.SetPosition(0);
    TOPCContainer opc;
    opc.OpenRead(docx, alternate);
    TXLSZipArchiveIntf* zip = opc.Zip();
    EXPECT_EQ(dynamic_cast<TXLSZipArchiveIntfXLS*>(zip) != nullptr, !alternate);
    TMemoryStream copy;
    std::unique_ptr<TXLSZipArchiveIntf> out = QMVMakeZipInterface(alternate);
    out->SaveToStream(copy);
    TXLSZipArchiveIntfStd names;
    docx.SetPosition(0);
    names.LoadFromStream(docx);
    for (int i = 0; i < names.Count(); ++i) {
      const UString name = names.Zip().GetItems(i).GetName();
      auto part = zip->ReadStream(name);
      TMemoryStream bytes(ReadAll(*part));
      out->Write(name, bytes);
    }
    out->Close();
    written[alternate] = Entries(copy.Bytes());
  }
  EXPECT_GT(written[0].size(), 5u);
  EXPECT_EQ(written[0], written[1]);
  EXPECT_EQ(written[0].count(u"word/document.xml"), 1u);
  // The OpenDocument reader takes the switch too.
  TQMVODT odt;
  TMemoryStream odtZip;
  {
    TXLSZipArchiveIntfStd w;
    w.SaveToStream(odtZip);
    TMemoryStream m(std::string("application/vnd.oasis.opendocument.text"));
    w.Write(u"mimetype", m);
    w.Close();
  }
  odt.OpenRead(odtZip, false);
  EXPECT_NE(dynamic_cast<TXLSZipArchiveIntfXLS*>(odt.Archive()), nullptr);
  odt.OpenRead(odtZip, true);
  EXPECT_EQ(dynamic_cast<TXLSZipArchiveIntfXLS*>(odt.Archive()), nullptr);
}

}  // namespace
}  // namespace qmv
