#pragma once
// The application object: the message loop the toolkit runs on, its forms,
// the services (message box, file dialogs, print setup), modal loops and the
// handling of exceptions that escape a handler. One application is current
// at a time (tests make their own, over a loop with a virtual clock).
//
// Modal loops. Without a display nothing can close a modal form by itself:
// a host (the GTK host) sets ModalRunner, which runs real nested loops; tests
// set ModalScript, which is called when a modal loop begins and drives the
// form through the UI driver. With neither, a modal loop raises instead of
// hanging.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/QMVEventLoop.h"
#include "toolkit/core/QMVComponent.h"
#include "toolkit/core/QMVServices.h"

namespace qmv::tk {

class TControl;
class TForm;

class TApplication {
 public:
  explicit TApplication(TQMVEventLoop& ALoop);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Current();
  TQMVEventLoop& Loop() { return FLoop; }

  // The services; the built-in forms until a test or host puts others in.
  TServices& Services() { return *FServices; }
  void SetServices(std::unique_ptr<TServices> AServices);

  // Called with the modal form or popup menu as its loop begins.
  std::function<void(TComponent& AModal)> ModalScript;
  // Runs a nested loop until Done() (a host with real events).
  std::function<void(const std::function<bool()>& Done)> ModalRunner;
  // Runs a nested loop for AModal until Done(); raises when nothing can
  // end it (no runner, no script, or a script that left it open).
  void RunModal(TComponent& AModal, const std::function<bool()>& Done);
  int ModalLevel() const { return FModalLevel; }
  // Set by a host that shows popup forms (TForm::PopupOwner) above its
  // windows: menus and combo lists then open as such forms. Without it they
  // open as models alone, driven by the modal script.
  bool ShowsPopups = false;

  // An exception that escaped a handler: shown through the message box.
  void HandleException(std::exception_ptr E);
  // Runs F as the loop runs a handler: an exception goes to HandleException.
  bool Guarded(const std::function<void()>& F) { return FLoop.Guarded(F); }

  // Forms, in creation order.
  const std::vector<TForm*>& Forms() const { return FForms; }
  void AddForm(TForm* F);
  void RemoveForm(TForm* F);
  TForm* ActiveForm() const { return FActiveForm; }
  void SetActiveForm(TForm* F) { FActiveForm = F; }
  // The control that holds the keyboard focus (on the active form).
  TControl* FocusedControl() const;
  TControl* CaptureControl() const { return FCapture; }
  // Taking the capture from another control tells it (CancelMode).
  // Explicit: the control asked for it (kept past the button-up), not
  // taken by a button-down.
  void SetCaptureControl(TControl* C, bool Explicit = false);
  bool CaptureExplicit() const { return FCaptureExplicit; }
  // The holder lets go itself: nobody is told.
  void ReleaseCapture() {
    FCapture = nullptr;
    FCaptureExplicit = false;
  }
  // A control going away drops focus, capture and hover that point at it.
  void ControlGone(TControl* C);
  TControl* HoverControl() const { return FHover; }
  void SetHoverControl(TControl* C) { FHover = C; }

 private:
  TQMVEventLoop& FLoop;
  TApplication* FSaved;
  std::unique_ptr<TServices> FServices;
  std::vector<TForm*> FForms;
  TForm* FActiveForm = nullptr;
  TControl* FCapture = nullptr;
  bool FCaptureExplicit = false;
  TControl* FHover = nullptr;
  int FModalLevel = 0;
};

}  // namespace qmv::tk
