/*
 * Checks how table formatting is stored, read back and copied. A property list holds the values
 * set on it. A margin or border it lacks is looked up in the list of its table style, while
 * alignment, indent and width stay with the table itself. Presence in a list is therefore tested
 * as carefully as the value, since a stored 0 or a stored empty border hides what the style says.
 * The fixture tests share one style table, its master record and a list over that record. The
 * later tests build their own records, rows, cells and conditional formats, and look for deep
 * copies and for styles re-bound to the target table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// A style table with a table style based on a parent table style; the
// table list under test reads over the table's master record.
struct TableFixture : ::testing::Test {
  // The order of these members matters. They are initialised from top to bottom, and each one
  // below Styles is taken from it or points into it. They are destroyed in reverse, so the list
  // goes before the record it reads.
  TQMVStyles Styles;
  TQMVTAP& Master = Styles.GetMasterTAP();
  TQMVTAPX TAPX{&Master};
  TQMVTableStyle& Parent = *Styles.AddTable(u"Parent");
  TQMVTableStyle& Style = *Styles.AddTable(u"Grid");
  TableFixture() {
    Style.SetBasedOn(&Parent);
    // Hidden is set here so that StyleAndFixedValues can see SetStyle clear it.
    Style.SetHidden(true);
  }
};

TEST(TableIds, TableDeclaresEveryIdOnce) {
  EXPECT_EQ(std::u16string(QMVTapIdInfo[qmtiAlignment].Name), u"Alignment");
  EXPECT_EQ(std::u16string(QMVTapIdInfo[qmtiBorderInsideHoriz].Name), u"BorderInsideHoriz");
  // Indexed by property id. The fifteen entries cover ids 0 to 14: two integers, six floats at 2
  // to 7, one plain object at 8 and six owned objects at 9 to 14. Adding or reordering an id means
  // changing this table in the same place.
  const TQMVPropIdType want[QMVTapIdCount] = {
      qmcitInteger,     qmcitInteger,     qmcitFloat,       qmcitFloat,       qmcitFloat,
      qmcitFloat,       qmcitFloat,       qmcitFloat,       qmcitObject,      qmcitOwnedObject,
      qmcitOwnedObject, qmcitOwnedObject, qmcitOwnedObject, qmcitOwnedObject, qmcitOwnedObject};
  // The value type depends on the id alone, so a list without a master record can answer.
  TQMVTAPX list(nullptr);
  for (int32_t id = 0; id < QMVTapIdCount; ++id) {
    EXPECT_EQ(TapxVarType(id), want[id]) << id;
    EXPECT_EQ(list.ValueTypeOfId(id), want[id]) << id;
  }
  // Just below and just above the valid range 0 to 14: an unknown id yields a type, not an error.
  EXPECT_EQ(TapxVarType(-1), qmcitUnknown);
  EXPECT_EQ(TapxVarType(15), qmcitUnknown);
}

TEST_F(TableFixture, NewListReadsTheDefaults) {
  EXPECT_EQ(TAPX.GetAlignment(), qmptaLeft);
  EXPECT_EQ(TAPX.GetWidthType(), atwtAuto);
  EXPECT_EQ(TAPX.GetIndent(), 0);
  EXPECT_EQ(TAPX.GetWidth(), 0);
  EXPECT_EQ(TAPX.GetCellMargLeft(), 5.6);
  EXPECT_EQ(TAPX.GetCellMargTop(), 0);
  EXPECT_EQ(TAPX.GetCellMargRight(), 5.6);
  EXPECT_EQ(TAPX.GetCellMargBottom(), 0);
  EXPECT_EQ(TAPX.GetStyle(), nullptr);
  // This loop needs the border ids to be consecutive, with left first and inside horizontal last.
  for (int32_t id = qmtiBorderLeft; id <= qmtiBorderInsideHoriz; ++id) EXPECT_EQ(TAPX.GetBorder(TQMVTapId(id)), nullptr);
  EXPECT_FALSE(TAPX.HasBorders());
  EXPECT_EQ(Master.WidthType, atwtNone);  // the record's own default differs from the list's
  // Without a master record the side margin still reads 5.6, so the getter has a fallback of its
  // own.
  TQMVTAPX bare(nullptr);
  EXPECT_EQ(bare.GetCellMargLeft(), 5.6);
}

// Cell margins and borders read the table style's own list, then the record;
// the style's BasedOn parent is never asked; presence decides, not value.
TEST_F(TableFixture, ReadThroughToTheStylesOwnList) {
  // SetOn writes one property to whatever list it is given, and ReadsIt tells whether a list sees
  // that value. The same pair can thus be applied to the parent, the style and the table in turn.
  struct Case {
    const char* What;
    std::function<void(TQMVTAPX&)> SetOn;
    std::function<bool(const TQMVTAPX&)> ReadsIt;
  };
  const Case cases[] = {
      {"left margin 3", [](TQMVTAPX& l) { l.SetCellMargLeft(3); },
       [](const TQMVTAPX& l) { return l.GetCellMargLeft() == 3; }},
      {"left margin 0", [](TQMVTAPX& l) { l.SetCellMargLeft(0); },
       [](const TQMVTAPX& l) { return l.GetCellMargLeft() == 0; }},
      {"bottom margin 4", [](TQMVTAPX& l) { l.SetCellMargBottom(4); },
       [](const TQMVTAPX& l) { return l.GetCellMargBottom() == 4; }},
      {"left border", [](TQMVTAPX& l) { l.AddBorderLeft()->SetVals(2, 0xFF, stbSingle, 0); },
       [](const TQMVTAPX& l) { return l.GetBorderLeft() && l.GetBorderLeft()->Width == 2; }},
      {"inside vertical", [](TQMVTAPX& l) { l.AddBorderInsideVert()->SetVals(1, 0, stbDouble, 0); },
       [](const TQMVTAPX& l) { return l.GetBorderInsideVert() && l.GetBorderInsideVert()->Style == stbDouble; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case gets new styles, because a value left on the style by one case would still be read
    // in the next.
    TQMVStyles styles;
    TQMVTableStyle* parent = styles.AddTable(u"Parent");
    TQMVTableStyle* style = styles.AddTable(u"Grid");
    style->SetBasedOn(parent);
    TQMVTAPX list(&styles.GetMasterTAP());
    list.SetStyle(style);
    // The parent gets the value first and the table must not see it. Only then does the style
    // itself get it. In the other order the first check would prove nothing.
    c.SetOn(*parent->GetTAPX());
    EXPECT_FALSE(c.ReadsIt(list)) << "BasedOn is not walked";
    c.SetOn(*style->GetTAPX());
    EXPECT_TRUE(c.ReadsIt(list));
    // An own explicit value wins over the style even when it is 0 or no line.
    TQMVTAPX own(&styles.GetMasterTAP());
    // In the "left margin 3" case the style holds 3 and this list stores 0, and the read gives 0.
    // The borders added below are left at stbNil, yet they still hide a border of the style.
    own.SetStyle(style);
    own.SetCellMargLeft(0);
    own.SetCellMargBottom(0);
    own.AddBorderLeft();
    own.AddBorderInsideVert();
    EXPECT_EQ(own.GetCellMargLeft(), 0);
    EXPECT_EQ(own.GetCellMargBottom(), 0);
    EXPECT_EQ(own.GetBorderLeft()->Style, stbNil);
    EXPECT_EQ(own.GetBorderInsideVert()->Style, stbNil);
  }
}

// Follows the style reference through its life: set, ignored for the fixed values, removed and
// finally replaced by a style of the wrong kind.
TEST_F(TableFixture, StyleAndFixedValues) {
  TAPX.SetStyle(&Style);
  EXPECT_EQ(TAPX.GetStyle(), &Style);
  EXPECT_FALSE(Style.GetHidden());  // marked used
  // Alignment, width type, indent and width never read the style.
  Style.GetTAPX()->SetIndent(20);
  Style.GetTAPX()->SetWidthType(atwtPercent);
  EXPECT_EQ(TAPX.GetIndent(), 0);
  EXPECT_EQ(TAPX.GetWidthType(), atwtAuto);
  TAPX.SetStyle(nullptr);
  // Setting a null style removes the entry instead of storing a null under the id.
  EXPECT_EQ(TAPX.Find(qmtiStyle), -1);
  // An object of another kind under the style id is not taken for a table style.
  TAPX.SetAsObject(qmtiStyle, Styles.AddPara(u"Normal"));
  EXPECT_EQ(TAPX.GetStyle(), nullptr);
  // With no usable table style the margin read goes on to the master record, which holds 5.6.
  EXPECT_EQ(TAPX.GetCellMargLeft(), 5.6);
}

// A value equal to what the list reads was not stored, so an explicit "left"
// or "auto" was lost next to a table style that sets another value.
TEST_F(TableFixture, ExplicitDefaultValuesAreStored) {
  // These four values are the ones an empty list already reads, so the getters could not tell
  // whether anything was stored. Find can: it returns an index from 0 up for an entry that exists
  // and -1 otherwise.
  TAPX.SetAlignment(qmptaLeft);
  TAPX.SetWidthType(atwtAuto);
  TAPX.SetIndent(0);
  TAPX.SetWidth(0);
  for (int32_t id : {qmtiAlignment, qmtiWidthType, qmtiIndent, qmtiWidth}) EXPECT_GE(TAPX.Find(id), 0) << id;
  TAPX.SetAlignment(qmptaRight);
  EXPECT_EQ(TAPX.GetAlignment(), qmptaRight);
}

TEST_F(TableFixture, BordersAddDefaultAndRemove) {
  TQMVDocPropBorder* left = TAPX.AddBorderLeft();
  EXPECT_EQ(left->Style, stbNil);
  EXPECT_EQ(left->Width, 0);
  // A new border is nil and does not count as assigned, but HasBorders below is true all the same,
  // because it goes by the entry being there.
  EXPECT_FALSE(left->Assigned());
  EXPECT_EQ(TAPX.AddBorderLeft(), left);
  EXPECT_TRUE(TAPX.HasBorders());
  EXPECT_THROW(TAPX.AddBorder(qmtiWidth), EQMVError);

  TAPX.SetDefaultBorders();
  // The first four flags are left, top, right and bottom, and the last two are the inside lines.
  // Here only left is removed. It stays in the list with style stbNone, while the other three keep
  // the default single black line of 0.5.
  TAPX.RemoveBorders(true, false, false, false, false, false);
  EXPECT_EQ(TAPX.GetBorderLeft()->Style, stbNone);
  for (TQMVDocPropBorder* b : {TAPX.GetBorderTop(), TAPX.GetBorderRight(), TAPX.GetBorderBottom()}) {
    EXPECT_EQ(b->Style, stbSingle);
    EXPECT_EQ(b->Width, 0.5);
    EXPECT_EQ(b->Color, 0u);
  }
  EXPECT_EQ(TAPX.GetBorderInsideHoriz(), nullptr);
}

// Removing inside borders changed the table style, which every table of that
// style shares, and dereferenced a border that neither list held.
TEST_F(TableFixture, RemoveInsideBordersLeavesTheStyleAlone) {
  Style.GetTAPX()->AddBorderInsideHoriz()->SetVals(1, 0x112233, stbSingle, 0);
  TAPX.SetStyle(&Style);
  TQMVTAPX other(&Master);
  other.SetStyle(&Style);

  TAPX.RemoveBorders(false, false, false, false, true, true);
  // Removal stores an own border with style stbNone. If the entry were merely absent, the read
  // would fall through to the style and the line would show again.
  EXPECT_EQ(TAPX.GetBorderInsideHoriz()->Style, stbNone);
  EXPECT_EQ(TAPX.GetBorderInsideHoriz()->Color, 0x112233u);  // an own copy of the style's
  EXPECT_EQ(Style.GetTAPX()->GetBorderInsideHoriz()->Style, stbSingle);
  EXPECT_EQ(other.GetBorderInsideHoriz()->Style, stbSingle);
  // Neither the table nor the style had an inside vertical border.
  ASSERT_NE(TAPX.GetBorderInsideVert(), nullptr);
  EXPECT_EQ(TAPX.GetBorderInsideVert()->Style, stbNone);
  EXPECT_EQ(Style.GetTAPX()->GetBorderInsideVert(), nullptr);
  // Unselected sides are not touched: none was made.
  EXPECT_EQ(TAPX.GetBorderLeft(), nullptr);
}

// Removing one outer side of a table whose style has borders removed all
// four: nil own borders were made first and hid the style's.
TEST_F(TableFixture, RemovingOneSideKeepsTheStylesOtherSides) {
  for (TQMVTapId id : {qmtiBorderLeft, qmtiBorderTop, qmtiBorderRight, qmtiBorderBottom})
    Style.GetTAPX()->AddBorder(id)->SetVals(1, 0x445566, stbSingle, 0);
  TAPX.SetStyle(&Style);
  TAPX.RemoveBorders(false, true, false, false, false, false);
  EXPECT_EQ(TAPX.GetBorderTop()->Style, stbNone);
  EXPECT_EQ(TAPX.GetBorderTop()->Color, 0x445566u);
  // These three come from the style, since the table has no entry of its own for them. An own nil
  // entry would read as stbNil here and fail.
  for (TQMVDocPropBorder* b : {TAPX.GetBorderLeft(), TAPX.GetBorderRight(), TAPX.GetBorderBottom()}) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Style, stbSingle);
  }
  EXPECT_EQ(Style.GetTAPX()->GetBorderTop()->Style, stbSingle);
}

TEST_F(TableFixture, BorderGroupsInAndOut) {
  TQMVDocPropBorders group(true, false);
  group.GetTop()->SetVals(3, 0xFF0000, stbDotted, 1);
  // A null side means the group has nothing to say about it, so Assign makes no border for it.
  // Only top is copied, into an object of the table's own.
  group.SetLeft(static_cast<TQMVDocPropBorder*>(nullptr));
  group.SetRight(static_cast<TQMVDocPropBorder*>(nullptr));
  group.SetBottom(static_cast<TQMVDocPropBorder*>(nullptr));
  TAPX.Assign(group);
  ASSERT_NE(TAPX.GetBorderTop(), nullptr);
  EXPECT_NE(TAPX.GetBorderTop(), group.GetTop());
  EXPECT_EQ(TAPX.GetBorderTop()->Style, stbDotted);
  EXPECT_EQ(TAPX.GetBorderLeft(), nullptr);

  Style.GetTAPX()->AddBorderBottom()->SetVals(1, 0, stbSingle, 0);
  TAPX.SetStyle(&Style);
  {
    // CopyTo fills the group with references, not copies, and resolves each side as a read does:
    // top from the table, bottom from the style, left from neither. The block ends the group's
    // life before the widths are read again.
    TQMVDocPropBorders refs;
    TAPX.CopyTo(refs);
    EXPECT_EQ(refs.GetTop(), TAPX.GetBorderTop());
    EXPECT_EQ(refs.GetBottom(), Style.GetTAPX()->GetBorderBottom());
    EXPECT_EQ(refs.GetLeft(), nullptr);
  }  // the group is gone; the borders it referred to are not
  EXPECT_EQ(TAPX.GetBorderTop()->Width, 3);
  EXPECT_EQ(Style.GetTAPX()->GetBorderBottom()->Width, 1);
}

TEST_F(TableFixture, CellMarginsOfACell) {
  TQMVTableCellProps cell;
  EXPECT_EQ(TAPX.CalcCellMargLeft(cell), 5.6);
  cell.SetMargLeft(0);
  EXPECT_EQ(TAPX.CalcCellMargLeft(cell), 0);
  EXPECT_EQ(TAPX.CalcCellMargRight(cell), 5.6);
  TAPX.ZeroMargs();
  EXPECT_EQ(TAPX.GetCellMargRight(), 0);
  // The top margin read 0 before ZeroMargs as well, so only the presence of the entry shows that
  // the zero was stored.
  EXPECT_GE(TAPX.Find(qmtiCellMargTop), 0);
}

// Copying a table's list lost its floating position and caption.
TEST_F(TableFixture, CopyKeepsFloatingAndCaptionClearKeepsCaption) {
  TAPX.SetIndent(12);
  TAPX.AddBorderTop()->SetVals(1, 2, stbSingle, 3);
  TAPX.CreateFloating()->TblpX = 144;
  TAPX.SetCaption(u"Prices");
  EXPECT_EQ(TAPX.CreateFloating(), TAPX.GetFloating());

  // Both forms of Assign, with two and with three arguments, must copy the same things.
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    TQMVTAPX copy(&Master);
    if (form == 0)
      copy.Assign(&TAPX, nullptr);
    else
      copy.Assign(&TAPX, nullptr, nullptr);
    EXPECT_EQ(copy.GetIndent(), 12);
    ASSERT_NE(copy.GetBorderTop(), nullptr);
    EXPECT_NE(copy.GetBorderTop(), TAPX.GetBorderTop());
    ASSERT_NE(copy.GetFloating(), nullptr);
    EXPECT_NE(copy.GetFloating(), TAPX.GetFloating());
    EXPECT_EQ(copy.GetFloating()->TblpX, 144);
    EXPECT_EQ(copy.GetCaption(), u"Prices");
  }

  TAPX.Clear();
  EXPECT_EQ(TAPX.Count(), 0);
  EXPECT_EQ(TAPX.GetFloating(), nullptr);
  EXPECT_EQ(TAPX.GetCaption(), u"Prices");
  TStringList lines;
  // Even with a value set, the debug list of a table list adds no lines.
  TAPX.SetIndent(1);
  TAPX.GetDebugList(lines, u"");
  EXPECT_EQ(lines.Count(), 0);
}

TEST(TableRecord, ClearAndAssign) {
  TQMVTAP tap;
  EXPECT_EQ(tap.CellMargLeft, 5.6);
  EXPECT_EQ(tap.CellMargRight, 5.6);
  EXPECT_EQ(tap.CellMargTop, 0);
  EXPECT_EQ(tap.WidthType, atwtNone);

  // The source table has a style named "Grid" whose id is "Grid1"; the target
  // has a style of id "Grid" (another style) and one of id "Grid1".
  TQMVStyles srcStyles, dstStyles;
  srcStyles.AddTable(u"Grid");
  TQMVTableStyle* src = srcStyles.AddTable(u"Grid");
  ASSERT_EQ(src->GetId(), u"Grid1");
  dstStyles.AddTable(u"Grid", u"Grid");
  TQMVTableStyle* mine = dstStyles.AddTable(u"Grid1", u"Other");

  TQMVTAP from;
  from.Style = src;
  from.CellMargLeft = 1;
  from.CellMargTop = 2;
  from.CellMargRight = 3;
  from.CellMargBottom = 4;
  from.Alignment = qmptaCenter;
  from.Indent = 5;
  from.Width = 6;
  from.WidthType = atwtPoints;
  from.Caption = u"x";
  tap.Assign(from, &dstStyles);
  EXPECT_EQ(tap.Style, mine);  // by id, not by name
  EXPECT_EQ(tap.CellMargLeft, 1);
  EXPECT_EQ(tap.CellMargBottom, 4);
  EXPECT_EQ(tap.Alignment, qmptaCenter);
  EXPECT_EQ(tap.Indent, 5);
  EXPECT_EQ(tap.Width, 6);
  EXPECT_EQ(tap.WidthType, atwtPoints);
  // The caption is the one field set above that Assign does not carry over.
  EXPECT_TRUE(tap.Caption.empty());
  EXPECT_EQ(from.Style, src);

  from.Style = nullptr;
  tap.Assign(from, &dstStyles);
  EXPECT_EQ(tap.Style, mine);  // kept without a source style
  TQMVStyles empty;
  from.Style = src;
  tap.Assign(from, &empty);
  EXPECT_EQ(tap.Style, nullptr);
  // Style is null after the previous step, so it is set again. Otherwise the next check would pass
  // even if Assign left it alone.
  tap.Style = mine;
  tap.Assign(from, nullptr);
  EXPECT_EQ(tap.Style, nullptr);  // never a reference into the other table
}

TEST(TableBorderProps, ValuedAddsNotifyOneSide) {
  struct Note {
    TQMVDocPropBorder* Border;
    bool L, T, R, B;
  };
  std::vector<Note> notes;
  TQMVTableRowProps props;
  props.Set_OnBorderChanged(
      [&](TQMVDocPropBorder* b, bool l, bool t, bool r, bool bo) { notes.push_back({b, l, t, r, bo}); });
  TQMVDocPropBorder* bottom = props.AddBorderBottom(1, 0xFF, stbSingle, 2);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].Border, bottom);
  EXPECT_TRUE(!notes[0].L && !notes[0].T && !notes[0].R && notes[0].B);
  EXPECT_EQ(bottom->Width, 1);
  EXPECT_EQ(bottom->Space, 2);

  notes.clear();
  props.AddBorders(0.5, 0, stbDouble, 0);
  ASSERT_EQ(notes.size(), 4u);
  // One row per notification and one column per side: the sides are reported one at a time, in the
  // order left, top, right, bottom.
  const bool want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(notes[i].L, want[i][0]);
    EXPECT_EQ(notes[i].T, want[i][1]);
    EXPECT_EQ(notes[i].R, want[i][2]);
    EXPECT_EQ(notes[i].B, want[i][3]);
  }
  EXPECT_EQ(props.AddBorderBottom(), bottom);  // reused, plain form silent
  props.AddBorderInsideH();
  EXPECT_EQ(notes.size(), 4u);
  props.Clear();
  EXPECT_FALSE(props.GetBorders().Assigned());
  EXPECT_EQ(props.GetBorderInsideHoriz(), nullptr);
}

TEST(TableCellProps, DefaultsAndFlags) {
  TQMVTableCellProps cell;
  EXPECT_EQ(cell.GetFillColor(), 0xFF000000u);
  EXPECT_EQ(cell.GetWidth(), 100);
  EXPECT_EQ(cell.GetWidthType(), atwtNone);
  EXPECT_FALSE(cell.HasMargs());
  EXPECT_FALSE(cell.HasBorders());
  cell.AddBorderTl2br();
  cell.AddBorderInsideV();
  EXPECT_FALSE(cell.HasBorders());  // diagonals and inside lines do not count
  cell.AddBorderTop();
  EXPECT_TRUE(cell.HasBorders());
  cell.SetMargBottom(0);
  EXPECT_TRUE(cell.GetMargBottomSet());
  EXPECT_TRUE(cell.HasMargs());
  cell.SetFillTColor(0x0000FF);  // red in the platform's order
  EXPECT_EQ(cell.GetFillColor(), 0xFF0000u);
  EXPECT_EQ(cell.GetFillTColor(), 0x0000FFu);
}

// The margin flags were not copied, so a copied cell margin of 0 read the
// table's 5.6 again.
TEST(TableCellProps, AssignCopiesEverythingDeeply) {
  TQMVTAP master;
  TQMVTAPX tapx(&master);
  TQMVTableCellProps src;
  src.SetMargLeft(0);
  src.SetMargTop(1);
  src.SetMargRight(2);
  src.SetMargBottom(3);
  src.SetFillColor(0x123456);
  src.SetWidth(50);
  src.SetWidthType(atwtPercent);
  src.AddBorderLeft(1, 2, stbSingle, 0);
  src.AddBorderInsideH()->SetVals(4, 0, stbDouble, 0);
  src.AddBorderTr2bl()->SetVals(5, 0, stbDotted, 0);

  TQMVTableCellProps dst;
  // Assign merges borders: one that the source lacks is kept in the target, so the width 9 is
  // still there afterwards.
  dst.AddBorderRight()->SetVals(9, 9, stbSingle, 9);  // absent in src: stays
  dst.Assign(src);
  EXPECT_TRUE(dst.GetMargLeftSet() && dst.GetMargTopSet() && dst.GetMargRightSet() && dst.GetMargBottomSet());
  // Read through a table whose default is 5.6, the result is 0 only if the flag for a set margin
  // was copied along with the value.
  EXPECT_EQ(tapx.CalcCellMargLeft(dst), 0);
  EXPECT_EQ(dst.GetMargBottom(), 3);
  EXPECT_EQ(dst.GetFillColor(), 0x123456u);
  EXPECT_EQ(dst.GetWidth(), 50);
  EXPECT_EQ(dst.GetWidthType(), atwtPercent);
  ASSERT_NE(dst.GetBorders().GetLeft(), nullptr);
  EXPECT_NE(dst.GetBorders().GetLeft(), src.GetBorders().GetLeft());
  EXPECT_EQ(dst.GetBorders().GetLeft()->Width, 1);
  EXPECT_EQ(dst.GetBorders().GetRight()->Width, 9);
  EXPECT_EQ(dst.GetBorderInsideHoriz()->Width, 4);
  EXPECT_NE(dst.GetBorderInsideHoriz(), src.GetBorderInsideHoriz());
  EXPECT_EQ(dst.GetBorderTr2bl()->Style, stbDotted);
  EXPECT_EQ(dst.GetBorderTl2br(), nullptr);
  dst.Assign(dst);  // harmless on itself
  EXPECT_EQ(dst.GetBorders().GetLeft()->Width, 1);
}

TEST(TableStyleProps, FormatsAreMadeOnDemandOverTheirRecords) {
  TQMVPAP pap;
  TQMVCHP chp;
  TQMVTAP tap;
  TQMVTableStyleProps props;
  EXPECT_EQ(props.Count(), 0);
  TQMVTableStyleProp* p = props.Add();
  EXPECT_EQ(props.GetItems(0), p);
  EXPECT_THROW(props.GetItems(1), EQMVError);
  EXPECT_EQ(p->Type_, atsptWholeTable);
  EXPECT_EQ(p->RowHeight, 0);
  EXPECT_EQ(p->GetPAPX(), nullptr);
  EXPECT_EQ(p->GetCHPX(), nullptr);
  EXPECT_EQ(p->GetTAPX(), nullptr);
  EXPECT_EQ(p->GetCellProps(), nullptr);

  TQMVPAPX* papx = p->AddPAPX(&pap);
  EXPECT_EQ(p->AddPAPX(&pap), papx);
  TQMVCHPX* chpx = p->AddCHPX(&chp);
  EXPECT_EQ(p->AddCHPX(&chp), chpx);
  TQMVTAPX* tapx = p->AddTAPX(&tap);
  EXPECT_EQ(p->AddTAPX(&tap), tapx);
  EXPECT_EQ(tapx->GetTAP(), &tap);
  TQMVTableCellProps* cell = p->AddCellProps();
  EXPECT_EQ(p->AddCellProps(), cell);
  EXPECT_EQ(cell->GetWidth(), 100);
  p->Type_ = atsptSwCell;
  // Changing the type of one entry must not affect the type a later entry starts with.
  EXPECT_EQ(props.Add()->Type_, atsptWholeTable);
}

// Conditional formats copy deeply, re-binding styles into the target table.
TEST(TableStyleProps, AssignCopiesDeeply) {
  TQMVStyles src, dst;
  TQMVTableStyleProps from;
  TQMVTableStyleProp* p = from.Add();
  p->Type_ = atsptFirstRow;
  p->RowHeight = 20;
  p->AddTAPX(&src.GetMasterTAP())->SetStyle(src.AddTable(u"Grid"));
  p->GetTAPX()->AddBorderTop()->SetVals(1, 0, stbSingle, 0);
  p->AddCHPX(&src.GetMasterCHP())->SetAsBoolean(qmciBold, true);
  p->AddCellProps()->SetMargLeft(0);
  from.Add()->AddPAPX(&src.GetMasterPAP());

  TQMVTableStyleProps to;
  // The target starts with three entries, the first with cell properties. After Assign there must
  // be two, so old entries are dropped, not filled up.
  to.Add()->AddCellProps();
  to.Add();
  to.Add();
  to.Assign(from, dst, &src);
  ASSERT_EQ(to.Count(), 2);
  const TQMVTableStyleProp* q = to.GetItems(0);
  EXPECT_EQ(q->Type_, atsptFirstRow);
  EXPECT_EQ(q->RowHeight, 20);
  ASSERT_NE(q->GetTAPX(), nullptr);
  EXPECT_EQ(q->GetTAPX()->GetTAP(), &dst.GetMasterTAP());
  EXPECT_EQ(q->GetTAPX()->GetStyle(), dst.Find(u"Grid"));
  // The check above would also pass if both sides were null. The test adds no "Grid" to dst, so
  // Assign has to bring the style over.
  EXPECT_NE(q->GetTAPX()->GetStyle(), nullptr);
  EXPECT_NE(q->GetTAPX()->GetBorderTop(), p->GetTAPX()->GetBorderTop());
  ASSERT_NE(q->GetCHPX(), nullptr);
  EXPECT_TRUE(q->GetCHPX()->GetAsBoolean(qmciBold));
  EXPECT_EQ(q->GetPAPX(), nullptr);
  ASSERT_NE(q->GetCellProps(), nullptr);
  EXPECT_TRUE(q->GetCellProps()->GetMargLeftSet());
  EXPECT_NE(to.GetItems(1)->GetPAPX(), nullptr);
  EXPECT_EQ(to.GetItems(1)->GetCellProps(), nullptr);
}

}  // namespace
