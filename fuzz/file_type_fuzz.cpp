// libFuzzer entry for telling a format from content: any bytes give a type
// or a clean error, and the stream is left where it was.
// Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the ordinary
// build replays tests/fixtures/fuzz/file_type/ through it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "component/QMVFileFormats.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmv::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  const int64_t at = size > 2 ? 2 : 0;
  stream.SetPosition(at);
  try {
    qmv::QMVFileTypeOfContent(stream);
  } catch (const qmv::EQMVError&) {
  }
  if (stream.Position() != at) std::abort();
  return 0;
}
