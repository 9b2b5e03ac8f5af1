// The paragraph list's text, range formatting, toggles, tidying, finders,
// positions and table-of-contents entries, with tables among the items.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVStringList.h"
#include "tests/document/ListFixture.h"

namespace {

using namespace qmv;
using namespace wltest;

// The index counts tables as items too: in "x/[c]/y" the second paragraph is P(D, 2), not P(D, 1).
TQMVLogPara* P(ParaDoc& D, int I) { return D.paras.GetParas(I); }

// --- whole-list text ---

struct TextCase {
  const char* Name;
  const char* Script;
  bool Pilcrow;  // on the last item
  const char* Plain;
  const char* File;
};

// Plain text puts \r\n between items and adds one after the last only for a pilcrow; file text
// ends each paragraph with \r\n. In file text a table opens with \r\n, each cell is a tab, its
// text and \r\n, and each row closes with another \r\n. Backslashes are doubled because the
// results are compared after Esc.
const TextCase kTextCases[] = {
    {"two paragraphs", "a/b", false, "a\\r\\nb", "a\\r\\nb\\r\\n"},
    {"pilcrow on the last", "a/b", true, "a\\r\\nb\\r\\n", "a\\r\\nb\\r\\n"},
    {"tab and break", "a|T|b|B", false, "ab\\r\\n", "a\\tb\\r\\n\\r\\n"},
    // A table gives its cells' text instead of failing.
    {"table between", "x/[c1,c2;c3,c4]/y", false, "x\\r\\nc1\\tc2\\r\\nc3\\tc4\\r\\ny",
     "x\\r\\n\\r\\n\\tc1\\r\\n\\tc2\\r\\n\\r\\n\\tc3\\r\\n\\tc4\\r\\n\\r\\ny\\r\\n"},
    {"table last", "x/[c]", true, "x\\r\\nc", "x\\r\\n\\r\\n\\tc\\r\\n\\r\\n"},
    {"empty list", "", false, "", ""},
};

TEST(LogParasText, PlainAndFileText) {
  for (const TextCase& C : kTextCases) {
    SCOPED_TRACE(C.Name);
    ParaDoc D;
    if (*C.Script) BuildList(D, C.Script);
    // The IsPara test matters for "table last": its flag is set but its last item is a table, so
    // no pilcrow is set. For the empty list the false flag stops the condition before index -1 is
    // used.
    if (C.Pilcrow && D.paras.IsPara(D.paras.Count() - 1)) P(D, D.paras.Count() - 1)->SetPilcrow(true);
    EXPECT_EQ(Esc(D.paras.GetPlainText()), C.Plain);
    EXPECT_EQ(Esc(D.paras.GetFileText()), C.File);
  }
}

struct FileTextCase {
  const char* Name;
  const char16_t* Text;
  const char* Paras;  // run shapes of the paragraphs joined by '/'
};

// Each line end starts a new paragraph, so text ending in \r\n leaves an empty one behind:
// "a\r\nb\r\n" gives three paragraphs, written "a/b/". \r\n counts as one line end, while \n\r
// counts as two.
const FileTextCase kFileTextCases[] = {
    {"CR LF after each", u"a\r\nb\r\n", "a/b/"},
    {"empty", u"", ""},
    {"tab", u"a\tb", "a|T|b"},
    {"tab first", u"\tb", "T|b"},
    {"lone CR", u"a\rb", "a/b"},
    // Text with Unix line ends keeps its lines.
    {"lone LF", u"a\nb", "a/b"},
    {"LF CR is two line ends", u"a\n\rb", "a//b"},
    {"empty lines", u"\r\n\r\n", "//"},
    {"control characters dropped", u"a\x01\x1f" u"b", "ab"},
};

TEST(LogParasText, SetFileText) {
  for (const FileTextCase& C : kFileTextCases) {
    SCOPED_TRACE(C.Name);
    ParaDoc D;
    // Old content must be gone afterwards; if the call appended instead, "old" would show up in
    // the shape.
    D.Para("old");
    D.paras.SetFileText(C.Text);
    std::string got;
    for (int I = 0; I < D.paras.Count(); ++I) {
      if (I) got += '/';
      got += Shape(P(D, I)->Runs());
      // The shape of a paragraph with one empty run is an empty string, so a missing run would not
      // show in the joined result and is checked here.
      EXPECT_GE(P(D, I)->Count(), 1) << "paragraph " << I << " has no run";
    }
    EXPECT_EQ(got, C.Paras);
  }
}

TEST(LogParasText, FileTextRoundTripAddsOneEmptyParagraph) {
  ParaDoc D;
  BuildList(D, "a|T|b/c");
  const UString T = D.paras.GetFileText();
  D.paras.SetFileText(T);
  ASSERT_EQ(D.paras.Count(), 3);
  // The text read back ends in \r\n, which opens a third, empty paragraph. Writing it out again
  // therefore gives one \r\n more than the first time, so the two texts are not equal.
  EXPECT_EQ(Esc(D.paras.GetFileText()), "a\\tb\\r\\nc\\r\\n\\r\\n");
}

TEST(LogParasText, SetPlainTextKeepsLineBreaksInOneRun) {
  ParaDoc D;
  BuildList(D, "x/[a]/y");
  // All three items, the table included, give way to a single paragraph. Unlike SetFileText, the
  // \r\n does not split the text but stays inside the run.
  D.paras.SetPlainText(u"a\r\nb");
  ASSERT_EQ(D.paras.Count(), 1);
  ASSERT_EQ(P(D, 0)->Count(), 1);
  EXPECT_EQ(P(D, 0)->CRFirst()->RawText(), u"a\r\nb");
}

TEST(LogParasText, StringsHasTextAndLength) {
  ParaDoc D;
  BuildList(D, "ab/[cell]/cde");
  TStringList L;
  // GetStrings adds to the list it is given without clearing it, so "kept" stays at index 0 and
  // the paragraphs follow from index 1. The table adds no string.
  L.Add(u"kept");
  D.paras.GetStrings(L);
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L[1], u"ab");
  EXPECT_EQ(L[2], u"cde");
  EXPECT_EQ(D.paras.TextLength(), 5);  // the table is not counted

