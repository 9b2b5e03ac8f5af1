#pragma once
// A headless application with a form to hold the colour controls, and a
// snapshot of a control's painting on the raster surface.

#include <string>

#include "layout/surfaces/QMVGDIWin.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace wltest {

struct ColourApp : ToolkitApp {
  qmv::tk::TForm* form = new qmv::tk::TForm();
  ColourApp() {
    form->SetBounds(0, 0, 480, 400);
    form->Show();
  }
  ~ColourApp() { delete form; }
  template <class T>
  T* Make(int X, int Y) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(X, Y, c->Width(), c->Height());
    return c;
  }
};

// What a control paints, on a surface of its own size.
struct Shot {
  qmv::TQMVGDIWin gdi{96};
  qmv::tk::TCanvas c{gdi};
  explicit Shot(qmv::tk::TControl& Ctl) {
    gdi.SetSize(Ctl.Width(), Ctl.Height());
    Ctl.PaintTree(c);
  }
  uint32_t At(int X, int Y) { return c.Pixels(X, Y); }
  void Save(const std::string& Name) { gdi.SaveToPNG(Name); }
};

}  // namespace wltest
