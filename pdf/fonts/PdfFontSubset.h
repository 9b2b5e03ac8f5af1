#pragma once
// Font programs for embedding: a face subset to the characters and glyphs a
// document used (HarfBuzz's hb-subset, its glyphs numbered anew or, when the
// caller needs no map, with the face's own numbers), the texts of the width
// arrays and of the ToUnicode map, and the six-letter tags that name subsets.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVFontFace;

// Subsets Face (one face, also out of a collection) to the Unicode
// characters Chars (kept reachable through the font's own cmap, as simple
// TrueType fonts need) and the glyphs Glyphs (shaped glyphs no character
// reaches, and the glyphs content streams name by number). Glyph 0 is
// always kept. Kept, when given, receives every glyph of the face the subset
// holds (composite parts included). Without NewGlyphs the glyphs keep the
// face's numbers; with it they are numbered anew (glyph 0 stays 0) and
// NewGlyphs receives the new number of each glyph of Glyphs, indexed by its
// number in the face, up to the highest (0 for the others). Returns false
// when HarfBuzz cannot subset the face; Out is then untouched.
bool PdfSubsetFont(const TQMVFontFace& Face, const std::set<uint32_t>& Chars,
                   const std::set<uint32_t>& Glyphs, std::string& Out, std::set<uint32_t>* Kept = nullptr,
                   std::vector<uint16_t>* NewGlyphs = nullptr);
// Loads hb-subset now rather than with the first subset (a batch does, once,
// before its children start); raises when it cannot be loaded.
void PdfLoadSubsetter();
// The bytes of a CIDSet stream naming Glyphs (CIDs of an identity map): one
// bit per CID from 0, the highest bit of each byte first.
std::string PdfCIDSet(const std::set<uint32_t>& Glyphs);

// One glyph of a Unicode companion: its width and the text it stands for
// (a character from the cmap, or a shaping cluster for a ligature).
struct TPdfGlyphUse {
  uint16_t Glyph = 0;
  uint16_t Width = 0;
  UString Text;
};

// "[" + for each used code from First to Last its width and a blank (or "0 "
// when unused) + "]". Widths has the 224 widths of the codes 32..255.
std::string PdfWinAnsiWidthsText(const uint16_t* Widths, const bool* Used256, int First, int Last);
// The "W" array of a CIDFontType2: glyph "[" width "]" per glyph, in glyph
// order, each glyph once ([3[500]17[556]]).
std::string PdfCIDWidthsText(const std::vector<TPdfGlyphUse>& Glyphs);
// The ToUnicode CMap of a companion named ShortName (such as "F1"): code
// space <0000> <FFFF> (two-byte glyph codes), bfchar blocks of at most 99
// entries, each glyph mapped to its text in UTF-16 (surrogate pairs and
// clusters of several characters as one hexadecimal string). Glyphs without
// text are left out.
std::string PdfToUnicodeCMap(const std::string& ShortName, const std::vector<TPdfGlyphUse>& Glyphs);
// The ToUnicode CMap of a simple WinAnsi font: one-byte codes <00> <FF>,
// each used code mapped to its Windows-1252 character (so text copies right
// whatever the reader assumes of the font's own map).
std::string PdfWinAnsiToUnicodeCMap(const std::string& ShortName, const bool* Used256);
// Six upper-case letters from Seed ("ABCDEF" for a seed of 0 + ...); callers
// mix in what makes a subset distinct and retry on a clash.
std::string PdfSubsetTag(uint64_t Seed);

}  // namespace qmv
