// Commands on the selected floating object, track-changes commands and notes.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {

// Commands on pictures, shapes, tables, tracked changes and notes are checked in two ways: by
// calling the command object and reading the model back, and by edit scripts whose dumps are
// compared. The fixture installs the platform before each picture test, removes it afterwards and
// supplies a small PNG built in memory. The direct tests keep pointers into the document and look
// at the same objects after each command. Their steps depend on order, because the selected state
// or the caret left by one step decides what the next command acts on.
struct Platform : ::testing::Test {
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  static TMemoryStream Png() {
    TQMVPixels Px;
    Px.Resize(4, 3);
    for (auto& B : Px.Data) B = 200;
    return TMemoryStream(EncodePNG(Px));
  }
};

using CmdGraphic = Platform;

// One test walks through two objects on the same paragraph. The commands name no object; they find
// the one whose state is agosSelected, so the shape is tried first and the picture after the state
// is handed over.
TEST_F(CmdGraphic, SelectedObject) {
  wordloom::EditScript S;
  S.Run("para abc;caret 0.2");
  TQMVLogPara* P = S.Doc.Paras().GetParas(0);
  TMemoryStream Stream = Png();
  TQMVPicture* Stored = S.Doc.Pictures()->AddPicture(Stream);
  // The paragraph takes ownership through the unique_ptr, so the test keeps only the plain pointer
  // that AddGraphic returns, cast back to the type it has just created.
  auto* Shape = static_cast<TQMVGraphicShape*>(P->AddGraphic(std::make_unique<TQMVGraphicShape>(nullptr)));
  auto* Pict = static_cast<TQMVGraphicPicture*>(P->AddGraphic(std::make_unique<TQMVGraphicPicture>(Stored)));
  // Nothing selected: nothing changes.
  S.Cmds.CmdGraphic(qmcGraphicMove, 10.0, -5.0);
  EXPECT_EQ(Shape->PosLeft(), 0);
  Shape->SetState(agosSelected);
  // A top of 20 shows that the move is relative: 20 plus -5 gives 15, while the left side goes
  // from 0 to 10.
  Shape->SetPosTop(20);
  S.Cmds.CmdGraphic(qmcGraphicMove, 10.0, -5.0);
  EXPECT_EQ(Shape->PosLeft(), 10);
  EXPECT_EQ(Shape->PosTop(), 15);
  S.Cmds.Command(qmcGraphicFlipX);  // not a picture: nothing
  S.Cmds.CmdGraphic(qmcGraphicWrap, int32_t{agowBehind});
  EXPECT_EQ(Shape->Wrap(), agowBehind);
  S.Cmds.CmdGraphic(qmcGraphicWrap, int32_t{99});  // outside the enumeration: refused
  EXPECT_EQ(Shape->Wrap(), agowBehind);
  S.Cmds.Command(qmcGraphicRotate, 0.5);
  EXPECT_DOUBLE_EQ(Shape->Angle(), 0.5);
  // The shape has to be deselected before the picture is selected, or two objects would be marked
  // as selected when the picture commands run.
  Shape->SetState(agosNormal);
  Pict->SetState(agosSelected);
  S.Cmds.Command(qmcGraphicFlipX);
  EXPECT_TRUE(Pict->FlipX());
  // The flip is a toggle, so the second call brings the picture back to unflipped.
  S.Cmds.Command(qmcGraphicFlipX);
  EXPECT_FALSE(Pict->FlipX());
  S.Cmds.Command(qmcGraphicCropLeft, 0.25);
  EXPECT_EQ(Pict->CropLeft(), 0.25);
  S.Cmds.CmdGraphic(qmcGraphicLockAnchor, true);
  EXPECT_TRUE(Pict->LockAnchor());
}

// Inserting at 0.2 splits "abc" into "a" and "bc" with the picture between them, and the caret
// stays at 0.2, in front of the picture.
TEST_F(CmdGraphic, PictureFromAStreamAtTheCaret) {
  wordloom::EditScript S;
  S.Run("para abc;caret 0.2");
  TMemoryStream Stream = Png();
  TQMVGraphicPicture* G = S.Cmds.CmdInsert(qmcInsertImageAtCaret, &Stream);
  ASSERT_NE(G, nullptr);
  // The output gathers over runs; after clearing it, the empty script gives a dump of the present
  // state alone.
  S.Out.clear();
  EXPECT_EQ(S.Run(""), "0: \"a\" <pict> \"bc\"\ncaret 0.2\n");
  // The cast picks the stream overload for a null argument; the command then inserts nothing and
  // returns null.
  EXPECT_EQ(S.Cmds.CmdInsert(qmcInsertImageAtCaret, static_cast<TStream*>(nullptr)), nullptr);
}

