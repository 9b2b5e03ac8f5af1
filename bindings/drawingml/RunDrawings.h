#pragma once
// The typed content of a run's drawings: DrawingML anchors and pictures for
// w:drawing, the VML holder for w:pict and w:object. The WordprocessingML
// binding cannot name these classes (it stands a layer below), so a program
// that binds drawings calls DmlInstallRunDrawings once before reading.
#include "bindings/drawingml/Vml.h"
#include "bindings/drawingml/WpDrawing.h"
#include "bindings/wordml/WmlDrawings.h"

namespace qmv::wp {

// w:drawing as typed content of a run.
class TWpRunDrawing : public wml::TWmlDrawingContent {
 public:
  explicit TWpRunDrawing(TBNDDocBase* aOwner) : wml::TWmlDrawingContent(aOwner), FTree(aOwner) {}
  int CheckAssigned() override { return FTree.CheckAssigned(); }
  TBNDBase* HandleElement(TBNDReader& aReader) override { return FTree.HandleElement(aReader); }
  void WriteAttributes(TBndWriteXML&) const override {}
  void Write(TBndWriteXML& aWriter) const override { FTree.Write(aWriter); }
  bool HasElements() const override { return FTree.Assigneds().Has(xaElements); }
  TCT_WordDrawing FTree;
};

}  // namespace qmv::wp

namespace qmv::vml {

// w:pict and w:object as typed content of a run: their VML.
class TVmlRunPicture : public wml::TWmlDrawingContent {
 public:
  explicit TVmlRunPicture(TBNDDocBase* aOwner) : wml::TWmlDrawingContent(aOwner), FTree(aOwner) {}
  int CheckAssigned() override { return FTree.CheckAssigned(); }
  TBNDBase* HandleElement(TBNDReader& aReader) override { return FTree.HandleElement(aReader); }
  void WriteAttributes(TBndWriteXML&) const override {}
  void Write(TBndWriteXML& aWriter) const override { FTree.Write(aWriter); }
  bool HasElements() const override { return FTree.Assigneds().Has(xaElements); }
  TVMLReader FTree;
};

}  // namespace qmv::vml

namespace qmv::dml {
// Installs the factory that gives runs their typed drawings.
void DmlInstallRunDrawings();
}  // namespace qmv::dml
