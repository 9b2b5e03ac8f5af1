// Barcodes, horizontal rules and the editing frame of selected objects,
// drawn through the surface's own primitives so every surface shows them
// alike.
#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGraphicHandles.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/QMVError.h"
#include "platform/QMVSharedLibrary.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// libqrencode is loaded by the first QR symbol (platform/QMVSharedLibrary.h):
// few documents hold one, and linked it cost every start of the tool two
// libraries to load.
struct TQrApi {
  // decltype only reads the header's declarations, so the pointer types match the library without
  // a link-time reference to it.
  decltype(&::QRcode_encodeInput) encodeInput;
  decltype(&::QRcode_encodeString) encodeString;
  decltype(&::QRcode_free) free;
  decltype(&::QRinput_append) inputAppend;
  decltype(&::QRinput_appendECIheader) inputAppendECIheader;
  decltype(&::QRinput_free) inputFree;
  decltype(&::QRinput_new2) inputNew2;
};

// The pointers are used after lib goes out of scope, so the library has to stay loaded beyond the
// life of that object.
TQrApi LoadQrApi() {
  const TQMVSharedLibrary lib("libqrencode.so.4", "QR codes: the library");
  TQrApi a{};
  lib.Bind(a.encodeInput, "QRcode_encodeInput");
  lib.Bind(a.encodeString, "QRcode_encodeString");
  lib.Bind(a.free, "QRcode_free");
  lib.Bind(a.inputAppend, "QRinput_append");
  lib.Bind(a.inputAppendECIheader, "QRinput_appendECIheader");
  lib.Bind(a.inputFree, "QRinput_free");
  lib.Bind(a.inputNew2, "QRinput_new2");
  return a;
}

// A failed load raises and is tried again by the next caller.
const TQrApi& Qr() {
  static const TQrApi api = LoadQrApi();
  return api;
}

// A symbol can only come from Qr(), so the function table is already loaded when this runs.
struct TQRFree {
  void operator()(QRcode* Q) const { Qr().free(Q); }
};

// The symbol for Text (UTF-8, level L); null when the text cannot be
// encoded (empty, too long). ASCII text lets the encoder choose its modes;
// other text is one byte segment behind the UTF-8 ECI marker, so readers do
// not guess another character set.
std::unique_ptr<QRcode, TQRFree> EncodeQR(const UString& Text) {
  const std::string data = ToUtf8(Text);
  // Tested before the first use of Qr(), so an empty text does not load the library.
  if (data.empty()) return nullptr;
  // Subtracting 1 as unsigned accepts 1 to 0x7F only: 0 wraps to a huge value and fails. A text
  // holding a NUL must take the other path, which passes a length, because encodeString stops at
  // the first NUL.
  const bool ascii = std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) - 1u < 0x7Fu; });
  if (ascii) return std::unique_ptr<QRcode, TQRFree>(Qr().encodeString(data.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
  struct TInputFree {
    void operator()(QRinput* I) const { Qr().inputFree(I); }
  };
  // Version 0 lets the library pick the symbol size. The ECI header has to be appended before the
  // data it describes, and the input stays ours to free on every path, also after encodeInput.
  std::unique_ptr<QRinput, TInputFree> input(Qr().inputNew2(0, QR_ECLEVEL_L));
  if (!input || Qr().inputAppendECIheader(input.get(), 26) != 0 ||
      Qr().inputAppend(input.get(), QR_MODE_8, static_cast<int>(data.size()),
                     reinterpret_cast<const unsigned char*>(data.data())) != 0)
    return nullptr;
  return std::unique_ptr<QRcode, TQRFree>(Qr().encodeInput(input.get()));
}

constexpr int32_t kQuietZone = 4;  // modules of white around the symbol

}  // namespace

// A crossed box for content that cannot be shown; DrawF also falls back to it when painting an
// object throws.
void TQMVGDI::DrawPlaceholder(double X1, double Y1, double X2, double Y2) {
  SetBrushColor(0xFFFFFF);
  SetPenColor(0x0000FF);
  SetPenWidth(2);
  RectangleF(X1, Y1, X2, Y2);
  LineF(X1, Y1, X2, Y2);
  LineF(X1, Y2, X2, Y1);
  SetPenWidth(1);
}

void TQMVGDI::DrawInvalidBarcode(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  TQMVFontData font;
  font.SetName(u"Arial");
  font.SetSize(12);
  font.SetBold(true);
  SetBrushColor(0xFFFFFF);
  SetPenColor(0x000000);
  SetFont(font);
  // Must follow SetFont: FTM.Height places the second line one text height below the first.
  GetTextMetric();
  SetTextAlign(xhtaCenter, xvtaBaseline);
  Rectangle(X, Y, X + Width, Y + Height);
  TextOutF(X + Width / 2, Y + Height / 2, u"Invalid ");
  TextOutF(X + Width / 2, Y + Height / 2 + QMVRound(FTM.Height), u"Barcode");
}

