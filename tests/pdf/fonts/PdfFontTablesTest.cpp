// Font tables of the PDF engine over real fonts: character maps and widths
// against FreeType, standard font metrics, faces cut out of collections,
// subsets, and the texts written for width arrays and ToUnicode maps.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "pdf/fonts/PdfFontSubset.h"
#include "pdf/fonts/PdfStdFonts.h"
#include "pdf/fonts/PdfTTF.h"
#include "platform/QMVError.h"
#include "platform/fonts/QMVFontFace.h"
#include "platform/fonts/QMVFontFiles.h"

using namespace qmv;

namespace {

// A match that carries another family name counts as not installed, so the fixed widths the tests
// expect are not compared with those of a substitute font. The result is null in that case, and
// callers skip or move on.
std::unique_ptr<TQMVFontFace> OpenFamily(const char16_t* Family, bool Bold = false, bool Italic = false) {
  TQMVFontFile f;
  if (!QMVMatchFontFile(Family, Bold, Italic, f) || !SameText(U8(f.Family), Family)) return nullptr;
  return TQMVFontFace::OpenFile(f.Path, f.Index);
}

// This expands to two statements, and GTEST_SKIP returns from the function it stands in. It
// belongs in the body of the test itself: in a helper it would leave the helper and let the test
// run on with a null face.
#define REQUIRE_FONT(var, family)                                   \
  auto var = OpenFamily(family);                                    \
  if (!var) GTEST_SKIP() << "font not installed: " << ToUtf8(family)

}  // namespace

