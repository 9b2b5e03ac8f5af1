#include <gtest/gtest.h>

#include <vector>

#include "foundation/QMVErrors.h"

using namespace qmv;

namespace {

struct TText {
  int32_t Number;
  UString Expected;  // built from the text T
};

// Every text the manager builds, for the caller's text T.
const std::vector<TText> CWarningTexts = {
    {3500, u"Can not find Data Set \"T\""},
    {3501, u"T"},
    {3502, u"Can not find Data Field \"T\""},
    {3503, u"T"},
    {3504, u"Invalid value for boolean parameter \"T\""},
    {3505, u"Invalid value for integer parameter \"T\""},
    {3506, u"Invalid value for float parameter \"T\""},
    {3507, u"Invalid unit for parameter \"T\""},
    {3508, u"T"},
    {3509, u"Can not find parent band \"T\""},
    {3510, u"Invalid field name \"T\""},
    {3511, u"T"},
    {3512, u"Invalid color value \"T\""},
    {3513, u"Unknown field parameter \"T\""},
    {3514, u"Unknown field parameter value \"T\""},
    {3515, u"Missing condition in band \"T\""},
    {3516, u"T"},
    {3517, u"Missing graphic source in \"T\""},
    {3518, u"T"},
    {3519, u"T"},
    {3520, u"Missing argument in formula \"T\""},
    {3521, u"T"},
    {3522, u"T"},
    {3000, u"Warning 3000"},
    {3499, u"Warning 3499"},
    {3523, u"T"},
    {3524, u"T"},
    {3525, u"Warning 3525"},
    {3999, u"Warning 3999"},
    {-7, u"Warning -7"},
};

const std::vector<TText> CErrorTexts = {
    {4004, u"Missing quote in formula: T"},
    {4006, u"Error in formula: T"},
    {4100, u"Duplicate bookmark name \"T\""},
    {4500, u"T"},
    {4501, u"Invalid report band comment. Start and end must be on the same table row."},
    {4502, u"Band \"T\" is allready defined"},
    {4503, u"All bands must be in the same table"},
    {4002, u"Error 4002"},
    {4005, u"Error 4005"},
    {4030, u"Error 4030"},
    {4504, u"Error 4504"},
};

// What the two-text overloads build from A and B.
const std::vector<TText> CTwoTextWarnings = {
    {3501, u"Unknown Data Set \"A\" in Field \"B\""},
    {3503, u"Can not find Field \"A\" in Data Set \"B\""},
    {3508, u"Unknown parameter \"A\" in band \"B\""},
    {3511, u"Unknown band type \"A\" in Band \"B\""},
    {3516, u"Unknown name \"A\" in Formula \"B\""},
    {3518, u"Invalid parameter \"A\" in band \"B\""},
    {3519, u"Unknown band \"A\" in formula \"B\""},
    {3521, u"Invalid parameter field \"A\" in band \"B\""},
    {3522, u"Unknown barcode type \"A\" in band \"B\""},
    {3523, u"Band \"A\" runs itself too deep in formula \"B\""},
    {3524, u"Barcode of A points in band \"B\" is drawn smaller"},
};

}  // namespace

TEST(Errors, EveryWarningText) {
  for (const auto& c : CWarningTexts) {
    SCOPED_TRACE(c.Number);
    TQMVErrorManager m;
    m.Warning(u"T", c.Number);
    ASSERT_EQ(m.Text().Count(), 1);
    EXPECT_EQ(m.Text()[0], c.Expected);
    EXPECT_EQ(m.Text().Objects(0), c.Number);
    EXPECT_EQ(m.WarningCount(), 1);
    EXPECT_EQ(m.Count(), 1);
  }
}

TEST(Errors, EveryErrorText) {
  for (const auto& c : CErrorTexts) {
    SCOPED_TRACE(c.Number);
    TXLSErrorManager m;
    m.Error(u"T", c.Number);
    ASSERT_EQ(m.Text().Count(), 1);
    EXPECT_EQ(m.Text()[0], c.Expected);
    EXPECT_EQ(m.Text().Objects(0), c.Number);
    EXPECT_EQ(m.ErrorCount(), 1);
    EXPECT_EQ(m.Count(), 1);
  }
}

TEST(Errors, TwoTextOverloadsFormatTheirNumbersAndIgnoreTheRest) {
  for (const auto& c : CTwoTextWarnings) {
    SCOPED_TRACE(c.Number);
    TQMVErrorManager m;
    m.Warning(u"A", u"B", c.Number);
    ASSERT_EQ(m.Text().Count(), 1);
    EXPECT_EQ(m.Text()[0], c.Expected);
    EXPECT_EQ(m.WarningCount(), 1);
  }
  TQMVErrorManager m;
  m.Error(u"A", u"B", 4500);
  EXPECT_EQ(m.Text()[0], u"Parent band \"A\" can not have child band \"B\"");
  m.Clear();
  for (int32_t n : {3500, 3502, 3999}) m.Warning(u"A", u"B", n);
  for (int32_t n : {4501, 4006, 4100}) m.Error(u"A", u"B", n);
  EXPECT_EQ(m.Text().Count(), 0);
  EXPECT_EQ(m.Count(), 0);
}

