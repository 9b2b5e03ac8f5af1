// Document pagination on the fixed-metrics surface at 96 ppi: every glyph 8
// pixels wide at 12 pt, rows 18.4 pixels apart at single spacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/editor/QMVFootnotes.h"
#include "document/positions/QMVHitArea.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/flow/QMVPaginate.h"

using namespace qmv;

namespace {

// The fixed 12 pt font at 96 ppi: ascent 12.8, descent 3.2, line height
// 18.4. A row has its baseline its descent above its line height, the line
// gap above the letters: 15.2 pixels below the row's top.
constexpr float kRowBaseline = 18.4f - 3.2f;

struct PagDoc {
  TQMVLogDocEditor doc{aldtMain, nullptr, nullptr};
  TQMVGDIFixed gdi{96};
  TQMVPaginatorDoc pag{&doc, &gdi, nullptr};
  PagDoc() {
    doc.MasterCHP().Size = 12;
    // Single spacing, no space after: rows stack exactly.
    doc.MasterPAP().LineSpacing = 1;
    doc.MasterPAP().SpaceAfter = 0;
    // A small page: 400 x 300 pt with 50 pt margins, so 200 pt (266.67 px) of body.
    doc.SEP()->SetPageWidth(400);
    doc.SEP()->SetPageHeight(300);
    for (auto m : {aslMargTop, aslMargBottom, aslMargLeft, aslMargRight}) doc.SEP()->SetLength(m, 50);
    doc.SEP()->SetLength(aslMargHeader, 20);
    doc.SEP()->SetLength(aslMargFooter, 20);
  }
  void Lines(int N, const std::u16string& AText = u"line") {
    for (int i = 0; i < N; ++i) doc.AppendPara(AText);
  }
  TQMVPhyPages& Run() {
    pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
    return pag.Pages(&doc);
  }
  static std::vector<int> RowsPerPage(TQMVPhyPages& P) {
    std::vector<int> out;
    for (int i = 0; i < P.Count(); ++i) out.push_back(P.Items(i)->Rows().Count());
    return out;
  }
};

}  // namespace

TEST(Paginate, RowsFillPagesAndFlowOn) {
  // 266.67 px of body, none kept for a notes band on a page without notes:
  // 14 rows of 18.4 (257.6) fit, the 15th does not.
  PagDoc d;
  d.Lines(30);
  TQMVPhyPages& p = d.Run();
  EXPECT_EQ(PagDoc::RowsPerPage(p), (std::vector<int>{14, 14, 2}));
  // Each page restarts at y = 0: the first row's baseline is its ascent.
  EXPECT_FLOAT_EQ(p.Items(1)->Rows().Items(0)->Y(), kRowBaseline);
  EXPECT_EQ(p.Items(1)->FirstPos().Para(), d.doc.Paras().GetParas(14));
  EXPECT_EQ(p.Items(0)->LastPos().Para(), d.doc.Paras().GetParas(13));
}

TEST(Paginate, PageBreakBreaksWhereItStands) {
  struct Case {
    const char* name;
    bool first;  // the break is the paragraph's first run, else after its text
    std::vector<int> rows;
  } cases[] = {
      {"break first", true, {2, 2}},   // para 2 = [break][text]: break row stays, text moves
      {"break in the middle", false, {2, 2}},
  };
  for (const Case& c : cases) {
    PagDoc d;
    d.Lines(1);
    TQMVLogPara* p = d.doc.AppendPara();
    if (c.first) {
      p->AppendBreak(acrbtPageBreak);
      p->Runs().Add()->SetRawText(u"after");
    } else {
      p->Runs().Add()->SetRawText(u"before");
      p->AppendBreak(acrbtPageBreak);
      p->Runs().Add()->SetRawText(u"after");
    }
    d.Lines(1, u"next");
    TQMVPhyPages& pages = d.Run();
    ASSERT_EQ(pages.Count(), 2) << c.name;
    EXPECT_EQ(PagDoc::RowsPerPage(pages), c.rows) << c.name;
    EXPECT_EQ(pages.Items(1)->Rows().Items(0)->PlainText(), u"after") << c.name;
    EXPECT_FLOAT_EQ(pages.Items(1)->Rows().Items(0)->Y(), kRowBaseline) << c.name;
  }
}

