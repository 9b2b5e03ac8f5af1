// Printing: the page range of the print component, the print road over a
// target (one sheet a page, a failure aborts the job and puts the area
// back, a surface handed in is let go), the file-name pattern of the PNG
// target, the PDF target against poppler, and the preview control.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include "component/QMVDefaultStyles.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "tests/vcl/writer/WriterFixture.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/printing/QMVPrinterPNG.h"
#include "vcl/QMVPrintVcl.h"
#include "vcl/printing/QMVPreviewVcl.h"
#include "vcl/printing/QMVPrinterPDF.h"

using namespace qmv;

namespace {

// A document of about APages pages of plain text.
struct Doc {
  TQMVErrorManager Errors;
  TQMVLogDocEditor D{aldtMain, &Errors, nullptr};
  explicit Doc(int APages, const UString& AFirst = u"") {
    QMVLoadDefaultStyles(D);
    // About 30 lines fill a page.
    UString text = AFirst;
    for (int i = 0; i < 30 * APages - 15; ++i) text += u"Printed words fill the pages\r\n";
    D.Paras().SetFileText(text);
  }
};

// G_QMVPrinter replaced for one test.
struct PrinterSwap {
  TQMVPrinter* Saved = G_QMVPrinter;
  explicit PrinterSwap(TQMVPrinter* P) { G_QMVPrinter = P; }
  ~PrinterSwap() { G_QMVPrinter = Saved; }
};

// A PNG target that can be told to fail at a page.
struct Pages : TQMVPrinterPNG {
  Pages() : TQMVPrinterPNG("", 48) {}
  int FailAt = 0, Aborts = 0, Ends = 0;
  void StartSheet(const TQMVSEP& S, int32_t P) override {
    if (P == FailAt) throw EQMVError("paper jam");
    TQMVPrinterPNG::StartSheet(S, P);
  }
  void Abort() override {
    ++Aborts;
    TQMVPrinterPNG::Abort();
  }
  void EndDoc() override {
    ++Ends;
    TQMVPrinterPNG::EndDoc();
  }
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const TSheet& s : Sheets()) n.push_back(s.Page);
    return n;
  }
};

