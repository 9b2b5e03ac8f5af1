#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "foundation/props/QMVShade.h"
#include "foundation/props/QMVTabStops.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

std::vector<double> Positions(const TQMVTabStops& t) {
  std::vector<double> v;
  for (int i = 0; i < t.Count(); ++i) v.push_back(t.GetItems(i)->Position);
  return v;
}

}  // namespace

TEST(TabStops, SortedAddKeepsNearStopsAndFindUsesTolerance) {
  TQMVTabStops t;
  t.Add(72.05, atsaRight, atslDot);
  t.Add(72.0, atsaLeft, atslNone);
  t.Add(36, atsaCenter, atslNone);
  EXPECT_EQ(Positions(t), (std::vector<double>{36, 72.0, 72.05}));
  EXPECT_EQ(t.Find(72.08), 1);  // the first within 0.1 in list order
  EXPECT_EQ(t.Find(35.95), 0);
  EXPECT_EQ(t.Find(50), -1);
  EXPECT_EQ(t.Last()->Position, 72.05);
  EXPECT_EQ(t.GetItems(0)->Parent, &t);
}

// A chain of stops each within 0.1 of the next: with the tolerance as the
// comparison, 10.0 ~ 10.08 ~ 10.16 but 10.0 < 10.16, which is no ordering at
// all. Sorting must come out in exact order, and equal positions must keep
// their order of insertion.
TEST(TabStops, SortIsExactAndStable) {
  TQMVTabStops t;
  for (double p : {10.16, 30.0, 10.08, 20.0, 10.0, 10.24, 5.0}) {
    TQMVTabStop s;
    s.Position = p;
    t.Add(s);  // unsorted appends
  }
  EXPECT_EQ(t.GetItems(0)->Position, 10.16);  // Add(ATab) does not sort
  t.Sort();
  std::vector<double> got = Positions(t);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  EXPECT_EQ(got, (std::vector<double>{5.0, 10.0, 10.08, 10.16, 10.24, 20.0, 30.0}));

  TQMVTabStops same;
  same.Add(50, atsaLeft, atslNone);
  same.Add(50, atsaRight, atslNone);
  same.Add(50, atsaCenter, atslNone);
  same.Add(10, atsaDecimal, atslNone);
  EXPECT_EQ(same.GetItems(1)->Alignment, atsaLeft);
  EXPECT_EQ(same.GetItems(2)->Alignment, atsaRight);
  EXPECT_EQ(same.GetItems(3)->Alignment, atsaCenter);
}

TEST(TabStops, InsertDeleteAndErrors) {
  TQMVTabStops t;
  t.Add({72, 144});
  TQMVTabStop* s = t.Insert(1);
  EXPECT_EQ(s->Position, 0);
  EXPECT_EQ(s->Alignment, atsaLeft);
  EXPECT_EQ(Positions(t), (std::vector<double>{72, 0, 144}));
  t.Delete(1);
  EXPECT_EQ(Positions(t), (std::vector<double>{72, 144}));
  struct Bad {
    std::function<void()> op;
    const char16_t* msg;
  } bad[] = {
      {[&] { t.Delete(2); }, u"List index out of bounds (2)"},
      {[&] { t.Insert(3); }, u"List index out of bounds (3)"},
      {[&] { t.GetItems(-1); }, u"List index out of bounds (-1)"},
      {[] { TQMVTabStops e; e.Last(); }, u"List index out of bounds (-1)"},
  };
  for (auto& b : bad) {
    try {
      b.op();
      ADD_FAILURE() << "no error";
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), b.msg);
    }
  }
}

