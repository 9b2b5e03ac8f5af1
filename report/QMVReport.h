#pragma once
// The report component: a template document and an output document, each a
// document component of its own, the template's bands and the datasets they
// read. This half loads a template and analyses it; problems are numbered
// warnings and errors in the output document's error manager.

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "component/QMVWordloom.h"
#include "report/formula/QMVReportFormula.h"
#include "platform/data/QMVMemDataSet.h"
#include "report/template/QMVReportBand.h"
#include "report/template/QMVReportParams.h"
#include "report/template/QMVReportTable.h"

namespace qmv {

class TQMVComment;
class TQMVGraphicRotate;
class TQMVCharRun;
class TQMVCHPX;
class TQMVLogPara;
class TQMVLogParas;
class TQMVParameterList;
class TQMVTable;
class TQMVTableCell;
class TStream;

// The pictures image-index fields show, standing for a platform image list:
// each entry the bytes of a picture file (BMP, PNG, JPEG, ...).
struct TQMVImageList {
  std::vector<std::string> Images;
  int Count() const { return static_cast<int>(Images.size()); }
};

class TQMVReport {
 public:
  // Templates come from strangers: beyond these the load stops with an EQMVError.
  static constexpr int kMaxBands = 10000;
  static constexpr int kMaxParameterLines = 1000;
  static constexpr int kMaxFields = 100000;
  // EXECUTEBAND running the band it is called from, directly or through
  // others, stops at this depth with warning 3523.
  static constexpr int kMaxExecuteDepth = 32;

  TQMVReport();
  ~TQMVReport();
  TQMVReport(const TQMVReport&) = delete;
  TQMVReport& operator=(const TQMVReport&) = delete;

  // The master dataset (not owned); its details are found by name too.
  TQMVDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TQMVDataSet* ADataSet) { FDataSet = ADataSet; }
  bool PageBreaks() const { return FOptPageBreaks; }
  void SetPageBreaks(bool A) { FOptPageBreaks = A; }
  // Source of image-index fields (not owned; null: they print "<<Image>>").
  TQMVImageList* ImageList() const { return FImageList; }
  void SetImageList(TQMVImageList* AList) { FImageList = AList; }
  // How the template's numbers are read (invariant unless the host sets a user's).
  TQMVFormatSettings& FormatSettings() { return FSettings; }

  TWordloom& DOCX() { return *FDOCX; }
  TWordloom& Template() { return *FTemplate; }
  TQMVErrorManager& Errors() const { return FDOCX->Errors(); }
  const TQMVReportBandList& Bands() const { return *FBands; }
  const TQMVReportBandList& MainBands() const { return *FMainBands; }
  const TQMVReportBandList& SubPages() const { return *FSubPages; }
  const TQMVReportBandList& SubReports() const { return *FSubReports; }
  const TQMVReportBandList& ReportHeaders() const { return *FRptHdrBands; }
  const TQMVReportBandList& PageHeaders() const { return *FPgHdrBands; }
  const TQMVReportBandList& PageFooters() const { return *FPgFtrBands; }
  int UserDataSetCount() const { return static_cast<int>(FUserDataSets.size()); }
  TQMVMemDataSet* UserDataSets(int AIndex) const { return FUserDataSets.at(static_cast<size_t>(AIndex)).get(); }
  TQMVMemDataSet* FindUserDataSet(const UString& AName) const;

  // Names and functions the formula engine and the report do not know are
  // offered here first; a handler that sets a result silences warning 3516.
  TUserFunctionEvent OnUserFunction;
  TQMVReportFmlaManager& FmlaManager() { return *FFmlaManager; }
  // The band being printed and its dataset (null between bands), the page
  // record's page: what the report functions read.
  TQMVReportBand* CurrBand() const { return FCurrBand; }
  void SetCurrBand(TQMVReportBand* ABand, TQMVDataSet* ADataSet) {
    FCurrBand = ABand;
    FCurrBandDS = ADataSet;
  }
  TQMVDataSet* CurrBandDS() const { return FCurrBandDS; }
  void SetCurrBandDS(TQMVDataSet* ADataSet) { FCurrBandDS = ADataSet; }
  TQMVLogPara* CurrPara() const { return FCurrPara; }
  void SetCurrPara(TQMVLogPara* APara) { FCurrPara = APara; }
  int CurrPage() const { return PageData().CurrPage; }
  // The current page record (the top of the record stack).
  TQMVReportData& PageData() const { return *FDataStack.back(); }
  // Makes ARecord current for its lifetime (nothing for null).
  class TPageGuard {
   public:
    TPageGuard(TQMVReport& AReport, TQMVReportData* ARecord) : FReport(AReport), FPushed(ARecord != nullptr) {
      if (FPushed) FReport.FDataStack.push_back(ARecord);
    }
    ~TPageGuard() {
      if (FPushed) FReport.FDataStack.pop_back();
    }
    TPageGuard(const TPageGuard&) = delete;
    TPageGuard& operator=(const TPageGuard&) = delete;

   private:
    TQMVReport& FReport;
    bool FPushed;
  };

  // Band events; ASender is the report. A print handler may clear APrint.
  std::function<void(TQMVReport* ASender, TQMVReportBand* ABand, bool& APrint)> OnBeforePrintBand;
  std::function<void(TQMVReport* ASender, TQMVReportBand* ABand)> OnAfterPrintBand;
  std::function<void(TQMVReport* ASender, TQMVReportBand* ABand, TQMVDataSet* ADataSet)> OnUserDataSet;

