#pragma once
// The 32-bit name hashes that generated binding classes switch on. Over a
// string they run over UTF-16 code units, over bytes for the reader's slices;
// for ASCII names both agree. All wrap around (unsigned arithmetic).

#include <cstdint>
#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv {

uint32_t CalcHash_A(UStringView s);       // sum of the bytes of the UTF-16LE form
uint32_t CalcHash_A_P(const char* p);     // sum of the bytes of a zero-terminated string
uint32_t CalcHash_B(UStringView s);
uint32_t CalcHash_C(UStringView s);
uint32_t CalcHash_D(UStringView s);
uint32_t CalcHash_CRC32(UStringView s);   // reflected CRC-32 steps, no final inversion

// The same hashes over the bytes of a slice (each byte one unit).
// Inline: the reader's callers take it for every tag and attribute.
inline uint32_t CalcHashBytes_A(std::string_view b) {
  uint32_t h = 0;
  for (char c : b) h += static_cast<unsigned char>(c);
  return h;
}
uint32_t CalcHashBytes_B(std::string_view b);
uint32_t CalcHashBytes_C(std::string_view b);
uint32_t CalcHashBytes_D(std::string_view b);

// Entry n of the CRC-32 table (polynomial 0xEDB88320), built at compile time.
uint32_t BndCrcTable(uint8_t n);

}  // namespace qmv
