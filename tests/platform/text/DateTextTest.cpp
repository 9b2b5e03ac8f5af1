/*
 * Checks short date formatting against a fixed day, and the clock functions against each other.
 */
#include <gtest/gtest.h>

#include "platform/text/QMVDateText.h"

namespace qmv {
namespace {

TEST(DateText, ShortDateFormats) {
  TDateTime d = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 7, d));
  struct Case {
    UString Format;
    char16_t Sep;
    UString Expected;
  };
  // A "/" stands for the separator setting, so "dd/MM/yy" with "." gives 07.03.24; other
  // punctuation and quoted text are copied.
  const Case cases[] = {
      {u"M/d/yyyy", u'/', u"3/7/2024"},   {u"dd.mm.yyyy", u'/', u"07.03.2024"},
      {u"dd/MM/yy", u'.', u"07.03.24"},   {u"yyyy-mm-dd", u'/', u"2024-03-07"},
      {u"d 'de' m", u'/', u"7 de 3"},     {u"\"Day\" d", u'/', u"Day 7"},
  };
  for (const Case& c : cases) {
    TQMVDateSettings s;
    s.ShortDateFormat = c.Format;
    s.DateSeparator = c.Sep;
    // The added 0.75 is 18:00, which must not affect the date text.
    EXPECT_EQ(DateToStr(d + 0.75, s), c.Expected) << ToUtf8(c.Format);
  }
  EXPECT_EQ(DateToStr(d, TQMVDateSettings::Default()), u"3/7/2024");
}

TEST(DateText, NowIsTodayAndLocal) {
  const TDateTime now = Now();
  EXPECT_GT(now, 45000.0);  // after 2023
  EXPECT_LE(Date(), now);
  EXPECT_GT(Date() + 1, now);
}

}  // namespace
}  // namespace qmv
