// The insert-table, paste-special, text-input, spell-check and hyperlink
// forms, each driven through the modal script.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVClipboardStore.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/dialogs/QMVHyperlinkDialog.h"
#include "vcl/ui/dialogs/QMVSmallDialogs.h"

namespace qmv {
namespace {

using wltest::ToolkitApp;

// Runs small modal dialogs against a scripted user. A test queues a callback with OnModal and then
// calls Execute, which does not return until the form closes; the callback runs while the form is
// up, checks what it shows and presses the control that ends it. What Execute returns, its in-out
// arguments and the document are checked afterwards. Cases sit in tables, and each case builds a
// new form, so nothing carries over from an earlier dialog, while the ToolkitApp is shared by the
// cases of a test.
TEST(Dialogs, InsertTableTable) {
  ToolkitApp t;
  struct Case {
    int cols, rows;        // proposed
    int shownC, shownR;    // shown
    const char* typeCols;  // typed into the columns edit, or null
    bool ok;
    int outC, outR;
  } cases[] = {
      {4, 4, 4, 4, nullptr, true, 4, 4},
      {25, 3000, 20, 2000, nullptr, true, 20, 2000},
      {0, 0, 1, 1, nullptr, true, 1, 1},
      {-3, 5, 1, 5, nullptr, true, 1, 5},
      {4, 4, 4, 4, "12", true, 12, 4},
      {4, 4, 4, 4, "99", true, 20, 4},  // typed past the range: the largest
      {4, 4, 4, 4, "x", true, 4, 4},    // not a number: the up-down's
      {7, 8, 7, 8, nullptr, false, 7, 8},
  };
  // A proposal is brought into range before it is shown: 25 by 3000 opens as 20 by 2000, and 0 or
  // -3 opens as 1. A typed value is brought into range later: with "99" the form still opens with
  // 4 columns but returns 20.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.cols) + "x" + std::to_string(k.rows));
    TfrmInsertTable f;
    EXPECT_EQ(f.Caption, u"Insert table");
    EXPECT_EQ(f.Width(), 199);
    EXPECT_EQ(f.Height(), 139);
    t.drive.OnModal([&](tk::TComponent&) {
      EXPECT_EQ(f.udCols->Position(), k.shownC);
      EXPECT_EQ(f.udRows->Position(), k.shownR);
      EXPECT_EQ(f.edColumns->Text(), U8(std::to_string(k.shownC).c_str()));
      // The test writes only the text; "x" is no number, so the result is the 4 that the up-down
      // held.
      if (k.typeCols) f.edColumns->SetText(U8(k.typeCols));
      if (k.cols == 25) t.drive.CapturePNG(f, "dialog_insert_table.png");
      t.drive.Click(k.ok ? *f.btnOk : *f.btnCancel);
    });
    int c = k.cols, r = k.rows;
    EXPECT_EQ(f.Execute(c, r), k.ok);
    EXPECT_EQ(c, k.outC);
    EXPECT_EQ(r, k.outR);
  }
}

TEST(Dialogs, PasteSpecialOffersWhatTheClipboardHolds) {
  ToolkitApp t;
  TQMVClipboardStore store;
  TQMVClipboardLinux clip(store);
  clip.SetOkCopyFormats(TQMVClipboardFormats{acfText, acfAnsiText, acfHTML});
  // Execute is given no clipboard, so the test puts its own in the global pointer and keeps the
  // old one to put back.
  TQMVClipboard* saved = G_QMVClipboard;
  G_QMVClipboard = &clip;
  // The destructor puts the old pointer back however the test is left, also by a failed ASSERT. It
  // is declared after clip and so runs before clip is destroyed, and the global never points to a
  // dead object.
  struct Restore {
    TQMVClipboard* s;
    ~Restore() { G_QMVClipboard = s; }
  } restore{saved};
  {
    // Empty: no items, OK stays disabled, nothing chosen.
    TfrmQMVPasteSpecial f;
    EXPECT_EQ(f.Caption, u"Paste Special");
    t.drive.OnModal([&](tk::TComponent&) {
      EXPECT_TRUE(f.lbFormats->Items.empty());
      EXPECT_FALSE(f.btnOk->Enabled());
      t.drive.Key(tk::VK_RETURN);  // the disabled default does nothing
      EXPECT_TRUE(f.Visible());
      t.drive.Click(*f.btnCancel);
    });
    EXPECT_EQ(f.Execute(), acfNone);
  }
  // Two writes are enough for at least three entries in the list: HTML, Unicode text and plain
  // text.
  clip.OpenWrite();
  clip.SetAsText(u"words");
  clip.SetAsHTML(u"<p>words</p>");
  clip.Close();
  struct Case {
    const char* what;
    std::function<void(TfrmQMVPasteSpecial&)> act;
    TQMVClipboardFormat result;
  } cases[] = {
      {"a click enables OK", [&](TfrmQMVPasteSpecial& f) {
         // Row 1 is the Unicode text, so the result is acfText; the 3 added to the row's top puts
         // the click inside the row.
         t.drive.Click(*f.lbFormats, 20, f.lbFormats->ItemRect(1).Top + 3);
         EXPECT_TRUE(f.btnOk->Enabled());
         t.drive.CapturePNG(f, "dialog_paste_special.png");
         t.drive.Click(*f.btnOk);
       }, acfText},
      {"a double click chooses", [&](TfrmQMVPasteSpecial& f) {
         t.drive.DblClick(*f.lbFormats, 20, f.lbFormats->ItemRect(0).Top + 3);
       }, acfHTML},
      {"Cancel after a choice", [&](TfrmQMVPasteSpecial& f) {
         t.drive.Click(*f.lbFormats, 20, f.lbFormats->ItemRect(0).Top + 3);
         t.drive.Key(tk::VK_ESCAPE);
       }, acfNone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TfrmQMVPasteSpecial f;
    t.drive.OnModal([&](tk::TComponent&) {
      // Formats in their fixed order, by their names.
      ASSERT_GE(f.lbFormats->Items.size(), 3u);
      EXPECT_EQ(f.lbFormats->Items[0], u"HTML Format");
      EXPECT_EQ(f.lbFormats->Items[1], u"Unformatted Unicode Text");
      EXPECT_EQ(f.lbFormats->Items[2], u"Unformatted Text");
      k.act(f);
    });
    EXPECT_EQ(f.Execute(), k.result);
  }
}

TEST(Dialogs, TextInputAndSpellCheck) {
  ToolkitApp t;
  {
    TfrmTextInput f;
    UString v = u"old";
    t.drive.OnModal([&](tk::TComponent&) {
      EXPECT_EQ(f.Caption, u"Password");
      EXPECT_EQ(f.lblPrompt->Caption, u"Enter the password");
      EXPECT_TRUE(f.cbValue->Items.empty());  // no proposals: an empty list
      EXPECT_TRUE(f.cbValue->Focused());
      EXPECT_EQ(f.cbValue->Text(), u"old");
      // The box opens with the value passed in, so it is emptied to make the result just the typed
      // text.
      f.cbValue->SetText(u"");
      t.drive.TypeText(u"not proposed");
      t.drive.CapturePNG(f, "dialog_text_input.png");
      t.drive.Key(tk::VK_RETURN);
    });
    EXPECT_TRUE(f.Execute(u"Password", u"Enter the password", v));
    EXPECT_EQ(v, u"not proposed");
  }
  {
    TfrmTextInput f;
    UString v = u"kept";
    const std::vector<UString> items{u"one", u"two"};
    t.drive.OnModal([&](tk::TComponent&) {
      EXPECT_EQ(f.cbValue->Items, items);
      // Chooses "two" before Escape, so the value staying "kept" shows that a cancelled form does
      // not write back.
      f.cbValue->SetItemIndex(1);
      t.drive.Key(tk::VK_ESCAPE);
    });
    EXPECT_FALSE(f.Execute(u"Input", u"Value", v, &items));
    EXPECT_EQ(v, u"kept");
    // Asks for 100 and gets 200; the box follows the form's width less 16, so 184.
    f.SetBounds(0, 0, 100, 300);
    EXPECT_EQ(f.Width(), 200);  // the minimum width
    EXPECT_EQ(f.cbValue->Width(), 200 - 16);
  }
  struct Case {
    const char* what;
    std::vector<UString> suggestions;
    std::function<void(TfrmSpellCheck&)> act;
    int result;
    UString replacement;
  } cases[] = {
      {"Change takes the chosen suggestion", {u"their", u"there"}, [&](TfrmSpellCheck& f) {
         EXPECT_FALSE(f.btnChange->Enabled());
         t.drive.Click(*f.lbSuggestions, 20, f.lbSuggestions->ItemRect(1).Top + 3);
         EXPECT_TRUE(f.btnChange->Enabled());
         t.drive.CapturePNG(f, "dialog_spell_check.png");
         // Return works as a press of Change now that a suggestion is chosen and the button is
         // enabled; in the next case the same key does nothing.
         t.drive.Key(tk::VK_RETURN);
       }, tk::mrOk, u"there"},
      {"no suggestions: Change stays disabled", {}, [&](TfrmSpellCheck& f) {
         t.drive.Key(tk::VK_RETURN);
         EXPECT_TRUE(f.Visible());
         t.drive.Click(*f.btnIgnore);
       }, tk::mrIgnore, u"-"},
      {"Cancel", {u"x"}, [&](TfrmSpellCheck&) { t.drive.Key(tk::VK_ESCAPE); }, tk::mrCancel, u"-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TfrmSpellCheck f;
    EXPECT_EQ(f.Caption, u"Spell checking");
    UString r = u"-";
    t.drive.OnModal([&](tk::TComponent&) {
      EXPECT_EQ(f.lblMissSpelled->Caption, u"thier");
      k.act(f);
    });
    EXPECT_EQ(f.Execute(u"thier", r, k.suggestions), k.result);
    EXPECT_EQ(r, k.replacement);
  }
}

// A document with text to link and two bookmarks. Positions count characters from 1: in "Read the
// manual now" the word "manual" takes 10 to 15, and a selection ends one past its last character,
// so Select(10, 16) covers just that word.
struct LinkDoc {
  TQMVErrorManager errors;
  // Takes the address of errors, so errors must stay declared before it; members are built in this
  // order and destroyed in reverse.
  TQMVLogDocEditor ed{aldtMain, &errors, nullptr};
  TQMVLogPara* p;
  LinkDoc() {
    p = ed.Paras().AppendPara(u"Read the manual now");
    ed.Paras().AppendPara(u"Second");
    ed.PlaceCaret(p, 1);
    ed.AppendBookmark(u"Intro");
    ed.AppendBookmark(u"Summary");
  }
  void Select(int From, int To) {
    TQMVLogSelection* s = ed.Selections().Add();
    s->FirstPos().Assign(p, From);
    s->LastPos().Assign(p, To);
  }
  // The hyperlink of the run holding character position Pos, or null.
  TQMVHyperlink* LinkAt(int Pos) {
    TQMVLogPos at(p, Pos);
    return at.Hyperlink();
  }
};

TEST(Dialogs, HyperlinkTable) {
  ToolkitApp t;
  struct Case {
    const char* what;
    // Runs before Execute, as the form takes the selected text when it opens; act runs while it is
    // open, and check after it has closed.
    std::function<void(LinkDoc&)> setup;
    std::function<void(TfrmQMVHyperlink&)> act;
    bool ok;
    std::function<void(LinkDoc&)> check;
    const char* messages;
  } cases[] = {
      {"a selection becomes a web link; OK refused until there is an address",
       [](LinkDoc& d) { d.Select(10, 16); },
       [&](TfrmQMVHyperlink& f) {
         EXPECT_EQ(f.edText->Text(), u"manual");
         EXPECT_EQ(f.cbLinkTo->Text(), u"Web page");
         EXPECT_TRUE(f.edAddress->Visible());
         EXPECT_FALSE(f.cbBookmarks->Visible());
         EXPECT_FALSE(f.btnDlg->Visible());
         // The text is there but the address is empty, so OK gives the message and the form stays
         // open for another try.
         t.drive.Click(*f.btnOk);
         EXPECT_TRUE(f.Visible());
         f.edAddress->SetText(u"https://example.org/manual");
         t.drive.CapturePNG(f, "dialog_hyperlink_web.png");
         t.drive.Click(*f.btnOk);
       },
       true,
       [](LinkDoc& d) {
         ASSERT_NE(d.LinkAt(11), nullptr);
         EXPECT_EQ(d.LinkAt(11)->Address(), u"https://example.org/manual");
         EXPECT_EQ(d.LinkAt(11)->Type_(), ahtURL);
         EXPECT_EQ(d.LinkAt(3), nullptr);
       },
       "Address is missing."},
      {"no text is refused first", [](LinkDoc&) {},
       [&](TfrmQMVHyperlink& f) {
         f.edAddress->SetText(u"https://example.org");
         t.drive.Click(*f.btnOk);
         EXPECT_TRUE(f.Visible());
         t.drive.Click(*f.btnCancel);
       },
       false, [](LinkDoc& d) { EXPECT_EQ(d.LinkAt(1), nullptr); }, "Text is missing."},
      {"a bookmark link goes to the chosen bookmark, no address needed",
       [](LinkDoc& d) { d.Select(1, 5); },
       [&](TfrmQMVHyperlink& f) {
         f.cbLinkTo->SetItemIndex(2);
         // Calls the change handler by hand after setting the index, because the switch between
         // address, bookmark list and file button is checked right after.
         f.cbLinkTo->OnChange(f.cbLinkTo);
         EXPECT_FALSE(f.edAddress->Visible());
         EXPECT_TRUE(f.cbBookmarks->Visible());
         EXPECT_EQ(f.cbBookmarks->Items, (std::vector<UString>{u"Intro", u"Summary"}));
         f.cbBookmarks->SetItemIndex(1);
         t.drive.CapturePNG(f, "dialog_hyperlink_bookmark.png");
         t.drive.Click(*f.btnOk);
       },
       true,
       [](LinkDoc& d) {
         ASSERT_NE(d.LinkAt(2), nullptr);
         EXPECT_EQ(d.LinkAt(2)->Address(), u"Summary");
         EXPECT_EQ(d.LinkAt(2)->Type_(), ahtBookmark);
       },
       ""},
      {"without a selection a new link is inserted at the caret", [](LinkDoc&) {},
       [&](TfrmQMVHyperlink& f) {
         // The trailing space keeps the new text apart from "Read"; five characters go in before
         // position 1, so position 2 is in the link.
         f.edText->SetText(u"Site ");
         f.edAddress->SetText(u"https://example.org");
         t.drive.Key(tk::VK_RETURN);
       },
       true,
       [](LinkDoc& d) {
         EXPECT_EQ(d.p->GetPlainText(), u"Site Read the manual now");
         ASSERT_NE(d.LinkAt(2), nullptr);
         EXPECT_EQ(d.LinkAt(2)->Address(), u"https://example.org");
       },
       ""},
      {"the file button fills the address", [](LinkDoc& d) { d.Select(1, 5); },
       [&](TfrmQMVHyperlink& f) {
         f.cbLinkTo->SetItemIndex(0);
         f.cbLinkTo->OnChange(f.cbLinkTo);
         EXPECT_TRUE(f.btnDlg->Visible());
         // The answer is queued before the click, because the click asks for a file and takes it
         // from this list.
         t.services->FileAnswers.push_back(u"/tmp/notes.docx");
         t.drive.Click(*f.btnDlg);
         EXPECT_EQ(f.edAddress->Text(), u"/tmp/notes.docx");
         t.drive.Click(*f.btnOk);
       },
       true, [](LinkDoc& d) { EXPECT_EQ(d.LinkAt(2)->Address(), u"/tmp/notes.docx"); }, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LinkDoc d;
    k.setup(d);
    TfrmQMVHyperlink f;
    EXPECT_EQ(f.Caption, u"Hyperlink");
    // The services outlive the case, so messages from the previous case are removed first;
    // otherwise t.Messages() would join them with this case's.
    t.services->Asked.clear();
    t.drive.OnModal([&](tk::TComponent&) { k.act(f); });
    EXPECT_EQ(f.Execute(d.ed), k.ok);
    k.check(d);
    EXPECT_EQ(t.Messages(), k.messages);
  }
}

}  // namespace
}  // namespace qmv
