/*
 * Rewrites a 16-bit metafile as an in-memory 32-bit one in two passes. The first splits the input
 * into bounded parameter views and settles the picture frame; the second sends each view through
 * one switch that appends whatever output it calls for. The views point into the caller's bytes,
 * which must stay alive during the run. Two pieces of state travel along: the table of taken
 * object slots, from which handles follow, and the current window and viewport, from which
 * relative changes become absolute. The output header is filled in last, once size and record
 * count are known.
 */
#include "platform/metafiles/QMVWmf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/text/QMVCodePage1252.h"
#include "platform/metafiles/QMVEmf.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

[[noreturn]] void Fail(const std::string& why) { throw EQMVError("Invalid metafile: " + why); }

// Does no bounds check: the caller makes sure that off + 1 lies inside the data, and off + 3 for
// Le32.
uint16_t Le16(std::string_view b, size_t off) {
  return uint16_t(uint8_t(b[off]) | (uint8_t(b[off + 1]) << 8));
}
uint32_t Le32(std::string_view b, size_t off) { return uint32_t(Le16(b, off)) | (uint32_t(Le16(b, off + 2)) << 16); }

// WMF record functions (the format's own names).
enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_REALIZEPALETTE = 0x0035, META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103, META_SETPOLYFILLMODE = 0x0106, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E, META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324, META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410, META_SCALEVIEWPORTEXT = 0x0412, META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF, META_ARC = 0x0817, META_PIE = 0x081A, META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43,
  META_CREATEPALETTE = 0x00F7,
};

// One WMF record's parameters (after size and function), read bounded.
struct TParams {
  // A view into the input, not a copy; it begins after the six bytes of size and function.
  std::string_view P;
  // Counted from 1 in file order, for the error messages.
  uint32_t Index;
  uint16_t Function;
  size_t Words() const { return P.size() / 2; }
  void Need(size_t bytes) const {
    if (bytes > P.size()) Fail("record " + std::to_string(Index) + " too short");
  }
  // The word number counts from the first parameter, so word 3 is bytes 6 and 7 of P.
  int16_t S(size_t word) const {
    Need(word * 2 + 2);
    return int16_t(Le16(P, word * 2));
  }
  uint16_t U(size_t word) const {
    Need(word * 2 + 2);
    return Le16(P, word * 2);
  }
  // Takes two words, low word first: a colour at word 3 also uses word 4.
  uint32_t U32(size_t word) const {
    Need(word * 2 + 4);
    return Le32(P, word * 2);
  }
  // The offset is tested before the subtraction, which would wrap round for an offset past the
  // end.
  std::string_view Bytes(size_t off, size_t len) const {
    if (off > P.size() || P.size() - off < len) Fail("record " + std::to_string(Index) + " too short");
    return P.substr(off, len);
  }
};

