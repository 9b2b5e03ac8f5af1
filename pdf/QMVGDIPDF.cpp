// The PDF drawing surface: graphics state, lines, shapes, how drawing
// objects land (the painter is TQMVGDI::DrawF), shape paths, rotation,
// clipping and links. Text is in QMVGDIPDFText.cpp.
#include "pdf/QMVGDIPDF.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "layout/surfaces/QMVShapePathPlayer.h"
#include "pdf/canvas/PdfArc.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfStructure.h"
#include "pdf/images/PdfImage.h"
#include "pdf/canvas/PdfMetafile.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/metafiles/QMVWmf.h"

namespace qmv {

namespace {

// A document colour with its top byte set is "automatic": the default stands in.
uint32_t Solid(uint32_t Color, uint32_t Fallback) { return (Color >> 24) != 0 ? Fallback : Color & 0xFFFFFF; }

}  // namespace

// FStates starts with one entry and GRestore never removes it, so FStates.back() is valid at all
// times.
TQMVGDIPDF::TQMVGDIPDF(TPdfCanvas* ACanvas) : FCanvas(ACanvas) { FStates.emplace_back(); }

TQMVGDIPDF::~TQMVGDIPDF() = default;

// Sets the size both by plain name and through the base class, so code reading either one gets the
// same values.
void TQMVGDIPDF::SetSize(int32_t Width, int32_t Height) {
  FWidth = Width;
  FHeight = Height;
  TQMVGDI::FWidth = Width;
  TQMVGDI::FHeight = Height;
}

// Drops the cached state when the canvas has moved to another page, since colours, widths,
// rotations and clips tracked for the old page say nothing about the new one. On the same page it
// changes nothing. Methods that rely on the cache or the depth counters call it first.
void TQMVGDIPDF::SyncPage() {
  TPdfPage* page = FCanvas->HasPage() ? FCanvas->Page() : nullptr;
  if (page == FStatePage) return;
  FStatePage = page;
  FStates.assign(1, TState{});
  FMatrixDepth = 0;
  FClipDepth.clear();
  // Marked content never crosses a page.
  FMarks.clear();
  FPageIndex = -1;
  if (page) {
    const auto& pages = FCanvas->Doc()->RawPages();
    // Searches from the end, so later pages are found first. FPageIndex stays -1 when the page is
    // not in the list.
    for (size_t i = pages.size(); i-- > 0;)
      if (pages[i] == page) {
        FPageIndex = static_cast<int>(i);
        break;
      }
  }
}

// The canvas and the cached state are saved together, so after the matching GRestore the cache
// again describes what is in force on the page.
void TQMVGDIPDF::GSave() {
  SyncPage();
  FCanvas->GSave();
  FStates.push_back(FStates.back());
}

void TQMVGDIPDF::GRestore() {
  SyncPage();
  // The bottom entry belongs to the page itself, so a restore without a matching save is ignored
  // instead of unbalancing the canvas.
  if (FStates.size() <= 1) return;
  FCanvas->GRestore();
  FStates.pop_back();
}

// Writes the colour only when it differs from the cached one. A fill colour set directly on the
// canvas would leave the cache stale, and a later call could then wrongly skip its write. The top
// byte is dropped before comparing, so colours differing only there count as equal.
void TQMVGDIPDF::EnsureFill(uint32_t RGB) {
  SyncPage();
  RGB &= 0xFFFFFF;
  if (FStates.back().Fill == static_cast<int64_t>(RGB)) return;
  FStates.back().Fill = RGB;
  FCanvas->SetRGBFillColor(QMVPdfColor(RGB));
}

void TQMVGDIPDF::EnsureStroke(uint32_t RGB, double Width) {
  SyncPage();
  RGB &= 0xFFFFFF;
  if (FStates.back().Stroke != static_cast<int64_t>(RGB)) {
    FStates.back().Stroke = RGB;
    FCanvas->SetRGBStrokeColor(QMVPdfColor(RGB));
  }
  // Pens thinner than 1, including 0, are drawn 1 wide.
  Width = std::max(Width, 1.0);
  if (FStates.back().Width != Width) {
    FStates.back().Width = Width;
    FCanvas->SetLineWidth(static_cast<float>(Width));
  }
}

void TQMVGDIPDF::FillRect(double X, double Y, double W, double H, uint32_t RGB) {
  // Written as !(W > 0) so that NaN is turned away along with zero and negative sizes.
  if (!FCanvas->HasPage() || !(W > 0) || !(H > 0)) return;
  EnsureFill(RGB);
  // The canvas takes the lower-left corner, which is the device's bottom edge Y + H once mapped.
  FCanvas->Rectangle(static_cast<float>(X), static_cast<float>(MapY(Y + H)), static_cast<float>(W),
                     static_cast<float>(H));
  FCanvas->Fill();
}

// ---- rotation and clipping

void TQMVGDIPDF::BeginMatrix() { SyncPage(); }

void TQMVGDIPDF::RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) {
  // For these cases nothing is saved and FMatrixDepth stays the same, so there is no level to
  // close afterwards.
  if (!FCanvas->HasPage() || !std::isfinite(Angle) || Angle == 0) return;
  // Counter-clockwise on screen about the box centre; in PDF space (y up)
  // that is a positive turn about the mapped centre.
  double cx = Coords.X1() + Coords.Width() / 2.0, cy = MapY(Coords.Y1() + Coords.Height() / 2.0);
  double c = std::cos(Angle), s = std::sin(Angle);
  GSave();
  // The last two numbers move the turned page back so that the centre stays put. With a 90 degree
  // turn about (10, 20), c is 0 and s is 1, so the shift is (30, 10) and the centre maps to (-20 +
  // 30, 10 + 10), which is (10, 20) again.
  FCanvas->ConcatToCTM(static_cast<float>(c), static_cast<float>(s), static_cast<float>(-s), static_cast<float>(c),
                       static_cast<float>(cx - c * cx + s * cy), static_cast<float>(cy - s * cx - c * cy), 4);
  ++FMatrixDepth;
}

