#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/QMVIndexObjects.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// An item that tells how many of its kind are alive, so ownership shows.
struct TItem : TQMVIndexObject {
  explicit TItem(int ATag, int* ALive = nullptr) : Tag(ATag), Live(ALive) {
    if (Live) ++*Live;
  }
  ~TItem() override {
    if (Live) --*Live;
  }
  int Tag;
  int* Live;
};

using TItems = TQMVIndexObjectListOf<TItem>;

// Builds an owning list of items tagged 0..N-1.
void Fill(TItems& AList, int ACount, int* ALive = nullptr) {
  for (int i = 0; i < ACount; ++i) AList.Add(std::make_unique<TItem>(i, ALive));
}

// Tags in list order, and each item's Index in list order.
std::vector<int> Tags(const TItems& AList) {
  std::vector<int> r;
  for (int i = 0; i < AList.Count(); ++i) r.push_back(AList.Items(i)->Tag);
  return r;
}
std::vector<int> Indexes(const TItems& AList) {
  std::vector<int> r;
  for (int i = 0; i < AList.Count(); ++i) r.push_back(AList.Items(i)->Index());
  return r;
}

struct TEditCase {
  const char* Name;
  std::function<void(TItems&)> Edit;
  std::vector<int> TagsAfter;
  std::vector<int> IndexesWhileUpdating;  // Index values when the edit ran under Updating
};

}  // namespace

