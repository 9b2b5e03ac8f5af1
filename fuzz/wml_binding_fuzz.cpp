// libFuzzer entry: the WordprocessingML binding reader. The first byte picks
// the part kind; the rest is read into that part's tree, which is then
// written and read once more. Any bytes must either bind or fail with
// EQMVError.
#include <string>

#include "bindings/wordml/WmlFontTable.h"
#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "fuzz/BindRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0: BindRoundTrip<qmv::wml::TDocxDocument>(bytes); break;
    case 1: BindRoundTrip<qmv::wml::TDocxStyles>(bytes); break;
    case 2: BindRoundTrip<qmv::wml::TDocxNumbering>(bytes); break;
    case 3: BindRoundTrip<qmv::wml::TDocxFootnotes>(bytes); break;
    case 4: BindRoundTrip<qmv::wml::TDocxComments>(bytes); break;
    default: BindRoundTrip<qmv::wml::TDocxFontTable>(bytes); break;
  }
  return 0;
}
