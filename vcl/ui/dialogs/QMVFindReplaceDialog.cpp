// The find and replace form.
#include "vcl/ui/dialogs/QMVFindReplaceDialog.h"

#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

// Builds a two-page find and replace form over the search state that belongs to the focus
// document. Execute copies that state into the controls and shows the form modally; an action
// button only records which one it was and closes the form. Run then works after the form has
// gone: it writes the options back, and either handles all matches at once or takes one step to
// the next match. Results reach the editor as commands, for a selected match as well as for
// nothing found.
TfrmFindReplace::TfrmFindReplace(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Find and Replace", 587, 321);
  pcFindReplace = QMVPlace<tk::TPageControl>(*this, u"pcFindReplace", 0, 0, 587, 193);
  auto sheet = [this](const char16_t* Name, const UString& Caption) {
    auto* s = new tk::TTabSheet(pcFindReplace);
    s->SetName(Name);
    s->Caption = Caption;
    s->SetPageControl(pcFindReplace);
    return s;
  };
  tsFind = sheet(u"tsFind", u"Find");
  tsReplace = sheet(u"tsReplace", u"Replace");
  QMVPlaceLabel(*tsFind, u"lblFind", u"Find what:", 12, 20, 100);
  edFindText = QMVPlace<tk::TEdit>(*tsFind, u"edFindText", 116, 16, 450, 21);
  btnFindNext = QMVPlaceButton(*tsFind, u"btnFindNext", u"Find next", 329, 120, tk::mrNone, true);
  btnFindAll = QMVPlaceButton(*tsFind, u"btnFindAll", u"Find all", 410, 120, tk::mrNone);
  btnFindCancel = QMVPlaceButton(*tsFind, u"btnFindCancel", u"Cancel", 491, 120, tk::mrCancel, false, true);
  btnFindAll->SetEnabled(false);
  btnFindAll->Hide();
  QMVPlaceLabel(*tsReplace, u"lblFindR", u"Find what:", 12, 20, 100);
  edFindReplaceText = QMVPlace<tk::TEdit>(*tsReplace, u"edFindReplaceText", 116, 16, 450, 21);
  QMVPlaceLabel(*tsReplace, u"lblReplace", u"Replace with:", 12, 52, 100);
  edReplaceText = QMVPlace<tk::TEdit>(*tsReplace, u"edReplaceText", 116, 48, 450, 21);
  btnReplace = QMVPlaceButton(*tsReplace, u"btnReplace", u"Replace next", 329, 120, tk::mrNone, true);
  btnReplaceAll = QMVPlaceButton(*tsReplace, u"btnReplaceAll", u"Replace all", 410, 120, tk::mrNone);
  btnReplaceCancel =
      QMVPlaceButton(*tsReplace, u"btnReplaceCancel", u"Cancel", 491, 120, tk::mrCancel, false, true);
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{edFindText, edFindReplaceText, edReplaceText})
    c->SetTabStop(true);
  // They start off because the search edits start empty; the change handlers below switch them on
  // once there is text to look for.
  for (tk::TButton* b : {btnFindNext, btnReplace, btnReplaceAll}) b->SetEnabled(false);
  QMVPlaceLabel(*this, u"lblSearch", u"Search", 12, 212, 60);
  cbDirection = QMVPlace<tk::TComboBox>(*this, u"cbDirection", 80, 208, 145, 21);
  cbDirection->Style = tk::csDropDownList;
  auto check = [this](const char16_t* Name, const UString& Caption, int Y) {
    auto* c = QMVPlace<tk::TCheckBox>(*this, Name, 12, Y, 250, 17);
    c->Caption = Caption;
    c->SetTabStop(true);
    return c;
  };
  cbWholeWordsOnly = check(u"cbWholeWordsOnly", u"Find whole words only", 240);
  cbWildcards = check(u"cbWildcards", u"Use wildcards", 264);
  cbMatchCase = check(u"cbMatchCase", u"Match case", 288);

  // The two search edits mirror each other; a text is written only when it
  // differs, so the mirroring stops after one pass.
  edFindText->OnChange = [this](tk::TComponent*) {
    const bool any = !edFindText->Text().empty();
    btnFindNext->SetEnabled(any);
    btnFindAll->SetEnabled(any);
    if (edFindReplaceText->Text() != edFindText->Text()) edFindReplaceText->SetText(edFindText->Text());
  };
  auto replaceChanged = [this](tk::TComponent*) {
    const bool any = !edFindReplaceText->Text().empty();
    btnReplace->SetEnabled(any);
    btnReplaceAll->SetEnabled(any);
    if (edFindText->Text() != edFindReplaceText->Text()) edFindText->SetText(edFindReplaceText->Text());
  };
  edFindReplaceText->OnChange = replaceChanged;
  // The replacement edit shares this handler, which tests only the search text, so an empty
  // replacement does not disable the replace buttons.
  edReplaceText->OnChange = replaceChanged;
  btnFindNext->OnClick = [this](tk::TComponent*) { Clicked(fcrFind); };
  btnFindAll->OnClick = [this](tk::TComponent*) { Clicked(fcrFindAll); };
  btnReplace->OnClick = [this](tk::TComponent*) { Clicked(fcrReplace); };
  btnReplaceAll->OnClick = [this](tk::TComponent*) { Clicked(fcrReplaceAll); };
}

