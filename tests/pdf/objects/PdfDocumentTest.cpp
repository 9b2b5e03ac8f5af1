// Documents built through the engine's API, saved, and read back by qpdf and
// poppler (skipped, saying so, when a tool is absent).

#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/objects/PdfEncryption.h"
#include "pdf/objects/PdfObjectStream.h"
#include "tests/pdf/PdfPeer.h"

using namespace qmv;
using pdftest::Sh;

namespace {

// Two pages with text, information, outlines, a bookmark, an internal link
// created before its bookmark and a URI link.
void BuildSample(TPdfDocument& doc) {
  // The characters & and < check the escaping in the XML metadata of PDF/A files as well as the
  // plain information entry.
  doc.Info()->SetTitle(u"Sample & <title>");
  // The second name starts with a letter outside Latin-1, so a writer limited to single bytes
  // would lose it.
  doc.Info()->SetAuthor(u"J\u00F6rg \u0141ukasz");
  doc.Info()->SetSubject(u"Engine check");
  doc.Info()->SetKeywords(u"pdf, test");
  doc.Info()->SetCreator(u"wordloom tests");
  TPdfPage* p1 = doc.AddPage();
  pdftest::UseHelvetica(doc, p1);
  pdftest::ShowLine(doc, 72, 770, "First page (one)");
  // The target is named before it exists; CreateBookMark on the second page has to complete this
  // link.
  doc.CreateLink(PdfRect(72, 760, 200, 740), "second");
  doc.CreateHyperLink(PdfRect(72, 700, 200, 680), "https://example.org/a?b=c");
  doc.CreateOutline(u"Chapter 1", 1, 770);
  doc.CreateOutline(u"Section 1.1", 2, 700);
  TPdfPage* p2 = doc.AddPage();
  p2->SetPageLandscape(true);
  // Selected again because font settings in PDF content don't carry over from one page to the
  // next.
  pdftest::UseHelvetica(doc, p2);
  pdftest::ShowLine(doc, 72, 500, "Second page (two)");
  // Belongs to the page added last, so it must follow the second AddPage.
  doc.CreateBookMark(500, "second");
  doc.CreateOutline(u"Chapter 2 \u2013 \u00E9t\u00E9", 1, 500);
}

// For checks on the raw bytes; the tests that run outside tools use SaveToTemp instead, since
// those need a path.
std::string SaveToString(TPdfDocument& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.Bytes();
}

std::string SaveToTemp(TPdfDocument& doc, const std::string& name) {
  std::string path = pdftest::TempPath(name);
  doc.SaveToFile(path);
  return path;
}

}  // namespace

TEST(PdfDocument, HeadersByFileFormat) {
  TPdfDocument plain;
  // A page is needed in each of these documents, as saving one without pages raises an error.
  plain.AddPage();
  std::string s = SaveToString(plain);
  // The tenth character is already the number of the first object: a plain 1.3 file has no comment
  // line of high bytes after the header, unlike the two below.
  EXPECT_EQ(s.substr(0, 10), "%PDF-1.3\n1");

  TPdfDocument pdfa(false, 0, true);
  pdfa.AddPage();
  EXPECT_EQ(SaveToString(pdfa).substr(0, 15), "%PDF-1.4\n%\xE4\xE5\xE6\xF0\n");

  TPdfDocument oc;
  // Optional content alone lifts the header from 1.3 to 1.5.
  oc.SetUseOptionalContent(true);
  oc.AddPage();
  EXPECT_EQ(SaveToString(oc).substr(0, 15), "%PDF-1.5\n%\xF1\xF2\xF3\xF4\n");
}

TEST(PdfDocument, ClassicFileEndsWithTableAndTrailer) {
  TPdfDocument doc;
  doc.AddPage();
  std::string s = SaveToString(doc);
  // Searches from the end. The match starts at the line break, so the table itself starts at x +
  // 1, the value expected after "startxref".
  size_t x = s.rfind("\nxref\n0 ");
  ASSERT_NE(x, std::string::npos);
  size_t t = s.find("trailer\n<</Root ", x);
  ASSERT_NE(t, std::string::npos);
  // Every table line is 20 bytes and its offset points at "N 0 obj".
  size_t line = s.find('\n', x + 6) + 1;
  // The text searched for has 8 characters, so the number of entries starts at x + 8.
  int n = std::stoi(s.substr(x + 8));
  EXPECT_EQ(line + 20 * n, t);
  // Starts at 1 because entry 0 is the head of the free list and points at no object.
  for (int i = 1; i < n; ++i) {
    long off = std::stol(s.substr(line + 20 * i, 10));
    // The 6 is the length of " 0 obj". Comparing the number too catches offsets that lead to the
    // wrong object.
    EXPECT_EQ(s.substr(off, std::to_string(i).size() + 6), std::to_string(i) + " 0 obj") << i;
  }
  EXPECT_NE(s.find("\nstartxref\n" + std::to_string(x + 1) + "\n%%EOF\n"), std::string::npos);
  EXPECT_NE(s.find("/Producer(Wordloom "), std::string::npos);
  EXPECT_EQ(s.find("ID"), std::string::npos);  // only with encryption or PDF/A
}