std::string Shell(const std::string& ACmd) {
  std::string out;
  if (FILE* p = popen(ACmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace

TEST(Print, PageRangeOfThePrintComponent) {
  wltest::VclApp app;
  Doc doc(4);
  TQMVPrintVcl print;
  print.SetDocument(&doc.D);
  Pages target;
  PrinterSwap swap(&target);
  struct Case {
    int32_t First, Last;
    int32_t ReadFirst, ReadLast;
    std::vector<int> Printed;
  };
  const std::vector<Case> cases = {
      {0, 0, 1, 2147483647, {1, 2, 3, 4}},  // nothing given: everything
      {3, -5, 3, 2147483647, {3, 4}},       // to the end
      {2, 3, 2, 3, {2, 3}},
      {-1, 1, 1, 1, {1}},                   // outside: the first page
      {4, 2147483647, 4, 2147483647, {4}},  // the largest number is "all"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.First << ".." << c.Last);
    print.SetFirstPage(c.First);
    print.SetLastPage(c.Last);
    EXPECT_EQ(print.FirstPage(), c.ReadFirst);
    EXPECT_EQ(print.LastPage(), c.ReadLast);
    doc.D.SetDirty(false);
    print.Print();
    EXPECT_EQ(target.Numbers(), c.Printed);
    EXPECT_TRUE(doc.D.Dirty()) << "printing leaves the document dirty";
  }
  print.SetFirstPage(9);
  EXPECT_THROW(print.Print(), EQMVError) << "no page in the range";
}

TEST(Print, AFailingPrintAbortsTheJobAndPutsTheAreaBack) {
  wltest::VclApp app;
  Doc doc(3);
  TQMVPrintVcl print;
  print.SetDocument(&doc.D);
  Pages target;
  target.FailAt = 2;
  {
    PrinterSwap swap(&target);
    EXPECT_THROW(print.Print(), EQMVError);
    EXPECT_EQ(target.Aborts, 1);
    EXPECT_EQ(target.Ends, 0) << "nothing half printed is delivered";
    EXPECT_TRUE(target.Sheets().empty());
    EXPECT_FALSE(target.Printing());
    EXPECT_FALSE(target.JobSurface().Printing()) << "the surface left printing mode";
    // The next job prints whole.
    target.FailAt = 0;
    print.Print();
    EXPECT_EQ(target.Numbers(), (std::vector<int>{1, 2, 3}));
  }
  // A printer that is no target: the area given to the painter comes back.
  TQMVPrinterLinux plain;
  PrinterSwap swap(&plain);
  TQMVPrintVcl onPlain;
  onPlain.SetDocument(&doc.D);
  onPlain.Print();
  ASSERT_NE(onPlain.PaintDoc(), nullptr);
  const TQMVClientArea& a = onPlain.PaintDoc()->Area();
  EXPECT_NE(static_cast<int>(a.X2() - a.X1()), plain.PageWidth()) << "the printer's area was put back";
  EXPECT_GE(plain.Pages().size(), 3u);
}

TEST(Print, ASurfaceHandedInIsLetGoAfterwards) {
  wltest::VclApp app;
  Doc doc(2);
  TQMVPrintVcl print;
  print.SetDocument(&doc.D);
  {
    auto other = std::make_unique<TQMVGDIWin>(72);
    other->SetSize(600, 800);
    print._SaveArea(600, 800, other.get());
    other->BeginPrint(other->Context());
    print.Print(other.get());
    other->EndPrint();
    print._RestoreArea();
  }  // the caller's surface is gone
  EXPECT_EQ(print.PainterSurface(), print.Surface());
  EXPECT_EQ(print.Pages(), nullptr);
  // A later print must not reach the freed surface (ASan would say so).
  Pages target;
  PrinterSwap swap(&target);
  print.Print();
  EXPECT_EQ(target.Sheets().size(), 2u);
}

TEST(Print, PagePatternsReplaceOnlyTheNumberAndThePercent) {
  struct Case {
    const char* Pattern;
    int Page;
    const char* Name;
    bool HasPage;
  };
  for (const Case& c : {Case{"page-%d.png", 3, "page-3.png", true}, Case{"100%%-%d.png", 12, "100%-12.png", true},
                        Case{"%s%n%x%.png", 1, "%s%n%x%.png", false}, Case{"%%d.png", 5, "%d.png", false},
                        Case{"%%%d", 2, "%2", true}, Case{"plain.png", 7, "plain.png", false},
                        Case{"trailing%", 1, "trailing%", false}}) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(QMVExpandPagePattern(c.Pattern, c.Page), c.Name);
    EXPECT_EQ(QMVPatternHasPage(c.Pattern), c.HasPage);
  }
  // A name without %d takes one page only: refused before a file is written.
  wltest::VclApp app;
  Doc doc(2);
  const std::string one = (std::filesystem::current_path() / "print_one.png").string();
  std::filesystem::remove(one);
  TQMVPrinterPNG target(one, 24);
  TQMVPrintDoc print;
  print.SetDocument(&doc.D);
  EXPECT_THROW(QMVPrintToTarget(print, target), EQMVError);
  EXPECT_FALSE(std::filesystem::exists(one));
  print.SetLastPage(1);
  QMVPrintToTarget(print, target);
  EXPECT_TRUE(std::filesystem::exists(one));
}

TEST(Print, PdfTargetKeepsTextAsTextForPoppler) {
  ASSERT_FALSE(Shell("command -v pdftotext").empty()) << "poppler-utils (scripts/setup.sh installs them)";
  wltest::VclApp app;
  Doc doc(3, u"Searchable printed text. ");
  const std::string pdf = (std::filesystem::current_path() / "print_target.pdf").string();
  TQMVPrinterPDFFile target(pdf);
  target.SetDocument(&doc.D);
  TQMVPrintDoc print;
  print.SetDocument(&doc.D);
  print.SetFirstPage(1);
  print.SetLastPage(2);
  EXPECT_EQ(QMVPrintToTarget(print, target), 2);
  EXPECT_TRUE(std::regex_search(Shell("pdfinfo '" + pdf + "'"), std::regex("Pages: +2\n")));
  EXPECT_NE(Shell("pdftotext -f 1 -l 1 '" + pdf + "' -").find("Searchable printed text."), std::string::npos);
  EXPECT_NE(Shell("qpdf --check '" + pdf + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
}

TEST(Print, TheOrientationChosenTurnsThePagesOfTheOther) {
  // Pages keep their own size; one that disagrees with the choice is shown
  // turned a quarter on its sheet.
  struct Case {
    const char* Name;
    int Chosen;  // 0 none, 1 portrait, 2 landscape
    bool LandscapePage;
    const char* Rotation;
  };
  const Case cases[] = {
      {"nothing chosen", 0, true, "0"},        {"portrait on portrait", 1, false, "0"},
      {"landscape on portrait", 2, false, "90"}, {"portrait on landscape", 1, true, "90"},
      {"landscape on landscape", 2, true, "0"},
  };
  wltest::VclApp app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Doc doc(1, u"Turned text. ");
    doc.D.SEP()->SetLandscape(c.LandscapePage);
    const std::string pdf = (std::filesystem::current_path() / "print_turned.pdf").string();
    TQMVPrinterPDFFile target(pdf);
    if (c.Chosen) target.SetPortrait(c.Chosen == 1);
    TQMVPrintDoc print;
    print.SetDocument(&doc.D);
    ASSERT_EQ(QMVPrintToTarget(print, target), 1);
    const std::string info = Shell("pdfinfo '" + pdf + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Page rot: +([0-9]+)\n"))) << info;
    EXPECT_EQ(m[1].str(), c.Rotation);
    // The page is its own size whichever way it is shown.
    EXPECT_TRUE(std::regex_search(info, std::regex(c.LandscapePage ? "Page size: +842 x 595" : "Page size: +595 x 842")))
        << info;
    EXPECT_NE(Shell("pdftotext '" + pdf + "' -").find("Turned text."), std::string::npos);
  }
}

TEST(Preview, LogoWithoutADocumentPagesOnlyWhenDirtyAndTheWheel) {
  wltest::VclApp app;
  auto* form = new tk::TForm();
  auto* pv = new TQMVPreviewVcl(form);
  pv->SetParent(form);
  form->SetBounds(0, 0, 420, 340);
  pv->SetBounds(0, 0, 400, 300);
  form->Show();
  // No document: the logo at run time too (a black frame, coloured letters).
  TQMVGDIWin shot(96);
  shot.SetSize(400, 300);
  tk::TCanvas c(shot);
  pv->Paint(c);
  EXPECT_EQ(c.Pixels(0, 0), 0x000000u);
  int coloured = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint32_t p = c.Pixels(x, y);
      coloured += (p >> 16) > 0xA0 && (p & 0xFF) < 0x60;  // the orange of the logo
    }
  EXPECT_GT(coloured, 20);

  Doc doc(3);
  pv->SetDocument(&doc.D);
  pv->Paint(c);
  EXPECT_EQ(pv->PaginateCount(), 1);
  pv->Paint(c);
  EXPECT_EQ(pv->PaginateCount(), 1) << "a clean document is not laid out again";
  doc.D.SetDirty(true);
  pv->Paint(c);
  EXPECT_EQ(pv->PaginateCount(), 2);

  TQMVScrollBarVcl& v = pv->VScroll();
  app.drive.Wheel(*pv, -120);
  EXPECT_EQ(v.Position(), 15);
  app.drive.Wheel(*pv, 360);
  EXPECT_EQ(v.Position(), 0);
  v.SetPosition(v.Max() - 5);
  app.drive.Wheel(*pv, -120);
  EXPECT_EQ(v.Position(), v.Max());
  // At the maximum the last page and the painter's gap end at the bottom.
  pv->Paint(c);
  TQMVPhyPages& pages = *pv->Pages();
  const double gap = pv->GDI()->PtToPixYF(doc.D.DOP()->GetInterpageSpace());
  EXPECT_NEAR(pages.Items(pages.Count() - 1)->AbsY2 + gap, pv->ScrArea()->Y1() + pv->ScrArea()->Height(), 1.0);
  delete form;
}
