/*
 * Checks the clipboard class on top of a store object: format names, the private mark, the sets of
 * allowed formats and the text conversions. Several clipboard objects can view one store, so what
 * one writes the other reads directly. OpenWrite puts the mark into the store, and the setters
 * then add their blocks if the copy set allows the format; the getters ask the paste set in the
 * same way.
 */
#include <gtest/gtest.h>

#include "foundation/linux/QMVPlatformLinux.h"

namespace qmv {
namespace {

TEST(Clipboard, DefaultsAndFormatNames) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  EXPECT_FALSE(cb.OkCopyFormats().Has(acfAnsiText));
  EXPECT_TRUE(cb.OkCopyFormats().Has(acfRTF));
  // Without a mark in the store there is no id to read, which gives -1, while the ids to be
  // written start at 0.
  EXPECT_EQ(cb.ReadId(), -1);
  EXPECT_EQ(cb.WriteId(), 0);
  const std::pair<TQMVClipboardFormat, const char16_t*> names[] = {
      {acfRTF, u"Rich Text Format"}, {acfHTML, u"HTML Format"}, {acfText, u"Unformatted Unicode Text"},
      {acfAnsiText, u"Unformatted Text"}, {acfBitmap, u"Bitmap"}, {acfMetafile, u"Picture (Windows Metafile)"}};
  // Registering a name again returns the number it already has, so equal numbers show that the
  // names agree.
  for (const auto& [f, name] : names) EXPECT_EQ(cb.FormatNumber(f), store.RegisterFormat(name)) << ToUtf8(name);
}

TEST(Clipboard, PrivateMarkRoundTrip) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  EXPECT_FALSE(cb.IsInternal());
  cb.OpenWrite();
  cb.Close();
  const std::string* mark = store.Get(store.RegisterFormat(u"QMV Writer"));
  ASSERT_NE(mark, nullptr);
  // The mark is UTF-16LE text of 18 characters plus a terminating zero: 19 * 2 = 38 bytes. The
  // length is passed because of the embedded zeros, and the literal is split so that no digit
  // after \0 is read as part of an octal escape.
  EXPECT_EQ(*mark, std::string("W\0o\0r\0d\0l\0o\0o\0m\0:\0" "2\0.\0" "0\0" "0\0.\0" "5\0" "3\0:\0" "0\0\0\0", 38));
  EXPECT_EQ(cb.WriteId(), 1);
  TQMVClipboardLinux reader(store);  // another view of the same clipboard
  EXPECT_TRUE(reader.IsInternal());
  EXPECT_EQ(reader.ReadId(), 0);
  cb.OpenWrite();
  EXPECT_TRUE(reader.IsInternal());
  // The mark with the next id is there after OpenWrite alone, before Close.
  EXPECT_EQ(reader.ReadId(), 1);
  // Any mark means this system wrote it; the id is what follows the second
  // ':' (-1 when that is no number).
  const std::pair<const char16_t*, int32_t> marks[] = {
      {u"Wordloom:2.00.53:x", -1}, {u"Wordloom:2.00.50:7", 7}, {u"Wordloom:5", 5}, {u"", -1}};
  for (const auto& [text, id] : marks) {
    std::string bytes;
    // Widens the ASCII text to UTF-16LE, low byte first; the two zero bytes added below end it.
    for (const char16_t* p = text; *p; ++p) bytes += {static_cast<char>(*p), '\0'};
    store.Set(store.RegisterFormat(u"QMV Writer"), bytes + std::string(2, '\0'));
    EXPECT_TRUE(reader.IsInternal()) << ToUtf8(text);
    EXPECT_EQ(reader.ReadId(), id) << ToUtf8(text);
  }
}

TEST(Clipboard, FormatsHonourOkSetsAndStreams) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  cb.OpenWrite();
  TMemoryStream rtf(std::string("{\\rtf1 x}"));
  cb.SetAsStreamRTF(rtf);
  cb.SetAsText(u"h\u00E9llo \u4E16");
  TMemoryStream bmp(std::string("BMxx"));
  TQMVClipboardFormats noBitmap = cb.OkCopyFormats();
  cb.SetOkCopyFormats(noBitmap.Exclude(acfBitmap));
  cb.SetAsStreamBMP(bmp);  // not allowed: nothing happens
  cb.Close();
  const TQMVHasClipboardFormat f = cb.Formats();
  EXPECT_TRUE(f.Fmts[acfRTF]);
  EXPECT_TRUE(f.Fmts[acfText]);
  EXPECT_FALSE(f.Fmts[acfAnsiText]);
  EXPECT_FALSE(f.Fmts[acfBitmap]);
  EXPECT_FALSE(f.Fmts[acfNone]);
  EXPECT_EQ(cb.GetAsStreamBMP(), nullptr);
  auto r = cb.GetAsStreamRTF();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Position(), 0);
  EXPECT_EQ(static_cast<TMemoryStream&>(*r).Bytes(), "{\\rtf1 x}");
  EXPECT_EQ(cb.GetAsText(), u"h\u00E9llo \u4E16");
  auto t = cb.GetAsStreamText();
  ASSERT_NE(t, nullptr);
  // The text leaves as UTF-16LE with its byte-order mark FF FE in front.
  EXPECT_EQ(static_cast<TMemoryStream&>(*t).Bytes().substr(0, 4), std::string("\xFF\xFEh\0", 4));
  TQMVClipboardFormats noRtf = cb.OkPasteFormats();
  cb.SetOkPasteFormats(noRtf.Exclude(acfRTF));
  // The block is still in the store, but a format outside the paste set reads as absent.
  EXPECT_EQ(cb.GetAsStreamRTF(), nullptr);
  // Text streams in: byte-order marks decide, else ANSI.
  TMemoryStream u8(std::string("\xEF\xBB\xBF\xC3\xA9"));
  cb.SetAsStreamText(u8);
  EXPECT_EQ(cb.GetAsText(), u"\u00E9");
  TMemoryStream ansi(std::string("\xE9"));
  cb.SetAsStreamText(ansi);
  EXPECT_EQ(cb.GetAsText(), u"\u00E9");
  cb.SetAsHTML(u"<b>\u00E9</b>");
  // The page comes back without the header that the HTML block carries.
  EXPECT_EQ(cb.GetAsHTML(), u"<b>\u00E9</b>");
  EXPECT_TRUE(cb.HasFormat(u"html format"));
  EXPECT_FALSE(cb.HasFormat(u"Nothing here"));
}

}  // namespace
}  // namespace qmv
