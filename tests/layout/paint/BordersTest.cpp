// Paragraph shading and borders, cell fills, borders and grid lines on the
// recording surface (96 ppi).
#include <gtest/gtest.h>

#include "document/tables/QMVTable.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/paint/QMVPageRender.h"
#include "tests/document/TableFixture.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;
using Lines = std::vector<std::string>;

namespace {

struct BorderDoc : wltest::LayoutDoc {
  TQMVGDIRecorder g;
  TQMVTextRender r{&g, &dop, nullptr};
  BorderDoc() { g.LogQueries = false; }
  TQMVLogPara* Laid(const char* AText) {
    TQMVLogPara* p = Para(AText);
    Lay(p, 400);
    return p;
  }
};

// Left border 1 pt wide, 4 pt from the text, left indent 36 pt: the band's
// left edge at 48 - 5.33 - 1.33 = 41.33 pixels, growing right; the same
// whether the paragraph or its style gives the indent (the rows stand there).
TEST(ParaBorders, LeftBorderStandsOffTheIndent) {
  for (const bool fromStyle : {false, true}) {
    BorderDoc d;
    TQMVLogPara* p = d.Para("text");
    TQMVPAPX* own = p->AddPAPX();
    if (fromStyle) {
      TQMVStyle* style = d.styles.AddStyle(astPara, u"Indented", u"Indented");
      style->GetPAPX()->SetIndentLeft(36);
      own->SetStyle(style);
    } else {
      own->SetIndentLeft(36);
    }
    own->AddBorderLeft()->SetVals(1, 0xFF0000, stbSingle, 4);
    d.Lay(p, 400);
    d.r.PaintParaBorders(p, 0, 10, 300, 40);
    EXPECT_EQ(d.g.Log(), (Lines{"SetPaintColor(0xFF0000)", "RectangleF(41,10,43,40)"})) << fromStyle;
  }
}

// Two shaded paragraphs make one band; a bottom border ends the band, so
// the next one starts at its own top.
TEST(ParaBorders, ShadingContinuesUntilABorder) {
  BorderDoc d;
  TQMVLogPara* a = d.Para("a");
  TQMVLogPara* b = d.Para("b");
  for (TQMVLogPara* p : {a, b}) {
    p->AddPAPX()->SetColor(0x00FF00);
    d.Lay(p, 400);
  }
  d.r.PaintParaBorders(a, 0, 10, 100, 30);
  d.r.PaintParaBorders(b, 0, 31, 100, 50);
  EXPECT_EQ(d.g.LogOf("RectangleF"), (Lines{"RectangleF(0,10,100,30)", "RectangleF(0,31,100,50)"}));
  a->PAPX()->AddBorderBottom()->SetVals(1, 0, stbSingle, 0);
  d.Lay(a, 400);
  d.g.ClearLog();
  d.r.SetLastParaY2(0);
  d.r.PaintParaBorders(a, 0, 10, 100, 30);
  d.r.PaintParaBorders(b, 0, 40, 100, 50);
  EXPECT_EQ(d.g.LogOf("RectangleF")[2], "RectangleF(0,40,100,50)");
}

// Two paragraphs of one border group without space after, the second's rows
// starting below the first's (the leading between them): its side line starts where the
// first's ended, so the group's side runs on without a gap. A paragraph
// outside the group starts its line at its own top.
TEST(ParaBorders, SideLinesOfAGroupRunOn) {
  BorderDoc d;
  TQMVLogPara* a = d.Para("a");
  TQMVLogPara* b = d.Para("b");
  TQMVLogPara* c = d.Para("c");
  for (TQMVLogPara* p : {a, b, c}) {
    p->AddPAPX()->AddBorderLeft()->SetVals(3, 0, stbSingle, 0);
    p->PAPX()->SetSpaceAfter(0);
    if (p == c) p->PAPX()->SetIndentLeft(36);
    d.Lay(p, 400);
  }
  d.r.PaintParaBorders(a, 0, 10, 100, 30);
  d.r.PaintParaBorders(b, 0, 33, 100, 50);
  d.r.PaintParaBorders(c, 0, 53, 100, 70);
  EXPECT_EQ(d.g.LogOf("RectangleF"),
            (Lines{"RectangleF(-4,10,0,30)", "RectangleF(-4,30,0,50)", "RectangleF(44,53,48,70)"}));
}

TEST(ParaBorders, UndecoratedParagraphPaintsNothing) {
  BorderDoc d;
  TQMVLogPara* p = d.Laid("plain");
  d.r.SetupPAPX(p, 0, 20);
  EXPECT_EQ(d.g.Log(), (Lines{"SetPaintColor(0xFFFFFF)"}));
  EXPECT_EQ(d.r.LastParaY2(), 0);
}

// A vertical merge of three cells: top border on the first, bottom border
// on the last, fill on the first only.
TEST(CellBorders, VerticalMergeDrawsTheGroupOnce) {
  BorderDoc d;
  TQMVTable* t = wltest::TextTable(d.paras, {{"a"}, {"b"}, {"c"}});
  const TQMVTableCellFlags flags[] = {atcfMergedRoot, atcfMerged, static_cast<TQMVTableCellFlags>(atcfMerged | atcfMergedLast)};
  for (int i = 0; i < 3; ++i) {
    TQMVTableCell* c = t->GetRows(i)->Cells(0);
    c->SetFlags(flags[i]);
    c->SetFillColor(0x00FF00);
    c->Props().AddBorderTop()->SetVals(2.25, 0x0000FF, stbSingle, 0);
    c->Props().AddBorderBottom()->SetVals(2.25, 0xFF0000, stbSingle, 0);
  }
  std::vector<Lines> logs;
  for (int i = 0; i < 3; ++i) {
    d.g.ClearLog();
    d.r.DoCellBorders2(10, 10 + 20 * i, 110, 30 + 20 * i, t->GetRows(i)->Cells(0));
    logs.push_back(d.g.Log());
  }
  EXPECT_EQ(logs[0], (Lines{"SetPaintColor(0x00FF00)", "RectangleF(11,12,109,29)", "SetPaintColor(0x0000FF)",
                            "RectangleF(11,10,110,13)"}));
  EXPECT_EQ(logs[1], Lines{});
  EXPECT_EQ(logs[2], (Lines{"SetPaintColor(0xFF0000)", "RectangleF(11,70,110,73)"}));
}

// A cell without a fill of its own takes its table style's: the style's
// cells, then the conditional format of its part (the first row here), the
// later winning; a fill of its own wins over both.
TEST(CellBorders, FillFromTheTableStyle) {
  BorderDoc d;
  TQMVTable* t = wltest::TextTable(d.paras, {{"head"}, {"body"}, {"own"}});
  TQMVTableStyle* style = d.styles.AddTable(u"Striped", u"Striped");
  style->AddCellProps()->SetFillColor(0x0000FF);
  TQMVTableStyleProp* first = style->AddProps()->Add();
  first->Type_ = atsptFirstRow;
  first->AddCellProps()->SetFillColor(0x000000);
  t->TAPX().SetStyle(style);
  t->TAPX().SetLook(0x0020);  // first row on, bands off
  t->GetRows(2)->Cells(0)->SetFillColor(0x00FF00);
  std::vector<std::string> fills;
  for (int i = 0; i < 3; ++i) {
    d.g.ClearLog();
    d.r.DoCellBorders2(10, 10 + 20 * i, 110, 30 + 20 * i, t->GetRows(i)->Cells(0));
    fills.push_back(d.g.Log().empty() ? "" : d.g.Log()[0]);
  }
  EXPECT_EQ(fills, (Lines{"SetPaintColor(0x000000)", "SetPaintColor(0x0000FF)", "SetPaintColor(0x00FF00)"}));
}

TEST(CellBorders, SelectionFillAndGridOnScreenOnly) {
  BorderDoc d;
  d.dop.SetShowTableOutline(true);
  TQMVTable* t = wltest::TextTable(d.paras, {{"a", "b"}});
  TQMVTableCell* c = t->GetRows(0)->Cells(1);
  c->SetFillColor(0x00FF00);
  c->SetFlags(atcfSelected);
  d.r.DoCellBorders2(110, 10, 210, 30, c);
  EXPECT_EQ(d.g.Log(), (Lines{"SetPaintColor(0x70AFEF)", "RectangleF(111,10,209,29)", "SetPenWidthF(1)",
                              "SetPenDotted(true)", "SetPenColor(0x5589F1)", "MoveToF(110,10)", "LineToF(211,10)",
                              "MoveToF(110,30)", "LineToF(211,30)", "LineF(210,10,210,30)",
                              "SetPenDotted(false)"}));
}

}  // namespace
