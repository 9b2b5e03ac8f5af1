// One behaviour table that every dataset passes: memory, CSV, SQLite and
// PostgreSQL (on the throwaway server of scripts/with_postgres.sh).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/QMVError.h"
#include "platform/data/QMVMemDataSet.h"
#include "tests/platform/data/DataSetSources.h"

namespace {

using namespace qmv;
using wltest::Kind;
using wltest::Table;

const std::string kBytes("\x00\x01\xff,\"\n", 6);

Table Items() {
  return {"items",
          {{u"id", ftLargeint},
           {u"name", ftString, 40},
           {u"price", ftFloat},
           {u"ok", ftBoolean},
           {u"day", ftDate},
           {u"at", ftDateTime},
           {u"t", ftTime},
           {u"pic", ftBlob}},
          {{"1", "Widget, \"large\"", "2.5", "true", "2024-02-29", "2024-02-29 13:45:30", "13:45:30", kBytes},
           {"2", "Zürich\nline", "-0.125", "false", "1899-12-30", "1899-12-30 00:00:00", "00:00:00", "PNG"},
           {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}};
}
Table Orders() {
  return {"orders", {{u"id", ftLargeint}, {u"customer", ftString, 40}}, {{"1", "Ann"}, {"2", "Bob"}, {"3", "Cy"}}};
}
Table Lines() {
  return {"lines",
          {{u"order_id", ftLargeint}, {u"item", ftString, 40}, {u"qty", ftLargeint}},
          {{"1", "a1", "1"}, {"2", "b1", "2"}, {"1", "a2", "3"}, {"2", "b2", "4"}}};
}
Table Nothing() { return {"blank", {{u"id", ftLargeint}, {u"name", ftString, 40}}, {}}; }

class DataSetBehaviour : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Postgres && wltest::PgConnInfo().empty()) {
      if (wltest::PgRequired()) FAIL() << "WORDLOOM_REQUIRE_PG is set but WORDLOOM_PG is not";
      GTEST_SKIP() << "no PostgreSQL server (scripts/with_postgres.sh starts one)";
    }
    src = std::make_unique<wltest::Sources>(GetParam());
    src->Load({Items(), Orders(), Lines(), Nothing()});
  }
  bool Sql() const { return GetParam() == Kind::Sqlite || GetParam() == Kind::Postgres; }
  std::unique_ptr<wltest::Sources> src;
};

TEST_P(DataSetBehaviour, FieldsTypesAndValues) {
  auto ds = src->Make(Items());
  ds->Open();
  const TFieldType types[] = {ftLargeint, ftString, ftFloat, ftBoolean, ftDate, ftDateTime, ftTime, ftBlob};
  ASSERT_EQ(ds->FieldCount(), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ds->Fields(k)->DataType(), types[k]) << ToUtf8(ds->Fields(k)->FieldName());
  EXPECT_EQ(ds->FindField(u"PRICE"), ds->Fields(2));
  EXPECT_EQ(ds->FindField(u"nope"), nullptr);
  EXPECT_EQ(ds->Fields(1)->Name(), u"itemsname");

  TDateTime day, time;
  ASSERT_TRUE(TryEncodeDate(2024, 2, 29, day));
  ASSERT_TRUE(TryEncodeTime(13, 45, 30, 0, time));
  ASSERT_FALSE(ds->Eof());
  EXPECT_EQ(ds->Fields(0)->AsInteger(), 1);
  EXPECT_EQ(ds->Fields(1)->AsString(), u"Widget, \"large\"");
  EXPECT_EQ(ds->Fields(2)->AsFloat(), 2.5);
  EXPECT_EQ(ds->Fields(2)->AsString(), u"2.5");
  EXPECT_TRUE(ds->Fields(3)->AsBoolean());
  EXPECT_EQ(ds->Fields(3)->AsString(), u"True");
  EXPECT_EQ(ds->Fields(4)->AsDateTime(), day);
  EXPECT_EQ(ds->Fields(4)->AsString(), u"2024-02-29");
  EXPECT_NEAR(ds->Fields(5)->AsDateTime(), day + time, 1e-9);
  EXPECT_EQ(ds->Fields(5)->AsString(), u"2024-02-29 13:45:30");
  EXPECT_NEAR(ds->Fields(6)->AsDateTime(), time, 1e-9);
  EXPECT_EQ(ds->Fields(6)->AsString(), u"13:45:30");
  EXPECT_EQ(ds->Fields(7)->AsBytes(), kBytes);

  ds->Next();
  EXPECT_EQ(ds->Fields(1)->AsString(), u"Zürich\nline");
  EXPECT_EQ(ds->Fields(2)->AsString(), u"-0.125");
  EXPECT_FALSE(ds->Fields(3)->AsBoolean());
  EXPECT_EQ(ds->Fields(4)->AsDateTime(), 0);
  EXPECT_EQ(ds->Fields(7)->AsBytes(), "PNG");

  ds->Next();
  EXPECT_FALSE(ds->Fields(0)->IsNull());
  for (int k = 1; k < 8; ++k) {
    const TQMVField* f = ds->Fields(k);
    EXPECT_TRUE(f->IsNull()) << ToUtf8(f->FieldName());
    EXPECT_EQ(f->AsString(), u"");
    EXPECT_EQ(f->AsInteger(), 0);
    EXPECT_EQ(f->AsFloat(), 0);
    EXPECT_FALSE(f->AsBoolean());
  }
  // The last record stays current at the end.
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->Fields(0)->AsInteger(), 3);
  ds->Next();
  EXPECT_TRUE(ds->Eof());
}

