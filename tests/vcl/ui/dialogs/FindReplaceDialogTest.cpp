// The find and replace form over the editor engine: the buttons and the
// mirrored texts, where its search text comes from, one step per find, the
// replacement, a miss, and Cancel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/dialogs/QMVFindReplaceDialog.h"

namespace qmv {
namespace {

// Each test builds an Engine, an editor holding two known paragraphs, and hands Run a script that
// plays the user while the modal form is open. The script has to end in a click or key that closes
// the form, for only then does Execute return its result. After that the tests look at the engine
// and not at the form: the selection or caret, the plain text, and the commands that came through
// OnExtCommand. StepsTable builds a new Engine for each case, so no search text or position passes
// from one case to the next.
struct Engine : wltest::ToolkitApp {
  TQMVErrorManager errors;
  TQMVGDIFixed gdi{96};
  TQMVSysOptions options;
  TQMVArea area{0, 0, 799, 599};
  // Declared after the objects whose addresses it is given. Members are destroyed in reverse
  // order, so the editor goes before them.
  std::unique_ptr<TQMVEditor> e;
  std::vector<TQMVCommand> asked;
  // Paragraphs "alpha beta alpha" and "beta alpha gamma".
  Engine() {
    gdi.SetSize(800, 600);
    e = std::make_unique<TQMVEditor>(&errors, &gdi, &options, &area);
    // Typing fills the paragraph the new editor already has, which becomes paragraph 0; the
    // appended one is paragraph 1.
    for (char c : std::string("alpha beta alpha")) e->KeyPress(static_cast<char16_t>(c));
    Doc().Paras().AppendPara(u"beta alpha gamma");
    // The handler captures this, so an Engine must stay where it was built. It only records the
    // command and leaves the bool as it came.
    e->OnExtCommand = [this](TQMVEditor*, TQMVCommand C, bool&) { asked.push_back(C); };
    Caret(0, 1);
  }
  TQMVLogDocEditor& Doc() { return *e->FocusDoc(); }
  TQMVLogPara* Para(int I) { return Doc().Paras().GetParas(I); }
  void Caret(int P, int Pos) {
    // Cleared first, or an old selection would remain and Where would report it instead of the
    // caret.
    Doc().Selections().Clear();
    Doc().PlaceCaret(Para(P), Pos);
  }
  void Select(int P1, int C1, int P2, int C2) {
    TQMVLogSelection s;
    s.Assign(Para(P1), C1, Para(P2), C2);
    e->CommandUI(qmcSelectSelection, s);
  }
  // "para:first-last" of the last selection, or "caret para:pos".
  std::string Where() {
    TQMVSelections& s = Doc().Selections();
    // Positions count from 1 and the last one lies after the final character: the second "alpha"
    // of paragraph 0 is characters 12 to 16 and reads "0:12-17". Only the first position's
    // paragraph is printed, so a selection from 0:12 to 1:3 reads "0:12-3".
    if (s.HasSelection())
      return std::to_string(s.Last()->FirstPos().Para()->Index()) + ":" +
             std::to_string(s.Last()->FirstPos().CharPos()) + "-" + std::to_string(s.Last()->LastPos().CharPos());
    return "caret " + std::to_string(Doc().CaretPos().Para()->Index()) + ":" +
           std::to_string(Doc().CaretPos().CharPos());
  }
  std::string Text() { return ToUtf8(Doc().Paras().GetPlainText()); }
  // Opens the dialog, runs Script in it, and returns Execute's result.
  bool Run(bool AReplace, const std::function<void(TfrmFindReplace&)>& Script) {
    // The form is new in each run, while the search state lives in the document and carries over
    // between runs on one Engine.
    TfrmFindReplace f;
    drive.OnModal([&](tk::TComponent&) { Script(f); });
    return f.Execute(*e, AReplace);
  }
};

TEST(FindReplaceDialog, ButtonsAndMirroredTexts) {
  Engine t;
  t.Run(false, [&](TfrmFindReplace& f) {
    EXPECT_EQ(f.Caption, u"Find and Replace");
    EXPECT_EQ(f.Width(), 587);
    EXPECT_EQ(f.Height(), 321);
    EXPECT_EQ(f.pcFindReplace->ActivePage(), f.tsFind);
    EXPECT_TRUE(f.edFindText->Focused());
    // All four buttons depend on whether there is a search text, including btnFindAll, which is
    // not visible.
    for (tk::TButton* b : {f.btnFindNext, f.btnFindAll, f.btnReplace, f.btnReplaceAll}) EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(f.btnFindAll->Visible());
    // Goes in through the keyboard, so it reaches edFindText only because that edit has the focus.
    t.drive.TypeText(u"a");
    for (tk::TButton* b : {f.btnFindNext, f.btnFindAll, f.btnReplace, f.btnReplaceAll}) EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(f.edFindReplaceText->Text(), u"a");
    // The mirroring works both ways: typing on the find page filled the replace page's edit, and
    // now the other way round.
    f.edFindReplaceText->SetText(u"bet");
    EXPECT_EQ(f.edFindText->Text(), u"bet");
    // Emptying the text on one page also disables the button on the other page.
    f.edFindText->SetText(u"");
    EXPECT_FALSE(f.btnReplace->Enabled());
    t.drive.CapturePNG(f, "dialog_find.png");
    t.drive.Key(tk::VK_ESCAPE);
  });
  EXPECT_TRUE(t.Run(true, [&](TfrmFindReplace& f) {
    EXPECT_EQ(f.pcFindReplace->ActivePage(), f.tsReplace);
    EXPECT_TRUE(f.edFindReplaceText->Focused());
    t.drive.TypeText(u"gamma");
    t.drive.CapturePNG(f, "dialog_replace.png");
    t.drive.Key(tk::VK_RETURN);  // the replace page's default button
  }));
}

TEST(FindReplaceDialog, StepsTable) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> before;
    bool replace;
    std::function<void(TfrmFindReplace&, Engine&)> script;
    bool result;
    // An empty where or text means that the case does not check it.
    std::string where, text;
    std::vector<TQMVCommand> asked;
  } cases[] = {
      {"a new text selects the nearest match after the caret", [](Engine& t) { t.Caret(0, 3); }, false,
       [](TfrmFindReplace& f, Engine& t) {
         // The caret at 3 is already past the start of the first "alpha" (1 to 6), so the nearest
         // match is the second one, 12 to 17.
         f.edFindText->SetText(u"alpha");
         t.drive.Click(*f.btnFindNext);
       },
       true, "0:12-17", "", {}},
      {"the same text goes on to the next match", [](Engine& t) {
         t.Caret(0, 3);
         t.Doc().FindReplace().SetCurrFind(u"alpha");
         // Restart sets the search off from the caret; without the step after it, the dialog would
         // find 0:12 itself and the case would not show a search going on.
         t.Doc().FindReplace().Restart(t.Doc().CaretPos());
         t.Doc().FindReplace().FindNext();  // the first step: 0:12
       }, false,
       [](TfrmFindReplace& f, Engine& t) {
         EXPECT_EQ(f.edFindText->Text(), u"alpha");  // the search's text, no selection
         // The text is unchanged, so the search does not start again: after 0:12 comes the "alpha"
         // of paragraph 1, characters 6 to 10.
         t.drive.Key(tk::VK_RETURN);
       },
       true, "1:6-11", "", {}},
      {"a selection in one paragraph is the search text", [](Engine& t) { t.Select(1, 1, 1, 5); }, false,
       [](TfrmFindReplace& f, Engine& t) {
         EXPECT_EQ(f.edFindText->Text(), u"beta");
         t.drive.Key(tk::VK_ESCAPE);
       },
       false, "1:1-5", "", {}},
      {"a selection over two paragraphs is not", [](Engine& t) {
         t.Doc().FindReplace().SetCurrFind(u"gam");
         // The search text stays the earlier "gam", since a text across a paragraph end is not
         // taken over.
         t.Select(0, 12, 1, 3);
       }, false,
       [](TfrmFindReplace& f, Engine& t) {
         EXPECT_EQ(f.edFindText->Text(), u"gam");
         t.drive.Key(tk::VK_ESCAPE);
       },
       false, "0:12-3", "", {}},
      {"a miss tells the host and keeps the selection", [](Engine& t) { t.Select(0, 7, 0, 11); }, false,
       [](TfrmFindReplace& f, Engine& t) {
         f.edFindText->SetText(u"delta");
         // The result is still true: it tells that an action was run, not that something was
         // found.
         t.drive.Click(*f.btnFindNext);
       },
       true, "0:7-11", "", {qmcExternalFindNotFound}},
      {"replace next: the first match after the selection start, the caret after it",
       [](Engine& t) { t.Select(0, 3, 0, 8); }, true,
       [](TfrmFindReplace& f, Engine& t) {
         f.edFindReplaceText->SetText(u"alpha");
         f.edReplaceText->SetText(u"A");
         // The selection starts at 3, inside the first "alpha", so the match at 12 is replaced.
         // "A" is one character long, which puts the caret at 13.
         t.drive.Click(*f.btnReplace);
       },
       true, "caret 0:13", "alpha beta A\r\nbeta alpha gamma", {}},
      {"replace all", [](Engine& t) { t.Caret(1, 1); }, true,
       [](TfrmFindReplace& f, Engine& t) {
         f.edFindReplaceText->SetText(u"beta");
         f.edReplaceText->SetText(u"B");
         // The caret stands in paragraph 1, yet the "beta" of paragraph 0 is replaced too, so the
         // whole document is covered.
         t.drive.Click(*f.btnReplaceAll);
       },
       true, "", "alpha B alpha\r\nB alpha gamma", {qmcExternalReplaceAllDone}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Engine t;
    k.before(t);
    // Drops whatever the setup raised, so that only commands from the dialog are compared.
    t.asked.clear();
    EXPECT_EQ(t.Run(k.replace, [&](TfrmFindReplace& f) { k.script(f, t); }), k.result);
    if (!k.where.empty()) {
      EXPECT_EQ(t.Where(), k.where);
    }
    if (!k.text.empty()) {
      EXPECT_EQ(t.Text(), k.text);
    }
    EXPECT_EQ(t.asked, k.asked);
  }
}

TEST(FindReplaceDialog, OptionsWrittenOnlyByAnAction) {
  Engine t;
  // A reference to the document's own search, so it shows what each of the two runs left behind.
  TQMVFindReplaceText& fr = t.Doc().FindReplace();
  fr.SetOptMatchCase(true);
  t.Run(false, [&](TfrmFindReplace& f) {
    EXPECT_TRUE(f.cbMatchCase->Checked());
    f.cbMatchCase->SetChecked(false);
    f.cbWildcards->SetChecked(true);
    // Both boxes differ from the stored options at this point, so a write on Cancel would show in
    // either check below.
    t.drive.Click(*f.btnFindCancel);
  });
  EXPECT_TRUE(fr.OptMatchCase());
  EXPECT_FALSE(fr.OptWildcards());
  t.Run(false, [&](TfrmFindReplace& f) {
    f.cbWholeWordsOnly->SetChecked(true);
    f.edFindText->SetText(u"alp");
    t.drive.Click(*f.btnFindNext);
  });
  // The option is stored although the search missed.
  EXPECT_TRUE(fr.OptWholeWordsOnly());
  EXPECT_EQ(t.asked, (std::vector<TQMVCommand>{qmcExternalFindNotFound}));  // "alp" is no whole word
}

}  // namespace
}  // namespace qmv