TEST(PdfDocument, MisuseRaisesTheEngineMessages) {
  TPdfDocument doc;
  TMemoryStream m;
  // A try block instead of EXPECT_THROW, since the text of the message is checked too. An
  // exception of another type isn't caught here and fails the test.
  try {
    doc.SaveToStream(m);
    FAIL();
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "TPdfDocument.Document is null");
  }
  // Without a page there is nothing a bookmark could point to; the same call succeeds after
  // AddPage.
  EXPECT_THROW(doc.CreateBookMark(0, "x"), EPdfInvalidOperation);
  doc.AddPage();
  doc.CreateBookMark(0, "x");
  doc.CreateBookMark(0, "X");  // names are case-sensitive
  try {
    doc.CreateBookMark(0, "x");
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "Duplicated or void bookmark name \"x\"");
  }
  EXPECT_THROW(doc.CreateBookMark(0, ""), EPdfInvalidValue);
  // The direct calls must come in pairs: an end without a begin is refused, and so is a second
  // begin before the end. The refused begin leaves the first one open, so the end below still
  // works.
  EXPECT_THROW(doc.SaveToStreamDirectEnd(), EPdfInvalidOperation);
  doc.SaveToStreamDirectBegin(m);
  EXPECT_THROW(doc.SaveToStreamDirectBegin(m), EPdfInvalidOperation);
  doc.SaveToStreamDirectEnd();
  // The third argument asks for PDF/A, which forbids encryption, so the constructor itself must
  // refuse the combination.
  EXPECT_THROW(TPdfDocument(false, 0, true, TPdfEncryption::New(elRC4_128, u"", u"o", 0).release()),
               EPdfInvalidOperation);
}

TEST(PdfDocument, SaveToFileFailsLoudlyAndLeavesNothing) {
  TPdfDocument doc;
  doc.AddPage();
  std::string missing = pdftest::TempPath("no/such/dir/x.pdf");
  // The directory doesn't exist. The error must reach the caller, not end in a silent return.
  EXPECT_THROW(doc.SaveToFile(missing), EQMVError);
  EXPECT_FALSE(std::filesystem::exists(missing));
  TPdfDocument empty;
  std::string path = pdftest::TempPath("empty.pdf");
  // This failure comes from the document, not the file system, and still no file may appear under
  // the target name.
  EXPECT_THROW(empty.SaveToFile(path), EPdfInvalidOperation);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Looks for names that start with a dot and the target name, the form of a temporary file. rfind
  // with position 0 matches at the start only, so a result of 0 means such a file was left behind.
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    EXPECT_NE(e.path().filename().string().rfind(".empty.pdf", 0), 0u) << "temporary file left: " << e.path();
}

TEST(PdfDocument, LinksGetTheirBookmarkAndOutlinesNestByLevel) {
  TPdfDocument doc(true);
  doc.AddPage();
  TPdfDictionary* a = doc.CreateLink(PdfRect(0, 10, 10, 0), "later");
  TPdfDictionary* b = doc.CreateLink(PdfRect(0, 10, 10, 0), "later");
  TPdfDictionary* none = doc.CreateLink(PdfRect(0, 10, 10, 0), "never");
  // One bookmark has to complete both links that wait for its name, while the third link, whose
  // name never comes, stays without a destination.
  doc.CreateBookMark(123.4f, "later");
  ASSERT_NE(a->PdfArrayByName("Dest"), nullptr);
  ASSERT_NE(b->PdfArrayByName("Dest"), nullptr);
  EXPECT_EQ(none->PdfArrayByName("Dest"), nullptr);
  TMemoryStream m;
  TPdfWrite w(&doc, m);
  a->PdfArrayByName("Dest")->WriteTo(w);
  // The page reference is followed by left, top and zoom. The top of 123.4 is written as the whole
  // number 123.
  EXPECT_EQ(w.ToPDFString(), "[" + std::to_string(doc.RawPages()[0]->ObjectNumber()) + " 0 R/XYZ 0 123 0]");

  TPdfOutlineEntry* one = doc.CreateOutline(u"1", 1, 0);
  // Level 3 directly below level 1: with no level 2 entry in between, the parent is the nearest
  // entry of a lower level, "1".
  TPdfOutlineEntry* three = doc.CreateOutline(u"1.1.1", 3, 0);
  // Level 2 after level 3 goes back up past "1.1.1", so it becomes its sibling under "1".
  TPdfOutlineEntry* two = doc.CreateOutline(u"1.2", 2, 0);
  TPdfOutlineEntry* next = doc.CreateOutline(u"2", 1, 0);
  EXPECT_EQ(three->Parent(), one);
  EXPECT_EQ(two->Parent(), one);
  EXPECT_EQ(next->Parent(), doc.OutlineRoot());
  // Counts all levels, not just the two direct children.
  EXPECT_EQ(doc.OutlineRoot()->Count(), 4);
  doc.OutlineRoot()->Save();
  // "1" has two entries below it, "1.1.1" and "1.2"; the minus sign tells the viewer to show it
  // closed. Save has to run before the dictionary is read.
  EXPECT_EQ(one->Data()->PdfNumberByName("Count")->Value(), -2);  // closed
}

