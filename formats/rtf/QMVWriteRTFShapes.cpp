// The RTF writer's pictures (picture runs and picture graphics, as
// "\\pict" groups) and drawing objects (as "\\shp" shapes).
#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "formats/rtf/QMVWriteRTFParts.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {

namespace {

// RTF has no word for TIFF or GIF: such a picture is written as PNG (a GIF's
// first frame, which is what every reader shows). False when the data cannot
// be decoded.
bool AsPng(std::string& AData, TQMVPixels (*ADecode)(std::string_view)) {
  try {
    AData = EncodePNG(ADecode(AData));
    return true;
  } catch (const EQMVError&) {
    return false;
  }
}

// The picture-type word for AType, AData made what the word wants: a bitmap
// without its file header (a device-independent bitmap), a metafile without
// its placeable header, TIFF and GIF as PNG. Null for a type RTF has no word
// for, or a picture that cannot be decoded.
const char* PictureWord(TQMVPictureType AType, std::string& AData) {
  switch (AType) {
    case aptJPG: return "\\jpegblip";
    case aptPNG: return "\\pngblip";
    case aptEMF: return "\\emfblip";
    case aptWMF:
      if (AData.size() > 22 && static_cast<unsigned char>(AData[0]) == 0xD7 &&
          static_cast<unsigned char>(AData[1]) == 0xCD)
        AData.erase(0, 22);
      return "\\wmetafile8";
    case aptBMP:
      if (AData.size() > 14 && AData[0] == 'B' && AData[1] == 'M') AData.erase(0, 14);
      return "\\dibitmap0";
    case aptTIF: return AsPng(AData, DecodeTIFF) ? "\\pngblip" : nullptr;
    case aptGIF: return AsPng(AData, DecodeGIF) ? "\\pngblip" : nullptr;
    default: return nullptr;
  }
}

}  // namespace

void TQMVWriteRTF::WHex(const std::string& AData) {
  static const char kHex[] = "0123456789ABCDEF";
  FOut.reserve(FOut.size() + AData.size() * 2 + 1);
  for (unsigned char C : AData) {
    FOut += kHex[C >> 4];
    FOut += kHex[C & 15];
  }
}

// ---------------------------------------------------------------------------
// pictures

// A picture run: its bitmap's size in pixels, shown at 96 pixels an inch.
void TQMVWriteRTF::DoPictureRun(const TQMVCharRunPicture& ARun) {
  if (ARun.Origdata().Size() == 0) return;
  std::string Data = ARun.Origdata().Bytes();
  const char* Word = PictureWord(ARun.OrigType(), Data);
  if (!Word) return;
  W("{\\pict");
  WProp("picw", ARun.Bitmap().PixWidth());
  WProp("pich", ARun.Bitmap().PixHeight());
  WPropTwips("picwgoal", ARun.Bitmap().PixWidth() * 0.75);
  WPropTwips("pichgoal", ARun.Bitmap().PixHeight() * 0.75);
  W(Word);
  W(" ");
  WHex(Data);
  W("}");
}

void TQMVWriteRTF::DoPicture(const TQMVGraphicObj& AGraphic) {
  const auto* G = dynamic_cast<const TQMVGraphicPicture*>(&AGraphic);
  if (!G || !G->Picture()) return;
  TQMVPicture& P = *G->Picture();
  std::string Data = P.OrigData().Bytes();
  if (Data.empty()) return;
  const char* Word = PictureWord(P.OrigType(), Data);
  if (!Word) return;
  W("{\\pict");
  W(Word);
  WProp("picw", P.Width());
  WProp("pich", P.Height());
  // A cropped picture: the goal is the whole picture at the shown scale,
  // the crops what is cut off it (fractions in the model, twips here).
  const double KeepW = 1 - G->CropLeft() - G->CropRight(), KeepH = 1 - G->CropTop() - G->CropBottom();
  const double GoalW = KeepW > 0.01 ? G->Width() / KeepW : G->Width();
  const double GoalH = KeepH > 0.01 ? G->Height() / KeepH : G->Height();
  WPropTwips("picwgoal", GoalW);
  WPropTwips("pichgoal", GoalH);
  if (KeepW > 0.01) {
    if (G->CropLeft() != 0) WPropTwips("piccropl", G->CropLeft() * GoalW);
    if (G->CropRight() != 0) WPropTwips("piccropr", G->CropRight() * GoalW);
  }
  if (KeepH > 0.01) {
    if (G->CropTop() != 0) WPropTwips("piccropt", G->CropTop() * GoalH);
    if (G->CropBottom() != 0) WPropTwips("piccropb", G->CropBottom() * GoalH);
  }
  W(" ");
  WHex(Data);
  W("}");
}

// ---------------------------------------------------------------------------
// shapes

const TQMVLogDocEditor* TQMVWriteRTF::TextBoxDoc(const TQMVGraphicObj& AGraphic) {
  const auto* R = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
  const TQMVGrTextBox* Box = R ? R->TextBox() : nullptr;
  return Box ? static_cast<const TQMVLogDocEditor*>(Box->Owner()) : nullptr;
}

