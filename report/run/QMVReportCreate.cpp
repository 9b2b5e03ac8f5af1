// Creating the report: every band list printed in its order over the
// output, repeated while a full table asks for another pass, then the
// template's headers and footers, the page counts and a repaired structure.
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "report/QMVReport.h"

namespace qmv {

namespace {

// Band heights are measured on a 96 pixels-per-inch surface.
constexpr int kMeasurePPI = 96;

}  // namespace

void TQMVReport::PaginateTemplate() {
  if (FTemplatePaginated) return;
  FTemplatePaginated = true;
  TQMVLogDocEditor* doc = FTemplate->Editor();
  if (!doc || !doc->SEP()) return;
  TQMVGDIWin gdi(kMeasurePPI);
  TQMVPaginatorDoc pag(doc, &gdi, nullptr);
  pag.Paginate(doc, doc->SEP()->GetClientWidth(), false);
}

double TQMVReport::ClientHeight() {
  TQMVLogDocEditor* doc = FDOCX->Editor();
  double h = doc && doc->SEP() ? doc->SEP()->GetClientHeight() : 0;
  if (FPgFtrBands->Count() > 0) {
    for (int k = 0; k < FPgFtrBands->Count(); ++k) h -= FPgFtrBands->Items(k)->Height();
    // The last footer's space after hangs below the text area.
    h += FPgFtrBands->Last()->HangingSpace();
  }
  return h;
}

int TQMVReport::ColumnCount() const {
  TQMVLogDocEditor* doc = FDOCX->Editor();
  const int n = doc && doc->SEP() ? doc->SEP()->GetCols().Count() : 0;
  return n < 1 ? 1 : n;
}

void TQMVReport::CreateReport() {
  if (Errors().ErrorCount() > 0) throw EQMVError("Can not create report, there are errors");
  TQMVLogDocEditor* doc = FDOCX->Editor();
  TQMVLogDocEditor* tdoc = FTemplate->Editor();
  if (!doc || !tdoc) throw EQMVError("No document assigned");
  // Whatever a dataset, a handler or a formula raises, the output's update
  // bracket closes and the report is back between bands: it loads and runs again.
  struct TGuard {
    TQMVReport& R;
    TQMVLogDocEditor& D;
    TGuard(TQMVReport& AR, TQMVLogDocEditor& AD) : R(AR), D(AD) { D.BeginUpdate(); }
    ~TGuard() {
      R.FDataStack.assign(1, &R.FData);
      R.SetCurrBand(nullptr, nullptr);
      R.FCurrPara = nullptr;
      R.FUsedAggs.clear();
      R.FFmlaManager->SetCurrFormula(UString());
      D.EndUpdate();
    }
  } guard(*this, *doc);

  PageData().CurrPage = 1;
  if (FDataSet && !FDataSet->Active()) FDataSet->Open();
  if (FOptPageBreaks) PaginateTemplate();
  doc->AssignProps(*tdoc);
  FRestart = true;
  while (FRestart) {
    FRestart = false;
    for (TQMVReportBandList* list : {FSubPages.get(), FRptHdrBands.get(), FPgHdrBands.get()})
      if (list->Count() > 0) list->CreateReport();
    FMainBands->CreateReport();
    for (int k = 0; k < FMainBands->Count(); ++k) {
      TQMVReportBandList& headers = FMainBands->Items(k)->Headers();
      for (int h = headers.Count() - 1; h >= 0; --h)
        if (TQMVReportBand* footer = headers.Items(h)->Pending()) {
          headers.Items(h)->SetPending(nullptr);
          footer->CreateReport();
        }
    }
    if (FPgFtrBands->Count() > 0) FPgFtrBands->CreateReport();
    // Each sub-pages band's pages go before the report, in template order,
    // ending in a page break; its list is emptied so a later pass or call
    // does not bring the same pages again.
    int at = 0;
    for (int k = 0; k < FSubPages->Count(); ++k) {
      TQMVLogParas* own = FSubPages->Items(k)->OwnParas();
      if (!own || own->Count() == 0) continue;
      TQMVLogPara* last = own->IsPara(own->Count() - 1) ? own->GetParas(own->Count() - 1) : own->AppendPara();
      last->AppendBreak(acrbtPageBreak);
      const int before = doc->Paras().Count();
      for (int i = 0; i < own->Count(); ++i) own->Items(i)->Clone(&doc->Paras());
      for (int i = 0; before + i < doc->Paras().Count(); ++i) doc->Paras().Move(before + i, at++);
      own->ClearItems();
      FCurrPara = nullptr;  // it may have been one of them
    }
  }
  if (tdoc->Headers() && doc->Headers()) doc->Headers()->Assign(*tdoc->Headers());
  if (tdoc->Footers() && doc->Footers()) doc->Footers()->Assign(*tdoc->Footers());

  const UString pages = IntToStr(PageData().CurrPage);
  for (TQMVCharRun* run : FFmlaManager->PostProcess()) {
    UString text = run->RawText();
    for (size_t at = text.find(u"%%pages%%"); at != UString::npos; at = text.find(u"%%pages%%", at + pages.size()))
      text.replace(at, 9, pages);
    run->SetRawText(text);
  }
  FFmlaManager->PostProcess().clear();
  doc->Paras().Validate();
}

}  // namespace qmv
