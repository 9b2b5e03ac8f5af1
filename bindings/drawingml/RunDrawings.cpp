/*
 * Gives the WordprocessingML binding a factory that builds a DrawingML tree for wdkDrawing, a VML
 * tree for wdkPict and wdkObject, and null otherwise.
 */
#include "bindings/drawingml/RunDrawings.h"

namespace qmv::dml {

namespace {
std::unique_ptr<wml::TWmlDrawingContent> MakeRunDrawing(wml::TWmlDrawingKind aKind, TBNDDocBase* aOwner) {
  switch (aKind) {
    case wml::wdkDrawing: return std::make_unique<wp::TWpRunDrawing>(aOwner);
    case wml::wdkPict:
    case wml::wdkObject: return std::make_unique<vml::TVmlRunPicture>(aOwner);
  }
  return nullptr;
}
}  // namespace

void DmlInstallRunDrawings() { wml::WmlSetDrawingFactory(&MakeRunDrawing); }

}  // namespace qmv::dml
