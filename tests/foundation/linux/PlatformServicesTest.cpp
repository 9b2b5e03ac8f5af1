// The platform services behind the foundation's hooks and clipboard object:
// clipboard blocks in the form the desktop clipboard keeps them, the
// "HTML Format" header, URL decoding, file paths as URLs and the font list.
#include <gtest/gtest.h>

#include <set>

#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

std::string Bytes(TStream& s) { return static_cast<TMemoryStream&>(s).Bytes(); }

// "HTML Format" header with the given byte offsets, then Body.
std::string HtmlBlock(const std::string& start, const std::string& end, const std::string& body) {
  return "Version:0.9\r\nStartHTML:" + start + "\r\nEndHTML:" + end + "\r\n" + body;
}

TEST(PlatformServices, TextBlocksAndAnsiFallback) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  cb.OpenWrite();
  cb.SetAsText(u"a\u20AC");
  // Unicode text with its terminating zero, as the desktop keeps it.
  EXPECT_EQ(*store.Get(cb.FormatNumber(acfText)), std::string("a\0\xAC\x20\0\0", 6));
  EXPECT_FALSE(store.Has(cb.FormatNumber(acfAnsiText)));  // not in the copy formats
  TQMVClipboardFormats copy = cb.OkCopyFormats();
  cb.SetOkCopyFormats(copy.Include(acfAnsiText));
  cb.SetAsText(u"\u20AC\u4E16");
  EXPECT_EQ(*store.Get(cb.FormatNumber(acfAnsiText)), std::string("\x80?\0", 3));  // Windows-1252
  // Another program's ANSI text alone is read with the Unicode permission.
  store.Clear();
  store.Set(cb.FormatNumber(acfAnsiText), std::string("\x93quoted\x94\0junk", 13));
  EXPECT_FALSE(cb.OkPasteFormats().Has(acfAnsiText));
  EXPECT_EQ(cb.GetAsText(), u"\u201Cquoted\u201D");
  auto s = cb.GetAsStreamText();
  ASSERT_NE(s, nullptr);
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : UString(u"\u201Cquoted\u201D")) utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(Bytes(*s), utf16);  // no terminator in the stream
  const TQMVClipboardFormats paste = cb.OkPasteFormats();
  TQMVClipboardFormats noText = paste;
  cb.SetOkPasteFormats(noText.Exclude(acfText));
  EXPECT_EQ(cb.GetAsText(), u"");
  EXPECT_EQ(cb.GetAsStreamText(), nullptr);
  // Text streams in by their byte-order mark, big-endian included.
  cb.SetOkPasteFormats(paste);
  TMemoryStream be(std::string("\xFE\xFF\x4E\x16", 4));
  cb.SetAsStreamText(be);
  EXPECT_EQ(cb.GetAsText(), u"\u4E16");
}

TEST(PlatformServices, BitmapBlockIsTheFileWithoutItsHeader) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  TQMVPixels px;
  px.Resize(3, 2);
  for (size_t i = 0; i < px.Data.size(); ++i) px.Data[i] = static_cast<uint8_t>(i * 7 + 1);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) px.Row(y)[x * 4 + 3] = 255;
  const std::string file = EncodeBMP(px);
  TMemoryStream in(file);
  cb.OpenWrite();
  cb.SetAsStreamBMP(in);
  const std::string* dib = store.Get(cb.FormatNumber(acfBitmap));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(*dib, file.substr(14));
  auto out = cb.GetAsStreamBMP();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(*out).substr(0, 2), "BM");
  EXPECT_EQ(Bytes(*out).size(), dib->size() + 14);
  EXPECT_EQ(Bytes(*out), file);

  // A paletted block: the pixels start after the colour table, which the
  // file header must say (not just after the 40-byte header).
  std::string pal(40, '\0');
  pal[0] = 40, pal[4] = 2, pal[8] = 1, pal[12] = 1, pal[14] = 8, pal[32] = 2;  // 2 x 1, 8 bits, 2 colours
  pal += std::string("\x00\x00\xFF\x00" "\xFF\x00\x00\x00", 8);  // red, blue
  pal += std::string("\x01\x00\x00\x00", 4);                   // blue, red
  store.Set(cb.FormatNumber(acfBitmap), pal);
  out = cb.GetAsStreamBMP();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(static_cast<uint8_t>(Bytes(*out)[10]), 14 + 40 + 8);
  const TQMVPixels got = DecodeBMP(Bytes(*out));
  ASSERT_EQ(got.Width, 2);
  EXPECT_EQ(got.Row(0)[0], 0xFF);  // blue first
  EXPECT_EQ(got.Row(0)[6], 0xFF);  // then red

  // A file with a gap before its pixels is stored without it.
  std::string gap = file.substr(0, 54) + std::string(10, 'x') + file.substr(54);
  gap[10] = static_cast<char>(64);
  TMemoryStream gapped(gap);
  cb.SetAsStreamBMP(gapped);
  EXPECT_EQ(*store.Get(cb.FormatNumber(acfBitmap)), file.substr(14));

  store.Set(cb.FormatNumber(acfBitmap), "abc");  // no bitmap block
  EXPECT_EQ(cb.GetAsStreamBMP(), nullptr);
}