// A paragraph holding only a page break, or ending with one, starts the next
// page and adds none: "A" / break / "B" is two pages. The break takes no room,
// so a page filled to its last row does not push it onto a page of its own.
TEST(Paginate, PageBreakAddsNoBlankPage) {
  struct Case {
    const char* name;
    int fill;         // rows before the break paragraph
    bool textBefore;  // the break follows text in its paragraph
  } cases[] = {
      {"break alone", 1, false},
      {"text then break", 1, true},
      {"break after a full page", 13, false},
  };
  for (const Case& c : cases) {
    PagDoc d;
    d.Lines(c.fill, u"A");
    TQMVLogPara* p = d.doc.AppendPara();
    if (c.textBefore) p->Runs().Add()->SetRawText(u"text");
    p->AppendBreak(acrbtPageBreak);
    d.Lines(1, u"B");
    TQMVPhyPages& pages = d.Run();
    ASSERT_EQ(pages.Count(), 2) << c.name;
    EXPECT_EQ(pages.Items(1)->Rows().Items(0)->PlainText(), u"B") << c.name;
    EXPECT_FLOAT_EQ(pages.Items(1)->Rows().Items(0)->Y(), kRowBaseline) << c.name;
  }
}

// Each paragraph keeps the space before and after the document gives it,
// also in a run of paragraphs of equal properties: between two of them the
// larger of the first's space after and the second's space before. Only
// paragraphs of one style where the first asks for contextual spacing have
// none between them. A page the text flowed onto starts without the space
// before; the document's first page keeps it.
TEST(Paginate, SpaceBeforeAndAfterAsGiven) {
  struct Case {
    const char* name;
    double before, after;  // points, on every paragraph
    bool contextual, otherStyle;
    float second;          // baseline of the second paragraph
  } cases[] = {
      {"after only", 0, 12, false, false, 18.4f + 16 + kRowBaseline},
      {"the larger after", 6, 12, false, false, 18.4f + 16 + kRowBaseline},
      {"the larger before", 18, 12, false, false, 18.4f + 24 + kRowBaseline},
      {"contextual, same style", 6, 12, true, false, 18.4f + kRowBaseline},
      {"contextual, other style", 6, 12, true, true, 18.4f + 16 + kRowBaseline},
  };
  for (const Case& c : cases) {
    PagDoc d;
    d.Lines(2);
    TQMVStyle* style = c.otherStyle ? d.doc.Styles()->AddStyle(astPara, u"Other", u"Other") : nullptr;
    for (int i = 0; i < 2; ++i) {
      TQMVPAPX* x = d.doc.Paras().GetParas(i)->AddPAPX();
      x->SetSpaceBefore(c.before);
      x->SetSpaceAfter(c.after);
      x->SetContextualSpacing(c.contextual);
      if (i == 1 && style) x->SetStyle(style);
    }
    d.Run();
    // The first paragraph of the document keeps its space before.
    EXPECT_FLOAT_EQ(d.doc.Paras().GetParas(0)->Rows().First()->Y(), static_cast<float>(c.before * 4 / 3 + kRowBaseline))
        << c.name;
    EXPECT_NEAR(d.doc.Paras().GetParas(1)->Rows().First()->Y() - c.before * 4 / 3, c.second, 1e-4) << c.name;
  }
  // 13 rows fill a page; the 14th paragraph starts the next at y = 0.
  PagDoc f;
  f.doc.MasterPAP().SpaceBefore = 3;
  f.Lines(14);
  TQMVPhyPages& p = f.Run();
  ASSERT_GE(p.Count(), 2);
  EXPECT_FLOAT_EQ(p.Items(1)->Rows().Items(0)->Y(), kRowBaseline);
}

// A paragraph without runs (an empty <w:p/>, the paragraph every cell must
// hold) shows no row but takes the line of its mark, with its spacing: the
// paragraph after it stands one line lower; a hidden mark takes nothing.
TEST(Paginate, ParagraphWithoutRunsTakesALine) {
  for (bool hidden : {false, true}) {
    PagDoc d;
    d.Lines(1);
    TQMVLogPara* empty = d.doc.AppendPara();
    if (hidden) empty->AddPAPX()->AddCHPX(&d.doc.MasterCHP())->SetHidden(true);
    d.Lines(1, u"next");
    d.Run();
    EXPECT_EQ(empty->Rows().Count(), 0);
    EXPECT_FLOAT_EQ(d.doc.Paras().GetParas(2)->Rows().First()->Y(), (hidden ? 18.4f : 2 * 18.4f) + kRowBaseline) << hidden;
  }
}

