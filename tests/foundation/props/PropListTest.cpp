/*
 * Exercises a property list whose items are keyed by number, using a small concrete list whose id
 * ranges decide the value type of an item. The tests fill lists with SetAs and Add calls, then
 * copy, merge, inherit, compare or toggle them and read the results back by id or by position. The
 * list's change hook counts its calls and notes the item count it saw, so a test can tell both
 * that a notification came and that the list was already complete. Owned values, here borders and
 * tab stops, are copied from list to list, while other objects are shared by pointer and may be
 * rebound through a style table. The last tests use the border value alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVPropList.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

using namespace qmv;

namespace {

// A list kind for the tests: Boolean 1-3, Integer 4-6, Float 7-8, String 9-10,
// Object 11-12, OwnedObject 13-15; 0 and 16 upwards are unknown.
enum : int32_t { idB1 = 1, idB2, idB3, idI1, idI2, idI3, idF1, idF2, idS1, idS2, idO1, idO2, idW1, idW2, idW3, idBad };

// An id that matches no predicate, such as 0 or idBad (16), has the type qmcitUnknown. The ranges
// must not overlap, or an id's type would depend on the order in which the predicates are asked.
class TTestList : public TQMVPropList {
 public:
  bool IsBoolean(int32_t Id) const override { return Id >= 1 && Id <= 3; }
  bool IsInteger(int32_t Id) const override { return Id >= 4 && Id <= 6; }
  bool IsFloat(int32_t Id) const override { return Id >= 7 && Id <= 8; }
  bool IsString(int32_t Id) const override { return Id >= 9 && Id <= 10; }
  // These ids carry the type qmcitObject and need not hold a style: the tests also store a
  // TTestLevel under idO2. Whether the object is a style is decided by the style table's
  // IsStyleObj.
  bool IsStyle(int32_t Id) const override { return Id >= 11 && Id <= 12; }
  bool IsOwnedObject(int32_t Id) const override { return Id >= 13 && Id <= 15; }
  void AfterChanged() override {
    // Count() is read during the call, so a notification sent before the items are in their final
    // state leaves a wrong number here.
    ++Changes;
    CountSeenByAfterChanged = Count();
  }
  void GetDebugList(TStringList& List, const UString& AIndent) const override {
    // Prints the integer field whatever the item's type, so a Boolean true appears as 1, giving
    // "1=1" for idB1.
    for (int i = 0; i < Count(); ++i) List.Add(AIndent + Format(u"%d=%d", {GetItems(i)->Id, GetItems(i)->ValInt}));
  }
  int Changes = 0;
  // No list can have -1 items, which keeps "never called" apart from "called on an empty list",
  // where the value is 0.
  int CountSeenByAfterChanged = -1;

  // Returns the ids in stored order with duplicates kept, so one comparison with a literal vector
  // checks order, missing items and surplus items together.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (int i = 0; i < Count(); ++i) ids.push_back(GetItems(i)->Id);
    return ids;
  }
};

// An owned value that is not a border, standing for tab stops or shading.
class TTestTabs : public TQMVDocPropOwnedObj {
 public:
  std::vector<double> Pos;
  // Gives an empty object of the same class, which Assign can then fill. The pair allows copying
  // through the base class without naming the concrete one.
  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override { return std::make_unique<TTestTabs>(); }
  // The reference cast throws std::bad_cast when AObj is of another kind, whereas the pointer cast
  // in Equal gives null there and so returns false.
  void Assign(const TQMVDocPropOwnedObj& AObj) override { Pos = dynamic_cast<const TTestTabs&>(AObj).Pos; }
  bool Equal(const TQMVDocPropOwnedObj& AObj) const override {
    auto* t = dynamic_cast<const TTestTabs*>(&AObj);
    return t && t->Pos == Pos;
  }
};

std::unique_ptr<TQMVDocPropBorder> MakeBorder(double w, uint32_t c, TST_Border s, double sp) {
  auto b = std::make_unique<TQMVDocPropBorder>();
  // The arguments are width, colour, style and space. Red is the highest of the three colour
  // bytes, so 0xFF0000 is red.
  b->SetVals(w, c, s, sp);
  return b;
}

std::unique_ptr<TTestTabs> MakeTabs(std::vector<double> pos) {
  auto t = std::make_unique<TTestTabs>();
  t->Pos = std::move(pos);
  return t;
}

// A referenced object that is not a style (a numbering level).
class TTestLevel : public TQMVPropObject {};

class TTestStyles;
class TTestStyle : public TQMVPropObject {
 public:
  TTestStyle(TTestStyles* owner, UString id, UString name) : Owner(owner), Id(std::move(id)), Name(std::move(name)) {}
  // A plain back pointer to the table that holds this style in Items. Tests read it to see which
  // table a style was made in.
  TTestStyles* Owner;
  UString Id, Name;
  TTestList Props;
};

// A style table for the tests: styles found by id, made from a source style's
// name when absent, with their lists copied into this table.
class TTestStyles : public TQMVStyleTable {
 public:
  // The table keeps ownership. The returned pointer stays good when Items grows, because the
  // vector moves its unique_ptr elements and not the styles they point to. An id already present
  // is not looked for.
  TTestStyle* Add(const UString& id, const UString& name) {
    Items.push_back(std::make_unique<TTestStyle>(this, id, name));
    return Items.back().get();
  }
  TTestStyle* Find(const UString& id) const {
    for (auto& s : Items)
      if (s->Id == id) return s.get();
    return nullptr;
  }
  // Null and objects of another class, such as TTestLevel, both give false.
  bool IsStyleObj(const TQMVPropObject* AObj) const override { return dynamic_cast<const TTestStyle*>(AObj); }
  TQMVPropObject* AddIfNotHasObj(TQMVPropObject* AStyle, TQMVStyleTable* ASrcStyles) override {
    LastSrcStyles = ASrcStyles;
    // The cast is unchecked, so AStyle must really be a TTestStyle; IsStyleObj is the test to make
    // first.
    auto* src = static_cast<TTestStyle*>(AStyle);
    if (TTestStyle* found = Find(src->Id)) return found;
    // The source's name becomes both id and name here. A later lookup by the source's id therefore
    // finds this style when id and name are the same, as with u"Quote".
    TTestStyle* made = Add(src->Name, src->Name);
    // Giving this table to Assign sends style references inside the copied list through
    // AddIfNotHasObj too, so they are resolved here instead of being copied as they stand.
    made->Props.Assign(&src->Props, this);
    return made;
  }
  std::vector<std::unique_ptr<TTestStyle>> Items;
  // Notes the table passed in the latest call, without owning it. Assign with one table passes the
  // target itself, and Assign with two passes the source table.
  TQMVStyleTable* LastSrcStyles = nullptr;
};

// One item of every known type.
void FillAllTypes(TTestList& l, TQMVPropObject* obj) {
  // The string goes in first although its id is not the lowest, so the result relies on sorted
  // insertion. An empty list ends with seven items at positions 0 to 6: Boolean, Integer, Float,
  // String, Object, border, tab stops.
  l.SetAsString(idS1, u"Courier New");
  l.SetAsBoolean(idB1, true);
  l.SetAsInteger(idI1, -7);
  l.SetAsFloat(idF1, 10.5);
  // Stored by pointer: GetAsObject hands back this same address, so obj has to outlive its use
  // through the list.
  l.SetAsObject(idO1, obj);
  l.SetAsOwnedObject(idW1, MakeBorder(0.5, 0xFF0000, stbSingle, 1));
  l.SetAsOwnedObject(idW2, MakeTabs({36, 72}));
}

template <typename F>
void ExpectError(F f, const char* message) {
  // The text must match exactly. ADD_FAILURE does not throw, so a missing exception is recorded
  // and the test goes on, while an exception of an unrelated type leaves this function and fails
  // the test in the framework.
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

}  // namespace

TEST(PropList, ItemsStaySortedAndFindUsesTheOrder) {
  TTestList l;
  EXPECT_EQ(l.Find(idB1), -1);
  // The ids arrive as 8, 1, 15, 9, 5, 3 and must be stored as 1, 3, 5, 8, 9, 15.
  for (int32_t id : {idF2, idB1, idW3, idS1, idI2, idB3}) l.AddEmpty(id);
  EXPECT_EQ(l.Ids(), (std::vector<int32_t>{idB1, idB3, idI2, idF2, idS1, idW3}));
  // The absent ids cover the places where a search in sorted ids can end: before the first item
  // (0), in a gap (2 and 6) and after the last item (16).
  struct Case {
    int32_t id;
    int pos;
  } cases[] = {{idB1, 0}, {idB3, 1}, {idI2, 2},  {idF2, 3},  {idS1, 4},
               {idW3, 5}, {0, -1},   {idB2, -1}, {idI3, -1}, {idBad, -1}};
  for (const Case& c : cases) EXPECT_EQ(l.Find(c.id), c.pos) << c.id;
}

TEST(PropList, AbsentIdsReadAsEmptyValues) {
  TTestList l;
  // With id 5 stored, the lookup of its absent neighbour 4 has to compare ids and cannot pass just
  // because the list is empty.
  l.SetAsInteger(idI2, 5);
  EXPECT_FALSE(l.GetAsBoolean(idB1));
  EXPECT_EQ(l.GetAsInteger(idI1), 0);
  EXPECT_EQ(l.GetAsFloat(idF1), 0.0);
  EXPECT_EQ(l.GetAsObject(idO1), nullptr);
  EXPECT_EQ(l.GetAsString(idS1), u"");
  EXPECT_EQ(l.GetAsProp(idI1), nullptr);

  // The start values differ from 0 and false, so a failed GetValue that wrote to its argument
  // would show. i and b are read back below.
  int32_t i = 9;
  uint32_t u = 9;
  double d = 9;
  bool b = true;
  UString s = u"old";
  TQMVPropObject* o = nullptr;
  EXPECT_FALSE(l.GetValue(idI1, i));
  EXPECT_FALSE(l.GetValue(idI1, u));
  EXPECT_FALSE(l.GetValue(idF1, d));
  EXPECT_FALSE(l.GetValue(idB1, b));
  EXPECT_FALSE(l.GetValue(idS1, s));
  EXPECT_FALSE(l.GetValue(idO1, o));
  EXPECT_EQ(i, 9);
  EXPECT_TRUE(b);
  EXPECT_EQ(s, u"");  // the string form empties its argument first
}

TEST(PropList, TypedValuesReadBack) {
  TTestLevel level;
  TTestList l;
  FillAllTypes(l, &level);
  // As a signed value this is -16777216. The uint32_t overload of GetValue must return the same 32
  // bits, which matters for colours with the high byte set.
  l.SetAsInteger(idI2, static_cast<int32_t>(0xFF000000u));
  l.SetAsString(idS2, u"");
  EXPECT_TRUE(l.GetAsBoolean(idB1));
  EXPECT_EQ(l.GetAsInteger(idI1), -7);
  EXPECT_EQ(l.GetAsFloat(idF1), 10.5);
  EXPECT_EQ(l.GetAsObject(idO1), &level);
  EXPECT_EQ(l.GetAsString(idS1), u"Courier New");
  uint32_t colour = 0;
  EXPECT_TRUE(l.GetValue(idI2, colour));
  EXPECT_EQ(colour, 0xFF000000u);
  UString s = u"x";
  EXPECT_TRUE(l.GetValue(idS2, s));  // an empty string is a value like any other
  EXPECT_EQ(s, u"");

  // Find-or-set keeps one item per id; plain adds do not look.
  int before = l.Count();
  l.SetAsFloat(idF1, 12);
  l.SetAsString(idS1, u"Arial");
  EXPECT_EQ(l.Count(), before);
  EXPECT_EQ(l.GetAsString(idS1), u"Arial");
  // idI1 is already present, so the list now holds two items with id 4. Code that needs one item
  // per id has to use the SetAs calls.
  l.AddInteger(idI1, 3);
  EXPECT_EQ(l.Count(), before + 1);
}

TEST(PropList, ValueTypeFollowsTheId) {
  TTestList l;
  struct Case {
    int32_t id;
    TQMVPropIdType type;
  } cases[] = {{0, qmcitUnknown},        {idB1, qmcitBoolean},     {idB3, qmcitBoolean}, {idI1, qmcitInteger},
               {idI3, qmcitInteger},     {idF2, qmcitFloat},       {idS1, qmcitString},  {idO2, qmcitObject},
               {idW1, qmcitOwnedObject}, {idW3, qmcitOwnedObject}, {idBad, qmcitUnknown}};
  for (const Case& c : cases) {
    // Emptying the list puts the next item at position 0, which is the position asked for below.
    // AddEmpty accepts unknown ids too.
    l.Clear();
    l.AddEmpty(c.id);
    EXPECT_EQ(l.GetValueType(0), c.type) << c.id;
  }
}

TEST(PropList, ByPositionAccess) {
  TTestLevel level;
  TTestList l;
  FillAllTypes(l, &level);
  // These positions stay valid to the end of the test because the setters below replace values in
  // place and neither add nor remove items.
  int s = l.Find(idS1), f = l.Find(idF1), o = l.Find(idO1), w = l.Find(idW1), b = l.Find(idB1);
  EXPECT_TRUE(l.BoolValue(b));
  EXPECT_EQ(l.GetString(s), u"Courier New");
  l.SetString(s, u"Times");
  EXPECT_EQ(l.GetAsString(idS1), u"Times");
  l.SetFloatVal(f, 3.25);
  EXPECT_EQ(l.GetFloatVal(f), 3.25);
  l.SetObjectVal(o, nullptr);
  EXPECT_EQ(l.GetObjectVal(o), nullptr);

  TQMVDocPropOwnedObj* old = l.GetOwnedObjectVal(w);
  // The slot takes the new border and the caller becomes owner of the previous one. It stays alive
  // in taken, so its address can still be compared with old.
  std::unique_ptr<TQMVDocPropOwnedObj> taken = l.SetOwnedObjectVal(w, MakeBorder(2, 0, stbDouble, 0));
  EXPECT_EQ(taken.get(), old);  // handed back, not freed
  EXPECT_EQ(static_cast<TQMVDocPropBorder*>(l.GetOwnedObjectVal(w))->Style, stbDouble);

  // Seven items have positions 0 to 6, so Count() is the first position out of range. The message
  // carries the refused index, also when it is negative.
  ExpectError([&] { l.GetItems(l.Count()); }, "List index out of bounds (7)");
  ExpectError([&] { l.BoolValue(-1); }, "List index out of bounds (-1)");
}

TEST(PropList, OwnedObjectsAreCopiedOrTaken) {
  TTestList l;
  auto mine = MakeBorder(1, 0x00FF00, stbSingle, 2);
  // A raw pointer leaves ownership with the caller, who may change or free the object afterwards.
  // The unique_ptr passed to SetAsOwnedObject further down is handed over instead.
  l.AddOwnedObject(idW1, mine.get());
  mine->Width = 9;
  mine.reset();  // the list holds its own copy
  auto* held = static_cast<TQMVDocPropBorder*>(l.GetOwnedObjectVal(0));
  EXPECT_EQ(held->Width, 1);
  EXPECT_EQ(held->Color, 0x00FF00u);

  // A present id frees its previous object (the sanitizer checks the free).
  l.SetAsOwnedObject(idW1, MakeTabs({1}));
  EXPECT_EQ(l.Count(), 1);
  EXPECT_NE(dynamic_cast<TTestTabs*>(l.GetOwnedObjectVal(0)), nullptr);
  l.Remove(idW1);
  // The id is absent by now, and removing it again must do nothing.
  l.Remove(idW1);
  EXPECT_EQ(l.Count(), 0);
}

TEST(PropList, SingleItemsCopyByTheirType) {
  TTestList l;
  // The temporary border lives until the end of this statement, which is long enough because the
  // raw pointer form copies it.
  l.AddOwnedObject(idW1, MakeBorder(3, 0x0000FF, stbSingle, 1).get());
  l.AddString(idS1, u"abc");
  l.AddFloat(idF1, 2.5);
  // The type is asked of the list, since an id has a type just by the predicates of its list.
  TQMVPropItem border = CopyPropItem(*l.GetAsProp(idW1), l.ValueTypeOfId(idW1));
  TQMVPropItem text = CopyPropItem(*l.GetAsProp(idS1), l.ValueTypeOfId(idS1));
  TQMVPropItem num = CopyPropItem(*l.GetAsProp(idF1), l.ValueTypeOfId(idF1));
  l.Clear();  // the copies outlive the list (the sanitizer checks the owned object)
  ASSERT_NE(border.ValOwnedObj, nullptr);
  EXPECT_EQ(border.Id, idW1);
  EXPECT_EQ(static_cast<TQMVDocPropBorder*>(border.ValOwnedObj.get())->Width, 3);
  EXPECT_EQ(text.Str, u"abc");
  EXPECT_EQ(num.ValFloat, 2.5);
}

TEST(PropList, ClearReportsTheEmptiedList) {
  TTestList l;
  l.SetAsString(idS1, u"x");
  l.SetAsOwnedObject(idW1, MakeTabs({1}));
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  // Filling the list sent no notification; the one counted comes from Clear.
  EXPECT_EQ(l.Changes, 1);
  EXPECT_EQ(l.CountSeenByAfterChanged, 0);
}

TEST(PropList, AssignCopiesDeeply) {
  TTestLevel level;
  TTestList src, dst;
  FillAllTypes(src, &level);
  // idI3 is not in src, so it must be gone afterwards: Assign replaces the content and does not
  // merge.
  dst.SetAsInteger(idI3, 1);
  dst.Assign(&src, nullptr);
  EXPECT_TRUE(dst.Equal(src));
  EXPECT_EQ(dst.Find(idI3), -1);
  EXPECT_EQ(dst.GetAsObject(idO1), &level);
  // Both lists hold the same ids in the same order at this point, so one position serves for both.
  int w = dst.Find(idW2);
  EXPECT_NE(dst.GetOwnedObjectVal(w), src.GetOwnedObjectVal(w));
  src.Clear();  // the copy stands alone
  EXPECT_EQ(static_cast<TTestTabs*>(dst.GetOwnedObjectVal(w))->Pos, (std::vector<double>{36, 72}));
  EXPECT_EQ(dst.CountSeenByAfterChanged, dst.Count());

  // Assigning a list to itself keeps it.
  int count = dst.Count();
  // An Assign that emptied its target before reading the source would lose every item here.
  dst.Assign(&dst, nullptr);
  EXPECT_EQ(dst.Count(), count);
  EXPECT_EQ(dst.GetAsString(idS1), u"Courier New");

  // No list: nothing happens.
  int changes = dst.Changes;
  dst.Assign(nullptr, nullptr);
  dst.Assign(nullptr, nullptr, nullptr);
  EXPECT_EQ(dst.Count(), count);
  EXPECT_EQ(dst.Changes, changes);
}

TEST(PropList, AssignRefusesUnknownItemsWithoutAPartialCopy) {
  TTestList src, dst;
  src.SetAsBoolean(idB1, true);
  // The unknown item sorts last, after idB1. A copy that checked types while copying would already
  // have changed dst when it threw, so the source must be checked first.
  src.AddEmpty(idBad);
  dst.SetAsFloat(idF1, 4);
  ExpectError([&] { dst.Assign(&src, nullptr); }, "Unknown PropList item");
  ExpectError([&] { dst.Assign(&src, nullptr, nullptr); }, "Unknown PropList item");
  EXPECT_EQ(dst.Ids(), (std::vector<int32_t>{idF1}));
  EXPECT_EQ(dst.GetAsFloat(idF1), 4);
}

TEST(PropList, AssignRebindsStylesIntoTheTargetTable) {
  TTestStyles source, target;
  TTestStyle* heading = source.Add(u"Heading1", u"heading 1");
  heading->Props.SetAsBoolean(idB2, true);
  TTestStyle* quote = source.Add(u"Quote", u"Quote");
  TTestStyle* targetHeading = target.Add(u"Heading1", u"heading 1");
  TTestLevel level;

  TTestList src;
  src.SetAsObject(idO1, heading);
  src.SetAsObject(idO2, &level);

  // One table: the style of the same id, a non-style kept as it is.
  TTestList dst;
  dst.Assign(&src, &target);
  EXPECT_EQ(dst.GetAsObject(idO1), targetHeading);
  EXPECT_EQ(dst.GetAsObject(idO2), &level);
  // With one table given, the target also stands in as the source table.
  EXPECT_EQ(target.LastSrcStyles, &target);

  // A style the target lacks is made there from the source's name and content.
  src.SetAsObject(idO1, quote);
  quote->Props.SetAsInteger(idI1, 42);
  dst.Assign(&src, &target);
  auto* made = static_cast<TTestStyle*>(dst.GetAsObject(idO1));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner, &target);
  EXPECT_EQ(made->Name, u"Quote");
  EXPECT_EQ(made->Props.GetAsInteger(idI1), 42);
  // One style was added by the test and one was made by Assign. A needless second Heading1 from
  // the first Assign would raise this to three.
  EXPECT_EQ(target.Items.size(), 2u);

  // Without a table the references are copied unchanged.
  dst.Assign(&src, nullptr);
  EXPECT_EQ(dst.GetAsObject(idO1), quote);

  // Between tables: styles move through the target with the source table;
  // the numbering level (and every object without a target table) is dropped.
  src.SetAsObject(idO1, heading);
  dst.Assign(&src, &target, &source);
  EXPECT_EQ(dst.GetAsObject(idO1), targetHeading);
  EXPECT_EQ(dst.Find(idO2), -1);
  EXPECT_EQ(target.LastSrcStyles, &source);
  dst.Assign(&src, nullptr, &source);
  // Both items of src are objects, so nothing is left to copy, and the previous content of dst is
  // replaced all the same.
  EXPECT_EQ(dst.Count(), 0);
}

TEST(PropList, MergeOverwritesAndAdds) {
  TTestLevel level;
  TTestList src, dst;
  FillAllTypes(src, &level);
  // Assign throws on an unknown item, but Merge passes over it and still brings in the others.
  src.AddEmpty(idBad);
  dst.SetAsBoolean(idB1, false);
  dst.SetAsString(idS1, u"Arial");
  dst.SetAsInteger(idI3, 8);
  dst.SetAsOwnedObject(idW1, MakeBorder(3, 0, stbDouble, 0));
  dst.Merge(&src);
  EXPECT_TRUE(dst.GetAsBoolean(idB1));
  EXPECT_EQ(dst.GetAsString(idS1), u"Courier New");
  EXPECT_EQ(dst.GetAsInteger(idI1), -7);
  EXPECT_EQ(dst.GetAsInteger(idI3), 8);
  EXPECT_EQ(dst.GetAsObject(idO1), &level);
  EXPECT_EQ(dst.Find(idBad), -1);
  // Owned values travel as copies, replacing the present one.
  int w1 = dst.Find(idW1), w2 = dst.Find(idW2);
  ASSERT_GE(w2, 0);
  // Each list is asked for its own position, because the extra idI3 shifts the later items of dst:
  // the border is at 6 there and at 5 in src.
  EXPECT_TRUE(dst.GetOwnedObjectVal(w1)->Equal(*src.GetOwnedObjectVal(src.Find(idW1))));
  EXPECT_NE(dst.GetOwnedObjectVal(w2), src.GetOwnedObjectVal(src.Find(idW2)));
  // The whole merge sends one notification, however many items it changes.
  EXPECT_EQ(dst.Changes, 1);

  dst.Merge(nullptr);
  EXPECT_EQ(dst.Changes, 1);
}

TEST(PropList, InheritNeverOverwrites) {
  TTestLevel level;
  TTestList src, dst;
  FillAllTypes(src, &level);
  // An explicit false is a present value, so it must hold back the inherited true.
  dst.SetAsBoolean(idB1, false);
  dst.SetAsString(idS1, u"Arial");
  dst.Inherit(&src);
  EXPECT_FALSE(dst.GetAsBoolean(idB1));
  EXPECT_EQ(dst.GetAsString(idS1), u"Arial");
  EXPECT_EQ(dst.GetAsInteger(idI1), -7);
  EXPECT_EQ(dst.GetAsFloat(idF1), 10.5);
  EXPECT_EQ(dst.GetAsObject(idO1), &level);
  EXPECT_EQ(dst.Find(idW1), -1);  // owned values are not inherited
  // The exact id list also shows that idW2 was left out, which the line above does not check.
  EXPECT_EQ(dst.Ids(), (std::vector<int32_t>{idB1, idI1, idF1, idS1, idO1}));
  EXPECT_EQ(dst.Changes, 1);
  dst.Inherit(nullptr);
  EXPECT_EQ(dst.Changes, 1);
}

TEST(PropList, EqualComparesValueByValue) {
  using Fill = std::function<void(TTestList&)>;
  auto none = [](TTestList&) {};
  // The makers capture their arguments by value, so the functions stored in the table remain
  // usable after the maker has returned.
  auto boolean = [](int32_t id, bool v) -> Fill { return [=](TTestList& l) { l.SetAsBoolean(id, v); }; };
  auto integer = [](int32_t v) -> Fill { return [=](TTestList& l) { l.SetAsInteger(idI1, v); }; };
  // Floats are compared with a tolerance: 10.0 and 10.000009 differ by 0.000009 and are equal,
  // while 10.0 and 10.00002 differ by 0.00002 and are not.
  auto flt = [](double v) -> Fill { return [=](TTestList& l) { l.SetAsFloat(idF1, v); }; };
  auto str = [](UString v) -> Fill { return [=](TTestList& l) { l.SetAsString(idS1, v); }; };
  auto obj = [](TQMVPropObject* v) -> Fill { return [=](TTestList& l) { l.SetAsObject(idO1, v); }; };
  auto border = [](double w) -> Fill {
    // The border is built inside the fill, so each list owns a separate one and equality has to
    // come from the content, not from a shared address.
    return [=](TTestList& l) { l.SetAsOwnedObject(idW1, MakeBorder(w, 0, stbSingle, 0)); };
  };
  auto tabs = [](std::vector<double> v) -> Fill {
    return [=](TTestList& l) { l.SetAsOwnedObject(idW1, MakeTabs(v)); };
  };
  // Adds the id without an owned object. Two such items are equal, but one differs from an item
  // holding tab stops with no positions.
  auto emptyOwned = [](TTestList& l) { l.AddEmpty(idW1); };
  TTestLevel l1, l2;
  struct Case {
    const char* name;
    Fill a, b;
    bool equal;
  } cases[] = {
      {"two empty lists", none, none, true},
      {"counts differ", boolean(idB1, false), none, false},
      {"ids differ", boolean(idB1, true), boolean(idB2, true), false},
      {"booleans", boolean(idB1, true), boolean(idB1, false), false},
      {"integers", integer(1), integer(2), false},
      {"floats within 1e-5", flt(10.0), flt(10.000009), true},
      {"floats beyond 1e-5", flt(10.0), flt(10.00002), false},
      {"strings differing in the last unit", str(u"Arial"), str(u"Ariam"), false},
      {"same object", obj(&l1), obj(&l1), true},
      {"other object", obj(&l1), obj(&l2), false},
      {"equal borders", border(1), border(1), true},
      {"borders of other width", border(1), border(1.5), false},
      {"equal tab stops", tabs({36, 72}), tabs({36, 72}), true},
      {"other tab stops", tabs({36, 72}), tabs({36}), false},
      {"border against tab stops", border(1), tabs({36}), false},
      {"two empty owned items", emptyOwned, emptyOwned, true},
      {"empty against set owned item", emptyOwned, tabs({}), false},
  };
  for (const Case& c : cases) {
    TTestList a, b;
    c.a(a);
    c.b(b);
    EXPECT_EQ(a.Equal(b), c.equal) << c.name;
    // Comparing in the other direction too catches a result that depends on which side is empty or
    // of another class.
    EXPECT_EQ(b.Equal(a), c.equal) << c.name;
  }

  TTestList full, copy;
  FillAllTypes(full, &l1);
  copy.Assign(&full, nullptr);
  EXPECT_TRUE(full.Equal(copy));

  TTestList a, b;
  // Count and ids agree, so the comparison gets as far as the value, where an unknown type throws
  // instead of giving an answer.
  a.AddEmpty(idBad);
  b.AddEmpty(idBad);
  ExpectError([&] { a.Equal(b); }, "Unhandled prop value");
}

TEST(PropList, ToggleSwitchesBooleans) {
  TTestList l;
  l.Toggle(idB1);  // absent: on
  EXPECT_EQ(l.Count(), 1);
  EXPECT_TRUE(l.GetAsBoolean(idB1));
  l.Toggle(idB1);  // on: back to the default
  // The item is removed, not set to false, so the id can take an inherited value again.
  EXPECT_EQ(l.Find(idB1), -1);
  l.SetAsBoolean(idB2, false);
  l.Toggle(idB2);  // an explicit False: on
  EXPECT_TRUE(l.GetAsBoolean(idB2));

  l.SetAsInteger(idI1, 3);
  // Both present and absent ids are refused. The id list checked afterwards shows that a refused
  // call adds no item and removes none.
  for (int32_t id : std::vector<int32_t>{idI1, idF1, idS1, idO1, idW1, 0, idBad})
    ExpectError([&] { l.Toggle(id); }, "Can not toggle this type");
  EXPECT_EQ(l.Ids(), (std::vector<int32_t>{idB2, idI1}));
}

TEST(PropList, AsTextJoinsTheDebugLines) {
  TTestList l;
  EXPECT_EQ(l.GetAsText(), u"");
  l.SetAsInteger(idI2, 5);
  EXPECT_EQ(l.GetAsText(), u"5=5");
  l.SetAsBoolean(idB1, true);
  l.SetAsInteger(idI1, -2);
  // The lines follow the sorted ids, not the order of setting, with ", " between them and none at
  // the end.
  EXPECT_EQ(l.GetAsText(), u"1=1, 4=-2, 5=5");
}

TEST(DocPropBorder, ValuesAndComparison) {
  TQMVDocPropBorder plain;
  EXPECT_EQ(plain.Width, 0);
  EXPECT_EQ(plain.Color, 0u);
  EXPECT_EQ(plain.Style, stbNil);
  EXPECT_EQ(plain.Space, 0);
  EXPECT_FALSE(plain.Assigned());

  TQMVDocPropBorder b;
  b.Clear();
  // Clear does not restore the constructed state: colour goes from 0 to 0xFF000000 and style from
  // stbNil to stbNone. Neither state counts as assigned.
  EXPECT_EQ(b.Color, 0xFF000000u);
  EXPECT_EQ(b.Style, stbNone);
  EXPECT_FALSE(b.Assigned());
  b.SetVals(1.5, 0x112233, stbSingle, 4);
  EXPECT_TRUE(b.Assigned());
  // The margin is width plus space: 1.5 + 4.
  EXPECT_EQ(b.Margin(), 5.5);
  // Red and blue change places between the two colour orders, so 0x112233 becomes 0x332211.
  EXPECT_EQ(b.GetTColor(), 0x332211u);
  b.SetTColor(0x0000FF);  // red in the platform's order
  EXPECT_EQ(b.Color, 0xFF0000u);
  b.ColorRGB(0x12, 0x34, 0x56);
  EXPECT_EQ(b.Color, 0x123456u);
  TQMVDocPropBorder none;
  none.Clear();
  // The cleared colour comes through with its high byte kept.
  EXPECT_EQ(none.GetTColor(), 0xFF000000u);

  std::unique_ptr<TQMVDocPropOwnedObj> copy = CloneOwnedObj(&b);
  EXPECT_TRUE(b.Equal(*copy));
  // A difference of 0.000001 would be within the tolerance used for float items of a list, but a
  // border does not use one.
  static_cast<TQMVDocPropBorder&>(*copy).Space = 4.000001;  // exact comparison
  EXPECT_FALSE(b.Equal(*copy));
  EXPECT_FALSE(b.Equal(TTestTabs()));

  TTestTabs tabs;
  // Equal answers false for another class, while Assign throws, since it has nothing it could
  // copy.
  ExpectError([&] { b.Assign(static_cast<const TQMVDocPropOwnedObj&>(tabs)); }, "Cannot assign to a TQMVDocPropBorder");
}

TEST(DocPropBorder, DebugList) {
  TQMVDocPropBorder b;
  b.SetVals(0.25, 0xFF0000, stbDouble, 3);
  TStringList lines;
  b.GetDebugList(u"Top", lines, u"> ");
  // Stops the test here if lines are missing, before they are read by index.
  ASSERT_EQ(lines.Count(), 5);
  EXPECT_EQ(lines[0], u"> *** Top ***");
  // Lengths are shown with one decimal, so 0.25 is rounded to 0.3. Value lines are indented by two
  // more spaces after the given indent.
  EXPECT_EQ(lines[1], u">   Width: 0.3");
  EXPECT_EQ(lines[2], u">   Color: 00FF0000");
  EXPECT_EQ(lines[3], u">   Style: Double");
  EXPECT_EQ(lines[4], u">   Space: 3.0");
}