TEST(PdfDocument, DestinationsCheckZoomAndCoordinates) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfDestination* d = doc.CreateDestination();
  // 10 is still accepted, the next value up to be tried, 10.5, is not, and neither is a negative
  // zoom.
  d->SetZoom(10);
  EXPECT_THROW(d->SetZoom(10.5f), EPdfInvalidValue);
  EXPECT_THROW(d->SetZoom(-1), EPdfInvalidValue);
  d->SetLeft(-5);
  // Coordinates are treated differently from zoom: -5 raises nothing but becomes -1.
  EXPECT_EQ(d->Left(), -1);
  EXPECT_EQ(d->PageHeight(), 842);
  TPdfDocument nopage;
  EXPECT_THROW(nopage.CreateDestination(), EPdfInvalidOperation);
}

TEST(PdfDocument, CatalogViewerSettings) {
  TPdfDocument doc;
  doc.Root()->SetViewerPreference(0);
  // No flags means no entry at all, rather than an empty dictionary.
  EXPECT_EQ(doc.Root()->Data()->ValueByName("ViewerPreferences"), nullptr);
  doc.Root()->SetPageMode(pmUseOutlines);
  EXPECT_EQ(doc.Root()->PageMode(), pmUseOutlines);
  // The enumerators are bit positions, so they have to be shifted to form the set.
  doc.Root()->SetViewerPreference((1u << vpFitWindow) | (1u << vpEnforcePrintScaling));
  EXPECT_EQ(doc.Root()->ViewerPreference(), (1u << vpFitWindow) | (1u << vpEnforcePrintScaling));
  // A new document starts at 1.3; the settings above have raised the format, as print scaling
  // belongs to PDF 1.6.
  EXPECT_EQ(doc.FileFormat(), pdf16);
}

