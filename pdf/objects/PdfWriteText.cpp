// Unicode text output of content streams. Characters of Windows-1252 go out
// as one-byte literal strings in the WinAnsi font of the pair, every other
// character as a glyph string in the Unicode companion, characters the font
// lacks in the document's fallback family. With shaping on, text that needs
// it (right-to-left or complex scripts) is ordered with ICU's bidi algorithm
// and shaped with HarfBuzz, then written glyph by glyph in visual order; the
// companion's ToUnicode map gives the logical text back.
//
// Word spacing (Tw) widens only one-byte blanks, so glyph strings that hold
// blanks are written as TJ arrays with the same extra after each blank.
#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/fonts/QMVFontFace.h"
#include "platform/fonts/QMVFontFiles.h"
#include "platform/text/QMVIcu.h"

namespace qmv {

namespace {

// The Windows-1252 code of C (1..255), or -1.
int Cp1252(char16_t C) {
  if (C == 0) return -1;
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return C;
  std::string b = ToCp1252(UStringView(&C, 1));
  if (b[0] != '?' ) return static_cast<uint8_t>(b[0]);
  return -1;
}

const char* Op(bool& NextLine) {
  const char* op = NextLine ? " '\n" : " Tj\n";
  NextLine = false;
  return op;
}

}  // namespace

TPdfWrite& TPdfWrite::AddEscapeText(std::string_view Text, TPdfFont* Font) {
  for (char ch : Text) {
    Ensure(5);
    const uint8_t c = static_cast<uint8_t>(ch);
    if (Font) Font->AddUsedWinAnsiChar(c);
    // A no-break space stays byte 160: the WinAnsi font draws it as its
    // blank and its ToUnicode map keeps U+00A0.
    if (c == '(' || c == ')' || c == '\\') *B++ = '\\';
    *B++ = static_cast<char>(c);
  }
  return *this;
}

void TPdfWrite::AddToUnicodeHexText(std::string_view Text, bool NextLine, TPdfCanvas* Canvas) {
  UString w = ToWideChar(Text);
  AddUnicodeHexText(w, NextLine, Canvas);
}

void TPdfWrite::AddUnicodeHexText(UStringView Text, bool NextLine, TPdfCanvas* Canvas) {
  if (Text.empty() || !Canvas || !Canvas->HasPage()) return;
  auto* ttf = dynamic_cast<TPdfFontTrueType*>(Canvas->Page()->Font());
  TPdfDocument* doc = Canvas->Doc();
  if (doc->fUseUniscribe && ttf && AddUnicodeHexTextUniScribe(Text, ttf->WinAnsiFont(), NextLine, Canvas)) return;
  AddUnicodeHexTextNoUniScribe(Text, ttf, NextLine, Canvas);
}

void TPdfWrite::AddUnicodeHexTextNoUniScribe(UStringView Text, TPdfFontTrueType* TTF, bool NextLine,
                                             TPdfCanvas* Canvas) {
  TPdfPage* page = Canvas->Page();
  const bool symbol = TTF && TTF->IsSymbolFont();
  TPdfFontTrueType* winAnsi = TTF ? TTF->WinAnsiFont() : nullptr;
  auto code = [&](char16_t c) {
    int k = Cp1252(c);
    return k < 0 && !TTF ? int('?') : k;
  };
  size_t i = 0, n = Text.size();
  while (i < n) {
    if (code(Text[i]) > 0 && !symbol) {
      if (winAnsi && page->Font() != winAnsi) Canvas->SetPDFFont(winAnsi, page->FontSize());
      TPdfFont* f = page->Font();
      Add('(');
      // In pieces of at most 31 characters, so that one check of the buffer
      // covers each piece, every character escaped.
      for (bool more = true; more && i < n;) {
        Ensure(64);
        const size_t stop = std::min(n, i + 31);
        for (; i < stop; ++i) {
          const char16_t c = Text[i];
          const int k = c >= 0x20 && c < 0x7F ? c : code(c);
          if (k <= 0) {
            more = false;
            break;
          }
          if (k == '(' || k == ')' || k == '\\') *B++ = '\\';
          // A no-break space is the font's blank; ToUnicode keeps U+00A0.
          *B++ = static_cast<char>(k);
          if (f) f->AddUsedWinAnsiChar(static_cast<uint8_t>(k));
        }
      }
      Add(')').Add(Op(NextLine));
      continue;
    }
    AddGlyphFromChar(Text[i++], Canvas, winAnsi, NextLine);
    if (symbol) {
      while (i < n && code(Text[i - 1]) <= 0) AddGlyphFromChar(Text[i++], Canvas, winAnsi, NextLine);
    } else {
      while (i < n && code(Text[i]) < 0) AddGlyphFromChar(Text[i++], Canvas, winAnsi, NextLine);
    }
    AddGlyphFlush(Canvas, winAnsi, NextLine);
  }
}

void TPdfWrite::AddGlyphFromChar(char16_t Char, TPdfCanvas* Canvas, TPdfFontTrueType* TTF, bool& NextLine) {
  if (!TTF) return;
  TPdfDocument* doc = Canvas->Doc();
  TPdfPage* page = Canvas->Page();
  const float size = page->FontSize();
  uint16_t glyph = TTF->UsedWide()[static_cast<size_t>(TTF->FindOrAddUsedWideChar(Char))].Glyph;
  const bool fallback = doc->fUseFontFallBack && doc->fFontFallBackIndex >= 0;
  if (doc->PDFA1() && glyph == 0 && !fallback)
    throw EQMVError(
        "PDFA/1 expects font fallback to be enabled, and the required font is not available on this system");
  TPdfFontTrueType* use = TTF;
  TPdfWriteGlyphFont state = fMain;
  if (glyph == 0 && fallback) {
    // The fallback family, else an installed family fontconfig finds for the
    // character (CJK, scripts the fallback lacks), as the raster surface does.
    int family = doc->fFontFallBackIndex;
    for (int attempt = 0; attempt < 2 && state == fMain && family >= 0; ++attempt) {
      auto* fb = dynamic_cast<TPdfFontTrueType*>(Canvas->SetFont("", size, TTF->Style(), -1, family, false));
      if (fb && fb != TTF) {
        uint16_t g = fb->UsedWide()[static_cast<size_t>(fb->FindOrAddUsedWideChar(Char))].Glyph;
        if (g != 0) {
          use = fb->WinAnsiFont();
          glyph = g;
          state = fFallBack;
        }
      }
      TQMVFontFile file;
      family = -1;
      if (state == fMain && QMVMatchFontForChar(Char, TTF->Style() & pfsBold, TTF->Style() & pfsItalic, file))
        family = doc->GetTrueTypeFontIndex(file.Family);
    }
  }
  TPdfFontTrueType* unicode = use->CreateAssociatedUnicodeFont();
  if (fAddGlyphFont != fNone && (fAddGlyphFont != state || page->Font() != unicode))
    AddGlyphFlush(Canvas, TTF, NextLine);
  if (fAddGlyphFont == fNone) {
    Canvas->SetPDFFont(unicode, size);
    fAddGlyphFont = state;
    fGlyphHex.clear();
    fGlyphTJ.clear();
  }
  AddGlyphToRun(glyph, Char == u' ' ? page->WordSpace() : 0, size);
}

void TPdfWrite::AddGlyphToRun(uint16_t Glyph, float ExtraAfter, float Size) {
  static const char hex[] = "0123456789ABCDEF";
  fGlyphHex += hex[(Glyph >> 12) & 15];
  fGlyphHex += hex[(Glyph >> 8) & 15];
  fGlyphHex += hex[(Glyph >> 4) & 15];
  fGlyphHex += hex[Glyph & 15];
  if (ExtraAfter != 0 && Size > 0) {
    // TJ numbers are thousandths of the font size, subtracted from the advance.
    fGlyphTJ += '<' + fGlyphHex + '>' + PdfRealText(-ExtraAfter * 1000 / Size);
    fGlyphHex.clear();
  }
}

void TPdfWrite::AddGlyphFlush(TPdfCanvas*, TPdfFontTrueType*, bool& NextLine) {
  if (fAddGlyphFont == fNone) return;
  fAddGlyphFont = fNone;
  if (fGlyphTJ.empty()) {
    Add('<').Add(fGlyphHex).Add('>').Add(Op(NextLine));
  } else {
    if (NextLine) {
      Add("T*\n");
      NextLine = false;
    }
    Add('[').Add(fGlyphTJ);
    if (!fGlyphHex.empty()) Add('<').Add(fGlyphHex).Add('>');
    Add("] TJ\n");
  }
  fGlyphHex.clear();
  fGlyphTJ.clear();
}

void TPdfWrite::AddGlyphs(const uint16_t* Glyphs, int Count, TPdfCanvas* Canvas) {
  if (!Glyphs || Count < 1 || !Canvas || !Canvas->HasPage()) return;
  auto* ttf = dynamic_cast<TPdfFontTrueType*>(Canvas->Page()->Font());
  if (!ttf) return;
  TPdfFontTrueType* unicode = ttf->WinAnsiFont()->CreateAssociatedUnicodeFont();
  Canvas->SetPDFFont(unicode, Canvas->Page()->FontSize());
  bool any = false;
  for (int i = 0; i < Count; ++i) {
    if (!any) Add('<');
    any = true;
    AddHex4(ttf->WinAnsiFont()->GetAndMarkGlyphAsUsed(Glyphs[i]));
  }
  if (any) Add("> Tj\n");
}

// ---- shaping

namespace {

// Scripts written right to left or with contextual forms that need shaping.
bool NeedsShaping(UStringView Text) {
  for (size_t i = 0; i < Text.size(); ++i) {
    UChar32 c = Text[i];
    // Bullets, dashes and quotes are answered without ICU, so a Latin
    // document with a list does not load it.
    UScriptCode s = USCRIPT_INVALID_CODE;
    const bool known = QMVKnownScript(c, s);
    // A combining mark is placed on its base by the font's positioning
    // rules (an accent over a letter of a fixed-pitch font, not after it).
    if (!known && c >= 0x0300 && (IcuGcMask(c) & U_GC_M_MASK) != 0) return true;
    if (c < 0x0590) continue;  // Latin, Greek, Cyrillic ... without marks
    // A character outside the Basic Multilingual Plane is one code point of
    // two units: the shaper finds its glyph (the fonts' full maps) and keeps
    // it one cluster, where unit by unit each half had no glyph.
    if (U16_IS_SURROGATE(c)) return true;
    if (!known) {
      UErrorCode err = U_ZERO_ERROR;
      s = QMVIcu().scriptGetScript(c, &err);
      if (U_FAILURE(err)) continue;
    }
    switch (s) {
      case USCRIPT_COMMON:
      case USCRIPT_INHERITED:
      case USCRIPT_HAN:
      case USCRIPT_HIRAGANA:
      case USCRIPT_KATAKANA:
      case USCRIPT_HANGUL:
      case USCRIPT_BOPOMOFO:
      case USCRIPT_LATIN:
      case USCRIPT_GREEK:
      case USCRIPT_CYRILLIC:
        continue;
      default:
        return true;
    }
  }
  return false;
}

}  // namespace

bool TPdfWrite::AddUnicodeHexTextUniScribe(UStringView Text, TPdfFontTrueType* WinAnsiTTF, bool NextLine,
                                           TPdfCanvas* Canvas) {
  if (!WinAnsiTTF || !NeedsShaping(Text)) return false;
  TPdfPage* page = Canvas->Page();
  const float size = page->FontSize();
  TPdfDocument* doc = Canvas->Doc();
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(QMVIcu().bidiOpen(), QMVIcu().bidiClose);
  QMVIcu().bidiSetPara(bidi.get(), reinterpret_cast<const UChar*>(Text.data()), static_cast<int32_t>(Text.size()),
                Canvas->RightToLeftText() ? 1 : UBIDI_DEFAULT_LTR, nullptr, &err);
  if (U_FAILURE(err)) return false;
  int32_t runs = QMVIcu().bidiCountRuns(bidi.get(), &err);
  if (U_FAILURE(err)) return false;
  if (NextLine) Canvas->MoveToNextLine();
  // The fonts a character the font lacks may come from: the fallback family,
  // else the family fontconfig finds for it (Devanagari in a Latin font), as
  // the raster surface does; each font keeps its shaping face.
  auto has = [&](TPdfFontTrueType* F, UChar32 C) {
    hb_codepoint_t gid = 0;
    return hb_font_get_nominal_glyph(F->ShapingFont(), static_cast<hb_codepoint_t>(C), &gid) && gid != 0;
  };
  TPdfFontTrueType* fallback = nullptr;
  if (doc->fUseFontFallBack && doc->fFontFallBackIndex >= 0) {
    auto* fb = dynamic_cast<TPdfFontTrueType*>(
        Canvas->SetFont("", size, WinAnsiTTF->Style(), -1, doc->fFontFallBackIndex, false));
    if (fb && fb->WinAnsiFont() != WinAnsiTTF) fallback = fb->WinAnsiFont();
  }
  auto fontFor = [&](UChar32 C) -> TPdfFontTrueType* {
    if (has(WinAnsiTTF, C)) return WinAnsiTTF;
    if (!fallback) return WinAnsiTTF;  // no fallback asked for: the font's own missing glyph
    if (has(fallback, C)) return fallback;
    TQMVFontFile file;
    if (QMVMatchFontForChar(static_cast<char32_t>(C), WinAnsiTTF->Style() & pfsBold, WinAnsiTTF->Style() & pfsItalic,
                            file)) {
      const int family = doc->GetTrueTypeFontIndex(file.Family);
      auto* fb = family >= 0 ? dynamic_cast<TPdfFontTrueType*>(
                                   Canvas->SetFont("", size, WinAnsiTTF->Style(), -1, family, false))
                             : nullptr;
      if (fb && has(fb->WinAnsiFont(), C)) return fb->WinAnsiFont();
    }
    return fallback;
  };
  for (int32_t r = 0; r < runs; ++r) {
    int32_t start = 0, len = 0;
    UBiDiDirection dir = QMVIcu().bidiGetVisualRun(bidi.get(), r, &start, &len);
    if (len <= 0) continue;
    UStringView part = Text.substr(static_cast<size_t>(start), static_cast<size_t>(len));
    if (dir == UBIDI_LTR && !NeedsShaping(part)) {
      bool nl = false;
      AddUnicodeHexTextNoUniScribe(part, WinAnsiTTF, nl, Canvas);
      continue;
    }
    // Stretches of one font: a character goes to the first font that has it,
    // a mark or joiner stays with the character before it.
    struct TStretch {
      size_t From, To;
      TPdfFontTrueType* Font;
    };
    std::vector<TStretch> stretches;
    for (int32_t i = 0, n = static_cast<int32_t>(part.size()); i < n;) {
      const int32_t at = i;
      UChar32 c = 0;
      U16_NEXT(part.data(), i, n, c);
      const bool joins = (IcuGcMask(c) & (U_GC_M_MASK | U_GC_CF_MASK)) != 0;
      TPdfFontTrueType* f = joins && !stretches.empty() ? stretches.back().Font : fontFor(c);
      if (!stretches.empty() && stretches.back().Font == f)
        stretches.back().To = static_cast<size_t>(i);
      else
        stretches.push_back({static_cast<size_t>(at), static_cast<size_t>(i), f});
    }
    // Right to left, the stretches stand in the other order on the page.
    if (dir == UBIDI_RTL) std::reverse(stretches.begin(), stretches.end());
    for (const TStretch& st : stretches)
      ShapeStretch(part.substr(st.From, st.To - st.From), st.Font, st.Font->ShapingFont(), dir == UBIDI_RTL, Canvas);
  }
  return true;
}

void TPdfWrite::ShapeStretch(UStringView Part, TPdfFontTrueType* Use, hb_font_t* Font, bool RightToLeft,
                             TPdfCanvas* Canvas) {
  TPdfPage* page = Canvas->Page();
  const float size = page->FontSize();
  std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> buf(hb_buffer_create(), hb_buffer_destroy);
  hb_buffer_add_utf16(buf.get(), reinterpret_cast<const uint16_t*>(Part.data()), static_cast<int>(Part.size()), 0,
                      static_cast<int>(Part.size()));
  hb_buffer_set_direction(buf.get(), RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf.get());
  hb_shape(Font, buf.get(), nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf.get(), &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf.get(), &count);
  const double upem = std::max(1, Use->Face().UnitsPerEm());
  TPdfFontTrueType* unicode = Use->CreateAssociatedUnicodeFont();
  Canvas->SetPDFFont(unicode, size);
  std::string tj;
  std::string hexRun;
  static const char hex[] = "0123456789ABCDEF";
  auto flushHex = [&] {
    if (!hexRun.empty()) tj += '<' + hexRun + '>';
    hexRun.clear();
  };
  // The text each glyph gives back: a glyph the font's map reaches from a
  // character of its cluster gives that character; the rest of the
  // cluster goes to its first other glyph, so no character is given twice.
  std::vector<UString> texts(count);
  struct TCluster {
    unsigned First, End;
    UStringView Text;
  };
  std::vector<TCluster> clusters;
  // The clusters' starts in ascending order: a cluster's text runs up to the
  // next start, whichever order the glyphs stand in.
  std::vector<uint32_t> starts(count);
  for (unsigned k = 0; k < count; ++k) starts[k] = info[k].cluster;
  std::sort(starts.begin(), starts.end());
  for (unsigned g = 0; g < count;) {
    unsigned e = g;
    while (e < count && info[e].cluster == info[g].cluster) ++e;
    const uint32_t c0 = info[g].cluster;
    const auto next = std::upper_bound(starts.begin(), starts.end(), c0);
    const uint32_t c1 = std::min(next != starts.end() ? *next : UINT32_MAX, static_cast<uint32_t>(Part.size()));
    clusters.push_back({g, e, Part.substr(c0, c1 - c0)});
    UString rest(Part.substr(c0, c1 - c0));
    if (e - g > 1) {
      for (unsigned k = g; k < e; ++k)
        for (size_t ci = 0; ci < rest.size(); ++ci) {
          hb_codepoint_t gid = 0;
          if (hb_font_get_nominal_glyph(Font, rest[ci], &gid) && gid == info[k].codepoint) {
            texts[k] = rest.substr(ci, 1);
            rest.erase(ci, 1);
            break;
          }
        }
    }
    for (unsigned k = g; k < e && !rest.empty(); ++k)
      if (texts[k].empty()) {
        texts[k] = rest;
        rest.clear();
      }
    g = e;
  }
  std::vector<uint16_t> glyphs(count);
  for (unsigned g = 0; g < count; ++g)
    glyphs[g] = Use->GetAndMarkGlyphAsUsed(static_cast<uint16_t>(info[g].codepoint), texts[g]);
  // A cluster whose glyphs would not read as its text (a vowel sign drawn
  // before its consonant, a ligature read backwards in right-to-left text, a
  // glyph the map ties to another text) says its text in an ActualText span,
  // so text extraction gives the typed order, tagged or not.
  auto readsWrong = [&](const TCluster& C) {
    UString read;
    for (unsigned k = C.First; k < C.End; ++k) {
      const unsigned at = RightToLeft ? C.End - 1 - (k - C.First) : k;
      if (!Use->GlyphReadsAs(glyphs[at], texts[at])) return true;
      if (RightToLeft && texts[at].size() > 1) return true;
      read += texts[at];
    }
    return read != C.Text;
  };
  auto flushTj = [&] {
    flushHex();
    if (!tj.empty()) Add('[').Add(tj).Add("] TJ\n");
    tj.clear();
  };
  for (const TCluster& c : clusters) {
    const bool span = readsWrong(c);
    if (span) {
      flushTj();
      Add("/Span <</ActualText <FEFF");
      for (char16_t ch : c.Text) AddHex4(ch);
      Add(">>> BDC\n");
    }
    for (unsigned g = c.First; g < c.End; ++g) {
      UStringView cluster = texts[g];
      const uint16_t glyph = glyphs[g];
      // Where the glyph's width in the PDF differs from the shaped advance
      // (marks, contextual forms), the difference moves the next glyph.
      const double pdfWidth = Use->TTF().GlyphWidth(glyph);
      const double shaped = pos[g].x_advance * 1000.0 / upem;
      const double xoff = pos[g].x_offset * 1000.0 / upem;
      double before = -xoff, after = pdfWidth - shaped + xoff;
      if (cluster.size() == 1 && cluster[0] == u' ' && page->WordSpace() > 0 && size > 0)
        after -= page->WordSpace() * 1000 / size;
      if (std::fabs(before) >= 0.5) {
        flushHex();
        tj += PdfRealText(before);
      }
      hexRun += hex[(glyph >> 12) & 15];
      hexRun += hex[(glyph >> 8) & 15];
      hexRun += hex[(glyph >> 4) & 15];
      hexRun += hex[glyph & 15];
      if (std::fabs(after) >= 0.5) {
        flushHex();
        tj += PdfRealText(after);
      }
    }
    if (span) {
      flushTj();
      Add("EMC\n");
    }
  }
  flushTj();
}

}  // namespace qmv
