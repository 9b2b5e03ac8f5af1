/*
 * Turns decoded pixels or JPEG data into PDF image XObjects and draws them on the canvas of a
 * document. Both entry functions hash their input, look for an image of that hash and size already
 * in the document, and build and register a new one only when none is found. Pixels go through
 * SetBits, which writes the colour space, any mask and the samples; ordinary JPEG data is embedded
 * as it stands. The name handed back is what ties registering, reuse and drawing together.
 */
#include "pdf/images/PdfImage.h"

#include <cstring>

#include "foundation/QMVFramework.h"
#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {

namespace {

// Pixels put on white (for PDF/A-1, where soft masks are not allowed).
void OnWhite(TPdfImageBits& b) {
  // Color has to hold three bytes per alpha byte. Adding 127 rounds to nearest: black at alpha 128
  // gives (0 + 255 * 127 + 127) / 255 = 127, alpha 0 gives 255, and alpha 255 leaves the colour as
  // it was.
  for (size_t i = 0; i < b.Alpha.size(); ++i) {
    const unsigned a = uint8_t(b.Alpha[i]);
    for (size_t k = 0; k < 3; ++k) {
      char& c = b.Color[i * 3 + k];
      c = char((uint8_t(c) * a + 255 * (255 - a) + 127) / 255);
    }
  }
  // With Alpha empty, SetBits writes no soft mask.
  b.Alpha.clear();
}

// The key belongs in the hash because the same pixels with another transparent colour need another
// Mask entry. Width and height keep apart pictures of equal bytes but different shape, such as 2 x
// 8 and 4 x 4.
std::array<uint8_t, 16> HashOf(const TPdfImageBits& b, std::optional<uint32_t> key) {
  TQMVMD5 md5;
  const int32_t head[5] = {b.Width, b.Height, b.Indexed, int32_t(key.value_or(0xFFFFFFFF)), int32_t(b.Alpha.size())};
  md5.Update(head, sizeof head);
  md5.Update(b.Lookup.data(), b.Lookup.size());
  md5.Update(b.Color.data(), b.Color.size());
  md5.Update(b.Alpha.data(), b.Alpha.size());
  const auto d = md5.Final();
  std::array<uint8_t, 16> h;
  std::memcpy(h.data(), d.data(), 16);
  return h;
}

// An earlier image of the same size and hash.
std::string FindImage(TPdfDocument& Doc, const std::array<uint8_t, 16>& Hash, int32_t W, int32_t H) {
  for (int i = 0; i < Doc.XObjectCount(); ++i) {
    // The cast gives null for XObjects of other kinds, which are passed over.
    auto* img = dynamic_cast<TPdfImage*>(Doc.XObjectItem(i));
    if (img && img->PixelWidth() == W && img->PixelHeight() == H && img->Hash() == Hash)
      return img->Attributes()->PdfTextValueByName("Name");
  }
  return {};
}

std::string Add(TPdfDocument& Doc, TPdfImage* Img) {
  // The number counts XObjects of every kind before this one is added: with three present, the
  // name is WlImg3.
  const std::string name = "WlImg" + std::to_string(Doc.XObjectCount());
  Doc.AddXObject(name, Img);
  return name;
}

// Without DrawAt the image is only registered, not drawn. A clip box of zero or negative size
// counts as no clip.
void Draw(TPdfDocument& Doc, const std::string& Name, const TPdfBox* DrawAt, const TPdfBox* ClipRc) {
  if (!DrawAt || Name.empty()) return;
  if (ClipRc && ClipRc->Width > 0 && ClipRc->Height > 0)
    Doc.Canvas()->DrawXObjectEx(DrawAt->Left, DrawAt->Top, DrawAt->Width, DrawAt->Height, ClipRc->Left, ClipRc->Top,
                                ClipRc->Width, ClipRc->Height, Name);
  else
    Doc.Canvas()->DrawXObject(DrawAt->Left, DrawAt->Top, DrawAt->Width, DrawAt->Height, Name);
}

}  // namespace

TPdfImage::TPdfImage(TPdfDocument* Doc, const TPdfImageBits& Bits, bool DontAddToFXref,
                     std::optional<uint32_t> TransparentColor)
    : TPdfXObject(Doc, DontAddToFXref) {
  SetBits(Bits, TransparentColor);
}

void TPdfImage::SetBits(const TPdfImageBits& Bits, std::optional<uint32_t> TransparentColor) {
  if (Bits.Width <= 0 || Bits.Height <= 0) throw EPdfInvalidValue("TPdfImage");
  // A copy, since OnWhite changes the pixels and the caller's have to stay as they are.
  TPdfImageBits b = Bits;
  TPdfDictionary* a = Attributes();
  fPixelWidth = b.Width;
  fPixelHeight = b.Height;
  a->AddItem("Type", "XObject");
  a->AddItem("Subtype", "Image");
  if (b.Indexed) {
    auto* cs = TPdfArray::CreateNames(a->ObjectMgr(), {"Indexed", "DeviceRGB"});
    // 255 is the highest index, so Lookup needs 256 RGB entries, 768 bytes.
    cs->AddItem(new TPdfNumber(255));
    cs->AddItem(new TPdfRawText(b.Lookup));
    a->AddItem("ColorSpace", cs);
  } else {
    a->AddItem("ColorSpace", "DeviceRGB");
  }
  // Has to come before the test of Alpha below, which decides whether a soft mask is written.
  if (!b.Alpha.empty() && FDoc && FDoc->PDFA1()) OnWhite(b);
  if (!b.Alpha.empty()) {
    auto* mask = new TPdfXObject(FDoc);
    TPdfDictionary* m = mask->Attributes();
    m->AddItem("Type", "XObject");
    m->AddItem("Subtype", "Image");
    m->AddItem("Width", b.Width);
    m->AddItem("Height", b.Height);
    m->AddItem("ColorSpace", "DeviceGray");
    m->AddItem("BitsPerComponent", 8);
    mask->Writer().Add(b.Alpha.data(), b.Alpha.size());
    a->AddItem("SMask", mask);
  } else if (TransparentColor && !b.Indexed) {
    // Used only when no alpha is left. The array holds a lowest and highest value per component,
    // here equal, so just the exact colour drops out: 0xFF8000 gives 255 255 128 128 0 0.
    const uint32_t c = *TransparentColor;
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), bl = int(c & 0xFF);
    a->AddItem("Mask", new TPdfArray(a->ObjectMgr(), {r, r, g, g, bl, bl}));
  }
  Writer().Add(b.Color.data(), b.Color.size());
  a->AddItem("Width", b.Width);
  a->AddItem("Height", b.Height);
  a->AddItem("BitsPerComponent", 8);
}

