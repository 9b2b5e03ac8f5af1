#include "platform/metafiles/QMVEmf.h"

#include <cstring>

#include "platform/text/QMVCodePage1252.h"
#include "platform/images/QMVDib.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

[[noreturn]] void Fail(const std::string& why) { throw EQMVError("Invalid metafile: " + why); }

uint32_t Le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
         (uint32_t(uint8_t(b[at + 3])) << 24);
}

// Names of the record types, by number (empty where the format has none).
const char* const kNames[] = {
    "", "EMR_HEADER", "EMR_POLYBEZIER", "EMR_POLYGON", "EMR_POLYLINE", "EMR_POLYBEZIERTO", "EMR_POLYLINETO",
    "EMR_POLYPOLYLINE", "EMR_POLYPOLYGON", "EMR_SETWINDOWEXTEX", "EMR_SETWINDOWORGEX", "EMR_SETVIEWPORTEXTEX",
    "EMR_SETVIEWPORTORGEX", "EMR_SETBRUSHORGEX", "EMR_EOF", "EMR_SETPIXELV", "EMR_SETMAPPERFLAGS",
    "EMR_SETMAPMODE", "EMR_SETBKMODE", "EMR_SETPOLYFILLMODE", "EMR_SETROP2", "EMR_SETSTRETCHBLTMODE",
    "EMR_SETTEXTALIGN", "EMR_SETCOLORADJUSTMENT", "EMR_SETTEXTCOLOR", "EMR_SETBKCOLOR", "EMR_OFFSETCLIPRGN",
    "EMR_MOVETOEX", "EMR_SETMETARGN", "EMR_EXCLUDECLIPRECT", "EMR_INTERSECTCLIPRECT", "EMR_SCALEVIEWPORTEXTEX",
    "EMR_SCALEWINDOWEXTEX", "EMR_SAVEDC", "EMR_RESTOREDC", "EMR_SETWORLDTRANSFORM", "EMR_MODIFYWORLDTRANSFORM",
    "EMR_SELECTOBJECT", "EMR_CREATEPEN", "EMR_CREATEBRUSHINDIRECT", "EMR_DELETEOBJECT", "EMR_ANGLEARC",
    "EMR_ELLIPSE", "EMR_RECTANGLE", "EMR_ROUNDRECT", "EMR_ARC", "EMR_CHORD", "EMR_PIE", "EMR_SELECTPALETTE",
    "EMR_CREATEPALETTE", "EMR_SETPALETTEENTRIES", "EMR_RESIZEPALETTE", "EMR_REALIZEPALETTE", "EMR_EXTFLOODFILL",
    "EMR_LINETO", "EMR_ARCTO", "EMR_POLYDRAW", "EMR_SETARCDIRECTION", "EMR_SETMITERLIMIT", "EMR_BEGINPATH",
    "EMR_ENDPATH", "EMR_CLOSEFIGURE", "EMR_FILLPATH", "EMR_STROKEANDFILLPATH", "EMR_STROKEPATH",
    "EMR_FLATTENPATH", "EMR_WIDENPATH", "EMR_SELECTCLIPPATH", "EMR_ABORTPATH", "", "EMR_GDICOMMENT",
    "EMR_FILLRGN", "EMR_FRAMERGN", "EMR_INVERTRGN", "EMR_PAINTRGN", "EMR_EXTSELECTCLIPRGN", "EMR_BITBLT",
    "EMR_STRETCHBLT", "EMR_MASKBLT", "EMR_PLGBLT", "EMR_SETDIBITSTODEVICE", "EMR_STRETCHDIBITS",
    "EMR_EXTCREATEFONTINDIRECTW", "EMR_EXTTEXTOUTA", "EMR_EXTTEXTOUTW", "EMR_POLYBEZIER16", "EMR_POLYGON16",
    "EMR_POLYLINE16", "EMR_POLYBEZIERTO16", "EMR_POLYLINETO16", "EMR_POLYPOLYLINE16", "EMR_POLYPOLYGON16",
    "EMR_POLYDRAW16", "EMR_CREATEMONOBRUSH", "EMR_CREATEDIBPATTERNBRUSHPT", "EMR_EXTCREATEPEN",
    "EMR_POLYTEXTOUTA", "EMR_POLYTEXTOUTW", "EMR_SETICMMODE", "EMR_CREATECOLORSPACE", "EMR_SETCOLORSPACE",
    "EMR_DELETECOLORSPACE", "EMR_GLSRECORD", "EMR_GLSBOUNDEDRECORD", "EMR_PIXELFORMAT", "EMR_DRAWESCAPE",
    "EMR_EXTESCAPE", "", "EMR_SMALLTEXTOUT", "EMR_FORCEUFIMAPPING", "EMR_NAMEDESCAPE", "EMR_COLORCORRECTPALETTE",
    "EMR_SETICMPROFILEA", "EMR_SETICMPROFILEW", "EMR_ALPHABLEND", "EMR_SETLAYOUT", "EMR_TRANSPARENTBLT", "",
    "EMR_GRADIENTFILL", "EMR_SETLINKEDUFIS", "EMR_SETTEXTJUSTIFICATION", "EMR_COLORMATCHTOTARGETW",
    "EMR_CREATECOLORSPACEW",
};

