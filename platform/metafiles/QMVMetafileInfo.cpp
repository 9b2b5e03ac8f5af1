/*
 * Turns a metafile header into a whole pixel size at a requested resolution. The signature decides
 * which offsets and units are read. Both branches leave a width and height that may be negative,
 * and one shared tail rounds them, drops the sign and checks them before they are stored.
 */
#include "platform/metafiles/QMVMetafileInfo.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {
// The top byte is widened to uint32_t first, since shifting it as an int could reach the sign bit.
int32_t S32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
int32_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
[[noreturn]] void Fail(const char* why) { throw EQMVError(std::string("Invalid metafile: ") + why); }
}  // namespace

TQMVMetafileKind QMVMetafileKindOf(std::string_view bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() >= 4 && b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) return TQMVMetafileKind::mkWMF;
  // EMR_HEADER (type 1) with the " EMF" signature at offset 40.
  if (bytes.size() >= 44 && S32(b) == 1 && std::memcmp(b + 40, " EMF", 4) == 0) return TQMVMetafileKind::mkEMF;
  return TQMVMetafileKind::mkNone;
}

TQMVMetafileInfo QMVReadMetafileInfo(std::string_view bytes, int ppi) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  TQMVMetafileInfo info;
  info.Kind = QMVMetafileKindOf(bytes);
  double w = 0, h = 0;
  if (info.Kind == TQMVMetafileKind::mkWMF) {
    if (bytes.size() < 22) Fail("truncated header");
    const uint32_t inch = U16(b + 14);
    if (inch == 0) Fail("zero units per inch");
    // A box 1440 units wide at 1440 units per inch and 96 ppi gives 1440 * 96 / 1440 = 96 pixels.
    w = static_cast<double>(S16(b + 10) - S16(b + 6)) * ppi / inch;
    h = static_cast<double>(S16(b + 12) - S16(b + 8)) * ppi / inch;
  } else if (info.Kind == TQMVMetafileKind::mkEMF) {
    if (bytes.size() < 88) Fail("truncated header");
    // rclFrame, in hundredths of a millimetre.
    w = static_cast<double>(static_cast<int64_t>(S32(b + 32)) - S32(b + 24)) * ppi / 2540.0;
    // Subtracted in 64 bits, as two 32-bit edges can lie further apart than int32_t holds.
    h = static_cast<double>(static_cast<int64_t>(S32(b + 36)) - S32(b + 28)) * ppi / 2540.0;
  } else {
    Fail("unknown header");
  }
  // A frame may run right to left or bottom to top, so only the magnitude counts.
  w = std::fabs(std::nearbyint(w));
  h = std::fabs(std::nearbyint(h));
  QMVCheckImageSize(static_cast<int64_t>(w), static_cast<int64_t>(h));
  info.Width = static_cast<int32_t>(w);
  info.Height = static_cast<int32_t>(h);
  return info;
}

}  // namespace qmv