// Each FClipDepth entry holds the rotation depth at which that clip was opened. With entries 0 and
// 1 and a depth of 1, the clip at 1 is closed first, then the rotation, while the clip opened
// before the rotation stays. Closing the inner clip first matters because restores undo saves in
// reverse order.
void TQMVGDIPDF::EndMatrix() {
  SyncPage();
  // Clips opened inside the rotation close with it.
  while (!FClipDepth.empty() && FClipDepth.back() >= FMatrixDepth && FMatrixDepth > 0) {
    FClipDepth.pop_back();
    GRestore();
  }
  for (; FMatrixDepth > 0; --FMatrixDepth) GRestore();
}

void TQMVGDIPDF::BeginClip(double X1, double Y1, double X2, double Y2) {
  SyncPage();
  if (!FCanvas->HasPage()) return;
  GSave();
  FClipDepth.push_back(FMatrixDepth);
  // Reversed corners give an empty clip that hides what follows. The level is still pushed, so
  // EndClip has something to close.
  double w = std::max(X2 - X1, 0.0), h = std::max(Y2 - Y1, 0.0);
  FCanvas->Rectangle(static_cast<float>(X1), static_cast<float>(MapY(Y1 + h)), static_cast<float>(w),
                     static_cast<float>(h));
  FCanvas->Clip();
  // In PDF a clip takes effect when the current path ends; NewPath ends it without painting
  // anything.
  FCanvas->NewPath();
}

void TQMVGDIPDF::EndClip() {
  SyncPage();
  // Nothing is open when EndMatrix has already closed the clip or a page change has cleared the
  // list, so a late EndClip does no harm to the outer state.
  if (FClipDepth.empty()) return;
  FClipDepth.pop_back();
  GRestore();
}

// ---- lines and shapes

void TQMVGDIPDF::MoveToF(double X, double Y) {
  FCurrX = X;
  FCurrY = Y;
}

