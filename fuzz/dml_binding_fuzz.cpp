// libFuzzer entry: the DrawingML binding reader over a theme part, whose
// object defaults reach shape properties, geometry, effects, 3D and text
// properties. What was read is written and read once more. Any bytes must
// either bind or fail with EQMVError.
#include <string>

#include "bindings/drawingml/DmlTheme.h"
#include "fuzz/BindRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BindRoundTrip<qmv::dml::TDmlThemeDocument>(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
