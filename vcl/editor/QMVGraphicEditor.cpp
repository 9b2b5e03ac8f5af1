#include "vcl/editor/QMVGraphicEditor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/commands/QMVCommands.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphicHandles.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "layout/surfaces/QMVGDI.h"
#include "vcl/editor/QMVGraphicClamp.h"
#include "vcl/editor/QMVGraphicGrips.h"

namespace qmv {

namespace {

constexpr int64_t kPxLimit = int64_t{1} << 29;

int32_t Clamp(int64_t V) { return static_cast<int32_t>(std::clamp(V, -kPxLimit, kPxLimit)); }

// Rounded (halves to even) and kept in range; NaN gives 0.
int32_t Px(double V) {
  if (std::isnan(V)) return 0;
  return Clamp(static_cast<int64_t>(std::nearbyint(std::clamp(V, -double(kPxLimit), double(kPxLimit)))));
}

// In the text flow: wrapped in line or beside its paragraph, or standing in
// a run of the text whatever its wrapping says (pictures inserted at the
// caret keep the default wrapping).
bool InFlow(const TQMVGraphicObj& AGraphic) {
  const TQMVGrObjWrap w = AGraphic.Wrap();
  return w == agowInLine || w == agow_ParaLeft || w == agow_ParaRight ||
         dynamic_cast<const TQMVCharRun*>(AGraphic.Owner()) != nullptr;
}

bool Corner(TQMVGrGripHit AHit) { return AHit == aghNW || AHit == aghSW || AHit == aghNE || AHit == aghSE; }

}  // namespace

TQMVGraphicEditor::TQMVGraphicEditor(TQMVLogDocEditor* ALogEditor, TQMVGDI* AGDI, TQMVGraphicObj* AGraphic,
                                     bool ACanDrag, TCommands ACommands)
    : TQMVMouseResponder(ALogEditor, AGDI), FGraphic(AGraphic), FCanDrag(ACanDrag), FCommands(std::move(ACommands)) {
  FYOffset = FGraphic->EditSyle() == agesSmallGrips ? QMVSmallGripOffset : 0;
  if (auto* shape = FGraphic->Type_() == agtShape ? dynamic_cast<TQMVGraphicShape*>(FGraphic) : nullptr)
    if (TQMVShapeType* type = shape->ShapeType(); type && type->Handles().Count() > 0) FHandles = &type->Handles();
  FGraphic->SetState(agosSelected);
  Update();
}

TQMVGraphicEditor::~TQMVGraphicEditor() { FGraphic->SetState(agosNormal); }

void TQMVGraphicEditor::Update() {
  FGraphic->Precalc();
  TQMVGrEditCoords& O = FOrigCoords;
  O.SetX1(Px(FGraphic->PixAbsX()));
  O.SetY1(Px(FGraphic->PixAbsY()));
  O.SetX2(Clamp(int64_t{Px(FGDI->PtToPixXF(FGraphic->Width()))} + O.X1()));
  O.SetY2(Clamp(int64_t{Px(FGDI->PtToPixYF(FGraphic->Height()))} + O.Y1()));
  const auto* rot = dynamic_cast<const TQMVGraphicRotate*>(FGraphic);
  O.SetAngle(rot && std::isfinite(rot->Angle()) ? rot->Angle() : 0);
  double l = 0, t = 0, r = 0, b = 0;
  if (auto* pict = FGraphic->Type_() == agtPicture ? dynamic_cast<TQMVGraphicPicture*>(FGraphic) : nullptr) {
    // Files give crops as they are: what is kept here leaves some picture.
    l = pict->CropLeft(), t = pict->CropTop(), r = pict->CropRight(), b = pict->CropBottom();
    QMVClampCropPair(l, r);
    QMVClampCropPair(t, b);
  }
  O.SetCropLeft(l), O.SetCropTop(t), O.SetCropRight(r), O.SetCropBottom(b);
  FCurrCoords.Assign(O);
  // A box of no height has no aspect: corner drags of it change nothing.
  O.SetAspect(O.Height() != 0 ? static_cast<double>(O.Width()) / O.Height() : 0);
  FUnCroppedW = QMVUncroppedSize(O.Width(), l, r);
  FUnCroppedH = QMVUncroppedSize(O.Height(), t, b);
  CalcGrips(false);
}

void TQMVGraphicEditor::CalcGrips(bool ADragging) {
  TQMVGrEditPointArray points;
  points.reserve(FGraphic->EditPointCount());
  for (int i = 0; i < FGraphic->EditPointCount(); ++i) points.push_back(FGraphic->EditPoints(i));
  const int32_t w = FCurrCoords.Width(), h = FCurrCoords.Height();
  QMVLayGrips(FGrips, points, w, h, FYOffset != 0, ADragging);
  if (FHandles) FHandles->Calc(ADragging, static_cast<const TQMVGraphicShape&>(*FGraphic), w, h);
}

void TQMVGraphicEditor::CalcRealGrips() {
  const TQMVGrEditCoords& C = FCurrCoords;
  if (C.Angle() == 0) {
    for (TQMVGraphicGrip& g : FGrips) g.RX = Clamp(int64_t{g.OrigX} + C.X1()), g.RY = Clamp(int64_t{g.OrigY} + C.Y1());
    return;
  }
  const int32_t cx = C.Width() / 2, cy = C.Height() / 2;
  for (TQMVGraphicGrip& g : FGrips) {
    const float dx = static_cast<float>(g.OrigX - cx), dy = static_cast<float>(g.OrigY - cy);
    const float r = std::sqrt(dx * dx + dy * dy);
    // A grip on the centre has no direction to turn: it stays.
    if (!(r > 0)) continue;
    const double a = std::atan2(dx / r, dy / r) + C.Angle();
    g.RX = Clamp(int64_t{C.X1()} + cx + Px(r * std::sin(a)));
    g.RY = Clamp(int64_t{C.Y1()} + cy + Px(r * std::cos(a)));
  }
}

const TQMVGraphicGrip* TQMVGraphicEditor::GripHit(int32_t X, int32_t Y) {
  FCurrGrip.reset();
  auto near = [](int64_t A, int64_t B) { return A - QMVGripHitSlack <= B && B <= A + QMVGripHitSlack; };
  for (const TQMVGraphicGrip& g : FGrips)
    if (near(g.RX, X) && near(g.RY, Y)) return &g;
  if (!FHandles) return nullptr;
  for (int i = 0; i < FHandles->Count(); ++i) {
    const TQMVGraphicHandle& h = *FHandles->Items(i);
    const int64_t hx = int64_t{h.OrigX()} + FOrigCoords.X1(), hy = int64_t{h.OrigY()} + FOrigCoords.Y1();
    if (!near(hx, X) || !near(hy, Y)) continue;
    FHandleGrip = TQMVGraphicGrip();
    FHandleGrip.RX = Clamp(hx), FHandleGrip.RY = Clamp(hy);
    FHandleGrip.Style = aggsAdjust;
    FHandleGrip.Hit = aghAdjust;
    FHandleGrip.Handle = i;
    return &FHandleGrip;
  }
  return nullptr;
}

bool TQMVGraphicEditor::MouseDown(TShiftState AShift, int32_t X, int32_t Y) {
  X = Clamp(X), Y = Clamp(Y);
  // A second press while a gesture holds the mouse (its release was lost)
  // belongs to that gesture, as at the border drags.
  if (MouseCaptured()) return true;
  FCurrGrip.reset();
  FClickX = X, FClickY = Y;
  if (AShift & ssLeft)
    if (const TQMVGraphicGrip* g = GripHit(X, Y)) FCurrGrip = *g;
  if (!FCurrGrip && FCanDrag) FGrDrag = FGraphic->Hit(X, Y);
  FGraphic->SetState(FCurrGrip ? agosGripHit : agosDrag);
  return FCurrGrip || FGrDrag;
}

bool TQMVGraphicEditor::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  X = Clamp(X), Y = Clamp(Y);
  if (FCurrGrip) {
    if (FCurrGrip->Hit == aghRotate) Rotate(X, Y);
    else if (FCurrGrip->Hit == aghAdjust) DragAdjust(X, Y);
    else GripDrag(X, Y, (AShift & ssCtrl) != 0);
  } else if (FGrDrag) {
    FCurrCoords.Assign(FOrigCoords);
    FCurrCoords.Move(Clamp(int64_t{X} - FClickX), Clamp(int64_t{Y} - FClickY));
  } else {
    const TQMVGraphicGrip* g = GripHit(X, Y);
    FCursorGrip = g ? std::optional<TQMVGraphicGrip>(*g) : std::nullopt;
  }
  return true;
}

