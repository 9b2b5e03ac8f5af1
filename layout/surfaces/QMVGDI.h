#pragma once
// The drawing surface: everything layout measures and everything painting
// draws goes through these 55 operations, so the raster surface, the PDF
// surface and the test surfaces (recording, fixed metrics) are
// interchangeable players. Coordinates are device pixels (x right, y down);
// the zoom is folded into PixelsPerInchX/Y, so no helper applies it twice.
// Colours are 0x00RRGGBB; "automatic" (top byte set) is resolved by callers.
// Nothing here throws except the styled lines ("Invalid line style").

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/barcode/QMVBarcode.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVRenderData.h"
#include "layout/surfaces/QMVSurfaceTypes.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVPicture;
enum TQMVGrLineDashStyle : uint8_t;
enum TQMVGrCompoundLineStyle : uint8_t;

// The pen of a drawing object's outline as the surface gets it: a solid
// colour (0x00RRGGBB), the width in pixels (whole on surfaces that draw on
// pixels), the dashes and the compound lines.
struct TQMVObjectPen {
  uint32_t Color = 0;
  double Width = 1;
  TQMVGrLineDashStyle Dash{};
  TQMVGrCompoundLineStyle Compound{};
};

// The figures a drawing object is made of, each drawn by the surface in its
// own way: the three kinds of outlined shape, and the picture frame's fill
// and its border (which lies outside the box the painter gives).
enum TQMVObjectFigure : uint8_t { aofRectangle, aofRoundRect, aofEllipse, aofFrameFill, aofFrameBorder };

// Metrics of the current font in pixels (GetTextMetric).
struct TQMVTextmetrics {
  double UnderscoreSize = 0, UnderscorePosition = 0;
  double SubscriptSize = 0, SubscriptOffset = 0;
  double SuperscriptSize = 0, SuperscriptOffset = 0;
  double Height = 0, LineHeight = 0, Ascent = 0, Descent = 0;
  char16_t BreakChar = 0;
  double ItalicCursorAngle = 0;  // run over rise
  bool Valid = false;
};

enum TQMVTextLableStyle : uint8_t { atlsHorizBottom, atlsVertLeft, atlsRotate };
enum TXGDIHorizTextAlign : uint8_t { xhtaDefault, xhtaLeft, xhtaCenter, xhtaRight, xhtaLeftNoUpdateCP };
enum TXGDIVertTextAlign : uint8_t { xvtaDefault, xvtaNone, xvtaTop, xvtaBaseline, xvtaBottom };

// An abstract platform class: programs get their surface from the class
// factory (QMVCreate<TQMVGDI>()), which layout/QMVPlatformLayout.h maps to
// the raster surface.
class TQMVGDI : public TQMVObject {
 public:
  static const TQMVClassRef& ClassRef();

  TQMVGDI();
  ~TQMVGDI() override;
  TQMVGDI(const TQMVGDI&) = delete;
  TQMVGDI& operator=(const TQMVGDI&) = delete;

