// The function table, the token sizes and the cell-reference texts.
#include <gtest/gtest.h>

#include "formula/XLSCellRefs.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"

namespace {

using namespace qmv;

TEST(FormulaFuncTable, LookupsByNameAndIdentifier) {
  const TXLSExcelFuncNames& f = G_XLSExcelFuncNames();
  EXPECT_EQ(f.FindId(u"SUM"), 4);
  EXPECT_EQ(f.FindId(u"sUm"), 4);
  EXPECT_EQ(f.FindId(u"BETA.DIST"), 846);
  EXPECT_EQ(f.FindId(u"NOSUCH"), -1);
  EXPECT_EQ(f.FindName(53), u"");
  EXPECT_EQ(f.FindName(872), u"XNPV");
  EXPECT_THROW(f.FindName(874), EQMVError);
  try {
    f.ArgCount(53);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Unknown function id \"53\"");
  }
  EXPECT_FALSE(f.FixedArgs(1));
  EXPECT_TRUE(f.FixedArgs(15));
  int32_t mn = 0, mx = 0;
  EXPECT_FALSE(f.ArgCount(4, mn, mx));
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 254);
  EXPECT_EQ(f.Items(164)->Type_, xeftArray);
  int rows = 0;
  for (int32_t i = 0; i < f.Count(); ++i) rows += f.Items(i) != nullptr;
  EXPECT_EQ(rows, 328);  // the spreadsheet library's 327 and EDATE
}

TEST(FormulaFuncTable, TokenSizes) {
  EXPECT_EQ(G_XLSPtgsSize[0x0F], 2);
  EXPECT_EQ(G_XLSPtgsSize[0x8A], -1);
  EXPECT_EQ(G_XLSPtgsSize[0x86], 13);
  EXPECT_EQ(G_XLSPtgsSize[0xFF], 1);
  EXPECT_EQ(G_XLSPtgsSize[0x87], -1);
  EXPECT_EQ(G_XLSPtgsSize[0x5A], 7);
  const uint8_t str[] = {0x8A, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00};
  EXPECT_EQ(XLSPtgsTokenSize(str, 7), 7);
  EXPECT_EQ(XLSPtgsTokenSize(str, 6), -1);  // claims more than is there
  const uint8_t ref[] = {0x87};
  EXPECT_EQ(XLSPtgsTokenSize(ref, 7), 7);
}

TEST(FormulaCellRefs, TextToNumbers) {
  int32_t c = 0, r = 0, c2 = 0, r2 = 0;
  bool ca = false, ra = false;
  EXPECT_TRUE(ColStrToCol(u"XFD", c));
  EXPECT_EQ(c, 16383);
  EXPECT_FALSE(ColStrToCol(u"XFE", c));
  EXPECT_FALSE(ColStrToCol(u"a1", c));
  EXPECT_TRUE(ColStrToCol(u"$C", c));
  EXPECT_EQ(c, 2);
  EXPECT_TRUE(RowStrToRow(u"1048576", r));
  EXPECT_EQ(r, 1048575);
  EXPECT_FALSE(RowStrToRow(u"1048577", r));
  EXPECT_FALSE(RowStrToRow(u"0", r));
  EXPECT_FALSE(RowStrToRow(u"99999999999", r));
  EXPECT_TRUE(RefStrToColRow(u"$B$10", c, r, ca, ra));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 9);
  EXPECT_TRUE(ca && ra);
  EXPECT_TRUE(RefStrToColRow(u"A$10", c, r, ca, ra));
  EXPECT_TRUE(!ca && ra);
  EXPECT_TRUE(RefStrToColRow(u"$A1", c, r, ca, ra));
  EXPECT_TRUE(ca && !ra);
  EXPECT_FALSE(RefStrToColRow(u"A", c, r));
  EXPECT_FALSE(RefStrToColRow(u"12", c, r));
  ASSERT_TRUE(AreaStrToColRow(u"Sheet1!B2:C5", c, r, c2, r2));
  EXPECT_EQ((std::vector<int32_t>{c, r, c2, r2}), (std::vector<int32_t>{1, 1, 2, 4}));
  ASSERT_TRUE(AreaStrToColRow(u"A:C", c, r, c2, r2));
  EXPECT_EQ((std::vector<int32_t>{c, r, c2, r2}), (std::vector<int32_t>{0, 0, 2, 1048575}));
  ASSERT_TRUE(AreaStrToColRow(u"3:5", c, r, c2, r2));
  EXPECT_EQ((std::vector<int32_t>{c, r, c2, r2}), (std::vector<int32_t>{0, 2, 16383, 4}));
  EXPECT_FALSE(AreaStrToColRow(u"C:A", c, r, c2, r2));
  ASSERT_TRUE(AreaStrToColRow(u"D4", c, r, c2, r2));
  EXPECT_EQ((std::vector<int32_t>{c, r, c2, r2}), (std::vector<int32_t>{3, 3, 3, 3}));
}

TEST(FormulaCellRefs, NumbersToText) {
  EXPECT_EQ(ColRowToRefStr(26, 0), u"AA1");
  EXPECT_EQ(ColRowToRefStr(16383, 1048575), u"XFD1048576");
  EXPECT_EQ(ColRowToRefStr(0, 0, true, false), u"$A1");
  EXPECT_EQ(ColToRefStr(701, false), u"ZZ");
  EXPECT_EQ(ColToRefStr(702, false), u"AAA");
  EXPECT_EQ(ShortAreaToRefStr(2, 3, 2, 3), u"C4");
  EXPECT_EQ(ShortAreaToRefStr(0, 0, 1, 1), u"A1:B2");
  EXPECT_EQ(ColsToRefStr(0, 2, false), u"A:C");
  EXPECT_EQ(RowsToRefStr(0, 2, true), u"$1:$3");
  EXPECT_TRUE(IsValidArea(5, 5, 0, 0));
  EXPECT_FALSE(IsValidArea(0, 0, 16384, 0));
  for (int32_t col : {0, 25, 26, 701, 702, 16383}) {
    int32_t back = -1;
    EXPECT_TRUE(ColStrToCol(ColToRefStr(col, false), back));
    EXPECT_EQ(back, col);
  }
}

}  // namespace
