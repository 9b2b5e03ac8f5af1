#include "layout/paint/QMVMarks.h"

#include <algorithm>

#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVNumbering.h"

namespace qmv {

namespace {

const char* ListNumberingOf(const TQMVNumbering& ANum) {
  switch (ANum.GetStyle()) {
    case anstBullet: return "Disc";
    case anstDecimal:
    case anstDecimalParen: return "Decimal";
    case anstLowerRoman: return "LowerRoman";
    case anstUpperRoman: return "UpperRoman";
    case anstLowerLetter:
    case anstLowerLetterParen: return "LowerAlpha";
    case anstUpperLetter: return "UpperAlpha";
    default: return "None";
  }
}

// Table, row and cell of every table around ACell, outermost first.
void AddGroups(TQMVMarked& AMark, TQMVTableCell* ACell) {
  TQMVMarkedGroup chain[TQMVMarked::kMaxGroups];
  int n = 0;
  // Innermost first, at most the array's worth of whole tables.
  const int room = TQMVMarked::kMaxGroups - AMark.GroupCount;
  for (TQMVTableCell* c = ACell; c && n + 3 <= room; c = c->Table() ? c->Table()->OwnerCell() : nullptr) {
    TQMVTableRow* row = c->Row();
    TQMVTable* table = c->Table();
    if (!row || !table) break;
    TQMVMarkedGroup cell{c, row->HeaderRow() ? "TH" : "TD", c->CalcRowSpan(), c->GridSpan() > 1 ? c->GridSpan() : 1};
    chain[n++] = cell;
    chain[n++] = {row, "TR", 1, 1};
    chain[n++] = {table, "Table", 1, 1};
  }
  // Deeper tables than the array holds: the outermost ones are dropped, so
  // the innermost cell still holds its paragraphs.
  for (int i = n; i-- > 0;) AMark.Groups[AMark.GroupCount++] = chain[i];
}

bool EastAsian(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

UString QMVRunLanguage(const TQMVCHPX* ACHPX, UStringView AText) {
  if (!ACHPX) return UString();
  if (ACHPX->GetRTL() && ACHPX->Assigned(qmciLangBidi)) return ACHPX->GetLangBidi();
  if (ACHPX->Assigned(qmciLangEastAsia) && std::any_of(AText.begin(), AText.end(), EastAsian))
    return ACHPX->GetLangEastAsia();
  return ACHPX->GetLang();
}

TQMVMarked QMVParagraphMark(const TQMVLogPara& APara, const void* AStory, const void* ANote) {
  TQMVMarked m;
  m.Owner = &APara;
  m.Story = AStory;
  if (ANote) m.Groups[m.GroupCount++] = {ANote, "Note", 1, 1};
  const TQMVPAPX* x = APara.PAPX();
  if (x && x->HasStyledOutlineLevel()) {
    // Outline levels are stored from 0.
    const int32_t level = x->GetStyledOutlineLevel();
    if (level >= 0 && level <= 5) m.HeadingLevel = level + 1;
  }
  if (m.HeadingLevel == 0 && x) {
    if (auto* num = dynamic_cast<const TQMVNumbering*>(x->GetNumbering())) {
      m.ListLevel = num->GetLevel();
      m.ListNumbering = ListNumberingOf(*num);
    }
  }
  if (TQMVTableCell* cell = APara.Cell()) {
    AddGroups(m, cell);
    // The cells a vertical merge covers below its first show nothing of
    // their own: the merged cell is one element.
    if (cell->Merged() && !cell->MergedRoot()) m.Kind = amkArtifactLayout;
  }
  return m;
}

TQMVMarked QMVLabelMark(const TQMVLogPara& APara, const void* AStory, const void* ANote) {
  TQMVMarked m = QMVParagraphMark(APara, AStory, ANote);
  m.Kind = amkListLabel;
  return m;
}

TQMVMarked QMVGraphicMark(const TQMVGraphicObj& AGraphic, double X1, double Y1, double X2, double Y2) {
  TQMVMarked m;
  m.Owner = &AGraphic;
  m.X1 = X1, m.Y1 = Y1, m.X2 = X2, m.Y2 = Y2;
  // The description, else the title, as the alternative text.
  UString alt = AGraphic.Title();
  if (auto* shape = dynamic_cast<const TQMVGraphicShape*>(&AGraphic)) {
    alt = !shape->Description().empty() ? shape->Description() : shape->Title();
    if (alt.empty()) alt = AGraphic.Title();
  }
  const bool picture = AGraphic.Type_() == agtPicture || AGraphic.Type_() == agtBarcode;
  m.Kind = picture || !alt.empty() ? amkFigure : amkArtifactLayout;
  m.Text = std::move(alt);
  return m;
}

}  // namespace qmv
