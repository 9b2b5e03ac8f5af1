#pragma once
// A document context with one paragraph list whose iterator walks that list
// only, and a tiny script that builds a paragraph's runs: pieces separated by
// '|', "T" a tab, "B" a line break, "G" an empty graphic, "N" a note mark,
// "*x" a bold text run holding x, anything else a plain text run.

#include <memory>
#include <string>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/props/QMVCharProps.h"
#include "tests/document/RunsFixture.h"

namespace wltest {

class FlatIterator : public qmv::TQMVLogParaIterator {
 public:
  qmv::TQMVLogParas* List = nullptr;
  qmv::TQMVLogPara* FirstPara() override { return List->First(); }
  qmv::TQMVLogPara* LastPara() override { return List->Last(); }
  qmv::TQMVLogPara* NextPara(qmv::TQMVLogParaItem* AItem) override { return List->Next(AItem); }
  qmv::TQMVLogPara* PrevPara(qmv::TQMVLogParaItem* AItem) override { return List->Prev(AItem); }
};

struct ParaDoc : RunsDoc {
  FlatIterator it;
  qmv::TQMVLogParas paras{&it, &root};
  ParaDoc() {
    it.List = &paras;
    dop.SetTabWidth(36);
  }

  // A bold property list over the master record.
  std::unique_ptr<qmv::TQMVCHPX> Bold() {
    auto l = std::make_unique<qmv::TQMVCHPX>(&MasterCHP());
    l->SetBold(true);
    return l;
  }

  qmv::TQMVLogPara* Para(const std::string& AScript) {
    qmv::TQMVLogPara* p = paras.AppendPara();
    auto bold = Bold();
    size_t start = 0;
    while (!AScript.empty() && start <= AScript.size()) {
      size_t bar = AScript.find('|', start);
      std::string piece = AScript.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (piece == "T")
        p->Runs().AddTab();
      else if (piece == "B")
        p->Runs().AddBreak(qmv::acrbtLineBreak);
      else if (piece == "G")
        p->Runs().AddGraphic(std::unique_ptr<qmv::TQMVGraphicObj>());
      else if (piece == "N")
        p->Runs().AddFootnote();
      else if (!piece.empty() && piece[0] == '*')
        p->Runs().Add(bold.get())->SetRawText(qmv::U8(piece.c_str() + 1));
      else
        AddText(p->Runs(), piece.c_str());
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    return p;
  }
};

// Shape of a paragraph's runs, bold runs marked with '*'.
inline std::string PShape(const qmv::TQMVLogPara& P) {
  std::string s;
  const qmv::TQMVCharRuns& R = P.Runs();
  for (int i = 0; i < R.Count(); ++i) {
    const qmv::TQMVCharRun* r = R.Items(i);
    std::string one = Shape(R);  // cheap enough for tests; pick the i-th piece
    size_t b = 0;
    for (int k = 0; k < i; ++k) b = one.find('|', b) + 1;
    size_t e = one.find('|', b);
    if (i) s += '|';
    if (r->CHPX() && r->CHPX()->GetBold()) s += '*';
    s += one.substr(b, e == std::string::npos ? std::string::npos : e - b);
  }
  return s;
}

}  // namespace wltest
