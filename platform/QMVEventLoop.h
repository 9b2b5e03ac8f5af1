#pragma once
// The message loop's timers. One loop runs on the caller's thread and fires
// repeating timers in the order of their due times (ties in creation order).
// A loop made with a virtual clock never looks at the real time: tests move it
// with Advance, so 100/300/500 ms behaviours run at once and always alike.
// Posted calls run from the loop only (ProcessPosted, and every call that
// moves time), never inside the code that posted them; deferred deletions
// wait there until their object says it is free. An exception escaping a
// timer, posted call or deletion goes to the error handler, never further.

#include <cstdint>
#include <functional>
#include <deque>
#include <exception>
#include <map>

namespace qmv {

class TQMVEventLoop {
 public:
  using TTimerId = uint64_t;

  // VirtualClock true: time starts at 0 and moves only through Advance.
  explicit TQMVEventLoop(bool virtualClock = false);

  bool VirtualClock() const { return FVirtual; }
  // Milliseconds since the loop was made (virtual or steady real time).
  int64_t NowMs() const;

  // Adds a repeating timer firing every IntervalMs (at least 1) from now;
  // returns its id. The callback may add, change or remove timers.
  TTimerId AddTimer(int64_t intervalMs, std::function<void()> callback);
  // Restarts the timer with a new interval from now; unknown ids do nothing.
  void SetInterval(TTimerId id, int64_t intervalMs);
  void RemoveTimer(TTimerId id);
  bool HasTimer(TTimerId id) const { return FTimers.count(id) != 0; }
  int TimerCount() const { return static_cast<int>(FTimers.size()); }
  // The earliest due time of any timer (NowMs's scale); -1 without timers.
  // A host's own loop sleeps until then.
  int64_t NextDueMs() const;

  // Fires every timer that is due at the current time, each as often as its
  // interval fits; returns the number of callbacks made.
  int ProcessDue();
  // Virtual clock only (raises EQMVError otherwise): moves time forward by
  // Ms, firing each timer at its exact due times along the way.
  int Advance(int64_t ms);
  // Real clock: runs for Ms milliseconds, sleeping until each due time.
  int RunFor(int64_t ms);

  // Queues Call to run from the loop, after every call posted before it.
  void PostCall(std::function<void()> call);
  int PostedCount() const { return static_cast<int>(FPosted.size()); }
  // Queues Free for Key, run from the loop once Ready() says true (checked on
  // every pass). A second deferral of one key is ignored.
  void DeferDelete(const void* key, std::function<bool()> ready, std::function<void()> free);
  // Drops the pending deletion of Key (its object went another way).
  void CancelDelete(const void* key);
  bool DeletePending(const void* key) const;
  int DeferredCount() const { return static_cast<int>(FDeferred.size()); }
  // Runs the calls that were posted before it began (calls they post wait
  // for the next pass), then the deletions that are ready; returns the
  // number of posted calls run.
  int ProcessPosted();
  // Receives every exception that escapes code the loop runs. Without one
  // the message goes to stderr.
  void SetErrorHandler(std::function<void(std::exception_ptr)> handler) { FErrorHandler = std::move(handler); }
  // Runs F and hands an escaping exception to the error handler; true when
  // F returned normally.
  bool Guarded(const std::function<void()>& f);
  // How deep the loop is nested: 0 outside, 1 inside the outer loop's
  // pass, more inside modal loops.
  int Depth() const { return FDepth; }

  // The loop that platform timers use unless they are given another one.
  static TQMVEventLoop& Default();

 private:
  struct Timer {
    int64_t interval;
    int64_t due;
    std::function<void()> callback;
  };
  // Fires the earliest timer due at or before Limit; false when none is.
  bool FireNext(int64_t limit);

  struct Deferred {
    const void* key;
    std::function<bool()> ready;
    std::function<void()> free;
  };
  struct DepthGuard {
    explicit DepthGuard(int& d) : FD(d) { ++FD; }
    ~DepthGuard() { --FD; }
    int& FD;
  };
  void RunDeferred();

  std::deque<std::function<void()>> FPosted;
  std::deque<Deferred> FDeferred;
  std::function<void(std::exception_ptr)> FErrorHandler;
  int FDepth = 0;
  bool FVirtual;
  int64_t FVirtualNow = 0;
  int64_t FStartNs;
  TTimerId FNextId = 1;
  std::map<TTimerId, Timer> FTimers;
};

}  // namespace qmv
