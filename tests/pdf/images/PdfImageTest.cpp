// Image XObjects in documents: every kind of picture, read back by
// pdfimages (sizes, colour spaces, pixels), JPEG data passed through,
// equal pictures stored once.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "pdf/images/PdfImage.h"
#include "platform/images/QMVDib.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "tests/pdf/PdfPeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
using pdftest::Sh;

namespace {

// The bytes come back as a std::string, which may hold NULs, so binary streams can be searched
// with find.
std::string SaveToString(TPdfDocument& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.Bytes();
}

// The compression field at offset 16 is left at 0, which means uncompressed rows. The unnamed
// namespace keeps this function apart from the one of the same name in the other image test.
std::string Info(int32_t W, int32_t H, uint16_t Bpp, const std::vector<uint32_t>& Palette = {}) {
  std::string s(40, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
  };
  put32(0, 40), put32(4, uint32_t(W)), put32(8, uint32_t(H));
  s[12] = 1, s[14] = char(Bpp);
  put32(32, uint32_t(Palette.size()));
  for (uint32_t c : Palette)
    for (int i = 0; i < 4; ++i) s += char(c >> (8 * i));
  return s;
}

// The 3 x 2 picture of known colours: top row red, green, blue; bottom row
// yellow, white, black. As BGRA pixels.
TQMVPixels Asymmetric() {
  TQMVPixels px;
  px.Resize(3, 2);
  // Written as red, green, blue from the high byte down. No two colours are equal, so a flip, a
  // mirrored row or swapped channels changes the result.
  const uint32_t rgb[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF, 0x000000};
  for (int i = 0; i < 6; ++i) {
    // The low byte is blue and goes first: 0xFF0000 is stored as 00 00 FF, followed by the alpha
    // byte.
    px.Data[size_t(i) * 4] = uint8_t(rgb[i]);
    px.Data[size_t(i) * 4 + 1] = uint8_t(rgb[i] >> 8);
    px.Data[size_t(i) * 4 + 2] = uint8_t(rgb[i] >> 16);
    // Fully opaque, so the picture gets no soft mask, and the comparison with the decoded PNG
    // further down can include the alpha bytes.
    px.Data[size_t(i) * 4 + 3] = 255;
  }
  return px;
}

}  // namespace

TEST(PdfImage, EveryKindOfPictureReadBackByPdfimages) {
  PDF_REQUIRE_TOOL("pdfimages");
  TPdfDocument doc;
  doc.AddPage();
  float x = 20;
  // Steps 70 to the right for boxes 60 wide. The box is static so that the returned pointer stays
  // valid after the lambda ends, but the next call overwrites it; use one result before asking for
  // another.
  auto box = [&]() {
    static TPdfBox b;
    b = PdfBox(x, 700, 60, 40);
    x += 70;
    return &b;
  };
  // 24-bit picture of known colours.
  PdfCreateOrGetImage(doc, PdfImageBitsFromPixels(Asymmetric()), std::nullopt, box());
  // Palette bitmaps of 1, 4 and 8 bits.
  PdfCreateOrGetImage(doc, PdfImageBitsFromDib(QMVReadDib(Info(2, 1, 1, {0x000000, 0xFF0000}), std::string("\x40\0\0\0", 4))),
                      std::nullopt, box());
  PdfCreateOrGetImage(doc, PdfImageBitsFromDib(QMVReadDib(Info(2, 1, 4, std::vector<uint32_t>(16, 0x00FF00)), std::string("\x12\0\0\0", 4))),
                      std::nullopt, box());
  PdfCreateOrGetImage(doc, PdfImageBitsFromDib(QMVReadDib(Info(2, 1, 8, {0x0000FF, 0x123456}), std::string("\1\0\0\0", 4))),
                      std::nullopt, box());
  // 32-bit with alpha: a soft mask.
  TQMVPixels alpha = Asymmetric();
  // Byte 3 is the alpha of the top left pixel. One transparent pixel is enough to give this
  // picture a second row, the smask, in the list below.
  alpha.Data[3] = 0;
  PdfCreateOrGetImage(doc, PdfImageBitsFromPixels(alpha), std::nullopt, box());
  // A transparent colour: a colour-key mask.
  PdfCreateOrGetImage(doc, PdfImageBitsFromPixels(Asymmetric()), 0xFFFFFF, box());
  // JPEG data of each kind.
  for (const char* f : {"grey.jpg", "rgb.jpg", "cmyk.jpg", "progressive.jpg", "arithmetic.jpg"})
    EXPECT_FALSE(PdfCreateOrGetJpegImage(doc, ReadFileBytes(wltest::FixturePath(std::string("images/") + f)), box()).empty()) << f;
  const std::string path = pdftest::TempPath("images.pdf");
  doc.SaveToFile(path);
  EXPECT_EQ(Sh("qpdf --check " + path).rc, 0);

  // page num type width height color comp bpc enc interp object ID ...
  const auto list = Sh("pdfimages -list " + path);
  // Keeps the rows of page 1, which drops the heading lines, and squeezes runs of spaces so that
  // the expected texts don't depend on column widths.
  std::vector<std::string> rows;
  std::istringstream in(list.out);
  for (std::string row; std::getline(in, row);)
    if (std::regex_search(row, std::regex("^ +1 +[0-9]+ "))) rows.push_back(std::regex_replace(row, std::regex(" +"), " "));
  // Eleven calls give twelve rows because the picture with alpha takes numbers 4 and 5. Bitmaps of
  // 1 and 4 bits are listed with 8 bits since their indexes were widened to bytes. The arithmetic
  // JPEG is listed as "image", not "jpeg": it is stored as pixels.
  const std::vector<std::string> expected = {
      " 1 0 image 3 2 rgb 3 8 image",   " 1 1 image 2 1 index 1 8 image", " 1 2 image 2 1 index 1 8 image",
      " 1 3 image 2 1 index 1 8 image", " 1 4 image 3 2 rgb 3 8 image",   " 1 5 smask 3 2 gray 1 8 image",
      " 1 6 image 3 2 rgb 3 8 image",   " 1 7 image 16 8 gray 1 8 jpeg",  " 1 8 image 16 8 rgb 3 8 jpeg",
      " 1 9 image 16 8 cmyk 4 8 jpeg",  " 1 10 image 16 8 rgb 3 8 jpeg",  " 1 11 image 16 8 rgb 3 8 image",
  };
  // Must stop the test on a mismatch, as the loop below indexes both lists by the same number.
  ASSERT_EQ(rows.size(), expected.size()) << list.out;
  // Compares just the start of each row; the columns behind it hold such things as object numbers,
  // which may change with the writer.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].substr(0, expected[i].size()), expected[i]) << list.out;

  // The known colours come back in their places.
  const std::string root = pdftest::TempPath("img");
  ASSERT_EQ(Sh("pdfimages -png -f 1 -l 1 " + path + " " + root).rc, 0);
  // The suffix 000 is the image number in the list, here the first picture.
  const TQMVPixels back = DecodePNG(ReadFileBytes(root + "-000.png"));
  ASSERT_EQ(back.Width, 3);
  ASSERT_EQ(back.Height, 2);
  EXPECT_EQ(back.Data, Asymmetric().Data);
  // The JPEG passes through byte for byte.
  ASSERT_EQ(Sh("pdfimages -j -f 1 -l 1 " + path + " " + root).rc, 0);
  // Number 8 is rgb.jpg in the list above. Adding a picture before the JPEG files shifts this
  // number.
  EXPECT_EQ(ReadFileBytes(root + "-008.jpg"), ReadFileBytes(wltest::FixturePath("images/rgb.jpg")));
}

