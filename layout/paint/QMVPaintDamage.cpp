// Document painting on screen after an edit: what the last paint showed, the
// rectangles where the pages now differ from it, and painting inside those
// rectangles only.
#include <algorithm>
#include <functional>

#include "document/editor/QMVLogDocument.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/paint/QMVPageRender.h"

namespace qmv {

namespace {

constexpr uint32_t kViewBackground = 0xAFAFAF;

// The result depends on the order of the values, so every frame must mix its fields in the same
// sequence to be comparable.
void Mix(uint64_t& AHash, uint64_t AValue) { AHash = (AHash ^ AValue) * 1099511628211ull; }
void MixF(uint64_t& AHash, double AValue) { Mix(AHash, std::hash<double>()(AValue)); }

// Shading, borders, objects or a table: painted across rows, so a row of
// such a paragraph is not repainted alone.
bool Decorated(const TQMVLogPara& APara) {
  if (APara.Cell() || (APara.Graphics() && APara.Graphics()->Count() > 0)) return true;
  const TQMVPAPX* papx = APara.PAPX();
  // A colour is set when its top byte is zero: 0x00FFCC00 counts as shading, 0xFF000000 does not.
  if (papx && (papx->GetStyleColor() & 0xFF000000u) == 0) return true;
  const TQMVDocPropBorders& b = const_cast<TQMVLogPara&>(APara).Rows().ParaData().GetBorders();
  return b.GetLeft() || b.GetTop() || b.GetRight() || b.GetBottom();
}

// What a row shows and where: its paragraph, runs, text, label and box.
uint64_t RowHash(const TQMVPhyRow& ARow, double ABaseline) {
  // Pointers are mixed in as identities only, so a row whose runs were replaced by equal ones
  // still counts as changed. The baseline is the absolute one, so a row that merely moved hashes
  // differently too.
  uint64_t h = 14695981039346656037ull;
  Mix(h, reinterpret_cast<uintptr_t>(ARow.Para()));
  Mix(h, reinterpret_cast<uintptr_t>(ARow.CR1()));
  Mix(h, reinterpret_cast<uintptr_t>(ARow.CR2()));
  Mix(h, static_cast<uint64_t>(ARow.Flags()));
  for (double v : {ABaseline, static_cast<double>(ARow.X()), static_cast<double>(ARow.Width()),
                   static_cast<double>(ARow.PagWidth()), static_cast<double>(ARow.Ascent()),
                   static_cast<double>(ARow.Descent())})
    MixF(h, v);
  if (!ARow.Empty()) Mix(h, std::hash<UString>()(ARow.PlainText()));
  // The label belongs to the paragraph's first row alone, so renumbering a list leaves the hashes
  // of the further rows as they were.
  if (ARow.IsFirst() && ARow.Para()) Mix(h, std::hash<UString>()(ARow.Para()->NumbText()));
  return h;
}

bool Meets(const TQMVRectF& A, double Y1, double Y2) { return A.Y1 <= Y2 && A.Y2 >= Y1; }

}  // namespace

// Keeps the page as plain values that Diff can compare after the layout has changed. Sig gathers
// what forces a whole-page repaint, Rows holds a box and hash for each row with a paragraph, and
// Plain tells whether those boxes may be repainted singly.
TQMVPaintDoc::TPageFrame TQMVPaintDoc::PageFrame(TQMVPhyPage& APage) const {
  TPageFrame f;
  f.Index = APage.Index();
  f.X1 = APage.AbsX1, f.Y1 = APage.AbsY1, f.X2 = APage.AbsX2, f.Y2 = APage.AbsY2;
  uint64_t sig = 14695981039346656037ull;
  for (double v : {APage.AbsCX1, APage.AbsCY1, APage.AbsCX2, APage.AbsCY2, APage.FNotesHeight()}) MixF(sig, v);
  Mix(sig, APage.Footnotes().size());
  const int32_t idx = APage.Index();
  TQMVLogDocEditor* hdr = ChooseVariant(FDocument->Headers(), idx);
  TQMVLogDocEditor* ftr = ChooseVariant(FDocument->Footers(), idx);
  Mix(sig, reinterpret_cast<uintptr_t>(hdr));
  Mix(sig, reinterpret_cast<uintptr_t>(ftr));
  // A header or footer may show the page count.
  if (hdr || ftr) Mix(sig, static_cast<uint64_t>(APage.Pages() ? APage.Pages()->Count() : 0));
  f.Sig = sig;
  f.Plain = APage.GrBehind().Count() == 0 && APage.GrInFront().Count() == 0 &&
            APage.HitAreas().ByPaint().Count() == 0;
  const double y0 = APage.AbsCY1;
  for (int i = 0; i < APage.Rows().Count(); ++i) {
    const TQMVPhyRow* row = APage.Rows().Items(i);
    if (!row->Para()) continue;
    if (f.Plain && Decorated(*row->Para())) f.Plain = false;
    const double baseline = y0 + row->Y();
    // One unit of slack above and below the row: baseline 100, ascent 12 and descent 4 give 87 to
    // 105.
    f.Rows.push_back({baseline - row->Ascent() - 1, baseline + row->Descent() + 1, RowHash(*row, baseline)});
  }
  return f;
}

// Both page bounds are inclusive; ALast below AFirst gives a valid frame without pages. Diff reads
// only Pages and the new frame's Screen, so a change of scroll, zoom or margins shows only in the
// fields kept here.
TQMVPaintDoc::TFrame TQMVPaintDoc::MakeFrame(TQMVPhyPages& APages, int AFirst, int ALast) const {
  TFrame f;
  f.Valid = true;
  f.ScrollX = FScrollX, f.ScrollY = FScrollY;
  f.Zoom = FGDI->Zoom();
  f.Screen = {FScrArea->X1(), FScrArea->Y1(), FScrArea->X2(), FScrArea->Y2()};
  f.Margins = FShowMargins;
  for (int i = AFirst; i <= ALast; ++i) f.Pages.push_back(PageFrame(*APages.Items(i)));
  return f;
}

std::vector<TQMVRectF> TQMVPaintDoc::Diff(const TFrame& AOld, const TFrame& ANew) {
  std::vector<TQMVRectF> out;
  auto add = [&](double X1, double Y1, double X2, double Y2) {
    TQMVRectF r{std::max(X1, ANew.Screen.X1), std::max(Y1, ANew.Screen.Y1), std::min(X2, ANew.Screen.X2),
                std::min(Y2, ANew.Screen.Y2)};
    if (r.X1 > r.X2 || r.Y1 > r.Y2) return;
    // A band touching the one before across the same width joins it.
    if (!out.empty() && out.back().X1 == r.X1 && out.back().X2 == r.X2 && r.Y1 <= out.back().Y2 + 1 &&
        r.Y2 >= out.back().Y1 - 1) {
      // Only the last rectangle is looked at, so joining relies on bands arriving from the top
      // down: 87 to 105 followed by 104 to 122 becomes 87 to 122.
      out.back().Y1 = std::min(out.back().Y1, r.Y1);
      out.back().Y2 = std::max(out.back().Y2, r.Y2);
      return;
    }
    out.push_back(r);
  };
  auto oldPage = [&](int32_t AIndex) -> const TPageFrame* {
    for (const TPageFrame& p : AOld.Pages)
      if (p.Index == AIndex) return &p;
    return nullptr;
  };
  for (const TPageFrame& n : ANew.Pages) {
    const TPageFrame* o = oldPage(n.Index);
    if (!o || o->Sig != n.Sig || o->X1 != n.X1 || o->Y1 != n.Y1 || o->X2 != n.X2 || o->Y2 != n.Y2 || !o->Plain ||
        !n.Plain) {
      // The old rectangle is added as well, so that a page that moved or shrank is cleared where
      // it stood.
      add(n.X1, n.Y1, n.X2, n.Y2);
      if (o) add(o->X1, o->Y1, o->X2, o->Y2);
      continue;
    }
    // Rows that are not shown as they were, where they stand now and stood.
    std::vector<TRowBox> was = o->Rows, is = n.Rows;
    auto byHash = [](const TRowBox& A, const TRowBox& B) { return A.Hash < B.Hash; };
    std::sort(was.begin(), was.end(), byHash);
    std::sort(is.begin(), is.end(), byHash);
    std::vector<TRowBox> changed;
    // Leaves the rows whose hash has no partner in the other frame; both lists must be sorted by
    // this same order. Old hashes 3, 5, 9 against new 3, 7, 9 leave 5 and 7: the changed row's old
    // box and its new one.
    std::set_symmetric_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(changed), byHash);
    // Back from hash order to page order, which lets add join neighbouring bands.
    std::sort(changed.begin(), changed.end(), [](const TRowBox& A, const TRowBox& B) { return A.Y1 < B.Y1; });
    for (const TRowBox& r : changed) add(n.X1, r.Y1, n.X2, r.Y2);
  }
  // A page that is gone has no new frame to be compared from, so its old place is added here.
  for (const TPageFrame& o : AOld.Pages) {
    bool kept = false;
    for (const TPageFrame& n : ANew.Pages) kept = kept || n.Index == o.Index;
    if (!kept) add(o.X1, o.Y1, o.X2, o.Y2);
  }
  return out;
}