// A float of a record as a whole number for the dump (NaN and overflow as 0).
long long Whole(float v) { return v > -1e15f && v < 1e15f ? (long long)v : 0; }

}  // namespace

std::string QMVEmrName(uint32_t Type) {
  if (Type < sizeof kNames / sizeof kNames[0] && kNames[Type][0]) return kNames[Type];
  return "EMR_" + std::to_string(Type);
}

void TQMVEmfRecord::TooShort() const { Fail("record " + QMVEmrName(Type) + " too short"); }

uint32_t TQMVEmfRecord::U32(size_t Off) const {
  if (!Has(Off, 4)) TooShort();
  return Le32(Bytes, Off);
}
int32_t TQMVEmfRecord::I32(size_t Off) const { return int32_t(U32(Off)); }
uint16_t TQMVEmfRecord::U16(size_t Off) const {
  if (!Has(Off, 2)) TooShort();
  return uint16_t(uint8_t(Bytes[Off]) | (uint8_t(Bytes[Off + 1]) << 8));
}
int16_t TQMVEmfRecord::I16(size_t Off) const { return int16_t(U16(Off)); }
float TQMVEmfRecord::F32(size_t Off) const {
  const uint32_t v = U32(Off);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
TQMVEmfPoint TQMVEmfRecord::Point(size_t Off) const { return {I32(Off), I32(Off + 4)}; }
TQMVEmfRect TQMVEmfRecord::Rect(size_t Off) const { return {I32(Off), I32(Off + 4), I32(Off + 8), I32(Off + 12)}; }
TQMVEmfXForm TQMVEmfRecord::XForm(size_t Off) const {
  return {F32(Off), F32(Off + 4), F32(Off + 8), F32(Off + 12), F32(Off + 16), F32(Off + 20)};
}
std::string_view TQMVEmfRecord::Slice(size_t Off, size_t Len) const {
  if (!Has(Off, Len)) TooShort();
  return Bytes.substr(Off, Len);
}

std::vector<TQMVEmfPoint> TQMVEmfRecord::Points(bool Small) const {
  const uint32_t count = U32(24);
  const size_t each = Small ? 4 : 8;
  if ((Size() - 28) / each < count) TooShort();
  std::vector<TQMVEmfPoint> pts(count);
  for (uint32_t i = 0; i < count; ++i)
    pts[i] = Small ? TQMVEmfPoint{I16(28 + i * each), I16(30 + i * each)} : Point(28 + i * each);
  return pts;
}

void TQMVEmfRecord::PolyPoints(bool Small, std::vector<uint32_t>& Counts, std::vector<TQMVEmfPoint>& Pts) const {
  const uint32_t polys = U32(24), total = U32(28);
  const size_t each = Small ? 4 : 8;
  if ((Size() - 32) / 4 < polys) TooShort();
  const size_t ptsAt = 32 + size_t(polys) * 4;
  if ((Size() - ptsAt) / each < total) TooShort();
  Counts.resize(polys);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < polys; ++i) sum += Counts[i] = U32(32 + size_t(i) * 4);
  if (sum != total) Fail("point counts of " + QMVEmrName(Type) + " do not add up");
  Pts.resize(total);
  for (uint32_t i = 0; i < total; ++i)
    Pts[i] = Small ? TQMVEmfPoint{I16(ptsAt + i * each), I16(ptsAt + 2 + i * each)} : Point(ptsAt + i * each);
}

void TQMVEmfRecord::PolyDraw(bool Small, std::vector<TQMVEmfPoint>& Pts, std::vector<uint8_t>& Types) const {
  Pts = Points(Small);
  const size_t typesAt = 28 + Pts.size() * (Small ? 4 : 8);
  const std::string_view t = Slice(typesAt, Pts.size());
  Types.assign(t.begin(), t.end());
}

