// Feeds arbitrary text to the VML path, value-list, handle and formula parsers
// and evaluates the result: nothing may crash, hang or throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/graphics/QMVShapeTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const qmv::UString text = qmv::U8(std::string_view(reinterpret_cast<const char*>(data), size));
  qmv::TQMVShapeTypes types;
  qmv::TQMVShapeType* t = types.Add(nullptr);
  t->SetCoordSize(u"21600,21600");
  t->Path().SetAsString(text);
  qmv::TQMVGrShapePath again;
  again.SetAsString(t->Path().AsString());
  // Each line of the input is also a formula, the whole a value list.
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\n') {
      t->AddFormula(qmv::UStringView(text).substr(start, i - start));
      start = i + 1;
    }
  }
  t->TextBoxRect().SetAsString(text);
  t->Adjust().SetAsString(text);
  qmv::TQMVGraphicHandle* h = t->Handles().Add();
  h->SetStrPosition(text);
  h->SetStrPolar(text);
  h->SetStrXRange(text);
  t->Calc(&t->Adjust());
  double x1, y1, x2, y2;
  t->CalcTextBox(nullptr, x1, y1, x2, y2);
  h->CalcPixCoords(false, 200, 100);
  h->CalcAdjustX(static_cast<int32_t>(size), 200, 21600);
  return 0;
}
