/*
 * Replays an enhanced metafile as PDF operators. PdfRenderMetaFile wraps the canvas in a device
 * and hands it to the player, which calls the device back for state, paths, text and images. Paths
 * and colours pass straight to the canvas, whereas text is written directly to the content stream
 * and bitmaps become named XObjects; the fonts and images are entered in the page's resources on
 * the way. A font must be selected successfully before characters are measured or shown, since
 * both use the fonts kept by the device.
 */
#include "pdf/canvas/PdfMetafile.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/images/PdfImage.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfInfo.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/QMVError.h"
#include "platform/images/QMVDib.h"
#include "platform/metafiles/QMVEmf.h"
#include "platform/metafiles/QMVEmfPlayer.h"

namespace qmv {

namespace {

// The two enumerations must keep equal values; renumbering one side alone stops the build here.
static_assert(int(aecOutline) == pgcOutline && int(aecBookmark) == pgcBookmark && int(aecLink) == pgcLink &&
              int(aecLinkNoBorder) == pgcLinkNoBorder);

// Falls back from the face name to the document's fallback family, then to two common Linux
// families; nullptr when none is installed. Only bold (weight 600 and up) and italic enter the
// style.
TPdfFontTrueType* FontFor(TPdfDocument& Doc, const TQMVLogFont& Log) {
  int index = Doc.GetTrueTypeFontIndex(ToUtf8(Log.FaceName));
  if (index < 0 && Doc.fFontFallBackIndex >= 0) index = Doc.fFontFallBackIndex;
  if (index < 0) index = Doc.GetTrueTypeFontIndex("DejaVu Sans");
  if (index < 0) index = Doc.GetTrueTypeFontIndex("Liberation Sans");
  if (index < 0) return nullptr;
  TPdfFontStyles style = TPdfFontStyles((Log.Weight >= 600 ? pfsBold : 0) | (Log.Italic ? pfsItalic : 0));
  if (auto* f = PdfGetRegisteredTrueTypeFont(Doc, index + 1, style, Log.CharSet)) return f;
  return new TPdfFontTrueType(&Doc, index, style, Log);
}

// The metafile player's device over a PDF canvas: its graphics state is the
// canvas's, text goes out as TJ strings of the document's TrueType fonts,
// bitmaps as image XObjects.
class TPdfEmfDevice : public TQMVEmfDevice {
 public:
  explicit TPdfEmfDevice(TPdfCanvas& C) : FC(C) {}

  void Save() override { FC.GSave(); }
  void Restore() override { FC.GRestore(); }
  void MoveTo(double X, double Y) override { FC.MoveTo(float(X), float(Y)); }
  void LineTo(double X, double Y) override { FC.LineTo(float(X), float(Y)); }
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) override {
    FC.CurveToC(float(X1), float(Y1), float(X2), float(Y2), float(X3), float(Y3));
  }
  void ClosePath() override { FC.Closepath(); }
  void PaintPath(TQMVEmfPaint Paint) override {
    switch (Paint) {
      case aepFill: FC.Fill(); break;
      case aepEoFill: FC.EoFill(); break;
      case aepStroke: FC.Stroke(); break;
      case aepCloseStroke: FC.ClosePathStroke(); break;
      case aepFillStroke: FC.FillStroke(); break;
      case aepEoFillStroke: FC.EofillStroke(); break;
    }
  }
  void ClipPath(bool EvenOdd) override {
    EvenOdd ? FC.EoClip() : FC.Clip();
    // The clip operators only mark the path; the clip takes effect with the next painting
    // operator. NewPath supplies one that paints nothing and ends the path.
    FC.NewPath();
  }
  void SetStrokeColor(uint32_t Color) override { FC.SetRGBStrokeColor(int32_t(Color)); }
  void SetFillColor(uint32_t Color) override { FC.SetRGBFillColor(int32_t(Color)); }
  void SetLineWidth(double Width) override { FC.SetLineWidth(float(Width)); }
  void SetDash(const std::vector<int>& Dash) override { FC.SetDash(Dash, 0); }
  void SetLineCap(TQMVEmfLineCap Cap) override {
    FC.SetLineCap(Cap == aelcSquare ? lcProjectingSquareEnd : Cap == aelcButt ? lcButt_End : lcRound_End);
  }
  void SetLineJoin(TQMVEmfLineJoin Join) override {
    FC.SetLineJoin(Join == aeljBevel ? ljBevelJoin : Join == aeljMiter ? ljMiterJoin : ljRoundJoin);
  }
  void SetMiterLimit(double Limit) override { FC.SetMiterLimit(float(Limit)); }

  // FFont serves for widths and glyph numbers, its Unicode partner for the name written to the
  // content. After false FFont is null, so CharWidth and ShowText must not be called.
  bool SelectFont(const TQMVLogFont& Log, double& Ascent, double& Descent) override {
    FFont = FontFor(*FC.Doc(), Log);
    if (!FFont) return false;
    FUnicode = FFont->CreateAssociatedUnicodeFont();
    Ascent = FFont->Ascent(), Descent = FFont->Descent();
    return true;
  }
  double CharWidth(char16_t C) override { return Used(C).Width; }

