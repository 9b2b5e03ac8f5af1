/*
 * Keeps a list box in step with a document's tracked changes and passes the user's decisions back
 * to the document's revision object. Execute attaches two handlers to that object, collects the
 * changes and fills the list; after that, the handlers and the buttons keep the rows current.
 * Ranges runs parallel to the list items: an even row holds the pointer of its change, the odd row
 * after it holds null. Selecting, drawing and deleting all rely on this pairing, so items and
 * Ranges must change together. Detach has to run before the pane dies or turns to another
 * document, because the handlers capture the pane.
 */
#include "vcl/ui/dialogs/QMVRevisionPane.h"

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVColors.h"
#include "foundation/props/QMVParaProps.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

TfrmQMVRevisionPane* G_FrmRevisionPane = nullptr;

namespace {

// No name may contain a colon, since DrawItem splits the row text at the first one. An unlisted
// type gives an empty name, so its row text starts with the colon.
const char16_t* KindName(TQMVRevisionType T) {
  switch (T) {
    case artInsert: return u"Inserted";
    case artDelete: return u"Deleted";
    case artMoveFrom: return u"Moved from";
    case artMoveTo: return u"Moved to";
    case artFormatCHPX:
    case artFormatPAPX: return u"Formatted";
    default: return u"";
  }
}

// Joins the debug lines of a property list with commas: two lines "a" and "b" become "a, b". A
// null list gives an empty text.
UString ListText(TQMVPropList* L) {
  if (!L) return UString();
  TStringList Lines;
  L->GetDebugList(Lines, UString());
  UString Out;
  for (int i = 0; i < Lines.Count(); ++i) Out += (Out.empty() ? u"" : u", ") + Lines[i];
  return Out;
}

// What a change's detail row says: the properties before a formatting
// change, else the text of the range.
UString DetailText(const TQMVRevisionRange& R) {
  // A formatting change leaves the text as it is, so its row shows the stored properties instead;
  // the dynamic type of the revision data decides which list is read.
  const TQMVRevisionData* D = R.Revision();
  if (auto* C = dynamic_cast<const TQMVRevisionDataCHPX*>(D)) return ListText(C->GetCHPX());
  if (auto* P = dynamic_cast<const TQMVRevisionDataPAPX*>(D)) return ListText(P->GetPAPX());
  return R.PlainText();
}

}  // namespace

UString TfrmQMVRevisionPane::KindText(const TQMVRevisionData& ARev) {
  return UString(KindName(ARev.GetRevType())) + u":" + ARev.GetAuthor();
}

TfrmQMVRevisionPane::TfrmQMVRevisionPane(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Revision Pane", 446, 889, tk::bsSizeable);
  auto* Bar = QMVPlace<tk::TPanel>(*this, u"pnlTop", 0, 0, 446, 33);
  Bar->SetAlign(tk::alTop);
  btnClose = QMVPlaceButton(*Bar, u"btnClose", u"Close", 4, 4, tk::mrNone);
  btnReload = QMVPlaceButton(*Bar, u"btnReload", u"Reload", 83, 4, tk::mrNone);
  btnAccept = QMVPlaceButton(*Bar, u"btnAccept", u"Accept", 162, 4, tk::mrNone);
  btnReject = QMVPlaceButton(*Bar, u"btnReject", u"Reject", 241, 4, tk::mrNone);
  memRev = QMVPlace<tk::TMemo>(*this, u"memRev", 0, 800, 446, 89);
  memRev->ReadOnly = true;
  memRev->SetAlign(tk::alBottom);
  lbRev = QMVPlace<tk::TListBox>(*this, u"lbRev", 0, 33, 446, 767);
  lbRev->Style = tk::lbOwnerDrawFixed;
  lbRev->ItemHeight = 20;
  lbRev->SetAlign(tk::alClient);
  lbRev->SetTabStop(true);
  lbRev->OnDrawItem = [this](tk::TComponent*, int I, tk::TRect R, uint32_t S, tk::TCanvas& C) { DrawItem(I, R, S, C); };
  lbRev->OnClick = [this](tk::TComponent*) { SelectItem(lbRev->ItemIndex()); };
  btnClose->OnClick = [this](tk::TComponent*) { Close(); };
  btnReload->OnClick = [this](tk::TComponent*) { ReloadRevisions(); };
  btnAccept->OnClick = [this](tk::TComponent*) { Accept(); };
  btnReject->OnClick = [this](tk::TComponent*) { Reject(); };
  FreeOnClose = true;
  // Without an INI file nothing is stored. The four values are the ones Execute reads back from
  // the same section.
  OnClose = [this](tk::TComponent*, tk::TCloseAction&) {
    if (FIni) {
      FIni->WriteInteger(u"RevWindow", u"Width", Width());
      FIni->WriteInteger(u"RevWindow", u"Height", Height());
      FIni->WriteInteger(u"RevWindow", u"Top", Top());
      FIni->WriteInteger(u"RevWindow", u"Left", Left());
    }
  };
}

