// The borders-and-shading form on paragraphs, on one cell and on a whole
// table: what it shows, and that OK writes the changed lines only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVTableProps.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/colours/QMVColorPicker.h"
#include "vcl/ui/dialogs/QMVBordersDialog.h"

namespace qmv {
namespace {

// Drives the borders form over three paragraphs and, where a row asks for it, a 2 by 2 table, then
// reads the borders back from the paragraph, table and cell properties. A row's setup prepares the
// document, its act works the form through a BorderRun while Execute is running, and its check
// looks at the document after the form has closed. Borders are compared as text, which keeps an
// absent border ("-") apart from one explicitly set to none ("1/0/000000"). That difference is
// what shows whether the form wrote a line or left it alone.
struct BorderDoc {
  TQMVErrorManager errors;
  TQMVLogDocEditor ed{aldtMain, &errors, nullptr};
  TQMVLogPara *p1, *p2, *p3;
  // Stays null until MakeTable runs, and Cell dereferences it, so only rows whose setup makes the
  // table may ask for cells.
  TQMVTable* table = nullptr;
  // The caret in p1 is what makes the form work on the first paragraph when a row selects nothing.
  BorderDoc() {
    p1 = ed.Paras().AppendPara(u"One");
    p2 = ed.Paras().AppendPara(u"Two");
    p3 = ed.Paras().AppendPara(u"Three");
    ed.PlaceCaret(p1, 1);
  }
  // The selection ends inside To, before its last character, yet the form is expected to treat To
  // as a whole paragraph.
  void Select(TQMVLogPara* From, TQMVLogPara* To) {
    ed.Selections().Clear();
    TQMVLogSelection* s = ed.Selections().Add();
    s->FirstPos().Assign(From, 1);
    s->LastPos().Assign(To, 2);
  }
  TQMVTableCell* Cell(int Row, int Col) const { return table->GetRows(Row)->Cells(Col); }
  // A void method and not part of the constructor, because ASSERT macros return from the enclosing
  // function in a way a constructor does not allow.
  void MakeTable() {
    table = ed.AppendTableUI(2, 2);
    ASSERT_NE(table, nullptr);
  }
};

// A border as "style/width/colour" (style 1 none, 2 single), "-" when absent.
std::string B(const TQMVDocPropBorder* b) {
  if (!b) return "-";
  char buf[64];
  // The mask drops the top byte so the colour always prints as six digits, and %g prints a width
  // of 2.0 as "2".
  std::snprintf(buf, sizeof buf, "%d/%g/%06X", static_cast<int>(b->Style), b->Width, b->Color & 0xFFFFFF);
  return buf;
}
// The order is left, top, right, bottom, so "- 2/3/002060 - -" means a top border only.
std::string ParaBorders(const TQMVLogPara* p) {
  const TQMVPAPX& x = *p->PAPX();
  return B(x.GetBorderLeft()) + " " + B(x.GetBorderTop()) + " " + B(x.GetBorderRight()) + " " +
         B(x.GetBorderBottom());
}

// Holds references to the toolkit and to the form of the current row, so it must not outlive
// either.
struct BorderRun {
  wltest::ToolkitApp& t;
  TfrmQMVBorders& f;
  // Picks the standard swatch (column 8, row 0: 0x002060) in a colour box.
  void PickColour(TQMVColorComboBox& C) {
    // The click opens the drop-down, which has to happen before its picker can be fetched and
    // clicked.
    t.drive.Click(C, 50, 10);
    auto* dd = dynamic_cast<TQMVColorPickerDropDown*>(C.DropDown());
    ASSERT_NE(dd, nullptr);
    const TColorSwatch& s = dd->StandardPicker()->ColorSwatches().Grid(0).Swatches(8, 0);
    t.drive.Click(*dd->StandardPicker(), s.X + 7, s.Y + 7);
  }
  // Drops the list down and closes it on item I, the way a user changes the target.
  void Apply(int I) {
    f.cbApplyTo->SetDroppedDown(true);
    f.cbApplyTo->CloseUp(I);
  }
};

TEST(BordersDialog, Table) {
  wltest::ToolkitApp t;
  const std::string none = "- - - -";
  struct Case {
    const char* what;
    std::function<void(BorderDoc&)> setup;
    std::function<void(BorderRun&, BorderDoc&)> act;
    bool ok;
    std::function<void(BorderDoc&)> check;
  } cases[] = {
      {"outside a table: one paragraph, the picker shows its borders, OK untouched keeps them",
       [](BorderDoc& d) {
         // The four borders must exist before SetVals can change them. Passing b->Space back keeps
         // the distance each one was created with.
         d.p1->PAPX()->AddBorders();
         for (TQMVDocPropBorder* b : {d.p1->PAPX()->GetBorderLeft(), d.p1->PAPX()->GetBorderTop(),
                                      d.p1->PAPX()->GetBorderRight(), d.p1->PAPX()->GetBorderBottom()})
           b->SetVals(2, 0xC00000, stbSingle, b->Space);
       },
       [&](BorderRun& r, BorderDoc&) {
         // Without a table there is only the paragraph to apply to, so the list is fixed on its
         // first item.
         EXPECT_FALSE(r.f.cbApplyTo->Enabled());
         EXPECT_EQ(r.f.cbApplyTo->ItemIndex(), 0);
         EXPECT_EQ(r.f.xcbpBorder->Style(), cbpsCell);
         EXPECT_FALSE(r.f.btnBorderDiagUp->Visible());
         for (int i = 0; i < 4; ++i) EXPECT_NE(r.f.xcbpBorder->GetLineStyle(i), cbsNone) << i;
         EXPECT_EQ(r.f.xcbpBorder->GetLineColor(0), 0xC00000u);
         // The width box takes over the width of the border shown, here 2, so that OK does not
         // replace it with a default.
         EXPECT_EQ(r.f.Edit1->Text(), u"2");
         t.drive.CapturePNG(r.f, "dialog_borders.png");
         t.drive.Click(*r.f.btnOk);
       },
       true, [](BorderDoc& d) { EXPECT_EQ(ParaBorders(d.p1), "2/2/C00000 2/2/C00000 2/2/C00000 2/2/C00000"); }},
      {"a side switched off goes, one switched on comes with the width and colour",
       [](BorderDoc& d) { d.p1->PAPX()->AddBorderLeft()->SetVals(1, 0, stbSingle, 4); },
       [&](BorderRun& r, BorderDoc&) {
         // The left side is shown as on, so this click switches it off, and OK then removes the
         // border altogether instead of writing a none style.
         t.drive.Click(*r.f.btnBorderLeft);
         // Width and colour are set before the top side is clicked, and that side then comes out
         // as "2/3/002060".
         r.f.Edit1->SetText(u"3");
         r.PickColour(*r.f.xbccbBorder);
         t.drive.Click(*r.f.btnBorderTop);
         t.drive.Click(*r.f.btnOk);
       },
       true, [](BorderDoc& d) { EXPECT_EQ(ParaBorders(d.p1), "- 2/3/002060 - -"); }},
      {"the outline preset over two paragraphs, a width of 0 and a fill",
       [](BorderDoc& d) { d.Select(d.p1, d.p2); },
       [&](BorderRun& r, BorderDoc&) {
         // A width of 0 does not mean no border: the sides are still written as single lines,
         // "2/0/000000".
         r.f.Edit1->SetText(u"0");
         r.PickColour(*r.f.accbFillColor);
         t.drive.Click(*r.f.btnPresetOutline);
         t.drive.Click(*r.f.btnOk);
       },
       true,
       [&](BorderDoc& d) {
         for (TQMVLogPara* p : {d.p1, d.p2}) {
           EXPECT_EQ(ParaBorders(p), "2/0/000000 2/0/000000 2/0/000000 2/0/000000");
           // The fill goes to the paragraph's own colour, while the borders stay black: the two
           // colour boxes do not affect each other.
           EXPECT_EQ(p->PAPX()->GetColor(), 0x002060u);
         }
         EXPECT_EQ(ParaBorders(d.p3), none);
         EXPECT_EQ(d.p1->PAPX()->GetBorderLeft()->Space, 4);  // a new side gets the usual distance
       }},
      {"Cancel writes nothing, also with colours picked", [](BorderDoc&) {},
       [&](BorderRun& r, BorderDoc&) {
         r.PickColour(*r.f.accbFillColor);
         r.PickColour(*r.f.xbccbBorder);
         t.drive.Click(*r.f.btnPresetOutline);
         t.drive.Click(*r.f.btnCancel);
       },
       false,
       [&](BorderDoc& d) {
         EXPECT_EQ(ParaBorders(d.p1), none);
         // ParaBorders would not reveal a fill, so the property count proves that nothing at all
         // was written.
         EXPECT_EQ(d.p1->PAPX()->Count(), 0);
       }},
      {"in a table the whole table is chosen; a side never clicked keeps its border, one on and off is none",
       [](BorderDoc& d) {
         d.MakeTable();
         // Only left and top are set. The lines left absent let the check tell an untouched side
         // from one switched off.
         TQMVTAPX& x = d.table->TAPX();
         x.AddBorderLeft()->SetVals(2, 0xFF0000, stbSingle, 0);
         x.AddBorderTop()->SetVals(2, 0xFF0000, stbSingle, 0);
         d.ed.PlaceCaret(d.Cell(0, 0)->FirstPara(), 1);
       },
       [&](BorderRun& r, BorderDoc&) {
         EXPECT_TRUE(r.f.cbApplyTo->Enabled());
         EXPECT_EQ(r.f.cbApplyTo->ItemIndex(), 2);
         EXPECT_EQ(r.f.xcbpBorder->Style(), cbpsArea);
         EXPECT_TRUE(r.f.btnBorderDiagDown->Visible());
         EXPECT_NE(r.f.xcbpBorder->GetLineStyle(cbpsLeft), cbsNone);
         r.PickColour(*r.f.accbFillColor);
         // Clicked on and off again, the line ends as an explicit none, "1/0/000000". The inside
         // vertical line, never clicked, must stay absent.
         t.drive.Click(*r.f.btnBorderInsideHoriz);
         t.drive.Click(*r.f.btnBorderInsideHoriz);
         t.drive.Click(*r.f.btnBorderTop);  // shown on: now off
         t.drive.Click(*r.f.btnOk);
       },
       true,
       [&](BorderDoc& d) {
         const TQMVTAPX& x = d.table->TAPX();
         EXPECT_EQ(B(x.GetBorderLeft()), "2/2/FF0000");
         EXPECT_EQ(B(x.GetBorderTop()), "1/0/000000");
         EXPECT_EQ(B(x.GetBorderInsideHoriz()), "1/0/000000");
         EXPECT_EQ(x.GetBorderInsideVert(), nullptr);
         // The fill picked was 0x002060, which would show here had it been passed on to the cells.
         EXPECT_EQ(d.Cell(0, 0)->FillColor(), 0xFF000000u);  // the fill is not a table's
       }},
      {"one cell: its changed lines, its left neighbour's right side and a diagonal",
       [](BorderDoc& d) {
         d.MakeTable();
         d.ed.PlaceCaret(d.Cell(0, 1)->FirstPara(), 1);
       },
       [&](BorderRun& r, BorderDoc&) {
         // The form opens on the whole table even with the caret in a cell, so the row has to
         // switch the target to the cell.
         r.Apply(TfrmQMVBorders::atCell);
         EXPECT_EQ(r.f.xcbpBorder->Style(), cbpsCell);
         EXPECT_TRUE(r.f.btnBorderDiagDown->Visible());
         t.drive.Click(*r.f.btnBorderLeft);
         t.drive.Click(*r.f.btnBorderDiagDown);
         r.PickColour(*r.f.accbFillColor);
         t.drive.Click(*r.f.btnOk);
       },
       true,
       [&](BorderDoc& d) {
         TQMVTableCellProps& c = d.Cell(0, 1)->Props();
         // Neither width nor line colour was changed, so the new line has the form's starting
         // values, width 1 and black.
         EXPECT_EQ(B(c.GetBorders().GetLeft()), "2/1/000000");
         EXPECT_EQ(c.GetBorders().GetTop(), nullptr);
         EXPECT_EQ(B(c.GetBorderTl2br()), "2/1/000000");
         EXPECT_EQ(c.GetBorderTr2bl(), nullptr);
         EXPECT_EQ(d.Cell(0, 1)->FillColor(), 0x002060u);
         // Cells (0, 0) and (0, 1) share this edge, so the line is written on both sides of it.
         // Only the line crosses over: the neighbour's fill stays as it was.
         EXPECT_EQ(B(d.Cell(0, 0)->Props().GetBorders().GetRight()), "2/1/000000");
         EXPECT_EQ(d.Cell(0, 0)->FillColor(), 0xFF000000u);
         EXPECT_EQ(d.Cell(1, 1)->Props().GetBorders().GetLeft(), nullptr);
       }},
      {"a diagonal for the whole table goes to every cell (it was shown but never written)",
       [](BorderDoc& d) {
         d.MakeTable();
         d.ed.PlaceCaret(d.Cell(1, 1)->FirstPara(), 1);
       },
       [&](BorderRun& r, BorderDoc&) {
         // No Apply call here: the whole table is the target the form chooses by itself.
         EXPECT_EQ(r.f.cbApplyTo->ItemIndex(), 2);
         ASSERT_TRUE(r.f.btnBorderDiagUp->Visible());
         t.drive.Click(*r.f.btnBorderDiagUp);
         t.drive.Click(*r.f.btnOk);
       },
       true,
       [&](BorderDoc& d) {
         for (int row = 0; row < 2; ++row)
           for (int col = 0; col < 2; ++col) {
             EXPECT_EQ(B(d.Cell(row, col)->Props().GetBorderTr2bl()), "2/1/000000") << row << col;
             EXPECT_EQ(d.Cell(row, col)->Props().GetBorderTl2br(), nullptr);
           }
         // The diagonal is stored in the cells, and the table's own borders must not gain an entry
         // from it.
         EXPECT_EQ(d.table->TAPX().GetBorderLeft(), nullptr);
       }},
      {"two selected cells show the sides they share (it was an empty picker); OK untouched keeps every cell's own",
       [](BorderDoc& d) {
         d.MakeTable();
         // Both cells get equal tops, lefts and fills, so that the form has values in common to
         // show.
         for (int i = 0; i < 2; ++i) {
           TQMVTableCellProps& c = d.Cell(0, i)->Props();
           c.AddBorderTop()->SetVals(2, 0xC00000, stbSingle, 0);
           c.AddBorderLeft()->SetVals(1, 0x0000FF, stbSingle, 0);
           d.Cell(0, i)->SetFillColor(0x00B050);
         }
         // The bottoms differ: that side shows none.
         d.Cell(0, 0)->Props().AddBorderBottom()->SetVals(1, 0, stbSingle, 0);
         d.ed.PlaceCaret(d.Cell(0, 0)->FirstPara(), 1);
         d.ed.Selections().Clear();
         TQMVLogSelection* s = d.ed.Selections().Add();
         s->FirstPos().Assign(d.Cell(0, 0)->FirstPara(), 1);
         s->LastPos().Assign(d.Cell(0, 1)->FirstPara(), 1);
         // A cell selection, as dragging over the cells leaves it.
         d.ed.Selections().CaretPos()->SetCell(d.Cell(0, 0));
         // The cells are flagged as selected as well, in addition to the text selection that runs
         // from one to the other.
         for (int i = 0; i < 2; ++i) d.Cell(0, i)->SetSelected(true);
       },
       [&](BorderRun& r, BorderDoc&) {
         r.Apply(TfrmQMVBorders::atCell);
         EXPECT_EQ(r.f.xcbpBorder->Style(), cbpsColumn);
         EXPECT_NE(r.f.xcbpBorder->GetLineStyle(cbpsTop), cbsNone);
         EXPECT_EQ(r.f.xcbpBorder->GetLineColor(cbpsTop), 0xC00000u);
         EXPECT_NE(r.f.xcbpBorder->GetLineStyle(cbpsLeft), cbsNone);
         // Only one cell has a bottom border and neither has a right one, so both sides show none,
         // for different reasons.
         EXPECT_EQ(r.f.xcbpBorder->GetLineStyle(cbpsBottom), cbsNone);
         EXPECT_EQ(r.f.xcbpBorder->GetLineStyle(cbpsRight), cbsNone);
         EXPECT_EQ(r.f.accbFillColor->GetColorRGB(), 0x00B050u);
         EXPECT_EQ(r.f.Edit1->Text(), u"1");  // the width of the first side shown, the left
         t.drive.CapturePNG(r.f, "dialog_borders_cells.png");
         t.drive.Click(*r.f.btnOk);
       },
       true,
       [&](BorderDoc& d) {
         // The bottom was shown as none only because the cells differ. Writing that back would
         // wipe this border, or give the second cell one it never had.
         EXPECT_EQ(B(d.Cell(0, 0)->Props().GetBorders().GetBottom()), "2/1/000000");
         EXPECT_EQ(d.Cell(0, 1)->Props().GetBorders().GetBottom(), nullptr);
         for (int i = 0; i < 2; ++i) {
           EXPECT_EQ(B(d.Cell(0, i)->Props().GetBorders().GetTop()), "2/2/C00000");
           EXPECT_EQ(B(d.Cell(0, i)->Props().GetBorders().GetLeft()), "2/1/0000FF");
         }
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new document for each row, set up before the form is made, keeps borders and tables from
    // leaking between rows.
    BorderDoc d;
    k.setup(d);
    TfrmQMVBorders f;
    EXPECT_EQ(f.Caption, u"Borders and Shading");
    BorderRun r{t, f};
    // Registered before Execute, which does not return until the act has closed the form with OK
    // or Cancel.
    t.drive.OnModal([&](tk::TComponent&) { k.act(r, d); });
    EXPECT_EQ(f.Execute(d.ed.Selections()), k.ok);
    k.check(d);
  }
}

}  // namespace
}  // namespace qmv