// Collects EMF records; the header is written last, when counts are known.
class TEmfOut {
 public:
  // Reserves 88 zero bytes for the header, so records land at their final offsets and Finish only
  // has to overwrite.
  TEmfOut() { FOut.assign(88, '\0'); }
  // Opens a record with its size left at 0 until End. FStart remembers a single open record, so no
  // other may be started, not through Rec either, before End is called.
  void Begin(uint32_t type) {
    FStart = FOut.size();
    I32(int32_t(type)), I32(0);
  }
  void I32(int32_t v) {
    const uint32_t u = uint32_t(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
    FOut.append(b, 4);
  }
  void I16(int16_t v) {
    const uint16_t u = uint16_t(v);
    FOut.push_back(char(u & 0xFF)), FOut.push_back(char(u >> 8));
  }
  void Raw(std::string_view b) { FOut.append(b); }
  // Pads the record to a multiple of four bytes, then writes its size, padding included, over the
  // 0 left by Begin. A record of 13 bytes is stored as 16.
  void End() {
    while ((FOut.size() - FStart) % 4) FOut.push_back('\0');
    Put(FStart + 4, uint32_t(FOut.size() - FStart));
    ++FRecords;
  }
  void Rec(uint32_t type, std::initializer_list<int32_t> values) {
    Begin(type);
    for (int32_t v : values) I32(v);
    End();
  }
  // Appends the end record, whose last value is its own size of 20 bytes, then fills the reserved
  // header. The buffer is moved out, so this is the last call on the object.
  std::string Finish(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t inch, uint16_t handles) {
    Rec(EMR_EOF, {0, 0, 20});
    // Device units are the frame's own units, inch of them to the inch:
    // inch * 100 of them to 2540 millimetres, the frame in hundredths of one.
    const auto mm100 = [&](int32_t v) { return int32_t(int64_t(v) * 2540 / int64_t(inch)); };
    Put(0, EMR_HEADER), Put(4, 88);
    Put(8, uint32_t(l)), Put(12, uint32_t(t)), Put(16, uint32_t(r)), Put(20, uint32_t(b));
    // With 1440 units to the inch, an edge at 1440 becomes 2540 hundredths of a millimetre, one
    // inch.
    Put(24, uint32_t(mm100(l))), Put(28, uint32_t(mm100(t))), Put(32, uint32_t(mm100(r))), Put(36, uint32_t(mm100(b)));
    // The size is taken after the end record is in; the + 1 counts the header itself, which never
    // went through End.
    Put(40, 0x464D4520), Put(44, 0x10000), Put(48, uint32_t(FOut.size())), Put(52, FRecords + 1);
    Put(56, handles);
    Put(72, inch * 100), Put(76, inch * 100), Put(80, 2540), Put(84, 2540);
    return std::move(FOut);
  }

 private:
  void Put(size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) FOut[off + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  }
  std::string FOut;
  size_t FStart = 0;
  uint32_t FRecords = 0;
};

// Tracked because the input may shift or scale these values relative to the current ones, while
// the output gets absolute numbers.
struct TMapping {
  int32_t WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  int32_t ViewOrgX = 0, ViewOrgY = 0, ViewExtX = 1, ViewExtY = 1;
};

// The byte size of a DIB's header and colour table (the bits follow).
size_t DibInfoSize(std::string_view dib) {
  // Too short for a known header: everything counts as header, which leaves zero bytes of bits.
  if (dib.size() < 12) return dib.size();
  const uint32_t header = Le32(dib, 0);
  if (header == 12) {  // BITMAPCOREHEADER: RGB triples
    const uint16_t bits = Le16(dib, 10);
    // At 4 bits per pixel this is 12 + 16 * 3 = 60 bytes.
    return std::min(dib.size(), size_t(12) + (bits <= 8 ? (size_t(1) << bits) * 3 : 0));
  }
  if (header < 40 || dib.size() < 40) return dib.size();
  const uint16_t bits = Le16(dib, 14);
  const uint32_t compression = Le32(dib, 16), used = Le32(dib, 32);
  // A stated colour count wins at any depth; without one, a full palette is assumed up to 8 bits.
  // At 8 bits that gives 40 + 256 * 4 = 1064 bytes.
  size_t colors = used != 0 ? used : bits <= 8 ? (size_t(1) << bits) : 0;
  colors = std::min<size_t>(colors, 256);
  size_t size = size_t(header) + colors * 4;
  // A 16-bit image with compression 3 and no colour table comes to 40 + 12 = 52 bytes.
  if (header == 40 && (compression == 3 || compression == 6)) size += compression == 3 ? 12 : 16;  // masks
  // Never more than the data holds, so Blit can subtract the result from the bitmap's size without
  // wrapping.
  return std::min(dib.size(), size);
}

// Good for one Run, which changes the tracked state and gives the output buffer away at the end.
class TConverter {
 public:
  explicit TConverter(std::string_view wmf) : FIn(wmf) {}
  std::string Run();

 private:
  void Record(const TParams& p);
  int Create();  // the lowest free slot, or -1 when the table is full
  // Writes origin and extent together even if just one changed; the other goes out again with its
  // tracked value.
  void Window() {
    FOut.Rec(EMR_SETWINDOWORGEX, {FMap.WinOrgX, FMap.WinOrgY});
    FOut.Rec(EMR_SETWINDOWEXTEX, {FMap.WinExtX, FMap.WinExtY});
  }
  void Viewport() {
    FOut.Rec(EMR_SETVIEWPORTORGEX, {FMap.ViewOrgX, FMap.ViewOrgY});
    FOut.Rec(EMR_SETVIEWPORTEXTEX, {FMap.ViewExtX, FMap.ViewExtY});
  }
  void Points(uint32_t type, const TParams& p, size_t firstWord, size_t count);
  void Text(const TParams& p, int32_t x, int32_t y, uint32_t options, const int16_t* rect, std::string_view chars,
            size_t dxWord);
  void Blit(const TParams& p, uint32_t rop, int32_t xd, int32_t yd, int32_t wd, int32_t hd, int32_t xs, int32_t ys,
            int32_t ws, int32_t hs, size_t dibOff);
  void Fill(uint32_t rop, int32_t x, int32_t y, int32_t w, int32_t h);

