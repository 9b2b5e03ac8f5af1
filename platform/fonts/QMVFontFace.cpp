/*
 * Picks font files through fontconfig, maps them read-only and opens their faces with FreeType.
 * OpenFile and OpenMemory both lead to Open, which stores the owner of the bytes next to the view
 * on them; FreeType reads those bytes in place, so the owner must outlive the face. Mappings and
 * CFF answers are kept in process-wide tables behind locks. SingleFontFile does not use FreeType:
 * it reads the collection's raw big-endian structures and checks each offset before following it.
 */
#include "platform/fonts/QMVFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/QMVError.h"
#include "platform/fonts/QMVFontFiles.h"

namespace qmv {

namespace {

// Files past this size are not fonts we would embed (the largest CJK
// collections are about 60 MB).
constexpr size_t kMaxFontFile = size_t(256) << 20;

// Does no range check: the caller must know that at + 3 lies inside b. The casts to uint8_t keep
// bytes of 0x80 and above from being sign-extended where char is signed.
uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint16_t Be16(std::string_view b, size_t at) {
  return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}
void Put32(std::string& b, size_t at, uint32_t v) {
  b[at] = char(v >> 24);
  b[at + 1] = char(v >> 16);
  b[at + 2] = char(v >> 8);
  b[at + 3] = char(v);
}
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}
// Adds big-endian 32-bit words modulo 2^32, padding a short last word with zeros: the bytes 00 00
// 00 01 02 give 0x00000001 + 0x02000000 = 0x02000001.
uint32_t CheckSum(const std::string& b, size_t from, size_t len) {
  uint32_t sum = 0;
  for (size_t i = 0; i < len; i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < len ? uint8_t(b[from + i + k]) : 0);
    sum += w;
  }
  return sum;
}

// Returns an empty string when fontconfig lists no such face. The format string belongs to the
// font set, so it is copied before the set is destroyed.
std::string FontFormat(const std::string& Path, int Index) {
  std::string out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(Path.c_str()));
  FcPatternAddInteger(pat, FC_INDEX, Index);
  FcObjectSet* os = FcObjectSetBuild(FC_FONTFORMAT, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pat, os)) {
    FcChar8* fmt = nullptr;
    if (set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FONTFORMAT, 0, &fmt) == FcResultMatch && fmt)
      out = reinterpret_cast<const char*>(fmt);
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return out;
}

// The TrueType face of Family nearest to the style asked for.
bool TrueTypeOfFamily(const std::string& Family, bool Bold, bool Italic, TQMVFontFile& Out) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_FAMILY, nullptr);
  bool found = false;
  // FcFontList returns only fonts that fit the pattern, never a substitute, so an unknown family
  // gives an empty set and the result false.
  if (FcFontSet* set = FcFontList(nullptr, pat, os)) {
    int best = 1 << 30;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
      // The wrong slant costs 1000, more than any difference in weight. With bold upright wanted,
      // a bold upright face scores 0, a regular upright one 120 and a bold italic one 1000. On
      // equal scores the first face listed stays.
      const int score = std::abs(weight - (Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR)) +
                        ((slant != FC_SLANT_ROMAN) != Italic ? 1000 : 0);
      if (score < best) {
        best = score;
        Out.Path = reinterpret_cast<const char*>(file);
        Out.Index = index;
        Out.Family = Family;
        // Bold and Italic describe the face found, which may differ from the style asked for.
        Out.Bold = weight >= FC_WEIGHT_DEMIBOLD;
        Out.Italic = slant != FC_SLANT_ROMAN;
        found = true;
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

}  // namespace

bool QMVFontFileIsCFF(const TQMVFontFile& File) {
  // One answer per face for the process: the PDF writer asks for each font
  // of each document, and each asking listed the fonts through fontconfig
  // (a batch asks for the common faces before its children start).
  static std::mutex lock;
  static std::unordered_map<std::string, bool> answers;
  std::string key = File.Path;
  // A path cannot contain a null character, so path and index cannot run together: "a1" with face
  // 2 and "a" with face 12 get different keys.
  key += '\0';
  key += std::to_string(File.Index);
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = answers.find(key); it != answers.end()) return it->second;
  }
  // fontconfig is asked outside the lock. Two threads may both ask about the same face; emplace
  // then keeps the first answer and both return it.
  const bool cff = FontFormat(File.Path, File.Index) == "CFF";
  std::lock_guard<std::mutex> guard(lock);
  return answers.emplace(std::move(key), cff).first->second;
}

