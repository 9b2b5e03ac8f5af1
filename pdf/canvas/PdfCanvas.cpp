/*
 * Writes PDF content-stream operators for the page chosen with SetPage. Each drawing method
 * appends its operands and operator to that page's contents, and does nothing while there is no
 * content stream. Text settings are also recorded on the page so that repeated values can be
 * skipped, and GSave and GRestore keep that record in step with the graphics state. Path methods
 * only build or paint as called, so callers must follow PDF's order: construct, optionally clip,
 * then paint or end the path.
 */
#include "pdf/canvas/PdfCanvas.h"

#include <cmath>

#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"

namespace qmv {

namespace {
// Handle length for a quarter circle of radius 1, equal to 4 (sqrt(2) - 1) / 3.
constexpr float kBezierK = 0.5522847771644592f;
}

TPdfCanvas::TPdfCanvas(TPdfDocument* APdfDoc) : FDoc(APdfDoc) {
  // Points per screen pixel; at the fallback of 96 pixels an inch this is 0.75.
  FFactor = 72.0f / static_cast<float>(APdfDoc && APdfDoc->ScreenLogPixels() > 0 ? APdfDoc->ScreenLogPixels() : 96);
}

// Saved text states and open marks refer to the previous page's stream, so they are dropped here.
// Passing null detaches the canvas, after which the operators write nothing.
void TPdfCanvas::SetPage(TPdfPage* APage) {
  FPage = APage;
  FContents = nullptr;
  FPageFontList = nullptr;
  FTextStates.clear();
  FOpenMarks.clear();
  if (APage) {
    TPdfObject* res = APage->GetResources("Font");
    FPageFontList = dynamic_cast<TPdfDictionary*>(res);
    FContents = dynamic_cast<TPdfStream*>(APage->ValueByName("Contents"));
  }
  if (FDoc && FDoc->ScreenLogPixels() > 0) FFactor = 72.0f / static_cast<float>(FDoc->ScreenLogPixels());
}

TPdfPage* TPdfCanvas::Page() const {
  if (!FPage) throw EPdfInvalidOperation("GetPage");
  return FPage;
}

TPdfDocument* TPdfCanvas::Doc() const {
  if (!FDoc) throw EPdfInvalidOperation("GetDoc");
  return FDoc;
}

// Does not check for a stream; callers test FContents first.
TPdfWrite& TPdfCanvas::W() { return FContents->Writer(); }

// The return leaves the calling method, so statements after the macro are skipped too when there
// is no stream. It opens no scope of its own: w, and anything the body declares, stay visible to
// the rest of the method, as BeginArtifact needs.
#define PDF_OP(body) \
  if (!FContents) return; \
  TPdfWrite& w = FContents->Writer(); \
  body

// PDF's q also saves the text parameters, so the page's record is stacked with it. Otherwise,
// after Q, a setter could compare against a value that no longer applies and skip an operator that
// is needed.
void TPdfCanvas::GSave() {
  PDF_OP(w.Add("q\n");)
  FTextStates.push_back(FPage->TextState());
}

void TPdfCanvas::GRestore() {
  PDF_OP(w.Add("Q\n");)
  if (FTextStates.empty()) return;
  FPage->SetTextState(FTextStates.back());
  FTextStates.pop_back();
}

// Decimals sets the precision of all six numbers; the XObject methods ask for 6.
void TPdfCanvas::ConcatToCTM(float a, float b, float c, float d, float e, float f, int Decimals) {
  PDF_OP(w.AddWithSpace(a, Decimals).AddWithSpace(b, Decimals).AddWithSpace(c, Decimals).AddWithSpace(d, Decimals)
             .AddWithSpace(e, Decimals).AddWithSpace(f, Decimals).Add("cm\n");)
}

void TPdfCanvas::SetFlat(uint8_t Flatness) { PDF_OP(w.Add(static_cast<int>(Flatness)).Add(" i\n");) }
void TPdfCanvas::SetLineCap(TLineCapStyle Style) { PDF_OP(w.Add(static_cast<int>(Style)).Add(" J\n");) }
void TPdfCanvas::SetLineJoin(TLineJoinStyle Style) { PDF_OP(w.Add(static_cast<int>(Style)).Add(" j\n");) }

// An empty array, or one starting with 0, is written as [], which PDF reads as a solid line. {3,
// 2} gives dashes of 3 and gaps of 2.
void TPdfCanvas::SetDash(const std::vector<int>& Dash, int Phase) {
  PDF_OP(w.Add('['); if (!Dash.empty() && Dash[0] != 0) for (int d : Dash) w.AddWithSpace(d);
         w.Add("] ").Add(Phase).Add(" d\n");)
}

void TPdfCanvas::SetLineWidth(float Wd) { PDF_OP(w.AddWithSpace(Wd).Add("w\n");) }
void TPdfCanvas::SetMiterLimit(float M) { PDF_OP(w.AddWithSpace(M).Add("M\n");) }
void TPdfCanvas::MoveTo(float X, float Y) { PDF_OP(w.AddWithSpace(X).AddWithSpace(Y).Add("m\n");) }
void TPdfCanvas::LineTo(float X, float Y) { PDF_OP(w.AddWithSpace(X).AddWithSpace(Y).Add("l\n");) }

void TPdfCanvas::CurveToC(float X1, float Y1, float X2, float Y2, float X3, float Y3) {
  PDF_OP(w.AddWithSpace(X1).AddWithSpace(Y1).AddWithSpace(X2).AddWithSpace(Y2).AddWithSpace(X3).AddWithSpace(Y3)
             .Add("c\n");)
}

// The current point serves as the first control point.
void TPdfCanvas::CurveToV(float X2, float Y2, float X3, float Y3) {
  PDF_OP(w.AddWithSpace(X2).AddWithSpace(Y2).AddWithSpace(X3).AddWithSpace(Y3).Add("v\n");)
}

// The end point doubles as the second control point.
void TPdfCanvas::CurveToY(float X1, float Y1, float X3, float Y3) {
  PDF_OP(w.AddWithSpace(X1).AddWithSpace(Y1).AddWithSpace(X3).AddWithSpace(Y3).Add("y\n");)
}

void TPdfCanvas::Rectangle(float X, float Y, float Wd, float H) {
  PDF_OP(w.AddWithSpace(X).AddWithSpace(Y).AddWithSpace(Wd).AddWithSpace(H).Add("re\n");)
}

void TPdfCanvas::Closepath() { PDF_OP(w.Add("h\n");) }

// Ends the path without painting it, which is also what puts a preceding Clip into effect. The
// flag is set even when there is no stream.
void TPdfCanvas::NewPath() {
  FNewPath = true;
  PDF_OP(w.Add("n\n");)
}

// Among the painting operators below, the lowercase s and b forms close the subpath first, and a
// star selects the even-odd rule instead of nonzero winding.
void TPdfCanvas::Stroke() { PDF_OP(w.Add("S\n");) }
void TPdfCanvas::ClosePathStroke() { PDF_OP(w.Add("s\n");) }
void TPdfCanvas::Fill() { PDF_OP(w.Add("f\n");) }
void TPdfCanvas::EoFill() { PDF_OP(w.Add("f*\n");) }
void TPdfCanvas::FillStroke() { PDF_OP(w.Add("B\n");) }
void TPdfCanvas::ClosepathFillStroke() { PDF_OP(w.Add("b\n");) }
void TPdfCanvas::EofillStroke() { PDF_OP(w.Add("B*\n");) }
void TPdfCanvas::ClosepathEofillStroke() { PDF_OP(w.Add("b*\n");) }
// W only marks the path for clipping; the clip applies after the next painting operator or n.
void TPdfCanvas::Clip() { PDF_OP(w.Add("W\n");) }
void TPdfCanvas::EoClip() { PDF_OP(w.Add("W*\n");) }

void TPdfCanvas::SetRGBFillColor(int32_t C) { PDF_OP(w.AddColorStr(C).Add("rg\n");) }
void TPdfCanvas::SetRGBStrokeColor(int32_t C) { PDF_OP(w.AddColorStr(C).Add("RG\n");) }

void TPdfCanvas::SetCMYKFillColor(int C, int M, int Y, int K) {
  PDF_OP(w.AddWithSpace(C / 100.0).AddWithSpace(M / 100.0).AddWithSpace(Y / 100.0).AddWithSpace(K / 100.0)
             .Add("k\n");)
}

void TPdfCanvas::SetCMYKStrokeColor(int C, int M, int Y, int K) {
  PDF_OP(w.AddWithSpace(C / 100.0).AddWithSpace(M / 100.0).AddWithSpace(Y / 100.0).AddWithSpace(K / 100.0)
             .Add("K\n");)
}

// Written only on change, and the page's record is updated along with the stream; updating just
// one would make later comparisons wrong.
void TPdfCanvas::SetCharSpace(float V) {
  if (!FContents || FPage->CharSpace() == V) return;
  FPage->SetCharSpace(V);
  W().AddWithSpace(V).Add("Tc\n");
}

void TPdfCanvas::SetWordSpace(float V) {
  if (!FContents || FPage->WordSpace() == V) return;
  FPage->SetWordSpace(V);
  W().AddWithSpace(V).Add("Tw\n");
}

void TPdfCanvas::SetHorizontalScaling(float V) {
  if (!FContents || FPage->HorizontalScaling() == V) return;
  FPage->SetHorizontalScaling(V);
  // Writes the value read back from the page, so the stream matches what the page recorded.
  W().Add(static_cast<double>(FPage->HorizontalScaling())).Add(" Tz\n");
}

void TPdfCanvas::SetLeading(float V) {
  if (!FContents || FPage->Leading() == V) return;
  FPage->SetLeading(V);
  W().AddWithSpace(V).Add("TL\n");
}

// Written on every call, without comparing; the name must be a key in the page's font resources.
void TPdfCanvas::SetFontAndSize(std::string_view FontName, float Size) {
  PDF_OP(w.Add('/').Add(FontName).Add(' ').AddWithSpace(Size).Add("Tf\n");)
}

void TPdfCanvas::SetTextRenderingMode(TTextRenderingMode Mode) { PDF_OP(w.Add(static_cast<int>(Mode)).Add(" Tr\n");) }
void TPdfCanvas::SetTextRise(int16_t Rise) { PDF_OP(w.Add(static_cast<int>(Rise)).Add(" Ts\n");) }
void TPdfCanvas::BeginText() { PDF_OP(w.Add("BT\n");) }
void TPdfCanvas::EndText() { PDF_OP(w.Add("ET\n");) }

void TPdfCanvas::BeginMarkedContent(std::string_view ATag, int AMCID) {
  PDF_OP(w.Add("/").Add(ATag).Add(" <</MCID ").Add(AMCID).Add(">> BDC\n");)
  // The structure tree names the MCID: the sequence stays, even empty.
  FOpenMarks.push_back({});
}

// Notes the stream position on both sides of the opening operator, so that EndMarkedContent can
// tell whether anything was drawn in between. With type Pagination the operator takes 36 bytes:
// opened at 500, an artifact still at 536 is empty.
void TPdfCanvas::BeginArtifact(std::string_view AType) {
  PDF_OP(const int64_t before = w.Position(); w.Add("/Artifact <</Type /").Add(AType).Add(">> BDC\n");)
  FOpenMarks.push_back({FContents, before, w.Position()});
}

void TPdfCanvas::EndMarkedContent() {
  if (!FContents) return;
  TPdfWrite& w = FContents->Writer();
  TOpenMark m;
  if (!FOpenMarks.empty()) {
    m = FOpenMarks.back();
    FOpenMarks.pop_back();
  }
  // An empty artifact is taken back out entirely. If the writer cannot take it back, EMC is
  // written as usual so that the pair stays balanced.
  if (m.Contents == FContents && w.Position() == m.After && w.Unwrite(m.Before)) return;
  w.Add("EMC\n");
}
void TPdfCanvas::MoveTextPoint(float X, float Y) { PDF_OP(w.AddWithSpace(X).AddWithSpace(Y).Add("Td\n");) }

// Replaces the text matrix, unlike ConcatToCTM, which multiplies into the current one.
void TPdfCanvas::SetTextMatrix(float a, float b, float c, float d, float e, float f) {
  PDF_OP(w.AddWithSpace(a).AddWithSpace(b).AddWithSpace(c).AddWithSpace(d).AddWithSpace(e).AddWithSpace(f)
             .Add("Tm\n");)
}

void TPdfCanvas::MoveToNextLine() { PDF_OP(w.Add("T*\n");) }

void TPdfCanvas::ExecuteXObject(std::string_view Name) { PDF_OP(w.Add('/').Add(Name).Add(" Do\n");) }

// Makes the object reachable from the page's resources, once per name however often it is drawn.
// Callers run it before writing anything, so an exception here leaves no unmatched q in the
// stream.
void TPdfCanvas::DrawXObjectPrepare(std::string_view Name) {
  TPdfXObject* x = FDoc->GetXObject(Name);
  if (!x) throw EPdfInvalidValue("DrawXObject: unknown " + std::string(Name));
  auto* list = dynamic_cast<TPdfDictionary*>(FPage->GetResources("XObject"));
  if (!list) throw EPdfInvalidValue("DrawXObject: no XObject");
  if (!list->ValueByName(Name)) list->AddItem(Name, x);
  // A form brings the fonts its own resources name.
  auto* res = x->Attributes()->PdfDictionaryByName("Resources");
  auto* fonts = res ? res->PdfDictionaryByName("Font") : nullptr;
  if (fonts && FPageFontList)
    for (int i = 0; i < fonts->ItemCount(); ++i) {
      TPdfDictionaryElement* e = fonts->Items(i);
      // A font key the page already holds keeps its present entry.
      if (!FPageFontList->ValueByName(e->Key())) FPageFontList->AddItem(e->Key(), fonts->ValueByName(e->Key()));
    }
}

void TPdfCanvas::DrawXObject(float X, float Y, float Wd, float H, std::string_view Name) {
  if (!FContents) return;
  DrawXObjectPrepare(Name);
  GSave();
  // An image fills the unit square, so this matrix stretches it to Wd by H with its lower left
  // corner at X, Y.
  ConcatToCTM(Wd, 0, 0, H, X, Y, 6);
  ExecuteXObject(Name);
  GRestore();
}

void TPdfCanvas::DrawXObjectEx(float X, float Y, float Wd, float H, float ClipX, float ClipY, float ClipW,
                               float ClipH, std::string_view Name) {
  if (!FContents) return;
  DrawXObjectPrepare(Name);
  GSave();
  // The clip is set before the matrix changes, so its rectangle is in the same coordinates as X
  // and Y. GRestore lifts it again.
  Rectangle(ClipX, ClipY, ClipW, ClipH);
  Clip();
  NewPath();
  FNewPath = false;
  ConcatToCTM(Wd, 0, 0, H, X, Y, 6);
  ExecuteXObject(Name);
  GRestore();
}

// Builds the path only, as four quarter curves from the leftmost point; the caller paints it. For
// a box of 100 by 50 at the origin it starts at (0, 25), and the first curve ends at (50, 0) with
// controls near (0, 11.19) and (22.39, 0).
void TPdfCanvas::Ellipse(float X, float Y, float Wd, float H) {
  if (!FContents) return;
  float rx = Wd / 2, ry = H / 2, cx = X + rx, cy = Y + ry;
  MoveTo(X, cy);
  CurveToC(X, cy - kBezierK * ry, cx - kBezierK * rx, Y, cx, Y);
  CurveToC(cx + kBezierK * rx, Y, X + Wd, cy - kBezierK * ry, X + Wd, cy);
  CurveToC(X + Wd, cy + kBezierK * ry, cx + kBezierK * rx, Y + H, cx, Y + H);
  CurveToC(cx - kBezierK * rx, Y + H, X, cy + kBezierK * ry, X, cy);
}

// CX and CY are the full width and height of the corner ellipse, hence the halving. With X1 = 0,
// X2 = 100 and CX = 20, the first edge runs from 10 to 90. The corners must fit the rectangle, or
// the straight edges run backwards.
void TPdfCanvas::RoundRect(float X1, float Y1, float X2, float Y2, float CX, float CY) {
  if (!FContents) return;
  float a = CX / 2, b = CY / 2, ka = kBezierK * a, kb = kBezierK * b;
  MoveTo(X1 + a, Y1);
  LineTo(X2 - a, Y1);
  CurveToC(X2 - a + ka, Y1, X2, Y1 + b - kb, X2, Y1 + b);
  LineTo(X2, Y2 - b);
  CurveToC(X2, Y2 - b + kb, X2 - a + ka, Y2, X2 - a, Y2);
  LineTo(X1 + a, Y2);
  CurveToC(X1 + a - ka, Y2, X1, Y2 - b + kb, X1, Y2 - b);
  LineTo(X1, Y1 + b);
  CurveToC(X1, Y1 + b - kb, X1 + a - ka, Y1, X1 + a, Y1);
  Closepath();
}

}  // namespace qmv