  // --- The 55 operations, in slot order. ---
  virtual uint32_t* GetBitmap() = 0;                    // 0: off-screen pixels (Width x Height, top down) or nullptr
  virtual uint32_t GetBrushColor() = 0;                 // 1: current fill colour
  virtual uint32_t GetFontColor() = 0;                  // 2: current text colour
  virtual uint32_t GetPenColor() = 0;                   // 3: current line colour
  virtual double GetPenWidthF() = 0;                    // 4: current line width, pixels
  virtual bool GetTransparentMode() = 0;                // 5: text drawn without background
  virtual void SetBrushColor(uint32_t Color) = 0;       // 6: fill of later shapes
  virtual void SetFontColor(uint32_t Color) = 0;        // 7: colour of later text
  virtual void SetPaintColor(uint32_t Color) = 0;       // 8: line and fill colour, width kept
  virtual void SetPenColor(uint32_t Color) = 0;         // 9: line colour, width kept
  virtual void SetPenWidthF(double Width) = 0;          // 10: line width, colour kept
  virtual void SetTransparentMode(bool Value) = 0;      // 11: text background left (true) or filled
  virtual void SetPenDotted(bool Value) = 0;            // 12: dotted lines on/off
  virtual void SetXorMode(bool Value) = 0;              // 13: lines drawn twice restore the picture
  virtual void DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) = 0;  // 14: editor grip
  virtual void DrawSelectedBitmap(TQMVGraphicPicture* Graphic, const TQMVGrEditCoords& Coords) = 0;  // 15
  virtual bool Ready();                                 // 16: can draw now (base: true)
  virtual void SetSize(int32_t Width, int32_t Height) = 0;  // 17: drawing area in pixels
  virtual void Reset();                                 // 18: restarts dash patterns
  virtual void BeginPrint(void* Handle);                // 19: draw onto another device until EndPrint
  virtual void EndPrint();                              // 20: back to the own drawing area
  virtual void BeginMatrix() = 0;                       // 21: opens a rotation context
  virtual void RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) = 0;  // 22: radians, CCW, about box centre
  virtual void EndMatrix() = 0;                         // 23: ends the rotation context
  virtual void BeginRow();                              // 24: a physical row of text starts
  virtual void TextOutF(double X, double Y, const UString& Text) = 0;  // 25: text at the aligned point
  virtual void TextLabel(const UString& Text, int32_t X, int32_t Y, TQMVTextLableStyle Style) = 0;  // 26
  virtual double TextWidthF(const UString& Text) = 0;   // 27: advance width, pixels, without break extra
  virtual double SetTextJustificationF(double BreakExtra, int32_t BreakCount) = 0;  // 28: extra per space
  virtual void SetFont(const TQMVFontData& Data) = 0;   // 29: selects the font and its colour
  virtual void GetTextMetric() = 0;                     // 30: fills TM in pixels
  virtual void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) = 0;  // 31
  virtual double FitFontSize(const UString& Text, int32_t Width) = 0;  // 32: size (pt) fitting 85..100% of Width
  virtual int32_t PixelsPerInchX() = 0;                 // 33: includes the zoom
  virtual int32_t PixelsPerInchY() = 0;                 // 34: includes the zoom
  virtual void MoveToF(double X, double Y) = 0;         // 35: current point
  virtual void LineToF(double X, double Y) = 0;         // 36: line without its end pixel
  virtual void LineF(double X1, double Y1, double X2, double Y2) = 0;  // 37
  virtual void RectangleF(double X1, double Y1, double X2, double Y2) = 0;  // 38: filled + outlined, corners inclusive
  virtual void RectOutlineF(double X1, double Y1, double X2, double Y2) = 0;  // 39: outline only
  virtual void CircleF(double X, double Y, double Radius) = 0;  // 40: filled + outlined
  virtual void CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) = 0;  // 41
  virtual void EllipseF(double X1, double Y1, double X2, double Y2) = 0;  // 42: filled + outlined
  virtual void DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) = 0;  // 43: bottom edge Y
  virtual void DrawF(double X, double Y, TQMVGraphicObj* Graphic);  // 44: drawing object at origin (X, Y), see below
  virtual void DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic,
                         bool Outline) = 0;             // 45: VML shape path
  virtual void BitBlt(double X, double Y, void* Context, double X1, double Y1, double X2,
                      double Y2) = 0;                   // 46: reserved, does nothing
  virtual void BeginClip(double X1, double Y1, double X2, double Y2) = 0;  // 47: limits drawing
  virtual void EndClip() = 0;                           // 48: removes the innermost limit
  virtual void Test() = 0;                              // 49: hook without effect
  virtual void SaveHyperlink(double X1, double Y1, double X2, double Y2, const UString& Address,
                             bool IsURL);               // 50: base: nothing
  virtual void SetOpacity(uint8_t Value);               // 51: base: nothing
  virtual int32_t Handle();                             // 52: native handle (base 0)
  // Marked content of tagged output; every Begin has its End on the same
  // page, around whole rows (base: nothing).
  virtual void BeginMarked(const TQMVMarked& AMark);    // 53
  virtual void EndMarked();                             // 54

  // --- Properties. ---
  TQMVSysOptions* SysOptions() const { return FSysOptions; }
  void SetSysOptions(TQMVSysOptions* Value) { FSysOptions = Value; }  // not owned
  TQMVFontData& FontData() { return *FFontData; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  const TQMVTextmetrics& TM() const { return FTM; }
  double Zoom() const { return FZoom; }
  void SetZoom(double Value) { FZoom = Value; }  // unchecked: callers keep it positive
  bool Printing() const { return FPrinting; }
  bool AltPictDraw() const { return FAltPictDraw; }
  void SetAltPictDraw(bool Value) { FAltPictDraw = Value; }
  int32_t LSCounter() const { return FLSCounter; }  // next segment of the dash pattern

  // --- Helpers over the operations. ---
  double PtToPixXF(double Points);
  double PtToPixYF(double Points);
  double PtToPixXF_NM(double Points) { return PtToPixXF(Points); }
  double PtToPixYF_NM(double Points) { return PtToPixYF(Points); }
  int32_t PtToPixX(double Points);
  int32_t PtToPixY(double Points);
  double PixToPtX(double Pixels);
  double PixToPtY(double Pixels);

  void MoveTo(int32_t X, int32_t Y) { MoveToF(X, Y); }
  void LineTo(int32_t X, int32_t Y) { LineToF(X, Y); }
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { RectangleF(X1, Y1, X2, Y2); }
  void RectOutline(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { RectOutlineF(X1, Y1, X2, Y2); }
  void Circle(int32_t X, int32_t Y, int32_t Radius) { CircleF(X, Y, Radius); }
  void SetPenWidth(int32_t Width) { SetPenWidthF(Width); }
  int32_t GetPenWidth();
  int32_t TextWidth(const UString& Text);
  int32_t SetTextJustification(int32_t BreakExtra, int32_t BreakCount);
  void Dot(double X, double Y, uint32_t Color);  // filled circle of radius 4 in Color

  // Lines of a thickness: one pixel with the pen, thicker as filled rectangles
  // (set the colour with SetPaintColor first).
  void LineHoriz(int32_t X1, int32_t X2, int32_t Y, int32_t Width);        // grows down from Y
  void LineHorizCenter(int32_t X1, int32_t X2, int32_t Y, int32_t Width);  // centred on Y
  void LineHorizF(double X1, double X2, double Y, double Width, bool BottomLine);
  void LineVert(int32_t Y1, int32_t Y2, int32_t X, int32_t Width);         // grows left of X
  void LineVertCenter(int32_t Y1, int32_t Y2, int32_t X, int32_t Width);
  void LineVertF(double Y1, double Y2, double X, double Width, bool RightLine);
  // Dashed lines; Style = dash, gap, ... lengths. The phase (LSCounter)
  // carries over to the next call until Reset. Throws EQMVError
  // "Invalid line style" for an odd number of entries.
  void LineHorizStyled(int32_t X1, int32_t X2, int32_t Y, int32_t Width, const std::vector<int32_t>& Style);
  void LineVertStyled(int32_t Y1, int32_t Y2, int32_t X, int32_t Width, const std::vector<int32_t>& Style);
  // Zigzags between Y and Y + Width (vertex every Width div 2, or every Width).
  void LineHorizWave(int32_t X1, int32_t X2, int32_t Y, int32_t Width);
  void LineHorizWaveSmall(int32_t X1, int32_t X2, int32_t Y, int32_t Width);
  // The axis-parallel box enclosing Coords rotated by its angle.
  void DrawRotateBox(const TQMVGrEditCoords& Coords);

  // --- Drawing objects made of the primitives above (every surface draws
  // them alike). None throws on document content: what cannot be drawn
  // gets a placeholder.
  // A barcode of Type for Text into the pixel box; QR modules in the paint
  // colour the caller set, linear bars black. FontSize (points): the size of
  // the human-readable line, fitted and written back when 0 or less and on
  // every print. Text that cannot be encoded draws "Invalid Barcode".
  void DrawBarcode(int32_t X, int32_t Y, int32_t Width, int32_t Height, TQMVBarcodeType Type, const UString& Text,
                   double& FontSize);
  // The barcode object's type and text; the fitted size of its
  // human-readable line is written back into its Fontsize. Nothing for null.
  void DrawBarcode(int32_t X, int32_t Y, int32_t Width, int32_t Height, TQMVGraphicBarcode* Barcode);
  // A horizontal rule whose box starts at (X, Y); nothing for null.
  void DrawHorizLine(double X, double Y, TQMVGraphicHorizLine* Line);
  // One adjust handle (magenta square) at (X + OrigX, Y + OrigY).
  void DrawHandle(int32_t X, int32_t Y, const TQMVGraphicHandle& Handle);
  // The editing frame of a selected object: rotate box, dragged outline,
  // size labels (when FSysOptions asks for them), grips and handles, all
  // turned with the object. X and Y are not used. Nothing for null.
  void DrawSelected(double X, double Y, TQMVGraphicObj* Graphic, const TQMVGrEditCoords& Coords,
                    const TQMVGraphicGriparray& Grips, const TQMVGraphicHandles* Handles);
  // Records where a graphic drawn at (X, Y) lands: its laid-out pixel box
  // (PixAbsX, PixAbsY and the rotated size), which hit tests and the
  // graphic editor read. Every surface's DrawF does this, drawing or not.
  void PlaceGraphic(double X, double Y, TQMVGraphicObj* Graphic);
  // The box with both diagonals (pen 0x0000FF, 2 pixels, white fill): what
  // stands for content that cannot be drawn.
  void DrawPlaceholder(double X1, double Y1, double X2, double Y2);

 protected:
  // --- The drawing-object painter (DrawF of an object, the same on every
  // surface): it places the object (PlaceGraphic), takes its box, turns it
  // by its angle about the box centre, decides by kind what is drawn with
  // which colours, pens and crop, and puts a placeholder where content
  // cannot be drawn; nothing throws. Boxes are device pixels, the top left
  // corner and the size. Only how a figure, a picture or a metafile finally
  // lands is the surface's, through these primitives.
  // Whether objects are drawn now; a surface that draws nothing only places.
  virtual bool DrawsObjects() { return false; }
  // True: boxes and pen widths are whole pixels (the raster and fixed
  // surfaces); false: they stay exact (PDF).
  virtual bool ObjectsOnPixels() { return true; }
  // Around one object; Turned: Box is turned by Angle (radians, CCW). The
  // surface restores its own rotation in EndObject. Base: Begin/RotateMatrix.
  virtual void BeginObject(const TQMVGrEditCoords& Box, double Angle, bool Turned);
  virtual void EndObject(bool Turned);
  // Drops a path left open by a primitive that failed (base: nothing).
  virtual void AbandonPath() {}
  // One figure: Filled with FillARGB (alpha in the top byte), Stroked with
  // Pen; Corner is the round rectangle's corner diameter. Base: the
  // surface's own rectangles and ellipses.
  virtual void DrawObjectFigure(TQMVObjectFigure Figure, double X, double Y, double W, double H, double Corner,
                                bool Filled, uint32_t FillARGB, bool Stroked, const TQMVObjectPen& Pen);
  // A straight line object (base: SetPenWidthF, SetPenColor and LineF).
  virtual void DrawObjectLine(double X1, double Y1, double X2, double Y2, const TQMVObjectPen& Pen);
  // The picture of a picture object into its box, cropped and flipped as
  // the object says; a placeholder for a picture that cannot be shown
  // (base: a placeholder).
  virtual void DrawPictureObject(double X, double Y, double W, double H, TQMVGraphicPicture* Graphic);
  // A picture that is no bitmap (WMF, EMF) into the box (base: a placeholder).
  virtual void DrawMetafilePicture(double X, double Y, double W, double H, TQMVPicture* Picture);
  // A watermark's text at (X, Y) in 72 pt grey Calibri (base: SetFont, TextOutF).
  virtual void DrawWatermark(double X, double Y, const UString& Text);
  // No picture, one marked unsupported, or a bitmap without pixels.
  static bool PictureUnreadable(TQMVPicture* Picture);

  TQMVSysOptions* FSysOptions = nullptr;
  std::unique_ptr<TQMVFontData> FFontData;
  int32_t FLSCounter = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TQMVTextmetrics FTM;
  double FCurrX = 0;
  double FCurrY = 0;
  double FZoom = 1.0;
  bool FPrinting = false;
  bool FAltPictDraw = false;

 private:
  void DrawInvalidBarcode(int32_t X, int32_t Y, int32_t Width, int32_t Height);
  void DrawQRCode(int32_t X, int32_t Y, int32_t Width, int32_t Height, const UString& Text);
  void LineWave(int32_t X1, int32_t X2, int32_t Y, int32_t Width, int32_t Step);
};

// Halves to even, as the surface rounds everywhere.
int32_t QMVRound(double Value);

}  // namespace qmv
