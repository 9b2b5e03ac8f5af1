// The drawing-object painter of the raster surface. Every object is drawn
// turned by its angle about the centre of its box (lines, rectangles,
// ellipses and shapes alike); fills and outlines go through the
// anti-aliased layer, rules and barcodes through the surface's primitives.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include "foundation/graphics/QMVGrBarcode.h"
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

// A document colour with its top byte set is "automatic" or broken: the
// object's default stands in.
uint32_t Solid(uint32_t Color, uint32_t Fallback) { return (Color >> 24) != 0 ? Fallback : Color; }
uint32_t Opaque(uint32_t Color) { return 0xFF000000u | Color; }

// Restores the rotation in force when the object is done.
class TMatrixGuard {
 public:
  TMatrixGuard(double* Matrix, bool& Active, std::function<void()> Apply)
      : FMatrix(Matrix), FActive(Active), FWasActive(Active), FApply(std::move(Apply)) {
    std::copy(Matrix, Matrix + 6, FSaved);
  }
  ~TMatrixGuard() {
    std::copy(FSaved, FSaved + 6, FMatrix);
    FActive = FWasActive;
    FApply();
  }

 private:
  double* FMatrix;
  bool& FActive;
  bool FWasActive;
  std::function<void()> FApply;
  double FSaved[6];
};

}  // namespace

void TQMVGDIWin::DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) { FGDIP->DrawGrip(X, Y, Grip); }

void TQMVGDIWin::DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic,
                           bool Outline) {
  if (!Graphic || !FCr) return;
  const int32_t x = QMVRound(X), y = QMVRound(Y);
  if (!FGDIP->DrawShape(x, y, XScale, YScale, Graphic, Outline) && !Outline)
    DrawPlaceholder(x, y, x + PtToPixX(Graphic->Width()), y + PtToPixY(Graphic->Height()));
}

void TQMVGDIWin::DrawF(double X, double Y, TQMVGraphicObj* Graphic) { Draw(QMVRound(X), QMVRound(Y), Graphic); }

bool TQMVGDIWin::PictureUnreadable(TQMVPicture* Picture) {
  if (!Picture || Picture->Unsupported()) return true;
  auto* bmp = dynamic_cast<TQMVPictureBMP*>(Picture);
  return bmp && (bmp->Bitmap().PixWidth() <= 0 || bmp->Bitmap().PixHeight() <= 0);
}

void TQMVGDIWin::DrawPictureObject(int32_t X, int32_t Y, int32_t W, int32_t H, TQMVGraphicPicture* Graphic) {
  TQMVPicture* pic = Graphic->Picture();
  if (PictureUnreadable(pic)) return DrawPlaceholder(X, Y, X + W, Y + H);
  auto* bmp = dynamic_cast<TQMVPictureBMP*>(pic);
  if (!bmp) return DrawMetafilePicture(X, Y, W, H, pic);
  TQMVBitmap& b = bmp->Bitmap();
  // The part the crop fractions leave, in whole pixels of the picture; a
  // negative crop reaches past the picture's edges, which stay untouched.
  const double pw = b.PixWidth(), ph = b.PixHeight();
  const double sx = std::nearbyint(pw * Graphic->CropLeft()), sy = std::nearbyint(ph * Graphic->CropTop());
  const double sw = std::nearbyint(pw * (1 - Graphic->CropRight()) - pw * Graphic->CropLeft());
  const double sh = std::nearbyint(ph * (1 - Graphic->CropBottom()) - ph * Graphic->CropTop());
  PaintBitmap(b, X, Y, W, H, sx, sy, sw, sh, Graphic->FlipX());
}

void TQMVGDIWin::DrawMetafilePicture(int32_t X, int32_t Y, int32_t W, int32_t H, TQMVPicture* Picture) {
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
  const int32_t x = X + QMVRound(PtToPixXF(Graphic->CalcPosLeft()));
  const int32_t y = Y + QMVRound(PtToPixYF(Graphic->CalcPosTop()));
  DrawPictureObject(x, y, QMVRound(PtToPixXF(Graphic->Width())), QMVRound(PtToPixYF(Graphic->Height())), Graphic);
}

