// The drop-down menus (items and what a choice does to the document), the
// shared menu, and the value actions' captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "tests/vcl/ui/actions/ActionFixture.h"

namespace qmv {
namespace {

using wltest::ActionApp;

// Prepare has to run first because it fills the popup; the captions are then copied out, so the
// result stays usable after another action refills the same menu. An action that offers no popup
// object yields an empty vector.
std::vector<std::string> Items(TQMVActionCmdPopup& A) {
  A.Prepare();
  auto* m = dynamic_cast<tk::TPopupMenu*>(A.HasObject(typeid(tk::TPopupMenu)));
  std::vector<std::string> out;
  if (!m) return out;
  for (int i = 0; i < m->Items().Count(); ++i) out.push_back(ToUtf8(m->Items().Items(i)->Caption));
  return out;
}

void Choose(TQMVActionCmdPopup& A, int I) {
  A.Prepare();
  A.FPop->Items().Items(I)->Click();
}

// Reads the character properties where the caret stands, so callers first move it into the run
// they changed. The result can be null, and the pointer is fetched anew after each move rather
// than kept.
const TQMVCHPX* CaretCHPX(ActionApp& t) { return t.Doc().CaretPos().CHPX(); }

TEST(ActionMenus, ItemsAndTheirEffects) {
  ActionApp t;
  t.Type("Hello world");
  auto* underline = t.Make<TQMVActionFontUnderline>();
  const auto u = Items(*underline);
  ASSERT_EQ(u.size(), 18u);
  EXPECT_EQ(u[0], "None");
  EXPECT_EQ(u[9], "DashLong");
  EXPECT_EQ(u[17], "Wavy Double");
  t.Select(0, 1, 0, 6);
  // The item's index doubles as the underline value: "Wavy Double" is item 17 and GetUnderline
  // must give 17. The caret at 3 lies inside the selected 1 to 6, so it reads the changed run.
  Choose(*underline, 17);
  t.Caret(0, 3);
  ASSERT_TRUE(CaretCHPX(t));
  EXPECT_EQ(static_cast<int>(CaretCHPX(t)->GetUnderline()), 17);

  auto* bullets = t.Make<TQMVActionParaBullet>();
  EXPECT_EQ(Items(*bullets),
            (std::vector<std::string>{"Default", "Disc", "Circle", "Square", "Check Mark", "Right Arrow", "None"}));
  auto* numbering = t.Make<TQMVActionParaNumbering>();
  const auto n = Items(*numbering);
  ASSERT_EQ(n.size(), 9u);
  EXPECT_EQ(n[2], "1. --------------");
  EXPECT_EQ(n[8], "A. --------------");
  // Find gives a negative index when the property is absent, so this tells whether the paragraph
  // carries any numbering, not which kind. It looks the paragraph up on each call and so sees the
  // latest state.
  auto numbered = [&] { return t.Para(0)->PAPX()->Find(qmpiNumbering) >= 0; };
  Choose(*bullets, 1);
  EXPECT_TRUE(numbered());
  Choose(*bullets, 6);  // "None" sends 6: no list
  EXPECT_FALSE(numbered());
  Choose(*numbering, 2);
  EXPECT_TRUE(numbered());
  Choose(*numbering, 0);  // "None" sends 0
  EXPECT_FALSE(numbered());

  auto* multi = t.Make<TQMVActionParaMultilevelList>();
  EXPECT_EQ(Items(*multi), (std::vector<std::string>{"None", "1.a.1.a ------------", "1.1.1.1 ------------", "-",
                                                       "Increase level", "Decrease level"}));
  Choose(*multi, 2);
  EXPECT_TRUE(numbered());
  // Lists the paragraph's properties as text, so that one string comparison catches a change to
  // any property listed, not just to the numbering.
  auto dump = [&] {
    TStringList l;
    t.Para(0)->PAPX()->GetDebugList(l, u"");
    return ToUtf8(l.Text());
  };
  const std::string before = dump();
  Choose(*multi, 3);  // the separator sends nothing
  EXPECT_EQ(dump(), before);
  Choose(*multi, 0);
  EXPECT_FALSE(numbered());

  auto* spacing = t.Make<TQMVActionParaLineSpacing>();
  EXPECT_EQ(Items(*spacing), (std::vector<std::string>{"1", "1.15", "1.5", "2", "2.5", "3"}));
  Choose(*spacing, 1);
  EXPECT_DOUBLE_EQ(t.Para(0)->PAPX()->GetLineSpacing(), 1.15);
  TQMVFormatSettings comma;
  comma.DecimalSeparator = u',';
  t.writer->SysOptions().SetFormatSettings(comma);
  // The caption is built at each Prepare from the current options: the same item read "1.15"
  // before the separator changed.
  EXPECT_EQ(Items(*spacing)[1], "1,15");

  auto* zoom = t.Make<TQMVActionZoom>();
  EXPECT_EQ(Items(*zoom), (std::vector<std::string>{"25%", "50%", "75%", "100%", "150%", "200%"}));
  Choose(*zoom, 0);
  EXPECT_DOUBLE_EQ(t.E().Zoom(), 0.25);
  // Besides checking the command, this brings the zoom back to 1.0, the value the stale click at
  // the end of the test must leave alone.
  t.Make<TQMVActionZoom100>()->Execute();
  EXPECT_DOUBLE_EQ(t.E().Zoom(), 1.0);

  // Two popups on one list: the shared menu holds the last prepared only.
  Items(*zoom);
  Items(*underline);
  EXPECT_EQ(underline->FPop, zoom->FPop);
  EXPECT_EQ(underline->FPop->Items().Count(), 18);
  // A click from an item of an earlier filling is ignored.
  underline->Prepare();
  // Item 1 of the underline menu is kept while zoom refills the shared popup. Item 1 of the zoom
  // menu is "50%", so matching the click by position alone would set the zoom to 0.5.
  tk::TMenuItem* stale = underline->FPop->Items().Items(1);
  zoom->Prepare();
  zoom->MenuItemExecuted(stale);
  EXPECT_DOUBLE_EQ(t.E().Zoom(), 1.0);
}

TEST(ActionMenus, ShowMarkupListsTheAuthors) {
  ActionApp t;
  t.Type("abc");
  TQMVRevision& rev = t.E().MainDoc()->Revision();
  rev.AddAuthor(u"Ann");
  rev.AddAuthor(u"Bob");
  auto* markup = t.Make<TQMVActionRevShowMarkup>();
  // Collect rebuilds the authors from the text: without revisions none.
  const auto items = Items(*markup);
  for (int i = 0; i < markup->FPop->Items().Count(); ++i) EXPECT_TRUE(markup->FPop->Items().Items(i)->AutoCheck);
  // The count is read after Items has prepared the menu, so both sides reflect the same rebuilt
  // author list and not the two names added above.
  EXPECT_EQ(items.size(), static_cast<size_t>(rev.Authors().Count()));
  EXPECT_FALSE(markup->Execute());  // no command of its own
}

TEST(ActionValues, SizeAndColourCaptions) {
  ActionApp t;
  t.Type("Hello world");
  // Created without Make, so it is never loaded and stays out of the refresh set; the UpdateUI
  // inside Caret can't overwrite the caption under test.
  auto* size = new TQMVActionFontSize(&t.owner);
  size->SetActionList(t.list);
  struct Case {
    const char16_t* Caption;
    bool Sent;
    double Size;
  };
  // The rows depend on their order: Size is what FSize holds after the row, so a refused caption
  // repeats the last accepted size. "abc", "0" and "1000.5" leave 12, then "1000" is accepted, and
  // "-3" and the empty caption leave 1000.
  const Case cases[] = {{u"12", true, 12},   {u"abc", false, 12}, {u"0", false, 12},
                        {u"1000.5", false, 12}, {u"1000", true, 1000}, {u"-3", false, 1000},
                        {u"", false, 1000},  {u"8.5", true, 8.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Caption));
    // Caret clears the selections at the end of each round, so every row has to select its text
    // again.
    t.Select(0, 1, 0, 6);
    size->SetCaption(c.Caption);
    EXPECT_EQ(size->Execute(), c.Sent);
    EXPECT_DOUBLE_EQ(size->FSize, c.Size);
    t.Caret(0, 3);
    ASSERT_TRUE(CaretCHPX(t));
    if (c.Sent) {
      EXPECT_DOUBLE_EQ(CaretCHPX(t)->GetSize(), c.Size);
    }
  }
  // The comma reads as the decimal separator when the options say so.
  TQMVFormatSettings comma;
  comma.DecimalSeparator = u',';
  t.writer->SysOptions().SetFormatSettings(comma);
  // SetValue alone updates FSize; no Execute is needed for the text to be parsed.
  size->SetValue(u"10,5");
  EXPECT_DOUBLE_EQ(size->FSize, 10.5);