  std::string_view FIn;
  TEmfOut FOut;
  std::vector<bool> FSlots;  // taken slots of the object table
  TMapping FMap;
  std::vector<TMapping> FSaved;
};

// The scan starts at slot 0 because the file refers to objects by the slot they are bound to get.
// With slots 0 and 2 taken, the next object gets slot 1 and so handle 2.
int TConverter::Create() {
  for (size_t i = 0; i < FSlots.size(); ++i)
    if (!FSlots[i]) {
      FSlots[i] = true;
      return int(i);
    }
  // A full table is not an error: callers then write no creation record.
  return -1;
}

std::string TConverter::Run() {
  size_t pos = 0;
  bool placeable = false;
  int32_t l = 0, t = 0, r = 0, b = 0;
  // The scale when no placeable header gives one: 1440 units to the inch.
  uint32_t inch = 1440;
  if (FIn.size() >= 4 && Le32(FIn, 0) == kPlaceableKey) {
    if (FIn.size() < 22) Fail("truncated header");
    l = int16_t(Le16(FIn, 6)), t = int16_t(Le16(FIn, 8)), r = int16_t(Le16(FIn, 10)), b = int16_t(Le16(FIn, 12));
    inch = Le16(FIn, 14);
    if (inch == 0) Fail("zero units per inch");
    placeable = true;
    pos = 22;
  }
  // pos is 0 or 22 here and not beyond the end, so the subtraction cannot wrap.
  if (FIn.size() - pos < 18) Fail("truncated header");
  const uint16_t type = Le16(FIn, pos), headerWords = Le16(FIn, pos + 2);
  if ((type != 1 && type != 2) || headerWords != 9) Fail("unknown header");
  // The header's object count sizes the table once; it does not grow later.
  FSlots.assign(Le16(FIn, pos + 10), false);
  pos += 18;

  // The records, found first: a file without a placeable header takes its
  // frame from the first window it sets.
  std::vector<TParams> records;
  // Six bytes are the smallest record. Input that ends without an end record is accepted if fewer
  // than six bytes are left over.
  for (uint32_t index = 1; FIn.size() - pos >= 6; ++index) {
    const uint32_t words = Le32(FIn, pos);
    const uint16_t function = Le16(FIn, pos + 4);
    // Below 3 words the parameter length would wrap, and a size of 0 would not advance pos. The
    // upper limit is compared in words, so no multiplication can overflow.
    if (words < 3 || words > (FIn.size() - pos) / 2)
      Fail("record " + std::to_string(index) + " has a wrong size");
    records.push_back({FIn.substr(pos + 6, size_t(words) * 2 - 6), index, function});
    pos += size_t(words) * 2;
    // Anything behind the end record is ignored. The end record is kept in the list but produces
    // no output, since Finish writes its own.
    if (function == META_EOF) break;
  }
  if (!placeable) {
    bool org = false, ext = false;
    for (const TParams& p : records) {
      // Parameters are stored y first. A record too short for both is passed over here, yet still
      // raises an error when Record reads it.
      if (p.Function == META_SETWINDOWORG && !org && p.Words() >= 2) l = p.S(1), t = p.S(0), org = true;
      if (p.Function == META_SETWINDOWEXT && !ext && p.Words() >= 2) r = p.S(1), b = p.S(0), ext = true;
    }
    if (!ext) Fail("no picture frame");
    // Up to here r and b hold extents: origin (100, 50) with extent (2000, 1000) gives a frame
    // from (100, 50) to (2100, 1050).
    r += l, b += t;
  }
  if (l == r || t == b) Fail("empty picture frame");

  // The player's mapping: the frame onto itself, until the file's window.
  FMap.WinOrgX = FMap.ViewOrgX = l, FMap.WinOrgY = FMap.ViewOrgY = t;
  // Window and viewport are equal, so the mapping starts as the identity, also for a flipped frame
  // with negative extents. The edges are sorted only for the header, in the call to Finish.
  FMap.WinExtX = FMap.ViewExtX = r - l, FMap.WinExtY = FMap.ViewExtY = b - t;
  // Mode 8 is MM_ANISOTROPIC, in which both extents take effect as given.
  FOut.Rec(EMR_SETMAPMODE, {8});
  Window();
  Viewport();
  for (const TParams& p : records) Record(p);
  // One more than the slots because handle 0 is reserved, capped to fit the 16-bit field.
  return FOut.Finish(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), inch,
                     uint16_t(std::min<size_t>(FSlots.size() + 1, 65535)));
}

