// A page rendered on the recording surface: the order of the layers inside the clip.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/positions/QMVPhyPage.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/paint/QMVPageRender.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;
using Lines = std::vector<std::string>;

namespace {

// Stacks the laid-out rows of some paragraphs on a hand-placed page, renders it and checks the
// recorder's log for the order of clip, paragraph background and text.
struct PageDoc : wltest::LayoutDoc {
  TQMVGDIRecorder g;
  TQMVPhyPages pages{&sep, aldtMain};
  TQMVPhyPage* page = nullptr;
  PageDoc() {
    g.LogQueries = false;
    pages.BeginPages(400, false);
  }
  // Lays the paragraphs out one below the other on one page.
  void Place(std::initializer_list<TQMVLogPara*> AParas) {
    // The list must not be empty: its first paragraph opens the page and its last one closes it.
    page = pages.BeginPage(&sep, *AParas.begin());
    page->AbsX1 = 0, page->AbsY1 = 0, page->AbsX2 = 500, page->AbsY2 = 700;
    // The client area is 450 - 50 = 400 wide, the width the paragraphs are laid out at below.
    page->AbsCX1 = 50, page->AbsCY1 = 50, page->AbsCX2 = 450, page->AbsCY2 = 650;
    float y = 0;
    for (TQMVLogPara* p : AParas) {
      Lay(p, 400);
      for (int i = 0; i < p->Rows().Count(); ++i) {
        TQMVPhyRow* r = p->Rows().Items(i);
        // A row's Y is its baseline, counted from the client top: with ascent 12.8 and descent 3.2
        // the two rows get 12.8 and 28.8.
        y += r->Ascent();
        r->SetY(y);
        y += r->Descent();
        page->Rows().Add(r);
      }
    }
    TQMVLogPara* last = *(AParas.end() - 1);
    page->LastPos().AssignRow(last, last->Rows().Count() - 1);
  }
};

TEST(PageRender, LayersInOrderInsideTheClip) {
  PageDoc d;
  TQMVLogPara* a = d.Para("one");
  TQMVLogPara* b = d.Para("two");
  b->AddPAPX()->SetColor(0x00FF00);
  d.Place({a, b});
  TQMVTextRender r(&d.g, &d.dop, nullptr);
  r.Render(nullptr, 50, 50, 650, d.page);
  // Only the coloured paragraph gets a rectangle, before its text so as not to cover it; it spans
  // 78.8 - 12.8 to 78.8 + 3.2.
  EXPECT_EQ(d.g.LogOf("BeginClip,EndClip,TextOutF,RectangleF"),
            (Lines{"BeginClip(0,0,500,700)", "TextOutF(50,62.80000019073486,\"one\")",
                   "RectangleF(50,65.99999904632568,450,81.99999928474426)", "TextOutF(50,78.79999923706055,\"two\")", "EndClip()"}));
}

}  // namespace
