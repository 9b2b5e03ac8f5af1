// libFuzzer entry for the font readers of the PDF engine: the bytes as a font
// file (FreeType's table directory, our character map and metrics reader,
// the face cut out of a collection, small subsets), and the same bytes cut
// into four raw tables for the map reader alone. Built as a libFuzzer binary
// with -DWORDLOOM_FUZZ=ON and clang; the ordinary build replays
// tests/fixtures/fuzz/pdf_font/ through it.
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/fonts/PdfFontSubset.h"
#include "pdf/fonts/PdfTTF.h"
#include "platform/QMVError.h"
#include "platform/fonts/QMVFontFace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;  // caps on work per input
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    auto face = qmv::TQMVFontFace::OpenMemory(bytes, 0);
    qmv::TPdfTTF ttf(*face);
    unsigned sum = 0;
    for (size_t i = 0; i < ttf.Chars().size(); ++i) sum += ttf.Used()[i].Width + ttf.GlyphWidth(ttf.Used()[i].Glyph);
    (void)sum;
    (void)face->SingleFontFile();
    std::string out;
    if (qmv::PdfSubsetFont(*face, {'A', 'z', 0x4E2D}, {1, 2, 3}, out)) qmv::TPdfTTF again(*qmv::TQMVFontFace::OpenMemory(out, 0));
    // Numbered anew, as the PDF writer subsets.
    std::vector<uint16_t> renumbered;
    if (qmv::PdfSubsetFont(*face, {'A', 'z'}, {1, 2, 3}, out, nullptr, &renumbered))
      qmv::TPdfTTF again(*qmv::TQMVFontFace::OpenMemory(out, 0));
  } catch (const qmv::EQMVError&) {
  }
  // Four tables, each led by a two-byte length.
  std::string tables[4];
  size_t at = 0;
  for (std::string& t : tables) {
    if (size - at < 2) break;
    const size_t len = std::min<size_t>((size_t(data[at]) << 8) | data[at + 1], size - at - 2);
    t.assign(bytes, at + 2, len);
    at += 2 + len;
  }
  try {
    qmv::TPdfTTF ttf(tables[0], tables[1], tables[2], tables[3], 300, size & 1, "fuzz");
    for (uint32_t g = 0; g < 310; ++g) (void)ttf.GlyphWidth(g);
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
