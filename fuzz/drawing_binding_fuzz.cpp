// libFuzzer entry: the drawing bindings of runs. The first byte picks the
// form: a main document part whose runs hold w:drawing, w:pict and w:object
// (read with the typed drawings installed, written and read once more), one
// w:pict / w:drawing element whose typed content is written on its own and
// read back, or a stand-alone fragment read into a picture made without an
// owner and written. Any bytes must either bind or fail with EQMVError.
#include <memory>
#include <string>

#include "bindings/drawingml/RunDrawings.h"
#include "bindings/wordml/WmlStory.h"
#include "fuzz/BindRoundTrip.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "xml/BndWriteXML.h"

namespace {

// A document element whose children are run drawings of one kind.
class TRoot : public qmv::TBNDBase {
 public:
  TRoot(qmv::TBNDDocBase* aOwner, qmv::wml::TWmlDrawingKind aKind) : TBNDBase(aOwner), FKind(aKind) {}
  TBNDBase* HandleElement(qmv::TBNDReader&) override {
    if (!FInRoot) {
      FInRoot = true;
      return this;
    }
    FItems.push_back(std::make_unique<qmv::wml::TWmlRunDrawing>(FOwner, FKind));
    return FItems.back().get();
  }
  qmv::wml::TWmlDrawingKind FKind;
  bool FInRoot = false;
  std::vector<std::unique_ptr<qmv::wml::TWmlRunDrawing>> FItems;
};

std::string ReadAndWriteTyped(const std::string& bytes, qmv::wml::TWmlDrawingKind aKind) {
  qmv::TBNDDocBase owner;
  TRoot root(&owner, aKind);
  qmv::TBNDReader reader(owner.Errors(), root);
  reader.SetNamespaced(true);
  reader.SetUnderstood({qmv::bnsW, qmv::bnsR, qmv::bnsMc, qmv::bnsO, qmv::bnsV, qmv::bnsW10, qmv::bnsWp,
                        qmv::bnsA, qmv::bnsPic});
  qmv::TMemoryStream in(bytes);
  try {
    reader.LoadFromStream(in);
  } catch (const qmv::EQMVError&) {
  }
  qmv::TMemoryStream out;
  qmv::TBndWriteXML w;
  w.SaveToStream(out);
  w.AddAttribute(u"xmlns:w", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  w.BeginTag(u"root");
  for (auto& item : root.FItems)
    if (qmv::wml::TWmlDrawingContent* c = item->Content()) {
      c->CheckAssigned();
      w.BeginTag(u"w:pict");
      c->Write(w);
      w.EndTag();
    }
  w.EndTag();
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  qmv::dml::DmlInstallRunDrawings();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: BindRoundTrip<qmv::wml::TDocxDocument>(bytes); break;
    case 3: {
      qmv::wml::TCT_Picture pict(nullptr);
      qmv::TMemoryStream in(bytes);
      try {
        pict.LoadFromStream(in);
      } catch (const qmv::EQMVError&) {
      }
      qmv::TMemoryStream out;
      qmv::TBndWriteXML w;
      w.SaveToStream(out);
      pict.CheckAssigned();
      pict.WriteElement(w, u"w:pict");
      break;
    }
    default: {
      const auto kind = data[0] % 4 == 1 ? qmv::wml::wdkPict : qmv::wml::wdkDrawing;
      const std::string first = ReadAndWriteTyped(bytes, kind);
      ReadAndWriteTyped(first, kind);  // what was written must read
      break;
    }
  }
  return 0;
}
