#pragma once
// "Edit Style" (a style's properties as text, its name, and the paragraph
// and font dialogs on copies of its lists) and "Styles" (the document's
// paragraph and character styles: apply one, edit one, make a new one).

#include <vector>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVLogPara;
class TQMVSelections;
class TQMVStyle;
class TQMVStyles;

class TfrmQMVStyleProps : public tk::TForm {
 public:
  explicit TfrmQMVStyleProps(tk::TComponent* AOwner = nullptr);
  // AEdit: an existing style, whose name stays; else a new one named here.
  // True on OK.
  bool Execute(TQMVStyle& AStyle, bool AEdit);

  tk::TMemo* memProps;
  tk::TEdit* edName;
  tk::TButton *btnPara, *btnChar, *btnOk, *btnCancel;

 private:
  void FillMemo();
  TQMVStyle* FStyle = nullptr;
  bool FEdit = false;
};

class TfrmQMVStyles : public tk::TForm {
 public:
  explicit TfrmQMVStyles(tk::TComponent* AOwner = nullptr);
  // True when closed by "Use" (the chosen style then applied).
  bool Execute(TQMVStyles& AStyles, TQMVSelections& ASelections);

  tk::TListBox* lbStyles;
  tk::TButton *btnEdit, *btnNew, *btnUse, *btnClose;
  // The listed styles, in list order.
  const std::vector<TQMVStyle*>& Listed() const { return FListed; }

 private:
  void Fill();
  void Use(TQMVStyle& AStyle);
  TQMVStyle* Selected() const;

  TQMVStyles* FStyles = nullptr;
  TQMVSelections* FSelections = nullptr;
  TQMVLogPara *FPara1 = nullptr, *FPara2 = nullptr;
  std::vector<TQMVStyle*> FListed;
};

}  // namespace qmv
