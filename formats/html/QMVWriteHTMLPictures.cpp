// The HTML writer's pictures, drawn lines and text boxes.
#include "formats/html/QMVWriteHTML.h"

#include <algorithm>
#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "formats/html/QMVWriteHTMLParts.h"
#include "layout/surfaces/QMVEmfCairo.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/metafiles/QMVMetafileInfo.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

using namespace htmlw;

namespace {

// The left edge of an object placed over the page, from the body's edge:
// where the document puts it, but moved in so that it ends inside a window
// narrower than the page.
UString InsideLeft(double ALeft, double AWidth) {
  return u"max(0pt, min(" + Fixed(ALeft, 1) + u"pt, calc(100% - " + Fixed(std::max(AWidth, 0.0), 1) + u"pt)))";
}

}  // namespace

// ---------------------------------------------------------------------------
// pictures and text boxes

void TQMVWriteHTML::WritePicture(const TQMVCharRun& ARun) {
  const auto* Pic = dynamic_cast<const TQMVCharRunPicture*>(&ARun);
  const auto* Gr = dynamic_cast<const TQMVCharRunGraphic*>(&ARun);
  const auto* GP = Gr ? dynamic_cast<const TQMVGraphicPicture*>(Gr->Graphic()) : nullptr;
  ++FPictCnt;  // every drawing object uses up a number
  if (Pic) WriteImg(Pic, nullptr, UString());
  else if (GP && GP->Picture()) WriteImg(nullptr, GP, UString());
}

void TQMVWriteHTML::WriteFloating(const TQMVGraphicObj& AObj) {
  ++FPictCnt;
  if (AObj.Type_() == agtHorizLine) {
    const auto& L = static_cast<const TQMVGraphicHorizLine&>(AObj);
    TQMVCSSSelector St;
    St.AddSizePt(qmcpMARGIN_LEFT, L.PosLeft());
    St.AddSizePt(qmcpWIDTH, L.Width());
    St.AddSizePt(qmcpHEIGHT, L.Height());
    St.AddHex(qmcpBACKGROUND_COLOR, L.FillColor());
    WAttrStyle(St.AsStringProps());
    WTag(u"div");
    WEndTagCR(u"div");
    return;
  }
  const auto* GP = dynamic_cast<const TQMVGraphicPicture*>(&AObj);
  if (!GP || !GP->Picture()) return;
  // The margin around the picture, less what its crop takes away.
  TQMVCSSSelector St;
  const double Pads[4] = {GP->OMargLeft() - GP->CropLeft() * GP->Width(), GP->OMargTop() - GP->CropTop() * GP->Height(),
                          GP->OMargRight() - GP->CropRight() * GP->Width(),
                          GP->OMargBottom() - GP->CropBottom() * GP->Height()};
  const TQmCSSProp PadProps[4] = {qmcpPADDING_LEFT, qmcpPADDING_TOP, qmcpPADDING_RIGHT, qmcpPADDING_BOTTOM};
  for (int I = 0; I < 4; ++I)
    if (Pads[I] > 0) St.AddSizePt(PadProps[I], Pads[I]);
  switch (GP->Wrap()) {
    case agow_ParaLeft: St.AddValue(qmcpFLOAT, qmcvLEFT); break;
    case agow_ParaRight: St.AddValue(qmcpFLOAT, qmcvRIGHT); break;
    case agowBehind:
    case agowInFront:
      St.AddValue(qmcpPOSITION, qmcvABSOLUTE);
      St.AddNamed(u"left", InsideLeft(GP->PosLeft(), GP->Width() + std::max(Pads[0], 0.0) + std::max(Pads[2], 0.0)));
      St.AddSizePt(qmcpMARGIN_TOP, GP->PosTop());
      St.AddInteger(qmcpZ_INDEX, GP->Wrap() == agowInFront ? 2 : -2);
      break;
    default: break;
  }
  WriteImg(nullptr, GP, St.AsStringProps());
}

