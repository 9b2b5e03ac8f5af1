#pragma once
// Where printed pages go: a printer whose job is painted one page at a
// time onto the target's own surface, each page on a sheet of that page's
// own size. The PNG pages and the PDF file are such targets; a queue of
// the print server takes the finished bytes of one (QMVCupsQueue.h).
//
// One road: QMVPrintToTarget paginates the document for the target's
// surface and paints the chosen pages, so the print component, "wordloom
// print" and "wordloom render" all print the same way.

#include <cstdint>
#include <string>

#include "foundation/QMVFramework.h"
#include "layout/paint/QMVPrintDoc.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVSEP;
class TQMVGDI;

class TQMVPrintTarget : public TQMVPrinter {
 public:
  // The surface the pages are painted on (the target's own).
  virtual TQMVGDI& JobSurface() = 0;
  // Before a page is painted: the sheet takes the section's page size.
  // APage is the document's page number (1-based).
  virtual void StartSheet(const TQMVSEP& ASEP, int32_t APage) = 0;
  // After the page is painted.
  virtual void EndSheet() {}

  // The sheet in device pixels; the setters change nothing (each sheet
  // takes its page's size).
  int32_t GetPageHeight() override { return FSheetHeight; }
  int32_t GetPageWidth() override { return FSheetWidth; }
  int32_t GetPageNumber() override { return FPage; }
  // The orientation chosen (print setup); until one is, the sheet's own.
  // A target that can turns each page that disagrees with the choice a
  // quarter onto its sheet (TurnsPage).
  bool GetPortrait() override { return FOrientation ? FOrientation == 1 : FSheetHeight >= FSheetWidth; }
  void SetPortrait(bool Value) override { FOrientation = Value ? 1 : 2; }
  bool TurnsPage(double AWidth, double AHeight) const {
    return FOrientation && (AHeight >= AWidth) != (FOrientation == 1);
  }
  UString GetTitle() override { return FTitle; }
  void SetPageHeight(int32_t) override {}
  void SetPageNumber(int32_t) override {}
  void SetPageWidth(int32_t) override {}
  void SetTitle(const UString& Value) override { FTitle = Value; }
  // Sheets are started by StartSheet: the road paints one page at a time.
  void NewPage(TQMVSEP*) override {}
  void Refresh() override {}
  bool Aborted() override { return FAborted; }
  int32_t Copies() override { return FCopies; }
  // 1 to 999.
  void SetCopies(int32_t Value);
  int32_t _Count() override { return 1; }
  const TStringList& Fonts() override { return FFonts; }
  bool Printing() override { return FPrinting; }
  void* Handle() override { return &JobSurface(); }

 protected:
  int32_t FSheetWidth = 0, FSheetHeight = 0, FPage = 0;
  int32_t FCopies = 1;
  int FOrientation = 0;  // 0 none chosen, 1 portrait, 2 landscape
  UString FTitle;
  bool FPrinting = false, FAborted = false;
  TStringList FFonts;
};

// Prints the pages APrint.FirstPage() to APrint.LastPage() (clamped to the
// document) of APrint's document on ATarget: BeginDoc, one sheet a page,
// EndDoc. A failure aborts the target's job, so nothing half printed is
// kept, and passes on. The document is left dirty (its screen layout is
// made again). Returns the number of pages printed; raises "No page to
// print" when the range holds none.
int32_t QMVPrintToTarget(TQMVPrintDoc& APrint, TQMVPrintTarget& ATarget);

// A file name for page APage: "%d" becomes the number and "%%" a single
// "%"; nothing else is special (the pattern never reaches a formatter).
std::string QMVExpandPagePattern(const std::string& APattern, int32_t APage);
// True when the pattern holds "%d" (not the second half of "%%d").
bool QMVPatternHasPage(const std::string& APattern);

}  // namespace qmv