TEST(PdfImage, EqualPicturesAreStoredOnce) {
  TPdfDocument doc;
  doc.AddPage();
  const TPdfImageBits a = PdfImageBitsFromPixels(Asymmetric());
  TQMVPixels other = Asymmetric();
  // Changes the lowest bit of one blue byte, from 0 to 1, so that reuse has to depend on the exact
  // pixels and not on size or kind.
  other.Data[0] ^= 1;
  const std::string n1 = PdfCreateOrGetImage(doc, a);
  EXPECT_EQ(n1, "WlImg0");
  EXPECT_EQ(PdfCreateOrGetImage(doc, a), n1);
  EXPECT_EQ(PdfCreateOrGetImage(doc, PdfImageBitsFromPixels(other)), "WlImg1");
  EXPECT_EQ(PdfCreateOrGetImage(doc, a, 0xFFFFFF), "WlImg2");  // a mask makes it another image
  const std::string jpeg = ReadFileBytes(wltest::FixturePath("images/rgb.jpg"));
  EXPECT_EQ(PdfCreateOrGetJpegImage(doc, jpeg), PdfCreateOrGetJpegImage(doc, jpeg));
  // Three bitmap images (the picture, its changed copy, the masked one) and one JPEG. The repeated
  // calls have added nothing.
  EXPECT_EQ(doc.XObjectCount(), 4);
  // Data that is no JPEG is answered with an empty name, not with an exception.
  EXPECT_EQ(PdfCreateOrGetJpegImage(doc, "not a jpeg at all, really not"), "");
  doc.SetForceNoBitmapReuse(true);
  // With reuse switched off, bits that are already stored get a new name.
  EXPECT_NE(PdfCreateOrGetImage(doc, a), n1);
}

TEST(PdfImage, ExactEntriesAndPdfAHasNoSoftMask) {
  TPdfDocument doc;
  // Without compression the dictionary and the pixel bytes can be found in the file as they are.
  doc.SetCompressionMethod(cmNone);
  doc.AddPage();
  TQMVPixels px;
  px.Resize(2, 1);
  px.Data = {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF};  // blue, then red
  // The key colour becomes a lowest and a highest value for each component, so white gives 255 six
  // times. It is written although neither pixel is white.
  PdfCreateOrGetImage(doc, PdfImageBitsFromPixels(px), 0xFFFFFF);
  const std::string pdf = SaveToString(doc);
  EXPECT_NE(pdf.find("/Type/XObject/Subtype/Image/ColorSpace/DeviceRGB/Mask[255 255 255 255 255 255]/Width 2/Height 1/BitsPerComponent 8"),
            std::string::npos)
      << pdf;
  // The length 23 is 7 for "stream" and its line end, 6 for two pixels and 10 for the end. Blue,
  // then red, is 00 00 FF, FF 00 00.
  EXPECT_NE(pdf.find(std::string("stream\n\0\0\xFF\xFF\0\0\nendstream", 23)), std::string::npos);

  TPdfDocument pdfa(false, 0, true);
  pdfa.SetCompressionMethod(cmNone);
  pdfa.AddPage();
  // Alpha 0 leaves nothing of the blue, so the first pixel is expected as FF FF FF while the
  // opaque red stays FF 00 00.
  px.Data[3] = 0;  // a transparent blue pixel: put on white
  PdfCreateOrGetImage(pdfa, PdfImageBitsFromPixels(px));
  const std::string a = SaveToString(pdfa);
  EXPECT_EQ(a.find("/SMask"), std::string::npos);
  EXPECT_NE(a.find(std::string("stream\n\xFF\xFF\xFF\xFF\0\0\nendstream", 23)), std::string::npos);
}
