/*
 * Computes the left and top of a floating graphic on its page, in points. A paragraph's laid-out
 * rows are first reduced to an anchor, which converts device pixels to points with the resolution.
 * Placement then combines that anchor with the section's page size and margins. It settles the
 * graphic's size first, because centred and far-edge alignment subtract the width or height, and
 * then works out the horizontal and vertical positions independently. The results are written back
 * into the graphic, whose earlier calculated position serves as the fallback for combinations that
 * have no rule.
 */
#include "document/editor/QMVFloating.h"

#include "document/positions/QMVPhyRow.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"

namespace qmv {

// Zero or negative values throw here because the anchor calculation divides by both resolutions.
void QMVCheckResolution(const TQMVResolution& ARes) {
  if (ARes.PixelsPerInchX <= 0 || ARes.PixelsPerInchY <= 0) throw EQMVError("Resolution is not set");
}

// The resolution is checked even when there are no rows. With null or empty rows the anchor comes
// back with ParaOwner set and its other fields as constructed, so ParaOwner does not prove that
// rows were measured.
TQMVFloatingAnchor QMVFloatingAnchorOf(const TQMVPhyRows* ARows, const TQMVPAPX* APAPX, const TQMVResolution& ARes) {
  QMVCheckResolution(ARes);
  TQMVFloatingAnchor a;
  a.ParaOwner = true;
  if (!ARows || ARows->Count() == 0) return a;
  const double px = ARes.PixelsPerInchX, py = ARes.PixelsPerInchY;
  const TQMVPhyRow& r = *ARows->First();
  a.XOffs = r.XOffset() / px * 72;
  // Taking the row's own offset out leaves the column's edge, free of indent. At 96 pixels per
  // inch, X 144 with offset 48 gives ColX 72 and XOffs 36.
  a.ColX = (r.X() - r.XOffset()) / px * 72;
  // Y less the ascent is the top of the first row; the styled space before then moves it up
  // further. At 96 pixels per inch, Y 120, ascent 24 and 12 points of space give 72 - 12 = 60.
  a.Top = (r.Y() - r.Ascent()) / py * 72;
  if (APAPX) a.Top -= APAPX->GetStyledSpaceBefore();
  a.OwnerTop = ARows->Y1() / py * 72;
  return a;
}

namespace {

// Percentages are fractions of the chosen base: 0.5 of a 400 point client width gives 200. A
// percentage of zero or less leaves that dimension as it was.
void PlaceSize(TQMVGraphicObj& AGr, const TQMVSEP& S) {
  if (AGr.PercentWidth() > 0) {
    double base = 0;
    switch (AGr.WidthRel()) {
      case agowrMargin: base = S.GetClientWidth(); break;
      case agowrPage: base = S.GetPageWidth(); break;
      case agowrLeftMargin:
      case agowrInsideMargin: base = S.GetMargLeft(); break;
      case agowrRightMargin:
      case agowrOutsideMargin: base = S.GetMargRight(); break;
    }
    AGr.SetRawWidth(base * AGr.PercentWidth());
  }
  if (AGr.PercentHeight() > 0) {
    double base = 0;
    switch (AGr.HeightRel()) {
      case agohrMargin: base = S.GetClientHeight(); break;
      case agohrPage: base = S.GetPageHeight(); break;
      case agohrTopMargin:
      case agohrInsideMargin: base = S.GetMargTop(); break;
      case agohrBottomMargin:
      case agohrOutsideMargin: base = S.GetMargBottom(); break;
    }
    AGr.SetRawHeight(base * AGr.PercentHeight());
  }
  // Runs even when neither dimension is relative, and has to follow the raw sizes set above.
  AGr.Precalc();
}

// Gives the left edge for an aligned graphic of width W. Pairs of relation and position without a
// rule return AKeep, which the caller sets to the left margin plus the graphic's own offset.
double AlignH(TQMVGrObjHorizPosRelative ARel, TQMVGrObjHorizPos APos, const TQMVSEP& S, double W, double AKeep,
              double AColX, double APosLeft) {
  const double pw = S.GetPageWidth(), ml = S.GetMargLeft(), mr = S.GetMargRight();
  switch (ARel) {
    case agohprMargin:
    case agohprColumn:
      switch (APos) {
        case agohpAbsolute: return ml + APosLeft + AColX;
        case agohpLeft: return ml;
        // With a left margin of 72, a client width of 468 and W 100, this is 72 + 234 - 50 = 256.
        case agohpCenter: return ml + S.GetClientWidth() / 2 - W / 2;
        case agohpRight: return pw - mr - W;
        default: return AKeep;
      }
    case agohprPage:
      switch (APos) {
        case agohpLeft: return 0;
        case agohpCenter: return pw / 2 - W / 2;
        case agohpRight: return pw - W;
        default: return AKeep;
      }
    // No character position is passed in, so these cases are measured from the left margin: the
    // graphic starts at it, straddles it or ends at it.
    case agohprCharacter:
      switch (APos) {
        case agohpLeft: return ml;
        case agohpCenter: return ml - W / 2;
        case agohpRight: return ml - W;
        default: return AKeep;
      }
    case agohprLeftMargin:
    case agohprOutsideMargin:
      switch (APos) {
        case agohpLeft: return 0;
        case agohpCenter: return ml / 2 - W / 2;
        case agohpRight: return ml - W;
        default: return AKeep;
      }
    case agohprRightMargin:
    case agohprInsideMargin:
      switch (APos) {
        case agohpLeft: return pw - mr;
        // Centres within the right margin strip. For a page of 612, margin 72 and W 36 the result
        // is 558, which puts the graphic's middle at 576, halfway between 540 and 612.
        case agohpCenter: return pw - mr / 2 - W / 2;
        case agohpRight: return pw - W;
        default: return AKeep;
      }
  }
  return AKeep;
}

// The vertical counterpart of AlignH, with AKeep again returned where no rule applies. It also
// takes the anchor and the body's top, which only the absolute positions read.
double AlignV(TQMVGrObjVertPosRelative ARel, TQMVGrObjVertPos APos, const TQMVSEP& S, double H, double AKeep,
              const TQMVFloatingAnchor& A, double ABodyTop, double APosTop) {
  const double ph = S.GetPageHeight(), mt = S.GetMargTop(), mb = S.GetMargBottom();
  switch (ARel) {
    case agovprMargin:
    case agovprParagraph:
      switch (APos) {
        // OwnerTop is meaningful only with a paragraph owner; without one the fallback position is
        // used.
        case agovpAbsolute: return A.ParaOwner ? ABodyTop + APosTop + A.OwnerTop : AKeep;
        case agovpTop: return mt;
        case agovpCenter: return mt + S.GetClientHeight() / 2 - H / 2;
        case agovpBottom: return ph - mb - H;
        default: return AKeep;
      }
    case agovprPage:
      switch (APos) {
        case agovpAbsolute: return mt + APosTop + A.Top;
        case agovpTop: return 0;
        case agovpCenter: return ph / 2 - H / 2;
        case agovpBottom: return ph - H;
        default: return AKeep;
      }
    case agovprLine:
      switch (APos) {
        case agovpTop: return mt;
        case agovpCenter: return mt - H / 2;
        case agovpBottom: return mt - H;
        default: return AKeep;
      }
    case agovprTopMargin:
    case agovprOutsideMargin:
      switch (APos) {
        case agovpTop: return 0;
        case agovpCenter: return mt / 2 - H / 2;
        case agovpBottom: return mt - H;
        default: return AKeep;
      }
    case agovprBottomMargin:
    case agovprInsideMargin:
      switch (APos) {
        case agovpTop: return ph - mb;
        case agovpCenter: return ph - mb / 2 - H / 2;
        case agovpBottom: return ph - H;
        default: return AKeep;
      }
  }
  return AKeep;
}

}  // namespace

// Sets the graphic's size and calculated position in place. The position types are handled
// separately for each axis, so a graphic can be aligned horizontally and absolute vertically.
void QMVPlaceFloating(TQMVGraphicObj& AGr, const TQMVSEP& S, const TQMVFloatingAnchor& A, bool AInHeaderFooter,
                      double AExHeight) {
  PlaceSize(AGr, S);
  const double pw = S.GetPageWidth(), ph = S.GetPageHeight();
  const double ml = S.GetMargLeft(), mr = S.GetMargRight(), mt = S.GetMargTop(), mb = S.GetMargBottom();
  // In a header or footer neither the top margin nor AExHeight is added, so paragraph-relative
  // tops there rest on OwnerTop and the graphic's offset alone.
  const double bodyTop = AInHeaderFooter ? 0 : mt + AExHeight;

  // Seeded with the last calculated value, so a case that only breaks leaves the graphic where it
  // was.
  double left = AGr.CalcPosLeft();
  switch (AGr.HorizPosType()) {
    case agoptAlignment:
      left = AlignH(AGr.HorizPosRel(), AGr.HorizPos(), S, AGr.Width(), ml + AGr.PosLeft(), A.ColX, AGr.PosLeft());
      break;
    case agoptAbsolute:
      switch (AGr.HorizPosRel()) {
        case agohprMargin:
        case agohprCharacter: left = ml + AGr.PosLeft(); break;
        case agohprPage:
        case agohprLeftMargin:
        case agohprOutsideMargin: left = AGr.PosLeft(); break;
        // From the column's edge, as the alignment reads it: the first row's
        // indent moved a picture the file places from the column.
        case agohprColumn: left = ml + AGr.PosLeft() + A.ColX; break;
        case agohprRightMargin:
        case agohprInsideMargin: left = pw - mr + AGr.PosLeft(); break;
      }
      break;
    case agoptPercent:
      switch (AGr.HorizPosRel()) {
        case agohprMargin: left = ml + S.GetClientWidth() * AGr.PercentLeft(); break;
        case agohprPage: left = pw * AGr.PercentLeft(); break;
        case agohprLeftMargin:
        case agohprOutsideMargin: left = ml * AGr.PercentLeft(); break;
        case agohprRightMargin:
        // The fraction runs across the margin strip, not the page: with page 612, margin 72 and
        // 0.5 the left is 540 + 36 = 576.
        case agohprInsideMargin: left = pw - mr + mr * AGr.PercentLeft(); break;
        case agohprColumn:
        case agohprCharacter: break;  // keeps the previous value
      }
      break;
  }
  AGr.SetCalcPosLeft(left);

  double top = AGr.CalcPosTop();
  switch (AGr.VertPosType()) {
    case agoptAlignment:
      top = AlignV(AGr.VertPosRel(), AGr.VertPos(), S, AGr.Height(), mt + AGr.PosTop(), A, bodyTop, AGr.PosTop());
      break;
    case agoptAbsolute:
      switch (AGr.VertPosRel()) {
        case agovprMargin:
        case agovprLine: top = mt + AGr.PosTop(); break;
        case agovprPage:
        case agovprTopMargin:
        case agovprOutsideMargin: top = AGr.PosTop(); break;
        // Without a paragraph owner there are no rows to read: OwnerTop is 0.
        case agovprParagraph: top = bodyTop + AGr.PosTop() + A.OwnerTop; break;
        case agovprBottomMargin:
        case agovprInsideMargin: top = ph - mb + AGr.PosTop(); break;
      }
      break;
    case agoptPercent:
      switch (AGr.VertPosRel()) {
        case agovprMargin: top = mt + S.GetClientHeight() * AGr.PercentTop(); break;
        case agovprPage: top = ph * AGr.PercentTop(); break;
        case agovprTopMargin:
        case agovprOutsideMargin: top = mt * AGr.PercentTop(); break;
        case agovprBottomMargin:
        case agovprInsideMargin: top = ph - mb + mb * AGr.PercentTop(); break;
        case agovprParagraph:
        case agovprLine: break;  // keeps the previous value
      }
      break;
  }
  AGr.SetCalcPosTop(top);
}

}  // namespace qmv
