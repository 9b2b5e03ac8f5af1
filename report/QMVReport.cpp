/*
 * Sets up a report, loads its template and finds its datasets by name. Both load functions end in
 * LoadFromStream, which clears the report, reads the stream as DOCX and has CreateTemplate analyse
 * it. Clear drops what the earlier template and output left but keeps the master dataset and the
 * page-break option, so these can be set before loading.
 */
#include "report/QMVReport.h"

#include "component/QMVFileFormats.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace qmv {

TQMVReport::TQMVReport()
    : FDOCX(std::make_unique<TWordloom>()),
      FTemplate(std::make_unique<TWordloom>()),
      FMainBands(std::make_unique<TQMVReportBandList>(this, nullptr, false)),
      FSubPages(std::make_unique<TQMVReportBandList>(this, nullptr, false)),
      FSubReports(std::make_unique<TQMVReportBandList>(this, nullptr, false)),
      FRptHdrBands(std::make_unique<TQMVReportBandList>(this, nullptr, false)),
      FPgHdrBands(std::make_unique<TQMVReportBandList>(this, nullptr, false)),
      FPgFtrBands(std::make_unique<TQMVReportBandList>(this, nullptr, false)),
      FBands(std::make_unique<TQMVReportBandList>(this, nullptr, true)),
      FFmlaManager(std::make_unique<TQMVReportFmlaManager>(FDOCX->Errors())) {
  FFmlaManager->Evaluator().OnUserFunction = [this](const UString& AName, TXLSUserFuncData& AData) {
    FmlaUserFunction(AName, AData);
  };
}

TQMVReport::~TQMVReport() { Clear(); }

void TQMVReport::Clear() {
  for (auto* list : {FMainBands.get(), FSubPages.get(), FSubReports.get(), FRptHdrBands.get(), FPgHdrBands.get(),
                     FPgFtrBands.get()})
    list->Clear();
  FBands->Clear();
  FUserDataSets.clear();
  // The entries reach into template tables, so the report data is unset before the entries are
  // destroyed and before FTemplate is cleared.
  for (auto& t : FRptTables) t->SrcTable()->SetReportData(nullptr);
  FRptTables.clear();
  FFieldCount = 0;
  FUnknownSymbols.clear();
  FUsedAggs.clear();
  FCurrBand = nullptr;
  FCurrBandDS = nullptr;
  FCurrPara = nullptr;
  FData.Clear();
  // The stack goes back to the report's own record and is not left empty, since PageData reads its
  // last entry.
  FDataStack.assign(1, &FData);
  FRestart = false;
  FTemplatePaginated = false;
  FBookmarkId = 0;
  FFmlaManager->Clear();
  FDOCX->Clear();
  FTemplate->Clear();
}

void TQMVReport::LoadFromFile(const UString& AFilename) {
  TFileStream s(ToUtf8(AFilename), TFileMode::fmOpenRead);
  LoadFromStream(s);
}

void TQMVReport::LoadFromStream(TStream& AStream) {
  Clear();
  FTemplate->LoadFromStream(AStream, aftDOCX);
  CreateTemplate();
}

TQMVMemDataSet* TQMVReport::FindUserDataSet(const UString& AName) const {
  const UString name = LowerCase(AName);
  for (const auto& d : FUserDataSets)
    if (LowerCase(d->Name()) == name) return d.get();
  return nullptr;
}

namespace {

TQMVDataSet* FindIn(TQMVDataSet* ADataSet, const UString& ALower, int ADepth) {
  // Searches depth first, so the first match wins. The depth bound ends the recursion should
  // details lead back to a dataset above them.
  if (!ADataSet || ADepth > 64) return nullptr;
  if (LowerCase(ADataSet->Name()) == ALower) return ADataSet;
  for (int k = 0; k < ADataSet->DetailCount(); ++k)
    if (TQMVDataSet* d = FindIn(ADataSet->Details(k), ALower, ADepth + 1)) return d;
  return nullptr;
}

}  // namespace

TQMVDataSet* TQMVReport::FindDataSet(const UString& AName) const {
  TQMVDataSet* d = FindIn(FDataSet, LowerCase(AName), 0);
  // Only details are opened here; the master comes back as the host left it, open or closed.
  if (d && d != FDataSet && !d->Active()) d->Open();
  return d;
}

}  // namespace qmv
