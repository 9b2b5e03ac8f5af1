#pragma once
// wordloom.Document: one document component behind a Python object. The
// library's work (loading, laying out, painting, saving) runs without the
// GIL, so threads convert side by side; a document belongs to one thread
// at a time, and a second thread that reaches it while it works is refused.

#include <pybind11/pybind11.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/QMVWordloom.h"

namespace wordloom::python {

class TPyDocument {
 public:
  TPyDocument();
  // A view of AOutput, which AOwner keeps (a report's output document).
  TPyDocument(std::shared_ptr<void> AOwner, qmv::TWordloom& AOutput);
  ~TPyDocument();
  TPyDocument(const TPyDocument&) = delete;
  TPyDocument& operator=(const TPyDocument&) = delete;

  // A path (str or os.PathLike), bytes-like data or a binary file object.
  static std::unique_ptr<TPyDocument> Open(pybind11::object ASource, std::optional<std::string> AFormat,
                                           pybind11::object APassword, pybind11::object APasswordFile);

  pybind11::str Text();
  // The number of pages for PDF, else None.
  pybind11::object Save(const std::string& APath, std::optional<std::string> AFormat, const pybind11::kwargs& AOptions);
  pybind11::bytes ToBytes(const std::string& AFormat, const pybind11::kwargs& AOptions);
  int PageCount();
  pybind11::bytes RenderPage(int APage, int ADpi);
  pybind11::dict Info();
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  std::string Format() const;

  // Held while a call works on the document; refuses a second holder.
  class TBusy {
   public:
    explicit TBusy(TPyDocument& ADoc);
    ~TBusy() { FDoc.FBusy.store(false); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

   private:
    TPyDocument& FDoc;
  };

 private:
  struct TSaveOptions;
  // Reads AOptions for a file of AType into AOut; raises on an option that does not apply.
  void ParseOptions(qmv::TQMVFileType AType, const pybind11::kwargs& AOptions, TSaveOptions& AOut) const;
  void ParseOptionsOf(qmv::TQMVFileType AType, const pybind11::kwargs& AOptions, TSaveOptions& AOut) const;
  // Writes the document as AType into AStream (a file of AFiles when given);
  // the pages written for PDF, else -1.
  int Write(qmv::TQMVFileType AType, TSaveOptions& AOptions, qmv::TStream& AStream, qmv::TQMVOutputFileSet* AFiles,
             qmv::TQMVOutputFile* AFile);

  // The pages at 96 dpi, counted on first need (the caller holds TBusy).
  int CountPages();

  std::unique_ptr<qmv::TWordloom> FOwned;
  std::shared_ptr<void> FOwner;
  qmv::TWordloom* FW;
  qmv::TQMVFileType FType = qmv::aftUnknown;
  std::vector<std::string> FWarnings;
  int FPageCount = -1;  // laid out once: the document is never edited here
  std::atomic<bool> FBusy{false};
};

}  // namespace wordloom::python
