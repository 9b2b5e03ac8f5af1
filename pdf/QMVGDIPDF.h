#pragma once
// TQMVGDIPDF: the drawing surface that paints into PDF pages through the PDF
// canvas. The page painter and the row printer make the same 55 calls on it
// as on the raster surface, and the page must come out the same:
//
// - 72 pixels per inch, so a device pixel of the layout is one point; y is
//   mapped with MapY(Y) = page height - Y (PDF space grows upwards).
// - Text is measured by the raster surface's font cache (the same faces and
//   unhinted advances), so layout on this surface breaks lines and pages
//   exactly where the PNG renderer does; it is drawn with the PDF fonts of
//   the same families.
// - The device rules of the raster surface are kept: a filled rectangle
//   covers both corner pixels, one-pixel lines run through pixel centres.
// - Colours come as 0x00RRGGBB and are converted once, here, into the
//   canvas's 0x00BBGGRR; the top byte (automatic, alpha) is dropped.
// - Rotation and clipping become q/cm/Q and q/re W n/Q brackets; drawing
//   objects and shape paths (lines, curves and arcs) are drawn like the
//   raster surface draws them.
// - The graphics state written on a page is tracked, so colours and widths
//   are written only when they change, and again on each new page.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDI.h"
#include "pdf/canvas/PdfCanvas.h"
#include "platform/fonts/QMVSymbolFonts.h"

