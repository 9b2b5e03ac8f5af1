// The insert-table, paste-special, text-input and spell-check forms.
#include "vcl/ui/dialogs/QMVSmallDialogs.h"

#include <algorithm>

#include "foundation/QMVDefTables.h"
#include "foundation/QMVFramework.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

// --- Insert table ---

TfrmInsertTable::TfrmInsertTable(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Insert table", 199, 139);
  QMVPlaceLabel(*this, u"lblColumns", u"Columns", 16, 20, 70);
  edColumns = QMVPlace<tk::TEdit>(*this, u"edColumns", 96, 16, 60, 21);
  udCols = QMVPlace<tk::TUpDown>(*this, u"udCols", 156, 16, 17, 21);
  QMVPlaceLabel(*this, u"lblRows", u"Rows", 16, 52, 70);
  edRows = QMVPlace<tk::TEdit>(*this, u"edRows", 96, 48, 60, 21);
  udRows = QMVPlace<tk::TUpDown>(*this, u"udRows", 156, 48, 17, 21);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 16, 100, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 104, 100, tk::mrCancel, false, true);
  edColumns->SetTabStop(true);
  edRows->SetTabStop(true);
  // These limits are the single source for the range: Execute clamps the incoming values to them
  // and Typed clamps what the user enters.
  udCols->Min = 1, udCols->Max = 20;
  udRows->Min = 1, udRows->Max = 2000;
  // Typed finds the edit through this association; without it, it could only return the up-down's
  // position.
  udCols->SetAssociate(edColumns);
  udRows->SetAssociate(edRows);
  udCols->SetPosition(4);
  udRows->SetPosition(4);
}

namespace {
// The number typed into an up-down's edit, clamped to its range; the
// position when the text is no number.
int Typed(tk::TUpDown& UD) {
  // Reads the edit itself, because the typed text may differ from the up-down's position. With a
  // range of 1 to 20, "25" gives 20, "0" gives 1 and "1 0" gives 10, since spaces are skipped;
  // "-3", "abc" and an empty text give the position.
  if (!UD.Associate()) return UD.Position();
  const UString t = UD.Associate()->Text();
  int v = 0;
  bool digits = false;
  for (char16_t c : t) {
    if (c == u' ') continue;
    if (c < u'0' || c > u'9') return UD.Position();
    digits = true;
    // The cap keeps a long digit string from overflowing: v is at most 1000000 before the next
    // step, so the product stays near ten million and fits an int. The cap lies above both maxima,
    // so the final clamp still yields the maximum.
    v = std::min(v * 10 + (c - u'0'), 1000000);
  }
  return digits ? std::clamp(v, UD.Min, UD.Max) : UD.Position();
}
}  // namespace

bool TfrmInsertTable::Execute(int& Cols, int& Rows) {
  udCols->SetPosition(std::clamp(Cols, 1, udCols->Max));
  udRows->SetPosition(std::clamp(Rows, 1, udRows->Max));
  // Cancel returns before either reference is written, so the caller's values survive.
  if (ShowModal() != tk::mrOk) return false;
  Cols = Typed(*udCols);
  Rows = Typed(*udRows);
  return true;
}

// --- Paste special ---

TfrmQMVPasteSpecial::TfrmQMVPasteSpecial(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Paste Special", 335, 234);
  QMVPlaceLabel(*this, u"lblAs", u"As:", 8, 8, 60);
  lbFormats = QMVPlace<tk::TListBox>(*this, u"lbFormats", 8, 26, 230, 198);
  lbFormats->SetTabStop(true);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 250, 26, tk::mrOk, true);
  // Nothing is chosen at first, and OK must not be available without a choice.
  btnOk->SetEnabled(false);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 250, 58, tk::mrCancel, false, true);
  // OK follows the list's choice, by mouse or keys.
  auto follow = [this] { btnOk->SetEnabled(lbFormats->ItemIndex() >= 0); };
  lbFormats->OnClick = [follow](tk::TComponent*) { follow(); };
  lbFormats->OnKeyUp = [follow](tk::TComponent*, uint16_t&, tk::TShiftState) { follow(); };
  lbFormats->OnDblClick = [this](tk::TComponent*) {
    // A double click confirms like OK, but only with a row chosen, since it does not pass through
    // the button's enabled state.
    if (lbFormats->ItemIndex() >= 0) SetModalResult(tk::mrOk);
  };
}

// Builds the list anew from what the clipboard holds at this moment. FFormats gets one entry for
// each list item, because the list skips absent formats and a row number is therefore not a format
// value. Without a global clipboard the list stays empty and OK stays disabled.
TQMVClipboardFormat TfrmQMVPasteSpecial::Execute() {
  lbFormats->Items.clear();
  FFormats.clear();
  if (G_QMVClipboard) {
    const TQMVHasClipboardFormat has = G_QMVClipboard->Formats();
    for (int f = acfRTF; f <= acfMetafile; ++f)
      if (has.Fmts[f]) {
        lbFormats->Items.push_back(TQMVClipboardFormatNames[f]);
        FFormats.push_back(static_cast<TQMVClipboardFormat>(f));
      }
  }
  lbFormats->SetItemIndex(-1);
  btnOk->SetEnabled(false);
  if (ShowModal() != tk::mrOk) return acfNone;
  const int i = lbFormats->ItemIndex();
  // The index is checked once more, so a confirmation without a valid row gives acfNone instead of
  // reading past the vector.
  return i >= 0 && i < static_cast<int>(FFormats.size()) ? FFormats[static_cast<size_t>(i)] : acfNone;
}