bool TQMVEmfRecord::Dib(size_t OffBmi, TQMVDib& Out) const {
  const uint32_t offBmi = U32(OffBmi), cbBmi = U32(OffBmi + 4), offBits = U32(OffBmi + 8), cbBits = U32(OffBmi + 12);
  if (cbBmi == 0 || cbBits == 0) return false;
  Out = QMVReadDib(Slice(offBmi, cbBmi), Slice(offBits, cbBits));
  return true;
}

TQMVLogFont TQMVEmfRecord::LogFont(size_t Off) const {
  TQMVLogFont f;
  f.Height = I32(Off);
  f.Width = I32(Off + 4);
  f.Escapement = I32(Off + 8);
  f.Orientation = I32(Off + 12);
  f.Weight = I32(Off + 16);
  const std::string_view flags = Slice(Off + 20, 8);
  f.Italic = flags[0] != 0;
  f.Underline = flags[1] != 0;
  f.StrikeOut = flags[2] != 0;
  f.CharSet = uint8_t(flags[3]);
  f.PitchAndFamily = uint8_t(flags[7]);
  for (size_t i = 0; i < 32; ++i) {
    const char16_t c = char16_t(U16(Off + 28 + i * 2));
    if (c == 0) break;
    f.FaceName += c;
  }
  return f;
}

TQMVEmfText TQMVEmfRecord::Text() const {
  TQMVEmfText t;
  t.Bounds = Rect(8);
  t.Reference = Point(36);
  const uint32_t n = U32(44), offString = U32(48);
  t.Options = U32(52);
  t.Rect = Rect(56);
  const uint32_t offDx = U32(72);
  if (Type == EMR_EXTTEXTOUTW) {
    if (n > Size() / 2) TooShort();
    const std::string_view s = Slice(offString, size_t(n) * 2);
    t.Chars.resize(n);
    for (uint32_t i = 0; i < n; ++i) t.Chars[i] = char16_t(uint8_t(s[i * 2]) | (uint8_t(s[i * 2 + 1]) << 8));
  } else {
    t.Chars = FromCp1252(Slice(offString, n));
  }
  if (offDx != 0 && n > 0) {
    // Two advances per character when the options ask for vertical ones too.
    const size_t per = (t.Options & 0x2000) ? 2 : 1;
    if (n > Size() / (4 * per)) TooShort();
    t.Dx.resize(n);
    for (uint32_t i = 0; i < n; ++i) t.Dx[i] = I32(offDx + i * 4 * per);
  }
  return t;
}

TQMVEmfReader::TQMVEmfReader(std::string_view Bytes) : FBytes(Bytes) {
  if (Bytes.size() < 88) Fail("truncated header");
  if (Le32(Bytes, 0) != EMR_HEADER || std::memcmp(Bytes.data() + 40, " EMF", 4) != 0) Fail("unknown header");
  const uint32_t size = Le32(Bytes, 4);
  if (size < 88 || size % 4 || size > Bytes.size()) Fail("header size");
  TQMVEmfRecord h;
  h.Type = EMR_HEADER;
  h.Bytes = Bytes.substr(0, size);
  FHeader.Bounds = h.Rect(8);
  FHeader.Frame = h.Rect(24);
  FHeader.Bytes = h.U32(48);
  FHeader.Records = h.U32(52);
  FHeader.Handles = h.U16(56);
  FHeader.DeviceCx = h.I32(72);
  FHeader.DeviceCy = h.I32(76);
  FHeader.MillimetersCx = h.I32(80);
  FHeader.MillimetersCy = h.I32(84);
}

bool TQMVEmfReader::Next(TQMVEmfRecord& R) {
  if (FDone || FBytes.size() - FPos < 8) return false;
  const uint32_t type = Le32(FBytes, FPos), size = Le32(FBytes, FPos + 4);
  if (size < 8 || size % 4 || size > FBytes.size() - FPos)
    Fail("record " + std::to_string(FIndex) + " (" + QMVEmrName(type) + ") has a wrong size");
  R.Type = type;
  R.Bytes = FBytes.substr(FPos, size);
  R.Index = FIndex++;
  FPos += size;
  if (type == EMR_EOF) FDone = true;
  return true;
}