// The modules take the surface's current brush and pen, which DrawF sets before calling. The quiet
// zone is only left free, not painted white.
void TQMVGDI::DrawQRCode(int32_t X, int32_t Y, int32_t Width, int32_t Height, const UString& Text) {
  const auto code = EncodeQR(Text);
  if (!code) return DrawInvalidBarcode(X, Y, Width, Height);
  const int32_t n = code->width + 2 * kQuietZone;  // square: rows = columns
  // A box smaller than the symbol gets one pixel per module and overflows it.
  const int32_t module = std::max(1, std::min(Width, Height) / n);
  for (int32_t r = 0; r < code->width; ++r)
    for (int32_t c = 0; c < code->width; ++c) {
      // The encoder keeps dark or light in the lowest bit; the other bits describe the module's
      // role and are ignored.
      if ((code->data[static_cast<size_t>(r) * code->width + c] & 1) == 0) continue;
      const int32_t x = X + (c + kQuietZone) * module, y = Y + (r + kQuietZone) * module;
      Rectangle(x, y, x + module - 1, y + module - 1);
    }
}

// Encodes the text into one entry per module, draws the bars, then lays the readable text over or
// under them. FontSize goes in and out: a usable size is kept, otherwise the fitted one is
// returned.
void TQMVGDI::DrawBarcode(int32_t X, int32_t Y, int32_t Width, int32_t Height, TQMVBarcodeType Type,
                          const UString& Text, double& FontSize) {
  if (Type == abctQR) return DrawQRCode(X, Y, Width, Height, Text);
  // Also keeps Type within the range used to index QMVBarcodeTextWidthAdjust below.
  if (Type >= QMVBarcodeTypeCount) return DrawInvalidBarcode(X, Y, Width, Height);
  TQMVBarcode bc;
  bc.SetType_(Type);
  bc.SetText(Text);
  std::vector<int32_t> lines;
  try {
    const UString data = bc.MakeData();
    if (bc.Valid()) bc.DoLines(data, lines);
  } catch (const EQMVError&) {  // a type without an encoder, a broken module string
    // Drops bars collected before the failure, so the test below shows the invalid box instead of
    // half a barcode.
    lines.clear();
  }
  // An empty list must not get past here, since its size divides Width below.
  if (!bc.Valid() || lines.empty()) return DrawInvalidBarcode(X, Y, Width, Height);
  TQMVFontData font;
  font.SetName(u"Arial");
  SetPaintColor(0x000000);
  const UString& cs = bc.GetTextCS();
  const int32_t n = static_cast<int32_t>(lines.size());
  // Whole pixels per module keep the bar widths in exact proportion: 95 modules in 200 pixels get
  // 2 each and use 190.
  const int32_t m = std::max(1, Width / n);
  // Pixel offsets from x0: a to b is the left white box, c to d the right one, and s1 is the text
  // whose size is fitted to the left one. For EAN-13 with n = 95 and m = 2 they are 5, 85, 94 and
  // 179.
  int32_t a = 0, b = n * m, c = 0, d = 0;
  UString s1 = cs;
  TXGDIHorizTextAlign align = xhtaCenter;
  switch (Type) {
    case abctEAN8:
      a = 2 * m + 1, b = (n / 2 - 4) * m, c = (n / 2) * m + 1, d = (n - 5) * m - 1, s1 = Copy(cs, 1, 4);
      break;
    case abctEAN13:
      a = 2 * m + 1, b = (n / 2 - 4) * m - 1, c = (n / 2) * m, d = (n - 5) * m - 1, s1 = Copy(cs, 2, 6);
      break;
    case abctUPC_A:
      a = 8 * m + 1, b = (n / 2 - 4) * m - 1, c = (n / 2) * m, d = (n - 12) * m - 1, s1 = Copy(cs, 2, 5);
      break;
    case abctUPC_E0:
    case abctUPC_E1: a = 2 * m + 1, b = (n - 6) * m - 1, s1 = Copy(cs, 1, 6); break;
    default: break;
  }
  const bool digits = Type == abctEAN8 || Type == abctEAN13 || Type == abctUPC_A || Type == abctUPC_E0 ||
                      Type == abctUPC_E1;
  if (digits) align = xhtaLeft;
  // On screen a size found earlier is reused; printing fits it afresh.
  if (FontSize <= 0 || FPrinting) {
    SetFont(font);
    FontSize = FitFontSize(s1, QMVRound((b - a) * QMVBarcodeTextWidthAdjust[Type]));
  }
  font.SetSize(FontSize);
  SetFont(font);
  GetTextMetric();
  const int32_t th = QMVRound(FTM.Height);
  // The bars give up one text height at the bottom and start one module in from the left.
  const int32_t H = Height - th, x0 = X + m;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = x0 + i * m;
    // 255 is a bar of full height and 127 one over the lower 40 percent: with H = 100 it runs from
    // Y + 60 to Y + 100. Other values leave a gap.
    if (lines[static_cast<size_t>(i)] == 255) LineVert(Y, Y + H, x, m);
    if (lines[static_cast<size_t>(i)] == 127) LineVert(Y + QMVRound(H * 0.6), Y + H, x, m);
  }
  // The digits of EAN and UPC sit half a text height up into the bars, on
  // white boxes, with the guard bars running down between them.
  const int32_t h2 = th / 2, yb = Y + H;
  // The white boxes cover parts of the bars, so they have to come after the bar loop and before
  // the digits.
  SetPaintColor(0xFFFFFF);
  SetTextAlign(align, xvtaTop);
  // The width of one digit, by which the leading digit of EAN-13 and UPC-A is moved out to the
  // left of the bars.
  const int32_t w8 = digits ? TextWidth(u"8") : 0;
  // Positions count from 1: EAN-13 puts digit 1 outside, 2 to 7 in the left box and 8 to 13 in the
  // right.
  auto text = [&](int32_t TX, int32_t TY, int64_t From, int64_t Count) { TextOutF(TX, TY, Copy(cs, From, Count)); };
  switch (Type) {
    case abctEAN8:
    case abctEAN13:
    case abctUPC_A:
      Rectangle(x0 + a, yb - h2, x0 + b, yb + h2);
      Rectangle(x0 + c, yb - h2, x0 + d, yb + h2);
      if (Type == abctEAN8) {
        text(x0 + a + 1, yb - h2, 1, 4);
        text(x0 + c + 1, yb - h2, 5, 4);
      } else if (Type == abctEAN13) {
        text(x0 - w8, yb - h2, 1, 1);
        text(x0 + a + 1, yb - h2, 2, 6);
        text(x0 + c + 1, yb - h2, 8, 6);
      } else {
        text(x0 - w8, yb - h2, 1, 1);
        text(x0 + a + 1, yb - h2, 2, 5);
        text(x0 + c + 1, yb - h2, 7, 5);
        text(x0 + n * m, yb - h2, 12, 1);
      }
      break;
    case abctUPC_E0:
    case abctUPC_E1:
      Rectangle(x0 + a, yb - h2, x0 + b, yb + h2);
      text(x0 + a + 1, yb - h2, 1, 6);
      text(x0 + n * m, yb - h2, 7, 1);
      break;
    // Here a is 0 and b the full bar width, so the whole text is centred under the bars.
    default: TextOutF(x0 + (b - a) / 2, yb, cs); break;
  }
  SetTextAlign(xhtaDefault, xvtaBaseline);
}

