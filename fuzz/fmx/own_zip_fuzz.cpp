// libFuzzer entry for the second library's own ZIP adapter: the bytes opened
// as a DOCX package with AUseAlternateZip False, every named part read, then
// every entry read as a stream to its end and again after seeking back.
#include <cstdint>
#include <string>

#include "fmx/TXLSZipArchiveIntfXLS.h"
#include "package/OPC_DOCX.h"

namespace {
void ReadAll(qmv::TOPCContainer& opc, qmv::TOPCItem* item) {
  for (int i = 0; i < item->Count(); ++i) {
    qmv::TOPCItem* c = item->GetItems(i);
    if (c->FTargetMode == qmv::otmInternal && opc.Zip()->Find(c->AbsoluteTarget()) >= 0) {
      try {
        opc.ItemReadStream(c);
      } catch (const qmv::EQMVError&) {
      }
    }
    ReadAll(opc, c);
  }
}

void Drain(qmv::TStream& s) {
  char buf[4096];
  while (s.Read(buf, sizeof buf) > 0) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (qmv::QMVInstallOwnZip(), true);
  (void)installed;
  qmv::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  qmv::TOPC_DOCX opc;
  try {
    opc.OpenRead(stream, false);
  } catch (const qmv::EQMVError&) {
  }
  if (opc.Zip() && opc.Root()) ReadAll(opc, opc.Root());
  qmv::TXLSZipArchiveIntfXLS zip;
  try {
    stream.SetPosition(0);
    zip.LoadFromStream(stream);
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  for (int i = 0; i < zip.Count(); ++i) {
    try {
      auto s = zip.OpenStream(zip.Zip().GetItems(i).GetName());
      Drain(*s);
      s->Seek(s->Size() / 2, qmv::TSeekOrigin::soBeginning);
      Drain(*s);
      zip.CloseStream(std::move(s));
    } catch (const qmv::EQMVError&) {
    }
  }
  return 0;
}
