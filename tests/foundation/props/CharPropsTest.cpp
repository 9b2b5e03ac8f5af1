#include <gtest/gtest.h>

#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"

using namespace qmv;

TEST(CharProps, DefaultsOfANewListOverAClearedRecord) {
  TQMVCHP rec;
  TQMVCHPX l(&rec);
  EXPECT_EQ(l.GetFontName(), u"Arial");
  EXPECT_EQ(l.GetSize(), 10);
  EXPECT_EQ(l.GetColor(), 0u);
  EXPECT_EQ(l.GetFillColor(), 0xFF000000u);
  EXPECT_EQ(l.GetHighlightColor(), ahcNone);
  EXPECT_EQ(l.GetUnderline(), qmcuNone);
  for (int id = qmciBold; id <= qmciRTL; ++id) EXPECT_FALSE(l.GetChpxAsBoolean(id)) << id;
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(QMVHighlighColorVals[ahcDarkGray], 0x767676u);
}

// Every id's value type and plain read-through, from one table of cases.
TEST(CharProps, EveryIdReadsThroughToItsRecordField) {
  TQMVCHP rec;
  rec.Bold = rec.Italic = rec.StrikeTrough = rec.Hidden = rec.Shadow = rec.Outline = true;
  rec.Emboss = rec.Engrave = rec.SmallCaps = rec.AllCaps = rec.RTL = true;
  rec.Color = 1;
  rec.FillColor = 2;
  rec.HighlightColor = ahcRed;
  rec.Underline = qmcuDouble;
  rec.UnderlineColor = 3;
  rec.SubSuperscript = qmcssSuperscript;
  rec.ColorHLinkHoover = 4;
  rec.ColorHLinkVisited = 5;
  rec.Size = 7.5;
  TQMVCHPX l(&rec);
  for (int id = qmciBold; id <= qmciRTL; ++id) EXPECT_EQ(l.GetChpxAsBoolean(id), id != qmciMisspelled) << id;
  struct IntCase {
    int id;
    int32_t value;
  } ints[] = {{qmciColor, 1},     {qmciFillColor, 2},      {qmciHighlightColor, ahcRed},
              {qmciUnderline, qmcuDouble}, {qmciUnderlineColor, 3}, {qmciSubSuperscript, qmcssSuperscript},
              {qmciColorHLinkHoover, 4},   {qmciColorHLinkVisited, 5}};
  for (auto c : ints) EXPECT_EQ(l.GetChpxAsInteger(c.id), c.value) << c.id;
  EXPECT_EQ(l.GetChpxAsFloat(qmciSize), 7.5);
  EXPECT_EQ(l.GetChpxAsInteger(qmciSize), 0);
  EXPECT_EQ(l.GetChpxAsString(qmciFontName), u"Arial");
  // The record holds no language: a run without its own has the document's.
  EXPECT_EQ(l.GetLang(), u"");
  EXPECT_EQ(l.GetLangBidi(), u"");

  struct TypeCase {
    int first, last;
    TQMVPropIdType type;
  } types[] = {{1, 12, qmcitBoolean}, {13, 20, qmcitInteger},     {21, 21, qmcitFloat},    {22, 22, qmcitObject},
               {23, 24, qmcitOwnedObject}, {25, 31, qmcitString}, {0, 0, qmcitUnknown},    {32, 32, qmcitUnknown}};
  for (auto t : types)
    for (int id = t.first; id <= t.last; ++id) {
      EXPECT_EQ(ChpxVarType(id), t.type) << id;
      EXPECT_EQ(l.ValueTypeOfId(id), t.type) << id;
    }
}

TEST(CharProps, ExplicitFalseAndZeroAreStored) {
  TQMVCHP rec;
  rec.Bold = true;
  rec.Color = 0xFF;
  TQMVCHPX l(&rec);
  l.SetBold(false);
  l.SetColor(0);
  EXPECT_TRUE(l.Assigned(qmciBold));
  EXPECT_FALSE(l.GetBold());
  EXPECT_EQ(l.GetColor(), 0u);
  l.SetChpxAsBoolean(qmciItalic, true);
  l.SetChpxAsBoolean(qmciColor, true);  // not a Boolean id: nothing
  EXPECT_TRUE(l.GetItalic());
  EXPECT_EQ(l.GetColor(), 0u);
}

