// Fonts and text of the PDF canvas: font choice by name or description,
// font activation per page, text showing and measuring.
#include <algorithm>
#include <cmath>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/fonts/PdfStdFonts.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/text/QMVCodePage1252.h"

namespace qmv {

namespace {

// Ignores case; the length test first keeps S[i] in range. The casts matter because std::toupper
// is undefined for negative char values, which bytes above 127 can be.
bool StartsNoCase(std::string_view S, std::string_view Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(S[i])) != std::toupper(static_cast<unsigned char>(Prefix[i])))
      return false;
  return true;
}

bool SameNoCase(std::string_view A, std::string_view B) { return A.size() == B.size() && StartsNoCase(A, B); }

}  // namespace

// The page's recorded font and size decide whether anything is written. The font is entered in the
// page's font list once, under its ShortCut, the name by which the content stream refers to it. A
// null font or a missing page changes nothing.
void TPdfCanvas::SetPDFFont(TPdfFont* AFont, float ASize) {
  if (!AFont || !FPage) return;
  if (FPage->Font() == AFont && FPage->FontSize() == ASize) return;
  if (FPageFontList && !FPageFontList->ValueByName(AFont->ShortCut()))
    FPageFontList->AddItem(AFont->ShortCut(), AFont->Data());
  if (FContents) SetFontAndSize(AFont->ShortCut(), ASize);
  FPage->SetFont(AFont);
  FPage->SetFontSize(ASize);
}

TPdfFont* TPdfCanvas::SetFont(std::string_view AName, float ASize, int AStyle, int ACharSet, int AForceTTF,
                              bool AIsFixedWidth) {
  if (!FDoc) return nullptr;
  int index = AForceTTF;
  // A given AForceTTF bypasses both the standard fonts and the search by name.
  if (index < 0) {
    if (FDoc->CharSet() == 0 && FDoc->FStandardFontsReplace) {
      static const char* const kShort[] = {"Times", "Helvetica", "Courier"};
      static const char* const kLong[] = {"Times New Roman", "Arial", "Courier New"};
      for (int family = 0; family < 3; ++family)
        if (SameNoCase(AName, kShort[family]) || SameNoCase(AName, kLong[family])) {
          // Four styles per family, with bold 1 and italic 2 as the offset: bold Arial is 1 + 4 *
          // 1 = 5. Underline and strike-out are masked off here.
          int std = (AStyle & 3) + 4 * family;
          const char* name = PdfStandardFontName(std);
          TPdfFont* f = FDoc->GetRegisteredNotTrueTypeFont(name);
          if (!f) {
            f = new TPdfFontType1(FDoc->Xref(), name, PdfStandardFontWidths(std));
            FDoc->RegisterFont(f);
          }
          SetPDFFont(f, ASize);
          return f;
        }
    }
    // Remembers the last name that had to be substituted, so a run of text in a missing family
    // searches once. Names found directly are not stored. The comparison is case-sensitive.
    if (!FPreviousRasterFontName.empty() && AName == FPreviousRasterFontName) {
      index = FPreviousRasterFontIndex;
    } else {
      // Order of choice: the family itself, Courier New for fixed width, a relative by name
      // prefix, the document's fallback, then Arial. "Helvetica Neue", when missing, becomes Arial
      // through its prefix.
      index = FDoc->GetTrueTypeFontIndex(AName);
      if (index < 0) {
        if (AIsFixedWidth) index = FDoc->GetTrueTypeFontIndex("Courier New");
        if (index < 0) {
          static const char* const kPrefix[] = {"TIMES", "HELVETICA", "COURIER"};
          static const char* const kFamily[] = {"Times New Roman", "Arial", "Courier New"};
          for (int i = 0; i < 3 && index < 0; ++i)
            if (StartsNoCase(AName, kPrefix[i])) index = FDoc->GetTrueTypeFontIndex(kFamily[i]);
        }
        if (index < 0 && FDoc->fFontFallBackIndex >= 0) index = FDoc->fFontFallBackIndex;
        if (index < 0) index = FDoc->GetTrueTypeFontIndex("Arial");
        if (index < 0) return nullptr;
        FPreviousRasterFontName = std::string(AName);
        FPreviousRasterFontIndex = index;
      }
    }
  }
  if (ACharSet < 0) ACharSet = FDoc->CharSet();
  const auto style = static_cast<TPdfFontStyles>(AStyle & 15);
  // The lookup takes the family index counted from one, while the constructor and FTrueTypeFonts
  // below count from zero.
  TPdfFontTrueType* f = PdfGetRegisteredTrueTypeFont(*FDoc, index + 1, style, ACharSet);
  if (!f) {
    TQMVLogFont lf;
    lf.Height = -1000;
    lf.Weight = (AStyle & pfsBold) ? 700 : 400;
    lf.Italic = AStyle & pfsItalic;
    lf.Underline = AStyle & pfsUnderline;
    lf.StrikeOut = AStyle & pfsStrikeOut;
    lf.CharSet = static_cast<uint8_t>(ACharSet);
    lf.FaceName = U8(FDoc->FTrueTypeFonts[static_cast<size_t>(index)]);
    try {
      f = new TPdfFontTrueType(FDoc, index, style, lf);
    } catch (const EQMVError&) {
      // A family whose file cannot be used: the text takes the fallback.
      if (AForceTTF < 0 && FDoc->fFontFallBackIndex >= 0 && FDoc->fFontFallBackIndex != index)
        return SetFont("", ASize, AStyle, ACharSet, FDoc->fFontFallBackIndex, AIsFixedWidth);
      // The nested call passes the fallback as AForceTTF, so a second failure ends here instead of
      // recursing again.
      return nullptr;
    }
  }
  // With a forced index the font is only looked up or created; UnicodeTextWidth relies on this to
  // measure without changing the page's font.
  if (AForceTTF < 0) SetPDFFont(f, ASize);
  return f;
}

