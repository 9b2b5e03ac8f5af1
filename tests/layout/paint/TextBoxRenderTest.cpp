// Text boxes rendered on the recording surface: a shape's text painted as a
// page of its own, inset by the box's margins and clipped to the box.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/paint/QMVPageRender.h"
#include "layout/flow/QMVPaginate.h"

using namespace qmv;
using Lines = std::vector<std::string>;

namespace {

// A main document whose one paragraph carries a 100 x 60 pt shape with a
// text box holding "inside"; inner margins 10, 5, 10, 5 pt and no stroke,
// on a 72-ppi recorder (points = pixels).
struct BoxDoc {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  TQMVGDIRecorder g{72};
  TQMVPaginatorDoc pag{&doc, &g, nullptr};
  TQMVLogPara* anchor = nullptr;
  TQMVGraphicShape* shape = nullptr;
  TQMVGrTextBox* box = nullptr;
  TQMVLogDocEditor* boxDoc = nullptr;

  explicit BoxDoc(TQMVGrObjWrap AWrap, TQMVTextBoxVertAlign AAlign = atbvaTop) {
    g.LogQueries = false;
    anchor = doc.AppendPara(u"anchor");
    auto s = std::make_unique<TQMVGraphicShape>(nullptr);
    shape = s.get();
    shape->SetWidth(100), shape->SetHeight(60), shape->SetStrokeWeight(0), shape->SetWrap(AWrap);
    box = shape->AddTextBox();
    box->SetMargLeft(10), box->SetMargTop(5), box->SetMargRight(10), box->SetMargBottom(5);
    box->SetVertAlign(AAlign);
    anchor->AddGraphic(std::move(s));
    boxDoc = doc.AddTextBox(anchor, box);
    boxDoc->AppendPara(u"inside");
    pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
  }
  TQMVTextRender::TPagesOf Lookup() {
    return [this](TQMVLogDocEditor* D) { return &pag.Pages(D); };
  }
  // The log line painting "inside", or empty.
  std::string InsideLine() const {
    for (const std::string& l : g.LogOf("TextOutF"))
      if (l.find("\"inside\"") != std::string::npos) return l;
    return "";
  }
};

TEST(TextBoxRender, FloatingBoxIsInsetAndClipped) {
  BoxDoc d(agow_ParaLeft);
  TQMVTextRender r(&d.g, d.doc.DOP(), nullptr);
  r.SetPagesOf(d.Lookup());
  d.shape->SetCalcPosLeft(4), d.shape->SetCalcPosTop(6);
  d.g.ClearLog();
  r.RenderTextBox(20, 30, d.shape);
  // Left 20 + 10 + 4, top 30 + 5 + 6; right = left + 100 - 20, bottom =
  // top + 60 - 10: the clip is the box interior.
  EXPECT_EQ(d.g.LogOf("BeginClip,EndClip"), (Lines{"BeginClip(34,41,114,91)", "EndClip()"}));
  EXPECT_EQ(d.box->PixX1(), 34);
  EXPECT_EQ(d.box->PixY2(), 91);
  EXPECT_EQ(d.box->HitMarg(), 5);
  const std::string line = d.InsideLine();
  ASSERT_FALSE(line.empty()) << d.g.LogText();
  EXPECT_EQ(line.rfind("TextOutF(34,", 0), 0u) << line;
}

TEST(TextBoxRender, VerticalAlignmentShiftsTheText) {
  // Centre and bottom move the text down by half and all of what is left
  // below the content; top leaves it at the inset.
  double tops[3];
  const TQMVTextBoxVertAlign aligns[3] = {atbvaTop, atbvaCenter, atbvaBottom};
  for (int i = 0; i < 3; ++i) {
    BoxDoc d(agow_ParaLeft, aligns[i]);
    TQMVTextRender r(&d.g, d.doc.DOP(), nullptr);
    r.SetPagesOf(d.Lookup());
    d.g.ClearLog();
    r.RenderTextBox(0, 0, d.shape);
    const std::string line = d.InsideLine();
    ASSERT_FALSE(line.empty());
    tops[i] = std::stod(line.substr(line.find(',') + 1));
  }
  EXPECT_LT(tops[0], tops[1]);
  EXPECT_LT(tops[1], tops[2]);
  EXPECT_NEAR(tops[1] - tops[0], (tops[2] - tops[0]) / 2, 0.001);
}

TEST(TextBoxRender, InlineBoxStandsAtTheObjectsPosition) {
  BoxDoc d(agowInLine);
  TQMVTextRender r(&d.g, d.doc.DOP(), nullptr);
  r.SetPagesOf(d.Lookup());
  d.shape->SetPixAbsX(40.4), d.shape->SetPixAbsY(70.6);
  d.g.ClearLog();
  r.RenderTextBoxInline(d.shape);
  // The clip is the whole object; the text starts after the left inset.
  EXPECT_EQ(d.g.LogOf("BeginClip"), (Lines{"BeginClip(40,71,140,131)"}));
  const std::string line = d.InsideLine();
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.rfind("TextOutF(50,", 0), 0u) << line;
}

