#pragma once
// "Select font": font family (found by typing part of its name), colour,
// bold, italic, strike-through, underline and size of a character list.
// OK writes what the user changed, so a list that starts empty carries only
// the choices made.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/ui/colours/QMVComboBoxes.h"

namespace qmv {

class TQMVCHPX;

class TfrmSelectFont : public tk::TForm {
 public:
  explicit TfrmSelectFont(tk::TComponent* AOwner = nullptr);
  // Loads from ACHPX (when given), shows, and on OK writes the changes into
  // it; true on OK.
  bool Execute(TQMVCHPX* ACHPX);
  // Shows AShown and on OK writes only the changes into AChanges, so an
  // empty AChanges carries exactly what the user chose.
  bool Execute(const TQMVCHPX& AShown, TQMVCHPX& AChanges);

  tk::TEdit* edSearchFont;
  tk::TListBox* lbFontName;
  TQMVColorComboBox* accbColor;
  tk::TCheckBox *cbBold, *cbItalic, *cbStrikeTrough;
  tk::TComboBox* cbUnderline;
  tk::TListBox* lbSize;
  tk::TButton *btnCancel, *btnOk;

 private:
  void Search();
  void Load(const TQMVCHPX& C);
  void Save(TQMVCHPX& C) const;

  // What was shown, to tell the changes.
  struct TShown {
    int Font = -1, Size = -1, Underline = -1;
    bool Bold = false, Italic = false, Strike = false;
  };
  TShown FShown;
  bool FColorPicked = false;
  bool FListing = false;  // the list itself sets the search text
};

}  // namespace qmv
