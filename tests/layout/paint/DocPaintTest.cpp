// Document painting on the recording surface: page placement, the pages a
// paint visits on screen and when printing, header and footer choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/flow/QMVPaginate.h"

using namespace qmv;
using Lines = std::vector<std::string>;

namespace {

// A document with hand-made pages on a 72-ppi recorder (points = pixels):
// paper 200 x 300, margins 20 left and right, 30 top and bottom, header and
// footer distance 10; gap between pages 10.
struct PaintedDoc {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  TQMVGDIRecorder g{72};
  std::map<TQMVLogDocEditor*, std::unique_ptr<TQMVPhyPages>> pages;
  TQMVArea view{0, 0, 399, 299};
  TQMVPaintDoc paint{&g};

  explicit PaintedDoc(int ACount) {
    g.LogQueries = false;
    doc.NewDoc();
    TQMVSEP& s = *doc.SEP();
    s.SetPageWidth(200), s.SetPageHeight(300);
    s.SetMargLeft(20), s.SetMargRight(20), s.SetMargTop(30), s.SetMargBottom(30);
    s.SetMargHeader(10), s.SetMargFooter(10);
    doc.DOP()->SetInterpageSpace(10);
    doc.DOP()->SetColor(0xFFFFFF);
    AddPages(&doc, ACount);
    paint.SetDocument(&doc);
    paint.SetScrArea(&view);
    paint.SetPagesOf([this](TQMVLogDocEditor* D) {
      auto it = pages.find(D);
      return it == pages.end() ? nullptr : it->second.get();
    });
  }
  void AddPages(TQMVLogDocEditor* D, int ACount) {
    auto& list = pages[D];
    list = std::make_unique<TQMVPhyPages>(D->SEP(), D->Type_());
    for (int i = 0; i < ACount; ++i) list->BeginPage(D->SEP(), D->Paras().First());
  }
  TQMVPhyPage& Page(int I) { return *pages[&doc]->Items(I); }
  // The page rectangles the renderer clipped to, one per rendered page part.
  Lines Clips() const { return g.LogOf("BeginClip"); }
};

TEST(DocPaint, PagesStandInACentredColumn) {
  struct Case {
    double viewWidth;
    int32_t scrollX, scrollY;
    double x1, y1Second;
  } cases[] = {
      {400, 0, 0, 100, 320},      // (400 - 200) / 2; gap, page, gap
      {400, 7, 50, 100, 270},     // scrolling down moves every page up
      {150, 30, 0, -30, 320},     // wider than the view: -ScrollX
  };
  for (const Case& c : cases) {
    PaintedDoc d(2);
    d.view.SetX2(c.viewWidth - 1);
    d.paint.SetScrollX(c.scrollX), d.paint.SetScrollY(c.scrollY);
    d.paint.CalcPagesScroll();
    TQMVPhyPage& p = d.Page(1);
    EXPECT_EQ(p.AbsX1, c.x1) << c.viewWidth;
    EXPECT_EQ(p.AbsY1, c.y1Second) << c.viewWidth;
    EXPECT_EQ(p.AbsX2 - p.AbsX1, 200);
    EXPECT_EQ(p.AbsCX1, p.AbsX1 + 20);
    EXPECT_EQ(p.AbsCY2, p.AbsY2 - 30);
  }
}

TEST(DocPaint, ScreenPaintsOnlyThePagesMeetingTheView) {
  PaintedDoc d(3);
  // Pages at y 10..310, 320..620, 630..930; the view 200..499 shows the
  // bottom of the first and the top of the second.
  d.paint.SetScrollY(200);
  d.paint.CalcPagesScroll();
  d.paint.PaintDoc(true);
  EXPECT_EQ(d.Clips(), (Lines{"BeginClip(100,-190,300,110)", "BeginClip(100,120,300,420)"}));
  // The view's background first, then each page's paper.
  EXPECT_EQ(d.g.LogOf("SetBrushColor,RectangleF"),
            (Lines{"SetBrushColor(0xAFAFAF)", "RectangleF(0,0,399,299)", "RectangleF(100,-190,300,110)",
                   "RectangleF(100,120,300,420)"}));
  EXPECT_FALSE(d.doc.Repaint());
}

TEST(DocPaint, PrintingPaintsTheRangeAtThePlaceOfTheFirstPage) {
  struct Case {
    int32_t first, last;
    size_t painted;
  } cases[] = {{2, 3, 1}, {0, 2147483647, 3}, {1, 99, 2}, {5, 9, 0}};
  for (const Case& c : cases) {
    PaintedDoc d(3);
    d.g.BeginPrint(nullptr);  // no gap between printed pages
    d.paint.CalcPagesScroll();
    d.paint.SetFirstPage(c.first), d.paint.SetLastPage(c.last);
    d.g.ClearLog();
    d.paint.PaintDoc(false);
    const Lines clips = d.Clips();
    ASSERT_EQ(clips.size(), c.painted) << c.first;
    for (const std::string& l : clips) EXPECT_EQ(l, "BeginClip(100,0,300,300)");
    // No view background when printing.
    EXPECT_TRUE(d.g.LogOf("SetBrushColor").empty());
  }
}

TEST(DocPaint, HeaderVariantPerPageIndex) {
  PaintedDoc d(3);
  TQMVLogDocEditor* def = d.doc.Headers()->AddDefault();
  TQMVLogDocEditor* first = d.doc.Headers()->AddFirst();
  for (TQMVLogDocEditor* h : {def, first}) d.AddPages(h, 1);
  d.paint.CalcPagesScroll();
  EXPECT_EQ(d.paint.GetAndUpdateHeader(0), first);
  EXPECT_EQ(d.paint.GetAndUpdateHeader(1), def);  // no even header
  EXPECT_EQ(d.paint.GetAndUpdateHeader(2), def);
  TQMVLogDocEditor* even = d.doc.Headers()->AddEven();
  d.AddPages(even, 1);
  EXPECT_EQ(d.paint.GetAndUpdateHeader(1), even);
  EXPECT_EQ(d.paint.GetAndUpdateFooter(0), nullptr);
  // Positioned on the body page: its band starts at the header distance.
  const TQMVPhyPage& hp = *d.pages[def]->Items(0);
  d.paint.GetAndUpdateHeader(2);
  EXPECT_EQ(hp.AbsY1, d.Page(2).AbsY1 + 10);
  EXPECT_EQ(hp.AbsCY1, hp.AbsY1);
  // Painting renders the header above the body text, ending one pixel below
  // the body's client top, with the body page as its owner.
  d.g.ClearLog();
  d.paint.PaintDoc(true);
  EXPECT_EQ(d.Clips().front(), "BeginClip(100,20,300,41)");
  EXPECT_EQ(d.pages[first]->OwnerPage(), &d.Page(0));
}

TEST(DocPaint, MarginGuidesAndPageColour) {
  PaintedDoc d(1);
  d.doc.DOP()->SetColor(0xFFFFE0);
  d.paint.SetShowMargins(true);
  d.paint.CalcPagesScroll();
  d.paint.PaintDoc(true);
  EXPECT_EQ(d.g.LogOf("SetPaintColor,LineF"),
            (Lines{"SetPaintColor(0xFFFFE0)", "LineF(120,10,120,310)", "LineF(280,10,280,310)", "LineF(99,40,301,40)",
                   "LineF(99,280,301,280)", "LineF(99,20,301,20)", "LineF(99,300,301,300)"}));
}

TEST(DocPaint, FootnoteAreaWithItsSeparator) {
  // The separator is 150 points long whatever the client width (160 here).
  PaintedDoc d(1);
  TQMVLogDocEditor* notes = d.doc.Footnotes();
  notes->NewDoc();
  TQMVFootnoteItem note;
  notes->Paras().First()->Runs().InsertFootnote(0)->SetFootnote(&note);
  note.SetFNotePara(notes->Paras().First());
  TQMVCharRunFootnote* mark = d.doc.Paras().First()->Runs().AddFootnote();
  mark->SetFootnote(&note);
  d.Page(0).Footnotes().push_back(mark);
  d.Page(0).SetFNotesHeight(40);
  d.AddPages(notes, 1);
  d.paint.CalcPagesScroll();
  d.paint.PaintDoc(true);
  // Client bottom 280, notes area from 240: the one-pixel line 10 below
  // its top, from the client left edge, then the notes in that area.
  EXPECT_EQ(d.g.LogOf("MoveToF,LineToF"), (Lines{"MoveToF(120,250)", "LineToF(271,250)"}));
  const Lines clips = d.Clips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[1], "BeginClip(100,240,300,310)");
}

