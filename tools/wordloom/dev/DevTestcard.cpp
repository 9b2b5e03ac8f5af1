// wordloom dev testcard OUT.png: draws a page that shows what the raster
// surface can do, for a person to look at.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/io/QMVOutputFile.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "tools/wordloom/Command.h"

namespace wordloom {

namespace {

// VML shapes from the preset table, drawing objects turned by their angle,
// a QR code and two linear barcodes, in the lower part of the card.
void DrawObjects(qmv::TQMVGDIWin& g) {
  using namespace qmv;
  // Holds the preset types the shapes below point to, so it is declared first and outlives them.
  TQMVShapeTypes types;
  const double pt = 72.0 / 96;  // points per pixel at 96 dpi
  // Positions in this function are written in pixels of the card, while the objects are given
  // points: 80 pixels become 80 * 0.75 = 60 points.
  auto place = [&](TQMVGraphicObj& o, double px, double py, double pw, double ph) {
    o.SetCalcPosLeft(px * pt), o.SetCalcPosTop(py * pt);
    o.SetRawWidth(pw * pt), o.SetRawHeight(ph * pt);
  };
  const struct {
    const char16_t* Name;
    uint32_t Fill;
    double Alpha;
  } shapes[] = {{u"Smiley Face", 0xFFDD33, 1.0}, {u"Block Arc", 0x3399FF, 1.0}, {u"Sun", 0xFF8800, 0.7},
                {u"Donut", 0x66CC66, 0.5}, {u"Folded Corner", 0xEEEEEE, 1.0}, {u"Can", 0x9966CC, 1.0},
                {u"Double Arrow", 0, 1.0}, {u"Curved Arrow Connector", 0, 1.0}};
  double sx = 20;
  for (const auto& s : shapes) {
    const int row = QMVFindShapePreset(s.Name);
    // A name missing from the table gives a null type rather than a lookup with a negative row.
    TQMVShapeType* t = row >= 0 ? QMVAddShapePresetType(types, row) : nullptr;
    TQMVGraphicShape shape(t);
    place(shape, sx, 600, 80, 80);
    shape.SetFillColor(s.Fill);
    shape.SetFillAlpha(s.Alpha);
    shape.SetStrokeWeight(1.5);
    shape.SetStrokeColor(0x333333);
    g.DrawF(0, 0, &shape);
    // The step is the 80-pixel width plus a gap of 16. The eighth shape starts at 20 + 7 * 96 =
    // 692 and ends at 772, inside the card's 794 pixels.
    sx += 96;
  }
  // Drawing objects turned by their angle.
  TQMVGraphicRectangle rect;
  place(rect, 30, 720, 100, 50);
  rect.SetFillColor(0xCC6633);
  rect.SetStrokeWeight(3);
  // Angles are in radians: M_PI / 6 is 30 degrees, and the ellipse below gets -36 degrees.
  rect.SetAngle(M_PI / 6);
  g.DrawF(0, 0, &rect);
  TQMVGraphicEllipse ell;
  place(ell, 160, 720, 100, 50);
  ell.SetFillColor(0x33CC99);
  ell.SetFillAlpha(0.6);
  ell.SetLineDashStyle(agldsDash);
  ell.SetStrokeWeight(2);
  ell.SetAngle(-M_PI / 5);
  g.DrawF(0, 0, &ell);
  TQMVGraphicRoundRect rr;
  place(rr, 290, 720, 100, 50);
  rr.SetArcSize(0.3);
  rr.SetFillColor(0x6699FF);
  rr.SetLineStyle(agclsTri);
  rr.SetStrokeWeight(6);
  g.DrawF(0, 0, &rr);
  TQMVGraphicHorizLine rule;
  place(rule, 20, 790, 0, 3);
  rule.SetStroked(false);
  rule.SetFillColor(0x999999);
  rule.SetFullWidth(380);
  rule.SetPercent(0.8);
  rule.SetAlign(agohatCentered);
  g.DrawF(0, 0, &rule);
  // A QR code and two linear barcodes.
  double size = 0;
  g.SetPaintColor(0x000000);
  g.DrawBarcode(430, 700, 110, 110, abctQR, u"https://example.org/wordloom?q=test card", size);
  // Set back to 0 so that the next barcode starts from the same value as the first.
  size = 0;
  // EAN-13 has thirteen digits and twelve are given; the last is a check digit. For these the
  // weighted sum is 20 + 3 * 23 = 89, which makes it 1.
  g.DrawBarcode(560, 700, 200, 80, abctEAN13, u"400638133393", size);
  size = 0;
  g.DrawBarcode(430, 820, 330, 60, abct128B, u"Wordloom-128", size);
  // The editing frame of a selected shape with its grips and handles.
  TQMVShapeType* smiley = QMVAddShapePresetType(types, QMVFindShapePreset(u"Smiley Face"));
  TQMVGraphicShape sel(smiley);
  place(sel, 60, 810, 90, 60);
  sel.SetFillColor(0xFFEE88);
  sel.SetStrokeWeight(1);
  g.DrawF(0, 0, &sel);
  TQMVGrEditCoords c;
  // The frame is in pixels and must match the place call above: 60 + 90 = 150 and 810 + 60 = 870.
  c.SetX1(60), c.SetY1(810), c.SetX2(150), c.SetY2(870);
  TQMVGraphicGriparray grips;
  // Three parallel arrays, clockwise from the top left corner, with offsets from that corner of
  // the frame. Index 4 is the bottom right grip at (90, 60), so a change of the shape's size has
  // to be carried into them.
  const TQMVGrGripHit hits[] = {aghNW, aghN, aghNE, aghE, aghSE, aghS, aghSW, aghW};
  const int32_t gxs[] = {0, 45, 90, 90, 90, 45, 0, 0}, gys[] = {0, 0, 0, 30, 60, 60, 60, 30};
  for (int i = 0; i < 8; ++i) {
    TQMVGraphicGrip gr;
    gr.OrigX = gxs[i], gr.OrigY = gys[i], gr.Hit = hits[i];
    grips.push_back(gr);
  }
  TQMVGraphicGrip rotate;
  // The rotation grip sits 20 above the middle of the top edge, hence the negative offset.
  rotate.OrigX = 45, rotate.OrigY = -20, rotate.Style = aggsRound, rotate.Hit = aghRotate;
  grips.push_back(rotate);
  // The handles belong to the shape type, not to the shape, and are calculated for this shape's 90
  // by 60 size before DrawSelected reads them.
  smiley->Handles().Calc(false, sel, 90, 60);
  sel.SetState(agosSelected);
  g.DrawSelected(0, 0, &sel, c, grips, &smiley->Handles());
}

// A colour ramp with a translucent corner, 32 x 24 pixels.
void FillRamp(qmv::TQMVBitmap& b) {
  b.SetPixSize(32, 24);
  for (int32_t py = 0; py < 24; ++py) {
    uint8_t* line = b.GetScanline(py);
    for (int32_t px = 0; px < 32; ++px) {
      // Four bytes a pixel, the fourth being alpha. The factors keep the values within a byte: px
      // * 8 ends at 248 and py * 10 at 230. Columns 25 to 31 of rows 0 to 7 get alpha 96, the rest
      // 255.
      line[px * 4] = static_cast<uint8_t>(px * 8), line[px * 4 + 1] = static_cast<uint8_t>(py * 10);
      line[px * 4 + 2] = static_cast<uint8_t>(255 - px * 8), line[px * 4 + 3] = px > 24 && py < 8 ? 96 : 255;
    }
  }
}

// Picture objects (cropped and mirrored with a border; turned, with its
// fill showing where the crop reaches past the picture) and a barcode
// object with its human-readable digits.
void DrawPictureObjects(qmv::TQMVGDIWin& g) {
  using namespace qmv;
  const double pt = 72.0 / 96;
  auto place = [&](TQMVGraphicObj& o, double px, double py, double pw, double ph) {
    o.SetCalcPosLeft(px * pt), o.SetCalcPosTop(py * pt);
    o.SetRawWidth(pw * pt), o.SetRawHeight(ph * pt);
  };
  // Declared before the barcode object, which uses a canvas from this store, so the store is
  // destroyed after it.
  TQMVPictures store;
  auto* ramp = new TQMVPictureBMP(nullptr);  // the first object frees it
  FillRamp(ramp->Bitmap());
  TQMVGraphicPicture cropped(ramp);
  place(cropped, 300, 515, 96, 64);
  cropped.SetCropLeft(0.25), cropped.SetCropTop(0.2);
  cropped.SetFlipX(true);
  cropped.SetStroked(true);
  cropped.SetStrokeWeight(2.25);
  cropped.SetStrokeColor(0xCC0000);
  g.DrawF(0, 0, &cropped);
  // The clone starts with the settings of the first object, so crop, mirroring and border are
  // undone one by one below. It is declared after cropped and therefore destroyed before it, while
  // the bitmap still exists.
  std::unique_ptr<TQMVGraphicPicture> turned = cropped.Clone();
  place(*turned, 690, 430, 80, 60);
  turned->ClearCrop();
  turned->SetCropRight(-0.25);
  turned->SetFlipX(false);
  turned->SetStroked(false);
  turned->SetFilled(true);
  turned->SetFillColor(0xFFEE66);
  turned->SetAngle(-M_PI / 8);
  g.DrawF(0, 0, turned.get());
  TQMVGraphicBarcode upc(store.AddCanvas(u"Barcode1", 1, 1), abctUPC_A);
  // Eleven digits, one short of UPC-A's twelve. The check digit for them is 2: 3 * 14 + 16 = 58,
  // and 2 more reach 60.
  upc.SetText(u"03600029145");
  place(upc, 180, 805, 230, 85);
  g.DrawF(0, 0, &upc);
}

void DrawTestcard(qmv::TQMVGDIWin& g) {
  using namespace qmv;
  // 210 mm at 96 dpi is 793.7 pixels, rounded up. The size is set before drawing starts, and the
  // white rectangle then covers the background up to the last pixel, (793, 899).
  g.SetSize(794, 900);  // A4 width at 96 dpi
  g.SetPaintColor(0xFFFFFF);
  g.RectangleF(0, 0, 793, 899);
  TQMVFontData d;
  g.SetTextAlign(xhtaLeft, xvtaBaseline);
  double y = 30;
  const char16_t* faces[] = {u"Arial", u"Times New Roman", u"Courier New", u"Calibri", u"Cambria"};
  for (const char16_t* face : faces) {
    for (double size : {8.0, 11.0, 16.0, 24.0}) {
      d.SetName(face);
      d.SetSize(size);
      // One font record serves all the lines, so both styles are set on each pass: 16 pt is bold,
      // 24 pt is italic, and neither carries over to the next size.
      d.SetBold(size == 16.0);
      d.SetItalic(size == 24.0);
      g.SetFont(d);
      g.GetTextMetric();
      // Text is aligned on its baseline, so y moves down by the new font's line height before the
      // line is drawn. The metrics must be fetched after SetFont, or the step would belong to the
      // previous font.
      y += g.TM().LineHeight;
      g.TextOutF(20, y, UString(face) + u" " + IntToStr(static_cast<int>(size)) + u" pt \u00e9\u20ac\u0411\u2603");
    }
  }
  // Underline kinds drawn as the row printer draws them.
  g.SetPaintColor(0x000000);
  int32_t x = 420, row = 40;
  g.LineHoriz(x, x + 300, row, 1);
  g.LineHoriz(x, x + 300, row + 12, 1), g.LineHoriz(x, x + 300, row + 15, 1);
  g.LineHoriz(x, x + 300, row + 26, 3);
  g.Reset();
  g.LineHorizStyled(x, x + 300, row + 40, 1, {1, 1});
  g.LineHorizStyled(x, x + 300, row + 52, 2, {6, 3});
  g.LineHorizStyled(x, x + 300, row + 64, 2, {6, 3, 2, 3});
  g.SetPenColor(0xFF0000);
  g.LineHorizWave(x, x + 300, row + 76, 4);
  g.SetPenWidth(2);
  g.LineHorizWave(x, x + 300, row + 90, 4);
  // Back to 1, so the ellipse's outline below is not drawn with the wider pen of the second wave.
  g.SetPenWidth(1);
  // Shapes, translucency, clipping and rotation.
  g.SetPaintColor(0x3366CC);
  g.CircleF(470, 200, 30);
  g.CircleAlpha(480, 180, 80, 0.4, 0xFF9900);
  g.SetBrushColor(0x99CC66);
  g.SetPenColor(0x000000);
  g.EllipseF(560, 170, 700, 230);
  // The rectangle reaches past the clip on all four sides, so only the clip's own 140 by 60 pixels
  // show red. EndClip has to follow before the drawing further down the card.
  g.BeginClip(420, 260, 560, 320);
  g.SetPaintColor(0xCC3333);
  g.RectangleF(400, 250, 600, 340);
  g.EndClip();
  TQMVGrEditCoords box;
  box.SetX1(600), box.SetY1(270), box.SetX2(740), box.SetY2(320);
  box.SetAngle(M_PI / 8);
  // Between BeginMatrix and EndMatrix the box and its text are given in upright coordinates and
  // turned together by 22.5 degrees.
  g.BeginMatrix();
  g.RotateMatrix(box, box.Angle());
  g.SetPaintColor(0x6633CC);
  g.RectangleF(box.X1(), box.Y1(), box.X2(), box.Y2());
  d.SetName(u"Arial");
  d.SetSize(14);
  d.SetBold(false);
  d.SetItalic(false);
  d.SetColor(0xFFFFFF);
  g.SetFont(d);
  g.TextOutF(box.X1() + 8, box.Y1() + 32, u"rotated text");
  g.EndMatrix();
  g.SetPenColor(0x7F7F7F);
  // Drawn after EndMatrix because the box carries its own angle; inside the matrix the turn would
  // be applied on top of it.
  g.DrawRotateBox(box);
  // A picture (a colour ramp with a translucent corner), upright and turned.
  TQMVBitmapLinux pict;
  FillRamp(pict);
  g.DrawF(420, 520, 96, 72, &pict);
  TQMVGrEditCoords pbox;
  pbox.SetX1(560), pbox.SetY1(448), pbox.SetX2(656), pbox.SetY2(520);
  g.BeginMatrix();
  g.RotateMatrix(pbox, M_PI / 6);
  // The y argument is the bottom edge, hence Y2. The box is 96 by 72 like the picture, so the turn
  // is about the picture's own area.
  g.DrawF(pbox.X1(), pbox.Y2(), 96, 72, &pict);
  g.EndMatrix();
  g.TextLabel(u"label 12.5", 500, 400, atlsHorizBottom);
  DrawObjects(g);
  DrawPictureObjects(g);
  g.SetOpacity(255);
}

int Testcard(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev testcard needs OUT.png");
  // Picture objects take their bitmaps from the platform's class factory.
  qmv::QMVInstallLinuxPlatform();
  // The destructor undoes the installation on an exception too. As this object is declared before
  // the surface, the surface is destroyed first, while the platform is still installed.
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TQMVGDIWin g;
  DrawTestcard(g);
  qmv::TQMVOutputFile out(args[0]);
  g.SaveToPNG(out);
  // Commit comes last, so an exception while drawing or encoding leaves the output uncommitted.
  // Exceptions are not caught here and pass to the caller.
  out.Commit();
  return 0;
}

const RegisterDevCommand kTestcard{{"testcard", "draw a test card of the raster surface into a PNG",
                                     "Usage: wordloom dev testcard OUT.png", Testcard}};

}  // namespace
}  // namespace wordloom