// "table 3 1" is three columns by one row, and the caret path 0/0/1/0.1 reads item, row, cell,
// then position in the cell, so the middle column goes first.
TEST(CmdTable, DeleteColumnKeepingTheTableWidth) {
  wordloom::EditScript S;
  S.Run("table 3 1;caret 0/0/1/0.1");
  TQMVTable* T = S.Doc.Paras().GetItems(0)->AsTable();
  T->SetWidth(300);
  // The total is taken from one cell times three, which relies on the columns being equally wide
  // at this point. It must be read before the first deletion.
  const double Before = T->GetRows(0)->Cells(0)->Width() * 3;
  S.Cmds.Command(qmcTableDeleteColKeepTblSize);
  ASSERT_EQ(T->GetRows(0)->Count(), 2);
  EXPECT_NEAR(T->GetRows(0)->Cells(0)->Width() + T->GetRows(0)->Cells(1)->Width(), Before, 0.01);
  // Here the cell is passed in, so the column to delete does not come from the caret. The one cell
  // left then carries the full former width.
  S.Cmds.CmdTable(qmcTableDeleteColKeepTblSize, T->GetRows(0)->Cells(0));
  ASSERT_EQ(T->GetRows(0)->Count(), 1);
  EXPECT_NEAR(T->GetRows(0)->Cells(0)->Width(), Before, 0.01);
  S.Cmds.CmdTable(qmcTableColWidth, 0, 50.0);
  EXPECT_NEAR(T->GetRows(0)->Cells(0)->Width(), 50, 0.01);
}

