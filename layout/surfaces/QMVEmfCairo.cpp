// The metafile player's device over cairo.
#include "layout/surfaces/QMVEmfCairo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "layout/surfaces/QMVCairo.h"
#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "platform/fonts/QMVSymbolFonts.h"
#include "platform/images/QMVDib.h"
#include "platform/io/QMVStream.h"
#include "platform/metafiles/QMVEmfPlayer.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// A colour reference, 0x00BBGGRR.
void Source(cairo_t* Cr, uint32_t Color) {
  QMVCairo().cairo_set_source_rgb(Cr, (Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0,
                                  ((Color >> 16) & 0xFF) / 255.0);
}

// A transform cairo can invert: any other puts the context into an error
// state for good, so such a drawing is left out.
bool Usable(const cairo_matrix_t& M) {
  // The determinant is the area one unit square covers after the transform; close to zero means
  // the axes have collapsed onto a line or a point. A NaN or infinity in any of the four factors
  // shows up in it too, so only the offsets need their own test.
  const double det = M.xx * M.yy - M.yx * M.xy;
  return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(M.x0) && std::isfinite(M.y0);
}

// Lets a unique_ptr own a surface, so that every return path releases it.
struct TSurfaceFree {
  void operator()(cairo_surface_t* S) const { QMVCairo().cairo_surface_destroy(S); }
};

// The part SX, SY, SW x SH of the bitmap as premultiplied ARGB; pixels of
// the Key colour transparent.
std::unique_ptr<cairo_surface_t, TSurfaceFree> DibPart(const TQMVDib& Dib, int32_t SX, int32_t SY, int32_t SW,
                                                        int32_t SH, std::optional<uint32_t> Key) {
  std::unique_ptr<cairo_surface_t, TSurfaceFree> s(QMVCairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SW, SH));
  // On failure cairo returns a surface in an error state, not null, so the status tells whether
  // there are pixels to write.
  if (QMVCairo().cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  QMVCairo().cairo_surface_flush(s.get());
  unsigned char* data = QMVCairo().cairo_image_surface_get_data(s.get());
  const int stride = QMVCairo().cairo_image_surface_get_stride(s.get());
  const bool indexed = Dib.BitsPerPixel <= 8;
  for (int32_t y = 0; y < SH; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int32_t x = 0; x < SW; ++x) {
      // The index counts pixels row by row over the whole bitmap, not the part: in a bitmap 10
      // wide, SX 3 and SY 2 start at 23. Indices past the end of the data read as palette entry 0,
      // and missing colours as opaque black.
      const size_t at = size_t(SY + y) * size_t(Dib.Width) + size_t(SX + x);
      uint32_t rgb, a = 255;
      if (indexed) {
        const uint8_t i = at < Dib.Indices.size() ? Dib.Indices[at] : 0;
        rgb = i < Dib.Palette.size() ? Dib.Palette[i] & 0xFFFFFF : 0;
      } else {
        // Four bytes a pixel, in the order blue, green, red, alpha.
        const uint8_t* p = at * 4 + 3 < Dib.Pixels.size() ? &Dib.Pixels[at * 4] : nullptr;
        rgb = p ? (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0] : 0;
        if (p && Dib.HasAlpha) a = p[3];
      }
      // Compared before premultiplying, while the colour is still the one stored in the bitmap.
      if (Key && rgb == *Key) a = 0;
      // ARGB32 wants each colour channel already scaled by alpha. With c 200 and a 128 this is
      // (25600 + 127) / 255 = 100; with a 255 the channel is unchanged, with a 0 it is zero.
      const auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre((rgb >> 16) & 0xFF) << 16) | (pre((rgb >> 8) & 0xFF) << 8) | pre(rgb & 0xFF);
    }
  }
  QMVCairo().cairo_surface_mark_dirty(s.get());
  return s;
}

// Path, clip, line style and transform live in the cairo context; the two colours, the font and
// its symbol encoding live here, and are applied only when something is painted.
class TCairoEmfDevice : public TQMVEmfDevice {
 public:
  TCairoEmfDevice(cairo_t* Cr, TQMVFontCache& Fonts) : FCr(Cr), FFonts(Fonts) {}

