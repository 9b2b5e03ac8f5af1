/*
 * Keeps a page's size in its MediaBox array and its text settings in plain fields that the canvas
 * consults. Size queries read the dictionary each time, so there is no second copy to keep in
 * step. Setters check their range before storing, so a rejected value leaves the old one.
 */
#include "pdf/canvas/PdfPage.h"

#include <algorithm>

#include "pdf/objects/PdfDocument.h"

namespace qmv {

// Without a document the page is neither registered nor given a MediaBox; its size then reads as
// 0.
TPdfPage::TPdfPage(TPdfDocument* ADoc) : TPdfDictionary(ADoc ? ADoc->Xref() : nullptr), fDoc(ADoc) {
  if (ADoc) {
    ADoc->Xref()->AddObject(this);
    FMediaBox = new TPdfArray(ADoc->Xref(), {0, 0, static_cast<int>(ADoc->DefaultPageWidth()),
                                             static_cast<int>(ADoc->DefaultPageHeight())});
    AddItem("MediaBox", FMediaBox);
  }
  SetSaveAtTheEnd(true);
}

int TPdfPage::MediaBoxValue(int i) const {
  auto* box = PdfArrayByName("MediaBox");
  if (!box) return 0;
  auto* n = dynamic_cast<TPdfNumber*>(box->Items(i));
  return n ? n->Value() : 0;
}

void TPdfPage::SetMediaBoxValue(int i, int V) {
  auto* box = PdfArrayByName("MediaBox");
  if (!box) return;
  if (auto* n = dynamic_cast<TPdfNumber*>(box->Items(i))) n->SetValue(V);
}

void TPdfPage::SetPageLandscape(bool V) {
  if (V == PageLandscape()) return;
  // Both sizes are read before either is written; otherwise the second would copy the new value.
  int w = PageWidth(), h = PageHeight();
  SetPageWidth(h);
  SetPageHeight(w);
}

TPdfObject* TPdfPage::GetResources(std::string_view Name) const {
  TPdfDictionary* res = PdfDictionaryByName("Resources");
  return res ? res->ValueByName(Name) : nullptr;
}

void TPdfPage::SetWordSpace(float V) {
  if (V < 0) throw EPdfInvalidValue("SetWordSpace");
  FWordSpace = V;
}

void TPdfPage::SetCharSpace(float V) {
  if (V < -30 || V > 300) throw EPdfInvalidValue("SetCharSpace");
  FCharSpace = V;
}

void TPdfPage::SetFontSize(float V) {
  if (V < 0 || V > 2000) throw EPdfInvalidValue("SetFontSize");
  FFontSize = V;
}

void TPdfPage::SetLeading(float V) {
  if (V < 0 || V > 300) throw EPdfInvalidValue("SetLeading");
  FLeading = V;
}

// Out-of-range values are clamped, not refused: 5 becomes 10.
void TPdfPage::SetHorizontalScaling(float V) { FHorizontalScaling = std::clamp(V, 10.0f, 300.0f); }

}  // namespace qmv
