// List box, combo box, radio group, up-down, memo, tree view and pages,
// driven as a user drives them.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVTreePages.h"

namespace qmv::tk {
namespace {

struct OnForm : wltest::ToolkitApp {
  TForm* form = new TForm();
  OnForm() { form->SetBounds(0, 0, 400, 300); }
  template <class T>
  T* Add(int X, int Y, int W, int H) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(X, Y, W, H);
    return c;
  }
};

TEST(Lists, ListBoxFixedAndVariableHeights) {
  OnForm t;
  auto* lb = t.Add<TListBox>(0, 0, 100, 60);
  lb->Items = {u"a", u"b", u"c", u"d", u"e", u"f"};
  t.form->Show();
  struct Case {
    TListBoxStyle style;
    int itemAt35, itemAtBottom;  // at y 35, at y 59
  } cases[] = {{lbOwnerDrawFixed, 2, 3}, {lbOwnerDrawVariable, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    lb->Style = c.style;
    lb->SetTopIndex(0);
    lb->OnMeasureItem = [](TComponent*, int i, int& h) { h = 20 + 5 * (i % 2); };  // 20, 25, 20, ...
    EXPECT_EQ(lb->ItemAtPos(5, 35), c.itemAt35);
    EXPECT_EQ(lb->ItemAtPos(5, 59), c.itemAtBottom);
    EXPECT_EQ(lb->ItemAtPos(150, 5), -1);
  }
  int drawn = 0;
  lb->OnDrawItem = [&](TComponent*, int, TRect r, uint32_t, TCanvas&) { drawn += r.Top < 60; };
  t.drive.Click(*lb, 5, 50);
  EXPECT_EQ(lb->ItemIndex(), 2);
  t.drive.Key(VK_DOWN);
  t.drive.Key(VK_DOWN);
  EXPECT_EQ(lb->ItemIndex(), 4);
  EXPECT_GT(lb->TopIndex(), 0);  // scrolled to show it
  t.drive.CapturePNG(*t.form, "toolkit_listbox.png");
  EXPECT_GT(drawn, 0);
  t.drive.Key(VK_HOME);
  EXPECT_EQ(lb->ItemIndex(), 0);
  EXPECT_EQ(lb->TopIndex(), 0);
}

TEST(Lists, ComboBoxListAndEditable) {
  OnForm t;
  auto* list = t.Add<TComboBox>(0, 0, 120, 23);
  list->Style = csDropDownList;
  list->Items = {u"Arial", u"Courier", u"Cambria"};
  auto* edit = t.Add<TComboBox>(0, 40, 120, 23);
  edit->Items = {u"8", u"10", u"12"};
  std::string log;
  list->OnSelect = [&](TComponent*) { log += "select:" + ToUtf8(list->Text()) + " "; };
  t.form->Show();
  t.drive.Focus(*list);
  t.drive.TypeText(u"cc");  // letters step through the items that start with them
  EXPECT_EQ(ToUtf8(list->Text()), "Cambria");
  t.drive.Key(VK_DOWN, ssAlt);
  EXPECT_TRUE(list->DroppedDown());
  t.drive.Key(VK_UP);
  t.drive.Key(VK_RETURN);  // the open list takes Enter
  EXPECT_FALSE(list->DroppedDown());
  EXPECT_EQ(ToUtf8(list->Text()), "Courier");
  list->SetText(u"Nothing");  // the list style keeps only an item's text
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(ToUtf8(list->Text()), "");
  EXPECT_EQ(log, "select:Courier select:Cambria select:Courier ");
  t.drive.Focus(*edit);
  t.drive.TypeText(u"1");
  t.drive.TypeText(u"1");
  EXPECT_EQ(ToUtf8(edit->Text()), "11");
  EXPECT_EQ(edit->ItemIndex(), -1);
  t.drive.Key(VK_BACK);
  t.drive.TypeText(u"2");
  EXPECT_EQ(edit->ItemIndex(), 2);
  t.drive.Click(*edit, 110, 10);  // the button opens the list
  t.drive.Click(*edit, 10, 23 + 16 + 4);  // the second item of the list below
  EXPECT_EQ(ToUtf8(edit->Text()), "10");
}

TEST(Lists, RadioGroupColumnsUpDownAndMemo) {
  OnForm t;
  auto* rg = t.Add<TRadioGroup>(0, 0, 216, 90);
  rg->SetColumns(2);
  rg->SetItems({u"Left", u"Centre", u"Right", u"Justify", u"Distributed"});
  // Three rows: items run down the first column, then the second.
  EXPECT_EQ(rg->Buttons(0)->Left(), rg->Buttons(2)->Left());
  EXPECT_GT(rg->Buttons(3)->Left(), rg->Buttons(2)->Left());
  EXPECT_EQ(rg->Buttons(3)->Top(), rg->Buttons(0)->Top());
  auto* edit = t.Add<TEdit>(0, 100, 50, 23);
  auto* ud = t.Add<TUpDown>(50, 100, 17, 23);
  ud->Min = 1;
  ud->Max = 3;
  ud->SetAssociate(edit);
  auto* memo = t.Add<TMemo>(100, 100, 200, 100);
  t.form->Show();
  t.drive.Click(*rg->Buttons(4), 2, 2);
  EXPECT_EQ(rg->ItemIndex(), 4);
  EXPECT_EQ(ToUtf8(edit->Text()), "1");
  for (int i = 0; i < 4; ++i) t.drive.Click(*ud, 5, 3);  // upper half
  EXPECT_EQ(ud->Position(), 3);
  edit->SetText(u"2");  // a typed number counts
  t.drive.Click(*ud, 5, 20);
  EXPECT_EQ(ToUtf8(edit->Text()), "1");
  delete edit;  // the up-down hears of it
  t.drive.Click(*ud, 5, 3);
  EXPECT_EQ(ud->Associate(), nullptr);
  t.drive.Focus(*memo);
  t.drive.TypeText(u"ab");
  t.drive.Key(VK_RETURN);  // a memo wants returns: a new line, not the default button
  t.drive.TypeText(u"c");
  t.drive.Key(VK_UP);
  t.drive.Key(VK_END);
  t.drive.Key(VK_DELETE);  // joins the lines
  EXPECT_EQ(ToUtf8(memo->Text()), "abc");
  memo->SetText(u"x\r\ny\nz");
  EXPECT_EQ(memo->Lines.size(), 3u);
}

TEST(Lists, TreeViewAndPageControl) {
  OnForm t;
  auto* tree = t.Add<TTreeView>(0, 0, 150, 200);
  TTreeNode* body = tree->AddRoot(u"Body");
  TTreeNode* table = body->Add(u"Table");
  table->Add(u"Cell");
  tree->AddRoot(u"Header");
  auto* pages = t.Add<TPageControl>(160, 0, 230, 200);
  TTabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = new TTabSheet(t.form);
    sheets[i]->Caption = i == 0 ? u"Font" : i == 1 ? u"Spacing" : u"Effects";
    sheets[i]->SetPageControl(pages);
  }
  auto* onSecond = new TEdit(t.form);
  onSecond->SetParent(sheets[1]);
  onSecond->SetTabStop(true);
  t.form->Show();
  EXPECT_EQ(tree->VisibleNodes().size(), 2u);
  t.drive.Click(*tree, 5, 5);  // the box of Body opens it
  EXPECT_EQ(tree->VisibleNodes().size(), 3u);
  t.drive.Click(*tree, 40, 18 + 5);  // the text of Table selects it
  EXPECT_EQ(tree->Selected(), table);
  t.drive.Key(VK_RIGHT);
  t.drive.Key(VK_RIGHT);
  EXPECT_EQ(ToUtf8(tree->Selected()->Text), "Cell");
  body->SetExpanded(false);  // a hidden selection moves up to what stays shown
  EXPECT_EQ(tree->Selected(), body);
  tree->Delete(body);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_FALSE(onSecond->Showing());
  int changes = 0;
  pages->OnChange = [&](TComponent*) { ++changes; };
  TRect tab = pages->TabRect(1);
  t.drive.Click(*pages, tab.Left + 3, 5);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_TRUE(onSecond->Showing());
  EXPECT_FALSE(sheets[0]->Visible());
  t.drive.Focus(*onSecond);
  delete sheets[1];  // the focus and the active page move on
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_NE(t.form->ActiveControl(), onSecond);
  EXPECT_EQ(changes, 1);
  t.drive.CapturePNG(*t.form, "toolkit_tree_pages.png");
}

}  // namespace
}  // namespace qmv::tk