  auto* colour = new TQMVActionFontColor(&t.owner);
  colour->SetActionList(t.list);
  EXPECT_EQ(colour->FColor, 0xFF000000u);
  struct ColourCase {
    const char16_t* Caption;
    bool Sent;
    uint32_t Color;
  };
  // Captions are decimal and must fit 32 unsigned bits: 4278190080 is 0xFF000000 and passes, while
  // 4294967296 is one past the largest value and is refused. Zero is valid here, unlike for the
  // size, and a leading blank is not. Refused rows keep the previous colour.
  const ColourCase colours[] = {{u"255", true, 0x0000FF},           {u"Font Color", false, 0x0000FF},
                                {u"-1", false, 0x0000FF},           {u"4294967296", false, 0x0000FF},
                                {u"4278190080", true, 0xFF000000u}, {u"0", true, 0},
                                {u" 12", false, 0}};
  for (const ColourCase& c : colours) {
    SCOPED_TRACE(ToUtf8(c.Caption));
    t.Select(0, 1, 0, 6);
    colour->SetCaption(c.Caption);
    EXPECT_EQ(colour->Execute(), c.Sent);
    EXPECT_EQ(colour->FColor, c.Color);
    t.Caret(0, 3);
    if (c.Sent) {
      EXPECT_EQ(CaretCHPX(t)->GetColor(), c.Color);
    }
  }

