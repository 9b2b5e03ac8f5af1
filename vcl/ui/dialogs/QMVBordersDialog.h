#pragma once
// "Borders and Shading": the outline composed in a cell-border picker, a
// border colour and width and a fill colour, applied to the paragraphs, the
// selected cells or the whole table of the selection. The picker shows the
// borders there are; OK writes only the lines the user changed.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/ui/colours/QMVBorderPickers.h"
#include "vcl/ui/colours/QMVComboBoxes.h"

namespace qmv {

class TQMVDocPropBorder;
class TQMVSelections;
class TQMVTable;
class TQMVTableCell;

class TfrmQMVBorders : public tk::TForm {
 public:
  explicit TfrmQMVBorders(tk::TComponent* AOwner = nullptr);
  // True on OK, the changes then written.
  bool Execute(TQMVSelections& ASelections);

  enum TApplyTo { atParagraph, atCell, atTable };

  TQMVColorComboBox* xbccbBorder;
  tk::TEdit* Edit1;
  tk::TUpDown* udWidth;
  TQMVColorComboBox* accbFillColor;
  tk::TButton *btnPresetNone, *btnPresetOutline, *btnPresetInside;
  TQMVCellBorderPicker* xcbpBorder;
  tk::TButton *btnBorderTop, *btnBorderInsideHoriz, *btnBorderBottom, *btnBorderDiagUp;
  tk::TButton *btnBorderLeft, *btnBorderInsideVert, *btnBorderRight, *btnBorderDiagDown;
  tk::TComboBox* cbApplyTo;
  tk::TButton *btnOk, *btnCancel;

 private:
  void Setup();
  void Load();
  // The lines all cells of a cell group share.
  void LoadGroup();
  // The picker's changed diagonals into one cell.
  void WriteDiagonals(TQMVTableCell& C);
  void Apply();
  void ApplyParagraphs();
  void ApplyCells(TQMVTable& T, TQMVTableCell* ACaretCell);
  void ApplyTable(TQMVTable& T);
  // A picker line written into B (made by the caller): single line of the
  // width and the line's colour when on, none when off.
  void WriteLine(int ALine, TQMVDocPropBorder& B) const;
  bool LineChanged(int ALine) const;
  // Any of the lines of a diagonal direction: changed, and on.
  bool DiagChanged(bool AUp) const;
  bool DiagOn(bool AUp) const;
  // Shows a document border on a line; the first shown sets width and colour.
  void ShowBorder(int ALine, const TQMVDocPropBorder* B, bool& AFirst);
  double Width() const;

  TQMVSelections* FSelections = nullptr;
  bool FFillColorSelected = false;
};

}  // namespace qmv