// The comparison runs both ways: first the characters of the map are looked up in FreeType, then
// the characters FreeType lists are looked up in the map. Without the second pass a map that
// dropped characters would still agree. Differences in the first pass are counted, so a font with
// many of them gives one failure instead of thousands.
TEST(PdfTTF, WidthsAndGlyphsAgreeWithFreeTypeForEveryCharacter) {
  for (const char16_t* family : {u"Liberation Serif", u"Liberation Mono", u"DejaVu Sans", u"Carlito"}) {
    auto face = OpenFamily(family);
    if (!face) continue;
    TPdfTTF ttf(*face);
    FT_Face ft = face->Face();
    ASSERT_FALSE(ttf.Chars().empty()) << ToUtf8(family);
    EXPECT_EQ(ttf.UnitsPerEm(), ft->units_per_EM);
    int mismatches = 0;
    for (size_t i = 0; i < ttf.Chars().size(); ++i) {
      const uint16_t ch = ttf.Chars()[i];
      const TUsedWide u = ttf.Used()[i];
      const FT_UInt glyph = FT_Get_Char_Index(ft, ch);
      // The closing segment of a format 4 map puts 0xFFFF itself into Chars(), as the counts in
      // the format 4 cases further down show. It is no real character, so its glyph is not
      // compared.
      if (ch != 0xFFFF && u.Glyph != glyph) ++mismatches;
      // Characters without a glyph have width 0 in this table, while glyph 0 of the font may well
      // have an advance. Comparing the two would report false mismatches.
      if (u.Glyph == 0) continue;
      ASSERT_EQ(FT_Load_Glyph(ft, u.Glyph, FT_LOAD_NO_SCALE), 0);
      // nearbyint does the rounding, halves going to the even number in the default mode, and
      // lround then merely converts to an integer. An advance of 128 units in an em of 2048 is
      // 62.5 thousandths and gives 62, where lround alone would give 63.
      const long expected = std::lround(std::nearbyint(ft->glyph->metrics.horiAdvance * 1000.0 / ft->units_per_EM));
      if (u.Width != expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << ToUtf8(family);
    // Every character FreeType finds is in the map.
    FT_UInt g = 0;
    // FreeType reports the end of the map through the glyph index, which becomes 0, and not
    // through the character code. That is why the loop tests g.
    for (FT_ULong c = FT_Get_First_Char(ft, &g); g != 0; c = FT_Get_Next_Char(ft, c, &g)) {
      // Find takes 16-bit characters. A code above U+FFFF would be cut down by the cast and looked
      // up as an unrelated character.
      if (c <= 0xFFFF) {
        EXPECT_GE(ttf.Find(uint16_t(c)), 0) << ToUtf8(family) << " U+" << std::hex << c;
      }
    }
  }
}

TEST(PdfTTF, WidthIsAdvanceTimes1000OverUnitsPerEmRounded) {
  REQUIRE_FONT(face, u"Liberation Serif");
  TPdfTTF ttf(*face);
  ASSERT_EQ(ttf.UnitsPerEm(), 2048);
  // "A" advances 1479 units (722.17), the space 512 (250).
  const int a = ttf.Find(u'A');
  ASSERT_GE(a, 0);
  EXPECT_EQ(ttf.Used()[a].Width, 722);
  EXPECT_EQ(ttf.Used()[ttf.Find(u' ')].Width, 250);
  // A glyph past the font gives 0.
  EXPECT_EQ(ttf.GlyphWidth(70000), 0);
}

// The tables are built by hand with just the fields the widths need, all big-endian: the em size
// at bytes 18 and 19 of head, the number of metrics at bytes 34 and 35 of hhea, and four bytes per
// metric in hmtx, the advance first. The empty cmap is accepted, since widths by glyph number need
// no characters.
TEST(PdfTTF, AnEmOf1000UnitsIsNotShifted) {
  // A shift by the highest bit of the em size is right only for powers of
  // two: with 1000 units it would divide by 512.
  std::string head(54, '\0'), hhea(36, '\0'), hmtx(8, '\0');
  // 1000 is 0x03E8, so byte 18 gets 0x03 and byte 19 gets 0xE8.
  head[18] = char(1000 >> 8), head[19] = char(1000 & 0xFF);
  hhea[35] = 2;                           // two metrics
  hmtx[0] = char(600 >> 8), hmtx[1] = char(600 & 0xFF);
  hmtx[4] = char(333 >> 8), hmtx[5] = char(333 & 0xFF);
  // The font has three glyphs but two metrics, so glyph 2 lies inside the font and past the end of
  // hmtx. That is the case the second expectation is about.
  TPdfTTF ttf("", head, hhea, hmtx, 3, false, "raw");
  EXPECT_EQ(ttf.GlyphWidth(1), 333);  // 333 x 1000 >> 9 would be 650
  EXPECT_EQ(ttf.GlyphWidth(2), 333);  // past numberOfHMetrics: the last advance
}

// Kept to its low 16 bits, 4,095,938 would become 32706, a number that looks like a plausible
// width. Stopping at the limit keeps the result recognisably huge.
TEST(PdfTTF, AWidthPastSixtyFiveEmsStopsThere) {
  // 65535 units over an em of 16 is 4,095,938 thousandths: more than the
  // 16-bit width holds, so it stops at the largest one.
  std::string head(54, '\0'), hhea(36, '\0'), hmtx(4, '\0');
  head[19] = 16;
  hhea[35] = 1;
  hmtx[0] = char(0xFF), hmtx[1] = char(0xFF);
  TPdfTTF ttf("", head, hhea, hmtx, 1, false, "raw");
  EXPECT_EQ(ttf.GlyphWidth(0), 65535);
}

namespace {

// A cmap with one format 4 subtable for platform 3 encoding Enc, segments
// (start, end, delta, rangeOffset) and a glyph array.
struct TSeg {
  // End belongs to the segment. Delta is added modulo 65536, so a shift downwards is written as
  // uint16_t(-0x40). Range is 0 when the glyph comes from Delta alone; otherwise it is a distance
  // in bytes from the place of this very Range word to the glyph of Start.
  uint16_t Start, End, Delta, Range;
};
// The segments are written as given, without sorting or checking, so that the cases can describe
// broken tables. A well-formed list must bring its own closing segment for 0xFFFF.
std::string Cmap(uint16_t Enc, const std::vector<TSeg>& Segs, const std::vector<uint16_t>& Glyphs = {}) {
  std::string s;
  auto w16 = [&](uint16_t v) {
    s += char(v >> 8);
    s += char(v & 0xFF);
  };
  // Version 0, one encoding record, platform 3, the encoding, and a 32-bit offset written as two
  // words. The subtable starts at 12, right behind the 4 bytes of header and 8 of record.
  w16(0), w16(1), w16(3), w16(Enc), w16(0), w16(12);
  const size_t n = Segs.size();
  // The length is 14 bytes of header, 2 of padding after the end codes, 8 per segment and 2 per
  // glyph: two segments without glyphs make 32. The segment count is stored doubled. The three
  // search fields after it stay 0, and the cases that load show that the reader gets by without
  // them.
  w16(4), w16(uint16_t(16 + n * 8 + Glyphs.size() * 2)), w16(0), w16(uint16_t(n * 2)), w16(0), w16(0), w16(0);
  // The format keeps four parallel arrays, not one record per segment, and the padding word sits
  // between the ends and the starts. Range must come last, directly before the glyphs, because its
  // offsets reach forward into them.
  for (auto& g : Segs) w16(g.End);
  w16(0);
  for (auto& g : Segs) w16(g.Start);
  for (auto& g : Segs) w16(g.Delta);
  for (auto& g : Segs) w16(g.Range);
  for (auto g : Glyphs) w16(g);
  return s;
}
// An em of 2048 units is 0x0800, so setting the high byte is enough.
std::string Head() {
  std::string h(54, '\0');
  h[18] = char(2048 >> 8);
  return h;
}
// With a single metric, glyphs past the first share its advance. Whatever glyph a case below maps
// to, other than 0, is therefore 500 wide: 1024 x 1000 / 2048.
std::string Hhea() {
  std::string h(36, '\0');
  h[35] = 1;
  return h;
}
// The length is passed because the text holds zero bytes, at which a plain literal would end.
std::string Hmtx() { return std::string("\x04\x00\x00\x00", 4); }  // 1024 units

}  // namespace

// The constructor has three outcomes for a cmap: a map, a map with single characters sent to glyph
// 0, or an error for the whole table. The cases fix which defect leads to which. The font has 10
// glyphs throughout.
TEST(PdfTTF, FormatFourReadsAreBoundedAndChecked) {
  struct TCase {
    const char* Name;
    std::string Cmap;
    bool Throws;
    // The closing segment adds one: 0x41 to 0x43 are three characters and 0xFFFF makes the fourth.
    int Chars;           // characters in the map
    uint16_t Ch, Glyph;  // one lookup
  };
  // Delta: 0x42 - 0x40 = 2. Range 4: from the first Range word, two bytes lead to the second word
  // and four to the first glyph, so 0x41 gets 5 and 0x42 gets 6. Delta 500 takes 0x41 to 565, past
  // the 10 glyphs. The cut at 30 bytes falls right behind the two end codes (12 + 14 + 4), before
  // the starts. The cut encoding records announce nine and hold less than one. A subtable offset
  // past the table leaves the map empty instead of raising.
  const TCase cases[] = {
      {"delta segment", Cmap(1, {{0x41, 0x43, uint16_t(-0x40), 0}, {0xFFFF, 0xFFFF, 1, 0}}), false, 4, 0x42, 2},
      {"range segment", Cmap(1, {{0x41, 0x42, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {5, 6}), false, 3, 0x42, 6},
      {"range past the table gives glyph 0", Cmap(1, {{0x41, 0x42, 0, 400}, {0xFFFF, 0xFFFF, 1, 0}}), false, 3, 0x41, 0},
      {"glyph past the font gives 0", Cmap(1, {{0x41, 0x41, 500, 0}, {0xFFFF, 0xFFFF, 1, 0}}), false, 2, 0x41, 0},
      {"symbol map", Cmap(0, {{0xF041, 0xF041, uint16_t(-0xF040), 0}, {0xFFFF, 0xFFFF, 1, 0}}), false, 2, 0xF041, 1},
      {"overlapping segments", Cmap(1, {{0x41, 0x50, 0, 0}, {0x45, 0x60, 0, 0}}), true, 0, 0, 0},
      {"start after end", Cmap(1, {{0x50, 0x41, 0, 0}}), true, 0, 0, 0},
      {"arrays cut off", Cmap(1, {{0x41, 0x42, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}}).substr(0, 30), true, 0, 0, 0},
      {"encoding records cut off", std::string("\0\0\0\x09\0\x03", 6), true, 0, 0, 0},
      {"no segments", Cmap(1, {}), true, 0, 0, 0},
      {"offset past the table", std::string("\0\0\0\x01\0\x03\0\x01\0\0\xFF\xFF", 12), false, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Throws) {
      // A try block instead of EXPECT_THROW, because the text matters too: it names the table and
      // the font name given as the last argument.
      try {
        TPdfTTF ttf(c.Cmap, Head(), Hhea(), Hmtx(), 10, false, "Broken");
        ADD_FAILURE() << "no error";
      } catch (const EQMVError& e) {
        EXPECT_STREQ(e.what(), "Font table is malformed: cmap (Broken)");
      }
      continue;
    }
    TPdfTTF ttf(c.Cmap, Head(), Hhea(), Hmtx(), 10, false, "Broken");
    EXPECT_EQ(int(ttf.Chars().size()), c.Chars);
    if (c.Chars == 0) continue;
    const int i = ttf.Find(c.Ch);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ttf.Used()[i].Glyph, c.Glyph);
    // Glyph 0 counts as no glyph and is given width 0, although hmtx holds 1024 units for it.
    EXPECT_EQ(ttf.Used()[i].Width, c.Glyph ? 500 : 0);
  }
  // The em size is at byte 18 of head, so ten bytes cannot supply it. This raises even with an
  // empty cmap, which is no error by itself.
  EXPECT_THROW(TPdfTTF("", std::string(10, '\0'), Hhea(), Hmtx(), 1, false, "x"), EQMVError);
}

// The width arrays start at the space, so a character of WinAnsi is found at its code less 32, as
// in times['A' - 32].
TEST(PdfStdFonts, PublishedWidthsOfTheStandardFonts) {
  const uint16_t* times = PdfStandardFontWidths(PdfStandardFontIndex("Times-Roman"));
  ASSERT_NE(times, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(times, times + 4), (std::vector<uint16_t>{250, 333, 408, 500}));
  const uint16_t* helv = PdfStandardFontWidths(PdfStandardFontIndex("Helvetica"));
  EXPECT_EQ(std::vector<uint16_t>(helv, helv + 4), (std::vector<uint16_t>{278, 278, 355, 556}));
  // The same pointer, not just equal numbers: the slanted face has the upright one's widths and
  // shares its array.
  EXPECT_EQ(helv, PdfStandardFontWidths(PdfStandardFontIndex("Helvetica-Oblique")));
  // Courier has no array, its characters all being 600 wide. Callers have to expect null from a
  // valid index too.
  EXPECT_EQ(PdfStandardFontWidths(PdfStandardFontIndex("Courier-Bold")), nullptr);
  EXPECT_EQ(times['A' - 32], 722);
  EXPECT_EQ(times[0xE9 - 32], 444);  // eacute
  EXPECT_EQ(times[0x80 - 32], 500);  // Euro
  EXPECT_EQ(PdfStandardFontWidths(PdfStandardFontIndex("Times-Bold"))['A' - 32], 722);
  EXPECT_EQ(PdfStandardFontWidths(PdfStandardFontIndex("Helvetica-Bold"))['i' - 32], 278);
  EXPECT_EQ(PdfStandardFontAscent(0), 891);
  EXPECT_EQ(PdfStandardFontDescent(8), -300);
  // Names are matched whole: a family name without its style is not one of the twelve and gives
  // -1.
  EXPECT_EQ(PdfStandardFontIndex("Times"), -1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(PdfStandardFontIndex(PdfStandardFontName(i)), i);
}

TEST(PdfFontFace, OneFaceCutOutOfACollection) {
  TQMVFontFile f;
  // The path is checked as well, since the family may be installed as a plain font file, from
  // which no face could be cut.
  if (!QMVMatchFontFile(u"WenQuanYi Zen Hei Mono", false, false, f) || f.Path.find(".ttc") == std::string::npos)
    GTEST_SKIP() << "no font collection installed";
  auto face = TQMVFontFace::OpenFile(f.Path, f.Index);
  ASSERT_TRUE(face->IsCollection());
  ASSERT_GE(face->FaceCount(), 2);
  const std::string single = face->SingleFontFile();
  EXPECT_LT(single.size(), face->FileBytes().size());
  auto alone = TQMVFontFace::OpenMemory(single, 0);
  EXPECT_FALSE(alone->IsCollection());
  EXPECT_EQ(alone->FaceCount(), 1);
  EXPECT_EQ(alone->PostScriptName(), face->PostScriptName());
  EXPECT_EQ(alone->GlyphCount(), face->GlyphCount());
  // The glyph numbers must survive the cut, and the hmtx table is compared byte by byte, because
  // widths are looked up by those numbers.
  EXPECT_EQ(FT_Get_Char_Index(alone->Face(), 0x4E2D), FT_Get_Char_Index(face->Face(), 0x4E2D));
  EXPECT_EQ(alone->Table(QMVTag("hmtx")), face->Table(QMVTag("hmtx")));
}

TEST(PdfFontFace, UnreadableFontsRaiseClearErrors) {
  EXPECT_THROW(TQMVFontFace::OpenFile("/nonexistent/font.ttf", 0), EQMVError);
  try {
    TQMVFontFace::OpenMemory(std::string(100, 'x'), 0, "junk.ttf");
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Font file is not usable: junk.ttf");
  }
  // The collection header is complete: the tag, version 1.0, one face, and its offset 16, which is
  // exactly where the header ends. The face there has four zero bytes instead of a table
  // directory, so the error must come from reading the face and not from the header.
  std::string ttc = "ttcf";
  ttc += std::string("\0\1\0\0\0\0\0\x01\0\0\0\x10", 12);  // one face at offset 16
  ttc += std::string(4, '\0');
  EXPECT_THROW(TQMVFontFace::OpenMemory(ttc, 0), EQMVError);
}

namespace {

// The first scalable font of fontconfig's own ranking for a sans-serif face
// asked for CodePoint: what the cached answer must equal.
std::string UncachedFontForChar(char32_t CodePoint, bool Bold, bool Italic) {
  FcPattern* pat = FcPatternCreate();
  FcCharSet* want = FcCharSetCreate();
  FcCharSetAddChar(want, CodePoint);
  FcPatternAddCharSet(pat, FC_CHARSET, want);
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before the sort: they apply the user's configuration and fill
  // in the properties left open, and fontconfig ranks by the completed pattern.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  // FcFalse turns trimming off. Trimming drops fonts that add no new characters to those before
  // them, which would change the list being compared.
  FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
  std::string out;
  for (int i = 0; set && i < set->nfont && out.empty(); ++i) {
    FcCharSet* cs = nullptr;
    FcChar8* file = nullptr;
    FcBool scalable = FcTrue;
    int index = 0;
    // The sort ranks fonts by closeness and promises nothing about single properties: the best one
    // may lack the character. Hence the character set is tested here, and scalability below.
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, CodePoint))
      continue;
    // A font that does not state the property passes; one that states it is not scalable is
    // skipped.
    if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    // The file name belongs to the font set, so it is copied before the set is destroyed. A
    // missing index leaves 0, the first face.
    out = std::string(reinterpret_cast<const char*>(file)) + "#" + std::to_string(index);
  }
  if (set) FcFontSetDestroy(set);
  FcPatternDestroy(pat);
  // The pattern holds its own reference to the character set, so the one made here must be
  // released separately.
  FcCharSetDestroy(want);
  return out;
}

}  // namespace

TEST(FontForChar, CachedAnswersAreFontconfigsForEveryStyle) {
  // Latin, Greek, Cyrillic, ideographs, kana, Hangul, Arabic, Devanagari,
  // symbols, a character of the supplementary planes and unassigned ones.
  for (char32_t c : {U'A', U'\u03A9', U'\u0416', U'\u4E2D', U'\u6587', U'\u3042', U'\uAC00', U'\u0628', U'\u0915',
                     U'\u2603', U'\U0001F600', U'\U00020000', U'\uE000', U'\U0010FFFD'})
    for (int style = 0; style < 4; ++style) {
      // Bit 0 of the style is bold and bit 1 is italic: 0 regular, 1 bold, 2 italic, 3 both.
      const bool bold = style & 1, italic = style & 2;
      const std::string expected = UncachedFontForChar(c, bold, italic);
      for (int again = 0; again < 2; ++again) {  // the second answer comes from the cache
        TQMVFontFile f;
        const bool found = QMVMatchFontForChar(c, bold, italic, f);
        // A character without a font has to give "not found" here and an empty string there. f is
        // read only after a match.
        EXPECT_EQ(found ? f.Path + "#" + std::to_string(f.Index) : "", expected)
            << std::hex << uint32_t(c) << " style " << style;
      }
    }
  TQMVFontFile none;
  // 0 and 0x110000, one past the last code point, are turned down.
  EXPECT_FALSE(QMVMatchFontForChar(0, false, false, none));
  EXPECT_FALSE(QMVMatchFontForChar(0x110000, false, false, none));
}

TEST(PdfFontFace, FacesOfOneFileShareOneMappingUntilTheFileIsReplaced) {
  TQMVFontFile serif, mono;
  if (!QMVMatchFontFile(u"Liberation Serif", false, false, serif) ||
      !QMVMatchFontFile(u"Liberation Mono", false, false, mono) || serif.Path == mono.Path)
    GTEST_SKIP() << "Liberation fonts not installed";
  // The process number in the name keeps test runs going on at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("wl_font_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "font.ttf").string();
  std::filesystem::copy_file(serif.Path, path, std::filesystem::copy_options::overwrite_existing);
  auto a = TQMVFontFace::OpenFile(path, 0);
  auto b = TQMVFontFace::OpenFile(path, 0);
  // Equal addresses, not equal contents: two mappings of one file would have the same bytes at
  // different places.
  EXPECT_EQ(a->FileBytes().data(), b->FileBytes().data());  // one mapping for both
  EXPECT_EQ(a->FileBytes().size(), std::filesystem::file_size(serif.Path));
  // The PDF writer's tables of the file are read once for both.
  const auto tablesA = TPdfTTF::OfFile(*a, path);
  EXPECT_EQ(TPdfTTF::OfFile(*b, path), tablesA);
  // Replaced by another font (a new file under the same name): a new face
  // reads the new file, the faces opened before keep theirs intact.
  const std::string serifName = a->PostScriptName();
  // The file is removed first and then created, which leaves the old one alive for the faces that
  // have it mapped. Copying over it in place would change the bytes under them.
  std::filesystem::remove(path);
  std::filesystem::copy_file(mono.Path, path);
  auto c = TQMVFontFace::OpenFile(path, 0);
  EXPECT_NE(c->PostScriptName(), serifName);
  EXPECT_EQ(c->FileBytes().size(), std::filesystem::file_size(mono.Path));
  // ... and its tables, not the old file's.
  const auto tablesC = TPdfTTF::OfFile(*c, path);
  EXPECT_NE(tablesC, tablesA);
  // This tells the two fonts apart without fixed numbers: in a monospaced font "i" is as wide as
  // "W", in the serif font it is not. The tables are asked for under the same path both times, so
  // the path alone cannot be what they are remembered by.
  EXPECT_EQ(tablesC->Used()[size_t(tablesC->Find('i'))].Width, tablesC->Used()[size_t(tablesC->Find('W'))].Width);
  EXPECT_NE(tablesA->Used()[size_t(tablesA->Find('i'))].Width, tablesA->Used()[size_t(tablesA->Find('W'))].Width);
  EXPECT_EQ(a->PostScriptName(), serifName);
  EXPECT_FALSE(a->Table(QMVTag("glyf")).empty());
  // Closed and opened again after every face has gone: mapped anew.
  a.reset();
  b.reset();
  c.reset();
  auto d = TQMVFontFace::OpenFile(path, 0);
  EXPECT_EQ(d->FileBytes().size(), std::filesystem::file_size(mono.Path));
  // The face must go before the file is emptied: reading a mapping whose file has been cut short
  // ends the process with a bus error.
  d.reset();
  std::ofstream(path, std::ios::trunc).close();  // an empty file is no font
  EXPECT_THROW(TQMVFontFace::OpenFile(path, 0), EQMVError);
  std::filesystem::remove_all(dir);
}

TEST(PdfFontSubset, SubsetKeepsGlyphIdsAndTheCharactersAsked) {
  REQUIRE_FONT(face, u"Liberation Sans");
  const FT_UInt glyphH = FT_Get_Char_Index(face->Face(), 'H');
  const FT_UInt glyphOmega = FT_Get_Char_Index(face->Face(), 0x03A9);
  const FT_UInt glyphZ = FT_Get_Char_Index(face->Face(), 'Z');
  std::string out;
  // Characters and glyph numbers are two separate ways to ask. Omega is asked for as a glyph
  // alone, H as a character alone, so each way is tested by itself.
  ASSERT_TRUE(PdfSubsetFont(*face, {'H', 'e', 'l', 'o'}, {glyphOmega}, out));
  EXPECT_LT(out.size() * 10, face->FileBytes().size());
  auto sub = TQMVFontFace::OpenMemory(out, 0);
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 'H'), glyphH);
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 'Z'), 0u);  // not asked for
  // The glyph asked by number keeps its outline; one not asked has none.
  ASSERT_EQ(FT_Load_Glyph(sub->Face(), glyphOmega, FT_LOAD_NO_SCALE), 0);
  EXPECT_GT(sub->Face()->glyph->outline.n_points, 0);
  // Loading the dropped glyph still succeeds, because the numbering is unchanged and its place
  // remains, with an empty outline. Later glyphs would otherwise move down and their numbers in a
  // document would point elsewhere.
  ASSERT_EQ(FT_Load_Glyph(sub->Face(), glyphZ, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(sub->Face()->glyph->outline.n_points, 0);
  TPdfTTF ttf(*sub);
  EXPECT_EQ(ttf.Used()[ttf.Find('H')].Width, TPdfTTF(*face).Used()[TPdfTTF(*face).Find('H')].Width);
  // Glyphs named that the characters reach too, or none at all: the same
  // glyphs kept, glyph 0 among them.
  for (const std::set<uint32_t>& glyphs : {std::set<uint32_t>{glyphH}, std::set<uint32_t>{}}) {
    std::string again;
    std::set<uint32_t> kept;
    ASSERT_TRUE(PdfSubsetFont(*face, {'H', 'e', 'l', 'o'}, glyphs, again, &kept));
    EXPECT_EQ(kept.count(0), 1u);
    EXPECT_EQ(kept.count(glyphH), 1u);
    EXPECT_EQ(kept.count(glyphOmega), 0u);
    auto s2 = TQMVFontFace::OpenMemory(again, 0);
    EXPECT_EQ(FT_Get_Char_Index(s2->Face(), 'H'), glyphH);
    EXPECT_EQ(FT_Get_Char_Index(s2->Face(), 'Z'), 0u);
    EXPECT_EQ(FT_Load_Glyph(s2->Face(), 0, FT_LOAD_NO_SCALE), 0);
  }
}

// Passing the last argument switches to compact numbering. The vector is indexed by the old glyph
// number and holds the new one, so whoever writes glyph numbers into a document has to translate
// them through it.
TEST(PdfFontSubset, GlyphsNumberedAnewKeepTheirOutlinesAndWidths) {
  REQUIRE_FONT(face, u"Liberation Sans");
  const FT_UInt glyphH = FT_Get_Char_Index(face->Face(), 'H');
  const FT_UInt glyphOmega = FT_Get_Char_Index(face->Face(), 0x03A9);
  const FT_UInt glyphAacute = FT_Get_Char_Index(face->Face(), 0x00C1);  // a composite
  std::string out;
  std::vector<uint16_t> renumbered;
  ASSERT_TRUE(PdfSubsetFont(*face, {'H', 'e', 0x00C1}, {glyphH, glyphOmega, glyphAacute}, out, nullptr, &renumbered));
  // Asserted because the lines below index the vector with these glyphs.
  ASSERT_GT(renumbered.size(), size_t(std::max({glyphH, glyphOmega, glyphAacute})));
  auto sub = TQMVFontFace::OpenMemory(out, 0);
  EXPECT_LT(sub->GlyphCount(), 12);  // the glyphs asked, the parts of the composite and glyph 0
  EXPECT_EQ(renumbered[0], 0);
  // Each glyph named: the subset's glyph of that number has its outline and
  // advance; the characters map to the same glyphs.
  for (FT_UInt g : {glyphH, glyphOmega, glyphAacute}) {
    ASSERT_NE(renumbered[g], 0) << g;
    ASSERT_EQ(FT_Load_Glyph(face->Face(), g, FT_LOAD_NO_SCALE), 0);
    // A face has one glyph slot, overwritten by its next load, so the numbers are copied out. For
    // the composite, FreeType puts the parts together even without scaling, so its point count
    // comes out right only if the references to the parts were renumbered too.
    const FT_Pos advance = face->Face()->glyph->metrics.horiAdvance;
    const short points = face->Face()->glyph->outline.n_points;
    ASSERT_EQ(FT_Load_Glyph(sub->Face(), renumbered[g], FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(sub->Face()->glyph->metrics.horiAdvance, advance) << g;
    EXPECT_EQ(sub->Face()->glyph->outline.n_points, points) << g;
  }
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 'H'), renumbered[glyphH]);
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 0x00C1), renumbered[glyphAacute]);
  // A glyph named by number keeps the characters that reach it.
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 0x03A9), renumbered[glyphOmega]);
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 'Z'), 0u);
}