std::string QMVEmfDump(std::string_view Bytes) {
  TQMVEmfReader reader(Bytes);
  std::string out;
  auto num = [&](long long v) { out += ' ' + std::to_string(v); };
  auto pts = [&](const std::vector<TQMVEmfPoint>& p) {
    for (const auto& q : p) num(q.X), num(q.Y);
  };
  TQMVEmfRecord r;
  while (reader.Next(r)) {
    out += QMVEmrName(r.Type);
    switch (r.Type) {
      case EMR_HEADER: {
        const auto& h = reader.Header();
        num(h.Bounds.Left), num(h.Bounds.Top), num(h.Bounds.Right), num(h.Bounds.Bottom), num(h.Handles);
        break;
      }
      case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
        pts(r.Points(false));
        break;
      case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16:
      case EMR_POLYLINETO16:
        pts(r.Points(true));
        break;
      case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
        std::vector<uint32_t> counts;
        std::vector<TQMVEmfPoint> p;
        r.PolyPoints(r.Type >= EMR_POLYPOLYLINE16, counts, p);
        for (uint32_t c : counts) num(c);
        pts(p);
        break;
      }
      case EMR_POLYDRAW: case EMR_POLYDRAW16: {
        std::vector<TQMVEmfPoint> p;
        std::vector<uint8_t> t;
        r.PolyDraw(r.Type == EMR_POLYDRAW16, p, t);
        pts(p);
        break;
      }
      case EMR_SETWINDOWEXTEX: case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTEXTEX: case EMR_SETVIEWPORTORGEX:
      case EMR_MOVETOEX: case EMR_LINETO: case EMR_SETBRUSHORGEX:
        num(r.I32(8)), num(r.I32(12));
        break;
      case EMR_SETMAPMODE: case EMR_SETBKMODE: case EMR_SETPOLYFILLMODE: case EMR_SETTEXTALIGN:
      case EMR_SETSTRETCHBLTMODE: case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR: case EMR_SELECTOBJECT:
      case EMR_DELETEOBJECT: case EMR_RESTOREDC: case EMR_SETARCDIRECTION: case EMR_SETROP2:
        num(r.I32(8));
        break;
      case EMR_SETMITERLIMIT:
        num(Whole(r.F32(8)));
        break;
      case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
        const auto m = r.XForm(8);
        for (float v : {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy}) num(Whole(v * 1000));
        if (r.Type == EMR_MODIFYWORLDTRANSFORM) num(r.I32(32));
        break;
      }
      case EMR_CREATEPEN:
        num(r.U32(8)), num(r.U32(12)), num(r.I32(16)), num(r.U32(24));
        break;
      case EMR_EXTCREATEPEN:
        num(r.U32(8)), num(r.U32(28)), num(r.U32(32)), num(r.U32(40));
        break;
      case EMR_CREATEBRUSHINDIRECT:
        num(r.U32(8)), num(r.U32(12)), num(r.U32(16));
        break;
      case EMR_ELLIPSE: case EMR_RECTANGLE: case EMR_INTERSECTCLIPRECT: case EMR_EXCLUDECLIPRECT: {
        const auto b = r.Rect(8);
        num(b.Left), num(b.Top), num(b.Right), num(b.Bottom);
        break;
      }
      case EMR_ROUNDRECT: case EMR_ARC: case EMR_ARCTO: case EMR_CHORD: case EMR_PIE: {
        const auto b = r.Rect(8);
        num(b.Left), num(b.Top), num(b.Right), num(b.Bottom), num(r.I32(24)), num(r.I32(28));
        if (r.Type != EMR_ROUNDRECT) num(r.I32(32)), num(r.I32(36));
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        const TQMVLogFont f = r.LogFont(12);
        num(r.U32(8)), num(f.Height), num(f.Weight);
        out += ' ' + ToUtf8(f.FaceName);
        break;
      }
      case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: {
        const TQMVEmfText t = r.Text();
        num(t.Reference.X), num(t.Reference.Y), num(t.Options), num((long long)(t.Dx.size()));
        out += " \"" + ToUtf8(t.Chars) + '"';
        break;
      }
      case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_STRETCHDIBITS: case EMR_TRANSPARENTBLT:
      case EMR_ALPHABLEND: {
        TQMVDib dib;
        const size_t off = r.Type == EMR_STRETCHDIBITS ? 48 : 84;
        if (r.Dib(off, dib)) num(dib.Width), num(dib.Height), num(dib.BitsPerPixel);
        break;
      }
      case EMR_GDICOMMENT: {
        const uint32_t len = r.U32(8);
        num(len);
        (void)r.Slice(12, len);
        break;
      }
      case EMR_EXTSELECTCLIPRGN: {
        const uint32_t len = r.U32(8);
        num(len), num(r.U32(12));
        (void)r.Slice(16, len);
        break;
      }
      default:
        break;
    }
    out += '\n';
  }
  return out;
}

}  // namespace qmv
