// The drawing-object painter every surface shares: which kind of object
// becomes which figure, picture or text, in which box, turned how, with
// which colours and pens, and the placement the graphic editor reads. The
// surfaces only say how a figure, a picture or a metafile lands.
#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {

namespace {

// A document colour with its top byte set is "automatic" or broken: the
// object's default stands in.
uint32_t Solid(uint32_t Color, uint32_t Fallback) { return (Color >> 24) != 0 ? Fallback : Color; }

// The fill of a figure: its solid colour with the object's alpha.
uint32_t FillOf(const TQMVGraphicRotate& Graphic) {
  return Solid(Graphic.FillColor(), 0xFFFFFF) | (Graphic.FillARGB() & 0xFF000000u);
}

}  // namespace

bool TQMVGDI::PictureUnreadable(TQMVPicture* Picture) {
  if (!Picture || Picture->Unsupported()) return true;
  auto* bmp = dynamic_cast<TQMVPictureBMP*>(Picture);
  return bmp && (bmp->Bitmap().PixWidth() <= 0 || bmp->Bitmap().PixHeight() <= 0);
}

void TQMVGDI::DrawF(double X, double Y, TQMVGraphicObj* Graphic) {
  if (!Graphic) return;
  const bool pixels = ObjectsOnPixels();
  double x, y, w, h;
  if (pixels) {
    PlaceGraphic(X, Y, Graphic);
    if (!DrawsObjects()) return;  // before any query: the recording surface logs them
    x = QMVRound(Graphic->PixAbsX()), y = QMVRound(Graphic->PixAbsY());
    w = QMVRound(PtToPixXF(Graphic->Width())), h = QMVRound(PtToPixYF(Graphic->Height()));
  } else {
    // The exact box; what the editor reads is that box in whole pixels.
    x = X + PtToPixXF(Graphic->CalcPosLeft()), y = Y + PtToPixYF(Graphic->CalcPosTop());
    w = PtToPixXF(Graphic->Width()), h = PtToPixYF(Graphic->Height());
    Graphic->SetPixRotWidth(PtToPixXF(Graphic->RotWidth()));
    Graphic->SetPixRotHeight(PtToPixYF(Graphic->RotHeight()));
    Graphic->SetPixAbsX(static_cast<int32_t>(std::nearbyint(x)));
    Graphic->SetPixAbsY(static_cast<int32_t>(std::nearbyint(y)));
    if (!DrawsObjects()) return;
  }

  auto* rot = dynamic_cast<TQMVGraphicRotate*>(Graphic);
  auto* line = dynamic_cast<TQMVGraphicLine*>(Graphic);
  const double angle = rot ? rot->Angle() : 0;
  const bool turned = angle != 0 && std::isfinite(angle);
  TQMVGrEditCoords box;
  box.SetX1(QMVRound(x)), box.SetY1(QMVRound(y)), box.SetX2(QMVRound(x + w)), box.SetY2(QMVRound(y + h));
  BeginObject(box, angle, turned);

  const bool stroked = line && line->Stroked();
  TQMVObjectPen pen;
  if (line) {
    const double weight = PtToPixXF(line->StrokeWeight());
    pen.Color = Solid(line->StrokeColor(), 0);
    pen.Width = pixels ? QMVRound(weight) : std::max(weight, 0.0);
    pen.Dash = line->LineDashStyle();
    pen.Compound = line->LineStyle();
  }
  try {
    switch (Graphic->Type_()) {
      case agtLine:
        if (line) DrawObjectLine(x, y, x + w, y + h, pen);
        break;
      case agtRectangle:
        if (rot) DrawObjectFigure(aofRectangle, x, y, w, h, 0, rot->Filled(), FillOf(*rot), stroked, pen);
        break;
      case agtRoundRect:
        if (auto* rr = dynamic_cast<TQMVGraphicRoundRect*>(Graphic)) {
          const double corner = std::trunc(std::min(w, h) * rr->ArcSize() * 2.0);
          DrawObjectFigure(aofRoundRect, x, y, w, h, corner, rr->Filled(), FillOf(*rr), stroked, pen);
        }
        break;
      case agtEllipse:
        if (rot) DrawObjectFigure(aofEllipse, x, y, w, h, 0, rot->Filled(), FillOf(*rot), stroked, pen);
        break;
      case agtHorizLine: DrawHorizLine(x, y, dynamic_cast<TQMVGraphicHorizLine*>(Graphic)); break;
      case agtPicture:
      case agtBarcode: {
        auto* pict = dynamic_cast<TQMVGraphicPicture*>(Graphic);
        if (!pict) break;
        if (pict->Filled()) DrawObjectFigure(aofFrameFill, x, y, w, h, 0, true, FillOf(*pict), false, pen);
        if (Graphic->Type_() == agtBarcode) {
          // The bars come from the encoder, not from the canvas, so they are
          // sharp at every zoom and carry their human-readable line.
          auto* barcode = dynamic_cast<TQMVGraphicBarcode*>(Graphic);
          if (!barcode) break;
          SetPaintColor(Solid(barcode->FillColor(), 0));
          DrawBarcode(QMVRound(x), QMVRound(y), QMVRound(w), QMVRound(h), barcode);
        } else {
          DrawPictureObject(x, y, w, h, pict);
          if (FAltPictDraw && !PictureUnreadable(pict->Picture())) break;  // the alternative path draws no border
        }
        if (stroked) {  // the border lies outside the box
          const double half = pixels ? std::trunc(pen.Width / 2) : pen.Width / 2;
          DrawObjectFigure(aofFrameBorder, x - half, y - half, w + 2 * half, h + 2 * half, 0, false, 0, true, pen);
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
          DrawWatermark(x, y, shape->TextPath());
        } else {
          DrawShape(x, y, 1.0, 1.0, shape, false);
        }
        break;
      }
      case agtUnknown:
      case agtRotate: break;
    }
  } catch (const std::exception&) {
    // Painting goes on whatever the document holds.
    AbandonPath();
    DrawPlaceholder(x, y, x + w, y + h);
  }
  EndObject(turned);
  SetPenWidthF(1);
}