void TQMVGraphicEditor::DragAdjust(int32_t X, int32_t Y) {
  auto* shape = dynamic_cast<TQMVGraphicShape*>(FGraphic);
  if (!FHandles || !shape || !shape->ShapeType() || FCurrGrip->Handle >= FHandles->Count()) return;
  const TQMVGraphicHandle& h = *FHandles->Items(FCurrGrip->Handle);
  const TQMVShapeType& type = *shape->ShapeType();
  TQMVIntegerList adjust;
  if (const TQMVIntegerList* now = FGraphic->Adjust()) adjust.Assign(*now);
  auto set = [&](int32_t AIndex, int32_t AValue) {
    // An index from the shape type's formulas: bounded, as its adjust list is.
    if (AIndex < 0 || AIndex >= 64) return;
    adjust.SetMinSize(AIndex + 1, 0);
    adjust.SetItems(AIndex, AValue);
  };
  const TQMVGrEditCoords& C = FCurrCoords;
  if (h.AdjustX() >= 0) set(h.AdjustX(), h.CalcAdjustX(Clamp(int64_t{X} - C.X1()), C.Width(), type.CoordsWidth()));
  if (h.AdjustY() >= 0) set(h.AdjustY(), h.CalcAdjustY(Clamp(int64_t{Y} - C.Y1()), C.Height(), type.CoordsHeight()));
  FGraphic->AddAdjust(adjust);
}