void TQMVGDIPDF::LineToF(double X, double Y) {
  // The current point moves even without a page, so later segments start where they should.
  double x0 = FCurrX, y0 = FCurrY;
  FCurrX = X;
  FCurrY = Y;
  if (!FCanvas->HasPage()) return;
  const double w = std::max(FPenWidth, 1.0);
  // Straight lines cover the device pixels the raster surface sets: from the
  // start pixel up to (not including) the end pixel, Width pixels thick.
  if (y0 == Y && x0 != X) {
    double a = std::min(x0, X), b = std::max(x0, X);
    // Drawing leftwards, the start pixel is at the high end, so the span shifts by one. From 10 to
    // 4 the range 4..10 becomes 5..11 and covers pixels 5 to 10, with 4 left out.
    if (X < x0) a += 1, b += 1;
    FillRect(a, y0, b - a, w, FPenColor);
  } else if (x0 == X && y0 != Y) {
    double a = std::min(y0, Y), b = std::max(y0, Y);
    // The same shift for lines drawn upwards.
    if (Y < y0) a += 1, b += 1;
    FillRect(x0, a, w, b - a, FPenColor);
  } else if (x0 != X || y0 != Y) {
    // Slanted lines are stroked through pixel centres, hence the added 0.5. A line whose ends
    // coincide reaches none of the branches and draws nothing.
    EnsureStroke(FPenColor, w);
    FCanvas->MoveTo(static_cast<float>(x0 + 0.5), static_cast<float>(MapY(y0 + 0.5)));
    FCanvas->LineTo(static_cast<float>(X + 0.5), static_cast<float>(MapY(Y + 0.5)));
    FCanvas->Stroke();
  }
}

void TQMVGDIPDF::LineF(double X1, double Y1, double X2, double Y2) {
  MoveToF(X1, Y1);
  LineToF(X2, Y2);
}

// Goes round in one direction so that each side leaves out its end pixel and the next side starts
// on it. With a pen 1 wide, each corner is thus covered once.
void TQMVGDIPDF::RectOutlineF(double X1, double Y1, double X2, double Y2) {
  MoveToF(X1, Y1);
  LineToF(X2, Y1);
  LineToF(X2, Y2);
  LineToF(X1, Y2);
  LineToF(X1, Y1);
}

void TQMVGDIPDF::RectangleF(double X1, double Y1, double X2, double Y2) {
  if (!FCanvas->HasPage()) return;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  // Both corner pixels are covered, as on the raster surface.
  FillRect(X1, Y1, X2 - X1 + 1, Y2 - Y1 + 1, FBrushColor);
  // A thin pen in the brush colour would only repaint pixels the fill already covers, so the
  // outline is skipped. Otherwise it runs through the centres of the edge pixels: corners (2, 3)
  // and (5, 7) fill 4 by 5 pixels but stroke a 3 by 4 rectangle.
  if (FPenColor != FBrushColor || FPenWidth > 1) {
    EnsureStroke(FPenColor, FPenWidth);
    FCanvas->Rectangle(static_cast<float>(X1 + 0.5), static_cast<float>(MapY(Y2 + 0.5)),
                       static_cast<float>(X2 - X1), static_cast<float>(Y2 - Y1));
    FCanvas->Stroke();
  }
}

void TQMVGDIPDF::CircleF(double X, double Y, double Radius) {
  if (!FCanvas->HasPage() || !(Radius > 0)) return;
  EnsureFill(FBrushColor);
  FCanvas->Ellipse(static_cast<float>(X - Radius), static_cast<float>(MapY(Y + Radius)),
                   static_cast<float>(2 * Radius), static_cast<float>(2 * Radius));
  FCanvas->Fill();
  const double pw = std::max(FPenWidth, 1.0);
  EnsureStroke(FPenColor, pw);
  // The outline moves in by half the pen so its outer edge meets the edge of the fill: radius 10
  // with pen 4 strokes at radius 8, covering 6 to 10. A pen wider than the circle leaves radius 0,
  // not a negative one.
  double r = std::max(Radius - pw / 2, 0.0);
  FCanvas->Ellipse(static_cast<float>(X - r), static_cast<float>(MapY(Y + r)), static_cast<float>(2 * r),
                   static_cast<float>(2 * r));
  FCanvas->Stroke();
}

void TQMVGDIPDF::CircleAlpha(double X, double Y, double Radius, double, uint32_t Color) {
  // Transparency is not written; the dot is drawn opaque in its box (X, Y, R, R).
  if (!FCanvas->HasPage() || !(Radius > 0)) return;
  EnsureFill(Color);
  FCanvas->Ellipse(static_cast<float>(X), static_cast<float>(MapY(Y + Radius)), static_cast<float>(Radius),
                   static_cast<float>(Radius));
  FCanvas->Fill();
}

