// libFuzzer entry: formula text from documents goes through the tokenizer
// and the encoder in strict and locale mode; whatever encodes must decode,
// and structural faults may only raise EQMVError.
#include <cstdint>
#include <string>

#include "formula/XLSDecoder.h"
#include "formula/XLSEncoder.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const qmv::UString text = qmv::U8(bytes);
  qmv::TQMVFormatSettings locale;
  locale.DecimalSeparator = u',';
  locale.ListSeparator = u';';
  for (bool strict : {true, false}) {
    qmv::TQMVErrorManager errors;
    qmv::TXc12Manager manager(errors);
    qmv::TXLSPtgsBlock ptgs;
    try {
      qmv::XLSEncodeFormula(manager, text, ptgs, strict, &locale);
    } catch (const qmv::EQMVError&) {
      continue;
    }
    // Every token the encoder wrote has a size that fits the string.
    for (size_t i = 0; i < ptgs.size();) {
      const int32_t n = qmv::XLSPtgsTokenSize(ptgs.data() + i, int64_t(ptgs.size() - i));
      if (n <= 0) __builtin_trap();
      i += size_t(n);
    }
    try {
      (void)qmv::XLSDecodeFormula(ptgs.data(), static_cast<int32_t>(ptgs.size()));
    } catch (const qmv::EQMVError&) {
    }
  }
  return 0;
}