// Without the renumbering argument the glyph numbers stay those of the face inside the collection,
// and the subset is a plain font file that opens with index 0.
TEST(PdfFontSubset, SubsetOfOneFaceOfACollection) {
  TQMVFontFile f;
  if (!QMVMatchFontFile(u"WenQuanYi Zen Hei", false, false, f) || f.Path.find(".ttc") == std::string::npos)
    GTEST_SKIP() << "no font collection installed";
  auto face = TQMVFontFace::OpenFile(f.Path, f.Index);
  std::string out;
  ASSERT_TRUE(PdfSubsetFont(*face, {0x4E2D, 0x6587}, {}, out));
  auto sub = TQMVFontFace::OpenMemory(out, 0);
  EXPECT_FALSE(sub->IsCollection());
  EXPECT_EQ(FT_Get_Char_Index(sub->Face(), 0x6587), FT_Get_Char_Index(face->Face(), 0x6587));
  EXPECT_LT(out.size(), size_t(200000));
}

// The expected texts are compared down to the spaces, as they go into the PDF file as they are.
TEST(PdfFontTexts, WidthArraysAndToUnicodeMaps) {
  const uint16_t* times = PdfStandardFontWidths(0);
  bool used[256] = {};
  used[65] = used[67] = true;
  // The flags are indexed by character code, the widths by code less 32. Code 66 lies in the range
  // but is unused, so it is written as 0 to keep the later widths in their places.
  EXPECT_EQ(PdfWinAnsiWidthsText(times, used, 65, 67), "[722 0 667 ]");

  std::vector<TPdfGlyphUse> glyphs = {{17, 556, u"b"}, {3, 500, u"a"}, {0, 0, u"?"}, {17, 556, u"b"}};
  // The uses come in unsorted and with a repeat. The text has them by rising glyph number, glyph
  // 17 once, and glyph 0 left out.
  EXPECT_EQ(PdfCIDWidthsText(glyphs), "[3[500]17[556]]");

  glyphs.push_back({40, 600, u"\xD83D\xDE00"});  // a surrogate pair
  glyphs.push_back({41, 900, u"ffi"});            // a ligature from its cluster
  glyphs.push_back({42, 300, u""});               // part of a cluster: no text of its own
  const std::string cmap = PdfToUnicodeCMap("F1", glyphs);
  EXPECT_NE(cmap.find("/CMapName /F1+0 def\n"), std::string::npos);
  EXPECT_NE(cmap.find("1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"), std::string::npos);
  // Six different glyphs were given and four are listed: glyph 0 and glyph 42, which has no text,
  // get no entry. Keys are glyph numbers in hex (17 is 0011, 40 is 0028), values are UTF-16 units,
  // so the surrogate pair takes two and the ligature three.
  EXPECT_NE(cmap.find("4 beginbfchar\n<0003> <0061>\n<0011> <0062>\n<0028> <D83DDE00>\n<0029> <006600660069>\nendbfchar\n"),
            std::string::npos)
      << cmap;
  EXPECT_EQ(cmap.substr(cmap.size() - 8), "\nend\nend");

  std::vector<TPdfGlyphUse> many;
  // A block of bfchar entries may hold 100 at most. The writer starts a new one after 99, which
  // splits 150 glyphs into 99 and 51.
  for (int i = 1; i <= 150; ++i) many.push_back({uint16_t(i), 500, UString(1, char16_t(0x400 + i))});
  const std::string big = PdfToUnicodeCMap("F2", many);
  EXPECT_NE(big.find("99 beginbfchar\n"), std::string::npos);
  EXPECT_NE(big.find("51 beginbfchar\n"), std::string::npos);
}

// PDF marks a subset font by six capital letters before its name. The set drops repeats, so a size
// of 1000 at the end means that no two of the seeds 0 to 999 share a tag.
TEST(PdfFontTexts, SubsetTagsAreSixLettersAndDiffer) {
  std::set<std::string> tags;
  for (uint64_t seed = 0; seed < 1000; ++seed) {
    const std::string t = PdfSubsetTag(seed);
    ASSERT_EQ(t.size(), 6u);
    for (char c : t) ASSERT_TRUE(c >= 'A' && c <= 'Z');
    tags.insert(t);
  }
  EXPECT_EQ(tags.size(), 1000u);
}