void TQMVGDIPDF::EllipseF(double X1, double Y1, double X2, double Y2) {
  if (!FCanvas->HasPage()) return;
  double w = X2 - X1, h = Y2 - Y1;
  // Unlike RectangleF, reversed corners are not swapped; they draw nothing.
  if (!(w > 0) || !(h > 0)) return;
  EnsureFill(FBrushColor);
  EnsureStroke(FPenColor, FPenWidth);
  FCanvas->Ellipse(static_cast<float>(X1), static_cast<float>(MapY(Y2)), static_cast<float>(w),
                   static_cast<float>(h));
  FCanvas->FillStroke();
}

// ---- shape paths

namespace {

// Plays shape paths into PDF path operators (device y mapped).
class TPdfShapeSink : public TQMVShapePathSink {
 public:
  // Fill and Stroke are colours, used only when EndSet paints. Points arrive in device coordinates
  // and pass through MapY just before they reach the canvas, while FX and FY keep the last one
  // unmapped.
  TPdfShapeSink(TQMVGDIPDF& G, uint32_t Fill, uint32_t Stroke, double Width)
      : FG(G), FC(*G.Canvas()), FFill(Fill), FStroke(Stroke), FWidth(Width) {}
  void MoveTo(double X, double Y) override {
    FC.MoveTo(F(X), F(FG.MapY(Y)));
    FX = X, FY = Y, FAny = true;
  }
  void LineTo(double X, double Y) override {
    // A path has to begin with a move, so a line arriving first only sets the starting point.
    if (!FAny) return MoveTo(X, Y);
    FC.LineTo(F(X), F(FG.MapY(Y)));
    FX = X, FY = Y;
  }
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) override {
    // With no figure open, the curve starts at the last known point, which is (0, 0) until
    // something has been drawn.
    if (!FAny) MoveTo(FX, FY);
    FC.CurveToC(F(X1), F(FG.MapY(Y1)), F(X2), F(FG.MapY(Y2)), F(X3), F(FG.MapY(Y3)));
    FX = X3, FY = Y3;
  }
  // Angles are in degrees and y grows downwards, so positive angles run clockwise on screen. About
  // (50, 50) with both radii 10, a Start of 0 begins at (60, 50) and a Start of 90 at (50, 60),
  // below the centre. Without NewFigure, a line joins the current point to the start of the arc.
  void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep, bool NewFigure) override {
    double e1 = Start * M_PI / 180, e2 = (Start + Sweep) * M_PI / 180;
    double sx = CX + RX * std::cos(e1), sy = CY + RY * std::sin(e1);
    if (NewFigure || !FAny)
      MoveTo(sx, sy);
    else
      LineTo(sx, sy);
    std::vector<std::array<double, 6>> curves;
    EllipticalArcBeziers(CX, CY, std::fabs(RX), std::fabs(RY), e1, e2, curves);
    for (auto& c : curves) CurveTo(c[0], c[1], c[2], c[3], c[4], c[5]);
    // An arc that yields no curves still leaves a segment of zero length at its start.
    if (curves.empty()) LineTo(sx, sy);
  }
  void Close() override { FC.Closepath(); }
  // Paints what has been collected since the last set, as one path. With neither fill nor stroke,
  // the path is discarded so that it cannot leak into the next drawing. Clearing FAny makes the
  // next set begin with a move of its own.
  void EndSet(bool Fill, bool Stroke) override {
    if (!FAny) return;
    if (Fill) FG.EnsureFill(FFill);
    if (Stroke) FG.EnsureStroke(FStroke, FWidth);
    if (Fill && Stroke)
      FC.FillStroke();
    else if (Fill)
      FC.Fill();
    else if (Stroke)
      FC.Stroke();
    else
      FC.NewPath();
    FAny = false;
  }

 private:
  static float F(double v) { return static_cast<float>(v); }
  TQMVGDIPDF& FG;
  TPdfCanvas& FC;
  uint32_t FFill, FStroke;
  double FWidth;
  double FX = 0, FY = 0;
  bool FAny = false;
};

}  // namespace

