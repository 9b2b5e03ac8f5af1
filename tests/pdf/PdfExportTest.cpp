// The PDF export component on documents built from text: page count against
// the raster layout, text extracted by pdftotext, passwords, and the global
// printer and section settings left as they were, also after a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/flow/QMVPaginate.h"
#include "pdf/QMVWritePDF.h"
#include "tests/pdf/PdfPeer.h"

using namespace qmv;
using pdftest::Sh;

namespace {

// The error manager is declared before the document because the document's constructor takes its
// address. Members are destroyed in reverse order, so the manager also outlives the document.
struct TextDoc {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  explicit TextDoc(const std::string& text) {
    TMemoryStream s(text);
    TQMVImportText(&doc).LoadFromStream(s, false);
  }
};

// Pages of the document as `wordloom render` lays it out.
int RasterPages(TQMVLogDocEditor& doc) {
  // Pages can be counted only after Paginate has run on the same paginator. The layout is 96 dots
  // per inch, as wide as the section's client area.
  TQMVGDIWin g(96);
  TQMVPaginatorDoc pag(&doc, &g, nullptr);
  pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
  return pag.Pages(&doc).Count();
}

// Each run of white space becomes one blank, and none is kept at either end: " a\n\f b " gives "a
// b". Line and page breaks added by pdftotext therefore do not count as differences.
std::string Normalized(const std::string& s) {
  std::string r;
  for (char c : s) {
    // The cast matters: UTF-8 bytes above 0x7F are negative where char is signed, and isspace is
    // undefined for those.
    if (std::isspace(static_cast<unsigned char>(c)) || c == '\f') {
      if (!r.empty() && r.back() != ' ') r += ' ';
    } else {
      r += c;
    }
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::string LongText(int paragraphs) {
  std::string t;
  for (int i = 0; i < paragraphs; ++i) {
    t += "Paragraph " + std::to_string(i + 1) + ": ";
    // Paragraphs have 12 to 41 words, repeating every 30 paragraphs, so they wrap differently.
    // Words 3, 10, 17 and so on, counted from 0, hold a two-byte UTF-8 letter, which puts
    // non-ASCII text through the export too.
    for (int w = 0; w < 12 + i % 30; ++w) t += (w % 7 == 3 ? "caf\xC3\xA9 " : "wordloom ");
    t += "\n";
  }
  return t;
}

// Being a local object, it uninstalls the platform even when a failed ASSERT returns early. Tests
// declare it before their documents so that it outlives them.
struct Platform {
  Platform() { QMVInstallLinuxPlatform(); }
  ~Platform() { QMVUninstallLinuxPlatform(); }
};

}  // namespace

TEST(PdfExportPeer, TextDocumentPagesAndTextMatchTheLayout) {
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdfinfo");
  Platform p;
  TextDoc t(LongText(160));
  const int expected = RasterPages(t.doc);
  ASSERT_GT(expected, 3);
  TQMVWritePDF pdf;
  pdf.SetDocument(&t.doc);
  std::string path = pdftest::TempPath("export.pdf");
  pdf.SaveToFile(path);
  EXPECT_EQ(pdf.PageCount(), expected);
  auto check = Sh("qpdf --check " + path);
  EXPECT_EQ(check.rc, 0) << check.out;
  // The newline after the number makes the match exact: without it, an expected 5 would also be
  // found in 50.
  EXPECT_NE(Sh("pdfinfo " + path).out.find("Pages:           " + std::to_string(expected) + "\n"), std::string::npos);
  EXPECT_EQ(Normalized(Sh("pdftotext -enc UTF-8 " + path + " -").out), Normalized(ToUtf8(t.doc.FileText())));
}

TEST(PdfExport, GlobalPrinterAndMarginsComeBackAlsoAfterAFailure) {
  Platform p;
  TQMVPrinter* before = G_QMVPrinter;
  TextDoc t("one\ntwo\n");
  const double bottom = t.doc.SEP()->GetMargBottom();
  // The first write throws, so the export is broken off by an exception from its own output
  // stream.
  struct TFailing : TStream {
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t) override { throw EQMVError("disk full"); }
    int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
    void SetSize(int64_t) override {}
  } failing;
  {
    // The inner scope destroys the failed exporter before the checks below, which therefore see
    // what is left after both the exception and the destructor.
    TQMVWritePDF pdf;
    pdf.SetDocument(&t.doc);
    EXPECT_THROW(pdf.SaveToStream(failing), EQMVError);
  }
  EXPECT_EQ(G_QMVPrinter, before);
  EXPECT_EQ(t.doc.SEP()->GetMargBottom(), bottom);
  // The same document must still export after the failed attempt.
  TQMVWritePDF pdf;
  pdf.SetDocument(&t.doc);
  TMemoryStream m;
  pdf.SaveToStream(m);
  EXPECT_EQ(G_QMVPrinter, before);
  EXPECT_EQ(t.doc.SEP()->GetMargBottom(), bottom);
  EXPECT_EQ(m.Bytes().substr(0, 5), "%PDF-");
  EXPECT_THROW(TQMVWritePDF(true, u"user", u"", 0), EPdfInvalidOperation);
}

TEST(PdfExportPeer, EncryptedExportNeedsItsPassword) {
  PDF_REQUIRE_TOOL("qpdf");
  Platform p;
  TextDoc t("secret text\n");
  // The last argument is a bit mask of permissions, one bit for each enumerator. Only printing is
  // set, so text extraction must be reported as not allowed.
  TQMVWritePDF pdf(false, u"open sesame", u"", 1u << epPrinting);
  pdf.SetDocument(&t.doc);
  std::string path = pdftest::TempPath("export_enc.pdf");
  pdf.SaveToFile(path);
  EXPECT_NE(Sh("qpdf --check " + path).rc, 0);
  // The option is in single quotes because the password contains a blank, at which the shell would
  // split it.
  auto r = Sh("qpdf --show-encryption '--password=open sesame' " + path);
  EXPECT_NE(r.out.find("R = 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("print low resolution: allowed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("extract for any purpose: not allowed"), std::string::npos) << r.out;
  EXPECT_EQ(Sh("qpdf --check '--password=open sesame' " + path).rc, 0);
}

// A portrait section, then a landscape one whose margins differ: each PDF
// page takes its own section's size, and the pages agree with the raster
// layout (which keeps every margin, the bottom one too).
TEST(PdfExportPeer, EachPageHasItsOwnSectionsSize) {
  PDF_REQUIRE_TOOL("pdfinfo");
  Platform p;
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  doc.NewDoc();
  doc.SEP()->SetPageWidth(842), doc.SEP()->SetPageHeight(595);  // the last section is the document's own
  doc.SEP()->SetMargBottom(144);
  doc.Paras().First()->Runs().Add()->SetRawText(u"portrait");
  // The portrait section ends with the first paragraph, and the 40 paragraphs appended later
  // belong to the document's last section, so landscape starts on page 2.
  TQMVSEP* portrait = doc.Paras().First()->AddSEP(doc.SEP(), nullptr, astNextPage);
  portrait->SetPageWidth(595), portrait->SetPageHeight(842), portrait->SetMargBottom(36);
  for (int i = 0; i < 40; ++i) doc.AppendPara(u"landscape paragraph " + U8(std::to_string(i)));
  const int expected = RasterPages(doc);
  // The size checks below read pages 1 to 3, so the landscape text has to fill at least two pages.
  ASSERT_GE(expected, 3);
  TQMVWritePDF pdf;
  pdf.SetDocument(&doc);
  const std::string path = pdftest::TempPath("sections.pdf");
  pdf.SaveToFile(path);
  EXPECT_EQ(pdf.PageCount(), expected);
  // With a page range, pdfinfo prints a size line for each page instead of a single one for the
  // file.
  const std::string info = Sh("pdfinfo -f 1 -l 3 " + path).out;
  EXPECT_NE(info.find("Page    1 size:  595 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  842 x 595 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  842 x 595 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           " + std::to_string(expected) + "\n"), std::string::npos) << info;
}
