#pragma once
// A component's document laid out on its pages on the raster surface, and
// any page painted as a PNG: the one road of "wordloom render" and of the
// bindings that hand out page pictures.

#include <cstdint>
#include <memory>

#include "platform/io/QMVStream.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVGDIWin;
class TQMVPaginatorDoc;
class TQMVPhyPages;

class TQMVPageImages {
 public:
  // Lays ADoc (not owned; it must outlive this) out at ADpi dots per inch;
  // with ALastPage above 0 only as far as that page (1-based), since later
  // pages cannot change it.
  TQMVPageImages(TQMVLogDocEditor& ADoc, int32_t ADpi, int ALastPage = 0);
  ~TQMVPageImages();
  TQMVPageImages(const TQMVPageImages&) = delete;
  TQMVPageImages& operator=(const TQMVPageImages&) = delete;

  // The pages laid out.
  int Count() const;
  TQMVPhyPages& Pages() const;
  // Paints page AIndex (0-based) at its own size in printing mode, so the
  // page stands at the picture's top-left, and writes it to AOut as PNG.
  void SavePagePNG(int AIndex, TStream& AOut);

 private:
  TQMVLogDocEditor& FDoc;
  std::unique_ptr<TQMVGDIWin> FGdi;
  std::unique_ptr<TQMVPaginatorDoc> FPag;
};

}  // namespace qmv
