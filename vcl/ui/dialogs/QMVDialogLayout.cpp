/*
 * Sizes and labels the common parts of a dialog, with QMVPlace creating each control under its
 * parent.
 */
#include "vcl/ui/dialogs/QMVDialogLayout.h"

#include "toolkit/core/QMVServices.h"

namespace qmv {

tk::TLabel* QMVPlaceLabel(tk::TControl& AParent, const char16_t* AName, const UString& ACaption, int X, int Y, int W) {
  tk::TLabel* l = QMVPlace<tk::TLabel>(AParent, AName, X, Y, W, 17);
  l->Caption = ACaption;
  return l;
}

tk::TButton* QMVPlaceButton(tk::TControl& AParent, const char16_t* AName, const UString& ACaption, int X, int Y,
                            int AModalResult, bool ADefault, bool ACancel) {
  tk::TButton* b = QMVPlace<tk::TButton>(AParent, AName, X, Y, 75, 25);
  b->Caption = ACaption;
  b->ModalResult = AModalResult;
  b->Default = ADefault;
  b->Cancel = ACancel;
  // Edits and lists placed through QMVPlace directly have this set by their dialog.
  b->SetTabStop(true);
  return b;
}

void QMVDialogFrame(tk::TForm& AForm, const UString& ACaption, int W, int H, tk::TBorderStyle ABorder) {
  AForm.Caption = ACaption;
  AForm.BorderStyle = ABorder;
  // The client size leaves out title bar and border, so controls can be placed against W and H.
  AForm.SetClientSize(W, H);
}

}  // namespace qmv
