// Pagination after an edit redoes only what changed: seeded random edits on
// generated documents, each compared with a full run, and the work of one
// typed character in a long document beside that of a full run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fuzz/RepaginateSession.h"

namespace {

TEST(Repaginate, SeededEditsLayOutAsAFullRunDoes) {
  int incremental = 0, checks = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    repaginate::TSession s(8 + static_cast<int>(seed % 4) * 12, seed);
    uint32_t x = seed * 7919u;
    for (int step = 0; step < 40; ++step) {
      x = x * 1103515245u + 12345u;
      const auto op = static_cast<uint8_t>(x >> 16), arg = static_cast<uint8_t>(x >> 24);
      s.Step(op, arg);
      // Every fourth step lets edits follow one another before the check,
      // so a run also starts from what a run that redid only changes left.
      if ((x >> 8) % 4 == 0) continue;
      const std::string diff = s.Check();
      ASSERT_EQ(diff, "") << "seed " << seed << " step " << step << " op " << op % 20;
    }
    incremental += s.Incremental;
    checks += s.Checks;
  }
  // The comparison is worth something only if many runs were incremental.
  EXPECT_GT(incremental, checks / 3) << incremental << " of " << checks;
}

TEST(Repaginate, OneCharacterInALongDocumentIsASmallPartOfAFullRun) {
  repaginate::TSession s(4000, 3);
  const int pages = s.E->MainDoc()->Pages().Count();
  ASSERT_GE(pages, 250);
  for (int i = 0; i < 2000; ++i) s.E->CommandUI(qmv::qmcMoveParaDown);
  // A paragraph with words; the character goes into its first word, so the
  // paragraph keeps its rows.
  while (s.E->MainDoc()->CaretPos().Para()->PlainText().size() < 40) s.E->CommandUI(qmv::qmcMoveParaDown);
  s.E->CommandUI(qmv::qmcMoveCharRight);
  s.E->ResetCounters();
  s.E->KeyPress(u'x');
  EXPECT_TRUE(s.E->Paginator().LastRunIncremental());
  const uint64_t work = s.E->PaginationWork();
  const uint64_t full = s.E->FullPaginationWork();
  EXPECT_GT(work, 0u);
  EXPECT_LE(static_cast<double>(work), 0.05 * static_cast<double>(full)) << work << " of " << full;
}

}  // namespace
