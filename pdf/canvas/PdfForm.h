#pragma once
// Form XObjects: reusable content drawn anywhere by name. TPdfForm holds a
// metafile rendered once; TPdfFormWithCanvas offers a canvas of its own to
// draw on. Both keep their resources (fonts, images) in a dictionary of
// their own, which the canvas merges into a page's when the form is drawn.
// Forms are registered in the document's table at creation and added under
// a name with TPdfDocument::AddXObject.

#include <memory>
#include <string_view>

#include "pdf/objects/PdfObjects.h"

namespace qmv {

class TPdfCanvas;
class TPdfPage;

class TPdfForm : public TPdfXObject {
 public:
  // Renders Emf into a form of its natural size in points. Raises as
  // PdfRenderMetaFile; the document's canvas is back on its page afterwards.
  TPdfForm(TPdfDocument* Doc, std::string_view Emf);
  TPdfDictionary* FontList() const { return FFontList; }

 private:
  TPdfDictionary* FFontList = nullptr;  // in the form's resources
};

class TPdfFormWithCanvas : public TPdfXObject {
 public:
  // An empty form of W x H points with a canvas drawing into it.
  TPdfFormWithCanvas(TPdfDocument* Doc, float W, float H);
  ~TPdfFormWithCanvas() override;
  // The canvas, until CloseCanvas (nullptr afterwards).
  TPdfCanvas* Canvas() const { return FCanvas.get(); }
  // Ends drawing: frees the canvas and its page.
  void CloseCanvas();
  TPdfDictionary* FontList() const { return FFontList; }

 private:
  TPdfDictionary* FFontList = nullptr;
  std::unique_ptr<TPdfPage> FPage;
  std::unique_ptr<TPdfCanvas> FCanvas;
};

}  // namespace qmv