// The handlers set in Execute capture this form, so they are removed before it goes. The global
// pointer is cleared only when it still refers to this pane, which leaves a newer pane's entry
// alone.
TfrmQMVRevisionPane::~TfrmQMVRevisionPane() {
  Detach();
  if (G_FrmRevisionPane == this) G_FrmRevisionPane = nullptr;
}

// Does nothing when no revision object is attached, so it can be called repeatedly. An attached
// object must still exist here, because its handlers are written to.
void TfrmQMVRevisionPane::Detach() {
  if (!FRevision) return;
  FRevision->OnRevDeleted = nullptr;
  FRevision->OnChanged = nullptr;
  FRevision = nullptr;
}

void TfrmQMVRevisionPane::Execute(TQMVIniFile* AIni, TQMVLogDocEditor& ADoc) {
  FIni = AIni;
  FDoc = &ADoc;
  // Missing entries fall back to the current position and a size of 446 by 600; without an INI
  // file the size is 465 by 800.
  if (AIni)
    SetBounds(static_cast<int>(AIni->ReadInteger(u"RevWindow", u"Left", Left())),
              static_cast<int>(AIni->ReadInteger(u"RevWindow", u"Top", Top())),
              static_cast<int>(AIni->ReadInteger(u"RevWindow", u"Width", 446)),
              static_cast<int>(AIni->ReadInteger(u"RevWindow", u"Height", 600)));
  else
    SetBounds(Left(), Top(), 465, 800);
  // A second Execute may bring another document, so the handlers on the earlier revision object go
  // before the pointer to it is replaced.
  Detach();
  FRevision = &ADoc.Revision();
  FRevision->OnRevDeleted = [this](void* S) { RevisionDeleted(static_cast<TQMVRevisionData*>(S)); };
  FRevision->OnChanged = [this](void*) { Fill(); };
  FRevision->Collect();
  Fill();
  Show();
}

// Rebuilds both parallel lists from the ranges already collected; it does not collect by itself,
// so callers that need fresh ranges call Collect first. The row choice and the memo text are lost.
void TfrmQMVRevisionPane::Fill() {
  lbRev->Items.clear();
  Ranges.clear();
  memRev->SetText(UString());
  if (!FRevision) return;
  TQMVRevisionRanges& Rs = FRevision->Ranges();
  for (int i = 0; i < Rs.Count(); ++i) {
    TQMVRevisionRange* R = Rs.Items(i);
    // A range without revision data gets no rows at all, so a row number halved is not necessarily
    // the index in the revision's own list.
    if (!R->Revision()) continue;
    lbRev->Items.push_back(KindText(*R->Revision()));
    Ranges.push_back(R);
    lbRev->Items.push_back(DetailText(*R));
    Ranges.push_back(nullptr);
  }
  lbRev->SetItemIndex(-1);
  lbRev->Invalidate();
}

void TfrmQMVRevisionPane::ReloadRevisions() {
  if (!FRevision) return;
  // The rows are emptied before collecting, so that none of them keeps a range pointer while the
  // ranges are gathered anew.
  lbRev->Items.clear();
  Ranges.clear();
  FRevision->Collect();
  Fill();
}

TQMVRevisionRange* TfrmQMVRevisionPane::SelectedRange() const {
  const int I = lbRev->ItemIndex();
  if (I < 0 || I >= static_cast<int>(Ranges.size())) return nullptr;
  if (Ranges[static_cast<size_t>(I)]) return Ranges[static_cast<size_t>(I)];
  // A detail row holds null and belongs to the header just above it: with row 3 chosen, the range
  // comes from row 2.
  return I > 0 ? Ranges[static_cast<size_t>(I - 1)] : nullptr;
}

// Also called by Accept with a remembered row, hence the explicit SetItemIndex. An index that
// leads to no range leaves the document's selection and the memo as they are.
void TfrmQMVRevisionPane::SelectItem(int AIndex) {
  lbRev->SetItemIndex(AIndex);
  TQMVRevisionRange* R = SelectedRange();
  if (!R || !FDoc) return;
  TQMVSelections& Sels = FDoc->Selections();
  Sels.Clear();
  TQMVLogSelection* S = Sels.Add();
  R->CopyTo(*S);
  // The caret goes to the end of the new selection before the update command runs, so the
  // refreshed interface sees both.
  FDoc->CaretPos().Assign(S->LastPos());
  TQMVDocCommands(*FDoc).CmdControl(qmcUpdateUI);
  memRev->SetText(S->GetPlainText());
}

