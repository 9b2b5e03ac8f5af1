#pragma once
// The "Find and Replace" form: edits the search and replacement texts and
// the options of the focus document's search, and on closing with one of
// its action buttons runs one step (find next, replace next) or all of them.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "toolkit/widgets/QMVTreePages.h"

namespace qmv {

class TQMVEditor;

enum TFRClickedButton { fcrNone, fcrFind, fcrFindAll, fcrReplace, fcrReplaceAll };

class TfrmFindReplace : public tk::TForm {
 public:
  explicit TfrmFindReplace(tk::TComponent* AOwner = nullptr);
  // True when closed by an action button (its step has run), false on Cancel.
  bool Execute(TQMVEditor& AEditor, bool AReplace);
  TFRClickedButton ClickedButton() const { return FClickedButton; }

  tk::TPageControl* pcFindReplace;
  tk::TTabSheet *tsFind, *tsReplace;
  tk::TEdit *edFindText, *edFindReplaceText, *edReplaceText;
  tk::TButton *btnFindNext, *btnFindAll, *btnFindCancel;
  tk::TButton *btnReplace, *btnReplaceAll, *btnReplaceCancel;
  tk::TComboBox* cbDirection;
  tk::TCheckBox *cbWholeWordsOnly, *cbWildcards, *cbMatchCase;

 private:
  void Clicked(TFRClickedButton B);
  void Run();
  TQMVEditor* FEditor = nullptr;
  TFRClickedButton FClickedButton = fcrNone;
};

}  // namespace qmv