TEST_P(DataSetBehaviour, EmptyResultAndFirstAfterEof) {
  auto empty = src->Make(Nothing());
  empty->Open();
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->IsEmpty());
  ASSERT_EQ(empty->FieldCount(), 2);
  EXPECT_TRUE(empty->Fields(1)->IsNull());
  empty->First();
  EXPECT_TRUE(empty->Eof());

  auto ds = src->Make(Items());
  ds->Open();
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> ids;
    for (; !ds->Eof(); ds->Next()) ids.push_back(ds->Fields(0)->AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3})) << "pass " << pass;
    ds->First();
  }
  ds->Close();
  EXPECT_THROW(ds->First(), EQMVError);
  ds->Open();
  EXPECT_EQ(ds->Fields(0)->AsInteger(), 1);
}

TEST_P(DataSetBehaviour, DetailsFollowTheirMaster) {
  auto orders = src->Make(Orders());
  auto lines = Sql() ? src->Make(Lines(), "SELECT * FROM " + src->SqlName("lines") +
                                              " WHERE order_id = :id ORDER BY item")
                     : src->Make(Lines());
  if (!Sql()) lines->AddMasterLink(u"order_id", u"id");
  lines->SetMaster(orders.get());
  ASSERT_EQ(orders->DetailCount(), 1);
  orders->Open();
  lines->Open();
  std::vector<std::string> seen;
  for (orders->First(); !orders->Eof(); orders->Next()) {
    std::string items = ToUtf8(orders->Fields(1)->AsString()) + ":";
    for (; !lines->Eof(); lines->Next()) items += ToUtf8(lines->FieldByName(u"item")->AsString()) + " ";
    seen.push_back(items);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Ann:a1 a2 ", "Bob:b1 b2 ", "Cy:"}));
  EXPECT_THROW(orders->SetMaster(lines.get()), EQMVError);
}

TEST_P(DataSetBehaviour, EditAndPost) {
  auto ds = src->Make(Items());
  ds->Open();
  EXPECT_THROW(ds->Fields(1)->SetAsString(u"x"), EQMVError);  // not editing
  if (!ds->CanModify()) {
    EXPECT_THROW(ds->Edit(), EQMVError);
    EXPECT_THROW(ds->Append(), EQMVError);
    EXPECT_EQ(ds->State(), dsBrowse);
    return;
  }
  ds->Edit();
  ds->Fields(1)->SetAsString(u"Gadget");
  ds->Fields(2)->SetAsString(u"1e3");
  ds->Post();
  ds->Edit();
  ds->Fields(1)->SetAsString(u"dropped");
  ds->Cancel();
  ds->First();
  EXPECT_EQ(ds->Fields(1)->AsString(), u"Gadget");
  EXPECT_EQ(ds->Fields(2)->AsFloat(), 1000);

  // Editing an empty dataset adds a record only when a value was set.
  auto empty = src->Make(Nothing());
  auto* mem = static_cast<TQMVMemDataSet*>(empty.get());
  empty->Open();
  empty->Edit();
  empty->Post();
  EXPECT_EQ(mem->RecordCount(), 0);
  EXPECT_TRUE(empty->Eof());
  empty->Edit();
  empty->Fields(1)->SetAsString(u"first");
  empty->Post();
  EXPECT_EQ(mem->RecordCount(), 1);
  EXPECT_FALSE(empty->Eof());
  EXPECT_EQ(empty->Fields(1)->AsString(), u"first");
}

TEST_P(DataSetBehaviour, RefusedValuesNameTheField) {
  auto ds = src->Make(Items());
  ds->Open();
  ds->Next();
  ds->Next();
  // Text a type cannot take, read from a source: the name column read as a number.
  auto text = src->Make(Orders());
  text->Open();
  try {
    (void)text->Fields(1)->AsInteger();
    ADD_FAILURE() << "a name read as an integer";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "'Ann' is not a valid integer value for field 'customer'");
  }
  if (!ds->CanModify()) return;
  ds->Edit();
  const struct {
    int field;
    const char16_t* text;
    const char* message;
  } refused[] = {
      {0, u"12x", "'12x' is not a valid integer value for field 'id'"},
      {2, u"1,5", "'1,5' is not a valid floating point value for field 'price'"},
      {3, u"maybe", "'maybe' is not a valid boolean value for field 'ok'"},
      {4, u"2024-02-30", "'2024-02-30' is not a valid date value for field 'day'"},
      {6, u"25:00", "'25:00' is not a valid time value for field 't'"},
  };
  for (const auto& r : refused) {
    const UString before = ds->Fields(r.field)->AsString();
    try {
      ds->Fields(r.field)->SetAsString(r.text);
      ADD_FAILURE() << r.message;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
    EXPECT_EQ(ds->Fields(r.field)->AsString(), before) << r.message;
  }
}

TEST_P(DataSetBehaviour, BadQueriesNameTheDataSet) {
  if (!Sql()) GTEST_SKIP() << "no query";
  const std::string bad[] = {"SELECT * FROM no_such_table", "SELEC 1",
                             "SELECT * FROM " + src->SqlName("orders") + " WHERE id = :missing"};
  for (const auto& sql : bad) {
    auto ds = src->Make(Orders(), sql);
    try {
      ds->Open();
      ADD_FAILURE() << sql;
    } catch (const EQMVError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Data Set orders: ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(ds->Active());
  }
}

// A master's value reaches a detail's query only as a bound parameter.
TEST_P(DataSetBehaviour, HostileMasterValueStaysAValue) {
  if (!Sql()) GTEST_SKIP() << "no query";
  TQMVMemDataSet master({{u"name", ftString, 80}});
  master.SetName(u"master");
  master.Open();
  master.Append();
  master.Fields(0)->SetAsString(u"'); DROP TABLE " + U8(src->SqlName("items")) + u"; --");
  master.Post();
  master.Append();
  master.Fields(0)->SetAsString(u"PNG' OR '1'='1");
  master.Post();
  auto detail = src->Make(Items(), "SELECT id FROM " + src->SqlName("items") + " WHERE name = :name");
  detail->SetMaster(&master);
  master.First();
  detail->Open();
  for (; !master.Eof(); master.Next()) EXPECT_TRUE(detail->Eof()) << ToUtf8(master.Fields(0)->AsString());
  auto all = src->Make(Items());
  all->Open();
  int n = 0;
  for (; !all->Eof(); all->Next()) ++n;
  EXPECT_EQ(n, 3);
}

INSTANTIATE_TEST_SUITE_P(All, DataSetBehaviour,
                         ::testing::Values(Kind::Memory, Kind::Csv, Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return std::string(wltest::KindName(info.param)); });

}  // namespace
