#pragma once
// Barcode objects: a picture object over a canvas into which the bars of a
// linear barcode are painted; writers save the canvas as the BMP last painted.

#include <cstdint>
#include <memory>

#include "foundation/barcode/QMVBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"

namespace qmv {

// Largest side, in pixels, of a canvas the barcode object paints: its size
// comes from the object's size in a document, which a file may set to anything.
inline constexpr int32_t QMVBarcodeMaxCanvasSide = 4096;

class TQMVGraphicBarcode : public TQMVGraphicPicture {
 public:
  // Over ACanvas (sized by it); AType abctUnknown gives abctEAN13; the text
  // is "12345678", bars in FillColor 0 (black).
  TQMVGraphicBarcode(TQMVGraphicBMPCanvas* ACanvas, TQMVBarcodeType AType);

  // The picture copy, then BarcodeType, Text and Fontsize.
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  // Writes the canvas bitmap as BMP into the canvas's source bytes, so that
  // writers save the image last painted. An empty canvas keeps its bytes.
  void BeforeSave() override;
  TQMVGraphicType Type_() const override { return agtBarcode; }
  // A barcode over APicture, which must be a canvas (null: a new canvas of
  // the same store, a copy of this one), owned by the caller. Raises
  // EQMVError "Picture is not BMP Canvas" for another picture.
  std::unique_ptr<TQMVGraphicObj> CreateSame(TQMVShapeType* AShapeType, TQMVPicture* APicture) const override;

  // Paints the bars into the canvas bitmap: the canvas is resized to the
  // object's Width x Height at APixelsPerPoint, each side bounded to
  // 1..QMVBarcodeMaxCanvasSide. White ground, bars in FillColor, AQuietUnits
  // narrow widths of quiet zone on either side, whole pixels per narrow width
  // when the canvas is wide enough. Returns false (a white canvas) when the
  // text cannot be encoded. The human-readable line needs fonts and is drawn
  // by the drawing surface.
  bool PaintCanvas(double APixelsPerPoint = 1.0, int32_t AQuietUnits = 0);

  // A copy of ACanvas in AStore (null: a canvas without a store), for a
  // barcode copied there; every barcode copy paints a canvas of its own.
  static TQMVGraphicBMPCanvas* CopyCanvas(TQMVGraphicBMPCanvas& ACanvas, TQMVPictures* AStore);

  TQMVGraphicBMPCanvas* Canvas() const { return static_cast<TQMVGraphicBMPCanvas*>(Picture()); }
  TQMVBarcodeType BarcodeType() const { return FBarcodeType; }
  void SetBarcodeType(TQMVBarcodeType AValue) { FBarcodeType = AValue; }
  const UString& Text() const { return FText; }
  // An empty text keeps the previous one.
  void SetText(const UString& AValue);
  // Size of the human-readable line; 0 lets the painter choose.
  double Fontsize() const { return FFontsize; }
  void SetFontsize(double AValue) { FFontsize = AValue; }

 private:
  TQMVBarcodeType FBarcodeType;
  UString FText = u"12345678";
  double FFontsize = 0;
};

}  // namespace qmv