  // SetStrings replaces the items with one paragraph per string: three strings give three
  // paragraphs, and the table is gone.
  D.paras.SetStrings(L);
  EXPECT_EQ(D.paras.Count(), 3);
  EXPECT_EQ(Esc(D.paras.GetPlainText()), "kept\\r\\nab\\r\\ncde");

  struct {
    const char* Script;
    // A table makes the result true even when its cell is empty, whereas a paragraph holding just
    // a tab counts as having no text.
    bool HasText;
  } kHas[] = {{"~", false}, {"~/[]", true}, {"~/a", true}, {"T", false}};
  for (const auto& C : kHas) {
    ParaDoc E;
    BuildList(E, C.Script);
    EXPECT_EQ(E.paras.HasText(), C.HasText) << C.Script;
  }
}

// --- range formatting ---

struct RangeCase {
  const char* Name;
  const char* Script;
  // Positions are 1-based and the second one is exclusive: 2 to 5 in "abcdef" covers "bcd", and 7
  // is the end of that paragraph. Para1 and Para2 are item indexes, so a table between them takes
  // up a number.
  int Para1, Pos1, Para2, Pos2;
  bool Uncond;
  const char* Result;  // PShape of each paragraph item joined by '/', a table as its cells' shapes in []
};

std::string ListShape(ParaDoc& D) {
  std::string s;
  for (int I = 0; I < D.paras.Count(); ++I) {
    if (I) s += '/';
    if (D.paras.IsPara(I)) {
      s += PShape(*P(D, I));
      continue;
    }
    s += '[';
    // Cells are joined by commas without marking where a row ends. Each cell is shown by its item
    // 0, which must be a paragraph.
    TQMVLogParas::ForEachCellList(*D.paras.Items(I), [&](TQMVLogParas& L) {
      if (s.back() != '[') s += ',';
      s += PShape(*L.GetParas(0));
    });
    s += ']';
  }
  return s;
}

