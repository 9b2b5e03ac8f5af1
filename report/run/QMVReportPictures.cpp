// Pictures in the output: binary dataset values as inline or floating
// pictures, pictures of the report's image list, and barcodes.
#include <algorithm>
#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVRenderData.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVPictures.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "report/QMVReport.h"

namespace qmv {

namespace {

// Image-list pictures are measured as on the 96 pixels-per-inch surface the
// template is laid out on.
constexpr double kImagePPI = 96;
// Barcode images are painted at two pixels a point, sharp enough to print.
constexpr double kBarcodePixelsPerPoint = 2;
// ... and at most this many pixels (4 MB) each.
constexpr double kBarcodeMaxPixels = 1 << 20;

TQMVPictures* StoreOf(TQMVLogPara& APara) {
  TQMVRootData* root = APara.RootData();
  return root ? root->GetPictures() : nullptr;
}

// A size in points given by the template: both sides as given, one side
// with the other keeping the picture's aspect, none the picture's own.
// (A template may ask for any size: each side is bounded as the DOCX reader
// bounds a drawing's, 440 inches.)
constexpr double kMaxSide = 31680;

void FitSize(TQMVGraphicObj& AGraphic, double AWidth, double AHeight) {
  AWidth = std::min(AWidth, kMaxSide);
  AHeight = std::min(AHeight, kMaxSide);
  const double w = AGraphic.Width(), h = AGraphic.Height();
  if (AWidth > 0 && AHeight > 0) {
    AGraphic.SetWidth(AWidth);
    AGraphic.SetHeight(AHeight);
  } else if (AWidth > 0 && w > 0) {
    AGraphic.SetWidth(AWidth);
    AGraphic.SetHeight(std::min(h / w * AWidth, kMaxSide));
  } else if (AHeight > 0 && h > 0) {
    AGraphic.SetHeight(AHeight);
    AGraphic.SetWidth(std::min(w / h * AHeight, kMaxSide));
  }
}

// The extension the picture store reads ABytes by; empty when unknown.
UString ExtOfBytes(const std::string& ABytes) {
  if (ABytes.starts_with("\x89PNG")) return u"png";
  if (ABytes.starts_with("BM")) return u"bmp";
  if (ABytes.starts_with("\xFF\xD8")) return u"jpg";
  if (ABytes.starts_with("GIF8")) return u"gif";
  return UString();
}

// A picture with pixels, or null (nothing kept) for bytes that are none.
TQMVPicture* Decoded(TQMVPictures& AStore, TQMVPicture* APicture) {
  if (!APicture) return nullptr;
  bool ok = false;
  try {
    ok = APicture->Width() > 0 && APicture->Height() > 0;
  } catch (const EQMVError&) {
  }
  if (!ok) AStore.Remove(APicture);
  return ok ? APicture : nullptr;
}

}  // namespace

void TQMVReportBand::CreateReportGraphic(TQMVReportField& AField, TQMVLogPara& APara, bool ARight) {
  const TQMVField* f = AField.DataSet() ? AField.DataSet()->FindField(AField.FieldName()) : nullptr;
  TQMVPictures* store = StoreOf(APara);
  if (!f || f->IsNull() || f->AsBytes().empty() || !store) return;
  TMemoryStream stream(f->AsBytes());
  TQMVPicture* picture = nullptr;
  try {
    picture = Decoded(*store, store->AddPicture(stream));
  } catch (const EQMVError&) {
    // A value that is no picture shows nothing.
  }
  if (!picture) return;
  TQMVGraphicObj* graphic = nullptr;
  if (AField.SrcPara()) {
    TQMVGraphicPicture* g = APara.AddPicture(picture, !ARight);
    if (ARight) g->SetAlign(agoaRight);
    graphic = g;
  } else {
    graphic = APara.Runs().AddGraphic(picture)->Graphic();
  }
  FitSize(*graphic, AField.Width(), AField.Height());
}

void TQMVReportBand::CreateReportBarcode(TQMVReportField& AField, TQMVLogPara& APara) {
  TQMVPictures* store = StoreOf(APara);
  if (!AField.Canvas() || !store) return;
  // Each printed code paints a canvas of its own: the template's one canvas
  // would show the last record's code in every copy. It starts empty, sized
  // as the template's, and gets its pixels when painted.
  TQMVGraphicBMPCanvas& source = *AField.Canvas();
  TQMVGraphicBMPCanvas* canvas = store->AddCanvas(source.IdName() + u"-" + IntToStr(store->Count()), 1, 1);
  auto g = std::make_unique<TQMVGraphicBarcode>(canvas, AField.BarcodeType());
  g->SetWidth(source.Width());
  g->SetHeight(source.Height());
  g->SetFontsize(AField.Fontsize());
  FitSize(*g, AField.Width(), AField.Height());
  if (const TQMVField* f = AField.DataSet() ? AField.DataSet()->FindField(AField.FieldName()) : nullptr)
    g->SetText(f->AsString());
  // The bars are painted now, so a saved document shows them and not the
  // empty canvas (a value that is no code leaves it white). Every print
  // keeps its image: a large box is painted with fewer pixels a point.
  const double area = std::max(g->Width() * g->Height(), 1.0);
  g->PaintCanvas(std::min(kBarcodePixelsPerPoint, std::sqrt(kBarcodeMaxPixels / area)));
  APara.Runs().AddGraphic(std::move(g));
}

bool TQMVReportBand::CreateImageFromList(TQMVLogPara& APara, TQMVReportField& AField) {
  TQMVImageList* list = FReport->ImageList();
  TQMVPictures* store = StoreOf(APara);
  const int index = FieldAsInteger(AField);
  if (!list || !store || index < 0 || index >= list->Count()) return false;
  const std::string& bytes = list->Images[static_cast<size_t>(index)];
  TMemoryStream stream(bytes);
  TQMVPicture* picture = nullptr;
  try {
    picture = Decoded(*store, store->AddPicture(stream, ExtOfBytes(bytes), u"ReportImage" + IntToStr(index)));
  } catch (const EQMVError&) {
  }
  if (!picture) return false;
  TQMVGraphicObj* g = APara.Runs().AddGraphic(picture)->Graphic();
  g->SetWidth(picture->Width() / kImagePPI * 72);
  g->SetHeight(picture->Height() / kImagePPI * 72);
  return true;
}

}  // namespace qmv
