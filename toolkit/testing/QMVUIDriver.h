#pragma once
// The UI driver of tests: synthetic input into forms, as a user gives it,
// on the application's virtual clock. Positions are in the named control's
// pixels. Every action runs as the loop runs a handler (posted calls after
// it). Modal forms and popup menus are answered by scripts queued with
// OnModal: the first one queued answers the next modal loop; a modal loop
// with no script queued raises, so a test fails instead of hanging.

#include <deque>
#include <functional>
#include <string>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"

namespace qmv::tk {

class TUIDriver {
 public:
  explicit TUIDriver(TApplication& AApp);
  ~TUIDriver();

  void Click(TControl& C, double X = 2, double Y = 2, TMouseButton B = mbLeft, TShiftState S = 0);
  void DblClick(TControl& C, double X = 2, double Y = 2);
  void MouseDown(TControl& C, double X, double Y, TMouseButton B = mbLeft, TShiftState S = 0);
  void MouseUp(TControl& C, double X, double Y, TMouseButton B = mbLeft, TShiftState S = 0);
  void Move(TControl& C, double X, double Y, TShiftState S = 0);
  // Down at From, moves in Steps to To, up there.
  void Drag(TControl& C, double X1, double Y1, double X2, double Y2, int Steps = 4);
  void Wheel(TControl& C, int Delta, TShiftState S = 0);
  // Key down (with the character it types, as the desktop translates it),
  // then key up, to the active form.
  void Key(uint16_t VK, TShiftState S = 0);
  void KeyDown(uint16_t VK, TShiftState S = 0);
  void KeyUp(uint16_t VK, TShiftState S = 0);
  // Each character as its key press (letters also as key down and up).
  void TypeText(const UString& Text);
  void Focus(TControl& C);
  int Advance(int Ms);

  // Queues a script for the next modal loop.
  void OnModal(std::function<void(TComponent& AModal)> Script);
  int ScriptsLeft() const { return static_cast<int>(FScripts.size()); }
  // Paints the form into a fresh surface and writes it as PNG.
  void CapturePNG(TForm& F, const std::string& Path);

  TForm* ActiveForm() const;

 private:
  TForm& FormOf(TControl& C, double& X, double& Y);
  TApplication& FApp;
  std::deque<std::function<void(TComponent&)>> FScripts;
  std::function<void(TComponent&)> FSavedScript;
  uint32_t FButtons = 0;
};

}  // namespace qmv::tk