// ---- the base primitives, made of the surface's operations

void TQMVGDI::BeginObject(const TQMVGrEditCoords& Box, double Angle, bool Turned) {
  if (!Turned) return;
  BeginMatrix();
  RotateMatrix(Box, Angle);
}

void TQMVGDI::EndObject(bool Turned) {
  if (Turned) EndMatrix();
}

void TQMVGDI::DrawObjectFigure(TQMVObjectFigure Figure, double X, double Y, double W, double H, double, bool Filled,
                               uint32_t FillARGB, bool Stroked, const TQMVObjectPen& Pen) {
  if (!Filled && !Stroked) return;
  SetBrushColor(FillARGB & 0xFFFFFF);
  SetPenColor(Stroked ? Pen.Color : FillARGB & 0xFFFFFF);
  SetPenWidthF(Stroked ? Pen.Width : 1);
  if (Figure == aofEllipse)
    EllipseF(X, Y, X + W, Y + H);
  else if (Filled)
    RectangleF(X, Y, X + W, Y + H);
  else
    RectOutlineF(X, Y, X + W, Y + H);
}

void TQMVGDI::DrawObjectLine(double X1, double Y1, double X2, double Y2, const TQMVObjectPen& Pen) {
  SetPenWidthF(Pen.Width);
  SetPenColor(Pen.Color);
  LineF(X1, Y1, X2, Y2);
}

void TQMVGDI::DrawPictureObject(double X, double Y, double W, double H, TQMVGraphicPicture*) {
  DrawPlaceholder(X, Y, X + W, Y + H);
}

void TQMVGDI::DrawMetafilePicture(double X, double Y, double W, double H, TQMVPicture*) {
  DrawPlaceholder(X, Y, X + W, Y + H);
}

void TQMVGDI::DrawWatermark(double X, double Y, const UString& Text) {
  TQMVFontData f;
  f.SetName(u"Calibri");
  f.SetSize(72);
  f.SetColor(0xC0C0C0);
  SetFont(f);
  TextOutF(X, Y, Text);
}

}  // namespace qmv
