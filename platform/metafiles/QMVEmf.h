#pragma once
// Enhanced metafiles (EMF): the header and the record stream, read bounded.
// Every record's size is checked against the file (at least 8 bytes, a
// multiple of 4, inside the data), and every field a caller reads is checked
// against its record: a read past the record raises EQMVError "Invalid
// metafile: record TYPE too short". Counts inside records (points, polygons,
// characters) are checked against the bytes that hold them before anything
// is allocated, bitmaps go through the bounded bitmap reader, and the handle
// table is as large as the header says (at most 65535 by the format).
// Offsets are counted from the start of the record, as the format counts
// them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/QMVFontFace.h"
#include "platform/text/QMVString.h"

namespace qmv {

struct TQMVDib;

// Record types (the format's own names).
enum TQMVEmrType : uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPPERFLAGS = 16, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27, EMR_SETMETARGN = 28, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41, EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
  EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49, EMR_SETPALETTEENTRIES = 50, EMR_RESIZEPALETTE = 51,
  EMR_REALIZEPALETTE = 52, EMR_EXTFLOODFILL = 53, EMR_LINETO = 54, EMR_ARCTO = 55, EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57, EMR_SETMITERLIMIT = 58, EMR_BEGINPATH = 59, EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64,
  EMR_FLATTENPATH = 65, EMR_WIDENPATH = 66, EMR_SELECTCLIPPATH = 67, EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70, EMR_FILLRGN = 71, EMR_FRAMERGN = 72, EMR_INVERTRGN = 73, EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_MASKBLT = 78, EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91, EMR_POLYDRAW16 = 92, EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95, EMR_POLYTEXTOUTA = 96,
  EMR_POLYTEXTOUTW = 97, EMR_SETICMMODE = 98, EMR_SMALLTEXTOUT = 108, EMR_ALPHABLEND = 114,
  EMR_SETLAYOUT = 115, EMR_TRANSPARENTBLT = 116, EMR_GRADIENTFILL = 118,
};

struct TQMVEmfPoint {
  int32_t X = 0, Y = 0;
};
struct TQMVEmfRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// eM11, eM12, eM21, eM22, eDx, eDy.
struct TQMVEmfXForm {
  float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};

struct TQMVEmfHeader {
  TQMVEmfRect Bounds;  // device units
  TQMVEmfRect Frame;   // hundredths of a millimetre
  uint32_t Bytes = 0, Records = 0;
  uint16_t Handles = 0;
  int32_t DeviceCx = 0, DeviceCy = 0;            // pixels of the reference device
  int32_t MillimetersCx = 0, MillimetersCy = 0;  // its size
};

// Text of an EMR_EXTTEXTOUTA/W record.
struct TQMVEmfText {
  TQMVEmfRect Bounds;
  TQMVEmfPoint Reference;
  uint32_t Options = 0;
  TQMVEmfRect Rect;
  UString Chars;             // UTF-16 (the A form's bytes in Windows-1252)
  std::vector<int32_t> Dx;   // advances, empty when the record has none
};

class TQMVEmfRecord {
 public:
  uint32_t Type = 0;
  std::string_view Bytes;  // the whole record, type and size included
  uint32_t Index = 0;      // position in the file, for messages

  size_t Size() const { return Bytes.size(); }
  bool Has(size_t Off, size_t Len) const { return Off <= Bytes.size() && Bytes.size() - Off >= Len; }
  int32_t I32(size_t Off) const;
  uint32_t U32(size_t Off) const;
  int16_t I16(size_t Off) const;
  uint16_t U16(size_t Off) const;
  float F32(size_t Off) const;
  TQMVEmfPoint Point(size_t Off) const;
  TQMVEmfRect Rect(size_t Off) const;
  TQMVEmfXForm XForm(size_t Off) const;
  std::string_view Slice(size_t Off, size_t Len) const;
  // The points of a poly record: the count at 24, the points from 28
  // (16-bit pairs when Small).
  std::vector<TQMVEmfPoint> Points(bool Small) const;
  // A poly-poly record: polygon count at 24, point total at 28, the counts,
  // then the points; the counts must add up to the total.
  void PolyPoints(bool Small, std::vector<uint32_t>& Counts, std::vector<TQMVEmfPoint>& Points) const;
  // EMR_POLYDRAW(16): points and one type byte per point.
  void PolyDraw(bool Small, std::vector<TQMVEmfPoint>& Points, std::vector<uint8_t>& Types) const;
  // The bitmap of a blit record from its four offset/size fields (the first
  // at OffBmi); false when the record carries none.
  bool Dib(size_t OffBmi, TQMVDib& Out) const;
  // A LOGFONTW at Off.
  TQMVLogFont LogFont(size_t Off) const;
  // EMR_EXTTEXTOUTA/W.
  TQMVEmfText Text() const;
  [[noreturn]] void TooShort() const;
};

class TQMVEmfReader {
 public:
  // Checks the header record. Raises EQMVError "Invalid metafile: REASON".
  explicit TQMVEmfReader(std::string_view Bytes);
  const TQMVEmfHeader& Header() const { return FHeader; }
  // The next record (the header first); false after EMR_EOF or at the end
  // of the data. Raises for a record whose size is wrong.
  bool Next(TQMVEmfRecord& R);

 private:
  std::string_view FBytes;
  size_t FPos = 0;
  uint32_t FIndex = 0;
  bool FDone = false;
  TQMVEmfHeader FHeader;
};

// The name of a record type ("EMR_POLYLINE16"), or "EMR_" + number.
std::string QMVEmrName(uint32_t Type);
// One line per record with its decoded fields, for tests and the dev shell.
// Raises as the reader does.
std::string QMVEmfDump(std::string_view Bytes);

}  // namespace qmv
