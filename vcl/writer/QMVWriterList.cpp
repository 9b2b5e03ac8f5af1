// The drop-down list of a form field over the word-processor control: made
// at the engine's request under the field, closed by a release (through a
// posted call, so the list is not freed inside its own handler), by a click
// into the document or by the next request; closing commits the choice.
#include "foundation/QMVFields.h"
#include "toolkit/core/QMVApplication.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {

TQMVListBox::TQMVListBox(tk::TComponent* AOwner, TQMVWriter& AWriter, TQMVComplexFieldList& AList)
    : tk::TListBox(AOwner), FWriter(AWriter), FList(&AList) {}

void TQMVListBox::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TListBox::MouseUp(Button, Shift, X, Y);
  PostRelease();
}

void TQMVListBox::KeyUp(uint16_t& Key, tk::TShiftState Shift) {
  tk::TListBox::KeyUp(Key, Shift);
  if (Key == tk::VK_ESCAPE) PostRelease();
}

void TQMVListBox::PostRelease() {
  tk::TApplication* app = tk::TApplication::Current();
  TQMVWriter* w = &FWriter;
  const uint32_t gen = w->FListGeneration;
  auto close = [w, gen] {
    // Another list may stand in this one's place by now (or none).
    if (w->FListBox && w->FListGeneration == gen) w->CloseListBox();
  };
  if (app) app->Loop().PostCall(close);
  else close();
}

void TQMVWriter::DropDown(TQMVComplexFieldList* AList, int32_t X, int32_t Y) {
  CloseListBox();
  if (!AList) return;
  ++FListGeneration;
  // Freed by the control alone (see the rulers).
  FListBox = new TQMVListBox(nullptr, *this, *AList);
  FListBox->SetParent(this);
  // Under the field: its corner plus the rulers' sizes (0 when hidden).
  FListBox->SetBounds(X + FLeftGutterSz, Y + FTopGutterSz, 100, 100);
  const TStringList& values = AList->Values();
  for (int i = 0; i < values.Count(); ++i) FListBox->Items.push_back(values[i]);
  if (AList->Result() >= 0) FListBox->SetItemIndex(AList->Result());
}

void TQMVWriter::CloseListBox() {
  TQMVListBox* list = FListBox;
  if (!list) return;
  FListBox = nullptr;
  TQMVComplexFieldList& field = list->List();
  const int chosen = list->ItemIndex();
  delete list;
  // Only a new choice changes the field.
  if (chosen >= 0 && chosen != field.Result()) {
    field.SetResult(chosen);
    if (FEditor) {
      FEditor->MainDoc()->SetDirty(true);
      FEditor->MainDoc()->SetRepaint(true);
      FEditor->UpdateUI();
    }
  }
  RepaintUI();
}

}  // namespace qmv
