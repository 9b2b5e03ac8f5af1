#pragma once
// "Page Setup" (orientation, page size and margins of one section) and
// "Options" (the dictionary folder, spelling language and display unit of
// the user options). Lengths are shown and read in the display unit.

#include <vector>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "toolkit/widgets/QMVTreePages.h"

namespace qmv {

class TQMVSysOptions;
class TQMVSEP;

class TfrmQMVPageSetup : public tk::TForm {
 public:
  explicit TfrmQMVPageSetup(tk::TComponent* AOwner = nullptr);
  // True on OK, with ASEP changed (sizes and margins then checked).
  bool Exceute(TQMVSysOptions& AOptions, TQMVSEP& ASEP);

  tk::TPageControl* pcPageSetup;
  tk::TTabSheet *tsPage, *tsMargins;
  tk::TRadioButton *rbPortrait, *rbLandscape;
  tk::TEdit *edPaperWidth, *edPaperHeight;
  tk::TComboBox* cbPaperSize;
  tk::TEdit *edMarginTop, *edMarginBottom, *edMarginLeft, *edMarginRight;
  tk::TButton *btnOk, *btnCancel;

 private:
  void Load();
  void Save();
  // The value an edit was loaded with, and its text: an edit left as shown
  // keeps the exact value (the text is rounded to the unit's decimals).
  struct TShown {
    tk::TEdit* Edit;
    double Value;
    UString Text;
  };
  void ShowLength(tk::TEdit* E, double V);
  double ReadLength(tk::TEdit* E) const;
  std::vector<TShown> FShown;
  TQMVSysOptions* FOptions = nullptr;
  TQMVSEP* FSEP = nullptr;
};

class TfrmQMVOptions : public tk::TForm {
 public:
  explicit TfrmQMVOptions(tk::TComponent* AOwner = nullptr);
  // True on OK, with AOptions changed (saving them is the caller's).
  bool Execute(TQMVSysOptions& AOptions);

  tk::TEdit* edSpellDict;
  tk::TButton* btnSpellDict;
  tk::TComboBox* cbSpellLang;
  tk::TComboBox* cbUnits;
  tk::TButton *btnOk, *btnCancel;
};

}  // namespace qmv
