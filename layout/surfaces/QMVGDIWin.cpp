/*
 * Paints on a cairo ARGB32 image that SetSize creates, or on a print context that BeginPrint puts
 * in FCr until EndPrint. Painting methods return quietly while FCr is null. Thin lines that are
 * not rotated are written straight into the image's pixels, and wide, turned or printed ones are
 * stroked by cairo. The class keeps its own rotation matrix and clip list beside cairo's state, so
 * the matrix is applied again whenever the context changes or a clip begins or ends. Text goes
 * from the selected font through Layout, which fills FPlaced, to cairo glyph calls.
 */
#include "layout/surfaces/QMVGDIWin.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/graphics/QMVGrPicture.h"
#include "layout/surfaces/QMVCairo.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/surfaces/QMVGDIPlusWin.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"

namespace qmv {

namespace {

constexpr int32_t kMaxSide = 32767;  // cairo's limit for image surfaces

// a x b / c rounded half away from zero, as the device's MulDiv.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  // A zero divisor gives -1 instead of a division by zero.
  if (c == 0) return -1;
  // The product is formed as a double because a * b can exceed 32 bits. For -3 x 1 / 2, v is -1.5
  // and ceil(-2.0) gives -2, while +1.5 gives 2.
  const double v = static_cast<double>(a) * b / c;
  return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The six values are in the order xx, yx, xy, yy, x0, y0; RotateMatrix writes FMatrix back in this
// same order.
cairo_matrix_t ToCairo(const double m[6]) {
  cairo_matrix_t r;
  QMVCairo().cairo_matrix_init(&r, m[0], m[1], m[2], m[3], m[4], m[5]);
  return r;
}

}  // namespace

TQMVGDIWin::TQMVGDIWin(int32_t DeviceDPI)
    : FDeviceDPI(DeviceDPI), FGDIP(std::make_unique<TQMVGDIPlusWin>(this)) {}

TQMVGDIWin::~TQMVGDIWin() {
  // Printing must end first: EndPrint drops the print reference and puts the surface's own context
  // back in FCr, which ReleaseSurface then destroys.
  if (FPrinting) EndPrint();
  ReleaseSurface();
}

void TQMVGDIWin::ReleaseSurface() {
  if (FCr) QMVCairo().cairo_destroy(FCr);
  if (FSurface) QMVCairo().cairo_surface_destroy(FSurface);
  FCr = nullptr;
  FSurface = nullptr;
  // Each clip entry is backed by a cairo_save on the context just destroyed, so the list has to go
  // with it.
  FClips.clear();
}

void TQMVGDIWin::SetSize(int32_t Width, int32_t Height) {
  if (FPrinting) return;
  // An unchanged size keeps the surface and the picture already on it; a changed size starts with
  // an empty one.
  if (Width == FWidth && Height == FHeight) return;
  if (Width < 0 || Height < 0 || Width > kMaxSide || Height > kMaxSide)
    throw EQMVError(Format(u"Invalid surface size %d x %d", {Width, Height}));
  FWidth = Width;
  FHeight = Height;
  ReleaseSurface();
  if (Width == 0 || Height == 0) return;  // no bitmap: not Ready
  FSurface = QMVCairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  FCr = QMVCairo().cairo_create(FSurface);
  // cairo_create does not return null, and an error of the surface carries over to the context, so
  // this one check covers both allocations.
  if (QMVCairo().cairo_status(FCr) != CAIRO_STATUS_SUCCESS) {
    ReleaseSurface();
    throw EQMVError(u"Out of memory for the drawing surface");
  }
  // A new context starts at identity, so a rotation set before the resize must be put on it again.
  ApplyMatrix();
}

uint32_t* TQMVGDIWin::GetBitmap() {
  if (!FSurface) return nullptr;
  // The flush brings pending cairo drawing into memory before the pixels are read. Whoever writes
  // through the pointer has to mark the surface dirty afterwards, as SetOpacity does.
  QMVCairo().cairo_surface_flush(FSurface);
  return reinterpret_cast<uint32_t*>(QMVCairo().cairo_image_surface_get_data(FSurface));
}

uint32_t TQMVGDIWin::Pixel(int32_t X, int32_t Y) {
  uint32_t* bits = GetBitmap();
  // Outside the surface, or without one, the result is 0, which is also the value of a fully
  // transparent pixel.
  if (!bits || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  // The stride is in bytes and may exceed the width, so rows are stepped by stride / 4 pixels.
  const int stride = QMVCairo().cairo_image_surface_get_stride(FSurface) / 4;
  return bits[static_cast<size_t>(Y) * stride + X];
}

void TQMVGDIWin::SaveToPNG(const std::string& FileName) {
  // Checked here too, before the file is opened, so a surface without a bitmap does not touch the
  // file.
  if (!FSurface) throw EQMVError(u"The drawing surface has no bitmap");
  TFileStream f(FileName, TFileMode::fmCreate);
  SaveToPNG(f);
}

void TQMVGDIWin::SaveToPNG(TStream& Stream) {
  if (!FSurface) throw EQMVError(u"The drawing surface has no bitmap");
  QMVCairo().cairo_surface_flush(FSurface);
  // Our own writer: cairo's takes zlib's default level, most of a page's time.
  WritePagePNG(Stream, reinterpret_cast<const uint32_t*>(QMVCairo().cairo_image_surface_get_data(FSurface)),
               QMVCairo().cairo_image_surface_get_width(FSurface), QMVCairo().cairo_image_surface_get_height(FSurface),
               QMVCairo().cairo_image_surface_get_stride(FSurface));
}

void TQMVGDIWin::SetOpacity(uint8_t Value) {
  // Value is or-ed into the alpha byte and the colour bits stay as they are: with 0x80, alpha 0x00
  // becomes 0x80, 0x40 becomes 0xC0 and 0xFF stays. 255 makes every pixel opaque, and 0 changes
  // nothing.
  uint32_t* bits = GetBitmap();
  if (!bits) return;
  const int stride = QMVCairo().cairo_image_surface_get_stride(FSurface) / 4;
  for (int32_t y = 0; y < FHeight; ++y)
    for (int32_t x = 0; x < FWidth; ++x) bits[static_cast<size_t>(y) * stride + x] |= uint32_t{Value} << 24;
  QMVCairo().cairo_surface_mark_dirty(FSurface);
}

void TQMVGDIWin::BeginPrint(void* Handle) {
  if (FPrinting) return;  // the brackets do not nest
  TQMVGDI::BeginPrint(Handle);
  // Holds the surface's own context, which may be null, until EndPrint restores it.
  FSavedCr = FCr;
  // No context handed in (a printer that only records its pages): the
  // pages are drawn on this surface's own.
  cairo_t* cr = Handle ? static_cast<cairo_t*>(Handle) : FCr;
  // The extra reference lets EndPrint destroy FCr in both cases: a context handed in survives for
  // its owner, and the surface's own drops back to its single reference.
  FCr = cr ? QMVCairo().cairo_reference(cr) : nullptr;
  ApplyMatrix();
}

void TQMVGDIWin::EndPrint() {
  // Without a matching BeginPrint there is no extra reference to drop, so nothing may be destroyed
  // here.
  if (!FPrinting) return;
  TQMVGDI::EndPrint();
  QMVCairo().cairo_destroy(FCr);
  FCr = FSavedCr;
  FSavedCr = nullptr;
  // The matrix may have changed during printing, and the restored context still has the one from
  // before.
  if (FCr) ApplyMatrix();
}

// --- Rotation ---

void TQMVGDIWin::ApplyMatrix() {
  // FMatrix stays valid without a context, and SetSize applies it once there is one.
  // cairo_set_matrix replaces the old matrix, so repeated calls do not add up.
  if (!FCr) return;
  const cairo_matrix_t m = ToCairo(FMatrix);
  QMVCairo().cairo_set_matrix(FCr, &m);
}

void TQMVGDIWin::BeginMatrix() {
  // Starts again from identity, so matrix brackets do not nest: an inner BeginMatrix drops the
  // outer rotation.
  FMatrixActive = true;
  const double id[6] = {1, 0, 0, 1, 0, 0};
  std::copy(id, id + 6, FMatrix);
  ApplyMatrix();
}

void TQMVGDIWin::RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) {
  // The turn is about the centre of the box, with Angle in radians. With centre (100, 50) and a
  // quarter turn, the point (110, 50) moves to (100, 40), straight above the centre.
  const double cx = Coords.X1() + Coords.Width() / 2.0, cy = Coords.Y1() + Coords.Height() / 2.0;
  cairo_matrix_t r;
  QMVCairo().cairo_matrix_init_translate(&r, cx, cy);
  QMVCairo().cairo_matrix_rotate(&r, -Angle);  // y points down: a negative turn is counter-clockwise on screen
  QMVCairo().cairo_matrix_translate(&r, -cx, -cy);
  const cairo_matrix_t old = ToCairo(FMatrix);
  cairo_matrix_t m;
  QMVCairo().cairo_matrix_multiply(&m, &r, &old);  // the new rotation applies first
  const double v[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  std::copy(v, v + 6, FMatrix);
  FMatrixActive = true;
  ApplyMatrix();
}

void TQMVGDIWin::EndMatrix() {
  FMatrixActive = false;
  const double id[6] = {1, 0, 0, 1, 0, 0};
  std::copy(id, id + 6, FMatrix);
  ApplyMatrix();
}

// --- Clipping ---

void TQMVGDIWin::BeginClip(double X1, double Y1, double X2, double Y2) {
  // Clips are kept in whole device pixels, with X2 and Y2 exclusive, so cairo and PutPixel cut at
  // the same edges.
  TClip c{QMVRound(X1), QMVRound(Y1), QMVRound(X2), QMVRound(Y2)};
  if (!FClips.empty()) {  // nested: never wider than the clip in force
    const TClip& o = FClips.back();
    c = {std::max(c.X1, o.X1), std::max(c.Y1, o.Y1), std::min(c.X2, o.X2), std::min(c.Y2, o.Y2)};
  }
  // Clips that do not meet become empty instead of negative: 60..80 inside 0..40 gives X1 = 60 and
  // X2 = 40, and X2 is raised to 60. cairo would take a negative width as a real rectangle.
  c.X2 = std::max(c.X2, c.X1);
  c.Y2 = std::max(c.Y2, c.Y1);
  // Pushed even without a context, so that BeginClip and EndClip stay paired.
  FClips.push_back(c);
  if (!FCr) return;
  QMVCairo().cairo_save(FCr);
  // The rectangle is in device pixels and must not turn with the rotation in force; ApplyMatrix
  // puts the rotation back below.
  QMVCairo().cairo_identity_matrix(FCr);
  QMVCairo().cairo_new_path(FCr);
  QMVCairo().cairo_rectangle(FCr, c.X1, c.Y1, c.X2 - c.X1, c.Y2 - c.Y1);
  QMVCairo().cairo_clip(FCr);
  ApplyMatrix();
}

void TQMVGDIWin::EndClip() {
  // An unmatched call is ignored, since cairo_restore without a save would put the context into a
  // lasting error state.
  if (FClips.empty()) return;
  FClips.pop_back();
  if (!FCr) return;
  QMVCairo().cairo_restore(FCr);
  // cairo_restore also brings back the matrix from the time of BeginClip, which may be older than
  // FMatrix.
  ApplyMatrix();
}

// --- Pixels and lines ---

bool TQMVGDIWin::PixelPath() const {
  // Direct pixels need the image as target and a pen at most one pixel wide. A matrix that only
  // shifts is allowed, because PutPixel can add whole pixels; a turned one goes to cairo.
  if (!FSurface || FPrinting || FPenWidth > 1) return false;
  return !FMatrixActive || (FMatrix[0] == 1 && FMatrix[1] == 0 && FMatrix[2] == 0 && FMatrix[3] == 1);
}

void TQMVGDIWin::SetSource(uint32_t Color, double Alpha) {
  // Only the low 24 bits count, as 0xRRGGBB: 0xFF8000 gives red 1.0, green 128/255 and blue 0.
  QMVCairo().cairo_set_source_rgba(FCr, ((Color >> 16) & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, (Color & 0xFF) / 255.0,
                        Alpha);
}

void TQMVGDIWin::PutPixel(int32_t X, int32_t Y) {
  // The phase advances before the bounds and clip tests, so dots keep their places along the line
  // when part of it is cut off.
  const bool on = !FDotted || (FDotPhase++ % 2 == 0);
  if (!on) return;
  if (FMatrixActive) X += QMVRound(FMatrix[4]), Y += QMVRound(FMatrix[5]);
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  if (!FClips.empty()) {
    // Testing the innermost clip is enough, because BeginClip has already intersected it with
    // those around it.
    const TClip& c = FClips.back();
    if (X < c.X1 || Y < c.Y1 || X >= c.X2 || Y >= c.Y2) return;
  }
  uint32_t* bits = reinterpret_cast<uint32_t*>(QMVCairo().cairo_image_surface_get_data(FSurface));
  // In XOR mode a black pen turns a white pixel to ~(0xFFFFFF ^ 0) = 0x000000, and a second pass
  // gives ~(0 ^ 0) = 0xFFFFFF again. Segment does the flush and the dirty mark around these
  // writes.
  uint32_t& p = bits[static_cast<size_t>(Y) * (QMVCairo().cairo_image_surface_get_stride(FSurface) / 4) + X];
  // Not-xor-pen: drawing the same line twice gives the picture back.
  p = FXor ? 0xFF000000u | (~(p ^ FPenColor) & 0xFFFFFFu) : 0xFF000000u | FPenColor;
}

void TQMVGDIWin::Segment(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  if (!FCr) return;
  if (!PixelPath()) return StrokeSegmentCairo(X0, Y0, X1, Y1);
  QMVCairo().cairo_surface_flush(FSurface);
  // Each segment starts its dot pattern afresh with a drawn pixel.
  FDotPhase = 0;
  // Bresenham from (X0, Y0) up to, not including, (X1, Y1).
  const int32_t dx = std::abs(X1 - X0), dy = -std::abs(Y1 - Y0);
  const int32_t sx = X0 < X1 ? 1 : -1, sy = Y0 < Y1 ? 1 : -1;
  // From (0, 0) to (3, 1) err starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0) and (2, 1). As
  // the end is left out, joined segments do not draw their shared point twice, which would cancel
  // it in XOR mode. A segment of zero length draws nothing.
  int32_t err = dx + dy, x = X0, y = Y0;
  while (x != X1 || y != Y1) {
    PutPixel(x, y);
    const int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  QMVCairo().cairo_surface_mark_dirty(FSurface);
}

void TQMVGDIWin::StrokeSegmentCairo(double X0, double Y0, double X1, double Y1) {
  const double w = std::max(FPenWidth, 1);
  // A one-pixel line at y = 10 is centred on 10.5 and covers 10..11 exactly; a width of 2 stays on
  // 10 and covers 9..11.
  const double off = (FPenWidth % 2 == 1 || FPenWidth <= 1) ? 0.5 : 0.0;  // centre odd widths on pixels
  QMVCairo().cairo_new_path(FCr);
  QMVCairo().cairo_move_to(FCr, X0 + off, Y0 + off);
  QMVCairo().cairo_line_to(FCr, X1 + off, Y1 + off);
  QMVCairo().cairo_set_line_width(FCr, w);
  QMVCairo().cairo_set_line_cap(FCr, CAIRO_LINE_CAP_BUTT);
  const double dash[] = {w, w};
  // Dots and gaps are one pen width long; a count of 0 means a solid line.
  QMVCairo().cairo_set_dash(FCr, dash, FDotted ? 2 : 0, 0);
  SetSource(FPenColor);
  QMVCairo().cairo_set_antialias(FCr, FMatrixActive ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  QMVCairo().cairo_stroke(FCr);
  // The dash belongs to the context, and the strokes of other shapes would inherit it.
  QMVCairo().cairo_set_dash(FCr, nullptr, 0, 0);
}

void TQMVGDIWin::MoveToF(double X, double Y) {
  FCurX = QMVRound(X);
  FCurY = QMVRound(Y);
}

void TQMVGDIWin::LineToF(double X, double Y) {
  const int32_t x = QMVRound(X), y = QMVRound(Y);
  Segment(FCurX, FCurY, x, y);
  // The position moves on even when there is no context to draw on.
  FCurX = x;
  FCurY = y;
}

void TQMVGDIWin::LineF(double X1, double Y1, double X2, double Y2) {
  const int32_t x1 = QMVRound(X1), y1 = QMVRound(Y1), x2 = QMVRound(X2), y2 = QMVRound(Y2);
  // The current position ends at the second point, as after MoveToF and LineToF, whichever branch
  // draws the line.
  FCurX = x2;
  FCurY = y2;
  if (!FCr) return;
  // Slanted lines are drawn once, anti-aliased; straight and XOR lines keep
  // the exact device pixels.
  if (x1 != x2 && y1 != y2 && !FXor) {
    // The slant test used rounded ends, but the line is drawn from the unrounded ones: y from 10.2
    // to 10.4 counts as straight, while a truly slanted line keeps its fractions.
    QMVCairo().cairo_new_path(FCr);
    QMVCairo().cairo_move_to(FCr, X1 + 0.5, Y1 + 0.5);
    QMVCairo().cairo_line_to(FCr, X2 + 0.5, Y2 + 0.5);
    QMVCairo().cairo_set_line_width(FCr, std::max(FPenWidth, 1));
    QMVCairo().cairo_set_line_cap(FCr, CAIRO_LINE_CAP_BUTT);
    SetSource(FPenColor);
    QMVCairo().cairo_set_antialias(FCr, CAIRO_ANTIALIAS_DEFAULT);
    QMVCairo().cairo_stroke(FCr);
    return;
  }
  Segment(x1, y1, x2, y2);
}

void TQMVGDIWin::RectOutlineF(double X1, double Y1, double X2, double Y2) {
  // The four segments each leave out their end point, so every corner of a normal box is drawn
  // once and XOR outlines can be undone by drawing them again.
  MoveToF(X1, Y1);
  LineToF(X2, Y1);
  LineToF(X2, Y2);
  LineToF(X1, Y2);
  LineToF(X1, Y1);
}

void TQMVGDIWin::RectangleF(double X1, double Y1, double X2, double Y2) {
  if (!FCr) return;
  int32_t x1 = QMVRound(X1), y1 = QMVRound(Y1), x2 = QMVRound(X2), y2 = QMVRound(Y2);
  // Ordered corners keep the + 1 below correct for boxes given from right to left or bottom to
  // top.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  QMVCairo().cairo_new_path(FCr);
  // The right and bottom edges are included: (10, 5, 20, 8) fills 11 x 4 pixels, the area whose
  // border the outline then covers.
  QMVCairo().cairo_rectangle(FCr, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  SetSource(FBrushColor);
  QMVCairo().cairo_set_antialias(FCr, FMatrixActive ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  QMVCairo().cairo_fill(FCr);
  if (PixelPath()) {
    RectOutlineF(x1, y1, x2, y2);
  } else {
    // Half a pixel in and without the + 1, the path runs through the centres of the border pixels.
    // cairo_fill has already cleared the old path.
    QMVCairo().cairo_rectangle(FCr, x1 + 0.5, y1 + 0.5, x2 - x1, y2 - y1);
    QMVCairo().cairo_set_line_width(FCr, std::max(FPenWidth, 1));
    QMVCairo().cairo_set_line_join(FCr, CAIRO_LINE_JOIN_MITER);
    SetSource(FPenColor);
    QMVCairo().cairo_stroke(FCr);
  }
}

namespace {

void EllipsePath(cairo_t* cr, double x, double y, double w, double h) {
  QMVCairo().cairo_new_path(cr);
  // Leaves an empty path, so the caller's fill and stroke draw nothing; a scale of zero would put
  // the context into an error state.
  if (w <= 0 || h <= 0) return;
  QMVCairo().cairo_save(cr);
  QMVCairo().cairo_translate(cr, x + w / 2, y + h / 2);
  QMVCairo().cairo_scale(cr, w / 2, h / 2);
  QMVCairo().cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restored before the caller strokes, so the pen is not stretched with the ellipse. The path
  // itself is not part of the saved state and remains.
  QMVCairo().cairo_restore(cr);
}

}  // namespace

void TQMVGDIWin::CircleF(double X, double Y, double Radius) {
  if (!FCr) return;
  const int32_t l = QMVRound(X - Radius), t = QMVRound(Y - Radius), r = QMVRound(X + Radius), b = QMVRound(Y + Radius);
  QMVCairo().cairo_set_antialias(FCr, CAIRO_ANTIALIAS_DEFAULT);
  EllipsePath(FCr, l, t, r - l, b - t);
  SetSource(FBrushColor);
  QMVCairo().cairo_fill(FCr);
  const double pw = std::max(FPenWidth, 1);
  // The path is drawn in by half the pen so the stroke stays inside the filled box: radius 10
  // around 50 with pen 2 gives the box 40..60 and the path 41..59. If the pen is as wide as the
  // box, only the fill shows.
  EllipsePath(FCr, l + pw / 2, t + pw / 2, r - l - pw, b - t - pw);
  QMVCairo().cairo_set_line_width(FCr, pw);
  SetSource(FPenColor);
  QMVCairo().cairo_stroke(FCr);
}

void TQMVGDIWin::CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) {
  if (!FCr) return;
  // Alpha is limited to 0..1 and rounded to a step of 1/255, so 0.25 becomes 64/255.
  const double a = QMVRound(255 * std::clamp(Alpha, 0.0, 1.0)) / 255.0;
  QMVCairo().cairo_set_antialias(FCr, CAIRO_ANTIALIAS_DEFAULT);
  EllipsePath(FCr, X, Y, Radius, Radius);
  SetSource(Color, a);
  QMVCairo().cairo_fill(FCr);
}

void TQMVGDIWin::EllipseF(double X1, double Y1, double X2, double Y2) {
  if (!FCr) return;
  QMVCairo().cairo_set_antialias(FCr, CAIRO_ANTIALIAS_DEFAULT);
  EllipsePath(FCr, X1, Y1, X2 - X1, Y2 - Y1);
  SetSource(FBrushColor);
  // Keeps the path for the stroke, which is centred on the edge, so half the pen lies outside the
  // box.
  QMVCairo().cairo_fill_preserve(FCr);
  QMVCairo().cairo_set_line_width(FCr, std::max(FPenWidth, 1));
  SetSource(FPenColor);
  QMVCairo().cairo_stroke(FCr);
}

// --- Bitmaps ---

namespace {

struct TSurfaceFree {
  void operator()(cairo_surface_t* s) const { QMVCairo().cairo_surface_destroy(s); }
};
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TSurfaceFree>;

// Pixels X0..X0+W-1 x Y0..Y0+H-1 of the bitmap (blue, green, red, straight
// alpha; the caller keeps the rectangle on the bitmap) as a premultiplied
// cairo image; null when the bitmap gives no scan lines. Only this part is
// converted, so scaling never blends in pixels a crop has cut away.
TSurfacePtr BitmapToCairo(TQMVBitmap& Bitmap, int32_t X0, int32_t Y0, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  if (!Bitmap.BeginScanlines()) return nullptr;
  // Pairs BeginScanlines with EndScanlines on every way out, including the early return below.
  struct TEnd {
    TQMVBitmap& B;
    ~TEnd() { B.EndScanlines(); }
  } end{Bitmap};
  TSurfacePtr s(QMVCairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (QMVCairo().cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  QMVCairo().cairo_surface_flush(s.get());
  uint8_t* data = QMVCairo().cairo_image_surface_get_data(s.get());
  const int stride = QMVCairo().cairo_image_surface_get_stride(s.get());
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = Bitmap.GetScanline(Y0 + y) + static_cast<size_t>(X0) * 4;
    auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int32_t x = 0; x < w; ++x, src += 4) {
      const uint32_t a = src[3];
      // Adding 127 rounds the division to nearest: colour 200 at alpha 128 gives 25727 / 255 =
      // 100. cairo expects colours already multiplied by alpha.
      auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      dst[x] = a << 24 | pre(src[2]) << 16 | pre(src[1]) << 8 | pre(src[0]);
    }
  }
  QMVCairo().cairo_surface_mark_dirty(s.get());
  return s;
}

}  // namespace

void TQMVGDIWin::PaintBitmap(TQMVBitmap& Bitmap, double DX, double DY, double DW, double DH, double SX, double SY,
                             double SW, double SH, bool FlipX) {
  // Written as !(x > 0) so that NaN sizes are turned away along with zero and negative ones.
  if (!FCr || !(DW > 0) || !(DH > 0) || !(SW > 0) || !(SH > 0)) return;
  const double pw = Bitmap.PixWidth(), ph = Bitmap.PixHeight();
  // Only the part of the source rectangle that lies on the bitmap is filled.
  const double x1 = std::max(SX, 0.0), y1 = std::max(SY, 0.0);
  const double x2 = std::min(SX + SW, pw), y2 = std::min(SY + SH, ph);
  if (!(x2 > x1) || !(y2 > y1)) return;
  // The converted part is widened to whole pixels: a source span 10.4..20.2 takes columns 10 to
  // 20, so 11 of them.
  const auto ix = static_cast<int32_t>(std::floor(x1)), iy = static_cast<int32_t>(std::floor(y1));
  TSurfacePtr img = BitmapToCairo(Bitmap, ix, iy, static_cast<int32_t>(std::ceil(x2)) - ix,
                                  static_cast<int32_t>(std::ceil(y2)) - iy);
  if (!img) return;
  QMVCairo().cairo_save(FCr);
  QMVCairo().cairo_translate(FCr, DX, DY);  // on top of the rotation in force
  if (FlipX) {
    // Mirrors inside the destination box: a point u from the left edge lands at DW - u.
    QMVCairo().cairo_translate(FCr, DW, 0);
    QMVCairo().cairo_scale(FCr, -1, 1);
  }
  // From here on, user space is bitmap pixels. With SX = 50, SW = 100 and DW = 200, bitmap column
  // 60 lands (60 - 50) * 2 = 20 to the right of DX.
  QMVCairo().cairo_scale(FCr, DW / SW, DH / SH);
  QMVCairo().cairo_translate(FCr, -SX, -SY);
  cairo_pattern_t* pat = QMVCairo().cairo_pattern_create_for_surface(img.get());
  cairo_matrix_t at;
  // A pattern matrix maps user space to the image, hence the minus: bitmap column ix is column 0
  // of the converted part.
  QMVCairo().cairo_matrix_init_translate(&at, -ix, -iy);  // the part's pixels where they lie in the bitmap
  QMVCairo().cairo_pattern_set_matrix(pat, &at);
  QMVCairo().cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);  // edges keep their colour when scaled up
  QMVCairo().cairo_pattern_set_filter(pat, CAIRO_FILTER_GOOD);
  QMVCairo().cairo_set_source(FCr, pat);
  QMVCairo().cairo_new_path(FCr);
  QMVCairo().cairo_rectangle(FCr, x1, y1, x2 - x1, y2 - y1);
  QMVCairo().cairo_set_antialias(FCr, FMatrixActive ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  QMVCairo().cairo_fill(FCr);
  QMVCairo().cairo_restore(FCr);
  QMVCairo().cairo_pattern_destroy(pat);
}

void TQMVGDIWin::DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) {
  // Y is the bottom edge of the box: Y = 100 with Height = 30 puts the top at 70.
  if (!Bitmap) return;
  // Drawn the same way while printing: the whole bitmap into the box.
  PaintBitmap(*Bitmap, QMVRound(X), QMVRound(Y - Height), QMVRound(Width), QMVRound(Height), 0, 0,
              Bitmap->PixWidth(), Bitmap->PixHeight(), false);
}

void TQMVGDIWin::DrawSelectedPicture(TQMVPicture* Picture, bool FlipX, const TQMVGrEditCoords& Coords) {
  SetPenColor(0x7F7F7F);
  SetPenWidthF(2);
  if (auto* bmp = dynamic_cast<TQMVPictureBMP*>(Picture)) {
    TQMVBitmap& b = bmp->Bitmap();
    const double pw = b.PixWidth(), ph = b.PixHeight();
    // Crops are fractions of the bitmap: 200 pixels with 0.1 cut left and 0.25 cut right start at
    // 20 and are 200 * 0.75 - 20 = 130 wide.
    const double sx = pw * Coords.CropLeft(), sy = ph * Coords.CropTop();
    PaintBitmap(b, Coords.X1(), Coords.Y1(), Coords.Width(), Coords.Height(), sx, sy,
                pw * (1 - Coords.CropRight()) - sx, ph * (1 - Coords.CropBottom()) - sy, FlipX);
  }
  SetPenWidthF(1);
}

void TQMVGDIWin::DrawSelectedBitmap(TQMVGraphicPicture* Graphic, const TQMVGrEditCoords& Coords) {
  if (Graphic) DrawSelectedPicture(Graphic->Picture(), Graphic->FlipX(), Coords);
}
// DrawGrip, DrawF of drawing objects and DrawShape: QMVGDIObjectsWin.cpp.

// --- Text ---

TQMVFontCacheData* TQMVGDIWin::CurrFont() {
  // The first use without a selected font takes FFontData. SetFont also sets the pixel size and
  // the symbol encoding that the text methods read.
  if (!FCurrFont) SetFont(*FFontData);
  return FCurrFont;
}

void TQMVGDIWin::SetFont(const TQMVFontData& Data) {
  FCurrFont = FFontCache.UpdateFont(Data.GetName(), Data.GetBold(), Data.GetItalic());
  // Points to pixels at the vertical resolution: 12 points at 96 per inch are 16 pixels.
  FCurrPixSize = PixelsPerInchY() * Data.GetSize() / 72.0;
  FSymbol = QMVSymbolEncodingOf(Data.GetName());
  FSubSuperOffs = Data.GetSubsSuperOffs() == 0 ? 0 : MulDiv(QMVRound(Data.GetSubsSuperOffs()), PixelsPerInchY(), 72);
  FStrikeOut = Data.GetStrikeOut();
  FFontColor = Data.GetColor() & 0xFFFFFF;
}

void TQMVGDIWin::DoSetFont(const UString& Name, double Size, uint32_t Color) {
  FCurrFont = FFontCache.UpdateFont(Name, false, false);
  FCurrPixSize = PixelsPerInchY() * Size / 72.0;
  FSymbol = QMVSymbolEncodingOf(Name);
  // This short form always selects the regular style, so the offset and strikeout of the previous
  // font must be cleared.
  FSubSuperOffs = 0;
  FStrikeOut = false;
  FFontColor = Color & 0xFFFFFF;
}

void TQMVGDIWin::GetTextMetric() {
  // Scaled at every size: large fonts get pixel metrics like small ones.
  FTM = QMVScaledTextMetrics(CurrFont()->GetTM(), FCurrPixSize);
}

double TQMVGDIWin::TextWidthF(const UString& Text) {
  if (Text.empty()) return 0;
  // Symbol text is mapped before measuring, as TextOutF does before drawing, so the width belongs
  // to the same glyphs.
  if (FSymbol != asyNone) return CurrFont()->TextWidth(FCurrPixSize, QMVSymbolTextToUnicode(FSymbol, Text));
  return CurrFont()->TextWidth(FCurrPixSize, Text);
}

double TQMVGDIWin::SetTextJustificationF(double BreakExtra, int32_t) {
  // Held by the surface, not by the font entry, so a row with several fonts
  // cannot leave a stale extra in a font the next row uses.
  FBreakExtra = BreakExtra;
  return BreakExtra;
}

void TQMVGDIWin::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  FHAlign = HPos;
  FVAlign = VPos;
}

double TQMVGDIWin::FitFontSize(const UString& Text, int32_t Width) {
  TQMVFontCacheData* font = CurrFont();
  // Mapped once, before the search measures the text at different pixel sizes.
  const UString text = QMVSymbolTextToUnicode(FSymbol, Text);
  return QMVFitFontSizeSearch(PixelsPerInchY(), Width, [&](double px) { return font->TextWidth(px, text); });
}

void TQMVGDIWin::DrawGlyphs(TQMVFontCacheData* Font, double PixSize, double X, double Baseline, const UString& Text,
                            uint32_t Color, double BreakExtra, double* ExtraAdded, int32_t* Advance) {
  double extra = 0;
  // Overwrites FPlaced, the buffer shared with TextOutF. The extra and the advance are reported
  // even when there is no context to draw on.
  const int32_t adv = Font->Layout(PixSize, BreakExtra, Text, FPlaced, extra);
  if (ExtraAdded) *ExtraAdded = extra;
  if (Advance) *Advance = adv;
  if (!FCr || FPlaced.empty()) return;
  cairo_font_options_t* opt = QMVCairo().cairo_font_options_create();
  // Hinting is off so that cairo does not fit glyphs or their metrics to the pixel grid, and the
  // positions from Layout hold.
  QMVCairo().cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  QMVCairo().cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  QMVCairo().cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  QMVCairo().cairo_set_font_options(FCr, opt);
  QMVCairo().cairo_font_options_destroy(opt);
  QMVCairo().cairo_set_font_size(FCr, PixSize);
  SetSource(Color);
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(FPlaced.size());
  // cairo shows glyphs of one face at a time, so a text that mixes faces is drawn in one pass per
  // face. A face that cannot be loaded is skipped, and its glyphs leave their space empty.
  for (size_t face = 0; face < Font->FaceCount(); ++face) {
    cairo_font_face_t* cf = Font->CairoFace(static_cast<uint8_t>(face));
    if (!cf) continue;
    glyphs.clear();
    for (const auto& p : FPlaced)
      if (p.Face == face) glyphs.push_back({p.Index, X + p.X + p.DX, Baseline + p.DY});
    if (glyphs.empty()) continue;
    QMVCairo().cairo_set_font_face(FCr, cf);
    QMVCairo().cairo_show_glyphs(FCr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
}

void TQMVGDIWin::TextOutF(double X, double Y, const UString& AText) {
  // Fetched first, because selecting the font may set FSymbol and FCurrPixSize, which are read
  // below.
  TQMVFontCacheData* font = CurrFont();
  if (AText.empty()) return;
  const UString mapped = FSymbol != asyNone ? QMVSymbolTextToUnicode(FSymbol, AText) : UString();
  const UString& Text = FSymbol != asyNone ? mapped : AText;
  const double s = FCurrPixSize;
  // The caller's X already holds the justification extra of the runs before
  // this one (the row printer adds it), so the surface never shifts by it.
  int32_t x = QMVRound(X);
  int32_t y = QMVRound(Y + FSubSuperOffs);
  // The whole advance is needed for centred, right-aligned and opaque text
  // before anything is drawn; Layout is the same walk DrawGlyphs repeats.
  double extra = 0;
  const int32_t adv = font->Layout(s, FBreakExtra, Text, FPlaced, extra);
  if (FHAlign == xhtaCenter) x -= adv / 2;
  if (FHAlign == xhtaRight) x -= adv;
  const int32_t asc = QMVRound(font->WinAscent() * s), desc = QMVRound(font->WinDescent() * s);
  // From here y is the baseline: text aligned to top at 100 with an ascent of 15 is drawn on 115,
  // and bottom alignment moves up by the descent. Other alignments take Y as the baseline already.
  if (FVAlign == xvtaDefault || FVAlign == xvtaNone || FVAlign == xvtaTop) y += asc;
  if (FVAlign == xvtaBottom) y -= desc;
  if (FCr && !FTransparent) {
    QMVCairo().cairo_new_path(FCr);
    // The background runs the full advance, justification included, from the ascent above the
    // baseline to the descent below it.
    QMVCairo().cairo_rectangle(FCr, x, y - asc, adv, asc + desc);
    SetSource(FBkColor);
    QMVCairo().cairo_set_antialias(FCr, CAIRO_ANTIALIAS_NONE);
    QMVCairo().cairo_fill(FCr);
  }
  DrawGlyphs(font, s, x, y, Text, FFontColor, FBreakExtra, nullptr, nullptr);
  if (FCr && FStrikeOut) {
    const double top = y - QMVRound(font->StrikeoutPosition() * s);
    QMVCairo().cairo_new_path(FCr);
    // At least one pixel thick, so the strike line does not vanish at small sizes.
    QMVCairo().cairo_rectangle(FCr, x, top, adv, std::max(1, QMVRound(font->StrikeoutSize() * s)));
    SetSource(FFontColor);
    QMVCairo().cairo_fill(FCr);
  }
}

void TQMVGDIWin::TextLabel(const UString& Text, int32_t X, int32_t Y, TQMVTextLableStyle Style) {
  if (!FCr) return;
  // Taken straight from the cache, so the font selected for normal text stays as it is.
  TQMVFontCacheData* font = FFontCache.UpdateFont(u"Calibri", true, false);
  const double s = PixelsPerInchY() * 8.0 / 72.0;
  // The box is 10% wider than the text; centring below leaves half of that on each side.
  const double w = font->TextWidth(s, Text) * 1.1, h = font->GetTM().LineHeight * s;
  // By default the box is centred on X and starts 0.4 of its height below Y. The vertical style
  // puts it right of X and centred on Y; the rotate style puts it right of X with its bottom 0.4 h
  // above Y.
  double l = X - w / 2, t = Y + 0.4 * h;
  if (Style == atlsVertLeft) l = X + 0.4 * h, t = Y - h / 2;
  if (Style == atlsRotate) l = X + 0.4 * h, t = Y - 1.4 * h;
  QMVCairo().cairo_set_antialias(FCr, CAIRO_ANTIALIAS_DEFAULT);
  QMVCairo().cairo_new_path(FCr);
  QMVCairo().cairo_rectangle(FCr, l, t, w, h);
  SetSource(0x000000);
  QMVCairo().cairo_fill_preserve(FCr);
  QMVCairo().cairo_set_line_width(FCr, 1);
  SetSource(0x7F7F7F);
  QMVCairo().cairo_stroke(FCr);
  const double tw = font->TextWidth(s, Text);
  // Centres the font height in the box, then goes down by the ascent, since DrawGlyphs expects a
  // baseline.
  const double baseline = t + (h - font->GetTM().Height * s) / 2 + font->WinAscent() * s;
  DrawGlyphs(font, s, l + (w - tw) / 2, baseline, Text, 0xFFFFFF, 0, nullptr, nullptr);
}

}  // namespace qmv