  // cairo keeps one source for fills and strokes: both colours ride along
  // with cairo's own state stack.
  void Save() override {
    QMVCairo().cairo_save(FCr);
    FSaved.push_back({FStroke, FFill});
  }
  void Restore() override {
    QMVCairo().cairo_restore(FCr);
    if (FSaved.empty()) return;
    FStroke = FSaved.back().first, FFill = FSaved.back().second;
    FSaved.pop_back();
  }
  void MoveTo(double X, double Y) override { QMVCairo().cairo_move_to(FCr, X, Y); }
  void LineTo(double X, double Y) override { QMVCairo().cairo_line_to(FCr, X, Y); }
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) override {
    QMVCairo().cairo_curve_to(FCr, X1, Y1, X2, Y2, X3, Y3);
  }
  void ClosePath() override { QMVCairo().cairo_close_path(FCr); }
  void PaintPath(TQMVEmfPaint Paint) override {
    const auto& c = QMVCairo();
    const bool eo = Paint == aepEoFill || Paint == aepEoFillStroke;
    c.cairo_set_fill_rule(FCr, eo ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (Paint == aepCloseStroke) c.cairo_close_path(FCr);
    const bool fill = Paint == aepFill || Paint == aepEoFill || Paint == aepFillStroke || Paint == aepEoFillStroke;
    const bool stroke = Paint == aepStroke || Paint == aepCloseStroke || Paint == aepFillStroke || Paint == aepEoFillStroke;
    if (fill) {
      Source(FCr, FFill);
      // The fill comes first so that the stroke lies on top of it. A plain cairo_fill clears the
      // path, so the preserving form is used when a stroke is still to follow.
      stroke ? c.cairo_fill_preserve(FCr) : c.cairo_fill(FCr);
    }
    if (stroke) {
      Source(FCr, FStroke);
      c.cairo_stroke(FCr);
    }
  }
  void ClipPath(bool EvenOdd) override {
    QMVCairo().cairo_set_fill_rule(FCr, EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    QMVCairo().cairo_clip(FCr);
  }
  void SetStrokeColor(uint32_t Color) override { FStroke = Color; }
  void SetFillColor(uint32_t Color) override { FFill = Color; }
  void SetLineWidth(double Width) override { QMVCairo().cairo_set_line_width(FCr, Width); }
  void SetDash(const std::vector<int>& Dash) override {
    std::vector<double> d(Dash.begin(), Dash.end());
    // cairo goes into an error state on a negative length or on a pattern of zeros only. A pattern
    // with any length that is not above zero is dropped as a whole, and an empty one draws a solid
    // line.
    if (std::any_of(d.begin(), d.end(), [](double v) { return !(v > 0); })) d.clear();
    QMVCairo().cairo_set_dash(FCr, d.data(), int(d.size()), 0);
  }
  void SetLineCap(TQMVEmfLineCap Cap) override {
    QMVCairo().cairo_set_line_cap(FCr, Cap == aelcSquare  ? CAIRO_LINE_CAP_SQUARE
                                       : Cap == aelcButt ? CAIRO_LINE_CAP_BUTT
                                                         : CAIRO_LINE_CAP_ROUND);
  }
  void SetLineJoin(TQMVEmfLineJoin Join) override {
    QMVCairo().cairo_set_line_join(FCr, Join == aeljBevel  ? CAIRO_LINE_JOIN_BEVEL
                                        : Join == aeljMiter ? CAIRO_LINE_JOIN_MITER
                                                            : CAIRO_LINE_JOIN_ROUND);
  }
  void SetMiterLimit(double Limit) override { QMVCairo().cairo_set_miter_limit(FCr, Limit); }

  bool SelectFont(const TQMVLogFont& Log, double& Ascent, double& Descent) override {
    FFont = FFonts.UpdateFont(Log.FaceName.empty() ? UStringView(u"Liberation Sans") : UStringView(Log.FaceName),
                              Log.Weight >= 600, Log.Italic);
    if (!FFont) return false;
    // Symbol and Wingdings stand-ins draw Unicode, as the surface's own text does.
    FSymbol = QMVSymbolEncodingOf(Log.FaceName);
    // The cache keeps metrics as fractions of the em; the device reports thousandths, with the
    // descent negative below the baseline: 0.9 and 0.2 become 900 and -200.
    Ascent = FFont->WinAscent() * 1000, Descent = -FFont->WinDescent() * 1000;
    return true;
  }
  double CharWidth(char16_t C) override { return Advance(QMVSymbolToUnicode(FSymbol, C)) * 1000; }

  // Needs a font from an earlier SelectFont. O is the text origin, A the point one em along the
  // baseline and B the point one em up. The glyphs are first placed along one pen line, then drawn
  // face by face.
  void ShowText(const UString& Chars, const std::vector<double>& Advances, TQMVEmfDevPoint O, TQMVEmfDevPoint A,
                TQMVEmfDevPoint B) override {
    const auto& c = QMVCairo();
    // Glyph space is y down: its y axis runs against the up vector.
    cairo_matrix_t m;
    // Maps (1, 0) to A and (0, -1) to B. With O (100, 200), A (112, 200) and B (100, 188), both
    // scales are 12 and the text stands upright at 12 units per em.
    c.cairo_matrix_init(&m, A.X - O.X, A.Y - O.Y, O.X - B.X, O.Y - B.Y, O.X, O.Y);
    // FreeType refuses glyphs far outside these sizes (pixels per em), and
    // cairo then stops drawing altogether; such text shows nothing anyway.
    const double ex = std::hypot(m.xx, m.yx), ey = std::hypot(m.xy, m.yy);
    if (!Usable(m) || !(ex > 0.01 && ex < 16384) || !(ey > 0.01 && ey < 16384)) return;
    struct TGlyphAt {
      uint8_t Face;
      uint32_t Index;
      double X;
    };
    std::vector<TGlyphAt> placed;
    double pen = 0;  // 1/1000 em
    const UString recoded = FSymbol != asyNone ? QMVSymbolTextToUnicode(FSymbol, Chars) : UString();
    const UString& text = FSymbol != asyNone ? recoded : Chars;
    for (size_t i = 0; i < text.size();) {
      const size_t at = i;
      const char32_t cp = QMVNextCodePoint(text, i);
      const TQMVFontCacheData::TGlyph& g = FFont->Glyph(cp);
      // Characters without a glyph to draw are left out here, yet the pen below still moves by any
      // advance given for them.
      if (g.Face != TQMVFontCacheData::kInvisible && g.Face != TQMVFontCacheData::kUnfilled)
        placed.push_back({g.Face, g.Index, pen / 1000});
      if (Advances.empty()) {
        pen += g.Face == TQMVFontCacheData::kInvisible ? 0 : g.Advance * 1000.0;
      } else {
        // Advances are counted per UTF-16 unit, so a surrogate pair takes the sum of its two
        // entries. Characters beyond the end of the list do not move the pen.
        for (size_t k = at; k < i && k < Advances.size(); ++k) pen += Advances[k];
      }
    }
    c.cairo_save(FCr);
    c.cairo_transform(FCr, &m);
    cairo_font_options_t* opt = c.cairo_font_options_create();
    c.cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    // Metrics rounded to whole pixels would shift glyphs away from the positions worked out above.
    c.cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    c.cairo_set_font_options(FCr, opt);
    c.cairo_font_options_destroy(opt);
    // One unit is one em, so the matrix alone sets the size, slant and direction of the text.
    c.cairo_set_font_size(FCr, 1);
    Source(FCr, FFill);
    std::vector<cairo_glyph_t> glyphs;
    // cairo draws with one face at a time, so the glyphs go out in one batch per face. Each
    // carries its own position, so text that mixes the font with fallback faces still lines up. A
    // face cairo refuses loses only its own glyphs.
    for (size_t face = 0; face < FFont->FaceCount(); ++face) {
      cairo_font_face_t* cf = FFont->CairoFace(uint8_t(face));
      if (!cf) continue;
      glyphs.clear();
      for (const TGlyphAt& p : placed)
        if (p.Face == face) glyphs.push_back({p.Index, p.X, 0});
      if (glyphs.empty()) continue;
      c.cairo_set_font_face(FCr, cf);
      c.cairo_show_glyphs(FCr, glyphs.data(), int(glyphs.size()));
    }
    c.cairo_restore(FCr);
  }

  void Image(const TQMVDib& Dib, int32_t SX, int32_t SY, int32_t SW, int32_t SH, std::optional<uint32_t> Key,
             TQMVEmfDevPoint BL, TQMVEmfDevPoint BR, TQMVEmfDevPoint TL) override {
    // Also keeps the divisions by SW and SH below from dividing by zero.
    if (SW <= 0 || SH <= 0) return;
    const auto& c = QMVCairo();
    cairo_matrix_t m;
    // Maps bitmap pixels, with y down from the top left corner, onto the box. For a 50 x 25 part
    // with TL (10, 10), BL (10, 60) and BR (110, 60) both scales are 2, and pixel corner (50, 25)
    // lands on BR. Corners in another order turn or mirror the picture.
    c.cairo_matrix_init(&m, (BR.X - BL.X) / SW, (BR.Y - BL.Y) / SW, (BL.X - TL.X) / SH, (BL.Y - TL.Y) / SH, TL.X, TL.Y);
    if (!Usable(m)) return;
    auto img = DibPart(Dib, SX, SY, SW, SH, Key);
    if (!img) return;
    c.cairo_save(FCr);
    c.cairo_transform(FCr, &m);
    // Set after the transform, because cairo fixes a source to the user space in force at this
    // moment; the bitmap's pixels then match the rectangle's units.
    c.cairo_set_source_surface(FCr, img.get(), 0, 0);
    c.cairo_pattern_set_extend(c.cairo_get_source(FCr), CAIRO_EXTEND_PAD);  // edges keep their colour when scaled up
    c.cairo_pattern_set_filter(c.cairo_get_source(FCr), CAIRO_FILTER_GOOD);
    // The current path is not part of what cairo_save keeps; a path left over would be filled with
    // the bitmap as well.
    c.cairo_new_path(FCr);
    c.cairo_rectangle(FCr, 0, 0, SW, SH);
    c.cairo_fill(FCr);
    c.cairo_restore(FCr);
  }

 private:
  double Advance(char32_t C) {
    const TQMVFontCacheData::TGlyph& g = FFont->Glyph(C);
    return g.Face == TQMVFontCacheData::kInvisible ? 0 : g.Advance;
  }

  cairo_t* FCr;
  TQMVFontCache& FFonts;
  // Points into FFonts, which owns the entry; the cache must outlive the device.
  TQMVFontCacheData* FFont = nullptr;
  TQMVSymbolEncoding FSymbol = asyNone;
  uint32_t FStroke = 0, FFill = 0;
  std::vector<std::pair<uint32_t, uint32_t>> FSaved;
};

}  // namespace

