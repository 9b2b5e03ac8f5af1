#pragma once
// Input values of the toolkit: shift state, mouse buttons and the desktop's
// virtual-key numbers, which keys keep through every layer.

#include <cstdint>

namespace qmv::tk {

// Shift state: the modifier keys and the mouse buttons held, and the mark
// of the second press of a double click.
enum TShiftFlag : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = uint32_t;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The virtual-key numbers the system uses.
enum TVirtualKey : uint16_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_A = 65,
  VK_Z = 90,
  VK_F1 = 112
};

// One wheel notch.
inline constexpr int WHEEL_DELTA = 120;

// Cursor ids (the desktop's numbers).
enum TCursor : int { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNS = -7, crSizeWE = -9,
                     crHandPoint = -21 };

}  // namespace qmv::tk
