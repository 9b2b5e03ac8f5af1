// libFuzzer entry for the package container: open the bytes as a DOCX package
// and read every part the relationships name. Built as a libFuzzer binary with
// -DWORDLOOM_FUZZ=ON and clang; the ordinary build replays tests/fixtures/fuzz/opc/.
#include <cstdint>
#include <string>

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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmv::TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  qmv::TOPC_DOCX opc;
  try {
    opc.OpenRead(stream);
  } catch (const qmv::EQMVError&) {
  }
  if (opc.Zip() && opc.Root()) ReadAll(opc, opc.Root());
  return 0;
}