void TQMVWriteHTML::WriteTextBox(const TQMVGraphicRotate& AShape, const TQMVLogParas& AParas) {
  const TQMVGrTextBox& Box = *AShape.TextBox();
  // Only a box behind or in front of the text is placed on the page; one the
  // text wraps around floats beside it, and one in line stays in the flow,
  // so no box ever covers the text after it. The box is painted only when it
  // has a fill of its own.
  TQMVCSSSelector St;
  switch (AShape.Wrap()) {
    case agowBehind:
    case agowInFront:
      St.AddValue(qmcpPOSITION, qmcvABSOLUTE);
      St.AddInteger(qmcpZ_INDEX, AShape.Wrap() == agowBehind ? -1 : 2);
      St.AddNamed(u"left", InsideLeft(AShape.PosLeft(), AShape.Width()));
      St.AddSizePt(qmcpMARGIN_TOP, AShape.PosTop());
      break;
    case agow_ParaLeft: St.AddValue(qmcpFLOAT, qmcvLEFT); break;
    case agow_ParaRight: St.AddValue(qmcpFLOAT, qmcvRIGHT); break;
    default: break;
  }
  // A box keeps its size, but never grows wider than the window.
  St.AddSizePt(qmcpWIDTH, AShape.Width());
  St.AddSizePercent(qmcpMAX_WIDTH, 1);
  St.AddSizePt(qmcpHEIGHT, AShape.Height());
  St.AddBorder(AShape.Stroked() ? AShape.StrokeWeight() : 0, qmcvSOLID, AShape.StrokeColor());
  if (AShape.Filled() && (AShape.FillColor() & 0xFF000000u) == 0) St.AddHex(qmcpBACKGROUND, AShape.FillColor());
  St.AddPadding(0, 0, 0, 0);
  WAttrStyle(St.AsStringProps());
  WTagCR(u"table");
  WTagCR(u"tr");
  TQMVCSSSelector Cell;
  Cell.AddValue(qmcpVERTICAL_ALIGN, qmcvTOP);
  WAttrStyle(Cell.AsStringProps());
  WTagCR(u"td");
  TQMVCSSSelector Div;
  Div.AddPadding(Box.MargLeft(), Box.MargTop(), Box.MargRight(), Box.MargBottom());
  WAttrStyle(Div.AsStringProps());
  WTagCR(u"div");
  ++FBoxDepth;
  WriteParas(AParas, true);
  --FBoxDepth;
  WEndTagCR(u"div");
  WEndTagCR(u"td");
  WEndTagCR(u"tr");
  WEndTagCR(u"table");
}

namespace {

// The media type a browser knows the picture by, from its file extension.
UString MediaType(const UString& AExt) {
  const UString E = LowerCase(AExt);
  if (E == u"jpg" || E == u"jpeg") return u"image/jpeg";
  if (E == u"png" || E == u"gif" || E == u"bmp" || E == u"tiff") return u"image/" + E;
  if (E == u"tif") return u"image/tiff";
  if (E == u"wmf" || E == u"emf") return u"image/x-" + E;
  return u"application/octet-stream";
}

// A metafile, which no browser shows, as a PNG drawn by the raster road: at
// twice its size at 96 pixels per inch, for screens of high density, and at
// most kMaxSide pixels a side. W, H: the size shown, in points (0: the
// metafile's own). False, with Data as it was, when it does not draw.
bool MetafileAsPNG(std::string& Data, const UString& AExt, double W, double H) {
  static constexpr double kMaxSide = 2048;
  TQMVMetafileKind Kind = QMVMetafileKindOf(Data);
  if (Kind == TQMVMetafileKind::mkNone && (AExt == u"wmf" || AExt == u"emf"))
    Kind = AExt == u"wmf" ? TQMVMetafileKind::mkWMF : TQMVMetafileKind::mkEMF;
  if (Kind == TQMVMetafileKind::mkNone) return false;
  try {
    double PxW = W * 96 / 72, PxH = H * 96 / 72;
    if (!(PxW > 0) || !(PxH > 0)) {
      const TQMVMetafileInfo Info = QMVReadMetafileInfo(Data, 96);
      PxW = Info.Width, PxH = Info.Height;
    }
    if (!(PxW > 0) || !(PxH > 0)) return false;
    const double Scale = std::min(2.0, kMaxSide / std::max(PxW, PxH));
    const auto Side = [Scale](double Px) {
      return static_cast<int32_t>(std::clamp(std::nearbyint(Px * Scale), 1.0, kMaxSide));
    };
    Data = QMVMetafileToPNG(Data, Kind == TQMVMetafileKind::mkWMF, Side(PxW), Side(PxH));
    return true;
  } catch (const EQMVError&) {
    return false;
  }
}

}  // namespace

