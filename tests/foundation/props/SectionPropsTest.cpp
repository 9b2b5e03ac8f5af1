/*
 * Checks page settings of a section that can fall back on a master section: a stored -1 means
 * unset and is read from the master, while zero or a positive value is the section's own.
 * GetOwnLength and the getters with a leading underscore return what is stored; the other length
 * getters return the effective value, which web layout may replace. The fixture joins a master and
 * a section through one settings object. Tests of clamping, orientation and missing fallbacks use
 * sections without a master, so that no inherited value hides the result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// A master of 595 x 842 points with margins 72, header and footer at 36,
// gutter 10 and paper code 9, and a cleared section under it.
struct SectionFixture : ::testing::Test {
  // The order of these members matters: Master keeps the address of DOP, and Sep the addresses of
  // both. Members are built from the top down and destroyed in reverse, so each pointer's target
  // outlives its user.
  TQMVDOP DOP;
  TQMVSEP Master{nullptr, &DOP};
  TQMVSEP Sep{&Master, &DOP};
  SectionFixture() {
    Master.SetPageWidth(595);
    Master.SetPageHeight(842);
    for (TQMVSEPLength l : {aslMargLeft, aslMargTop, aslMargRight, aslMargBottom}) Master.SetLength(l, 72);
    Master.SetMargHeader(36);
    Master.SetMargFooter(36);
    Master.SetGutter(10);
    Master.SetPageCode(9);
  }
};

TEST_F(SectionFixture, ClearedSectionReadsEachLengthByItsRule) {
  struct Case {
    TQMVSEPLength L;
    double OwnAfterCreate;  // what a new section stores
    double Reads;           // what it reads under the master
  };
  // Page size and the four margins start unset, but header, footer and gutter start at a real 0. A
  // new section therefore reads 0 for these three, although the master has 36, 36 and 10.
  const Case cases[] = {
      {aslPageWidth, -1, 595}, {aslPageHeight, -1, 842}, {aslMargLeft, -1, 72},  {aslMargTop, -1, 72},
      {aslMargRight, -1, 72},  {aslMargBottom, -1, 72},  {aslMargHeader, 0, 0}, {aslMargFooter, 0, 0},
      {aslGutter, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QMVSEPLengthInfo[c.L].Name);
    EXPECT_EQ(Sep.GetOwnLength(c.L), c.OwnAfterCreate);
    EXPECT_EQ(Sep.GetLength(c.L), c.Reads);
    // Unset takes the master's; set reads its own.
    Sep.SetLength(c.L, -1);
    EXPECT_EQ(Sep.GetLength(c.L), Master.GetOwnLength(c.L));
    Sep.SetLength(c.L, 5);
    EXPECT_EQ(Sep.GetLength(c.L), 5);
  }
  EXPECT_EQ(Sep.GetMargWeb(), 18);
  EXPECT_EQ(Sep.GetPageCode(), 0);  // a new section's code 0 is a real code
  Sep.SetPageCode(-1);
  EXPECT_EQ(Sep.GetPageCode(), 9);
}

TEST_F(SectionFixture, OwnPageWidthKeepsTheMastersHeight) {
  Sep.SetPageWidth(612);
  EXPECT_EQ(Sep.GetPageWidth(), 612);
  EXPECT_EQ(Sep.GetPageHeight(), 842);
  // The width is the section's own and the margins are the master's, 72 on each side, which leaves
  // 468.
  EXPECT_EQ(Sep.GetClientWidth(), 612 - 144);
  EXPECT_EQ(Sep.GetClientHeight(), 842 - 144);
}

TEST_F(SectionFixture, WebLayoutReadsTheScreenAndTheWebMargin) {
  DOP.SetScreenWidth(1000);
  DOP.SetWebHeight(700);
  DOP.SetWebLayout(true);
  // The section gets its own margin and page width to show that web layout overrides set values as
  // well as unset ones.
  Sep.SetMargLeft(50);
  Sep.SetPageWidth(612);
  Sep.SetMargHeader(30);
  EXPECT_EQ(Sep.GetPageWidth(), 1000);
  EXPECT_EQ(Sep.GetPageHeight(), 700);
  for (TQMVSEPLength l : {aslMargLeft, aslMargTop, aslMargRight, aslMargBottom}) EXPECT_EQ(Sep.GetLength(l), 18);
  EXPECT_EQ(Sep.GetMargHeader(), 30);  // no web case
  // The web margin of 18 is taken off on both sides, leaving 964.
  EXPECT_EQ(Sep.GetClientWidth(), 1000 - 36);
  EXPECT_EQ(Master.GetMargLeft(), 18);  // the master follows the same settings
}

// The header and footer heights were computed from the stored fields, so a
// section that takes its margins from the master gave -1 - distance.
TEST_F(SectionFixture, HeaderAndFooterHeightsUseEffectiveValues) {
  EXPECT_EQ(Master.GetHeightHeader(), 36);
  Sep.SetMargHeader(-1);
  Sep.SetMargFooter(20);
  // The top margin and the header distance are both unset, so each must be looked up in the master
  // before subtracting.
  EXPECT_EQ(Sep.GetHeightHeader(), 72 - 36);
  // Mixes both sources: the master's bottom margin less the section's own footer distance, 52.
  EXPECT_EQ(Sep.GetHeightFooter(), 72 - 20);
}

// Copies lost the gutter, the title page, the reading direction and the web
// margin.
TEST_F(SectionFixture, AssignAndCloneCopyEveryOwnValue) {
  TQMVSEP src(&Master, &DOP);
  src.SetType_(astOddPage);
  src.SetPageCode(3);
  // Each length gets a different value, so a copy that confused two of them would fail in the loop
  // over the lengths.
  src.SetPageWidth(612);
  src.SetPageHeight(792);
  src.SetMargLeft(1);
  src.SetMargTop(2);
  src.SetMargRight(3);
  src.SetMargBottom(4);
  src.SetMargHeader(5);
  src.SetMargFooter(6);
  src.SetGutter(7);
  src.SetMargWeb(8);
  src.SetTitlePg(true);
  src.SetBiDi(true);
  // Columns come after page width and margins, because their widths are worked out from the client
  // width.
  src.AddCols(2, 12);

  Sep.Assign(src);
  auto clone = src.Clone();
  for (const TQMVSEP* s : {static_cast<const TQMVSEP*>(&Sep), static_cast<const TQMVSEP*>(clone.get())}) {
    EXPECT_TRUE(s->Equal(src));
    EXPECT_EQ(s->GetType_(), astOddPage);
    EXPECT_EQ(s->GetPageCode(), 3);
    // Running to aslCount brings a length added to the enumeration into this check without a
    // change here.
    for (int l = 0; l < aslCount; ++l) EXPECT_EQ(s->GetOwnLength(TQMVSEPLength(l)), src.GetOwnLength(TQMVSEPLength(l)));
    EXPECT_EQ(s->GetGutter(), 7);
    EXPECT_EQ(s->GetMargWeb(), 8);
    EXPECT_TRUE(s->GetTitlePg());
    EXPECT_TRUE(s->GetBiDi());
    ASSERT_EQ(s->GetCols().Count(), 2);
    EXPECT_NE(s->GetCols().GetItems(0), src.GetCols().GetItems(0));  // deep copy
    EXPECT_EQ(s->GetMasterSEP(), &Master);
    EXPECT_EQ(s->GetDOP(), &DOP);
  }
}

TEST_F(SectionFixture, EqualNoticesEachOwnValue) {
  TQMVSEP other(&Master, &DOP);
  EXPECT_TRUE(Sep.Equal(other));
  const std::function<void(TQMVSEP&)> changes[] = {
      [](TQMVSEP& s) { s.SetGutter(1); },       [](TQMVSEP& s) { s.SetTitlePg(true); },
      [](TQMVSEP& s) { s.SetBiDi(true); },      [](TQMVSEP& s) { s.SetMargFooter(3); },
      [](TQMVSEP& s) { s.SetPageCode(2); },     [](TQMVSEP& s) { s.SetType_(astNextPage); },
      [](TQMVSEP& s) { s.GetCols().Add(1, 1); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    // A new section for each change keeps one difference from hiding another that Equal overlooks.
    TQMVSEP changed(&Master, &DOP);
    changes[i](changed);
    EXPECT_FALSE(Sep.Equal(changed));
  }
}

// A section copied in from another document keeps this document's settings.
TEST(SectionProps, AssignKeepsItsOwnSettings) {
  TQMVDOP mine, theirs;
  TQMVSEP a(nullptr, &mine), b(nullptr, &theirs), bare(nullptr, nullptr);
  // Assign takes over the settings pointer just where the target has none: a keeps its own, while
  // bare receives the one from b.
  a.Assign(b);
  EXPECT_EQ(a.GetDOP(), &mine);
  bare.Assign(b);
  EXPECT_EQ(bare.GetDOP(), &theirs);
}

TEST(SectionProps, UnsetValueWithoutMasterReadsZero) {
  TQMVSEP master(nullptr, nullptr);
  EXPECT_EQ(master.GetPageWidth(), 0);
  EXPECT_EQ(master.GetMargTop(), 0);
  // Top margin and header distance both read as 0 here, so the difference is 0 and not a negative
  // number left from an unset field.
  EXPECT_EQ(master.GetHeightHeader(), 0);
  // A new section's code is 0 already, so it has to be made unset to reach the fallback.
  master.SetPageCode(-1);
  EXPECT_EQ(master.GetPageCode(), 0);
}

TEST(SectionProps, CheckValuesClampsPageAndMargins) {
  struct Case {
    double W, H;
    TQMVSEPLength L;
    double Marg;
    double WantW, WantH, WantMarg;
  };
  // Page sides are held between 100 and 300000, and margins between 0 and half of the matching
  // side. The page must be clamped first: in the last row a side of 50 becomes 100, which limits
  // the margin of 80 to 50 and not to 25.
  const Case cases[] = {
      {50, 842, aslMargLeft, 10, 100, 842, 10},          // narrow page
      {595, 400000, aslMargTop, 10, 595, 300000, 10},    // tall page
      {595, 842, aslMargLeft, 400, 595, 842, 297.5},     // half the width
      {595, 842, aslMargRight, 400, 595, 842, 297.5},
      {595, 842, aslMargBottom, 500, 595, 842, 421},     // half the height
      {595, 842, aslMargHeader, 500, 595, 842, 421},
      {595, 842, aslMargFooter, -1, 595, 842, 0},        // negative
      {50, 50, aslMargTop, 80, 100, 100, 50},            // limit from the clamped size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QMVSEPLengthInfo[c.L].Name);
    TQMVSEP s(nullptr, nullptr);
    // Zero in every length keeps the others from reading as unset. The page size is set again
    // right below.
    for (int l = 0; l < aslCount; ++l) s.SetLength(TQMVSEPLength(l), 0);
    s.SetPageWidth(c.W);
    s.SetPageHeight(c.H);
    s.SetLength(c.L, c.Marg);
    s.CheckValues();
    EXPECT_EQ(s._GetPageWidth(), c.WantW);
    EXPECT_EQ(s._GetPageHeight(), c.WantH);
    EXPECT_EQ(s.GetOwnLength(c.L), c.WantMarg);
  }
}

TEST_F(SectionFixture, ColumnsAndLandscape) {
  // Client width 468 on a 612 page with margins 72.
  Sep.SetPageWidth(612);
  // Two gaps of 36 take 72 from 468, and the remaining 396 makes three columns of 132. Each offset
  // is 132 + 36 = 168 further on.
  Sep.AddCols(3, 36);
  ASSERT_EQ(Sep.GetCols().Count(), 3);
  const double offs[] = {0, 168, 336};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Sep.GetCols().GetItems(i)->Width, 132);
    EXPECT_EQ(Sep.GetCols().GetItems(i)->XOffs, offs[i]);
  }
  EXPECT_EQ(Sep.GetCols().AverageColSpace(), 36);
  // A single column is stored as no columns at all, which also clears the three made before.
  Sep.AddCols(1, 36);
  EXPECT_EQ(Sep.GetCols().Count(), 0);
  // A file or command may ask for millions: refused, the columns unchanged.
  Sep.AddCols(QMVMaxTextColumns, 0);
  EXPECT_EQ(Sep.GetCols().Count(), QMVMaxTextColumns);
  EXPECT_THROW(Sep.AddCols(QMVMaxTextColumns + 1, 0), EQMVError);
  EXPECT_THROW(Sep.AddCols(50000000, 0), EQMVError);
  EXPECT_EQ(Sep.GetCols().Count(), QMVMaxTextColumns);
  Sep.AddCols(1, 36);
  EXPECT_EQ(Sep.GetCols().Count(), 0);
  EXPECT_EQ(Sep.GetCols().AverageColSpace(), 0);
  EXPECT_THROW(Sep.GetCols().GetItems(0), EQMVError);

  TQMVSEPCols cols, copy;
  cols.Add(100, 20);
  cols.Add(200, 30);
  // The offset is the first column's width plus the space after it, 100 + 20. The space after the
  // last column plays no part.
  EXPECT_EQ(cols.GetItems(1)->XOffs, 120);
  // The copy starts with a column of its own, so an Assign that appended instead of replacing
  // would fail the comparison.
  copy.Add(5, 5);
  copy.Assign(cols);
  EXPECT_TRUE(copy.Equal(cols));
  EXPECT_EQ(copy.GetItems(1)->XOffs, 120);
  EXPECT_TRUE(TQMVSEPCols().Equal(TQMVSEPCols()));

  TQMVSEP s(nullptr, nullptr);
  s.SetPageWidth(595);
  s.SetPageHeight(842);
  EXPECT_FALSE(s.GetLandscape());
  s.SetLandscape(true);
  EXPECT_EQ(s._GetPageWidth(), 842);
  EXPECT_EQ(s._GetPageHeight(), 595);
  // Asking for the orientation the page already has must not swap the sides back.
  s.SetLandscape(true);
  EXPECT_EQ(s._GetPageWidth(), 842);
  EXPECT_TRUE(s.GetLandscape());
  s.SetLandscape(false);
  EXPECT_EQ(s._GetPageWidth(), 595);
}

TEST_F(SectionFixture, ClearAndZeroMargs) {
  Sep.SetPageWidth(612);
  Sep.SetMargLeft(3);
  Sep.SetMargHeader(30);
  Sep.SetMargWeb(2);
  Sep.SetGutter(4);
  Sep.SetTitlePg(true);
  Sep.AddCols(2, 10);
  // Clear unsets page size and margins, removes the columns and returns the web margin to 18.
  // Header distance, gutter and title page stay as they were set.
  Sep.Clear();
  EXPECT_EQ(Sep._GetPageWidth(), -1);
  EXPECT_EQ(Sep.GetOwnLength(aslMargLeft), -1);
  EXPECT_EQ(Sep.GetMargHeader(), 30);
  EXPECT_EQ(Sep.GetGutter(), 4);
  EXPECT_TRUE(Sep.GetTitlePg());
  EXPECT_EQ(Sep.GetMargWeb(), 18);
  EXPECT_EQ(Sep.GetCols().Count(), 0);
  // The margins become a real 0, not unset, so the master's 72 no longer shows through. The header
  // distance is not touched.
  Sep.ZeroMargs();
  for (TQMVSEPLength l : {aslMargLeft, aslMargTop, aslMargRight, aslMargBottom}) EXPECT_EQ(Sep.GetLength(l), 0);
  EXPECT_EQ(Sep.GetMargHeader(), 30);
}

}  // namespace
