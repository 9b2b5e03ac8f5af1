#pragma once
// TPdfCanvas: the content-stream writer. Every drawing call appends PDF
// page-description operators to the current page's content stream; with no
// current page every call does nothing. Numbers use the writer's real form
// (two decimals at most, trailing zeros dropped, each followed by a blank);
// every operator ends with a line feed. Spacing, scaling and leading are
// written only when they change on the page.

#include <string>
#include <string_view>
#include <vector>

#include "pdf/objects/PdfObjects.h"
#include "pdf/canvas/PdfPage.h"

namespace qmv {

class TPdfPage;
class TPdfFont;
struct TQMVLogFont;

enum TLineCapStyle { lcButt_End, lcRound_End, lcProjectingSquareEnd };
enum TLineJoinStyle { ljMiterJoin, ljRoundJoin, ljBevelJoin };
enum TTextRenderingMode {
  trFill,
  trStroke,
  trFillThenStroke,
  trInvisible,
  trFillClipping,
  trStrokeClipping,
  trFillStrokeClipping,
  trClipping
};
enum TPdfAlignment { paLeftJustify, paRightJustify, paCenter };

class TPdfCanvas {
 public:
  explicit TPdfCanvas(TPdfDocument* APdfDoc);
  virtual ~TPdfCanvas() = default;

  virtual void SetPage(TPdfPage* APage);
  // Raise "GetPage" / "GetDoc" when missing.
  TPdfPage* Page() const;
  TPdfDocument* Doc() const;
  TPdfStream* Contents() const { return FContents; }
  bool HasPage() const { return FContents != nullptr; }
  bool RightToLeftText() const { return fRightToLeftText; }
  void SetRightToLeftText(bool V) { fRightToLeftText = V; }
  // 72 / the document's screen pixels per inch.
  float Factor() const { return FFactor; }

  // Graphics state and paths.
  void GSave();
  void GRestore();
  void ConcatToCTM(float a, float b, float c, float d, float e, float f, int Decimals = 6);
  void SetFlat(uint8_t Flatness);
  void SetLineCap(TLineCapStyle Style);
  void SetLineJoin(TLineJoinStyle Style);
  void SetDash(const std::vector<int>& Dash, int Phase);
  void SetLineWidth(float W);
  void SetMiterLimit(float M);
  void MoveTo(float X, float Y);
  void LineTo(float X, float Y);
  void CurveToC(float X1, float Y1, float X2, float Y2, float X3, float Y3);
  void CurveToV(float X2, float Y2, float X3, float Y3);
  void CurveToY(float X1, float Y1, float X3, float Y3);
  void Rectangle(float X, float Y, float W, float H);
  void Closepath();
  void NewPath();
  void Stroke();
  void ClosePathStroke();
  void Fill();
  void EoFill();
  void FillStroke();
  void ClosepathFillStroke();
  void EofillStroke();
  void ClosepathEofillStroke();
  void Clip();
  void EoClip();

  // Colours: C is 0x00BBGGRR (red in the low byte); negative is a system colour.
  void SetRGBFillColor(int32_t C);
  void SetRGBStrokeColor(int32_t C);
  void SetCMYKFillColor(int C, int M, int Y, int K);
  void SetCMYKStrokeColor(int C, int M, int Y, int K);

  // Text state and text objects.
  void SetCharSpace(float V);
  void SetWordSpace(float V);
  void SetHorizontalScaling(float V);
  void SetLeading(float V);
  void SetFontAndSize(std::string_view FontName, float Size);
  void SetTextRenderingMode(TTextRenderingMode Mode);
  void SetTextRise(int16_t Rise);
  void BeginText();
  void EndText();
  // Marked content: "/Tag <</MCID n>> BDC" (a tagged structure unit),
  // "/Artifact <</Type /T>> BDC" (pagination, layout), closed by "EMC".
  void BeginMarkedContent(std::string_view ATag, int AMCID);
  void BeginArtifact(std::string_view AType);
  // An artifact with nothing drawn in it leaves no trace in the content.
  void EndMarkedContent();
  void MoveTextPoint(float X, float Y);
  void SetTextMatrix(float a, float b, float c, float d, float e, float f);
  void MoveToNextLine();

  // Fonts and text (the Unicode text output writes what a font lacks in the
  // document's fallback family).
  // Activates AFont at ASize on the page (adds it to the page's resources).
  void SetPDFFont(TPdfFont* AFont, float ASize);
  // The font of family AName (a stand-in, the fallback or Arial when it is
  // not installed) in AStyle (bold 1, italic 2, underline 4, strike-out 8),
  // activated at ASize unless AForceTTF (a family index) is given; nullptr
  // when no family can be found at all.
  TPdfFont* SetFont(std::string_view AName, float ASize, int AStyle, int ACharSet = -1, int AForceTTF = -1,
                    bool AIsFixedWidth = false);
  TPdfFont* SetFont(const TQMVLogFont& ALogFont, float ASize);
  void ShowText(std::string_view AText, bool NextLine = false);  // Windows-1252 bytes
  void ShowText(UStringView AText, bool NextLine = false);
  void ShowGlyph(const uint16_t* Glyphs, int Count);
  void TextOut(float X, float Y, std::string_view AText);
  void TextOutW(float X, float Y, UStringView AText);
  // Widths in points at the page's font and size.
  float TextWidth(std::string_view AText);
  float UnicodeTextWidth(UStringView AText);
  // How many characters of AText fit into AWidth points.
  int MeasureText(std::string_view AText, float AWidth);

  // Images and forms.
  void ExecuteXObject(std::string_view Name);
  void DrawXObject(float X, float Y, float W, float H, std::string_view Name);
  void DrawXObjectEx(float X, float Y, float W, float H, float ClipX, float ClipY, float ClipW,
                     float ClipH, std::string_view Name);

  // Shapes (paths only; the caller strokes or fills).
  void Ellipse(float X, float Y, float W, float H);
  void RoundRect(float X1, float Y1, float X2, float Y2, float CX, float CY);

  TPdfWrite& W();

 protected:
  void DrawXObjectPrepare(std::string_view Name);

  TPdfStream* FContents = nullptr;
  // Each open marked sequence: for an artifact, its content stream and the
  // positions before and after its BDC (null stream: keep it whatever).
  struct TOpenMark {
    TPdfStream* Contents = nullptr;
    int64_t Before = 0, After = 0;
  };
  std::vector<TOpenMark> FOpenMarks;
  TPdfPage* FPage = nullptr;
  TPdfDictionary* FPageFontList = nullptr;
  // The text state belongs to the graphics state: Q brings back the font,
  // size and spacings of its q, so the page's record of them (which lets
  // equal settings be skipped) is saved and restored with it.
  std::vector<TPdfPage::TTextState> FTextStates;
  TPdfDocument* FDoc;
  float FFactor = 0.75f;
  bool FNewPath = false;
  bool fRightToLeftText = false;
  std::string FPreviousRasterFontName;
  int FPreviousRasterFontIndex = -1;
};

}  // namespace qmv