  auto* fontName = t.Make<TQMVActionFontName>();
  t.Select(0, 1, 0, 6);
  // This action is in the refresh set, so its value is set after the selection and directly before
  // Execute; a refresh in between would replace it with the font at the caret.
  fontName->SetValue(u"Courier New");
  EXPECT_TRUE(fontName->Execute());
  t.Caret(0, 3);
  EXPECT_EQ(CaretCHPX(t)->GetFontName(), u"Courier New");
}

TEST(ActionValues, PageMenus) {
  ActionApp t;
  t.Type("Page");
  auto* margins = t.Make<TQMVActionPageMargins>();
  EXPECT_EQ(Items(*margins), (std::vector<std::string>{"Normal", "Narrow", "Moderate", "Wide"}));
  Choose(*margins, 2);
  // Fetched once and read again after the later orientation and size commands, so those must
  // change this same object.
  TQMVSEP* sep = t.E().MainDoc()->SEP();
  EXPECT_DOUBLE_EQ(sep->GetMargLeft(), 54);
  EXPECT_DOUBLE_EQ(sep->GetMargTop(), 72);
  EXPECT_DOUBLE_EQ(sep->GetMargRight(), 54);
  EXPECT_DOUBLE_EQ(sep->GetMargBottom(), 72);
  // The rulers show the new margins at once (54 pt is 1.905 cm).
  EXPECT_NEAR(t.writer->HorizRuler()->MarginStart, 1.905, 1e-9);
  // 72 pt is one inch, 2.54 cm.
  EXPECT_NEAR(t.writer->VertRuler()->MarginStart, 2.54, 1e-9);

  auto* orientation = t.Make<TQMVActionPageOrientation>();
  EXPECT_EQ(Items(*orientation), (std::vector<std::string>{"Portrait", "Landscape"}));
  Choose(*orientation, 1);
  EXPECT_TRUE(sep->GetLandscape());
  Choose(*orientation, 0);
  EXPECT_FALSE(sep->GetLandscape());

  // Must precede Items, since the page size captions spell out the measurements in the current
  // unit.
  t.writer->SysOptions().SetUnits(asoduCentimeters);
  auto* size = t.Make<TQMVActionPageSize>();
  const auto s = Items(*size);
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[0], "A4 21.00 cm x 29.70 cm");
  EXPECT_EQ(s[4].substr(0, 10), "Excecutive");
  EXPECT_EQ(s[9].substr(0, 13), "Envelope  B5 ");
  EXPECT_EQ(s[11].substr(0, 7), "ANSI B ");
  for (const auto& i : s) EXPECT_EQ(i.find("Custom"), std::string::npos);
  // 612 by 792 pt is 8.5 by 11 inches, which the rulers give as 21.59 and 27.94 cm.
  Choose(*size, 2);  // Letter
  EXPECT_DOUBLE_EQ(sep->GetPageWidth(), 612);
  EXPECT_DOUBLE_EQ(sep->GetPageHeight(), 792);
  EXPECT_NEAR(t.writer->HorizRuler()->PageLength, 21.59, 1e-9);
  EXPECT_NEAR(t.writer->VertRuler()->PageLength, 27.94, 1e-9);
}

TEST(ActionValues, ShowRulerFollowsAndSetsTheWriter) {
  ActionApp t;
  auto* ruler = t.Make<TQMVActionShowRuler>();
  EXPECT_TRUE(ruler->Checked());  // the writer starts with its rulers
  ASSERT_TRUE(ruler->Execute());
  EXPECT_FALSE(ruler->Checked());
  EXPECT_FALSE(t.writer->RulersVisible());
  // Hiding the rulers leaves no ruler object to ask for, so a pointer taken earlier must not be
  // reused.
  EXPECT_EQ(t.writer->HorizRuler(), nullptr);
  // Loaded over a writer without rulers, the action starts unchecked.
  auto* other = t.Make<TQMVActionShowRuler>();
  EXPECT_FALSE(other->Checked());
  ASSERT_TRUE(other->Execute());
  EXPECT_TRUE(t.writer->RulersVisible());
  // Unbound it does nothing.
  t.list->SetQMVWriter(nullptr);
  // Execute reports false and the writer keeps the rulers the other action has just turned on.
  EXPECT_FALSE(ruler->Execute());
  EXPECT_TRUE(t.writer->RulersVisible());
}

}  // namespace
}  // namespace qmv
