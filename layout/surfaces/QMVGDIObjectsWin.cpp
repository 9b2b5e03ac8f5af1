// How drawing objects land on the raster surface (the painter itself is
// TQMVGDI::DrawF): fills and outlines through the anti-aliased layer, the
// rectangle's fill on whole pixels, bitmaps cropped from their pixels and
// metafiles through the cairo metafile device.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "layout/surfaces/QMVCairo.h"
#include "layout/surfaces/QMVEmfCairo.h"
#include "layout/surfaces/QMVGDIPlusWin.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// Replaces whatever alpha the colour carries with 255: 0x00336699 becomes 0xFF336699.
uint32_t Opaque(uint32_t Color) { return 0xFF000000u | Color; }

}  // namespace

void TQMVGDIWin::DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) { FGDIP->DrawGrip(X, Y, Grip); }

// Rounds the position to whole pixels and lets the layer play the shape's path. The placeholder
// covers the shape's box only when the layer refuses the shape and no outline was asked for; a
// refused outline draws nothing.
void TQMVGDIWin::DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic,
                           bool Outline) {
  if (!Graphic || !FCr) return;
  const int32_t x = QMVRound(X), y = QMVRound(Y);
  if (!FGDIP->DrawShape(x, y, XScale, YScale, Graphic, Outline) && !Outline)
    DrawPlaceholder(x, y, x + PtToPixX(Graphic->Width()), y + PtToPixY(Graphic->Height()));
}

void TQMVGDIWin::DrawPictureObject(double X, double Y, double W, double H, TQMVGraphicPicture* Graphic) {
  TQMVPicture* pic = Graphic->Picture();
  if (PictureUnreadable(pic)) return DrawPlaceholder(X, Y, X + W, Y + H);
  // A picture that is not a bitmap gives a null cast and goes the metafile way, where its original
  // type is checked.
  auto* bmp = dynamic_cast<TQMVPictureBMP*>(pic);
  if (!bmp) return DrawMetafilePicture(X, Y, W, H, pic);
  TQMVBitmap& b = bmp->Bitmap();
  // The part the crop fractions leave, in whole pixels of the picture; a
  // negative crop reaches past the picture's edges, which stay untouched.
  const double pw = b.PixWidth(), ph = b.PixHeight();
  const double sx = std::nearbyint(pw * Graphic->CropLeft()), sy = std::nearbyint(ph * Graphic->CropTop());
  // The size is rounded once, from the unrounded edges. With pw = 200, CropLeft 0.1 and CropRight
  // 0.25, sx is 20 and sw is 150 - 20 = 130; with CropLeft -0.1 instead, sx is -20 and sw is 170.
  const double sw = std::nearbyint(pw * (1 - Graphic->CropRight()) - pw * Graphic->CropLeft());
  const double sh = std::nearbyint(ph * (1 - Graphic->CropBottom()) - ph * Graphic->CropTop());
  PaintBitmap(b, X, Y, W, H, sx, sy, sw, sh, Graphic->FlipX());
}

void TQMVGDIWin::DrawMetafilePicture(double X, double Y, double W, double H, TQMVPicture* Picture) {
  if (Picture->OrigType() != aptEMF && Picture->OrigType() != aptWMF) return DrawPlaceholder(X, Y, X + W, Y + H);
  try {
    QMVDrawMetafileCairo(FCr, FFontCache, Picture->OrigData().Bytes(), Picture->OrigType() == aptWMF, X, Y, W, H);
  } catch (const EQMVError&) {
    // What was drawn before the bad record stays, under the placeholder.
    DrawPlaceholder(X, Y, X + W, Y + H);
  }
}

void TQMVGDIWin::DrawPictAlt(int32_t X, int32_t Y, TQMVGraphicPicture* Graphic) {
  if (!Graphic || !FCr) return;
  // The offset is rounded on its own before it is added, so the picture keeps the same distance
  // from X wherever the caller puts it.
  const int32_t x = X + QMVRound(PtToPixXF(Graphic->CalcPosLeft()));
  const int32_t y = Y + QMVRound(PtToPixYF(Graphic->CalcPosTop()));
  DrawPictureObject(x, y, QMVRound(PtToPixXF(Graphic->Width())), QMVRound(PtToPixYF(Graphic->Height())), Graphic);
}

// Saves the matrix and its active flag even when nothing is turned, because EndObject pops one
// entry per call. The saved states form a stack, so objects may nest.
void TQMVGDIWin::BeginObject(const TQMVGrEditCoords& Box, double Angle, bool Turned) {
  TSavedMatrix saved;
  std::copy(FMatrix, FMatrix + 6, saved.M);
  saved.Active = FMatrixActive;
  FObjectMatrices.push_back(saved);
  if (Turned) RotateMatrix(Box, Angle);
}

void TQMVGDIWin::EndObject(bool) {
  if (FObjectMatrices.empty()) return;
  // The reference points into the vector, so both parts are copied out before pop_back.
  // ApplyMatrix follows once the old values are in place.
  const TSavedMatrix& saved = FObjectMatrices.back();
  std::copy(saved.M, saved.M + 6, FMatrix);
  FMatrixActive = saved.Active;
  FObjectMatrices.pop_back();
  ApplyMatrix();
}

// Cairo keeps a path until it is painted or cleared, so leftover segments would join the next
// figure.
void TQMVGDIWin::AbandonPath() {
  if (FCr) QMVCairo().cairo_new_path(FCr);
}

void TQMVGDIWin::DrawObjectFigure(TQMVObjectFigure Figure, double X, double Y, double W, double H, double Corner,
                                  bool Filled, uint32_t FillARGB, bool Stroked, const TQMVObjectPen& Pen) {
  TQMVGDIPlusWin& gp = *FGDIP;
  const auto setPen = [&] { gp.SetPen(Opaque(Pen.Color), Pen.Width, Pen.Dash, Pen.Compound); };
  switch (Figure) {
    case aofRectangle:
      if (Filled) {
        // The mask drops the alpha byte, while the other figures hand all of FillARGB to the
        // brush.
        SetPaintColor(FillARGB & 0xFFFFFF);
        RectangleF(X, Y, X + W, Y + H);
      }
      if (Stroked) {
        setPen();
        gp.OutlineRect(X + 0.5, Y + 0.5, W, H);  // on the pixels RectangleF covers
      }
      break;
    case aofRoundRect:
      gp.SetBrush(FillARGB);
      setPen();
      // RoundRect takes a radius, so a Corner of 12 gives corner arcs of radius 6.
      gp.RoundRect(X, Y, W, H, Corner / 2, Filled, Stroked);
      break;
    case aofEllipse:
      gp.SetBrush(FillARGB);
      setPen();
      gp.Ellipse(X, Y, W, H, Filled, Stroked);
      break;
    case aofFrameFill:
      gp.SetBrush(FillARGB);
      gp.Rect(X, Y, W, H);
      break;
    case aofFrameBorder:
      setPen();
      gp.OutlineRect(X, Y, W, H);
      gp.ClearPen();
      break;
  }
}

void TQMVGDIWin::DrawWatermark(double X, double Y, const UString& Text) {
  DoSetFont(u"Calibri", 72, 0xC0C0C0);
  TextOutF(X, Y, Text);
}

}  // namespace qmv
