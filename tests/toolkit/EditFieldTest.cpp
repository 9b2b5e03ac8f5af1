// The one-line edit box as users know it: selection by keys and mouse,
// select-all on entering, the clipboard as text, typing over a selection.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using namespace qmv;
using namespace qmv::tk;

// The process's clipboard while a test runs (an in-process one).
struct Clipboard {
  TQMVClipboardLinux board;
  // Initialised before the constructor body runs, so it still holds the outer clipboard when the
  // body swaps in the test's own. The destructor puts it back.
  TQMVClipboard* saved = G_QMVClipboard;
  Clipboard() { G_QMVClipboard = &board; }
  ~Clipboard() { G_QMVClipboard = saved; }
  UString Text() {
    board.OpenRead();
    UString t = board.GetAsText();
    board.Close();
    return t;
  }
  void Put(const UString& T) {
    board.OpenWrite();
    board.SetAsText(T);
    board.Close();
  }
};

struct EditApp : wltest::ToolkitApp {
  wltest::DialogForm d;
  // Shown without a modal loop, so the test body itself goes on and sends the keys and clicks.
  EditApp() { d.form->Show(); }
  // Runs before the ToolkitApp base is destroyed, so the form goes while its application still
  // exists.
  ~EditApp() { delete d.form; }
  // Paints the form once: a click finds characters where they were drawn.
  void Paint() {
    TQMVGDIWin gdi(96);
    gdi.SetSize(d.form->Width(), d.form->Height());
    TCanvas c(gdi);
    d.form->PaintTree(c);
  }
};

TEST(EditField, KeysSelectTypeAndUseTheClipboard) {
  struct Case {
    const char* what;
    // Text set before the box gets the focus; entering by Tab then selects all of it.
    const char16_t* start;
    std::function<void(EditApp&)> steps;
    const char16_t* text;
    // What is still selected after the steps: "lo" when two Shift+Left steps go back from the end
    // of "hello".
    const char16_t* selected;
    const char16_t* clipboard;
  } cases[] = {
      {"entering by Tab selects all: typing replaces", u"43",
       [](EditApp& t) { t.drive.TypeText(u"4"); }, u"4", u"", u"before"},
      {"Shift+Left selects back from the caret", u"hello",
       [](EditApp& t) { t.drive.Key(VK_END), t.drive.Key(VK_LEFT, ssShift), t.drive.Key(VK_LEFT, ssShift); },
       u"hello", u"lo", u"before"},
      {"Ctrl+Shift+Left selects a word", u"one two",
       [](EditApp& t) { t.drive.Key(VK_END), t.drive.Key(VK_LEFT, ssShift | ssCtrl); }, u"one two", u"two",
       u"before"},
      {"Left ends a selection at its start", u"abc",
       [](EditApp& t) { t.drive.Key(VK_LEFT), t.drive.TypeText(u"x"); }, u"xabc", u"", u"before"},
      {"Ctrl+A and Delete empty the box", u"gone",
       [](EditApp& t) { t.drive.Key(VK_END), t.drive.Key(VK_A, ssCtrl), t.drive.Key(VK_DELETE); }, u"", u"",
       u"before"},
      {"Ctrl+C copies the selection, Ctrl+V pastes it", u"abc def",
       [](EditApp& t) { t.drive.Key('C', ssCtrl), t.drive.Key(VK_END), t.drive.Key('V', ssCtrl); },
       u"abc defabc def", u"", u"abc def"},
      {"Ctrl+X cuts", u"cut me",
       [](EditApp& t) { t.drive.Key(VK_HOME), t.drive.Key(VK_RIGHT, ssShift | ssCtrl), t.drive.Key('X', ssCtrl); },
       u"me", u"", u"cut "},
      {"a paste replaces the selection and loses its line breaks", u"old",
       [](EditApp& t) { t.drive.Key('V', ssCtrl); }, u"before", u"", u"before"},
      {"Backspace takes the selection", u"keep this",
       [](EditApp& t) { t.drive.Key(VK_END), t.drive.Key(VK_LEFT, ssShift | ssCtrl), t.drive.Key(VK_BACK); },
       u"keep ", u"", u"before"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case gets its own application, form and clipboard, so no selection or copied text
    // carries over to the next row.
    EditApp t;
    Clipboard board;
    // The line break is there for the paste row, which must end with the single line "before" in
    // the box.
    board.Put(u"be\r\nfore");
    t.d.name->SetText(k.start);
    // The focus comes by the keyboard, from the control before it.
    t.d.form->SetActiveControl(t.d.cancel);
    // Cancel is the last tab stop, so one Tab wraps round to the name edit. Entering this way is
    // what selects the text.
    t.drive.Key(VK_TAB);
    // The steps send keys to whatever has the focus, so a case that starts elsewhere stops here.
    ASSERT_EQ(t.d.form->ActiveControl(), t.d.name);
    k.steps(t);
    EXPECT_EQ(ToUtf8(t.d.name->Text()), ToUtf8(k.text));
    EXPECT_EQ(ToUtf8(t.d.name->SelText()), ToUtf8(k.selected));
    const UString clip = board.Text();
    // An untouched clipboard still has its line break; it is mapped to "before" so that the table
    // can name it plainly.
    EXPECT_EQ(ToUtf8(clip == u"be\r\nfore" ? UString(u"before") : clip), ToUtf8(k.clipboard));
  }
}

TEST(EditField, MouseSelectsWhereTheTextWasDrawn) {
  EditApp t;
  t.d.name->SetText(u"alpha beta gamma");
  t.d.form->SetActiveControl(t.d.name);
  t.Paint();
  const int right = t.d.name->Width() - 4;
  // The plain click puts the caret at 0 and selects nothing. The Shift+click near the right edge
  // then extends from there over all 16 characters.
  t.drive.Click(*t.d.name, 2, 10);
  EXPECT_EQ(t.d.name->CaretPos(), 0);
  EXPECT_EQ(t.d.name->SelLength(), 0);
  t.drive.Click(*t.d.name, right, 10, mbLeft, ssShift);
  EXPECT_EQ(ToUtf8(t.d.name->SelText()), "alpha beta gamma");
  // A double-click in the middle word selects it; a drag from the start
  // to the far end selects all.
  t.Paint();
  double x = 0;
  // Looks for a pixel that maps to position 8. In "alpha beta gamma" the word "beta" spans 6 to
  // 10, so 8 lies inside it whatever the font's widths are.
  for (int px = 0; px < right; ++px)
    if (t.d.name->PositionAt(px) == 8) {
      x = px;
      break;
    }
  // x stays 0 when no pixel maps to position 8, and the double-click would then land on the wrong
  // word.
  ASSERT_GT(x, 0);
  t.drive.DblClick(*t.d.name, x, 10);
  EXPECT_EQ(ToUtf8(t.d.name->SelText()), "beta");
  t.drive.Drag(*t.d.name, 2, 10, right, 10);
  EXPECT_EQ(ToUtf8(t.d.name->SelText()), "alpha beta gamma");
  // Typing replaces what the mouse selected.
  t.drive.TypeText(u"z");
  EXPECT_EQ(ToUtf8(t.d.name->Text()), "z");
}

}  // namespace
