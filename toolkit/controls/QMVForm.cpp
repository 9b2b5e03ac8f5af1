// Forms: focus and tab order, showing, modal loops, closing and the
// dispatch of input to their controls.
#include "toolkit/controls/QMVForm.h"

#include <algorithm>

#include "platform/QMVError.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv::tk {
namespace {
// Runs a form's input, focus and lifetime. Each key, character or mouse event must pass
// AcceptsInput, is given a target control, and has its handlers called through Run, which guards
// them and processes posted calls afterwards. Keys, characters and the wheel start at the focused
// control or, without one, at the form; other mouse events go to the control that holds the
// capture or lies under the pointer. FActiveControl, FPressed and FKeyToControl carry state from
// one event to the next, and ControlGone and ControlHidden keep the first two from outliving their
// controls. ShowModal runs a nested loop until a modal result is set or the form is hidden.
bool IsDialogKeyCode(uint16_t k) { return k == VK_TAB || k == VK_RETURN || k == VK_ESCAPE || (k >= 33 && k <= 40); }

// Appends the matches below c depth first, a parent before its children; c itself is not tested.
void Collect(const TControl* c, std::vector<TControl*>& out, bool (*pred)(TControl*)) {
  for (int i = 0; i < c->ControlCount(); ++i) {
    TControl* k = c->Controls(i);
    if (pred(k)) out.push_back(k);
    Collect(k, out, pred);
  }
}
}  // namespace

TForm::TForm(TComponent* AOwner) : TControl(AOwner) {
  // Controls start visible; a form stays hidden until it is shown.
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
  if (TApplication* app = TApplication::Current()) app->AddForm(this);
}

TForm::~TForm() {
  // Dying controls get no focus events: the form goes with them.
  FActiveControl = nullptr;
  FPressed = nullptr;
  // ShowModal and AcceptsInput look up a remembered form in this list before they follow the
  // pointer, so a dying form has to leave it.
  if (TApplication* app = TApplication::Current()) app->RemoveForm(this);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // SetWidth and SetHeight come through here too: with MinWidth 200, a width of 150 becomes 200.
  // Changing MinWidth alone resizes nothing.
  TControl::SetBounds(ALeft, ATop, std::max(AWidth, MinWidth), std::max(AHeight, MinHeight));
}

void TForm::Paint(TCanvas& ACanvas) {
  ACanvas.Brush.Color = Color;
  ACanvas.Brush.Style = bsSolid;
  ACanvas.FillRect({0, 0, Width(), Height()});
}