namespace qmv {

// The PDF name of a bookmark as a link target: the document looks bookmarks
// up without regard to case, PDF names are exact, so both sides lower-case.
std::string QMVPdfTargetName(UStringView AName);

class TPdfDocument;
class TPdfFont;
class TPdfStructTree;
class TQMVErrorManager;
class TQMVPicture;

// 0x00RRGGBB (top byte ignored) to the canvas's 0x00BBGGRR.
inline int32_t QMVPdfColor(uint32_t C) {
  return static_cast<int32_t>(((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
}

class TQMVGDIPDF : public TQMVGDI {
 public:
  // ACanvas (not owned) must outlive the surface.
  explicit TQMVGDIPDF(TPdfCanvas* ACanvas);
  ~TQMVGDIPDF() override;

  double MapY(double Y) const { return FHeight - Y; }
  TPdfCanvas* Canvas() const { return FCanvas; }
  // Warnings (pictures that cannot be drawn) go here; may be null.
  void SetErrors(TQMVErrorManager* AErrors) { FErrors = AErrors; }
  // Bookmark links wait for their destination (the export names bookmarks).
  void SetLinkBookmarks(bool V) { FLinkBookmarks = V; }

  uint32_t* GetBitmap() override { return nullptr; }
  uint32_t GetBrushColor() override { return FBrushColor; }
  uint32_t GetFontColor() override { return FFontColor; }
  uint32_t GetPenColor() override { return FPenColor; }
  double GetPenWidthF() override { return FPenWidth; }
  bool GetTransparentMode() override { return FTransparent; }
  void SetBrushColor(uint32_t Color) override { FBrushColor = Color & 0xFFFFFF; }
  void SetFontColor(uint32_t Color) override { FFontColor = Color & 0xFFFFFF; }
  void SetPaintColor(uint32_t Color) override { FPenColor = FBrushColor = Color & 0xFFFFFF; }
  void SetPenColor(uint32_t Color) override { FPenColor = Color & 0xFFFFFF; }
  void SetPenWidthF(double Width) override { FPenWidth = Width; }
  void SetTransparentMode(bool Value) override { FTransparent = Value; }
  void SetPenDotted(bool Value) override { FDotted = Value; }
  void SetXorMode(bool) override {}
  void DrawGrip(int32_t, int32_t, const TQMVGraphicGrip*) override {}
  void DrawSelectedBitmap(TQMVGraphicPicture*, const TQMVGrEditCoords&) override {}
  void SetSize(int32_t Width, int32_t Height) override;
  void Reset() override {}
  void BeginMatrix() override;
  void RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) override;
  void EndMatrix() override;
  void BeginRow() override { FRowCRWidths = 0; }
  void TextOutF(double X, double Y, const UString& Text) override;
  void TextLabel(const UString&, int32_t, int32_t, TQMVTextLableStyle) override {}
  double TextWidthF(const UString& Text) override;
  double SetTextJustificationF(double BreakExtra, int32_t BreakCount) override;
  void SetFont(const TQMVFontData& Data) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  double FitFontSize(const UString& Text, int32_t Width) override;
  int32_t PixelsPerInchX() override { return 72; }
  int32_t PixelsPerInchY() override { return 72; }
  void MoveToF(double X, double Y) override;
  void LineToF(double X, double Y) override;
  void LineF(double X1, double Y1, double X2, double Y2) override;
  void RectangleF(double X1, double Y1, double X2, double Y2) override;
  void RectOutlineF(double X1, double Y1, double X2, double Y2) override;
  void CircleF(double X, double Y, double Radius) override;
  void CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) override;
  void EllipseF(double X1, double Y1, double X2, double Y2) override;
  void DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) override;
  using TQMVGDI::DrawF;
  void DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic,
                 bool Outline) override;
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double X1, double Y1, double X2, double Y2) override;
  void EndClip() override;
  void Test() override {}
  void SaveHyperlink(double X1, double Y1, double X2, double Y2, const UString& Address, bool IsURL) override;
  // In a tagged document: paragraphs as marked content of their structure
  // element (one element per paragraph, made when first drawn, in the order
  // pages are painted; tables, rows, cells and lists around them), artifacts
  // as /Artifact sequences. A paragraph's sequence pauses for a figure or a
  // link drawn inside it; other units inside one belong to it. Untagged:
  // nothing.
  void BeginMarked(const TQMVMarked& AMark) override;
  void EndMarked() override;

  // Graphics state of the page as written (fill and stroke colour, width).
  void EnsureFill(uint32_t RGB);
  void EnsureStroke(uint32_t RGB, double Width);

 private:
  struct TState {
    int64_t Fill = -1, Stroke = -1;
    double Width = -1;
  };
  // A new page starts with the PDF's default state and no open brackets.
  void SyncPage();
  void GSave();
  void GRestore();
  void FillRect(double X, double Y, double W, double H, uint32_t RGB);
  // The drawing-object painter's primitives (TQMVGDI::DrawF): exact boxes,
  // the canvas's own operators.
  bool DrawsObjects() override { return FCanvas->HasPage(); }
  bool ObjectsOnPixels() override { return false; }
  void BeginObject(const TQMVGrEditCoords& Box, double Angle, bool Turned) override;
  void EndObject(bool Turned) override;
  void AbandonPath() override;
  void DrawObjectFigure(TQMVObjectFigure Figure, double X, double Y, double W, double H, double Corner, bool Filled,
                        uint32_t FillARGB, bool Stroked, const TQMVObjectPen& Pen) override;
  void DrawObjectLine(double X1, double Y1, double X2, double Y2, const TQMVObjectPen& Pen) override;
  void DrawPictureObject(double X, double Y, double W, double H, TQMVGraphicPicture* Graphic) override;
  // The image XObject of a bitmap (JPEG data passed through when the
  // picture has it), made once per bitmap; empty when it cannot be read.
  std::string ImageOf(TQMVBitmap* Bitmap, TQMVPicture* Picture);
  // Draws image Name at device box X, Y, W, H clipped to the clip box.
  void PlaceImage(const std::string& Name, double X, double Y, double W, double H, double ClipX, double ClipY,
                  double ClipW, double ClipH);
  // The grey box of a picture that cannot be drawn, with a warning.
  void PicturePlaceholder(double X, double Y, double W, double H, const char* Why);
  void WarnOnce(const char* Why);
  // A picture that is no bitmap: an EMF replayed into the box; a WMF or a
  // metafile that cannot be read becomes a grey box with a warning.
  void DrawMetafilePicture(double X, double Y, double W, double H, TQMVPicture* Picture) override;
  TQMVFontCacheData* CurrFont();

  TPdfCanvas* FCanvas;
  TQMVErrorManager* FErrors = nullptr;
  bool FLinkBookmarks = true;
  double FWidth = 0, FHeight = 0;
  uint32_t FBrushColor = 0xFFFFFF, FPenColor = 0, FFontColor = 0;
  double FPenWidth = 1;
  bool FTransparent = true, FDotted = false;
  TXGDIHorizTextAlign FHAlign = xhtaDefault;
  TXGDIVertTextAlign FVAlign = xvtaDefault;
  double FBreakExtra = 0, FRowCRWidths = 0;

  // Text: metrics from the font cache, drawing through the PDF font.
  TQMVFontCache FFontCache;
  TQMVFontCacheData* FCurrFont = nullptr;
  struct TFace {
    UString Name;
    std::string Utf8;
    bool Bold, Italic;
    TQMVSymbolEncoding Symbol;
    TQMVFontCacheData* Font;  // owned by FFontCache
    TPdfFont* Pdf = nullptr;  // the document's font for it, once text used it
    bool PdfKnown = false;
  };
  std::vector<TFace> FFaces;  // the faces SetFont has met
  size_t FFace = SIZE_MAX;    // the one in force
  std::string FFontNameUtf8;
  std::vector<TQMVFontCacheData::TPlaced> FPlaced;  // TextOutF's glyphs, kept for their capacity
  UString FFontName;
  TQMVSymbolEncoding FSymbol = asyNone;  // recoding of a symbol-encoded font
  bool FBold = false, FItalic = false, FUnderline = false, FStrikeOut = false;
  double FFontSize = 10, FSubSuperOffs = 0;
  TPdfFont* FFont = nullptr;

  // Page bookkeeping.
  TPdfPage* FStatePage = nullptr;
  std::vector<TState> FStates;  // back() is in force
  int FMatrixDepth = 0;         // open rotation brackets
  std::vector<int> FClipDepth;  // rotation depth at each open clip
  std::vector<uint32_t> FWarned;
  // Marked content: one entry per open BeginMarked.
  struct TMark {
    bool Written = false, Artifact = false;
    int Element = -1;        // the structure element of a written sequence
    size_t Depth = 0;        // graphics-state depth at its BDC
    bool Paused = false;     // closed while a figure or link inside it is drawn
    bool Link = false;
    UString Text;            // a link's text, for its annotation
  };
  // One level of an open list: its L element and the last item's LBody.
  struct TListLevel {
    int List = -1, Body = -1;
  };
  TPdfStructTree* Tree();
  int ElementOf(TPdfStructTree& ATree, const TQMVMarked& AMark);
  int ItemOf(TPdfStructTree& ATree, const TQMVMarked& AMark, int AParent, const void* AKey);
  void OpenSequence(TPdfStructTree& ATree, int AElement, std::string_view AType, TMark AMark);
  std::vector<TMark> FMarks;
  int FPageIndex = -1;                          // the current page in the document's pages
  TPdfStructTree* FTree = nullptr;              // the tree the maps below belong to
  std::map<const void*, int> FStructOfOwner;    // element of each paragraph, table, row, cell, figure, link
  std::map<const void*, int> FItemOfPara;       // LI of each list paragraph
  std::map<const void*, int> FLabelOfPara;      // Lbl of each list paragraph
  std::map<const void*, std::vector<TListLevel>> FLists;  // open list per text flow or cell
  std::map<const void*, int> FRefOfNote;        // Reference element of each note's mark
  std::map<int, std::map<const void*, int>> FLinksOfUnit;  // unit element -> Link of each hyperlink in it
  // Ties a note's reference mark and its Note element to each other.
  void LinkNote(TPdfStructTree& ATree, int AReference, int ANote);
  std::map<TQMVBitmap*, std::string> FImageNames;
};

}  // namespace qmv
