// The value queries of the editor engine: what a button's down state or a
// spin edit shows for a command.
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "vcl/editor/QMVEditor.h"

namespace qmv {

// True means the command was dealt with, not that AValue was written. With no graphic selected, or
// a line asked for something other than its stroke, AValue keeps what the caller put in, so the
// caller must set it beforehand; the other overloads reset it themselves.
bool TQMVEditor::CmdFormatValue(TQMVCommand ACmd, bool& AValue) {
  switch (CommandClass(ACmd)) {
    case qmccFormat: return Cmds().CmdFormatValue(ACmd, AValue);
    case qmccGraphic: {
      TQMVGraphicObj* g = SelectedGraphic();
      if (!g) return true;
      if (ACmd == qmcGraphicLockAnchor) {
        AValue = g->LockAnchor();
        return true;
      }
      // Beyond the anchor lock only lines have an answer here: another kind of graphic gives
      // false, as an unknown command class does.
      if (auto* line = dynamic_cast<TQMVGraphicLine*>(g)) {
        if (ACmd == qmcGraphicStroked) AValue = line->Stroked();
        return true;
      }
      return false;
    }
    // Settings are read through FMainDoc, while format commands go through Cmds().
    case qmccSetting: AValue = CmdsOf(*FMainDoc).CmdSettingValBool(ACmd); return true;
    default: return false;
  }
}

// The result is zeroed first, so each path that finds nothing to report shows 0 and still returns
// true. Only a format command can return something else, since it passes on the answer of Cmds().
bool TQMVEditor::CmdFormatValue(TQMVCommand ACmd, double& AValue) {
  AValue = 0;
  switch (CommandClass(ACmd)) {
    case qmccFormat: return Cmds().CmdFormatValue(ACmd, AValue);
    case qmccSetting: AValue = CmdsOf(*FMainDoc).CmdSettingValFloat(ACmd); return true;
    case qmccGraphic: break;
    default: return true;
  }
  TQMVGraphicObj* g = SelectedGraphic();
  if (!g) return true;
  // A cast is null when the graphic is not of that type. The cases below test it, so asking a
  // picture for a stroke weight, say, leaves 0.
  auto* line = dynamic_cast<TQMVGraphicLine*>(g);
  auto* rot = dynamic_cast<TQMVGraphicRotate*>(g);
  auto* pict = dynamic_cast<TQMVGraphicPicture*>(g);
  // Crop and colour values need a loaded picture that is a bitmap; for any other they stay 0.
  const bool bitmap = pict && pict->Picture() && pict->Picture()->IsBitmap();
  switch (ACmd) {
    case qmcGraphicWidth: AValue = g->Width(); break;
    case qmcGraphicHeight: AValue = g->Height(); break;
    case qmcGraphicLeft: if (line) AValue = line->PosLeft(); break;
    case qmcGraphicTop: if (line) AValue = line->PosTop(); break;
    case qmcGraphicStrokeWeight: if (line) AValue = line->StrokeWeight(); break;
    case qmcGraphicRotate: if (rot) AValue = rot->Angle(); break;
    case qmcGraphicCropLeft: if (bitmap) AValue = pict->CropLeft(); break;
    case qmcGraphicCropTop: if (bitmap) AValue = pict->CropTop(); break;
    case qmcGraphicCropRight: if (bitmap) AValue = pict->CropRight(); break;
    case qmcGraphicCropBottom: if (bitmap) AValue = pict->CropBottom(); break;
    case qmcGraphicPictAlpha: if (bitmap) AValue = pict->Alpha(); break;
    case qmcGraphicPictBrightness: if (bitmap) AValue = pict->Brightness(); break;
    case qmcGraphicPictContrast: if (bitmap) AValue = pict->Contrast(); break;
    case qmcGraphicPictSaturation: if (bitmap) AValue = pict->Saturation(); break;
    case qmcGraphicPictRed: if (bitmap) AValue = pict->Red(); break;
    case qmcGraphicPictGreen: if (bitmap) AValue = pict->Green(); break;
    case qmcGraphicPictBlue: if (bitmap) AValue = pict->Blue(); break;
    default: break;
  }
  return true;
}

// Settings have no integer form here: they fall under the second test and give 0 with true.
bool TQMVEditor::CmdFormatValue(TQMVCommand ACmd, int32_t& AValue) {
  AValue = 0;
  if (CommandClass(ACmd) == qmccFormat) return Cmds().CmdFormatValue(ACmd, AValue);
  if (CommandClass(ACmd) != qmccGraphic) return true;
  TQMVGraphicObj* g = SelectedGraphic();
  if (!g) return true;
  auto* pict = dynamic_cast<TQMVGraphicPicture*>(g);
  switch (ACmd) {
    case qmcGraphicWrap: AValue = static_cast<int32_t>(g->Wrap()); break;
    // Tells the unit, not the size: a percent width of 50 gives 1, while 0 or less gives 0.
    case qmcGraphicWidthType: AValue = g->PercentWidth() > 0 ? 1 : 0; break;
    case qmcGraphicHeightType: AValue = g->PercentHeight() > 0 ? 1 : 0; break;
    // Unlike the crops, the original size is also given for pictures that are not bitmaps.
    case qmcGraphicPictOrigWidth: if (pict && pict->Picture()) AValue = pict->Picture()->Width(); break;
    case qmcGraphicPictOrigHeight: if (pict && pict->Picture()) AValue = pict->Picture()->Height(); break;
    default: break;
  }
  return true;
}

bool TQMVEditor::CmdFormatValue(TQMVCommand ACmd, UString& AValue) {
  AValue.clear();
  if (CommandClass(ACmd) == qmccFormat) return Cmds().CmdFormatValue(ACmd, AValue);
  return true;
}

}  // namespace qmv
