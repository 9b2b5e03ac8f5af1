#pragma once
// The typed content of a run's drawings: DrawingML anchors and pictures for
// w:drawing, the VML holder for w:pict and w:object. The WordprocessingML
// binding cannot name these classes (it stands a layer below), so a program
// that binds drawings calls DmlInstallRunDrawings once before reading.
#include "bindings/drawingml/Vml.h"
#include "bindings/drawingml/WpDrawing.h"
#include "bindings/wordml/WmlDrawings.h"

namespace qmv::dml {

// A run's drawing content as one bound tree of TTree: w:drawing holds
// DrawingML anchors, w:pict and w:object their VML.
template <typename TTree>
class TRunDrawingTree : public wml::TWmlDrawingContent {
 public:
  explicit TRunDrawingTree(TBNDDocBase* aOwner) : wml::TWmlDrawingContent(aOwner), FTree(aOwner) {}
  int CheckAssigned() override { return FTree.CheckAssigned(); }
  TBNDBase* HandleElement(TBNDReader& aReader) override { return FTree.HandleElement(aReader); }
  void WriteAttributes(TBndWriteXML&) const override {}
  void Write(TBndWriteXML& aWriter) const override { FTree.Write(aWriter); }
  bool HasElements() const override { return FTree.Assigneds().Has(xaElements); }
  TTree FTree;
};

}  // namespace qmv::dml

namespace qmv::wp {
using TWpRunDrawing = dml::TRunDrawingTree<TCT_WordDrawing>;
}  // namespace qmv::wp

namespace qmv::vml {
using TVmlRunPicture = dml::TRunDrawingTree<TVMLReader>;
}  // namespace qmv::vml

namespace qmv::dml {
// Installs the factory that gives runs their typed drawings.
void DmlInstallRunDrawings();
}  // namespace qmv::dml
