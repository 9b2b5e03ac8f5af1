#pragma once
// A list of same-sized images (the ribbon's and the actions' icons), drawn
// normal or disabled by index.

#include <memory>
#include <vector>

#include "foundation/QMVFramework.h"
#include "toolkit/core/QMVComponent.h"

namespace qmv::tk {

class TCanvas;

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}
  int Width = 16, Height = 16;
  int Count() const { return static_cast<int>(FImages.size()); }
  // Adds a copy of ABitmap; raises "Invalid image size" when its pixel size
  // is not the list's. Returns the new index.
  int Add(TQMVBitmap& ABitmap);
  void Delete(int Index);
  TQMVBitmap* Image(int Index) const;
  // Draws image Index at (X, Y); an index outside the list draws nothing.
  void Draw(TCanvas& ACanvas, int X, int Y, int Index, bool Enabled = true) const;

 private:
  std::vector<std::unique_ptr<TQMVBitmap>> FImages;
};

}  // namespace qmv::tk
