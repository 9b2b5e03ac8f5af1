#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

class Framework : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(&FLoop); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  TQMVEventLoop FLoop{true};
};

TEST_F(Framework, FactoryMapsAbstractClassesAndNamesTheOthers) {
  EXPECT_NE(dynamic_cast<TQMVBitmapLinux*>(QMVCreate<TQMVBitmap>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVMetafileLinux*>(QMVCreate<TQMVMetafile>().get()), nullptr);
  EXPECT_NE(dynamic_cast<TQMVTimerLinux*>(QMVCreate<TQMVTimer>().get()), nullptr);
  static const TQMVClassRef gdi{u"TQMVGDI"};
  try {
    G_QMVClassFactory(gdi);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Don't know how to create class TQMVGDI");
  }
  QMVUninstallLinuxPlatform();
  EXPECT_EQ(G_QMVClassFactory, nullptr);
  EXPECT_EQ(G_QMVClipboard, nullptr);
  EXPECT_EQ(QMVScreenPPIX, nullptr);
  try {
    QMVCreate<TQMVBitmap>();
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Don't know how to create class TQMVBitmap");
  }
}

TEST_F(Framework, HooksAndGlobals) {
  ASSERT_NE(G_QMVPrinter, nullptr);
  EXPECT_EQ(QMVScreenPPIX(), 96);
  EXPECT_EQ(QMVScreenPPIY(), 96);
  double w = -1, h = -1;
  if (QMVPrinterPaperSize(w, h))  // depends on this machine's paper configuration
    EXPECT_GT(w, 0);
  else
    EXPECT_EQ(w, -1);  // nothing configured: false, and nothing written
  UString scheme, host, user, pass, path, extra;
  EXPECT_TRUE(QMVDecodeURL(u"http://h.example/p?q", scheme, host, user, pass, path, extra));
  EXPECT_EQ(host, u"h.example");
  EXPECT_EQ(extra, u"?q");
  EXPECT_EQ(QMVPathToUrl(u"/a b"), u"file:///a%20b");
  TQMVPrinterLinux other;
  {
    TQMVPrinterSwap swap(&other);
    EXPECT_EQ(G_QMVPrinter, &other);
  }
  EXPECT_NE(G_QMVPrinter, &other);
}

TEST_F(Framework, BitmapScaleKeepsAspectAndSurvivesEmpty) {
  auto b = QMVCreate<TQMVBitmap>();
  b->SetPixSize(200, 100);
  b->Scale(2);
  EXPECT_DOUBLE_EQ(b->Width(), 144);
  EXPECT_DOUBLE_EQ(b->Height(), 72);
  auto empty = QMVCreate<TQMVBitmap>();
  empty->Scale(0.5);  // no pixels: no division by a zero width
  EXPECT_DOUBLE_EQ(empty->Width(), 36);
  EXPECT_DOUBLE_EQ(empty->Height(), 36);
}

TEST_F(Framework, BitmapStreamsByTypeAndBadData) {
  auto b = QMVCreate<TQMVBitmap>();
  b->SetPixSize(3, 2);
  b->GetScanline(1)[0] = 7;
  EXPECT_THROW(b->GetScanline(2), EQMVError);
  for (TQMVPictureType t : {aptBMP, aptPNG, aptJPG, aptTIF, aptUnknown}) {
    TMemoryStream m;
    b->SaveToStream(m, t);
    auto c = QMVCreate<TQMVBitmap>();
    c->LoadFromStream(m, aptUnknown);  // the content says what it is
    EXPECT_EQ(c->PixWidth(), 3) << t;
    EXPECT_EQ(c->PixHeight(), 2) << t;
  }
  struct Bad {
    std::string bytes;
    TQMVPictureType type;
    const char* message;
  };
  const Bad cases[] = {
      {"GIF89a\x01\x00\x01\x00", aptGIF, "Invalid GIF image: No screen descriptor detected"},
      {"GIF89a\x01\x00\x01\x00", aptBMP, "Invalid GIF image: No screen descriptor detected"},
      {"??", aptWMF, "Can not decode picture type \"wmf\""},
      {"BM\x01", aptBMP, "Invalid BMP image: missing header"},
      {"\x89PNG\r\n\x1A\n", aptPNG, ""},
  };
  for (const auto& c : cases) {
    auto x = QMVCreate<TQMVBitmap>();
    x->SetPixSize(4, 4);
    TMemoryStream m(c.bytes);
    try {
      x->LoadFromStream(m, c.type);
      ADD_FAILURE() << c.message;
    } catch (const EQMVError& e) {
      if (*c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(x->PixWidth(), 4);  // a failed load leaves the bitmap as it was
    EXPECT_EQ(x->PixHeight(), 4);
  }
  TMemoryStream out;
  EXPECT_THROW(b->SaveToStream(out, aptGIF), EQMVError);
}

TEST_F(Framework, BitmapFileUsesRealType) {
  const auto dir = std::filesystem::temp_directory_path();
  const UString png = U8((dir / "wl_fw_test.png").string());
  auto b = QMVCreate<TQMVBitmap>();
  b->SetPixSize(5, 4);
  b->SaveToFile(png);
  EXPECT_EQ(SniffImageFormat(ReadFileBytes(ToUtf8(png))), TQMVImageFormat::ifPNG);
  auto c = QMVCreate<TQMVBitmap>();
  c->LoadFromFile(png);
  EXPECT_EQ(c->PixWidth(), 5);
  std::filesystem::remove(ToUtf8(png));
}

TEST_F(Framework, MetafileSizeFromHeaders) {
  // Placeable WMF: box 0,0 - 1440,720 at 1440 units per inch: 96 x 48 px.
  std::string wmf("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\xA0\x05\xD0\x02\xA0\x05\0\0\0\0\0\0", 22);
  // EMF header: type 1, frame 0,0 - 2540,1270 (0.01 mm) and " EMF" at 40.
  std::string emf(88, '\0');
  emf[0] = 1;
  auto put = [&emf](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) emf[at + i] = static_cast<char>(v >> (8 * i)); };
  put(32, 2540);
  put(36, 1270);
  emf.replace(40, 4, " EMF");
  struct Case {
    std::string bytes;
    int32_t w, h;
    bool ok;
  };
  for (const Case& c : {Case{wmf, 96, 48, true}, Case{emf, 96, 48, true}, Case{std::string("\x01\0\0\0", 4), 0, 0, false},
                        Case{wmf.substr(0, 10), 0, 0, false}}) {
    auto m = QMVCreate<TQMVMetafile>();
    TMemoryStream s(c.bytes);
    if (c.ok) {
      m->LoadFromStream(s);
      EXPECT_NE(m->Handle(), 0u);
    } else {
      EXPECT_THROW(m->LoadFromStream(s), EQMVError);
      EXPECT_EQ(m->Handle(), 0u);
    }
    EXPECT_EQ(m->GetWidth(), c.w);
    EXPECT_EQ(m->GetHeight(), c.h);
  }
}

TEST_F(Framework, TimersRunOnTheVirtualClock) {
  auto t = QMVCreate<TQMVTimer>();
  int fired = 0;
  t->SetOnTimer([&](void* sender) {
    EXPECT_EQ(sender, t.get());
    ++fired;
  });
  t->SetTimeout(100);
  t->SetTag(5);
  FLoop.Advance(350);
  EXPECT_EQ(fired, 3);
  t->SetTimeout(500);
  FLoop.Advance(499);
  EXPECT_EQ(fired, 3);
  FLoop.Advance(1);
  EXPECT_EQ(fired, 4);
  t->SetTimeout(0);  // stopped
  FLoop.Advance(5000);
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(t->Tag(), 5);
  t.reset();
  EXPECT_EQ(FLoop.TimerCount(), 0);
}

TEST_F(Framework, PrinterRecordsPages) {
  TQMVPrinterLinux p;
  int newPages = 0;
  p.SetOnNewPage([&](void*) { ++newPages; });
  EXPECT_THROW(p.NewPage(nullptr), EQMVError);
  p.SetTitle(u"Doc");
  p.BeginDoc();
  EXPECT_THROW(p.BeginDoc(), EQMVError);
  auto* sep = reinterpret_cast<TQMVSEP*>(&p);  // any address stands for a section here
  p.NewPage(sep);
  EXPECT_EQ(p.SEP(), sep);
  p.SetPortrait(false);
  EXPECT_GT(p.PageWidth(), p.PageHeight());
  p.EndDoc();
  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(newPages, 1);
  ASSERT_EQ(p.Pages().size(), 2u);
  EXPECT_EQ(p.Pages()[1].Number, 2);
  EXPECT_EQ(p.PageNumber(), 2);
}

}  // namespace
}  // namespace qmv