// The action buttons carry mrNone and do not close the form themselves. The choice is stored here
// first, then mrOk ends ShowModal, and Execute reads both.
void TfrmFindReplace::Clicked(TFRClickedButton B) {
  FClickedButton = B;
  SetModalResult(tk::mrOk);
}

bool TfrmFindReplace::Execute(TQMVEditor& AEditor, bool AReplace) {
  FEditor = &AEditor;
  // The form can be shown again, so the choice of an earlier run is dropped first.
  FClickedButton = fcrNone;
  TQMVLogDocEditor* doc = AEditor.FocusDoc();
  TQMVFindReplaceText& fr = doc->FindReplace();
  pcFindReplace->SetActivePage(AReplace ? tsReplace : tsFind);
  cbDirection->SetItemIndex(0);
  TQMVSelections& sels = doc->Selections();
  // HasSelection is tested before Last is used. A word selected inside one paragraph becomes the
  // search text; a selection running over two paragraphs does not, and the last search text is
  // offered instead.
  if (sels.HasSelection() && sels.Last()->SamePara())
    edFindText->SetText(sels.Last()->GetPlainText());
  else
    edFindText->SetText(fr.CurrFind());
  edReplaceText->SetText(fr.CurrReplace());
  cbMatchCase->SetChecked(fr.OptMatchCase());
  cbWholeWordsOnly->SetChecked(fr.OptWholeWordsOnly());
  cbWildcards->SetChecked(fr.OptWildcards());
  // The handler is set anew for each call because it captures AReplace, which decides the edit
  // that gets the focus.
  OnShow = [this, AReplace](tk::TComponent*) { SetActiveControl(AReplace ? edFindReplaceText : edFindText); };
  if (ShowModal() != tk::mrOk || FClickedButton == fcrNone) return false;
  Run();
  return true;
}

// Runs the recorded action. The options are stored before the switch, so they are in place when a
// search begins or goes on.
void TfrmFindReplace::Run() {
  TQMVLogDocEditor* doc = FEditor->FocusDoc();
  TQMVFindReplaceText& fr = doc->FindReplace();
  fr.SetOptMatchCase(cbMatchCase->Checked());
  fr.SetOptWholeWordsOnly(cbWholeWordsOnly->Checked());
  fr.SetOptWildcards(cbWildcards->Checked());
  switch (FClickedButton) {
    case fcrFind:
      // A new or changed text searches from the caret; the same text goes
      // on from the last match. One step either way.
      if (fr.CurrFind() != edFindText->Text()) {
        // The old search is ended before its text is replaced, and Restart then sets the starting
        // point for the FindNext below.
        fr.EndFind();
        fr.SetCurrFind(edFindText->Text());
        fr.Restart(doc->CaretPos());
      }
      break;
    case fcrFindAll:
      // FindAll is handed the document's own selection list, so it is emptied first to keep
      // earlier selections from mixing with the matches.
      doc->Selections().Clear();
      fr.BeginFind(edFindText->Text());
      fr.FindAll(&doc->Selections());
      fr.EndFind();
      FEditor->CommandUI(qmcExternalFindAllDone);
      return;
    // Only the texts are set up here; the search itself is the FindNext after the switch, shared
    // with fcrFind.
    case fcrReplace: fr.BeginReplaceUI(edFindReplaceText->Text(), edReplaceText->Text()); break;
    case fcrReplaceAll:
      doc->Selections().Clear();
      fr.BeginReplaceUI(edFindReplaceText->Text(), edReplaceText->Text());
      fr.ReplaceAll();
      fr.EndFind();
      FEditor->CommandUI(qmcExternalReplaceAllDone);
      return;
    case fcrNone: return;
  }
  // Only the two single-step actions get here. A miss is reported to the editor and ends the run,
  // yet Execute still returns true, since its result tells how the form was closed.
  if (!fr.FindNext()) {
    FEditor->CommandUI(qmcExternalFindNotFound);
    return;
  }
  // Through a copy: selecting reports to the search, which moves its own.
  TQMVLogSelection hit;
  hit.Assign(fr.CurrSelection());
  FEditor->CommandUI(qmcSelectSelection, hit);
  // This comes after the match has been found and selected, so one click finds and replaces one
  // occurrence, and nothing is replaced after a miss.
  if (FClickedButton == fcrReplace) fr.Replace();
}

}  // namespace qmv
