// libFuzzer entry for the plain-text importer: the bytes as a text file read
// into a document, then its text written back. Built as a libFuzzer binary
// with -DWORDLOOM_FUZZ=ON and clang; the ordinary build replays
// tests/fixtures/fuzz/text_import/.
#include <cstdint>
#include <string>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "platform/io/QMVStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  qmv::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  qmv::TQMVImportText importer(&doc);
  importer.SetMaxLines(10000);  // a cap on work per input
  // A code page from the first byte now and then, so iconv's road is taken too.
  if (size > 0 && data[0] == 0x01) importer.SetCodePage(932);
  try {
    importer.LoadFromStream(stream, false);
    (void)doc.FileText();
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