TEST(TextBoxRender, WithoutTextBoxOrLookupNothingIsPainted) {
  BoxDoc d(agow_ParaLeft);
  TQMVTextRender r(&d.g, d.doc.DOP(), nullptr);
  d.g.ClearLog();
  r.RenderTextBox(0, 0, d.shape);  // no page lookup
  TQMVGraphicShape plain(nullptr);
  r.SetPagesOf(d.Lookup());
  r.RenderTextBox(0, 0, &plain);  // no text box
  r.RenderTextBoxInline(nullptr);
  EXPECT_TRUE(d.g.Log().empty()) << d.g.LogText();
}

// A box whose text holds a shape pointing back at the same text stops
// after a few levels instead of recursing without end.
TEST(TextBoxRender, SelfContainingBoxIsBounded) {
  BoxDoc d(agow_ParaLeft);
  auto inner = std::make_unique<TQMVGraphicShape>(nullptr);
  inner->SetWidth(100), inner->SetHeight(60), inner->SetWrap(agow_ParaLeft);
  inner->AddTextBox()->SetOwner(d.boxDoc);
  d.boxDoc->Paras().First()->AddGraphic(std::move(inner));
  TQMVTextRender r(&d.g, d.doc.DOP(), nullptr);
  r.SetPagesOf(d.Lookup());
  d.g.ClearLog();
  r.RenderTextBox(0, 0, d.shape);
  const Lines clips = d.g.LogOf("BeginClip");
  EXPECT_GT(clips.size(), 1u);
  EXPECT_LE(clips.size(), 8u);
}

TEST(TextBoxRender, DocumentPaintDrawsTheShapeThenItsText) {
  BoxDoc d(agow_ParaLeft);
  TQMVPaintDoc paint(&d.g);
  paint.SetDocument(&d.doc);
  paint.SetPagesOf([&d](TQMVLogDocEditor* D) { return &d.pag.Pages(D); });
  TQMVArea view(0, 0, 999, 999);
  paint.SetScrArea(&view);
  d.g.BeginPrint(nullptr);
  paint.CalcPagesScroll();
  d.g.ClearLog();
  paint.PaintDoc(false);
  const Lines log = d.g.LogOf("DrawF,BeginClip,TextOutF");
  auto at = [&](const std::string& AStart) {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].rfind(AStart, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  const int drawn = at("DrawF(");
  ASSERT_GE(drawn, 0) << d.g.LogText();
  // The page's clip, the shape, the box's clip, then the box's text.
  EXPECT_LT(drawn, static_cast<int>(log.size()) - 2);
  EXPECT_EQ(log[drawn + 1].rfind("BeginClip(", 0), 0u);
  EXPECT_NE(d.InsideLine(), "");
}

}  // namespace

// The text of a turned shape turns with it, about the shape's centre.
TEST(TextBoxRender, TurnedBoxTurnsItsText) {
  BoxDoc d(agow_ParaLeft);
  TQMVTextRender r(&d.g, d.doc.DOP(), nullptr);
  r.SetPagesOf(d.Lookup());
  d.shape->SetCalcPosLeft(4), d.shape->SetCalcPosTop(6);
  d.shape->SetAngle(0.5);
  d.g.ClearLog();
  r.RenderTextBox(20, 30, d.shape);
  const Lines log = d.g.LogOf("BeginMatrix,RotateMatrix,TextOutF,EndMatrix");
  ASSERT_EQ(log.size(), 4u) << d.g.LogText();
  EXPECT_EQ(log[0], "BeginMatrix()");
  EXPECT_EQ(log[1], "RotateMatrix([24,36,124,96],0.5)");
  EXPECT_NE(log[2].find("\"inside\""), std::string::npos) << log[2];
  EXPECT_EQ(log[3], "EndMatrix()");
}
