#pragma once
// What a batch conversion tells: progress on a terminal, a line per file with
// --verbose, the summary last on standard error, and the report of
// --report FILE.jsonl, one JSON object per input, written as each finishes.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wordloom {

struct TBatchResult {
  std::string Input, Output;
  std::string Status;  // "converted", "failed" or "skipped"
  std::string Reason;  // why it failed or was skipped
  double Seconds = 0;
  int64_t PeakKiB = 0;
  int Pages = -1;  // -1: the output has none
  int Warnings = 0;
  std::string Error;  // the child's standard error when it failed
};

// "600", "1.5": seconds as a user gave them.
std::string FormatSeconds(double ASeconds);

class TBatchReport {
 public:
  // Raises EQMVError when the report file cannot be made.
  TBatchReport(const std::string& AReportFile, bool AVerbose, size_t ATotal);
  ~TBatchReport();
  TBatchReport(const TBatchReport&) = delete;
  TBatchReport& operator=(const TBatchReport&) = delete;

  void Started(const std::string& AInput);
  void Finished(const TBatchResult& AResult);
  // Redraws the progress line (a terminal only, at most ten times a second).
  void Progress();
  // "140 files: 137 converted, 2 failed, 1 skipped in 12.4 s" and each failure.
  void Summary();
  size_t Failed() const { return FFailed; }

 private:
  FILE* FReport = nullptr;
  bool FVerbose, FTerminal;
  size_t FTotal, FConverted = 0, FFailed = 0, FSkipped = 0, FNotStarted = 0;
  std::vector<std::string> FCurrent;
  std::vector<TBatchResult> FFailures;
  std::chrono::steady_clock::time_point FStart, FDrawn;
  bool FLineShown = false;
};

}  // namespace wordloom
