// libFuzzer entry: the compound-file reader must open any bytes or fail
// with EQMVError, and every stream it lists must read or fail the same way.
#include <string>

#include "platform/io/QMVCompoundFile.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    qmv::TQMVCompoundFile file(bytes);
    for (const qmv::UString& name : file.StreamNames()) {
      try {
        (void)file.ReadStream(name);
      } catch (const qmv::EQMVError&) {
      }
    }
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
