// The class factory, start-up, printer object, scroll-bar model, bitmap
// loading and the logo.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "tests/vcl/controls/VclFixture.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/printing/QMVPrinterPDF.h"

namespace qmv {
namespace {

// Each temporary unique_ptr lives until its full expression ends, so get() and the cast work on an
// object that still exists. The cast checks the concrete class behind the abstract one asked for.
TEST(PlatformVcl, FactoryMakesExactlyFourClassesAndStartsOnce) {
  wltest::VclApp t;
  EXPECT_EQ(G_QMVClassFactory, &ClassFactoryVCL);
  EXPECT_NE(dynamic_cast<TQMVBitmapLinux*>(QMVCreate<TQMVBitmap>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVMetafileLinux*>(QMVCreate<TQMVMetafile>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVTimerLinux*>(QMVCreate<TQMVTimer>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVGDIWin*>(QMVCreate<TQMVGDI>().get()), nullptr);
  // Both classes have a class reference, yet the factory refuses them by throwing. A call that
  // returned normally would reach ADD_FAILURE.
  for (const TQMVClassRef* ref : {&TQMVClipboard::ClassRef(), &TQMVPrinter::ClassRef()}) {
    try {
      ClassFactoryVCL(*ref);
      ADD_FAILURE() << "made a " << ToUtf8(ref->Name);
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), u"Don't know how to create class " + UString(ref->Name));
    }
  }
  // A second start-up only counts; the printer object stays the same.
  TQMVPrinter* printer = G_QMVPrinter;
  ASSERT_NE(dynamic_cast<TQMVPrinterVcl*>(printer), nullptr);
  // VclApp has already installed the platform once, so this call takes the nesting to 2. The
  // uninstall below brings it back to 1 and leaves the last one to the fixture's destructor, which
  // is why factory and printer must still be in place.
  QMVInstallVclPlatform(&t.loop);
  EXPECT_EQ(QMVVclPlatformNesting(), 2);
  EXPECT_EQ(G_QMVPrinter, printer);
  QMVUninstallVclPlatform();
  EXPECT_EQ(G_QMVPrinter, printer);
  EXPECT_EQ(G_QMVClassFactory, &ClassFactoryVCL);
  // A screen of scale factor 2: the surfaces are made at 192 ppi.
  QMVSetScreenScale(2);
  EXPECT_EQ(QMVCreate<TQMVGDI>()->PixelsPerInchX(), 192);
  // The factor counts when a surface is made: 96 * 2 gave 192 above, and a surface made after this
  // call is back at 96.
  QMVSetScreenScale(1);
  EXPECT_EQ(QMVCreate<TQMVGDI>()->PixelsPerInchY(), 96);
}

TEST(PlatformVcl, TimerTicksWithItselfAsSenderEverySecondUntilSet) {
  wltest::VclApp t;
  std::unique_ptr<TQMVTimer> timer = QMVCreate<TQMVTimer>();
  int ticks = 0;
  // The handler compares the sender with timer.get(), so it relies on ticks coming only while
  // timer still holds the object.
  timer->SetOnTimer([&](void* s) {
    EXPECT_EQ(s, timer.get());
    ++ticks;
  });
  EXPECT_EQ(timer->Timeout(), 1000);
  // At the default 1000 ms, 2000 ms of virtual time hold two ticks.
  t.drive.Advance(2000);
  EXPECT_EQ(ticks, 2);
  timer->SetTimeout(300);
  // The new interval adds 900 / 300 = 3 ticks to the 2 already counted.
  t.drive.Advance(900);
  EXPECT_EQ(ticks, 5);
  timer.reset();  // freeing stops it
  // At 300 ms a timer still running would tick three more times here, so an unchanged 5 shows that
  // it stopped.
  t.drive.Advance(1000);
  EXPECT_EQ(ticks, 5);
}

// Records the target calls the printer object forwards.
struct TargetPrinter : TQMVPrinterLinux {
  // Calls that reach the target append a word each, so a forwarded SetPageHeight would show up as
  // "height " in the final comparison.
  std::string log;
  void NewPage(TQMVSEP* s) override {
    log += "page ";
    // The base method still runs, because the test counts the pages the target collects.
    TQMVPrinterLinux::NewPage(s);
  }
  void SetPageHeight(int32_t v) override {
    log += "height ";
    TQMVPrinterLinux::SetPageHeight(v);
  }
};

TEST(PlatformVcl, PrinterObjectForwardsButForItsOwnSlots) {
  TargetPrinter target;
  TQMVPrinterVcl p(target);
  // Taken before the setters, which the printer object keeps to itself: height 1 must change
  // neither this value nor the target.
  const int32_t h = p.PageHeight();
  p.SetPageHeight(1);
  p.SetPageWidth(1);
  p.SetPageNumber(7);
  EXPECT_EQ(p.PageHeight(), h);
  EXPECT_EQ(p.PageNumber(), 0);
  EXPECT_EQ(p._Count(), 0);
  p.SetTitle(u"Job");
  EXPECT_EQ(target.GetTitle(), u"Job");
  p.SetPortrait(false);
  EXPECT_FALSE(target.GetPortrait());
  EXPECT_EQ(p.Handle(), target.Handle());
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  // The test only compares this pointer by address, to recognise it in the page the target
  // records.
  auto* sep = reinterpret_cast<TQMVSEP*>(&target);
  p.NewPage(sep);
  void* sender = nullptr;
  // With a handler set, NewPage calls it with the printer object as sender instead of forwarding.
  // SEP() still follows the latest call, hence null.
  p.SetOnNewPage([&](void* s) { sender = s; });
  p.NewPage(nullptr);  // told, not started
  EXPECT_EQ(sender, &p);
  EXPECT_EQ(p.SEP(), nullptr);
  p.EndDoc();
  // Two NewPage calls leave one "page ": the first was forwarded, the second went to the handler.
  EXPECT_EQ(target.log, "page ");
  ASSERT_EQ(target.Pages().size(), 2u);  // the job's first page and the one started
  EXPECT_EQ(target.Pages()[1].SEP, sep);
}

TEST(PlatformVcl, ThePrintSetupChoiceIsTheCurrentPrinter) {
  wltest::VclApp t;
  auto* printer = dynamic_cast<TQMVPrinterVcl*>(G_QMVPrinter);
  ASSERT_NE(printer, nullptr);
  // The address is kept so that the test can tell a return to this very target from a switch to
  // another one like it.
  TQMVPrinter* standard = &printer->Target();
  EXPECT_EQ(QMVCurrentPrinterName(), u"");
  // A queue with the copies chosen; nothing is sent yet.
  tk::TPrintSetup s;
  s.PrinterName = u"wl-file";
  s.Copies = 3;
  // The choice swaps the target behind the printer object. G_QMVPrinter stays the same, so copies
  // and orientation are read through printer whichever target is active.
  QMVUsePrintSetup(s);
  auto* queue = dynamic_cast<TQMVPrinterCups*>(&printer->Target());
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->Queue().Name(), u"wl-file");
  EXPECT_EQ(printer->Copies(), 3);
  EXPECT_EQ(QMVCurrentPrinterName(), u"wl-file");
  // No copies at all is one; the PDF file (no name) is the default again.
  s.Copies = 0;
  QMVUsePrintSetup(s);
  EXPECT_EQ(printer->Copies(), 1);
  QMVUsePrintSetup(tk::TPrintSetup());
  EXPECT_EQ(&printer->Target(), standard);
  EXPECT_EQ(QMVCurrentPrinterName(), u"");
  // The orientation goes to the target chosen, the queue and the file alike.
  EXPECT_TRUE(printer->Portrait());
  s.Portrait = false;
  // s still names the queue, so landscape goes there first. Clearing the name below sends the same
  // orientation to the standard target.
  QMVUsePrintSetup(s);
  EXPECT_FALSE(printer->Portrait());
  s.PrinterName.clear();
  QMVUsePrintSetup(s);
  EXPECT_FALSE(standard->Portrait());
  // A default setup is portrait, which turns the standard target back from the landscape just
  // given to it.
  QMVUsePrintSetup(tk::TPrintSetup());
  EXPECT_TRUE(standard->Portrait());
}

TEST(PlatformVcl, ThePrintSetupFormGivesTheOrientationChosen) {
  wltest::VclApp t;
  tk::TServicesForms forms;
  // Both starting values are tried, since a form that always opened on the same button would pass
  // one of them.
  for (const bool portrait : {true, false}) {
    SCOPED_TRACE(portrait);
    tk::TPrintSetup s;
    s.Portrait = portrait;
    // The dialog is modal and does not return until it is closed, so the handler that works it has
    // to be registered before the call.
    t.drive.OnModal([&](tk::TComponent& m) {
      auto& f = dynamic_cast<tk::TForm&>(m);
      auto* shown = dynamic_cast<tk::TRadioButton*>(f.FindComponent(portrait ? u"Portrait" : u"Landscape"));
      auto* other = dynamic_cast<tk::TRadioButton*>(f.FindComponent(portrait ? u"Landscape" : u"Portrait"));
      // A failed ASSERT inside the lambda leaves only the lambda, not the test.
      ASSERT_TRUE(shown && other);
      EXPECT_TRUE(shown->Checked());
      EXPECT_FALSE(other->Checked());
      t.drive.Click(*other, 3, 3);
      t.drive.Key(tk::VK_RETURN);
    });
    ASSERT_TRUE(forms.PrintSetupDialog(s));
    EXPECT_EQ(s.Portrait, !portrait);
  }
}

TEST(PlatformVcl, ScrollModelTable) {
  wltest::VclApp t;
  tk::TForm f;
  auto* bar = new tk::TScrollBar(&f);
  bar->SetParent(&f);
  bar->SetLargeChange(10);
  // The rows build on each other: positions carry over and changes is a running total, so moving
  // or inserting a row alters the numbers expected after it.
  struct Step {
    const char* what;
    std::function<void(TQMVScrollBarVcl&)> act;
    int position, barPosition, changes;
  } steps[] = {
      {"150 on 0..100 stores 100, once", [](auto& m) { m.SetPosition(150); }, 100, 100, 1},
      {"150 again raises nothing", [](auto& m) { m.SetPosition(150); }, 100, 100, 1},
      {"below the range stores the minimum", [](auto& m) { m.SetPosition(-5); }, 0, 0, 2},
      {"a small click", [](auto& m) { m.ClickSmall(); }, 1, 1, 3},
      {"a large click goes by the bar's 10", [](auto& m) { m.ClickLarge(); }, 11, 11, 4},
      {"the bar's own move comes into the model once", [bar](auto&) { bar->SetPosition(40); }, 40, 40, 5},
      {"Clear resets without telling or touching the bar", [](auto& m) { m.Clear(); }, 0, 40, 5},
      {"a new large change goes to the bar", [bar](auto& m) {
         // Clear left the model at 0 and the bar at 40. The click counts from the model, so 0 + 25
         // takes both to 25.
         m.SetLargeChange(25);
         EXPECT_EQ(bar->LargeChange(), 25);
         m.ClickLarge();
       }, 25, 25, 6},
  };
  // Declared after the form, the model is destroyed before the bar it is linked to; the next test
  // takes the opposite order.
  TQMVScrollBarVcl model;
  model.SetLinked(bar);
  int changes = 0;
  // Hooked up after linking, so the count starts with the first row of the table.
  model.OnChange = [&](void* s) {
    EXPECT_EQ(s, &model);
    ++changes;
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(model);
    EXPECT_EQ(model.Position(), s.position);
    EXPECT_EQ(bar->Position(), s.barPosition);
    EXPECT_EQ(changes, s.changes);
  }
  EXPECT_EQ(model.Width(), bar->Width());
  // Unlinked, the model keeps working on its own fields.
  TQMVScrollBarVcl alone;
  EXPECT_EQ(alone.LargeChange(), 10);
  EXPECT_EQ(alone.Width(), 0);
  EXPECT_EQ(alone.Height(), 0);
  alone.SetMax(50);
  // From 0 the default large change gives 10; the 70 set next is then cut to the maximum of 50.
  alone.ClickLarge();
  alone.SetPosition(70);
  EXPECT_EQ(alone.Position(), 50);
}

TEST(PlatformVcl, AModelOutlivingItsBarLetsGoWithoutTouchingIt) {
  wltest::VclApp t;
  auto* owner = new tk::TComponent(nullptr);
  auto model = std::make_unique<TQMVScrollBarVcl>();
  model->SetLinked(new tk::TScrollBar(owner));
  delete owner;  // the bar goes first, as an owner frees a control's bars before it
  // The model's destructor runs with its bar already freed. There is no expectation to check: the
  // test passes by getting through this line.
  model.reset();
}

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PlatformVcl, AFailedBitmapLoadLeavesTheBitmapAsItWas) {
  wltest::VclApp t;
  std::unique_ptr<TQMVBitmap> bmp = QMVCreate<TQMVBitmap>();
  TMemoryStream jpg(ReadFile(wltest::FixturePath("images/rgb.jpg")));
  bmp->LoadFromStream(jpg, aptPNG);  // the content decides: it is a JPEG
  const int w = bmp->PixWidth(), h = bmp->PixHeight();
  ASSERT_GT(w, 0);
  // The first 200 bytes keep the JPEG's start but cut off its picture data.
  std::string broken = jpg.Bytes().substr(0, 200);
  // The length 10 is passed because the GIF bytes contain zeros: without it the string would end
  // at the first one, after 7 characters.
  for (auto [bytes, type] : {std::pair{broken, aptJPG}, {std::string("GIF89a\x01\x00\x01\x00", 10), aptGIF},
                             {std::string("not a picture"), aptUnknown}}) {
    TMemoryStream s(bytes);
    EXPECT_THROW(bmp->LoadFromStream(s, type), EQMVError);
    EXPECT_EQ(bmp->PixWidth(), w);
    EXPECT_EQ(bmp->PixHeight(), h);
  }
  // TIFF is written (nothing would be lost by refusing, but the reader takes it back).
  TMemoryStream tif;
  bmp->SaveToStream(tif, aptTIF);
  EXPECT_GT(tif.Size(), 0);
  std::unique_ptr<TQMVBitmap> copy = bmp->CreateSame();
  // Named after the copy was made, so the empty name in copy shows that the two do not share it.
  bmp->SetTempName(u"t");
  EXPECT_EQ(copy->PixWidth(), w);
  EXPECT_TRUE(copy->TempName().empty());
}

TEST(PlatformVcl, LogoPaintsItsFiveSteps) {
  wltest::VclApp t;
  TQMVGDIWin gdi(96);
  gdi.SetSize(260, 70);
  tk::TCanvas c(gdi);
  // A white ground first, so the coloured pixels counted below come from the logo.
  c.Brush.Color = 0xFFFFFF;
  c.FillRect({0, 0, 260, 70});
  PaintLogoVCL(c, u"Writer", u"Word processor");
  gdi.SaveToPNG("vcl_logo.png");  // looked at: grey QMV, red bar, orange caption, grey line below
  const int qmv = c.TextWidth(u"QMV");
  c.Font.Size = 20;
  c.Font.Bold = true;
  // The bar's place is measured in the same font, not fixed: if "QMV" were 50 wide and a space 6,
  // x would be 5 + 50 + 3 = 58.
  const int x = 5 + c.TextWidth(u"QMV") + c.TextWidth(u" ") / 2;
  (void)qmv;
  EXPECT_EQ(c.Pixels(x, 15), 0xFF0000u);  // the red bar between the words
  // Counts exact matches over half-open ranges, x2 and y2 excluded. Blended pixels at the edge of
  // a letter do not match, so the limits below are low floors, not expected totals.
  auto count = [&](uint32_t colour, int x1, int x2, int y1, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int xx = x1; xx < x2; ++xx) n += c.Pixels(xx, y) == colour;
    return n;
  };
  EXPECT_GT(count(0x808080, 5, x - 2, 5, 35), 20);     // "QMV" in grey
  EXPECT_GT(count(0xF5A200, x + 4, 260, 5, 35), 20);   // Caption1 in orange
  EXPECT_GT(count(0x808080, 5, 200, 40, 70), 10);      // Caption2 below, grey
  EXPECT_EQ(count(0xF5A200, 0, 260, 40, 70), 0);
}

}  // namespace
}  // namespace qmv