TEST(Paginate, EachSectionUsesItsOwnPageSize) {
  PagDoc d;
  d.Lines(3);
  // The third paragraph ends a section of tall pages (600 pt: 500 pt of body).
  TQMVLogPara* end = d.doc.Paras().GetParas(2);
  TQMVSEP* s = end->AddSEP(d.doc.SEP(), nullptr, astNextPage);
  s->SetPageHeight(600);
  d.Lines(40);
  TQMVPhyPages& p = d.Run();
  // Section 1: 3 rows on a tall page; section 2 (the document's): 14 per page.
  EXPECT_EQ(PagDoc::RowsPerPage(p), (std::vector<int>{3, 14, 14, 12}));
  EXPECT_EQ(p.Items(0)->SEP(), s);
  EXPECT_EQ(p.Items(1)->SEP(), d.doc.SEP());
  // A section that fits 36 rows: 500 pt = 666.67 px.
  PagDoc e;
  e.Lines(40);
  TQMVSEP* big = e.doc.Paras().GetParas(39)->AddSEP(e.doc.SEP(), nullptr, astNextPage);
  big->SetPageHeight(600);
  TQMVPhyPages& q = e.Run();
  EXPECT_EQ(PagDoc::RowsPerPage(q), (std::vector<int>{36, 4}));
}

TEST(Paginate, TallHeaderShrinksTheBody) {
  // The header gap is top margin - header distance = 30 pt = 40 px.
  struct Case {
    int headerRows;
    std::vector<int> rows;
    double bodyLost;  // pixels the body gives up below its margin
  } cases[] = {
      {0, {14, 14, 2}, 0},     // no header
      {1, {14, 14, 2}, 0},     // a header that fits leaves the body where the margins put it
      {4, {12, 12, 6}, 33.6},  // 73.6 px: 33.6 px of body lost
  };
  for (const Case& c : cases) {
    PagDoc d;
    d.Lines(30);
    if (c.headerRows) {
      TQMVLogDocEditor* h = d.doc.Headers()->AddDefault();
      h->Paras().GetParas(0)->Runs().Add()->SetRawText(u"h");
      for (int i = 1; i < c.headerRows; ++i) h->AppendPara(u"h");
    }
    TQMVPhyPages& pages = d.Run();
    EXPECT_EQ(PagDoc::RowsPerPage(pages), c.rows) << c.headerRows;
    EXPECT_NEAR(std::max(0.0, pages.Items(0)->HeaderExHeight()), c.bodyLost, 1e-3) << c.headerRows;
  }
}

// The document keeps its laid-out pages: the editor's page and caret-page
// accessors answer from them, a header lays out on its one page, and
// clearing the document drops pages that would name freed rows.
TEST(Paginate, DocumentOwnsItsPagesAndFindsTheCaretPage) {
  PagDoc d;
  EXPECT_EQ(d.doc.Page(), nullptr);
  EXPECT_EQ(d.doc.CaretPage(), nullptr);
  d.Lines(30);
  TQMVLogDocEditor* h = d.doc.Headers()->AddDefault();
  h->Paras().GetParas(0)->Runs().Add()->SetRawText(u"h");
  TQMVPhyPages& p = d.Run();
  ASSERT_EQ(&p, &d.doc.Pages());
  ASSERT_EQ(p.Count(), 3);
  EXPECT_EQ(d.doc.Page(), p.Items(0));
  EXPECT_EQ(h->Pages().Count(), 1);
  EXPECT_EQ(h->Page(), h->Pages().Items(0));
  struct Case {
    int para, page;
  } cases[] = {{0, 0}, {13, 0}, {14, 1}, {29, 2}};
  for (const Case& c : cases) {
    d.doc.PlaceCaret(d.doc.Paras().GetParas(c.para), 1);
    EXPECT_EQ(d.doc.CaretPage(), p.Items(c.page)) << c.para;
  }
  d.doc.Clear();
  EXPECT_EQ(d.doc.Pages().Count(), 0);
  EXPECT_EQ(d.doc.Page(), nullptr);
  EXPECT_EQ(d.doc.CaretPage(), nullptr);
}

namespace {
// A one-row footnote whose reference ends body paragraph APara.
struct Note {
  TQMVFootnoteItem item;
  TQMVCharRunFootnote* mark = nullptr;
  Note(PagDoc& D, int APara) {
    TQMVLogDocEditor* notes = D.doc.Footnotes();
    if (notes->Paras().Empty()) notes->NewDoc();
    TQMVLogPara* np = notes->Paras().Empty() ? notes->AppendPara(u"note") : notes->Paras().Last();
    if (np->PlainText().empty()) np->Runs().Add()->SetRawText(u"note");
    notes->SetDirty(true);
    np->Runs().InsertFootnote(0)->SetFootnote(&item);
    item.SetFNotePara(np);
    mark = D.doc.Paras().GetParas(APara)->Runs().AddFootnoteRef();
    mark->SetFootnote(&item);
  }
};
int PageOfRow(TQMVPhyPages& P, const TQMVPhyRow* ARow) {
  for (int i = 0; i < P.Count(); ++i)
    for (int r = 0; r < P.Items(i)->Rows().Count(); ++r)
      if (P.Items(i)->Rows().Items(r) == ARow) return i;
  return -1;
}
}  // namespace

