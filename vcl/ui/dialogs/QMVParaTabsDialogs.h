#pragma once
// "Paragraph" (alignment, indents, spacing) and "Tabs" (the tab stops): both
// edit the paragraph lists of the affected paragraphs directly, which are
// the first selection's first paragraph through its last in the first
// paragraph's list, or the caret's paragraph without a selection.

#include <memory>
#include <vector>

#include "foundation/props/QMVTabStops.h"
#include "platform/QMVSettings.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVDOP;
class TQMVLogPara;
class TQMVPAPX;
class TQMVSelections;
class TQMVSysOptions;

class TfrmQMVParaProps : public tk::TForm {
 public:
  explicit TfrmQMVParaProps(tk::TComponent* AOwner = nullptr);
  // Edits the affected paragraphs; true on OK.
  bool Execute(TQMVSelections& ASelections);
  // Edits one list (a style's); true on OK.
  bool Execute(TQMVPAPX& APAPX);

  // The decimal separator numbers are shown and read with ('.' by default).
  TQMVFormatSettings FormatSettings = TQMVFormatSettings::Invariant();

  tk::TComboBox* cbAlignment;
  tk::TEdit *edIndentLeft, *edIndentRight, *edIndentBy;
  tk::TComboBox* cbIndentSpecial;
  tk::TEdit *edSpacingBefore, *edSpacingAfter, *edSpacingAt;
  tk::TComboBox* cbSpacingLine;
  tk::TButton *btnOk, *btnCancel;

 private:
  void Load(const TQMVPAPX& P);
  void Save(TQMVPAPX& P) const;
  UString Show(double V, bool AUnit = true) const;
  double Read(const tk::TEdit* E) const;
  // The line-spacing value shown for the chosen type: a factor for the
  // multiple, points for "At least" and "Exactly", none for the fixed ones.
  void ShowSpacingAt(double V);

  // What was shown: a field left as shown is not written, so paragraphs
  // that differ from the first keep their own values.
  struct TShown {
    int Align, Special, Line;
    UString Left, Right, By, Before, After, At;
  };
  TShown FShown{};
  TQMVLogPara *FPara1 = nullptr, *FPara2 = nullptr;
  UString FSuffix;
};

class TfrmQMVTabs : public tk::TForm {
 public:
  explicit TfrmQMVTabs(tk::TComponent* AOwner = nullptr);
  // Edits the tab stops of the affected paragraphs; ADOP gives the default
  // tab width shown. True on OK.
  bool Execute(TQMVSysOptions& AOptions, TQMVDOP& ADOP, TQMVSelections& ASelections);

  tk::TEdit* edPosition;
  tk::TListBox* lbTabs;
  tk::TEdit* edDefault;
  tk::TRadioGroup *rgAlignment, *rgLeader;
  tk::TButton *btnSet, *btnClear, *btnClearAll, *btnOk, *btnCancel;

  // The listed stops, in list order (what OK writes).
  const std::vector<TQMVTabStop>& Stops() const { return FStops; }

 private:
  void Fill();
  void Relist();
  void Save();
  UString PositionText(double APt) const;

  TQMVLogPara *FPara1 = nullptr, *FPara2 = nullptr;
  TQMVSysOptions* FOptions = nullptr;
  std::vector<TQMVTabStop> FStops;
  std::vector<TQMVTabStop> FShownStops;  // the list as first shown
  bool FChanged = false;  // the list was edited
};

}  // namespace qmv
