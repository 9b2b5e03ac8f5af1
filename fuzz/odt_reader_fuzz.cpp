// libFuzzer entry for the OpenDocument text importer: the bytes as a
// package, loaded into a fresh document. Bytes that are no ZIP archive stand
// for the parts themselves ("content.xml" up to the first NUL, "styles.xml"
// after it) and are packed here, so that mutations reach the importer
// instead of failing the entries' checksums. Built as a libFuzzer binary with
// -DWORDLOOM_FUZZ=ON and clang; the ordinary build replays
// tests/fixtures/fuzz/odt_reader/.
#include <cstdint>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/odt/QMVReadODT.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "package/XLSZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    qmv::QMVInstallLinuxPlatform();
    return true;
  }();
  (void)installed;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.rfind("PK", 0) != 0) {
    const size_t nul = bytes.find('\0');
    qmv::TMemoryStream package;
    qmv::TXLSZipArchive zip;
    zip.OpenWrite(package);
    qmv::TMemoryStream content(bytes.substr(0, nul));
    zip.AddEntry(u"content.xml", content);
    if (nul != std::string::npos) {
      qmv::TMemoryStream styles(bytes.substr(nul + 1));
      zip.AddEntry(u"styles.xml", styles);
    }
    zip.Close();
    bytes = package.Bytes();
  }
  qmv::TMemoryStream stream(bytes);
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