  void ShowText(const UString& Chars, const std::vector<double>& Advances, TQMVEmfDevPoint O, TQMVEmfDevPoint A,
                TQMVEmfDevPoint B) override {
    auto* fonts = FC.Page()->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font");
    if (fonts && !fonts->ValueByName(FUnicode->ShortCut())) fonts->AddItem(FUnicode->ShortCut(), FUnicode->Data());
    TPdfWrite& w = FC.Contents()->Writer();
    FC.BeginText();
    // The font is set at size 1, so the matrix carries size, slant and position. O (100,200), A
    // (112,200) and B (100,212) give 12 0 0 12 100 200, upright text of 12 points.
    FC.SetTextMatrix(float(A.X - O.X), float(A.Y - O.Y), float(B.X - O.X), float(B.Y - O.Y), float(O.X), float(O.Y));
    w.Add('/').Add(FUnicode->ShortCut()).Add(" 1 Tf\n[<");
    char hex[8];
    for (size_t i = 0; i < Chars.size(); ++i) {
      const TUsedWide u = Used(Chars[i]);
      std::snprintf(hex, sizeof hex, "%04X", u.Glyph);
      w.Add(hex);
      // TJ subtracts its numbers, in thousandths of the font size. A glyph 600 wide with an
      // advance of 550 gets 50, which pulls the next one back; an advance of 650 gets -50.
      // Differences up to 0.5 are dropped, and characters beyond the end of Advances keep their
      // own width.
      if (i < Advances.size()) {
        // The record's advance instead of the glyph's own.
        const double adj = u.Width - Advances[i];
        if (std::fabs(adj) > 0.5) w.Add(">").Add(' ').AddWithSpace(float(adj)).Add("<");
      }
    }
    w.Add(">] TJ\n");
    FC.EndText();
  }

  void Image(const TQMVDib& Dib, int32_t SX, int32_t SY, int32_t SW, int32_t SH, std::optional<uint32_t> Key,
             TQMVEmfDevPoint BL, TQMVEmfDevPoint BR, TQMVEmfDevPoint TL) override {
    TPdfImageBits bits = PdfImageBitsFromDib(Dib);
    // Cuts out the source rectangle, which must lie within the bitmap. Rows are packed without
    // padding: with a width of 10 and 3 bytes per pixel, column 2 of row 4 starts at (40 + 2) * 3
    // = 126.
    if (SX != 0 || SY != 0 || SW != bits.Width || SH != bits.Height) {
      const size_t bpp = bits.Indexed ? 1 : 3;
      TPdfImageBits c = bits;
      c.Width = SW, c.Height = SH;
      c.Color.clear(), c.Alpha.clear();
      for (int32_t row = 0; row < SH; ++row) {
        c.Color.append(bits.Color, (size_t(SY + row) * size_t(bits.Width) + size_t(SX)) * bpp, size_t(SW) * bpp);
        if (!bits.Alpha.empty())
          c.Alpha.append(bits.Alpha, size_t(SY + row) * size_t(bits.Width) + size_t(SX), size_t(SW));
      }
      bits = std::move(c);
    }
    const std::string name = PdfCreateOrGetImage(*FC.Doc(), bits, Key);
    // The Do operator finds an image only through the page's resources, so the name must be there
    // first.
    auto* list = dynamic_cast<TPdfDictionary*>(FC.Page()->GetResources("XObject"));
    if (list && !list->ValueByName(name)) list->AddItem(name, FC.Doc()->GetXObject(name));
    // An image fills the unit square, which the matrix maps onto the three corners: BL (50,100),
    // BR (150,100) and TL (50,180) give 100 0 0 80 50 100. Saving and restoring keeps the matrix
    // from affecting later drawing.
    FC.GSave();
    FC.ConcatToCTM(float(BR.X - BL.X), float(BR.Y - BL.Y), float(TL.X - BL.X), float(TL.Y - BL.Y), float(BL.X),
                   float(BL.Y));
    FC.ExecuteXObject(name);
    FC.GRestore();
  }

  void EngineComment(TQMVEmfEngineComment Kind, uint8_t Level, const std::string& Text, double Y, double L, double T,
                     double R, double B) override {
    TPdfDocument& doc = *FC.Doc();
    try {
      switch (Kind) {
        case aecOutline:
          if (doc.UseOutlines()) doc.CreateOutline(U8(Text), Level, float(Y));
          break;
        case aecBookmark: doc.CreateBookMark(float(Y), Text); break;
        default:
          // Corners are sorted so that left is the smaller X and top the larger Y, as PDF's Y axis
          // points up. Plain links get a border of width 1, the others 0.
          doc.CreateLink(PdfRect(float(std::min(L, R)), float(std::max(T, B)), float(std::max(L, R)), float(std::min(T, B))),
                         Text, abSolid, Kind == aecLink ? 1.0f : 0.0f);
          break;
      }
    } catch (const EQMVError&) {
      // A duplicated bookmark, or outlines without a root: the drawing goes on.
    }
  }

 private:
  // Looking a character up also adds it to the font's used characters, so measuring alone is
  // enough to add it.
  TUsedWide Used(char16_t C) { return FFont->UsedWide()[size_t(FFont->FindOrAddUsedWideChar(C))]; }

  TPdfCanvas& FC;
  TPdfFontTrueType* FFont = nullptr;
  TPdfFontTrueType* FUnicode = nullptr;
};

}  // namespace

// The frame is in hundredths of a millimetre, 2540 to the inch: a width of 21000 becomes about
// 595.28 points.
TPdfBox PdfMetaFileBox(std::string_view Emf) {
  const TQMVEmfReader reader(Emf);
  const TQMVEmfRect& f = reader.Header().Frame;
  return PdfBox(0, 0, float((double(f.Right) - f.Left) * 72.0 / 2540.0), float((double(f.Bottom) - f.Top) * 72.0 / 2540.0));
}

void PdfRenderMetaFile(TPdfCanvas& Canvas, std::string_view Emf, const TPdfBox& Box, bool EngineComments) {
  // Without a page the metafile is not even read, so a damaged one raises nothing here.
  if (!Canvas.HasPage()) return;
  TPdfEmfDevice device(Canvas);
  QMVPlayEmf(device, Emf, TQMVEmfBox{Box.Left, Box.Top, Box.Width, Box.Height, true}, EngineComments);
}

}  // namespace qmv
