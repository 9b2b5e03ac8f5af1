#include "pdf/fonts/PdfFontSubset.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/QMVSharedLibrary.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/fonts/QMVFontFace.h"

namespace qmv {

namespace {

// hb-subset is loaded by the first font subset (platform/QMVSharedLibrary.h):
// linked, every start of the tool bound it, although only PDF output needs
// it. The rest of HarfBuzz is linked, and the library loaded shares it.
struct TSubsetApi {
  decltype(&::hb_subset_input_create_or_fail) input_create_or_fail;
  decltype(&::hb_subset_input_destroy) input_destroy;
  decltype(&::hb_subset_input_glyph_set) input_glyph_set;
  decltype(&::hb_subset_input_set) input_set;
  decltype(&::hb_subset_input_set_flags) input_set_flags;
  decltype(&::hb_subset_input_unicode_set) input_unicode_set;
  decltype(&::hb_subset_plan_create_or_fail) plan_create_or_fail;
  decltype(&::hb_subset_plan_destroy) plan_destroy;
  decltype(&::hb_subset_plan_execute_or_fail) plan_execute_or_fail;
  decltype(&::hb_subset_plan_old_to_new_glyph_mapping) plan_old_to_new_glyph_mapping;
};

TSubsetApi LoadSubsetApi() {
  const TQMVSharedLibrary lib("libharfbuzz-subset.so.0", "PDF font subsets: the library");
  TSubsetApi a{};
  lib.Bind(a.input_create_or_fail, "hb_subset_input_create_or_fail");
  lib.Bind(a.input_destroy, "hb_subset_input_destroy");
  lib.Bind(a.input_glyph_set, "hb_subset_input_glyph_set");
  lib.Bind(a.input_set, "hb_subset_input_set");
  lib.Bind(a.input_set_flags, "hb_subset_input_set_flags");
  lib.Bind(a.input_unicode_set, "hb_subset_input_unicode_set");
  lib.Bind(a.plan_create_or_fail, "hb_subset_plan_create_or_fail");
  lib.Bind(a.plan_destroy, "hb_subset_plan_destroy");
  lib.Bind(a.plan_execute_or_fail, "hb_subset_plan_execute_or_fail");
  lib.Bind(a.plan_old_to_new_glyph_mapping, "hb_subset_plan_old_to_new_glyph_mapping");
  return a;
}

// A failed load raises and is tried again by the next caller.
const TSubsetApi& Subset() {
  static const TSubsetApi api = LoadSubsetApi();
  return api;
}

struct TBlobFree {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct TFaceFree {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct TFontFree {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
struct TInputFree {
  void operator()(hb_subset_input_t* i) const { Subset().input_destroy(i); }
};
struct TPlanFree {
  void operator()(hb_subset_plan_t* p) const { Subset().plan_destroy(p); }
};

void Hex4(std::string& s, uint32_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", unsigned(v & 0xFFFF));
  s += b;
}

}  // namespace

void PdfLoadSubsetter() { Subset(); }

bool PdfSubsetFont(const TQMVFontFace& Face, const std::set<uint32_t>& Chars,
                   const std::set<uint32_t>& Glyphs, std::string& Out, std::set<uint32_t>* Kept,
                   std::vector<uint16_t>* NewGlyphs) {
  const std::string_view bytes = Face.FileBytes();
  std::unique_ptr<hb_blob_t, TBlobFree> blob(
      hb_blob_create(bytes.data(), unsigned(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  std::unique_ptr<hb_face_t, TFaceFree> face(hb_face_create(blob.get(), unsigned(Face.FaceIndex())));
  std::unique_ptr<hb_subset_input_t, TInputFree> input(Subset().input_create_or_fail());
  if (!input || hb_face_get_glyph_count(face.get()) == 0) return false;
  hb_set_t* unicodes = Subset().input_unicode_set(input.get());
  for (uint32_t c : Chars) hb_set_add(unicodes, c);
  // Only the glyphs no character of Chars reaches are named (glyph 0 is
  // kept anyway): with no glyph named, hb-subset looks up just the given
  // characters, where any named glyph made it read and index the whole
  // cmap, a third of what a small document's subsets cost. The subset's
  // cmap then maps only the given characters.
  hb_set_t* glyphs = Subset().input_glyph_set(input.get());
  const unsigned count = hb_face_get_glyph_count(face.get());
  if (!Glyphs.empty()) {
    std::unique_ptr<hb_font_t, TFontFree> font(hb_font_create(face.get()));
    std::set<uint32_t> reached;
    for (uint32_t c : Chars)
      if (hb_codepoint_t g = 0; hb_font_get_nominal_glyph(font.get(), c, &g)) reached.insert(g);
    for (uint32_t g : Glyphs)
      if (g != 0 && g < count && !reached.count(g)) hb_set_add(glyphs, g);
  }
  // Numbered anew, the subset holds only its glyphs: keeping the face's
  // numbers made hb-subset write every table indexed by glyph up to the
  // highest one kept, a tenth of a short document's conversion to PDF.
  Subset().input_set_flags(input.get(), NewGlyphs ? HB_SUBSET_FLAGS_DEFAULT : HB_SUBSET_FLAGS_RETAIN_GIDS);
  // A PDF reader draws glyphs by number: shaping and layout tables only
  // take room.
  hb_set_t* drop = Subset().input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* t : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "DSIG", "hdmx", "VDMX", "LTSH"})
    hb_set_add(drop, hb_tag_from_string(t, 4));
  hb_subset_plan_t* plan = Subset().plan_create_or_fail(face.get(), input.get());
  if (!plan) return false;
  std::unique_ptr<hb_subset_plan_t, TPlanFree> planOwner(plan);
  hb_face_t* sub = Subset().plan_execute_or_fail(plan);
  if (!sub) return false;
  const hb_map_t* map = Subset().plan_old_to_new_glyph_mapping(plan);
  if (Kept) {
    Kept->clear();
    for (unsigned g = 0; g < count; ++g)
      if (hb_map_has(map, g)) Kept->insert(g);
  }
  if (NewGlyphs) {
    NewGlyphs->assign(Glyphs.empty() ? 1 : size_t(*Glyphs.rbegin()) + 1, 0);
    for (uint32_t g : Glyphs) {
      const hb_codepoint_t n = hb_map_get(map, g);
      if (n != HB_MAP_VALUE_INVALID) (*NewGlyphs)[g] = uint16_t(n);
    }
  }
  std::unique_ptr<hb_face_t, TFaceFree> subFace(sub);
  std::unique_ptr<hb_blob_t, TBlobFree> outBlob(hb_face_reference_blob(sub));
  unsigned len = 0;
  const char* data = hb_blob_get_data(outBlob.get(), &len);
  if (!data || len == 0) return false;
  Out.assign(data, len);
  return true;
}

namespace {

std::string CMapHead(const std::string& ShortName, const char* CodeSpace) {
  return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n/Registry (" +
         ShortName + "+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /" + ShortName +
         "+0 def\n/CMapType 2 def\n1 begincodespacerange\n" + CodeSpace + "\nendcodespacerange\n";
}

}  // namespace

std::string PdfWinAnsiWidthsText(const uint16_t* Widths, const bool* Used256, int First, int Last) {
  std::string s = "[";
  for (int c = First; c <= Last; ++c) {
    if (c >= 32 && c <= 255 && Used256[c]) {
      s += std::to_string(Widths ? Widths[c - 32] : 0);
      s += ' ';
    } else {
      s += "0 ";
    }
  }
  s += ']';
  return s;
}

std::string PdfCIDWidthsText(const std::vector<TPdfGlyphUse>& Glyphs) {
  std::vector<TPdfGlyphUse> g(Glyphs);
  std::stable_sort(g.begin(), g.end(), [](const TPdfGlyphUse& a, const TPdfGlyphUse& b) { return a.Glyph < b.Glyph; });
  std::string s = "[";
  int last = -1;
  for (const TPdfGlyphUse& u : g) {
    if ((u.Glyph == 0 && u.Width == 0) || int(u.Glyph) == last) continue;  // unknown, or reached twice
    s += std::to_string(u.Glyph) + '[' + std::to_string(u.Width) + ']';
    last = u.Glyph;
  }
  s += ']';
  return s;
}

std::string PdfToUnicodeCMap(const std::string& ShortName, const std::vector<TPdfGlyphUse>& Glyphs) {
  std::string s = CMapHead(ShortName, "<0000> <FFFF>");
  // One entry per glyph: the first text that reached it wins.
  std::vector<const TPdfGlyphUse*> entries;
  std::vector<bool> seen(65536, false);
  for (const TPdfGlyphUse& u : Glyphs) {
    if (u.Text.empty() || seen[u.Glyph]) continue;
    if (u.Glyph == 0 && u.Width == 0) continue;
    seen[u.Glyph] = true;
    entries.push_back(&u);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TPdfGlyphUse* a, const TPdfGlyphUse* b) { return a->Glyph < b->Glyph; });
  for (size_t i = 0; i < entries.size(); i += 99) {
    const size_t n = std::min<size_t>(99, entries.size() - i);
    s += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      s += '<';
      Hex4(s, entries[k]->Glyph);
      s += "> <";
      for (char16_t c : entries[k]->Text) Hex4(s, c);
      s += ">\n";
    }
    s += "endbfchar\n";
  }
  s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  return s;
}

std::string PdfWinAnsiToUnicodeCMap(const std::string& ShortName, const bool* Used256) {
  std::string s = CMapHead(ShortName, "<00> <FF>");
  std::vector<int> codes;
  for (int c = 32; c < 256; ++c)
    if (Used256[c]) codes.push_back(c);
  char b[8];
  for (size_t i = 0; i < codes.size(); i += 99) {
    const size_t n = std::min<size_t>(99, codes.size() - i);
    s += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      const char byte = char(codes[k]);
      std::snprintf(b, sizeof b, "<%02X> <", unsigned(codes[k]));
      s += b;
      Hex4(s, FromCp1252(std::string_view(&byte, 1))[0]);
      s += ">\n";
    }
    s += "endbfchar\n";
  }
  s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  return s;
}

std::string PdfCIDSet(const std::set<uint32_t>& Glyphs) {
  if (Glyphs.empty()) return {};
  std::string bits((*Glyphs.rbegin() >> 3) + 1, '\0');
  // The highest bit of the first byte stands for CID 0.
  for (uint32_t g : Glyphs) bits[g >> 3] = char(uint8_t(bits[g >> 3]) | (0x80u >> (g & 7)));
  return bits;
}

std::string PdfSubsetTag(uint64_t Seed) {
  // A 64-bit mix spreads neighbouring seeds over the 26^6 tags.
  uint64_t x = Seed + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  std::string tag(6, 'A');
  for (char& c : tag) {
    c = char('A' + x % 26);
    x /= 26;
  }
  return tag;
}

}  // namespace qmv