// Writes the size back to the object, so the next paint on screen need not search for it again.
void TQMVGDI::DrawBarcode(int32_t X, int32_t Y, int32_t Width, int32_t Height, TQMVGraphicBarcode* Barcode) {
  if (!Barcode) return;
  double size = Barcode->Fontsize();
  DrawBarcode(X, Y, Width, Height, Barcode->BarcodeType(), Barcode->Text(), size);
  Barcode->SetFontsize(size);
}

void TQMVGDI::DrawHorizLine(double X, double Y, TQMVGraphicHorizLine* Line) {
  if (!Line) return;
  int32_t h = 0;
  if (Line->Stroked()) {
    SetPaintColor(Line->StrokeColor() & 0xFFFFFF);
    h = PtToPixY(Line->StrokeWeight());
  } else {
    SetPaintColor(Line->FillColor() & 0xFFFFFF);
    h = PtToPixY(Line->Height());
  }
  // Full width wins over a percentage, and that over the rule's own width. Percent is a fraction:
  // with FullWidth 600 and 0.5, w is 300, and the rule starts at X + 150 when centred or X + 300
  // when right-aligned.
  double w = 0;
  if (Line->IsFullWidth())
    w = Line->FullWidth();
  else if (Line->Percent() > 0)
    w = Line->FullWidth() * Line->Percent();
  else
    w = PtToPixX(Line->Width());
  double x = X;
  // A right-aligned rule ends at the right edge of the width available to it.
  if (Line->Align() == agohatCentered) x = X + Line->FullWidth() / 2.0 - w / 2;
  if (Line->Align() == agohatRight) x = X + Line->FullWidth() - w;
  RectangleF(x, Y, x + w, std::max(Y + h, 1.0));
}

