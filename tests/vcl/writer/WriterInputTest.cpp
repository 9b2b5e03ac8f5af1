// What the control adds to typing and clicking: emoticons replaced as they
// are typed, and the drop-down list of a form field (placed under the field,
// committed by a release, a click into the document or the next request).
#include <gtest/gtest.h>

#include "foundation/QMVFields.h"
#include "tests/vcl/writer/WriterFixture.h"

using namespace qmv;
using wltest::WriterApp;

TEST(WriterInput, EmoticonsReplaceOnlyWhatWasTyped) {
  struct Case {
    const char* Name;
    std::function<void(WriterApp&)> Do;
    const char* Text;
    const char* AfterOneUndo;
  };
  const std::vector<Case> cases = {
      {"typed at once", [](WriterApp& t) { t.drive.TypeText(u"a:-)"); }, "a\u263A", "a:-"},
      {"a one-character emoticon", [](WriterApp& t) { t.drive.TypeText(u"b*"); }, "b\u2605", "b"},
      {"the caret moved in between",
       [](WriterApp& t) {
         t.drive.TypeText(u"a:-");
         t.drive.Key(tk::VK_LEFT);
         t.drive.TypeText(u")");
       },
       "a:)-", "a:-"},
      {"no emoticon", [](WriterApp& t) { t.drive.TypeText(u"x)"); }, "x)", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriterApp t;
    t.writer->AddEmoticon(u":-)", -0x263A);
    t.writer->AddEmoticon(u"*", -0x2605);
    t.writer->AddEmoticon(u":-(", 7);  // a picture emoticon: nothing to put in
    c.Do(t);
    EXPECT_EQ(t.Text(), c.Text);
    t.drive.Key(tk::VK_Z, tk::ssCtrl);
    EXPECT_EQ(t.Text(), c.AfterOneUndo);
  }
  // Switched off, the typed text stays.
  WriterApp t;
  t.writer->AddEmoticon(u":-)", -0x263A);
  t.writer->SysOptions().SetGraphicEmoticons(false);
  t.drive.TypeText(u":-)");
  EXPECT_EQ(t.Text(), ":-)");
}

TEST(WriterInput, FormFieldListOpensUnderTheFieldAndCommitsNewChoicesOnly) {
  WriterApp t;
  TQMVComplexFieldList field;
  for (const char16_t* v : {u"Red", u"Green", u"Blue"}) field.Values().Add(v);
  field.SetResult(1);
  t.E().OnDropDown(&field, 40, 50);
  TQMVListBox* list = t.writer->ListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Parent(), t.writer);
  // No rulers: the field's own corner.
  EXPECT_EQ(list->Left(), 40 + t.writer->LeftGutterSz());
  EXPECT_EQ(list->Top(), 50 + t.writer->TopGutterSz());
  EXPECT_EQ(list->Width(), 100);
  EXPECT_EQ(list->Height(), 100);
  ASSERT_EQ(list->Items.size(), 3u);
  EXPECT_EQ(list->ItemIndex(), 1) << "the field's choice is selected";

  // A release picks the item under it and closes the list after the handler.
  const tk::TRect third = list->ItemRect(2);
  t.drive.Click(*list, 5, third.Top + 2);
  EXPECT_EQ(t.writer->ListBox(), nullptr);
  EXPECT_EQ(field.Result(), 2);

  // Escape closes it without a new choice: the field keeps its value.
  t.E().OnDropDown(&field, 40, 50);
  ASSERT_NE(t.writer->ListBox(), nullptr);
  t.drive.Focus(*t.writer->ListBox());
  t.drive.Key(tk::VK_ESCAPE);
  EXPECT_EQ(t.writer->ListBox(), nullptr);
  EXPECT_EQ(field.Result(), 2);

  // A click into the document commits the choice made with the keys.
  t.E().OnDropDown(&field, 40, 50);
  t.drive.Focus(*t.writer->ListBox());
  t.drive.Key(tk::VK_UP);
  t.drive.Click(*t.writer, 300, 300);
  EXPECT_EQ(t.writer->ListBox(), nullptr);
  EXPECT_EQ(field.Result(), 1);

  // The next request replaces the open list (and commits it).
  TQMVComplexFieldList other;
  other.Values().Add(u"Only");
  t.E().OnDropDown(&field, 40, 50);
  t.E().OnDropDown(&other, 10, 10);
  ASSERT_NE(t.writer->ListBox(), nullptr);
  EXPECT_EQ(&t.writer->ListBox()->List(), &other);
  EXPECT_EQ(t.writer->ListBox()->ItemIndex(), -1) << "no choice yet";
  EXPECT_EQ(field.Result(), 1);
}
