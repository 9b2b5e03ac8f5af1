// The font form.
#include "vcl/ui/dialogs/QMVFontDialog.h"

#include <algorithm>
#include <cmath>

#include "foundation/QMVDefTables.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVCharProps.h"
#include "platform/text/QMVStringList.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

// Builds a form for choosing font name, colour, style, underline and size, and edits character
// properties with it. Both Execute overloads load properties into the controls, note in FShown
// what the controls then show, and run the form. On OK, Save writes just what differs from that
// note, so untouched properties are not set in the target. The colour is tracked by FColorPicked
// instead. The search edit drives the font list and the list drives the edit, with FListing
// breaking the circle.
TfrmSelectFont::TfrmSelectFont(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Select font", 459, 291);
  QMVPlaceLabel(*this, u"lblFontName", u"Font name", 8, 8, 200);
  edSearchFont = QMVPlace<tk::TEdit>(*this, u"edSearchFont", 8, 24, 200, 21);
  lbFontName = QMVPlace<tk::TListBox>(*this, u"lbFontName", 8, 48, 200, 200);
  QMVPlaceLabel(*this, u"lblColor", u"Color", 220, 8, 120);
  accbColor = QMVPlace<TQMVColorComboBox>(*this, u"accbColor", 220, 24, 110, 21);
  QMVPlaceLabel(*this, u"lblStyle", u"Style", 220, 56, 120);
  auto check = [this](const char16_t* Name, const UString& Caption, int Y) {
    tk::TCheckBox* c = QMVPlace<tk::TCheckBox>(*this, Name, 220, Y, 120, 17);
    c->Caption = Caption;
    return c;
  };
  cbBold = check(u"cbBold", u"Bold", 74);
  cbItalic = check(u"cbItalic", u"Italic", 96);
  cbStrikeTrough = check(u"cbStrikeTrough", u"Strike trough", 118);
  QMVPlaceLabel(*this, u"lblUnderline", u"Underline", 220, 146, 120);
  cbUnderline = QMVPlace<tk::TComboBox>(*this, u"cbUnderline", 220, 162, 130, 21);
  cbUnderline->Style = tk::csDropDownList;
  // The item index doubles as the underline value in Load and Save, so the items must keep the
  // order of the enumeration.
  for (int i = 0; i < QMVChpUnderlineCount; ++i) cbUnderline->Items.push_back(QMVChpUnderlineName[i]);
  QMVPlaceLabel(*this, u"lblSize", u"Size", 362, 8, 80);
  lbSize = QMVPlace<tk::TListBox>(*this, u"lbSize", 362, 24, 89, 224);
  for (int s : QMVStdFontSizes) lbSize->Items.push_back(IntToStr(s));
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{edSearchFont, lbFontName, accbColor, cbBold, cbItalic,
                                                              cbStrikeTrough, cbUnderline, lbSize})
    c->SetTabStop(true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 376, 258, tk::mrCancel, false, true);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 295, 258, tk::mrOk, true);

  // The installed families, sorted.
  TStringList fonts;
  // The font source is a hook that may be unset; the list then stays empty.
  if (QMVGetAvailableFonts) QMVGetAvailableFonts(fonts);
  std::vector<UString> names;
  for (int i = 0; i < fonts.Count(); ++i) names.push_back(fonts[i]);
  // Names are ordered without regard to case, and ties by exact spelling. The tie-break puts
  // identical names side by side, as std::unique needs: "Arial", "arial", "Arial" sorts to
  // "Arial", "Arial", "arial" and shrinks to "Arial", "arial".
  std::sort(names.begin(), names.end(), [](const UString& A, const UString& B) {
    const UString a = LowerCase(A), b = LowerCase(B);
    return a != b ? a < b : A < B;
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  lbFontName->Items = std::move(names);

  edSearchFont->OnChange = [this](tk::TComponent*) {
    if (!FListing) Search();
  };
  lbFontName->OnClick = [this](tk::TComponent*) {
    const int i = lbFontName->ItemIndex();
    if (i < 0) return;
    // Without the flag, setting the text would start Search, which takes the first match in any
    // letter case: a click on "arial" could jump to "Arial" above it.
    FListing = true;
    edSearchFont->SetText(lbFontName->Items[static_cast<size_t>(i)]);
    FListing = false;
  };
  accbColor->OnSelect = [this](tk::TComponent*) { FColorPicked = true; };
}

void TfrmSelectFont::Search() {
  // A family named as typed (in any letter case) wins; else the first that
  // contains the text.
  const UString t = LowerCase(edSearchFont->Text());
  int found = -1;
  for (size_t i = 0; i < lbFontName->Items.size(); ++i) {
    const UString n = LowerCase(lbFontName->Items[i]);
    if (n == t) {
      found = static_cast<int>(i);
      break;
    }
    // Remembers the first partial match but keeps looking for an exact one: with "Comic Sans MS"
    // before "Sans", typing "sans" notes the former, then ends on the latter. The test for empty
    // text is needed because an empty string is found in every name.
    if (found < 0 && !t.empty() && n.find(t) != UString::npos) found = static_cast<int>(i);
  }
  lbFontName->SetItemIndex(found);
  lbFontName->Invalidate();
}

// Setting the search text also selects the family in the list, through OnChange and Search; an
// unknown family leaves no list entry selected.
void TfrmSelectFont::Load(const TQMVCHPX& C) {
  edSearchFont->SetText(C.GetFontName());
  cbBold->SetChecked(C.GetBold());
  cbItalic->SetChecked(C.GetItalic());
  cbStrikeTrough->SetChecked(C.GetStrikeThrough());
  cbUnderline->SetItemIndex(C.GetUnderline());
  const uint32_t col = C.GetColor();
  // A colour that is not set is shown as automatic, just like an explicit automatic one. The mask
  // keeps the low 24 bits.
  accbColor->SetColor(C.Find(qmciColor) < 0 || col == QMVAutoColor ? Xc12AutoColor() : RGBColorToXc12(col & 0xFFFFFF));
  // The size is rounded, then the first entry not below it is chosen: 10.5 becomes 11 and selects
  // 11 or, failing that, the next entry above. A size beyond all entries selects none.
  const long size = std::lround(C.GetSize());
  int s = -1;
  for (int i = 0; i < 16 && s < 0; ++i)
    if (QMVStdFontSizes[i] >= size) s = i;
  lbSize->SetItemIndex(s);
}

bool TfrmSelectFont::Execute(TQMVCHPX* ACHPX) {
  FColorPicked = false;
  if (ACHPX) Load(*ACHPX);
  // Taken after Load and before the form is shown, so it holds the starting state that Save
  // compares with.
  FShown = {lbFontName->ItemIndex(), lbSize->ItemIndex(), cbUnderline->ItemIndex(),
            cbBold->Checked(),       cbItalic->Checked(), cbStrikeTrough->Checked()};
  if (ShowModal() != tk::mrOk) return false;
  // With a null ACHPX nothing is loaded or stored, but the result still tells whether OK was
  // pressed.
  if (ACHPX) Save(*ACHPX);
  return true;
}

// Shows one set of properties and collects the edits in another. If AShown is bold and the user
// clears only that box, AChanges receives bold off and nothing else.
bool TfrmSelectFont::Execute(const TQMVCHPX& AShown, TQMVCHPX& AChanges) {
  FColorPicked = false;
  Load(AShown);
  FShown = {lbFontName->ItemIndex(), lbSize->ItemIndex(), cbUnderline->ItemIndex(),
            cbBold->Checked(),       cbItalic->Checked(), cbStrikeTrough->Checked()};
  if (ShowModal() != tk::mrOk) return false;
  Save(AChanges);
  return true;
}

void TfrmSelectFont::Save(TQMVCHPX& C) const {
  const int f = lbFontName->ItemIndex();
  // An index of -1 means no family is selected, and the name is then left alone.
  if (f >= 0 && f != FShown.Font) C.SetFontName(lbFontName->Items[static_cast<size_t>(f)]);
  if (FColorPicked) {
    // Automatic is no colour of the list's own.
    const uint32_t col = accbColor->GetColorRGB();
    if (col == QMVAutoColor)
      C.Remove(qmciColor);
    else
      C.SetColor(col);
  }
  if (cbBold->Checked() != FShown.Bold) C.SetBold(cbBold->Checked());
  if (cbItalic->Checked() != FShown.Italic) C.SetItalic(cbItalic->Checked());
  if (cbStrikeTrough->Checked() != FShown.Strike) C.SetStrikeThrough(cbStrikeTrough->Checked());
  const int u = cbUnderline->ItemIndex();
  if (u >= 0 && u != FShown.Underline) C.SetUnderline(static_cast<TQMVChpUnderline>(u));
  const int s = lbSize->ItemIndex();
  // Comparing indexes protects sizes that are not in the list: 10.5 shown as a rounded entry stays
  // 10.5 unless another entry is picked.
  if (s >= 0 && s != FShown.Size) C.SetSize(QMVStdFontSizes[s]);
}

}  // namespace qmv
