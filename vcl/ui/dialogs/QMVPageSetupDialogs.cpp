// The page-setup and options forms.
#include "vcl/ui/dialogs/QMVPageSetupDialogs.h"

#include "foundation/QMVDefTables.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/props/QMVSectionProps.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

// Holds two modal forms, one for the page size, orientation and margins of a section, one for the
// user options. Each constructor only builds controls and handlers; the objects to edit arrive
// with the call that shows the form, and they are written only after OK. In the page form, Load
// shows lengths through ShowLength, which records the value and text of each edit in FShown, and
// Save gets them back through ReadLength, which consults that record before it parses anything.
// Both FOptions and FSEP must therefore be set before Load runs.
TfrmQMVPageSetup::TfrmQMVPageSetup(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Page Setup", 435, 327);
  pcPageSetup = QMVPlace<tk::TPageControl>(*this, u"pcPageSetup", 8, 8, 419, 272);
  // Makes one tab page; the control passed to the constructor is its owner, while SetPageControl
  // puts it among the pages.
  auto sheet = [this](const char16_t* Name, const UString& Caption) {
    auto* s = new tk::TTabSheet(pcPageSetup);
    s->SetName(Name);
    s->Caption = Caption;
    s->SetPageControl(pcPageSetup);
    return s;
  };
  tsPage = sheet(u"tsPage", u"Page");
  tsMargins = sheet(u"tsMargins", u"Margins");
  QMVPlaceLabel(*tsPage, u"lblOrientation", u"Orientation", 12, 12);
  rbPortrait = QMVPlace<tk::TRadioButton>(*tsPage, u"rbPortrait", 24, 32, 120, 17);
  rbPortrait->Caption = u"Portrait";
  rbLandscape = QMVPlace<tk::TRadioButton>(*tsPage, u"rbLandscape", 24, 54, 120, 17);
  rbLandscape->Caption = u"Landscape";
  QMVPlaceLabel(*tsPage, u"lblWidth", u"Width", 12, 96, 70);
  edPaperWidth = QMVPlace<tk::TEdit>(*tsPage, u"edPaperWidth", 90, 92, 110, 21);
  QMVPlaceLabel(*tsPage, u"lblHeight", u"Height", 12, 126, 70);
  edPaperHeight = QMVPlace<tk::TEdit>(*tsPage, u"edPaperHeight", 90, 122, 110, 21);
  QMVPlaceLabel(*tsPage, u"lblPaperSizes", u"Default Paper Sizes", 220, 12, 180);
  cbPaperSize = QMVPlace<tk::TComboBox>(*tsPage, u"cbPaperSize", 220, 32, 180, 21);
  cbPaperSize->Style = tk::csDropDownList;
  // A sketch of the page with its four margins around it.
  auto* sketch = QMVPlace<tk::TPanel>(*tsMargins, u"pnlPage", 150, 56, 110, 130);
  sketch->Color = 0xFFFFFF;
  QMVPlaceLabel(*tsMargins, u"lblTop", u"Top", 120, 26, 36);
  edMarginTop = QMVPlace<tk::TEdit>(*tsMargins, u"edMarginTop", 160, 22, 90, 21);
  QMVPlaceLabel(*tsMargins, u"lblBottom", u"Bottom", 108, 200, 50);
  edMarginBottom = QMVPlace<tk::TEdit>(*tsMargins, u"edMarginBottom", 160, 196, 90, 21);
  QMVPlaceLabel(*tsMargins, u"lblLeft", u"Left", 50, 92, 50);
  edMarginLeft = QMVPlace<tk::TEdit>(*tsMargins, u"edMarginLeft", 50, 110, 90, 21);
  QMVPlaceLabel(*tsMargins, u"lblRight", u"Right", 270, 92, 50);
  edMarginRight = QMVPlace<tk::TEdit>(*tsMargins, u"edMarginRight", 270, 110, 90, 21);
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{rbPortrait, rbLandscape, edPaperWidth, edPaperHeight,
                                                              cbPaperSize, edMarginTop, edMarginBottom,
                                                              edMarginLeft, edMarginRight})
    c->SetTabStop(true);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 271, 292, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 352, 292, tk::mrCancel, false, true);
  cbPaperSize->OnSelect = [this](tk::TComponent*) {
    const int i = cbPaperSize->ItemIndex();
    // Entry 0 and an empty choice leave the size edits alone. The upper bound keeps the index
    // inside the part of QMVDefPaperSizes that the list was filled from, and FOptions is null
    // until the form has been run.
    if (i <= 0 || i > apsAnsiB || !FOptions) return;
    edPaperWidth->SetText(FOptions->ValToUnitStr(QMVDefPaperSizes[i].Width, true));
    edPaperHeight->SetText(FOptions->ValToUnitStr(QMVDefPaperSizes[i].Height, true));
  };
}

bool TfrmQMVPageSetup::Exceute(TQMVSysOptions& AOptions, TQMVSEP& ASEP) {
  FOptions = &AOptions;
  FSEP = &ASEP;
  cbPaperSize->Items.clear();
  // List positions equal indexes into QMVDefPaperSizes, which the OnSelect handler relies on; a
  // skipped or sorted entry would give the wrong size.
  for (int i = 0; i <= apsAnsiB; ++i) cbPaperSize->Items.push_back(QMVDefPaperSizes[i].Name);
  // No paper size is preselected, even if the section's size matches one in the table.
  cbPaperSize->SetItemIndex(-1);
  pcPageSetup->SetActivePage(tsPage);
  Load();
  if (ShowModal() != tk::mrOk) return false;
  Save();
  return true;
}

