#include <gtest/gtest.h>

#include <string>

#include "platform/QMVError.h"
#include "platform/QMVEventLoop.h"

namespace qmv {
namespace {

TEST(EventLoop, VirtualClockFiresAtExactTimesInOrder) {
  TQMVEventLoop loop(true);
  std::string log;
  loop.AddTimer(300, [&] { log += "c" + std::to_string(loop.NowMs()) + " "; });
  loop.AddTimer(100, [&] { log += "a" + std::to_string(loop.NowMs()) + " "; });
  EXPECT_EQ(loop.Advance(99), 0);
  EXPECT_EQ(loop.Advance(201), 4);
  EXPECT_EQ(log, "a100 a200 c300 a300 ");  // equal times: first made first
  EXPECT_EQ(loop.NowMs(), 300);
  // A host's loop sleeps until the earliest due time.
  EXPECT_EQ(loop.NextDueMs(), 400);
  TQMVEventLoop idle(true);
  EXPECT_EQ(idle.NextDueMs(), -1);
}

TEST(EventLoop, CallbacksMayChangeTimers) {
  TQMVEventLoop loop(true);
  int blinks = 0;
  TQMVEventLoop::TTimerId caret = 0;
  // A caret blink that slows from 300 ms to 500 ms after the first blink.
  caret = loop.AddTimer(300, [&] {
    if (++blinks == 1) loop.SetInterval(caret, 500);
  });
  loop.Advance(800);
  EXPECT_EQ(blinks, 2);  // 300, 800
  TQMVEventLoop::TTimerId once = 0;
  once = loop.AddTimer(10, [&] { loop.RemoveTimer(once); });
  EXPECT_EQ(loop.Advance(100), 1);
  EXPECT_FALSE(loop.HasTimer(once));
}

TEST(EventLoop, PostedCallsAndDeferredDeletionsRunFromTheLoopOnly) {
  TQMVEventLoop loop(true);
  std::string log;
  bool busy = true;
  loop.PostCall([&] {
    log += "a ";
    loop.PostCall([&] { log += "c "; });  // posted by a posted call: the next pass
  });
  loop.PostCall([&] { log += "b "; });
  loop.DeferDelete(&log, [&] { return !busy; }, [&] { log += "freed "; });
  EXPECT_EQ(log, "");  // nothing runs inside the poster
  EXPECT_EQ(loop.ProcessPosted(), 2);
  EXPECT_EQ(log, "a b ");
  busy = false;
  loop.Advance(1);  // moving time is a pass of the loop too
  EXPECT_EQ(log, "a b c freed ");
  loop.DeferDelete(&log, nullptr, [&] { log += "again "; });
  loop.CancelDelete(&log);
  loop.ProcessPosted();
  EXPECT_EQ(log, "a b c freed ");
}

TEST(EventLoop, EscapingExceptionsGoToTheHandler) {
  TQMVEventLoop loop(true);
  std::string seen;
  loop.SetErrorHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      seen += x.what();
      seen += ";";
    }
  });
  int after = 0;
  loop.AddTimer(10, [] { throw EQMVError("timer"); });
  loop.PostCall([] { throw EQMVError("posted"); });
  loop.PostCall([&] { ++after; });
  loop.Advance(25);
  EXPECT_EQ(seen, "posted;timer;timer;");
  EXPECT_EQ(after, 1);
}

TEST(EventLoop, RealClockRefusesAdvance) {
  TQMVEventLoop loop(false);
  EXPECT_THROW(loop.Advance(10), EQMVError);
  int n = 0;
  loop.AddTimer(5, [&] { ++n; });
  loop.RunFor(30);
  EXPECT_GE(n, 1);
}

}  // namespace
}  // namespace qmv
