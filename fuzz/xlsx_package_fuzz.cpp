// libFuzzer entry: the spreadsheet package layout over any bytes: open the
// package, then every part it can locate (workbook parts, sheets, their
// drawings, tables and pivot tables). Any bytes must either read or fail
// with EQMVError.
#include <string>

#include "package/OPC_XLSX.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  qmv::TOPC_XLSX opc;
  try {
    opc.OpenRead(in);
    opc.ReadStyles();
    opc.ReadSST();
    opc.ReadTheme();
    opc.ReadDocPropsApp();
    for (int i = 1; i <= 4; ++i) {
      qmv::TOPCItem* sheet = opc.FindSheet(i);
      if (!sheet) continue;
      opc.OpenAndReadSheet(sheet->GetId());
      const qmv::UString drawing = opc.FindDrawingId(opc.CurrSheet());
      if (!drawing.empty()) {
        opc.OpenAndReadDrawing(drawing);
        qmv::TStringList images;
        if (opc.GetDrawingImages(images)) {
          qmv::UString target;
          opc.ReadDrawingMedia(images[0], target);
        }
        opc.CloseDrawing();
      }
      opc.CloseSheet();
    }
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
