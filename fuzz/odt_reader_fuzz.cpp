// libFuzzer entry for the OpenDocument text importer: the bytes as a
// package, loaded into a fresh document. Built as a libFuzzer binary with
// -DWORDLOOM_FUZZ=ON and clang; the ordinary build replays
// tests/fixtures/fuzz/odt_reader/.
#include <cstdint>
#include <string>

#include "document/QMVLogEditor.h"
#include "formats/odt/QMVReadODT.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVPlatformLinux.h"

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
    qmv::TQMVReadODT reader(&doc);
    reader.LoadFromStream(stream);
    (void)doc.FileText();
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
