#include <gtest/gtest.h>

#include "foundation/props/QMVBorderGroups.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

TQMVDocPropBorder Line(double w, uint32_t c, TST_Border s, double sp) {
  TQMVDocPropBorder b;
  b.SetVals(w, c, s, sp);
  return b;
}

}  // namespace

TEST(BorderGroups, ConstructionFlags) {
  TQMVDocPropBorders owning(true, false);
  EXPECT_TRUE(owning.AllAssigned());
  EXPECT_EQ(owning.GetLeft()->Style, stbNil);  // made plainly
  EXPECT_EQ(owning.GetTop()->Width, 0);

  TQMVDocPropBorders empty;
  EXPECT_FALSE(empty.Assigned());
}

// A group that only refers to sides owned elsewhere (a paragraph list's
// borders) must never free them: not when destroyed, not when cleared, not
// when assigned over. ASan reports the double free otherwise.
TEST(BorderGroups, ReferencedSidesStayAlive) {
  auto left = std::make_unique<TQMVDocPropBorder>();
  left->SetVals(1, 0xFF, stbSingle, 2);
  {
    TQMVDocPropBorders refs;
    refs.SetLeft(left.get());
    EXPECT_EQ(refs.GetLeft(), left.get());
    refs.Clear();
    EXPECT_EQ(refs.GetLeft(), nullptr);
    refs.SetLeft(left.get());
    TQMVDocPropBorders other;
    other.AddTop()->SetVals(3, 0, stbDouble, 0);
    refs.Assign(other);  // the reference is dropped, the group now owns a copy of top
    EXPECT_EQ(refs.GetLeft(), nullptr);
    ASSERT_NE(refs.GetTop(), nullptr);
    EXPECT_NE(refs.GetTop(), other.GetTop());
    refs.SetLeft(left.get());
  }
  EXPECT_EQ(left->Width, 1);  // still alive and unchanged
  TQMVDocPropBorders destroying(false, true);
  destroying.SetLeft(left.get());  // a reference is a reference, whatever the flags
}

TEST(BorderGroups, AssignCopiesPresentSidesAndIsSafeOnItself) {
  TQMVDocPropBorders src;
  *src.AddLeft() = Line(1, 0x112233, stbSingle, 4);
  *src.AddBottom() = Line(2, 0, stbDouble, 1);
  TQMVDocPropBorders dst(true, false);
  dst.Assign(src);
  ASSERT_NE(dst.GetLeft(), nullptr);
  EXPECT_EQ(dst.GetTop(), nullptr);
  EXPECT_EQ(dst.GetRight(), nullptr);
  EXPECT_TRUE(dst.GetLeft()->Equal(*src.GetLeft()));
  EXPECT_NE(dst.GetLeft(), src.GetLeft());
  EXPECT_TRUE(dst.GetBottom()->Equal(*src.GetBottom()));
  dst.Assign(dst);
  ASSERT_NE(dst.GetBottom(), nullptr);
  EXPECT_EQ(dst.GetBottom()->Width, 2);
}

TEST(BorderGroups, AllEqualAndDeleteNil) {
  struct Case {
    const char* name;
    bool fourSides;
    double rightWidth;
    bool allEqual;
  } cases[] = {
      {"four equal sides", true, 1, true},
      {"one side differs", true, 1.5, false},
      {"three sides only", false, 1, false},
  };
  for (const Case& c : cases) {
    TQMVDocPropBorders g;
    *g.AddLeft() = Line(1, 0, stbSingle, 0);
    *g.AddTop() = Line(1, 0, stbSingle, 0);
    *g.AddRight() = Line(c.rightWidth, 0, stbSingle, 0);
    if (c.fourSides) *g.AddBottom() = Line(1, 0, stbSingle, 0);
    EXPECT_EQ(g.AllEqual(), c.allEqual) << c.name;
  }

  TQMVDocPropBorders plain(true, false);
  plain.DeleteNil();
  EXPECT_FALSE(plain.Assigned());
  TQMVDocPropBorders mixed;
  mixed.AddLeft()->Style = stbSingle;
  mixed.AddTop();
  mixed.DeleteNil();
  EXPECT_NE(mixed.GetLeft(), nullptr);
  EXPECT_EQ(mixed.GetTop(), nullptr);
}

TEST(BorderGroups, StackPushesCopiesAndPopRestores) {
  TQMVDocPropBordersStack stack;
  TQMVDocPropBorders current;
  *current.AddLeft() = Line(1, 0xAA, stbSingle, 0);
  stack.Push(current);
  current.GetLeft()->Width = 9;
  current.AddTop();
  EXPECT_EQ(stack.Peek().GetLeft()->Width, 1);
  stack.Pop(current);
  EXPECT_EQ(current.GetLeft()->Width, 1);
  EXPECT_EQ(current.GetTop(), nullptr);
  EXPECT_EQ(stack.Count(), 0);
  try {
    stack.Pop(current);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Stack is empty");
  }
}

TEST(BordersList, SidesFillTheLastGroupUntilComplete) {
  TQMVDocPropBordersList list;
  EXPECT_TRUE(list.LastAllAssigned());
  TQMVDocPropBorder* top = list.AddTop();
  EXPECT_EQ(list.AddTop(), top);  // same group, same side
  EXPECT_EQ(list.Count(), 1);
  list.AddLeft();
  list.AddRight();
  TQMVDocPropBorder* bottom = list.AddBottom();
  EXPECT_EQ(list.GetLastAdded(), bottom);
  EXPECT_TRUE(list.LastAllAssigned());
  list.AddLeft();  // opens the second group
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Last()->GetTop(), nullptr);

  TQMVDocPropBordersList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_TRUE(copy.GetItems(0)->AllAssigned());
  EXPECT_NE(copy.GetItems(0)->GetTop(), top);
  EXPECT_THROW(copy.GetItems(2), EQMVError);
}

// Reading LastAdded on an empty list makes one group with a top side, and
// keeps returning that side: a reader setting values through it must not
// scatter them over fresh groups.
TEST(BordersList, LastAddedOnEmptyListIsMadeOnce) {
  TQMVDocPropBordersList list;
  TQMVDocPropBorder* side = list.GetLastAdded();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItems(0)->GetTop(), side);
  EXPECT_EQ(list.GetLastAdded(), side);
  EXPECT_EQ(list.Count(), 1);
}
