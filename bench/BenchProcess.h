#pragma once
// Whole processes timed from outside, for the rows that put our command-line
// tool beside a peer's: wall time, and the peak resident size of the process
// and its children.
#include <string>
#include <vector>

namespace wlbench {

struct TRun {
  bool Ok = false;  // exited with 0
  int Exit = -1;    // the exit status, or -1 when it did not exit
  double Wall = 0;    // seconds
  double PeakMB = 0;  // the largest single process, from wait4
  double TreeMB = 0;  // with ATree: the largest sum over the process and its children, sampled
};

// Runs Argv with output to /dev/null and HOME set to Home (LibreOffice keeps
// its profile there). With ATree the resident sizes of the process and its
// children are added up every few milliseconds while it runs, for the peak of
// a batch whose children run at once.
TRun Run(const std::vector<std::string>& Argv, const std::string& Home, bool ATree = false);

bool HasTool(const char* Name);

// Keeps the best (shortest) wall time of the successful runs and the largest peaks.
void Best(TRun& Into, const TRun& R);

// A folder of this process's own under the temporary folder, with a "home" in it.
const std::string& WorkDir();

// The corpus: $WORDLOOM_CORPUS, else ../shared/corpus beside the checkout.
std::string CorpusDir();

}  // namespace wlbench
