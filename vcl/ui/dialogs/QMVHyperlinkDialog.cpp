// The hyperlink form.
#include "vcl/ui/dialogs/QMVHyperlinkDialog.h"

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVMarkup.h"
#include "toolkit/core/QMVApplication.h"
#include "platform/text/QMVString.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

// Lets the user edit, make or insert a hyperlink. The constructor lays out the controls and hooks
// up their handlers; Execute fills the form from the caret and the first selection, shows it
// modally and writes to the document on OK. The kind chosen in cbLinkTo steers the form: ShowKind
// shows the fields of that kind and Target reads the address from the matching one. On OK a link
// found at the caret takes precedence; otherwise a link is inserted at the caret when nothing is
// selected, or made from the first selection.
TfrmQMVHyperlink::TfrmQMVHyperlink(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Hyperlink", 437, 180);
  QMVPlaceLabel(*this, u"lblText", u"Text to display:", 8, 12, 100);
  edText = QMVPlace<tk::TEdit>(*this, u"edText", 112, 8, 317, 21);
  QMVPlaceLabel(*this, u"lblLinkTo", u"Link to:", 8, 44, 100);
  cbLinkTo = QMVPlace<tk::TComboBox>(*this, u"cbLinkTo", 112, 40, 150, 21);
  cbLinkTo->Style = tk::csDropDownList;
  cbLinkTo->Items = {u"File", u"Web page", u"Bookmark"};
  lblBookmark = QMVPlaceLabel(*this, u"lblBookmark", u"Bookmark:", 8, 76, 100);
  cbBookmarks = QMVPlace<tk::TComboBox>(*this, u"cbBookmarks", 112, 72, 317, 21);
  cbBookmarks->Style = tk::csDropDownList;
  lblAddress = QMVPlaceLabel(*this, u"lblAddress", u"Address:", 8, 108, 100);
  edAddress = QMVPlace<tk::TEdit>(*this, u"edAddress", 112, 104, 286, 21);
  btnDlg = QMVPlace<tk::TButton>(*this, u"btnDlg", 404, 104, 25, 21);
  btnDlg->Caption = u"...";
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 273, 145, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 354, 145, tk::mrCancel, false, true);
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{edText, cbLinkTo, cbBookmarks, edAddress, btnDlg})
    c->SetTabStop(true);
  cbLinkTo->OnChange = [this](tk::TComponent*) { ShowKind(); };
  edText->OnChange = [this](tk::TComponent*) { FTextChanged = true; };
  btnDlg->OnClick = [this](tk::TComponent*) {
    // The file picker starts from the address already in the edit, and the edit changes only when
    // the picker reports success.
    tk::TFileDialogRequest r;
    r.FileName = edAddress->Text();
    if (tk::TApplication* app = tk::TApplication::Current())
      if (app->Services().OpenFileDialog(r)) edAddress->SetText(r.FileName);
  };
  OnCloseQuery = [this](tk::TComponent*, bool& CanClose) {
    // Only closing with OK is checked, so Cancel works whatever the fields hold.
    if (ModalResult() != tk::mrOk) return;
    tk::TApplication* app = tk::TApplication::Current();
    const UString* missing = nullptr;
    static const UString noText = u"Text is missing.", noAddress = u"Address is missing.";
    // The text is tested first, so with both fields empty only the missing text is reported.
    // Blanks alone count as empty.
    if (Trim(edText->Text()).empty())
      missing = &noText;
    else if (Trim(Target()).empty())
      missing = &noAddress;
    if (!missing) return;
    CanClose = false;
    if (app) app->Services().MessageBox(*missing, Caption, tk::mbOK);
  };
}

UString TfrmQMVHyperlink::Target() const {
  // A bookmark link goes to the chosen bookmark (the address edit is hidden
  // for that kind, so it cannot be what the link needs).
  if (IsBookmarkKind()) return cbBookmarks->ItemIndex() >= 0 ? cbBookmarks->Text() : UString();
  return edAddress->Text();
}

void TfrmQMVHyperlink::ShowKind() {
  // The index follows the item order set in the constructor: 0 file, 1 web page, 2 bookmark. File
  // and web page share the address edit, and only a file gets the browse button. With nothing
  // chosen (-1) all five controls are hidden.
  const int k = cbLinkTo->ItemIndex();
  btnDlg->SetVisible(k == 0);
  lblAddress->SetVisible(k == 0 || k == 1);
  edAddress->SetVisible(k == 0 || k == 1);
  lblBookmark->SetVisible(k == 2);
  cbBookmarks->SetVisible(k == 2);
}

bool TfrmQMVHyperlink::Execute(TQMVLogDocEditor& ADoc) {
  FDoc = &ADoc;
  FHyperlink = nullptr;
  cbLinkTo->SetItemIndex(1);
  cbBookmarks->Items.clear();
  if (TQMVBookmarks* bm = ADoc.Bookmarks())
    for (int i = 0; i < bm->Count(); ++i) cbBookmarks->Items.push_back(bm->Items(i)->Name());
  TQMVSelections& sels = ADoc.Selections();
  if (sels.Count() > 0) edText->SetText(sels.Items(0)->GetPlainText());
  if (TQMVHyperlink* hl = ADoc.CaretPos().Hyperlink()) {
    FHyperlink = hl;
    edAddress->SetText(hl->Address());
    if (hl->Type_() == ahtBookmark) {
      // For a bookmark link the address is a bookmark name, so it is looked up in the list just
      // filled, ignoring case.
      cbLinkTo->SetItemIndex(2);
      for (size_t i = 0; i < cbBookmarks->Items.size(); ++i)
        if (UpperCase(cbBookmarks->Items[i]) == UpperCase(hl->Address())) cbBookmarks->SetItemIndex(static_cast<int>(i));
    } else {
      cbLinkTo->SetItemIndex(1);
    }
  }
  // Runs after the kind is settled, because it reads the index of cbLinkTo.
  ShowKind();
  // Cleared after the fields are filled, so that only the user's own typing counts as a change of
  // the text.
  FTextChanged = false;
  if (ShowModal() != tk::mrOk) return false;
  const UString target = Target();
  if (FHyperlink) {
    FHyperlink->SetAddress(target);
    if (FTextChanged && sels.Count() > 0) sels.Items(0)->SetPlainText(edText->Text());
  } else if (sels.Count() == 0) {
    TQMVLogPos& caret = ADoc.CaretPos();
    if (caret.Para())
      if (TQMVHyperlink* h = caret.Para()->InsertHyperlink(target, edText->Text(), caret.CharPos()))
        if (IsBookmarkKind()) h->SetType_(ahtBookmark);
  } else {
    sels.Items(0)->MakeHyperlink(target, IsBookmarkKind() ? ahtBookmark : ahtURL);
  }
  ADoc.SetRepaint(true);
  return true;
}

}  // namespace qmv