TEST(Paginate, FootnotesLandOnThePageOfTheirReference) {
  // Tall pages (500 pt of body = 646.67 px for rows): a reference far below
  // 250 px still gets its note on its own page.
  struct Case {
    int refPara;
    std::vector<int> rows;
  } cases[] = {
      {2, {34, 6}},    // the note (18 px) and its band (20 px) cost two rows on page 1
      {30, {34, 6}},   // a reference low on the page (y = 552 px)
      {34, {34, 6}},   // the row that would fit alone moves on with its note
      {38, {36, 4}},   // on page 2: page 1 keeps no room for notes
  };
  for (const Case& c : cases) {
    PagDoc d;
    d.doc.SEP()->SetPageHeight(600);
    d.Lines(40);
    Note n(d, c.refPara);
    TQMVPhyPages& p = d.Run();
    EXPECT_EQ(PagDoc::RowsPerPage(p), c.rows) << c.refPara;
    const TQMVPhyRow* refRow = d.doc.Paras().GetParas(c.refPara)->Rows().First();
    const int on = PageOfRow(p, refRow);
    ASSERT_GE(on, 0) << c.refPara;
    ASSERT_EQ(p.Items(on)->Footnotes().size(), 1u) << c.refPara;
    EXPECT_EQ(p.Items(on)->Footnotes()[0], n.mark) << c.refPara;
    EXPECT_DOUBLE_EQ(p.Items(on)->FNotesHeight(), 38.0) << c.refPara;  // 20 + round(18.4)
    // The notes' rows start 20 px into the notes area.
    EXPECT_FLOAT_EQ(n.item.StartPara()->Rows().First()->Y(), 32.8f) << c.refPara;
  }
}

// A note taller than any page's body cannot move anywhere better: its row
// stays where it is, the note goes with it, and the text after moves on.
TEST(Paginate, NoteTallerThanTheBodyStaysWithItsReference) {
  PagDoc d;
  d.Lines(20);
  Note n(d, 2);
  TQMVLogDocEditor* notes = d.doc.Footnotes();
  for (int i = 0; i < 30; ++i) notes->AppendPara(u"more of the note");  // 31 rows: 570 px
  TQMVPhyPages& p = d.Run();
  const TQMVPhyRow* refRow = d.doc.Paras().GetParas(2)->Rows().First();
  ASSERT_EQ(PageOfRow(p, refRow), 0);
  ASSERT_EQ(p.Items(0)->Footnotes().size(), 1u);
  EXPECT_EQ(p.Items(0)->Footnotes()[0], n.mark);
  EXPECT_EQ(PagDoc::RowsPerPage(p), (std::vector<int>{3, 14, 3}));
  // The note takes what the page has left below its reference row: the
  // band of 20 px plus 266.67 - 20 - 36.8 (rows above) - 16 (the row itself).
  EXPECT_DOUBLE_EQ(p.Items(0)->FNotesHeight(), 214.0);
  int onPages = 0;
  for (int i = 0; i < p.Count(); ++i) onPages += static_cast<int>(p.Items(i)->Footnotes().size());
  EXPECT_EQ(onPages, 1);
}

// Borders stand outside the rows by their width and distance: a bordered
// paragraph's first row goes below its top border, the next paragraph below
// its bottom border. A first paragraph with contextual spacing adds no space
// after it.
TEST(Paginate, SpacingMakesRoomForBordersAndHonoursContextualSpacing) {
  PagDoc d;
  d.Lines(3);
  TQMVPAPX* box = d.doc.Paras().GetParas(1)->AddPAPX();
  box->AddBorderTop()->SetVals(1, 0, stbSingle, 4);     // 5 pt = 6.67 px
  box->AddBorderBottom()->SetVals(2, 0, stbSingle, 1);  // 3 pt = 4 px
  d.Run();
  auto y = [&](int P) { return d.doc.Paras().GetParas(P)->Rows().First()->Y(); };
  EXPECT_FLOAT_EQ(y(0), kRowBaseline);
  EXPECT_NEAR(y(1), 18.4 + 20.0 / 3 + kRowBaseline, 1e-4);
  EXPECT_NEAR(y(2), 2 * 18.4 + 20.0 / 3 + 4 + kRowBaseline, 1e-4);
  struct Case {
    bool contextual;
    float second;
  } cases[] = {{false, 18.4f + 16 + kRowBaseline}, {true, 18.4f + kRowBaseline}};
  for (const Case& c : cases) {
    PagDoc e;
    e.Lines(2);
    TQMVPAPX* first = e.doc.Paras().GetParas(0)->AddPAPX();
    first->SetSpaceAfter(12);  // 16 px
    first->SetContextualSpacing(c.contextual);
    e.Run();
    EXPECT_FLOAT_EQ(e.doc.Paras().GetParas(1)->Rows().First()->Y(), c.second) << c.contextual;
  }
}