// --- Text input ---

TfrmTextInput::TfrmTextInput(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Input", 271, 98, tk::bsSizeable);
  MinWidth = 200;
  MinHeight = 98;
  lblPrompt = QMVPlaceLabel(*this, u"lblPrompt", u"Value", 8, 8, 255);
  cbValue = QMVPlace<tk::TComboBox>(*this, u"cbValue", 8, 28, 255, 21);
  cbValue->SetTabStop(true);
  // Lies on exactly the same rectangle as the combo box; only one of the two is visible at a time,
  // and ExecuteMasked swaps them.
  edSecret = QMVPlace<tk::TEdit>(*this, u"edSecret", 8, 28, 255, 21);
  edSecret->PasswordChar = u'*';
  edSecret->SetTabStop(true);
  edSecret->SetVisible(false);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 107, 64, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 188, 64, tk::mrCancel, false, true);
}

void TfrmTextInput::Resize() {
  tk::TForm::Resize();
  // The entry stretches with the form; the buttons keep to the right edge.
  if (!cbValue || !btnCancel) return;  // sized before the controls exist
  // The offsets reproduce the constructor's layout at its width of 271: the entry is 271 - 16 =
  // 255 wide, OK sits at 271 - 164 = 107 and Cancel at 271 - 83 = 188. Cancel is created last, so
  // its presence checked above implies that OK exists too.
  cbValue->SetBounds(8, 28, Width() - 16, 21);
  if (edSecret) edSecret->SetBounds(8, 28, Width() - 16, 21);
  btnOk->SetBounds(Width() - 164, 64, 75, 25);
  btnCancel->SetBounds(Width() - 83, 64, 75, 25);
}

bool TfrmTextInput::Execute(const UString& ACaption, const UString& APrompt, UString& AValue,
                            const std::vector<UString>* AItems) {
  Caption = ACaption;
  lblPrompt->Caption = APrompt;
  cbValue->Items = AItems ? *AItems : std::vector<UString>{};
  cbValue->SetText(AValue);
  // The focus is set when the form shows, on the entry this call uses; ExecuteMasked sets its own
  // handler for the masked edit.
  OnShow = [this](tk::TComponent*) { SetActiveControl(cbValue); };
  if (ShowModal() != tk::mrOk) return false;
  AValue = cbValue->Text();
  return true;
}

bool TfrmTextInput::ExecuteMasked(const UString& ACaption, const UString& APrompt, UString& AValue) {
  Caption = ACaption;
  lblPrompt->Caption = APrompt;
  // The combo box stays hidden after this call, and its items are dropped, so a form used for a
  // secret is not meant to serve Execute afterwards.
  cbValue->SetVisible(false);
  cbValue->Items.clear();
  edSecret->SetVisible(true);
  edSecret->SetText(AValue);
  OnShow = [this](tk::TComponent*) { SetActiveControl(edSecret); };
  const bool Ok = ShowModal() == tk::mrOk;
  if (Ok) AValue = edSecret->Text();
  // Emptied on OK and on Cancel alike, and only after the value was read, so the control does not
  // keep the secret for the rest of the form's life.
  edSecret->SetText(UString());
  return Ok;
}

// --- Spell check ---

TfrmSpellCheck::TfrmSpellCheck(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Spell checking", 317, 307);
  QMVPlaceLabel(*this, u"lblNotFound", u"Not found:", 8, 8);
  lblMissSpelled = QMVPlaceLabel(*this, u"lblMissSpelled", u"", 8, 26, 200);
  QMVPlaceLabel(*this, u"lblSuggestions", u"Suggestions:", 8, 52);
  lbSuggestions = QMVPlace<tk::TListBox>(*this, u"lbSuggestions", 8, 70, 210, 228);
  lbSuggestions->SetTabStop(true);
  btnChange = QMVPlaceButton(*this, u"btnChange", u"Change", 232, 70, tk::mrOk, true);
  btnChange->SetEnabled(false);
  btnIgnore = QMVPlaceButton(*this, u"btnIgnore", u"Ignore", 232, 102, tk::mrIgnore);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 232, 134, tk::mrCancel, false, true);
  // Change needs a chosen suggestion, so it follows the list by mouse and keys. With no
  // suggestions it stays disabled, leaving Ignore and Cancel.
  auto follow = [this] { btnChange->SetEnabled(lbSuggestions->ItemIndex() >= 0); };
  lbSuggestions->OnClick = [follow](tk::TComponent*) { follow(); };
  lbSuggestions->OnKeyUp = [follow](tk::TComponent*, uint16_t&, tk::TShiftState) { follow(); };
}

int TfrmSpellCheck::Execute(const UString& AWord, UString& AReplacement, const std::vector<UString>& ASuggestions) {
  lblMissSpelled->Caption = AWord;
  lbSuggestions->Items = ASuggestions;
  lbSuggestions->SetItemIndex(-1);
  btnChange->SetEnabled(false);
  const int r = ShowModal();
  if (r == tk::mrOk) {
    const int i = lbSuggestions->ItemIndex();
    // Confirming without a chosen row counts as cancelling, so a caller that gets mrOk can rely on
    // AReplacement having been set. For Ignore and Cancel AReplacement is untouched.
    if (i < 0) return tk::mrCancel;
    AReplacement = lbSuggestions->Items[static_cast<size_t>(i)];
  }
  return r;
}

}  // namespace qmv