void TfrmQMVPageSetup::ShowLength(tk::TEdit* E, double V) {
  E->SetText(FOptions->ValToUnitStr(V, true));
  // Stores the text as the edit gives it back rather than the string passed in, so ReadLength
  // compares like with like.
  FShown.push_back({E, V, E->Text()});
}

double TfrmQMVPageSetup::ReadLength(tk::TEdit* E) const {
  // An unchanged text returns the stored number, not the rounded one. If 595.276 is shown as
  // 595.28, OK without typing gives 595.276 again; any other text is parsed in the display unit.
  for (const TShown& s : FShown)
    if (s.Edit == E && s.Text == E->Text()) return s.Value;
  return FOptions->UnitStrToVal(E->Text());
}

void TfrmQMVPageSetup::Load() {
  // Entries of an earlier run must go, as ReadLength takes the first match for an edit and would
  // return an old value.
  FShown.clear();
  // A section without a page size of its own takes its master's: show that,
  // not the marker of an unset value, which OK would write back.
  const double w = FSEP->_GetPageWidth() >= 0 ? FSEP->_GetPageWidth() : FSEP->GetPageWidth();
  const double h = FSEP->_GetPageHeight() >= 0 ? FSEP->_GetPageHeight() : FSEP->GetPageHeight();
  // The orientation shown comes from the size, not from a stored flag: 842 by 595 shows as
  // landscape, 595 by 842 as portrait, and a square page counts as portrait.
  rbLandscape->SetChecked(w > h);
  rbPortrait->SetChecked(!(w > h));
  ShowLength(edPaperWidth, w);
  ShowLength(edPaperHeight, h);
  ShowLength(edMarginLeft, FSEP->GetMargLeft());
  ShowLength(edMarginRight, FSEP->GetMargRight());
  ShowLength(edMarginTop, FSEP->GetMargTop());
  ShowLength(edMarginBottom, FSEP->GetMargBottom());
}

void TfrmQMVPageSetup::Save() {
  // Every length is written, touched or not; ReadLength is what keeps the untouched ones exact.
  FSEP->SetPageWidth(ReadLength(edPaperWidth));
  FSEP->SetPageHeight(ReadLength(edPaperHeight));
  FSEP->SetLandscape(rbLandscape->Checked());
  FSEP->SetMargLeft(ReadLength(edMarginLeft));
  FSEP->SetMargRight(ReadLength(edMarginRight));
  FSEP->SetMargTop(ReadLength(edMarginTop));
  FSEP->SetMargBottom(ReadLength(edMarginBottom));
  // Comes last, so that the check sees the complete set of new sizes and margins.
  FSEP->CheckValues();
}

// --- Options ---

TfrmQMVOptions::TfrmQMVOptions(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Options", 465, 483, tk::bsSizeable);
  QMVPlaceLabel(*this, u"lblSpellDict", u"Spell checker dictionary path", 12, 12, 300);
  edSpellDict = QMVPlace<tk::TEdit>(*this, u"edSpellDict", 12, 30, 404, 21);
  btnSpellDict = QMVPlace<tk::TButton>(*this, u"btnSpellDict", 422, 30, 25, 21);
  btnSpellDict->Caption = u"...";
  QMVPlaceLabel(*this, u"lblSpellLang", u"Spell checker language", 12, 64, 300);
  cbSpellLang = QMVPlace<tk::TComboBox>(*this, u"cbSpellLang", 12, 82, 200, 21);
  cbSpellLang->Style = tk::csDropDownList;
  QMVPlaceLabel(*this, u"lblUnits", u"Unitis in document", 12, 116, 300);
  cbUnits = QMVPlace<tk::TComboBox>(*this, u"cbUnits", 12, 134, 200, 21);
  cbUnits->Style = tk::csDropDownList;
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{edSpellDict, btnSpellDict, cbSpellLang, cbUnits})
    c->SetTabStop(true);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 301, 448, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 382, 448, tk::mrCancel, false, true);
  btnSpellDict->OnClick = [this](tk::TComponent*) {
    tk::TFileDialogRequest r;
    r.FileName = edSpellDict->Text();
    if (tk::TApplication* app = tk::TApplication::Current())
      if (app->Services().OpenFileDialog(r)) edSpellDict->SetText(r.FileName);
  };
}

bool TfrmQMVOptions::Execute(TQMVSysOptions& AOptions) {
  edSpellDict->SetText(AOptions.SpellCheckerDictPath());
  cbSpellLang->Items.clear();
  // Stays -1 when the stored language is not in the list; the combo box then shows no choice, and
  // OK leaves the stored language as it is.
  int chosen = -1;
  const TStringList& langs = AOptions.SpellLanguages();
  for (int i = 0; i < langs.Count(); ++i) {
    cbSpellLang->Items.push_back(langs[i]);
    if (langs[i] == AOptions.SpellSelectedLanguage()) chosen = i;
  }
  cbSpellLang->SetItemIndex(chosen);
  cbUnits->Items.clear();
  // The list index is used directly as the unit's enum value, both to select the current unit and
  // to store the new one. The names must stay in enum order, with asoduPoints as 0.
  for (int u = asoduPoints; u <= asoduPicas; ++u) cbUnits->Items.push_back(TQMVSysOptDistUnitNames[u]);
  cbUnits->SetItemIndex(AOptions.Units());
  if (ShowModal() != tk::mrOk) return false;
  // Nothing in AOptions is touched before this point, so Cancel leaves the options as they were.
  AOptions.SetSpellCheckerDictPath(edSpellDict->Text());
  if (cbSpellLang->ItemIndex() >= 0) AOptions.SetSpellSelectedLanguage(cbSpellLang->Text());
  if (cbUnits->ItemIndex() >= 0) AOptions.SetUnits(static_cast<TQMVSysOptDistUnit>(cbUnits->ItemIndex()));
  return true;
}

}  // namespace qmv
