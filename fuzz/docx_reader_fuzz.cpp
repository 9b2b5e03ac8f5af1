// libFuzzer entry for the DOCX reader: the bytes as a package, loaded into a
// fresh document with the platform's picture classes installed; what loads
// is saved and loaded again, so the writer meets every model the reader makes. Built as a
// libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the ordinary build
// replays tests/fixtures/fuzz/docx_reader/.
#include <cstdint>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    qmv::QMVInstallLinuxPlatform();
    return true;
  }();
  (void)installed;
  qmv::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  try {
    qmv::TQMVReadDOCX reader(&doc);
    reader.LoadFromStream(stream);
    (void)doc.FileText();
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  qmv::TMemoryStream saved;
  qmv::TQMVWriteDOCX(&doc).SaveToStream(saved);  // a model the reader made always saves
  saved.SetPosition(0);
  qmv::TQMVErrorManager errors2;
  qmv::TQMVLogDocEditor again(qmv::aldtMain, &errors2, nullptr);
  qmv::TQMVReadDOCX(&again).LoadFromStream(saved);  // and what we write always loads
  return 0;
}