// A drawing object as a shape: its box and anchors, its kind, fill and line,
// a text box's paragraphs ("\shptxt") or a picture ("pib"); then what readers
// without shapes show instead: the picture, or the text box's paragraphs.
void TQMVWriteRTF::DoGraphic(const TQMVGraphicObj& AGraphic) {
  const auto* Ln = dynamic_cast<const TQMVGraphicLine*>(&AGraphic);
  if (!Ln) return;  // barcodes have no shape of ours
  const auto* R = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
  const bool Line = !R;
  const auto* Pic = AGraphic.Type_() == agtPicture ? static_cast<const TQMVGraphicPicture*>(&AGraphic) : nullptr;
  const TQMVLogDocEditor* Box = TextBoxDoc(AGraphic);
  if (Pic && !Pic->Picture()) return;
  auto Sp = [&](const char* AName, const std::string& AValue) {
    W("{\\sp{\\sn ");
    W(AName);
    W("}{\\sv ");
    W(AValue);
    W("}}");
  };
  // Colours are 0xBBGGRR in shape properties.
  auto Bgr = [](uint32_t C) {
    return std::to_string(((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
  };
  const bool Inline = AGraphic.Wrap() == agowInLine;
  W("{\\shp{\\*\\shpinst");
  // The box; a line may run left or up from its start (flipped).
  const double L = Inline ? 0 : AGraphic.PosLeft(), T = Inline ? 0 : AGraphic.PosTop();
  const bool FlipH = AGraphic.Width() < 0, FlipV = AGraphic.Height() < 0;
  WPropTwips("shpleft", std::min(L, L + AGraphic.Width()));
  WPropTwips("shptop", std::min(T, T + AGraphic.Height()));
  WPropTwips("shpright", std::max(L, L + AGraphic.Width()));
  WPropTwips("shpbottom", std::max(T, T + AGraphic.Height()));
  switch (AGraphic.HorizPosRel()) {
    case agohprPage: W("\\shpbxpage"); break;
    case agohprMargin:
    case agohprLeftMargin:
    case agohprRightMargin:
    case agohprInsideMargin:
    case agohprOutsideMargin: W("\\shpbxmargin"); break;
    default: W("\\shpbxcolumn"); break;
  }
  switch (AGraphic.VertPosRel()) {
    case agovprPage: W("\\shpbypage"); break;
    case agovprMargin:
    case agovprTopMargin:
    case agovprBottomMargin:
    case agovprInsideMargin:
    case agovprOutsideMargin: W("\\shpbymargin"); break;
    default: W("\\shpbypara"); break;
  }
  switch (AGraphic.Wrap()) {
    case agowInLine: W("\\shpwr1"); break;  // in its line: no text beside or under it
    case agow_ParaLeft: W("\\shpwr2\\shpwrk2"); break;  // the object on the left, text on its right
    case agow_ParaRight: W("\\shpwr2\\shpwrk1"); break;
    case agowBehind: W("\\shpwr3\\shpfblwtxt1"); break;
    default: W("\\shpwr3\\shpfblwtxt0"); break;
  }
  WProp("shpz", std::max<int32_t>(AGraphic.ZIndex(), 0));
  // A rectangle, rounded rectangle or ellipse keeps its kind around a text
  // box; other shapes with one are text boxes, and those without rectangles.
  int Kind = 1;
  if (Line) Kind = 20;
  else if (Pic) Kind = 75;
  else if (AGraphic.Type_() == agtRoundRect) Kind = 2;
  else if (AGraphic.Type_() == agtEllipse) Kind = 3;
  else if (Box && AGraphic.Type_() != agtRectangle) Kind = 202;
  Sp("shapeType", std::to_string(Kind));
  if (Inline) Sp("fPseudoInline", "1");
  if (FlipH) Sp("fFlipH", "1");
  if (FlipV) Sp("fFlipV", "1");
  // Degrees as 16.16 fixed point, clockwise.
  if (R && R->Angle() != 0) Sp("rotation", std::to_string(static_cast<int64_t>(std::nearbyint(-R->Angle() * 65536))));
  if (!Pic) {
    if (R) {
      Sp("fFilled", R->Filled() ? "1" : "0");
      if (R->Filled()) Sp("fillColor", Bgr(R->FillColor()));
    }
    Sp("fLine", Ln->Stroked() ? "1" : "0");
    if (Ln->Stroked()) {
      Sp("lineColor", Bgr(Ln->StrokeColor()));
      Sp("lineWidth", std::to_string(static_cast<int64_t>(std::nearbyint(Ln->StrokeWeight() * 12700))));
    }
  }
  if (Box) {
    const TQMVGrTextBox& B = *R->TextBox();
    // Insets in EMU.
    Sp("dxTextLeft", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargLeft() * 12700))));
    Sp("dyTextTop", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargTop() * 12700))));
    Sp("dxTextRight", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargRight() * 12700))));
    Sp("dyTextBottom", std::to_string(static_cast<int64_t>(std::nearbyint(B.MargBottom() * 12700))));
    W("{\\shptxt ");
    DoParas(Box->Paras(), 0);
    W("}");
  }
  if (Pic) {
    W("{\\sp{\\sn pib}{\\sv ");
    DoPicture(AGraphic);
    W("}}");
  }
  W("}{\\shprslt ");
  if (Pic) {
    DoPicture(AGraphic);
  } else if (Box && Box->Paras().Count() > 0) {
    // The text box's paragraphs after the anchor's text, the last one
    // ended by the anchor's own paragraph mark.
    W("\\par ");
    DoParas(Box->Paras(), 0);
  }
  W("}}");
}

}  // namespace qmv
