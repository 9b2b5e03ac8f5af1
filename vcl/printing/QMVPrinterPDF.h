#pragma once
// The print targets over this library's PDF writer: a PDF file (the
// default printer), and a print-server queue that gets that PDF as
// application/pdf. Text stays text: the pages are painted on the PDF
// surface, one PDF page of each page's own size.
//
// The queue's job is made at BeginDoc, so a print that fails after some
// pages has a job to cancel: Abort cancels it and nothing half printed
// reaches the queue.

#include <memory>
#include <string>

#include "pdf/QMVWritePDF.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/printing/QMVCupsQueue.h"
#include "toolkit/printing/QMVPrintTarget.h"

namespace qmv {

// The pages as one PDF, handed to Deliver at EndDoc.
class TQMVPrinterPDFSheets : public TQMVPrintTarget {
 public:
  TQMVPrinterPDFSheets();
  ~TQMVPrinterPDFSheets() override;
  // The document whose information (title, author) the PDF carries.
  void SetDocument(TQMVLogDocEditor* ADoc) { FDocument = ADoc; }

  TQMVGDI& JobSurface() override;
  void StartSheet(const TQMVSEP& ASEP, int32_t APage) override;
  void BeginDoc() override;
  void EndDoc() override;
  void Abort() override;

 protected:
  // The finished PDF goes where the target sends it.
  virtual void Deliver(const std::string& APDF) = 0;

 private:
  std::unique_ptr<TQMVWritePDF> FWriter;
  TQMVLogDocEditor* FDocument = nullptr;
};

// A PDF file, written beside its target and renamed into place.
class TQMVPrinterPDFFile : public TQMVPrinterPDFSheets {
 public:
  explicit TQMVPrinterPDFFile(std::string AFileName) : FFileName(std::move(AFileName)) {}
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& V) { FFileName = V; }

 protected:
  void Deliver(const std::string& APDF) override;

 private:
  std::string FFileName;
};

// A queue of the print server by name; the PDF is sent with the title and
// the number of copies.
class TQMVPrinterCups : public TQMVPrinterPDFSheets {
 public:
  explicit TQMVPrinterCups(UString AQueue) : FQueue(std::move(AQueue)) {}
  const TQMVCupsQueue& Queue() const { return FQueue; }
  void BeginDoc() override;
  void Abort() override;

 protected:
  void Deliver(const std::string& APDF) override;

 private:
  TQMVCupsQueue FQueue;
};

// The print-setup choice as the current printer (the platform's printer
// object, TQMVPrinterVcl, prints to it from then on): a queue's name makes
// a queue of that name, with the copies chosen; an empty name goes back to
// the default target. The orientation chosen holds for either: each sheet
// takes its page's size, and a page of the other orientation is turned a
// quarter onto it. Nothing without the printer object.
// An empty name with a FileName makes a PDF file of that name the printer.
void QMVUsePrintSetup(const tk::TPrintSetup& ASetup);
// The name print setup chose (empty: the default target).
UString QMVCurrentPrinterName();

// The print dialog of a window: the printers (the current one chosen),
// copies and pages; for "PDF file" then the file's name (AProposal first).
// The choice becomes the current printer; false when either was cancelled.
bool QMVChoosePrinter(tk::TPrintSetup& ASetup, const UString& AProposal);

}  // namespace qmv
