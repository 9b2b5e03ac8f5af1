#include "pdf/canvas/PdfForm.h"

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfMetafile.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfXref.h"

namespace qmv {

namespace {

// Resources of a form (in the table, so the drawing page can share them)
// and the form entries; returns the font dictionary.
TPdfDictionary* SetUp(TPdfDocument* Doc, TPdfXObject& Form, float W, float H) {
  TPdfXref* xref = Doc->Xref();
  auto* res = new TPdfDictionary(xref);
  xref->AddObject(res);
  auto* fonts = new TPdfDictionary(xref);
  res->AddItem("Font", fonts);
  res->AddItem("XObject", new TPdfDictionary(xref));
  res->AddItem("ProcSet", TPdfArray::CreateNames(xref, {"PDF", "Text", "ImageC"}));
  TPdfDictionary* a = Form.Attributes();
  a->AddItem("Type", "XObject");
  a->AddItem("Subtype", "Form");
  a->AddItem("BBox", TPdfArray::CreateReals(xref, {0, 0, W, H}));
  a->AddItem("Matrix", new TPdfRawText("[1 0 0 1 0 0]"));
  a->AddItem("Resources", res);
  return fonts;
}

// A page without document whose content is the form and whose resources
// are the form's: what the canvas draws on while it draws into the form.
std::unique_ptr<TPdfPage> DrawingPage(TPdfDocument* Doc, TPdfXObject& Form) {
  auto page = std::make_unique<TPdfPage>(nullptr);
  page->SetObjectMgr(Doc->Xref());
  page->AddItem("Resources", Form.Attributes()->ValueByName("Resources"));
  page->AddItem("Contents", &Form);
  return page;
}

}  // namespace

TPdfForm::TPdfForm(TPdfDocument* Doc, std::string_view Emf) : TPdfXObject(Doc) {
  const TPdfBox size = PdfMetaFileBox(Emf);
  FFontList = SetUp(Doc, *this, size.Width, size.Height);
  std::unique_ptr<TPdfPage> page = DrawingPage(Doc, *this);
  TPdfCanvas& canvas = *Doc->Canvas();
  TPdfPage* previous = canvas.HasPage() ? canvas.Page() : nullptr;
  struct TBack {
    TPdfCanvas& C;
    TPdfPage* P;
    ~TBack() { C.SetPage(P); }
  } back{canvas, previous};
  canvas.SetPage(page.get());
  PdfRenderMetaFile(canvas, Emf, PdfBox(0, size.Height, size.Width, size.Height));
}

TPdfFormWithCanvas::TPdfFormWithCanvas(TPdfDocument* Doc, float W, float H) : TPdfXObject(Doc) {
  FFontList = SetUp(Doc, *this, W, H);
  FPage = DrawingPage(Doc, *this);
  FCanvas = std::make_unique<TPdfCanvas>(Doc);
  FCanvas->SetPage(FPage.get());
}

TPdfFormWithCanvas::~TPdfFormWithCanvas() { CloseCanvas(); }

void TPdfFormWithCanvas::CloseCanvas() {
  FCanvas.reset();
  FPage.reset();
}

}  // namespace qmv