  // Fills the output from the template; a second call appends. Raises
  // "Can not create report, there are errors" when the template has errors.
  void CreateReport();
  void PrintList(TQMVReportBandList& AList) { AList.CreateReport(); }
  TQMVReportBandList& PageFootersList() { return *FPgFtrBands; }
  TQMVReportBandList& PageHeadersList() { return *FPgHdrBands; }
  // Points a page holds for bands: the output's client height less the page footers.
  double ClientHeight();
  // Text columns of the output's section (1 without columns).
  int ColumnCount() const;
  // A band asks for another pass over the report.
  void SetRestart() { FRestart = true; }
  // Aggregates read since the last band print (not owned; one may appear more than once).
  std::vector<TQMVReportAggregate*>& UsedAggs() { return FUsedAggs; }
  // The field's formatting formulas evaluated into ACHPX.
  void CalculateFormats(TQMVReportField& AField, TQMVCHPX& ACHPX);
  // The formula engine's question for a name or function it does not know.
  void FmlaUserFunction(const UString& AName, TXLSUserFuncData& AData);

  void Clear();
  void LoadFromFile(const UString& AFilename);
  // Clear, read the stream as DOCX into the template, analyse it.
  void LoadFromStream(TStream& AStream);

  // The master dataset or one of its details (recursively) whose name equals
  // AName ignoring case, opened when found; null when none.
  TQMVDataSet* FindDataSet(const UString& AName) const;

 private:
  void CreateTemplate();
  void DoTemplateBand(TQMVReportBand* ABand, const TStringList& ALines);
  void DoBandExtent(TQMVReportBand* ABand);
  void DoBandHierarchy();
  void DoBandParent(TQMVReportBand* ABand);
  // Field collection over template paragraphs, tables and runs (indexes 0-based, both ends included).
  void DoTemplateParas(TQMVLogParas& AParas, int AFirst, int ALast, TQMVReportBand* ABand, TQMVTableCell* ACell);
  void DoTemplateTable(TQMVTable& ATable, TQMVReportBand* ABand);
  // The floating text boxes of a paragraph: picture and barcode placeholders.
  void DoTemplateGraphics(TQMVLogPara& APara, TQMVReportBand* ABand);
  void DoTemplateCharRuns(TQMVLogPara& APara, int AFirst, int ALast, TQMVReportBand* ABand, TQMVTableCell* ACell);
  TQMVReportField* AddFieldRef(const UString& AText, TQMVCharRun* ARun, TQMVLogPara& APara,
                               const TQMVParameterList& ASwitches, TQMVReportBand* ABand);
  // The dataset a field reference names (null when none), its dataset part
  // and its field part without the aggregate; 3510 for more than three parts.
  TQMVDataSet* ResolveRef(const UString& AText, TQMVReportBand* ABand, UString& ADsPart, UString& AFieldPart);
  // A text box whose first line is "-picture" or "-barcode": a placeholder
  // field from its parameter lines, the box left out of the output.
  void DoTemplateTextBox(TQMVLogPara* APara, TQMVCharRun* ARun, TQMVGraphicRotate& AShape, TQMVReportBand* ABand);
  TQMVReportField* AddMissingField(TQMVCharRun* ARun, TQMVDataSet* ADataSet, const UString& AFieldName,
                                   TQMVReportBand* ABand);
  void AssignParams(TQMVReportField& AField, const TQMVParameterList& ASwitches);
  void DoRowBandCells();
  void DoInitiate();

  void CompileFormulas();
  void Unknown(const UString& AName);
  // The value of a name; the parts that name nothing are added to AUnknown.
  bool NameValue(const UString& AName, TXLSUserFuncData& AData, std::vector<UString>& AUnknown);

  int FFieldCount = 0;
  std::unordered_set<UString> FUnknownSymbols;
  std::vector<TQMVReportAggregate*> FUsedAggs;
  TQMVReportBand* FCurrBand = nullptr;
  TQMVDataSet* FCurrBandDS = nullptr;
  TQMVLogPara* FCurrPara = nullptr;
  TQMVReportData FData;
  std::vector<TQMVReportData*> FDataStack{&FData};
  bool FRestart = false;
  bool FTemplatePaginated = false;
  int FBookmarkId = 0;
  void PaginateTemplate();

  std::unique_ptr<TWordloom> FDOCX, FTemplate;
  std::unique_ptr<TQMVReportBandList> FMainBands, FSubPages, FSubReports, FRptHdrBands, FPgHdrBands, FPgFtrBands,
      FBands;
  std::vector<std::unique_ptr<TQMVMemDataSet>> FUserDataSets;
  // Template tables that hold table-cell bands.
  std::vector<std::unique_ptr<TQMVReportTable>> FRptTables;
  TQMVDataSet* FDataSet = nullptr;
  TQMVImageList* FImageList = nullptr;
  bool FOptPageBreaks = false;
  TQMVFormatSettings FSettings = TQMVFormatSettings::Invariant();
  // Over the output's error manager: made after, freed before the output.
  std::unique_ptr<TQMVReportFmlaManager> FFmlaManager;
};

}  // namespace qmv
