/*
 * Builds the PDF font dictionaries, records which characters and glyphs get written, and turns
 * that record into widths, an embedded program and text maps when the document is saved. A
 * TrueType font is a pair: the WinAnsi font holds the face, the character map and the usage
 * record, and its companion reaches them through fWinAnsiFont. Constructing a TrueType font
 * registers it with the document, which then owns it. Saving must handle the WinAnsi font before
 * its companion, because the companion reads the subset tag and glyph map the first one leaves.
 * The rest looks up installed families and registered fonts.
 */
#include "pdf/fonts/PdfFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "pdf/objects/PdfDocument.h"
#include "pdf/fonts/PdfFontSubset.h"
#include "pdf/fonts/PdfStdFonts.h"
#include "pdf/objects/PdfWrite.h"
#include "pdf/objects/PdfObjects.h"
#include "pdf/objects/PdfXref.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/QMVError.h"
#include "platform/fonts/QMVFontFiles.h"
#include "platform/fonts/QMVFontList.h"

namespace qmv {

namespace {

// The Windows-1252 code of a character, or -1 when the code page lacks it.
int Cp1252Code(char16_t c) {
  // ASCII and 0xA0 to 0xFF have the same number in Windows-1252 as in Unicode. The range 0x80 to
  // 0x9F differs (the euro sign U+20AC is code 0x80), so it goes through the conversion.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  const std::string b = ToCp1252(UStringView(&c, 1));
  // A real question mark is below 0x80 and has already been returned, so '?' here can only be the
  // converter's replacement for a character it cannot map.
  return b[0] == '?' ? -1 : uint8_t(b[0]);
}

// Converts font units to 1/1000 em: 1434 units at 2048 per em give 700.2, so 700. In the default
// rounding mode nearbyint sends exact halves to the even neighbour; lround then merely changes the
// type.
int32_t Scale1000(long v, int upem) { return int32_t(std::lround(std::nearbyint(double(v) * 1000.0 / upem))); }

// Folds ASCII letters only and compares the other bytes unsigned; a name that is a prefix of
// another sorts first. The family list is sorted, made unique and searched with this one order, so
// a change here must hold for all three.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Underline and strikeout bits add nothing to the name, since they do not select another face.
std::string StyleSuffix(TPdfFontStyles s) {
  const bool bold = s & pfsBold, italic = s & pfsItalic;
  return bold && italic ? ",BoldItalic" : bold ? ",Bold" : italic ? ",Italic" : "";
}

// Spaces go too, because 32 lies below the range: "Times New Roman" becomes "TimesNewRoman".
std::string Stripped(std::string_view s) {
  std::string out;
  for (char c : s)
    if (uint8_t(c) >= 33 && uint8_t(c) <= 126) out += c;
  return out;
}

}  // namespace

// --- base fonts ---------------------------------------------------------------

TPdfFont::TPdfFont(TPdfXref* AXref, std::string_view AFontName) : fName(AFontName) {
  // The table must know the dictionary before anything refers to it, as AddObject is what makes it
  // an indirect object.
  auto* dict = new TPdfDictionary(AXref);
  AXref->AddObject(dict);
  SetData(dict);
}

int TPdfFont::GetAnsiCharWidth(std::string_view, int) const { return 0; }

int TPdfFontWinAnsi::GetAnsiCharWidth(std::string_view AText, int APos) const {
  // APos counts from 1, as in the interface. A position outside the text gives the default width
  // instead of reading past the string.
  if (APos < 1 || size_t(APos) > AText.size()) return fDefaultWidth;
  const uint8_t c = uint8_t(AText[size_t(APos) - 1]);
  if (c < 32 || fWinAnsiWidth.empty()) return fDefaultWidth;
  // The table starts at code 32, so 'A' (65) is found at index 33.
  return fWinAnsiWidth[c - 32];
}

TPdfFontType1::TPdfFontType1(TPdfXref* AXref, std::string_view AFontName, const uint16_t* AWidths)
    : TPdfFontWinAnsi(AXref, AFontName) {
  TPdfDictionary* d = Data();
  d->AddItem("Type", "Font");
  d->AddItem("Subtype", "Type1");
  d->AddItem("Encoding", "WinAnsiEncoding");
  d->AddItem("FirstChar", 32);
  d->AddItem("LastChar", 255);
  d->AddItem("BaseFont", fName);
  if (AWidths) {
    // The ascent and descent come from the built-in table by font name; a name the table does not
    // know gets 0 for both.
    const int index = PdfStandardFontIndex(fName);
    fAscent = index >= 0 ? PdfStandardFontAscent(index) : 0;
    fDescent = index >= 0 ? PdfStandardFontDescent(index) : 0;
    // Kept for measuring only: the standard widths are every reader's own.
    d->AddItem("Widths", new TPdfArray(AXref, AWidths, 224), true);
  } else {
    fDefaultWidth = 600;
    fAscent = 833;
    fDescent = -300;
  }
  // Every slot gets the default first, so a font without a Widths array measures 600 for each code
  // and a short array leaves no slot unset.
  fWinAnsiWidth.assign(224, fDefaultWidth);
  if (auto* w = d->PdfArrayByName("Widths")) {
    const int first = d->PdfNumberByName("FirstChar")->Value();
    // The index is shifted by FirstChar - 32, which is 0 here because FirstChar was set to 32
    // above; the second condition keeps the write inside the 224 slots.
    for (int i = 0; i < w->ItemCount() && first - 32 + i < 224; ++i)
      fWinAnsiWidth[size_t(first - 32 + i)] = uint16_t(static_cast<TPdfNumber*>(w->Items(i))->Value());
  }
}

// --- TrueType fonts -----------------------------------------------------------

TPdfFontTrueType::TPdfFontTrueType(TPdfDocument* ADoc, int AFontIndex, TPdfFontStyles AStyle,
                                   const TQMVLogFont& ALogFont, TPdfFontTrueType* AWinAnsiFont)
    : TPdfFontWinAnsi(ADoc->Xref(), ""), fDoc(ADoc), fStyle(AStyle), fLogFont(ALogFont) {
  // A companion opens no file of its own. Its fFace and fTTF stay null, so code that may run on
  // either half of the pair has to go through fWinAnsiFont.
  if (AWinAnsiFont) {
    fWinAnsiFont = AWinAnsiFont;
    fUnicode = true;
    fUnicodeFont = this;
    fName = AWinAnsiFont->fName;
  } else {
    // Pointing at itself marks the WinAnsi half; ProgramSharers and the tag check rely on this to
    // skip companions.
    fWinAnsiFont = this;
    if (AFontIndex < 0 || size_t(AFontIndex) >= ADoc->FTrueTypeFonts.size())
      throw EPdfInvalidValue(u"TPdfFontTrueType");
    const std::string& family = ADoc->FTrueTypeFonts[size_t(AFontIndex)];
    TQMVFontFile file;
    if (!QMVMatchGlyfFontFile(U8(family), AStyle & pfsBold, AStyle & pfsItalic, file))
      throw EQMVError("Font file cannot be read: " + family);
    fFace = TQMVFontFace::OpenFile(file.Path, file.Index);
    fTTF = TPdfTTF::OfFile(*fFace, file.Path);
    fIsSymbolFont = fTTF->IsSymbol();
    fName = PdfTTFFontPostcriptName(*ADoc, AFontIndex, AStyle, fFace.get());
  }
  // Stored 1-based so that 0 can mean a standard font; family 0 is kept as 1, and users of the
  // list subtract 1 again.
  fTrueTypeFontsIndex = AFontIndex + 1;
  TPdfDictionary* d = Data();
  d->AddItem("Type", "Font");
  d->AddItem("BaseFont", fName);
  if (AWinAnsiFont) {
    d->AddItem("Subtype", "Type0");
    d->AddItem("Encoding", "Identity-H");
    fFixedWidth = AWinAnsiFont->fFixedWidth;
    fDefaultWidth = AWinAnsiFont->fDefaultWidth;
    fIsSymbolFont = AWinAnsiFont->fIsSymbolFont;
    // Both halves refer to one descriptor object, so a font program added to it later serves the
    // companion as well.
    fFontDescriptor = AWinAnsiFont->fFontDescriptor;
  } else {
    d->AddItem("Subtype", "TrueType");
    d->AddItem("Encoding", "WinAnsiEncoding");
    FT_Face ft = fFace->Face();
    // The lower bound keeps Scale1000 from dividing by zero when a face reports no units per em.
    const int upem = std::max<int>(16, ft->units_per_EM);
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    fMetrics.Ascent = Scale1000(ft->ascender, upem);
    fMetrics.Descent = Scale1000(ft->descender, upem);
    // The OS/2 table has a cap height only from version 2 on; otherwise the preset 666 stays.
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0) fMetrics.CapHeight = Scale1000(os2->sCapHeight, upem);
    fMetrics.ItalicAngle = fFace->ItalicAngle();
    fMetrics.BBox[0] = Scale1000(ft->bbox.xMin, upem);
    fMetrics.BBox[1] = Scale1000(ft->bbox.yMin, upem);
    fMetrics.BBox[2] = Scale1000(ft->bbox.xMax, upem);
    fMetrics.BBox[3] = Scale1000(ft->bbox.yMax, upem);
    fMetrics.FixedPitch = FT_IS_FIXED_WIDTH(ft) || (post && post->isFixedPitch);
    // Widths of the WinAnsi codes from the face's own map and metrics.
    auto widthOf = [&](int code) -> uint16_t {
      const char c = char(code);
      const char16_t u = FromCp1252(std::string_view(&c, 1))[0];
      // Symbol fonts usually map their codes in the private range at 0xF000, so code 0x41 is
      // looked up as 0xF041 first and by its Unicode character after that.
      int i = fIsSymbolFont ? fTTF->Find(uint16_t(0xF000 + code)) : fTTF->Find(u);
      if (i < 0 && fIsSymbolFont) i = fTTF->Find(u);
      // A code without a glyph takes the width of glyph 0, the box a reader draws for a missing
      // character.
      return i >= 0 && fTTF->Used()[size_t(i)].Glyph != 0 ? fTTF->Used()[size_t(i)].Width : fTTF->GlyphWidth(0);
    };
    // Must come before the loop below, which fills the whole table with this width of the space
    // when the font is fixed-pitch.
    fDefaultWidth = widthOf(32);
    fFixedWidth = fMetrics.FixedPitch;
    fWinAnsiWidth.resize(224);
    for (int c = 32; c <= 255; ++c) fWinAnsiWidth[size_t(c - 32)] = fFixedWidth ? fDefaultWidth : widthOf(c);
    auto* fd = new TPdfDictionary(ADoc->Xref());
    ADoc->Xref()->AddObject(fd);
    fd->SetSaveAtTheEnd(true);
    fd->AddItem("Type", "FontDescriptor");
    fd->AddItem("FontName", fName);
    fd->AddItem("Ascent", fMetrics.Ascent);
    fd->AddItem("Descent", fMetrics.Descent);
    fd->AddItem("CapHeight", fMetrics.CapHeight);
    // Degrees, as the format wants them (not the tenths some platforms report).
    fd->AddItem("ItalicAngle", new TPdfReal(fMetrics.ItalicAngle));
    fd->AddItem("StemV", 87);
    // In the PDF format 4 marks a symbolic font and 32 a nonsymbolic one; exactly one of the two
    // has to be set.
    fd->AddItem("Flags", ALogFont.CharSet == 2 || fIsSymbolFont ? 4 : 32);
    fd->AddItem("FontBBox", new TPdfArray(ADoc->Xref(), {fMetrics.BBox[0], fMetrics.BBox[1], fMetrics.BBox[2], fMetrics.BBox[3]}));
    fFontDescriptor = fd;
    d->AddItem("FontDescriptor", fd);
  }
  // Read through fWinAnsiFont because a companion leaves its own fMetrics at the defaults.
  fAscent = fWinAnsiFont->fMetrics.Ascent;
  fDescent = fWinAnsiFont->fMetrics.Descent;
  // Hands this object to the document, so whoever constructs a font must not delete it. It comes
  // last so that the registry receives a font whose dictionary and metrics are filled in.
  ADoc->RegisterFont(this);
}

