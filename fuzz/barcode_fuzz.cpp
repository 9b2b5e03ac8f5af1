// Fuzz entry of the linear barcode encoder: byte 0 picks the type, byte 1 the
// check-digit settings and the element width, the rest is the data in UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/barcode/QMVBarcode.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  qmv::TQMVBarcode b;
  b.SetType_(static_cast<qmv::TQMVBarcodeType>(data[0] % qmv::QMVBarcodeTypeCount));
  b.SetChecksum((data[1] & 1) != 0);
  b.SetCheckSumMethod((data[1] & 2) != 0 ? qmv::csmModulo10 : qmv::csmNone);
  b.SetModul((data[1] >> 2) % 40);
  b.SetText(qmv::U8(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2)));
  try {
    const qmv::UString modules = b.MakeData();
    std::vector<int32_t> lines;
    b.DoLines(modules, lines);
  } catch (const qmv::EQMVError&) {
    // abctUnknown and abctQR are refused.
  }
  return 0;
}
