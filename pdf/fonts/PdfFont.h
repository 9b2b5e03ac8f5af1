#pragma once
// Fonts of the PDF engine.
//
// Two kinds: the twelve standard Type 1 fonts of every reader (WinAnsi
// encoding, never embedded) and TrueType fonts found through fontconfig. A
// TrueType family in one style is a pair of PDF fonts: a simple TrueType font
// in WinAnsi encoding for every Windows-1252 character, and, made when the
// first other character or a shaped glyph is written, a Unicode companion
// (Type0, Identity-H, over a CIDFontType2 whose CIDs are the face's glyph
// numbers).
//
// The WinAnsi font owns the face (its file bytes and FreeType handle) and
// the character map read from it; the companion uses both. Everything the
// pair wrote (WinAnsi codes, characters, glyphs with the text of their
// shaping cluster) is recorded in the WinAnsi font, so that PrepareForSaving
// can write exact width arrays, a subset holding just those glyphs (numbered
// anew, with a CIDToGIDMap for the companion) and a ToUnicode map that gives
// back the text.
//
// Fonts are registered with their document, which owns them; dictionaries
// and streams belong to the document's cross-reference table.

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/objects/PdfInfo.h"
#include "pdf/fonts/PdfTTF.h"
#include "platform/fonts/QMVFontFace.h"

struct hb_font_t;

namespace qmv {

class TPdfDocument;
class TPdfStream;
class TPdfXref;

// Font styles, a set of bits (bold is bit 0 and italic bit 1, as the
// standard fonts are indexed).
enum TPdfFontStyles : uint8_t { pfsBold = 1, pfsItalic = 2, pfsUnderline = 4, pfsStrikeOut = 8 };
inline TPdfFontStyles operator|(TPdfFontStyles a, TPdfFontStyles b) { return TPdfFontStyles(uint8_t(a) | uint8_t(b)); }

class TPdfFont : public TPdfDictionaryWrapper {
 public:
  // Creates the font dictionary in AXref (indirect, written at the end).
  TPdfFont(TPdfXref* AXref, std::string_view AFontName);
  ~TPdfFont() override = default;

  // Records a WinAnsi code as written in this font.
  void AddUsedWinAnsiChar(uint8_t Char) { fWinAnsiUsed.set(Char); }
  // Width (1/1000 em) of the byte at 1-based APos of AText; 0 in the base.
  virtual int GetAnsiCharWidth(std::string_view AText, int APos) const;

  const std::string& Name() const { return fName; }
  const std::string& ShortCut() const { return fShortCut; }
  void SetShortCut(std::string V) { fShortCut = std::move(V); }
  bool Unicode() const { return fUnicode; }
  int32_t Ascent() const { return fAscent; }
  int32_t Descent() const { return fDescent; }
  uint16_t DefaultWidth() const { return fDefaultWidth; }
  // 0 for a standard font, else the 1-based index of the installed family.
  int TrueTypeFontsIndex() const { return fTrueTypeFontsIndex; }
  const std::bitset<256>& WinAnsiUsed() const { return fWinAnsiUsed; }

 protected:
  std::string fName;
  std::string fShortCut;
  int32_t fFirstChar = 0, fLastChar = 0;
  uint16_t fDefaultWidth = 0;
  int32_t fAscent = 0, fDescent = 0;
  bool fUnicode = false;
  int fTrueTypeFontsIndex = 0;
  std::bitset<256> fWinAnsiUsed;
};

class TPdfFontWinAnsi : public TPdfFont {
 public:
  using TPdfFont::TPdfFont;
  // The table width of the code, or the default width below 32 or without table.
  int GetAnsiCharWidth(std::string_view AText, int APos) const override;
  // The 224 widths of the codes 32..255 (empty without table).
  const std::vector<uint16_t>& WinAnsiWidth() const { return fWinAnsiWidth; }