// Paragraphs with the same borders are one bordered group: room for the
// top border above the first only, for the bottom border below the last
// only; a paragraph with other borders starts a group of its own.
TEST(Paginate, BorderGroupMakesRoomAtItsEndsOnly) {
  PagDoc d;
  d.Lines(4);
  for (int i = 0; i < 4; ++i) {
    TQMVPAPX* box = d.doc.Paras().GetParas(i)->AddPAPX();
    box->AddBorderTop()->SetVals(1, 0, stbSingle, 4);     // 5 pt = 6.67 px
    box->AddBorderBottom()->SetVals(2, 0, stbSingle, 1);  // 3 pt = 4 px
  }
  // The fourth one's top border is another colour: a new group.
  d.doc.Paras().GetParas(3)->PAPX()->GetBorderTop()->Color = 0xFF0000;
  d.Run();
  auto y = [&](int P) { return d.doc.Paras().GetParas(P)->Rows().First()->Y(); };
  EXPECT_NEAR(y(0), 20.0 / 3 + kRowBaseline, 1e-4);
  EXPECT_NEAR(y(1), 18.4 + 20.0 / 3 + kRowBaseline, 1e-4);
  EXPECT_NEAR(y(2), 2 * 18.4 + 20.0 / 3 + kRowBaseline, 1e-4);
  EXPECT_NEAR(y(3), 3 * 18.4 + 20.0 / 3 + 4 + 20.0 / 3 + kRowBaseline, 1e-4);
}

TEST(Paginate, WebLayoutNeverBreaksAPage) {
  PagDoc d;
  d.doc.DOP()->SetWebLayout(true);
  d.doc.SEP()->SetMargWeb(10);
  d.Lines(100, u"l");
  TQMVPhyPages& p = d.Run();
  EXPECT_EQ(PagDoc::RowsPerPage(p), (std::vector<int>{100}));
  // 100 rows of 18.4 px = 1840 px = 1380 pt, plus twice the web margin.
  EXPECT_NEAR(d.doc.DOP()->GetWebHeight(), 1400.0, 1e-3);
  EXPECT_FLOAT_EQ(d.doc.Paras().GetParas(99)->Rows().First()->Y(), static_cast<float>(99 * 18.4 + kRowBaseline));
}

// A run asked to stop after page N lays out exactly what a whole run puts on
// pages 1..N, and breaks no paragraph after the page it begun behind them;
// a document that counts its pages (NUMPAGES in a footer) is laid out whole.
TEST(Paginate, StopsAfterTheLastPageAskedFor) {
  // Spacing between unlike paragraphs depends on the next one's rows, so the
  // run must have broken the paragraph after the one it places.
  auto fill = [](PagDoc& D) {
    D.doc.MasterPAP().SpaceBefore = 6;
    D.doc.MasterPAP().SpaceAfter = 6;
    D.Lines(100);
    for (int i = 1; i < 100; i += 2) D.doc.Paras().GetParas(i)->PAPX()->SetOutlineLevel(1);
  };
  PagDoc whole;
  fill(whole);
  TQMVPhyPages& all = whole.Run();
  const int n = all.Count();
  ASSERT_GT(n, 4);
  struct Case {
    const char* name;
    int last;
    bool pageCount;  // a NUMPAGES field in the footer
    int pages;       // in the list after the run
    bool stopped;
  } cases[] = {
      {"first page", 1, false, 2, true},
      {"second page", 2, false, 3, true},
      {"beyond the end", n + 1, false, n, false},
      {"page count shown", 1, true, n, false},
  };
  for (const Case& c : cases) {
    PagDoc d;
    fill(d);
    if (c.pageCount) {
      TQMVLogPara* f = d.doc.Footers()->AddDefault()->Paras().GetParas(0);
      f->Runs().AddSimpleField(nullptr, new TQMVSimpleField(u"NUMPAGES", asftNumpages), true)->SetRawText(u"8");
    }
    d.pag.SetLastPage(c.last);
    TQMVPhyPages& p = d.Run();
    EXPECT_EQ(p.Count(), c.pages) << c.name;
    EXPECT_EQ(d.pag.Stopped(), c.stopped) << c.name;
    for (int i = 0; i < std::min(c.last, p.Count()); ++i) {
      TQMVPhyRowsList& got = p.Items(i)->Rows();
      TQMVPhyRowsList& want = all.Items(i)->Rows();
      ASSERT_EQ(got.Count(), want.Count()) << c.name << " page " << i + 1;
      for (int r = 0; r < got.Count(); ++r) {
        EXPECT_EQ(got.Items(r)->Para()->Index(), want.Items(r)->Para()->Index()) << c.name;
        EXPECT_FLOAT_EQ(got.Items(r)->Y(), want.Items(r)->Y()) << c.name;
      }
    }
    if (c.stopped) {
      EXPECT_EQ(d.doc.Paras().GetParas(99)->Rows().Count(), 0) << c.name;
    }
  }
}