// A portrait section followed by a landscape one: each page takes its own
// section's size and margins, on screen and when printed.
TEST(DocPaint, EachPageTakesItsOwnSectionsSize) {
  PaintedDoc d(0);
  TQMVSEP* portrait = d.doc.Paras().First()->AddSEP(d.doc.SEP(), nullptr, astNextPage);
  portrait->SetPageWidth(200), portrait->SetPageHeight(300);
  portrait->SetMargLeft(20), portrait->SetMargRight(20), portrait->SetMargTop(30), portrait->SetMargBottom(30);
  TQMVSEP& landscape = *d.doc.SEP();  // the last section is the document's own
  landscape.SetPageWidth(300), landscape.SetPageHeight(200);
  landscape.SetMargLeft(40), landscape.SetMargRight(10), landscape.SetMargTop(15), landscape.SetMargBottom(25);
  auto& list = d.pages[&d.doc];
  list = std::make_unique<TQMVPhyPages>(d.doc.SEP(), d.doc.Type_());
  list->BeginPage(portrait, d.doc.Paras().First());
  list->BeginPage(&landscape, d.doc.Paras().First());
  d.paint.CalcPagesScroll();
  const TQMVPhyPage& p0 = d.Page(0);
  const TQMVPhyPage& p1 = d.Page(1);
  EXPECT_EQ(p0.AbsX2 - p0.AbsX1, 200);
  EXPECT_EQ(p0.AbsY2 - p0.AbsY1, 300);
  EXPECT_EQ(p1.AbsX1, 50);   // (400 - 300) / 2
  EXPECT_EQ(p1.AbsY1, 320);  // below the portrait page and its gap
  EXPECT_EQ(p1.AbsX2 - p1.AbsX1, 300);
  EXPECT_EQ(p1.AbsY2 - p1.AbsY1, 200);
  EXPECT_EQ(p1.AbsCX1 - p1.AbsX1, 40);
  EXPECT_EQ(p1.AbsX2 - p1.AbsCX2, 10);
  EXPECT_EQ(p1.AbsCY1 - p1.AbsY1, 15);
  EXPECT_EQ(p1.AbsY2 - p1.AbsCY2, 25);
  d.paint.SetScrollY(0);
  d.g.ClearLog();
  d.paint.PaintDoc(true);
  EXPECT_EQ(d.Clips(), (Lines{"BeginClip(100,10,300,310)"}));  // the view shows the first page only
  d.view.SetY2(999);
  d.paint.CalcPagesScroll();
  d.g.ClearLog();
  d.paint.PaintDoc(true);
  EXPECT_EQ(d.Clips(), (Lines{"BeginClip(100,10,300,310)", "BeginClip(50,320,350,520)"}));
  // Printed one after the other at the top of the view, each its own size.
  d.g.BeginPrint(nullptr);
  d.paint.CalcPagesScroll();
  d.g.ClearLog();
  d.paint.PaintDoc(false);
  EXPECT_EQ(d.Clips(), (Lines{"BeginClip(100,0,300,300)", "BeginClip(50,0,350,200)"}));
}

