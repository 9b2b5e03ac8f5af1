// Caret row geometry: measuring one row character by character.
#include "layout/flow/QMVCaretRow.h"

#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableLook.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/flow/QMVLayoutPara.h"
#include "layout/flow/QMVLayoutNumbers.h"

namespace qmv {

namespace {
bool IsHigh(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLow(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }
}  // namespace

TQMVRowEditor::TQMVRowEditor(TQMVGDI* AGDI, TQMVCHP* AMasterCHP, TQMVClientArea* AArea)
    : FArea(AArea), FMasterCHP(AMasterCHP), FGDI(AGDI), FFontData(std::make_unique<TQMVFontDataDoc>()) {
  Clear();
}

TQMVRowEditor::~TQMVRowEditor() = default;

void TQMVRowEditor::Clear() { FChars.assign(1, TQMVPhyCharData{}); }

const TQMVPhyCharData& TQMVRowEditor::GetChar(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return FChars.front();
  return FChars[static_cast<size_t>(AIndex)];
}

void TQMVRowEditor::DoCharRun(TQMVCharRun* ACR, int32_t AFirst, int32_t ACount, TQMVPhyRow* ARow, double& X) {
  TQMVLogPara* para = ARow->Para() ? ARow->Para() : FPos->Para();
  switch (ACR->Type_()) {
    case acrtText:
    case acrtBreak:
    case acrtHyperlink:
    case acrtSimpleField:
    case acrtFootnote:
    case acrtFootnoteRef: {
      FFontData->Clear();
      if (FMasterCHP) FFontData->Apply(*FMasterCHP);
      // As the row was measured: with the settings a styled table gives the cell.
      std::vector<const TQMVCHPX*> table;
      if (const TQMVTableCell* cell = para->Cell(); cell && cell->Row() && cell->Row()->Table())
        table = QMVCellStyleProps(*cell->Row()->Table(), cell->Row()->Index(), cell->Index()).CHPX;
      ACR->SetupFontData(*FFontData, para->PAPX(), table.empty() ? nullptr : &table);
      FGDI->SetFont(*FFontData);
      const UString text = QMVRunText(*ACR);
      const int32_t first = std::max(1, AFirst);
      const int32_t last = std::min<int32_t>(static_cast<int32_t>(text.size()), AFirst + ACount - 1);
      for (int32_t i = first; i <= last; ++i) {
        const char16_t c = text[static_cast<size_t>(i - 1)];
        double w;
        if (IsLow(c) && i > first && IsHigh(text[static_cast<size_t>(i - 2)]))
          w = 0;  // the pair was measured on its first half
        else if (IsHigh(c) && i < last && IsLow(text[static_cast<size_t>(i)]))
          w = FGDI->TextWidthF(text.substr(static_cast<size_t>(i - 1), 2));
        else
          w = c == 0 || c == 11 ? 0 : FGDI->TextWidthF(UString(1, c));
        if (c == u' ' && ARow->BreakCharExtra() > 0) w += ARow->BreakCharExtra();
        FChars.push_back({c, X, w});
        X += w;
      }
      break;
    }
    case acrtTab: {
      ++FTabCount;
      const bool first = FTabCount == 1 && ARow->IsFirst();
      // The paragraph's tab positions count from the row's left edge.
      const double start = ARow->X();
      double pos = 0;
      const TQMVTabStop* stop = para->MapTab(X - start, pos, first);
      pos += start;
      const double pw = static_cast<TQMVCharRunTab*>(ACR)->PixelWidth();
      if (stop && stop->Alignment == atsaCenter)
        pos -= pw / 2;
      else if (stop && (stop->Alignment == atsaRight || stop->Alignment == atsaDecimal))
        pos -= pw;
      pos = std::max(pos, X);
      FChars.push_back({u'\t', X, pos - X});
      X = pos;
      break;
    }
    case acrtGraphic:
    case acrtPicture: {
      const double w = QMVGraphicPixWidth(*FGDI, *ACR);
      FChars.push_back({u'\b', X, w});
      X += w;
      break;
    }
    default:
      break;
  }
}

void TQMVRowEditor::RowChanged(TQMVLogPhyPosition* APos) {
  Clear();
  FPos = APos;
  APos->MakeValid();
  TQMVPhyRow* row = APos->Row();
  FTabCount = 0;
  TQMVLogPara* para = APos->Para();
  double x = row->X();
  const TQMVPapTextAlign align = para->PAPX() ? para->PAPX()->GetStyleAlignment() : qmptaLeft;
  if (align == qmptaCenter || align == qmptaRight) {
    double room = FArea ? FArea->PageWidth() : 0;
    if (TQMVTableCell* cell = para->Cell()) room = QMVRound(FGDI->PtToPixXF(cell->ClientWidth()));
    x += align == qmptaCenter ? room / 2 - row->Width() / 2 : room - row->Width();
  }
  if (!row->Empty()) {
    if (row->SameCR()) {
      DoCharRun(row->CR1(), row->CRPos1(), row->CRPos2() - row->CRPos1() + 1, row, x);
    } else {
      DoCharRun(row->CR1(), row->CRPos1(), row->CR1()->Len() - row->CRPos1() + 1, row, x);
      const TQMVCharRuns& runs = para->Runs();
      for (int i = row->CR1()->Index() + 1; i < row->CR2()->Index() && i < runs.Count(); ++i)
        DoCharRun(runs.Items(i), 1, runs.Items(i)->Len(), row, x);
      DoCharRun(row->CR2(), 1, row->CRPos2(), row, x);
    }
  }
  FChars.push_back({0, x, 0});
  FGDI->SetTextJustificationF(0, 0);
}

int32_t TQMVRowEditor::XToRelCharPos(double X) const {
  if (X <= 0) return 1;
  const int32_t last = Count() - 1;  // the end marker
  for (int32_t i = 1; i < last; ++i) {
    const TQMVPhyCharData& c = FChars[static_cast<size_t>(i)];
    if (c.X <= X && X <= c.X + c.Width) {
      if (c.C == u'\b') return i;
      return X <= c.X + c.Width / 2 ? i : i + 1;
    }
  }
  return std::max(1, last);
}

double TQMVRowEditor::CharPosToX(int32_t ACharPos) const {
  if (!FPos || !FPos->Para() || FPos->RowIndexRaw() < 0) return 0;
  const TQMVPhyRow* row = FPos->Para()->Rows().Items(FPos->RowIndexRaw());
  const int32_t index = ACharPos - row->LogPos1() + 1;
  if (index < 1 || index >= Count()) return 0;
  return FChars[static_cast<size_t>(index)].X;
}

// ---- the caret

const TQMVPhyCharData& TQMVCaretRowEditor::CaretChar() {
  if (!FPos || !Measured()) return GetChar(0);
  return GetChar(FPos->RelativePos());
}

double TQMVCaretRowEditor::CaretY() {
  if (!FPos || !Measured()) return 0;
  TQMVPhyRow* row = FPos->Row();
  return row->Y() + row->Descent();
}

double TQMVCaretRowEditor::CaretH() {
  if (!FPos || !Measured()) return 0;
  TQMVPhyRow* row = FPos->Row();
  return row->Ascent() + row->Descent();
}

void TQMVCaretRowEditor::SaveX() { FPrevCaretX = Measured() && FPos ? QMVRound(CaretX()) : 0; }

void TQMVCaretRowEditor::RestoreX() {
  if (!FPos || !Measured()) return;
  const int32_t index = MatchPrevCP();
  const int32_t row = FPos->RowIndex();
  FPos->AssignRow(FPos->Para(), row, FPos->BOLPos() + index - 1);
}

bool TQMVCaretRowEditor::Equal(const TQMVLogPhyPosition& APos) const {
  return FPos && FPos->Para() == APos.Para() && FPos->CharPos() == APos.CharPos();
}

bool TQMVCaretRowEditor::Equal(const TQMVLogPara* APara, int32_t ARowIndex) const {
  return FPos && Measured() && FPos->Para() == APara && FPos->RowIndexRaw() == ARowIndex;
}

}  // namespace qmv
