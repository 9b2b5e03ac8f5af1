// Fonts inside documents: standard fonts, TrueType pairs with their Unicode
// companions, width arrays, embedding (whole, subset, out of a collection)
// and ToUnicode maps, checked in the written bytes and by the peers
// (pdffonts, pdftotext, qpdf; skipped when absent).

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <filesystem>
#include <regex>

#include "pdf/fonts/PdfFont.h"
#include "pdf/fonts/PdfStdFonts.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/io/QMVStream.h"
#include "tests/pdf/PdfPeer.h"

using namespace qmv;
using pdftest::Sh;

namespace {

// Saving also completes the fonts, so tests that check FontFile2() or SubsetTag() call this first,
// even when they drop the returned bytes.
std::string SaveToString(TPdfDocument& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.Bytes();
}

// A negative height follows the Windows LOGFONT convention, where it asks for the em size instead
// of the cell height. With 1000, one unit is a thousandth of the em, the scale of the widths
// expected below, such as 722 for A.
TQMVLogFont LogFont(std::u16string Face, bool Bold = false, bool Italic = false) {
  TQMVLogFont f;
  f.Height = -1000;
  f.Weight = Bold ? 700 : 400;
  f.Italic = Italic;
  f.FaceName = std::move(Face);
  return f;
}

// The font of an installed family, made as the canvas makes it.
TPdfFontTrueType* Font(TPdfDocument& doc, const std::u16string& family, TPdfFontStyles style = TPdfFontStyles(0)) {
  const int index = doc.GetTrueTypeFontIndex(ToUtf8(family));
  // The callers use the result without a null check, so each test asks Installed() about the
  // family first.
  if (index < 0) return nullptr;
  // The lookup of registered fonts takes the family index plus one, while the constructor below
  // takes the plain index. Mixing them up would find the neighbouring family.
  if (auto* f = PdfGetRegisteredTrueTypeFont(doc, index + 1, style, 0)) return f;
  // Constructing the font also registers it with the document: a second call with the same family
  // and style finds it above and returns the same pointer.
  return new TPdfFontTrueType(&doc, index, style, LogFont(family, style & pfsBold, style & pfsItalic));
}

// A Tf operator finds its font by name in the page's resources, so both halves of a pair have to
// be entered here under the same ShortCut() that the content stream writes.
void UseFont(TPdfDocument& doc, TPdfFont* f) {
  doc.Canvas()->Page()->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font")->AddItem(f->ShortCut(), f->Data());
}

// Identity-H text takes two bytes per glyph, so the leading zeros matter: glyph 36 must become
// 0024, or the codes after it would be read out of step.
std::string Hex4(uint16_t g) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", g);
  return b;
}

// Shows Text at (x, y): Windows-1252 runs in the WinAnsi font, other
// characters as glyphs of the companion, as the text output does.
void Show(TPdfDocument& doc, TPdfFontTrueType* f, float x, float y, const std::u16string& text) {
  TPdfWrite& w = doc.Canvas()->Contents()->Writer();
  w.Add("BT\n").AddWithSpace(x).AddWithSpace(y).Add("Td\n");
  size_t i = 0;
  // Each pass writes one run in one font. The inner loops stop on the opposite of the test that
  // chose the branch, so at least one character is consumed per pass and the loop ends.
  while (i < text.size()) {
    const std::string b = ToCp1252(std::u16string_view(&text[i], 1));
    // ToCp1252 gives "?" for a character outside the code page, so a real question mark has to be
    // told apart by looking at the source character. Without that it would be sent to the
    // companion.
    if (b != "?" || text[i] == u'?') {
      UseFont(doc, f);
      w.Add("/" + f->ShortCut() + " 12 Tf\n(");
      for (; i < text.size(); ++i) {
        const std::string c = ToCp1252(std::u16string_view(&text[i], 1));
        if (c == "?" && text[i] != u'?') break;
        f->AddUsedWinAnsiChar(uint8_t(c[0]));
        // Parentheses and the backslash have a meaning inside a PDF literal string, so "(x)" is
        // written as \(x\).
        if (c[0] == '(' || c[0] == ')' || c[0] == '\\') w.Add('\\');
        w.Add(c[0]);
      }
      w.Add(") Tj\n");
    } else {
      // The text is shown in the companion, but the record of used characters is still kept
      // through f, the WinAnsi half.
      TPdfFontTrueType* u = f->CreateAssociatedUnicodeFont();
      UseFont(doc, u);
      w.Add("/" + u->ShortCut() + " 12 Tf\n<");
      for (; i < text.size(); ++i) {
        const std::string c = ToCp1252(std::u16string_view(&text[i], 1));
        if (c != "?" || text[i] == u'?') break;
        // The index is used at once and not stored, because the list is in character order and a
        // later insertion can move its entries.
        w.Add(Hex4(f->UsedWide()[size_t(f->FindOrAddUsedWideChar(text[i]))].Glyph));
      }
      w.Add("> Tj\n");
    }
  }
  w.Add("ET\n");
}

