#pragma once
// What the painter tells a tagging surface about the unit it is about to
// draw: a paragraph's kind (heading, list item, plain), its place in tables,
// a picture's alternative text and box. Built from the document only; the
// surface turns the units into a structure tree.

#include "layout/surfaces/QMVGDI.h"

namespace qmv {

class TQMVLogPara;
class TQMVGraphicObj;
class TQMVCHPX;

// The mark of APara's rows in text flow AStory; ANote: the foot- or endnote
// the paragraph belongs to (null for none).
TQMVMarked QMVParagraphMark(const TQMVLogPara& APara, const void* AStory, const void* ANote = nullptr);
// The mark of APara's list label: its paragraph's mark as a label.
TQMVMarked QMVLabelMark(const TQMVLogPara& APara, const void* AStory, const void* ANote = nullptr);
// The mark of a drawing object at device box (X1, Y1)-(X2, Y2): a figure
// for a picture or for an object with alternative text, else a layout
// artifact.
TQMVMarked QMVGraphicMark(const TQMVGraphicObj& AGraphic, double X1, double Y1, double X2, double Y2);

// The language a run's text AText speaks in, as its character properties give
// it: the complex-script language of a right-to-left run, the East Asian one
// for text with East Asian characters, else the run's language; empty when
// the run names none (the document's language holds).
UString QMVRunLanguage(const TQMVCHPX* ACHPX, UStringView AText);

// Begins a marked unit on a surface and ends it on leaving the scope,
// whatever is thrown while it is drawn.
class TQMVMarkScope {
 public:
  TQMVMarkScope(TQMVGDI& AGDI, const TQMVMarked& AMark) : FGDI(AGDI) { FGDI.BeginMarked(AMark); }
  ~TQMVMarkScope() { FGDI.EndMarked(); }
  TQMVMarkScope(const TQMVMarkScope&) = delete;
  TQMVMarkScope& operator=(const TQMVMarkScope&) = delete;

 private:
  TQMVGDI& FGDI;
};

// The mark of what is no part of the text: decoration (backgrounds,
// borders, separators: amkArtifactLayout), headers and footers
// (amkArtifactPagination).
inline TQMVMarked QMVArtifact(TQMVMarkedKind AKind = amkArtifactLayout) {
  TQMVMarked m;
  m.Kind = AKind;
  return m;
}

}  // namespace qmv