// Out is replaced only when a TrueType face was found. If the match is CFF and neither the family
// nor DejaVu Sans offers one, the result is false while Out still holds the CFF face.
bool QMVMatchGlyfFontFile(UStringView Family, bool Bold, bool Italic, TQMVFontFile& Out) {
  if (!QMVMatchFontFile(Family, Bold, Italic, Out)) return false;
  if (!QMVFontFileIsCFF(Out)) return true;
  TQMVFontFile alt;
  if (TrueTypeOfFamily(Out.Family, Bold, Italic, alt) || TrueTypeOfFamily("DejaVu Sans", Bold, Italic, alt)) {
    Out = alt;
    return true;
  }
  return false;
}

namespace {

// A font file mapped read-only; unmapped when the last face made from it goes.
struct TMappedFont {
  // Stays null for an empty file, which counts as mapped with Size 0.
  void* Data = nullptr;
  size_t Size = 0;
  dev_t Dev = 0;
  ino_t Ino = 0;
  struct timespec Mtime {};
  ~TMappedFont() {
    if (Data) munmap(Data, Size);
  }
};

// Device and inode identify the file; size and modification time, down to the nanosecond, reveal
// one rewritten in place.
bool SameFile(const TMappedFont& m, const struct stat& st) {
  return m.Dev == st.st_dev && m.Ino == st.st_ino && m.Size == size_t(st.st_size) &&
         m.Mtime.tv_sec == st.st_mtim.tv_sec && m.Mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// The mapping of Path, kept for the process once made (a face made later
// from the same file maps nothing); a file replaced since (other inode, size
// or time) is mapped anew, and the old mapping lives on while its faces do.
// Null when it cannot be read. Threads look mappings up side by side; the
// mapping itself is made outside the lock.
std::shared_ptr<const TMappedFont> MapFontFile(const std::string& Path) {
  static std::unordered_map<std::string, std::shared_ptr<const TMappedFont>> mapped;
  static std::shared_mutex guard;
  // The file is opened even when its mapping is already held, because fstat on this descriptor
  // describes the very file that would be mapped.
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || size_t(st.st_size) > kMaxFontFile) {
    close(fd);
    return nullptr;
  }
  {
    std::shared_lock<std::shared_mutex> lock(guard);
    auto it = mapped.find(Path);
    if (it != mapped.end() && SameFile(*it->second, st)) {
      close(fd);
      return it->second;
    }
  }
  auto m = std::make_shared<TMappedFont>();
  m->Size = size_t(st.st_size);
  m->Dev = st.st_dev;
  m->Ino = st.st_ino;
  m->Mtime = st.st_mtim;
  // mmap refuses a length of zero, so an empty file skips it and is not treated as a failure.
  if (m->Size > 0) {
    void* p = mmap(nullptr, m->Size, PROT_READ, MAP_PRIVATE, fd, 0);
    m->Data = p == MAP_FAILED ? nullptr : p;
  }
  // A mapping stays valid after its descriptor is closed.
  close(fd);
  if (m->Size > 0 && !m->Data) return nullptr;
  std::unique_lock<std::shared_mutex> lock(guard);
  std::shared_ptr<const TMappedFont>& slot = mapped[Path];
  // The duplicate made by this thread is unmapped when m goes.
  if (slot && SameFile(*slot, st)) return slot;  // another thread mapped it meanwhile
  slot = m;
  return slot;
}

}  // namespace

// The result is null only when the file cannot be mapped; Bytes is then empty. The pointer loses
// its type but keeps its deleter, so dropping the last reference still unmaps the file.
std::shared_ptr<const void> QMVMapFontFile(const std::string& Path, std::string_view& Bytes) {
  std::shared_ptr<const TMappedFont> m = MapFontFile(Path);
  Bytes = m ? std::string_view(static_cast<const char*>(m->Data), m->Size) : std::string_view();
  return m;
}