// Both formats store these points as 16-bit x, y pairs, so count * 4 bytes are copied unchanged.
// The check comes first because substr would silently return fewer bytes than asked for.
void TConverter::Points(uint32_t type, const TParams& p, size_t firstWord, size_t count) {
  p.Need((firstWord + count * 2) * 2);
  FOut.Begin(type);
  FOut.I32(0), FOut.I32(0), FOut.I32(0), FOut.I32(0);  // bounds: unused by the replay
  FOut.I32(int32_t(count));
  FOut.Raw(p.P.substr(firstWord * 2, count * 4));
  FOut.End();
}

// Writes one text record for both input forms. dxWord is the parameter word where the character
// spacings start, or 0 when the form has none.
void TConverter::Text(const TParams& p, int32_t x, int32_t y, uint32_t options, const int16_t* rect,
                      std::string_view chars, size_t dxWord) {
  const size_t n = chars.size();
  // Spacings are optional: unless the record has room for all n of them, they are left out without
  // an error.
  const bool dx = dxWord != 0 && p.Words() >= dxWord + n;
  // The fixed part takes 8 + 16 + 4 + 8 + 20 + 16 + 4 = 76 bytes. Five characters are padded to 8,
  // so their spacings start at 84; an offset of 0 says there are none.
  const size_t offString = 76, offDx = dx ? offString + ((n + 3) & ~size_t(3)) : 0;
  FOut.Begin(EMR_EXTTEXTOUTA);
  FOut.I32(0), FOut.I32(0), FOut.I32(0), FOut.I32(0);  // bounds
  FOut.I32(1);                                          // GM_COMPATIBLE
  FOut.I32(0), FOut.I32(0);                             // scales
  FOut.I32(x), FOut.I32(y), FOut.I32(int32_t(n)), FOut.I32(int32_t(offString)), FOut.I32(int32_t(options));
  for (int i = 0; i < 4; ++i) FOut.I32(rect ? rect[i] : 0);
  FOut.I32(int32_t(offDx));
  FOut.Raw(chars);
  // Must add exactly the padding counted in offDx: three zero bytes for n = 5.
  for (size_t i = n; i % 4; ++i) FOut.Raw(std::string_view("\0", 1));
  if (dx)
    for (size_t i = 0; i < n; ++i) FOut.I32(p.S(dxWord + i));
  FOut.End();
}

void TConverter::Fill(uint32_t rop, int32_t x, int32_t y, int32_t w, int32_t h) {
  // EMR_BITBLT without a bitmap: the brush (or the constant of the raster
  // operation) fills the box.
  FOut.Begin(EMR_BITBLT);
  FOut.I32(0), FOut.I32(0), FOut.I32(0), FOut.I32(0);
  FOut.I32(x), FOut.I32(y), FOut.I32(w), FOut.I32(h), FOut.I32(int32_t(rop));
  // These 14 values complete the 100-byte fixed part; the last four are the bitmap's offsets and
  // sizes.
  for (int i = 0; i < 14; ++i) FOut.I32(0);  // source position, transform, colour, usage, no bitmap
  FOut.End();
}

void TConverter::Blit(const TParams& p, uint32_t rop, int32_t xd, int32_t yd, int32_t wd, int32_t hd, int32_t xs,
                      int32_t ys, int32_t ws, int32_t hs, size_t dibOff) {
  // For an offset past the end the length becomes 0 instead of wrapping, and Bytes then rejects
  // the offset.
  const std::string_view dib = p.Bytes(dibOff, p.P.size() - std::min(dibOff, p.P.size()));
  const size_t info = DibInfoSize(dib);
  FOut.Begin(EMR_STRETCHDIBITS);
  FOut.I32(0), FOut.I32(0), FOut.I32(0), FOut.I32(0);
  FOut.I32(xd), FOut.I32(yd), FOut.I32(xs), FOut.I32(ys), FOut.I32(ws), FOut.I32(hs);
  // The fixed part is 80 bytes. The bitmap header follows it and the bits come right after: 1064
  // bytes of header and colours put the bits at 1144.
  FOut.I32(80), FOut.I32(int32_t(info)), FOut.I32(int32_t(80 + info)), FOut.I32(int32_t(dib.size() - info));
  FOut.I32(0), FOut.I32(int32_t(rop)), FOut.I32(wd), FOut.I32(hd);
  FOut.Raw(dib);
  FOut.End();
}

