/*
 * Keeps the tally of a batch and tells it as a status line redrawn in place, a line per file, a
 * JSON report and a closing summary. Started lists an input as running; Finished takes it off and
 * counts its result, and Progress and Summary read those counters. What they print to standard
 * error first erases a status line still on screen, which FLineShown tracks. Nothing is locked, so
 * calls must not overlap between threads.
 */
#include "tools/wordloom/BatchReport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/QMVError.h"

namespace wordloom {
namespace {

using Clock = std::chrono::steady_clock;

// TEXT as a JSON string: quotes, backslashes and control characters escaped;
// bytes that are no UTF-8 become U+FFFD, so every line is valid JSON.
std::string Json(const std::string& AText) {
  std::string out = "\"";
  for (size_t i = 0; i < AText.size();) {
    const unsigned char c = static_cast<unsigned char>(AText[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const size_t len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      bool ok = len > 0 && i + len <= AText.size();
      for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(AText[i + k]) & 0xC0) == 0x80;
      if (ok) {
        out.append(AText, i, len);
        i += len;
      } else {
        // Only one byte is consumed, so a valid character right after a broken sequence survives:
        // C3 followed by "(" gives U+FFFD and then "(".
        out += "\xEF\xBF\xBD";
        ++i;
      }
    }
  }
  return out + "\"";
}

std::string Fixed(double AValue, int ADigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", ADigits, AValue);
  return buffer;
}

}  // namespace

// The decimal point stops the stripping, so zeros of the whole part stay: 600 goes from "600.000"
// to "600." to "600", and 1.5 from "1.500" to "1.5".
std::string FormatSeconds(double ASeconds) {
  std::string s = Fixed(ASeconds, 3);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

TBatchReport::TBatchReport(const std::string& AReportFile, bool AVerbose, size_t ATotal)
    : FVerbose(AVerbose), FTerminal(isatty(STDERR_FILENO) == 1), FTotal(ATotal), FStart(Clock::now()) {
  // An empty name leaves FReport null, which turns the report off here, in Finished and in the
  // destructor.
  if (!AReportFile.empty()) {
    // Written line by line as files finish, so another tool can follow it;
    // complete when the batch is stopped too.
    FReport = std::fopen(AReportFile.c_str(), "we");
    if (!FReport) throw qmv::EQMVError("cannot write " + AReportFile + ": " + std::strerror(errno));
  }
}

TBatchReport::~TBatchReport() {
  if (FReport) std::fclose(FReport);
}

void TBatchReport::Started(const std::string& AInput) { FCurrent.push_back(AInput); }

void TBatchReport::Finished(const TBatchResult& r) {
  // Matched by path, so an input that never went through Started removes nothing.
  FCurrent.erase(std::remove(FCurrent.begin(), FCurrent.end(), r.Input), FCurrent.end());
  // A failure whose reason begins with "not started" counts in both FFailed and FNotStarted but is
  // not kept in FFailures: 3 other failures and 40 of these give "43 failed", three listed lines
  // and "40 not started".
  if (r.Status == "converted") ++FConverted;
  else if (r.Status == "skipped") ++FSkipped;
  else if (r.Reason.rfind("not started", 0) == 0) ++FFailed, ++FNotStarted;  // one line for all in the summary
  else ++FFailed, FFailures.push_back(r);
  if (FReport) {
    std::string line = "{\"input\":" + Json(r.Input) + ",\"output\":" + Json(r.Output) +
                       ",\"status\":" + Json(r.Status) + ",\"reason\":" + Json(r.Reason) +
                       ",\"seconds\":" + Fixed(r.Seconds, 3) + ",\"peak_kib\":" + std::to_string(r.PeakKiB) +
                       ",\"pages\":" + (r.Pages >= 0 ? std::to_string(r.Pages) : "null") +
                       ",\"warnings\":" + std::to_string(r.Warnings) + ",\"error\":" + Json(r.Error) + "}\n";
    std::fputs(line.c_str(), FReport);
    // Flushed per line, which also leaves no buffered text for a process forked later to write a
    // second time.
    std::fflush(FReport);
  }
  if (FVerbose) {
    if (FLineShown) std::fputs("\r\033[K", stderr), FLineShown = false;
    if (r.Status == "converted")
      std::fprintf(stderr, "converted %s -> %s (%s s)\n", r.Input.c_str(), r.Output.c_str(), Fixed(r.Seconds, 1).c_str());
    else
      std::fprintf(stderr, "%s %s: %s\n", r.Status.c_str(), r.Input.c_str(), r.Reason.c_str());
  }
}

void TBatchReport::Progress() {
  if (!FTerminal) return;
  const auto now = Clock::now();
  // The limit holds only while a line is shown: the first call, and one after Finished erased the
  // line, draw at once.
  if (FLineShown && now - FDrawn < std::chrono::milliseconds(100)) return;
  FDrawn = now;
  const size_t done = FConverted + FFailed + FSkipped;
  const double elapsed = std::chrono::duration<double>(now - FStart).count();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  std::string line = std::to_string(done) + "/" + std::to_string(FTotal) + " done, " + std::to_string(FFailed) +
                     " failed, " + Fixed(rate, 1) + " files/s";
  // Uses the average rate since construction: 35 of 140 done in 7 s is 5 files/s, so 21 s left.
  // The subtraction is unsigned, so results must not outnumber ATotal.
  if (rate > 0) line += ", " + Fixed(static_cast<double>(FTotal - done) / rate, 0) + " s left";
  for (size_t k = 0; k < FCurrent.size() && k < 3; ++k) line += (k ? ", " : ": ") + FCurrent[k];
  if (line.size() > 150) line = line.substr(0, 147) + "...";
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  FLineShown = true;
}

void TBatchReport::Summary() {
  if (FLineShown) std::fputs("\r\033[K", stderr), FLineShown = false;
  const double elapsed = std::chrono::duration<double>(Clock::now() - FStart).count();
  std::fprintf(stderr, "%zu %s: %zu converted, %zu failed, %zu skipped in %s s\n", FTotal,
               FTotal == 1 ? "file" : "files", FConverted, FFailed, FSkipped, Fixed(elapsed, 1).c_str());
  for (const TBatchResult& r : FFailures) std::fprintf(stderr, "  %s: %s\n", r.Input.c_str(), r.Reason.c_str());
  if (FNotStarted > 0) std::fprintf(stderr, "%zu not started\n", FNotStarted);
}

}  // namespace wordloom
