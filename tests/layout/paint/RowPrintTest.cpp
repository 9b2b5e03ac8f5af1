// Row printing on the recording surface: placement, layers, selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVFields.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/paint/QMVRowPrint.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;
using Lines = std::vector<std::string>;

namespace {

struct RowDoc : wltest::LayoutDoc {
  TQMVGDIRecorder g;
  TQMVTextPrint tp{&g, &dop, nullptr};
  RowDoc() { g.LogQueries = false; }
  Lines Print(TQMVLogPara* p, double X, double Width, const TQMVLogSelections* S = nullptr) {
    Lay(p, Width);
    tp._BeginPrinting(S, &MasterCHP());
    g.ClearLog();
    tp.PrintRow(nullptr, nullptr, p->Rows().First(), X, 100, Width, 0);
    return g.LogOf("TextOutF,RectangleF,SetPaintColor");
  }
};

// A 40-pixel row in 300 pixels at X = 50, placed by alignment and direction.
TEST(RowPrint, AlignmentPlacesTheRow) {
  struct Case {
    TQMVPapTextAlign Align;
    bool RTL;
    const char* Expected;
  } cases[] = {{qmptaLeft, false, "TextOutF(50,100,\"abcde\")"},
               {qmptaCenter, false, "TextOutF(180,100,\"abcde\")"},
               {qmptaRight, false, "TextOutF(310,100,\"abcde\")"},
               {qmptaLeft, true, "TextOutF(310,100,\"abcde\")"},
               {qmptaRight, true, "TextOutF(50,100,\"abcde\")"}};
  for (const Case& c : cases) {
    RowDoc d;
    TQMVLogPara* p = d.Para("abcde");
    p->AddPAPX()->SetAlignment(c.Align);
    p->PAPX()->RTL = c.RTL;
    EXPECT_EQ(d.Print(p, 50, 300), (Lines{c.Expected})) << c.Align << c.RTL;
  }
}

// A right-to-left paragraph shows its runs from right to left; runs of
// left-to-right text among them keep their reading order (16 pixels each,
// the row right-aligned at 270).
TEST(RowPrint, RightToLeftParagraphShowsItsRunsFromTheRight) {
  RowDoc d;
  TQMVLogPara* p = d.Para("\u05d0\u05d1|*\u05d2\u05d3|ef|*gh|\u05d4\u05d5");
  p->AddPAPX()->RTL = true;
  Lines log = d.Print(p, 50, 300);
  std::vector<std::string> xs;
  for (const std::string& l : log) xs.push_back(l.substr(0, l.find(',')));
  EXPECT_EQ(xs, (Lines{"TextOutF(334", "TextOutF(318", "TextOutF(286", "TextOutF(302", "TextOutF(270"}));
}

// A selection from inside the first run past the paragraph's end: the band
// runs from the selection start to the end plus the paragraph mark.
TEST(RowPrint, SelectionBandReachesThePilcrow) {
  RowDoc d;
  TQMVLogPara* p = d.Para("abcd|*ef");
  TQMVLogPara* q = d.Para("next");
  TQMVLogSelections sel;
  sel.Add(p, 3, q, 2);
  Lines log = d.Print(p, 0, 400, &sel);
  EXPECT_EQ(log, (Lines{"SetPaintColor(0x80BFFF)", "RectangleF(16,89.19999980926514,32,101.20000004768372)", "TextOutF(0,100,\"abcd\")",
                        "SetPaintColor(0x80BFFF)", "RectangleF(32,89.19999980926514,56,101.20000004768372)", "TextOutF(32,100,\"ef\")"}));
}

TEST(RowPrint, CollapsedSelectionPaintsNothing) {
  RowDoc d;
  TQMVLogPara* p = d.Para("abcd");
  TQMVLogSelections sel;
  sel.Add(p, 3, p, 3);
  EXPECT_EQ(d.Print(p, 0, 400, &sel), (Lines{"TextOutF(0,100,\"abcd\")"}));
}

// Editable runs of a protected document get the band with its brackets.
TEST(RowPrint, ProtectedDocumentMarksEditableRuns) {
  RowDoc d;
  TQMVLogPara* p = d.Para("ab");
  p->Runs().Items(0)->SetReadOnly(false);
  d.Enforce(true);
  Lines log = d.Print(p, 0, 400);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "SetPaintColor(0xFFFED5)");
  EXPECT_EQ(log[1], "RectangleF(0,89.19999980926514,16,101.20000004768372)");
  EXPECT_EQ(log[2], "SetPaintColor(0xA4A000)");
  EXPECT_EQ(log.back(), "TextOutF(0,100,\"ab\")") << log.size();
}

