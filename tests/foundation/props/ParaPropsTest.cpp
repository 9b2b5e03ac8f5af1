#include <gtest/gtest.h>

#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// A numbering level standing in for the numbering unit's.
class TTestLevel : public TQMVNumberingRef {
 public:
  explicit TTestLevel(TQMVPAP* rec) : PAPX(rec) {}
  const TQMVPAPX& GetLevelPAPX() const override { return PAPX; }
  int32_t GetNumListId() const override { return 7; }
  TQMVPAPX PAPX;
};

}  // namespace

TEST(ParaProps, DefaultsOfANewListOverAClearedRecord) {
  TQMVPAP rec;
  TQMVPAPX l(&rec);
  EXPECT_DOUBLE_EQ(l.GetLineSpacing(), 1.08);
  EXPECT_EQ(l.GetLineSpacingType(), aplstMultiple);
  EXPECT_EQ(l.GetSpaceAfter(), 8);
  EXPECT_EQ(l.GetSpaceBefore(), 0);
  EXPECT_EQ(l.GetAlignment(), qmptaLeft);
  EXPECT_EQ(l.GetColor(), 0xFF000000u);
  EXPECT_FALSE(l.GetKeepNext());
  rec.SetDefault(true);
  EXPECT_EQ(l.GetLineSpacing(), 1.0);
  EXPECT_EQ(l.GetLineSpacingType(), aplstSingle);
  EXPECT_EQ(l.GetSpaceAfter(), 0);
  struct TypeCase {
    int first, last;
    TQMVPropIdType type;
  } types[] = {{0, 2, qmcitBoolean}, {3, 6, qmcitInteger}, {7, 13, qmcitFloat},
               {14, 15, qmcitObject}, {16, 22, qmcitOwnedObject}, {23, 23, qmcitBoolean},
               {24, 24, qmcitUnknown}};
  for (auto t : types)
    for (int id = t.first; id <= t.last; ++id) EXPECT_EQ(PapxVarType(id), t.type) << id;
}

// Setting a value equal to the plain read still stores it: otherwise an
// explicit 0 indent could never override a 36 pt style.
TEST(ParaProps, SettersAlwaysStore) {
  TQMVStyles styles;
  TQMVParaStyle* indented = styles.AddPara(u"Indented");
  indented->GetPAPX()->SetIndentLeft(36);
  TQMVPAP rec;
  TQMVPAPX l(&rec);
  l.SetStyle(indented);
  EXPECT_EQ(l.GetStyledIndentLeft(), 36);
  l.SetIndentLeft(0);  // equal to the record's 0
  EXPECT_TRUE(l.Has(qmpiIndentLeft));
  EXPECT_EQ(l.GetStyledIndentLeft(), 0);
  l.SetSpaceAfter(8);
  l.SetAlignment(qmptaLeft);
  l.SetKeepNext(false);
  EXPECT_EQ(l.Count(), 5);  // style, alignment, indent, space after, keep next
}

// Every plain read when absent, one case per id kind.
TEST(ParaProps, PlainReadsFollowTheRecord) {
  TQMVPAP rec;
  rec.IndentLeft = 1;
  rec.IndentRight = 2;
  rec.IndentFirstLine = 3;
  rec.IndentHanging = 4;
  rec.SpaceBefore = 5;
  rec.ContextualSpacing = true;
  rec.NoWrap = true;
  rec.Alignment = qmptaJustify;
  rec.Color = 0x123456;
  rec.OutlineLevel = 3;
  TQMVPAPX l(&rec);
  EXPECT_EQ(l.GetIndentLeft(), 1);
  EXPECT_EQ(l.GetIndentRight(), 2);
  EXPECT_EQ(l.GetIndentFirstLine(), 3);
  EXPECT_EQ(l.GetIndentHanging(), 4);
  EXPECT_EQ(l.GetSpaceBefore(), 5);
  EXPECT_TRUE(l.GetContextualSpacing());
  EXPECT_TRUE(l.GetNoWrap());
  EXPECT_EQ(l.GetAlignment(), qmptaJustify);
  EXPECT_EQ(l.GetColor(), 0x123456u);
  EXPECT_EQ(l.GetOutlineLevel(), 3);
  EXPECT_EQ(l.GetTColor(), 0x563412u);
  // The style-aware indents consult no record.
  EXPECT_EQ(l.GetStyledIndentLeft(), 0);
  EXPECT_EQ(l.GetStyledOutlineLevel(), 0);
  EXPECT_EQ(l.GetStyleAlignment(), qmptaLeft);
  EXPECT_EQ(l.GetStyleColor(), 0xFF000000u);
}