// In "across, partial ends" the range runs from 2 in "abc" to 3 in "def", so "bc" and "de" turn
// bold. An empty bold run is left at the end of the first paragraph and at the start of the
// second. The unconditional variant leaves no such runs.
const RangeCase kRangeCases[] = {
    {"inside one", "abcdef", 0, 2, 0, 5, false, "a|*bcd|ef"},
    {"whole paragraph", "abcdef", 0, 1, 0, 7, false, "*abcdef"},
    // The paragraph operations leave empty runs with the new properties at
    // the cut ends, where typing picks them up.
    {"across, partial ends", "abc/def", 0, 2, 1, 3, false, "a|*bc|*/*|*de|f"},
    {"across, whole ends", "abc/def", 0, 1, 1, 4, false, "*abc/*def"},
    {"across a table", "ab/[c,d]/ef", 0, 2, 2, 2, false, "a|*b|*/[*c,*d]/*|*e|f"},
    // Replacing covers the same characters as merging.
    {"uncond inside one", "abcdef", 0, 2, 0, 5, true, "a|*bcd|ef"},
    {"uncond first character", "abc", 0, 1, 0, 2, true, "*a|bc"},
    {"uncond across a table", "ab/[c]/ef", 0, 2, 2, 2, true, "a|*b/[*c]/*e|f"},
};

TEST(LogParasFormat, Ranges) {
  for (const RangeCase& C : kRangeCases) {
    SCOPED_TRACE(C.Name);
    ParaDoc D;
    BuildList(D, C.Script);
    auto B = D.Bold();
    TQMVLogPos A(P(D, C.Para1), C.Pos1), Z(P(D, C.Para2), C.Pos2);
    if (C.Uncond)
      D.paras.FormatRangeUncond(B.get(), A, Z);
    else
      D.paras.FormatRange(B.get(), A, Z);
    EXPECT_EQ(ListShape(D), C.Result);
  }
}

TEST(LogParasFormat, FormatRangeAtEndAppendsRunForTyping) {
  ParaDoc D;
  TQMVLogPara* Q = D.Para("ab|cd");
  // Italic on the last run lets the test tell inherited properties from the bold that is passed
  // in.
  Q->CRLast()->AddCHPX()->SetItalic(true);
  auto B = D.Bold();
  TQMVLogPos End(Q, Q->EndOfParaPos());
  // An empty range at the paragraph end has no characters to format, so an empty run is appended
  // to carry the properties. The passed list is changed on the way: it also picks up italic, which
  // matters to a caller that reuses it.
  D.paras.FormatRange(B.get(), End, End);
  ASSERT_EQ(Q->Count(), 3);
  EXPECT_EQ(Shape(Q->Runs()), "ab|cd|");
  EXPECT_FALSE(Q->GetItems(1)->CHPX()->GetBold());  // existing runs unchanged
  EXPECT_TRUE(Q->CRLast()->CHPX()->GetBold());
  EXPECT_TRUE(Q->CRLast()->CHPX()->GetItalic());
  EXPECT_TRUE(B->GetItalic());  // the caller's list took the last run's properties
}

TEST(LogParasFormat, PositionsOutsideTheListAreRefused) {
  ParaDoc D;
  BuildList(D, "ab/[c]");
  // This paragraph belongs to the cell's own list. Being nested inside a table of D.paras does not
  // make it a valid end for a range in D.paras.
  TQMVLogPara* InCell = CellAt(D.paras, 1, 0, 0)->Paras().GetParas(0);
  auto B = D.Bold();
  try {
    D.paras.FormatRange(B.get(), TQMVLogPos(P(D, 0), 1), TQMVLogPos(InCell, 1));
    FAIL() << "no error";
  } catch (const EQMVError& E) {
    EXPECT_STREQ(E.what(), "Position is not in this list");
  }
}