void TQMVGDI::DrawHandle(int32_t X, int32_t Y, const TQMVGraphicHandle& Handle) {
  SetPenColor(0x7F7F7F);
  SetPenWidth(2);
  SetBrushColor(0xFF00FF);
  // Centres the 8 pixel square on the handle's origin: X = 100 and OrigX = 20 give 116 to 124.
  const double x = X + Handle.OrigX() - 4, y = Y + Handle.OrigY() - 4;
  RectangleF(x, y, x + 8, y + 8);
  SetPenWidth(1);
}

void TQMVGDI::PlaceGraphic(double X, double Y, TQMVGraphicObj* Graphic) {
  if (!Graphic) return;
  // Whole pixels, kept within what the hit tests can add to.
  auto px = [](double V) { return std::isfinite(V) ? std::clamp(std::nearbyint(V), -1e9, 1e9) : 0.0; };
  // Each term is rounded before adding, so 10.4 and 5.4 give 15, not 16. With each held to 1e9,
  // the sum stays within 2e9 and fits an int32_t.
  const double x = px(X) + px(PtToPixXF(Graphic->CalcPosLeft()));
  const double y = px(Y) + px(PtToPixYF(Graphic->CalcPosTop()));
  Graphic->SetPixRotWidth(PixelsPerInchX() / 72.0 * Graphic->RotWidth());
  Graphic->SetPixRotHeight(PtToPixYF(Graphic->RotHeight()));
  Graphic->SetPixAbsX(x);
  Graphic->SetPixAbsY(y);
}

// Reads the position stored in the object instead of the one passed in, so the object must have
// been placed first.
void TQMVGDI::DrawSelected(double, double, TQMVGraphicObj* Graphic, const TQMVGrEditCoords& Coords,
                           const TQMVGraphicGriparray& Grips, const TQMVGraphicHandles* Handles) {
  if (!Graphic) return;
  const int32_t gx = QMVRound(Graphic->PixAbsX()), gy = QMVRound(Graphic->PixAbsY());
  BeginMatrix();
  const bool picture = Graphic->Type_() == agtPicture;
  const TQMVGrObjWrap wrap = Graphic->Wrap();
  // Comes before RotateMatrix, so this box is drawn unturned while all that follows turns with the
  // object.
  if (picture && wrap != agowBehind && wrap != agowInFront && FSysOptions && FSysOptions->GraphicShowRotateBox())
    DrawRotateBox(Coords);
  if (Coords.Angle() != 0) RotateMatrix(Coords, Coords.Angle());
  if (picture) {
    if (auto* pict = dynamic_cast<TQMVGraphicPicture*>(Graphic)) DrawSelectedBitmap(pict, Coords);
  } else if (auto* shape = dynamic_cast<TQMVGraphicShape*>(Graphic);
             shape && (Graphic->State() == agosGripHit || Graphic->State() == agosDrag)) {
    // Shapes get a scaled preview only while a grip is held or the shape is dragged.
    DrawShape(Coords.X1(), Coords.Y1(), Coords.XScale(), Coords.YScale(), shape, true);
  }
  if (Graphic->State() != agosDrag && FSysOptions && FSysOptions->GraphicShowSizeLabels()) {
    const int32_t w = Coords.Width(), h = Coords.Height();
    TextLabel(FSysOptions->ValToUnitStr(PixToPtX(w), false), Coords.X1() + w / 2, Coords.Y2(), atlsHorizBottom);
    TextLabel(FSysOptions->ValToUnitStr(PixToPtY(h), false), Coords.X2(), Coords.Y1() + h / 2, atlsVertLeft);
    // The angle is in radians and shown with its sign reversed: pi / 2 reads -90. Subtracting from
    // 0.0 instead of negating keeps an angle of 0 from printing as -0.
    TextLabel(Format(u"%.0f \u00b0", {0.0 - Coords.Angle() * 180 / std::numbers::pi}), Coords.X1() + w / 2, Coords.Y1(),
              atlsRotate);
  }
  // Grips and handles come last so that they lie on top, and before EndMatrix so that they turn
  // with the object.
  for (const TQMVGraphicGrip& grip : Grips) DrawGrip(gx, gy, &grip);
  if (Handles)
    for (int i = 0; i < Handles->Count(); ++i) DrawHandle(gx, gy, *Handles->Items(i));
  EndMatrix();
}

}  // namespace qmv
