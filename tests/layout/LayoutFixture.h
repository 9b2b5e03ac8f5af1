#pragma once
// Line-breaking fixture: a paragraph list over a document context, laid out
// on the fixed-metrics surface at 96 ppi with a 12 pt master font, so every
// character is 8 pixels wide, ascent 12.8, descent 3.2, line height 18.4.

#include <string>
#include <vector>

#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/flow/QMVLayoutPara.h"
#include "tests/document/ParaFixture.h"

namespace wltest {

struct LayoutDoc : ParaDoc {
  qmv::TQMVGDIFixed gdi{96};
  qmv::TQMVPaginator paginator{&MasterCHP(), &styles.GetMasterPAP()};
  LayoutDoc() {
    MasterCHP().Size = 12;
    root.SetPPIX(96);
    root.SetPPIY(96);
  }
  // Lays P out for AWidth pixels.
  void Lay(qmv::TQMVLogPara* P, double AWidth) { paginator.Paginate(&gdi, P, AWidth); }
  // The text of each row; tabs as "\t", breaks as "\\n".
  static std::vector<std::string> RowTexts(const qmv::TQMVLogPara& P) {
    std::vector<std::string> out;
    for (int i = 0; i < P.Rows().Count(); ++i) {
      std::string s = qmv::ToUtf8(P.Rows().Items(i)->PlainText());
      std::string shown;
      for (char c : s) shown += c == 0 ? std::string("\\n") : std::string(1, c);
      out.push_back(shown);
    }
    return out;
  }
};

}  // namespace wltest