TPdfImage::TPdfImage(TPdfDocument* Doc, std::string JpegData, bool DontAddToFXref)
    : TPdfXObject(Doc, DontAddToFXref) {
  const TPdfJpegInfo info = PdfReadJpegInfo(JpegData);
  // The constructor returns normally with no attributes written, so the caller has to ask Valid()
  // before using the image.
  if (!info.Valid) return;
  if (info.Arithmetic || info.Precision != 8) {
    // Readers decode neither: store the pixels when our decoder can.
    fWarning = info.Arithmetic ? "JPEG picture with arithmetic coding stored decoded"
                               : "JPEG picture with 12-bit samples stored decoded";
    try {
      SetBits(PdfImageBitsFromPixels(DecodeJPEG(JpegData)), std::nullopt);
    } catch (const EQMVError& e) {
      fWarning = std::string("JPEG picture left out: ") + e.what();
      // SetBits stores the size early, so a later failure has to take it back.
      fPixelWidth = fPixelHeight = 0;
    }
    return;
  }
  TPdfDictionary* a = Attributes();
  fPixelWidth = info.Width;
  fPixelHeight = info.Height;
  a->AddItem("Type", "XObject");
  a->AddItem("Subtype", "Image");
  SetFilter("DCTDecode");
  a->AddItem("Width", info.Width);
  a->AddItem("Height", info.Height);
  a->AddItem("ColorSpace", info.Components == 1 ? "DeviceGray" : info.Components == 4 ? "DeviceCMYK" : "DeviceRGB");
  // CMYK from Adobe software is stored inverted.
  if (info.AdobeInverted) a->AddItem("Decode", new TPdfArray(a->ObjectMgr(), {1, 0, 1, 0, 1, 0, 1, 0}));
  a->AddItem("BitsPerComponent", 8);
  Writer().Add(JpegData.data(), JpegData.size());
}

TPdfImageBits PdfImageBitsFromBitmap(TQMVBitmap& Bitmap) {
  TQMVPixels px;
  px.Resize(Bitmap.PixWidth(), Bitmap.PixHeight());
  // Copied row by row, as each scanline is fetched by its own call; a row is four bytes per pixel.
  for (int32_t y = 0; y < px.Height; ++y) std::memcpy(px.Row(y), Bitmap.GetScanline(y), size_t(px.Width) * 4);
  return PdfImageBitsFromPixels(px);
}

std::string PdfCreateOrGetImage(TPdfDocument& Doc, const TPdfImageBits& Bits, std::optional<uint32_t> TransparentColor,
                                const TPdfBox* DrawAt, const TPdfBox* ClipRc) {
  std::array<uint8_t, 16> hash{};
  std::string name;
  if (!Doc.ForceNoBitmapReuse()) {
    // Hashed as passed in, before SetBits puts anything on white, so a later call with the same
    // input matches.
    hash = HashOf(Bits, TransparentColor);
    name = FindImage(Doc, hash, Bits.Width, Bits.Height);
  }
  if (name.empty()) {
    auto* img = new TPdfImage(&Doc, Bits, true, TransparentColor);
    img->SetHash(hash);
    name = Add(Doc, img);
  }
  Draw(Doc, name, DrawAt, ClipRc);
  return name;
}

std::string PdfCreateOrGetJpegImage(TPdfDocument& Doc, std::string JpegData, const TPdfBox* DrawAt,
                                    const TPdfBox* ClipRc) {
  std::array<uint8_t, 16> hash{};
  // The size and the hash are taken first, because JpegData is moved into the image further down.
  const TPdfJpegInfo info = PdfReadJpegInfo(JpegData);
  std::string name;
  if (!Doc.ForceNoBitmapReuse()) {
    const auto d = QMVMD5(JpegData.data(), JpegData.size());
    std::memcpy(hash.data(), d.data(), 16);
    name = FindImage(Doc, hash, info.Width, info.Height);
  }
  if (name.empty()) {
    auto* img = new TPdfImage(&Doc, std::move(JpegData), true);
    if (!img->Valid()) {
      // Not yet added to the document, so it is deleted here; the empty name tells the caller that
      // nothing was stored or drawn.
      delete img;
      return {};
    }
    img->SetHash(hash);
    name = Add(Doc, img);
  }
  Draw(Doc, name, DrawAt, ClipRc);
  return name;
}

}  // namespace qmv