TEST(ParaProps, LineSpacingReadsTheStyleThenItsRecord) {
  TQMVStyles styles;
  TQMVParaStyle* s = styles.AddPara(u"S");
  TQMVPAP rec;
  rec.LineSpacing = 2;
  TQMVPAPX l(&rec);
  EXPECT_EQ(l.GetLineSpacing(), 2);
  l.SetStyle(s);
  EXPECT_DOUBLE_EQ(l.GetLineSpacing(), 1.08);  // the style table's master, not the paragraph's record
  s->GetPAPX()->SetLineSpacing(1.5);
  EXPECT_EQ(l.GetLineSpacing(), 1.5);
  // A style list that refers to its own style does not recurse forever.
  s->GetPAPX()->Remove(qmpiLineSpacing);
  s->GetPAPX()->SetStyle(s);
  EXPECT_DOUBLE_EQ(l.GetLineSpacing(), 1.08);
  s->GetPAPX()->SetAlignment(qmptaCenter);
  EXPECT_EQ(l.GetStyleAlignment(), qmptaCenter);
}

TEST(ParaProps, BordersShadeAndTabs) {
  TQMVPAP rec;
  TQMVPAPX l(&rec);
  EXPECT_FALSE(l.HasBorders());
  l.AddBorderLeft()->SetVals(1, 0, stbDouble, 0);
  EXPECT_EQ(l.GetBorderLeft()->Style, stbDouble);
  l.AddBorders();
  EXPECT_EQ(l.GetBorderLeft()->Space, 4);  // also on the border that existed
  EXPECT_EQ(l.GetBorderRight()->Space, 4);
  EXPECT_EQ(l.GetBorderTop()->Space, 1);
  EXPECT_EQ(l.GetBorderBottom()->Style, stbSingle);

  {
    TQMVDocPropBorders refs;
    l.GetBorders(refs);
    EXPECT_EQ(refs.GetLeft(), l.GetBorderLeft());
  }  // the group drops its references without freeing them
  EXPECT_EQ(l.GetBorderLeft()->Width, 1);

  TQMVDocPropBorders empty;  // CopyTo makes the sides it needs
  l.DeleteBorderTop();
  l.CopyTo(empty);
  EXPECT_NE(empty.GetLeft(), nullptr);
  EXPECT_EQ(empty.GetTop(), nullptr);
  EXPECT_EQ(empty.GetLeft()->Style, stbDouble);

  TQMVPAPX other(&rec);
  TQMVDocPropBorders g;
  g.AddRight()->SetVals(3, 0xFF, stbDotted, 2);
  other.Assign(g);
  EXPECT_EQ(other.GetBorderRight()->Width, 3);
  EXPECT_EQ(other.GetBorderLeft(), nullptr);

  EXPECT_EQ(l.AddShade(), l.AddShade());
  EXPECT_EQ(l.GetShade()->Fill.ThemeColor, atctNone);
  l.AddTabStops()->Add({36, 72});
  EXPECT_EQ(l.GetTabStops()->Count(), 2);
  l.RemoveTabStops();
  EXPECT_EQ(l.GetTabStops(), nullptr);
}

