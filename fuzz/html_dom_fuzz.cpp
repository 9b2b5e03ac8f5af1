// libFuzzer entry: the HTML tree takes any bytes and either builds a tree
// or raises EQMVError (nesting beyond the bound); the tree it builds can be
// walked and dumped.
#include "formats/html/QMVHtmlDOM.h"
#include "formats/html/QMVHtmlUtils.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qmv::TQmCSS css;
  qmv::TQMVHtmlDOM dom(&css);
  try {
    dom.LoadFromBytes(bytes);
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  (void)qmv::QMVHtmlDumpTree(*dom.Root());
  (void)qmv::QMVHtmlDecodeEntities(qmv::QMVHtmlDecodeBytes(bytes, 0), true);
  return 0;
}
