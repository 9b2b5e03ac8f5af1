// libFuzzer entry: the RTF reader must load any bytes or fail with
// EQMVError; what it loads is written as RTF, and our reader must read that
// RTF again without a fault (the writer never writes what it cannot read).
#include "document/editor/QMVLogEditor.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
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
    qmv::TQMVReadRTF reader(&doc);
    reader.LoadFromStream(in, nullptr);
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  try {
    qmv::TMemoryStream out;
    qmv::QMVWriteRtfStream(doc, out, nullptr);
    out.SetPosition(0);
    qmv::TQMVLogDocEditor again(qmv::aldtMain, &errors, nullptr);
    qmv::TQMVReadRTF reader(&again);
    reader.LoadFromStream(out, nullptr);
  } catch (const qmv::EQMVError&) {
    __builtin_trap();
  }
  return 0;
}