std::unique_ptr<TQMVFontFace> TQMVFontFace::OpenFile(const std::string& Path, int Index) {
  std::shared_ptr<const TMappedFont> m = MapFontFile(Path);
  if (!m) throw EQMVError("Font file cannot be read: " + Path);
  const std::string_view bytes(static_cast<const char*>(m->Data), m->Size);
  return Open(std::move(m), bytes, Index, Path);
}

std::unique_ptr<TQMVFontFace> TQMVFontFace::OpenMemory(std::string Bytes, int Index, const std::string& Name) {
  auto keep = std::make_shared<const std::string>(std::move(Bytes));
  // The view points into the string held on the heap by keep. Moving the shared pointer does not
  // move that string, so the view stays valid even for short contents stored inside the string
  // object.
  const std::string_view bytes(*keep);
  return Open(std::move(keep), bytes, Index, Name);
}

std::unique_ptr<TQMVFontFace> TQMVFontFace::Open(std::shared_ptr<const void> Keep, std::string_view Bytes, int Index,
                                                 const std::string& Name) {
  std::unique_ptr<TQMVFontFace> f(new TQMVFontFace);
  f->FKeep = std::move(Keep);
  f->FBytes = Bytes;
  f->FName = Name;
  f->FIndex = Index;
  // FreeType takes a negative index as a request to probe the file, not to open a face, so it is
  // refused first.
  if (Index < 0 || f->FBytes.size() > kMaxFontFile) throw EQMVError("Font file is not usable: " + Name);
  FT_Face face = nullptr;
  if (QMVNewFreeTypeMemoryFace(reinterpret_cast<const FT_Byte*>(f->FBytes.data()), FT_Long(f->FBytes.size()),
                               Index, &face) != 0 ||
      !face)
    throw EQMVError("Font file is not usable: " + Name);
  // From here the destructor releases the face, also when the next check throws.
  f->FFace = face;
  f->FFaceCount = int(std::max<FT_Long>(1, face->num_faces));
  // FreeType opens other formats too, such as Type 1, but the table calls of this class need an
  // SFNT font.
  if (!FT_IS_SFNT(face)) throw EQMVError("Font file is not usable: " + Name);
  return f;
}

TQMVFontFace::~TQMVFontFace() {
  // Runs before the members are destroyed, so FKeep still holds the bytes while FreeType lets go
  // of the face.
  QMVDoneFreeTypeFace(FFace);
}

std::string TQMVFontFace::Table(uint32_t Tag) const {
  FT_ULong len = 0;
  // A null buffer asks FreeType for the length only. Tag 0 would mean the whole file to it, so it
  // is turned away, and a length beyond the file's size is rejected before memory is allocated for
  // it.
  if (Tag == 0 || FT_Load_Sfnt_Table(FFace, Tag, 0, nullptr, &len) != 0 || len == 0 || len > FBytes.size())
    return {};
  std::string out(len, '\0');
  if (FT_Load_Sfnt_Table(FFace, Tag, 0, reinterpret_cast<FT_Byte*>(out.data()), &len) != 0) return {};
  return out;
}

bool TQMVFontFace::HasTable(uint32_t Tag) const {
  FT_ULong len = 0;
  return Tag != 0 && FT_Load_Sfnt_Table(FFace, Tag, 0, nullptr, &len) == 0;
}

// A face that has "glyf" counts as TrueType even if it holds a CFF table too. This looks at the
// tables themselves, while QMVFontFileIsCFF relies on fontconfig's description.
bool TQMVFontFace::IsCFF() const {
  return !HasTable(QMVTag("glyf")) && (HasTable(QMVTag("CFF ")) || HasTable(QMVTag("CFF2")));
}

std::string TQMVFontFace::PostScriptName() const {
  const char* n = FT_Get_Postscript_Name(FFace);
  return n ? std::string(n) : std::string();
}

UString TQMVFontFace::FamilyName() const {
  return FFace->family_name ? U8(FFace->family_name) : UString();
}

int TQMVFontFace::UnitsPerEm() const { return FFace->units_per_EM; }

int TQMVFontFace::GlyphCount() const { return int(FFace->num_glyphs); }

