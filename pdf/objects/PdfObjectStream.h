#pragma once
// An object stream (/Type /ObjStm, PDF 1.5): the dictionaries not written
// yet when a document is finished are packed into one compressed stream; the
// cross-reference stream lists them as type 2 entries.

#include <memory>
#include <utility>
#include <vector>

#include "pdf/objects/PdfObjects.h"

namespace qmv {

class TPdfObjectStream : public TPdfXObject {
 public:
  // Registered in the document's table; "Type" "ObjStm".
  explicit TPdfObjectStream(TPdfDocument* ADoc);
  ~TPdfObjectStream() override;
  // Writes Value's body into the collected bodies; returns its index.
  int AddObject(TPdfObject* Value);
  void InternalWriteTo(TPdfWrite& W) override;
  int ObjectCount() const { return fObjectCount; }
  // Forgets the collected objects (a new save of the document).
  void Reset();

 private:
  int fObjectCount = 0;
  std::unique_ptr<class TMemoryStream> fAddingMemory;
  std::unique_ptr<TPdfWrite> fAddingStream;
  std::vector<std::pair<int, int64_t>> fObject;  // object number, offset of its body
};

}  // namespace qmv
