// Text that needs more than one advance per character: the bidirectional
// algorithm (ICU) cuts it into visual runs of one direction, each run is cut
// into items of one face and one script, and HarfBuzz shapes each item with
// the whole text as context (so Arabic letters join across a change of face).
// Positions come from the fonts' own tables (HarfBuzz's OpenType functions at
// the em size, scaled once), as the cached advances of simple text do.
#include <hb.h>
#include <unicode/ubidi.h>

#include <cmath>

#include "layout/surfaces/QMVFontCache.h"
#include "platform/text/QMVIcu.h"

namespace qmv {

namespace {

bool Neutral(hb_script_t S) { return S == HB_SCRIPT_COMMON || S == HB_SCRIPT_INHERITED || S == HB_SCRIPT_UNKNOWN; }

bool IsMark(hb_unicode_funcs_t* U, char32_t C) {
  const hb_unicode_general_category_t g = hb_unicode_general_category(U, C);
  return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

char32_t CodePointAt(UStringView Text, size_t I) { return I < Text.size() ? QMVNextCodePoint(Text, I) : 0; }

// Word processors lay out Latin, Greek, Cyrillic and CJK text without kerning
// or standard ligatures unless asked to; the shaped path keeps the widths of
// the simple one there. Scripts that need their forms keep every feature.
const hb_feature_t kPlainFeatures[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

bool PlainScript(hb_script_t S) {
  return Neutral(S) || S == HB_SCRIPT_LATIN || S == HB_SCRIPT_GREEK || S == HB_SCRIPT_CYRILLIC ||
         S == HB_SCRIPT_HAN || S == HB_SCRIPT_HIRAGANA || S == HB_SCRIPT_KATAKANA || S == HB_SCRIPT_HANGUL;
}

}  // namespace

hb_font_t* TQMVFontCacheData::HbFont(uint8_t Face) {
  if (Face >= FFaces.size()) return nullptr;
  TFace& f = FFaces[Face];
  if (!f.Hb && f.Ft && !f.File.Path.empty()) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.File.Path.c_str());
    if (!blob) return nullptr;
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(f.File.Index));
    hb_blob_destroy(blob);
    f.Hb = hb_font_create(face);
    const auto upem = static_cast<int>(hb_face_get_upem(face));
    hb_face_destroy(face);
    hb_font_set_scale(f.Hb, upem, upem);  // positions in font units
  }
  return f.Hb;
}

