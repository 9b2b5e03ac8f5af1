// Bytes become edits through the editor engine on a generated document
// (typing, Enter, deletions across paragraphs and cells, page, line and
// section breaks, notes, tables, headers, floating pictures, undo); the
// first bytes choose the document. After each edit, unless the byte defers
// the check to let edits follow one another, the pagination the engine ran
// must equal a full run's. REPAGINATE_TRACE=1 prints the steps,
// REPAGINATE_ALWAYS=1 checks after every one, REPAGINATE_DUMP=1 prints both
// layouts of a difference.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/linux/QMVPlatformLinux.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/RepaginateSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static qmv::TQMVEventLoop* Loop = [] {
    auto* l = new qmv::TQMVEventLoop(true);
    qmv::QMVInstallLinuxPlatform(l);
    return l;
  }();
  (void)Loop;
  FuzzBytes In{AData, ASize};
  const int paras = 1 + In.Next() % 40;
  repaginate::TSession s(paras, In.Next());
  for (int step = 0; step < 200 && !In.Empty(); ++step) {
    const uint8_t op = In.Next(), arg = In.Next();
    static const bool trace = std::getenv("REPAGINATE_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "step %d op %d arg %d\n", step, op % 20, arg);
    try {
      s.Step(op, arg);
    } catch (const qmv::EQMVError&) {
      // Refusals are the engine's answer; the layout must still match.
    }
    static const bool always = std::getenv("REPAGINATE_ALWAYS") != nullptr;
    if ((arg & 0x80) && !always) continue;
    const std::string diff = s.Check();
    if (!diff.empty()) {
      std::fprintf(stderr, "repaginate_fuzz: step %d op %d: %s\n", step, op % 20, diff.c_str());
      std::abort();
    }
  }
  return 0;
}
