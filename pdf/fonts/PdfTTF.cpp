#include "pdf/fonts/PdfTTF.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/QMVError.h"
#include "platform/fonts/QMVFontFace.h"

namespace qmv {

namespace {

// Big-endian reads that fail instead of reading past the table.
struct TReader {
  const std::string& B;
  bool Has(size_t at, size_t len) const { return at <= B.size() && B.size() - at >= len; }
  uint16_t U16(size_t at) const { return uint16_t((uint8_t(B[at]) << 8) | uint8_t(B[at + 1])); }
  uint32_t U32(size_t at) const { return (uint32_t(U16(at)) << 16) | U16(at + 2); }
};

}  // namespace

TPdfTTF::TPdfTTF(const TQMVFontFace& Face) : FName(Face.PostScriptName()) {
  const bool fixed = FT_IS_FIXED_WIDTH(Face.Face());
  Read(Face.Table(QMVTag("cmap")), Face.Table(QMVTag("head")), Face.Table(QMVTag("hhea")),
       Face.Table(QMVTag("hmtx")), Face.GlyphCount(), fixed);
}

std::shared_ptr<const TPdfTTF> TPdfTTF::OfFile(const TQMVFontFace& Face, const std::string& Path) {
  struct TEntry {
    std::shared_ptr<const void> Bytes;  // held: no other file can be mapped where it is
    std::shared_ptr<const TPdfTTF> Tables;
  };
  static std::mutex lock;
  static std::unordered_map<std::string, TEntry> read;
  std::string key = Path;
  key += '\0';
  key += std::to_string(Face.FaceIndex());
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = read.find(key); it != read.end() && it->second.Bytes == Face.BytesOwner()) return it->second.Tables;
  }
  // Read outside the lock: a large CJK face keeps no other thread waiting.
  auto tables = std::make_shared<const TPdfTTF>(Face);
  std::lock_guard<std::mutex> guard(lock);
  read[key] = TEntry{Face.BytesOwner(), tables};
  return tables;
}

TPdfTTF::TPdfTTF(const std::string& Cmap, const std::string& Head, const std::string& Hhea,
                 const std::string& Hmtx, int GlyphCount, bool FixedWidth, const std::string& Name)
    : FName(Name) {
  Read(Cmap, Head, Hhea, Hmtx, GlyphCount, FixedWidth);
}

void TPdfTTF::Malformed(const char* Table) const {
  throw EQMVError(std::string("Font table is malformed: ") + Table + " (" + FName + ")");
}

void TPdfTTF::Read(const std::string& Cmap, const std::string& Head, const std::string& Hhea,
                   const std::string& Hmtx, int GlyphCount, bool FixedWidth) {
  FGlyphCount = std::clamp(GlyphCount, 0, 65536);
  FFixed = FixedWidth;
  // Metrics first: they do not depend on the map, and shaped glyphs need them.
  if (!Head.empty() && !Hhea.empty() && !Hmtx.empty()) {
    const TReader head{Head}, hhea{Hhea}, hmtx{Hmtx};
    if (!head.Has(18, 2)) Malformed("head");
    FUnitsPerEm = head.U16(18);
    if (FUnitsPerEm < 16 || FUnitsPerEm > 16384) Malformed("head");
    if (!hhea.Has(34, 2)) Malformed("hhea");
    size_t nh = hhea.U16(34);
    if (nh == 0 || !hmtx.Has(0, nh * 4)) Malformed("hmtx");
    FAdvances.resize(nh);
    for (size_t i = 0; i < nh; ++i) FAdvances[i] = hmtx.U16(i * 4);
  }
  if (Cmap.empty()) return;
  const TReader cmap{Cmap};
  if (!cmap.Has(0, 4)) Malformed("cmap");
  const uint16_t numTables = cmap.U16(2);
  if (!cmap.Has(4, size_t(numTables) * 8)) Malformed("cmap");
  uint32_t offset = 0;
  bool found = false;
  for (uint16_t i = 0; i < numTables; ++i) {
    const size_t r = 4 + size_t(i) * 8;
    if (cmap.U16(r) != 3) continue;
    const uint16_t enc = cmap.U16(r + 2);
    if (enc == 0) {
      FSymbol = true;
      offset = cmap.U32(r + 4);
      found = true;
    } else if (enc == 1) {
      FSymbol = false;
      offset = cmap.U32(r + 4);
      found = true;
      break;
    }
  }
  if (!found || (offset & 1) || !cmap.Has(offset, 14) || cmap.U16(offset) != 4) return;
  if (FAdvances.empty()) return;  // a map without metrics is of no use here
  // Format 4: format, length, language, segCountX2, searchRange,
  // entrySelector, rangeShift, endCode[], reserved, startCode[], idDelta[],
  // idRangeOffset[], glyphIdArray[]. The arrays are read within the table,
  // not within the subtable's own length field, which real fonts get wrong.
  const size_t segCount = cmap.U16(offset + 6) / 2;
  const size_t endAt = offset + 14;
  const size_t startAt = endAt + segCount * 2 + 2;
  const size_t deltaAt = startAt + segCount * 2;
  const size_t rangeAt = deltaAt + segCount * 2;
  if (segCount == 0 || !cmap.Has(endAt, segCount * 8 + 2)) Malformed("cmap");
  int32_t previousEnd = -1;
  for (size_t s = 0; s < segCount; ++s) {
    const uint16_t end = cmap.U16(endAt + s * 2);
    const uint16_t start = cmap.U16(startAt + s * 2);
    const uint16_t delta = cmap.U16(deltaAt + s * 2);
    const size_t rangeWordAt = rangeAt + s * 2;
    const uint16_t range = cmap.U16(rangeWordAt);
    // Segments ascend without overlap; anything else would let a broken map
    // claim the same characters many times over.
    if (start > end || int32_t(start) <= previousEnd) Malformed("cmap");
    previousEnd = end;
    for (uint32_t c = start; c <= end; ++c) {
      uint32_t glyph = 0;
      if (range == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        // The offset counts from the range word itself.
        const size_t at = rangeWordAt + range + size_t(c - start) * 2;
        if (cmap.Has(at, 2)) {
          glyph = cmap.U16(at);
          if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
        }
      }
      if (glyph >= uint32_t(FGlyphCount)) glyph = 0;  // no such glyph in the font
      FChars.push_back(uint16_t(c));
      FUsed.push_back({0, uint16_t(glyph)});
    }
  }
  // Every glyph takes its own advance, also in a fixed-pitch font: its
  // combining marks advance 0 there. A character without a glyph takes the
  // missing glyph's advance in a fixed-pitch font, nothing in another.
  for (TUsedWide& u : FUsed)
    if (u.Glyph != 0 || FFixed) u.Width = GlyphWidth(u.Glyph);
}

int TPdfTTF::Find(uint16_t Ch) const {
  auto it = std::lower_bound(FChars.begin(), FChars.end(), Ch);
  return it != FChars.end() && *it == Ch ? int(it - FChars.begin()) : -1;
}

uint16_t TPdfTTF::GlyphWidth(uint32_t Glyph) const {
  if (FAdvances.empty() || FUnitsPerEm == 0 || Glyph >= uint32_t(std::max(FGlyphCount, 1))) return 0;
  const uint32_t adv = FAdvances[std::min<size_t>(Glyph, FAdvances.size() - 1)];
  // A wide advance over a small em can exceed what the width holds.
  return uint16_t(std::min(std::nearbyint(double(adv) * 1000.0 / FUnitsPerEm), 65535.0));
}

}  // namespace qmv