void TQMVGDIPDF::DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Shape,
                           bool Outline) {
  if (!Shape || !Shape->ShapeType() || !FCanvas->HasPage()) return;
  TQMVShapeType& type = *Shape->ShapeType();
  const auto units = [](int32_t Coords, double Scale) {
    const double v = Coords * Scale;
    // NaN, infinite, non-positive and huge values become 0. The bound of 2e9 keeps the result
    // within int32_t, whose maximum is 2147483647, and 0 leads to the placeholder below.
    return std::isfinite(v) && v > 0 && v < 2e9 ? static_cast<int32_t>(std::nearbyint(v)) : 0;
  };
  TQMVShapePathBox box;
  box.X = static_cast<int32_t>(std::nearbyint(X)), box.Y = static_cast<int32_t>(std::nearbyint(Y));
  box.PixW = static_cast<int32_t>(std::nearbyint(Shape->Width()));
  box.PixH = static_cast<int32_t>(std::nearbyint(Shape->Height()));
  box.UnitsW = units(type.CoordsWidth(), XScale);
  box.UnitsH = units(type.CoordsHeight(), YScale);
  if (box.UnitsW <= 0 || box.UnitsH <= 0) {
    // Outline mode draws nothing here, not even the placeholder.
    if (!Outline) DrawPlaceholder(X, Y, X + box.PixW, Y + box.PixH);
    return;
  }
  // An automatic stroke colour becomes black, and below an automatic fill becomes white.
  uint32_t stroke = Outline ? 0x7F7F7F : Solid(Shape->StrokeColor(), 0);
  double width = Outline ? 1.0 : Shape->StrokeWeight();
  TPdfShapeSink sink(*this, Solid(Shape->FillColor(), 0xFFFFFF), stroke, width);
  QMVPlayShapePath(type, Shape->Adjust(), box, !Outline && Shape->Filled() && type.Filled(),
                   Outline || Shape->Stroked(), sink);
}

// ---- drawing objects

void TQMVGDIPDF::PicturePlaceholder(double X, double Y, double W, double H, const char* Why) {
  // FillRect skips a box without size, but the warning is still given.
  FillRect(X, Y, W, H, 0xC0C0C0);
  WarnOnce(Why);
}

// One warning per kind of loss and export, never silence.
void TQMVGDIPDF::WarnOnce(const char* Why) {
  const auto key = static_cast<uint32_t>(std::hash<std::string>{}(Why));
  // Without FErrors the text is not remembered either, so the same warning can still be given once
  // an error sink is set.
  if (!FErrors || std::find(FWarned.begin(), FWarned.end(), key) != FWarned.end()) return;
  FWarned.push_back(key);
  FErrors->Warning(U8(std::string("PDF export: ") + Why), 3200);
}

void TQMVGDIPDF::DrawMetafilePicture(double X, double Y, double W, double H, TQMVPicture* Picture) {
  if (Picture->OrigType() != aptEMF && Picture->OrigType() != aptWMF)
    return PicturePlaceholder(X, Y, W, H, "a metafile picture was drawn as a grey box");
  const std::string& bytes = Picture->OrigData().Bytes();
  try {
    // A WMF is drawn as the EMF it converts to.
    const std::string converted = Picture->OrigType() == aptWMF ? QMVWmfToEmf(bytes) : std::string();
    // The views point into converted or into the picture's own bytes; converted is declared
    // outside the call so that it outlives the rendering.
    PdfRenderMetaFile(*FCanvas, Picture->OrigType() == aptWMF ? std::string_view(converted) : std::string_view(bytes),
                      PdfBox(static_cast<float>(X), static_cast<float>(MapY(Y)), static_cast<float>(W),
                             static_cast<float>(H)));
  } catch (const EQMVError&) {
    // The renderer balanced its brackets; what it drew before the bad
    // record stays, under a box that says the picture is incomplete.
    PicturePlaceholder(X, Y, W, H, "a metafile picture could not be read and was drawn as a grey box");
  }
  SyncPage();  // the replay changed the graphics state
}

// Returns the document's name for the image, or an empty string when it can't be made. Failures
// are cached too, so a broken picture is tried only once. The key is the bitmap's address, so a
// bitmap must stay alive and unchanged while this surface is in use; another one at the same
// address would get the old image.
std::string TQMVGDIPDF::ImageOf(TQMVBitmap* Bitmap, TQMVPicture* Picture) {
  auto known = FImageNames.find(Bitmap);
  if (known != FImageNames.end()) return known->second;
  TPdfDocument& doc = *FCanvas->Doc();
  std::string name;
  try {
    // JPEG pictures go in as they are (DCTDecode); others as their pixels.
    if (Picture && Picture->OrigType() == aptJPG && Picture->OrigData().Size() > 0) {
      name = PdfCreateOrGetJpegImage(doc, Picture->OrigData().Bytes());
      auto* img = dynamic_cast<TPdfImage*>(doc.GetXObject(name));
      // A JPEG that can't be embedded clears the name, so the next step falls back to the decoded
      // pixels.
      if (!img || !img->Valid()) name.clear();
    }
    if (name.empty() && Bitmap->PixWidth() > 0 && Bitmap->PixHeight() > 0)
      name = PdfCreateOrGetImage(doc, PdfImageBitsFromBitmap(*Bitmap));
  } catch (const EQMVError&) {
    name.clear();
  }
  FImageNames[Bitmap] = name;
  return name;
}

