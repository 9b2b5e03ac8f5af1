// Preview and print of the second library, and its palette page: the page
// range, printing to PNG pages with a failing page, printing onto a surface
// handed in, the preview's logo, pages and wheel, and the registry.
#include <gtest/gtest.h>

#include <memory>

#include "component/QMVWordloom.h"
#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVPhyPage.h"
#include "fmx/QMVPreviewFmx.h"
#include "fmx/QMVPrintFmx.h"
#include "fmx/QMVRegisterFmx.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/printing/QMVPrinterPNG.h"

namespace qmv {
namespace {

struct PrinterSwap {
  TQMVPrinter* Saved = G_QMVPrinter;
  explicit PrinterSwap(TQMVPrinter* P) { G_QMVPrinter = P; }
  ~PrinterSwap() { G_QMVPrinter = Saved; }
};

// PNG pages kept in memory, failing at a page when told.
struct Pages : TQMVPrinterPNG {
  Pages() : TQMVPrinterPNG("", 48) {}
  int FailAt = 0, Aborts = 0;
  void StartSheet(const TQMVSEP& S, int32_t P) override {
    if (P == FailAt) throw EQMVError("paper jam");
    TQMVPrinterPNG::StartSheet(S, P);
  }
  void Abort() override {
    ++Aborts;
    TQMVPrinterPNG::Abort();
  }
};

// The sample document, of more than one page when repeated.
struct Sample {
  TWordloomFmx W;
  explicit Sample(int ACopies = 1) {
    W.LoadFromFile(U8(wltest::FixturePath("../../samples/sample.docx")));
    UString text = W.Editor()->FileText();
    if (ACopies > 1) {
      UString all;
      for (int i = 0; i < ACopies; ++i) all += text;
      W.Editor()->Paras().SetFileText(all);
    }
  }
  TQMVLogDocEditor* D() { return W.Editor(); }
};

TEST(PrintFmx, PageRangePngPagesAndAFailingPage) {
  wltest::ToolkitApp app;
  TQMVPrintFmx print;
  print.SetFirstPage(2147483647);
  EXPECT_EQ(print.FirstPage(), 1);
  print.SetLastPage(0);
  EXPECT_EQ(print.LastPage(), 2147483647);
  print.SetLastPage(-3);
  EXPECT_EQ(print.LastPage(), 2147483647);
  Sample doc(12);
  print.SetDocument(doc.D());
  Pages target;
  PrinterSwap swap(&target);
  print.Print();
  const size_t all = target.Sheets().size();
  ASSERT_GE(all, 2u);
  EXPECT_TRUE(doc.D()->Dirty());
  // A page that fails aborts the job; the next print runs whole.
  target.FailAt = 2;
  EXPECT_THROW(print.Print(), EQMVError);
  EXPECT_EQ(target.Aborts, 1);
  target.FailAt = 0;
  print.SetFirstPage(2);
  print.SetLastPage(2);
  print.Print();
  ASSERT_EQ(target.Sheets().size(), 1u);
  EXPECT_EQ(target.Sheets()[0].Page, 2);
}

TEST(PrintFmx, ASurfaceHandedInIsLetGo) {
  wltest::ToolkitApp app;
  Sample doc;
  TQMVPrintFmx print;
  print.SetDocument(doc.D());
  {
    TQMVGDIWin g(96);
    g.SetSize(816, 1056);
    g.BeginPrint(g.Context());
    print._SaveArea(816, 1056, &g);
    print.Print(&g);
    print._RestoreArea();
    g.EndPrint();
    EXPECT_NE(print.PainterSurface(), &g);
  }
  // The freed surface is never reached again.
  Pages target;
  PrinterSwap swap(&target);
  print.Print();
  EXPECT_EQ(target.Sheets().size(), 1u);
}

struct PreviewForm : wltest::ToolkitApp {
  tk::TForm* form = new tk::TForm();
  TQMVPreviewFmx* preview = new TQMVPreviewFmx(form);
  PreviewForm() {
    form->SetBounds(0, 0, 640, 480);
    preview->SetParent(form);
    preview->SetBounds(0, 0, 640, 480);
    form->Show();
  }
  // How many pixels of the form are not white, and the colours asked for.
  int Count(uint32_t AColor) {
    TQMVGDIWin g(96);
    g.SetSize(640, 480);
    tk::TCanvas c(g);
    form->PaintTree(c);
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 600; ++x) n += (c.Pixels(x, y) & 0xFFFFFF) == AColor;
    return n;
  }
};

TEST(PreviewFmx, LogoPagesAndWheel) {
  PreviewForm t;
  // No document: the logo with its red bar and orange caption.
  EXPECT_GT(t.Count(0xFF0000), 20);
  EXPECT_GT(t.Count(0xF5A200), 20);
  // The sample as it is: its first page, kept in the build folder to look at.
  Sample sample;
  t.preview->SetDocument(sample.D());
  t.drive.CapturePNG(*t.form, "fmx_preview_sample.png");
  EXPECT_EQ(t.Count(0xF5A200), 0);
  EXPECT_GT(t.Count(0xFFFFFF), 640 * 100);
  Sample doc(12);
  t.preview->SetDocument(doc.D());
  EXPECT_EQ(t.Count(0xF5A200), 0);
  ASSERT_NE(t.preview->Pages(), nullptr);
  EXPECT_GE(t.preview->Pages()->Count(), 2);
  const int layouts = t.preview->PaginateCount();
  // One notch toward the user scrolls 15 pixels; the end stays the end.
  const int max = t.preview->VScroll().Max();
  ASSERT_GT(max, 15);
  t.drive.Wheel(*t.preview, -120);
  EXPECT_EQ(t.preview->VScroll().Position(), 15);
  t.drive.Wheel(*t.preview, -120 * 1000);
  EXPECT_EQ(t.preview->VScroll().Position(), max);
  t.drive.Wheel(*t.preview, -120);
  EXPECT_EQ(t.preview->VScroll().Position(), max);
  // Shown again without a change: no new layout.
  t.Count(0);
  EXPECT_EQ(t.preview->PaginateCount(), layouts);
}

TEST(RegistryFmx, ThePageQmvHoldsTheThreeInOrder) {
  wltest::ToolkitApp app;
  tk::TComponentRegistry r;
  QMVRegisterFmx(r);
  QMVRegisterFmx(r);
  std::vector<UString> names;
  for (const tk::TRegistryEntry* e : r.OnPage(u"QMV")) {
    names.push_back(e->ClassName);
    EXPECT_NE(e->Create(nullptr), nullptr);
    EXPECT_FALSE(e->Image.empty());
  }
  EXPECT_EQ(names, (std::vector<UString>{u"TWordloomFmx", u"TQMVPreviewFmx", u"TQMVPrintFmx"}));
  EXPECT_EQ(r.Entries().size(), 3u);
}

}  // namespace
}  // namespace qmv