void QMVDrawMetafileCairo(cairo_t* Cr, TQMVFontCache& Fonts, std::string_view Bytes, bool Wmf, double X, double Y,
                          double W, double H) {
  // Written as !(W > 0) so that NaN is turned away along with zero and negative sizes.
  if (!Cr || !(W > 0) || !(H > 0)) return;
  const auto& c = QMVCairo();
  c.cairo_save(Cr);
  // The destructor restores the context even when the player raises an error halfway through.
  struct TRestore {
    cairo_t* Cr;
    ~TRestore() { QMVCairo().cairo_restore(Cr); }
  } restore{Cr};
  // Drops a path the caller may have begun, which would otherwise join the picture's first one.
  c.cairo_new_path(Cr);
  c.cairo_set_antialias(Cr, CAIRO_ANTIALIAS_DEFAULT);
  c.cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  c.cairo_set_line_width(Cr, 1);
  TCairoEmfDevice device(Cr, Fonts);
  QMVPlayMetafile(device, Bytes, Wmf, TQMVEmfBox{X, Y, W, H, false});
}

std::string QMVMetafileToPNG(std::string_view Bytes, bool Wmf, int32_t Width, int32_t Height) {
  // Checked before the surface is made, so a bad size allocates nothing.
  if (Width < 1 || Height < 1 || Width > 4096 || Height > 4096)
    throw EQMVError(Format(u"Invalid picture size %d x %d", {Width, Height}));
  TQMVGDIWin surface;
  surface.SetSize(Width, Height);  // a new surface is transparent
  QMVDrawMetafileCairo(surface.Context(), surface.FontCache(), Bytes, Wmf, 0, 0, Width, Height);
  TMemoryStream out;
  surface.SaveToPNG(out);
  return out.Bytes();
}

}  // namespace qmv
