/*
 * Collects the sheets of a print job in one in-memory PDF and hands the finished bytes to a
 * target, which is a file or a print queue. BeginDoc makes a fresh writer, StartSheet adds a page
 * to it, the caller paints on JobSurface, and EndDoc finishes the PDF and calls the target's
 * Deliver. StartSheet and EndDoc throw outside a job, and BeginDoc throws inside one. The free
 * functions at the end turn a print-setup choice into the current printer's target and read it
 * back.
 */
#include "vcl/printing/QMVPrinterPDF.h"

#include "toolkit/core/QMVApplication.h"

#include "vcl/controls/QMVPlatformVcl.h"

#include <algorithm>

#include "foundation/QMVFramework.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVStream.h"

namespace qmv {

TQMVPrinterPDFSheets::TQMVPrinterPDFSheets() : FWriter(std::make_unique<TQMVWritePDF>()) {}
TQMVPrinterPDFSheets::~TQMVPrinterPDFSheets() = default;

TQMVGDI& TQMVPrinterPDFSheets::JobSurface() { return FWriter->Surface(); }

void TQMVPrinterPDFSheets::BeginDoc() {
  if (FPrinting) throw EQMVError("Printing in progress");
  // Each job is a PDF of its own.
  FWriter = std::make_unique<TQMVWritePDF>();
  FWriter->SetDocument(FDocument);
  FPrinting = true;
  FAborted = false;
  FPage = 0;
}

void TQMVPrinterPDFSheets::StartSheet(const TQMVSEP& ASEP, int32_t APage) {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  FPage = APage;
  FWriter->AddSheet(ASEP, FSheetWidth, FSheetHeight, TurnsPage(ASEP.GetPageWidth(), ASEP.GetPageHeight()));
}

void TQMVPrinterPDFSheets::EndDoc() {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  TMemoryStream pdf;
  FWriter->FinishSheets(pdf);
  // Cleared before Deliver, so a delivery that throws, such as one with an empty file name, leaves
  // the printer ready for the next BeginDoc.
  FPrinting = false;
  Deliver(pdf.Bytes());
}

void TQMVPrinterPDFSheets::Abort() {
  FPrinting = false;
  FAborted = true;
  FWriter = std::make_unique<TQMVWritePDF>();
}

void TQMVPrinterPDFFile::Deliver(const std::string& APDF) {
  if (FFileName.empty()) throw EQMVError("Filename is missing");
  QMVWriteFileAtomically(FFileName, APDF);
}

void TQMVPrinterCups::BeginDoc() {
  TQMVPrinterPDFSheets::BeginDoc();
  try {
    FQueue.Begin(FTitle, FCopies, "application/pdf");
  } catch (...) {
    // Only the sheets are dropped here, because this class's own Abort would also cancel a queue
    // job that Begin failed to start.
    TQMVPrinterPDFSheets::Abort();
    throw;
  }
}

void TQMVPrinterCups::Abort() {
  TQMVPrinterPDFSheets::Abort();
  FQueue.Cancel();
}

void TQMVPrinterCups::Deliver(const std::string& APDF) { FQueue.Send(APDF); }

void QMVUsePrintSetup(const tk::TPrintSetup& ASetup) {
  auto* printer = dynamic_cast<TQMVPrinterVcl*>(G_QMVPrinter);
  if (!printer) return;
  // A queue name wins over a file name: FileName counts only while PrinterName is empty.
  if (ASetup.PrinterName.empty() && !ASetup.FileName.empty()) {
    printer->SetTarget(std::make_unique<TQMVPrinterPDFFile>(ToUtf8(ASetup.FileName)));
  } else if (ASetup.PrinterName.empty()) {
    printer->SetTarget(nullptr);
  } else {
    auto queue = std::make_unique<TQMVPrinterCups>(ASetup.PrinterName);
    queue->SetCopies(std::max(ASetup.Copies, 1));
    printer->SetTarget(std::move(queue));
  }
  printer->SetPortrait(ASetup.Portrait);
}

// The choice is applied last, so cancelling either dialog leaves the current printer as it was.
bool QMVChoosePrinter(tk::TPrintSetup& ASetup, const UString& AProposal) {
  tk::TApplication* App = tk::TApplication::Current();
  if (!App) return false;
  ASetup.PrinterName = QMVCurrentPrinterName();
  if (G_QMVPrinter) ASetup.Portrait = G_QMVPrinter->GetPortrait();
  if (!App->Services().PrintSetupDialog(ASetup)) return false;
  if (ASetup.PrinterName.empty()) {
    tk::TFileDialogRequest R;
    R.Title = u"Print to PDF file";
    R.Filter = u"PDF file (*.pdf)|*.pdf";
    R.FileName = AProposal;
    if (!App->Services().SaveFileDialog(R) || R.FileName.empty()) return false;
    ASetup.FileName = R.FileName;
  }
  QMVUsePrintSetup(ASetup);
  return true;
}

UString QMVCurrentPrinterName() {
  auto* printer = dynamic_cast<TQMVPrinterVcl*>(G_QMVPrinter);
  // A chosen PDF file fails the cast to a queue, so it gives an empty name just as the default
  // target does.
  auto* queue = printer && printer->TargetChosen() ? dynamic_cast<TQMVPrinterCups*>(&printer->Target()) : nullptr;
  return queue ? queue->Queue().Name() : UString();
}

}  // namespace qmv
