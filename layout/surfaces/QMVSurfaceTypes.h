#pragma once
// The foundation types the drawing surface works with: resolved fonts and the
// edit box of drawing objects, plus the classes it only passes on.

#include "foundation/QMVRenderData.h"  // TQMVFontData
#include "foundation/graphics/QMVShapePath.h"   // TQMVGrEditCoords, TQMVGraphicGrip

namespace qmv {

// Defined by the foundation; the surface only passes them on.
class TQMVSysOptions;
class TQMVBitmap;
class TQMVGraphicObj;
class TQMVGraphicPicture;
class TQMVGraphicShape;
class TQMVGraphicBarcode;
class TQMVGraphicHorizLine;
class TQMVGraphicHandle;
class TQMVGraphicHandles;

// A unit of the document's structure the painter is about to draw, for a
// surface that writes tagged output: a paragraph (a heading at levels 1-6,
// a list item's body), a list label, a figure, a link, a note's reference
// mark in the text, a run of text in a language of its own, or an artifact of
// pagination (headers, footers) or layout (backgrounds, borders,
// separators) that is no part of the text.
enum TQMVMarkedKind : uint8_t {
  amkParagraph,
  amkArtifactPagination,
  amkArtifactLayout,
  amkListLabel,
  amkFigure,
  amkLink,
  amkReference,
  amkSpan
};

// A structure element that holds paragraphs: a table, one of its rows, one
// of its cells (with its spans).
struct TQMVMarkedGroup {
  const void* Owner = nullptr;
  const char* Type = "";  // "Table", "TR", "TD", "TH" (a header row's cell)
  int32_t RowSpan = 1, ColSpan = 1;
};

struct TQMVMarked {
  TQMVMarkedKind Kind = amkParagraph;
  const void* Owner = nullptr;  // one structure element per owner (the paragraph, the picture)
  int32_t HeadingLevel = 0;     // 1..6 for a heading, else 0
  // A paragraph's text flow (body, a note, a text box): list items follow
  // one another within one flow and one cell.
  const void* Story = nullptr;
  // A list item: its level (0-8) and how its labels count ("Disc",
  // "Decimal", "LowerRoman" ...); level -1: no list.
  int32_t ListLevel = -1;
  const char* ListNumbering = "None";
  // The tables around the paragraph, outermost first; nesting deeper than
  // the array holds joins the innermost cell kept.
  static constexpr int kMaxGroups = 12;
  TQMVMarkedGroup Groups[kMaxGroups];
  int32_t GroupCount = 0;
  // A reference mark: the foot- or endnote it calls (the Note owner its
  // paragraphs are marked with).
  const void* Note = nullptr;
  // A figure's alternative text and box (device pixels); a link's text.
  UString Text;
  // The language of a span's or a link's text (a BCP 47 tag, or what the
  // file gave); empty: the document's.
  UString Lang;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

}  // namespace qmv
