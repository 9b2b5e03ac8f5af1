// The host's tables, without a display: keys, cursors, wheel steps and the
// damaged rectangle of two frames.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <vector>

#include "gtk/host/QMVGtkKeys.h"
#include "gtk/host/QMVGtkFormView.h"

using namespace qmv;
using namespace qmv::gtkhost;

// Letter keyvals of either case give the upper-case code, so GDK_KEY_a expects 'A'. Different
// keyvals may share a code: Home and keypad Home both give 36, Return and keypad Enter both 13,
// while keypad digits keep their own range (96 for 0, 105 for 9). A keyval with no entry, such as
// eacute, gives 0.
TEST(GtkKeys, KeyvalsBecomeVirtualKeys) {
  struct Case {
    unsigned keyval;
    uint16_t vk;
  } cases[] = {
      {GDK_KEY_a, 'A'},         {GDK_KEY_Z, 'Z'},           {GDK_KEY_0, '0'},          {GDK_KEY_9, '9'},
      {GDK_KEY_F1, 112},        {GDK_KEY_F12, 123},         {GDK_KEY_Left, 37},        {GDK_KEY_Up, 38},
      {GDK_KEY_Right, 39},      {GDK_KEY_Down, 40},         {GDK_KEY_Home, 36},        {GDK_KEY_End, 35},
      {GDK_KEY_Page_Up, 33},    {GDK_KEY_Page_Down, 34},    {GDK_KEY_Insert, 45},      {GDK_KEY_Delete, 46},
      {GDK_KEY_BackSpace, 8},   {GDK_KEY_Tab, 9},           {GDK_KEY_ISO_Left_Tab, 9}, {GDK_KEY_Return, 13},
      {GDK_KEY_KP_Enter, 13},   {GDK_KEY_Escape, 27},       {GDK_KEY_space, 32},       {GDK_KEY_KP_0, 96},
      {GDK_KEY_KP_9, 105},      {GDK_KEY_KP_Add, 107},      {GDK_KEY_KP_Decimal, 110}, {GDK_KEY_KP_Home, 36},
      {GDK_KEY_KP_Delete, 46},  {GDK_KEY_Shift_L, 16},      {GDK_KEY_Control_R, 17},   {GDK_KEY_Alt_L, 18},
      {GDK_KEY_comma, 188},     {GDK_KEY_bracketleft, 219}, {GDK_KEY_eacute, 0},       {GDK_KEY_VoidSymbol, 0},
  };
  // The key name is streamed so that a failure tells which row of the table broke.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeyval(c.keyval), c.vk) << gdk_keyval_name(c.keyval);
}

TEST(GtkKeys, ModifiersBecomeShiftState) {
  EXPECT_EQ(ShiftStateOfModifiers(0), 0u);
  EXPECT_EQ(ShiftStateOfModifiers(GDK_SHIFT_MASK | GDK_CONTROL_MASK), tk::ssShift | tk::ssCtrl);
  // Held mouse buttons travel in the same bit set as the modifier keys, so both kinds must survive
  // one call.
  EXPECT_EQ(ShiftStateOfModifiers(GDK_ALT_MASK | GDK_BUTTON1_MASK | GDK_BUTTON3_MASK),
            tk::ssAlt | tk::ssLeft | tk::ssRight);
  // Caps Lock and the Super key are no shift state of the desktop's.
  EXPECT_EQ(ShiftStateOfModifiers(GDK_LOCK_MASK | GDK_SUPER_MASK), 0u);
}