TEST(LogParasFormat, ToggleFollowsTheFirstCharacter) {
  struct {
    const char* Script;
    TQMVChpId Id;
    const char* Result;
  } kCases[] = {
      {"*ab|cd", qmciBold, "abcd"},    // bold first: bold goes everywhere
      {"ab|*cd", qmciBold, "*abcd"},  // not bold first: all bold
  };
  for (const auto& C : kCases) {
    SCOPED_TRACE(C.Script);
    ParaDoc D;
    TQMVLogPara* Q = D.Para(C.Script);
    D.paras.ToggleFormat(C.Id, TQMVLogPos(Q, 1), TQMVLogPos(Q, Q->EndOfParaPos()));
    // Toggling may leave neighbouring runs with equal properties; combining them makes the shape
    // depend on the formatting alone.
    Q->CombineCharRuns();
    EXPECT_EQ(PShape(*Q), C.Result);
  }
  ParaDoc D;
  TQMVLogPara* Q = D.Para("abcd");
  // The range 1 to 3 covers "ab", so after the cut item 0 is exactly the underlined part. The
  // second toggle finds its first character underlined and therefore switches the underline off.
  TQMVLogPos A(Q, 1), Z(Q, 3);
  D.paras.ToggleFormat(qmciUnderline, A, Z);
  EXPECT_EQ(Q->GetItems(0)->CHPX()->GetUnderline(), qmcuSingle);
  D.paras.ToggleFormat(qmciUnderline, A, Z);
  EXPECT_EQ(Q->GetItems(0)->CHPX()->GetUnderline(), qmcuNone);
}

TEST(LogParasFormat, ParagraphFormatDirtyAndRevisionSkipOrReachTables) {
  ParaDoc D;
  BuildList(D, "a/[c]/b/z");
  TQMVPAPX Bits(&D.styles.GetMasterPAP());
  Bits.SetSpaceBefore(12);
  // The range spans items 0 to 2. The table between them is passed over, so its cell paragraph
  // keeps an empty property list, as does "z" beyond the end.
  D.paras.ApplyParaFormat(&Bits, P(D, 0), P(D, 2));
  EXPECT_DOUBLE_EQ(P(D, 0)->PAPX()->GetSpaceBefore(), 12);
  EXPECT_DOUBLE_EQ(P(D, 2)->PAPX()->GetSpaceBefore(), 12);
  EXPECT_EQ(P(D, 3)->PAPX()->Count(), 0);
  EXPECT_EQ(CellAt(D.paras, 1, 0, 0)->Paras().GetParas(0)->PAPX()->Count(), 0);

  std::string Dirty;
  // The callback records the text of each reported paragraph, so "abz" proves both the order and
  // that the cell's "c" was not reported.
  D.paras.OnDirtyPara = [&](TQMVLogPara* Q) { Dirty += ToUtf8(Q->GetText()); };
  D.paras.MakeDirty(P(D, 0), P(D, 3));
  EXPECT_EQ(Dirty, "abz");
}

// --- tidying ---

TEST(LogParasTidy, MisspellingsAndEmptyListsGoInCellsToo) {
  ParaDoc D;
  BuildList(D, "ab|cd/[x]");
  TQMVLogPara* Q = P(D, 0);
  // The mark is what keeps "ab" different from "cd". Once it is cleared, the emptied property list
  // is dropped and the two runs can join.
  Q->GetItems(0)->AddCHPX()->SetMisspelled(true);
  TQMVLogPara* InCell = CellAt(D.paras, 1, 0, 0)->Paras().GetParas(0);
  InCell->CRFirst()->AddCHPX()->SetMisspelled(true);
  D.paras.ClearMisspelled();
  EXPECT_EQ(Shape(Q->Runs()), "abcd");  // marks gone, runs combined
  EXPECT_EQ(Q->CRFirst()->CHPX(), nullptr);
  EXPECT_EQ(InCell->CRFirst()->CHPX(), nullptr);

  InCell->CRFirst()->AddCHPX();  // an empty list
  D.paras.CompactCHPXPAPX();
  EXPECT_EQ(InCell->CRFirst()->CHPX(), nullptr);
}