// Every row ends with the justification cleared, even an empty one.
TEST(RowPrint, JustificationIsClearedAfterEveryRow) {
  RowDoc d;
  TQMVLogPara* p = d.Para("ab");
  d.Lay(p, 400);
  TQMVPhyRow empty;
  d.tp._BeginPrinting(nullptr, &d.MasterCHP());
  d.g.ClearLog();
  d.tp.PrintRow(nullptr, nullptr, &empty, 0, 100, 400, 0);
  EXPECT_EQ(d.g.Log(), (Lines{"SetTextJustificationF(0,0)"}));
}

// A tab with a dot leader to a 72 pt stop (96 px) after "ab".
TEST(RowPrint, TabLeaderFillsToTheStop) {
  RowDoc d;
  TQMVLogPara* p = d.Para("ab|T|cd");
  TQMVTabStops* tabs = p->AddPAPX()->AddTabStops();
  tabs->Add(72, atsaLeft, atslDot);
  Lines log = d.Print(p, 0, 400);
  EXPECT_EQ(log, (Lines{"TextOutF(0,100,\"ab\")", "TextOutF(16,100,\"..........\")", "TextOutF(96,100,\"cd\")"}));
}

// What a run shows on screen and on paper: hidden text is never drawn and
// takes no room; small capitals draw lower-case letters as capitals at four
// fifths of the size (the text keeps its letters); field shading is an aid
// on screen only, never printed, exported or rendered for output.
TEST(RowPrint, RunsAsTheyAreDrawn) {
  enum Kind { Hidden, SmallCaps, Field };
  struct Case {
    const char* name;
    Kind kind;
    bool printing;
    Lines expected;
  } cases[] = {
      {"hidden run", Hidden, false, {"TextOutF(0,100,\"ab\")", "TextOutF(16,100,\"cd\")"}},
      // "yz" as capitals of 6.4 px: "cd" follows at 24 + 12.8.
      {"small capitals", SmallCaps, false,
       {"TextOutF(0,100,\"ab\")", "TextOutF(16,100,\"X\")", "TextOutF(24,100,\"YZ\")",
        "TextOutF(36.800000000000004,100,\"cd\")"}},
      {"field on screen", Field, false,
       {"TextOutF(0,100,\"ab\")", "SetPaintColor(0xAFAFAF)", "RectangleF(16,89.19999980926514,24,101.20000004768372)",
        "TextOutF(16,100,\"7\")", "TextOutF(24,100,\"cd\")"}},
      {"field printed", Field, true, {"TextOutF(0,100,\"ab\")", "TextOutF(16,100,\"7\")", "TextOutF(24,100,\"cd\")"}},
  };
  for (const Case& c : cases) {
    RowDoc d;
    TQMVLogPara* p = d.Para("ab");
    TQMVCHPX props(&d.MasterCHP());
    if (c.kind == Hidden) props.SetHidden(true);
    if (c.kind == SmallCaps) props.SetSmallCaps(true);
    if (c.kind == Field)
      p->Runs().AddSimpleField(nullptr, new TQMVSimpleField(u"AUTHOR", asftAuthor), true)->SetRawText(u"7");
    else
      p->Runs().Add(&props)->SetRawText(c.kind == Hidden ? u"hidden" : u"Xyz");
    wltest::AddText(p->Runs(), "cd");
    if (c.printing) d.g.BeginPrint(nullptr);
    d.Lay(p, 400);
    d.tp._BeginPrinting(nullptr, &d.MasterCHP());
    d.g.ClearLog();
    d.tp.PrintRow(nullptr, nullptr, p->Rows().First(), 0, 100, 400, 0);
    if (c.kind == SmallCaps) {
      // The capitals of lower-case letters are drawn at the reduced size.
      const Lines fonts = d.g.LogOf("TextOutF,SetFont");
      const auto yz = std::find(fonts.begin(), fonts.end(), "TextOutF(24,100,\"YZ\")");
      ASSERT_NE(yz, fonts.begin()) << c.name;
      EXPECT_EQ((yz - 1)->rfind("SetFont(\"Arial\",9.6", 0), 0u) << *(yz - 1);
    }
    Lines log = d.g.LogOf(c.kind == SmallCaps ? "TextOutF" : "TextOutF,RectangleF,SetPaintColor");
    EXPECT_EQ(log, c.expected) << c.name;
    if (c.kind == Hidden) {
      EXPECT_EQ(p->Rows().First()->Width(), 32) << c.name;
    }
  }
}

}  // namespace
