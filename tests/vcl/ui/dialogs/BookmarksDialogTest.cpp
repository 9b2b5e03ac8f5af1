// The bookmark form: adding over the selection, adding a name again,
// deleting from the document, going to a bookmark and to an unknown name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/dialogs/QMVBookmarksDialog.h"

namespace qmv {
namespace {

// Runs the bookmark form over a one-paragraph document and compares what Execute returns, the
// names the document then holds and where the caret or selection ended. Each row's setup shapes
// the document before the form is made, and its act plays the user while Execute is running. An
// act has to end on Close, which gives false, or Go To, which gives true. The document and form
// are new for each row, so bookmarks cannot carry over, while the toolkit and its driver are
// shared.
struct MarkDoc {
  TQMVErrorManager errors;
  TQMVLogDocEditor ed{aldtMain, &errors, nullptr};
  TQMVLogPara* p;
  MarkDoc() {
    p = ed.Paras().AppendPara(u"Read the manual now");
    ed.PlaceCaret(p, 1);
    ed.AppendBookmark(u"Intro");
    ed.AppendBookmark(u"End");
  }
  // Counted from 1, "manual" starts at 10 and the space after it is 16, so Select(10, 16) covers
  // that word with an exclusive end.
  void Select(int From, int To) {
    ed.Selections().Clear();
    TQMVLogSelection* s = ed.Selections().Add();
    s->FirstPos().Assign(p, From);
    s->LastPos().Assign(p, To);
  }
  // Names are joined in collection order, so a comparison also catches a bookmark that changed its
  // place.
  std::string Names() {
    std::string s;
    for (int i = 0; i < ed.Bookmarks()->Count(); ++i) s += (i ? " " : "") + ToUtf8(ed.Bookmarks()->Items(i)->Name());
    return s;
  }
  // A selection hides the caret here, so an expected "caret 1" also proves that no selection is
  // left.
  std::string Where() {
    TQMVSelections& s = ed.Selections();
    if (!s.HasSelection()) return "caret " + std::to_string(ed.CaretPos().CharPos());
    return std::to_string(s.Last()->FirstPos().CharPos()) + "-" + std::to_string(s.Last()->LastPos().CharPos());
  }
};

std::vector<UString> Listed(TfrmQMVBookmarks& F) { return F.lbBookmarks->Items; }

TEST(BookmarksDialog, Table) {
  wltest::ToolkitApp t;
  auto pick = [&](TfrmQMVBookmarks& f, int I) { t.drive.Click(*f.lbBookmarks, 20, f.lbBookmarks->ItemRect(I).Top + 3); };
  struct Case {
    const char* what;
    std::function<void(MarkDoc&)> setup;
    std::function<void(TfrmQMVBookmarks&, MarkDoc&)> act;
    bool ok;
    std::string names, where;
  } cases[] = {
      {"the buttons follow the name and the list", [](MarkDoc&) {},
       [&](TfrmQMVBookmarks& f, MarkDoc&) {
         EXPECT_EQ(Listed(f), (std::vector<UString>{u"Intro", u"End"}));
         for (tk::TButton* b : {f.btnAdd, f.btnDelete, f.btnGoTo}) EXPECT_FALSE(b->Enabled());
         // A name of blanks counts as no name, so Add stays disabled.
         f.edBookmark->SetText(u"  ");
         EXPECT_FALSE(f.btnAdd->Enabled());
         f.edBookmark->SetText(u"x");
         EXPECT_TRUE(f.btnAdd->Enabled());
         pick(f, 1);
         EXPECT_EQ(f.edBookmark->Text(), u"End");
         for (tk::TButton* b : {f.btnAdd, f.btnDelete, f.btnGoTo}) EXPECT_TRUE(b->Enabled());
         t.drive.Click(*f.btnClose);
       },
       false, "Intro End", "caret 1"},
      {"Add over the selection, then Go To selects it", [](MarkDoc& d) { d.Select(10, 16); },
       [&](TfrmQMVBookmarks& f, MarkDoc& d) {
         f.edBookmark->SetText(u" Manual ");
         t.drive.Click(*f.btnAdd);
         EXPECT_EQ(Listed(f), (std::vector<UString>{u"Intro", u"End", u"Manual"}));
         // Moves away from the marked range first, so that "10-16" can come from Go To alone.
         d.ed.Selections().Clear();
         d.ed.PlaceCaret(d.p, 1);
         t.drive.CapturePNG(f, "dialog_bookmarks.png");
         t.drive.Click(*f.btnGoTo);
       },
       true, "Intro End Manual", "10-16"},
      {"a name added again moves its bookmark and is listed once", [](MarkDoc& d) { d.Select(6, 9); },
       [&](TfrmQMVBookmarks& f, MarkDoc&) {
         // Differs from "Intro" in case only: the old entry goes and the new spelling is appended,
         // hence "End" before "intro".
         f.edBookmark->SetText(u"intro");
         t.drive.Click(*f.btnAdd);
         EXPECT_EQ(Listed(f), (std::vector<UString>{u"End", u"intro"}));
         t.drive.Click(*f.btnGoTo);
       },
       true, "End intro", "6-9"},
      {"Delete takes the bookmark out of the document", [](MarkDoc&) {},
       [&](TfrmQMVBookmarks& f, MarkDoc& d) {
         pick(f, 0);
         t.drive.Click(*f.btnDelete);
         EXPECT_EQ(Listed(f), (std::vector<UString>{u"End"}));
         // Checked while the form is still open: the deletion takes effect at the click and does
         // not wait for Close.
         EXPECT_EQ(d.ed.Bookmarks()->Find(u"Intro"), nullptr);
         EXPECT_FALSE(f.btnDelete->Enabled());
         t.drive.Click(*f.btnClose);
       },
       false, "End", "caret 1"},
      {"Go To an unknown name leaves the caret", [](MarkDoc&) {},
       [&](TfrmQMVBookmarks& f, MarkDoc&) {
         pick(f, 0);
         f.edBookmark->SetText(u"Nowhere");
         t.drive.Click(*f.btnGoTo);
       },
       true, "Intro End", "caret 1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MarkDoc d;
    k.setup(d);
    TfrmQMVBookmarks f;
    EXPECT_EQ(f.Caption, u"Bookmark");
    // Has to be registered before Execute, which returns only after the act has closed the form.
    t.drive.OnModal([&](tk::TComponent&) { k.act(f, d); });
    EXPECT_EQ(f.Execute(d.ed), k.ok);
    EXPECT_EQ(d.Names(), k.names);
    EXPECT_EQ(d.Where(), k.where);
    EXPECT_EQ(ToUtf8(d.p->GetPlainText()), "Read the manual now");
  }
}

}  // namespace
}  // namespace qmv
