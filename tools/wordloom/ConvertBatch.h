#pragma once
// "wordloom convert" of one file and of many: the options of a conversion,
// the batch options (--outdir, --files-from, --jobs, ...) and the runners.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wordloom/ConvertPdf.h"

namespace wordloom {

struct TConvertOptions {
  std::string From, To, PasswordFile, SetPasswordFile;
  bool Ansi = false, Accept = false, Reject = false;
  TPdfOptions Pdf;
};

struct TBatchOptions {
  std::string OutDir, FilesFrom, Report;
  bool Nul = false, Overwrite = false, Verbose = false;
  int Jobs = 0;            // 0: the processors this process may use
  double Timeout = 600;    // seconds per file
  int64_t MaxMemoryMiB = 0;  // per file; 0: no limit
  std::string Bad;         // the usage error of a wrong value
  bool Given() const { return !OutDir.empty() || !FilesFrom.empty(); }
};

// 1 when args[i] (and its value) is a batch option, 0 when it is none, -1
// when its value is missing or wrong (the message in Bad).
int ParseBatchOption(const std::vector<std::string>& args, size_t& i, TBatchOptions& b);
std::string BatchOptionsUsage();

// Converts IN to OUT as one "wordloom convert IN OUT"; returns the exit code.
int ConvertOne(const TConvertOptions& o, const std::string& in, const std::string& out);

// Converts every input (and those of --files-from) into --outdir, each in a
// child process of its own; returns the exit code.
int RunBatch(const TConvertOptions& o, const TBatchOptions& b, std::vector<std::string> inputs);

// The exit status of a batch child that ran out of memory.
constexpr int kOutOfMemoryStatus = 3;
// ... and of one whose finished output could not be synced.
constexpr int kSyncFailedStatus = 4;

}  // namespace wordloom
