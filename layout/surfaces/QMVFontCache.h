#pragma once
// The font cache of the raster surface. Each face and style (key: face name +
// "Bold" + "Italic", compared without case) is opened once; its metrics and
// the advance of every code point are kept as unhinted fractions of the em,
// read from the font's own tables, so a width in pixels is one
// multiplication at any size, zoom or device. Measuring and drawing walk the
// text the same way (TQMVFontCacheData::Layout), so what is measured is what
// is drawn, for every code point: characters the face lacks come from the
// DejaVu fallback face, then from a face fontconfig finds for them (a CJK
// font for ideographs), for measuring and drawing alike.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/surfaces/QMVGDI.h"
#include "platform/fonts/QMVFontFiles.h"

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace qmv {

class TQMVFontCacheData {
 public:
  // One code point's glyph: the face it comes from (0 own, 1 the DejaVu
  // fallback, 2 and on faces fontconfig found for it), its glyph index there
  // and its advance in em. Face kInvisible: a control or format character,
  // never drawn and without advance.
  struct TGlyph {
    uint32_t Index = 0;
    float Advance = 0;
    uint8_t Face = kUnfilled;
  };
  // A glyph placed by Layout, left to right in visual order. X: the pen
  // position in whole pixels from the text origin; DX, DY: the glyph's
  // offset from the pen in pixels (y down), for marks and shaped scripts;
  // Cluster: the UTF-16 index in the text of the first code unit the glyph
  // stands for (several glyphs may share one, and one may stand for
  // several code units).
  struct TPlaced {
    uint32_t Index;
    uint8_t Face;
    int32_t X;
    float DX = 0, DY = 0;
    uint32_t Cluster = 0;
  };
  static constexpr uint8_t kUnfilled = 0xFF;
  static constexpr uint8_t kInvisible = 0xFE;
  // Faces found for characters beyond the first two, at most.
  static constexpr size_t kMaxFaces = 16;

  // Opens the face matched for Family/Bold/Italic; never throws: without any
  // font file the entry measures every character as half an em and draws
  // nothing.
  TQMVFontCacheData(UStringView Family, bool Bold, bool Italic);
  ~TQMVFontCacheData();
  TQMVFontCacheData(const TQMVFontCacheData&) = delete;
  TQMVFontCacheData& operator=(const TQMVFontCacheData&) = delete;

  // Metrics as fractions of the em (BreakChar a character, Valid not set).
  const TQMVTextmetrics& GetTM() const { return FTM; }
  double StrikeoutPosition() const { return FStrikePos; }  // em, above the baseline
  double StrikeoutSize() const { return FStrikeSize; }     // em
  double WinAscent() const { return FWinAscent; }          // em, GDI's tmAscent
  double WinDescent() const { return FWinDescent; }        // em
  // The font's own average character width (OS/2 xAvgCharWidth), em; half
  // an em when the font has no such table.
  double AvgCharWidth() const { return FAvgCharWidth; }
  int32_t EmSquare() const { return FEmSquare; }
  const TQMVFontFile& File() const { return FFile; }

  // The glyph of one code point, filled on first use. Inline: every measured
  // and drawn character comes here.
  const TGlyph& Glyph(char32_t CodePoint) {
    if ((CodePoint >> 8) < FPages.size()) {
      if (const TPage* page = FPages[CodePoint >> 8].get()) {
        const TGlyph& g = (*page)[CodePoint & 0xFF];
        if (g.Face != kUnfilled) return g;
      }
    }
    return GlyphToFill(CodePoint);
  }
  // Width in pixels of Text for PixelSize pixels per em, as Layout places
  // it (unrounded); no kerning, no break extra.
  double TextWidth(double PixelSize, UStringView Text);
  // Places the glyphs of Text: each at the rounded running position, the
  // running position advancing by advance x PixelSize, plus BreakExtra after
  // each space when BreakExtra > 0. Text in scripts that need shaping
  // (Arabic, Hebrew, Indic, combining marks...) is ordered by the Unicode
  // bidirectional algorithm (ICU; the direction of its first strong
  // character) and shaped by HarfBuzz, face by face; other text takes the
  // cached advances. Controls are never placed. Returns the extra added in
  // ExtraAdded and the whole advance (rounded) as the result. Out is
  // cleared first. The drawing surfaces (raster and PDF) all place text
  // through this.
  int32_t Layout(double PixelSize, double BreakExtra, UStringView Text, std::vector<TPlaced>& Out,
                 double& ExtraAdded);

  // The faces glyphs may come from (TPlaced::Face < FaceCount()).
  size_t FaceCount() const { return FFaces.size(); }
  // The cairo face (nullptr when absent), made on first use; owned by the entry.
  cairo_font_face_t* CairoFace(uint8_t Face);
  // The FreeType face (nullptr when absent); owned by the entry.
  FT_Face FreeTypeFace(uint8_t Face) const { return Face < FFaces.size() ? FFaces[Face].Ft : nullptr; }
  // The file a face was opened from (empty path when absent).
  const TQMVFontFile& FaceFile(uint8_t Face) const;

 private:
  struct TFace {
    FT_Face Ft = nullptr;
    cairo_font_face_t* Cairo = nullptr;  // made on first use (CairoFace)
    bool CairoRefused = false;           // cairo took no user data: drawn without it
    unsigned Synthesize = 0;             // the cairo synthesis flags of a style the file lacks
    hb_font_t* Hb = nullptr;  // made on first shaping
    TQMVFontFile File;
  };
  using TPage = std::array<TGlyph, 256>;

  void ReadMetrics(FT_Face Face);
  bool OpenFace(const TQMVFontFile& File, bool Bold, bool Italic, TFace& Out);
  void Fill(char32_t CodePoint, TGlyph& G);
  const TGlyph& GlyphToFill(char32_t CodePoint);
  // A face of ours (opened now when needed) with a glyph for CodePoint: the
  // fallback, then faces fontconfig found; kUnfilled when none.
  uint8_t FallbackFace(char32_t CodePoint, uint32_t& Index);
  hb_font_t* HbFont(uint8_t Face);
  // Layout for text that needs the bidi algorithm and shaping
  // (QMVFontShape.cpp); returns the unrounded advance.
  double LayoutShaped(double PixelSize, double BreakExtra, UStringView Text, std::vector<TPlaced>& Out,
                      double& ExtraAdded);
  double LayoutSimple(double PixelSize, double BreakExtra, UStringView Text, std::vector<TPlaced>& Out,
                      double& ExtraAdded);

  TQMVFontFile FFile;
  bool FBold, FItalic;
  std::vector<TFace> FFaces;  // [0] own (may be empty), [1] DejaVu once tried, then per-character finds
  bool FFallbackTried = false;
  int32_t FEmSquare = 2048;
  TQMVTextmetrics FTM;
  double FStrikePos = 0.25, FStrikeSize = 0.05, FWinAscent = 0.8, FWinDescent = 0.2, FAvgCharWidth = 0.5;
  std::vector<std::unique_ptr<TPage>> FPages;  // pages of 256 code points, up to 0x1100
  std::vector<TPlaced> FScratch;               // TextWidth of shaped text
  // Widths of shaped text measured lately, by a hash of text and size: a
  // piece is measured to place its row's runs in visual order and again as
  // it is drawn, and shaping is the dear part of each measure.
  struct TShapedWidth {
    double PixelSize = -1;
    UString Text;
    double Width = 0;
  };
  std::vector<TShapedWidth> FShapedWidths;  // empty until text needs shaping
  hb_buffer_t* FBuffer = nullptr;              // reused by every shaping
};

class TQMVFontCache {
 public:
  TQMVFontCache() = default;
  // The entry for the face and style, created (and its face opened) when
  // first asked for; owned by the cache for its whole life.
  TQMVFontCacheData* UpdateFont(UStringView Name, bool Bold, bool Italic);
  size_t Count() const { return FFonts.size(); }

 private:
  std::unordered_map<UString, std::unique_ptr<TQMVFontCacheData>> FFonts;  // lower-cased key
  UString FLastKey;
  TQMVFontCacheData* FLast = nullptr;
};

// Decodes the next code point of Text at I (advancing I); a lone surrogate
// reads as U+FFFD.
char32_t QMVNextCodePointPair(UStringView Text, size_t& I);
inline char32_t QMVNextCodePoint(UStringView Text, size_t& I) {
  const char16_t c = Text[I];
  if (c < 0xD800 || c >= 0xE000) {
    ++I;
    return c;
  }
  return QMVNextCodePointPair(Text, I);
}

// Characters no surface draws: C0 and C1 controls, DEL, and the invisible
// format characters (zero-width spaces and joiners, direction marks and
// embeddings, the byte-order mark). They take no room.
bool QMVIsInvisibleChar(char32_t CodePoint);

// True when the character needs the bidi algorithm or shaping: right-to-left
// scripts, scripts whose letters join or reorder, combining marks.
bool QMVNeedsShaping(char32_t CodePoint);

}  // namespace qmv
