#pragma once
// Shared by the metafile fuzz targets: an EMF replayed into a PDF page, whose
// content must come out balanced (every "q" closed by its "Q"), and onto the
// raster surface, whose cairo context must still draw afterwards (a context
// in an error state blanks every later picture); aborts otherwise, so
// libFuzzer keeps the input.
#include <cstdlib>
#include <string>
#include <string_view>

#include "layout/surfaces/QMVEmfCairo.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfMetafile.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/QMVError.h"

inline void ReplayIntoBalancedPage(std::string_view AEmf) {
  qmv::TPdfDocument doc;
  doc.SetCompressionMethod(qmv::cmNone);
  doc.AddPage();
  try {
    qmv::PdfRenderMetaFile(*doc.Canvas(), AEmf, qmv::PdfBox(0, 800, 500, 400));
  } catch (const qmv::EQMVError&) {
  }
  const std::string content = doc.Canvas()->Contents()->Writer().ToPDFString();
  int depth = 0;
  for (size_t i = 0; i + 1 < content.size(); ++i) {
    if ((i == 0 || content[i - 1] == '\n') && content[i + 1] == '\n') {
      if (content[i] == 'q') ++depth;
      if (content[i] == 'Q' && --depth < 0) std::abort();
    }
  }
  if (depth != 0) std::abort();
}

inline void ReplayOntoRaster(std::string_view AEmf) {
  static qmv::TQMVGDIWin surface;  // its fonts stay open from input to input
  surface.SetSize(96, 64);
  try {
    qmv::QMVDrawMetafileCairo(surface.Context(), surface.FontCache(), AEmf, false, 0, 0, 96, 64);
  } catch (const qmv::EQMVError&) {
  }
  // A filled square after it is still drawn.
  surface.SetPaintColor(0xFF0000);
  surface.RectangleF(0, 0, 7, 7);
  if ((surface.Pixel(3, 3) & 0xFFFFFF) != 0xFF0000) std::abort();
}
