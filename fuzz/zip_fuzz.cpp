// libFuzzer entry for the ZIP reader: open the bytes as an archive, read every entry.
// Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the ordinary
// build replays tests/fixtures/fuzz/zip/ through it.
#include <cstdint>
#include <string>

#include "package/XLSZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmv::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  qmv::TXLSZipArchive zip;
  zip.FLimits.MaxEntrySize = 16 << 20;  // caps on work per input
  try {
    zip.OpenRead(stream);
    char buf[65536];
    for (int i = 0; i < zip.Count(); ++i) {
      try {
        auto entry = zip.GetItems(i).CreateReadStream();
        while (entry->Read(buf, sizeof buf) > 0) {
        }
      } catch (const qmv::EQMVError&) {
      }
    }
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