TEST(PlatformServices, HtmlFormatOffsetsCountUtf8Bytes) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  // Non-ASCII text before and inside the HTML: character offsets would cut
  // it in the wrong places.
  const std::string html = "<html><body>h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80</body></html>";
  const std::string pad = "<!-- \xC3\xA9\xC3\xA9\xC3\xA9 -->";
  const size_t headerSize = HtmlBlock("0000000000", "0000000000", "").size();
  auto digits = [](size_t v) {
    std::string s = std::to_string(v);
    return std::string(10 - s.size(), '0') + s;
  };
  const size_t start = headerSize + pad.size(), end = start + html.size();
  const std::string block = HtmlBlock(digits(start), digits(end), pad + html + "\r\n\xC3\xA9tail\0");
  const UString want = U8(html);
  struct Case {
    const char* name;
    std::string block;
    UString want;
  };
  const Case cases[] = {
      {"byte offsets", block, want},
      {"end beyond the block", HtmlBlock(digits(headerSize), "0000099999", html), want},
      {"end before start", HtmlBlock(digits(headerSize + 5), digits(headerSize), html), u""},
      {"no offsets", "Version:0.9\r\n  " + html + "  \r\n", want},
      {"offsets not numbers", HtmlBlock("-1", "x", html), want},
      {"no html tag", "<b>\xC3\xA9</b>", u"<b>\u00E9</b>"},
  };
  for (const auto& c : cases) {
    store.Set(cb.FormatNumber(acfHTML), c.block);
    EXPECT_EQ(cb.GetAsHTML(), c.want) << c.name;
  }
  store.Set(cb.FormatNumber(acfHTML), block);
  auto s = cb.GetAsStreamHTML();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Bytes(*s), "\xEF\xBB\xBF" + html);
}

TEST(PlatformServices, HtmlWrittenWithByteOffsets) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  const UString html = u"<html><body>\u00E9<!--StartFragment-->\u4E16\U0001F600<!--EndFragment--></body></html>";
  cb.OpenWrite();
  cb.SetAsHTML(html);
  const std::string block = *store.Get(cb.FormatNumber(acfHTML));
  auto offset = [&](const std::string& key) {
    const size_t at = block.find(key + ":");
    return static_cast<size_t>(std::stoul(block.substr(at + key.size() + 1, 10)));
  };
  EXPECT_EQ(block.substr(offset("StartHTML"), offset("EndHTML") - offset("StartHTML")), ToUtf8(html));
  EXPECT_EQ(block.substr(offset("StartFragment"), offset("EndFragment") - offset("StartFragment")),
            "\xE4\xB8\x96\xF0\x9F\x98\x80");
  EXPECT_EQ(cb.GetAsHTML(), html);
  TMemoryStream raw(std::string("\xEF\xBB\xBF<p>\xC3\xA9</p>"));
  cb.SetAsStreamHTML(raw);
  EXPECT_EQ(cb.GetAsHTML(), u"<p>\u00E9</p>");
  TMemoryStream ready(block);  // an "HTML Format" block is kept as it is
  cb.SetAsStreamHTML(ready);
  EXPECT_EQ(*store.Get(cb.FormatNumber(acfHTML)), block);
}

TEST(PlatformServices, HasFormatByNameRegistersNothing) {
  TQMVClipboardStore store;
  TQMVClipboardLinux cb(store);
  EXPECT_FALSE(cb.HasFormat(u"Never Seen Format"));
  EXPECT_EQ(store.FindFormat(u"never seen format"), 0u);
  cb.OpenWrite();
  EXPECT_TRUE(cb.HasFormat(u"qmv writer"));
  EXPECT_TRUE(cb.HasFormat(cb.MarkFormat()));
}

class PlatformHooks : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(&FLoop); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  TQMVEventLoop FLoop{true};
};

TEST_F(PlatformHooks, DecodeUrlDecodesAndFailsEmpty) {
  UString parts[6];
  auto decode = [&](const UString& url) {
    for (auto& p : parts) p = u"stale";
    return QMVDecodeURL(url, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  };
  ASSERT_TRUE(decode(u"https://J%C3%B6rg:p%40ss@ex.example/a%20b/%E4%B8%96?q=%41#f"));
  const UString want[6] = {u"https", u"ex.example", u"J\u00F6rg", u"p@ss", u"/a b/\u4E16", u"?q=A#f"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(parts[i], want[i]) << i;
  // Failures leave all six empty: no scheme, a bad port, a part longer than
  // its capacity (host 256, path 2048 characters with the terminating zero).
  for (const UString& bad : {UString(u"no scheme"), UString(u"http://h:99999/"),
                             u"http://" + UString(256, u'h') + u"/", u"http://h/" + UString(2047, u'p')}) {
    EXPECT_FALSE(decode(bad)) << ToUtf8(bad.substr(0, 20));
    for (const auto& p : parts) EXPECT_EQ(p, u"");
  }
  EXPECT_TRUE(decode(u"http://" + UString(255, u'h') + u"/"));
}

TEST_F(PlatformHooks, PathToUrlFillsItsResult) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"/tmp/out/Pict1.png", u"file:///tmp/out/Pict1.png"},
      {u"/tmp/a b/\u00E9.png", u"file:///tmp/a%20b/%C3%A9.png"},
      {u"Pict1.png", u"Pict1.png"},  // a bare name stays a reference beside the document
      {u"images/Pict 2.jpg", u"images/Pict%202.jpg"},
      {u"c:evil.png", u"c%3Aevil.png"},  // never read as a scheme
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(QMVPathToUrl(path), url) << ToUtf8(path);
}

TEST_F(PlatformHooks, FontListHasEachFamilyOnce) {
  TStringList list;
  QMVGetAvailableFonts(list);
  ASSERT_GT(list.Count(), 0) << "fontconfig finds no fonts";
  std::set<UString> seen;
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_FALSE(list[i].empty());
    EXPECT_NE(list[i][0], u'@');
    EXPECT_TRUE(seen.insert(AnsiLowerCase(list[i])).second) << ToUtf8(list[i]);
  }
  EXPECT_TRUE(seen.count(u"liberation sans"));
}

}  // namespace
}  // namespace qmv
