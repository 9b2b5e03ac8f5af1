/*
 * Turns calls on a drawing surface into lines of text such as MoveToF(1,2.5), kept in FLog in the
 * order they arrive. Add formats a call through the Put overload that fits each argument, while
 * calls that read or measure go through Query. State and measurement are left to the base class
 * TQMVGDIFixed, whereas many painting calls end at the log. A call is logged before it is
 * forwarded, so whatever the base class logs through an override follows its outer call. LogText
 * and LogOf read the result back.
 */
#include "layout/surfaces/QMVGDIRecorder.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace qmv {

namespace {

// A type of its own picks the hexadecimal Put. A bare uint32_t would match several number
// overloads equally well and not compile.
struct Colour {
  uint32_t V;
};

void Put(std::string& s, double v) {
  // Negative zero compares equal to 0 and is replaced by the positive one, so equal coordinates
  // give equal text.
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  // Writes the shortest text that reads back as the same double, whatever the locale: 0.1 stays
  // 0.1. No double needs all 32 characters, so the error code is not looked at.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}
void Put(std::string& s, int32_t v) { s += std::to_string(v); }
// To_string makes a number of it; appending the byte itself would add a character.
void Put(std::string& s, uint8_t v) { s += std::to_string(v); }
void Put(std::string& s, bool v) { s += v ? "true" : "false"; }
void Put(std::string& s, Colour c) {
  char buf[16];
  // Six digits are the minimum: 0xFF is written as 0x0000FF, and a colour with an alpha byte grows
  // to eight.
  std::snprintf(buf, sizeof buf, "0x%06X", c.V);
  s += buf;
}
void Put(std::string& s, const UString& t) {
  s += '"';
  s += ToUtf8(t);
  s += '"';
}
// Only presence is written, since an address would differ from run to run.
void Put(std::string& s, const void* p) { s += p ? "obj" : "nil"; }
// Wrapped so that the size is logged, as in bitmap 16x8. A bare pointer would take the const void*
// overload and give only obj.
struct BitmapArg {
  TQMVBitmap* B;
};
void Put(std::string& s, BitmapArg b) {
  s += b.B ? "bitmap " + std::to_string(b.B->PixWidth()) + "x" + std::to_string(b.B->PixHeight()) : "nil";
}
void Put(std::string& s, const TQMVGrEditCoords& c) {
  s += '[';
  Put(s, c.X1()), s += ',', Put(s, c.Y1()), s += ',', Put(s, c.X2()), s += ',', Put(s, c.Y2());
  s += ']';
}

}  // namespace

// Joins the arguments with commas, left to right, and writes Reset() when there are none. A Put
// for a built-in type must be declared above this template, because the lookup at instantiation
// would not find a later one.
template <typename... A>
void TQMVGDIRecorder::Add(const char* Name, const A&... Args) {
  std::string line = Name;
  line += '(';
  bool first = true;
  ((line += first ? "" : ",", first = false, Put(line, Args)), ...);
  line += ')';
  FLog.push_back(std::move(line));
}

std::string TQMVGDIRecorder::LogText() const {
  // Each line ends with a line break, the last one too; an empty log gives an empty string.
  std::string s;
  for (const auto& l : FLog) s += l + '\n';
  return s;
}

// Returns the logged lines of the given methods in log order. Names is split at commas without
// trimming, so a space after a comma becomes part of the name. A name listed twice returns its
// lines twice.
std::vector<std::string> TQMVGDIRecorder::LogOf(const std::string& Names) const {
  std::vector<std::string> wanted;
  std::stringstream ss(Names);
  for (std::string n; std::getline(ss, n, ',');) wanted.push_back(n);
  std::vector<std::string> out;
  for (const auto& l : FLog) {
    // The whole name up to the bracket is compared, so LineF does not also pick up LineToF.
    const std::string name = l.substr(0, l.find('('));
    for (const auto& w : wanted)
      if (w == name) out.push_back(l);
  }
  return out;
}

// There are no pixels behind this surface, so callers get null and must cope with it.
uint32_t* TQMVGDIRecorder::GetBitmap() { Query("GetBitmap"); return nullptr; }
uint32_t TQMVGDIRecorder::GetBrushColor() { Query("GetBrushColor"); return TQMVGDIFixed::GetBrushColor(); }
uint32_t TQMVGDIRecorder::GetFontColor() { Query("GetFontColor"); return TQMVGDIFixed::GetFontColor(); }
uint32_t TQMVGDIRecorder::GetPenColor() { Query("GetPenColor"); return TQMVGDIFixed::GetPenColor(); }
double TQMVGDIRecorder::GetPenWidthF() { Query("GetPenWidthF"); return TQMVGDIFixed::GetPenWidthF(); }
bool TQMVGDIRecorder::GetTransparentMode() { Query("GetTransparentMode"); return TQMVGDIFixed::GetTransparentMode(); }
// The setters log first and then pass the value to the base class, which the getters above ask for
// their answer.
void TQMVGDIRecorder::SetBrushColor(uint32_t Color) { Add("SetBrushColor", Colour{Color}); TQMVGDIFixed::SetBrushColor(Color); }
void TQMVGDIRecorder::SetFontColor(uint32_t Color) { Add("SetFontColor", Colour{Color}); TQMVGDIFixed::SetFontColor(Color); }
void TQMVGDIRecorder::SetPaintColor(uint32_t Color) { Add("SetPaintColor", Colour{Color}); TQMVGDIFixed::SetPaintColor(Color); }
void TQMVGDIRecorder::SetPenColor(uint32_t Color) { Add("SetPenColor", Colour{Color}); TQMVGDIFixed::SetPenColor(Color); }
void TQMVGDIRecorder::SetPenWidthF(double Width) { Add("SetPenWidthF", Width); TQMVGDIFixed::SetPenWidthF(Width); }
void TQMVGDIRecorder::SetTransparentMode(bool Value) { Add("SetTransparentMode", Value); TQMVGDIFixed::SetTransparentMode(Value); }
void TQMVGDIRecorder::SetPenDotted(bool Value) { Add("SetPenDotted", Value); TQMVGDIFixed::SetPenDotted(Value); }
void TQMVGDIRecorder::SetXorMode(bool Value) { Add("SetXorMode", Value); TQMVGDIFixed::SetXorMode(Value); }
void TQMVGDIRecorder::DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) {
  Add("DrawGrip", X, Y, static_cast<const void*>(Grip));
}
void TQMVGDIRecorder::DrawSelectedBitmap(TQMVGraphicPicture* Graphic, const TQMVGrEditCoords& Coords) {
  Add("DrawSelectedBitmap", static_cast<const void*>(Graphic), Coords);
}
bool TQMVGDIRecorder::Ready() { Query("Ready"); return TQMVGDIFixed::Ready(); }
void TQMVGDIRecorder::SetSize(int32_t Width, int32_t Height) { Add("SetSize", Width, Height); TQMVGDIFixed::SetSize(Width, Height); }
void TQMVGDIRecorder::Reset() { Add("Reset"); TQMVGDIFixed::Reset(); }
void TQMVGDIRecorder::BeginPrint(void* Handle) { Add("BeginPrint", static_cast<const void*>(Handle)); TQMVGDIFixed::BeginPrint(Handle); }
void TQMVGDIRecorder::EndPrint() { Add("EndPrint"); TQMVGDIFixed::EndPrint(); }
// The three matrix calls stop at the log, so the base class learns nothing of a rotation.
void TQMVGDIRecorder::BeginMatrix() { Add("BeginMatrix"); }
void TQMVGDIRecorder::RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) { Add("RotateMatrix", Coords, Angle); }
void TQMVGDIRecorder::EndMatrix() { Add("EndMatrix"); }
void TQMVGDIRecorder::BeginRow() { Add("BeginRow"); TQMVGDIFixed::BeginRow(); }
void TQMVGDIRecorder::TextOutF(double X, double Y, const UString& Text) { Add("TextOutF", X, Y, Text); }
void TQMVGDIRecorder::TextLabel(const UString& Text, int32_t X, int32_t Y, TQMVTextLableStyle Style) {
  // Enumerations are logged by their number, so reordering their values changes the text of the
  // log.
  Add("TextLabel", Text, X, Y, static_cast<int32_t>(Style));
}
double TQMVGDIRecorder::TextWidthF(const UString& Text) { Query("TextWidthF", Text); return TQMVGDIFixed::TextWidthF(Text); }
// Logged as a command although it returns a value, because it changes how later text is set.
double TQMVGDIRecorder::SetTextJustificationF(double BreakExtra, int32_t BreakCount) {
  Add("SetTextJustificationF", BreakExtra, BreakCount);
  return TQMVGDIFixed::SetTextJustificationF(BreakExtra, BreakCount);
}
// Puts its line together by hand, as the style flags merge into one quoted word: bold and italic
// give "BoldItalic", neither gives "".
void TQMVGDIRecorder::SetFont(const TQMVFontData& Data) {
  std::string style = Data.GetBold() ? "Bold" : "";
  if (Data.GetItalic()) style += "Italic";
  if (Data.GetStrikeOut()) style += "StrikeOut";
  // The unfinished line is pushed first and extended through FLog.back(), so nothing else may be
  // logged until the closing bracket. That is why the base class is called last.
  FLog.push_back("SetFont(\"" + ToUtf8(Data.GetName()) + "\",");
  Put(FLog.back(), Data.GetSize());
  FLog.back() += ",\"" + style + "\",";
  Put(FLog.back(), Data.GetSubsSuperOffs());
  FLog.back() += ',';
  Put(FLog.back(), Colour{Data.GetColor()});
  FLog.back() += ')';
  TQMVGDIFixed::SetFont(Data);
}
void TQMVGDIRecorder::GetTextMetric() { Query("GetTextMetric"); TQMVGDIFixed::GetTextMetric(); }
void TQMVGDIRecorder::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  Add("SetTextAlign", static_cast<int32_t>(HPos), static_cast<int32_t>(VPos));
  TQMVGDIFixed::SetTextAlign(HPos, VPos);
}
double TQMVGDIRecorder::FitFontSize(const UString& Text, int32_t Width) {
  Query("FitFontSize", Text, Width);
  return TQMVGDIFixed::FitFontSize(Text, Width);
}
int32_t TQMVGDIRecorder::PixelsPerInchX() { Query("PixelsPerInchX"); return TQMVGDIFixed::PixelsPerInchX(); }
int32_t TQMVGDIRecorder::PixelsPerInchY() { Query("PixelsPerInchY"); return TQMVGDIFixed::PixelsPerInchY(); }
void TQMVGDIRecorder::MoveToF(double X, double Y) { Add("MoveToF", X, Y); TQMVGDIFixed::MoveToF(X, Y); }
void TQMVGDIRecorder::LineToF(double X, double Y) { Add("LineToF", X, Y); TQMVGDIFixed::LineToF(X, Y); }
void TQMVGDIRecorder::LineF(double X1, double Y1, double X2, double Y2) {
  Add("LineF", X1, Y1, X2, Y2);
  TQMVGDIFixed::LineF(X1, Y1, X2, Y2);
}
// From here the filled and outlined figures are only logged, unlike the line calls above, which
// also reach the base class.
void TQMVGDIRecorder::RectangleF(double X1, double Y1, double X2, double Y2) { Add("RectangleF", X1, Y1, X2, Y2); }
void TQMVGDIRecorder::RectOutlineF(double X1, double Y1, double X2, double Y2) { Add("RectOutlineF", X1, Y1, X2, Y2); }
void TQMVGDIRecorder::CircleF(double X, double Y, double Radius) { Add("CircleF", X, Y, Radius); }
void TQMVGDIRecorder::CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) {
  Add("CircleAlpha", X, Y, Radius, Alpha, Colour{Color});
}
void TQMVGDIRecorder::EllipseF(double X1, double Y1, double X2, double Y2) { Add("EllipseF", X1, Y1, X2, Y2); }
void TQMVGDIRecorder::DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) {
  Add("DrawF", X, Y, Width, Height, BitmapArg{Bitmap});
}
void TQMVGDIRecorder::DrawF(double X, double Y, TQMVGraphicObj* Graphic) {
  Add("DrawF", X, Y, static_cast<const void*>(Graphic));
  // Unlike the bitmap overload, this one goes on to the base class, so a graphic may leave further
  // lines after its own.
  TQMVGDIFixed::DrawF(X, Y, Graphic);
}
void TQMVGDIRecorder::DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic, bool Outline) {
  Add("DrawShape", X, Y, XScale, YScale, static_cast<const void*>(Graphic), Outline);
}
void TQMVGDIRecorder::BitBlt(double X, double Y, void* Context, double X1, double Y1, double X2, double Y2) {
  Add("BitBlt", X, Y, static_cast<const void*>(Context), X1, Y1, X2, Y2);
}
void TQMVGDIRecorder::BeginClip(double X1, double Y1, double X2, double Y2) {
  Add("BeginClip", X1, Y1, X2, Y2);
  // Forwarded together with EndClip, so the base class sees both ends of each clip.
  TQMVGDIFixed::BeginClip(X1, Y1, X2, Y2);
}
void TQMVGDIRecorder::EndClip() { Add("EndClip"); TQMVGDIFixed::EndClip(); }
void TQMVGDIRecorder::Test() { Add("Test"); }
void TQMVGDIRecorder::SaveHyperlink(double X1, double Y1, double X2, double Y2, const UString& Address, bool IsURL) {
  Add("SaveHyperlink", X1, Y1, X2, Y2, Address, IsURL);
}
void TQMVGDIRecorder::SetOpacity(uint8_t Value) { Add("SetOpacity", Value); }
// No device stands behind the recorder, so the handle is 0.
int32_t TQMVGDIRecorder::Handle() { Query("Handle"); return 0; }

}  // namespace qmv
