#pragma once
// A word-processor control on a form of a headless application on the
// virtual clock, focused, with a UI driver.

#include <gtest/gtest.h>

#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVSelections.h"
#include "tests/vcl/controls/VclFixture.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/writer/QMVWriter.h"

namespace wltest {

struct WriterApp : VclApp {
  qmv::tk::TForm* form = new qmv::tk::TForm();
  qmv::TQMVWriter* writer = new qmv::TQMVWriter(form);
  qmv::tk::TButton* other = new qmv::tk::TButton(form);

  explicit WriterApp(int W = 600, int H = 400) {
    form->SetBounds(0, 0, W + 100, H + 50);
    writer->SetParent(form);
    writer->SetBounds(0, 0, W, H);
    other->SetParent(form);
    other->SetBounds(W + 10, 10, 75, 25);
    form->Show();
    drive.Focus(*writer);
  }
  ~WriterApp() { delete form; }
  qmv::TQMVEditorImp& E() { return *writer->Editor(); }
  std::string Text() { return qmv::ToUtf8(E().MainDoc()->Paras().GetPlainText()); }
  bool HasSelection() { return E().FocusDoc()->Selections().HasSelection(); }
  // Paragraphs of text until the document has at least APages pages.
  void FillPages(int APages);
};

}  // namespace wltest