void TQMVGraphicEditor::GripDrag(int32_t X, int32_t Y, bool AtCenter) {
  FGripX = X, FGripY = Y;
  FCurrCoords.Assign(FOrigCoords);
  const TQMVGrEditCoords& O = FOrigCoords;
  if (FGraphic->EditSyle() == agesNormal) {
    auto snap = [](int32_t& V, int32_t AEdge) {
      if (std::abs(int64_t{V} - AEdge) < QMVGripSnap) V = AEdge;
    };
    snap(X, O.X1());
    snap(Y, O.Y1());
    snap(X, O.X2());
    snap(Y, O.Y2());
  }
  if (FCurrGrip->Style == aggsCrop) Crop(FCurrGrip->Hit, X, Y);
  Resize(FCurrGrip->Hit, X, Y, AtCenter);
  CalcGrips(true);
}

void TQMVGraphicEditor::Crop(TQMVGrGripHit AHit, int32_t X, int32_t Y) {
  const TQMVGrEditCoords& O = FOrigCoords;
  TQMVGrEditCoords& C = FCurrCoords;
  const double uw = FUnCroppedW, uh = FUnCroppedH;
  // A picture of no width or height has nothing to crop.
  const bool w = uw > 0 && std::isfinite(uw), h = uh > 0 && std::isfinite(uh);
  double l = C.CropLeft(), t = C.CropTop(), r = C.CropRight(), b = C.CropBottom();
  switch (AHit) {
    case aghN: if (h) t = (uh - (O.Y2() - Y)) / uh - b; break;
    case aghS: if (h) b = (uh - (Y - O.Y1())) / uh - t; break;
    case aghE: if (w) r = (uw - (X - O.X1())) / uw - l; break;
    case aghW: if (w) l = (uw - (O.X2() - X)) / uw - r; break;
    default: break;
  }
  // A grip dragged past the opposite one would leave nothing (or less).
  QMVClampCropPair(l, r);
  QMVClampCropPair(t, b);
  C.SetCropLeft(l), C.SetCropTop(t), C.SetCropRight(r), C.SetCropBottom(b);
}

