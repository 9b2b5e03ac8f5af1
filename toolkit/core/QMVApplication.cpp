// The application object: modal loops, exceptions, focus and capture.
#include "toolkit/core/QMVApplication.h"

#include <algorithm>

#include "platform/QMVError.h"
#include "toolkit/controls/QMVForm.h"

namespace qmv::tk {
namespace {
TApplication* GCurrent = nullptr;
}

// FSaved takes the previous current application before the body overwrites it, so applications
// nest like a stack and must end in reverse order of creation.
TApplication::TApplication(TQMVEventLoop& ALoop)
    : FLoop(ALoop), FSaved(GCurrent), FServices(std::make_unique<TServicesForms>()) {
  GCurrent = this;
  FLoop.SetErrorHandler([this](std::exception_ptr e) { HandleException(e); });
}

TApplication::~TApplication() {
  // Forms left open go first, while the application is still current.
  while (!FForms.empty()) delete FForms.back();
  // The handler holds this, so the loop must drop it before the object is gone.
  FLoop.SetErrorHandler(nullptr);
  GCurrent = FSaved;
}

TApplication* TApplication::Current() { return GCurrent; }

// Null is ignored, which keeps FServices non-null for Services() to dereference.
void TApplication::SetServices(std::unique_ptr<TServices> AServices) {
  if (AServices) FServices = std::move(AServices);
}

void TApplication::RunModal(TComponent& AModal, const std::function<bool()>& Done) {
  // A guard, so the level drops again on every way out, the raises below included.
  struct Level {
    int& n;
    explicit Level(int& a) : n(a) { ++n; }
    ~Level() { --n; }
  } level(FModalLevel);
  if (ModalRunner) {
    ModalRunner(Done);
    return;
  }
  if (!ModalScript)
    throw EQMVError(u"No modal script for \"" + AModal.Name() + u"\": a modal loop without a display never ends");
  ModalScript(AModal);
  // The script's last action may have posted the close.
  for (int i = 0; i < 100 && !Done() && FLoop.PostedCount() > 0; ++i) FLoop.ProcessPosted();
  // The drain above stops after 100 rounds, so a handler that keeps posting new work ends up here
  // instead of hanging.
  if (!Done()) throw EQMVError(u"The modal script left \"" + AModal.Name() + u"\" open");
}

void TApplication::HandleException(std::exception_ptr E) {
  UString text;
  try {
    std::rethrow_exception(E);
  } catch (const EQMVError& e) {
    text = e.Message();
  } catch (const std::exception& e) {
    text = U8(e.what());
  } catch (...) {
    text = u"Unknown exception";
  }
  // A message box that fails itself (a built-in one without a script) must
  // not take the loop down with it.
  try {
    FServices->MessageBox(text, u"Error", mbOK);
  } catch (...) {
  }
}

void TApplication::AddForm(TForm* F) { FForms.push_back(F); }

void TApplication::RemoveForm(TForm* F) {
  // F leaves the list before the search below, so it cannot be picked as its own successor. The
  // newest visible form wins: with A, B and C open, B hidden and C going, A becomes active.
  FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
  if (FActiveForm == F) {
    FActiveForm = nullptr;
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it)
      if ((*it)->Visible()) {
        FActiveForm = *it;
        break;
      }
  }
}

TControl* TApplication::FocusedControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TApplication::SetCaptureControl(TControl* C, bool Explicit) {
  if (FCapture == C) {
    // Explicit sticks: a later button-down on the same control does not lower it.
    FCaptureExplicit = FCaptureExplicit || Explicit;
    return;
  }
  TControl* old = FCapture;
  // The new holder is stored before the old one is told, so a CancelMode that asks for the capture
  // already sees the change.
  FCapture = C;
  FCaptureExplicit = C && Explicit;
  if (old) old->CancelMode();
}

void TApplication::ControlGone(TControl* C) {
  // ReleaseCapture rather than SetCaptureControl(nullptr), which would call CancelMode on the
  // control that is going.
  if (FCapture == C) ReleaseCapture();
  if (FHover == C) FHover = nullptr;
}

}  // namespace qmv::tk