 protected:
  std::vector<uint16_t> fWinAnsiWidth;
};

// A standard font; AWidths gives the 224 widths of the codes 32..255, or
// nullptr for a fixed width of 600 (Courier).
class TPdfFontType1 : public TPdfFontWinAnsi {
 public:
  TPdfFontType1(TPdfXref* AXref, std::string_view AFontName, const uint16_t* AWidths);
};

// Declared by the engine; no code creates one (descendants are plain dictionaries).
class TPdfFontCIDFontType2 : public TPdfFont {
 public:
  using TPdfFont::TPdfFont;
};

// The metrics read from the face, in 1/1000 em (the platform's outline
// metrics for a font of height 1000).
struct TPdfTrueTypeMetrics {
  int32_t Ascent = 0, Descent = 0, CapHeight = 666;
  double ItalicAngle = 0;  // degrees
  int32_t BBox[4] = {0, 0, 0, 0};
  bool FixedPitch = false;
};

class TPdfFontTrueType : public TPdfFontWinAnsi {
 public:
  // The WinAnsi font of family AFontIndex (0-based in the document's
  // installed families) in AStyle, or with AWinAnsiFont the Unicode
  // companion of that font. Registers itself with ADoc. Raises EQMVError
  // when the family's font file cannot be read.
  TPdfFontTrueType(TPdfDocument* ADoc, int AFontIndex, TPdfFontStyles AStyle, const TQMVLogFont& ALogFont,
                   TPdfFontTrueType* AWinAnsiFont = nullptr);
  ~TPdfFontTrueType() override;

  // Index of aWideChar among the used characters of the pair (added, with
  // its glyph and width, when new; glyph 0 when the font lacks it).
  int FindOrAddUsedWideChar(char16_t aWideChar);
  // Marks a glyph written by shaping; returns the glyph to write: aGlyph
  // itself for any glyph of the font (0 past its glyphs). A glyph that no
  // used character reaches is tied to a character of the map, or with
  // ClusterText to the text of its shaping cluster (which the ToUnicode map
  // then gives back, ligatures and contextual forms included).
  uint16_t GetAndMarkGlyphAsUsed(uint16_t aGlyph, UStringView ClusterText = {});
  // The ToUnicode map gives exactly AText back for marked glyph aGlyph (a
  // glyph first marked for another text keeps that one).
  bool GlyphReadsAs(uint16_t aGlyph, UStringView AText) const;
  // Width (1/1000 em) of one character: WinAnsi widths for Windows-1252
  // characters, the used-character table for the others.
  int GetWideCharWidth(char16_t aWideChar);
  // The Unicode companion, made on first need.
  TPdfFontTrueType* CreateAssociatedUnicodeFont();
  // Writes widths, embedding, descendant font and ToUnicode map (called in
  // registration order when the document is saved).
  void PrepareForSaving() override;

  bool WideCharUsed() const { return !fWinAnsiFont->fUsedWideChar.empty() || !fWinAnsiFont->fShaped.empty(); }
  TPdfFontStyles Style() const { return fStyle; }
  bool FixedWidth() const { return fFixedWidth; }
  TPdfFontTrueType* UnicodeFont() const { return fUnicodeFont; }
  TPdfFontTrueType* WinAnsiFont() const { return fWinAnsiFont; }
  const TQMVLogFont& LogFont() const { return fLogFont; }
  const TPdfTrueTypeMetrics& Metrics() const { return fWinAnsiFont->fMetrics; }
  bool IsSymbolFont() const { return fWinAnsiFont->fIsSymbolFont; }
  // The face and its map (shared by the pair).
  const TQMVFontFace& Face() const { return *fWinAnsiFont->fFace; }
  // The face's HarfBuzz font (positions in font units), made on first need
  // and kept with the pair for the document, so that the shape plans its
  // face caches serve every piece of text set in it.
  hb_font_t* ShapingFont();
  const TPdfTTF& TTF() const { return *fWinAnsiFont->fTTF; }
  // Characters written outside WinAnsi runs, ascending, with (Width, Glyph).
  const std::vector<uint16_t>& UsedWideChar() const { return fWinAnsiFont->fUsedWideChar; }
  const std::vector<TUsedWide>& UsedWide() const { return fWinAnsiFont->fUsedWide; }
  TPdfDictionary* FontDescriptor() const { return fFontDescriptor; }
  TPdfStream* FontFile2() const { return fWinAnsiFont->fFontFile2; }
  // The subset tag ("ABCDEF") when the embedded program is a subset.
  const std::string& SubsetTag() const { return fWinAnsiFont->fSubsetTag; }