TEST(IndexObjects, EveryEditRenumbersAnOwningListUnlessUpdating) {
  const std::vector<TEditCase> cases = {
      {"delete first", [](TItems& l) { l.Delete(0); }, {1, 2}, {1, 2}},
      {"delete middle", [](TItems& l) { l.Delete(1); }, {0, 2}, {0, 2}},
      {"insert front", [](TItems& l) { l.Insert(0, std::make_unique<TItem>(9)); }, {9, 0, 1, 2}, {0, 0, 1, 2}},
      {"insert at end", [](TItems& l) { l.Insert(3, std::make_unique<TItem>(9)); }, {0, 1, 2, 9}, {0, 1, 2, 0}},
      {"add", [](TItems& l) { l.Add(std::make_unique<TItem>(9)); }, {0, 1, 2, 9}, {0, 1, 2, 3}},
      {"remove first", [](TItems& l) { EXPECT_EQ(l.Remove(l.Items(0)), 0); }, {1, 2}, {1, 2}},
      {"extract first", [](TItems& l) { EXPECT_EQ(l.Extract(l.Items(0))->Tag, 0); }, {1, 2}, {1, 2}},
      {"move first to last", [](TItems& l) { l.Move(0, 2); }, {1, 2, 0}, {1, 2, 0}},
      {"exchange ends", [](TItems& l) { l.Exchange(0, 2); }, {2, 1, 0}, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TItems plain;
    Fill(plain, 3);
    c.Edit(plain);
    EXPECT_EQ(Tags(plain), c.TagsAfter);
    std::vector<int> positions;
    for (int i = 0; i < plain.Count(); ++i) positions.push_back(i);
    EXPECT_EQ(Indexes(plain), positions);

    TItems bulk;
    Fill(bulk, 3);
    bulk.SetUpdating(true);
    c.Edit(bulk);
    EXPECT_EQ(Indexes(bulk), c.IndexesWhileUpdating);
    bulk.SetUpdating(false);
    EXPECT_EQ(Indexes(bulk), positions);
  }
}

TEST(IndexObjects, AddReturnsThePositionAndNumbersEvenWhileUpdating) {
  TItems list;
  TQMVIndexObjectListUpdate update(list);
  for (int i = 0; i < 4; ++i) {
    auto item = std::make_unique<TItem>(i);
    TItem* raw = item.get();
    EXPECT_EQ(list.Add(std::move(item)), i);
    EXPECT_EQ(raw->Index(), i);
  }
}

TEST(IndexObjects, UpdateGuardRenumbersOnceOnExitAndOnException) {
  struct TCounting : TItems {
    int Reindexes = 0;
    void Reindex() override {
      TItems::Reindex();
      ++Reindexes;
    }
  };
  TCounting list;
  Fill(list, 3);
  list.Reindexes = 0;
  {
    TQMVIndexObjectListUpdate update(list);
    list.Delete(0);
    list.Delete(0);
    {
      TQMVIndexObjectListUpdate inner(list);  // nested: leaves Updating set
    }
    EXPECT_TRUE(list.Updating());
    EXPECT_EQ(list.Items(0)->Index(), 2);
  }
  EXPECT_FALSE(list.Updating());
  EXPECT_EQ(list.Reindexes, 1);
  EXPECT_EQ(list.Items(0)->Index(), 0);

  Fill(list, 2);
  try {
    TQMVIndexObjectListUpdate update(list);
    list.Delete(0);
    throw std::runtime_error("reader failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(list.Updating());
  EXPECT_EQ(Indexes(list), (std::vector<int>{0, 1}));
}

TEST(IndexObjects, NonOwningListNeverNumbersNorFrees) {
  int live = 0;
  TItems owner;
  Fill(owner, 3, &live);
  {
    TItems view(false);
    view.Add(owner.Items(2));
    view.Insert(0, owner.Items(1));
    EXPECT_EQ(view.Items(0)->Index(), 1);
    EXPECT_EQ(view.Items(1)->Index(), 2);
    EXPECT_EQ(view.Extract(owner.Items(1)), nullptr);  // still owned by owner
    EXPECT_EQ(view.Count(), 1);
    view.Delete(0);
    view.Add(owner.Items(0));
    view.Clear();
    view.Add(owner.Items(0));
  }
  EXPECT_EQ(live, 3);
  EXPECT_EQ(Indexes(owner), (std::vector<int>{0, 1, 2}));
}

TEST(IndexObjects, OwningListFreesDeletedClearedAndRemainingItems) {
  int live = 0;
  std::unique_ptr<TItem> extracted;
  {
    TItems list;
    Fill(list, 5, &live);
    list.Delete(4);
    EXPECT_EQ(live, 4);
    extracted = list.Extract(list.Items(0));
    EXPECT_EQ(extracted->Index(), 0);  // keeps its last number
    EXPECT_EQ(live, 4);
    EXPECT_EQ(list.Remove(extracted.get()), -1);
    EXPECT_EQ(list.Extract(extracted.get()), nullptr);
    list.Clear();
    EXPECT_EQ(live, 1);
    Fill(list, 2, &live);
  }
  EXPECT_EQ(live, 1);
}

TEST(IndexObjects, MisuseFailsWithClearErrors) {
  TItems owning;
  Fill(owning, 2);
  TItems view(false);
  TItem stranger(7);
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {"read past end", [&] { owning.Items(2); }, "List index out of bounds (2)"},
      {"read negative", [&] { owning.Items(-1); }, "List index out of bounds (-1)"},
      {"last of empty", [&] { view.Last(); }, "List index out of bounds (-1)"},
      {"delete past end", [&] { owning.Delete(2); }, "List index out of bounds (2)"},
      {"insert past end", [&] { owning.Insert(3, std::make_unique<TItem>(0)); }, "List index out of bounds (3)"},
      {"move past end", [&] { owning.Move(0, 2); }, "List index out of bounds (2)"},
      {"exchange past end", [&] { owning.Exchange(5, 0); }, "List index out of bounds (5)"},
      {"nil owned", [&] { owning.Add(std::unique_ptr<TItem>()); }, "Can not add a nil item to an index list"},
      {"nil referred", [&] { view.Add(static_cast<TItem*>(nullptr)); }, "Can not add a nil item to an index list"},
      {"raw into owning", [&] { owning.Add(&stranger); }, "An owning index list takes its items with their ownership"},
      {"owned into view", [&] { view.Add(std::make_unique<TItem>(0)); }, "A non-owning index list takes items owned elsewhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  EXPECT_EQ(Tags(owning), (std::vector<int>{0, 1}));
  EXPECT_EQ(view.Count(), 0);
}

// A run-list-like descendant: typed items and a Reindex that also keeps start
// positions, as paragraph content lists will.
TEST(IndexObjects, DescendantsExtendReindexWithTypedItems) {
  struct TRun : TQMVIndexObject {
    explicit TRun(int ALen) : Len(ALen) {}
    int Len;
    int Start = 0;
  };
  struct TRuns : TQMVIndexObjectListOf<TRun> {
    void Reindex() override {
      TQMVIndexObjectListOf<TRun>::Reindex();
      int pos = 1;
      for (int i = 0; i < Count(); ++i) {
        Items(i)->Start = pos;
        pos += Items(i)->Len;
      }
    }
  };
  TRuns runs;
  runs.Add(std::make_unique<TRun>(3));
  runs.Add(std::make_unique<TRun>(4));
  runs.Insert(1, std::make_unique<TRun>(2));
  EXPECT_EQ(runs.Items(2)->Start, 6);
  runs.Delete(0);
  EXPECT_EQ(runs.First()->Start, 1);
  EXPECT_EQ(runs.Last()->Start, 3);
  EXPECT_EQ(runs.Last()->Index(), 1);
  TQMVIndexObjectList& base = runs;  // generic code sees the untyped side
  EXPECT_EQ(base.IndexOf(runs.Last()), 1);
}

// Many items out in one pass: the rest keep their order and are renumbered,
// each removed item says where its follower now stands, a non-owning list refuses.
TEST(IndexObjects, ExtractIfTakesManyInOnePass) {
  int live = 0;
  TItems l;
  Fill(l, 6, &live);
  std::vector<TItems::TExtracted> gone = l.ExtractIf([](int I) { return I == 1 || I == 2 || I == 5; });
  EXPECT_EQ(Tags(l), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(Indexes(l), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(gone.size(), 3u);
  std::vector<int> tags, followers;
  for (const TItems::TExtracted& e : gone) {
    tags.push_back(static_cast<TItem*>(e.Item.get())->Tag);
    followers.push_back(e.Follower);
  }
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(followers, (std::vector<int>{1, 1, 3}));  // 5 was last: Count
  EXPECT_EQ(live, 6);
  gone.clear();
  EXPECT_EQ(live, 3);
  EXPECT_TRUE(l.ExtractIf([](int) { return false; }).empty());
  EXPECT_EQ(Tags(l), (std::vector<int>{0, 3, 4}));

  TItems refs(false);
  refs.Add(l.Items(0));
  EXPECT_THROW(refs.ExtractIf([](int) { return true; }), EQMVError);
}
