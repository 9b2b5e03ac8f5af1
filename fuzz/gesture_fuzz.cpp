// Random mouse gestures against the editor engine over a small document
// (text, a table, a floating rectangle, an inline picture): bytes become presses, moves,
// releases and drag steps at points over and around the first page, with
// Shift, Ctrl, Alt, the buttons and double clicks, ticks of the virtual
// clock (the table handles' timer), keyboard edits in the middle of a drag,
// the shape-placing commands, the rectangle's angle and size and the
// picture's crops (finite, odd values as files hold them, opposite crops
// that leave nothing of the picture among them), and the crop and angle
// commands on whatever graphic is selected, NaN among their values. After
// every event no command may still be running, no table row, cell or
// graphic may hold a non-finite size, position, crop or angle, and while a
// graphic is edited its editor's boxes stay finite with crops that leave
// some picture, and the graphic stays selected.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyPage.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/QMVError.h"
#include "platform/QMVEventLoop.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicEditor.h"

#include "fuzz/FuzzBytes.h"

namespace {

[[noreturn]] void Fail(const std::string& AWhat, size_t AStep) {
  fprintf(stderr, "gesture_fuzz: step %zu: %s\n", AStep, AWhat.c_str());
  abort();
}

bool Finite(double V) { return std::isfinite(V); }

void CheckGraphic(const qmv::TQMVGraphicObj& G, size_t AStep) {
  if (!Finite(G.PosLeft()) || !Finite(G.PosTop()) || !Finite(G.Width()) || !Finite(G.Height()))
    Fail("a graphic with a non-finite box", AStep);
  if (const auto* R = dynamic_cast<const qmv::TQMVGraphicRotate*>(&G); R && !Finite(R->Angle()))
    Fail("a graphic with a non-finite angle", AStep);
  if (const auto* P = dynamic_cast<const qmv::TQMVGraphicPicture*>(&G);
      P && (!Finite(P->CropLeft()) || !Finite(P->CropRight()) || !Finite(P->CropTop()) || !Finite(P->CropBottom())))
    Fail("a picture with a non-finite crop", AStep);
}

void CheckParas(const qmv::TQMVLogParas& L, size_t AStep) {
  for (int I = 0; I < L.Count(); ++I) {
    if (L.IsTable(I)) {
      const qmv::TQMVTable* T = L.Items(I)->AsTable();
      for (int R = 0; R < T->Count(); ++R) {
        const qmv::TQMVTableRow* Row = T->GetRows(R);
        if (!Finite(Row->AHeight()) || !Finite(Row->Height())) Fail("a row with a non-finite height", AStep);
        for (int C = 0; C < Row->Count(); ++C) {
          if (!Finite(Row->Cells(C)->Width())) Fail("a cell with a non-finite width", AStep);
          CheckParas(Row->Cells(C)->Paras(), AStep);
        }
      }
      continue;
    }
    qmv::TQMVLogPara* P = L.GetParas(I);
    for (int R = 0; R < P->Count(); ++R)
      if (qmv::TQMVCharRun* Run = P->GetItems(R); Run->Type_() == qmv::acrtGraphic)
        if (const qmv::TQMVGraphicObj* G = static_cast<qmv::TQMVCharRunGraphic*>(Run)->Graphic()) CheckGraphic(*G, AStep);
    if (const qmv::TQMVGraphicObjList* Gs = P->Graphics())
      for (int G = 0; G < Gs->Count(); ++G) CheckGraphic(*Gs->Items(G), AStep);
  }
}

void CheckEditor(const qmv::TQMVGraphicEditor& AEd, size_t AStep) {
  if (AEd.Graphic()->State() == qmv::agosNormal) Fail("an edited graphic that is not selected", AStep);
  CheckGraphic(*AEd.Graphic(), AStep);
  for (const qmv::TQMVGrEditCoords* C : {&AEd.OrigCoords(), &AEd.CurrCoords()}) {
    if (!Finite(C->Angle()) || !Finite(C->Aspect())) Fail("an editor box with a non-finite angle", AStep);
    if (!(C->CropTop() + C->CropBottom() < 1) || !(C->CropLeft() + C->CropRight() < 1))
      Fail("an editor box cropped to nothing", AStep);
  }
  if (!Finite(AEd.UnCroppedW()) || !Finite(AEd.UnCroppedH())) Fail("an infinite uncropped size", AStep);
}

// The first graphic of the kind anywhere in the paragraphs, cells too: a
// drag may anchor it in a cell, whose deletion then takes it along, so it
// is looked up for every use.
template <class T>
T* Find(const qmv::TQMVLogParas& L) {
  for (int I = 0; I < L.Count(); ++I) {
    if (L.IsTable(I)) {
      const qmv::TQMVTable* Tb = L.Items(I)->AsTable();
      for (int R = 0; R < Tb->Count(); ++R)
        for (int C = 0; C < Tb->GetRows(R)->Count(); ++C)
          if (T* G = Find<T>(Tb->GetRows(R)->Cells(C)->Paras())) return G;
      continue;
    }
    if (const qmv::TQMVGraphicObjList* Gs = L.GetParas(I)->Graphics())
      for (int G = 0; G < Gs->Count(); ++G)
        if (auto* Found = dynamic_cast<T*>(Gs->Items(G))) return Found;
  }
  return nullptr;
}

double Value(FuzzBytes& B) {
  // Finite, as a file may hold them: what the editor makes of them must stay so.
  static const double kOdd[] = {0, -1, 1e308, -1e308, std::numeric_limits<double>::max(), 360, -720, 1e-300};
  const uint8_t v = B.Next();
  return v < 8 ? kOdd[v] : (v - 128) * 3.0;
}

// A crop fraction as a file may hold it; pairs of these overlap.
double Crop(FuzzBytes& B) {
  static const double kCrops[] = {0.5, 0.7, 0.6, 1, -0.25, -1e308, 1e308, 0.999};
  const uint8_t v = B.Next();
  return v < 64 ? kCrops[v % 8] : (v - 160) / 100.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > 4096) return 0;
  static qmv::TQMVEventLoop loop(true);
  static bool installed = (qmv::QMVInstallLinuxPlatform(&loop), true);
  (void)installed;
  FuzzBytes B{AData, ASize};
  qmv::TQMVErrorManager errors;
  qmv::TQMVGDIFixed gdi(96);
  gdi.SetSize(800, 600);
  qmv::TQMVSysOptions options;
  qmv::TQMVArea area(0, 0, 799, 599);
  auto e = std::make_unique<qmv::TQMVEditor>(&errors, &gdi, &options, &area);
  for (char c : std::string("Hello gesture world")) e->KeyPress(static_cast<char16_t>(c));
  e->CommandUI(qmv::qmcInsertTableAtCaret, static_cast<int32_t>(3), static_cast<int32_t>(2));
  qmv::TQMVLogPara* first = e->MainDoc()->Paras().GetParas(0);
  qmv::TQMVGraphicObj* rect = first->AddGraphic(std::make_unique<qmv::TQMVGraphicRectangle>());
  rect->SetWidth(100);
  rect->SetHeight(50);
  qmv::TQMVPixels px;
  px.Resize(8, 6);
  qmv::TMemoryStream png(qmv::EncodePNG(px));
  // Floating, as the rectangle is: no edit of the text frees it (a drag may
  // anchor either in a cell, whose deletion does).
  first->AddGraphic(std::make_unique<qmv::TQMVGraphicPicture>(e->MainDoc()->Pictures()->AddPicture(png)));
  size_t step = 0;
  while (!B.Empty() && step < 200) {
    ++step;
    const uint8_t op = B.Next();
    const uint8_t sh = B.Next();
    qmv::TShiftState shift = 0;
    if (sh & 1) shift |= qmv::ssShift;
    if (sh & 2) shift |= qmv::ssAlt;
    if (sh & 4) shift |= qmv::ssCtrl;
    if (sh & 8) shift |= qmv::ssLeft;
    if (sh & 16) shift |= qmv::ssRight;
    if (sh & 32) shift |= qmv::ssDouble;
    // Points over the first page and a little around it.
    const int32_t x = static_cast<int32_t>(B.Next()) * 4 - 40;
    const int32_t y = static_cast<int32_t>(B.Next()) * 5 - 40;
    auto* shape = Find<qmv::TQMVGraphicRectangle>(e->MainDoc()->Paras());
    auto* pict = Find<qmv::TQMVGraphicPicture>(e->MainDoc()->Paras());
    try {
      switch (op % 11) {
        case 0: e->MouseCommand(qmv::qmcMouseDown, x, y, shift); break;
        case 1:
        case 2: e->MouseCommand(qmv::qmcMouseMove, x, y, shift); break;
        case 3: e->MouseCommand(qmv::qmcMouseUp, x, y, shift); break;
        case 4: e->MouseCommand(qmv::qmcSelectToXY, x, y, shift); break;
        case 5: loop.Advance(static_cast<int64_t>(sh) * 8); break;
        case 6:
          e->CommandUI(sh & 1 ? qmv::qmcGraphicInsertTextBoxAtMouse : qmv::qmcGraphicInsertShapeAtMouse,
                       static_cast<int32_t>(sh) | (sh & 1 ? 0x8000 : 0));
          break;
        case 7:
          if (shape) shape->SetAngle(Value(B));
          if (pict) pict->SetCropLeft(Crop(B)), pict->SetCropRight(Crop(B)), pict->SetCropTop(Crop(B));
          if (pict) pict->SetCropBottom(Crop(B)), pict->SetAngle(Value(B));
          break;
        case 8:
          if (shape) shape->SetWidth(Value(B)), shape->SetHeight(Value(B));
          break;
        case 9: {
          // The keyboard works while the button is held: rows and columns
          // go under a drag.
          static const qmv::TQMVCommand kEdits[] = {qmv::qmcTableDeleteRow, qmv::qmcTableDeleteCol,
                                                   qmv::qmcTableInsertRowsBelow, qmv::qmcDelCharLeft};
          const qmv::TQMVCommand cmd = kEdits[sh % 4];
          if (e->Cmds().Enabled(cmd)) e->CommandUI(cmd);
          break;
        }
        case 10:
          if (sh & 64) {
            // The commands act on the caret paragraph's selected graphic.
            if (shape) shape->SetState(sh & 128 ? qmv::agosSelected : qmv::agosNormal);
            if (pict) pict->SetState(sh & 128 ? qmv::agosNormal : qmv::agosSelected);
            static const qmv::TQMVCommand kCmds[] = {qmv::qmcGraphicCropLeft, qmv::qmcGraphicCropRight,
                                                    qmv::qmcGraphicCropTop, qmv::qmcGraphicRotate};
            const uint8_t v = B.Next();
            e->CommandUI(kCmds[sh % 4], v < 16 ? std::numeric_limits<double>::quiet_NaN() : Crop(B));
          } else {
            e->KeyPress(static_cast<char16_t>('a' + sh % 26));
          }
          break;
      }
    } catch (const qmv::EQMVError&) {
      // refusals are answers
    }
    if (e->ActiveCommandCount() != 0) Fail("a command still running after the event", step);
    (void)e->MouseCursor();
    CheckParas(e->MainDoc()->Paras(), step);
    if (const qmv::TQMVGraphicEditor* ed = e->GrEditor()) CheckEditor(*ed, step);
  }
  e.reset();
  loop.Advance(1000);
  return 0;
}