TEST(GtkKeys, EveryCursorCodeHasItsName) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {{0, "default"},     {1, "none"},         {2, "default"},    {3, "crosshair"},  {4, "text"},
               {5, "move"},        {6, "nesw-resize"},  {7, "ns-resize"},  {8, "nwse-resize"}, {9, "ew-resize"},
               {10, "n-resize"},   {11, "wait"},        {12, "grabbing"},  {13, "no-drop"},   {14, "col-resize"},
               {15, "row-resize"}, {16, "grabbing"},    {17, "wait"},      {18, "not-allowed"}, {19, "progress"},
               {20, "help"},       {21, "pointer"},     {22, "move"},      {1000, "no-drop"}, {1001, "n-resize"},
               // the toolkit's own ids are the same numbers negated
               {tk::crIBeam, "text"}, {tk::crSizeWE, "ew-resize"}, {tk::crHandPoint, "pointer"}};
  for (const Case& c : cases) {
    const char* got = CursorNameOfCode(c.code);
    // A null result ends the test here, so the rows after it are not checked.
    ASSERT_NE(got, nullptr) << c.code;
    EXPECT_STREQ(got, c.name) << c.code;
  }
  // Unknown codes leave the cursor as it is.
  EXPECT_EQ(CursorNameOfCode(23), nullptr);
  // 999 lies just under the second run of codes, which starts at 1000, so the gap after 22 must
  // not be filled by a neighbour.
  EXPECT_EQ(CursorNameOfCode(999), nullptr);
}

// The caller owns the remainder and passes it by reference, so the smooth calls below depend on
// their order.
TEST(GtkKeys, WheelNotchesAndSmoothDeltasGive120) {
  double rest = 0;
  // One notch towards the user is -120 (the desktop's sign), away +120.
  EXPECT_EQ(WheelDeltaOfScroll(1, false, rest), -120);
  EXPECT_EQ(WheelDeltaOfScroll(-2, false, rest), 240);
  // Smooth deltas are summed until they make a notch; the rest is kept.
  rest = 0;
  EXPECT_EQ(WheelDeltaOfScroll(0.4, true, rest), 0);
  EXPECT_EQ(WheelDeltaOfScroll(0.4, true, rest), 0);
  // Each 0.4 adds -48: the sums are -48, -96 and -144. The third passes a notch, gives -120 and
  // leaves -24.
  EXPECT_EQ(WheelDeltaOfScroll(0.4, true, rest), -120);
  EXPECT_NEAR(rest, -24, 1e-9);
  // -0.2 adds +24, which cancels the -24 left over, so the full step of -1.0 that follows gives
  // exactly one notch.
  EXPECT_EQ(WheelDeltaOfScroll(-0.2, true, rest), 0);
  EXPECT_EQ(WheelDeltaOfScroll(-1.0, true, rest), 120);
}

TEST(GtkDamage, TheRectangleOfChangedPixels) {
  // The stride is in bytes, four for each 32-bit pixel, so 32 here.
  const int w = 8, h = 6, stride = w * 4;
  std::vector<uint32_t> a(w * h, 0xFFFFFFFF), b = a;
  auto bytes = [](std::vector<uint32_t>& v) { return reinterpret_cast<const unsigned char*>(v.data()); };
  EXPECT_TRUE(DamageBetween(bytes(a), bytes(b), w, h, stride).Empty());
  b[1 * w + 2] = 0;  // (2, 1)
  b[4 * w + 6] = 0;  // (6, 4)
  TDamage d = DamageBetween(bytes(a), bytes(b), w, h, stride);
  EXPECT_EQ(d.X, 2);
  EXPECT_EQ(d.Y, 1);
  // Both end pixels count: columns 2 to 6 make a width of 5, rows 1 to 4 a height of 4.
  EXPECT_EQ(d.W, 5);
  EXPECT_EQ(d.H, 4);
  // The corners, so no edge is cut short.
  b = a;
  b[0] = 1;
  // Index 47 is pixel (7, 5), the last column of the last row.
  b[w * h - 1] = 1;
  d = DamageBetween(bytes(a), bytes(b), w, h, stride);
  EXPECT_EQ(d.X, 0);
  EXPECT_EQ(d.Y, 0);
  EXPECT_EQ(d.W, w);
  EXPECT_EQ(d.H, h);
}
