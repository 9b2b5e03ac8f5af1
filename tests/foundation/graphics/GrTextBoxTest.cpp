#include <gtest/gtest.h>

#include "foundation/graphics/QMVGraphics.h"
#include "platform/QMVError.h"

namespace qmv {
namespace {

TEST(GrTextBox, InsetsFromObjectRectangleAndMargins) {
  struct Case {
    double w, h, stroke;
    bool stroked;
    double x1, y1, x2, y2;
    double left, top, right, bottom, textWidth;
  };
  const Case cases[] = {
      // The whole box: margins plus half the stroke.
      {200, 100, 2, true, 0, 0, 1, 1, 8.2, 4.6, 8.2, 4.6, 183.6},
      // A text rectangle inside the shape; half the stroke counts even when not stroked.
      {200, 100, 2, false, 0.1, 0.2, 0.9, 0.75, 28.2, 24.6, 28.2, 29.6, 143.6},
      {50, 40, 0, true, 0.5, 0.5, 0.5, 0.5, 32.2, 23.6, 32.2, 23.6, -14.4},
  };
  for (const Case& c : cases) {
    TQMVGraphicRectangle r;
    r.SetWidth(c.w);
    r.SetHeight(c.h);
    r.SetStrokeWeight(c.stroke);
    r.SetStroked(c.stroked);
    TQMVGrTextBox* tb = r.AddTextBox();
    tb->SetAdjDimension(c.x1, c.y1, c.x2, c.y2);
    EXPECT_DOUBLE_EQ(tb->RealMargLeft(), c.left) << c.w;
    EXPECT_DOUBLE_EQ(tb->RealMargTop(), c.top) << c.w;
    EXPECT_DOUBLE_EQ(tb->RealMargRight(), c.right) << c.w;
    EXPECT_DOUBLE_EQ(tb->RealMargBottom(), c.bottom) << c.w;
    EXPECT_DOUBLE_EQ(tb->TextWidth(), c.textWidth) << c.w;
  }
  TQMVGrTextBox loose(nullptr);
  try {
    loose.RealMargLeft();
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Text box has no object");
  }
}

TEST(GrTextBox, MargsAsStringReadsVmlInsets) {
  struct Case {
    const char16_t* text;
    double left, top, right, bottom;
  };
  // Every case starts from margins of 1 point, to show which ones a text leaves.
  const Case cases[] = {
      {u"5pt,2mm", 5, 2 * 7.2 / 2.54, 1, 1},
      {u"91440", 7.2, 1, 1, 1},  // no unit: English Metric Units
      {u"0.1in,0.05in,0.1in,0.05in", 7.2, 3.6, 7.2, 3.6},
      {u"1cm,2pc,3PT,12700", 72 / 2.54, 24, 3, 1},
      {u"1pt, 2pt ,3pt,4pt,5pt", 1, 2, 3, 4},  // blanks around a part; a fifth part is ignored
      {u"5pt,,5pt", 5, 3.6, 5, 1},             // an empty part is the side's default
      {u"-2pt,abc,1.2.3pt", 7.2, 3.6, 7.2, 1},  // so is a part without a number
      {u"2xy", 2.0 / 12700, 1, 1, 1},           // an unknown unit reads as EMU
      {u"", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    TQMVGrTextBox tb(nullptr);
    tb.SetMargLeft(1);
    tb.SetMargTop(1);
    tb.SetMargRight(1);
    tb.SetMargBottom(1);
    tb.SetMargsAsString(c.text);
    EXPECT_DOUBLE_EQ(tb.MargLeft(), c.left) << ToUtf8(c.text);
    EXPECT_DOUBLE_EQ(tb.MargTop(), c.top) << ToUtf8(c.text);
    EXPECT_DOUBLE_EQ(tb.MargRight(), c.right) << ToUtf8(c.text);
    EXPECT_DOUBLE_EQ(tb.MargBottom(), c.bottom) << ToUtf8(c.text);
  }
}

TEST(GrTextBox, MargsAsStringWritesPointsWithAPeriod) {
  TQMVGrTextBox tb(nullptr);
  EXPECT_EQ(tb.MargsAsString(), u"7.2pt,3.6pt,7.2pt,3.6pt");  // in every locale: the text goes into files
  tb.SetMargsAsString(u"0.125in,0,1.5pt,2mm");
  const UString written = tb.MargsAsString();
  EXPECT_EQ(written, u"9pt,0pt,1.5pt,5.66929133858268pt");
  TQMVGrTextBox back(nullptr);
  back.SetMargsAsString(written);
  EXPECT_NEAR(back.MargBottom(), tb.MargBottom(), 1e-12);
}

TEST(GrTextBox, TypeAssignAndHit) {
  TQMVGraphicEllipse e;
  TQMVGrTextBox* tb = e.AddTextBox();
  tb->SetType(atbtFrame);
  EXPECT_DOUBLE_EQ(tb->MargLeft(), 7.2);
  tb->SetType(atbtTable);
  EXPECT_DOUBLE_EQ(tb->MargLeft() + tb->MargTop() + tb->MargRight() + tb->MargBottom(), 0);
  EXPECT_EQ(tb->GrObj(), &e);

  TQMVGrTextBox src(nullptr);
  src.SetMargTop(9);
  src.SetVertAlign(atbvaBottom);
  src.SetAdjDimension(0.1, 0.2, 0.3, 0.4);
  src.SetPixX2(50);
  src.SetHitMarg(3);
  tb->Assign(src);
  EXPECT_DOUBLE_EQ(tb->MargTop(), 9);
  EXPECT_DOUBLE_EQ(tb->MargLeft(), 7.2);  // margins come from the source, as they are
  EXPECT_EQ(tb->VertAlign(), atbvaBottom);
  EXPECT_DOUBLE_EQ(tb->AdjY2(), 0.4);
  EXPECT_EQ(tb->Type_(), atbtTable);  // not copied: type, owner, pixel area, hit margin
  EXPECT_DOUBLE_EQ(tb->PixX2(), 0);
  EXPECT_DOUBLE_EQ(tb->HitMarg(), 0);

  tb->SetPixX1(10);
  tb->SetPixY1(10);
  tb->SetPixX2(30);
  tb->SetPixY2(20);
  tb->SetHitMarg(2);
  EXPECT_TRUE(tb->Hit(12, 12));
  EXPECT_FALSE(tb->Hit(11, 15));
  EXPECT_TRUE(tb->Hit(28, 18));
  EXPECT_FALSE(tb->Hit(28, 19));
}

}  // namespace
}  // namespace qmv