// Shapes Text with HarfBuzz (right to left for Rtl) and shows the glyphs in
// visual order, each cluster's text given to the font for the ToUnicode map.
void ShowShaped(TPdfDocument& doc, TPdfFontTrueType* f, float x, float y, const std::u16string& text, bool Rtl) {
  const std::string_view bytes = f->Face().FileBytes();
  // HarfBuzz reads the font bytes in place here, without a copy or a destroy callback, so the face
  // of f has to stay loaded until the blob is released below.
  hb_blob_t* blob = hb_blob_create(bytes.data(), unsigned(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, unsigned(f->Face().FaceIndex()));
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buf = hb_buffer_create();
  // Lengths are counted in UTF-16 units, so the cluster values that come back can be used directly
  // as positions in the text.
  hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buf);
  // Guessing fills in the script and language, and a direction as well. Setting the direction
  // afterwards makes the caller's choice win.
  hb_buffer_set_direction(buf, Rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_shape(font, buf, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  TPdfFontTrueType* u = f->CreateAssociatedUnicodeFont();
  UseFont(doc, u);
  TPdfWrite& w = doc.Canvas()->Contents()->Writer();
  w.Add("BT\n").AddWithSpace(x).AddWithSpace(y).Add("Td\n/" + u->ShortCut() + " 12 Tf\n<");
  // One cluster may give several glyphs. Only the first of them gets the text and the others get
  // an empty string, otherwise the characters would be extracted more than once.
  std::vector<bool> given(text.size() + 1, false);
  for (unsigned i = 0; i < n; ++i) {
    // The cluster runs to the next cluster value in logical order.
    const unsigned start = info[i].cluster;
    // The last cluster has no successor and runs to the end of the text. With cluster values 0, 1
    // and 4, the one starting at 1 ends at 4 and covers three characters, as a ligature does.
    unsigned end = unsigned(text.size());
    // All glyphs are searched, since in right-to-left output the next cluster in the text comes
    // earlier in the array.
    for (unsigned k = 0; k < n; ++k)
      if (info[k].cluster > start && info[k].cluster < end) end = info[k].cluster;
    std::u16string cluster;
    if (!given[start]) cluster = text.substr(start, end - start), given[start] = true;
    // After shaping, the codepoint field holds a glyph number of the font, no longer a character.
    w.Add(Hex4(f->GetAndMarkGlyphAsUsed(uint16_t(info[i].codepoint), cluster)));
  }
  w.Add("> Tj\nET\n");
  // The info array belongs to the buffer, so this has to wait until the glyphs are written.
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

bool Installed(TPdfDocument& doc, const char* family) {
  const int i = doc.GetTrueTypeFontIndex(family);
  return i >= 0 && SameText(U8(doc.FTrueTypeFonts[size_t(i)]), U8(family));
}

}  // namespace

// Covers the fonts that a PDF reader knows by name. Shortcuts count up from F0 in the order of
// registration, and the widths serve for measuring only.
TEST(PdfFont, StandardFontsMeasureAndNeverWriteTheirWidths) {
  TPdfDocument doc;
  doc.AddPage();
  auto* times = new TPdfFontType1(doc.Xref(), "Times-Roman", PdfStandardFontWidths(0));
  doc.RegisterFont(times);
  // Courier is given no width table and measures 600 for its characters, as a fixed-pitch font.
  auto* courier = new TPdfFontType1(doc.Xref(), "Courier", nullptr);
  doc.RegisterFont(courier);
  EXPECT_EQ(times->ShortCut(), "F0");
  EXPECT_EQ(courier->ShortCut(), "F1");
  EXPECT_EQ(times->GetAnsiCharWidth("AB", 1), 722);
  // Code 5 lies below FirstChar 32, so it measures zero and does not index the table out of range.
  EXPECT_EQ(times->GetAnsiCharWidth("\x05", 1), 0);
  EXPECT_EQ(courier->GetAnsiCharWidth("W", 1), 600);
  EXPECT_EQ(times->Ascent(), 891);
  EXPECT_EQ(doc.GetRegisteredNotTrueTypeFont("Courier"), courier);
  // Unlike the TrueType family lookup, this one is case-sensitive.
  EXPECT_EQ(doc.GetRegisteredNotTrueTypeFont("courier"), nullptr);
  const std::string pdf = SaveToString(doc);
  EXPECT_NE(pdf.find("<</Type/Font/Subtype/Type1/Encoding/WinAnsiEncoding/FirstChar 32/LastChar 255/BaseFont/Times-Roman/Name/F0>>"),
            std::string::npos);
  EXPECT_EQ(pdf.find("/Widths"), std::string::npos);
}

TEST(PdfFont, RegistryNamesAndLookups) {
  TPdfDocument doc;
  // Replacing the list of installed families makes the indexes below the same on every machine.
  doc.FTrueTypeFonts = {"Arial", "Liberation Sans", "Times New Roman", "\xE5\xAE\x8B\xE4\xBD\x93"};
  // The PostScript name drops the spaces of the family name and appends the style after a comma. A
  // regular font gets no suffix.
  EXPECT_EQ(PdfTTFFontPostcriptName(doc, 2, pfsBold | pfsItalic, nullptr), "TimesNewRoman,BoldItalic");
  EXPECT_EQ(PdfTTFFontPostcriptName(doc, 0, TPdfFontStyles(0), nullptr), "Arial");
  EXPECT_EQ(PdfTTFFontPostcriptName(doc, 1, pfsItalic, nullptr), "LiberationSans,Italic");
  EXPECT_EQ(doc.GetTrueTypeFontIndex("times new roman"), 2);
  EXPECT_EQ(doc.GetTrueTypeFontIndex("Times New Roman"), 2);  // from the one-entry cache
  EXPECT_EQ(doc.GetTrueTypeFontIndex("Helvetica"), 1);        // its stand-in
  EXPECT_EQ(doc.GetTrueTypeFontIndex("No Such Family"), -1);
  // A collection holds several faces, and the family name decides which one is meant. Lower case
  // and the full-width Japanese spelling are accepted too, and -1 means that the name selects no
  // face.
  EXPECT_EQ(CJKCollectionFontIndex(u"MS PMincho", 3), 1);
  EXPECT_EQ(CJKCollectionFontIndex(u"ms mincho", 3), 0);
  EXPECT_EQ(CJKCollectionFontIndex(u"\uFF2D\uFF33 \uFF30\u660E\u671D", 3), 1);
  EXPECT_EQ(CJKCollectionFontIndex(u"Dotum", 2), -1);
  EXPECT_EQ(CJKCollectionFontIndex(u"Arial", 4), -1);
}

// Only codes marked as used shape the written width array, and measuring a character does not mark
// it.
TEST(PdfFont, TrueTypePairWithWidthsOfTheCodesUsed) {
  TPdfDocument doc;
  if (!Installed(doc, "Liberation Serif")) GTEST_SKIP() << "Liberation Serif not installed";
  doc.AddPage();
  TPdfFontTrueType* f = Font(doc, u"Liberation Serif");
  EXPECT_EQ(f->Name(), "LiberationSerif");
  EXPECT_EQ(Font(doc, u"Liberation Serif"), f);  // found, not registered twice
  EXPECT_EQ(doc.FontCount(), 1);
  EXPECT_EQ(f->GetWideCharWidth(u'A'), 722);
  EXPECT_EQ(f->GetWideCharWidth(u' '), 250);
  EXPECT_FALSE(f->WideCharUsed());
  EXPECT_EQ(f->UnicodeFont(), nullptr);
  f->AddUsedWinAnsiChar('A');
  f->AddUsedWinAnsiChar('C');
  const std::string pdf = SaveToString(doc);
  // The array runs without gaps from the lowest to the highest code used. A is 65 and C is 67, so
  // the unused B between them is written with width 0.
  EXPECT_NE(pdf.find("/FirstChar 65/LastChar 67/Widths [722 0 667 ]"), std::string::npos);
  EXPECT_NE(pdf.find("/FontName/LiberationSerif/Ascent 891/Descent -216"), std::string::npos);
  EXPECT_EQ(pdf.find("/Type0"), std::string::npos);  // WinAnsi text only: no companion
  EXPECT_NE(pdf.find("/ToUnicode"), std::string::npos);
  EXPECT_EQ(pdf.find("/FontFile2"), std::string::npos);  // embedding is off by default

  TPdfDocument italicDoc;
  italicDoc.AddPage();
  TPdfFontTrueType* it = Font(italicDoc, u"Liberation Serif", pfsItalic);
  EXPECT_DOUBLE_EQ(it->Metrics().ItalicAngle, it->Face().ItalicAngle());
  EXPECT_LT(it->Metrics().ItalicAngle, -5);  // degrees, not tenths
  const std::string ipdf = SaveToString(italicDoc);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(ipdf, m, std::regex("/ItalicAngle (-?[0-9.]+)")));
  // The angle has been through decimal text, so it is compared with a tolerance.
  EXPECT_NEAR(std::stod(m[1]), it->Metrics().ItalicAngle, 0.01);
}

TEST(PdfFont, CharactersOutsideWinAnsiGoToTheCompanion) {
  TPdfDocument doc;
  if (!Installed(doc, "Liberation Sans")) GTEST_SKIP() << "Liberation Sans not installed";
  doc.AddPage();
  TPdfFontTrueType* f = Font(doc, u"Liberation Sans");
  // The list starts with Omega (03A9) at 0. Zhe (0416) then goes to 1, and Alpha (0391) is
  // inserted at 0, which moves Omega to 1 and Zhe to 2.
  const int omega = f->FindOrAddUsedWideChar(u'\u03A9');
  EXPECT_TRUE(f->WideCharUsed());
  ASSERT_NE(f->UnicodeFont(), nullptr);
  EXPECT_EQ(f->UnicodeFont()->ShortCut(), "F1");
  EXPECT_EQ(f->FindOrAddUsedWideChar(u'\u03A9'), omega);
  EXPECT_EQ(f->FindOrAddUsedWideChar(u'\u0416'), 1);  // after Omega in character order
  EXPECT_EQ(f->FindOrAddUsedWideChar(u'\u0391'), 0);
  const TUsedWide zhe = f->UsedWide()[size_t(f->FindOrAddUsedWideChar(u'\u0416'))];
  EXPECT_NE(zhe.Glyph, 0);
  EXPECT_EQ(f->GetWideCharWidth(u'\u0416'), zhe.Width);
  // A character that the font lacks still gets an entry, with glyph 0, so the returned index can
  // be used without a check.
  EXPECT_EQ(f->UsedWide()[size_t(f->FindOrAddUsedWideChar(u'\u4E2D'))].Glyph, 0);  // not in the font
  const std::string pdf = SaveToString(doc);
  EXPECT_NE(pdf.find("/Subtype/Type0/Encoding/Identity-H"), std::string::npos);
  // Glyph numbers need the font's own program: the pair is embedded (as a
  // subset) although embedding is off.
  EXPECT_TRUE(std::regex_search(
      pdf, std::regex("/Subtype/CIDFontType2/BaseFont/[A-Z]{6}\\+LiberationSans/CIDSystemInfo<</Supplement "
                      "0/Ordering\\(Identity\\)/Registry\\(Adobe\\)>>")));
  // The WinAnsi half has the program too, not just the companion that needed it.
  EXPECT_NE(f->FontFile2(), nullptr);
  EXPECT_NE(pdf.find("/DW 278/W ["), std::string::npos);
}

// The main check: documents in many scripts, embedded as subsets, read back
// by the peers.
TEST(PdfFont, EmbeddedSubsetsReadBackByThePeers) {
  PDF_REQUIRE_TOOL("pdffonts");
  PDF_REQUIRE_TOOL("pdftotext");
  PDF_REQUIRE_TOOL("qpdf");
  TPdfDocument doc;
  doc.SetCompressionMethod(cmNone);
  doc.fEmbeddedTTF = true;
  struct TLine {
    const char16_t* Family;
    std::u16string Text;
    int Shape;  // 0 plain, 1 shaped left to right, 2 shaped right to left
  };
  const TLine lines[] = {
      {u"Liberation Serif", u"Latin: caf\u00E9 na\u00EFve \u20AC5 (x)", 0},
      {u"Liberation Sans", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03BF", 0},
      {u"Liberation Mono", u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 \u0442\u0435\u043A\u0441\u0442", 0},
      {u"Carlito", u"office \uFB01ne", 1},
      {u"Caladea", u"Caladea \u201Cquoted\u201D \u2014 dash", 0},
      {u"DejaVu Sans", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", 2},
      {u"DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 2},
      {u"WenQuanYi Zen Hei", u"\u4E2D\u6587\u6587\u672C", 0},
  };
  doc.AddPage();
  float y = 780;
  std::vector<std::u16string> expected;
  for (const TLine& l : lines) {
    // Missing families are passed over, so the test runs on machines with only some of the fonts.
    // The minimum of four lines below keeps it from passing with almost nothing checked.
    if (!Installed(doc, ToUtf8(l.Family).c_str())) continue;
    TPdfFontTrueType* f = Font(doc, l.Family);
    if (l.Shape)
      ShowShaped(doc, f, 72, y, l.Text, l.Shape == 2);
    else
      Show(doc, f, 72, y, l.Text);
    // The expected text is in logical order for right-to-left lines too, although their glyphs are
    // written in visual order. The peer has to recover it from the ToUnicode map.
    expected.push_back(l.Text);
    y -= 40;
  }
  ASSERT_GE(expected.size(), 4u);
  const std::string path = pdftest::TempPath("fonts-subset.pdf");
  doc.SaveToFile(path);

  const auto check = Sh("qpdf --check " + path);
  EXPECT_EQ(check.rc, 0) << check.out;
  // name type encoding emb sub uni object ID
  const auto fonts = Sh("pdffonts " + path);
  std::istringstream rows(fonts.out);
  std::string row;
  int listed = 0;
  std::set<std::string> tags, names;
  while (std::getline(rows, row)) {
    if (row.rfind("----", 0) == 0 || row.rfind("name", 0) == 0 || row.empty()) continue;
    ++listed;
    EXPECT_TRUE(std::regex_search(row, std::regex("^[A-Z]{6}\\+"))) << row;
    // The three columns are emb, sub and uni, followed by the object number and its generation, 0.
    EXPECT_TRUE(std::regex_search(row, std::regex(" yes +yes +yes +[0-9]+ +0 *$"))) << row;
    tags.insert(row.substr(0, 6));
    names.insert(row.substr(0, row.find(' ')));
  }
  EXPECT_GE(listed, int(expected.size()));
  // Both sets drop repeats, so a pair listed in two rows under one tagged name counts once in
  // each. Two families with the same tag would leave fewer tags than names.
  EXPECT_EQ(tags.size(), names.size());  // every subset its own tag (a pair shares its program)
  const auto text = Sh("pdftotext -enc UTF-8 -layout " + path + " -");
  for (const std::u16string& e : expected) EXPECT_NE(text.out.find(ToUtf8(e)), std::string::npos) << ToUtf8(e) << "\n" << text.out;
}

// Bold and italic synthesized from one regular file: one program for all
// three, holding the glyphs each uses; another family keeps its own.
TEST(PdfFont, StylesOfOneFaceShareOneProgram) {
  TPdfDocument doc;
  if (!Installed(doc, "WenQuanYi Zen Hei") || !Installed(doc, "Liberation Sans")) GTEST_SKIP() << "fonts not installed";
  doc.SetCompressionMethod(cmNone);
  doc.fEmbeddedTTF = true;
  doc.AddPage();
  struct TUse {
    TPdfFontStyles Style;
    std::u16string Text;
    TPdfFontTrueType* Font = nullptr;
  };
  // Each style shows a different character, so a shared program built from only one style's glyphs
  // would lack the others.
  std::vector<TUse> uses = {{TPdfFontStyles(0), u"\u4E2D"}, {pfsBold, u"\u6587"}, {pfsItalic, u"\u672C"},
                            {TPdfFontStyles(pfsBold | pfsItalic), u"\u5B57"}};
  float y = 700;
  for (TUse& u : uses) {
    u.Font = Font(doc, u"WenQuanYi Zen Hei", u.Style);
    Show(doc, u.Font, 72, y, u.Text);
    y -= 40;
  }
  // Equal data pointers mean that both styles use the same loaded file. If the family has a real
  // bold file, there is nothing to share and the test does not apply.
  if (uses[1].Font->Face().FileBytes().data() != uses[0].Font->Face().FileBytes().data())
    GTEST_SKIP() << "the family has a bold file of its own";
  TPdfFontTrueType* latin = Font(doc, u"Liberation Sans");
  Show(doc, latin, 72, y, u"Latin \u03A9");
  // Has to come before the checks below, since the programs and tags are settled by saving.
  const std::string pdf = SaveToString(doc);
  for (const TUse& u : uses) {
    EXPECT_EQ(u.Font->FontFile2(), uses[0].Font->FontFile2());
    EXPECT_EQ(u.Font->SubsetTag(), uses[0].Font->SubsetTag());
  }
  EXPECT_NE(latin->FontFile2(), uses[0].Font->FontFile2());
  EXPECT_NE(latin->SubsetTag(), uses[0].Font->SubsetTag());
  // Two programs in the file, the shared one holding every style's glyph.
  std::vector<std::string> programs;
  for (size_t at = pdf.find("/Length1 "); at != std::string::npos; at = pdf.find("/Length1 ", at + 1)) {
    // "/Length1 " is nine characters long, and stoul stops at the first non-digit after the
    // number. Length1 is the uncompressed size, so it can cut out the program only because
    // compression is off.
    const size_t len = std::stoul(pdf.substr(at + 9));
    const size_t data = pdf.find("stream\n", at) + 7;
    programs.push_back(pdf.substr(data, len));
  }
  ASSERT_EQ(programs.size(), 2u);
  int holding = 0;
  for (const std::string& program : programs) {
    auto face = TQMVFontFace::OpenMemory(program, 0);
    bool all = true;
    for (const TUse& u : uses) {
      // Zero means that the program's own character map does not reach the character, so this
      // checks the subset's map as well as its outlines.
      const FT_UInt g = FT_Get_Char_Index(face->Face(), u.Text[0]);
      // A glyph number may exist in a subset with an empty outline, so the points are counted too.
      // FT_LOAD_NO_SCALE allows loading without setting a size first.
      all = all && g != 0 && FT_Load_Glyph(face->Face(), g, FT_LOAD_NO_SCALE) == 0 && face->Face()->glyph->outline.n_points > 0;
    }
    holding += all;
  }
  // Exactly one: the shared program has all four characters, and the Liberation Sans program must
  // not.
  EXPECT_EQ(holding, 1);
  if (pdftest::HasTool("pdftotext") && pdftest::HasTool("qpdf")) {
    const std::string path = pdftest::TempPath("fonts-shared.pdf");
    // This saves the same document a second time, so it also checks that the shared program
    // survives repeated saving.
    doc.SaveToFile(path);
    EXPECT_EQ(Sh("qpdf --check " + path).rc, 0);
    const std::string text = Sh("pdftotext -enc UTF-8 " + path + " -").out;
    for (const TUse& u : uses) EXPECT_NE(text.find(ToUtf8(u.Text)), std::string::npos) << text;
  }
}

TEST(PdfFont, WholeFontsAndTheOneFaceOfACollection) {
  TPdfDocument doc;
  if (!Installed(doc, "WenQuanYi Zen Hei") || !Installed(doc, "Liberation Sans")) GTEST_SKIP() << "fonts not installed";
  doc.SetCompressionMethod(cmNone);  // 10 MB of font: compressing them is not the point here
  doc.fEmbeddedTTF = true;
  doc.fEmbeddedWholeTTF = true;
  doc.AddPage();
  TPdfFontTrueType* cjk = Font(doc, u"WenQuanYi Zen Hei");
  ASSERT_TRUE(cjk->Face().IsCollection());
  cjk->FindOrAddUsedWideChar(u'\u4E2D');
  TPdfFontTrueType* latin = Font(doc, u"Liberation Sans");
  latin->AddUsedWinAnsiChar('x');
  // What saving does for the fonts, without writing 10 MB of font program.
  cjk->PrepareForSaving();
  latin->PrepareForSaving();
  const std::string one = cjk->Face().SingleFontFile();
  ASSERT_NE(cjk->FontFile2(), nullptr);
  // Length1 must match the single face taken out of the collection, not the whole collection file.
  // For a plain font file, as with Liberation Sans below, it is the size of the file.
  EXPECT_EQ(cjk->FontFile2()->Attributes()->PdfNumberByName("Length1")->Value(), int32_t(one.size()));
  EXPECT_LT(one.size(), cjk->Face().FileBytes().size());
  EXPECT_EQ(latin->FontFile2()->Attributes()->PdfNumberByName("Length1")->Value(),
            int32_t(latin->Face().FileBytes().size()));
  EXPECT_TRUE(cjk->SubsetTag().empty());  // whole fonts carry no tag
}

TEST(PdfFont, IgnoredFamiliesAreNotEmbeddedExceptInPdfA) {
  for (bool pdfa : {false, true}) {
    TPdfDocument doc(false, 0, pdfa);
    if (!Installed(doc, "Liberation Sans")) GTEST_SKIP() << "Liberation Sans not installed";
    // Each pass sets the flag against the expected result. The ordinary document has embedding on
    // and is held back by the ignore list, while PDF/A embeds with the flag off and the family on
    // the list.
    doc.fEmbeddedTTF = !pdfa;
    doc.fEmbeddedTTFIgnore = {"Liberation Sans"};
    doc.AddPage();
    TPdfFontTrueType* f = Font(doc, u"Liberation Sans");
    f->AddUsedWinAnsiChar('a');
    // Called for its effect on the fonts; the bytes are not needed.
    SaveToString(doc);
    EXPECT_EQ(f->FontFile2() != nullptr, pdfa) << pdfa;
  }
}

TEST(PdfFont, ShapedGlyphsKeepTheirNumbersAndTheirText) {
  TPdfDocument doc;
  // The ToUnicode map is searched as plain text at the end, which works only if its stream is not
  // compressed.
  doc.SetCompressionMethod(cmNone);
  if (!Installed(doc, "DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans not installed";
  doc.AddPage();
  TPdfFontTrueType* f = Font(doc, u"DejaVu Sans");
  // Find gives a position in the Used() list, or a negative number if the font does not have the
  // character.
  const int lam = f->TTF().Find(u'\u0644');
  ASSERT_GE(lam, 0);
  // A glyph the map reaches is tied to its character.
  const uint16_t g = f->TTF().Used()[size_t(lam)].Glyph;
  EXPECT_EQ(f->GetAndMarkGlyphAsUsed(g), g);
  // Marking by glyph number also enters the character behind it in the list of used characters,
  // although no text was passed.
  EXPECT_GE(f->UsedWideChar().size(), 1u);
  // A glyph no character reaches (a contextual form) keeps its number.
  const uint16_t form = uint16_t(f->Face().GlyphCount() - 1);
  EXPECT_EQ(f->GetAndMarkGlyphAsUsed(form, u"\u0644\u0627"), form);
  EXPECT_EQ(f->GetAndMarkGlyphAsUsed(60000), 0);  // past the font
  const std::string pdf = SaveToString(doc);
  // One glyph may stand for several characters: the map entry holds the UTF-16 units 0644 and 0627
  // one after the other.
  EXPECT_NE(pdf.find("<" + Hex4(form) + "> <06440627>"), std::string::npos);
}
