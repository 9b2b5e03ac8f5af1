// The platform classes of libwordloom_fmx.so: the factory, the bitmap, the
// caret, the scroll-bar model and the logo.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fmx/QMVPlatformFmx.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {

TEST(PlatformFmx, LoadingTheLibraryInstallsTheFactoryOfThreeClasses) {
  EXPECT_EQ(G_QMVClassFactory, &ClassFactoryFMX);
  EXPECT_NE(dynamic_cast<TQMVPrinterFmx*>(G_QMVPrinter), nullptr);
  EXPECT_NE(dynamic_cast<TQMVBitmapFmx*>(QMVCreate<TQMVBitmap>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVTimerFmx*>(QMVCreate<TQMVTimer>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVGDIWin*>(QMVCreate<TQMVGDI>().get()), nullptr);
  for (const TQMVClassRef* ref : {&TQMVMetafile::ClassRef(), &TQMVClipboard::ClassRef(), &TQMVPrinter::ClassRef()}) {
    try {
      ClassFactoryFMX(*ref);
      ADD_FAILURE() << "made a " << ToUtf8(ref->Name);
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), u"Don't know how to create class " + UString(ref->Name));
    }
  }
  EXPECT_EQ(TQMVMetafile::ClassRef().Name, UString(u"TQMVMetafile"));
}

std::string PngOf(int W, int H) {
  TQMVBitmapLinux b;
  b.SetPixSize(W, H);
  TMemoryStream s;
  b.SaveToStream(s, aptPNG);
  return s.Bytes();
}

TEST(PlatformFmx, BitmapRowsStreamsAndTypesTable) {
  // Row padding by width.
  struct {
    int w, offs;
  } pads[] = {{5, 12}, {8, 0}, {6, 8}, {7, 4}, {1, 12}};
  for (auto p : pads) {
    TQMVBitmapFmx b;
    b.SetPixSize(p.w, 2);
    EXPECT_EQ(b.GetScanlineOffs(), p.offs) << p.w;
  }
  // Loading reads from where the stream stands, not from its start.
  TMemoryStream s;
  s.WriteBuffer("junk", 4);
  const std::string png = PngOf(3, 2);
  s.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
  s.SetPosition(4);
  TQMVBitmapFmx b;
  b.LoadFromStream(s, aptUnknown);
  EXPECT_EQ(b.PixWidth(), 3);
  EXPECT_EQ(b.PixHeight(), 2);
  // Undecodable data raises and leaves the bitmap as it was.
  TMemoryStream bad;
  bad.WriteBuffer("not a picture", 13);
  bad.SetPosition(0);
  EXPECT_THROW(b.LoadFromStream(bad, aptPNG), EQMVError);
  EXPECT_EQ(b.PixWidth(), 3);
  // Each type is written as asked (JPEG is not PNG); a type without a
  // writer is refused.
  struct {
    TQMVPictureType t;
    std::string magic;
  } saves[] = {{aptPNG, "\x89PNG"}, {aptJPG, "\xFF\xD8\xFF"}, {aptTIF, "II*"}, {aptBMP, "BM"}};
  for (const auto& c : saves) {
    TMemoryStream out;
    b.SaveToStream(out, c.t);
    EXPECT_EQ(out.Bytes().substr(0, c.magic.size()), c.magic) << c.t;
  }
  TMemoryStream out;
  EXPECT_THROW(b.SaveToStream(out, aptEMF), EQMVError);
  // Assign takes only its own kind.
  TQMVBitmapLinux other;
  EXPECT_THROW(b.Assign(other), EQMVError);
  EXPECT_EQ(b.CreateSame()->PixWidth(), 3);
}

TEST(PlatformFmx, CaretPositionBlinkAndTimer) {
  wltest::ToolkitApp t;
  tk::TComponent owner(nullptr);
  TQMVCaretFMX c(&owner);
  int paints = 0;
  c.PaintEvent = [&](void*) { ++paints; };
  EXPECT_EQ(c.Width, 3);
  EXPECT_EQ(c.Height(), 20);
  c.SetCaret(10, 30, 16);
  EXPECT_EQ(c.X(), 10);
  EXPECT_EQ(c.Y(), 29);
  EXPECT_EQ(c.Height(), 14);
  EXPECT_EQ(paints, 0);
  // Enabling makes the 500 ms timer; ticks flip the phase of a visible caret.
  c.SetEnabled(true);
  ASSERT_NE(c.Timer(), nullptr);
  EXPECT_EQ(c.Timer()->Interval(), 500);
  c.SetVisible(true);
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(c.IsVisible());
  t.drive.Advance(500);
  EXPECT_FALSE(c.IsVisible());
  EXPECT_EQ(paints, 2);
  t.drive.Advance(500);
  EXPECT_TRUE(c.IsVisible());
  // Not blinking: shown at once, and no tick changes the phase.
  c.SetBlink(false);
  t.drive.Advance(500);
  EXPECT_TRUE(c.IsVisible());
  t.drive.Advance(1500);
  EXPECT_TRUE(c.IsVisible());
  EXPECT_EQ(paints, 3);
  // Disabling frees the timer; enabling again makes a new one.
  c.SetEnabled(false);
  EXPECT_EQ(c.Timer(), nullptr);
  c.SetEnabled(true);
  EXPECT_NE(c.Timer(), nullptr);
}

TEST(PlatformFmx, ScrollModelMirrorsItsBar) {
  wltest::ToolkitApp t;
  tk::TComponent owner(nullptr);
  auto* bar = new tk::TScrollBar(&owner);
  bar->SetLargeChange(25);
  TQMVScrollBarFmx m;
  int changes = 0;
  m.OnChange = [&](void*) { ++changes; };
  m.SetLinked(bar);
  EXPECT_EQ(m.LargeChange(), 1);
  m.SetLargeChange(40);
  EXPECT_EQ(m.LargeChange(), 1);
  m.ClickLarge();
  EXPECT_EQ(m.Position(), 1);
  m.ClickSmall();
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(changes, 2);
  m.SetPosition(150);
  EXPECT_EQ(m.Position(), 100);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(changes, 3);
  m.SetPosition(150);
  EXPECT_EQ(changes, 3);
  m.SetPageSize(0.25);
  EXPECT_EQ(bar->PageSize(), 25);
  EXPECT_EQ(m.PageSize(), 0.25);
  // The bar moved by the user moves the model.
  bar->SetPosition(40);
  EXPECT_EQ(m.Position(), 40);
  EXPECT_EQ(changes, 4);
}

TEST(PlatformFmx, LogoDrawsItsCaptionsInTheCallersPen) {
  TQMVGDIWin gdi(96);
  gdi.SetSize(300, 120);
  tk::TCanvas c(gdi);
  c.Brush.Color = 0xFFFFFF;
  c.FillRect({0, 0, 300, 120});
  c.Pen.Color = 0xFF0000;
  c.Pen.Width = 2;
  c.Pen.Geometric = true;
  PaintLogoFMX(c, u"ignored", u"Preview");
  // Grey "QMV", a red bar, the orange caption and the grey second line.
  int grey = 0, red = 0, orange = 0, lowGrey = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x) {
      const uint32_t p = c.Pixels(x, y) & 0xFFFFFF;
      if (p == 0x808080) (y < 40 ? grey : lowGrey)++;
      if (p == 0xFF0000) ++red;
      if (p == 0xF5A200) ++orange;
    }
  EXPECT_GT(grey, 20);
  EXPECT_GT(red, 20);
  EXPECT_GT(orange, 20);
  EXPECT_GT(lowGrey, 20);
}

}  // namespace
}  // namespace qmv
