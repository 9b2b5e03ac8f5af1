#pragma once
// Small helpers the dialogs share to place their controls and buttons.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

// A control at (X, Y) in W x H of AParent (a form or a page), which owns it.
template <class T>
T* QMVPlace(tk::TControl& AParent, const char16_t* AName, int X, int Y, int W, int H) {
  T* c = new T(&AParent);
  c->SetName(AName);
  c->SetParent(&AParent);
  c->SetBounds(X, Y, W, H);
  return c;
}

tk::TLabel* QMVPlaceLabel(tk::TControl& AParent, const char16_t* AName, const UString& ACaption, int X, int Y,
                          int W = 120);
// A button with its caption and modal result; Default and Cancel as given.
tk::TButton* QMVPlaceButton(tk::TControl& AParent, const char16_t* AName, const UString& ACaption, int X, int Y,
                            int AModalResult, bool ADefault = false, bool ACancel = false);
// The dialog's frame: caption, client size and border.
void QMVDialogFrame(tk::TForm& AForm, const UString& ACaption, int W, int H,
                    tk::TBorderStyle ABorder = tk::bsDialog);

}  // namespace qmv
