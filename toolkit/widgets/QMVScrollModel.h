#pragma once
// The scroll-bar model both libraries' controls read and write: its own
// range, small change and position (so it works unlinked: Width and Height
// are then 0), mirrored into the linked bar. A change of the model's
// position raises OnChange once and moves the bar without the bar's change
// coming back; a change of the bar moves the model. Each library's model
// adds its large change and page size.

#include "foundation/QMVFramework.h"
#include "toolkit/widgets/QMVScrollBar.h"

namespace qmv {

class TQMVScrollModel {
 public:
  TQMVScrollModel() = default;
  ~TQMVScrollModel() { SetLinked(nullptr); }
  TQMVScrollModel(const TQMVScrollModel&) = delete;
  TQMVScrollModel& operator=(const TQMVScrollModel&) = delete;

  tk::TScrollBar* Linked() const { return FLinked; }
  // Copies the bar's range, small change and position and takes over its
  // change event. Null unlinks.
  void SetLinked(tk::TScrollBar* ABar);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  int SmallChange() const { return FSmallChange; }
  void SetMin(int V);
  void SetMax(int V);
  void SetSmallChange(int V);
  // Clamped to Min..Max.
  void SetPosition(int V);
  int Width() const { return FLinked ? FLinked->Width() : 0; }
  int Height() const { return FLinked ? FLinked->Height() : 0; }
  void ClickSmall() { SetPosition(FPosition + FSmallChange); }
  TQMVNotifyEvent OnChange;

 protected:
  void Attach();
  tk::TScrollBar* FLinked = nullptr;
  int FMin = 0, FMax = 100, FSmallChange = 1, FPosition = 0;
};

}  // namespace qmv