TEST(LogParasTidy, ClearSelectedTables) {
  ParaDoc D;
  BuildList(D, "a/[x,y]");
  TQMVTable* T = static_cast<TQMVTable*>(D.paras.Items(1));
  T->Select(true);
  D.paras.ClearSelectedTables();
  EXPECT_FALSE(T->GetCells(0, 0)->Selected());
  // The column comes first: the script has one row, with "x" at (0, 0) and "y" at (1, 0).
  EXPECT_FALSE(T->GetCells(1, 0)->Selected());
}

// --- searching ---

TEST(LogParasFind, GraphicsAndMarkersInNestedCells) {
  ParaDoc D;
  BuildList(D, "a/[x]/b");
  TQMVTableCell* C = CellAt(D.paras, 1, 0, 0);
  // A table inside a cell puts the graphic and marker 7 two levels down, so the searches must
  // recurse to find them.
  TQMVTable* Inner = AddTextTable(C->Paras(), "y");
  TQMVLogPara* Deep = Inner->GetCells(0, 0)->Paras().GetParas(0);
  TQMVCharRunGraphic* G = Deep->Runs().AddGraphic(std::make_unique<TQMVGraphicObj>());
  TQMVCharRunBreak* M = Deep->Runs().AddMarker(7);
  P(D, 2)->Runs().AddMarker(8);

  TQMVLogPos LP;
  ASSERT_TRUE(D.paras.FindGraphic(G->Graphic(), LP));
  EXPECT_EQ(LP.Para(), Deep);
  EXPECT_EQ(LP.CharPos(), G->StartPos());
  // The search goes by object identity, so a different graphic object is not found.
  TQMVGraphicObj Other;
  EXPECT_FALSE(D.paras.FindGraphic(&Other, LP));

  struct {
    int Start, Id;
    bool Found;
  } kMarkers[] = {{0, 7, true}, {1, 7, true}, {2, 7, false}, {2, 8, true}, {3, 8, false}, {99, 8, false}};
  for (const auto& K : kMarkers) {
    TQMVLogPara* FP = nullptr;
    TQMVCharRun* FR = nullptr;
    EXPECT_EQ(D.paras.FindMarker(K.Start, K.Id, FP, FR), K.Found) << K.Start << " " << K.Id;
    if (K.Found && K.Id == 7) {
      EXPECT_EQ(FP, Deep);
      EXPECT_EQ(FR, M);
    }
  }
}

// --- positions, measures, tables in the list ---

