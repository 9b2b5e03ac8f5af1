// The paragraph line breaker's driver: preparing each run and walking the
// runs of one paragraph; and the float bands that narrow its rows.
#include "layout/flow/QMVLayoutPara.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableLook.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "layout/flow/QMVLayoutNumbers.h"

namespace qmv {

// Exact and at-least spacings get 1 here because their value is a height in points, which
// QMVRowPitch applies. A multiple of 0 or less also counts as single.
double QMVLineSpacingFactor(const TQMVParaData& AData) {
  switch (AData.GetLineSpacingType()) {
    case aplstMultiple: return AData.GetLineSpacing() > 0 ? AData.GetLineSpacing() : 1.0;
    case aplst1_5Lines: return 1.5;
    case aplstDouble: return 2.0;
    default: return 1.0;
  }
}

// With line height 20 and descent 4, double spacing gives baseline 16, advance 40 and height 20:
// the extra space lies below the text, and the row needs only its own 20 pixels on the page.
TQMVRowPitch QMVRowPitch(TQMVGDI& AGDI, const TQMVParaData& AData, const TQMVPhyRow& ARow) {
  const double h = ARow.Ascent() + ARow.Descent();
  const bool tall = ARow.Ascent() > ARow.LineHeight();  // an object taller than the line
  // The spacing factor scales lines of text only; a row made tall by an object advances by its
  // plain ascent plus descent.
  const double natural = tall ? h : ARow.LineHeight() * QMVLineSpacingFactor(AData);
  // A line of text has its baseline a descent above the line's foot: the
  // font's line gap stands above the letters, as word processors set them.
  const double asc = tall ? ARow.Ascent() : std::max(0.0, ARow.LineHeight() - static_cast<double>(ARow.Descent()));
  const double ink = asc + ARow.Descent();
  // Used for exact and at-least spacing alone; under multiple spacing the same property is a
  // factor, not points.
  const double fixed = AData.GetLineSpacing() > 0 ? AGDI.PtToPixYF(AData.GetLineSpacing()) : 0;
  switch (AData.GetLineSpacingType()) {
    case aplstExactly:
      // A height of 15 puts the baseline at 12, whatever the row holds. Without a positive height
      // the row falls back to its natural pitch.
      if (fixed > 0) return {fixed * 0.8, fixed, fixed};
      break;
    case aplstAtLeast:
      // The missing room goes above the text: natural 20 raised to 30 moves a baseline of 16 down
      // to 26.
      if (fixed > natural) return {asc + fixed - natural, fixed, ink + fixed - natural};
      break;
    default:
      break;
  }
  return {asc, natural, ink};
}

// Sizes count as points, 72 to the inch, and a picture's bitmap pixels are treated the same way:
// 72 becomes 96 pixels on a 96 dpi surface. A graphic run without an object, or another run type,
// has width 0.
double QMVGraphicPixWidth(TQMVGDI& AGDI, const TQMVCharRun& ACR) {
  if (ACR.Type_() == acrtGraphic) {
    const TQMVGraphicObj* g = static_cast<const TQMVCharRunGraphic&>(ACR).Graphic();
    return g ? g->RotWidth() * AGDI.PixelsPerInchX() / 72.0 : 0;
  }
  if (ACR.Type_() == acrtPicture)
    return static_cast<const TQMVCharRunPicture&>(ACR).Bitmap().Width() * AGDI.PixelsPerInchX() / 72.0;
  return 0;
}

// The borders come from the resolved paragraph data that Paginate sets up, so both paragraphs need
// that data before they are compared. Paragraphs in different cells do not join.
bool QMVBorderGroupGoesOn(const TQMVLogPara& APara, const TQMVLogPara& ANext) {
  if (APara.Cell() != ANext.Cell()) return false;
  const TQMVDocPropBorders& a = APara.Rows().ParaData().GetBorders();
  const TQMVDocPropBorders& b = ANext.Rows().ParaData().GetBorders();
  if (!a.Assigned()) return false;
  for (TQMVBorderSide side : {abLeft, abTop, abRight, abBottom}) {
    const TQMVDocPropBorder *x = a.Side(side), *y = b.Side(side);
    // A side must be missing in both paragraphs or present and equal in both.
    if (!x != !y || (x && !x->Equal(*y))) return false;
  }
  const TQMVPAPX* p = APara.PAPX();
  const TQMVPAPX* q = ANext.PAPX();
  // The indents are those of the paragraph's own record, not the resolved ones; a paragraph
  // without a record counts as three zeros. The first-line indent plays no part.
  auto indents = [](const TQMVPAPX* P) {
    return P ? std::array<double, 3>{P->GetIndentLeft(), P->GetIndentRight(), P->GetIndentHanging()}
             : std::array<double, 3>{};
  };
  return indents(p) == indents(q);
}

// BeginCharRun raises the row's ascent to this height, so an inline object stands on the baseline.
double QMVGraphicPixHeight(TQMVGDI& AGDI, const TQMVCharRun& ACR) {
  if (ACR.Type_() == acrtGraphic) {
    const TQMVGraphicObj* g = static_cast<const TQMVCharRunGraphic&>(ACR).Graphic();
    return g ? g->RotHeight() * AGDI.PixelsPerInchY() / 72.0 : 0;
  }
  if (ACR.Type_() == acrtPicture)
    return static_cast<const TQMVCharRunPicture&>(ACR).Bitmap().Height() * AGDI.PixelsPerInchY() / 72.0;
  return 0;
}

// ---- float bands

void TQMVFloatSizes::Add(int32_t AWidth, int32_t AHeight, bool AAlignRight) {
  auto f = std::make_unique<TQMVFloatSize>();
  f->FWidth = AWidth;
  // Dec runs down FCurrHeight only; FHeight keeps the height the band was made with.
  f->FHeight = f->FCurrHeight = AHeight;
  f->FAlignRight = AAlignRight;
  FItems.push_back(std::move(f));
}

void TQMVFloatSizes::ApplyOne(const TQMVPAPX& APAPX) {
  // An indent the list gives, 0 included, overrides the style's below it
  // (a paragraph's own hanging 0 under a style's hanging indent).
  auto given = [&](TQMVPapId AId, double AValue) { return AValue != 0 || APAPX.Has(AId); };
  double left = APAPX.GetIndentLeft(), right = APAPX.GetIndentRight();
  bool hasLeft = given(qmpiIndentLeft, left), hasRight = given(qmpiIndentRight, right);
  // The values and their given flags swap together; otherwise an explicit 0 on one side would
  // override the wrong stored indent.
  if (FRTL) {
    std::swap(left, right);
    std::swap(hasLeft, hasRight);
  }
  if (hasLeft) FIndentLeft = left;
  if (hasRight) FIndentRight = right;
  if (given(qmpiIndentFirstLine, APAPX.GetIndentFirstLine())) FIndentFirstLine = APAPX.GetIndentFirstLine();
  if (given(qmpiIndentHanging, APAPX.GetIndentHanging())) FIndentHanging = APAPX.GetIndentHanging();
}

void TQMVFloatSizes::Apply(const TQMVPAPX& APAPX, bool AInCell) {
  if (!AInCell) {
    // The style chain root first, so that nearer styles override.
    std::vector<const TQMVPAPX*> chain;
    // The walk goes from the nearest style to its bases, so the list is applied in reverse; it
    // holds at most 64 records.
    for (const TQMVStyle* s = APAPX.GetStyle(); s && chain.size() < 64; s = s->GetBasedOn())
      if (const TQMVPAPX* sp = s->GetPAPX()) chain.push_back(sp);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyOne(**it);
  }
  // The paragraph's own record comes last, so it wins over the styles. In a cell it is the only
  // one applied here.
  ApplyOne(APAPX);
}

// Turns the stored points into pixel bands, at 96 dpi when no surface is set. The left and right
// bands get the largest height so that they outlast the rows, while the first-line band is 1 pixel
// high and goes with the first row of at least that height.
void TQMVFloatSizes::AddApply() {
  const double scale = FGDI ? FGDI->PixelsPerInchX() / 72.0 : 96 / 72.0;
  constexpr int32_t whole = 2147483647;
  if (FIndentLeft != 0) Add(QMVRound(FIndentLeft * scale), whole, false);
  if (FIndentRight != 0) Add(QMVRound(FIndentRight * scale), whole, true);
  if (FIndentFirstLine != 0) Add(QMVRound((FIndentLeft + FIndentFirstLine) * scale), 1, false);
}

// FPaperWidth, FRTL and the surface are kept.
void TQMVFloatSizes::Clear() {
  FItems.clear();
  FIndentLeft = FIndentRight = FIndentFirstLine = FIndentHanging = 0;
  FGraphicWidth = 0;
}

// The cached FGraphicWidth is not refreshed here or in Add; PaginateWidth sees the change only
// after SetGraphicWidth.
void TQMVFloatSizes::Dec(double AHeight) {
  for (auto& f : FItems) f->FCurrHeight -= AHeight;
  std::erase_if(FItems, [](const std::unique_ptr<TQMVFloatSize>& f) { return f->FCurrHeight <= 0; });
}

// The widest band of each side counts: left bands 48 and 72 with a right band of 20 give 92.
double TQMVFloatSizes::GetWidth() const {
  // The very low start lets a negative band width, from a negative indent, survive the maximum;
  // the flags turn a side without bands into 0.
  double l = -2147483647.0, r = -2147483647.0;
  bool anyL = false, anyR = false;
  for (const auto& f : FItems) {
    if (f->FAlignRight) {
      anyR = true;
      r = std::max(r, f->FWidth);
    } else {
      anyL = true;
      l = std::max(l, f->FWidth);
    }
  }
  return (anyL ? l : 0) + (anyR ? r : 0);
}

// Only left bands shift the start of the text; right bands just shorten the row.
double TQMVFloatSizes::GetXOffset() const {
  double l = -2147483647.0;
  bool any = false;
  for (const auto& f : FItems)
    if (!f->FAlignRight) {
      any = true;
      l = std::max(l, f->FWidth);
    }
  return any ? l : 0;
}

double TQMVFloatSizes::PaginateWidth() const { return std::max(20.0, FPaperWidth - FGraphicWidth); }

// ---- the paginator

TQMVPaginator::TQMVPaginator(TQMVCHP* AMasterCHP, TQMVPAP* AMasterPAP)
    : FFontData(std::make_unique<TQMVFontDataDoc>()),
      FMasterCHP(AMasterCHP),
      FMasterPAP(AMasterPAP),
      FRowStack(std::make_unique<TQMVRowPaginateStack>()) {
  // The row stack borrows the font data. FFontData is declared before FRowStack and so is
  // destroyed after it.
  FRowStack->FFontData = FFontData.get();
}

TQMVPaginator::~TQMVPaginator() = default;

void TQMVPaginator::CalcField(TQMVLogPara*, TQMVCharRunSimpleField*) {}

// Forgets the last tab run; otherwise the next paragraph would write a width into a tab of the
// paragraph before.
void TQMVPaginator::Clear() {
  FCRTab = nullptr;
  FRowStack->FTabCount = 0;
}

// Prepares the font, the text source and the row maxima for one run; Paginate then cuts words from
// *FSource starting at FTextPos. The font is built from the master record up, with the table's
// settings handed to the run's own setup.
TQMVCharRun* TQMVPaginator::BeginCharRun(int AIndex) {
  TQMVCharRun* cr = FPara->GetItems(AIndex);
  TQMVRowPaginateStack& rs = *FRowStack;
  FFontData->Clear();
  if (FMasterCHP) FFontData->Apply(*FMasterCHP);
  cr->SetupFontData(*FFontData, FPara->PAPX(), FTableCHPX.empty() ? nullptr : &FTableCHPX);
  // The font must be on the surface before the switch, since RaiseMaxima reads the metrics of the
  // surface's current font.
  FGDI->SetFont(*FFontData);
  FGDI->GetTextMetric();
  FTextPos = 0;
  // FSource points at FText unless the run's stored text is read in place; in that case the run's
  // text must not change until its words are taken.
  FSource = &FText;
  rs.FHasFootnote = false;
  switch (cr->Type_()) {
    case acrtText:
    case acrtBreak:
    case acrtHyperlink:
    case acrtSimpleField:
    case acrtFootnote:
    case acrtFootnoteRef:
      // A run that shows its stored text is read in place (a run can be
      // a whole file of text): no copy per run.
      if (cr->Type_() != acrtFootnote && cr->Type_() != acrtFootnoteRef &&
          !(cr->CHPX() && cr->CHPX()->GetTextTransform()))
        FSource = &cr->RawText();
      else
        FText = QMVRunText(*cr);
      // Hidden text gives its row no height either.
      if (!FFontData->GetHidden()) rs.RaiseMaxima(true);
      rs.FHasFootnote = cr->Type_() == acrtFootnoteRef;
      break;
    case acrtTab:
      FText = u"\t";
      rs.RaiseMaxima(false);
      // A tab's width is known only when the next tab arrives, so the previous one is settled here
      // and the sum restarts for this one. Paginate settles the last tab.
      if (FCRTab) FCRTab->SetPixelWidth(rs.FWidthAfterTab);
      rs.FWidthAfterTab = 0;
      FCRTab = static_cast<TQMVCharRunTab*>(cr);
      rs.NewCharRun();
      break;
    case acrtGraphic:
      // Precalc runs before the height is read below.
      if (TQMVGraphicObj* g = static_cast<TQMVCharRunGraphic*>(cr)->Graphic()) g->Precalc();
      FText = cr->RawText();
      rs.FMaxAscent = std::max(rs.FMaxAscent, QMVGraphicPixHeight(*FGDI, *cr));
      rs.NewCharRun();
      break;
    case acrtPicture:
      FText = cr->RawText();
      rs.FMaxAscent = std::max(rs.FMaxAscent, QMVGraphicPixHeight(*FGDI, *cr));
      rs.NewCharRun();
      break;
    case acrtLinked: {
      FText = cr->RawText();
      auto* l = static_cast<TQMVCharRunLinked*>(cr);
      // A form list field shows the text of its list instead of the stored text.
      if (l->IsComplexField())
        if (const TQMVComplexField* f = l->AsComplex())
          if (f->Type_() == acftFormList && f->Data().List()) FText = f->Data().List()->Text();
      rs.RaiseMaxima(false);
      break;
    }
    // These field parts leave the row maxima alone.
    case acrtFldChar:
    case acrtInstrText:
      FText = cr->RawText();
      break;
  }
  if (cr->Type_() == acrtText || cr->Type_() == acrtBreak || cr->Type_() == acrtHyperlink ||
      cr->Type_() == acrtSimpleField || cr->Type_() == acrtFootnote || cr->Type_() == acrtFootnoteRef)
    rs.NewCharRun();
  return cr;
}

// Resolves the paragraph's settings first, then opens a row and feeds it run by run, word by word:
// NextWord measures a word and Push places it. The surface must stay valid during the call, as the
// paginator, the row stack and the float bands all keep a pointer to it.
void TQMVPaginator::Paginate(TQMVGDI* AGDI, TQMVLogPara* APara, double APaperWidth) {
  TQMVRowPaginateStack& rs = *FRowStack;
  FGDI = AGDI;
  rs.FGDI = AGDI;
  rs.FFloatSize->FGDI = AGDI;
  FPara = APara;
  rs.FPara = APara;
  Clear();
  FFontData->Clear();
  if (FMasterCHP) FFontData->Apply(*FMasterCHP);
  FGDI->SetFont(*FFontData);
  FGDI->GetTextMetric();
  // A cell's paragraphs take the paragraph and character settings of the
  // table's style and of its conditional formats for that cell, under their own.
  std::vector<const TQMVPAPX*> tablePAPX;
  FTableCHPX.clear();
  if (const TQMVTableCell* cell = APara->Cell(); cell && cell->Row())
    if (const TQMVTable* table = cell->Row()->Table()) {
      TQMVCellStyleProps props = QMVCellStyleProps(*table, cell->Row()->Index(), cell->Index());
      tablePAPX = std::move(props.PAPX);
      FTableCHPX = std::move(props.CHPX);
    }
  // The table's records are handed over only inside a cell; elsewhere null is passed.
  APara->SetupParaData(APara->Rows().ParaData(), tablePAPX.empty() ? nullptr : &tablePAPX);
  APara->Rows().ClearFirstLast();
  APara->Rows().SetWidth(0);
  rs.Clear(APara);
  rs.FFloatSize->FPaperWidth = APaperWidth;
  // This has to return before BeginRow and CRLast, which need a run to work on.
  if (APara->Count() == 0) {
    // A paragraph without runs has no rows.
    APara->Rows().Clear();
    return;
  }
  rs.BeginRow(APara->GetItems(0), 1, true);
  for (int i = 0; i < APara->Count(); ++i) {
    TQMVCharRun* run = APara->GetItems(i);
    // The field value is set before BeginCharRun, which may point FSource straight at the run's
    // text.
    if (run->Type_() == acrtSimpleField) CalcField(APara, static_cast<TQMVCharRunSimpleField*>(run));
    TQMVCharRun* cr = BeginCharRun(i);
    // The base class's Clear restarts the word positions at 1 and drops the scan memory, which
    // remembers its source by address, and FText keeps one address for many texts. The row stack's
    // own Clear takes a paragraph and is not meant here.
    rs.TQMVWordData::Clear(1);
    while (rs.NextWord(cr, *FSource, FTextPos)) rs.Push();
    // A run without stored text still gets a Push, so it is not passed over.
    if (cr->RawText().empty()) rs.Push();
  }
  // A line break at the very end of the paragraph is still pending here and is completed before
  // the last row is closed.
  if (rs.FNextIsLineBreak) rs.EndLineBreak();
  TQMVCharRun* last = APara->CRLast();
  rs.EndRow(last, last->Len());
  // No further tab follows to settle the last one's width.
  if (FCRTab) FCRTab->SetPixelWidth(rs.FWidthAfterTab);
  rs.Cleanup();
  // The first and last marks were cleared at the start and can be set only once the final rows
  // exist.
  APara->Rows().SetFirstLast();
}

}  // namespace qmv
