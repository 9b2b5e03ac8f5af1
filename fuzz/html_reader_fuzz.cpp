// libFuzzer entry: the HTML reader loads any bytes into a document or fails
// with EQMVError; the document it makes holds valid paragraph lists.
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "formats/html/QMVReadHTML.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    qmv::QMVInstallLinuxPlatform();
    return true;
  }();
  (void)installed;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  try {
    qmv::TMemoryStream in(bytes);
    qmv::TQMVReadHTML reader(&doc);
    reader.LoadFromStream(in, false);
    (void)doc.Paras().GetPlainText();
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