TEST(TabStops, AssignSortsAndEqualComparesStops) {
  TQMVTabStops a;
  a.Add(TQMVTabStop{});
  a.GetItems(0)->Position = 90;
  a.Add(18, atsaRight, atslDot);  // sorted add puts 18 first
  TQMVTabStops b;
  b.Add(5, atsaLeft, atslNone);
  b.Assign(static_cast<const TQMVDocPropOwnedObj&>(a));
  EXPECT_EQ(Positions(b), (std::vector<double>{18, 90}));
  EXPECT_EQ(b.GetItems(0)->Leader, atslDot);
  EXPECT_EQ(b.GetItems(0)->Parent, &b);

  EXPECT_TRUE(a.Equal(b));
  b.GetItems(1)->Position = 90.05;  // within the tolerance
  EXPECT_TRUE(a.Equal(b));
  b.GetItems(1)->Alignment = atsaCenter;
  EXPECT_FALSE(a.Equal(b));
  TQMVTabStops shorter;
  shorter.Add({18});
  EXPECT_FALSE(a.Equal(shorter));
  TQMVPAPXShade shade;
  EXPECT_FALSE(a.Equal(shade));
  EXPECT_THROW(a.Assign(static_cast<const TQMVDocPropOwnedObj&>(shade)), EQMVError);

  std::unique_ptr<TQMVDocPropOwnedObj> clone = CloneOwnedObj(&a);
  EXPECT_TRUE(clone->Equal(a));
}

// A new shade, and a new theme colour, refer to no theme colour: ordinal 0 is
// Dark1, which a zeroed record would otherwise claim.
TEST(Shade, NewShadeHasNoThemeColour) {
  TQMVPAPXShade s;
  EXPECT_EQ(s.Pattern, 0);
  EXPECT_EQ(s.Color.Color, 0u);
  EXPECT_EQ(s.Color.ThemeColor, atctNone);
  EXPECT_EQ(s.Fill.ThemeColor, atctNone);
  EXPECT_EQ(TQMVThemeColor{}.ThemeColor, atctNone);
}

TEST(Shade, EqualAndAssign) {
  TQMVPAPXShade a;
  a.Pattern = 3;
  a.Fill = {0xFF0000, atctAccent1, 10, 20};
  auto copy = a.CreateObj();
  copy->Assign(a);
  EXPECT_TRUE(copy->Equal(a));
  struct Change {
    const char* name;
    void (*edit)(TQMVPAPXShade&);
  } changes[] = {
      {"pattern", [](TQMVPAPXShade& s) { s.Pattern = 4; }},
      {"colour", [](TQMVPAPXShade& s) { s.Color.Color = 1; }},
      {"theme colour", [](TQMVPAPXShade& s) { s.Fill.ThemeColor = atctAccent2; }},
      {"tint", [](TQMVPAPXShade& s) { s.Fill.Tint = 11; }},
      {"shade", [](TQMVPAPXShade& s) { s.Color.Shade = 1; }},
  };
  for (const Change& c : changes) {
    TQMVPAPXShade b;
    b.Assign(a);
    c.edit(b);
    EXPECT_FALSE(b.Equal(a)) << c.name;
  }
  TQMVTabStops tabs;
  EXPECT_FALSE(a.Equal(tabs));
  EXPECT_THROW(a.Assign(tabs), EQMVError);
}

// A file can ask for any number of stops; a paragraph keeps at most
// QMVMaxTabStops, whichever way they arrive, and copies keep their order.
TEST(TabStops, CountIsBoundedOnEveryAdd) {
  TQMVTabStops t;
  for (int i = 0; i < QMVMaxTabStops + 10; ++i) t.Add(1000.0 - i, atsaLeft, atslNone);
  ASSERT_EQ(t.Count(), QMVMaxTabStops);
  EXPECT_EQ(t.Add(1, atsaLeft, atslNone), nullptr);
  EXPECT_EQ(t.Add(TQMVTabStop{}), nullptr);
  EXPECT_THROW(t.Insert(0), EQMVError);
  EXPECT_EQ(t.GetItems(0)->Position, 1000.0 - (QMVMaxTabStops - 1));
  const std::vector<double> kept = Positions(t);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));

  TQMVTabStops copy;
  copy.Assign(t);
  EXPECT_TRUE(copy.Equal(t));
  EXPECT_EQ(copy.GetItems(0)->Parent, &copy);
}