TEST(PdfDocumentPeer, QpdfAcceptsClassicAndCompressedFiles) {
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdfinfo");
  for (bool pdf15 : {false, true}) {
    TPdfDocument doc(true);
    if (pdf15) doc.SetGeneratePDF15File(true);
    BuildSample(doc);
    std::string path = SaveToTemp(doc, pdf15 ? "sample15.pdf" : "sample13.pdf");
    auto check = Sh("qpdf --check " + path);
    EXPECT_EQ(check.rc, 0) << check.out;
    // Warnings are looked for separately so that a file qpdf can read but complains about fails
    // with its output shown.
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    auto info = Sh("pdfinfo " + path);
    EXPECT_NE(info.out.find("Title:           Sample & <title>"), std::string::npos) << info.out;
    // The expected bytes are the UTF-8 form of the name: C3 B6 for the o with dots, C5 81 for the
    // L with stroke.
    EXPECT_NE(info.out.find("Author:          J\xC3\xB6rg \xC5\x81ukasz"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Producer:        Wordloom "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find(pdf15 ? "PDF version:     1.5" : "PDF version:     1.3"), std::string::npos);
    auto json = Sh("qpdf --json --json-key=outlines " + path);
    EXPECT_NE(json.out.find("\"title\": \"Chapter 1\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"title\": \"Section 1.1\""), std::string::npos);
    EXPECT_NE(json.out.find("\"title\": \"Chapter 2 \xE2\x80\x93 \xC3\xA9t\xC3\xA9\""), std::string::npos);
    // The page's object number is asked from the document after saving, so the test doesn't depend
    // on how objects are numbered.
    auto links = Sh("qpdf --show-object=" + std::to_string(doc.RawPages()[0]->ObjectNumber()) + " " + path);
    EXPECT_NE(links.out.find("/Annots"), std::string::npos) << links.out;
    // The 1.5 file must really put objects into object streams; a file that just carries the
    // higher version in its header would pass the checks above.
    if (pdf15) {
      auto xref = Sh("qpdf --show-xref " + path);
      EXPECT_NE(xref.out.find("compressed; stream = "), std::string::npos) << xref.out;
    }
    auto text = Sh("pdftotext " + path + " -");
    EXPECT_NE(text.out.find("First page (one)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Second page (two)"), std::string::npos);
  }
}

TEST(PdfDocumentPeer, SavingTwiceWritesTwoGoodFiles) {
  PDF_REQUIRE_TOOL("qpdf");
  for (bool pdf15 : {false, true}) {
    TPdfDocument doc(true);
    if (pdf15) doc.SetGeneratePDF15File(true);
    BuildSample(doc);
    std::string a = SaveToTemp(doc, "twice_a.pdf");
    // The second save starts from a document that has already been written once. Both files are
    // made before either is checked, and each format has its own way of writing objects, so both
    // are tried.
    std::string b = SaveToTemp(doc, "twice_b.pdf");
    EXPECT_EQ(Sh("qpdf --check " + a).rc, 0);
    auto r = Sh("qpdf --check " + b);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  }
}

TEST(PdfDocumentPeer, PageByPageSavingMatchesAWholeSave) {
  PDF_REQUIRE_TOOL("qpdf");
  TPdfDocument doc;
  std::string path = pdftest::TempPath("direct.pdf");
  {
    TFileStream f(path, TFileMode::fmCreate);
    // The order is begin, then for each page add, draw and flush, then end. The end has to come
    // while the stream is still open, and the inner block closes the file before qpdf reads it.
    doc.SaveToStreamDirectBegin(f);
    for (int i = 0; i < 5; ++i) {
      TPdfPage* p = doc.AddPage();
      pdftest::UseHelvetica(doc, p);
      pdftest::ShowLine(doc, 72, 700, "page " + std::to_string(i + 1));
      doc.SaveToStreamDirectPageFlush(true);
    }
    doc.SaveToStreamDirectEnd();
  }
  auto r = Sh("qpdf --check " + path);
  EXPECT_EQ(r.rc, 0) << r.out;
  // Page 5 is the last one flushed, so finding it shows that the file's page list reaches the end.
  EXPECT_NE(Sh("pdftotext " + path + " -").out.find("page 5"), std::string::npos);
  // Flushed content is gone, so another save must refuse rather than write a broken file.
  TMemoryStream m;
  EXPECT_THROW(doc.SaveToStream(m), EPdfInvalidOperation);
}

TEST(PdfDocumentPeer, PdfA1HasMetadataAndAnSrgbOutputIntent) {
  PDF_REQUIRE_TOOL("qpdf");
  TPdfDocument doc(false, 0, true);
  BuildSample(doc);
  std::string s = SaveToString(doc);
  // Found in the raw file, so the metadata must stay uncompressed even though this document uses
  // the default compression.
  EXPECT_NE(s.find("<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
  EXPECT_NE(s.find("<rdf:li xml:lang=\"x-default\">Sample &amp; &lt;title&gt;</rdf:li>"), std::string::npos);
  EXPECT_NE(s.find("/OutputConditionIdentifier(sRGB IEC61966-2.1)"), std::string::npos);
  EXPECT_EQ(s.find("Adobe RGB"), std::string::npos);
  EXPECT_EQ(s.find("StructTreeRoot"), std::string::npos);
  size_t id = s.find("/ID[<");
  ASSERT_NE(id, std::string::npos);
  // id + 4 is the "<" itself. The 34 characters are the two brackets and 32 hex digits, which make
  // 16 bytes; the second item follows after one space.
  std::string first = s.substr(id + 4, 34);
  EXPECT_EQ(s.substr(id + 4 + 34, 35), " " + first);  // both items equal
  std::string path = SaveToTemp(doc, "pdfa.pdf");
  auto r = Sh("qpdf --check " + path);
  EXPECT_EQ(r.rc, 0) << r.out;
  // Conformance A only with a structure tree.
  TPdfDocument tagged(false, 0, true);
  // Set before the sample is built, so that the document is tagged from its first page on.
  tagged.SetTagged(true);
  BuildSample(tagged);
  std::string t = SaveToString(tagged);
  EXPECT_NE(t.find("<pdfaid:conformance>A</pdfaid:conformance>"), std::string::npos);
  EXPECT_NE(t.find("/StructTreeRoot"), std::string::npos);
  EXPECT_EQ(t.find("pdfuaid"), std::string::npos);
}

TEST(PdfEncryptionPeer, Rc4LevelsPasswordsAndPermissions) {
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdftotext");
  TPdfDocument clear(true);
  BuildSample(clear);
  // The reference text: each encrypted file, once decrypted, must give exactly this.
  std::string clearText = Sh("pdftotext " + SaveToTemp(clear, "clear.pdf") + " -").out;
  // The P values are signed 32-bit numbers. With revision 3 the start value is -3904; printing
  // adds 4, giving -3900, and copying adds 16 more, giving -3884.
  struct {
    TPdfEncryptionLevel level;
    const char16_t* user;
    TPdfEncryptionPermissions perms;
    const char* rLine;
    const char* p;
  } cases[] = {
      {elRC4_40, u"user", 0, "R = 2", "P = -64"},
      {elRC4_128, u"user", 1u << epPrinting, "R = 3", "P = -3900"},
      {elRC4_128, u"", (1u << epPrinting) | (1u << epContentCopy), "R = 3", "P = -3884"},
  };
  int n = 0;
  for (auto& c : cases) {
    // release() gives the handler to the constructor as a plain pointer.
    TPdfDocument doc(true, 0, false, TPdfEncryption::New(c.level, c.user, u"owner", c.perms).release());
    BuildSample(doc);
    std::string path = SaveToTemp(doc, "enc" + std::to_string(n++) + ".pdf");
    std::string user = ToUtf8(c.user);
    auto show = Sh("qpdf --show-encryption --password=" + (user.empty() ? std::string("''") : user) + " " + path);
    EXPECT_NE(show.out.find(c.rLine), std::string::npos) << show.out;
    EXPECT_NE(show.out.find(c.p), std::string::npos) << show.out;
    // Bit 0 of the set stands for printing here, which holds as long as epPrinting is 0.
    EXPECT_NE(show.out.find(c.perms & 1 ? "print low resolution: allowed" : "print low resolution: not allowed"),
              std::string::npos)
        << show.out;
    // With an empty user password anyone may open the file, so the two refusals can be expected
    // only when there is one.
    if (!user.empty()) {
      EXPECT_NE(Sh("qpdf --check " + path).rc, 0) << "opened without the password";
      EXPECT_EQ(Sh("qpdf --check --password=wrong " + path).rc, 2);
    }
    // The owner password opens the file in all three cases, also when the user password is empty.
    auto check = Sh("qpdf --check --password=owner " + path);
    EXPECT_EQ(check.rc, 0) << check.out;
    std::string dec = path + ".dec.pdf";
    ASSERT_EQ(Sh("qpdf --decrypt --password=owner " + path + " " + dec).rc, 0);
    EXPECT_EQ(Sh("pdftotext " + dec + " -").out, clearText);
    // Reads the information with the user password, which shows that strings are encrypted with
    // the same key as streams. The quotes keep an empty password as an argument of its own.
    auto info = Sh("pdfinfo -upw '" + user + "' " + path);
    EXPECT_NE(info.out.find("Title:           Sample & <title>"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Author:          J\xC3\xB6rg \xC5\x81ukasz"), std::string::npos) << info.out;
  }
}

TEST(PdfEncryption, EmptyOwnerPasswordGetsARandomOne) {
  // Two handlers with the same user password but no owner password must not
  // share an "O" entry (a clock-seeded one would within one tick).
  TPdfDocument a(false, 0, false, TPdfEncryption::New(elRC4_128, u"u", u"", 0).release());
  TPdfDocument b(false, 0, false, TPdfEncryption::New(elRC4_128, u"u", u"", 0).release());
  // The cast isn't checked at run time; it relies on elRC4_128 creating this class.
  auto* ea = static_cast<TPdfEncryptionRC4MD5*>(a.Encryption());
  auto* eb = static_cast<TPdfEncryptionRC4MD5*>(b.Encryption());
  // The 32 bytes are binary and may contain zeros, hence the explicit length.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(ea->OwnerPass()), 32),
            std::string(reinterpret_cast<const char*>(eb->OwnerPass()), 32));
  // The two halves of a revision 3 "U" are equal.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ea->UserPass()), 16),
            std::string(reinterpret_cast<const char*>(ea->UserPass() + 16), 16));
  EXPECT_EQ(a.FileFormat(), pdf14);
}
