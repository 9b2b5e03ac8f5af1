#pragma once
// The graphic editor: the mouse responder that is current while one graphic
// (picture, shape, line or text-box frame) is selected. It shows the
// graphic's grips, moves it by its body, resizes it from its sides and
// corners (pictures keep their aspect ratio), crops pictures, rotates
// rotatable graphics and drags the adjust handles of preset shapes. All work
// is done on two integer pixel boxes: the box before the gesture
// (OrigCoords) and the box as dragged (CurrCoords); the mouse-up writes the
// result back, through the document's graphic commands for graphics in the
// text flow, into the graphic itself for those behind or in front of it.
//
// Cursor ids: 2 arrow (no grip), 7 north-south, 9 west-east, 8 north-west
// to south-east, 6 north-east to south-west, 1000 rotate, 0 adjust handle.
//
// Coordinates are surface pixels, kept within +-2^29 so that the few sums a
// drag step makes stay inside 32 bits whatever the file or the mouse gave.

#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/graphics/QMVShapePath.h"
#include "vcl/editor/QMVMouseResponder.h"

namespace qmv {

class TQMVGraphicObj;
class TQMVGraphicHandles;
class TQMVDocCommands;

inline constexpr int32_t QMVCursorArrow = 2;
inline constexpr int32_t QMVCursorSizeNW = 6;  // north-east to south-west
inline constexpr int32_t QMVCursorSizeNS = 7;
inline constexpr int32_t QMVCursorSizeNWSE = 8;
inline constexpr int32_t QMVCursorSizeWE = 9;
inline constexpr int32_t QMVCursorRotate = 1000;

// How near a grip the pointer must be, in both directions.
inline constexpr int32_t QMVGripHitSlack = 7;
// How near a starting edge a dragged grip snaps onto it.
inline constexpr int32_t QMVGripSnap = 6;
// How near 0, 90, 180 and 270 degrees a rotation snaps onto them (4 degrees).
inline constexpr double QMVRotateSnap = 0.06981317007977318;

class TQMVGraphicEditor : public TQMVMouseResponder {
 public:
  // The graphic commands of the document the editor writes through.
  using TCommands = std::function<TQMVDocCommands&()>;

  // AGraphic is not owned and must outlive the editor; ACanDrag lets its
  // body be dragged. The graphic is selected while the editor lives.
  TQMVGraphicEditor(TQMVLogDocEditor* ALogEditor, TQMVGDI* AGDI, TQMVGraphicObj* AGraphic, bool ACanDrag,
                    TCommands ACommands);
  ~TQMVGraphicEditor() override;

  bool MouseDown(TShiftState AShift, int32_t X, int32_t Y) override;
  bool MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  bool MouseUp(TShiftState AShift, int32_t X, int32_t Y) override;
  bool MouseCaptured() override { return FCurrGrip.has_value() || FGrDrag; }
  // Re-reads the graphic's laid-out box, angle and crops.
  void Update() override;
  int32_t Cursor() override;
  TQMVGraphicEditor* AsGrEditor() override { return this; }

  // The grips on the current box; ADragging keeps their starting places.
  void CalcGrips(bool ADragging);
  // The grips' surface positions, turned by the current box's angle.
  void CalcRealGrips();
  // The grip under the point (a grip, else an adjust handle's), or null;
  // valid until the next call.
  const TQMVGraphicGrip* GripHit(int32_t X, int32_t Y);
  // One step of a grip drag; AtCenter (Ctrl) resizes about the centre.
  void GripDrag(int32_t X, int32_t Y, bool AtCenter);
  // One step of a rotation drag.
  void Rotate(int32_t X, int32_t Y);
  // The box's size for a corner dragged DX, DY from the fixed point.
  void CalcWidthHeighKeepAspect(int32_t DX, int32_t DY, int32_t& W, int32_t& H) const;
  bool Cropped() const;
  bool GetFlipX() const { return FCurrCoords.X2() < FCurrCoords.X1(); }
  bool GetFlipY() const { return FCurrCoords.Y2() < FCurrCoords.Y1(); }
  // A copy, for painting.
  TQMVGraphicGriparray Get_Grips() const { return FGrips; }

  TQMVGraphicObj* Graphic() const { return FGraphic; }
  bool CanDrag() const { return FCanDrag; }
  const TQMVGrEditCoords& OrigCoords() const { return FOrigCoords; }
  const TQMVGrEditCoords& CurrCoords() const { return FCurrCoords; }
  TQMVGraphicHandles* Handles() const { return FHandles; }
  const std::optional<TQMVGraphicGrip>& CurrGrip() const { return FCurrGrip; }
  const std::optional<TQMVGraphicGrip>& CursorGrip() const { return FCursorGrip; }
  // The last gesture moved the graphic by its body: the engine re-anchors it.
  bool GrDragged() const { return FGrDragged; }
  void SetGrDragged(bool AValue) { FGrDragged = AValue; }
  int32_t NewTopY() const { return FNewTopY; }
  int32_t NewLeftX() const { return FNewLeftX; }
  double UnCroppedW() const { return FUnCroppedW; }
  double UnCroppedH() const { return FUnCroppedH; }

 private:
  void DragAdjust(int32_t X, int32_t Y);
  void Resize(TQMVGrGripHit AHit, int32_t X, int32_t Y, bool AtCenter);
  void Crop(TQMVGrGripHit AHit, int32_t X, int32_t Y);
  // The mouse-up of a grip drag.
  void WriteGrip(const TQMVGraphicGrip& AGrip);
  void WriteInFlow(TQMVGrGripHit AHit, double AWidth, double AHeight);
  void WriteDirect(TQMVGrGripHit AHit, double AWidth, double AHeight);

  TQMVGraphicObj* FGraphic;
  bool FCanDrag;
  TCommands FCommands;
  TQMVGraphicGriparray FGrips;
  int32_t FGripX = 0, FGripY = 0;
  bool FGrDrag = false;
  int32_t FClickX = 0, FClickY = 0;
  bool FGrDragged = false;
  int32_t FNewTopY = 0, FNewLeftX = 0;
  TQMVGraphicHandles* FHandles = nullptr;
  int32_t FYOffset = 0;
  double FUnCroppedW = 0, FUnCroppedH = 0;
  TQMVGrEditCoords FOrigCoords;
  TQMVGrEditCoords FCurrCoords{&FOrigCoords};
  // Copies, not pointers into the grips: a step lays the grips out again.
  std::optional<TQMVGraphicGrip> FCursorGrip;
  std::optional<TQMVGraphicGrip> FCurrGrip;
  TQMVGraphicGrip FHandleGrip;
};

}  // namespace qmv