void TQMVGDIPDF::PlaceImage(const std::string& Name, double X, double Y, double W, double H, double ClipX,
                            double ClipY, double ClipW, double ClipH) {
  // Lower-left corners in PDF space; the clip is the object's box.
  FCanvas->DrawXObjectEx(static_cast<float>(X), static_cast<float>(MapY(Y + H)), static_cast<float>(W),
                         static_cast<float>(H), static_cast<float>(ClipX), static_cast<float>(MapY(ClipY + ClipH)),
                         static_cast<float>(ClipW), static_cast<float>(ClipH), Name);
  SyncPage();  // the bracket restored the state
}

// Y is the bottom edge here, unlike in the picture methods below: Y 100 with Height 30 covers 70
// to 100.
void TQMVGDIPDF::DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) {
  if (!Bitmap || !FCanvas->HasPage() || !(Width > 0) || !(Height > 0)) return;
  std::string name = ImageOf(Bitmap, nullptr);
  if (name.empty()) return PicturePlaceholder(X, Y - Height, Width, Height, "a picture could not be read");
  PlaceImage(name, X, Y - Height, Width, Height, X, Y - Height, Width, Height);
}

void TQMVGDIPDF::DrawPictureObject(double X, double Y, double W, double H, TQMVGraphicPicture* Graphic) {
  TQMVPicture* pic = Graphic->Picture();
  if (!pic || pic->Unsupported()) {
    // Bytes the decoder refused (an unrecognised JPEG among them): the
    // placeholder shows where the picture was, and the export says so.
    DrawPlaceholder(X, Y, X + W, Y + H);
    if (pic) WarnOnce("a picture could not be read and was drawn as a placeholder");
    return;
  }
  auto* bmp = dynamic_cast<TQMVPictureBMP*>(pic);
  // A picture that holds no bitmap is handed on as a metafile, where types other than EMF and WMF
  // end as a grey box.
  if (!bmp) return DrawMetafilePicture(X, Y, W, H, pic);
  TQMVBitmap& b = bmp->Bitmap();
  std::string name = ImageOf(&b, pic);
  if (name.empty()) return PicturePlaceholder(X, Y, W, H, "a picture could not be read");
  // The whole picture at the object's scale, placed so that the part the
  // crop fractions leave fills the box, and clipped to it.
  const double l = Graphic->CropLeft(), r = Graphic->CropRight(), t = Graphic->CropTop(), bo = Graphic->CropBottom();
  const double vw = 1 - r - l, vh = 1 - bo - t;
  // Crops that together remove the whole width or height leave nothing to show, and would
  // otherwise divide by zero or turn the size negative.
  if (!(vw > 0) || !(vh > 0)) return;
  // For W 300 with a quarter cropped on the left and on the right, vw is 0.5 and fw 600. The
  // picture then starts 150 left of X, and its middle 300 fill the box.
  const double fw = W / vw, fh = H / vh;
  double x0 = X - fw * l;
  if (Graphic->FlipX()) x0 = X - fw * r;  // mirrored pictures are shown unmirrored, from the same part
  PlaceImage(name, x0, Y - fh * t, fw, fh, X, Y, W, H);
}

void TQMVGDIPDF::BeginObject(const TQMVGrEditCoords& Box, double Angle, bool Turned) {
  if (Turned) RotateMatrix(Box, Angle);
}

// Undoes the one level that RotateMatrix opened for this object, so it expects that call to have
// pushed one. Levels opened outside the object stay open.
void TQMVGDIPDF::EndObject(bool Turned) {
  if (!Turned) return;
  --FMatrixDepth;
  GRestore();
}

// Throws away a half-built path, so that its segments don't join the next one painted.
void TQMVGDIPDF::AbandonPath() { FCanvas->NewPath(); }

