// The timer component.
#include "toolkit/widgets/QMVTimer.h"

#include "platform/QMVError.h"
#include "toolkit/core/QMVApplication.h"

namespace qmv::tk {

// Enabled and a 1000 ms interval are the defaults, so outside design mode the count starts during
// construction.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { Update(); }

TTimer::~TTimer() {
  if (FId)
    if (TApplication* app = TApplication::Current()) app->Loop().RemoveTimer(FId);
}

void TTimer::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  Update();
}

void TTimer::SetInterval(int V) {
  FInterval = V;
  Update();
}

void TTimer::Update() {
  TApplication* app = TApplication::Current();
  if (!app) throw EQMVError("Timers need an application");
  // The old registration goes first, so the loop holds at most one timer for this object and FId
  // stays 0 when the next check returns.
  if (FId) app->Loop().RemoveTimer(FId);
  FId = 0;
  if (!FEnabled || FInterval <= 0 || Designing()) return;
  FId = app->Loop().AddTimer(FInterval, [this] {
    THandlerScope scope(this);
    if (OnTimer) OnTimer(this);
  });
}

}  // namespace qmv::tk
