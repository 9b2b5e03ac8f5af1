/*
 * Keeps a scroll range and position of its own and mirrors them into an optional linked bar.
 * Changes made here go to the model first and then to the bar; changes of the bar come back
 * through the handler that Attach installs. SetPosition takes that handler off while it moves the
 * bar, so one change is not reported twice.
 */
#include "toolkit/widgets/QMVScrollModel.h"

namespace qmv {

void TQMVScrollModel::Attach() {
  if (FLinked) FLinked->OnChange = [this](tk::TComponent*) { SetPosition(FLinked->Position()); };
}

void TQMVScrollModel::SetLinked(tk::TScrollBar* ABar) {
  // The bar may already be gone: an owner frees the bars a control made
  // before the control itself.
  if (FLinked && tk::TComponent::IsLive(FLinked)) FLinked->OnChange = nullptr;
  FLinked = ABar;
  if (!FLinked) return;
  FMin = FLinked->Min();
  FMax = FLinked->Max();
  FSmallChange = FLinked->SmallChange();
  FPosition = FLinked->Position();
  Attach();
}

void TQMVScrollModel::SetMin(int V) {
  // Stored before the bar is told, since the bar may move its position to fit and report it back,
  // and SetPosition must then clamp to the new limit.
  FMin = V;
  if (FLinked) FLinked->SetMin(V);
}

void TQMVScrollModel::SetMax(int V) {
  FMax = V;
  if (FLinked) FLinked->SetMax(V);
}

void TQMVScrollModel::SetSmallChange(int V) {
  FSmallChange = V;
  if (FLinked) FLinked->SetSmallChange(V);
}

void TQMVScrollModel::SetPosition(int V) {
  if (V < FMin) V = FMin;
  if (V > FMax) V = FMax;
  if (V == FPosition) return;
  FPosition = V;
  if (OnChange) OnChange(this);
  if (FLinked) {
    FLinked->OnChange = nullptr;
    FLinked->SetPosition(FPosition);
    Attach();
  }
}

}  // namespace qmv