void TQMVGraphicEditor::Resize(TQMVGrGripHit AHit, int32_t X, int32_t Y, bool AtCenter) {
  const TQMVGrEditCoords& O = FOrigCoords;
  TQMVGrEditCoords& C = FCurrCoords;
  const int64_t x1 = O.X1(), y1 = O.Y1(), x2 = O.X2(), y2 = O.Y2();
  int32_t w = 0, h = 0;
  if (AtCenter) {
    const int64_t cx = O.CentreX(), cy = O.CentreY();
    switch (AHit) {
      case aghN: C.SetY2(Clamp(y2 + (y1 - Y))), C.SetY1(Y); break;
      case aghS: C.SetY1(Clamp(y1 + (y2 - Y))), C.SetY2(Y); break;
      case aghE: C.SetX1(Clamp(x1 + (x2 - X))), C.SetX2(X); break;
      case aghW: C.SetX2(Clamp(x2 + (x1 - X))), C.SetX1(X); break;
      default:
        if (!Corner(AHit)) break;
        CalcWidthHeighKeepAspect(Clamp(X - cx), Clamp(Y - cy), w, h);
        C.SetX1(Clamp(cx - w)), C.SetY1(Clamp(cy - h)), C.SetX2(Clamp(cx + w)), C.SetY2(Clamp(cy + h));
        break;
    }
    return;
  }
  // A corner keeps the opposite corner where it was; past it the box mirrors.
  auto left = [&] { C.SetX1(Clamp(x2 < X ? x2 + w : x2 - w)); };
  auto top = [&] { C.SetY1(Clamp(y2 < Y ? y2 + h : y2 - h)); };
  auto right = [&] { C.SetX2(Clamp(x1 > X ? x1 - w : x1 + w)); };
  auto bottom = [&] { C.SetY2(Clamp(y1 > Y ? y1 - h : y1 + h)); };
  switch (AHit) {
    case aghN: C.SetY1(Y); break;
    case aghS: C.SetY2(Y); break;
    case aghE: C.SetX2(X); break;
    case aghW: C.SetX1(X); break;
    case aghNW: CalcWidthHeighKeepAspect(Clamp(x2 - X), Clamp(y2 - Y), w, h), left(), top(); break;
    case aghSW: CalcWidthHeighKeepAspect(Clamp(x2 - X), Clamp(Y - y1), w, h), left(), bottom(); break;
    case aghNE: CalcWidthHeighKeepAspect(Clamp(X - x1), Clamp(y2 - Y), w, h), right(), top(); break;
    case aghSE: CalcWidthHeighKeepAspect(Clamp(X - x1), Clamp(Y - y1), w, h), right(), bottom(); break;
    default: break;
  }
}

void TQMVGraphicEditor::CalcWidthHeighKeepAspect(int32_t DX, int32_t DY, int32_t& W, int32_t& H) const {
  const int64_t ax = std::abs(int64_t{DX}), ay = std::abs(int64_t{DY});
  if (FGraphic->Type_() != agtPicture) {
    W = Clamp(ax), H = Clamp(ay);
    return;
  }
  const double aspect = FOrigCoords.Aspect();
  if (!(aspect > 0) || !std::isfinite(aspect)) {
    // No aspect to keep (a box of no width or height): the size stays.
    W = std::abs(FOrigCoords.Width()), H = std::abs(FOrigCoords.Height());
    return;
  }
  const double ratio = static_cast<double>(ax) / static_cast<double>(ay == 0 ? 1 : ay);
  if (ratio > aspect) W = Clamp(ax), H = Px(ax / aspect);
  else W = Px(ay * aspect), H = Clamp(ay);
}

void TQMVGraphicEditor::Rotate(int32_t X, int32_t Y) {
  const TQMVGrEditCoords& C = FCurrCoords;
  const double dx = static_cast<double>(C.CentreX()) - X, dy = static_cast<double>(C.CentreY()) - Y;
  const double r = std::hypot(dx, dy);
  if (!(r > 0)) return;
  constexpr double pi = std::numbers::pi;
  // Straight above the centre is 0, clockwise positive, in [-pi/2, 3pi/2).
  double a = pi / 2 - std::atan2(dy / r, dx / r);
  for (const double s : {0.0, pi / 2, pi, 3 * pi / 2})
    if (std::fabs(a - s) < QMVRotateSnap) {
      a = s;
      break;
    }
  // Just above the right-hand side is 3pi/2 less a whole turn: it snaps there too.
  if (std::fabs(a + pi / 2) < QMVRotateSnap) a = 3 * pi / 2;
  FCurrCoords.SetAngle(a);
}