// The form counts as containing itself, which is why SetActiveControl tests for that case
// separately; null is never contained.
bool TForm::Contains(const TControl* C) const {
  for (const TControl* c = C; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TForm::SetActiveControl(TControl* C) {
  if (C == FActiveControl) return;
  if (C && (!Contains(C) || C == this)) throw EQMVError("Cannot focus a disabled or invisible window");
  TControl* old = FActiveControl;
  // The field changes before DoExit runs, so a handler that moves the focus again is noticed below
  // and C then gets no late DoEnter.
  FActiveControl = C;
  if (TApplication* app = TApplication::Current())
    if (Visible()) app->SetActiveForm(this);
  if (old) {
    THandlerScope s(old);
    old->DoExit();
  }
  // An exit handler may have moved the focus on already.
  if (FActiveControl == C && C) {
    THandlerScope s(C);
    C->DoEnter();
  }
}

// Hidden, disabled and non-stop controls are included; FindNextControl filters them. Siblings with
// equal TabOrder keep their child order. A panel of order 0 holding two edits, beside a button of
// order 1, gives panel, edits, button.
std::vector<TControl*> TForm::TabSequence() const {
  std::vector<TControl*> out;
  std::function<void(const TControl*)> walk = [&](const TControl* p) {
    // Children by tab order.
    std::vector<TControl*> kids;
    for (int i = 0; i < p->ControlCount(); ++i) kids.push_back(p->Controls(i));
    std::stable_sort(kids.begin(), kids.end(), [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* k : kids) {
      out.push_back(k);
      walk(k);
    }
  };
  walk(this);
  return out;
}

TControl* TForm::FindNextControl(TControl* Current, bool Forward) const {
  std::vector<TControl*> seq = TabSequence();
  std::vector<TControl*> stops;
  for (TControl* c : seq)
    if ((c->TabStop() || c == Current) && c->CanFocus()) stops.push_back(c);
  if (Current && std::find(stops.begin(), stops.end(), Current) == stops.end()) {
    // Current is no stop (hidden, say): start from its place in the sequence.
    auto at = std::find(seq.begin(), seq.end(), Current);
    size_t pos = at - seq.begin();
    for (size_t i = 1; i <= seq.size(); ++i) {
      // Adding seq.size() keeps the unsigned index from dropping below zero: with 5 controls and
      // pos 1, backward steps visit 0, 4, 3, 2 and last 1.
      size_t j = Forward ? (pos + i) % seq.size() : (pos + seq.size() - i) % seq.size();
      if (seq[j]->TabStop() && seq[j]->CanFocus()) return seq[j];
    }
    return nullptr;
  }
  std::vector<TControl*> real;
  for (TControl* c : stops)
    if (c->TabStop()) real.push_back(c);
  if (real.empty()) return nullptr;
  auto it = std::find(real.begin(), real.end(), Current);
  // With a null Current the search enters at the first stop going forward and at the last going
  // backward.
  if (it == real.end()) return Forward ? real.front() : real.back();
  size_t i = it - real.begin();
  return Forward ? real[(i + 1) % real.size()] : real[(i + real.size() - 1) % real.size()];
}

void TForm::SelectNext(bool Forward) {
  if (TControl* c = FindNextControl(FActiveControl, Forward)) SetActiveControl(c);
}

// Drops the focus and the pressed control when C or anything inside it held them. No DoExit runs,
// unlike in ControlHidden.
void TForm::ControlGone(TControl* C) {
  for (TControl* c = FActiveControl; c; c = c->Parent())
    if (c == C) {
      FActiveControl = nullptr;
      break;
    }
  for (TControl* c = FPressed; c; c = c->Parent())
    if (c == C) {
      FPressed = nullptr;
      break;
    }
}

void TForm::ControlHidden(TControl* C) {
  // A hidden form keeps its active control, so the next Show finds the focus where it was.
  if (C == this) return;
  for (TControl* c = FActiveControl; c; c = c->Parent())
    if (c == C) {
      TControl* next = FindNextControl(FActiveControl, true);
      SetActiveControl(next && next->CanFocus() ? next : nullptr);
      // The exit handler may have re-focused a hidden control: clear it.
      if (FActiveControl && !FActiveControl->CanFocus()) FActiveControl = nullptr;
      break;
    }
  if (TApplication* app = TApplication::Current())
    for (TControl* c = app->CaptureControl(); c; c = c->Parent())
      if (c == C) {
        app->SetCaptureControl(nullptr);
        break;
      }
}

void TForm::Show() {
  // Visibility comes first: SelectNext takes only controls that can focus, and CanFocus asks
  // Showing.
  SetVisible(true);
  if (TApplication* app = TApplication::Current()) app->SetActiveForm(this);
  if (!FActiveControl) SelectNext(true);
  if (OnShow) OnShow(this);
}

int TForm::ShowModal() {
  if (Visible() || FModal) throw EQMVError("Cannot make a visible window modal");
  TApplication* app = TApplication::Current();
  if (!app) throw EQMVError("ShowModal needs an application");
  if (TControl* cap = app->CaptureControl()) {
    app->SetCaptureControl(nullptr);
    (void)cap;
  }
  FModalPrevActive = app->ActiveForm();
  FModalResult = 0;
  FModal = true;
  Show();
  // Cleanup sits in a destructor so that it also runs when an exception leaves RunModal. The
  // previously active form is looked up in the list first, because it may have been freed during
  // the loop.
  struct Restore {
    TForm& f;
    TApplication& app;
    ~Restore() {
      f.FModal = false;
      if (f.Visible()) f.SetVisible(false);
      TForm* prev = f.FModalPrevActive;
      const auto& forms = app.Forms();
      if (prev && std::find(forms.begin(), forms.end(), prev) != forms.end() && prev->Visible())
        app.SetActiveForm(prev);
      else if (app.ActiveForm() == &f)
        app.SetActiveForm(nullptr);
    }
  } restore{*this, *app};
  app->RunModal(*this, [this] { return FModalResult != mrNone || !Visible(); });
  // The loop also ends when the form is hidden without a result, and that counts as a cancel.
  if (FModalResult == mrNone) FModalResult = mrCancel;
  return FModalResult;
}

void TForm::SetModalResult(int V) {
  // Stored before OnCloseQuery runs, so the handler can read it through ModalResult. A refusal
  // puts mrNone back, and the loop in ShowModal goes on.
  FModalResult = V;
  if (FModal && V != mrNone) {
    // Closing a modal form may be refused: then it stays open.
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    if (!can) FModalResult = mrNone;
  }
}

void TForm::Close() {
  // A modal form only asks its loop to end; ShowModal hides it, and OnClose and FreeOnClose play
  // no part.
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  if (!can) return;
  TCloseAction action = FreeOnClose ? caFree : caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone || action == caMinimize) return;
  SetVisible(false);
  if (TApplication* app = TApplication::Current()) {
    if (app->ActiveForm() == this) app->SetActiveForm(nullptr);
  }
  if (OnHide) OnHide(this);
  if (action == caFree) Release();
}

bool TForm::AcceptsInput() const {
  if (!Visible() || !Enabled()) return false;
  TApplication* app = TApplication::Current();
  // A popup follows its owner: while a modal form is visible, the popup takes input only if the
  // newest such form is the owner. An owner that has left the list, is hidden or is disabled shuts
  // its popup out.
  if (PopupOwner) {
    const auto& forms = app ? app->Forms() : std::vector<TForm*>();
    if (std::find(forms.begin(), forms.end(), PopupOwner) == forms.end()) return false;
    // The owner's modal loop (a popup menu's) does not shut its own popup out.
    if (!PopupOwner->Visible() || !PopupOwner->Enabled()) return false;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
      if ((*it)->FModal && (*it)->Visible()) return *it == PopupOwner;
    return true;
  }
  if (!app || app->ModalLevel() == 0) return true;
  // Only the newest modal form takes input while modal loops run.
  const auto& forms = app->Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if ((*it)->FModal && (*it)->Visible()) return *it == this;
  return true;
}

TControl* TForm::DefaultButton() const {
  // A focused button answers Enter itself, ahead of the one marked default.
  if (FActiveControl && FActiveControl->IsButton()) return FActiveControl;
  std::vector<TControl*> all;
  Collect(this, all, [](TControl* c) { return c->IsDefault(); });
  for (TControl* c : all)
    if (c->Showing() && c->EnabledChain()) return c;
  return nullptr;
}

TControl* TForm::CancelButton() const {
  std::vector<TControl*> all;
  Collect(this, all, [](TControl* c) { return c->IsCancel(); });
  for (TControl* c : all)
    if (c->Showing() && c->EnabledChain()) return c;
  return nullptr;
}

void TForm::Run(TControl* Target, const std::function<void()>& F) {
  TApplication* app = TApplication::Current();
  if (!app) throw EQMVError("Input needs an application");
  {
    THandlerScope form(this);
    THandlerScope target(Target);
    app->Guarded(F);
  }
  app->Loop().ProcessPosted();
}

void TForm::DialogKey(uint16_t Key, TShiftState Shift) {
  switch (Key) {
    case VK_TAB: SelectNext((Shift & ssShift) == 0); break;
    case VK_LEFT: case VK_UP: SelectNext(false); break;
    case VK_RIGHT: case VK_DOWN: SelectNext(true); break;
    case VK_RETURN:
      if (TControl* b = DefaultButton()) b->Click();
      break;
    case VK_ESCAPE:
      if (TControl* b = CancelButton()) b->Click();
      break;
    default: break;
  }
}

void TForm::DispatchKey(uint16_t Key, TShiftState Shift, bool Down) {
  if (!AcceptsInput()) return;
  TControl* t = FActiveControl ? FActiveControl : this;
  Run(t, [&] {
    uint16_t k = Key;
    // The target is the control focused now, so the release of a Tab that moved the focus goes to
    // the new control.
    if (!Down) {
      if (KeyPreview && t != this) TControl::KeyUp(k, Shift);
      if (k) t->KeyUp(k, Shift);
      return;
    }
    // Cleared first, so a key swallowed in preview or spent by DialogKey counts as not delivered;
    // DispatchChar then drops its Tab, Enter or Escape character.
    FKeyToControl = false;
    if (KeyPreview && t != this) {
      TControl::KeyDown(k, Shift);
      if (!k) return;
    }
    // Enter and Escape press the default and cancel buttons; without one
    // they go on to the control, as any other key.
    const bool button = (k == VK_RETURN && DefaultButton()) || (k == VK_ESCAPE && CancelButton());
    // An arrow key moves the focus unless the focused control wants it. With the form itself as
    // target, WantKey is not asked.
    if (IsDialogKeyCode(k) && !(t != this && t->WantKey(k, Shift)) &&
        (button || (k != VK_RETURN && k != VK_ESCAPE))) {
      DialogKey(k, Shift);
      return;
    }
    FKeyToControl = true;
    t->KeyDown(k, Shift);
  });
}

void TForm::DispatchChar(char16_t Ch) {
  if (!AcceptsInput()) return;
  TControl* t = FActiveControl ? FActiveControl : this;
  // Characters of dialog keys the control did not take are the form's.
  if ((Ch == 9 || Ch == 13 || Ch == 27) && !FKeyToControl) return;
  Run(t, [&] {
    char16_t c = Ch;
    if (KeyPreview && t != this) {
      TControl::KeyPress(c);
      if (!c) return;
    }
    t->KeyPress(c);
  });
}

void TForm::DispatchMouse(TMouseAction Action, TMouseButton Button, TShiftState Shift, double X, double Y,
                          int WheelDelta) {
  if (!AcceptsInput()) return;
  TApplication* app = TApplication::Current();
  if (Action == maWheel) {
    TControl* t = FActiveControl ? FActiveControl : this;
    Run(t, [&] {
      // The wheel ignores what lies under the pointer: it climbs from the focused control through
      // its parents until one handles it, with the position converted for each.
      for (TControl* c = t; c; c = c->Parent()) {
        double ox, oy;
        c->OriginInForm(ox, oy);
        if (c->MouseWheel(Shift, WheelDelta, X - ox, Y - oy)) break;
      }
    });
    return;
  }
  TControl* cap = app ? app->CaptureControl() : nullptr;
  if (cap && cap->ParentForm() != this) cap = nullptr;
  TControl* t = cap ? cap : ControlAtPoint(X, Y);
  if (!t->EnabledChain()) return;
  double ox, oy;
  t->OriginInForm(ox, oy);
  const double x = X - ox, y = Y - oy;
  Run(t, [&] {
    // Hover stays unchanged during a capture, so a drag across other controls sends them no enter
    // or leave.
    if (app && !cap && app->HoverControl() != t) {
      TControl* old = app->HoverControl();
      app->SetHoverControl(t);
      if (old && TComponent::IsLive(old)) old->MouseLeave();
      if (TComponent::IsLive(t)) t->MouseEnter();
    }
    // The enter and leave handlers may have freed the target; the same check follows each later
    // step that can run handlers.
    if (!TComponent::IsLive(t)) return;
    switch (Action) {
      case maDown: {
        // A press elsewhere tells the focused control (an open list closes).
        TControl* active = FActiveControl;
        bool inside = false;
        // A press on the focused control or on anything inside it does not cancel it.
        for (TControl* c = t; c; c = c->Parent()) inside = inside || c == active;
        if (active && !inside && TComponent::IsLive(active)) active->CancelMode();
        if (!TComponent::IsLive(t)) return;
        if (t->FocusOnClick() && t->CanFocus()) t->SetFocus();
        if (!TComponent::IsLive(t)) return;
        if (Button == mbLeft) {
          // The capture brings the release back to t even when the pointer has left it.
          FPressed = t;
          if (app) app->SetCaptureControl(t);
        }
        t->MouseDown(Button, Shift, x, y);
        if (TComponent::IsLive(t) && (Shift & ssDouble) && Button == mbLeft) t->DblClick();
        break;
      }
      case maMove: t->MouseMove(Shift, x, y); break;
      case maUp: {
        // Worked out before FPressed is cleared. On a control 80 wide, a release at x 79.5 clicks
        // and one at 80 does not; a release marked ssDouble adds no click, as the press already
        // ran DblClick.
        const bool click = Button == mbLeft && FPressed == t && x >= 0 && y >= 0 && x < t->Width() && y < t->Height() &&
                           !(Shift & ssDouble);
        if (Button == mbLeft) {
          FPressed = nullptr;
          // Only the capture taken by the press ends here; an explicit one stays.
          if (app && app->CaptureControl() == t && !app->CaptureExplicit()) app->ReleaseCapture();
        }
        t->MouseUp(Button, Shift, x, y);
        if (click && TComponent::IsLive(t)) t->Click();
        break;
      }
      case maWheel: break;
    }
  });
}

}  // namespace qmv::tk