TPdfFontTrueType::~TPdfFontTrueType() = default;

void TPdfFontTrueType::THbFontFree::operator()(hb_font_t* F) const { hb_font_destroy(F); }

// Either half returns the same HarfBuzz font, which stays owned by the pair; callers must not
// destroy it.
hb_font_t* TPdfFontTrueType::ShapingFont() {
  TPdfFontTrueType* w = fWinAnsiFont;
  if (!w->fHbFont) {
    const TQMVFontFace& f = *w->fFace;
    // The blob points at the face's bytes without copying them and has no release callback, so the
    // face has to outlive the HarfBuzz font.
    hb_blob_t* blob = hb_blob_create(f.FileBytes().data(), static_cast<unsigned>(f.FileBytes().size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(f.FaceIndex()));
    // HarfBuzz objects are reference counted: the face keeps its own reference to the blob, and
    // the font one to the face, so the local references can be dropped at once.
    hb_blob_destroy(blob);
    w->fHbFont.reset(hb_font_create(face));
    hb_face_destroy(face);
    hb_ot_font_set_funcs(w->fHbFont.get());
  }
  return w->fHbFont.get();
}

TPdfFontTrueType* TPdfFontTrueType::CreateAssociatedUnicodeFont() {
  TPdfFontTrueType* w = fWinAnsiFont;
  // The WinAnsi font registered itself in its own constructor, so the companion made here lands
  // later in the document's list and is saved after it. The index goes back to 0-based for the
  // constructor.
  if (!w->fUnicodeFont) w->fUnicodeFont = new TPdfFontTrueType(fDoc, fTrueTypeFontsIndex - 1, fStyle, fLogFont, w);
  return w->fUnicodeFont;
}

// Keeps fUsedWideChar sorted and fUsedWide parallel to it, so one index serves both. With U+0416
// and U+4E2D recorded, adding U+0434 returns 1 and moves U+4E2D to index 2; a returned index
// therefore holds only until the next new character.
int TPdfFontTrueType::FindOrAddUsedWideChar(char16_t aWideChar) {
  TPdfFontTrueType* w = fWinAnsiFont;
  auto it = std::lower_bound(w->fUsedWideChar.begin(), w->fUsedWideChar.end(), uint16_t(aWideChar));
  const size_t at = size_t(it - w->fUsedWideChar.begin());
  if (it != w->fUsedWideChar.end() && *it == aWideChar) return int(at);
  w->fUsedWideChar.insert(it, uint16_t(aWideChar));
  CreateAssociatedUnicodeFont();
  const TPdfTTF& ttf = *w->fTTF;
  int i = ttf.Find(aWideChar);
  // The fallback tries the private symbol range, which needs a Windows-1252 code; other characters
  // stay without a glyph.
  if (i < 0 && w->fIsSymbolFont) {
    const int code = Cp1252Code(aWideChar);
    if (code >= 0) i = ttf.Find(uint16_t(0xF000 + code));
  }
  const TUsedWide entry = i >= 0 ? ttf.Used()[size_t(i)] : TUsedWide{};
  // Inserted at the same position as the character above; one insertion without the other would
  // pair characters with wrong glyphs.
  w->fUsedWide.insert(w->fUsedWide.begin() + std::ptrdiff_t(at), entry);
  if (entry.Glyph != 0) {
    if (w->fGlyphSeen.size() <= entry.Glyph) w->fGlyphSeen.resize(size_t(entry.Glyph) + 1, 0);
    w->fGlyphSeen[entry.Glyph] = 1;
    if (w->fGlyphWide.size() <= entry.Glyph) w->fGlyphWide.resize(size_t(entry.Glyph) + 1, -1);
    int32_t& c = w->fGlyphWide[entry.Glyph];
    // The first character to reach a glyph is noted, a second one turns the note into -2. If
    // U+0394 and U+2206 share glyph 40, the glyph ends at -2 and GlyphReadsAs no longer vouches
    // for either text.
    c = c == -1 ? int32_t(aWideChar) : -2;
  }
  return int(at);
}

bool TPdfFontTrueType::GlyphReadsAs(uint16_t aGlyph, UStringView AText) const {
  // A glyph can be recorded by number, through a character, or both. When both exist, they have to
  // agree on the same single character, otherwise the text map could give back something else; a
  // glyph shared by several characters (-2) fails either way.
  const TPdfFontTrueType* w = fWinAnsiFont;
  const int32_t wide = aGlyph < w->fGlyphWide.size() ? w->fGlyphWide[aGlyph] : -1;
  auto shaped = w->fShaped.find(aGlyph);
  if (shaped != w->fShaped.end())
    return shaped->second == AText && (wide == -1 || (AText.size() == 1 && wide == AText[0]));
  return wide >= 0 && AText.size() == 1 && wide == AText[0];
}

uint16_t TPdfFontTrueType::GetAndMarkGlyphAsUsed(uint16_t aGlyph, UStringView ClusterText) {
  TPdfFontTrueType* w = fWinAnsiFont;
  // Glyph 0 tells the caller that the number does not exist in this face.
  if (aGlyph >= w->fFace->GlyphCount()) return 0;
  // A glyph already recorded keeps its first text, even if ClusterText now differs; GlyphReadsAs
  // tells a caller whether that text fits.
  if (aGlyph < w->fGlyphSeen.size() && w->fGlyphSeen[aGlyph]) return aGlyph;
  CreateAssociatedUnicodeFont();
  if (ClusterText.empty()) {
    // Tie the glyph to the first character of the map that reaches it.
    if (w->fGlyphChar.empty()) {
      // The reverse map, glyph to character, is built once for the pair. Glyphs that no character
      // reaches stay at -1, and glyph 0 is left out because it stands for missing characters.
      w->fGlyphChar.assign(size_t(w->fFace->GlyphCount()), -1);
      const TPdfTTF& ttf = *w->fTTF;
      for (size_t i = 0; i < ttf.Chars().size(); ++i) {
        const uint16_t g = ttf.Used()[i].Glyph;
        if (g != 0 && g < w->fGlyphChar.size() && w->fGlyphChar[g] < 0) w->fGlyphChar[g] = ttf.Chars()[i];
      }
    }
    if (aGlyph < w->fGlyphChar.size() && w->fGlyphChar[aGlyph] >= 0) {
      const int i = FindOrAddUsedWideChar(char16_t(w->fGlyphChar[aGlyph]));
      // The character counts only if its recorded entry really has this glyph; otherwise the glyph
      // is recorded by number below.
      if (w->fUsedWide[size_t(i)].Glyph == aGlyph) return aGlyph;
    }
  }
  // A glyph of its own (a ligature, a contextual form, a mark): kept by
  // number, its text from the cluster (none when the caller gave none).
  w->fShaped.emplace(aGlyph, UString(ClusterText));
  // Marking it as seen lets later calls return early, so the text stored here is final.
  if (w->fGlyphSeen.size() <= aGlyph) w->fGlyphSeen.resize(size_t(aGlyph) + 1, 0);
  w->fGlyphSeen[aGlyph] = 1;
  return aGlyph;
}

int TPdfFontTrueType::GetWideCharWidth(char16_t aWideChar) {
  TPdfFontTrueType* w = fWinAnsiFont;
  const int code = Cp1252Code(aWideChar);
  // Control codes and an empty table give the default width, matching GetAnsiCharWidth.
  if (code >= 0) return code < 32 || w->fWinAnsiWidth.empty() ? w->fDefaultWidth : w->fWinAnsiWidth[size_t(code - 32)];
  // Measuring such a character also records it as used: it creates the companion if needed and
  // adds the character to what the subset keeps.
  return w->fUsedWide[size_t(FindOrAddUsedWideChar(aWideChar))].Width;
}

// Lists characters in code order, then the glyphs recorded by number in glyph order, so the result
// as a whole is not sorted by glyph. Entries with neither glyph nor width are dropped.
std::vector<TPdfGlyphUse> TPdfFontTrueType::GlyphUses() const {
  const TPdfFontTrueType* w = fWinAnsiFont;
  std::vector<TPdfGlyphUse> out;
  for (size_t i = 0; i < w->fUsedWide.size(); ++i)
    if (w->fUsedWide[i].Glyph != 0 || w->fUsedWide[i].Width != 0)
      out.push_back({w->fUsedWide[i].Glyph, w->fUsedWide[i].Width, UString(1, char16_t(w->fUsedWideChar[i]))});
  for (const auto& [glyph, text] : w->fShaped) out.push_back({glyph, w->fTTF->GlyphWidth(glyph), text});
  return out;
}

// --- saving -------------------------------------------------------------------

void TPdfFontTrueType::PrepareForSaving() {
  // For the WinAnsi half this also embeds the program, and PrepareUnicode depends on that having
  // happened.
  if (fUnicode)
    PrepareUnicode();
  else
    PrepareWinAnsi();
}

// Narrows the width table to the span of codes written: with only 65 and 233 used, FirstChar is 65
// and LastChar 233. Because the scan starts at 32, first can use 0 for "none used", and then no
// widths or text map are written.
void TPdfFontTrueType::PrepareWinAnsi() {
  int first = 0, last = 0;
  for (int c = 32; c <= 255; ++c)
    if (fWinAnsiUsed[size_t(c)]) {
      if (first == 0) first = c;
      last = c;
    }
  if (first != 0) {
    TPdfDictionary* d = Data();
    d->AddItem("FirstChar", first);
    d->AddItem("LastChar", last);
    bool used[256];
    for (int c = 0; c < 256; ++c) used[c] = fWinAnsiUsed[size_t(c)];
    d->AddItem("Widths", new TPdfRawText(PdfWinAnsiWidthsText(fWinAnsiWidth.data(), used, first, last)));
    // Readers guess the text of a simple TrueType font from its encoding;
    // a map makes copying exact.
    auto* toUnicode = new TPdfStream(fDoc);
    toUnicode->SetSaveAtTheEnd(true);
    toUnicode->Writer().Add(PdfWinAnsiToUnicodeCMap(fShortCut, used));
    d->AddItem("ToUnicode", toUnicode);
  }
  fFirstChar = first;
  fLastChar = last;
  // Outside the block above on purpose: a pair may have written text through its companion alone
  // and still need the program.
  if (WantsProgram()) EmbedFontProgram();
}

bool TPdfFontTrueType::WantsProgram() const {
  // The ignore list is compared with this spelling exactly, including case.
  const std::string& family = fDoc->FTrueTypeFonts[size_t(fTrueTypeFontsIndex - 1)];
  const auto& ignore = fDoc->fEmbeddedTTFIgnore;
  // Glyph numbers of a companion name nothing without the font's own
  // program (a reader's substitute has other glyphs): a pair whose
  // companion was used is always embedded.
  return fDoc->PDFA1() || WideCharUsed() ||
         (fDoc->fEmbeddedTTF && std::find(ignore.begin(), ignore.end(), family) == ignore.end());
}

std::vector<TPdfFontTrueType*> TPdfFontTrueType::ProgramSharers() const {
  std::vector<TPdfFontTrueType*> out;
  for (int i = 0; i < fDoc->FontCount(); ++i) {
    // Companions fail the fWinAnsiFont test, which also keeps their null face from being read. Two
    // faces count as the same when they point at the same bytes in memory, not merely at equal
    // ones.
    auto* o = dynamic_cast<TPdfFontTrueType*>(fDoc->FontItem(i));
    if (o && o->fWinAnsiFont == o && o->fFace && o->fFace->FileBytes().data() == fFace->FileBytes().data() &&
        o->fFace->FaceIndex() == fFace->FaceIndex() && (o == this || o->WantsProgram()))
      out.push_back(o);
  }
  return out;
}

// Characters and glyph numbers are collected separately, since shaped glyphs may have no character
// that leads to them.
void TPdfFontTrueType::AddWanted(std::set<uint32_t>& Chars, std::set<uint32_t>& Glyphs) const {
  for (int c = 32; c <= 255; ++c)
    if (fWinAnsiUsed[size_t(c)]) {
      const char b = char(c);
      Chars.insert(FromCp1252(std::string_view(&b, 1))[0]);
      // The font may map the code in the private symbol range, as the width lookup allows, so both
      // forms are asked for.
      if (fIsSymbolFont) Chars.insert(0xF000u + uint32_t(c));
    }
  for (size_t i = 0; i < fUsedWideChar.size(); ++i) {
    Chars.insert(fUsedWideChar[i]);
    if (fUsedWide[i].Glyph) Glyphs.insert(fUsedWide[i].Glyph);
  }
  for (const auto& s : fShaped) Glyphs.insert(s.first);
}

void TPdfFontTrueType::EmbedFontProgram() {
  // FontFile2 holds TrueType outlines only; a CFF face (when fontconfig had
  // no TrueType one of the family) stays unembedded and readers substitute.
  if (fFace->IsCFF()) return;
  // The styles of one face (bold and italic a reader synthesizes from the
  // regular file) share one program: the first of them to be saved embeds
  // every glyph any of them uses, the others point at it (and at its map of
  // CIDs to the subset's glyphs). CIDs are the face's glyph numbers, so each
  // one's text and widths stay its own.
  const std::vector<TPdfFontTrueType*> sharers = ProgramSharers();
  // Another sharer has fFontFile2 set only once it has been saved, so the first one in
  // registration order finds none and builds the program.
  for (TPdfFontTrueType* o : sharers)
    if (o != this && o->fFontFile2) {
      fFontFile2 = o->fFontFile2;
      fFontDescriptor->AddItem("FontFile2", fFontFile2);
      fSubsetTag = o->fSubsetTag;
      // The set is listed only for a pair whose companion was used, because it describes CIDs and
      // a simple font has none.
      if (o->fCIDSet && WideCharUsed()) fFontDescriptor->AddItem("CIDSet", o->fCIDSet);
      fCIDToGIDMap = o->fCIDToGIDMap;
      if (!fSubsetTag.empty()) {
        const std::string tagged = fSubsetTag + "+" + fName;
        Data()->AddItem("BaseFont", tagged);
        fFontDescriptor->AddItem("FontName", tagged);
      }
      return;
    }
  std::string program;
  std::set<uint32_t> kept;
  std::vector<uint16_t> newGlyphs;  // of the glyphs a companion names by number
  bool subset = false;
  // PDF/A names the glyphs of a CID font's subset in the descriptor.
  const bool cid = std::any_of(sharers.begin(), sharers.end(), [](const TPdfFontTrueType* o) { return o->WideCharUsed(); });
  const bool cidSetWanted = fDoc->PDFA1() && cid;
  if (!fDoc->fEmbeddedWholeTTF) {
    std::set<uint32_t> chars, glyphs;
    // The union covers sharers that are still to be saved; they will reuse this program and cannot
    // add glyphs to it later.
    for (const TPdfFontTrueType* o : sharers) o->AddWanted(chars, glyphs);
    // The glyphs kept are looked up (over every glyph of the face) only
    // for that set.
    subset = PdfSubsetFont(*fFace, chars, glyphs, program, cidSetWanted ? &kept : nullptr, &newGlyphs);
  }
  // The one face, also when the file is a collection.
  if (!subset) program = fFace->SingleFontFile();
  auto* stream = new TPdfStream(fDoc);
  stream->SetSaveAtTheEnd(true);
  stream->Writer().Add(program.data(), program.size());
  // Length1 is the size of the program before any stream compression, as the PDF format defines
  // it.
  stream->Attributes()->AddItem("Length1", int32_t(program.size()));
  fFontFile2 = stream;
  fFontDescriptor->AddItem("FontFile2", stream);
  // A whole program keeps the face's glyph numbers, so CIDs already match and neither map nor tag
  // is needed.
  if (!subset) return;
  if (cid) {
    // The subset numbers its glyphs anew; a companion's codes (CIDs) are
    // the face's numbers, mapped here to the subset's, two bytes each.
    auto* map = new TPdfStream(fDoc);
    map->SetSaveAtTheEnd(true);
    // Indexed by CID, high byte first: if glyph 300 of the face became glyph 5 of the subset,
    // bytes 600 and 601 hold 0 and 5. The zero fill sends CIDs to glyph 0 unless the loop writes
    // another number.
    std::string bytes(newGlyphs.size() * 2, '\0');
    for (size_t c = 0; c < newGlyphs.size(); ++c) {
      bytes[2 * c] = char(newGlyphs[c] >> 8);
      bytes[2 * c + 1] = char(newGlyphs[c] & 0xFF);
    }
    map->Writer().Add(bytes.data(), bytes.size());
    fCIDToGIDMap = map;
  }
  if (cidSetWanted) {
    auto* cidSet = new TPdfStream(fDoc);
    cidSet->SetSaveAtTheEnd(true);
    const std::string bits = PdfCIDSet(kept);
    cidSet->Writer().Add(bits.data(), bits.size());
    fCIDSet = cidSet;
    if (WideCharUsed()) fFontDescriptor->AddItem("CIDSet", cidSet);
  }
  // A tag of six letters names the subset; different subsets never share one.
  uint64_t seed = 1469598103934665603ull;
  // Multiplication wraps in unsigned 64-bit arithmetic, which is well defined, so the same name
  // and usage give the same tag on every run.
  auto mix = [&](uint64_t v) { seed = (seed ^ v) * 1099511628211ull; };
  for (char c : fName) mix(uint8_t(c));
  // Everything the sharers wrote goes into the seed, so a different selection of glyphs normally
  // leads to a different tag.
  for (const TPdfFontTrueType* o : sharers) {
    for (uint16_t c : o->fUsedWideChar) mix(c);
    for (int c = 0; c < 256; ++c) mix(o->fWinAnsiUsed[size_t(c)]);
    for (const auto& s : o->fShaped) mix(s.first);
  }
  for (;;) {
    fSubsetTag = PdfSubsetTag(seed);
    bool clash = false;
    for (int i = 0; i < fDoc->FontCount() && !clash; ++i) {
      auto* other = dynamic_cast<TPdfFontTrueType*>(fDoc->FontItem(i));
      // Equal tags are a clash only between different programs. Fonts not yet saved have an empty
      // tag and cannot match.
      clash = other && other != this && other->fWinAnsiFont == other && other->fSubsetTag == fSubsetTag &&
              other->fFontFile2 != fFontFile2;
    }
    if (!clash) break;
    // Changes the seed so that the next round derives another tag.
    mix(0x5A);
  }
  const std::string tagged = fSubsetTag + "+" + fName;
  Data()->AddItem("BaseFont", tagged);
  // The descriptor's FontName has to equal BaseFont, tag included.
  fFontDescriptor->AddItem("FontName", tagged);
}

void TPdfFontTrueType::PrepareUnicode() {
  TPdfFontTrueType* w = fWinAnsiFont;
  TPdfXref* xref = fDoc->Xref();
  // The tag exists only after the WinAnsi half has been saved; it is empty when the program is
  // whole or not embedded.
  const std::string base = w->fSubsetTag.empty() ? fName : w->fSubsetTag + "+" + fName;
  Data()->AddItem("BaseFont", base);
  auto* desc = new TPdfDictionary(xref);
  xref->AddObject(desc);
  desc->SetSaveAtTheEnd(true);
  desc->AddItem("Type", "Font");
  desc->AddItem("Subtype", "CIDFontType2");
  desc->AddItem("BaseFont", base);
  // PDF/A requires the entry even when CIDs equal glyph numbers; otherwise it may be left out, as
  // Identity is the format's default.
  if (fDoc->PDFA1() && !w->fCIDToGIDMap) desc->AddItem("CIDToGIDMap", "Identity");
  auto* info = new TPdfDictionary(xref);
  info->AddItem("Supplement", 0);
  info->AddItem("Ordering", new TPdfText("Identity"));
  info->AddItem("Registry", new TPdfText("Adobe"));
  desc->AddItem("CIDSystemInfo", info);
  if (w->fCIDToGIDMap) desc->AddItem("CIDToGIDMap", w->fCIDToGIDMap);
  const std::vector<TPdfGlyphUse> uses = GlyphUses();
  if (!uses.empty()) {
    fFirstChar = uses.front().Glyph;
    fLastChar = uses.back().Glyph;
  }
  // DW is the width a reader assumes for CIDs that W does not list, here the width of the space.
  desc->AddItem("DW", int32_t(w->fDefaultWidth));
  // A fixed-pitch font still has glyphs of other advances (its combining
  // marks advance 0): the widths are written unless every glyph takes DW.
  const bool allDefault = std::all_of(uses.begin(), uses.end(),
                                      [&](const TPdfGlyphUse& u) { return u.Width == w->fDefaultWidth; });
  if (fDoc->PDFA1() || !w->fFixedWidth || !allDefault)
    desc->AddItem("W", new TPdfRawText(PdfCIDWidthsText(uses)));
  desc->AddItem("FontDescriptor", w->fFontDescriptor);
  auto* descendants = new TPdfArray(xref);
  // A Type0 font has exactly one descendant, but the format still wants it in an array.
  descendants->AddItem(desc);
  Data()->AddItem("DescendantFonts", descendants);
  auto* toUnicode = new TPdfStream(fDoc);
  toUnicode->SetSaveAtTheEnd(true);
  toUnicode->Writer().Add(PdfToUnicodeCMap(fShortCut, uses));
  Data()->AddItem("ToUnicode", toUnicode);
}

// --- document registry ----------------------------------------------------------

void TPdfDocument::RegisterFont(TPdfFont* AFont) {
  // The count is taken before the font is added, so the first font is F0 and no two fonts of the
  // document share a resource name.
  AFont->SetShortCut("F" + std::to_string(FontCount()));
  AFont->Data()->AddItem("Name", AFont->ShortCut());
  // From here on the document owns the font and deletes it.
  AdoptFont(std::unique_ptr<TPdfDictionaryWrapper>(AFont));
}

TPdfFont* TPdfDocument::GetRegisteredNotTrueTypeFont(std::string_view AName) {
  for (int i = 0; i < FontCount(); ++i) {
    auto* f = dynamic_cast<TPdfFont*>(FontItem(i));
    // The name must match exactly, including case; TrueType fonts are passed over because their
    // index is at least 1.
    if (f && f->TrueTypeFontsIndex() == 0 && f->Name() == AName) return f;
  }
  return nullptr;
}

int TPdfDocument::GetTrueTypeFontIndex(std::string_view AName) {
  // The installed families are enumerated on first need.
  if (FTrueTypeFonts.empty()) PdfLoadTrueTypeFonts(*this);
  if (!FTrueTypeFontLastName.empty() && CompareNoCase(AName, FTrueTypeFontLastName) == 0)
    return FTrueTypeFontLastIndex;
  auto find = [&](std::string_view name) {
    auto it = std::lower_bound(FTrueTypeFonts.begin(), FTrueTypeFonts.end(), name,
                               [](const std::string& a, std::string_view b) { return CompareNoCase(a, b) < 0; });
    return it != FTrueTypeFonts.end() && CompareNoCase(*it, name) == 0 ? int(it - FTrueTypeFonts.begin()) : -1;
  };
  int index = find(AName);
  // The common office families are drawn with their metric-compatible
  // stand-ins ("Arial" with Liberation Sans), as on screen.
  if (index < 0) {
    const std::string standIn = ToUtf8(QMVFontStandIn(U8(AName)));
    if (CompareNoCase(standIn, AName) != 0) index = find(standIn);
  }
  if (index >= 0) {
    FTrueTypeFontLastName = std::string(AName);
    FTrueTypeFontLastIndex = index;
  }
  return index;
}

void PdfLoadTrueTypeFonts(TPdfDocument& ADoc) {
  std::vector<std::string> names;
  for (const UString& f : QMVFontFamilies())
    if (!f.empty() && f[0] != u'@') names.push_back(ToUtf8(f));
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  // unique compares neighbours only, so the sort has to come first. Of names differing only in
  // ASCII case one spelling remains.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }),
              names.end());
  // Registered fonts store indexes into this list, so replacing it with other names once fonts
  // exist would make them point at other families.
  ADoc.FTrueTypeFonts = std::move(names);
  // The remembered index belonged to the previous list.
  ADoc.FTrueTypeFontLastName.clear();
  ADoc.FTrueTypeFontLastIndex = -1;
}