void TQMVWriteHTML::WriteImg(const TQMVCharRunPicture* Pic, const TQMVGraphicPicture* GP, const UString& AStyle) {
  static const char16_t* const kExt[] = {u"bmp", u"jpg", u"png", u"gif", u"emf", u"wmf", u"pic", u"tif", u"raw",
                                         u"_unknown_"};
  UString Ext;
  if (Pic) {
    Ext = kExt[std::min<int>(Pic->OrigType(), 9)];
  } else {
    Ext = GP->Picture()->Ext();
    if (Ext.empty()) Ext = u"_unknown_";
  }
  const double W = Pic ? Pic->Bitmap().Width() : GP->Width();
  const double H = Pic ? Pic->Bitmap().Height() : GP->Height();
  const UString Alt = GP ? GP->Title() : UString();
  TMemoryStream Bytes;
  if (Pic) {
    Bytes.Write(Pic->Origdata().Bytes().data(), static_cast<int64_t>(Pic->Origdata().Bytes().size()));
  } else {
    GP->Picture()->SaveToStream(Bytes);
  }
  // Bitmaps a browser may not show (BMP, TIFF) go as PNG; a picture that
  // does not decode stays as it is.
  std::string Data = Bytes.Bytes();
  const TQMVImageFormat Format = SniffImageFormat(Data);
  if (Format == TQMVImageFormat::ifBMP || Format == TQMVImageFormat::ifTIFF ||
      ((Ext == u"bmp" || Ext == u"tif") && Format == TQMVImageFormat::ifUnknown)) {
    try {
      Data = EncodePNG(DecodeImage(Data, Format == TQMVImageFormat::ifUnknown ? TQMVImageFormat::ifBMP : Format));
      Ext = u"png";
    } catch (const EQMVError&) {
    }
  } else if (MetafileAsPNG(Data, LowerCase(Ext), W, H)) {
    Ext = u"png";
  }
  if (FTempPath.empty() || !FFiles) {
    // No folder was named (a page written to a stream, standard output
    // among them): the picture goes into the page as a data: URL, so it is
    // neither lost nor written anywhere the caller did not ask for.
    WriteImgAttrs(u"data:" + MediaType(Ext) + u";base64," + U8(BNDEncodeBase64(Data)), Alt, W, H, AStyle);
    return;
  }
  // Numbered in the order met; the folder is new for every save, so no old
  // picture is kept beside the new ones. A picture met again is the file
  // written for it the first time.
  UString& Name = FPictFileOf[Data];
  if (Name.empty() || Name.substr(Name.rfind(u'.') + 1) != Ext) {
    for (int N = FPictCnt;; ++N) {
      Name = u"Pict" + IntToStr(N) + u"." + Ext;
      if (FPictNames.insert(ToUtf8(Name)).second) {
        FPictCnt = N;
        break;
      }
    }
    FFiles->Folder(ToUtf8(FTempPath)).Add(ToUtf8(Name), Data);
  }
  UString Src = FImgPath;
  if (!Src.empty() && Src.back() != u'/') Src += u'/';
  // A relative URL: everything but unreserved characters and "/" escaped
  // (a page named "a#1.html" has its pictures in "a%231_files").
  UString Esc;
  for (unsigned char C : ToUtf8(Src + Name)) {
    const bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
                       C == '.' || C == '_' || C == '~' || C == '/';
    if (Plain) Esc += static_cast<char16_t>(C);
    else Esc += u"%" + IntToHex(C, 2);
  }
  WriteImgAttrs(Esc, Alt, W, H, AStyle);
}

// The alternative text is the picture's own (empty when it has none, so a
// reader is not told of a missing picture that is there).
void TQMVWriteHTML::WriteImgAttrs(const UString& ASrc, const UString& AAlt, double W, double H, const UString& AStyle) {
  WAttr(u"src", ASrc);
  WAttr(u"alt", AAlt);
  // Pixels of the page at 96 per inch from the size in points.
  if (W > 0) WAttr(u"width", static_cast<int64_t>(std::nearbyint(W * 96 / 72)));
  if (H > 0) WAttr(u"height", static_cast<int64_t>(std::nearbyint(H * 96 / 72)));
  if (!AStyle.empty()) WAttrStyle(AStyle);
  WTag(u"img");
}

}  // namespace qmv