// Headers run across the text width of the page they are painted on.
TEST(DocPaint, HeadersTakeTheWidthOfTheirPagesSection) {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  TQMVGDIRecorder g{72};
  g.LogQueries = false;
  doc.NewDoc();
  doc.SEP()->SetPageWidth(842), doc.SEP()->SetPageHeight(595);  // landscape last
  for (auto m : {aslMargLeft, aslMargRight}) doc.SEP()->SetLength(m, 71);
  doc.Paras().First()->Runs().Add()->SetRawText(u"portrait");
  TQMVSEP* portrait = doc.Paras().First()->AddSEP(doc.SEP(), nullptr, astNextPage);
  portrait->SetPageWidth(595), portrait->SetPageHeight(842);
  doc.AppendPara(u"landscape");
  TQMVLogDocEditor* hdr = doc.Headers()->AddDefault();
  hdr->Paras().GetParas(0)->Runs().Add()->SetRawText(u"header");
  TQMVPaginatorDoc pag{&doc, &g, nullptr};
  pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
  ASSERT_EQ(pag.Pages(&doc).Count(), 2);
  TQMVPaintDoc paint(&g);
  paint.SetDocument(&doc);
  paint.SetPagesOf([&pag](TQMVLogDocEditor* D) { return &pag.Pages(D); });
  paint.SetLayoutAt([&pag](TQMVLogDocEditor* D, double W) { pag.LayoutAtWidth(D, W); });
  TQMVArea view(0, 0, 999, 999);
  paint.SetScrArea(&view);
  g.BeginPrint(nullptr);
  paint.CalcPagesScroll();
  for (int page : {0, 1, 0}) {
    paint.SetFirstPage(page), paint.SetLastPage(page + 1);
    paint.PaintDoc(false);
    const TQMVSEP* s = pag.Pages(&doc).Items(page)->SEP();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(hdr->Paras().GetParas(0)->Rows().First()->PagWidth(), s->GetClientWidth()) << page;
  }
}

