/*
 * Exercises picture objects from single sizes and colour adjustments up to copying whole object
 * lists between documents. Pictures live in a TQMVPictures store; a graphic object takes one use
 * of a stored picture and gives it back when destroyed, which the tests follow through RefCount.
 * Copying a list into another store first looks there for a picture with equal bytes, while a
 * barcode copy gets a canvas of its own. The stores outlive the objects and lists that point into
 * them, because they are fixture members or are declared earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

// gtest builds a new fixture for each test, so FStore starts empty every time. As a member it is
// created before SetUp and destroyed after TearDown, so its pictures must be freeable with the
// platform already uninstalled.
class GrPicture : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }

  // A stored PNG picture of W x H pixels; Shade varies the bytes.
  TQMVPicture* AddPng(TQMVPictures& AStore, int w, int h, uint8_t shade = 200) {
    // Every byte of the pixel buffer gets the same shade, so two calls with equal size and shade
    // give equal PNG bytes. The list test needs this to get the same image into two stores. Adding
    // takes no use: RefCount starts at 0.
    TQMVPixels px;
    px.Resize(w, h);
    for (auto& b : px.Data) b = shade;
    TMemoryStream m(EncodePNG(px));
    return AStore.AddPicture(m);
  }
  TQMVPictures FStore;
};

TEST_F(GrPicture, MadeOverAPicture) {
  TQMVPicture* p = AddPng(FStore, 640, 480);
  {
    // The inner scope ends the object's life before the count is read again: 1 while it exists, 0
    // afterwards.
    TQMVGraphicPicture o(p);
    EXPECT_EQ(o.Type_(), agtPicture);
    EXPECT_DOUBLE_EQ(o.Width(), 640);
    EXPECT_DOUBLE_EQ(o.Height(), 480);
    EXPECT_DOUBLE_EQ(o.RotWidth(), 640);  // the rotated box follows the picture's size
    EXPECT_DOUBLE_EQ(o.RotHeight(), 480);
    EXPECT_FALSE(o.Filled());
    EXPECT_FALSE(o.Stroked());
    EXPECT_FLOAT_EQ(o.Saturation(), 0.25f);
    EXPECT_FLOAT_EQ(o.Alpha(), 1);
    EXPECT_EQ(o.Picture(), p);
    EXPECT_EQ(p->RefCount(), 1);
  }
  EXPECT_EQ(p->RefCount(), 0);
  EXPECT_EQ(FStore.Count(), 1);  // the store keeps it

  try {
    // A null picture is refused in the constructor, so ADD_FAILURE runs only if nothing was
    // thrown.
    TQMVGraphicPicture none(nullptr);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Picture missing");
  }
  // A picture without a store belongs to the object (ASan checks it is freed once).
  auto* loose = new TQMVPictureBMP(nullptr);
  TQMVGraphicPicture owner(loose);
  auto clone = owner.Clone();
  EXPECT_NE(clone->Picture(), loose);  // each object frees its own
}

TEST_F(GrPicture, SizesFromThePicture) {
  struct Case {
    const char* what;
    int picW, picH;
    void (*apply)(TQMVGraphicPicture&);
    double width, height;
  };
  // Scaled sizes are rounded to whole numbers with ties going to the even one: 5 x 0.5 = 2.5 gives
  // 2, and 3 x 0.5 = 1.5 also gives 2. With a picture height of 0 there is no aspect ratio to work
  // from, so both automatic setters leave the size alone.
  const Case cases[] = {
      {"Scale 0.5", 640, 480, [](TQMVGraphicPicture& o) { o.Scale(0.5); }, 320, 240},
      {"Scale halves to even", 5, 3, [](TQMVGraphicPicture& o) { o.Scale(0.5); }, 2, 2},
      {"WidthAutoHeight", 640, 480, [](TQMVGraphicPicture& o) { o.SetWidthAutoHeight(320); }, 320, 240},
      {"HeightAutoWidth", 640, 480, [](TQMVGraphicPicture& o) { o.SetHeightAutoWidth(240); }, 320, 240},
      {"no height: unchanged", 4, 0, [](TQMVGraphicPicture& o) { o.SetWidthAutoHeight(100); }, 4, 0},
      {"no height: unchanged", 4, 0, [](TQMVGraphicPicture& o) { o.SetHeightAutoWidth(100); }, 4, 0},
  };
  for (const Case& c : cases) {
    // A canvas supplies any pixel size without encoding an image, even a height of 0.
    TQMVGraphicBMPCanvas* canvas = FStore.AddCanvas(u"c", c.picW, c.picH);
    TQMVGraphicPicture o(canvas);
    c.apply(o);
    // The aspect ratio is a 32-bit float: close, not exact.
    EXPECT_NEAR(o.Width(), c.width, 1e-4) << c.what;
    EXPECT_NEAR(o.Height(), c.height, 1e-4) << c.what;
    // The rotated box must follow each size change; at angle 0 it is as wide as the object.
    EXPECT_NEAR(o.RotWidth(), c.width, 1e-4) << c.what;
  }
}

TEST_F(GrPicture, AdjustmentsAreClamped) {
  // Comparisons with NaN are false, so a plain pair of limit checks could let it through. SetAlpha
  // has to turn it into 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    void (TQMVGraphicPicture::*set)(float);
    float (TQMVGraphicPicture::*get)() const;
    float given, expected;
  };
  // Alpha is held to 0..1 and saturation to at most 1, while contrast, brightness and the colour
  // channels reach down to -1. Values inside the range, such as 0.5 and -0.25, come back
  // unchanged.
  const Case cases[] = {
      {&TQMVGraphicPicture::SetAlpha, &TQMVGraphicPicture::Alpha, 2, 1},
      {&TQMVGraphicPicture::SetAlpha, &TQMVGraphicPicture::Alpha, -1, 0},
      {&TQMVGraphicPicture::SetAlpha, &TQMVGraphicPicture::Alpha, nan, 0},
      {&TQMVGraphicPicture::SetSaturation, &TQMVGraphicPicture::Saturation, 1.5, 1},
      {&TQMVGraphicPicture::SetContrast, &TQMVGraphicPicture::Contrast, -3, -1},
      {&TQMVGraphicPicture::SetBrightness, &TQMVGraphicPicture::Brightness, 0.5, 0.5},
      {&TQMVGraphicPicture::SetRed, &TQMVGraphicPicture::Red, 7, 1},
      {&TQMVGraphicPicture::SetGreen, &TQMVGraphicPicture::Green, -0.25, -0.25},
      {&TQMVGraphicPicture::SetBlue, &TQMVGraphicPicture::Blue, -9, -1},
  };
  TQMVGraphicPicture o(AddPng(FStore, 2, 2));
  for (const Case& c : cases) {
    (o.*c.set)(c.given);
    EXPECT_FLOAT_EQ((o.*c.get)(), c.expected) << c.given;
  }
  // The one object still carries what the table left behind, blue at -1 and saturation at 1, so
  // the reset has real values to undo. Saturation returns to its default of 0.25, not to 0.
  o.SetGrayscale(true);
  o.ResetAdjustments();
  EXPECT_FLOAT_EQ(o.Blue(), 0);
  EXPECT_FLOAT_EQ(o.Saturation(), 0.25f);
  EXPECT_FALSE(o.Grayscale());
}

TEST_F(GrPicture, HasCropLooksAtEverySide) {
  using Setter = void (TQMVGraphicPicture::*)(double);
  const Setter sides[] = {&TQMVGraphicPicture::SetCropLeft, &TQMVGraphicPicture::SetCropRight,
                          &TQMVGraphicPicture::SetCropTop, &TQMVGraphicPicture::SetCropBottom};
  TQMVGraphicPicture o(AddPng(FStore, 2, 2));
  EXPECT_FALSE(o.HasCrop());
  // A negative crop counts as a crop too, so each side is tried with both signs, starting from a
  // cleared state.
  for (Setter side : sides)
    for (double v : {0.1, -0.1}) {
      o.ClearCrop();
      (o.*side)(v);
      EXPECT_TRUE(o.HasCrop()) << v;
    }
  // Opposite values on two sides do not cancel.
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      // On the same side the second value would replace the first, so only the 12 pairs of
      // different sides are tried.
      if (a == b) continue;
      o.ClearCrop();
      (o.*sides[a])(0.1);
      (o.*sides[b])(-0.1);
      EXPECT_TRUE(o.HasCrop()) << a << " " << b;
    }
  o.ClearCrop();
  EXPECT_FALSE(o.HasCrop());
}

TEST_F(GrPicture, CloneCopiesTheWholeLook) {
  TQMVPicture* p = AddPng(FStore, 40, 20);
  TQMVGraphicPicture o(p);
  o.SetFlipX(true);
  o.SetCropTop(0.25);
  o.SetCropLeft(-0.1);
  o.SetBrightness(0.5);
  o.SetContrast(-0.2f);
  o.SetAlpha(0.4f);
  o.SetSaturation(0.9f);
  o.SetRed(0.1f);
  o.SetGrayscale(true);
  // Clone keeps the selection state, unlike Assign, which leaves the copy in the normal state.
  o.SetState(agosSelected);
  o.SetAlign(agoaRight);
  // A quarter turn makes the 40 x 20 box 20 wide, and keeping its centre moves the left edge by
  // (40 - 20) / 2 = 10. The clone must therefore report RotWidth 20 and RotXOffs 10 with the sign
  // reversed.
  o.SetAngle(std::numbers::pi / 2);
  auto c = o.Clone();
  EXPECT_EQ(c->Picture(), p);
  EXPECT_EQ(p->RefCount(), 2);
  EXPECT_TRUE(c->FlipX());
  EXPECT_FALSE(c->FlipY());
  EXPECT_DOUBLE_EQ(c->CropTop(), 0.25);
  EXPECT_DOUBLE_EQ(c->CropLeft(), -0.1);
  EXPECT_FLOAT_EQ(c->Brightness(), 0.5f);  // colour adjustments travel with the copy
  EXPECT_FLOAT_EQ(c->Contrast(), -0.2f);
  EXPECT_FLOAT_EQ(c->Alpha(), 0.4f);
  EXPECT_FLOAT_EQ(c->Saturation(), 0.9f);
  EXPECT_FLOAT_EQ(c->Red(), 0.1f);
  EXPECT_TRUE(c->Grayscale());
  EXPECT_EQ(c->State(), agosSelected);
  EXPECT_EQ(c->Align(), agoaRight);
  EXPECT_DOUBLE_EQ(c->RotWidth(), 20);
  EXPECT_DOUBLE_EQ(c->RotXOffs(), -10);
  // Destroying the clone gives back only its own use; the original still holds one.
  c.reset();
  EXPECT_EQ(p->RefCount(), 1);
}

// Object lists copied into another document register their pictures there,
// sharing pictures with equal bytes; every copy holds exactly one use.
TEST_F(GrPicture, ListCopiesRegisterPicturesWithOneUseEach) {
  TQMVPictures dstStore;
  TQMVPicture* shared = AddPng(FStore, 3, 3, 10);
  TQMVPicture* fresh = AddPng(FStore, 4, 4, 20);
  TQMVPicture* already = AddPng(dstStore, 3, 3, 10);  // same bytes as `shared`
  TQMVGraphicBMPCanvas* canvas = FStore.AddCanvas(u"Barcode1", 30, 10);

  // The third argument makes the list own its objects; Assign refuses a list that does not.
  TQMVGraphicObjList src(&FStore, nullptr, true);
  src.Add(std::make_unique<TQMVGraphicPicture>(shared));
  src.Add(std::make_unique<TQMVGraphicPicture>(fresh));
  auto barcode = std::make_unique<TQMVGraphicBarcode>(canvas, abct128B);
  barcode->SetText(u"Wordloom");
  barcode->SetWidth(200);
  barcode->SetHeight(40);
  // The canvas must be painted before BeforeSave, as the copy's image data is compared with this
  // canvas further down. The canvas was added as 30 x 10, but the copy's canvas is expected to
  // have the barcode's width of 200.
  ASSERT_TRUE(barcode->PaintCanvas());
  barcode->BeforeSave();
  src.Add(std::move(barcode));
  {
    // dst lives in its own scope so that its destruction gives back the uses before the counts are
    // checked below.
    TQMVGraphicObjList dst(&dstStore, nullptr, true);
    dst.Assign(src);
    ASSERT_EQ(dst.Count(), 3);
    auto* c0 = dynamic_cast<TQMVGraphicPicture*>(dst.Items(0));
    auto* c1 = dynamic_cast<TQMVGraphicPicture*>(dst.Items(1));
    auto* c2 = dynamic_cast<TQMVGraphicBarcode*>(dst.Items(2));
    ASSERT_TRUE(c0 && c1 && c2);
    EXPECT_EQ(c0->Picture(), already);
    EXPECT_EQ(already->RefCount(), 1);
    EXPECT_EQ(c1->Picture()->Owner(), &dstStore);
    EXPECT_EQ(c1->Picture()->OrigData().Bytes(), fresh->OrigData().Bytes());
    EXPECT_EQ(c1->Picture()->RefCount(), 1);
    // The barcode paints a canvas of its own in the target store, with the same image and data.
    ASSERT_NE(c2->Canvas(), nullptr);
    EXPECT_EQ(c2->Canvas()->Owner(), &dstStore);
    EXPECT_EQ(c2->Canvas()->RefCount(), 1);
    EXPECT_EQ(c2->Canvas()->IdName(), u"Barcode1");
    EXPECT_EQ(c2->Canvas()->UserName(), u"Barcode1.bmp");
    EXPECT_EQ(c2->Canvas()->Width(), 200);
    EXPECT_EQ(c2->Canvas()->OrigData().Bytes(), canvas->OrigData().Bytes());
    EXPECT_EQ(c2->BarcodeType(), abct128B);
    EXPECT_EQ(c2->Text(), u"Wordloom");
    // Three entries: the picture that was already there, the copy of `fresh` and the barcode's
    // canvas.
    EXPECT_EQ(dstStore.Count(), 3);
    // Copying again shares what is there and makes a new canvas.
    dst.Assign(src);
    // Still 1, because the objects of the first Assign are gone and returned their use. Their
    // canvas stays in the store and keeps its name, so the store grows to 4 and the new canvas
    // needs another name.
    EXPECT_EQ(already->RefCount(), 1);
    EXPECT_EQ(dstStore.Count(), 4);
    EXPECT_NE(dynamic_cast<TQMVGraphicBarcode*>(dst.Items(2))->Canvas()->IdName(), u"Barcode1");
  }
  EXPECT_EQ(already->RefCount(), 0);
  for (int i = 0; i < dstStore.Count(); ++i) EXPECT_EQ(dstStore.Items(i)->RefCount(), 0) << i;

  // Within one document the pictures are shared and every barcode copy still
  // gets a canvas of its own.
  TQMVGraphicObjList same(&FStore, nullptr, true);
  same.Assign(src);
  EXPECT_EQ(dynamic_cast<TQMVGraphicPicture*>(same.Items(0))->Picture(), shared);
  // One use from src and one from same. The canvas below stays at 1, since only the source barcode
  // uses it.
  EXPECT_EQ(shared->RefCount(), 2);
  EXPECT_NE(dynamic_cast<TQMVGraphicBarcode*>(same.Items(2))->Canvas(), canvas);
  EXPECT_EQ(canvas->RefCount(), 1);
}

}  // namespace
}  // namespace qmv
