// The CSV reader: RFC 4180 records, the bounds a stranger's file meets, and
// the CSV dataset's reading of plain and quoted empties.
#include <gtest/gtest.h>

#include "platform/QMVError.h"
#include "platform/data/QMVCsv.h"
#include "platform/data/QMVCsvDataSet.h"

namespace {

using namespace qmv;

// Each record as its cells joined by "|", a quoted cell in [].
std::string Records(const std::string& text, TQMVCsvLimits limits = {}) {
  TMemoryStream s(text);
  TQMVCsvReader r(s, limits, "in.csv");
  std::vector<TQMVCsvCell> cells;
  std::string out;
  while (r.ReadRecord(cells)) {
    for (size_t k = 0; k < cells.size(); ++k)
      out += (k ? "|" : "") + (cells[k].Quoted ? "[" + cells[k].Text + "]" : cells[k].Text);
    out += ";";
  }
  return out;
}

TEST(CsvReader, Records) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a,b\r\n1,2\r\n", "a|b;1|2;"},
      {"a,b\n1,2", "a|b;1|2;"},                                  // LF, no final break
      {"\xEF\xBB\xBF" "a\n", "a;"},                              // byte order mark
      {"\xEF\xBB" "a\n", "\xEF\xBB" "a;"},                       // half a mark is data
      {"\"x,y\",\"say \"\"hi\"\"\"\n", "[x,y]|[say \"hi\"];"},   // commas and doubled quotes
      {"\"two\r\nlines\",z\r\n", "[two\r\nlines]|z;"},           // a break inside quotes
      {",\"\",\n", "|[]|;"},                                     // plain and quoted empties
      {"a\"b,c\n", "a\"b|c;"},                                   // a quote inside a plain field
      {"\n\n", ";;"},                                            // empty lines are records here
      {"x\r", "x;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Records(c.in), c.out) << c.in;
}

TEST(CsvReader, FaultsNameLineAndColumn) {
  TQMVCsvLimits small;
  small.MaxField = 4;
  small.MaxColumns = 3;
  small.MaxRecord = 10;
  const struct {
    const char* in;
    const char* message;
  } cases[] = {
      {"a\n\"open", "in.csv: line 2, column 1: quoted field not closed"},
      {"a,\"b\"c\n", "in.csv: line 1, column 2: text after a closing quote"},
      {"a\nb,12345\n", "in.csv: line 2, column 2: field longer than 4 bytes"},
      {"a,b,c,d\n", "in.csv: line 1, column 4: more than 3 columns"},
      {"abcd,abcd,abc\n", "in.csv: line 1, column 3: record longer than 10 bytes"},
      {"\"a\nb\",\"\n\n\n12345\"", "in.csv: line 2, column 2: field longer than 4 bytes"},
  };
  for (const auto& c : cases) {
    try {
      Records(c.in, small);
      ADD_FAILURE() << c.in;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The default bounds: a field of 1 MB, a record of 16 MB, 4096 columns.
  EXPECT_NO_THROW(Records(std::string(1 << 20, 'x')));
  EXPECT_THROW(Records(std::string((1 << 20) + 1, 'x')), EQMVError);
  std::string wide;
  for (int k = 0; k < 4097; ++k) wide += "a,";
  EXPECT_THROW(Records(wide), EQMVError);
}

TEST(CsvReader, WriterQuotesOnlyWhereNeeded) {
  const struct {
    std::string text;
    bool emptyQuoted;
    const char* out;
  } cases[] = {{"plain text", true, "plain text"}, {"a,b", true, "\"a,b\""}, {"q\"", true, "\"q\"\"\""},
               {"l\nf", true, "\"l\nf\""},        {"c\rr", true, "\"c\rr\""}, {"", true, "\"\""},
               {"", false, ""}};
  for (const auto& c : cases) {
    std::string out;
    CsvAppendField(out, c.text, c.emptyQuoted);
    EXPECT_EQ(out, c.out);
    // ... and reads back as it was.
    EXPECT_EQ(Records(out + "\n"), (!out.empty() && out[0] == '"' ? "[" + c.text + "]" : c.text) + ";");
  }
}

TEST(CsvDataSet, RowsAgainstTheHeader) {
  auto make = [](std::string text) {
    return std::make_unique<TQMVCsvDataSet>(std::make_unique<TMemoryStream>(std::move(text)),
                                            std::vector<TQMVFieldDef>{{u"n", ftInteger}});
  };
  // Short rows read NULL for the missing fields; empty lines are skipped.
  auto ds = make("s,n\r\nx\r\n\r\n\"\",7\r\n");
  ds->Open();
  EXPECT_EQ(ds->FieldByName(u"N")->DataType(), ftInteger);
  EXPECT_EQ(ds->Fields(0)->DataType(), ftString);
  EXPECT_TRUE(ds->Fields(1)->IsNull());
  ds->Next();
  EXPECT_FALSE(ds->Fields(0)->IsNull());
  EXPECT_EQ(ds->Fields(0)->AsString(), u"");
  EXPECT_EQ(ds->Fields(1)->AsInteger(), 7);
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  // A row longer than the header is refused with its line.
  auto wide = make("s,n\n1,2,3\n");
  wide->SetName(u"w");
  try {
    wide->Open();
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Data Set w: line 2: 3 fields, the header names 2");
  }
  // No header, no fields.
  auto none = make("");
  none->Open();
  EXPECT_EQ(none->FieldCount(), 0);
  EXPECT_TRUE(none->Eof());
}

}  // namespace
