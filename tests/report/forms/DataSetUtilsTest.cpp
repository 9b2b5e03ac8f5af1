// The dataset and form-field utilities: names through the two prefixes,
// each direction, and the record written whole or not at all.
#include <gtest/gtest.h>

#include "platform/QMVError.h"
#include "platform/data/QMVMemDataSet.h"
#include "report/forms/QMVDataSetUtils.h"

namespace {

using namespace qmv;

// A range that holds its text, as the document's marker runs would.
class TextRange : public TQMVFieldSelection {
 public:
  explicit TextRange(UString s) : FText(std::move(s)) {}
  UString GetPlainText() const override { return FText; }
  void SetPlainText(const UString& s) override { FText = s; }
  bool IsRange() const override { return true; }
  bool SamePara() const override { return true; }

 private:
  UString FText;
};

struct Form {
  std::vector<std::unique_ptr<TQMVComplexField>> owned;
  TQMVComplexFields fields;
  TQMVBookmarks bookmarks;
  void Add(const UString& name, const UString& text) {
    owned.push_back(std::make_unique<TQMVComplexField>(std::make_unique<TextRange>(text)));
    owned.back()->SetName(name);
    fields.Add(owned.back().get());
    bookmarks.Add(name, std::make_unique<TextRange>(text));
  }
  UString Field(const UString& name) const { return fields.Fields(name)->PlainText(); }
  UString Bookmark(const UString& name) const { return bookmarks.Bookmarks(name)->PlainText(); }
};

// Table1: CustNo 1356, Company "Kauai Dive Shoppe"; a field of another table
// (Orders) and a field whose dataset has no name stand beside them.
std::unique_ptr<TQMVMemDataSet> Customers(const UString& name = u"Table1") {
  auto ds = std::make_unique<TQMVMemDataSet>(
      std::vector<TQMVFieldDef>{{u"CustNo", ftInteger}, {u"Company", ftString, 30}, {u"Since", ftDate}});
  ds->SetName(name);
  ds->Open();
  ds->Append();
  ds->Fields(0)->SetAsString(u"1356");
  ds->Fields(1)->SetAsString(u"Kauai Dive Shoppe");
  ds->Fields(2)->SetAsString(u"1994-03-01");
  ds->Post();
  return ds;
}

TEST(DataSetUtils, DataSetValuesFillFormFieldsAndBookmarks) {
  const struct {
    UString dataset, remove, add;
    std::vector<std::pair<UString, UString>> expect;  // document name -> text afterwards
  } cases[] = {
      {u"Table1", u"Table1", u"frm", {{u"frmCustNo", u"1356"}, {u"frmCompany", u"Kauai Dive Shoppe"}, {u"frm", u"-"}}},
      // The prefix is compared ignoring case; document names too.
      {u"TABLE1", u"table1", u"FRM", {{u"frmCustNo", u"1356"}, {u"frmSince", u"1994-03-01"}}},
      // A field of another dataset does not start with the prefix: nothing is written.
      {u"Orders", u"Table1", u"frm", {{u"frmCustNo", u"-"}, {u"frmCompany", u"-"}, {u"frm", u"-"}}},
      // A prefix longer than the name, or a dataset without a name: no item.
      {u"Table1", u"Table1CustNoX", u"frm", {{u"frm", u"-"}, {u"frmCustNo", u"-"}}},
      {u"", u"", u"frm", {{u"frm", u"-"}, {u"frmCustNo", u"-"}}},
      // No prefixes: the whole component name.
      {u"Table1", u"", u"", {{u"Table1CustNo", u"1356"}}},
  };
  for (const auto& c : cases) {
    auto ds = Customers(c.dataset);
    Form form;
    for (const auto& e : c.expect) form.Add(e.first, u"-");
    form.Add(u"frmCust", u"-");
    FillFormFromDataSet(form.fields, *ds, c.remove, c.add);
    FillBookmarksFromDataSet(form.bookmarks, *ds, c.remove, c.add);
    for (const auto& e : c.expect) {
      EXPECT_EQ(form.Field(e.first), e.second) << ToUtf8(c.dataset + u"/" + c.remove + u"/" + e.first);
      EXPECT_EQ(form.Bookmark(e.first), e.second) << ToUtf8(c.dataset + u"/" + c.remove + u"/" + e.first);
    }
    EXPECT_EQ(form.Field(u"frmCust"), u"-");
    // The dataset is as it was: same record, same values, not editing.
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->Fields(1)->AsString(), u"Kauai Dive Shoppe");
  }
}

TEST(DataSetUtils, FormFieldsFillTheRecordWholeOrNotAtAll) {
  auto ds = Customers();
  Form form;
  form.Add(u"frmCustNo", u"2001");
  form.Add(u"frmCompany", u"Unisco");
  form.Add(u"frmSince", u"2024-02-29");
  form.Add(u"frm", u"ignored");
  EXPECT_THROW(FillDataSetFromForm(*ds, form.fields, u"Table1", u"frm"), EQMVError);  // not editing
  ds->Edit();
  FillDataSetFromForm(*ds, form.fields, u"Table1", u"frm");
  ds->Post();
  EXPECT_EQ(ds->Fields(0)->AsInteger(), 2001);
  EXPECT_EQ(ds->Fields(1)->AsString(), u"Unisco");
  EXPECT_EQ(ds->Fields(2)->AsString(), u"2024-02-29");

  // The date cannot be taken: neither the number before it nor the company changes.
  Form bad;
  bad.Add(u"frmCustNo", u"3003");
  bad.Add(u"frmCompany", u"Other");
  bad.Add(u"frmSince", u"next week");
  ds->Edit();
  try {
    FillDataSetFromForm(*ds, bad.fields, u"Table1", u"frm");
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "'next week' is not a valid date value for field 'Since'");
  }
  EXPECT_EQ(ds->Fields(0)->AsInteger(), 2001);
  EXPECT_EQ(ds->Fields(1)->AsString(), u"Unisco");
  // An empty form field clears a typed field.
  Form empty;
  empty.Add(u"frmSince", u"");
  FillDataSetFromForm(*ds, empty.fields, u"Table1", u"frm");
  EXPECT_TRUE(ds->Fields(2)->IsNull());
  ds->Cancel();
  EXPECT_EQ(ds->Fields(2)->AsString(), u"2024-02-29");
}

}  // namespace