 private:
  void PrepareWinAnsi();
  void PrepareUnicode();
  void EmbedFontProgram();
  // The font program goes into the file (always for a used companion).
  bool WantsProgram() const;
  // The WinAnsi fonts of this face (same file, same face index) that embed
  // a program, this one included, in registration order.
  std::vector<TPdfFontTrueType*> ProgramSharers() const;
  // The characters and glyphs this pair needs of its program.
  void AddWanted(std::set<uint32_t>& Chars, std::set<uint32_t>& Glyphs) const;
  // Every glyph of the pair with its width and text, for W and ToUnicode.
  std::vector<struct TPdfGlyphUse> GlyphUses() const;

  TPdfDocument* fDoc;
  TPdfFontStyles fStyle;
  TQMVLogFont fLogFont;
  std::vector<uint16_t> fUsedWideChar;
  std::vector<TUsedWide> fUsedWide;
  std::map<uint16_t, UString> fShaped;  // glyphs written by number -> cluster text
  std::vector<uint8_t> fGlyphSeen;      // glyphs already in fUsedWide or fShaped
  std::vector<int32_t> fGlyphWide;      // glyph -> its used character (-1 none, -2 several)
  std::unique_ptr<TQMVFontFace> fFace;  // WinAnsi font only
  std::shared_ptr<const TPdfTTF> fTTF;  // WinAnsi font only
  struct THbFontFree {
    void operator()(hb_font_t* F) const;
  };
  std::unique_ptr<hb_font_t, THbFontFree> fHbFont;  // WinAnsi font only; freed before fFace, whose bytes it reads
  std::vector<int32_t> fGlyphChar;      // first character of each glyph, made on need
  bool fFixedWidth = false;
  TPdfDictionary* fFontDescriptor = nullptr;  // in the table, shared by the pair
  TPdfStream* fFontFile2 = nullptr;           // in the table
  TPdfStream* fCIDSet = nullptr;              // in the table (PDF/A subsets), shared with the program
  TPdfStream* fCIDToGIDMap = nullptr;         // in the table (subsets numbered anew), shared with the program
  TPdfFontTrueType* fUnicodeFont = nullptr;   // owned by the document
  TPdfFontTrueType* fWinAnsiFont = nullptr;
  bool fIsSymbolFont = false;
  TPdfTrueTypeMetrics fMetrics;
  std::string fSubsetTag;
};

// Document font registry (the document keeps the lists; these work on them).
// Fills the installed families (fontconfig), sorted case-insensitively.
void PdfLoadTrueTypeFonts(TPdfDocument& ADoc);
// The first registered WinAnsi TrueType font with that 1-based family index,
// exactly that style and character set; nullptr for a negative index.
TPdfFontTrueType* PdfGetRegisteredTrueTypeFont(TPdfDocument& ADoc, int AFontIndex, TPdfFontStyles AStyle,
                                               int ACharSet);
// The first registered WinAnsi TrueType font of the same weight, italic flag
// and face name (case-insensitive).
TPdfFontTrueType* PdfGetRegisteredTrueTypeFont(TPdfDocument& ADoc, const TQMVLogFont& ALogFont);
// Reads the tables of the TrueType face the PDF writer takes for Family in
// a style, so fonts made later share them (a batch does it for the common
// faces before its children start). Raises as making the font would.
void PdfReadFontTables(UStringView Family, bool Bold, bool Italic);
// "TimesNewRoman,BoldItalic": the family at aFontIndex without characters
// outside 33..126, for non-ASCII names the face's PostScript name, with the
// style suffix.
std::string PdfTTFFontPostcriptName(TPdfDocument& ADoc, int aFontIndex, TPdfFontStyles AStyle,
                                    const TQMVFontFace* AFace);
// Face index inside a collection for the common CJK families of Windows
// (English or native name), -1 when unknown or not below FontCount.
int CJKCollectionFontIndex(UStringView FamilyName, int FontCount);

}  // namespace qmv