TPdfFontTrueType* PdfGetRegisteredTrueTypeFont(TPdfDocument& ADoc, int AFontIndex, TPdfFontStyles AStyle,
                                               int ACharSet) {
  // A negative index means the family was not found. Otherwise the value is compared with the
  // stored 1-based index, so callers holding a result of GetTrueTypeFontIndex add 1.
  if (AFontIndex < 0) return nullptr;
  for (int i = 0; i < ADoc.FontCount(); ++i) {
    auto* f = dynamic_cast<TPdfFontTrueType*>(ADoc.FontItem(i));
    if (f && !f->Unicode() && f->TrueTypeFontsIndex() == AFontIndex && f->Style() == AStyle &&
        int(f->LogFont().CharSet) == ACharSet)
      return f;
  }
  return nullptr;
}

TPdfFontTrueType* PdfGetRegisteredTrueTypeFont(TPdfDocument& ADoc, const TQMVLogFont& ALogFont) {
  for (int i = 0; i < ADoc.FontCount(); ++i) {
    auto* f = dynamic_cast<TPdfFontTrueType*>(ADoc.FontItem(i));
    // Matches by the requested font description instead of the family index; character set,
    // underline and strikeout play no part. Companions are skipped, as callers reach them through
    // their WinAnsi font.
    if (f && !f->Unicode() && f->LogFont().Weight == ALogFont.Weight && f->LogFont().Italic == ALogFont.Italic &&
        AnsiLowerCase(f->LogFont().FaceName) == AnsiLowerCase(ALogFont.FaceName))
      return f;
  }
  return nullptr;
}

