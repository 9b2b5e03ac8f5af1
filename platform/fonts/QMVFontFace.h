#pragma once
// Raw access to the tables of one TrueType/OpenType face, as the PDF engine
// needs it for measuring and embedding: the file is mapped read-only once per
// process and shared by every face opened from it while any of them lives
// (a CJK collection is tens of megabytes), and each face is opened over the
// mapping by FreeType, which checks the table
// directory; every table is then copied out whole (FT_Load_Sfnt_Table), so
// later readers work on a buffer of known size. Faces of collections (.ttc)
// can be cut out into a single font file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/QMVString.h"

typedef struct FT_FaceRec_* FT_Face;

namespace qmv {

// The four letters of a table tag as a 32-bit big-endian value.
constexpr uint32_t QMVTag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
         (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// A logical font as the drawing calls describe one (the platform's LOGFONT):
// height in logical units (negative: character height), weight 100..900.
struct TQMVLogFont {
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t Escapement = 0;   // tenths of a degree
  int32_t Orientation = 0;  // tenths of a degree
  int32_t Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = 0;  // 2 = symbol
  uint8_t PitchAndFamily = 0;
  UString FaceName;
};
inline bool operator==(const TQMVLogFont& a, const TQMVLogFont& b) {
  return a.Height == b.Height && a.Width == b.Width && a.Escapement == b.Escapement &&
         a.Orientation == b.Orientation && a.Weight == b.Weight && a.Italic == b.Italic &&
         a.Underline == b.Underline && a.StrikeOut == b.StrikeOut && a.CharSet == b.CharSet &&
         a.PitchAndFamily == b.PitchAndFamily && a.FaceName == b.FaceName;
}

struct TQMVFontFile;

// Like QMVMatchFontFile, but never a CFF-flavoured face (which a PDF
// FontFile2 cannot hold): the family's TrueType face of the nearest style,
// else the TrueType fallback family. False when none is found.
bool QMVMatchGlyfFontFile(UStringView Family, bool Bold, bool Italic, TQMVFontFile& Out);
// True when fontconfig describes the face as CFF-flavoured.
bool QMVFontFileIsCFF(const TQMVFontFile& File);

class TQMVFontFace {
 public:
  // Maps the file (or shares the mapping another face of it holds) and opens
  // face Index. Throws EQMVError "Font file cannot
  // be read: PATH" or "Font file is not usable: PATH" (FreeType refuses it).
  static std::unique_ptr<TQMVFontFace> OpenFile(const std::string& Path, int Index);
  // The same over bytes in memory (Name only names the font in errors).
  static std::unique_ptr<TQMVFontFace> OpenMemory(std::string Bytes, int Index,
                                                  const std::string& Name = "memory");
  ~TQMVFontFace();
  TQMVFontFace(const TQMVFontFace&) = delete;
  TQMVFontFace& operator=(const TQMVFontFace&) = delete;

  // A copy of one table of this face; empty when the face has none.
  std::string Table(uint32_t Tag) const;
  bool HasTable(uint32_t Tag) const;
  // The whole file as read (all faces of a collection).
  std::string_view FileBytes() const { return FBytes; }
  // What owns those bytes (the file's mapping, shared by the faces made from
  // it): FileBytes() stays valid while it is held.
  const std::shared_ptr<const void>& BytesOwner() const { return FKeep; }
  bool IsCollection() const { return FBytes.size() >= 4 && FBytes.substr(0, 4) == "ttcf"; }
  int FaceIndex() const { return FIndex; }
  int FaceCount() const { return FFaceCount; }
  // Outlines as CFF (an OpenType font with a "CFF " or "CFF2" table), which
  // cannot go into a FontFile2 stream.
  bool IsCFF() const;
  // FreeType's PostScript name ("" when the font gives none).
  std::string PostScriptName() const;
  UString FamilyName() const;
  int UnitsPerEm() const;
  int GlyphCount() const;
  // Italic angle of the "post" table in degrees (counter-clockwise from
  // vertical, so italics are negative); 0 without the table.
  double ItalicAngle() const;
  FT_Face Face() const { return FFace; }

  // This face alone as a single-font file: the file itself when it is not a
  // collection, otherwise a new table directory over copies of the face's
  // tables. Throws EQMVError "Font file is not usable: ..." for a table
  // directory that points outside the file.
  std::string SingleFontFile() const;

 private:
  TQMVFontFace() = default;
  static std::unique_ptr<TQMVFontFace> Open(std::shared_ptr<const void> Keep, std::string_view Bytes, int Index,
                                            const std::string& Name);
  std::shared_ptr<const void> FKeep;  // owns the bytes: a file mapping or a string
  std::string_view FBytes;
  std::string FName;
  int FIndex = 0;
  int FFaceCount = 1;
  FT_Face FFace = nullptr;
};

}  // namespace qmv
