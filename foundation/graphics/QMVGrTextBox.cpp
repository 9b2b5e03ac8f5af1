/*
 * Works out where the text of a rotatable object sits inside the object's box, and converts the
 * inner margins to and from VML inset text. The insets are computed on each call from the object's
 * current size and stroke weight, so a resize leaves nothing here to refresh. Hit works apart from
 * them: it reads the pixel rectangle and hit margin set from outside, which are as old as the last
 * layout.
 */
#include "foundation/graphics/QMVGrTextBox.h"

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVNumUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

constexpr double CDefaultMargLR = 7.2, CDefaultMargTB = 3.6;

// One length of a VML inset text in points; ADefault (points) when the part
// carries no number.
double InsetToPoints(UStringView APart, double ADefault) {
  const UString part = Trim(UString(APart));
  size_t n = 0;
  while (n < part.size() && ((part[n] >= u'0' && part[n] <= u'9') || part[n] == u'.')) ++n;
  // An empty or unreadable number takes the side's default as it stands:
  // read in the part's unit (or as EMU without one) it would be nonsense.
  const double value = XmlStrToFloatDef(UStringView(part).substr(0, n), -1);
  if (n == 0 || value < 0) return ADefault;
  const UString unit = LowerCase(part.substr(n));
  // An inch is 72 points or 2.54 cm, so "2.54cm" gives 72 and "0.1in" gives 7.2.
  if (unit == u"cm") return value * 72 / 2.54;
  if (unit == u"mm") return value * 7.2 / 2.54;
  if (unit == u"in") return value * 72;
  if (unit == u"pc") return value * 12;
  if (unit == u"pt") return value;
  // A bare "91440" gives 7.2 points.
  return value / 12700;  // English Metric Units
}

// The insets go through this check, so a text box without an object raises EQMVError instead of
// reading through a null pointer.
const TQMVGraphicRotate& Obj(const TQMVGraphicRotate* AGrObj) {
  if (!AGrObj) throw EQMVError("Text box has no object");
  return *AGrObj;
}

}  // namespace

void TQMVGrTextBox::SetType(TQMVGrTextBoxType AValue) {
  FType = AValue;
  // Switching back to another type does not bring the old margins back; they stay 0 until set
  // again.
  if (AValue == atbtTable) FMargLeft = FMargTop = FMargRight = FMargBottom = 0;
}

double TQMVGrTextBox::RealMargLeft() const {
  const TQMVGraphicRotate& o = Obj(FGrObj);
  return o.Width() * FAdjX1 + FMargLeft + o.StrokeWeight() / 2;
}

double TQMVGrTextBox::RealMargTop() const {
  const TQMVGraphicRotate& o = Obj(FGrObj);
  return o.Height() * FAdjY1 + FMargTop + o.StrokeWeight() / 2;
}

double TQMVGrTextBox::RealMargRight() const {
  const TQMVGraphicRotate& o = Obj(FGrObj);
  // FAdjX2 is measured from the left edge, so the part to its right is the inset: width 150 and
  // fraction 0.9 leave 15, and a margin of 7.2 with a stroke of 1 makes 22.7.
  return o.Width() - o.Width() * FAdjX2 + FMargRight + o.StrokeWeight() / 2;
}

double TQMVGrTextBox::RealMargBottom() const {
  const TQMVGraphicRotate& o = Obj(FGrObj);
  return o.Height() - o.Height() * FAdjY2 + FMargBottom + o.StrokeWeight() / 2;
}

double TQMVGrTextBox::TextWidth() const { return Obj(FGrObj).Width() - RealMargLeft() - RealMargRight(); }

UString TQMVGrTextBox::MargsAsString() const {
  // Written into files: "." whatever the user's locale.
  return FloatToStrInvariant(FMargLeft) + u"pt," + FloatToStrInvariant(FMargTop) + u"pt," +
         FloatToStrInvariant(FMargRight) + u"pt," + FloatToStrInvariant(FMargBottom) + u"pt";
}

void TQMVGrTextBox::SetMargsAsString(UStringView AText) {
  double* const margs[4] = {&FMargLeft, &FMargTop, &FMargRight, &FMargBottom};
  const double defaults[4] = {CDefaultMargLR, CDefaultMargTB, CDefaultMargLR, CDefaultMargTB};
  if (AText.empty()) return;  // no inset given
  size_t start = 0;
  // A start equal to the length is still a part, the empty one after a trailing comma: "5pt," sets
  // left to 5 and top to its default 3.6, and leaves right and bottom alone.
  for (int i = 0; i < 4 && start <= AText.size(); ++i) {
    size_t end = AText.find(u',', start);
    if (end == UStringView::npos) end = AText.size();
    *margs[i] = InsetToPoints(AText.substr(start, end - start), defaults[i]);
    start = end + 1;
  }
}

void TQMVGrTextBox::Assign(const TQMVGrTextBox& ATextBox) {
  if (&ATextBox == this) return;
  FMargLeft = ATextBox.FMargLeft;
  FMargTop = ATextBox.FMargTop;
  FMargRight = ATextBox.FMargRight;
  FMargBottom = ATextBox.FMargBottom;
  FVertAlign = ATextBox.FVertAlign;
  FAdjX1 = ATextBox.FAdjX1;
  FAdjY1 = ATextBox.FAdjY1;
  FAdjX2 = ATextBox.FAdjX2;
  FAdjY2 = ATextBox.FAdjY2;
}

void TQMVGrTextBox::SetAdjDimension(double X1, double Y1, double X2, double Y2) {
  FAdjX1 = X1;
  FAdjY1 = Y1;
  FAdjX2 = X2;
  FAdjY2 = Y2;
}

bool TQMVGrTextBox::Hit(double X, double Y) const {
  // The edges count as inside. TQMVGraphicRotate::Hit uses this to leave the text area out of the
  // object's own hit area.
  return FPixX1 + FHitMarg <= X && X <= FPixX2 - FHitMarg && FPixY1 + FHitMarg <= Y && Y <= FPixY2 - FHitMarg;
}

}  // namespace qmv
