#pragma once
// A headless application on a virtual clock with recording services and a
// UI driver, and a dialog form to drive.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/QMVEventLoop.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/testing/QMVUIDriver.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace wltest {

struct ToolkitApp {
  qmv::TQMVEventLoop loop{true};
  qmv::tk::TApplication app{loop};
  qmv::tk::TServicesStub* services;
  qmv::tk::TUIDriver drive{app};
  ToolkitApp() {
    auto s = std::make_unique<qmv::tk::TServicesStub>();
    services = s.get();
    app.SetServices(std::move(s));
  }
  // The messages shown so far, joined by "|".
  std::string Messages() const {
    std::string out;
    for (const auto& a : services->Asked)
      if (a.Kind == "message") out += (out.empty() ? "" : "|") + qmv::ToUtf8(a.Text);
    return out;
  }
};

// Name edit, password edit, a check box, a disabled edit, OK (default) and
// Cancel (cancel) buttons, in that tab order.
struct DialogForm {
  qmv::tk::TForm* form;
  qmv::tk::TEdit *name, *password, *disabled;
  qmv::tk::TCheckBox* check;
  qmv::tk::TButton *ok, *cancel;
  qmv::tk::TLabel* label;
  explicit DialogForm(const char16_t* Name = u"Dialog") {
    using namespace qmv::tk;
    form = new TForm();
    form->SetName(Name);
    form->Caption = u"Find";
    form->SetBounds(100, 80, 300, 160);
    label = Make<TLabel>(u"Label", 10, 10, 80, 17);
    label->Caption = u"Name:";
    name = Make<TEdit>(u"NameEdit", 90, 8, 190, 23);
    password = Make<TEdit>(u"PasswordEdit", 90, 36, 190, 23);
    password->PasswordChar = u'*';
    check = Make<TCheckBox>(u"MatchCase", 10, 66, 150, 17);
    check->Caption = u"Match case";
    disabled = Make<TEdit>(u"DisabledEdit", 10, 90, 80, 23);
    disabled->SetEnabled(false);
    ok = Make<TButton>(u"OK", 120, 120, 75, 25);
    ok->Caption = u"OK";
    ok->Default = true;
    ok->ModalResult = mrOk;
    cancel = Make<TButton>(u"Cancel", 205, 120, 75, 25);
    cancel->Caption = u"Cancel";
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
  }
  template <class T>
  T* Make(const char16_t* Name, int X, int Y, int W, int H) {
    T* c = new T(form);
    c->SetName(Name);
    c->SetParent(form);
    c->SetBounds(X, Y, W, H);
    return c;
  }
};

}  // namespace wltest