TEST(DocPaint, NothingWithoutPages) {
  PaintedDoc d(0);
  d.paint.CalcPagesScroll();
  d.paint.PaintDoc(true);
  EXPECT_TRUE(d.g.Log().empty());
}

}  // namespace

namespace {

// The editor's own selection set reaches the row printer: a selected range
// of a paginated document paints its band under the text.
TEST(DocPaint, EditorSelectionPaintsItsBand) {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  TQMVGDIRecorder g{72};
  g.LogQueries = false;
  TQMVLogPara* p = doc.AppendPara(u"abcdef");
  TQMVPaginatorDoc pag{&doc, &g, nullptr};
  pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
  TQMVPaintDoc paint(&g);
  paint.SetDocument(&doc);
  paint.SetPagesOf([&pag](TQMVLogDocEditor* D) { return &pag.Pages(D); });
  TQMVArea view(0, 0, 999, 999);
  paint.SetScrArea(&view);
  g.BeginPrint(nullptr);
  paint.CalcPagesScroll();
  g.ClearLog();
  paint.PaintDoc(false);
  const Lines unselected = g.LogOf("SetPaintColor");
  EXPECT_EQ(std::count(unselected.begin(), unselected.end(), "SetPaintColor(0x80BFFF)"), 0);
  doc.Selections().Add(p, 2, p, 4);
  g.ClearLog();
  paint.PaintDoc(false);
  const Lines log = g.LogOf("SetPaintColor,RectangleF,TextOutF");
  auto band = std::find(log.begin(), log.end(), "SetPaintColor(0x80BFFF)");
  ASSERT_NE(band, log.end()) << g.LogText();
  ASSERT_LT(band + 1, log.end());
  // Positions 2 to 4 cover "bc": 5-pixel characters after the text's x.
  EXPECT_EQ(*(band + 1), "RectangleF(278.22834645669286,74.36614173228347,288.22834645669286,80.36614173228347)");
  EXPECT_EQ((band + 2)->rfind("TextOutF(", 0), 0u);
}

}  // namespace
