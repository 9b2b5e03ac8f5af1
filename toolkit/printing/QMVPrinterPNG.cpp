/*
 * Collects the painted pages as PNG bytes in memory and writes files only when the job ends.
 * StartSheet sizes the one shared surface and EndSheet encodes it before the next page resizes it,
 * so the two must alternate between BeginDoc and EndDoc.
 */
#include "toolkit/printing/QMVPrinterPNG.h"

#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"

namespace qmv {

TQMVPrinterPNG::TQMVPrinterPNG(std::string APattern, int32_t ADPI)
    : FPattern(std::move(APattern)), FDPI(ADPI), FGDI(ADPI) {}

TQMVPrinterPNG::~TQMVPrinterPNG() = default;

void TQMVPrinterPNG::BeginDoc() {
  if (FPrinting) throw EQMVError("Printing in progress");
  FSheets.clear();
  FPrinting = true;
  FAborted = false;
  FPage = 0;
}

void TQMVPrinterPNG::StartSheet(const TQMVSEP& ASEP, int32_t APage) {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  // One name for every page would keep only the last: refused before any
  // page is written.
  if (!FPattern.empty() && !FSheets.empty() && !QMVPatternHasPage(FPattern))
    throw EQMVError("The file name needs %d for more than one page");
  FPage = APage;
  // Adding 0.5 before the cast rounds to the nearest pixel: 2479.6 becomes 2480, where the cast
  // alone gives 2479.
  FSheetWidth = static_cast<int32_t>(FGDI.PtToPixXF(ASEP.GetPageWidth()) + 0.5);
  FSheetHeight = static_cast<int32_t>(FGDI.PtToPixYF(ASEP.GetPageHeight()) + 0.5);
  FGDI.SetSize(FSheetWidth, FSheetHeight);
}

void TQMVPrinterPNG::EndSheet() {
  TMemoryStream png;
  FGDI.SaveToPNG(png);
  FSheets.push_back({FPage, png.TakeBytes()});
}

void TQMVPrinterPNG::EndDoc() {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  FPrinting = false;
  // The sheets stay in FSheets until the next BeginDoc or an Abort clears them.
  if (FPattern.empty()) return;
  // Every page is written before any is renamed.
  TQMVOutputFileSet files;
  for (const TSheet& s : FSheets) {
    TQMVOutputFile& f = files.Add(QMVExpandPagePattern(FPattern, s.Page));
    f.Append(s.PNG);
    f.Finish();
  }
  files.Commit();
}

void TQMVPrinterPNG::Abort() {
  FPrinting = false;
  FAborted = true;
  FSheets.clear();
}

}  // namespace qmv
