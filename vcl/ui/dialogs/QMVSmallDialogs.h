#pragma once
// Small modal forms the actions ask: the size of a new table, a clipboard
// format to paste, one text value with proposals, and the decision on one
// misspelled word. Each is made for one Execute and freed by its caller.

#include <vector>

#include "foundation/QMVDefs.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TfrmInsertTable : public tk::TForm {
 public:
  explicit TfrmInsertTable(tk::TComponent* AOwner = nullptr);
  // Shows Cols and Rows clamped to 1..20 and 1..2000; on OK they receive
  // the chosen values and the result is true.
  bool Execute(int& Cols, int& Rows);

  tk::TEdit *edColumns, *edRows;
  tk::TUpDown *udCols, *udRows;
  tk::TButton *btnOk, *btnCancel;
};

class TfrmQMVPasteSpecial : public tk::TForm {
 public:
  explicit TfrmQMVPasteSpecial(tk::TComponent* AOwner = nullptr);
  // The formats the global clipboard offers; the chosen one, or acfNone.
  TQMVClipboardFormat Execute();

  tk::TListBox* lbFormats;
  tk::TButton *btnOk, *btnCancel;

 private:
  std::vector<TQMVClipboardFormat> FFormats;  // by list item
};

class TfrmTextInput : public tk::TForm {
 public:
  explicit TfrmTextInput(tk::TComponent* AOwner = nullptr);
  // On OK AValue := the entry and the result is true; AItems (when given)
  // are the proposals. Cancel leaves AValue.
  bool Execute(const UString& ACaption, const UString& APrompt, UString& AValue,
               const std::vector<UString>* AItems = nullptr);
  // A secret: a masked entry without a list in place of the combo box, so
  // the value is neither shown nor offered for copying. Confirming an empty
  // entry gives an empty value.
  bool ExecuteMasked(const UString& ACaption, const UString& APrompt, UString& AValue);
  void Resize() override;

  tk::TLabel* lblPrompt = nullptr;
  tk::TComboBox* cbValue = nullptr;
  tk::TEdit* edSecret = nullptr;
  tk::TButton *btnOk = nullptr, *btnCancel = nullptr;
};

class TfrmSpellCheck : public tk::TForm {
 public:
  explicit TfrmSpellCheck(tk::TComponent* AOwner = nullptr);
  // mrOk ("Change", AReplacement := the chosen suggestion), mrIgnore or mrCancel.
  int Execute(const UString& AWord, UString& AReplacement, const std::vector<UString>& ASuggestions);

  tk::TLabel* lblMissSpelled;
  tk::TListBox* lbSuggestions;
  tk::TButton *btnChange, *btnIgnore, *btnCancel;
};

}  // namespace qmv
