// The player's record dispatch: what each record does to the device
// context, the path and the device.
#include <algorithm>
#include <cmath>

#include "platform/metafiles/QMVEmfReplay.h"

namespace qmv::emfplay {

// Appends the record's points to the path one type byte at a time, then paints the outline without
// a fill, as the other open line records do.
void TReplay::PolyDraw(const TQMVEmfRecord& r) {
  std::vector<TQMVEmfPoint> pts;
  std::vector<uint8_t> types;
  r.PolyDraw(r.Type == EMR_POLYDRAW16, pts, types);
  TDC& s = S();
  // Outside a path bracket each record draws a path of its own, which has to start at the current
  // position. Inside one, only an empty path still needs that starting point.
  if (FPath.empty() || !FInPath) Move(s.Pos.X, s.Pos.Y);
  for (size_t i = 0; i < pts.size(); ++i) {
    const uint8_t t = types[i] & 0x6;
    if (t == 0x6 && i + 2 < pts.size()) {
      Curve(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
      i += 2;
    } else if (t == 0x2) {
      Line(pts[i].X, pts[i].Y);
    } else {
      Move(pts[i].X, pts[i].Y);
    }
    // After a curve i already stands on its third point, so the close flag is taken from the point
    // that ends the curve.
    if (types[std::min(i, types.size() - 1)] & 0x1) Close();
  }
  if (!pts.empty()) s.Pos = pts.back();
  Paint(false, true, false);
}

// Leaves saved contexts one at a time, undoing for each exactly what EMR_SAVEDC did. A relative
// level counts back from the newest save: -2 undoes the last two.
void TReplay::RestoreDC(int32_t Level) {
  // Relative, or an absolute level; in 64 bits, as the most negative level
  // has no positive counterpart in 32.
  int64_t n = Level < 0 ? -int64_t(Level) : int64_t(FDC.size()) - 1 - Level;
  for (; n > 0; --n) {
    // Saves beyond kMaxSavedDC were only counted, with no context pushed and no q() made. They are
    // the newest, so they are used up first and must not reach Q() or pop_back().
    if (FIgnoredSaves > 0) {
      --FIgnoredSaves;
      continue;
    }
    // The bottom context was not opened by a save, so it stays however large the requested level
    // is.
    if (FDC.size() <= 1) break;
    // Clip Saves lie inside the context's own Save. They have to be closed before Q(), and while
    // their context is still on top, or the Restores would pair with the wrong Saves.
    ResetClip();
    Q();
    FDC.pop_back();
  }
  Update();
}

// Combines the record's matrix (at byte 8) with the current world transform by the mode at byte
// 32. An unknown mode leaves the transform as it was.
void TReplay::ModifyWorld(const TQMVEmfRecord& r) {
  TDC& s = S();
  const TQMVEmfXForm m = r.XForm(8);
  const uint32_t mode = r.U32(32);
  const TAffine x{m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy};
  const TAffine cur{s.World.M11, s.World.M12, s.World.M21, s.World.M22, s.World.Dx, s.World.Dy};
  TAffine res = cur;
  if (mode == 1) res = {};
  // The order matters. With a current shift of 10 and a record that scales by 2, x = 5 becomes 5 *
  // 2 + 10 = 20 in mode 2, but (5 + 10) * 2 = 30 in mode 3.
  if (mode == 2) res = Then(x, cur);  // left multiply: the record's first
  if (mode == 3) res = Then(cur, x);
  if (mode == 4) res = x;
  s.World = {float(res.a), float(res.b), float(res.c), float(res.d), float(res.e), float(res.f)};
  Update();
}

// Builds a pen, brush or font and stores it in the handle's slot. Kind tells later users what the
// slot holds: 1 pen, 2 brush, 6 font.
void TReplay::CreateObject(const TQMVEmfRecord& r) {
  const uint32_t ih = r.U32(8);
  // Slot 0 stands for the metafile itself, and the table does not grow, so a handle outside it
  // creates nothing.
  if (ih == 0 || ih >= FObjects.size()) return;
  TObject o;
  switch (r.Type) {
    case EMR_CREATEPEN:
      o.Kind = 1;
      o.Pen.Style = r.U32(12), o.Pen.Width = r.I32(16), o.Pen.Color = r.U32(24) & 0xFFFFFF;
      break;
    case EMR_EXTCREATEPEN:
      o.Kind = 1;
      o.Pen.Style = r.U32(28), o.Pen.Width = r.U32(32), o.Pen.Color = r.U32(40) & 0xFFFFFF;
      if (r.U32(36) == 1) o.Pen.Null = true;  // a null brush for the pen
      break;
    case EMR_CREATEBRUSHINDIRECT:
      o.Kind = 2;
      // Style 1 is the null brush. The hatch field is not read, so a hatched brush paints as its
      // plain colour.
      o.Brush = {r.U32(12) == 1, r.U32(16) & 0xFFFFFF};
      break;
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH:
      // Patterns are drawn as a mid grey: visible, never a wrong solid colour.
      o.Kind = 2;
      o.Brush = {false, 0x808080};
      break;
    default:  // EMR_EXTCREATEFONTINDIRECTW
      o.Kind = 6;
      o.Font = {true, r.LogFont(12)};
      break;
  }
  // The low four bits hold the line style and 5 is PS_NULL. The mask lets a geometric pen match
  // too: 0x10005 & 0xF is 5.
  if (o.Kind == 1 && (o.Pen.Style & 0xF) == 5) o.Pen.Null = true;
  // The whole slot is replaced, so a handle used again without a delete keeps nothing of its
  // former object.
  FObjects[ih] = o;
}

// Turns the region's rectangles into one path and clips by it. Only modes 1 (intersect) and 5
// (replace) are handled; the others leave the clip alone.
void TReplay::ClipRegion(const TQMVEmfRecord& r) {
  const uint32_t len = r.U32(8), mode = r.U32(12);
  if (mode == 5 && len == 0) {  // RGN_COPY without a region: no clip
    ResetClip();
    return;
  }
  if ((mode != 1 && mode != 5) || len < 32) return;
  const uint32_t count = r.U32(16 + 8);
  // The region data is a 32-byte header followed by 16 bytes per rectangle, so a len of 64 has
  // room for two. The test comes before the loop, so a false count cannot drive it.
  if (count > (len - 32) / 16) r.TooShort();
  // Region rectangles are in device units.
  const TAffine keep = FL2P;
  // Rect() maps through FL2P, so FD2P takes its place while the rectangles are built and the
  // window and viewport mapping is left out. The old transform must be back before the next
  // record.
  FL2P = FD2P;
  std::vector<TSeg> saved, rects;
  // Rect() appends to FPath, so a path being collected is set aside here and put back after the
  // rectangles are taken out.
  std::swap(saved, FPath);
  for (uint32_t i = 0; i < count; ++i) {
    const TQMVEmfRect b = r.Rect(16 + 32 + size_t(i) * 16);
    Rect(b.Left, b.Top, b.Right, b.Bottom);
  }
  std::swap(rects, FPath);
  FPath = std::move(saved);
  if (!rects.empty()) Clip(std::move(rects), false, mode == 5);
  FL2P = keep;
}

void TReplay::Blit(const TQMVEmfRecord& r) {
  const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  const uint32_t rop = r.U32(40);
  // Byte 88 is the size of the bitmap header; zero means the record has no source.
  if (r.U32(88) == 0) {
    // No bitmap: the brush (PATCOPY) or a constant fills the box; any other
    // operation only combines what is there (0xAA0029 leaves it as it is,
    // producers end pictures with one), which a PDF page cannot do: the
    // box is left alone rather than painted over.
    uint32_t color = 0xFFFFFFFF;
    if (rop == 0x42) color = 0;
    else if (rop == 0xFF0062) color = 0xFFFFFF;
    else if (rop == 0xF00021 && !S().Brush.Null) color = S().Brush.Color;
    // Colours have only 24 bits, so 0xFFFFFFFF can mark "paint nothing" without clashing with
    // white, 0xFFFFFF.
    if (color != 0xFFFFFFFF) FillRect(x, y, x + w, y + h, color);
    return;
  }
  // A BitBlt does not scale and its record has no source size, so the destination size serves for
  // both. Only StretchBlt has the fields at 100 and 104.
  const int32_t sw = r.Type == EMR_STRETCHBLT ? r.I32(100) : int32_t(w);
  const int32_t sh = r.Type == EMR_STRETCHBLT ? r.I32(104) : int32_t(h);
  Bitmap(r, 84, x, y, w, h, r.I32(44), r.I32(48), sw, sh, std::nullopt);
}

// Fills the bounding box of the region, not its single rectangles, so a region with gaps is
// painted solid.
void TReplay::FillRegion(const TQMVEmfRecord& r) {
  const uint32_t ih = r.U32(28);
  const TQMVEmfRect b = r.Rect(8);  // the region's bounds, logical
  TBrush brush = S().Brush;
  // A handle that does not name a brush in the table falls back to the context's current brush.
  if (ih > 0 && ih < FObjects.size() && FObjects[ih].Kind == 2) brush = FObjects[ih].Brush;
  // The bounds include their last row and column: Left 0 and Right 9 cover ten units, so the box
  // must end at 10.
  if (!brush.Null) FillRect(b.Left, b.Top, b.Right + 1.0, b.Bottom + 1.0, brush.Color);
}

// Each rectangle or triangle in the colour of its first vertex.
void TReplay::Gradient(const TQMVEmfRecord& r) {
  const uint32_t nVer = r.U32(24), nTri = r.U32(28), mode = r.U32(32);
  if (nVer > (r.Size() - 36) / 16) r.TooShort();
  auto vcol = [&](uint32_t i) {
    const size_t at = 36 + size_t(i) * 16;
    // Vertex channels are 16 bits wide and the high byte is kept, so 0xFF00 becomes 0xFF. Red goes
    // into the low byte, as in a colour reference.
    return uint32_t(r.U16(at + 8) >> 8) | (uint32_t(r.U16(at + 10) >> 8) << 8) | (uint32_t(r.U16(at + 12) >> 8) << 16);
  };
  const size_t objAt = 36 + size_t(nVer) * 16;
  const size_t each = mode == 2 ? 12 : 8;
  // With 100 bytes and three vertices the index list starts at 84, which leaves 16 bytes: one
  // triangle of 12. The min keeps the unsigned subtraction from wrapping round.
  if (nTri > (r.Size() - std::min(r.Size(), objAt)) / each) r.TooShort();
  for (uint32_t i = 0; i < nTri; ++i) {
    const uint32_t a = r.U32(objAt + i * each), b = r.U32(objAt + i * each + 4);
    // An index beyond the vertex table drops only its own shape; the rest are still drawn.
    if (a >= nVer || b >= nVer) continue;
    const TQMVEmfPoint pa = r.Point(36 + size_t(a) * 16), pb = r.Point(36 + size_t(b) * 16);
    if (mode == 2) {
      const uint32_t c = r.U32(objAt + i * each + 8);
      if (c >= nVer) continue;
      const TQMVEmfPoint pc = r.Point(36 + size_t(c) * 16);
      std::vector<TSeg> saved;
      // The triangle is emitted straight from FPath in its own colour, with no pen, and the path
      // in progress is put back afterwards.
      std::swap(saved, FPath);
      Move(pa.X, pa.Y), Line(pb.X, pb.Y), Line(pc.X, pc.Y), Close();
      Fill(vcol(a));
      EmitPath();
      FD.PaintPath(aepFill);
      FPath = std::move(saved);
    } else {
      FillRect(pa.X, pa.Y, pb.X, pb.Y, vcol(a));
    }
  }
}

// Carries out one record. Drawing cases add to FPath and then call Paint with the fill and stroke
// they want; state cases change the top context, s.
void TReplay::Record(const TQMVEmfRecord& r) {
  TDC& s = S();
  switch (r.Type) {
    case EMR_HEADER: case EMR_EOF: break;
    case EMR_POLYBEZIER: case EMR_POLYBEZIER16:
      Poly(r.Points(r.Type == EMR_POLYBEZIER16), true, false, false);
      Paint(false, true, false);
      break;
    case EMR_POLYGON: case EMR_POLYGON16:
      Poly(r.Points(r.Type == EMR_POLYGON16), false, true, false);
      Paint(true, true, true);
      break;
    case EMR_POLYLINE: case EMR_POLYLINE16:
      Poly(r.Points(r.Type == EMR_POLYLINE16), false, false, false);
      Paint(false, true, false);
      break;
    case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16:
      Poly(r.Points(r.Type == EMR_POLYBEZIERTO16), true, false, true);
      Paint(false, true, false);
      break;
    case EMR_POLYLINETO: case EMR_POLYLINETO16:
      Poly(r.Points(r.Type == EMR_POLYLINETO16), false, false, true);
      Paint(false, true, false);
      break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
      std::vector<uint32_t> counts;
      std::vector<TQMVEmfPoint> pts;
      r.PolyPoints(r.Type >= EMR_POLYPOLYLINE16, counts, pts);
      const bool polygon = r.Type == EMR_POLYPOLYGON || r.Type == EMR_POLYPOLYGON16;
      size_t at = 0;
      // The figures share one point list: counts of 3 and 4 use points 0 to 2 and 3 to 6. They are
      // painted together, so the fill rule can leave an inner polygon as a hole.
      for (uint32_t c : counts) {
        if (c == 0) continue;
        Move(pts[at].X, pts[at].Y);
        for (uint32_t i = 1; i < c; ++i) Line(pts[at + i].X, pts[at + i].Y);
        if (polygon) Close();
        at += c;
      }
      Paint(polygon, true, polygon);
      break;
    }
    case EMR_POLYDRAW: case EMR_POLYDRAW16: PolyDraw(r); break;
    // These fields all shape the mapping, so each change is followed by Update() before another
    // point is mapped.
    case EMR_SETWINDOWEXTEX: s.WinExt = r.Point(8), Update(); break;
    case EMR_SETWINDOWORGEX: s.WinOrg = r.Point(8), Update(); break;
    case EMR_SETVIEWPORTEXTEX: s.ViewExt = r.Point(8), Update(); break;
    case EMR_SETVIEWPORTORGEX: s.ViewOrg = r.Point(8), Update(); break;
    case EMR_SETMAPMODE: s.MapMode = r.I32(8), Update(); break;
    case EMR_SETBKMODE: s.BkMode = r.I32(8); break;
    case EMR_SETPOLYFILLMODE: s.PolyFill = r.I32(8); break;
    case EMR_SETTEXTALIGN: s.TextAlign = r.U32(8); break;
    case EMR_SETTEXTCOLOR: s.TextColor = r.U32(8) & 0xFFFFFF; break;
    case EMR_SETBKCOLOR: s.BkColor = r.U32(8) & 0xFFFFFF; break;
    case EMR_SETARCDIRECTION: s.ArcDir = r.I32(8); break;
    case EMR_MOVETOEX:
      s.Pos = r.Point(8);
      // Outside a path bracket the position is only remembered, and the next line record starts
      // from it.
      if (FInPath) Move(s.Pos.X, s.Pos.Y);
      break;
    case EMR_LINETO: {
      const TQMVEmfPoint p = r.Point(8);
      if (FPath.empty() || !FInPath) Move(s.Pos.X, s.Pos.Y);
      Line(p.X, p.Y);
      s.Pos = p;
      Paint(false, true, false);
      break;
    }
    case EMR_SAVEDC:
      if (FDC.size() >= size_t(kMaxSavedDC)) {
        // Counted so that the matching restore is swallowed as well and the later ones still pair
        // with their own saves.
        ++FIgnoredSaves;
        break;
      }
      q();
      // The push can move the contexts in memory, so s must not be used after it in this case.
      FDC.push_back(s);
      // The copy has opened no clip Saves of its own. If it kept the count, its ResetClip would
      // close Saves that belong to the outer context.
      FDC.back().ClipQ = 0;
      break;
    case EMR_RESTOREDC: RestoreDC(r.I32(8)); break;
    case EMR_SETWORLDTRANSFORM: s.World = r.XForm(8), Update(); break;
    case EMR_MODIFYWORLDTRANSFORM: ModifyWorld(r); break;
    case EMR_SELECTOBJECT: Select(r.U32(8)); break;
    case EMR_CREATEPEN: case EMR_EXTCREATEPEN: case EMR_CREATEBRUSHINDIRECT: case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH: case EMR_EXTCREATEFONTINDIRECTW:
      CreateObject(r);
      break;
    case EMR_DELETEOBJECT: {
      const uint32_t ih = r.U32(8);
      if (ih > 0 && ih < FObjects.size()) FObjects[ih] = {};
      break;
    }
    case EMR_RECTANGLE: {
      const TQMVEmfRect b = r.Rect(8);
      Rect(b.Left, b.Top, b.Right, b.Bottom);
      Paint(true, true, true);
      break;
    }
    case EMR_ROUNDRECT: RoundRect(r), Paint(true, true, true); break;
    case EMR_ELLIPSE: {
      const TQMVEmfRect b = r.Rect(8);
      Ellipse(b.Left, b.Top, b.Right, b.Bottom);
      Paint(true, true, true);
      break;
    }
    case EMR_ARC: Arc(r, 0), Paint(false, true, false); break;
    case EMR_ARCTO: Arc(r, 3), Paint(false, true, false); break;
    case EMR_CHORD: Arc(r, 1), Paint(true, true, true); break;
    case EMR_PIE: Arc(r, 2), Paint(true, true, true); break;
    case EMR_BEGINPATH: FPath.clear(), FInPath = true; break;
    // The path stays in FPath, waiting for the record that fills, strokes or clips by it.
    case EMR_ENDPATH: FInPath = false; break;
    case EMR_CLOSEFIGURE: if (!FPath.empty()) Close(); break;
    case EMR_ABORTPATH: FPath.clear(), FInPath = false; break;
    // The bracket is closed first, so Paint sees a finished path and not one still being
    // collected.
    case EMR_FILLPATH: FInPath = false, Paint(true, false, true); break;
    case EMR_STROKEPATH: FInPath = false, Paint(false, true, false); break;
    case EMR_STROKEANDFILLPATH: FInPath = false, Paint(true, true, true); break;
    case EMR_SELECTCLIPPATH: {
      FInPath = false;
      const uint32_t mode = r.U32(8);
      std::vector<TSeg> path;
      // The path is used up whatever the mode, even when the mode is not handled and the clip
      // stays as it was.
      std::swap(path, FPath);
      if (mode == 1 || mode == 5) Clip(std::move(path), s.PolyFill == 1, mode == 5);  // AND, COPY
      break;
    }
    case EMR_INTERSECTCLIPRECT: {
      const TQMVEmfRect b = r.Rect(8);
      std::vector<TSeg> saved;
      std::swap(saved, FPath);
      Rect(b.Left, b.Top, b.Right, b.Bottom);
      std::vector<TSeg> rect;
      std::swap(rect, FPath);
      FPath = std::move(saved);
      Clip(std::move(rect), false, false);
      break;
    }
    case EMR_EXTSELECTCLIPRGN: ClipRegion(r); break;
    case EMR_SETMITERLIMIT: {
      const float m = r.F32(8);
      // NaN fails both comparisons, so a broken value leaves the device's limit alone.
      if (m > 0.1f && m < 1000) FD.SetMiterLimit(m);
      break;
    }
    case EMR_SETPIXELV: {
      const TQMVEmfPoint p = r.Point(8);
      // A pixel is drawn as a square of one logical unit, so its size follows the mapping.
      FillRect(p.X, p.Y, p.X + 1, p.Y + 1, r.U32(16) & 0xFFFFFF);
      break;
    }
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: Text(r); break;
    case EMR_GDICOMMENT: if (FEngineComments) Comment(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: Blit(r); break;
    case EMR_STRETCHDIBITS:
      Bitmap(r, 48, r.I32(24), r.I32(28), r.I32(72), r.I32(76), r.I32(32), r.I32(36), r.I32(40), r.I32(44),
             std::nullopt);
      break;
    case EMR_TRANSPARENTBLT: {
      const uint32_t key = r.U32(40);
      // The key is a colour reference (0x00BBGGRR): the device wants RGB.
      const uint32_t rgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
      Bitmap(r, 84, r.I32(24), r.I32(28), r.I32(32), r.I32(36), r.I32(44), r.I32(48), r.I32(100), r.I32(104), rgb);
      break;
    }
    case EMR_ALPHABLEND:
      Bitmap(r, 84, r.I32(24), r.I32(28), r.I32(32), r.I32(36), r.I32(44), r.I32(48), r.I32(100), r.I32(104),
             std::nullopt);
      break;
    case EMR_FILLRGN: FillRegion(r); break;
    case EMR_GRADIENTFILL: Gradient(r); break;
    default: break;
  }
}

}  // namespace qmv::emfplay