namespace {
// Fills a cell with one paragraph per text.
void Fill(TQMVTableCell* ACell, std::initializer_list<const char16_t*> ATexts) {
  bool first = true;
  for (const char16_t* t : ATexts) {
    if (first) ACell->Paras().First()->Runs().Add()->SetRawText(t);
    else ACell->Paras().AppendPara(t);
    first = false;
  }
}
TQMVTable* AddGrid(PagDoc& D, int ACols, int ARows) {
  TQMVTable* t = D.doc.Paras().AddTable(ACols, ARows);
  for (int r = 0; r < ARows; ++r)
    for (int c = 0; c < ACols; ++c) t->GetRows(r)->Cells(c)->SetWidth(100);
  return t;
}
}  // namespace

TEST(PaginateTables, TwoByTwoWithCellMargins) {
  PagDoc d;
  d.Lines(1);
  TQMVTable* t = AddGrid(d, 2, 2);
  t->TAPX().SetCellMargLeft(6);  // 8 px
  t->TAPX().SetCellMargRight(6);
  t->TAPX().SetCellMargTop(3);  // 4 px
  t->TAPX().SetCellMargBottom(3);
  Fill(t->GetRows(0)->Cells(0), {u"a"});
  Fill(t->GetRows(0)->Cells(1), {u"b", u"c"});
  d.Lines(1, u"after");
  for (int run = 0; run < 2; ++run) {  // a second run reads back what the first stored
    d.Run();
    TQMVTableRow* r0 = t->GetRows(0);
    TQMVTableRow* r1 = t->GetRows(1);
    // The grid style's half-point top border on every row: 2/3 px.
    const float b = static_cast<float>(r0->TopBorderMaxSize(false) * 96 / 72);
    ASSERT_NEAR(b, 2.0 / 3, 1e-6);
    EXPECT_FLOAT_EQ(r0->PixY1(), 18.4f) << run;
    // Row 0: two rows of text + 4 px above and below.
    EXPECT_FLOAT_EQ(r0->PixY2(), 18.4f + b + 36.8f + 8.0f) << run;
    EXPECT_FLOAT_EQ(r1->PixY2(), 18.4f + 2 * b + 36.8f + 8.0f + 18.4f + 8.0f) << run;
    // The first cell starts its left margin before the table's x.
    EXPECT_NEAR(r0->Cells(0)->PixX1(), -8.0, 1e-6) << run;
    EXPECT_NEAR(r0->Cells(0)->PixX2(), 400.0 / 3 - 8, 1e-6) << run;
    EXPECT_NEAR(r0->Cells(1)->PixX2(), 800.0 / 3 - 8, 1e-6) << run;
    const TQMVPhyRow* a = r0->Cells(0)->Paras().First()->Rows().First();
    const TQMVPhyRow* c = r0->Cells(1)->Paras().Last()->Rows().First();
    EXPECT_FLOAT_EQ(a->Y(), 18.4f + b + 4 + kRowBaseline) << run;
    EXPECT_FLOAT_EQ(c->Y(), 18.4f + b + 4 + 18.4f + kRowBaseline) << run;
    EXPECT_NEAR(c->XOffset(), 400.0 / 3, 1e-4) << run;
    EXPECT_FLOAT_EQ(d.doc.Paras().Last()->Rows().First()->Y(), r1->PixY2() + kRowBaseline) << run;
    // The widest row in points, not pixels.
    EXPECT_DOUBLE_EQ(t->MaxWidth(), 200.0) << run;
    EXPECT_DOUBLE_EQ(r0->Cells(1)->Width(), 100.0) << run;
    // One table hit area on the page, from the table's left edge to its last row.
    TQMVHitArea* area = d.pag.Pages(&d.doc).Items(0)->HitAreas().ByPaginate().Find(ahatTable);
    ASSERT_NE(area, nullptr) << run;
    EXPECT_EQ(area->Obj(), static_cast<void*>(t)) << run;
    EXPECT_NEAR(area->X1(), -8.0f, 1e-4) << run;
    EXPECT_NEAR(area->Y1(), 18.4f, 1e-4) << run;
    EXPECT_NEAR(area->X2(), 800.0 / 3 - 8, 1e-4) << run;
    EXPECT_FLOAT_EQ(area->Y2(), r1->PixY2()) << run;
    EXPECT_EQ(area->Index2(), 1) << run;
  }
}