TEST(CharProps, FontNamesTextTransformAndColours) {
  TQMVCHP rec;
  TQMVCHPX l(&rec);
  l.SetEastAsia(u"MS Mincho");
  l.SetFontName(u"Courier New");
  EXPECT_EQ(l.GetAscii(), u"Courier New");
  EXPECT_EQ(l.GethAnsi(), u"Courier New");
  EXPECT_EQ(l.GetEastAsia(), u"MS Mincho");
  TQMVCHPX plain(&rec);
  EXPECT_EQ(plain.GetEastAsia(), u"Arial");  // the record's FontName, not its EastAsia

  EXPECT_FALSE(l.GetTextTransform());
  l.SetSmallCaps(true);
  EXPECT_TRUE(l.GetTextTransform());
  l.Toggle(qmciSmallCaps);  // the base toggle cannot leave it stale
  EXPECT_FALSE(l.GetTextTransform());

  l.ColorRGB(0x11, 0x22, 0x33);
  EXPECT_EQ(l.GetColor(), 0x112233u);
  EXPECT_EQ(l.GetTColor(), 0x332211u);
  l.SetFillTColor(0x0000FF);
  EXPECT_EQ(l.GetFillColor(), 0xFF0000u);

  TQMVDocPropBorder* b = l.AddBorder();
  EXPECT_EQ(b->Style, stbSingle);
  EXPECT_EQ(l.AddBorder(), b);
  TQMVCHPX orphan(nullptr);  // absent ids of a list without record read the defaults
  EXPECT_EQ(orphan.GetFontName(), u"Arial");
}

TEST(CharProps, RecordAssignCopiesEveryValueAndMergeTakesRecordIds) {
  TQMVCHP src;
  src.FillColor = 0x00FF00;
  src.HighlightColor = ahcYellow;
  src.Bold = true;
  src.FontName = u"Tahoma";
  src.EastAsia = u"SimSun";
  src.Size = 12;
  src._HasDefaultFont = true;
  TQMVCHP dst;
  dst.Assign(src);
  EXPECT_EQ(dst.FillColor, 0x00FF00u);
  EXPECT_EQ(dst.HighlightColor, ahcYellow);
  EXPECT_TRUE(dst.Bold);
  EXPECT_EQ(dst.EastAsia, u"SimSun");
  EXPECT_FALSE(dst._HasDefaultFont);

  TQMVCHP master;
  TQMVCHPX defaults(&master);
  defaults.SetFontName(u"Calibri");
  defaults.SetSize(11);
  defaults.SetMisspelled(true);
  defaults.SetEastAsia(u"MS Gothic");
  master.Merge(defaults);
  EXPECT_EQ(master.FontName, u"Calibri");
  EXPECT_EQ(master.Ascii, u"Calibri");
  EXPECT_EQ(master.EastAsia, u"MS Gothic");
  EXPECT_EQ(master.Size, 11);
}

TEST(CharProps, StackAndItemComparison) {
  TQMVCHP rec;
  TQMVCHPX cur(&rec);
  cur.SetBold(true);
  TQMVCHPXStack stack;
  stack.Push(cur);
  cur.SetItalic(true);
  cur.SetBold(false);
  stack.Pop(cur);
  EXPECT_TRUE(cur.GetBold());
  EXPECT_FALSE(cur.Assigned(qmciItalic));
  try {
    stack.Peek();
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Stack is empty");
  }

  TQMVCHPX a(&rec), b(&rec);
  a.SetFontName(u"Arial");
  b.SetFontName(u"Ariam");
  EXPECT_FALSE(CmpDocPropChpx(a.GetAsProp(qmciFontName), b.GetAsProp(qmciFontName)));
  b.SetFontName(u"Arial");
  EXPECT_TRUE(CmpDocPropChpx(a.GetAsProp(qmciFontName), b.GetAsProp(qmciFontName)));
  a.SetSize(10);
  b.SetSize(10.000001);  // exact, unlike list comparison
  EXPECT_FALSE(CmpDocPropChpx(a.GetAsProp(qmciSize), b.GetAsProp(qmciSize)));
  a.AddBorder()->Width = 1;
  b.AddBorder()->Width = 1;
  EXPECT_TRUE(CmpDocPropChpx(a.GetAsProp(qmciBorder), b.GetAsProp(qmciBorder)));
}

TEST(CharProps, DebugList) {
  TQMVCHP rec;
  TQMVStyles styles;
  TQMVCHPX l(&rec);
  l.SetBold(true);
  l.SetColor(0xFF);
  l.SetUnderline(qmcuDashLongHeavy);
  l.SetColorHLinkHoover(255);
  l.SetSize(10.5);
  l.SetStyle(styles.AddChar(u"Emphasis"));
  l.SetFontName(u"Arial");
  l.SetMisspelled(true);
  l.SetSubSuperscript(qmcssSubscript);
  TStringList lines;
  l.GetDebugList(lines, u"> ");
  EXPECT_EQ(lines.Text(),
            u"> Bold: True\r\n> Color: 000000FF\r\n> Underline: Dash Long Heavy\r\n"
            u"> Hyperlink hoover color: 255\r\n> Size: 10.5\r\n> Style: Emphasis\r\n> FontName: Arial\r\n");
}