TEST(Errors, LevelsCountersAndClear) {
  TQMVErrorManager m;
  m.Message(u"note");
  EXPECT_EQ(m.Text()[0], u"note");
  EXPECT_EQ(m.Text().Objects(0), 1000);
  EXPECT_EQ(m.MessageCount(), 0);
  m.Hint(u"h", 2000);
  m.Fatal(u"f", 4999);
  m.Debug(u"d");
  EXPECT_EQ(m.Text().Count(), 1);
  EXPECT_EQ(m.Count(), 0);

  m.SetLevels(TQMVErrorLevels(QMVAllErrorLevels).Exclude(aelWarning).Exclude(aelMessage));
  m.Warning(u"T", 3500);
  m.Message(u"dropped");
  EXPECT_EQ(m.WarningCount(), 1);  // counted, not recorded
  EXPECT_EQ(m.Text().Count(), 1);
  m.Error(u"T", 4006);
  m.Error(u"T", 4100);
  EXPECT_EQ(m.ErrorCount(), 2);
  EXPECT_EQ(m.Count(), 3);

  TStringList messages, warnings, errors;
  errors.Add(u"kept");  // appended to, not replaced
  m.GetMessages(messages);
  m.GetWarnings(warnings);
  m.GetErrors(errors);
  EXPECT_EQ(messages.Text(), u"note\r\n");
  EXPECT_EQ(warnings.Count(), 0);
  EXPECT_EQ(errors.Text(), u"kept\r\nError in formula: T\r\nDuplicate bookmark name \"T\"\r\n");

  m.Clear();
  EXPECT_EQ(m.Text().Count(), 0);
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.ErrorCount(), 0);
  m.Warning(u"T", 3500);
  EXPECT_EQ(m.Text().Count(), 0);  // the changed level set survived Clear
}

TEST(Errors, ExceptionLevelsRaiseAfterRecording) {
  TQMVErrorManager m;
  m.SetException({aelError});
  m.Warning(u"T", 3500);  // warnings do not raise
  try {
    m.Error(u"1+", 4006);
    ADD_FAILURE() << "no exception";
  } catch (const QMVException& e) {
    EXPECT_EQ(e.Message(), u"Error in formula: 1+");
    const EQMVError& base = e;  // one exception family
    EXPECT_STREQ(base.what(), "Error in formula: 1+");
  }
  EXPECT_EQ(m.ErrorCount(), 1);
  EXPECT_EQ(m.Text().Count(), 2);
  EXPECT_EQ(m.Text()[1], u"Error in formula: 1+");

  m.SetLevels(TQMVErrorLevels(QMVAllErrorLevels).Exclude(aelError));
  EXPECT_NO_THROW(m.Error(u"x", 4006));  // not recorded, so not raised
  EXPECT_EQ(m.ErrorCount(), 2);
}

// A text that comes out empty would be counted without any trace, and in
// raise-instead mode the problem would pass silently; it gets its number's
// generic text instead.
TEST(Errors, EmptyBuiltTextStillLeavesATextAndRaises) {
  struct TCase {
    bool Warning;
    int32_t Number;
    UString Expected;
  };
  for (const TCase& c : std::vector<TCase>{{false, 4500, u"Error 4500"}, {true, 3501, u"Warning 3501"},
                                           {true, 3522, u"Warning 3522"}}) {
    SCOPED_TRACE(c.Number);
    TQMVErrorManager m;
    c.Warning ? m.Warning(u"", c.Number) : m.Error(u"", c.Number);
    ASSERT_EQ(m.Text().Count(), 1);
    EXPECT_EQ(m.Text()[0], c.Expected);
    EXPECT_EQ(m.Count(), 1);

    m.SetException({aelWarning, aelError});
    try {
      c.Warning ? m.Warning(u"", c.Number) : m.Error(u"", c.Number);
      ADD_FAILURE() << "no exception";
    } catch (const QMVException& e) {
      EXPECT_EQ(e.Message(), c.Expected);
    }
  }
}

// A file or a command can cause any number of problems: the texts stop at
// QMVMaxErrorTexts and one counted line says how many more there were; the
// counters and raising stay exact.
TEST(Errors, TextListIsBoundedWithACountedLine) {
  TQMVErrorManager m;
  const int N = QMVMaxErrorTexts + 500;
  for (int i = 0; i < N; ++i) m.Warning(u"T", 3500);
  m.Message(u"late");
  EXPECT_EQ(m.WarningCount(), N);
  ASSERT_EQ(m.Text().Count(), QMVMaxErrorTexts + 1);
  EXPECT_EQ(m.Text()[QMVMaxErrorTexts], u"and 501 more");
  EXPECT_EQ(m.Text().Objects(QMVMaxErrorTexts), 0);
  TStringList warnings;
  m.GetWarnings(warnings);
  EXPECT_EQ(warnings.Count(), QMVMaxErrorTexts);
  m.SetException(TQMVErrorLevels{aelError});
  EXPECT_THROW(m.Error(u"T", 4006), QMVException);
  EXPECT_EQ(m.Text()[QMVMaxErrorTexts], u"and 502 more");
  m.Clear();
  m.Warning(u"T", 3500);
  EXPECT_EQ(m.Text().Count(), 1);
}
