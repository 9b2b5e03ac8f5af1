/*
 * Runs one print job on a target, page by page, and turns a page number into a file name. The job
 * opens first because its surface is known only then; pagination measures on that surface, and
 * each chosen page becomes one sheet painted in its own printing mode. The pattern helpers keep no
 * state.
 */
#include "toolkit/printing/QMVPrintTarget.h"

#include <algorithm>

#include "document/positions/QMVPhyPage.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/QMVError.h"

namespace qmv {

void TQMVPrintTarget::SetCopies(int32_t Value) {
  if (Value < 1 || Value > 999) throw EQMVError("Copies must be from 1 to 999");
  FCopies = Value;
}

int32_t QMVPrintToTarget(TQMVPrintDoc& APrint, TQMVPrintTarget& ATarget) {
  TQMVLogDocEditor* doc = APrint.Document();
  if (!doc) throw EQMVError("No document to print");
  // The painter announces no pages of its own: each one is a range of one.
  TQMVPrinter* keep = APrint.Printer();
  APrint.SetPrinter(nullptr);
  ATarget.BeginDoc();
  // The job's surface once the job is open: a target may make a new one
  // for each job.
  TQMVGDI& g = ATarget.JobSurface();
  int32_t printed = 0;
  try {
    APrint.Paginate(&g);
    TQMVPhyPages* pages = APrint.Pages();
    const int32_t count = pages ? pages->Count() : 0;
    const int32_t first = APrint.FirstPage() - 1;
    // LastPage is 1-based and inclusive, so it serves directly as the exclusive 0-based end: pages
    // 2 to 3 of 5 give first 1 and end 3, and a LastPage of 9 stops at 5.
    const int32_t end = std::min<int64_t>(APrint.LastPage(), count);
    if (first >= end) throw EQMVError("No page to print");
    for (int32_t i = first; i < end; ++i) {
      TQMVPhyPage& page = *pages->Items(i);
      ATarget.StartSheet(page.SEP() ? *page.SEP() : *doc->SEP(), i + 1);
      {
        g.BeginPrint(ATarget.Handle());
        // Its destructor also runs when painting throws, so the area is back and printing mode
        // over before EndSheet or Abort.
        struct TEnd {
          TQMVPrintDoc& P;
          TQMVGDI& G;
          ~TEnd() {
            P._RestoreArea();
            G.EndPrint();
          }
        } end{APrint, g};
        APrint._SaveArea(ATarget.PageWidth(), ATarget.PageHeight(), &g);
        APrint.PaintRange(&g, i, i + 1);
      }
      ATarget.EndSheet();
      ++printed;
    }
    ATarget.EndDoc();
  } catch (...) {
    // A second failure while aborting is swallowed, so the caller gets the first one.
    try {
      ATarget.Abort();
    } catch (...) {
    }
    APrint.SetPrinter(keep);
    doc->SetDirty(true);
    throw;
  }
  APrint.SetPrinter(keep);
  doc->SetDirty(true);
  doc->SetRepaint(true);
  return printed;
}

// "a%%d-%d" for page 7 gives "a%d-7"; a "%" before another character or at the end is copied.
std::string QMVExpandPagePattern(const std::string& APattern, int32_t APage) {
  std::string out;
  for (size_t i = 0; i < APattern.size(); ++i) {
    if (APattern[i] == '%' && i + 1 < APattern.size()) {
      if (APattern[i + 1] == 'd') {
        out += std::to_string(APage);
        ++i;
        continue;
      }
      if (APattern[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += APattern[i];
  }
  return out;
}

bool QMVPatternHasPage(const std::string& APattern) {
  for (size_t i = 0; i + 1 < APattern.size(); ++i) {
    if (APattern[i] != '%') continue;
    if (APattern[i + 1] == 'd') return true;
    // Skips the pair, so "%%d" does not count but "%%%d" does.
    if (APattern[i + 1] == '%') ++i;
  }
  return false;
}

}  // namespace qmv
