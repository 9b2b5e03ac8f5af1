// The control's paint on a canvas that keeps the last frame (as the host's
// does): after typing only what the engine repainted is copied; a scroll or
// a resize copies the whole view; and the kept frame always equals a fresh
// paint of the form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout/surfaces/QMVGDIWin.h"
#include "tests/vcl/writer/WriterFixture.h"
#include "toolkit/graphics/QMVCanvas.h"

using namespace qmv;
using wltest::WriterApp;

namespace {

constexpr uint32_t kMarker = 0xFF00FF;

struct Frame {
  TQMVGDIWin GDI{96};
  explicit Frame(tk::TForm& F) { GDI.SetSize(F.Width(), F.Height()); }
  void Paint(tk::TForm& F, bool ARetained) {
    tk::TCanvas c(GDI);
    c.Retained = ARetained;
    F.PaintTree(c);
    F.Painted();
  }
  uint32_t At(int X, int Y) { return GDI.Pixel(X, Y) & 0xFFFFFF; }
};

// The page area of the control (up to the scroll bars), in the form's pixels.
tk::TRect ViewRect(TQMVWriter& W) {
  const TQMVArea& a = *W.ScrArea();
  const int x = W.Left() + W.LeftGutterSz(), y = W.Top() + W.TopGutterSz();
  return {x, y, x + static_cast<int>(a.X2()), y + static_cast<int>(a.Y2())};
}

void Mark(Frame& F, const tk::TRect& R) {
  tk::TCanvas c(F.GDI);
  c.Brush.Color = kMarker;
  c.FillRect(R);
}

struct Case {
  const char* Name;
  std::function<void(WriterApp&)> Do;
  bool Whole;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"one character", [](WriterApp& t) { t.drive.TypeText(u"x"); }, false},
      {"a new paragraph", [](WriterApp& t) { t.drive.Key(tk::VK_RETURN); }, false},
      {"scroll", [](WriterApp& t) { t.writer->VScroll().SetPosition(40); }, true},
      {"wheel", [](WriterApp& t) { t.drive.Wheel(*t.writer, -tk::WHEEL_DELTA); }, true},
      {"resize", [](WriterApp& t) { t.writer->SetBounds(0, 0, 560, 380); }, true},
  };
  return cases;
}

void Prepare(WriterApp& t) {
  t.writer->CaretBlinks = false;
  for (int i = 0; i < 12; ++i) t.drive.TypeText(u"Some words of a paragraph that runs over a line or two. ");
}

}  // namespace

TEST(WriterPaint, AKeptFrameCopiesOnlyTheDamageAndTheWholeViewWhenItMoves) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    WriterApp t;
    Prepare(t);
    Frame f(*t.form);
    f.Paint(*t.form, false);
    Mark(f, ViewRect(*t.writer));
    c.Do(t);
    // What the engine repainted (in the form's pixels) and where the caret was
    // and is: all a kept frame needs.
    std::vector<tk::TRect> allowed;
    for (const TQMVRectF& r : t.E().Damage())
      allowed.push_back({static_cast<int>(r.X1) - 1 + t.writer->LeftGutterSz(),
                         static_cast<int>(r.Y1) - 1 + t.writer->TopGutterSz(),
                         static_cast<int>(r.X2) + 2 + t.writer->LeftGutterSz(),
                         static_cast<int>(r.Y2) + 2 + t.writer->TopGutterSz()});
    const TQMVCaretVCL& caret = *t.writer->Caret();
    ASSERT_TRUE(caret.Shown());
    f.Paint(*t.form, true);
    const tk::TRect v = ViewRect(*t.writer);
    int kept = 0, copied = 0, stray = 0;
    for (int y = v.Top; y < v.Bottom; ++y)
      for (int x = v.Left; x < v.Right; ++x) {
        if (f.At(x, y) == kMarker) {
          ++kept;
          continue;
        }
        ++copied;
        bool inside = std::abs(x - caret.X()) <= 3 && y >= caret.Y() - caret.Height() - 2 && y <= caret.Y() + 2;
        for (const tk::TRect& r : allowed) inside = inside || r.Contains(x, y);
        stray += !inside;
      }
    if (c.Whole) {
      EXPECT_EQ(kept, 0);
    } else {
      // A row or two and the caret's boxes: a small part of the view.
      EXPECT_GT(copied, 0);
      EXPECT_LT(copied, v.Width() * v.Height() / 8) << copied;
      EXPECT_EQ(stray, 0);
    }
  }
}

TEST(WriterPaint, AKeptFrameEqualsAFreshPaint) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    WriterApp t;
    Prepare(t);
    Frame kept(*t.form);
    kept.Paint(*t.form, false);
    // Twice: the caret moves from its place after the first.
    for (int step = 0; step < 2; ++step) {
      c.Do(t);
      kept.Paint(*t.form, true);
    }
    Frame fresh(*t.form);
    fresh.Paint(*t.form, false);
    int diff = 0;
    for (int y = 0; y < t.form->Height(); ++y)
      for (int x = 0; x < t.form->Width(); ++x) diff += kept.At(x, y) != fresh.At(x, y);
    EXPECT_EQ(diff, 0);
  }
}
