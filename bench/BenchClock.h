#pragma once
// The clock the benchmarks' in-row ratios use.
#include <time.h>

namespace wlbench {

// CPU time of this thread: on a machine shared with builds, wall time
// mostly measures the others.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace wlbench
