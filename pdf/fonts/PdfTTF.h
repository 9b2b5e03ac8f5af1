#pragma once
// The character map and advance widths of a TrueType face, read from its own
// tables ("cmap" format 4, "head", "hhea", "hmtx"): what the Unicode companion
// of a TrueType font keeps (every character of the map, ascending, with its
// glyph and width) and what width arrays and subsets are built from.
//
// Every read is bounded by the table it reads: a system font whose tables are
// damaged raises EQMVError naming the font and the table, never reads past a
// buffer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qmv {

class TQMVFontFace;

// Width (1/1000 em) and glyph of one character.
struct TUsedWide {
  uint16_t Width = 0;
  uint16_t Glyph = 0;
};

class TPdfTTF {
 public:
  // Reads the tables of Face. A face without "cmap", or whose map has no
  // Microsoft Unicode or symbol subtable of format 4, gives an empty map;
  // missing metrics tables give an empty map too. Malformed tables raise
  // EQMVError "Font table is malformed: TABLE (FONT)".
  explicit TPdfTTF(const TQMVFontFace& Face);
  // The tables of Face, opened from the font file Path, read once per
  // process and shared (a batch reads the common faces before its children
  // start): read again only when the file was mapped anew since.
  static std::shared_ptr<const TPdfTTF> OfFile(const TQMVFontFace& Face, const std::string& Path);
  // The same over raw table bytes (for tests and the fuzz target); Name
  // names the font in errors.
  TPdfTTF(const std::string& Cmap, const std::string& Head, const std::string& Hhea,
          const std::string& Hmtx, int GlyphCount, bool FixedWidth, const std::string& Name);

  // Characters of the map, ascending, and their (Width, Glyph), parallel.
  const std::vector<uint16_t>& Chars() const { return FChars; }
  const std::vector<TUsedWide>& Used() const { return FUsed; }
  // The map is the symbol one (platform 3, encoding 0).
  bool IsSymbol() const { return FSymbol; }
  int UnitsPerEm() const { return FUnitsPerEm; }
  // Index of Ch in Chars(), or -1.
  int Find(uint16_t Ch) const;
  // Advance of any glyph in 1/1000 em: advance x 1000 / unitsPerEm, halves to
  // even; glyphs past numberOfHMetrics take the last advance; 0 for glyphs
  // outside the font or without metrics.
  uint16_t GlyphWidth(uint32_t Glyph) const;

 private:
  void Read(const std::string& Cmap, const std::string& Head, const std::string& Hhea,
            const std::string& Hmtx, int GlyphCount, bool FixedWidth);
  [[noreturn]] void Malformed(const char* Table) const;

  std::string FName;
  std::vector<uint16_t> FChars;
  std::vector<TUsedWide> FUsed;
  std::vector<uint16_t> FAdvances;  // raw advances of hmtx
  int FUnitsPerEm = 0;
  int FGlyphCount = 0;
  bool FSymbol = false;
  bool FFixed = false;
};

}  // namespace qmv
