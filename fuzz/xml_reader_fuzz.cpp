// libFuzzer entry: the XML reader, the small DOM and the HTML mode must load
// any bytes or fail with EQMVError; a node detached from a DOM must stay
// whole after the DOM (whose buffer its text came from) is gone.
#include <memory>

#include "platform/QMVError.h"
#include "xml/BndSimpleDOM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (bool html : {false, true}) {
    std::unique_ptr<qmv::TBndDOMNode> kept;
    {
      qmv::TBndSimpleDOM dom;
      qmv::TMemoryStream m(bytes);
      try {
        html ? dom.LoadFromStreamHtml(m) : dom.LoadFromStream(m);
        (void)dom.SaveToString();
      } catch (const qmv::EQMVError&) {
      }
      if (dom.Root()->Count() > 0) kept = dom.Root()->Detach(0);
    }
    if (kept) {
      qmv::TMemoryStream out;
      qmv::TBndWriteXML w;
      w.SaveToStream(out);
      kept->SaveTo(w);
    }
  }
  return 0;
}