TEST(LogParasQuery, FirstAndLastPositionsDescendIntoTables) {
  ParaDoc D;
  TQMVLogPos& E = D.paras.FirstPos();
  EXPECT_FALSE(E.Assigned());
  EXPECT_FALSE(D.paras.LastPos().Assigned());
  EXPECT_DOUBLE_EQ(D.paras.SpaceBefore(), 0);

  BuildList(D, "[a,b;c,dd]");
  // FirstPos returns a reference to one object that is refilled, so the earlier E now shows the
  // new position. A caller that needs the old value must copy it.
  EXPECT_EQ(&D.paras.FirstPos(), &E);  // the same scratch object
  EXPECT_EQ(Text(D.paras.FirstPos().Para()), "a");
  EXPECT_EQ(D.paras.FirstPos().CharPos(), 1);
  EXPECT_EQ(Text(D.paras.LastPos().Para()), "dd");
  // The last position lies behind the last character: "dd" has two, so it is 3.
  EXPECT_EQ(D.paras.LastPos().CharPos(), 3);
  // The list's space before comes from its first paragraph, here the one in the table's first
  // cell.
  CellAt(D.paras, 0, 0, 0)->Paras().GetParas(0)->PAPX()->SetSpaceBefore(6);
  EXPECT_DOUBLE_EQ(D.paras.SpaceBefore(), 6);

  TQMVTable* T = static_cast<TQMVTable*>(D.paras.Items(0));
  T->GetRows(0)->SetHeight(10);
  T->GetRows(1)->SetHeight(15);
  EXPECT_DOUBLE_EQ(D.paras.PixHeight(), 25);
  EXPECT_DOUBLE_EQ(D.paras.PixWidth(), 200);

  TQMVLogParas& Cell = CellAt(D.paras, 0, 1, 1)->Paras();
  EXPECT_EQ(Cell.Level(), 1);
  EXPECT_EQ(Cell.RootParas(), &D.paras);
  EXPECT_EQ(Text(D.paras.Prev(1)), "c");  // the last row's cell 0
}

TEST(LogParasTables, AddTableGivesEveryCellAParagraph) {
  ParaDoc D;
  D.styles.AddTable(u"TableGrid", u"Table Grid");
  // The arguments are columns, then rows. 64 columns or 0 rows give null and leave the list
  // untouched.
  EXPECT_EQ(D.paras.AddTable(64, 1), nullptr);
  EXPECT_EQ(D.paras.AddTable(1, 0), nullptr);
  EXPECT_EQ(D.paras.Count(), 0);
  TQMVTable* T = D.paras.AddTable(3, 2);
  ASSERT_NE(T, nullptr);
  ASSERT_EQ(T->Count(), 2);
  ASSERT_NE(T->TAPX().GetStyle(), nullptr);
  EXPECT_EQ(T->TAPX().GetStyle()->GetId(), u"TableGrid");
  int Cells = 0;
  TQMVLogParas::ForEachCellList(*T, [&](TQMVLogParas& L) {
    ++Cells;
    // A failing ASSERT inside the lambda leaves just the lambda, not the test, so the remaining
    // cells are still visited and counted.
    ASSERT_EQ(L.Count(), 1);
    EXPECT_GE(L.GetParas(0)->Count(), 1);
  });
  EXPECT_EQ(Cells, 6);
  EXPECT_EQ(Esc(D.paras.GetPlainText()), "\\t\\t\\r\\n\\t\\t");
}

TEST(LogParasTables, InsertTableAtPosAndValidate) {
  ParaDoc D;
  BuildList(D, "ab");
  // Position 2 lies inside "ab", and a table is not inserted in the middle of a paragraph.
  // Position 1 puts it before the paragraph, which moves to index 1; the end position 3 puts it
  // after.
  EXPECT_EQ(D.paras.InsertTableAtPos(TQMVLogPos(P(D, 0), 2)), nullptr);
  TQMVTable* Before = D.paras.InsertTableAtPos(TQMVLogPos(P(D, 0), 1));
  EXPECT_EQ(D.paras.Items(0), Before);
  TQMVTable* After = D.paras.InsertTableAtPos(TQMVLogPos(P(D, 1), 3));
  EXPECT_EQ(D.paras.Items(2), After);

  // A cell that lost its paragraphs is repaired by the list's Validate.
  TQMVTableCell* C = After->Add()->Add();
  Before->Add()->Add()->Paras().AppendPara(u"x");
  D.paras.Validate();
  ASSERT_EQ(C->Paras().Count(), 1);
  EXPECT_EQ(C->Paras().GetParas(0)->Count(), 1);
}