TEST(ParaProps, NumberingIndents) {
  TQMVPAP rec;
  TTestLevel level(&rec);
  level.PAPX.SetIndentLeft(36);
  level.PAPX.SetIndentHanging(18);
  struct Case {
    bool ownIndent;
    bool numbered;
    double expect;
  } cases[] = {{true, true, 36}, {false, true, 18}, {false, false, 0}, {true, false, 54}};
  for (auto c : cases) {
    TQMVPAPX l(&rec);
    if (c.ownIndent) l.SetIndentLeft(54);
    if (c.numbered) l.SetNumbering(&level);
    EXPECT_EQ(l.NumberingNumIndent(), c.expect);
    EXPECT_EQ(l.NumberingTextIndent(), 0);
  }
}

TEST(ParaProps, CopiesAreDeep) {
  TQMVPAP rec;
  TQMVCHP chp;
  TQMVPAPX src(&rec);
  src.AddTabStops()->Add({36});
  src.AddShade()->Pattern = 5;
  src.AddCHPX(&chp)->SetBold(true);

  // A single item: owned values are cloned, tab stops and revisions included.
  TQMVPropItem copy;
  CopyDocPropPapx(*src.GetAsProp(qmpiTabStops), copy);
  ASSERT_NE(copy.ValOwnedObj, nullptr);
  EXPECT_NE(copy.ValOwnedObj.get(), src.GetTabStops());
  EXPECT_TRUE(copy.ValOwnedObj->Equal(*src.GetTabStops()));

  TQMVPAPX dst(&rec);
  dst.Assign(&src, nullptr);
  ASSERT_NE(dst.GetCHPX(), nullptr);
  EXPECT_TRUE(dst.GetCHPX()->GetBold());
  EXPECT_NE(dst.GetShade(), src.GetShade());
  EXPECT_TRUE(dst.Equal(src));  // equal tab stops and shading compare equal

  // The stack restores exactly, the mark list included.
  TQMVPAPX cur(&rec);
  TQMVPAPXStack stack;
  stack.Push(cur);
  cur.SetSpaceBefore(12);
  cur.AddCHPX(&chp);
  stack.Pop(cur);
  EXPECT_EQ(cur.Count(), 0);
  EXPECT_EQ(cur.GetCHPX(), nullptr);
  EXPECT_THROW(stack.Pop(cur), EQMVError);

  TQMVPAP a;
  a.OutlineLevel = 2;
  a.IndentHanging = 9;
  TQMVPAP b;
  b.Assign(a);
  EXPECT_EQ(b.OutlineLevel, 2);
  EXPECT_EQ(b.IndentHanging, 9);
  TQMVPAPX m(&a);
  m.SetContextualSpacing(true);
  m.SetKeepNext(true);
  m.SetSpaceAfter(0);
  b.Merge(m);
  EXPECT_TRUE(b.ContextualSpacing);
  EXPECT_EQ(b.SpaceAfter, 0);
}

TEST(ParaProps, DebugList) {
  TQMVStyles styles;
  TQMVPAP rec;
  TTestLevel level(&rec);
  TQMVPAPX l(&rec);
  l.SetKeepNext(true);
  l.SetAlignment(qmptaRight);
  l.SetOutlineLevel(2);
  l.SetIndentLeft(36);
  l.SetLineSpacing(1.08);
  l.SetStyle(styles.AddPara(u"Normal"));
  l.SetNumbering(&level);
  l.AddBorderTop();
  l.AddShade();
  l.AddTabStops();
  TStringList lines;
  l.GetDebugList(lines, u"  ");
  EXPECT_EQ(lines.Text(),
            u"  KeepNext: True\r\n  Align: Right\r\n  OutlineLevel: 2\r\n  Indent left: 36\r\n"
            u"  Line spacing: 1.08\r\n  Style: Normal\r\n  Numbering, Id: 7\r\n"
            u"  *** Border top ***\r\n    Width: 0.0\r\n    Color: 00000000\r\n    Style: Single\r\n"
            u"    Space: 0.0\r\n  Shade\r\n");
}
