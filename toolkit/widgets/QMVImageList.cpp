// The image list.
#include "toolkit/widgets/QMVImageList.h"

#include "platform/QMVError.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv::tk {

int TImageList::Add(TQMVBitmap& ABitmap) {
  // Checked before anything is stored, so a refused image leaves the list unchanged.
  if (ABitmap.PixWidth() != Width || ABitmap.PixHeight() != Height) throw EQMVError("Invalid image size");
  FImages.push_back(ABitmap.CreateSame());
  return Count() - 1;
}

void TImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EQMVError(u"List index out of bounds (" + IntToStr(Index) + u")");
  // Later images move down by one: after Delete(1), what was image 2 is image 1.
  FImages.erase(FImages.begin() + Index);
}

TQMVBitmap* TImageList::Image(int Index) const {
  // Null outside the list, which Draw relies on. The list keeps ownership, so the pointer ends
  // with Delete.
  return Index >= 0 && Index < Count() ? FImages[static_cast<size_t>(Index)].get() : nullptr;
}

void TImageList::Draw(TCanvas& ACanvas, int X, int Y, int Index, bool Enabled) const {
  if (TQMVBitmap* b = Image(Index)) ACanvas.Draw(X, Y, *b, Enabled);
}

}  // namespace qmv::tk