bool TQMVGraphicEditor::Cropped() const {
  const TQMVGrEditCoords& C = FCurrCoords;
  return C.CropLeft() != 0 || C.CropTop() != 0 || C.CropRight() != 0 || C.CropBottom() != 0;
}

bool TQMVGraphicEditor::MouseUp(TShiftState, int32_t X, int32_t Y) {
  X = Clamp(X), Y = Clamp(Y);
  FGraphic->SetState(agosSelected);
  bool taken = false;
  if (FCurrGrip) {
    const TQMVGraphicGrip grip = *FCurrGrip;
    FCurrGrip.reset();
    WriteGrip(grip);
    taken = true;
  } else if (FGrDrag) {
    const int32_t dx = Clamp(int64_t{X} - FClickX), dy = Clamp(int64_t{Y} - FClickY);
    FGrDrag = false;
    // A click that did not move the graphic leaves it, and its anchor, alone.
    if (dx == 0 && dy == 0) {
      Update();
      return true;
    }
    FCommands().CmdGraphic(qmcGraphicMove, dx / static_cast<double>(FGDI->PixelsPerInchX()) * 72.0,
                           dy / static_cast<double>(FGDI->PixelsPerInchY()) * 72.0);
    FGrDragged = true;
    FNewTopY = Clamp(int64_t{Px(FGraphic->PixAbsY())} + dy);
    FNewLeftX = Clamp(int64_t{Px(FGraphic->PixAbsX())} + dx);
    taken = true;
  }
  Update();
  return taken;
}

void TQMVGraphicEditor::WriteGrip(const TQMVGraphicGrip& AGrip) {
  const TQMVGrEditCoords& C = FCurrCoords;
  const TQMVGrEditCoords& O = FOrigCoords;
  // A drag that ends where it began (snapped back, or a box with no aspect
  // to keep) changes nothing: the sizes are not rounded to whole pixels.
  if (C.X1() == O.X1() && C.Y1() == O.Y1() && C.X2() == O.X2() && C.Y2() == O.Y2() && C.Angle() == O.Angle() &&
      C.CropLeft() == O.CropLeft() && C.CropTop() == O.CropTop() && C.CropRight() == O.CropRight() &&
      C.CropBottom() == O.CropBottom())
    return;
  // A side dragged onto the opposite one leaves a pixel: a graphic of no
  // size could not be selected again.
  const double w = std::max(std::abs(C.Width()), 1) / static_cast<double>(FGDI->PixelsPerInchX()) * 72.0;
  const double h = std::max(std::abs(C.Height()), 1) / static_cast<double>(FGDI->PixelsPerInchY()) * 72.0;
  if (AGrip.Style == aggsCrop && Cropped()) {
    TQMVDocCommands& cmds = FCommands();
    // The opposite crop follows: keeping some picture may have made it give
    // way (or the file's own was past what leaves any).
    auto pair = [&](TQMVCommand AOther, double AValue) { cmds.CmdGraphic(AOther, AValue); };
    switch (AGrip.Hit) {
      case aghN:
        cmds.CmdGraphic(qmcGraphicHeight, h), cmds.CmdGraphic(qmcGraphicCropTop, C.CropTop());
        pair(qmcGraphicCropBottom, C.CropBottom());
        break;
      case aghS:
        cmds.CmdGraphic(qmcGraphicHeight, h), cmds.CmdGraphic(qmcGraphicCropBottom, C.CropBottom());
        pair(qmcGraphicCropTop, C.CropTop());
        break;
      case aghE:
        cmds.CmdGraphic(qmcGraphicWidth, w), cmds.CmdGraphic(qmcGraphicCropRight, C.CropRight());
        pair(qmcGraphicCropLeft, C.CropLeft());
        break;
      case aghW:
        cmds.CmdGraphic(qmcGraphicWidth, w), cmds.CmdGraphic(qmcGraphicCropLeft, C.CropLeft());
        pair(qmcGraphicCropRight, C.CropRight());
        break;
      default: break;
    }
    // In front of or behind the text the graphic keeps the side that was
    // not cropped where it was: a crop at the top or left moves its corner.
    if (!InFlow(*FGraphic) && (AGrip.Hit == aghN || AGrip.Hit == aghW)) {
      const double dx = (std::min(C.X1(), C.X2()) - O.X1()) / static_cast<double>(FGDI->PixelsPerInchX()) * 72.0;
      const double dy = (std::min(C.Y1(), C.Y2()) - O.Y1()) / static_cast<double>(FGDI->PixelsPerInchY()) * 72.0;
      if (AGrip.Hit == aghN) FGraphic->SetPosTop(FGraphic->PosTop() + dy);
      else FGraphic->SetPosLeft(FGraphic->PosLeft() + dx);
    }
  } else if (InFlow(*FGraphic)) {
    WriteInFlow(AGrip.Hit, w, h);
  } else {
    WriteDirect(AGrip.Hit, w, h);
  }
}