void TQMVGDIWin::Draw(int32_t X, int32_t Y, TQMVGraphicObj* Graphic) {
  if (!Graphic) return;
  PlaceGraphic(X, Y, Graphic);
  const int32_t x = QMVRound(Graphic->PixAbsX()), y = QMVRound(Graphic->PixAbsY());
  const int32_t w = QMVRound(PtToPixXF(Graphic->Width())), h = QMVRound(PtToPixYF(Graphic->Height()));
  if (!FCr) return;
  auto* rot = dynamic_cast<TQMVGraphicRotate*>(Graphic);
  auto* line = dynamic_cast<TQMVGraphicLine*>(Graphic);
  TQMVGDIPlusWin& gp = *FGDIP;
  TMatrixGuard guard(FMatrix, FMatrixActive, [this] { ApplyMatrix(); });
  const double angle = rot ? rot->Angle() : 0;
  if (angle != 0 && std::isfinite(angle)) {
    TQMVGrEditCoords box;
    box.SetX1(x), box.SetY1(y), box.SetX2(x + w), box.SetY2(y + h);
    RotateMatrix(box, angle);
  }
  const bool stroked = line && line->Stroked();
  const int32_t pw = line ? QMVRound(PtToPixXF(line->StrokeWeight())) : 1;
  const auto setStrokePen = [&] {
    gp.SetPen(Opaque(Solid(line->StrokeColor(), 0)), pw, line->LineDashStyle(), line->LineStyle());
  };
  try {
    switch (Graphic->Type_()) {
      case agtLine:
        if (!line) break;
        SetPenWidthF(pw);
        SetPenColor(Solid(line->StrokeColor(), 0));
        LineF(x, y, x + w, y + h);
        break;
      case agtRectangle:
        if (!rot) break;
        if (rot->Filled()) {
          SetPaintColor(Solid(rot->FillColor(), 0xFFFFFF));
          RectangleF(x, y, x + w, y + h);
        }
        if (stroked) {
          setStrokePen();
          gp.OutlineRect(x + 0.5, y + 0.5, w, h);  // on the pixels RectangleF covers
        }
        break;
      case agtRoundRect: {
        auto* rr = dynamic_cast<TQMVGraphicRoundRect*>(Graphic);
        if (!rr) break;
        const double r = std::trunc(std::min(w, h) * rr->ArcSize() * 2.0);  // corner diameter
        gp.SetBrush(Solid(rr->FillColor(), 0xFFFFFF) | (rr->FillARGB() & 0xFF000000u));
        setStrokePen();
        gp.RoundRect(x, y, w, h, r / 2, rr->Filled(), stroked);
        break;
      }
      case agtEllipse:
        if (!rot) break;
        gp.SetBrush(Solid(rot->FillColor(), 0xFFFFFF) | (rot->FillARGB() & 0xFF000000u));
        setStrokePen();
        gp.Ellipse(x, y, w, h, rot->Filled(), stroked);
        break;
      case agtHorizLine: DrawHorizLine(x, y, dynamic_cast<TQMVGraphicHorizLine*>(Graphic)); break;
      case agtPicture:
      case agtBarcode: {
        auto* pict = dynamic_cast<TQMVGraphicPicture*>(Graphic);
        if (!pict) break;
        if (pict->Filled()) {
          gp.SetBrush(Solid(pict->FillColor(), 0xFFFFFF) | (pict->FillARGB() & 0xFF000000u));
          gp.Rect(x, y, w, h);
        }
        if (Graphic->Type_() == agtBarcode) {
          // The bars come from the encoder, not from the canvas, so they are
          // sharp at every zoom and carry their human-readable line.
          auto* barcode = dynamic_cast<TQMVGraphicBarcode*>(Graphic);
          if (!barcode) break;
          SetPaintColor(Solid(barcode->FillColor(), 0));
          DrawBarcode(x, y, w, h, barcode);
        } else if (FAltPictDraw && !PictureUnreadable(pict->Picture())) {
          DrawPictAlt(X, Y, pict);
          break;  // the alternative path draws no border
        } else {
          DrawPictureObject(x, y, w, h, pict);
        }
        if (stroked) {  // the border lies outside the box
          setStrokePen();
          gp.OutlineRect(x - pw / 2, y - pw / 2, w + 2 * (pw / 2), h + 2 * (pw / 2));
          gp.ClearPen();
        }
        break;
      }
      case agtShape: {
        auto* shape = dynamic_cast<TQMVGraphicShape*>(Graphic);
        if (!shape) break;
        if (TQMVPicture* pic = shape->Picture()) {
          if (auto* bmp = dynamic_cast<TQMVPictureBMP*>(pic))
            DrawF(x, y + h, w, h, &bmp->Bitmap());
          else if (pic->Unsupported())
            DrawPlaceholder(x, y, x + w, y + h);
          else
            DrawMetafilePicture(x, y, w, h, pic);
        } else if (shape->IsWatermark()) {
          DoSetFont(u"Calibri", 72, 0xC0C0C0);
          TextOutF(x, y, shape->TextPath());
        } else if (!gp.DrawShape(x, y, 1.0, 1.0, shape, false)) {
          DrawPlaceholder(x, y, x + w, y + h);  // no shape type, or an empty coordinate size
        }
        break;
      }
      case agtUnknown:
      case agtRotate: break;
    }
  } catch (const std::exception&) {
    // Painting goes on whatever the document holds.
    if (FCr) QMVCairo().cairo_new_path(FCr);
    DrawPlaceholder(x, y, x + w, y + h);
  }
  SetPenWidthF(1);
}

}  // namespace qmv
