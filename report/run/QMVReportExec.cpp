// Band execution: a band's loop over its dataset, group headers and footers,
// child bands, page breaks, bands run from formulas, user datasets, and the
// restart of a full table.
#include <algorithm>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"
#include "report/QMVReport.h"
#include "report/template/QMVReportTable.h"

namespace qmv {

// Runs a report band: a loop prints one dataset record after another into the output until the
// data ends, a row limit is reached or a restart is requested. BeginBand prepares the destination,
// CreateReport prints one record with its group headers, page break check, body and child bands,
// and CreateReportTableCells fills other table cells after the loop. The report object holds the
// current band and dataset, so they are set again after other bands print. When a table runs out
// of rows, a restart flag ends the loops of the band and its parents and leaves their datasets in
// place.
TQMVLogParas* TQMVReportBand::SrcParas() const {
  TQMVLogPara* first = FCommentSel ? FCommentSel->FFirstPara : nullptr;
  return first ? first->Paras() : nullptr;
}

int TQMVReportBand::SrcFirst() const {
  TQMVLogPara* first = FCommentSel ? FCommentSel->FFirstPara : nullptr;
  return first ? first->Index() : 0;
}

// A selection with no last paragraph counts as one paragraph. If it ends in another list than it
// starts in, the result is SrcFirst - 1, an empty range for loops that run up to it.
int TQMVReportBand::SrcLast() const {
  TQMVLogPara* last = FCommentSel ? (FCommentSel->FLastPara ? FCommentSel->FLastPara : FCommentSel->FFirstPara)
                                  : nullptr;
  return last && last->Paras() == SrcParas() ? last->Index() : SrcFirst() - 1;
}

void TQMVReportBandList::CreateReport() {
  for (TQMVReportBand* b : FItems)
    if (b->Enabled()) b->CreateReportLoop();
}

void TQMVReportBand::CreateReportLoop() {
  if (Unbound()) return;
  // BeginBand reads FRestart, so the flag is cleared only afterwards: a band entered again after a
  // restart does not rewind its dataset and goes on with the record that found no row.
  BeginBand();
  FRestart = false;
  FLoopCount = 0;
  FPageloops = 0;
  FPlaced = 0;
  while (!BandDone() && !FRestart) {
    if (FMode == arbmTableCell) {
      // A main band starts a new block for each record; the others write
      // into the block of the record being printed.
      if (FIsMainBand && FRptTable) FRptTable->SetLoopInit(false);
      PrepareCell();
    }
    CreateReport();
    ++FLoopCount;
    ++FPageloops;
  }
  CreateReportTableCells();
}

void TQMVReportBand::PrepareCell() {
  FCellDest = nullptr;
  TQMVLogPara* first = FCommentSel ? FCommentSel->FFirstPara : nullptr;
  if (FRptTable && first && first->Cell()) FCellDest = FRptTable->CopyCells(*first->Cell());
}

void TQMVReportBand::CreateReportSingle() {
  if (Unbound()) return;
  if (FMode == arbmTableCell) PrepareCell();
  CreateReport();
  CreateReportTableCells();
}

void TQMVReportBand::BeginBand() {
  FDestRow = nullptr;
  FDestRowIndex = -1;
  FLoopLines = 0;
  FReport->SetCurrBand(this, FReport->CurrBandDS());
  if (FMode == arbmTableRow && FSourceTable && FSrcRow) {
    FDestTable = FParas->AddTable();
    FDestTable->Assign(*FSourceTable, true);
    // CreateReportTableRow inserts a row per record from this index on, so the template's own row
    // is taken out first.
    if (!FFillTable && FSrcRow->Index() < FDestTable->Count()) FDestTable->DeleteRow(FSrcRow->Index());
  }
  if (FMode == arbmTableCell && FRptTable && !FRptTable->DestTable()) FRptTable->InitTable(*FParas->AddTable());
  if (FDataSet && !FRestart) FDataSet->First();
  FDone = false;
}

// FLoopLines counts printed records, so those refused by PrintThis do not use up FMaxRows. A band
// without a dataset prints once, because CreateReport sets FDone.
bool TQMVReportBand::BandDone() {
  if (FMaxRows > 0 && FLoopLines >= FMaxRows) FDone = true;
  if (FDone) return true;
  return FDataSet ? FDataSet->Eof() || FDataSet->IsEmpty() : false;
}

bool TQMVReportBand::PrintThis() {
  if (!FExpressionF) return true;
  const TXLSFormulaValue& v = FExpressionF->Evaluate();
  return !v.Empty && v.ValType == xfvtBoolean && v.vBool;
}

void TQMVReportBand::CreateReport() {
  bool print = false;
  // A band without a dataset prints its record even when the loop around it
  // ends here (no dataset to move).
  FReport->SetCurrBand(this, FDataSet);
  if (PrintThis()) {
    FReport->SetCurrBandDS(FDataSet);
    print = true;
    if (FReport->OnBeforePrintBand) FReport->OnBeforePrintBand(FReport, this, print);
    if (print) {
      ++FLoopLines;
      ++FTotalLines;
      if (!FDataSet && !FUserDataSets.empty()) {
        DoUserDataSets();
        FDataSet = FUserDataSets.front();
        FDataSet->First();
      }
      CreateReportHeaders();
      if (FMode == arbmNormal && FReport->PageBreaks()) {
        CheckPageBreak();
        FReport->SetCurrBand(this, FDataSet);
      }
      if (FMode != arbmTableRow) {
        TQMVLogParas* src = SrcParas();
        TQMVLogParas* dest = FMode == arbmTableCell ? FCellDest : FParas;
        if (src && dest) {
          int first = SrcFirst();
          const int last = SrcLast();
          // The first FHeaderParas paragraphs are cloned without filling in fields, on the first
          // pass only: with 2 of them in a band over 5 to 9, that pass clones 5 and 6, and each
          // printed record gives 7 to 9.
          if (FHeaderParas >= 1 && FLoopCount == 0) {
            for (int k = first; k < first + FHeaderParas && k < src->Count(); ++k)
              if (TQMVLogParaItem* item = src->Items(k)) item->Clone(dest);
          }
          first += FHeaderParas;
          CreateReportParas(*src, *dest, first, last);
          if (FReport->PageBreaks()) FReport->PageData().CurrHeight += Height();
        }
      } else {
        CreateReportTableRow();
      }
      for (TQMVReportAggregate* a : FReport->UsedAggs()) a->Clear();
      FReport->UsedAggs().clear();
      FReport->SetCurrBandDS(nullptr);
      for (auto& f : FAfterPrintF) {
        FReport->SetCurrBand(this, nullptr);
        f->Evaluate();
      }
      // CreateReportTableRow sets FDone when it finds no free row. Leaving here skips Next and the
      // child bands, so the same record is still current after the restart.
      if (FDone) return;
      if (FChilds->Count() > 0) FChilds->CreateReport();
    }
  }
  if (!FDataSet) FDone = true;
  if (print && FReport->OnAfterPrintBand) FReport->OnAfterPrintBand(FReport, this);
  if (FDataSet && !FRestart) FDataSet->Next();
}

void TQMVReportBand::CreateReportHeaders() {
  for (int i = 0; i < FHeaders->Count(); ++i) {
    TQMVReportBand* h = FHeaders->Items(i);
    if (!h->FConditionF) continue;
    h->FConditionF->Evaluate();
    if (!h->FConditionF->ResChanged()) continue;
    if (h->FPending) {
      for (int j = i + 1; j < FHeaders->Count(); ++j) {
        TQMVReportBand* later = FHeaders->Items(j);
        if (TQMVReportBand* p = later->FPending) {
          // Cleared before printing, so that the later header finds no footer left to print when
          // its own condition has changed too.
          later->FPending = nullptr;
          p->CreateReport();
        }
      }
      TQMVReportBand* p = h->FPending;
      h->FPending = nullptr;
      p->CreateReport();
    }
    // Footers pair with headers in reverse order: with 3 footers, header 0 takes footer 2 and
    // header 2 takes footer 0.
    if (i < FFooters->Count()) h->FPending = FFooters->Items(FFooters->Count() - 1 - i);
    h->CreateReport();
    FReport->SetCurrBand(this, FDataSet);
  }
}

// Measures the template paragraphs, not the filled text, in points: 40 pixels give 30.
double TQMVReportBand::Height() const {
  TQMVLogParas* src = SrcParas();
  if (!src) return 0;
  double pix = 0;
  for (int k = SrcFirst(); k <= SrcLast() && k < src->Count(); ++k)
    if (k >= 0) pix += src->Items(k)->PixHeight();
  // The template is laid out on a 96 pixels-per-inch surface (PaginateTemplate).
  return pix / 96.0 * 72.0;
}

double TQMVReportBand::HangingSpace() const {
  TQMVLogParas* src = SrcParas();
  const int last = SrcLast();
  if (!src || last < 0 || last >= src->Count() || !src->IsPara(last)) return 0;
  return std::max(0.0, src->GetParas(last)->Rows().ParaData().GetSpaceAfter());
}

void TQMVReportBand::CheckPageBreak() {
  TQMVReportData& page = FReport->PageData();
  // With FMaxPageloops at 10 the break comes before the eleventh record; 0 sets no limit.
  const bool forced = FMaxPageloops >= 1 && FMaxPageloops <= FPageloops;
  // Page footers follow the band on its page (their own space after hangs,
  // ClientHeight); without them the band may be the page's last.
  const double hang = FReport->PageFooters().Count() > 0 ? 0 : HangingSpace();
  if (!forced && Height() - hang + page.CurrHeight <= FReport->ClientHeight()) return;
  // Cleared before the footers so that the full page does not make them break again, and after
  // them so that their height is not counted on the next page.
  page.CurrHeight = 0;
  if (FReport->PageFooters().Count() > 0) FReport->PrintList(FReport->PageFootersList());
  page.CurrHeight = 0;
  TQMVLogPara* last = FParas->Count() > 0 ? FParas->Last() : nullptr;
  if (!last) last = FParas->AppendPara();
  const int cols = FReport->ColumnCount();
  // With 3 columns, two column breaks are followed by a page break that returns to column 0.
  if (cols > 1 && page.CurrCol < cols - 1) {
    last->AppendBreak(acrbtColumn);
    ++page.CurrCol;
  } else {
    page.CurrCol = 0;
    last->AppendBreak(acrbtPageBreak);
    ++page.CurrPage;
  }
  if (FReport->PageHeaders().Count() > 0) FReport->PrintList(FReport->PageHeadersList());
  FPageloops = 0;
}

void TQMVReportBand::ExecuteBand(const TXLSUserFuncData& AData, bool ALoop) {
  // A band that runs itself, directly or through others, would never end.
  if (FExecDepth >= TQMVReport::kMaxExecuteDepth) {
    FReport->Errors().Warning(FName, FReport->FmlaManager().CurrFormula(), 3523);
    return;
  }
  // The destructor restores the arguments and the depth even when an exception leaves the band, so
  // a nested run hands the outer one its own arguments back.
  struct TDepth {
    TQMVReportBand& B;
    TXLSUserFuncData Saved;
    explicit TDepth(TQMVReportBand& AB) : B(AB) {
      Saved.Assign(B.FParameters);
      ++B.FExecDepth;
    }
    ~TDepth() {
      --B.FExecDepth;
      B.FParameters.Assign(Saved);
    }
  } depth(*this);
  FParameters.Assign(AData);
  TQMVReportBand* root = RootBand();
  TQMVReport::TPageGuard page(*FReport, root->FOwnData.get());
  if (ALoop) CreateReportLoop();
  else CreateReportSingle();
}

void TQMVReportBand::DoUserDataSets() {
  if (!FReport->OnUserDataSet) return;
  for (TQMVDataSet* d : FUserDataSets) {
    d->Edit();
    FReport->OnUserDataSet(FReport, this, d);
    if (d->State() == dsEdit || d->State() == dsInsert) d->Post();
  }
}

// With no row placed in this pass, a new copy of the table would be just as full and restarts
// would never end, hence the exception. The flag on the parents stops their loops before they move
// to another record.
void TQMVReportBand::SetRestart() {
  if (FPlaced == 0)
    throw EQMVError("The table of band \"" + ToUtf8(FName) + "\" has no free row for the next record");
  for (TQMVReportBand* b = this; b; b = b->FParent) b->FRestart = true;
  FReport->SetRestart();
}

}  // namespace qmv
