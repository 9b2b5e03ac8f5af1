#pragma once
// TPdfPage: one page dictionary with its media box, plus the text state in
// force while content is written to it (font, size, spacings, leading,
// scaling). The canvas reads and updates that state so that it writes an
// operator only when a value changes; every page starts with a fresh state
// and no font, so the canvas sets the font again on each page.

#include <string_view>

#include "pdf/objects/PdfObjects.h"

namespace qmv {

class TPdfFont;

class TPdfPage : public TPdfDictionary {
 public:
  // With a document: media box [0 0 default width default height], on the
  // document's table and marked save-at-the-end; without: a bare dictionary.
  explicit TPdfPage(TPdfDocument* ADoc);

  int PageWidth() const { return MediaBoxValue(2); }
  virtual void SetPageWidth(int V) { SetMediaBoxValue(2, V); }
  int PageHeight() const { return MediaBoxValue(3); }
  virtual void SetPageHeight(int V) { SetMediaBoxValue(3, V); }
  bool PageLandscape() const { return PageWidth() > PageHeight(); }
  void SetPageLandscape(bool V);
  // The entry Name of "Resources" (nullptr when either is missing).
  TPdfObject* GetResources(std::string_view Name) const;

  float WordSpace() const { return FWordSpace; }
  void SetWordSpace(float V);  // 0 or more, else "SetWordSpace"
  float CharSpace() const { return FCharSpace; }
  void SetCharSpace(float V);  // -30..300, else "SetCharSpace"
  float FontSize() const { return FFontSize; }
  void SetFontSize(float V);  // 0..2000, else "SetFontSize"
  float Leading() const { return FLeading; }
  void SetLeading(float V);  // 0..300, else "SetLeading"
  float HorizontalScaling() const { return FHorizontalScaling; }
  void SetHorizontalScaling(float V);  // clamped to 10..300
  TPdfFont* Font() const { return FFont; }
  void SetFont(TPdfFont* F) { FFont = F; }

  // The text state as a whole, for q/Q: restored exactly as it was saved.
  struct TTextState {
    TPdfFont* Font;
    float FontSize, WordSpace, CharSpace, Leading, HorizontalScaling;
  };
  TTextState TextState() const { return {FFont, FFontSize, FWordSpace, FCharSpace, FLeading, FHorizontalScaling}; }
  void SetTextState(const TTextState& S) {
    FFont = S.Font;
    FFontSize = S.FontSize;
    FWordSpace = S.WordSpace;
    FCharSpace = S.CharSpace;
    FLeading = S.Leading;
    FHorizontalScaling = S.HorizontalScaling;
  }

  // Width in points of a WinAnsi string at the current font and size.
  float TextWidth(std::string_view Text) const;
  // How many characters of Text fit into Width points (0 when not even the first).
  int MeasureText(std::string_view Text, float Width) const;
  TPdfDocument* Doc() const { return fDoc; }

 private:
  float CharWidth(std::string_view Text, size_t i) const;
  int MediaBoxValue(int i) const;
  void SetMediaBoxValue(int i, int V);
  TPdfDocument* fDoc;
  TPdfArray* FMediaBox = nullptr;  // owned by the dictionary
  float FWordSpace = 0, FCharSpace = 0, FFontSize = 0;
  TPdfFont* FFont = nullptr;
  float FLeading = 0, FHorizontalScaling = 0;
};

}  // namespace qmv
