// Size limits, signature sniffing and format dispatch of the picture codecs.
#include "platform/images/QMVImageCodecs.h"

#include <cstring>

#include "platform/QMVError.h"

namespace qmv {

void QMVCheckImageSize(int64_t w, int64_t h) {
  if (w < 0 || h < 0)
    throw EQMVError("Invalid image size (" + std::to_string(w) + " x " + std::to_string(h) + ")");
  // The sides are tested first, so the product is formed only from bounded values. Zero passes;
  // callers that need pixels test for it themselves. ekLimit sets this error apart from the one
  // for negative sizes.
  if (w > QMVMaxImageSide || h > QMVMaxImageSide || w * h * 4 > QMVMaxImageBytes)
    throw EQMVError(ekLimit, "Image too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels)");
}

// Discards earlier content: all bytes become 0, alpha included, so a decoder has to write alpha
// itself. The fields change only after the allocation has succeeded.
void TQMVPixels::Resize(int64_t w, int64_t h) {
  QMVCheckImageSize(w, h);
  Data.assign(static_cast<size_t>(w * h * 4), 0);
  Width = static_cast<int32_t>(w);
  Height = static_cast<int32_t>(h);
}

namespace {
bool Starts(std::string_view b, std::string_view magic) {
  return b.size() >= magic.size() && std::memcmp(b.data(), magic.data(), magic.size()) == 0;
}
}  // namespace

TQMVImageFormat SniffImageFormat(std::string_view b) {
  using namespace std::string_view_literals;
  if (Starts(b, "\x89PNG\r\n\x1A\n"sv)) return TQMVImageFormat::ifPNG;
  if (Starts(b, "\xFF\xD8\xFF"sv)) return TQMVImageFormat::ifJPEG;
  if (Starts(b, "BM"sv)) return TQMVImageFormat::ifBMP;
  // The sv suffix keeps the full 4 bytes; as plain C strings these would end at the NUL, and "MM"
  // alone would match.
  if (Starts(b, "II*\0"sv) || Starts(b, "MM\0*"sv)) return TQMVImageFormat::ifTIFF;
  if (Starts(b, "GIF87a"sv) || Starts(b, "GIF89a"sv)) return TQMVImageFormat::ifGIF;
  return TQMVImageFormat::ifUnknown;
}

const char* ImageFormatName(TQMVImageFormat f) {
  switch (f) {
    case TQMVImageFormat::ifBMP: return "BMP";
    case TQMVImageFormat::ifPNG: return "PNG";
    case TQMVImageFormat::ifJPEG: return "JPEG";
    case TQMVImageFormat::ifTIFF: return "TIFF";
    case TQMVImageFormat::ifGIF: return "GIF";
    case TQMVImageFormat::ifUnknown: break;
  }
  return "unknown";
}

TQMVPixels DecodeImage(std::string_view bytes, TQMVImageFormat f) {
  // A format given by the caller is not compared with the signature, so a wrong one fails inside
  // that codec. Bytes that match no signature stay ifUnknown and reach the throw below.
  if (f == TQMVImageFormat::ifUnknown) f = SniffImageFormat(bytes);
  switch (f) {
    case TQMVImageFormat::ifBMP: return DecodeBMP(bytes);
    case TQMVImageFormat::ifPNG: return DecodePNG(bytes);
    case TQMVImageFormat::ifJPEG: return DecodeJPEG(bytes);
    case TQMVImageFormat::ifTIFF: return DecodeTIFF(bytes);
    case TQMVImageFormat::ifGIF: return DecodeGIF(bytes);
    default: break;
  }
  throw EQMVError(std::string("Can not decode ") + ImageFormatName(f) + " image");
}

// There is no GIF writer here, so ifGIF ends in the error just as ifUnknown does. JPEG is written
// at EncodeJPEG's default quality.
std::string EncodeImage(const TQMVPixels& px, TQMVImageFormat f) {
  switch (f) {
    case TQMVImageFormat::ifPNG: return EncodePNG(px);
    case TQMVImageFormat::ifJPEG: return EncodeJPEG(px);
    case TQMVImageFormat::ifTIFF: return EncodeTIFF(px);
    case TQMVImageFormat::ifBMP: return EncodeBMP(px);
    default: break;
  }
  throw EQMVError(std::string("Can not encode ") + ImageFormatName(f) + " image");
}

}  // namespace qmv
