// The bookmark form.
#include "vcl/ui/dialogs/QMVBookmarksDialog.h"

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVBookmarkEdit.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVSelections.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/QMVMarkup.h"
#include "platform/text/QMVString.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

// Wires the controls by lambdas that hold "this". Add and Delete have mrNone, so they leave the
// form open; Go To and Close carry the modal results that end it.
TfrmQMVBookmarks::TfrmQMVBookmarks(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Bookmark", 399, 310);
  QMVPlaceLabel(*this, u"lblName", u"Bookmark name:", 8, 8, 200);
  edBookmark = QMVPlace<tk::TEdit>(*this, u"edBookmark", 8, 26, 290, 21);
  lbBookmarks = QMVPlace<tk::TListBox>(*this, u"lbBookmarks", 8, 52, 290, 250);
  edBookmark->SetTabStop(true);
  lbBookmarks->SetTabStop(true);
  btnAdd = QMVPlaceButton(*this, u"btnAdd", u"Add", 314, 26, tk::mrNone);
  btnDelete = QMVPlaceButton(*this, u"btnDelete", u"Delete", 314, 58, tk::mrNone);
  btnGoTo = QMVPlaceButton(*this, u"btnGoTo", u"Go To", 314, 90, tk::mrOk, true);
  btnClose = QMVPlaceButton(*this, u"btnClose", u"Close", 314, 277, tk::mrCancel, false, true);
  for (tk::TButton* b : {btnAdd, btnDelete, btnGoTo}) b->SetEnabled(false);
  // Typing affects Add alone, and a name of blanks only keeps it disabled. Delete and Go To follow
  // the choice in the list.
  edBookmark->OnChange = [this](tk::TComponent*) { btnAdd->SetEnabled(!Trim(edBookmark->Text()).empty()); };
  lbBookmarks->OnClick = [this](tk::TComponent*) { ListChosen(); };
  lbBookmarks->OnKeyUp = [this](tk::TComponent*, uint16_t&, tk::TShiftState) { ListChosen(); };
  btnAdd->OnClick = [this](tk::TComponent*) { Add(); };
  btnDelete->OnClick = [this](tk::TComponent*) { Delete(); };
}

// Brings the edit and the buttons in line with the list, after a click or a key and also after Add
// and Delete have changed it. With no line chosen (-1) the typed text stays and all three buttons
// go off.
void TfrmQMVBookmarks::ListChosen() {
  const int i = lbBookmarks->ItemIndex();
  if (i >= 0) edBookmark->SetText(lbBookmarks->Items[static_cast<size_t>(i)]);
  for (tk::TButton* b : {btnAdd, btnDelete, btnGoTo}) b->SetEnabled(i >= 0);
}

bool TfrmQMVBookmarks::RemoveFromDocument(const UString& AName) { return QMVDeleteBookmarks(*FDoc, AName); }

void TfrmQMVBookmarks::Add() {
  const UString name = Trim(edBookmark->Text());
  if (name.empty()) return;
  // A bookmark protection keeps stays where it is (a second one of the name
  // would be refused).
  if (!RemoveFromDocument(name)) return;
  // The old bookmark has to be gone by now, so a name added twice moves instead of being refused.
  FDoc->Selections().MakeBookmark(name);
  // One line a name: a name added again moves its bookmark.
  for (size_t i = 0; i < lbBookmarks->Items.size(); ++i)
    if (UpperCase(lbBookmarks->Items[i]) == UpperCase(name)) {
      // The loop must end after the erase, because the index and size no longer fit; one match is
      // enough as a name has one line.
      lbBookmarks->Items.erase(lbBookmarks->Items.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  lbBookmarks->Items.push_back(name);
  // The new line is the chosen one, so "Go To" can follow at once.
  lbBookmarks->SetItemIndex(static_cast<int>(lbBookmarks->Items.size()) - 1);
  lbBookmarks->Invalidate();
  ListChosen();
  FDoc->SetRepaint(true);
}

// The document goes first: when it refuses, the list keeps its line and still matches what is
// there.
void TfrmQMVBookmarks::Delete() {
  const int i = lbBookmarks->ItemIndex();
  if (i < 0) return;
  if (!RemoveFromDocument(lbBookmarks->Items[static_cast<size_t>(i)])) return;
  lbBookmarks->Items.erase(lbBookmarks->Items.begin() + i);
  lbBookmarks->SetItemIndex(-1);
  lbBookmarks->Invalidate();
  ListChosen();
  // ListChosen has just disabled Add, but the edit still holds the deleted name, so it can be
  // added again at once.
  btnAdd->SetEnabled(!Trim(edBookmark->Text()).empty());
  FDoc->SetRepaint(true);
}

bool TfrmQMVBookmarks::Execute(TQMVLogDocEditor& ADoc) {
  // Must be set before the form is shown, since Add and Delete use FDoc without a test.
  FDoc = &ADoc;
  lbBookmarks->Items.clear();
  if (TQMVBookmarks* table = ADoc.Bookmarks())
    for (int i = 0; i < table->Count(); ++i) {
      const UString& n = table->Items(i)->Name();
      bool seen = false;
      // Names are compared without case, so "Intro" and "INTRO" give one line in the spelling met
      // first.
      for (const UString& s : lbBookmarks->Items) seen = seen || UpperCase(s) == UpperCase(n);
      if (!seen) lbBookmarks->Items.push_back(n);
    }
  // False means only that nothing is selected; bookmarks added or deleted meanwhile stay so.
  if (ShowModal() != tk::mrOk) return false;
  TQMVDocCommands(ADoc).CmdSelect(qmcSelectBookmark, edBookmark->Text());
  return true;
}

}  // namespace qmv