TEST(PaginateTables, VerticalMergeTakesTheRootsHeight) {
  // Column 0 merges three rows whose root holds five rows of text (92 px);
  // column 1 holds one row of text per row: the last row takes the rest.
  PagDoc d;
  d.Lines(1);
  TQMVTable* t = AddGrid(d, 2, 3);
  Fill(t->GetRows(0)->Cells(0), {u"1", u"2", u"3", u"4", u"5"});
  t->GetRows(0)->Cells(0)->SetMergedRoot(true);
  t->GetRows(1)->Cells(0)->SetMerged(true);
  t->GetRows(2)->Cells(0)->SetMerged(true);
  t->GetRows(2)->Cells(0)->SetMergedLast(true);
  for (int r = 0; r < 3; ++r) Fill(t->GetRows(r)->Cells(1), {u"x"});
  d.Run();
  const double b = 2.0 / 3;  // each row's top border
  EXPECT_NEAR(t->GetRows(0)->MHeight(), 69.0, 1e-4);  // 92 px in points
  EXPECT_NEAR(t->GetRows(0)->PixHeight(), b + 18.4, 1e-4);
  EXPECT_NEAR(t->GetRows(1)->PixHeight(), b + 18.4, 1e-4);
  // The merged box ends exactly where the root's content does.
  EXPECT_NEAR(t->GetRows(2)->PixY2(), 18.4 + b + 92, 1e-4);
}

TEST(PaginateTables, RowContinuesOnTheNextPage) {
  // 10 rows (184 px) leave room for four of the first cell's six rows.
  PagDoc d;
  d.Lines(10);
  TQMVTable* t = AddGrid(d, 2, 1);
  Fill(t->GetRows(0)->Cells(0), {u"1", u"2", u"3", u"4", u"5", u"6"});
  Fill(t->GetRows(0)->Cells(1), {u"x"});
  d.Lines(1, u"after");
  TQMVPhyPages& p = d.Run();
  EXPECT_EQ(PagDoc::RowsPerPage(p), (std::vector<int>{15, 3}));
  TQMVLogParas& cell0 = t->GetRows(0)->Cells(0)->Paras();
  EXPECT_EQ(PageOfRow(p, cell0.GetParas(3)->Rows().First()), 0);
  EXPECT_EQ(PageOfRow(p, cell0.GetParas(4)->Rows().First()), 1);
  EXPECT_FLOAT_EQ(cell0.GetParas(4)->Rows().First()->Y(), kRowBaseline);
  EXPECT_EQ(PageOfRow(p, t->GetRows(0)->Cells(1)->Paras().First()->Rows().First()), 0);
  // What follows the table starts below the content that moved.
  EXPECT_FLOAT_EQ(d.doc.Paras().Last()->Rows().First()->Y(), 36.8f + kRowBaseline);
}

TEST(PaginateTables, BottomAlignedCellMovesDown) {
  PagDoc d;
  TQMVTable* t = AddGrid(d, 2, 1);
  Fill(t->GetRows(0)->Cells(0), {u"1", u"2", u"3"});
  Fill(t->GetRows(0)->Cells(1), {u"x"});
  t->GetRows(0)->Cells(1)->SetAlignVert(atcavBottom);
  d.Run();
  const float top = t->GetRows(0)->PixY1();
  EXPECT_FLOAT_EQ(t->GetRows(0)->Cells(1)->Paras().First()->Rows().First()->Y(), top + 2.0f / 3 + 36.8f + kRowBaseline);
}