// FFrame must already describe the pages being painted, as plainness is looked up there; a page it
// lacks counts as not plain.
void TQMVPaintDoc::PaintRects(TQMVTextRender& R, TQMVPhyPages& APages, int AFirst, int ALast,
                              const std::vector<TQMVRectF>& ARects) {
  if (APages.Count() == 0) return;
  TQMVPhyPage& page0 = *APages.Items(0);
  for (const TQMVRectF& r0 : ARects) {
    TQMVRectF r = r0;
    // A page that is not plain is painted whole where the rectangle meets it.
    for (int i = AFirst; i <= ALast; ++i) {
      const TQMVPhyPage& p = *APages.Items(i);
      if (!Meets(r, p.AbsY1, p.AbsY2)) continue;
      bool plain = false;
      for (const TPageFrame& f : FFrame.Pages) plain = plain || (f.Index == p.Index() && f.Plain);
      if (!plain) {
        r.X1 = std::min(r.X1, p.AbsX1), r.X2 = std::max(r.X2, p.AbsX2);
        r.Y1 = std::min(r.Y1, p.AbsY1), r.Y2 = std::max(r.Y2, p.AbsY2);
      }
    }
    // Inside the outline a full paint draws around the view.
    r.X1 = std::max(r.X1, FScrArea->X1() + 1), r.Y1 = std::max(r.Y1, FScrArea->Y1() + 1);
    r.X2 = std::min(r.X2, FScrArea->X2() - 1), r.Y2 = std::min(r.Y2, FScrArea->Y2() - 1);
    if (r.X1 > r.X2 || r.Y1 > r.Y2) continue;
    FGDI->BeginClip(r.X1, r.Y1, r.X2, r.Y2);
    // The view's background, without the outline a full paint gives the
    // whole view: inside the rectangle it would draw lines.
    FGDI->SetBrushColor(kViewBackground);
    FGDI->SetPenColor(kViewBackground);
    FGDI->SetPenWidthF(1);
    FGDI->RectangleF(r.X1, r.Y1, r.X2, r.Y2);
    // Points at the loop's local rectangle while the pages are painted, and is reset before that
    // goes out of scope.
    FBand = &r;
    for (int i = AFirst; i <= ALast; ++i) {
      TQMVPhyPage& p = *APages.Items(i);
      if (Meets(r, p.AbsY1, p.AbsY2) && r.X1 <= p.AbsX2 && r.X2 >= p.AbsX1) PaintPage(R, p, page0);
    }
    FBand = nullptr;
    FGDI->EndClip();
    // Records the rectangle after growing and clipping, not the one asked for.
    FDamage.push_back(r);
  }
}

// Paints the current layout again without comparing frames. It needs a valid FFrame, because
// PaintRects reads the pages' plainness from it.
void TQMVPaintDoc::RepaintRects(const std::vector<TQMVRectF>& ARects) {
  TQMVPhyPages* pages = PagesOf(FDocument);
  if (!pages || !FScrArea || FGDI->Printing() || !FFrame.Valid) return;
  TQMVTextRender render(FGDI, FDocument->DOP(), FGDI->SysOptions());
  render.SetPagesOf(FPagesOf);
  int first = 0, last = -1;
  VisiblePages(*pages, first, last);
  PaintRects(render, *pages, first, last, ARects);
}

}  // namespace qmv