TEST(LogParasTables, CopyPasteAndTakeOverCarryTables) {
  ParaDoc D;
  BuildList(D, "ab/[c,d]/ef");
  // Copy across the table, paste it into another list.
  ParaDoc Frag;
  // The copy starts at "b" and stops before "f", taking the whole table between the two cut
  // paragraphs.
  D.paras.Clone(Frag.paras, TQMVLogPos(P(D, 0), 2), TQMVLogPos(P(D, 2), 2));
  EXPECT_EQ(Esc(Frag.paras.GetPlainText()), "b\\r\\nc\\td\\r\\ne");

  // A fragment ending with a table inserts it exactly once.
  ParaDoc Src;
  BuildList(Src, "x/[t]");
  // With the pilcrow set, "x" counts as a finished paragraph. The insert joins it to "y", then
  // places the table, and "z" ends up in a paragraph after it.
  Src.paras.GetParas(0)->SetPilcrow(true);
  ParaDoc Dst;
  BuildList(Dst, "yz");
  Dst.paras.Insert(TQMVLogPos(Dst.paras.GetParas(0), 2), Src.paras);
  int Tables = 0;
  for (int I = 0; I < Dst.paras.Count(); ++I) Tables += Dst.paras.IsTable(I);
  EXPECT_EQ(Tables, 1);
  EXPECT_EQ(Esc(Dst.paras.GetPlainText()), "yx\\r\\nt\\r\\nz");

  ParaDoc Copy;
  Copy.paras.Assign(D.paras, true);
  EXPECT_EQ(Copy.paras.GetPlainText(), D.paras.GetPlainText());
  ParaDoc Taker;
  Taker.paras.SnatchParas(Copy.paras);
  EXPECT_EQ(Taker.paras.GetPlainText(), D.paras.GetPlainText());
  // Taking over the items must also relink the cells, or their lists would still lead to the
  // former owner as root.
  EXPECT_EQ(CellAt(Taker.paras, 1, 0, 0)->Paras().RootParas(), &Taker.paras);
}

// --- table of contents ---

TEST(LogParasTOC, ItemAndReference) {
  ParaDoc D;
  D.styles.AddPara(u"TOC1", u"toc 1");
  D.styles.AddPara(u"Heading1", u"heading 1");
  D.styles.AddPara(u"Normal", u"Normal");
  TQMVLogPara* Item = D.paras.AddTOCItem(u"toc 1", u"Intro");
  EXPECT_EQ(Item->PAPX()->GetStyle()->GetId(), u"TOC1");
  EXPECT_EQ(Shape(Item->Runs()), "Intro|T|F|I|F|0|F");
  // The name in the instruction links the entry to its heading: AddTOCReference must create a
  // bookmark of exactly this name, which is looked up below.
  const UString Name = Item->Runs().FindInstrText(u" PAGEREF")->InstrId();

  TQMVLogPara* Q = D.paras.AddTOCReference(*Item, u"Heading1", u"Intro");
  ASSERT_NE(Q, nullptr);
  // One call adds two paragraphs: the heading at index 1 and another one after it. The returned
  // paragraph is not the heading, as its TOC1 style shows.
  ASSERT_EQ(D.paras.Count(), 3);
  TQMVLogPara* H = P(D, 1);
  EXPECT_EQ(H->PAPX()->GetStyle()->GetId(), u"Heading1");
  EXPECT_EQ(ToUtf8(H->GetPlainText()), "Intro");
  EXPECT_NE(D.bookmarks.Find(Name), nullptr);
  EXPECT_EQ(Q->PAPX()->GetStyle()->GetId(), u"TOC1");  // the former last paragraph's style

  ParaDoc E;
  TQMVLogPara* Plain = E.Para("no field");
  // Without a page reference field there is no bookmark name to use, so the call returns null and
  // adds nothing.
  EXPECT_EQ(E.paras.AddTOCReference(*Plain, u"Heading1", u"x"), nullptr);
  EXPECT_EQ(E.paras.Count(), 1);
}

}  // namespace
