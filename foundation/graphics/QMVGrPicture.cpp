// Picture objects: sizes from the picture, crop, flips, clamped colour
// adjustments and copies that keep the use counts right.
#include "foundation/graphics/QMVGrPicture.h"

#include <cmath>

#include "foundation/QMVNumUtils.h"
#include "platform/QMVError.h"

namespace qmv {

// A picture with an Owner is shared and gets one use counted here. One without an Owner passes to
// this object through FOwnPicture, so the caller must not free it or hand it to a second object.
TQMVGraphicPicture::TQMVGraphicPicture(TQMVPicture* APicture) : FPicture(APicture) {
  if (!APicture) throw EQMVError("Picture missing");
  if (APicture->Owner())
    APicture->Use();
  else
    FOwnPicture.reset(APicture);
  ResetAdjustments();
  // One point per pixel, stored as they are; Precalc keeps the rotated box
  // in step with the new size.
  SetRawWidth(APicture->Width());
  SetRawHeight(APicture->Height());
  Precalc();
  SetFilled(false);
  SetStroked(false);
}

TQMVGraphicPicture::~TQMVGraphicPicture() {
  // An empty FOwnPicture means the constructor called Use, which this balances; an owned picture
  // is freed by the smart pointer instead.
  if (!FOwnPicture) FPicture->_Release();
}

void TQMVGraphicPicture::ResetAdjustments() {
  FAlpha = 1;
  FContrast = 0;
  FBrightness = 0;
  // Unlike the other colour levels, saturation rests at 0.25 rather than 0.
  FSaturation = 0.25f;
  FRed = FGreen = FBlue = 0;
  FGrayscale = false;
}

namespace {
float Clamp(float low, float high, float v) { return static_cast<float>(Fork(double(low), double(high), double(v))); }
}  // namespace

void TQMVGraphicPicture::SetAlpha(float AValue) { FAlpha = Clamp(0, 1, AValue); }
void TQMVGraphicPicture::SetSaturation(float AValue) { FSaturation = Clamp(0, 1, AValue); }
void TQMVGraphicPicture::SetContrast(float AValue) { FContrast = Clamp(-1, 1, AValue); }
void TQMVGraphicPicture::SetBrightness(float AValue) { FBrightness = Clamp(-1, 1, AValue); }
void TQMVGraphicPicture::SetRed(float AValue) { FRed = Clamp(-1, 1, AValue); }
void TQMVGraphicPicture::SetGreen(float AValue) { FGreen = Clamp(-1, 1, AValue); }
void TQMVGraphicPicture::SetBlue(float AValue) { FBlue = Clamp(-1, 1, AValue); }

void TQMVGraphicPicture::ClearCrop() { FCropLeft = FCropRight = FCropTop = FCropBottom = 0; }

bool TQMVGraphicPicture::HasCrop() const {
  // Each side on its own: a sum would call 0.1 and -0.1 "no crop".
  return FCropLeft != 0 || FCropRight != 0 || FCropTop != 0 || FCropBottom != 0;
}

void TQMVGraphicPicture::Scale(double AScale) {
  // Works from the picture's size, not the object's current one, so repeated calls do not
  // compound: 200 pixels at 0.5 give 100 each time.
  SetRawWidth(std::nearbyint(FPicture->Width() * AScale));
  SetRawHeight(std::nearbyint(FPicture->Height() * AScale));
  Precalc();
}

void TQMVGraphicPicture::SetWidthAutoHeight(float AWidth) {
  // Without a height there is no ratio to divide by, so the size stays as it was.
  if (FPicture->Height() < 1) return;
  const float r = static_cast<float>(FPicture->Width()) / static_cast<float>(FPicture->Height());
  SetWidth(AWidth);
  // A 200 x 100 picture has r = 2, so a width of 50 gives a height of 25.
  SetHeight(Width() / r);
}

void TQMVGraphicPicture::SetHeightAutoWidth(float AHeight) {
  if (FPicture->Height() < 1) return;
  const float r = static_cast<float>(FPicture->Width()) / static_cast<float>(FPicture->Height());
  SetHeight(AHeight);
  SetWidth(Height() * r);
}

void TQMVGraphicPicture::Assign(const TQMVGraphicObj& AGraphicObj) {
  TQMVGraphicRotate::Assign(AGraphicObj);
  const auto* A = dynamic_cast<const TQMVGraphicPicture*>(&AGraphicObj);
  if (!A || A == this) return;
  // Size, angle, rotated box and Align came with the levels below.
  SetState(A->State());
  // FPicture is not copied: each object keeps the picture it was built over, and with it the use
  // or ownership taken then.
  FFlipX = A->FFlipX;
  FFlipY = A->FFlipY;
  FCropLeft = A->FCropLeft;
  FCropRight = A->FCropRight;
  FCropTop = A->FCropTop;
  FCropBottom = A->FCropBottom;
  // A copy shows the picture as the original does.
  FAlpha = A->FAlpha;
  FContrast = A->FContrast;
  FBrightness = A->FBrightness;
  FSaturation = A->FSaturation;
  FRed = A->FRed;
  FGreen = A->FGreen;
  FBlue = A->FBlue;
  FGrayscale = A->FGrayscale;
}

TQMVPicture* TQMVGraphicPicture::PictureForCopy() const {
  // A shared picture can serve both objects, as the constructor counts another use. An ownerless
  // one would be freed twice, so it is duplicated below.
  if (FPicture->Owner()) return FPicture;
  std::unique_ptr<TQMVPicture> copy;
  // Tested before IsBitmap so that a canvas is copied as a canvas.
  if (auto* canvas = dynamic_cast<TQMVGraphicBMPCanvas*>(FPicture))
    copy = std::make_unique<TQMVGraphicBMPCanvas>(nullptr, canvas->Width(), canvas->Height());
  else if (FPicture->IsBitmap())
    copy = std::make_unique<TQMVPictureBMP>(nullptr);
  else
    copy = std::make_unique<TQMVGraphicMetafile>(nullptr);
  // The smart pointer still holds the copy here, so an exception in Assign does not leak it.
  copy->Assign(*FPicture);
  return copy.release();  // the new object frees it
}

std::unique_ptr<TQMVGraphicObj> TQMVGraphicPicture::CreateSame(TQMVShapeType*, TQMVPicture* APicture) const {
  return std::make_unique<TQMVGraphicPicture>(APicture ? APicture : PictureForCopy());
}

std::unique_ptr<TQMVGraphicPicture> TQMVGraphicPicture::Clone() const {
  // The virtual call lets a derived class build its own kind; the cast below relies on the result
  // being a TQMVGraphicPicture.
  std::unique_ptr<TQMVGraphicObj> same = CreateSame(nullptr, nullptr);
  same->Assign(*this);
  return std::unique_ptr<TQMVGraphicPicture>(static_cast<TQMVGraphicPicture*>(same.release()));
}

}  // namespace qmv
