// Actions with their linked controls, action lists and collections.
#include <gtest/gtest.h>

#include <string>

#include "platform/QMVError.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/core/QMVActions.h"
#include "toolkit/core/QMVCollections.h"
#include "toolkit/widgets/QMVMenus.h"

namespace qmv::tk {
namespace {

TEST(Actions, LinkedControlsFollowTheActionAndExecuteIt) {
  wltest::ToolkitApp t;
  TForm f;
  TActionList list(&f);
  auto* bold = new TAction(&f);
  bold->SetActionList(&list);
  bold->SetCaption(u"Bold");
  bold->AutoCheck = true;
  bold->Category = u"Format";
  auto* button = new TButton(&f);
  button->SetParent(&f);
  button->SetAction(bold);
  auto* item = new TMenuItem(&f);
  item->SetAction(bold);
  EXPECT_EQ(button->Caption, u"Bold");
  EXPECT_EQ(item->Caption, u"Bold");
  int executed = 0;
  bold->OnExecute = [&](TComponent* s) {
    EXPECT_EQ(s, bold);
    ++executed;
  };
  f.Show();
  t.drive.Click(*button);
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(bold->Checked());
  EXPECT_TRUE(item->Checked);  // told through the link
  item->Click();
  EXPECT_FALSE(bold->Checked());
  bold->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  t.drive.Click(*button);
  EXPECT_EQ(executed, 2);
  // The list's update handler refreshes every action.
  list.OnUpdate = [](TAction& a, bool& handled) {
    a.SetEnabled(true);
    handled = true;
  };
  list.UpdateActions();
  EXPECT_TRUE(button->Enabled());
  delete bold;  // the links let go
  EXPECT_EQ(button->Action(), nullptr);
  t.drive.Click(*button);
}

// An action of a kind of its own: linked buttons and menu items run its
// Execute, not only the handler.
class TCountingAction : public TAction {
 public:
  using TAction::TAction;
  bool Execute() override {
    ++Runs;
    return TAction::Execute();
  }
  int Runs = 0;
};

TEST(Actions, LinkedControlsRunAnActionsOwnExecute) {
  wltest::ToolkitApp t;
  TForm f;
  auto* a = new TCountingAction(&f);
  a->OnExecute = [](TComponent*) {};
  auto* button = new TButton(&f);
  button->SetParent(&f);
  button->SetAction(a);
  auto* item = new TMenuItem(&f);
  item->SetAction(a);
  f.Show();
  t.drive.Click(*button);
  item->Click();
  EXPECT_EQ(a->Runs, 2);
}

TEST(Actions, GroupsCheckOneAndLoadedMendsTwo) {
  TActionList list(nullptr);
  TAction* a[3];
  for (auto*& x : a) {
    x = new TAction(&list);
    x->SetActionList(&list);
    x->GroupIndex = 1;
    x->AutoCheck = true;
  }
  a[0]->SetChecked(true);
  a[2]->Execute();
  EXPECT_FALSE(a[0]->Checked());
  EXPECT_TRUE(a[2]->Checked());
  a[2]->Execute();  // a group's checked action stays checked
  EXPECT_TRUE(a[2]->Checked());
  a[1]->GroupIndex = 0;
  a[1]->SetChecked(true);
  a[1]->GroupIndex = 1;  // two checked in a group, as a stored layout may have them
  list.Loaded();
  EXPECT_EQ(a[1]->Checked() + a[2]->Checked(), 1);
}

struct Band : TCollectionItem {
  using TCollectionItem::TCollectionItem;
  UString ClassName() const override { return u"TBand"; }
  UString Caption;
  void Assign(const TPersistent& S) override {
    if (auto* b = dynamic_cast<const Band*>(&S)) {
      Caption = b->Caption;
      return;
    }
    TCollectionItem::Assign(S);
  }
};
struct Other : TCollectionItem {
  using TCollectionItem::TCollectionItem;
  UString ClassName() const override { return u"TOther"; }
};

TEST(Actions, CollectionsAssignTheirItemsOrRaise) {
  TCollection bands([](TCollection* c) { return std::make_unique<Band>(c); });
  static_cast<Band&>(bands.Add()).Caption = u"Home";
  static_cast<Band&>(bands.Add()).Caption = u"Insert";
  bands.Items(1).SetIndex(0);
  EXPECT_EQ(static_cast<Band&>(bands.Items(0)).Caption, u"Insert");
  TCollection copy([](TCollection* c) { return std::make_unique<Band>(c); });
  copy.Assign(bands);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<Band&>(copy.Items(1)).Caption, u"Home");
  TCollection others([](TCollection* c) { return std::make_unique<Other>(c); });
  others.Add();
  try {
    copy.Assign(others);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TOther to a TBand");
  }
  EXPECT_EQ(copy.Count(), 2);  // unchanged by the failed assign
  EXPECT_THROW(copy.Delete(5), EQMVError);
}

}  // namespace
}  // namespace qmv::tk
