/*
 * Tests the picture store: recognizing formats, decoding, names and lookups, loading and saving
 * files, and use counts. Added data is kept byte for byte, and its type comes from the extension
 * if one is given, otherwise from the first bytes. The store owns its pictures, and a picture can
 * be removed only while nobody holds a use of it. Sharing by equal bytes happens in AddIfNotHas,
 * not when a stream is added.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

// Equal sizes give equal bytes on every call, which the tests for saving and sharing rely on when
// they compare against a fresh result.
std::string PngBytes(int w = 3, int h = 2) {
  TQMVPixels px;
  px.Resize(w, h);
  for (auto& b : px.Data) b = 200;
  return EncodePNG(px);
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  TQMVPictures FStore;
};

TEST_F(Pictures, DetectionByContent) {
  // An EMF is recognized by two marks together, a first byte of 1 and the text " EMF" at offset
  // 40. The table also has data that starts the same way but lacks the text, and it is refused.
  std::string emf(88, '\0');
  emf[0] = 1;
  emf.replace(40, 4, " EMF");
  struct Case {
    std::string bytes;
    bool added;
    TQMVPictureType type;
    bool bitmap;
  };
  // Data with zero bytes inside is built with an explicit length, since a plain literal would end
  // at the first zero. "GIF89" is refused because the signature needs its sixth character.
  const Case cases[] = {
      {PngBytes(), true, aptPNG, true},
      {std::string("BM") + std::string(60, '\0'), true, aptBMP, true},
      {"\xFF\xD8\xFF\xE0", true, aptJPG, true},
      {"GIF87a....", true, aptGIF, true},
      {"GIF89a", true, aptGIF, true},
      {"GIF89", false, aptUnknown, true},
      {std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, '\0'), true, aptWMF, false},
      {emf, true, aptEMF, false},
      {std::string("\x01\x00\x00\x00", 4) + std::string(40, 'x'), false, aptUnknown, true},
      {"plain text", false, aptUnknown, true},
  };
  for (const auto& c : cases) {
    TMemoryStream m(c.bytes);
    TQMVPicture* p = FStore.AddPicture(m);
    ASSERT_EQ(p != nullptr, c.added) << c.bytes;
    // The stream is back at its start whether or not the picture was accepted, so the caller can
    // read it again.
    EXPECT_EQ(m.Position(), 0);
    if (!p) continue;
    EXPECT_EQ(p->OrigType(), c.type);
    EXPECT_EQ(p->IsBitmap(), c.bitmap);
    EXPECT_EQ(p->OrigData().Bytes(), c.bytes);  // source bytes kept as given
  }
  EXPECT_EQ(FStore.Count(), 7);
}

TEST_F(Pictures, DetectionByExtension) {
  // The data is PNG in every case, yet the extension alone sets the type, with or without the dot
  // and in either letter case. An unknown extension is refused even though the content would be
  // recognized.
  const std::pair<const char16_t*, TQMVPictureType> cases[] = {
      {u".png", aptPNG}, {u"JPEG", aptJPG}, {u"jpg", aptJPG}, {u".tiff", aptTIF}, {u"tif", aptTIF},
      {u".emf", aptEMF}, {u"wmf", aptWMF},  {u".gif", aptGIF}, {u"bmp", aptBMP},  {u".xyz", aptUnknown}};
  for (const auto& [ext, type] : cases) {
    TMemoryStream m(PngBytes());
    TQMVPicture* p = FStore.AddPicture(m, ext);
    if (type == aptUnknown) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr) << ToUtf8(ext);
    EXPECT_EQ(p->OrigType(), type);
    EXPECT_EQ(p->IsBitmap(), type != aptEMF && type != aptWMF);
  }
}

TEST_F(Pictures, DecodesPngAndReportsUndecodable) {
  TMemoryStream png(PngBytes(3, 2));
  TQMVPicture* p = FStore.AddPicture(png);
  EXPECT_EQ(p->Width(), 3);
  EXPECT_EQ(p->Height(), 2);
  EXPECT_FALSE(p->Unsupported());
  // A PNG carried under a JPEG name still decodes: the content decides.
  TMemoryStream mislabeled(PngBytes(4, 4));
  EXPECT_EQ(FStore.AddPicture(mislabeled, u"jpeg")->Width(), 4);
  // The signature is enough for the store to accept this GIF, though it breaks off too early to be
  // decoded. Such a picture reports width 0 and an error text, but its bytes can still be saved.
  TMemoryStream gif(std::string("GIF89a\x01\x00\x01\x00", 10));
  TQMVPicture* g = FStore.AddPicture(gif);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(), 0);
  EXPECT_TRUE(g->Unsupported());
  EXPECT_EQ(g->DecodeError(), u"Invalid GIF image: No screen descriptor detected");  // cut short
  TMemoryStream out;
  g->SaveToStream(out);
  EXPECT_EQ(out.Bytes(), gif.Bytes());  // saved unchanged
}

TEST_F(Pictures, ClipboardBitmapHeader) {
  TQMVPixels px;
  px.Resize(2, 2);
  const std::string bmp = EncodeBMP(px);
  // "BM..." after the header would be found by its magic; put the header first.
  std::string data("\x01\x00\x00\x01", 4);
  const uint32_t n = static_cast<uint32_t>(bmp.size());
  // The header is 4 fixed bytes followed by the bitmap's size, lowest byte first: a size of 70
  // becomes 0x46, 0, 0, 0. The store drops these 8 bytes and keeps the bitmap. One extra byte at
  // the end makes the size wrong, and the data is refused.
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(n >> (8 * i)));
  TMemoryStream m(data + bmp);
  TQMVPicture* p = FStore.AddPicture(m);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->OrigData().Bytes(), bmp);
  EXPECT_EQ(p->Width(), 2);
  TMemoryStream wrongSize(data + bmp + "x");
  EXPECT_EQ(FStore.AddPicture(wrongSize), nullptr);
}

TEST_F(Pictures, NamesAndLookups) {
  for (int i = 0; i < 3; ++i) {
    TMemoryStream m(PngBytes());
    FStore.AddPicture(m, u"png");
  }
  // The store holds three pictures, so a new one built for it is named with number 4. Naming does
  // not add it: the count is still 3 at the end.
  auto fourth = std::make_unique<TQMVPictureBMP>(&FStore);
  EXPECT_EQ(fourth->IdName(), u"Picture4");
  EXPECT_EQ(fourth->UserName(), u"Picture4.bmp");
  TQMVPicture* p = FStore.Items(1);
  EXPECT_EQ(p->UserName(), u"Picture2.png");
  p->SetRId(u"rId7");
  p->SetTarget(u"media/image2.png");
  EXPECT_EQ(FStore.FindByRId(u"rId7"), p);
  EXPECT_EQ(FStore.FindByTarget(u"media/image2.png"), p);
  EXPECT_EQ(FStore.FindByIdName(u"Picture2"), p);
  EXPECT_EQ(FStore.Find(u"Picture2.png"), p);
  EXPECT_EQ(FStore.Find(p), 1);
  EXPECT_EQ(FStore.FindByIdName(u"picture2"), nullptr);  // case-sensitive
  TMemoryStream m(PngBytes());
  // An id name that is already taken returns the existing picture, and the stream's data is not
  // added.
  EXPECT_EQ(FStore.AddPicture(m, u"png", u"Picture2"), p);
  EXPECT_EQ(FStore.Count(), 3);
}

TEST_F(Pictures, FilesLoadOnceAndSaveWithTheirExtension) {
  const auto dir = std::filesystem::temp_directory_path() / "wl_pictures_test";
  std::filesystem::create_directories(dir);
  const UString file = U8((dir / "a.png").string());
  WriteFileBytes(ToUtf8(file), PngBytes());
  TQMVPicture* p = FStore.AddPicture(file);
  // Loading the same path again returns the picture already stored.
  EXPECT_EQ(FStore.AddPicture(file), p);
  EXPECT_EQ(FStore.Count(), 1);
  // With true as the second argument, the extension of the picture's type replaces the one given,
  // so out.dat is written as out.png. A raw picture has no extension, which leaves the name "raw."
  // with its dot.
  p->SaveToFile(U8((dir / "out.dat").string()), true);
  EXPECT_EQ(ReadFileBytes((dir / "out.png").string()), PngBytes());
  p->SetOrigType(aptRAW);
  p->SaveToFile(U8((dir / "raw.dat").string()), true);
  EXPECT_TRUE(std::filesystem::exists(dir / "raw."));
  WriteFileBytes((dir / "b.xyz").string(), "x");
  try {
    // For a file an unknown extension throws, whereas the stream overload returns null. Neither
    // this nor the missing file may add an entry, as the count afterwards shows.
    FStore.AddPicture(U8((dir / "b.xyz").string()));
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Unknown picture type \".xyz\"");
  }
  const UString missing = U8((dir / "missing.png").string());
  try {
    FStore.AddPicture(missing);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Can not find picture: " + missing);
  }
  EXPECT_EQ(FStore.Count(), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(Pictures, SharingAndUseCounts) {
  TMemoryStream a(PngBytes()), b(PngBytes());
  TQMVPicture* p1 = FStore.AddPicture(a);
  TQMVPicture* p2 = FStore.AddPicture(b);
  EXPECT_NE(p1, p2);  // adding by stream does not de-duplicate
  EXPECT_TRUE(p1->Equal(*p2));

  TQMVPictures other;
  TMemoryStream c(PngBytes());
  TQMVPicture* src = other.AddPicture(c);
  // The bytes equal those of p1, so p1 itself is returned with one use taken for the caller, who
  // has to release it.
  TQMVPicture* shared = FStore.AddIfNotHas(*src);
  EXPECT_EQ(shared, p1);
  // The use is counted on the stored picture, so it cannot be removed while
  // held; the picture of the other document is not touched.
  EXPECT_EQ(p1->RefCount(), 1);
  EXPECT_EQ(src->RefCount(), 0);
  // Removing a picture in use does nothing: p1 is still at index 0. After the release the same
  // call takes it out and leaves only p2, so p1 must not be used any more.
  FStore.Remove(p1);
  EXPECT_EQ(FStore.Find(p1), 0);
  p1->_Release();
  FStore.Remove(p1);
  EXPECT_EQ(FStore.Count(), 1);
  {
    // The guard takes a use for its scope and gives it back at the end, so Remove has no effect in
    // between.
    TQMVPictureUse use(p2);
    EXPECT_EQ(p2->RefCount(), 1);
    FStore.Remove(p2);
    EXPECT_EQ(FStore.Count(), 1);
  }
  EXPECT_EQ(p2->RefCount(), 0);
}

TEST_F(Pictures, CopiesKeepTheirKind) {
  TQMVPictures other;
  // The length is given because the literal contains zero bytes.
  std::string wmf("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\xA0\x05\xD0\x02\xA0\x05\0\0\0\0\0\0", 22);
  TMemoryStream m(wmf);
  TQMVPicture* meta = other.AddPicture(m);
  ASSERT_FALSE(meta->IsBitmap());
  TQMVPicture* copy = FStore.AddIfNotHas(*meta);
  EXPECT_FALSE(copy->IsBitmap());
  EXPECT_EQ(copy->Width(), 96);
  EXPECT_EQ(copy->OrigType(), aptWMF);
  EXPECT_EQ(copy->Owner(), &FStore);

  TQMVGraphicBMPCanvas* canvas = other.AddCanvas(u"bar1", 20, 10);
  TQMVPicture* cc = FStore.AddIfNotHas(*canvas);
  EXPECT_NE(cc, copy);  // an undrawn canvas shares nothing
  EXPECT_EQ(cc->Width(), 20);
}

TEST_F(Pictures, Canvases) {
  TQMVGraphicBMPCanvas* c = FStore.AddIfNotHas(u"barcode", 30, 12);
  EXPECT_EQ(c->RefCount(), 0);
  EXPECT_EQ(c->Width(), 30);
  EXPECT_EQ(c->Update(), agbcuOnce);
  // An existing canvas is returned at its old size, the 1 x 1 being ignored, and this call takes a
  // use. The first call, which created the canvas, took none.
  EXPECT_EQ(FStore.AddIfNotHas(u"barcode", 1, 1), c);
  EXPECT_EQ(c->RefCount(), 1);
  TMemoryStream m(PngBytes());
  FStore.AddPicture(m, u"png", u"photo");
  try {
    // The name belongs to a PNG picture, which cannot be drawn on, so the call throws instead of
    // returning it or adding a second entry with that name.
    FStore.AddIfNotHas(u"photo", 1, 1);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Picture is not BMP Canvas");
  }
  // 40000 x 40000 is 1.6 billion pixels and is refused. The store must be unchanged by the
  // failure, holding just the canvas and the photo.
  EXPECT_THROW(FStore.AddCanvas(u"huge", 40000, 40000), EQMVError);
  EXPECT_EQ(FStore.Count(), 2);
  EXPECT_EQ(QMVKnownImageFileFormatsFilter(),
            u"Image files(*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*.tif;*.tiff)|*.bmp;*.jpg;*.jpeg;*.wmf;*.emf;*.png;*.tif;*.tiff");
}

}  // namespace
}  // namespace qmv