TPdfFont* TPdfCanvas::SetFont(const TQMVLogFont& ALogFont, float ASize) {
  if (!FDoc) return nullptr;
  if (TPdfFontTrueType* f = PdfGetRegisteredTrueTypeFont(*FDoc, ALogFont)) {
    SetPDFFont(f, ASize);
    return f;
  }
  // Rebuilds the style bits for the search by name: weight 700 with italic gives 1 + 2 = 3.
  // Weights from 600 up count as bold.
  int style = (ALogFont.Italic ? pfsItalic : 0) | (ALogFont.Underline ? pfsUnderline : 0) |
              (ALogFont.StrikeOut ? pfsStrikeOut : 0) | (ALogFont.Weight >= 600 ? pfsBold : 0);
  // The low two bits of PitchAndFamily hold the pitch, and 1 means fixed.
  return SetFont(ToUtf8(ALogFont.FaceName), ASize, style, ALogFont.CharSet, -1, (ALogFont.PitchAndFamily & 3) == 1);
}

void TPdfCanvas::ShowText(std::string_view AText, bool NextLine) {
  if (AText.empty() || !FContents) return;
  TPdfWrite& w = W();
  // Bytes below 128 mean the same in the Windows code pages, so pure ASCII can take the literal
  // string form whatever the document's character set.
  bool winAnsi = FDoc->CharSet() == 0 ||
                 std::all_of(AText.begin(), AText.end(), [](char c) { return static_cast<uint8_t>(c) < 128; });
  auto* ttf = dynamic_cast<TPdfFontTrueType*>(FPage->Font());
  if (winAnsi) {
    // A literal string carries one-byte codes, so a Unicode font must give way to its WinAnsi
    // partner before the string is written.
    if (ttf && ttf->Unicode()) SetPDFFont(ttf->WinAnsiFont(), FPage->FontSize());
    w.Add('(').AddEscapeText(AText, FPage->Font()).Add(')').Add(NextLine ? " '\n" : " Tj\n");
  } else if (!ttf) {
    w.Add('<').AddHex(AText).Add('>').Add(NextLine ? " '\n" : " Tj\n");
  } else {
    w.AddToUnicodeHexText(AText, NextLine, this);
  }
}

void TPdfCanvas::ShowText(UStringView AText, bool NextLine) {
  if (AText.empty() || !FContents) return;
  W().AddUnicodeHexText(AText, NextLine, this);
}

