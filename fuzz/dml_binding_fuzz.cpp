// libFuzzer entry: the DrawingML binding reader over a theme part, whose
// object defaults reach shape properties, geometry, effects, 3D and text
// properties. What was read is written and read once more. Any bytes must
// either bind or fail with EQMVError.
#include <string>

#include "bindings/drawingml/DmlTheme.h"
#include "platform/QMVError.h"
#include "platform/QMVStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qmv::dml::TDmlThemeDocument doc;
  qmv::TMemoryStream in(bytes);
  try {
    doc.LoadFromStream(in);
  } catch (const qmv::EQMVError&) {
  }
  qmv::TMemoryStream out;
  doc.SaveToStream(out);
  qmv::dml::TDmlThemeDocument again;
  qmv::TMemoryStream back(out.Bytes());
  again.LoadFromStream(back);  // what was written must read
  return 0;
}
