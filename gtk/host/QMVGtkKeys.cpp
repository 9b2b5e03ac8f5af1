#include "gtk/host/QMVGtkKeys.h"

#include <gdk/gdk.h>

#include <cmath>

namespace qmv::gtkhost {

uint16_t VirtualKeyOfKeyval(uint32_t K) {
  using namespace tk;
  if (K >= GDK_KEY_a && K <= GDK_KEY_z) return static_cast<uint16_t>('A' + (K - GDK_KEY_a));
  if (K >= GDK_KEY_A && K <= GDK_KEY_Z) return static_cast<uint16_t>('A' + (K - GDK_KEY_A));
  if (K >= GDK_KEY_0 && K <= GDK_KEY_9) return static_cast<uint16_t>('0' + (K - GDK_KEY_0));
  if (K >= GDK_KEY_F1 && K <= GDK_KEY_F12) return static_cast<uint16_t>(VK_F1 + (K - GDK_KEY_F1));
  if (K >= GDK_KEY_KP_0 && K <= GDK_KEY_KP_9) return static_cast<uint16_t>(96 + (K - GDK_KEY_KP_0));
  switch (K) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R: return VK_MENU;
    case GDK_KEY_Pause: return 19;
    case GDK_KEY_Caps_Lock: return 20;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_KP_Begin: return 12;  // the keypad's 5 without Num Lock
    case GDK_KEY_Menu: return 93;
    case GDK_KEY_KP_Multiply: return 106;
    case GDK_KEY_KP_Add: return 107;
    case GDK_KEY_KP_Separator: return 108;
    case GDK_KEY_KP_Subtract: return 109;
    case GDK_KEY_KP_Decimal: return 110;
    case GDK_KEY_KP_Divide: return 111;
    case GDK_KEY_Num_Lock: return 144;
    case GDK_KEY_Scroll_Lock: return 145;
    // The punctuation keys of a US keyboard, by the desktop's numbers.
    case GDK_KEY_semicolon: return 186;
    case GDK_KEY_equal: return 187;
    case GDK_KEY_comma: return 188;
    case GDK_KEY_minus: return 189;
    case GDK_KEY_period: return 190;
    case GDK_KEY_slash: return 191;
    case GDK_KEY_grave: return 192;
    case GDK_KEY_bracketleft: return 219;
    case GDK_KEY_backslash: return 220;
    case GDK_KEY_bracketright: return 221;
    case GDK_KEY_apostrophe: return 222;
    default: return 0;
  }
}

tk::TShiftState ShiftStateOfModifiers(uint32_t M) {
  tk::TShiftState s = 0;
  if (M & GDK_SHIFT_MASK) s |= tk::ssShift;
  if (M & GDK_CONTROL_MASK) s |= tk::ssCtrl;
  if (M & GDK_ALT_MASK) s |= tk::ssAlt;
  if (M & GDK_BUTTON1_MASK) s |= tk::ssLeft;
  if (M & GDK_BUTTON2_MASK) s |= tk::ssMiddle;
  if (M & GDK_BUTTON3_MASK) s |= tk::ssRight;
  return s;
}

const char* CursorNameOfCode(int Code) {
  // The toolkit's ids are the desktop's numbers negated.
  if (Code < 0 && Code > -1000) Code = -Code;
  switch (Code) {
    case 0:
    case 2: return "default";
    case 1: return "none";
    case 3: return "crosshair";
    case 4: return "text";
    case 5:
    case 22: return "move";
    case 6: return "nesw-resize";
    case 7: return "ns-resize";
    case 8: return "nwse-resize";
    case 9: return "ew-resize";
    case 10:
    case 1001: return "n-resize";
    case 11:
    case 17: return "wait";
    case 12:
    case 16: return "grabbing";
    case 13:
    case 1000: return "no-drop";
    case 14: return "col-resize";
    case 15: return "row-resize";
    case 18: return "not-allowed";
    case 19: return "progress";
    case 20: return "help";
    case 21: return "pointer";
    default: return nullptr;
  }
}

int WheelDeltaOfScroll(double Dy, bool Smooth, double& Rest) {
  // GDK's dy is positive towards the user; the desktop's delta is positive away.
  if (!Smooth) {
    Rest = 0;
    return static_cast<int>(std::lround(-Dy * 120));
  }
  Rest += -Dy * 120;
  const int whole = static_cast<int>(Rest / 120) * 120;
  Rest -= whole;
  return whole;
}

}  // namespace qmv::gtkhost
