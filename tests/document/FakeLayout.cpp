#include "tests/document/FakeLayout.h"

#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"

namespace wltest {

using namespace qmv;

namespace {
// The run holding paragraph position P, and P's 1-based index inside it.
TQMVCharRun* RunAt(const TQMVCharRuns& R, int32_t P, int32_t& AInRun) {
  for (int i = 0; i < R.Count(); ++i) {
    TQMVCharRun* cr = R.Items(i);
    if (cr->Len() > 0 && cr->StartPos() <= P && P <= cr->LastPos()) {
      AInRun = P - cr->StartPos() + 1;
      return cr;
    }
  }
  return nullptr;
}
}  // namespace

void FakeLayout::Layout(const TQMVCharRuns& ARuns, TQMVPhyRows& ARows, TQMVLogPara* APara) {
  ARows.Clear();
  const int32_t end = ARuns.EndOfParaPos();
  if (ARuns.Count() == 0) return;
  int32_t first = 1;
  do {
    TQMVPhyRow* r = ARows.Add();
    const int32_t last = std::min<int32_t>(first + CharsPerRow - 1, end - 1);  // last character
    int32_t p1 = 0, p2 = 0;
    TQMVCharRun* cr1 = first <= last ? RunAt(ARuns, first, p1) : nullptr;
    TQMVCharRun* cr2 = first <= last ? RunAt(ARuns, last, p2) : nullptr;
    if (!cr1) {  // no characters: the row stands on the first run, empty text
      cr1 = cr2 = ARuns.Items(0);
      p1 = 1;
      p2 = 0;
    }
    r->SetCR1(cr1);
    r->SetCR2(cr2);
    r->SetCRPos1(p1);
    r->SetCRPos2(p2);
    r->SetLogPos1(first);
    r->SetWidth(CharWidth * static_cast<float>(last - first + 1));
    r->SetAscent(Ascent);
    r->SetDescent(Descent);
    r->SetLineHeight(Ascent + Descent);
    r->SetColX(ColX);
    r->SetCol(0);
    r->SetY(NextTop + Ascent);
    r->SetPara(APara);
    ARows.UpdateArea();
    NextTop += Pitch();
    first = last + 1;
  } while (first < end);
  ARows.SetFirstLast();
  ARows.SetHeight(ARows.Count() * Pitch());
}

}  // namespace wltest
