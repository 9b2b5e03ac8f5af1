#include "layout/surfaces/QMVFontCache.h"

#include <cairo-ft.h>
#include <hb.h>
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "layout/surfaces/QMVCairo.h"

namespace qmv {

namespace {

cairo_user_data_key_t kFaceKey;

// cairo may drop its last use of a face on any thread.
void DoneFace(void* face) { QMVDoneFreeTypeFace(static_cast<FT_Face>(face)); }

}  // namespace

// The surrogate half of QMVNextCodePoint.
char32_t QMVNextCodePointPair(UStringView Text, size_t& I) {
  const char16_t c = Text[I++];
  if (c < 0xDC00 && I < Text.size() && Text[I] >= 0xDC00 && Text[I] < 0xE000) {
    const char16_t d = Text[I++];
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (d - 0xDC00);
  }
  return 0xFFFD;
}

bool QMVIsInvisibleChar(char32_t C) {
  if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return true;
  if (C < 0x200B) return false;
  return C <= 0x200F || (C >= 0x2028 && C <= 0x202E) || (C >= 0x2060 && C <= 0x206F) || C == 0xFEFF;
}

bool QMVNeedsShaping(char32_t C) {
  if (C < 0x0300) return false;
  if (C < 0x0370) return true;   // combining diacritics
  if (C < 0x0590) return (C >= 0x0483 && C <= 0x0489);  // Greek, Cyrillic (its combining marks), Armenian
  if (C < 0x1E00) return true;   // Hebrew, Arabic, Syriac, Thaana, Indic, Thai, Tibetan, Myanmar...
  if (C < 0x2000) return false;  // Latin and Greek extended
  if (C < 0x2C00) return (C >= 0x200C && C <= 0x200F) || (C >= 0x202A && C <= 0x202E) ||
                         (C >= 0x2066 && C <= 0x2069) || (C >= 0x20D0 && C <= 0x20FF);
  if (C >= 0x2E80 && C < 0xA000) return C == 0x3099 || C == 0x309A || (C >= 0x302A && C <= 0x302F);  // CJK
  if (C >= 0xAC00 && C < 0xD7A4) return false;  // Hangul syllables
  if (C >= 0xD800 && C < 0xE000) return false;  // lone surrogates read as U+FFFD
  if (C >= 0xE000 && C < 0xF900) return false;  // private use
  if (C >= 0xF900 && C < 0xFB00) return false;  // CJK compatibility
  if (C >= 0xFB00 && C < 0xFB1D) return false;  // Latin presentation forms
  if (C >= 0xFE30 && C < 0xFE70) return false;  // CJK compatibility forms
  if (C >= 0xFF00 && C < 0xFFF0) return false;  // full and half width forms
  if (C >= 0xFFF0 && C < 0x10000) return false;
  if (C >= 0x20000 && C < 0x40000) return false;  // CJK extensions
  return true;
}

TQMVFontCacheData::TQMVFontCacheData(UStringView Family, bool Bold, bool Italic)
    : FBold(Bold), FItalic(Italic), FFaces(1) {
  // Defaults for an entry without a face: plain proportions, nothing drawn.
  FTM.Height = 1.0;
  FTM.LineHeight = 1.15;
  FTM.Ascent = 0.8 * 1.05;
  FTM.Descent = 0.2;
  FTM.UnderscoreSize = 150.0 / 2048;
  FTM.UnderscorePosition = -217.0 / 2048;
  FTM.BreakChar = u' ';
  if (QMVMatchFontFile(Family, Bold, Italic, FFile) && OpenFace(FFile, Bold, Italic, FFaces[0]))
    ReadMetrics(FFaces[0].Ft);
  // Characters are measured when first asked for, Latin-1 too: a short
  // document uses a few dozen of each face's 256, and measuring them all up
  // front was a fortieth of its conversion to PDF. The fallback face is
  // the second whenever it is needed, so the faces keep their numbers.
}

TQMVFontCacheData::~TQMVFontCacheData() {
  if (FBuffer) hb_buffer_destroy(FBuffer);
  // The cairo face owns the FreeType face (released through its user data).
  for (auto& f : FFaces) {
    if (f.Hb) hb_font_destroy(f.Hb);
    if (f.Cairo)
      QMVCairo().cairo_font_face_destroy(f.Cairo);
    else if (f.Ft)
      QMVDoneFreeTypeFace(f.Ft);
  }
}

const TQMVFontFile& TQMVFontCacheData::FaceFile(uint8_t Face) const {
  static const TQMVFontFile kNone;
  return Face < FFaces.size() ? FFaces[Face].File : kNone;
}

bool TQMVFontCacheData::OpenFace(const TQMVFontFile& File, bool Bold, bool Italic, TFace& Out) {
  FT_Face face = nullptr;
  if (QMVNewFreeTypeFace(File.Path.c_str(), File.Index, &face) != 0) return false;
  Out.Ft = face;
  Out.File = File;
  Out.Synthesize = 0;
  if (Bold && !File.Bold) Out.Synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (Italic && !File.Italic) Out.Synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  return true;
}

void TQMVFontCacheData::ReadMetrics(FT_Face Face) {
  if (!FT_IS_SCALABLE(Face) || Face->units_per_EM == 0) {
    // A bitmap font: GDI's stand-in proportions on a 2048 em.
    FEmSquare = 2048;
    FTM.SubscriptSize = FTM.SubscriptOffset = FTM.SuperscriptSize = FTM.SuperscriptOffset = 0;
    FTM.ItalicCursorAngle = 0;
    return;
  }
  FEmSquare = Face->units_per_EM;
  const double em = FEmSquare;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(Face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(Face, FT_SFNT_POST));
  double asc = Face->ascender, desc = -Face->descender;
  double hheaAsc = Face->ascender, hheaDesc = -Face->descender, lineGap = Face->height - (asc + desc);
  if (hhea) {
    hheaAsc = hhea->Ascender;
    hheaDesc = -hhea->Descender;
    lineGap = hhea->Line_Gap;
  }
  // A font that asks for its typographic metrics (USE_TYPO_METRICS, bit 7
  // of fsSelection) is set with them, as its designer means and as other
  // office suites do: the Windows extent of such a font (Caladea, standing
  // in for Cambria) is far taller than the font it replaces.
  const bool typo = os2 && os2->version != 0xFFFF && os2->version >= 4 && (os2->fsSelection & 0x80) != 0 &&
                    os2->sTypoAscender > 0 && os2->sTypoAscender - os2->sTypoDescender > 0;
  if (typo) {
    hheaAsc = os2->sTypoAscender;
    hheaDesc = -os2->sTypoDescender;
    lineGap = std::max<double>(0, os2->sTypoLineGap);
  }
  if (os2 && os2->version != 0xFFFF) {
    asc = typo ? hheaAsc : os2->usWinAscent;
    desc = typo ? hheaDesc : os2->usWinDescent;
    FTM.SubscriptSize = os2->ySubscriptYSize / em;
    FTM.SubscriptOffset = os2->ySubscriptYOffset / em;
    FTM.SuperscriptSize = os2->ySuperscriptYSize / em;
    FTM.SuperscriptOffset = os2->ySuperscriptYOffset / em;
    FStrikeSize = os2->yStrikeoutSize / em;
    FStrikePos = os2->yStrikeoutPosition / em;
    if (os2->xAvgCharWidth > 0) FAvgCharWidth = os2->xAvgCharWidth / em;
  }
  // GDI's external leading: what the line gap adds beyond the Windows extent.
  const double external = std::max(0.0, lineGap - ((asc + desc) - (hheaAsc + hheaDesc)));
  FWinAscent = asc / em;
  FWinDescent = desc / em;
  FTM.Height = (asc + desc) / em;
  FTM.LineHeight = (asc + desc + external) / em;
  FTM.Ascent = asc * 1.05 / em;
  // The descent of the font's line (its horizontal header), as the line is
  // set: a line of text has its baseline this far above its foot. Carlito's
  // Windows descent (550 units) is deeper than its line's (512), which set
  // every line of a document in it 0.2 pt low beside LibreOffice's.
  FTM.Descent = (hheaDesc > 0 ? hheaDesc : desc) / em;
  if (post) {
    FTM.UnderscoreSize = post->underlineThickness / em;
    FTM.UnderscorePosition = post->underlinePosition / em;
  } else {
    FTM.UnderscoreSize = Face->underline_thickness / em;
    FTM.UnderscorePosition = Face->underline_position / em;
  }
  FTM.BreakChar = u' ';
  FTM.ItalicCursorAngle = (hhea && hhea->caret_Slope_Rise != 0)
                              ? static_cast<double>(hhea->caret_Slope_Run) / hhea->caret_Slope_Rise
                              : 0.0;
}

namespace {
float AdvanceOf(FT_Face f, FT_UInt index) {
  FT_Fixed adv = 0;
  if (!f || f->units_per_EM == 0 || FT_Get_Advance(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv) != 0)
    return 0.0f;
  return static_cast<float>(static_cast<double>(adv) / f->units_per_EM);
}
}  // namespace

uint8_t TQMVFontCacheData::FallbackFace(char32_t CodePoint, uint32_t& Index) {
  if (!FFallbackTried) {
    FFallbackTried = true;
    FFaces.resize(2);
    TQMVFontFile file;
    if (QMVMatchFontFile(u"DejaVu Sans", FBold, FItalic, file) && file.Path != FFile.Path)
      OpenFace(file, FBold, FItalic, FFaces[1]);
  }
  for (size_t f = 1; f < FFaces.size(); ++f)
    if (FFaces[f].Ft)
      if (const FT_UInt i = FT_Get_Char_Index(FFaces[f].Ft, CodePoint)) {
        Index = i;
        return static_cast<uint8_t>(f);
      }
  // Ask fontconfig once per character no face of ours has; a face it names
  // is opened once and serves every later character it holds.
  if (FFaces.size() >= 2 + kMaxFaces) return kUnfilled;
  TQMVFontFile file;
  if (!QMVMatchFontForChar(CodePoint, FBold, FItalic, file)) return kUnfilled;
  for (const TFace& f : FFaces)
    if (f.File.Path == file.Path && f.File.Index == file.Index) return kUnfilled;  // has it not after all
  TFace face;
  if (!OpenFace(file, FBold, FItalic, face)) return kUnfilled;
  const FT_UInt i = FT_Get_Char_Index(face.Ft, CodePoint);
  FFaces.push_back(face);
  if (i == 0) return kUnfilled;
  Index = i;
  return static_cast<uint8_t>(FFaces.size() - 1);
}

void TQMVFontCacheData::Fill(char32_t CodePoint, TGlyph& G) {
  if (QMVIsInvisibleChar(CodePoint)) {
    G = {0, 0, kInvisible};  // controls and format characters take no room
    return;
  }
  FT_Face own = FFaces[0].Ft;
  const FT_UInt index = own ? FT_Get_Char_Index(own, CodePoint) : 0;
  if (index != 0) {
    G = {index, AdvanceOf(own, index), 0};
    return;
  }
  uint32_t fbIndex = 0;
  const uint8_t face = FallbackFace(CodePoint, fbIndex);
  if (face != kUnfilled)
    G = {fbIndex, AdvanceOf(FFaces[face].Ft, fbIndex), face};
  else
    G = {0, own ? AdvanceOf(own, 0) : 0.5f, 0};  // the own face's missing-glyph box
}

const TQMVFontCacheData::TGlyph& TQMVFontCacheData::GlyphToFill(char32_t CodePoint) {
  if (CodePoint >= 0x110000) CodePoint = 0xFFFD;
  // The pages reach as far as the highest character asked for: most text
  // stays in the first few of the 4,352.
  if ((CodePoint >> 8) >= FPages.size()) FPages.resize((CodePoint >> 8) + 1);
  auto& page = FPages[CodePoint >> 8];
  if (!page) page = std::make_unique<TPage>();
  TGlyph& g = (*page)[CodePoint & 0xFF];
  if (g.Face == kUnfilled) Fill(CodePoint, g);
  return g;
}

namespace {
bool AnyShaping(UStringView Text) {
  for (size_t i = 0; i < Text.size();) {
    // Below U+0300 nothing needs shaping: the common case stays one compare.
    if (Text[i] < 0x0300) {
      ++i;
      continue;
    }
    if (QMVNeedsShaping(QMVNextCodePoint(Text, i))) return true;
  }
  return false;
}
}  // namespace

double TQMVFontCacheData::TextWidth(double PixelSize, UStringView Text) {
  if (AnyShaping(Text)) {
    constexpr size_t kSlots = 1024;  // a few pages of pieces; a slot's text is replaced when another lands there
    if (FShapedWidths.empty()) FShapedWidths.resize(kSlots);
    TShapedWidth& slot =
        FShapedWidths[(std::hash<UStringView>()(Text) ^ (std::hash<double>()(PixelSize) * 31)) & (kSlots - 1)];
    if (slot.PixelSize == PixelSize && slot.Text == Text) return slot.Width;
    double extra = 0;
    slot.Width = LayoutShaped(PixelSize, 0, Text, FScratch, extra);
    slot.PixelSize = PixelSize;
    slot.Text.assign(Text);
    return slot.Width;
  }
  double em = 0;
  for (size_t i = 0; i < Text.size();) em += Glyph(QMVNextCodePoint(Text, i)).Advance;
  return em * PixelSize;
}

double TQMVFontCacheData::LayoutSimple(double PixelSize, double BreakExtra, UStringView Text,
                                       std::vector<TPlaced>& Out, double& ExtraAdded) {
  double pos = 0;
  int32_t prev = 0;
  for (size_t i = 0; i < Text.size();) {
    const uint32_t at = static_cast<uint32_t>(i);
    const char32_t cp = QMVNextCodePoint(Text, i);
    const TGlyph& g = Glyph(cp);
    if (g.Face == kInvisible) continue;
    Out.push_back({g.Index, g.Face, prev, 0, 0, at});
    pos += g.Advance * PixelSize;
    if (BreakExtra > 0 && cp == U' ') {
      pos += BreakExtra;
      ExtraAdded += BreakExtra;
    }
    // Rounding the running position keeps the accumulated error below a pixel.
    prev = QMVRound(pos);
  }
  return pos;
}

int32_t TQMVFontCacheData::Layout(double PixelSize, double BreakExtra, UStringView Text, std::vector<TPlaced>& Out,
                                  double& ExtraAdded) {
  Out.clear();
  ExtraAdded = 0;
  const double pos = AnyShaping(Text) ? LayoutShaped(PixelSize, BreakExtra, Text, Out, ExtraAdded)
                                      : LayoutSimple(PixelSize, BreakExtra, Text, Out, ExtraAdded);
  return QMVRound(pos);
}

cairo_font_face_t* TQMVFontCacheData::CairoFace(uint8_t Face) {
  if (Face >= FFaces.size()) return nullptr;
  TFace& f = FFaces[Face];
  // Made when a raster surface first draws with the face: text and PDF
  // output never ask, so they never load cairo.
  if (!f.Cairo && f.Ft && !f.CairoRefused) {
    f.Cairo = QMVCairo().cairo_ft_font_face_create_for_ft_face(f.Ft, FT_LOAD_NO_HINTING);
    if (QMVCairo().cairo_font_face_set_user_data(f.Cairo, &kFaceKey, f.Ft, DoneFace) != CAIRO_STATUS_SUCCESS) {
      QMVCairo().cairo_font_face_destroy(f.Cairo);
      f.Cairo = nullptr;  // the FreeType face is released by the destructor
      f.CairoRefused = true;
      return nullptr;
    }
    if (f.Synthesize) QMVCairo().cairo_ft_font_face_set_synthesize(f.Cairo, f.Synthesize);
  }
  return f.Cairo;
}

TQMVFontCacheData* TQMVFontCache::UpdateFont(UStringView Name, bool Bold, bool Italic) {
  UString key = AnsiLowerCase(Name);
  if (Bold) key += u"bold";
  if (Italic) key += u"italic";
  if (FLast && key == FLastKey) return FLast;
  auto it = FFonts.find(key);
  if (it == FFonts.end()) it = FFonts.emplace(key, std::make_unique<TQMVFontCacheData>(Name, Bold, Italic)).first;
  FLastKey = std::move(key);
  FLast = it->second.get();
  return FLast;
}

}  // namespace qmv
