#pragma once
// Builds ZIP archives byte by byte, so tests can make the odd and the broken
// ones that no writer produces.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

struct Entry {
  std::string name;
  std::string data;         // uncompressed
  uint16_t method = 8;      // 8: data is deflated here; anything else: stored as given
  uint16_t flags = 0;
  uint32_t dosTimeDate = (44u << 25) | (1u << 21) | (1u << 16);  // 2024-01-01 00:00
  bool zeroLocalSizes = false;  // local header carries 0 for CRC and sizes (as with flag bit 3)
  int64_t crcDelta = 0;          // added to the stored CRC-32
  int64_t sizeDelta = 0;         // added to the stored uncompressed size
  uint32_t external = 0x20;
};

inline void Put16(std::string& o, uint32_t v) {
  o.push_back(static_cast<char>(v & 0xFF));
  o.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Built {
  std::string bytes;
  std::vector<uint32_t> localOffsets;
  uint32_t centralOffset = 0;
};

// Local headers and data, then (unless noCentral) the central directory and
// the end record followed by the comment.
inline Built Build(const std::vector<Entry>& entries, const std::string& comment = "", bool noCentral = false) {
  Built b;
  std::string central;
  for (const Entry& e : entries) {
    const std::string payload = e.method == 8 ? RawDeflate(e.data) : e.data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())) + e.crcDelta);
    const uint32_t usize = static_cast<uint32_t>(e.data.size() + e.sizeDelta);
    const uint32_t offset = static_cast<uint32_t>(b.bytes.size());
    b.localOffsets.push_back(offset);
    std::string& o = b.bytes;
    Put32(o, 0x04034B50);
    Put16(o, 20);
    Put16(o, e.flags);
    Put16(o, e.method);
    Put32(o, e.dosTimeDate);
    Put32(o, e.zeroLocalSizes ? 0 : crc);
    Put32(o, e.zeroLocalSizes ? 0 : static_cast<uint32_t>(payload.size()));
    Put32(o, e.zeroLocalSizes ? 0 : usize);
    Put16(o, static_cast<uint32_t>(e.name.size()));
    Put16(o, 0);
    o += e.name;
    o += payload;
    std::string& c = central;
    Put32(c, 0x02014B50);
    Put16(c, 20);
    Put16(c, 20);
    Put16(c, e.flags);
    Put16(c, e.method);
    Put32(c, e.dosTimeDate);
    Put32(c, crc);
    Put32(c, static_cast<uint32_t>(payload.size()));
    Put32(c, usize);
    Put16(c, static_cast<uint32_t>(e.name.size()));
    Put16(c, 0);
    Put16(c, 0);
    Put16(c, 0);
    Put16(c, 0);
    Put32(c, e.external);
    Put32(c, offset);
    c += e.name;
  }
  if (noCentral) return b;
  b.centralOffset = static_cast<uint32_t>(b.bytes.size());
  b.bytes += central;
  Put32(b.bytes, 0x06054B50);
  Put16(b.bytes, 0);
  Put16(b.bytes, 0);
  Put16(b.bytes, static_cast<uint32_t>(entries.size()));
  Put16(b.bytes, static_cast<uint32_t>(entries.size()));
  Put32(b.bytes, static_cast<uint32_t>(central.size()));
  Put32(b.bytes, b.centralOffset);
  Put16(b.bytes, static_cast<uint32_t>(comment.size()));
  b.bytes += comment;
  return b;
}

}  // namespace ziptest