void TfrmQMVRevisionPane::Accept() {
  TQMVRevisionRange* R = SelectedRange();
  if (!R || !FRevision) return;
  // Accepting takes the change out of the list, so the same row number then leads to the next
  // change: after accepting at row 2, the former rows 4 and 5 have become 2 and 3. If the last
  // change was accepted, the number lies past the end and nothing is selected.
  const int Remembered = lbRev->ItemIndex();
  FRevision->Accept(R);
  FRevision->Collect();
  Fill();
  if (Remembered >= 0 && Remembered < static_cast<int>(lbRev->Items.size())) SelectItem(Remembered);
  if (FDoc) TQMVDocCommands(*FDoc).CmdControl(qmcUpdateUI);
}

// Unlike Accept, this neither collects nor reselects; the list changes only through the handlers
// set in Execute.
void TfrmQMVRevisionPane::Reject() {
  TQMVRevisionRange* R = SelectedRange();
  if (!R || !FRevision) return;
  FRevision->Reject(R);
  if (FDoc) TQMVDocCommands(*FDoc).CmdControl(qmcUpdateUI);
}

// Takes one change out without a full refill, so the other rows keep their pointers. ARev is only
// compared by address, never read. A null ARev empties the whole list and collects again, leaving
// the rows empty until the next Fill.
void TfrmQMVRevisionPane::RevisionDeleted(TQMVRevisionData* ARev) {
  if (!ARev) {
    lbRev->Items.clear();
    Ranges.clear();
    memRev->SetText(UString());
    if (FRevision) FRevision->Collect();
    return;
  }
  for (size_t i = 0; i < Ranges.size(); ++i)
    if (Ranges[i] && Ranges[i]->Revision() == ARev) {
      // Rows come in pairs: the header at an even index, its detail after.
      const size_t First = i % 2 == 0 ? i : i - 1;
      // The detail is erased before its header: the other way round, the detail would move down to
      // First, and First + 1 would hit the next change's header.
      for (size_t k : {First + 1, First})
        if (k < Ranges.size()) {
          Ranges.erase(Ranges.begin() + static_cast<std::ptrdiff_t>(k));
          lbRev->Items.erase(lbRev->Items.begin() + static_cast<std::ptrdiff_t>(k));
        }
      lbRev->Invalidate();
      return;
    }
}

// Indexes Ranges and the items with the same unchecked row number, so both must have equal length
// whenever the list paints.
void TfrmQMVRevisionPane::DrawItem(int I, const tk::TRect& R, uint32_t, tk::TCanvas& C) {
  const bool Selected = I == lbRev->ItemIndex();
  TQMVRevisionRange* Range = Ranges[static_cast<size_t>(I)];
  const UString& Text = lbRev->Items[static_cast<size_t>(I)];
  C.Brush.Style = tk::bsSolid;
  C.Font.Bold = false;
  C.Font.Color = 0x000000;
  if (!Range || !Range->Revision()) {
    C.Brush.Color = Selected ? 0xA6D2FF : 0xFFFFFF;
    C.FillRect(R);
    C.Brush.Style = tk::bsClear;
    C.TextOut(R.Left + 5, R.Top + 2, Text);
    return;
  }
  const TQMVRevisionData& D = *Range->Revision();
  const TQMVRevisionType T = D.GetRevType();
  // Both halves of a move share one fixed colour; other changes use the colour of their revision
  // data.
  const uint32_t Col = T == artMoveFrom || T == artMoveTo ? 0x90FF90 : D.GetColor();
  C.Brush.Color = Selected ? 0xA6D2FF : LighterColor(Col, 0.25);
  C.FillRect(R);
  C.Brush.Style = tk::bsClear;
  C.Font.Bold = true;
  // Splitting at the first colon keeps colons in the author's name: "Inserted:A:B" gives the kind
  // "Inserted" and the author "A:B". Bold is already on, so the width measured for right alignment
  // fits the text as drawn.
  const size_t Colon = Text.find(u':');
  const UString Author = Colon == UString::npos ? Text : Text.substr(Colon + 1);
  const UString Kind = Colon == UString::npos ? UString() : Text.substr(0, Colon);
  C.TextOut(R.Left + 5, R.Top + 2, Author);
  C.TextOut(R.Right - 5 - C.TextWidth(Kind), R.Top + 2, Kind);
  C.Font.Bold = false;
  C.Pen.Color = Col;
  // Three one-pixel lines form a bar along the bottom edge: a row from 0 to 20 gets them at 17, 18
  // and 19.
  for (int y = R.Bottom - 3; y < R.Bottom; ++y) {
    C.MoveTo(R.Left, y);
    C.LineTo(R.Right, y);
  }
}

}  // namespace qmv
