#pragma once
// The one road of "wordloom print" and "wordloom render": a document read
// by the component, printed page by page on a print target.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wordloom/Component.h"
#include "toolkit/printing/QMVPrintTarget.h"

namespace wordloom {

struct TPageRange {
  int64_t First = 1, Last = 0x7fffffff;
};

// Reads "N" or "N-M" (1 <= N <= M); false when it is neither.
bool ParsePageRange(const std::string& AText, TPageRange& ARange);

// Loads AIn and prints ARange of it on ATarget. Returns the exit code after
// saying why on standard error: 1 when the range holds no page ("IN has N
// pages"), 2 when a name without %d would take several pages.
int PrintDocument(TInput& AIn, const TPageRange& ARange, qmv::TQMVPrintTarget& ATarget, const char* ACommand);

}  // namespace wordloom
