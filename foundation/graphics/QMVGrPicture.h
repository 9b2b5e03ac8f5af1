#pragma once
// Picture objects: a stored picture shown with cropping, flipping and colour
// adjustments. An object holds one use of its picture from construction to
// destruction. Barcode objects derive from it (foundation/graphics/QMVGrBarcode.h).

#include <cstdint>
#include <memory>

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"

namespace qmv {

class TQMVGraphicPicture : public TQMVGraphicRotate {
 public:
  // Shows APicture (EQMVError "Picture missing" when null) at one point per
  // pixel, neither filled nor stroked. A stored picture is used (counted) and
  // stays its store's; a picture without a store passes to this object, which
  // frees it.
  explicit TQMVGraphicPicture(TQMVPicture* APicture);
  ~TQMVGraphicPicture() override;

  // After the rotatable copy, from a picture or barcode object: state, size,
  // angle, rotated box, flips, crop, Align and the colour adjustments. The
  // picture stays this object's own.
  void Assign(const TQMVGraphicObj& AGraphicObj) override;
  TQMVGraphicType Type_() const override { return agtPicture; }
  // A picture object over APicture (null: this object's picture; a picture
  // without a store is copied, as each object frees its own), owned by the caller.
  std::unique_ptr<TQMVGraphicObj> CreateSame(TQMVShapeType* AShapeType, TQMVPicture* APicture) const override;
  // A new object of this kind assigned from this one, owned by the caller.
  std::unique_ptr<TQMVGraphicPicture> Clone() const;

  void ClearCrop();
  // Any side cropped (a side cut off and another extended do not cancel).
  bool HasCrop() const;
  // Width and Height := the picture's pixel size x AScale, rounded (halves to even).
  void Scale(double AScale);
  // Alpha 1, Contrast 0, Brightness 0, Saturation 0.25, colour shifts 0, not grey.
  void ResetAdjustments();
  // Keep the picture's aspect ratio; nothing happens for a picture under 1 pixel high.
  void SetWidthAutoHeight(float AWidth);
  void SetHeightAutoWidth(float AHeight);

  TQMVPicture* Picture() const { return FPicture; }
  bool FlipX() const { return FFlipX; }
  bool FlipY() const { return FFlipY; }
  void SetFlipX(bool AValue) { FFlipX = AValue; }
  void SetFlipY(bool AValue) { FFlipY = AValue; }
  // Fractions of the picture cut off at each side (negative extends it).
  double CropLeft() const { return FCropLeft; }
  double CropRight() const { return FCropRight; }
  double CropTop() const { return FCropTop; }
  double CropBottom() const { return FCropBottom; }
  void SetCropLeft(double AValue) { FCropLeft = AValue; }
  void SetCropRight(double AValue) { FCropRight = AValue; }
  void SetCropTop(double AValue) { FCropTop = AValue; }
  void SetCropBottom(double AValue) { FCropBottom = AValue; }
  // Clamped: Alpha and Saturation to 0..1, the others to -1..1 (NaN gives the low end).
  float Alpha() const { return FAlpha; }
  float Contrast() const { return FContrast; }
  float Brightness() const { return FBrightness; }
  float Saturation() const { return FSaturation; }
  float Red() const { return FRed; }
  float Green() const { return FGreen; }
  float Blue() const { return FBlue; }
  void SetAlpha(float AValue);
  void SetContrast(float AValue);
  void SetBrightness(float AValue);
  void SetSaturation(float AValue);
  void SetRed(float AValue);
  void SetGreen(float AValue);
  void SetBlue(float AValue);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool AValue) { FGrayscale = AValue; }

 protected:
  // A picture for a copy of this object: the stored picture itself, or a
  // private copy of a picture without a store.
  TQMVPicture* PictureForCopy() const;

 private:
  bool FFlipX = false, FFlipY = false;
  double FCropLeft = 0, FCropRight = 0, FCropTop = 0, FCropBottom = 0;
  float FAlpha = 1, FContrast = 0, FBrightness = 0, FSaturation = 0.25f;
  float FRed = 0, FGreen = 0, FBlue = 0;
  bool FGrayscale = false;
  TQMVPicture* FPicture;
  // Set when the picture has no store: this object frees it.
  std::unique_ptr<TQMVPicture> FOwnPicture;
};

}  // namespace qmv
