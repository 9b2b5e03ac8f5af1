// Binding a list to a writer, the refresh after every UI update, and the
// refresh set.
#include <gtest/gtest.h>

#include <string>

#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "tests/vcl/ui/actions/ActionFixture.h"

namespace qmv {
namespace {

using wltest::ActionApp;

TEST(ActionList, BindingUnbindingAndOtherListeners) {
  ActionApp t;
  auto* bold = t.Make<TQMVActionFontBold>();
  EXPECT_TRUE(bold->CanExecute());
  EXPECT_EQ(t.list->QMVWriter(), t.writer);

  // Not a writer: refused, the binding stays.
  tk::TComponent stranger(nullptr);
  try {
    t.list->SetQMVWriter(&stranger);
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Object is not TQMVWriter");
  }
  EXPECT_EQ(t.list->QMVWriter(), t.writer);
  EXPECT_TRUE(bold->CanExecute());

  // A listener of someone else on the engine survives the list's rebinding.
  int others = 0;
  t.E().AddCmdListener([&](TQMVEditor*, TQMVCommand, bool&) { ++others; });
  auto* w2 = t.MakeWriter();
  w2->SetQMVActionList(t.list);
  EXPECT_EQ(t.list->QMVWriter(), w2);
  t.Type("ab");
  bold->SetChecked(true);
  t.E().UpdateUI();  // the old engine: only the other listener hears it
  EXPECT_GT(others, 0);
  EXPECT_TRUE(bold->Checked());
  w2->Editor()->UpdateUI();  // the new engine refreshes: no bold there
  EXPECT_FALSE(bold->Checked());

  // Null unbinds: nothing executes.
  t.list->SetQMVWriter(nullptr);
  EXPECT_FALSE(bold->CanExecute());
  EXPECT_FALSE(bold->Execute());
  t.list->SetQMVWriter(t.writer);
  bold->SetEnabled(false);
  EXPECT_FALSE(bold->Execute());
  bold->SetEnabled(true);
  EXPECT_TRUE(bold->Execute());

  // A writer freed first leaves the list unbound, not dangling.
  t.list->SetQMVWriter(w2);
  delete w2;
  EXPECT_EQ(t.list->QMVWriter(), nullptr);
  EXPECT_FALSE(bold->CanExecute());
}

TEST(ActionList, RefreshSetKeepsOneEntryAndForgetsFreedActions) {
  ActionApp t;
  auto* bold = t.Make<TQMVActionFontBold>();
  auto* size = t.Make<TQMVActionFontSize>();
  auto* name = t.Make<TQMVActionFontName>();
  auto* colour = t.Make<TQMVActionFontColor>();
  // Made in code and never loaded: not refreshed.
  auto* italic = new TQMVActionFontItalic(&t.owner);
  italic->SetActionList(t.list);
  EXPECT_EQ(t.list->RefreshedActions(), (std::vector<TQMVAction*>{bold, size, name, colour}));
  t.list->AddComponent(bold);
  EXPECT_EQ(t.list->RefreshedActions(), (std::vector<TQMVAction*>{size, name, colour, bold}));
  delete size;
  delete colour;
  EXPECT_EQ(t.list->RefreshedActions(), (std::vector<TQMVAction*>{name, bold}));
  t.Type("x");
  t.E().UpdateUI();  // reaches no freed action (ASan would tell)
  // An action loaded while unbound does not register.
  t.list->SetQMVWriter(nullptr);
  auto* strike = t.Make<TQMVActionFontStrikeThrough>();
  EXPECT_EQ(t.list->RefreshedActions().size(), 2u);
  (void)strike;
}

TEST(ActionList, RefreshFromTheCaret) {
  ActionApp t;
  t.Type("Hello world");
  t.E().CommandUI(qmcControlNewPara);
  t.Type("Second line");
  auto* name = t.Make<TQMVActionFontName>();
  auto* size = t.Make<TQMVActionFontSize>();
  auto* bold = t.Make<TQMVActionFontBold>();
  auto* left = t.Make<TQMVActionParaAlignLeft>();
  auto* center = t.Make<TQMVActionParaAlignCenter>();
  auto* right = t.Make<TQMVActionParaAlignRight>();
  auto* justify = t.Make<TQMVActionParaAlignJustify>();
  auto* record = t.Make<TQMVActionMacroRecord>();
  auto* track = t.Make<TQMVActionRevTrackChanges>();

  t.Select(0, 1, 0, 6);
  t.E().CommandUI(qmcFormatFontSize, 10.5);
  t.E().CommandUI(qmcFormatFontName, UString(u"Courier New"));
  t.E().CommandUI(qmcFormatBold);
  t.E().CommandUI(qmcFormatParaCenter);
  record->SetChecked(true);
  t.Caret(0, 3);
  EXPECT_EQ(size->Caption(), u"10.5");
  EXPECT_EQ(name->Caption(), u"Courier New");
  EXPECT_TRUE(bold->Checked());
  EXPECT_FALSE(left->Checked());
  EXPECT_TRUE(center->Checked());
  EXPECT_FALSE(right->Checked());
  EXPECT_FALSE(justify->Checked());
  EXPECT_TRUE(record->Checked());  // no row of its own: kept
  EXPECT_FALSE(track->Checked());

  // The options' decimal separator, never the process locale.
  TQMVFormatSettings comma;
  comma.DecimalSeparator = u',';
  t.writer->SysOptions().SetFormatSettings(comma);
  t.E().UpdateUI();
  EXPECT_EQ(size->Caption(), u"10,5");

  t.Select(1, 1, 1, 4);
  t.E().CommandUI(qmcFormatFontSize, 12.0);
  t.Caret(1, 2);
  EXPECT_EQ(size->Caption(), u"12");
  EXPECT_FALSE(bold->Checked());
  EXPECT_TRUE(left->Checked());
  EXPECT_FALSE(center->Checked());
  EXPECT_TRUE(record->Checked());

  t.E().MainDoc()->Revision().SetTrackChanges(true);
  t.E().UpdateUI();
  EXPECT_TRUE(track->Checked());
}

// A heading shows its style's size and boldness (the runs have no
// formatting of their own); direct formatting comes on top of the style.
TEST(ActionList, RefreshShowsTheStyleThenDirectFormatting) {
  ActionApp t;
  t.Type("Heading text");
  auto* size = t.Make<TQMVActionFontSize>();
  auto* bold = t.Make<TQMVActionFontBold>();
  TQMVLogDocEditor& doc = *t.E().MainDoc();
  TQMVStyle* heading = doc.Styles()->Find(u"Heading1");
  ASSERT_NE(heading, nullptr);
  doc.Paras().GetParas(0)->PAPX()->SetStyle(heading);
  t.Caret(0, 3);
  EXPECT_EQ(size->Caption(), u"14");
  EXPECT_TRUE(bold->Checked());
  t.Select(0, 1, 0, 8);
  t.E().CommandUI(qmcFormatFontSize, 20.0);
  t.Caret(0, 3);
  EXPECT_EQ(size->Caption(), u"20");
  EXPECT_TRUE(bold->Checked());
}

}  // namespace
}  // namespace qmv