// Deleted text stays in the paragraph, marked +del, and still counts in positions: after deleting
// b in "abcd" the caret steps over it from 0.2 to 0.3. The two review cases start from the same
// edits, XY inserted and a deleted; rejecting gives back "abc", accepting gives "XYbc".
TEST(CmdRevision, TrackedEditsAndTheirReview) {
  const wltest::EditCase cases[] = {
      {"typing is an insertion", "para abc;track on;caret 0.2;type XY", "0: \"a\" \"XY\"+ins \"bc\"\ncaret 0.4\n"},
      {"backspace marks and steps over", "para abcd;track on;caret 0.3;key VK_BACK",
       "0: \"a\" \"b\"+del \"cd\"\ncaret 0.2\n"},
      {"delete keeps the caret in front", "para abcd;track on;caret 0.2;key VK_DELETE",
       "0: \"a\" \"b\"+del \"cd\"\ncaret 0.3\n"},
      {"accept with no current range selects the next one",
       "para abc def;track on;select 0.1 0.4;key VK_DELETE;caret 0.1;cmd qmcRevisionAccept;dump;cmd qmcRevisionAccept",
       "0: \"abc\"+del \" def\"\ncaret 0.4\nsel 0.1-0.4\n0: \" def\"\ncaret 0.4\n"},
      {"reject all", "para abc;track on;caret 0.2;type XY;caret 0.1;key VK_DELETE;cmd qmcRevisionRejectAll",
       "0: \"abc\"\ncaret 0.2\n"},
      {"accept all", "para abc;track on;caret 0.2;type XY;caret 0.1;key VK_DELETE;cmd qmcRevisionAcceptAll",
       "0: \"XYbc\"\ncaret 0.2\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

// The first note is placed at 0.5 and the second at 0.2, so the list order has to come from the
// position in the text and not from the order of insertion.
TEST(CmdInsert, NotesNumberInReferenceOrder) {
  wordloom::EditScript S;
  S.Run("para abcdef;caret 0.5;cmd qmcInsertFootnote;caret 0.2;cmd qmcInsertFootnote");
  TQMVFootnotesList& L = *S.Doc.FootnotesList();
  // An ASSERT, since the lines below index into the list and would go past its end if a note were
  // absent.
  ASSERT_EQ(L.Count(), 2);
  TQMVLogParas& Notes = S.Doc.Footnotes()->Paras();
  ASSERT_EQ(Notes.Count(), 2);
  // The later insertion stands first in the text, so it is note 1 and its
  // paragraph comes first in the note area.
  EXPECT_EQ(L.Items(0)->FNotePara(), Notes.GetParas(0));
  EXPECT_EQ(L.Items(0)->CharRun()->StartPos(), 2);
  EXPECT_EQ(L.Items(0)->CharRun()->GetText(), u"1");
  EXPECT_EQ(L.Items(1)->CharRun()->GetText(), u"2");
  // Each note paragraph keeps its mark, followed by two spaces.
  const TQMVLogPara* N = Notes.GetParas(0);
  ASSERT_EQ(N->Count(), 2);
  EXPECT_EQ(N->GetItems(0)->Type_(), acrtFootnote);
  EXPECT_EQ(N->GetItems(1)->GetText(), u"  ");
  // Endnotes are kept in a list of their own: adding one in front of both footnotes leaves the
  // footnote count at 2.
  S.Run("caret 0.1;cmd qmcInsertEndnote");
  EXPECT_EQ(S.Doc.EndnotesList()->Count(), 1);
  EXPECT_EQ(L.Count(), 2);
}

}  // namespace

// A selection from one cell into another becomes one of cells; the table
// commands then take every selected row or column.
TEST(CmdTable, SelectedCells) {
  {
    wordloom::EditScript S;
    // Selecting right from the single position of an empty cell crosses into the next cell, and
    // that switches the selection to cell mode.
    S.Run("table 3 3;caret 0/0/0/0.1;cmd qmcSelectCharRight");
    EXPECT_TRUE(S.Doc.Selections().CellMode());
    S.Out.clear();
    // In cell mode character and line moves go by cells.
    EXPECT_EQ(S.Run("cmd qmcSelectCharRight;cmd qmcSelectLineDown"),
              "0: table 3x3\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 0/2\n    0:\n  cell 1/0\n    0:\n"
              "  cell 1/1\n    0:\n  cell 1/2\n    0:\n  cell 2/0\n    0:\n  cell 2/1\n    0:\n  cell 2/2\n    0:\n"
              "caret 0/1/2/0.1\nsel 0/0/0/0.1-0/1/2/0.1\n");
    // The selection now reaches from row 0 to row 1, so two of the three rows go and one is left.
    S.Cmds.Command(qmcTableDeleteRow);
    EXPECT_EQ(S.Doc.Paras().GetItems(0)->AsTable()->Count(), 1);
  }
  // Sizes read columns x rows. In "table 3 2" a selection over columns 0 and 1 leaves 1x2. When
  // the selection covers every column or every row, the delete is refused as a whole and not cut
  // down: 2x1 stays 2x1 with its selection. Merging puts the paragraphs of both cells, 0 and 1,
  // into the first cell, and the former third cell becomes 0/1.
  const wltest::EditCase cases[] = {
      {"columns of the selection go", "table 3 2;select 0/0/0/0.1 0/1/1/0.1;cmd qmcTableDeleteCol",
       "0: table 1x2\n  cell 0/0\n    0:\n  cell 1/0\n    0:\ncaret 0/1/0/0.1\n"},
      {"a row keeps one column", "table 2 1;select 0/0/0/0.1 0/0/1/0.1;cmd qmcTableDeleteCol",
       "0: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\ncaret 0/0/1/0.1\nsel 0/0/0/0.1-0/0/1/0.1\n"},
      {"rows of the selection go", "table 1 3;select 0/0/0/0.1 0/1/0/0.1;cmd qmcTableDeleteRow",
       "0: table 1x1\n  cell 0/0\n    0:\ncaret 0/0/0/0.1\n"},
      {"a table keeps one row", "table 1 2;select 0/0/0/0.1 0/1/0/0.1;cmd qmcTableDeleteRow",
       "0: table 1x2\n  cell 0/0\n    0:\n  cell 1/0\n    0:\ncaret 0/1/0/0.1\nsel 0/0/0/0.1-0/1/0/0.1\n"},
      {"selected cells merge", "table 3 1;select 0/0/0/0.1 0/0/1/0.1;cmd qmcTableMergeCells",
       "0: table 2x1\n  cell 0/0\n    0:\n    1:\n  cell 0/1\n    0:\ncaret 0/0/0/0.1\n"},
      {"on a whole selected row right goes down", "table 2 2;select 0/0/0/0.1 0/0/1/0.1;cmd qmcSelectCharRight",
       "0: table 2x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 1/0\n    0:\n  cell 1/1\n    0:\n"
       "caret 0/1/1/0.1\nsel 0/0/0/0.1-0/1/1/0.1\n"},
      {"from a paragraph into the table: the caret's rows", "para ab;table 2 2;select 0.2 1/0/1/0.1;cmd qmcTableDeleteRow",
       "0: \"ab\"\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\ncaret 1/0/0/0.1\n"},
      {"without a selection the caret's row", "table 1 3;caret 0/1/0/0.1;cmd qmcTableDeleteRow",
       "0: table 1x2\n  cell 0/0\n    0:\n  cell 1/0\n    0:\ncaret 0/1/0/0.1\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}