double TQMVFontFace::ItalicAngle() const {
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_POST));
  // The angle is 16.16 fixed point: -12 degrees is stored as -786432, and -786432 / 65536 = -12.
  return post ? double(post->italicAngle) / 65536.0 : 0.0;
}

std::string TQMVFontFace::SingleFontFile() const {
  if (!IsCollection()) return std::string(FBytes);
  const std::string_view b = FBytes;
  auto bad = [&]() { return EQMVError("Font file is not usable: " + FName); };
  if (b.size() < 12) throw bad();
  const uint32_t count = Be32(b, 8);
  // The header takes 12 bytes, with the face count at offset 8, followed by one 4-byte directory
  // offset per face: that of face 2 lies at 12 + 2 * 4 = 20.
  if (uint32_t(FIndex) >= count || 12 + size_t(count) * 4 > b.size()) throw bad();
  const size_t dir = Be32(b, 12 + size_t(FIndex) * 4);
  // The offset is compared first, so the subtraction cannot wrap below zero.
  if (dir > b.size() || b.size() - dir < 12) throw bad();
  const uint16_t numTables = Be16(b, dir + 4);
  if (b.size() - dir - 12 < size_t(numTables) * 16) throw bad();
  struct TRec {
    uint32_t Tag, Sum, Off, Len;
  };
  std::vector<TRec> recs;
  for (uint16_t i = 0; i < numTables; ++i) {
    const size_t r = dir + 12 + size_t(i) * 16;
    TRec t{Be32(b, r), Be32(b, r + 4), Be32(b, r + 8), Be32(b, r + 12)};
    // Table offsets in a collection count from the start of the file, not from the face's
    // directory, so they are checked against all of b.
    if (t.Off > b.size() || b.size() - t.Off < t.Len) throw bad();
    recs.push_back(t);
  }
  // The format wants directory entries in ascending tag order. After sorting, position i fixes
  // both a table's record and its place in the file.
  std::sort(recs.begin(), recs.end(), [](const TRec& x, const TRec& y) { return x.Tag < y.Tag; });
  // The directory is reserved as zeros up front, so each record can be filled in once its table
  // has been appended and its offset is known.
  std::string out(12 + recs.size() * 16, '\0');
  out.replace(0, 4, b, dir, 4);  // sfnt version of the face
  Put16(out, 4, uint16_t(recs.size()));
  // These fields serve a binary search of the directory. With 10 tables sel ends at 3, range is 8
  // * 16 = 128 and the rest is 160 - 128 = 32.
  uint16_t sel = 0;
  while ((2u << sel) <= recs.size()) ++sel;
  const uint16_t range = uint16_t((1u << sel) * 16);
  Put16(out, 6, range);
  Put16(out, 8, sel);
  Put16(out, 10, uint16_t(recs.size() * 16 - range));
  size_t headAt = std::string::npos;
  for (size_t i = 0; i < recs.size(); ++i) {
    const size_t at = out.size();
    out.append(b, recs[i].Off, recs[i].Len);
    // Pads to a multiple of 4 so that the next table starts aligned; the outer remainder gives 0
    // when nothing is missing. The record keeps the unpadded length.
    out.append((4 - out.size() % 4) % 4, '\0');
    // The field patched below takes bytes 8 to 11 of "head", so a shorter table is left alone.
    if (recs[i].Tag == QMVTag("head") && recs[i].Len >= 12) headAt = at;
    const size_t r = 12 + i * 16;
    Put32(out, r, recs[i].Tag);
    // The stored sum still holds because the table's bytes are copied unchanged, and the sum of
    // "head" is defined with the patched field counted as zero.
    Put32(out, r + 4, recs[i].Sum);
    Put32(out, r + 8, uint32_t(at));
    Put32(out, r + 12, recs[i].Len);
  }
  // The file's checksum lives in "head"; it changes with the new directory.
  if (headAt != std::string::npos) {
    // The field must be zero while the file is summed, and the directory must be complete by then.
    // Writing the constant minus that sum makes the whole file add up to the constant, since
    // headAt is a multiple of 4 and the field counts as exactly one word.
    Put32(out, headAt + 8, 0);
    Put32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out, 0, out.size()));
  }
  return out;
}

}  // namespace qmv