// Translates one record. Parameters are mostly stored last argument first, so the indexes run
// downwards where the output wants x before y. Reading past the end of a record raises an error
// and ends the whole conversion.
void TConverter::Record(const TParams& p) {
  switch (p.Function) {
    case META_SETBKCOLOR: FOut.Rec(EMR_SETBKCOLOR, {int32_t(p.U32(0))}); break;
    case META_SETTEXTCOLOR: FOut.Rec(EMR_SETTEXTCOLOR, {int32_t(p.U32(0))}); break;
    case META_SETBKMODE: FOut.Rec(EMR_SETBKMODE, {p.U(0)}); break;
    case META_SETMAPMODE: FOut.Rec(EMR_SETMAPMODE, {p.U(0)}); break;
    case META_SETPOLYFILLMODE: FOut.Rec(EMR_SETPOLYFILLMODE, {p.U(0)}); break;
    case META_SETTEXTALIGN: FOut.Rec(EMR_SETTEXTALIGN, {p.U(0)}); break;
    case META_SETWINDOWORG: FMap.WinOrgX = p.S(1), FMap.WinOrgY = p.S(0), Window(); break;
    case META_SETWINDOWEXT: FMap.WinExtX = p.S(1), FMap.WinExtY = p.S(0), Window(); break;
    case META_SETVIEWPORTORG: FMap.ViewOrgX = p.S(1), FMap.ViewOrgY = p.S(0), Viewport(); break;
    case META_SETVIEWPORTEXT: FMap.ViewExtX = p.S(1), FMap.ViewExtY = p.S(0), Viewport(); break;
    case META_OFFSETWINDOWORG: FMap.WinOrgX += p.S(1), FMap.WinOrgY += p.S(0), Window(); break;
    case META_OFFSETVIEWPORTORG: FMap.ViewOrgX += p.S(1), FMap.ViewOrgY += p.S(0), Viewport(); break;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      // yDenom, yNum, xDenom, xNum
      const int32_t yd = p.S(0), yn = p.S(1), xd = p.S(2), xn = p.S(3);
      // A zero denominator leaves the extents as they were and writes nothing.
      if (xd == 0 || yd == 0) break;
      int32_t& ex = p.Function == META_SCALEWINDOWEXT ? FMap.WinExtX : FMap.ViewExtX;
      int32_t& ey = p.Function == META_SCALEWINDOWEXT ? FMap.WinExtY : FMap.ViewExtY;
      // Multiplied in 64 bits before dividing: an extent of 1000 scaled by 3 / 2 becomes 1500.
      // Fractions are cut towards zero.
      ex = int32_t(int64_t(ex) * xn / xd), ey = int32_t(int64_t(ey) * yn / yd);
      if (p.Function == META_SCALEWINDOWEXT) Window();
      else Viewport();
      break;
    }
    case META_SAVEDC:
      // The output's own save does not cover FMap, from which later offsets and scales are worked
      // out.
      FSaved.push_back(FMap);
      FOut.Rec(EMR_SAVEDC, {});
      break;
    case META_RESTOREDC: {
      const int32_t n = p.S(0);
      size_t pops = n < 0 ? size_t(-n) : n <= int32_t(FSaved.size()) ? FSaved.size() - size_t(n) : 0;
      for (; pops > 0 && !FSaved.empty(); --pops) FMap = FSaved.back(), FSaved.pop_back();
      FOut.Rec(EMR_RESTOREDC, {n});
      break;
    }
    case META_MOVETO: FOut.Rec(EMR_MOVETOEX, {p.S(1), p.S(0)}); break;
    case META_LINETO: FOut.Rec(EMR_LINETO, {p.S(1), p.S(0)}); break;
    // The colour fills words 0 and 1, so y and x follow at 2 and 3.
    case META_SETPIXEL: FOut.Rec(EMR_SETPIXELV, {p.S(3), p.S(2), int32_t(p.U32(0))}); break;
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_ELLIPSE:
    case META_RECTANGLE: {
      const uint32_t type = p.Function == META_EXCLUDECLIPRECT     ? EMR_EXCLUDECLIPRECT
                            : p.Function == META_INTERSECTCLIPRECT ? EMR_INTERSECTCLIPRECT
                            : p.Function == META_ELLIPSE           ? EMR_ELLIPSE
                                                                   : EMR_RECTANGLE;
      FOut.Rec(type, {p.S(3), p.S(2), p.S(1), p.S(0)});  // stored bottom, right, top, left
      break;
    }
    // Stored as corner height, corner width, bottom, right, top, left.
    case META_ROUNDRECT: FOut.Rec(EMR_ROUNDRECT, {p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0)}); break;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      const uint32_t type = p.Function == META_ARC ? EMR_ARC : p.Function == META_PIE ? EMR_PIE : EMR_CHORD;
      // yEnd, xEnd, yStart, xStart, bottom, right, top, left
      FOut.Rec(type, {p.S(7), p.S(6), p.S(5), p.S(4), p.S(3), p.S(2), p.S(1), p.S(0)});
      break;
    }
    case META_POLYGON:
    case META_POLYLINE:
      // Word 0 is the point count and the points start at word 1.
      Points(p.Function == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16, p, 1, p.U(0));
      break;
    case META_POLYPOLYGON: {
      const size_t polys = p.U(0);
      // The list of counts must fit before it is summed; the points can be checked only once their
      // total is known.
      p.Need((1 + polys) * 2);
      size_t total = 0;
      for (size_t i = 0; i < polys; ++i) total += p.U(1 + i);
      // Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words, or 34 bytes.
      p.Need((1 + polys + total * 2) * 2);
      FOut.Begin(EMR_POLYPOLYGON16);
      FOut.I32(0), FOut.I32(0), FOut.I32(0), FOut.I32(0);
      FOut.I32(int32_t(polys)), FOut.I32(int32_t(total));
      // The counts grow to 32 bits each, while the points stay 16-bit and are copied in one piece.
      for (size_t i = 0; i < polys; ++i) FOut.I32(p.U(1 + i));
      FOut.Raw(p.P.substr((1 + polys) * 2, total * 4));
      FOut.End();
      break;
    }
    case META_SELECTOBJECT: FOut.Rec(EMR_SELECTOBJECT, {p.U(0) + 1}); break;
    case META_DELETEOBJECT: {
      const uint16_t i = p.U(0);
      // A freed slot can be taken by the next creation. A number outside the table has no slot to
      // free.
      if (i < FSlots.size()) FSlots[i] = false;
      FOut.Rec(EMR_DELETEOBJECT, {i + 1});
      break;
    }
    case META_CREATEPENINDIRECT: {
      const uint16_t style = p.U(0);
      const int16_t width = p.S(1);
      // The pen width is stored as a point whose y part, word 2, is not read, so the colour starts
      // at word 3.
      const uint32_t color = p.U32(3);
      if (const int slot = Create(); slot >= 0) FOut.Rec(EMR_CREATEPEN, {slot + 1, style, width, 0, int32_t(color)});
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      const uint16_t style = p.U(0), hatch = p.U(3);
      const uint32_t color = p.U32(1);
      if (const int slot = Create(); slot >= 0) FOut.Rec(EMR_CREATEBRUSHINDIRECT, {slot + 1, style, int32_t(color), hatch});
      break;
    }
    case META_CREATEFONTINDIRECT: {
      // Eight one-byte font attributes, in the same order in both formats, so they are copied as a
      // block.
      const std::string_view flags = p.Bytes(10, 8);
      // The name may be short or absent. Clamping the start to the record's size keeps substr from
      // throwing.
      const std::string_view face = p.P.substr(std::min<size_t>(18, p.P.size()), 32);
      const int16_t height = p.S(0), width = p.S(1), escapement = p.S(2), orientation = p.S(3), weight = p.S(4);
      const int slot = Create();
      if (slot < 0) break;
      FOut.Begin(EMR_EXTCREATEFONTINDIRECTW);
      FOut.I32(slot + 1);
      FOut.I32(height), FOut.I32(width), FOut.I32(escapement), FOut.I32(orientation), FOut.I32(weight);
      FOut.Raw(flags);
      const UString name = FromCp1252(face.substr(0, std::min(face.find('\0'), face.size())));
      // The field is 32 units wide in any case: at most 31 come from the name, so a zero always
      // ends it.
      for (size_t i = 0; i < 32; ++i) FOut.I16(i < name.size() && i < 31 ? int16_t(name[i]) : 0);
      FOut.End();
      break;
    }
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH: {
      // Drawn as the replay draws every pattern: a mid grey.
      if (const int slot = Create(); slot >= 0) FOut.Rec(EMR_CREATEDIBPATTERNBRUSHPT, {slot + 1, 0, 0, 0, 0, 0});
      break;
    }
    case META_CREATEPALETTE:
    case META_CREATEREGION: Create(); break;  // nothing to draw, but the slot is taken
    case META_TEXTOUT: {
      const size_t n = p.U(0);
      const std::string_view chars = p.Bytes(2, n);
      // For n = 5 the string fills words 1 to 3, which puts y at word 4 and x at word 5.
      const size_t after = 1 + (n + 1) / 2;  // the string is padded to a word
      Text(p, p.S(after + 1), p.S(after), 0, nullptr, chars, 0);
      break;
    }
    case META_EXTTEXTOUT: {
      const int32_t y = p.S(0), x = p.S(1);
      const size_t n = p.U(2);
      const uint16_t options = p.U(3);
      int16_t rect[4] = {};
      size_t at = 4;
      if (options & 0x0006) {  // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
        for (int i = 0; i < 4; ++i) rect[i] = p.S(at + size_t(i));
        at += 4;
      }
      const std::string_view chars = p.Bytes(at * 2, n);
      // The spacings follow the padded string: behind a rectangle and 5 characters they start at
      // word 8 + 3 = 11.
      Text(p, x, y, options, (options & 0x0006) ? rect : nullptr, chars, at + (n + 1) / 2);
      break;
    }
    // After the two words of the raster operation come height, width, y and x.
    case META_PATBLT: Fill(p.U32(0), p.S(5), p.S(4), p.S(3), p.S(2)); break;
    case META_DIBBITBLT: {
      // rop, ySrc, xSrc, height, width, yDest, xDest, DIB; without a bitmap
      // a reserved word stands before height.
      const uint32_t rop = p.U32(0);
      // Exactly nine words is the form without a bitmap; its reserved word 4 moves height, width,
      // y and x up by one.
      if (p.Words() == 9u) {
        Fill(rop, p.S(8), p.S(7), p.S(6), p.S(5));
        break;
      }
      const int32_t ys = p.S(2), xs = p.S(3), h = p.S(4), w = p.S(5), yd = p.S(6), xd = p.S(7);
      // The bitmap starts at word 8, byte 16. This record does not scale, so one width and height
      // serve for source and target.
      Blit(p, rop, xd, yd, w, h, xs, ys, w, h, 16);
      break;
    }
    case META_DIBSTRETCHBLT: {
      const uint32_t rop = p.U32(0);
      // Eleven words mark the form without a bitmap here; the reserved word is number 6, after the
      // source box.
      if (p.Words() == 11u) {
        Fill(rop, p.S(10), p.S(9), p.S(8), p.S(7));
        break;
      }
      const int32_t hs = p.S(2), ws = p.S(3), ys = p.S(4), xs = p.S(5), hd = p.S(6), wd = p.S(7), yd = p.S(8),
                    xd = p.S(9);
      Blit(p, rop, xd, yd, wd, hd, xs, ys, ws, hs, 20);
      break;
    }
    case META_STRETCHDIB: {
      // rop, usage, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest, xDest, DIB
      const uint32_t rop = p.U32(0);
      const int32_t hs = p.S(3), ws = p.S(4), ys = p.S(5), xs = p.S(6), hd = p.S(7), wd = p.S(8), yd = p.S(9),
                    xd = p.S(10);
      // Eleven parameter words precede the bitmap, hence byte 22.
      Blit(p, rop, xd, yd, wd, hd, xs, ys, ws, hs, 22);
      break;
    }
    default: break;  // palettes, regions, escapes, device-dependent bitmaps: nothing to draw
  }
}

}  // namespace

// Each call gets a fresh converter, so no slots or mapping carry over from one picture to the
// next.
std::string QMVWmfToEmf(std::string_view Wmf) { return TConverter(Wmf).Run(); }

}  // namespace qmv
