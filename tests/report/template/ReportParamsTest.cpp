// Band parameter lines, their value checks, colour lists and the keyword
// tables, each warning with its exact text.
#include <gtest/gtest.h>

#include <cmath>

#include "report/template/QMVReportKeywords.h"
#include "report/template/QMVReportParams.h"
#include "tests/report/ReportTestSupport.h"

namespace {

using namespace qmv;
using reporttest::Messages;

// Each row builds its own error manager and reader, so the message text compared at the end of a
// row holds nothing from the rows before it.
TEST(ReportParams, LinesGiveNameAndValue) {
  const struct {
    const char16_t* line;
    // True only where both a name and a value were read. The "-band" title line gives false
    // without a message, while "bandwidth" gives false with 3518, so the title is matched as a
    // whole word and not as a prefix.
    bool result;
    const char16_t* name;
    const char16_t* value;
    const char* messages;
  } cases[] = {
      {u"-name: Master", true, u"name", u"Master", ""},
      {u"  Name : Master ", true, u"name", u"Master", ""},
      {u"expression: =A:B", true, u"expression", u"=A:B", ""},  // split at the first ":"
      {u";name: Master", false, u"", u"", ""},
      {u"", false, u"", u"", ""},
      {u"-band", false, u"band", u"", ""},
      {u"-BAND", false, u"band", u"", ""},
      {u"name:", false, u"name", u"", "3518 Invalid parameter \"name:\" in band \"B1\"\n"},
      {u": value", false, u"", u"value", "3518 Invalid parameter \": value\" in band \"B1\"\n"},
      {u"bandwidth", false, u"bandwidth", u"", "3518 Invalid parameter \"bandwidth\" in band \"B1\"\n"},
  };
  for (const auto& c : cases) {
    TQMVErrorManager errors;
    TQMVReportParamReader reader(errors);
    // Both outputs start as "x", so the rows that expect an empty string prove that the reader
    // clears them even when it returns false, as for the empty line and the ";" line.
    UString name = u"x", value = u"x";
    EXPECT_EQ(reader.GetParam(c.line, u"B1", name, value), c.result) << ToUtf8(c.line);
    EXPECT_EQ(name, c.name) << ToUtf8(c.line);
    EXPECT_EQ(value, c.value) << ToUtf8(c.line);
    EXPECT_EQ(Messages(errors), c.messages) << ToUtf8(c.line);
  }
}

// One manager serves the whole test, so its messages pile up and are compared once at the end.
TEST(ReportParams, BooleanAndIntegerChecks) {
  TQMVErrorManager errors;
  TQMVReportParamReader reader(errors);
  bool b = false;
  EXPECT_TRUE(reader.CheckParameterBool(u"enabled", u"TRUE", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(reader.CheckParameterBool(u"enabled", u"False", b));
  EXPECT_FALSE(b);
  // Set back to true so that a failed read that wrote false into the output would show below.
  b = true;
  EXPECT_FALSE(reader.CheckParameterBool(u"enabled", u"yes", b));
  EXPECT_TRUE(b);  // unchanged
  int32_t i = 7;
  EXPECT_TRUE(reader.CheckParameterInt(u"maxrows", u"3", i));
  EXPECT_EQ(i, 3);
  // Fractions are refused, not cut off. As i already holds 3, it is the false result that tells
  // "3.5" was not read as 3.
  EXPECT_FALSE(reader.CheckParameterInt(u"maxrows", u"3.5", i));
  // 99999999999 is beyond the int32_t maximum of 2147483647, and it fails with the same message as
  // text that is no integer.
  EXPECT_FALSE(reader.CheckParameterInt(u"maxrows", u"99999999999", i));
  EXPECT_EQ(i, 3);
  // The texts name the parameter and not the bad value, so two failures on maxrows give two equal
  // lines. Both are expected, which shows that repeated messages are not merged.
  EXPECT_EQ(Messages(errors),
            "3504 Invalid value for boolean parameter \"enabled\"\n"
            "3505 Invalid value for integer parameter \"maxrows\"\n"
            "3505 Invalid value for integer parameter \"maxrows\"\n");
}

// Sizes come back in points, 72 to the inch: 25.4 mm is one inch and so 72, 1.5in is 108, 2PC is 2
// * 12 = 24, and a bare 10 is taken as points already.
TEST(ReportParams, SizesInPoints) {
  TQMVFormatSettings comma;
  comma.DecimalSeparator = u',';
  const struct {
    const char16_t* value;
    // A null pointer selects the invariant settings in the loop below, where "," is no decimal
    // separator and "2,5cm" fails as a whole instead of being read as 2.
    const TQMVFormatSettings* settings;
    // A bad unit and a bad number differ: "2 xx" still returns true with 2 points and a warning,
    // while "cm" has no number, returns false and leaves the output alone.
    bool result;
    double points;
    const char* messages;
  } cases[] = {
      {u"2cm", nullptr, true, 2 / 2.54 * 72, ""},
      {u"25.4 mm", nullptr, true, 72, ""},
      {u"1.5in", nullptr, true, 108, ""},
      {u"2PC", nullptr, true, 24, ""},
      {u"10pt", nullptr, true, 10, ""},
      {u"10", nullptr, true, 10, ""},
      {u"2 xx", nullptr, true, 2, "3507 Invalid unit for parameter \"width: 2 xx\"\n"},
      {u"cm", nullptr, false, -1, "3506 Invalid value for float parameter \"width: cm\"\n"},
      {u".,cm", nullptr, false, -1, "3506 Invalid value for float parameter \"width: .,cm\"\n"},
      {u"2,5cm", nullptr, false, -1, "3506 Invalid value for float parameter \"width: 2,5cm\"\n"},
      // A user's settings with ",": the "." form is read too.
      {u"2,5cm", &comma, true, 2.5 / 2.54 * 72, ""},
      {u"2.5cm", &comma, true, 2.5 / 2.54 * 72, ""},
  };
  for (const auto& c : cases) {
    TQMVErrorManager errors;
    TQMVReportParamReader reader(errors, c.settings ? *c.settings : TQMVFormatSettings::Invariant());
    // -1 is a size no row can produce, so finding it afterwards proves that a failed read did not
    // touch the output.
    double size = -1;
    EXPECT_EQ(reader.CheckParameterSize(u"width", c.value, size), c.result) << ToUtf8(c.value);
    EXPECT_NEAR(size, c.points, 1e-9) << ToUtf8(c.value);
    EXPECT_EQ(Messages(errors), c.messages) << ToUtf8(c.value);
  }
}

// Components left out count as 0, so "(10)" is (10,0,0) and "()" is black. Reading stops at the
// first bad entry: "(blue)(1,2,3,4)(red)" keeps blue, never reaches red, and the message quotes
// the whole value.
TEST(ReportParams, ColourLists) {
  const struct {
    const char16_t* value;
    const char16_t* colors;
    const char* messages;
  } cases[] = {
      {u"+(red)(240,240,240)", u"(0,0,0),(255,0,0),(240,240,240)", ""},
      {u"(255,255,0)(255,255,255)", u"(255,255,0),(255,255,255)", ""},
      {u"(10)() (Navy)", u"(10,0,0),(0,0,0),(0,0,128)", ""},
      {u"lightgrey", u"(211,211,211)", ""},
      {u"(blue)(1,2,3,4)(red)", u"(0,0,255)", "3512 Invalid color value \"(blue)(1,2,3,4)(red)\"\n"},
      {u"(300)", u"", "3512 Invalid color value \"(300)\"\n"},
      {u"(nope)", u"", "3512 Invalid color value \"(nope)\"\n"},
  };
  for (const auto& c : cases) {
    TQMVErrorManager errors;
    TQMVReportParamReader reader(errors);
    std::vector<uint32_t> colors;
    reader.ParseColors(c.value, colors);
    // The text form writes the "+" entry as (0,0,0), just like black, so this comparison cannot
    // tell the two apart. The raw values are checked after the loop for that reason.
    EXPECT_EQ(QMVReportColorsStr(colors), c.colors) << ToUtf8(c.value);
    EXPECT_EQ(Messages(errors), c.messages) << ToUtf8(c.value);
  }
  // "+" is "no colour", not black; a second line appends.
  TQMVErrorManager errors;
  TQMVReportParamReader reader(errors);
  std::vector<uint32_t> colors;
  reader.ParseColors(u"+", colors);
  reader.ParseColors(u"(red)", colors);
  // Colours are stored as 0xRRGGBB, so red is 0xFF0000. The "+" entry has its top byte set, which
  // no red, green and blue triple can produce, and that keeps it distinct from black, 0x000000.
  EXPECT_EQ(colors, (std::vector<uint32_t>{0xFF000000u, 0xFF0000u}));
}

TEST(ReportKeywords, TablesAndBandTypes) {
  int n = 0;
  QMVReportKeywords(TQMVReportKeywordList::Band, n);
  // The counts are fixed on purpose: adding or removing a keyword must be matched here and in the
  // two counts below.
  EXPECT_EQ(n, 22);
  QMVReportKeywords(TQMVReportKeywordList::Field, n);
  EXPECT_EQ(n, 21);
  QMVReportKeywords(TQMVReportKeywordList::Function, n);
  EXPECT_EQ(n, 7);
  const struct {
    TQMVReportKeywordList list;
    const char16_t* name;
    TQMVReportParameterId id;
    TQMVReportParameterType type;
    // In the rows below only the band table's Width carries this flag; the field table's height
    // does not. An ordinary band that uses a flagged word gets the unknown parameter warning.
    bool textBoxOnly;
  } found[] = {
      {TQMVReportKeywordList::Band, u"PageBreaks", arpiPageBreaks, arptBoolean, false},
      {TQMVReportKeywordList::Band, u"maxrows", arpiMaxrows, arptInteger, false},
      {TQMVReportKeywordList::Band, u"Width", arpiWidth, arptSize, true},
      {TQMVReportKeywordList::Band, u"onafterprint", arpiOnAfterPrint, arptString, false},
      {TQMVReportKeywordList::Field, u"striketrough", arpiStrikeTrough, arptString, false},
      {TQMVReportKeywordList::Field, u"StrikeThrough", arpiStrikeTrough, arptString, false},
      {TQMVReportKeywordList::Field, u"height", arpiHeight, arptSize, false},
      {TQMVReportKeywordList::Function, u"EXECUTEBANDLOOP", arpiExecuteBandLoop, arptString, false},
  };
  for (const auto& f : found) {
    const TQMVReportKeyword* k = QMVFindReportKeyword(f.list, f.name);
    // Stops the test on a missing keyword, since the next lines dereference the pointer.
    ASSERT_NE(k, nullptr) << ToUtf8(f.name);
    EXPECT_EQ(k->Id, f.id);
    EXPECT_EQ(k->Type, f.type);
    EXPECT_EQ(k->TextBoxOnly, f.textBoxOnly);
    // The id sits in the low byte and the type above it, so the two can be separated again only
    // while ids stay below 256.
    EXPECT_EQ(k->Identifier(), f.id | (f.type << 8));
  }
  EXPECT_EQ(QMVFindReportKeyword(TQMVReportKeywordList::Band, u"mask"), nullptr);
  EXPECT_EQ(QMVFindReportKeyword(TQMVReportKeywordList::Function, u"sum"), nullptr);
  EXPECT_EQ(QMVReportBandTypeByWord(u"ReportHeader"), arbtReportHeader);
  EXPECT_EQ(QMVReportBandTypeByWord(u"subpages"), arbtSubPages);
  // "dataset" is no type word even though dumps print it as a type: a band becomes a dataset band
  // by having no type line at all.
  EXPECT_EQ(QMVReportBandTypeByWord(u"dataset"), arbtUnknown);
  EXPECT_EQ(QMVReportBandTypeByWord(u""), arbtUnknown);
}

}  // namespace
