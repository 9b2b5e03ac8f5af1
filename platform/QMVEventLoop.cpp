// Timers of the message loop, on a real or a virtual clock.
#include "platform/QMVEventLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/QMVError.h"

namespace qmv {
namespace {
int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

TQMVEventLoop::TQMVEventLoop(bool virtualClock) : FVirtual(virtualClock), FStartNs(SteadyNs()) {}

int64_t TQMVEventLoop::NowMs() const { return FVirtual ? FVirtualNow : (SteadyNs() - FStartNs) / 1000000; }

TQMVEventLoop::TTimerId TQMVEventLoop::AddTimer(int64_t intervalMs, std::function<void()> callback) {
  if (intervalMs < 1) intervalMs = 1;
  const TTimerId id = FNextId++;
  FTimers[id] = Timer{intervalMs, NowMs() + intervalMs, std::move(callback)};
  return id;
}

void TQMVEventLoop::SetInterval(TTimerId id, int64_t intervalMs) {
  auto it = FTimers.find(id);
  if (it == FTimers.end()) return;
  if (intervalMs < 1) intervalMs = 1;
  it->second.interval = intervalMs;
  it->second.due = NowMs() + intervalMs;
}

void TQMVEventLoop::RemoveTimer(TTimerId id) { FTimers.erase(id); }

int64_t TQMVEventLoop::NextDueMs() const {
  int64_t next = -1;
  for (const auto& [id, t] : FTimers)
    if (next < 0 || t.due < next) next = t.due;
  return next;
}

bool TQMVEventLoop::FireNext(int64_t limit) {
  auto best = FTimers.end();
  for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
    if (it->second.due <= limit && (best == FTimers.end() || it->second.due < best->second.due)) best = it;
  if (best == FTimers.end()) return false;
  if (FVirtual && best->second.due > FVirtualNow) FVirtualNow = best->second.due;
  best->second.due += best->second.interval;
  // A real timer that fell behind fires once, as window timers do.
  if (!FVirtual && best->second.due <= limit) best->second.due = limit + best->second.interval;
  // A copy, so the callback may remove its own timer.
  auto callback = best->second.callback;
  if (callback) {
    DepthGuard depth(FDepth);
    Guarded(callback);
  }
  ProcessPosted();
  return true;
}

void TQMVEventLoop::PostCall(std::function<void()> call) {
  if (call) FPosted.push_back(std::move(call));
}

void TQMVEventLoop::DeferDelete(const void* key, std::function<bool()> ready, std::function<void()> free) {
  if (DeletePending(key)) return;
  FDeferred.push_back(Deferred{key, std::move(ready), std::move(free)});
}

void TQMVEventLoop::CancelDelete(const void* key) {
  FDeferred.erase(std::remove_if(FDeferred.begin(), FDeferred.end(), [&](const Deferred& d) { return d.key == key; }),
                  FDeferred.end());
}

bool TQMVEventLoop::DeletePending(const void* key) const {
  return std::any_of(FDeferred.begin(), FDeferred.end(), [&](const Deferred& d) { return d.key == key; });
}

bool TQMVEventLoop::Guarded(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (...) {
    auto e = std::current_exception();
    if (FErrorHandler) {
      try {
        FErrorHandler(e);
      } catch (...) {
        std::fputs("error handler failed\n", stderr);
      }
    } else {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        std::fprintf(stderr, "%s\n", x.what());
      } catch (...) {
        std::fputs("unknown exception\n", stderr);
      }
    }
    return false;
  }
}

int TQMVEventLoop::ProcessPosted() {
  DepthGuard depth(FDepth);
  // Only what was there when the pass began: a call that posts again cannot
  // keep the pass going.
  size_t count = FPosted.size();
  int n = 0;
  while (count-- > 0 && !FPosted.empty()) {
    auto call = std::move(FPosted.front());
    FPosted.pop_front();
    Guarded(call);
    ++n;
  }
  RunDeferred();
  return n;
}

void TQMVEventLoop::RunDeferred() {
  // One at a time by key: freeing one object may cancel or add others.
  for (size_t i = 0; i < FDeferred.size();) {
    bool ready = false;
    Guarded([&] { ready = !FDeferred[i].ready || FDeferred[i].ready(); });
    if (!ready) {
      ++i;
      continue;
    }
    auto free = std::move(FDeferred[i].free);
    FDeferred.erase(FDeferred.begin() + static_cast<std::ptrdiff_t>(i));
    if (free) Guarded(free);
    i = 0;
  }
}

int TQMVEventLoop::ProcessDue() {
  ProcessPosted();
  int n = 0;
  const int64_t now = NowMs();
  while (FireNext(now)) ++n;
  return n;
}

int TQMVEventLoop::Advance(int64_t ms) {
  if (!FVirtual) throw EQMVError("Advance needs a loop with a virtual clock");
  if (ms < 0) ms = 0;
  const int64_t target = FVirtualNow + ms;
  ProcessPosted();
  int n = 0;
  while (FireNext(target)) ++n;
  FVirtualNow = target;
  return n;
}

int TQMVEventLoop::RunFor(int64_t ms) {
  if (FVirtual) return Advance(ms);
  const int64_t end = NowMs() + ms;
  int n = 0;
  for (;;) {
    n += ProcessDue();
    const int64_t now = NowMs();
    if (now >= end) break;
    int64_t next = end;
    for (const auto& [id, t] : FTimers) next = std::min(next, t.due);
    if (next > now) std::this_thread::sleep_for(std::chrono::milliseconds(next - now));
  }
  return n;
}

TQMVEventLoop& TQMVEventLoop::Default() {
  static TQMVEventLoop loop(false);
  return loop;
}

}  // namespace qmv
