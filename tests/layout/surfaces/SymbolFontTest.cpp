// Symbol-encoded fonts on the raster surface: their characters, plain or in
// the private-use block, are measured and drawn as the Unicode characters
// they stand for, since no Symbol or Wingdings font is installed.
#include <gtest/gtest.h>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/fonts/QMVSymbolFonts.h"

namespace qmv {
namespace {

TEST(SymbolFonts, RecodingTable) {
  struct {
    const char16_t* family;
    char16_t in, out;
  } cases[] = {
      {u"Symbol", 0xF0B7, 0x2022},    {u"symbol", 0x00B7, 0x2022}, {u"Symbol", u'a', 0x03B1},
      {u"Symbol", 0xF0DE, 0x21D2},    {u"Symbol", 0xF080, 0xF080}, {u" Wingdings ", 0xF0A7, 0x25AA},
      {u"Wingdings", 0xF0D8, 0x27A2}, {u"Wingdings", 0xF0FC, 0x2713}, {u"Wingdings", 0xF021, 0xF021},
      {u"Arial", 0xF0B7, 0xF0B7},     {u"Symbol", 0x4E16, 0x4E16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QMVSymbolToUnicode(QMVSymbolEncodingOf(c.family), c.in), c.out)
        << std::hex << static_cast<int>(c.in);
}

int32_t InkedPixels(TQMVGDIWin& g) {
  int32_t n = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) n += (g.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

TEST(SymbolFonts, BulletsOfSymbolFontsAreMeasuredAndDrawn) {
  QMVInstallLinuxPlatform();
  for (const char16_t* family : {u"Symbol", u"Wingdings"}) {
    TQMVGDIWin g(96);
    g.SetSize(40, 40);
    g.SetPaintColor(0xFFFFFF);
    g.RectangleF(0, 0, 39, 39);
    TQMVFontData f;
    f.SetName(family);
    f.SetSize(20);
    f.SetColor(0);
    g.SetFont(f);
    const UString bullet(1, family[0] == u'S' ? u'\uF0B7' : u'\uF0A7');
    const double w = g.TextWidthF(bullet);
    EXPECT_GT(w, 2) << ToUtf8(family);
    EXPECT_DOUBLE_EQ(w, g.TextWidthF(UString(1, QMVSymbolToUnicode(QMVSymbolEncodingOf(family), bullet[0]))));
    g.TextOutF(5, 5, bullet);
    EXPECT_GT(InkedPixels(g), 10) << ToUtf8(family);
  }
  QMVUninstallLinuxPlatform();
}

}  // namespace
}  // namespace qmv