double TQMVFontCacheData::LayoutShaped(double PixelSize, double BreakExtra, UStringView Text,
                                       std::vector<TPlaced>& Out, double& ExtraAdded) {
  Out.clear();
  ExtraAdded = 0;
  const auto n = static_cast<int32_t>(Text.size());
  struct TRun {
    int32_t Start, Length;
    bool RTL;
  };
  std::vector<TRun> runs;
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* bidi = QMVIcu().bidiOpenSized(n, 0, &err);
  if (U_SUCCESS(err)) QMVIcu().bidiSetPara(bidi, Text.data(), n, UBIDI_DEFAULT_LTR, nullptr, &err);
  if (U_SUCCESS(err)) {
    const int32_t count = QMVIcu().bidiCountRuns(bidi, &err);
    for (int32_t i = 0; U_SUCCESS(err) && i < count; ++i) {
      int32_t start = 0, length = 0;
      const UBiDiDirection d = QMVIcu().bidiGetVisualRun(bidi, i, &start, &length);
      runs.push_back({start, length, d == UBIDI_RTL});
    }
  }
  if (bidi) QMVIcu().bidiClose(bidi);
  if (U_FAILURE(err) || runs.empty()) runs.assign(1, {0, n, false});

  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  if (!FBuffer) FBuffer = hb_buffer_create();
  struct TItem {
    int32_t Start, Length;
    uint8_t Face;
    hb_script_t Script;
  };
  std::vector<TItem> items;
  double pos = 0;
  auto place = [&](uint32_t Index, uint8_t Face, double Advance, float DX, float DY, uint32_t Cluster) {
    const char32_t c = CodePointAt(Text, Cluster);
    if (QMVIsInvisibleChar(c)) return;  // never drawn, no room
    Out.push_back({Index, Face, QMVRound(pos), DX, DY, Cluster});
    pos += Advance;
    if (BreakExtra > 0 && c == U' ') {
      pos += BreakExtra;
      ExtraAdded += BreakExtra;
    }
  };
  for (const TRun& run : runs) {
    // Items of one face and script, in logical order.
    items.clear();
    for (size_t i = static_cast<size_t>(run.Start); i < static_cast<size_t>(run.Start + run.Length);) {
      const auto at = static_cast<int32_t>(i);
      const char32_t cp = QMVNextCodePoint(Text, i);
      const uint8_t face = Glyph(cp).Face;
      const hb_script_t sc = hb_unicode_script(ufuncs, cp);
      if (!items.empty()) {
        TItem& last = items.back();
        bool sameFace = face == last.Face || face == kInvisible || last.Face == kInvisible;
        // A mark stays with its base while that base's face has it.
        if (!sameFace && IsMark(ufuncs, cp) && last.Face < FFaces.size() && FFaces[last.Face].Ft)
          sameFace = FT_Get_Char_Index(FFaces[last.Face].Ft, cp) != 0;
        if (sameFace && (Neutral(sc) || Neutral(last.Script) || sc == last.Script)) {
          last.Length = static_cast<int32_t>(i) - last.Start;
          if (last.Face == kInvisible) last.Face = face;
          if (Neutral(last.Script)) last.Script = sc;
          continue;
        }
      }
      items.push_back({at, static_cast<int32_t>(i) - at, face, sc});
    }
    // Right-to-left runs show their last item first; HarfBuzz gives each
    // item's glyphs in visual order already.
    for (size_t k = 0; k < items.size(); ++k) {
      const TItem& item = items[run.RTL ? items.size() - 1 - k : k];
      const uint8_t face = item.Face == kInvisible ? 0 : item.Face;
      hb_font_t* font = HbFont(face);
      if (!font) {
        // No file to shape with: the cached advances, reversed for RTL.
        std::vector<std::pair<size_t, char32_t>> cps;
        for (size_t i = static_cast<size_t>(item.Start); i < static_cast<size_t>(item.Start + item.Length);) {
          const size_t at = i;
          cps.emplace_back(at, QMVNextCodePoint(Text, i));
        }
        for (size_t j = 0; j < cps.size(); ++j) {
          const auto& [at, cp] = cps[run.RTL ? cps.size() - 1 - j : j];
          const TGlyph& g = Glyph(cp);
          place(g.Index, g.Face == kInvisible ? face : g.Face, g.Advance * PixelSize, 0, 0, static_cast<uint32_t>(at));
        }
        continue;
      }
      hb_buffer_clear_contents(FBuffer);
      hb_buffer_add_utf16(FBuffer, reinterpret_cast<const uint16_t*>(Text.data()), n,
                          static_cast<unsigned>(item.Start), item.Length);
      hb_buffer_set_direction(FBuffer, run.RTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      if (!Neutral(item.Script)) hb_buffer_set_script(FBuffer, item.Script);
      hb_buffer_set_language(FBuffer, hb_language_get_default());
      hb_buffer_guess_segment_properties(FBuffer);
      const bool plain = PlainScript(item.Script);
      hb_shape(font, FBuffer, plain ? kPlainFeatures : nullptr, plain ? std::size(kPlainFeatures) : 0);
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(FBuffer, &count);
      const hb_glyph_position_t* gp = hb_buffer_get_glyph_positions(FBuffer, &count);
      int xs = 0, ys = 0;
      hb_font_get_scale(font, &xs, &ys);
      const double scale = xs > 0 ? PixelSize / xs : 0;
      for (unsigned j = 0; j < count; ++j)
        place(info[j].codepoint, face, gp[j].x_advance * scale, static_cast<float>(gp[j].x_offset * scale),
              static_cast<float>(-gp[j].y_offset * scale), info[j].cluster);
    }
  }
  return pos;
}

}  // namespace qmv
