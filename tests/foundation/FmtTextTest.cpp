#include <gtest/gtest.h>

#include "foundation/props/QMVCharProps.h"

using namespace qmv;

namespace {

struct Case {
  const char16_t* text;
  const char16_t* rest;
  const char16_t* debug;  // the list's debug lines joined by ", "
};

}  // namespace

TEST(FmtText, CodesSetFormattingAndLeaveTheRest) {
  const Case cases[] = {
      {u"\\B\\s14\\CFF0000Title", u"Title", u"Bold: True, Color: 00FF0000, Size: 14"},
      {u"\\F\"Courier New\"x", u"x", u"FontName: Courier New"},
      {u"A", u"A", u""},
      {u"\\b\\I\\i\\U\\u", u"", u"Bold: False, Italic: False, Underline: None"},
      {u"\\s5x", u"", u"Size: 10"},  // 5x is not a number
      {u"\\s00", u"", u"Size: 1"},
      {u"\\s99", u"", u"Size: 99"},
      {u"\\C00ZZ00", u"", u"Color: 00000000"},
      {u"\\qtext", u"text", u""},
      {u"\\F\"Courier", u"", u""},  // no closing quote: no font, nothing left
      {u"\\", u"\\", u""},          // one character is no code
      {u"x\\B", u"x\\B", u""},      // codes only at the start
      // Codes cut short by the end of the text read only what is there.
      {u"\\s", u"", u"Size: 10"},
      {u"\\s7", u"", u"Size: 7"},
      {u"\\CFF", u"", u"Color: 00000000"},
      {u"\\F", u"", u""},
      {u"\\F\"\"y", u"y", u"FontName: "},
  };
  for (const Case& c : cases) {
    TQMVCHP rec;
    TQMVCHPX l(&rec);
    EXPECT_EQ(l.AssignFmtText(c.text), c.rest) << ToUtf8(c.text);
    EXPECT_EQ(l.GetAsText(), c.debug) << ToUtf8(c.text);
  }
}

TEST(FmtText, ParseCutsPiecesAtBackslashes) {
  TQMVCHP rec;
  TQMVCHPX base(&rec);
  base.SetItalic(true);
  auto pieces = ParseFmtText(u"Plain \\BBold \\b\\s20big\\", &rec, &base);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].Text, u"Plain ");
  EXPECT_EQ(pieces[0].CHPX->GetAsText(), u"Italic: True");
  EXPECT_EQ(pieces[1].Text, u"Bold ");
  EXPECT_TRUE(pieces[1].CHPX->GetBold());
  EXPECT_EQ(pieces[2].Text, u"big");
  EXPECT_EQ(pieces[2].CHPX->GetSize(), 20);
  EXPECT_EQ(pieces[3].Text, u"\\");  // a lone last backslash is text, and parsing ends
  EXPECT_TRUE(ParseFmtText(u"", &rec).empty());
}

// What the writer emits reads back to the same list.
TEST(FmtText, CodesRoundTrip) {
  TQMVCHP rec;
  TQMVCHPX src(&rec);
  src.SetBold(false);
  src.SetItalic(true);
  src.SetUnderline(qmcuSingle);
  src.SetSize(8);
  src.SetColor(0x00A0FF);
  src.SetFontName(u"Times New Roman");
  UString codes = FmtTextCodes(src);
  EXPECT_EQ(codes, u"\\b\\I\\U\\s08\\C00A0FF\\F\"Times New Roman\"");
  TQMVCHPX back(&rec);
  EXPECT_EQ(back.AssignFmtText(codes + u"tail"), u"tail");
  EXPECT_TRUE(back.Equal(src));
}
