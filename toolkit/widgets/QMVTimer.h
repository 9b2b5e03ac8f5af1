#pragma once
// The timer component: OnTimer every Interval milliseconds while Enabled,
// on the application's loop (a virtual clock in tests).

#include "platform/QMVEventLoop.h"
#include "toolkit/core/QMVComponent.h"

namespace qmv::tk {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  int Interval() const { return FInterval; }
  // Restarts the count from now; 0 stops the timer.
  void SetInterval(int V);
  TNotifyEvent OnTimer;

 private:
  void Update();
  bool FEnabled = true;
  int FInterval = 1000;
  TQMVEventLoop::TTimerId FId = 0;
};

}  // namespace qmv::tk
