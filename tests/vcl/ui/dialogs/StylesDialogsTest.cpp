// The style-properties and styles forms over a document's style table:
// naming, the nested paragraph and font dialogs, what is listed, and using
// a paragraph or a character style.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/dialogs/QMVFontDialog.h"
#include "vcl/ui/dialogs/QMVParaTabsDialogs.h"
#include "vcl/ui/dialogs/QMVStylesDialogs.h"

namespace qmv {
namespace {

// Drives the style-properties and styles forms over a small document that each test builds for
// itself: three paragraphs, and a table of paragraph, character, table and numbering styles, one
// of them hidden. The forms open further dialogs, so a callback queues a second one with OnModal
// before the click that opens the inner dialog, and that click returns when the inner one closes.
// After Execute has returned, the tests look for the outcome in the style table and in the
// properties of the paragraphs and runs.
struct StyleDoc {
  TQMVErrorManager errors;
  TQMVLogDocEditor ed{aldtMain, &errors, nullptr};
  TQMVLogPara *p1, *p2, *p3;
  TQMVParaStyle* heading;
  TQMVCharStyle* strong;
  StyleDoc() {
    p1 = ed.Paras().AppendPara(u"One");
    p2 = ed.Paras().AppendPara(u"Two");
    p3 = ed.Paras().AppendPara(u"Three");
    ed.PlaceCaret(p1, 1);
    TQMVStyles& s = *ed.Styles();
    heading = s.AddPara(u"Heading 1");
    heading->GetPAPX()->SetSpaceBefore(12);
    strong = s.AddChar(u"Strong");
    strong->GetCHPX()->SetBold(true);
    s.AddTable(u"Grid");
    s.AddNumbering(u"Bullets");
    s.AddPara(u"Secret")->SetHidden(true);
  }
  // Replaces the selection. It runs from the first character of From to just before the second of
  // To, so the last paragraph is covered in part only: with p2 twice, just the "T" of "Two".
  void Select(TQMVLogPara* From, TQMVLogPara* To) {
    ed.Selections().Clear();
    TQMVLogSelection* s = ed.Selections().Add();
    s->FirstPos().Assign(From, 1);
    s->LastPos().Assign(To, 2);
  }
};

TEST(StylePropsDialog, EditAnExistingStyleThroughTheParagraphDialog) {
  wltest::ToolkitApp t;
  StyleDoc d;
  TfrmQMVStyleProps f;
  t.drive.OnModal([&](tk::TComponent&) {
    EXPECT_FALSE(f.edName->Enabled());
    EXPECT_TRUE(f.btnPara->Enabled());
    EXPECT_TRUE(f.btnChar->Enabled());
    ASSERT_FALSE(f.memProps->Lines.empty());
    EXPECT_EQ(f.memProps->Lines[0], u"PARAGRAPH PROPERTIES");
    t.drive.OnModal([&](tk::TComponent& M) {
      // The cast to a reference throws if another kind of dialog opened, so a wrong one cannot
      // pass unnoticed.
      auto& para = dynamic_cast<TfrmQMVParaProps&>(M);
      EXPECT_EQ(para.edSpacingBefore->Text(), u"12.00 pt");
      // A number without a unit is read as points: "18" gives the space of 18 checked at the end.
      para.edSpacingBefore->SetText(u"18");
      t.drive.Click(*para.btnOk);
    });
    t.drive.Click(*f.btnPara);
    t.drive.OnModal([&](tk::TComponent& M) {
      auto& font = dynamic_cast<TfrmSelectFont&>(M);
      t.drive.Click(*font.cbItalic);
      t.drive.Click(*font.btnOk);
    });
    t.drive.Click(*f.btnChar);
    bool character = false;
    // The place of this heading among the lines is left open, so all of them are searched; it is
    // due once the font dialog has set italic.
    for (const UString& l : f.memProps->Lines) character = character || l == u"CHARACTER PROPERTIES";
    EXPECT_TRUE(character);
    t.drive.CapturePNG(f, "dialog_edit_style.png");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(f.Execute(*d.heading, true));
  EXPECT_EQ(d.heading->GetName(), u"Heading 1");
  EXPECT_EQ(d.heading->GetPAPX()->GetSpaceBefore(), 18);
  EXPECT_TRUE(d.heading->GetCHPX()->GetItalic());
  EXPECT_EQ(t.Messages(), "");
}

TEST(StylePropsDialog, ANewNameMustBeGivenAndUnique) {
  wltest::ToolkitApp t;
  StyleDoc d;
  // The table given here is the only link to the existing names, as Execute gets just the style.
  TQMVParaStyle made(d.ed.Styles());
  TfrmQMVStyleProps f;
  t.drive.OnModal([&](tk::TComponent&) {
    EXPECT_TRUE(f.edName->Enabled());
    t.drive.Click(*f.btnOk);
    EXPECT_TRUE(f.Visible());
    // Differs from "Heading 1" only in letter case and is still refused.
    f.edName->SetText(u"heading 1");
    t.drive.Click(*f.btnOk);
    EXPECT_TRUE(f.Visible());
    // The spaces at both ends are cut off: the name becomes "Quote".
    f.edName->SetText(u" Quote ");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(f.Execute(made, false));
  EXPECT_EQ(made.GetName(), u"Quote");
  EXPECT_EQ(t.Messages(), "Name is missing|There is already a style with name heading 1");
}

TEST(StylesDialog, ListsParagraphAndCharacterStylesOnly) {
  wltest::ToolkitApp t;
  StyleDoc d;
  TfrmQMVStyles f;
  t.drive.OnModal([&](tk::TComponent&) {
    std::vector<UString> names;
    for (TQMVStyle* s : f.Listed()) names.push_back(s->GetName());
    // Listed() and the list box rows run in step, which IndexOf relies on when it gives a row
    // number.
    EXPECT_EQ(f.lbStyles->Items, names);
    for (const UString& n : names) {
      EXPECT_NE(n, u"Grid");
      EXPECT_NE(n, u"Bullets");
      EXPECT_NE(n, u"Secret");
    }
    EXPECT_NE(std::find(names.begin(), names.end(), u"Heading 1"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), u"Strong"), names.end());
    EXPECT_FALSE(f.btnUse->Enabled());
    EXPECT_FALSE(f.btnEdit->Enabled());
    t.drive.Click(*f.lbStyles, 20, f.lbStyles->ItemRect(0).Top + 3);
    EXPECT_TRUE(f.btnUse->Enabled());
    t.drive.CapturePNG(f, "dialog_styles.png");
    t.drive.Click(*f.btnClose);
  });
  EXPECT_FALSE(f.Execute(*d.ed.Styles(), d.ed.Selections()));
  EXPECT_EQ(d.p1->PAPX()->GetStyle(), nullptr);
}

// Finds the list row of a style by its address, not its name. Returns -1 when it is not listed, so
// a caller must check before asking for the row's rectangle.
int IndexOf(const TfrmQMVStyles& F, const TQMVStyle* S) {
  for (size_t i = 0; i < F.Listed().size(); ++i)
    if (F.Listed()[i] == S) return static_cast<int>(i);
  return -1;
}

TEST(StylesDialog, UseAParagraphStyleOnTheSelectedParagraphs) {
  wltest::ToolkitApp t;
  StyleDoc d;
  d.Select(d.p1, d.p2);
  TfrmQMVStyles f;
  t.drive.OnModal([&](tk::TComponent&) {
    const int i = IndexOf(f, d.heading);
    ASSERT_GE(i, 0);
    t.drive.Click(*f.lbStyles, 20, f.lbStyles->ItemRect(i).Top + 3);
    t.drive.Click(*f.btnUse);
  });
  EXPECT_TRUE(f.Execute(*d.ed.Styles(), d.ed.Selections()));
  EXPECT_EQ(d.p1->PAPX()->GetStyle(), d.heading);
  EXPECT_EQ(d.p2->PAPX()->GetStyle(), d.heading);
  EXPECT_EQ(d.p3->PAPX()->GetStyle(), nullptr);
}

TEST(StylesDialog, UseACharacterStyleOnTheSelection) {
  wltest::ToolkitApp t;
  StyleDoc d;
  d.Select(d.p2, d.p2);
  TfrmQMVStyles f;
  t.drive.OnModal([&](tk::TComponent&) {
    const int i = IndexOf(f, d.strong);
    ASSERT_GE(i, 0);
    t.drive.Click(*f.lbStyles, 20, f.lbStyles->ItemRect(i).Top + 3);
    t.drive.Click(*f.btnUse);
  });
  EXPECT_TRUE(f.Execute(*d.ed.Styles(), d.ed.Selections()));
  // A character style sits on runs, and the selection may split the paragraph into several, so one
  // run with the style is enough; a run without character properties is skipped.
  bool styled = false;
  for (int i = 0; i < d.p2->Runs().Count(); ++i)
    if (TQMVCHPX* c = d.p2->Runs().GetItems(i)->CHPX()) styled = styled || c->GetStyle() == d.strong;
  EXPECT_TRUE(styled);
  EXPECT_EQ(d.p2->PAPX()->GetStyle(), nullptr);
  for (int i = 0; i < d.p1->Runs().Count(); ++i) {
    if (TQMVCHPX* c = d.p1->Runs().GetItems(i)->CHPX()) {
      EXPECT_NE(c->GetStyle(), d.strong);
    }
  }
}

TEST(StylesDialog, NewMakesAParagraphStyleWithTheEditedProperties) {
  wltest::ToolkitApp t;
  StyleDoc d;
  const int before = d.ed.Styles()->Count();
  TfrmQMVStyles f;
  t.drive.OnModal([&](tk::TComponent&) {
    t.drive.OnModal([&](tk::TComponent& M) {
      auto& props = dynamic_cast<TfrmQMVStyleProps&>(M);
      props.edName->SetText(u"Quote");
      // Third level: the paragraph dialog opened from the properties form, itself opened from the
      // styles form.
      t.drive.OnModal([&](tk::TComponent& P) {
        auto& para = dynamic_cast<TfrmQMVParaProps&>(P);
        para.edIndentLeft->SetText(u"36");
        t.drive.Click(*para.btnOk);
      });
      t.drive.Click(*props.btnPara);
      t.drive.Click(*props.btnOk);
    });
    t.drive.Click(*f.btnNew);
    // The open list takes the new style at its end at once.
    EXPECT_EQ(f.lbStyles->Items.back(), u"Quote");
    t.drive.Click(*f.btnClose);
  });
  // False only means that no style was used; the new one stays in the table although the form was
  // closed.
  EXPECT_FALSE(f.Execute(*d.ed.Styles(), d.ed.Selections()));
  EXPECT_EQ(d.ed.Styles()->Count(), before + 1);
  TQMVStyle* q = d.ed.Styles()->FindByName(u"Quote", astPara);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetPAPX()->GetIndentLeft(), 36);
}

}  // namespace
}  // namespace qmv