void PdfReadFontTables(UStringView Family, bool Bold, bool Italic) {
  TQMVFontFile file;
  // A family without a matching file is passed over quietly; nothing is raised for it here.
  if (!QMVMatchGlyfFontFile(Family, Bold, Italic, file)) return;
  // The face lives just until the end of this statement; the call is made for the tables that
  // later fonts share.
  TPdfTTF::OfFile(*TQMVFontFace::OpenFile(file.Path, file.Index), file.Path);
}

std::string PdfTTFFontPostcriptName(TPdfDocument& ADoc, int aFontIndex, TPdfFontStyles AStyle,
                                    const TQMVFontFace* AFace) {
  if (aFontIndex < 0 || size_t(aFontIndex) >= ADoc.FTrueTypeFonts.size()) return {};
  const std::string& family = ADoc.FTrueTypeFonts[size_t(aFontIndex)];
  const bool ascii = std::all_of(family.begin(), family.end(), [](char c) { return uint8_t(c) < 0x80; });
  // One byte outside ASCII is enough to switch to the face's PostScript name, since stripping a
  // native name could leave little or nothing. Without a face the stripped family name has to do.
  std::string name = ascii || !AFace ? Stripped(family) : Stripped(AFace->PostScriptName());
  // An empty name is returned without the style suffix, so a result is never just ",Bold".
  if (name.empty()) return {};
  return name + StyleSuffix(AStyle);
}

