// Barcode objects: copies with a canvas of their own, painting the bars into
// the canvas bitmap, and writing the painted bitmap back as the canvas's bytes.
#include "foundation/graphics/QMVGrBarcode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/QMVError.h"

namespace qmv {

TQMVGraphicBarcode::TQMVGraphicBarcode(TQMVGraphicBMPCanvas* ACanvas, TQMVBarcodeType AType)
    : TQMVGraphicPicture(ACanvas), FBarcodeType(AType == abctUnknown ? abctEAN13 : AType) {
  SetFillColor(0);
}

void TQMVGraphicBarcode::SetText(const UString& AValue) {
  if (!AValue.empty()) FText = AValue;
}

void TQMVGraphicBarcode::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicPicture::Assign(AGraphicObj);
  const auto* A = dynamic_cast<const TQMVGraphicBarcode*>(&AGraphicObj);
  if (!A || A == this) return;
  FBarcodeType = A->FBarcodeType;
  FText = A->FText;
  FFontsize = A->FFontsize;
}

TQMVGraphicBMPCanvas* TQMVGraphicBarcode::CopyCanvas(TQMVGraphicBMPCanvas& ACanvas, TQMVPictures* AStore) {
  const int32_t w = ACanvas.Width(), h = ACanvas.Height();
  TQMVGraphicBMPCanvas* c;
  std::unique_ptr<TQMVGraphicBMPCanvas> own;
  if (AStore) {
    c = AStore->AddCanvas(ACanvas.IdName(), w, h);
  } else {
    own = std::make_unique<TQMVGraphicBMPCanvas>(nullptr, w, h);
    c = own.get();
  }
  // Bytes, bitmap and a name free in the store (Assign picks another when
  // the source's is taken); the display name follows that name.
  c->Assign(ACanvas);
  c->SetOrigType(c->OrigType());
  c->SetUpdate(ACanvas.Update());
  own.release();  // a canvas without a store passes to the barcode made over it
  return c;
}

std::unique_ptr<TQMVGraphicObj> TQMVGraphicBarcode::CreateSame(TQMVShapeType*, TQMVPicture* APicture) const {
  TQMVGraphicBMPCanvas* canvas;
  if (APicture) {
    canvas = dynamic_cast<TQMVGraphicBMPCanvas*>(APicture);
    if (!canvas) throw EQMVError("Picture is not BMP Canvas");
  } else {
    canvas = CopyCanvas(*Canvas(), Canvas()->Owner());
  }
  return std::make_unique<TQMVGraphicBarcode>(canvas, FBarcodeType);
}

void TQMVGraphicBarcode::BeforeSave() {
  TQMVGraphicBMPCanvas* canvas = Canvas();
  TQMVBitmap& bmp = canvas->Bitmap();
  if (bmp.PixWidth() <= 0 || bmp.PixHeight() <= 0) return;  // nothing painted: keep what was read
  // Encoded first, so a failure leaves the previous bytes in place.
  TMemoryStream encoded;
  bmp.SaveToStream(encoded, aptUnknown);  // the bitmap's own BMP form
  TMemoryStream& data = canvas->OrigData();
  data.Clear();
  data.WriteBuffer(encoded.Memory(), encoded.Size());
  data.SetPosition(0);
  // The bytes are a BMP now, whatever the canvas was read as.
  if (canvas->OrigType() != aptBMP) canvas->SetOrigType(aptBMP);
}

namespace {

// A canvas side from a length in points: NaN, negative and huge values of a
// document's shape size end up within 1..QMVBarcodeMaxCanvasSide.
int32_t BoundSide(double APoints, double APixelsPerPoint) {
  const double px = std::nearbyint(APoints * APixelsPerPoint);
  if (!(px >= 1)) return 1;
  if (px > QMVBarcodeMaxCanvasSide) return QMVBarcodeMaxCanvasSide;
  return static_cast<int32_t>(px);
}

}  // namespace

bool TQMVGraphicBarcode::PaintCanvas(double APixelsPerPoint, int32_t AQuietUnits) {
  TQMVBitmap& bmp = Canvas()->Bitmap();
  const int32_t w = BoundSide(Width(), APixelsPerPoint);
  const int32_t h = BoundSide(Height(), APixelsPerPoint);
  bmp.SetPixSize(w, h);

  // One entry per narrow width: 255 bar, 127 half-height bar, 0 space.
  std::vector<int32_t> lines;
  TQMVBarcode encoder;
  encoder.SetType_(FBarcodeType);
  encoder.SetText(FText);
  bool valid = false;
  try {
    const UString modules = encoder.MakeData();
    valid = encoder.Valid() && !modules.empty();
    if (valid) {
      encoder.DoLines(modules, lines);
      lines.pop_back();  // the closing 0
    }
  } catch (const EQMVError&) {
    valid = false;  // QR and unknown types: not a linear symbol this painter draws
    lines.clear();
  }

  // Which narrow width each pixel column shows: whole pixels per width when
  // the canvas is wide enough (scanners read even bars best), the rest split
  // around the symbol; otherwise squeezed in proportion.
  const int64_t quiet = AQuietUnits < 0 ? 0 : std::min<int64_t>(AQuietUnits, QMVBarcodeMaxCanvasSide);
  const int64_t total = static_cast<int64_t>(lines.size()) + 2 * quiet;
  std::vector<int32_t> column(static_cast<size_t>(w), 0);
  if (valid && total > 0)
    for (int64_t x = 0; x < w; ++x) {
      int64_t unit;
      if (w >= total) {
        const int64_t per = w / total, offs = (w - per * total) / 2;
        unit = x < offs ? -1 : (x - offs) / per;
      } else {
        unit = x * total / w;
      }
      unit -= quiet;
      if (unit >= 0 && unit < static_cast<int64_t>(lines.size())) column[static_cast<size_t>(x)] = lines[unit];
    }

  // The drawing surface lives in a higher layer, so the bars are written
  // straight into the bitmap's scan lines: 32 bits a pixel in the order
  // blue, green, red, alpha, as every platform bitmap of the class factory
  // holds them. Half-height bars fill the lower half.
  const uint32_t bar = FillColor();
  const uint8_t barPx[4] = {static_cast<uint8_t>(bar & 0xFF), static_cast<uint8_t>((bar >> 8) & 0xFF),
                            static_cast<uint8_t>((bar >> 16) & 0xFF), 0xFF};
  const uint8_t groundPx[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (!bmp.BeginScanlines()) return false;  // the platform gives no pixel access now
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = bmp.GetScanline(y);
    const bool lowerHalf = y >= h / 2;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t v = column[static_cast<size_t>(x)];
      const bool isBar = v == 255 || (v == 127 && lowerHalf);
      const uint8_t* px = isBar ? barPx : groundPx;
      for (int i = 0; i < 4; ++i) row[static_cast<size_t>(x) * 4 + i] = px[i];
    }
  }
  bmp.EndScanlines();
  return valid;
}

}  // namespace qmv
