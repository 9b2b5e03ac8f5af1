// The row printer: one laid-out row, run by run, with its layers.
#include "layout/paint/QMVRowPrint.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableLook.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTabStops.h"
#include "layout/flow/QMVLayoutNumbers.h"
#include "layout/paint/QMVMarks.h"
#include "layout/surfaces/QMVCapsText.h"
#include "platform/text/QMVIcu.h"

namespace qmv {

namespace {

bool IsSet(uint32_t AColor) { return (AColor & 0xFF000000u) == 0; }

int32_t SpaceCount(const UString& S) { return static_cast<int32_t>(std::count(S.begin(), S.end(), u' ')); }

// The shown text of a text-like run; a break run shows nothing. Most runs
// show their stored text, read in place: a row of a long run is cut from
// it, never from a copy of the whole run. AStore keeps a text made here.
UStringView ShownText(const TQMVCharRun& CR, UString& AStore) {
  if (CR.Type_() == acrtBreak) return {};
  const bool stored = CR.Type_() != acrtFootnote && CR.Type_() != acrtFootnoteRef &&
                      !(CR.CHPX() && CR.CHPX()->GetTextTransform());
  if (stored) return CR.RawText();
  AStore = QMVRunText(CR);
  return AStore;
}

// The part of a text-like run's shown text that lies on Row, and its first
// position in the run.
UString RowPiece(const TQMVCharRun& CR, const TQMVPhyRow& Row, int32_t& APos) {
  UString store;
  const UStringView all = ShownText(CR, store);
  const bool isFirst = &CR == Row.CR1(), isLast = &CR == Row.CR2();
  APos = 1;
  if (isFirst && isLast) {
    APos = Row.CRPos1();
    return Copy(all, Row.CRPos1(), Row.CRPos2() - Row.CRPos1() + 1);
  }
  if (isFirst) {
    APos = Row.CRPos1();
    return Copy(all, Row.CRPos1(), static_cast<int32_t>(all.size()));
  }
  if (isLast) return Copy(all, 1, Row.CRPos2());
  return UString(all);
}

// Right-to-left (true) or left-to-right (false) by the first strong
// character; Neutral when there is none.
enum class TStrong { Neutral, LTR, RTL };
TStrong FirstStrong(const UString& S) {
  for (size_t i = 0; i < S.size();) {
    UChar32 c;
    U16_NEXT(S.data(), i, S.size(), c);
    const UCharDirection d = QMVIcu().charDirection(c);
    if (d == U_LEFT_TO_RIGHT) return TStrong::LTR;
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return TStrong::RTL;
  }
  return TStrong::Neutral;
}

}  // namespace

TQMVTextPrint::TQMVTextPrint(TQMVGDI* AGDI, TQMVDOP* ADOP, TQMVSysOptions* ASysOptions)
    : FGDI(AGDI),
      FDOP(ADOP),
      FSysOptions(ASysOptions),
      FCurrSelection(std::make_unique<TQMVLogSelection>()),
      FULData(std::make_unique<TQMVULData>()),
      FFontData(std::make_unique<TQMVFontDataDoc>()) {
  // Without a master record nothing is shaded or highlighted.
  FFontData->SetFillColor(0xFF000000u);
  FFontData->SetHighlightColor(0xFF000000u);
}

TQMVTextPrint::~TQMVTextPrint() = default;

void TQMVTextPrint::_BeginPrinting(const TQMVLogSelections* ASelections, const TQMVCHP* ACHP) {
  FSelections = ASelections;
  FMasterCHP = ACHP;
  FStyleDataFor = nullptr;
  FGDI->Reset();
  if (FMasterCHP) FFontData->Apply(*FMasterCHP);
  FGDI->SetFont(*FFontData);
  FULData->Clear();
  FULStretch = -1;
}

void TQMVTextPrint::SetupFormat(const TQMVPAPX* APAPX, const TQMVCHPX* ACHPX) {
  FMisspelled = false;
  // Each run is resolved afresh (see TQMVCharRun::SetupFontData). The
  // master record and the paragraph style are the same for every run of a
  // paragraph, and nothing edits them while a page is painted: their layers
  // are resolved once and copied for the next runs (the whole state is
  // theirs then: every value the run's own list may leave alone comes from
  // the master record or stays at its initial value).
  const TQMVStyle* style = APAPX ? APAPX->GetStyle() : nullptr;
  if (!FTableCHPX.empty()) {
    // The cached layers hold no table's: resolved afresh for a styled cell.
    if (FMasterCHP)
      FFontData->Apply(*FMasterCHP);
    else
      FFontData->Clear();
    for (const TQMVCHPX* c : FTableCHPX) FFontData->Apply(*c);
    if (style) FFontData->Apply(*style);
  } else if (FMasterCHP && style && FStyleDataFor == style) {
    FFontData->Assign(*FStyleData);
    FFontData->SetRevision(FStyleData->GetRevision());
  } else {
    if (FMasterCHP)
      FFontData->Apply(*FMasterCHP);
    else
      FFontData->Clear();
    if (style) FFontData->Apply(*style);
    if (FMasterCHP && style) {
      if (!FStyleData) FStyleData = std::make_unique<TQMVFontDataDoc>();
      FStyleData->Assign(*FFontData);
      FStyleData->SetRevision(FFontData->GetRevision());
      FStyleDataFor = style;
    }
  }
  if (ACHPX) {
    FFontData->Apply(*ACHPX);
    FMisspelled = ACHPX->GetMisspelled();
  }
  FGDI->SetFont(*FFontData);
}

// ---- the row ----------------------------------------------------------------

void TQMVTextPrint::SelectRow(TQMVPhyRow* Row, bool& APilcrow) {
  if (!FSelections || FSelections->Count() == 0 || Row->Empty() || !Row->Para()) return;
  const TQMVLogSelection* last = FSelections->Last();
  if (!last->Valid()) return;
  TQMVLogPara* para = Row->Para();
  TQMVLogSelection span;
  span.Assign(para, Row->FirstPos(), para, Row->LastPos());
  const TQMVLogSelectionHit hit = last->Hit(span);
  if (hit != alshFirst && hit != alshLast && hit != alshFirstAndLast && hit != alshFirstLessLastGreater) return;
  FCurrSelection->Assign(*last);
  if (FCurrSelection->FirstPos().Less(span.FirstPos())) FCurrSelection->FirstPos().Assign(span.FirstPos());
  if (FCurrSelection->LastPos().Greater(span.LastPos())) {
    FCurrSelection->LastPos().Assign(span.LastPos());
    APilcrow = FCurrSelection->Hit(para, para->EndOfParaPos(), true);
  }
  if (FCurrSelection->IsEmpty() && FCurrSelection->FirstPos().CharPos() != para->EndOfParaPos()) FCurrSelection->Clear();
}

void TQMVTextPrint::PrintRow(TQMVHitAreas* AHitAreas, TQMVPhyPage* APage, TQMVPhyRow* Row, double X, double Y,
                             double Width, int32_t) {
  FHitAreas = AHitAreas;
  FRow = Row;
  FPage = APage;
  FTabCount = 0;
  FLeftX = X;
  FLastRevisionX = -1;
  FCurrSelection->Clear();
  // The row's runs take the settings a styled table gives their cell under
  // the paragraph's style, as the rows were measured.
  FTableCHPX.clear();
  const TQMVTableCell* cell = Row && Row->Para() ? Row->Para()->Cell() : nullptr;
  if (const TQMVTable* table = cell && cell->Row() ? cell->Row()->Table() : nullptr)
    FTableCHPX = QMVCellStyleProps(*table, cell->Row()->Index(), cell->Index()).CHPX;
  bool pilcrow = false;
  if (!Row) return;
  if (!Row->Empty()) {
    SelectRow(Row, pilcrow);
    const TQMVPAPX* papx = Row->Para() ? Row->Para()->PAPX() : nullptr;
    TQMVPapTextAlign align = papx ? papx->GetStyleAlignment() : qmptaLeft;
    // A justified row fills the width from either side.
    const bool filled = align == qmptaJustify && Row->BreakCharExtra() > 0;
    if (papx && papx->RTL && !filled) {
      if (align == qmptaLeft || align == qmptaJustify)
        align = qmptaRight;
      else if (align == qmptaRight)
        align = qmptaLeft;
    }
    const double rowX = Row->X();
    double x = X + rowX;
    if (align == qmptaCenter)
      x = X + rowX + Width / 2 - Row->Width() / 2.0;
    else if (align == qmptaRight)
      x = X + rowX + Width - Row->Width();
    FRowExtra = Row->BreakCharExtra() > 0 ? Row->BreakCharExtra() : 0;
    FGDI->BeginRow();
    CalcRowUnderlines(papx, *Row);
    PrintRowRuns(Row, x, Y, pilcrow);
  }
  FRowExtra = 0;
  FGDI->SetTextJustification(0, 0);
}

bool TQMVTextPrint::VisualRunX(TQMVPhyRow* Row, double X, std::vector<double>& AOut) {
  AOut.clear();
  const TQMVPAPX* papx = Row->Para() ? Row->Para()->PAPX() : nullptr;
  if (!papx || !papx->RTL || Row->CR1() == Row->CR2()) return false;
  std::vector<double> widths;
  std::vector<uint8_t> levels;  // 1: right to left, 2: a left-to-right stretch inside it
  for (TQMVCharRun* cr = Row->CR1(); cr; cr = cr->Next()) {
    switch (cr->Type_()) {
      case acrtTab:
      case acrtGraphic:
      case acrtPicture:
      case acrtLinked:
        return false;  // placed from the left edge: the row keeps its logical order
      case acrtFldChar:
      case acrtInstrText:
        widths.push_back(0);
        levels.push_back(1);
        break;
      default: {
        int32_t pos = 1;
        const UString text = RowPiece(*cr, *Row, pos);
        SetupFormat(papx, cr->CHPX());
        widths.push_back(ShownWidth(text));
        levels.push_back(FirstStrong(text) == TStrong::LTR ? 2 : 1);
      }
    }
    if (cr == Row->CR2()) break;
  }
  // Rule L2 for the two levels: reverse the row, then each left-to-right
  // stretch back into reading order.
  const size_t n = widths.size();
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = n - 1 - i;
  for (size_t i = 0; i < n;) {
    size_t j = i;
    while (j < n && levels[order[j]] == 2) ++j;
    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
    i = j == i ? i + 1 : j;
  }
  AOut.assign(n, 0);
  double x = X;
  for (size_t v = 0; v < n; ++v) {
    AOut[order[v]] = x;
    x += widths[order[v]];
  }
  return true;
}

void TQMVTextPrint::PrintRowRuns(TQMVPhyRow* Row, double x, double Y, bool APilcrow) {
  TQMVCharRun* const first = Row->CR1();
  TQMVCharRun* const lastRun = Row->CR2();
  const bool only = first == lastRun;
  const double ppiX = FGDI->PixelsPerInchX();
  // A right-to-left paragraph shows the runs of a row from right to left
  // (left-to-right stretches among them in reading order); each run's own
  // text is ordered by the surface.
  std::vector<double> visual;
  const bool rtl = VisualRunX(Row, x, visual);
  size_t index = 0;
  // The width of text just printed holds the justification extra the
  // surface spread over its blanks; the surface itself never shifts later
  // runs, so the extra is counted here once.
  auto advance = [&](const UString&) { x += FLastWidth; };
  for (TQMVCharRun* cr = first; cr; cr = cr->Next(), ++index) {
    const bool isFirst = cr == first, isLast = cr == lastRun;
    const bool mayMove = !only && !isLast;
    if (rtl && index < visual.size()) x = visual[index];
    const double x0 = x;
    try {
      switch (cr->Type_()) {
        case acrtTab:
          if (mayMove) DoTab(Row->Para(), static_cast<TQMVCharRunTab*>(cr), x, Y);
          break;
        case acrtGraphic: {
          TQMVGraphicObj* g = static_cast<TQMVCharRunGraphic*>(cr)->Graphic();
          DoGraphic(x, Y, g);
          if (mayMove && g) x += g->RotWidth() * ppiX / 72;
          break;
        }
        case acrtPicture: {
          TQMVBitmap& b = static_cast<TQMVCharRunPicture*>(cr)->Bitmap();
          DoPicture(x, Y, &b);
          if (mayMove) x += b.Width() * ppiX / 72;
          break;
        }
        case acrtLinked: {
          const UString s = DoCRLinked(static_cast<TQMVCharRunLinked*>(cr), x, Y, Row);
          int32_t pos = isFirst ? Row->CRPos1() : 1;
          FLastWidth = 0;
          if (!s.empty()) PrintTextMarker(cr, s, x, Y, pos, Row, APilcrow && isLast);
          if (mayMove) advance(s);
          break;
        }
        case acrtFldChar:
        case acrtInstrText:
          break;
        default: {
          int32_t pos = 1;
          const UString text = RowPiece(*cr, *Row, pos);
          PrintTextMarker(cr, text, x, Y, pos, Row, APilcrow && isLast);
          if (mayMove) advance(text);
          break;
        }
      }
    } catch (const std::exception&) {
      // Content that cannot be painted: a placeholder in its place.
      const double w = std::max(8.0, x - x0);
      FGDI->DrawPlaceholder(x0, Y - Row->Ascent(), x0 + w, Y + Row->Descent());
      if (mayMove && x == x0) x += w;
    }
    if (isLast) break;
  }
}

void TQMVTextPrint::RefreshPageField(TQMVCharRun* CR) {
  TQMVSimpleField* f = static_cast<TQMVCharRunSimpleField*>(CR)->SimpField();
  if (!f || !FPage || (f->Type_() != asftPage && f->Type_() != asftNumpages)) return;
  TQMVPhyPage* page = FPage;
  if (page->Pages() && page->Pages()->OwnerPage()) page = page->Pages()->OwnerPage();
  int32_t n = f->Type_() == asftPage ? page->Index() + 1 : (page->Pages() ? page->Pages()->Count() : 1);
  if (f->Type_() == asftPage && page->Pages()) {
    // Counted from the nearest section start before it that sets a first page number.
    const TQMVPhyPages& pages = *page->Pages();
    for (int i = std::min(page->Index(), pages.Count() - 1); i >= 0; --i) {
      const TQMVSEP* s = pages.Items(i)->SEP();
      if (s && s->GetPageNumStart() >= 0 && (i == 0 || pages.Items(i - 1)->SEP() != s)) {
        n = s->GetPageNumStart() + (page->Index() - i);
        break;
      }
    }
  }
  CR->SetText(IntToStr(n));
}

void TQMVTextPrint::PrintTextMarker(TQMVCharRun* CR, const UString& Text, double& X, double Y, int32_t& APos,
                                    TQMVPhyRow* Row, bool APilcrow) {
  PrintTextWithLayers(CR, Text, X, Y, APos, Row, APilcrow);
}

void TQMVTextPrint::PrintTextWithLayers(TQMVCharRun* CR, const UString& Text, double x0, double Y, int32_t& APos,
                                        TQMVPhyRow* Row, bool APilcrow) {
  TQMVGDI& g = *FGDI;
  TQMVLogPara* para = Row->Para();
  const TQMVPAPX* papx = para ? para->PAPX() : nullptr;
  // 1. page fields take the real numbers.
  UString text = Text;
  if (CR->Type_() == acrtSimpleField) {
    const UString before = CR->GetText();
    RefreshPageField(CR);
    if (CR->GetText() != before) text = CR->GetText();
  }
  // 2. the font; hidden text is not drawn (its rows gave it no room).
  SetupFormat(papx, CR->CHPX());
  if (FFontData->GetHidden()) {
    APos += static_cast<int32_t>(text.size());
    FLastWidth = 0;
    return;
  }
  if (Row->BreakCharExtra() > 0) g.SetTextJustificationF(Row->BreakCharExtra(), 0);
  // 3. underline metrics of the stretch.
  const TQMVChpUnderline kind = FFontData->GetUnderline();
  const int32_t stretch = StretchOf(CR);
  if (kind != qmcuNone && (kind != FULData->FStyle || stretch != FULStretch || stretch < 0)) {
    CalcUnderline(papx, CR);
  } else if ((!CR->CHPX() || kind == qmcuNone) && FULData->FStyle != qmcuNone) {
    FULData->Clear();
    FULStretch = -1;
  }
  // 4. highlight.
  if (IsSet(FFontData->GetHighlightColor())) {
    g.SetPaintColor(FFontData->GetHighlightColor());
    g.RectangleF(x0, Y - Row->Ascent(), x0 + QMVRound(ShownWidth(text)), Y + Row->Descent());
  }
  // 5. shading with the character border.
  if (IsSet(FFontData->GetFillColor())) {
    double x = x0;
    PrintSelection(text, x, Y, Row, FFontData->GetFillColor(), false, false, FFontData->GetBorder());
    g.SetFontColor(FFontData->GetVisibleColor());
  }
  // 6. revisions.
  TQMVChpUnderline mark = qmcuNone;
  if (CR->HasEnabledRevision()) {
    TQMVRevisionData* rev = CR->Revision();
    switch (rev->GetRevType()) {
      case artInsert:
        FFontData->SetColor(rev->GetColor());
        mark = qmcuSingle;
        break;
      case artDelete:
        FFontData->SetColor(rev->GetColor());
        FFontData->SetStrikeOut(true);
        FLastRevisionX = -1;
        break;
      case artMoveFrom:
        FFontData->SetColor(QMVMovedTextColor);
        FFontData->SetStrikeOut(true);
        break;
      case artMoveTo:
        FFontData->SetColor(QMVMovedTextColor);
        mark = qmcuDouble;
        FLastRevisionX = -1;
        break;
      default:
        break;
    }
    g.SetFont(*FFontData);
  } else {
    FLastRevisionX = -1;
  }
  // 7. field shading (an aid on screen, never printed, exported or
  // rendered for output), or the editable band of a protected document.
  if (FShowFields && !g.Printing() && (FInFormtext || CR->Type_() == acrtSimpleField)) {
    double x = x0;
    PrintSelection(text, x, Y, Row, QMVFieldShadingColor, false, false, nullptr);
  } else if (FDOP && FDOP->GetProtection().GetEnforcement() && !CR->ReadOnly()) {
    double x = x0;
    PrintSelection(text, x, Y, Row, QMVEditableRegionColor, false, true, nullptr);
  }
  // 8. selection.
  BandSelection(CR, text, x0, Y, APos, Row, APilcrow);
  // A link's text, its decoration and its annotation are one link unit of
  // tagged output.
  std::optional<TQMVMarkScope> link;
  // Text in a language of its own is a span of that language (a link says
  // its language itself); the surface leaves out the document's.
  const UString lang = g.Printing() ? QMVRunLanguage(CR->CHPX(), text) : UString();
  if (CR->Type_() == acrtHyperlink && g.Printing())
    if (TQMVHyperlink* h = static_cast<TQMVCharRunHyperlink*>(CR)->Hyperlink()) {
      TQMVMarked m;
      m.Kind = amkLink;
      m.Owner = h;
      m.Text = text;
      m.Lang = lang;
      link.emplace(g, m);
    }
  // A note's mark in the text is a reference unit tied to its note.
  if (CR->Type_() == acrtFootnoteRef && g.Printing()) {
    TQMVMarked m;
    m.Kind = amkReference;
    m.Owner = CR;
    m.Note = dynamic_cast<TQMVFootnoteItem*>(static_cast<TQMVCharRunFootnote*>(CR)->Footnote());
    link.emplace(g, m);
  }
  if (!link && !lang.empty()) {
    TQMVMarked m;
    m.Kind = amkSpan;
    m.Owner = CR;
    m.Lang = lang;
    link.emplace(g, m);
  }
  // 9. the text.
  APos += static_cast<int32_t>(text.size());
  Print(x0, Y, text);
  // 10. paragraph mark.
  if (FSysOptions && FSysOptions->ShowParagraphMarks() && para && para->EndOfParaPos() == CR->LastPos() + 1) {
    DoParaMarks();
    g.TextOutF(x0 + FLastWidth, Y, u"\u00B6");
  }
  // 11. underline, 12. revision mark.
  if (FULData->FStyle != qmcuNone) {
    // An automatic underline takes each run's own text colour, even inside
    // a stretch shared with runs of other colours.
    const uint32_t ul = FFontData->GetULColor();
    g.SetPaintColor(IsSet(ul) ? ul : FFontData->GetVisibleColor());
    PaintUnderline(x0, x0 + FLastWidth, Y);
  }
  if (mark != qmcuNone) PaintRevisionUnderline(x0, x0 + FLastWidth, Y, mark);
  // 13. formatting revision.
  if (FFontData->GetRevision() && FFontData->GetRevision()->GetEnabled()) {
    const double d = QMVRound(g.PtToPixXF(4.0));
    g.CircleAlpha(x0 + d / 2, Y + d / 2, d / 2, 1.0, FFontData->GetRevision()->GetColor());
  }
  // 14. misspelling.
  if (FMisspelled) PaintMisspelled(x0, x0 + FLastWidth, Y);
  // 15. footnote reference.
  if (CR->IsFootnoteRef() && FSysOptions && FSysOptions->TextHighlightFootnotes()) {
    g.GetTextMetric();
    const double side = g.TM().Height;
    const double left = x0 - 0.8 * FLastWidth, top = Y - Row->Ascent();
    g.CircleAlpha(left + side / 2, top + side / 2, side / 2, 0.4, FSysOptions->TextHighlightFootnotesColor());
  }
  // 16. hyperlink.
  if (CR->Type_() == acrtHyperlink) {
    TQMVHyperlink* h = static_cast<TQMVCharRunHyperlink*>(CR)->Hyperlink();
    if (h) {
      if (g.Printing())
        g.SaveHyperlink(x0, Y - Row->Ascent(), x0 + FLastWidth, Y + Row->Descent(), h->Address(), h->Type_() == ahtURL);
      else
        AddHitArea(ahatHyperlink, x0, Y - Row->Ascent(), x0 + FLastWidth, Y + Row->Descent(), h);
    }
  }
}

void TQMVTextPrint::AddHitArea(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject) {
  if (!FHitAreas) return;
  const double cx = FPage ? FPage->AbsCX1 : 0, cy = FPage ? FPage->AbsCY1 : 0;
  FHitAreas->AddByPaint(AType, X1 - cx, Y1 - cy, X2 - cx, Y2 - cy, AObject);
}

void TQMVTextPrint::BandSelection(TQMVCharRun* CR, const UString& Text, double x0, double Y, int32_t APos,
                                  TQMVPhyRow* Row, bool APilcrow) {
  if (!FCurrSelection->Valid() || !Row->Para()) return;
  TQMVTableCell* cell = Row->Para()->Cell();
  if (cell && cell->Table() && cell->Table()->AnySelected()) return;
  TQMVLogPara* para = Row->Para();
  const int32_t start = CR->StartPos() + APos - 1;
  const int32_t len = static_cast<int32_t>(Text.size());
  TQMVLogSelection span;
  span.Assign(para, start, para, start + len);
  const int32_t selFirst = FCurrSelection->FirstPos().CharPos();
  UString band;
  double x = x0;
  switch (FCurrSelection->Hit(span)) {
    case alshFirst:
      band = Copy(Text, 1, FCurrSelection->LastPos().CharPos() - start);
      break;
    case alshLast: {
      const int32_t n = selFirst - start;
      x += ShownWidth(Copy(Text, 1, n));
      band = Copy(Text, n + 1, len);
      break;
    }
    case alshFirstAndLast:
      band = Text;
      break;
    case alshFirstLessLastGreater: {
      const int32_t n = selFirst - start;
      x += ShownWidth(Copy(Text, 1, n));
      band = Copy(Text, n + 1, FCurrSelection->Len());
      break;
    }
    default:
      return;
  }
  if (band.empty() && !APilcrow) return;
  PrintSelection(band, x, Y, Row, QMVSelectionColor, APilcrow, false, nullptr);
}

double TQMVTextPrint::ShownWidth(const UString& Text) {
  const double w = QMVCapsTextWidth(*FGDI, *FFontData, Text);
  return FRowExtra > 0 ? w + SpaceCount(Text) * FRowExtra : w;
}

void TQMVTextPrint::Print(double X, double Y, const UString& Text) {
  QMVCapsTextOut(*FGDI, *FFontData, X, Y, Text, FRowExtra);
  FLastWidth = ShownWidth(Text);
}

void TQMVTextPrint::PrintSelection(const UString& Text, double& X, double Y, const TQMVPhyRow* Row, uint32_t AColor,
                                   bool APilcrow, bool AFrame, const TQMVDocPropBorder* ABorder) {
  TQMVGDI& g = *FGDI;
  double w = QMVRound(ShownWidth(Text));
  if (APilcrow) w += QMVRound(g.TextWidthF(u"\u00B6"));
  g.SetPaintColor(AColor);
  if (ABorder) {
    g.SetPenColor(ABorder->Color);
    g.SetPenWidthF(QMVRound(g.PtToPixXF(ABorder->Width)));
  }
  const double top = Y - Row->Ascent() + 2, bottom = Y + Row->Descent() - 2;
  g.RectangleF(X, top, X + w, bottom);
  g.SetPenWidthF(1);
  if (AFrame) {
    g.SetPaintColor(QMVEditableBracketColor);
    for (double h : {top, top + 1, bottom - 1, bottom}) {
      g.LineHorizF(X, X + 5, h, 1, true);
      g.LineHorizF(X + w - 6, X + w, h, 1, true);
    }
    for (double v : {X, X + 1, X + w - 1, X + w}) g.LineVertF(top, bottom, v, 1, true);
  }
  X += w;
}

void TQMVTextPrint::PrintField(const UString& Text, double& X, double Y, const TQMVPhyRow* Row) {
  const double w = ShownWidth(Text);
  FGDI->SetPaintColor(QMVFieldShadingColor);
  FGDI->RectangleF(X, Y - Row->Ascent(), X + w, Y + Row->Descent());
  X += w;
}

void TQMVTextPrint::PrintHighlight(const UString& Text, double X, double Y, const TQMVPhyRow* Row, uint32_t AColor) {
  FGDI->SetPaintColor(AColor);
  FGDI->RectangleF(X, Y - Row->Ascent(), X + ShownWidth(Text), Y + Row->Descent());
}

void TQMVTextPrint::PrintTextSelected(const UString& Text, double& X, double Y, const TQMVPhyRow* Row,
                                      uint32_t AColor) {
  PrintHighlight(Text, X, Y, Row, AColor);
  Print(X, Y, Text);
  X += FLastWidth;
}

// ---- tabs, objects, form fields --------------------------------------------------

void TQMVTextPrint::DoTab(TQMVLogPara* APara, TQMVCharRunTab* CR, double& X, double Y) {
  ++FTabCount;
  const double rowX = FRow->X();
  const double rel = std::max(0.0, X - rowX - FLeftX);
  double p = 0;
  TQMVTabStop* stop = APara ? APara->MapTab(rel, p, FTabCount == 1 && FRow->IsFirst()) : nullptr;
  double target = rowX + p;
  if (stop && stop->Alignment == atsaCenter)
    target -= CR->PixelWidth() / 2;
  else if (stop && (stop->Alignment == atsaRight || stop->Alignment == atsaDecimal))
    target -= CR->PixelWidth();
  if (stop && target > rel) {
    const char16_t* leader = stop->Leader == atslDot          ? u"."
                             : stop->Leader == atslHyphen     ? u"-"
                             : stop->Leader == atslUnderscore ? u"_"
                                                              : nullptr;
    if (leader) {
      const double lw = FGDI->TextWidthF(leader);
      const double indent = APara->PAPX() ? QMVRound(FGDI->PtToPixXF(APara->PAPX()->GetStyledIndentLeft())) : 0;
      const int32_t n = lw > 0 ? QMVRound((target - indent - rel) / lw) : 0;
      // Bounded by the row: a count beyond its width is clipped to it.
      if (n > 0 && n < 100000) FGDI->TextOutF(X, Y, UString(static_cast<size_t>(n), leader[0]));
    }
  }
  X = FLeftX + target;
}

void TQMVTextPrint::DoGraphic(double X, double Y, TQMVGraphicObj* AGraphic) {
  if (!AGraphic) return;
  const int32_t h = QMVRound(FGDI->PtToPixYF(AGraphic->Height()));
  {
    const double x1 = X + FGDI->PtToPixXF(AGraphic->CalcPosLeft()), y1 = Y - h + FGDI->PtToPixYF(AGraphic->CalcPosTop());
    TQMVMarkScope mark(*FGDI, QMVGraphicMark(*AGraphic, x1, y1, x1 + FGDI->PtToPixXF(AGraphic->Width()), y1 + h));
    FGDI->DrawF(X, Y - h, AGraphic);
  }
  if (AGraphic->Type_() == agtShape && FPage) {
    auto* shape = static_cast<TQMVGraphicShape*>(AGraphic);
    if (shape->TextBox()) FPage->TxtBoxInline().Add(AGraphic);
  }
}

void TQMVTextPrint::DoPicture(double X, double Y, TQMVBitmap* ABitmap) {
  if (ABitmap) FGDI->DrawF(X, Y, ABitmap->Width(), ABitmap->Height(), ABitmap);
}

UString TQMVTextPrint::DoCRLinked(TQMVCharRunLinked* CR, double X, double Y, TQMVPhyRow* Row) {
  const TQMVPAPX* papx = Row && Row->Para() ? Row->Para()->PAPX() : nullptr;
  SetupFormat(papx, CR->CHPX());
  FInFormtext = false;
  if (CR->LinkedType() != acrltComplexField) return UString();
  TQMVCharRunLinked* first = CR->GetFirst();
  TQMVComplexField* field = first ? first->AsComplex() : nullptr;
  if (!field) return UString();
  const TQMVCharRunLinkedPos pos = CR->Position();
  if (pos == acrlpMiddle && field->Type_() == acftFormText) FInFormtext = true;
  if (pos != acrlpFirst) return UString();
  if (field->Type_() == acftFormCheckBox && field->Data().CheckBox()) {
    const UString blanks(5, u' ');
    const double s = QMVRound(FGDI->TextWidthF(blanks)) * 0.9;
    AddHitArea(ahatFieldCheckBox, X, Y - 0.9 * s, X + s, Y + 0.1 * s, field->Data().CheckBox());
    PrintCheckBox(X, Y - 0.9 * s, X + s, Y + 0.1 * s, QMVEditableRegionColor, field->Data().CheckBox()->Checked());
    return blanks;
  }
  if (field->Type_() == acftFormList && field->Data().List()) {
    FInFormtext = true;
    const UString result = field->Data().List()->Text();
    const double w = QMVRound(FGDI->TextWidthF(result));
    const double s = Row ? (Row->Ascent() + Row->Descent()) * 0.8 : 0;
    AddHitArea(ahatFieldDropDown, X + w, Y - s, X + w + s, Y + 0.2 * s, field->Data().List());
    PrintDropDown(X + w, Y - s, X + w + s, Y + 0.2 * s, QMVFieldShadingColor);
    return result;
  }
  return UString();
}

void TQMVTextPrint::PrintCheckBox(double X1, double Y1, double X2, double Y2, uint32_t AColor, bool ATicked) {
  TQMVGDI& g = *FGDI;
  g.SetPenWidthF(2);
  g.SetPenColor(0);
  g.SetBrushColor(AColor);
  g.RectangleF(X1, Y1, X2, Y2);
  g.SetPenWidthF(1);
  if (ATicked) {
    g.LineF(X1, Y1, X2, Y2);
    g.LineF(X1, Y2, X2, Y1);
  }
}

void TQMVTextPrint::PrintDropDown(double X1, double Y1, double X2, double Y2, uint32_t AColor) {
  TQMVGDI& g = *FGDI;
  g.SetPenColor(0);
  g.SetBrushColor(AColor);
  g.RectangleF(X1, Y1, X2, Y2);
  g.SetPenWidthF(2);
  const double cx = X1 + (X2 - X1) * 0.5;
  g.LineF(cx, Y1, cx, Y2);
  g.MoveToF(X1, Y1 + 0.6 * (Y2 - Y1));
  g.LineToF(cx, Y2);
  g.LineToF(X2, Y1 + 0.6 * (Y2 - Y1));
  g.SetPenWidthF(1);
}

// ---- list numbers -----------------------------------------------------------

void TQMVTextPrint::PrintNumbering(TQMVLogPara* APara, double x, double y) {
  if (!APara || !APara->PAPX()) return;
  auto* num = dynamic_cast<TQMVNumbering*>(APara->PAPX()->GetNumbering());
  if (!num) return;
  const bool bullet = num->GetStyle() == anstBullet;
  // The label takes the font of the paragraph's text (its style and first
  // run) with its level's own properties over it; a bullet without a size
  // of its own is drawn smaller. The level itself is not changed.
  TQMVCharRun* first = APara->Count() ? APara->CRFirst() : nullptr;
  SetupFormat(APara->PAPX(), first ? first->CHPX() : nullptr);
  const TQMVCHPX* level = num->GetCHPX();
  if (level) FFontData->Apply(*level);
  if (bullet && !(level && level->Assigned(qmciSize))) FFontData->SetSize(FFontData->GetSize() * 0.75);
  FFontData->SetHidden(false);
  FGDI->SetFont(*FFontData);
  if (bullet) {
    if (const TQMVPAPX* lp = num->GetPAPX())
      x += (lp->GetIndentLeft() - lp->GetIndentHanging()) * FGDI->PixelsPerInchX() / 72;
    if (TQMVGraphicPicture* pic = num->GetPicture()) {
      const double h = FFontData->GetSize() * 0.9;
      if (pic->Height() > 0) pic->SetWidth(pic->Width() * h / pic->Height());
      pic->SetHeight(h);
      FGDI->DrawF(x, y - FGDI->PtToPixYF(h), pic);
    } else {
      FGDI->TextOutF(x, y, num->GetText());
    }
    return;
  }
  x += QMVRound(FGDI->PtToPixXF(APara->PAPX()->NumberingNumIndent()));
  const UString& text = APara->NumbText();
  const double w = FGDI->TextWidthF(text);
  if (num->GetAlign() == qmptaCenter)
    x -= w / 2;
  else if (num->GetAlign() == qmptaRight)
    x -= w;
  FGDI->TextOutF(x, y, text);
}

}  // namespace qmv