int CJKCollectionFontIndex(UStringView FamilyName, int FontCount) {
  struct TEntry {
    const char16_t* Name;
    int Index;
  };
  static const TEntry kFaces[] = {
      {u"batang", 0}, {u"바탕", 0}, {u"cambria", 0}, {u"gulim", 0}, {u"굴림", 0}, {u"mingliu", 0},
      {u"細明體", 0}, {u"mingliu-extb", 0}, {u"細明體-extb", 0}, {u"ms gothic", 0}, {u"ＭＳ ゴシック", 0},
      {u"ms mincho", 0}, {u"ＭＳ 明朝", 0}, {u"simsun", 0}, {u"宋体", 0},
      {u"batangche", 1}, {u"바탕체", 1}, {u"cambria math", 1}, {u"gulimche", 1}, {u"굴림체", 1},
      {u"pmingliu", 1}, {u"新細明體", 1}, {u"pmingliu-extb", 1}, {u"新細明體-extb", 1}, {u"ms pgothic", 1},
      {u"ＭＳ Ｐゴシック", 1}, {u"ms pmincho", 1}, {u"ＭＳ Ｐ明朝", 1}, {u"nsimsun", 1}, {u"新宋体", 1},
      {u"gungsuh", 2}, {u"궁서", 2}, {u"dotum", 2}, {u"돋움", 2}, {u"mingliu_hkscs", 2}, {u"細明體_hkscs", 2},
      {u"mingliu_hkscs-extb", 2}, {u"細明體-extb_hkscs", 2}, {u"ms ui gothic", 2},
      {u"gungsuhche", 3}, {u"궁서체", 3}, {u"dotumche", 3}, {u"돋움체", 3},
  };
  // Both sides are lowercased by the same function, so table entries need not be in lower case
  // themselves.
  const UString lower = AnsiLowerCase(FamilyName);
  for (const TEntry& e : kFaces)
    if (lower == AnsiLowerCase(e.Name)) return e.Index < FontCount ? e.Index : -1;
  return -1;
}

}  // namespace qmv
