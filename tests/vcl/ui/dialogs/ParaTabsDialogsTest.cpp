// The paragraph and tab-stop forms over a three-paragraph document: what they
// show, what OK writes to the affected paragraphs and what is left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/props/QMVParaProps.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/dialogs/QMVParaTabsDialogs.h"

namespace qmv {
namespace {

// Both forms run over a fresh document whose caret is in the first paragraph, so without a
// selection only p1 is affected. With a selection, the form writes to the paragraphs it covers; p3
// is never among them. Scripts type and read texts in the display unit, while the checks read
// points from the paragraphs. Tab stops are turned into short strings by Stops, so that a table
// case can state the result for p1 and p2 in plain text. One test gives the paragraph form a
// style's property list in place of a selection.
struct ParaDoc {
  TQMVErrorManager errors;
  // Takes the address of errors, which is therefore declared before it.
  TQMVLogDocEditor ed{aldtMain, &errors, nullptr};
  TQMVLogPara *p1, *p2, *p3;
  ParaDoc() {
    p1 = ed.Paras().AppendPara(u"One");
    p2 = ed.Paras().AppendPara(u"Two");
    p3 = ed.Paras().AppendPara(u"Three");
    ed.PlaceCaret(p1, 1);
  }
  void Select(TQMVLogPara* From, TQMVLogPara* To) {
    // Leaves exactly one selection. It runs from position 1 to position 2, so it is not empty even
    // when From and To are the same paragraph.
    ed.Selections().Clear();
    TQMVLogSelection* s = ed.Selections().Add();
    s->FirstPos().Assign(From, 1);
    s->LastPos().Assign(To, 2);
  }
};

// The stops of a paragraph as "36L 72R." (alignment and leader letters).
std::string Stops(const TQMVLogPara* P) {
  // A paragraph without a list gives "none", while an empty list would give "". The cases that
  // expect "none" therefore also check that no empty list is left behind.
  const TQMVTabStops* t = P->TabStops();
  if (!t) return "none";
  std::string s;
  for (int i = 0; i < t->Count(); ++i) {
    const TQMVTabStop& k = *t->GetItems(i);
    char buf[48];
    // The alignment indexes the letters directly: 1 is L, 2 C, 3 R, 4 D and 5 N, so it must stay
    // within 0 to 5. A right stop at 36 with a dot leader becomes "36.00R.".
    std::snprintf(buf, sizeof buf, "%s%.2f%c%s", i ? " " : "", k.Position, "xLCRDN"[k.Alignment],
                  k.Leader == atslDot ? "." : k.Leader == atslHyphen ? "-" : k.Leader == atslUnderscore ? "_" : "");
    s += buf;
  }
  return s;
}

// Opens the list and closes it on item I, the way a user picks, instead of setting the index from
// code.
void Pick(tk::TComboBox* C, int I) {
  C->SetDroppedDown(true);
  C->CloseUp(I);
}

TEST(ParaPropsDialog, Table) {
  wltest::ToolkitApp t;
  struct Case {
    const char* what;
    std::function<void(ParaDoc&)> setup;
    std::function<void(TfrmQMVParaProps&)> act;
    bool ok;
    std::function<void(ParaDoc&)> check;
  } cases[] = {
      {"a first-line indent shows as such; (none) and OK zero both special indents",
       [](ParaDoc& d) { d.p1->PAPX()->SetIndentFirstLine(12); },
       [&](TfrmQMVParaProps& f) {
         // The items are 0 for (none), 1 for first line and 2 for hanging.
         EXPECT_EQ(f.cbIndentSpecial->ItemIndex(), 1);
         EXPECT_EQ(f.edIndentBy->Text(), u"12.00 pt");
         EXPECT_EQ(f.cbAlignment->ItemIndex(), 0);
         Pick(f.cbIndentSpecial, 0);
         t.drive.Click(*f.btnOk);
       },
       true,
       [](ParaDoc& d) {
         // Both are read, because the form shows two properties through one list and one edit, and
         // (none) has to clear either.
         EXPECT_EQ(d.p1->PAPX()->GetIndentFirstLine(), 0);
         EXPECT_EQ(d.p1->PAPX()->GetIndentHanging(), 0);
       }},
      {"a hanging indent shows as hanging; a negative By is 0",
       [](ParaDoc& d) { d.p1->PAPX()->SetIndentHanging(18); },
       [&](TfrmQMVParaProps& f) {
         EXPECT_EQ(f.cbIndentSpecial->ItemIndex(), 2);
         EXPECT_EQ(f.edIndentBy->Text(), u"18.00 pt");
         // "By" is a distance whose direction comes from the list beside it, so a minus has no
         // meaning and becomes 0.
         f.edIndentBy->SetText(u"-4");
         t.drive.Click(*f.btnOk);
       },
       true, [](ParaDoc& d) { EXPECT_EQ(d.p1->PAPX()->GetIndentHanging(), 0); }},
      {"a typed minus indents outwards, an empty edit is 0, spacing is never negative",
       [](ParaDoc& d) {
         d.p1->PAPX()->SetIndentRight(10);
         d.p1->PAPX()->SetSpaceBefore(6);
       },
       [&](TfrmQMVParaProps& f) {
         EXPECT_EQ(f.edIndentRight->Text(), u"10.00 pt");
         // Unlike "By" and the spacings, the left indent may be negative and is stored as -5.
         f.edIndentLeft->SetText(u"-5");
         // An emptied edit counts as a change to 0 and replaces the 10 set above.
         f.edIndentRight->SetText(u"");
         f.edSpacingBefore->SetText(u"-3 pt");
         // The unit may follow without a space, or be left out as in the indent edits.
         f.edSpacingAfter->SetText(u"4.5pt");
         t.drive.Click(*f.btnOk);
       },
       true,
       [](ParaDoc& d) {
         TQMVPAPX& p = *d.p1->PAPX();
         EXPECT_EQ(p.GetIndentLeft(), -5);
         EXPECT_EQ(p.GetIndentRight(), 0);
         EXPECT_EQ(p.GetSpaceBefore(), 0);
         EXPECT_EQ(p.GetSpaceAfter(), 4.5);
       }},
      {"the line-spacing type is shown and written with a value of its kind",
       [](ParaDoc& d) {
         d.p1->PAPX()->SetLineSpacingType(aplstMultiple);
         d.p1->PAPX()->SetLineSpacing(1.15);
       },
       [&](TfrmQMVParaProps& f) {
         // The type's enum value is the item index, so the list must keep the order of the enum.
         EXPECT_EQ(f.cbSpacingLine->ItemIndex(), static_cast<int>(aplstMultiple));
         // A multiple is a factor and not a length, so it is shown without a unit.
         EXPECT_EQ(f.edSpacingAt->Text(), u"1.15");
         Pick(f.cbSpacingLine, aplstDouble);
         // Double fixes the factor itself, which leaves nothing to type.
         EXPECT_FALSE(f.edSpacingAt->Enabled());
         Pick(f.cbSpacingLine, aplstExactly);
         EXPECT_TRUE(f.edSpacingAt->Enabled());
         // Going to an exact height puts in 12 pt; the earlier factor 1.15 would make no sense as
         // a height.
         EXPECT_EQ(f.edSpacingAt->Text(), u"12.00 pt");
         // A bare number is read in points here, giving the 14 checked below.
         f.edSpacingAt->SetText(u"14");
         t.drive.CapturePNG(f, "dialog_paragraph.png");
         t.drive.Click(*f.btnOk);
       },
       true,
       [](ParaDoc& d) {
         EXPECT_EQ(d.p1->PAPX()->GetLineSpacingType(), aplstExactly);
         EXPECT_EQ(d.p1->PAPX()->GetLineSpacing(), 14);
       }},
      {"a fixed line spacing writes its factor; no height of nothing",
       [](ParaDoc& d) {
         d.p1->PAPX()->SetLineSpacingType(aplstAtLeast);
         d.p1->PAPX()->SetLineSpacing(20);
         d.p2->PAPX()->SetLineSpacingType(aplstAtLeast);
         d.p2->PAPX()->SetLineSpacing(20);
         // p2 has the same spacing but is left out of the selection, so it shows whether the write
         // stays inside.
         d.Select(d.p1, d.p1);
       },
       [&](TfrmQMVParaProps& f) {
         EXPECT_EQ(f.edSpacingAt->Text(), u"20.00 pt");
         Pick(f.cbSpacingLine, aplst1_5Lines);
         t.drive.Click(*f.btnOk);
       },
       true,
       [](ParaDoc& d) {
         EXPECT_EQ(d.p1->PAPX()->GetLineSpacingType(), aplst1_5Lines);
         // The value has to change along with the type: the old 20 was a height in points and
         // would be a factor of 20 here.
         EXPECT_EQ(d.p1->PAPX()->GetLineSpacing(), 1.5);
         EXPECT_EQ(d.p2->PAPX()->GetLineSpacingType(), aplstAtLeast);  // outside the selection
       }},
      {"an exact spacing of 0 keeps the old one",
       [](ParaDoc& d) {
         d.p1->PAPX()->SetLineSpacingType(aplstExactly);
         d.p1->PAPX()->SetLineSpacing(16);
       },
       [&](TfrmQMVParaProps& f) {
         // A line cannot have an exact height of 0, so the entry is dropped and 16 remains.
         f.edSpacingAt->SetText(u"0");
         t.drive.Click(*f.btnOk);
       },
       true, [](ParaDoc& d) { EXPECT_EQ(d.p1->PAPX()->GetLineSpacing(), 16); }},
      {"over a selection a changed field goes to every paragraph, untouched ones stay their own",
       [](ParaDoc& d) {
         d.p1->PAPX()->SetIndentLeft(10);
         d.p2->PAPX()->SetIndentLeft(20);
         d.p3->PAPX()->SetIndentLeft(30);
         d.Select(d.p1, d.p2);
       },
       [&](TfrmQMVParaProps& f) {
         // For paragraphs that differ, the form shows the value of the first one.
         EXPECT_EQ(f.edIndentLeft->Text(), u"10.00 pt");
         Pick(f.cbAlignment, 1);
         t.drive.Click(*f.btnOk);
       },
       true,
       [](ParaDoc& d) {
         EXPECT_EQ(d.p1->PAPX()->GetAlignment(), qmptaCenter);
         EXPECT_EQ(d.p2->PAPX()->GetAlignment(), qmptaCenter);
         EXPECT_EQ(d.p3->PAPX()->GetAlignment(), qmptaLeft);
         // The edit showed 10 for both, but it was not touched, so p2 keeps its 20.
         EXPECT_EQ(d.p1->PAPX()->GetIndentLeft(), 10);
         EXPECT_EQ(d.p2->PAPX()->GetIndentLeft(), 20);
         EXPECT_EQ(d.p3->PAPX()->GetIndentLeft(), 30);
       }},
      {"Cancel writes nothing", [](ParaDoc&) {},
       [&](TfrmQMVParaProps& f) {
         f.edIndentLeft->SetText(u"40");
         Pick(f.cbAlignment, 3);
         t.drive.Click(*f.btnCancel);
       },
       false,
       [](ParaDoc& d) {
         // The setup wrote nothing, so any property written on Cancel would show up as an item.
         EXPECT_EQ(d.p1->PAPX()->Count(), 0);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ParaDoc d;
    // Has to come before Execute, as the form shows what the paragraphs hold when it opens.
    k.setup(d);
    TfrmQMVParaProps f;
    EXPECT_EQ(f.Caption, u"Paragraph");
    EXPECT_EQ(f.ClientWidth(), 461);
    t.drive.OnModal([&](tk::TComponent&) { k.act(f); });
    EXPECT_EQ(f.Execute(d.ed.Selections()), k.ok);
    k.check(d);
  }
}

TEST(ParaPropsDialog, StyleListAndCommaDecimals) {
  wltest::ToolkitApp t;
  // A property list on its own, with no parent and no document.
  TQMVPAPX style(nullptr);
  style.SetIndentLeft(12.5);
  TfrmQMVParaProps f;
  TQMVFormatSettings comma;
  comma.DecimalSeparator = u',';
  // Set before Execute, because the edits are filled with these settings and their texts are read
  // back with them.
  f.FormatSettings = comma;
  t.drive.OnModal([&](tk::TComponent&) {
    EXPECT_EQ(f.edIndentLeft->Text(), u"12,50 pt");
    EXPECT_EQ(f.edSpacingAfter->Text(), u"8,00 pt");  // the record's default
    // Read with the same comma, and without a unit: 7.25 pt.
    f.edIndentLeft->SetText(u"7,25");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(f.Execute(style));
  EXPECT_EQ(style.GetIndentLeft(), 7.25);
  // Only the changed value became an item of the style's list.
  EXPECT_EQ(style.Count(), 1);
}

struct TabsRun {
  TQMVSysOptions options;
  TQMVDOP dop;
  // The unit is the one the form displays; the default tab width is kept in points whatever the
  // unit.
  TabsRun(TQMVSysOptDistUnit Unit = asoduPoints) {
    options.SetUnits(Unit);
    dop.SetTabWidth(36);
  }
};

TEST(TabsDialog, Table) {
  wltest::ToolkitApp t;
  auto pick = [&](TfrmQMVTabs& f, int I) { t.drive.Click(*f.lbTabs, 20, f.lbTabs->ItemRect(I).Top + 3); };
  // Typing a position alone adds nothing; the stop enters the list when Set is clicked.
  auto set = [&](TfrmQMVTabs& f, const char16_t* Text) {
    f.edPosition->SetText(Text);
    t.drive.Click(*f.btnSet);
  };
  struct Case {
    const char* what;
    std::function<void(ParaDoc&, TabsRun&)> setup;
    std::function<void(TfrmQMVTabs&, ParaDoc&)> act;
    bool ok;
    // The stops expected on p1 and p2 afterwards, in the notation of Stops.
    std::string stops1, stops2;
  } cases[] = {
      {"centimetres with a decimal comma",
       [](ParaDoc&, TabsRun& r) {
         r.options.SetUnits(asoduCentimeters);
         TQMVFormatSettings comma;
         comma.DecimalSeparator = u',';
         r.options.SetFormatSettings(comma);
       },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         // The default width of 36 pt is 36 / 72 * 2.54 = 1.27 cm, written with the comma from the
         // options.
         EXPECT_EQ(f.edDefault->Text(), u"1,27 cm");
         set(f, u"2,5");
         // The text is normalised to two decimals and the unit. On OK, 2.5 / 2.54 * 72 = 70.866 pt
         // is stored, which Stops prints as 70.87.
         EXPECT_EQ(f.lbTabs->Items, (std::vector<UString>{u"2,50 cm"}));
         t.drive.Click(*f.btnOk);
       },
       true, "70.87L", "none"},
      {"a position already listed, out of range or empty adds nothing and says nothing",
       [](ParaDoc& d, TabsRun&) { d.p1->AddTabStops()->Add(36, atsaLeft, atslNone); },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         // 36.05 is close enough to count as the stop at 36; 0, -20 and 10000 lie out of range;
         // the last two hold no number.
         for (const char16_t* s : {u"36.05", u"0", u"-20", u"10000", u"", u"pt"}) set(f, s);
         EXPECT_EQ(f.lbTabs->Items.size(), 1u);
         EXPECT_EQ(t.Messages(), "");
         t.drive.Click(*f.btnOk);
       },
       true, "36.00L", "none"},
      {"two paragraphs show the stops they share; OK untouched writes nothing",
       [](ParaDoc& d, TabsRun&) {
         d.p1->AddTabStops()->Add(36, atsaLeft, atslNone);
         d.p2->AddTabStops()->Add(36, atsaLeft, atslNone);
         // AddTabStops has given p2 its list by now, so TabStops can be used to extend it.
         d.p2->TabStops()->Add(72, atsaRight, atslNone);
         d.Select(d.p1, d.p2);
       },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         // The stop at 72 belongs to p2 alone and is not shown. OK must not take it for a stop the
         // user removed.
         EXPECT_EQ(f.lbTabs->Items, (std::vector<UString>{u"36.0 pt"}));
         t.drive.Click(*f.btnOk);
       },
       true, "36.00L", "36.00L 72.00R"},
      {"a stop set over two paragraphs joins each one's own stops",
       [](ParaDoc& d, TabsRun&) {
         d.p1->AddTabStops()->Add(36, atsaLeft, atslNone);
         d.p2->AddTabStops()->Add(36, atsaLeft, atslNone);
         d.p2->TabStops()->Add(72, atsaRight, atslNone);
         d.Select(d.p1, d.p2);
       },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         set(f, u"18");
         set(f, u"100");
         // The list is ordered by position and not by entry, so 18 comes before the 36 that was
         // there first.
         EXPECT_EQ(f.lbTabs->Items, (std::vector<UString>{u"18.0 pt", u"36.0 pt", u"100.0 pt"}));
         // Only the two new stops are written. p2 keeps its right stop at 72, which the form never
         // showed, and 100 goes in after it.
         t.drive.Click(*f.btnOk);
       },
       true, "18.00L 36.00L 100.00L", "18.00L 36.00L 72.00R 100.00L"},
      {"choosing a stop shows it; the radio items change it",
       [](ParaDoc& d, TabsRun&) {
         d.p1->AddTabStops()->Add(36, atsaLeft, atslNone);
         d.p1->TabStops()->Add(90, atsaDecimal, atslHyphen);
       },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         pick(f, 1);
         EXPECT_EQ(f.edPosition->Text(), u"90.0 pt");
         // The radio items start at 0 while the alignments start at 1, so decimal, 4 in the
         // letters of Stops, is item 3.
         EXPECT_EQ(f.rgAlignment->ItemIndex(), 3);
         EXPECT_EQ(f.rgLeader->ItemIndex(), 2);
         pick(f, 0);
         // The click changes the chosen stop at once, without Set. Item 2 is right and leader item
         // 1 is the dot, giving "36.00R.".
         t.drive.Click(*f.rgAlignment->Buttons(2));
         t.drive.Click(*f.rgLeader->Buttons(1));
         // The list text shows the position only, so it stays the same after the change.
         EXPECT_EQ(f.lbTabs->Items[0], u"36.0 pt");
         t.drive.CapturePNG(f, "dialog_tabs.png");
         t.drive.Click(*f.btnOk);
       },
       true, "36.00R. 90.00D-", "none"},
      {"a new stop takes the chosen alignment and leader; Bar is kept as the number stop",
       [](ParaDoc&, TabsRun&) {},
       [&](TfrmQMVTabs& f, ParaDoc&) {
         // No stop is chosen yet, so these clicks only prepare what the next Set will use: item 4
         // gives N and leader item 3 the underscore.
         t.drive.Click(*f.rgAlignment->Buttons(4));
         t.drive.Click(*f.rgLeader->Buttons(3));
         set(f, u"50");
         t.drive.Click(*f.btnOk);
       },
       true, "50.00N_", "none"},
      {"Clear takes the chosen stop, Clear All the rest, and OK removes them",
       [](ParaDoc& d, TabsRun&) {
         d.p1->AddTabStops()->Add({20, 40, 60});
         d.p2->AddTabStops()->Add({20, 40, 60});
         d.Select(d.p1, d.p2);
       },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         pick(f, 1);
         // Row 1 is the stop at 40; the other two stay.
         t.drive.Click(*f.btnClear);
         EXPECT_EQ(f.lbTabs->Items, (std::vector<UString>{u"20.0 pt", u"60.0 pt"}));
         // Fills the position edit, so that the check below can show Clear All emptying it.
         pick(f, 0);
         t.drive.Click(*f.btnClearAll);
         EXPECT_TRUE(f.lbTabs->Items.empty());
         EXPECT_EQ(f.edPosition->Text(), u"");
         // The removals reach both paragraphs, and "none" shows that their lists are gone and not
         // merely empty.
         t.drive.Click(*f.btnOk);
       },
       true, "none", "none"},
      {"Cancel writes nothing",
       [](ParaDoc& d, TabsRun&) { d.p1->AddTabStops()->Add({20}); },
       [&](TfrmQMVTabs& f, ParaDoc&) {
         // Both a removal and an addition are pending when Cancel is clicked, and the stop at 20
         // must outlive them.
         t.drive.Click(*f.btnClearAll);
         set(f, u"30");
         t.drive.Click(*f.btnCancel);
       },
       false, "20.00L", "none"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ParaDoc d;
    TabsRun r;
    // Before Execute, which reads the unit, the default width and the shared stops from here.
    k.setup(d, r);
    TfrmQMVTabs f;
    EXPECT_EQ(f.Caption, u"Tabs");
    EXPECT_EQ(f.ClientHeight(), 399);
    t.drive.OnModal([&](tk::TComponent&) { k.act(f, d); });
    EXPECT_EQ(f.Execute(r.options, r.dop, d.ed.Selections()), k.ok);
    EXPECT_EQ(Stops(d.p1), k.stops1);
    EXPECT_EQ(Stops(d.p2), k.stops2);
    // The third paragraph is never selected, so a stop on it would mean a write outside the
    // selection.
    EXPECT_EQ(Stops(d.p3), "none");
    // No case edits the default width, so it must still be 36, also where it was shown in
    // centimetres.
    EXPECT_EQ(r.dop.GetTabWidth(), 36);
  }
}

TEST(TabsDialog, ChangedDefaultWidthIsWritten) {
  wltest::ToolkitApp t;
  ParaDoc d;
  TabsRun r;
  TfrmQMVTabs f;
  t.drive.OnModal([&](tk::TComponent&) {
    EXPECT_EQ(f.edDefault->Text(), u"36.0 pt");
    // This edit belongs to the document settings and not to a paragraph, so OK has to write it to
    // dop.
    f.edDefault->SetText(u"24 pt");
    t.drive.Click(*f.btnOk);
  });
  EXPECT_TRUE(f.Execute(r.options, r.dop, d.ed.Selections()));
  EXPECT_EQ(r.dop.GetTabWidth(), 24);
  // A new default width must not give the paragraph a tab list of its own.
  EXPECT_EQ(Stops(d.p1), "none");
}

}  // namespace
}  // namespace qmv
