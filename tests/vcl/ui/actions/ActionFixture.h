#pragma once
// A word-processor control with a bound action list on a form of a
// headless application, and the document helpers the action tables share.

#include <memory>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "tests/vcl/controls/VclFixture.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/actions/QMVDocActions.h"
#include "vcl/writer/QMVWriter.h"

namespace wltest {

struct ActionApp : VclApp {
  // Actions, lists and writers of a test; freed after the forms.
  qmv::tk::TComponent owner{nullptr};
  qmv::tk::TForm* host = new qmv::tk::TForm();
  qmv::TQMVWriter* writer;
  qmv::TQMVActionList* list;
  ActionApp() {
    host->SetBounds(0, 0, 700, 500);
    writer = MakeWriter();
    list = new qmv::TQMVActionList(&owner);
    writer->SetQMVActionList(list);
    host->Show();
  }
  ~ActionApp() { delete host; }
  qmv::TQMVWriter* MakeWriter() {
    auto* w = new qmv::TQMVWriter(host);
    w->SetParent(host);
    w->SetBounds(0, 0, 600, 400);
    return w;
  }
  qmv::TQMVEditor& E() { return *writer->Editor(); }
  qmv::TQMVLogDocEditor& Doc() { return *E().FocusDoc(); }
  qmv::TQMVLogPara* Para(int I) { return Doc().Paras().GetParas(I); }
  void Type(const std::string& S) {
    for (char c : S) E().KeyPress(static_cast<char16_t>(c));
  }
  void Caret(int P, int Pos) {
    Doc().Selections().Clear();
    Doc().PlaceCaret(Para(P), Pos);
    E().UpdateUI();
  }
  void Select(int P1, int C1, int P2, int C2) {
    qmv::TQMVLogSelection s;
    s.Assign(Para(P1), C1, Para(P2), C2);
    E().CommandUI(qmv::qmcSelectSelection, s);
  }
  // An action of kind T made and bound as a form would: owned, in the
  // list, loaded.
  template <class T>
  T* Make() {
    T* a = new T(&owner);
    a->SetActionList(list);
    a->Loaded();
    return a;
  }
  std::string Text() { return qmv::ToUtf8(Doc().Paras().GetPlainText()); }
};

}  // namespace wltest