void TQMVGraphicEditor::WriteInFlow(TQMVGrGripHit AHit, double AWidth, double AHeight) {
  TQMVDocCommands& cmds = FCommands();
  if (AHit == aghRotate) {
    cmds.CmdGraphic(qmcGraphicRotate, FCurrCoords.Angle());
    return;
  }
  const bool height = AHit == aghN || AHit == aghS || Corner(AHit);
  const bool width = AHit == aghE || AHit == aghW || Corner(AHit);
  if (height) cmds.CmdGraphic(qmcGraphicHeight, AHeight);
  if (width) cmds.CmdGraphic(qmcGraphicWidth, AWidth);
  if (width && GetFlipX()) cmds.CmdGraphic(qmcGraphicFlipX);
  if ((width || height) && GetFlipY()) cmds.CmdGraphic(qmcGraphicFlipY);
}

void TQMVGraphicEditor::WriteDirect(TQMVGrGripHit AHit, double AWidth, double AHeight) {
  if (AHit == aghRotate) {
    if (auto* rot = dynamic_cast<TQMVGraphicRotate*>(FGraphic)) rot->SetAngle(FCurrCoords.Angle());
    return;
  }
  const bool height = AHit == aghN || AHit == aghS || Corner(AHit);
  const bool width = AHit == aghE || AHit == aghW || Corner(AHit);
  if (!width && !height) return;
  // The graphic goes where the box's top-left now is: a mirrored box, or
  // one resized about its centre, has moved its top or left too.
  const TQMVGrEditCoords& C = FCurrCoords;
  const TQMVGrEditCoords& O = FOrigCoords;
  const double dx = (std::min(C.X1(), C.X2()) - O.X1()) / static_cast<double>(FGDI->PixelsPerInchX()) * 72.0;
  const double dy = (std::min(C.Y1(), C.Y2()) - O.Y1()) / static_cast<double>(FGDI->PixelsPerInchY()) * 72.0;
  auto* pict = FGraphic->Type_() == agtPicture ? dynamic_cast<TQMVGraphicPicture*>(FGraphic) : nullptr;
  if (height) {
    FGraphic->SetPosTop(FGraphic->PosTop() + dy);
    FGraphic->SetHeight(AHeight);
    if (pict && GetFlipY()) pict->SetFlipY(!pict->FlipY());
  }
  if (width) {
    FGraphic->SetPosLeft(FGraphic->PosLeft() + dx);
    FGraphic->SetWidth(AWidth);
    if (pict && GetFlipX()) pict->SetFlipX(!pict->FlipX());
  }
  QMVClampGraphic(*FGraphic);
}

int32_t TQMVGraphicEditor::Cursor() {
  if (!FCursorGrip) return QMVCursorArrow;
  switch (FCursorGrip->Hit) {
    case aghN:
    case aghS: return QMVCursorSizeNS;
    case aghE:
    case aghW: return QMVCursorSizeWE;
    case aghNW:
    case aghSE: return QMVCursorSizeNWSE;
    case aghSW:
    case aghNE: return QMVCursorSizeNW;
    case aghRotate: return QMVCursorRotate;
    case aghAdjust: return QMVCursorDefault;
    default: return QMVCursorArrow;
  }
}

}  // namespace qmv