void TQMVGDIPDF::DrawObjectLine(double X1, double Y1, double X2, double Y2, const TQMVObjectPen& Pen) {
  // The exact line, not the pixel line LineF draws.
  EnsureStroke(Pen.Color, Pen.Width);
  FCanvas->MoveTo(static_cast<float>(X1), static_cast<float>(MapY(Y1)));
  FCanvas->LineTo(static_cast<float>(X2), static_cast<float>(MapY(Y2)));
  FCanvas->Stroke();
}

void TQMVGDIPDF::DrawObjectFigure(TQMVObjectFigure Figure, double X, double Y, double W, double H, double Corner,
                                  bool Filled, uint32_t FillARGB, bool Stroked, const TQMVObjectPen& Pen) {
  // Fills are written opaque.
  const auto outline = [&] {
    EnsureStroke(Pen.Color, Pen.Width);
    FCanvas->Rectangle(static_cast<float>(X), static_cast<float>(MapY(Y + H)), static_cast<float>(W),
                       static_cast<float>(H));
    FCanvas->Stroke();
  };
  switch (Figure) {
    case aofRectangle:
    case aofFrameFill:
    case aofFrameBorder:
      // The alpha byte of FillARGB is dropped on the way, in EnsureFill. Fill and outline are
      // painted separately here, with the outline last so that it lies on top.
      if (Filled) FillRect(X, Y, W, H, FillARGB);
      if (Stroked) outline();
      return;
    case aofRoundRect:
    case aofEllipse: break;
  }
  if (!Filled && !Stroked) return;
  if (Filled) EnsureFill(FillARGB);
  if (Stroked) EnsureStroke(Pen.Color, Pen.Width);
  // RoundRect takes two opposite corners, while Ellipse takes the lower-left corner and a size.
  if (Figure == aofRoundRect)
    FCanvas->RoundRect(static_cast<float>(X), static_cast<float>(MapY(Y + H)), static_cast<float>(X + W),
                       static_cast<float>(MapY(Y)), static_cast<float>(Corner), static_cast<float>(Corner));
  else
    FCanvas->Ellipse(static_cast<float>(X), static_cast<float>(MapY(Y + H)), static_cast<float>(W),
                     static_cast<float>(H));
  if (Filled && Stroked)
    FCanvas->FillStroke();
  else if (Filled)
    FCanvas->Fill();
  else
    FCanvas->Stroke();
}

// ---- links

std::string QMVPdfTargetName(UStringView AName) { return ToUtf8(AnsiLowerCase(AName)); }

// Adds a clickable area over the box: a web link for a URL, or else a jump to a named target in
// the document. Targets are linked only when FLinkBookmarks is on; otherwise the call leaves
// nothing behind.
void TQMVGDIPDF::SaveHyperlink(double X1, double Y1, double X2, double Y2, const UString& Address, bool IsURL) {
  if (!FCanvas->HasPage() || Address.empty()) return;
  TPdfDocument* doc = FCanvas->Doc();
  TPdfRect r = PdfRect(static_cast<float>(X1), static_cast<float>(MapY(Y1)), static_cast<float>(X2),
                       static_cast<float>(MapY(Y2)));
  TPdfDictionary* a;
  if (IsURL) {
    a = doc->CreateHyperLink(r, ToUtf8(Address));
  } else if (FLinkBookmarks) {
    // The name is lowercased, so the target has to be registered through the same function for the
    // two to match.
    a = doc->CreateLink(r, QMVPdfTargetName(Address));
  } else {
    return;
  }
  auto* bs = new TPdfDictionary(doc->Xref());
  // A border width of 0 stops viewers from drawing their default frame around the link.
  bs->AddItem("W", 0);
  a->AddItem("BS", bs);
  // Tagged: the annotation belongs to the link unit being drawn, and says
  // what it links in words.
  if (TPdfStructTree* tree = Tree(); tree && !FMarks.empty() && FMarks.back().Written && FMarks.back().Link) {
    // FPageIndex is the value from the last SyncPage and tells the tree which page holds the
    // annotation.
    tree->AddAnnotation(FMarks.back().Element, a, FPageIndex);
    // The address stands in when the link has no text of its own.
    a->AddItemTextString("Contents", FMarks.back().Text.empty() ? Address : FMarks.back().Text);
  }
}

}  // namespace qmv
