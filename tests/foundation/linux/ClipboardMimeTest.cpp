// The clipboard's blocks as a desktop's MIME types, both ways, and the bound
// on what another program may hand over.
#include <gtest/gtest.h>

#include "foundation/linux/QMVClipboardMime.h"
#include "platform/io/QMVStream.h"

namespace qmv {
namespace {

TEST(ClipboardMime, CopiesOfferEveryFormatAndConvertEach) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  cb.OpenWrite();
  cb.SetAsText(u"caf\u00e9 \U0001F600");
  cb.SetAsHTML(u"<html><body><!--StartFragment--><b>caf\u00e9</b><!--EndFragment--></body></html>");
  TMemoryStream rtf(std::string("{\\rtf1 {\\b x}}"));
  cb.SetAsStreamRTF(rtf);
  cb.Close();
  EXPECT_EQ(QMVClipboardMimeTypes(cb), (std::vector<std::string>{kMimeRTF, kMimeHTML, kMimeText}));
  EXPECT_EQ(QMVClipboardExport(cb, kMimeText), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(QMVClipboardExport(cb, kMimeRTF), "{\\rtf1 {\\b x}}");
  // text/html is the page itself, without the "HTML Format" header.
  const std::string html = QMVClipboardExport(cb, kMimeHTML);
  EXPECT_EQ(html.rfind("<html>", 0), 0u) << html;
  EXPECT_NE(html.find("<b>caf\xc3\xa9</b>"), std::string::npos);
  EXPECT_EQ(QMVClipboardExport(cb, kMimePNG), "");
  EXPECT_EQ(QMVClipboardExport(cb, "image/jpeg"), "");
}

TEST(ClipboardMime, PastesFromOtherProgramsBecomeBlocks) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  struct Case {
    const char* mime;
    std::string bytes;
    TQMVClipboardFormat format;
  } cases[] = {
      {kMimeText, "plain \xc3\xa9", acfText},
      {kMimeRTF, "{\\rtf1 {\\i y}}", acfRTF},
      {kMimeHTML, "<p>para</p>", acfHTML},
      // A block that already has the header is kept as it is.
      {kMimeHTML, "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\n<p>b</p>", acfHTML},
  };
  for (const Case& c : cases) {
    store.Clear();
    ASSERT_EQ(QMVClipboardImport(cb, c.mime, c.bytes), TQMVMimeImport::miStored) << c.mime;
    EXPECT_TRUE(cb.Formats().Fmts[c.format]) << c.mime;
    // Not marked as this program's own copy.
    EXPECT_FALSE(cb.IsInternal());
  }
  store.Clear();
  QMVClipboardImport(cb, kMimeText, "plain \xc3\xa9");
  EXPECT_EQ(cb.GetAsText(), u"plain \u00e9");
  store.Clear();
  QMVClipboardImport(cb, kMimeHTML, "<p>para</p>");
  const std::string* block = store.Get(cb.FormatNumber(acfHTML));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->rfind("Version:", 0), 0u);
  EXPECT_NE(cb.GetAsHTML().find(u"<p>para</p>"), UString::npos);
  EXPECT_EQ(QMVClipboardImport(cb, "application/x-unknown", "x"), TQMVMimeImport::miUnknown);
}

TEST(ClipboardMime, PicturesGoThroughTheBitmapBlock) {
  // A 2 x 1 picture: PNG in, bitmap block, PNG out with the same pixels.
  TQMVBitmapLinux bmp;
  bmp.SetPixSize(2, 1);
  uint8_t* row = bmp.GetScanline(0);
  const uint8_t px[8] = {0, 0, 255, 255, 255, 0, 0, 255};  // red, blue (B, G, R, A)
  std::copy(px, px + 8, row);
  TMemoryStream png;
  bmp.SaveToStream(png, aptPNG);
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  ASSERT_EQ(QMVClipboardImport(cb, kMimePNG, png.Bytes()), TQMVMimeImport::miStored);
  EXPECT_TRUE(cb.Formats().Fmts[acfBitmap]);
  EXPECT_EQ(QMVClipboardMimeTypes(cb), std::vector<std::string>{kMimePNG});
  TMemoryStream back(QMVClipboardExport(cb, kMimePNG));
  TQMVBitmapLinux again;
  again.LoadFromStream(back, aptPNG);
  ASSERT_EQ(again.GetPixWidth(), 2);
  ASSERT_EQ(again.GetPixHeight(), 1);
  EXPECT_TRUE(std::equal(px, px + 8, again.GetScanline(0)));
  // Bytes that are no picture are refused and leave the block as it was.
  EXPECT_EQ(QMVClipboardImport(cb, kMimePNG, "\x89PNG\r\n\x1a\n broken"), TQMVMimeImport::miUnreadable);
  EXPECT_TRUE(cb.Formats().Fmts[acfBitmap]);
}

TEST(ClipboardMime, SixtyFourMegabytesAndNotOneByteMore) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  std::string bytes(kClipboardMimeLimit, 'a');
  EXPECT_EQ(QMVClipboardImport(cb, kMimeRTF, bytes), TQMVMimeImport::miStored);
  ASSERT_NE(store.Get(cb.FormatNumber(acfRTF)), nullptr);
  EXPECT_EQ(store.Get(cb.FormatNumber(acfRTF))->size(), kClipboardMimeLimit);
  store.Clear();
  bytes.push_back('a');
  EXPECT_EQ(QMVClipboardImport(cb, kMimeRTF, bytes), TQMVMimeImport::miTooLarge);
  EXPECT_EQ(store.Get(cb.FormatNumber(acfRTF)), nullptr);
}

}  // namespace
}  // namespace qmv