// A centred or right-aligned table of the body stands by its width in the
// text width (300 pt here); a left one at the indent. One wider than the
// text stands out of it on both sides, or on the left.
TEST(PaginateTables, AlignmentPlacesTheTable) {
  struct Case {
    TQMVPapTextAlign align;
    double cell;  // points, each of the two cells
    double x;     // pixels, the first cell's left edge inside its margin
  } cases[] = {{qmptaLeft, 50, 0},
               {qmptaCenter, 50, 100 * 96.0 / 72},
               {qmptaRight, 50, 200 * 96.0 / 72},
               {qmptaLeft, 200, 0},
               {qmptaCenter, 200, -50 * 96.0 / 72},
               {qmptaRight, 200, -100 * 96.0 / 72}};
  for (const Case& c : cases) {
    PagDoc d;
    TQMVTable* t = AddGrid(d, 2, 1);
    for (int i = 0; i < 2; ++i) t->GetRows(0)->Cells(i)->SetWidth(c.cell);
    t->TAPX().SetAlignment(c.align);
    d.Run();
    const double margin = t->TAPX().GetCellMargLeft() * 96 / 72;
    EXPECT_NEAR(t->GetRows(0)->Cells(0)->PixX1() + margin, c.x, 1e-3) << c.align << " " << c.cell;
  }
}

// A table belongs to the section of the paragraphs after it: a document that
// opens with a table starts on that section's page, and the paragraph ending
// the section stays with it (it was laid out in the document's own section,
// and the section's end began an extra page).
TEST(PaginateTables, TableTakesItsSection) {
  PagDoc d;
  TQMVTable* t = AddGrid(d, 1, 1);
  Fill(t->GetRows(0)->Cells(0), {u"cell"});
  d.Lines(1, u"end of section 1");
  TQMVSEP* s = d.doc.Paras().Last()->AddSEP(d.doc.SEP(), nullptr, astNextPage);
  s->SetPageHeight(600);
  d.Lines(1, u"section 2");
  ASSERT_FALSE(d.doc.Paras().IsPara(0));
  TQMVPhyPages& p = d.Run();
  EXPECT_EQ(PagDoc::RowsPerPage(p), (std::vector<int>{2, 1}));
  EXPECT_EQ(p.Items(0)->SEP(), s);
  EXPECT_EQ(p.Items(1)->SEP(), d.doc.SEP());
}

// A page break typed into a table cell, on a new paragraph of the cell,
// begins a page of the table's section in an incremental run as in a full
// one: the next section then starts a page of its own. (The incremental run
// gave the new cell paragraph the document's last section, so that section
// ran on without a new page.)
TEST(PaginateTables, PageBreakInACellRepaginatesAsAFullRun) {
  PagDoc d;
  d.Lines(1);
  TQMVTable* t = AddGrid(d, 1, 1);
  Fill(t->GetRows(0)->Cells(0), {u"cell"});
  d.Lines(1, u"end of section 1");
  TQMVSEP* s = d.doc.Paras().Last()->AddSEP(d.doc.SEP(), nullptr, astNextPage);
  d.Lines(1, u"section 2");
  d.pag.SetIncremental(true);
  ASSERT_EQ(PagDoc::RowsPerPage(d.Run()), (std::vector<int>{3, 1}));
  // The edit: a new paragraph in the cell, breaking the page after "b".
  TQMVLogPara* p = t->GetRows(0)->Cells(0)->Paras().AppendPara(u"b");
  p->AppendBreak(acrbtPageBreak);
  p->Runs().Add()->SetRawText(u"c");
  auto layout = [](TQMVPhyPages& APages) {
    std::vector<std::pair<const TQMVSEP*, std::vector<std::u16string>>> out;
    for (int i = 0; i < APages.Count(); ++i) {
      out.emplace_back(APages.Items(i)->SEP(), std::vector<std::u16string>());
      const TQMVPhyRowsList& rows = APages.Items(i)->Rows();
      for (int r = 0; r < rows.Count(); ++r) out.back().second.push_back(rows.Items(r)->PlainText());
    }
    return out;
  };
  const auto incremental = layout(d.Run());
  ASSERT_TRUE(d.pag.LastRunIncremental());
  d.pag.Invalidate();
  const auto full = layout(d.Run());
  ASSERT_FALSE(d.pag.LastRunIncremental());
  EXPECT_EQ(incremental, full);
  // line, cell, b | c, end of section 1 | section 2
  ASSERT_EQ(PagDoc::RowsPerPage(d.pag.Pages(&d.doc)), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(d.pag.Pages(&d.doc).Items(1)->SEP(), s);
  EXPECT_EQ(d.pag.Pages(&d.doc).Items(2)->SEP(), d.doc.SEP());
}
