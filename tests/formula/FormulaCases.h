#pragma once
// Tables of formula cases: our expected value, checked against LibreOffice
// Calc in the same test when it is installed.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/formula/CalcPeer.h"

namespace wltest {

struct TFormulaCase {
  const char* Formula;
  const char* Expected;
  // Why Calc gives another value, where it does (the case then checks that
  // it still does, so a changed peer is noticed); null when they agree.
  const char* PeerDiffers = nullptr;
};

// Evaluates every case at its own row of column A, checks our value and,
// with Calc installed, the peer's.
inline void RunFormulaCases(const std::string& AName, const std::vector<TFormulaCase>& ACases, double ARel = 1e-9) {
  std::vector<std::string> formulas;
  for (const TFormulaCase& c : ACases) formulas.push_back(c.Formula);
  std::string why;
  const std::vector<std::string> peer = CalcValues(AName, formulas, &why);
  if (peer.empty()) std::printf("Calc peer skipped: %s\n", why.c_str());
  for (size_t i = 0; i < ACases.size(); ++i) {
    const TFormulaCase& c = ACases[i];
    const std::string ours = OurValue(c.Formula, int32_t(i));
    if (std::getenv("WL_FORMULA_DUMP"))
      std::fprintf(stderr, "DUMP\t%s\t%s\t%s\n", c.Formula, ours.c_str(), peer.empty() ? "" : peer[i].c_str());
    EXPECT_TRUE(SameValue(ours, c.Expected, ARel)) << c.Formula << ": ours " << ours << ", expected " << c.Expected;
    // Functions the peer does not know under these names are not compared.
    if (peer.empty() || (peer[i] == "#NAME?" && ours != "#NAME?")) continue;
    if (c.PeerDiffers)
      EXPECT_FALSE(SameValue(ours, peer[i], ARel)) << c.Formula << ": Calc now agrees (" << peer[i] << ")";
    else
      EXPECT_TRUE(SameValue(ours, peer[i], ARel)) << c.Formula << ": ours " << ours << ", Calc " << peer[i];
  }
}

}  // namespace wltest
