// The memory bitmap: pixel buffer, scan lines and the picture codecs by type.
#include <atomic>
#include <cstring>

#include "foundation/QMVDefTables.h"
#include "foundation/linux/QMVPlatformLinux.h"

namespace qmv {
namespace {


// Handles only tell objects apart: any thread may make one.
uint32_t NextHandle() {
  static std::atomic<uint32_t> next{0};
  return ++next;
}

[[noreturn]] void CannotDecode(TQMVPictureType t) {
  throw EQMVError(u"Can not decode picture type \"" + UString(QMVPictureTypeName[t]) + u"\"");
}

}  // namespace

TQMVBitmapLinux::TQMVBitmapLinux() : FHandle(NextHandle()) {}

uint8_t* TQMVBitmapLinux::GetScanline(int32_t Index) {
  if (Index < 0 || Index >= FPixels.Height) throw EQMVError("Scan line index out of range");
  return FPixels.Row(Index);
}

void TQMVBitmapLinux::SetPixSize(int32_t APixWidth, int32_t APixHeight) {
  TQMVPixels np;
  np.Resize(APixWidth, APixHeight);
  // Keep what fits of the old picture, as a resized platform bitmap does.
  const int32_t w = std::min(np.Width, FPixels.Width), h = std::min(np.Height, FPixels.Height);
  for (int32_t y = 0; y < h; ++y) std::memcpy(np.Row(y), FPixels.Row(y), static_cast<size_t>(w) * 4);
  FPixels = std::move(np);
}

void TQMVBitmapLinux::LoadFromStream(TStream& AStream, TQMVPictureType APictType) {
  // Decoded into a temporary: a failed load leaves the bitmap as it was.
  const int64_t size = AStream.Size();
  if (size < 0 || size > QMVMaxImageBytes) throw EQMVError(ekLimit, "Picture data too large");
  std::string bytes(static_cast<size_t>(size), '\0');
  AStream.SetPosition(0);
  bytes.resize(static_cast<size_t>(AStream.Read(bytes.data(), size)));
  // Pictures often carry the wrong name (a PNG stored as "image1.jpeg"): the
  // signature wins over the type given; the type is used when there is none.
  TQMVImageFormat f = SniffImageFormat(bytes);
  if (f == TQMVImageFormat::ifUnknown) {
    switch (APictType) {
      case aptBMP: f = TQMVImageFormat::ifBMP; break;
      case aptJPG: f = TQMVImageFormat::ifJPEG; break;
      case aptPNG: f = TQMVImageFormat::ifPNG; break;
      case aptTIF: f = TQMVImageFormat::ifTIFF; break;
      case aptGIF: f = TQMVImageFormat::ifGIF; break;
      case aptUnknown: throw EQMVError("Unknown picture data");
      default: CannotDecode(APictType);
    }
  }
  TQMVPixels decoded = DecodeImage(bytes, f);
  FPixels = std::move(decoded);
}

void TQMVBitmapLinux::SaveToStream(TStream& AStream, TQMVPictureType APictType) {
  TQMVImageFormat f;
  switch (APictType) {
    case aptBMP:
    case aptUnknown: f = TQMVImageFormat::ifBMP; break;
    case aptJPG: f = TQMVImageFormat::ifJPEG; break;
    case aptPNG: f = TQMVImageFormat::ifPNG; break;
    case aptTIF: f = TQMVImageFormat::ifTIFF; break;
    default: throw EQMVError(u"Can not save picture type \"" + UString(QMVPictureTypeName[APictType]) + u"\"");
  }
  const std::string bytes = EncodeImage(FPixels, f);
  AStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TQMVBitmapLinux::Assign(TQMVBitmap& ABMP) {
  auto* src = dynamic_cast<TQMVBitmapLinux*>(&ABMP);
  if (!src) throw EQMVError("Can not assign a bitmap of another kind");
  if (src == this) return;
  FPixels = src->FPixels;
  SetWidth(src->Width());
  SetHeight(src->Height());
}

std::unique_ptr<TQMVBitmap> TQMVBitmapLinux::CreateSame() {
  auto b = std::make_unique<TQMVBitmapLinux>();
  b->Assign(*this);
  return b;
}

}  // namespace qmv
