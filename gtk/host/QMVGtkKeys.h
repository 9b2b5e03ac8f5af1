#pragma once
// What the desktop calls a key, a shift state and a cursor, from what GDK
// gives: keyvals (taken at the keyboard's base level, so Shift+1 is still
// the key "1") become the system's virtual-key numbers, modifier masks the
// shift state, and the cursor codes of the controls CSS cursor names.

#include <cstdint>

#include "toolkit/controls/QMVInput.h"

namespace qmv::gtkhost {

// The virtual key of a base-level keyval; 0 for keys the system has no
// number for.
uint16_t VirtualKeyOfKeyval(uint32_t Keyval);
// The shift state of a GdkModifierType mask (Shift, Ctrl, Alt and the three
// buttons).
tk::TShiftState ShiftStateOfModifiers(uint32_t Mask);
// The CSS cursor name of a control's cursor code (the desktop's positive
// codes and the toolkit's negative ids alike); null for codes that leave
// the cursor as it is.
const char* CursorNameOfCode(int Code);
// Scroll deltas: whole notches are 120 each; smooth deltas are summed in
// Rest and give 120 whenever the sum passes a notch. Returns the wheel
// delta to hand on (the desktop's sign: away from the user is positive).
int WheelDeltaOfScroll(double Dy, bool Smooth, double& Rest);

}  // namespace qmv::gtkhost
