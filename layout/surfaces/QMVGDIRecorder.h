#pragma once
// A surface that records every operation as one text line, for tests that
// assert on what painting drew: "RectangleF(10,5,20,8)",
// "SetPaintColor(0xFF0000)", "TextOutF(12,30,\"abc\")". Numbers are written
// in their shortest exact form, colours as 0x + six hex digits, texts as
// quoted UTF-8, bitmaps as "bitmap WxH" (their pixel size). Queries answer
// with fixed metrics (TQMVGDIFixed), so layout on a recorder is
// deterministic; queries are logged too.

#include <string>
#include <vector>

#include "layout/surfaces/QMVGDIFixed.h"

namespace qmv {

class TQMVGDIRecorder : public TQMVGDIFixed {
 public:
  using TQMVGDIFixed::TQMVGDIFixed;

  const std::vector<std::string>& Log() const { return FLog; }
  void ClearLog() { FLog.clear(); }
  // The log joined by '\n' (each line followed by one).
  std::string LogText() const;
  // Only lines whose operation name is one of Names (comma separated).
  std::vector<std::string> LogOf(const std::string& Names) const;

  uint32_t* GetBitmap() override;
  uint32_t GetBrushColor() override;
  uint32_t GetFontColor() override;
  uint32_t GetPenColor() override;
  double GetPenWidthF() override;
  bool GetTransparentMode() override;
  void SetBrushColor(uint32_t Color) override;
  void SetFontColor(uint32_t Color) override;
  void SetPaintColor(uint32_t Color) override;
  void SetPenColor(uint32_t Color) override;
  void SetPenWidthF(double Width) override;
  void SetTransparentMode(bool Value) override;
  void SetPenDotted(bool Value) override;
  void SetXorMode(bool Value) override;
  void DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) override;
  void DrawSelectedBitmap(TQMVGraphicPicture* Graphic, const TQMVGrEditCoords& Coords) override;
  bool Ready() override;
  void SetSize(int32_t Width, int32_t Height) override;
  void Reset() override;
  void BeginPrint(void* Handle) override;
  void EndPrint() override;
  void BeginMatrix() override;
  void RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) override;
  void EndMatrix() override;
  void BeginRow() override;
  void TextOutF(double X, double Y, const UString& Text) override;
  void TextLabel(const UString& Text, int32_t X, int32_t Y, TQMVTextLableStyle Style) override;
  double TextWidthF(const UString& Text) override;
  double SetTextJustificationF(double BreakExtra, int32_t BreakCount) override;
  void SetFont(const TQMVFontData& Data) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  double FitFontSize(const UString& Text, int32_t Width) override;
  int32_t PixelsPerInchX() override;
  int32_t PixelsPerInchY() override;
  void MoveToF(double X, double Y) override;
  void LineToF(double X, double Y) override;
  void LineF(double X1, double Y1, double X2, double Y2) override;
  void RectangleF(double X1, double Y1, double X2, double Y2) override;
  void RectOutlineF(double X1, double Y1, double X2, double Y2) override;
  void CircleF(double X, double Y, double Radius) override;
  void CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) override;
  void EllipseF(double X1, double Y1, double X2, double Y2) override;
  void DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) override;
  void DrawF(double X, double Y, TQMVGraphicObj* Graphic) override;
  void DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic, bool Outline) override;
  void BitBlt(double X, double Y, void* Context, double X1, double Y1, double X2, double Y2) override;
  void BeginClip(double X1, double Y1, double X2, double Y2) override;
  void EndClip() override;
  void Test() override;
  void SaveHyperlink(double X1, double Y1, double X2, double Y2, const UString& Address, bool IsURL) override;
  void SetOpacity(uint8_t Value) override;
  int32_t Handle() override;

  // When false, queries (getters, TextWidthF, PixelsPerInch, Ready) are not
  // logged, so the log holds only what changes the picture.
  bool LogQueries = true;

 private:
  template <typename... A>
  void Add(const char* Name, const A&... Args);
  template <typename... A>
  void Query(const char* Name, const A&... Args) {
    if (LogQueries) Add(Name, Args...);
  }
  std::vector<std::string> FLog;
};

}  // namespace qmv