void TPdfCanvas::ShowGlyph(const uint16_t* Glyphs, int Count) {
  if (!FContents) return;
  W().AddGlyphs(Glyphs, Count, this);
}

void TPdfCanvas::TextOut(float X, float Y, std::string_view AText) {
  if (!FContents) return;
  BeginText();
  MoveTextPoint(X, Y);
  ShowText(AText, false);
  EndText();
}

void TPdfCanvas::TextOutW(float X, float Y, UStringView AText) {
  if (!FContents) return;
  BeginText();
  MoveTextPoint(X, Y);
  ShowText(AText, false);
  EndText();
}

float TPdfCanvas::TextWidth(std::string_view AText) { return FPage ? FPage->TextWidth(AText) : 0; }

int TPdfCanvas::MeasureText(std::string_view AText, float AWidth) {
  return FPage ? FPage->MeasureText(AText, AWidth) : 0;
}

// Adds widths in thousandths of the font size: three characters of 500 at 12 points give 1500 * 12
// / 1000 = 18. A character without a width is tried in the fallback font and counts as 600 if that
// has none either.
float TPdfCanvas::UnicodeTextWidth(UStringView AText) {
  if (!FPage || !FPage->Font()) return 0;
  double sum = 0;
  if (auto* ttf = dynamic_cast<TPdfFontTrueType*>(FPage->Font())) {
    TPdfFontTrueType* winAnsi = ttf->WinAnsiFont();
    TPdfFontTrueType* fallback = nullptr;
    for (char16_t c : AText) {
      int w = winAnsi->GetWideCharWidth(c);
      if (w == 0 && FDoc->fUseFontFallBack && FDoc->fFontFallBackIndex >= 0) {
        // Looked up at the first character that needs it, then reused for the rest of the text.
        if (!fallback)
          fallback = dynamic_cast<TPdfFontTrueType*>(
              SetFont("", FPage->FontSize(), ttf->Style(), -1, FDoc->fFontFallBackIndex, false));
        if (fallback) w = fallback->GetWideCharWidth(c);
      }
      sum += w ? w : 600;
    }
  } else {
    // After conversion the text has one byte per character; GetAnsiCharWidth gets the whole string
    // and a position counted from one.
    std::string ansi = ToCp1252(AText);
    for (size_t i = 0; i < ansi.size(); ++i) sum += FPage->Font()->GetAnsiCharWidth(ansi, static_cast<int>(i + 1));
  }
  return static_cast<float>(sum * FPage->FontSize() / 1000);
}

// ---- page text measuring

float TPdfPage::CharWidth(std::string_view Text, size_t i) const {
  // Font units become points, then scaling applies: 500 at 12 points is 6, and 3 at 50 percent.
  float w = static_cast<float>(FFont->GetAnsiCharWidth(Text, static_cast<int>(i + 1))) * FFontSize / 1000;
  if (FHorizontalScaling != 0 && FHorizontalScaling != 100) w = w * FHorizontalScaling / 100;
  if (w > 0)
    w += FCharSpace;
  else
    w = 0;
  // A space that ends the text gets no word spacing: in "a b " only the first space is widened.
  if (Text[i] == ' ' && FWordSpace > 0 && i + 1 < Text.size()) w += FWordSpace;
  return w;
}

// Character spacing belongs between characters, so the one added after the last is taken off:
// three characters of 6 points with spacing 1 give 21 - 1 = 20.
float TPdfPage::TextWidth(std::string_view Text) const {
  if (!FFont || Text.empty()) return 0;
  float sum = 0;
  for (size_t i = 0; i < Text.size(); ++i) sum += CharWidth(Text, i);
  return sum - FCharSpace;
}

int TPdfPage::MeasureText(std::string_view Text, float Width) const {
  if (!FFont) return 0;
  // The number of characters that fit (the count, not one past it).
  float sum = 0;
  int fit = 0;
  // Stops at the first character that goes past Width; an exact fit still counts. Characters of 6
  // points in a width of 20 reach 6, 12, 18, then 24, so the result is 3.
  for (size_t i = 0; i < Text.size(); ++i) {
    sum += CharWidth(Text, i);
    if (sum > Width) break;
    ++fit;
  }
  return fit;
}

}  // namespace qmv
