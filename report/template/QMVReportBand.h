#pragma once
// The bands of a report template: a commented range of the template with its
// parameters, and the lists that hold the bands in their places.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/data/QMVDataSet.h"
#include "report/formula/QMVReportFormula.h"
#include "report/template/QMVReportField.h"
#include "report/template/QMVReportKeywords.h"

namespace qmv {

class TQMVCharRun;
class TQMVCHPX;
class TQMVFieldSelectionImpl;
class TQMVLogDocEditor;
class TQMVLogPara;
class TQMVLogParas;
class TQMVTable;
class TQMVTableRow;
class TQMVReport;
class TQMVReportBand;
class TQMVReportTable;
class TQMVRootData;

// A page record: what page breaks have written so far.
struct TQMVReportData {
  double CurrHeight = 0;  // points on the current page (counted with page breaks on)
  int CurrPage = 1;       // 1-based
  int CurrCol = 0;        // 0-based text column on the page
  void Clear() { *this = {}; }
};

// A list of bands; owning or not as made. A list with a parent holds the
// parent's children or group bands.
class TQMVReportBandList {
 public:
  TQMVReportBandList(TQMVReport* AReport, TQMVReportBand* AParent, bool AOwnsBands)
      : FReport(AReport), FParent(AParent), FOwns(AOwnsBands) {}
  ~TQMVReportBandList();
  TQMVReportBandList(const TQMVReportBandList&) = delete;
  TQMVReportBandList& operator=(const TQMVReportBandList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVReportBand* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TQMVReportBand* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  TQMVReport* Report() const { return FReport; }
  TQMVReportBand* Parent() const { return FParent; }
  void SetParent(TQMVReportBand* AParent) { FParent = AParent; }
  // Takes the band over when the list owns its bands; the band's parent
  // becomes the list's.
  void Add(TQMVReportBand* ABand);
  void AddMain(TQMVReportBand* ABand);
  // The first band of that name ignoring case; with ASearchChilds each
  // band's children (recursively) right after the band.
  TQMVReportBand* Find(const UString& AName, bool ASearchChilds) const;
  void Clear();
  // Prints each enabled band by its loop.
  void CreateReport();

 private:
  TQMVReport* FReport;
  TQMVReportBand* FParent;
  bool FOwns;
  std::vector<TQMVReportBand*> FItems;
};

class TQMVReportBand {
 public:
  TQMVReportBand(TQMVReport* AReport, TQMVLogParas* AParas, TQMVFieldSelectionImpl* ACommentSel);
  ~TQMVReportBand();
  TQMVReportBand(const TQMVReportBand&) = delete;
  TQMVReportBand& operator=(const TQMVReportBand&) = delete;

  TQMVReport* Report() const { return FReport; }
  const UString& Name() const { return FName; }
  void SetName(UString AName) { FName = std::move(AName); }
  const UString& ParentName() const { return FParentName; }
  void SetParentName(UString AName) { FParentName = std::move(AName); }
  TQMVReportBandType Type_() const { return FType; }
  // A sub-pages band gets a page record of its own.
  void SetType(TQMVReportBandType AType);
  TQMVReportBandMode Mode() const { return FMode; }
  void SetMode(TQMVReportBandMode AMode) { FMode = AMode; }
  TQMVDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TQMVDataSet* ADataSet) { FDataSet = ADataSet; }
  TQMVReportBand* Parent() const { return FParent; }
  bool IsMainBand() const { return FIsMainBand; }
  int Level() const { return FLevel; }
  TQMVLogParas* Paras() const { return FParas; }
  void SetParas(TQMVLogParas* AParas) { FParas = AParas; }
  // A sub-pages band's own paragraph list over ADoc (emptied when it has one).
  void AddParas(TQMVLogDocEditor& ADoc);
  TQMVLogParas* OwnParas() const { return FOwnParas.get(); }
  TQMVFieldSelectionImpl* CommentSel() const { return FCommentSel; }
  // A text-box band: the identifier of the shape whose text it covers.
  const UString& TextboxId() const { return FTextboxId; }
  void SetTextboxId(UString AId) { FTextboxId = std::move(AId); }
  // Points its template items take in the laid-out template.
  double Height() const;
  // Points of space after the band's last paragraph: at the foot of a page
  // it hangs below the text area, as the layout sets it, and need not fit.
  double HangingSpace() const;
  // A text-box band prints only into the copy of its box a formula bound it to.
  bool Unbound() const { return FMode == arbmTextBox && !FParas; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool A) { FEnabled = A; }
  bool FillTable() const { return FFillTable; }
  void SetFillTable(bool A) { FFillTable = A; }
  bool Multipage() const { return FMultipage; }
  void SetMultipage(bool A) { FMultipage = A; }
  bool TreeItem() const { return FTreeItem; }
  void SetTreeItem(bool A) { FTreeItem = A; }
  int32_t MaxRows() const { return FMaxRows; }
  void SetMaxRows(int32_t A) { FMaxRows = A; }
  int32_t HeaderParas() const { return FHeaderParas; }
  void SetHeaderParas(int32_t A) { FHeaderParas = A; }
  int32_t MaxPageLoops() const { return FMaxPageloops; }
  void SetMaxPageLoops(int32_t A) { FMaxPageloops = A; }
  // Compiled at the end of the load (null for an empty text).
  TQMVReportFormula* ExpressionFormula() const { return FExpressionF.get(); }
  TQMVReportFormula* ConditionFormula() const { return FConditionF.get(); }
  std::vector<std::unique_ptr<TQMVReportFormula>>& AfterPrintFormulas() { return FAfterPrintF; }
  // Prints in the current loop.
  int CurrLine() const { return FLoopLines; }
  void SetCurrLine(int A) { FLoopLines = A; }
  // The formula texts (compiled by the report's formula context).
  const UString& Expression() const { return FExpression; }
  void SetExpression(UString A) { FExpression = std::move(A); }
  const UString& Condition() const { return FCondition; }
  void SetCondition(UString A) { FCondition = std::move(A); }
  std::vector<UString>& AfterPrint() { return FAfterPrint; }
  const std::vector<UString>& AfterPrint() const { return FAfterPrint; }
  std::vector<uint32_t>& Colors() { return FColors; }
  UString ColorsStr() const;
  std::vector<TQMVDataSet*>& UserDataSets() { return FUserDataSets; }
  const std::vector<TQMVDataSet*>& UserDataSets() const { return FUserDataSets; }
  TQMVTable* SourceTable() const { return FSourceTable; }
  void SetSourceTable(TQMVTable* A) { FSourceTable = A; }
  // Table-cell bands: the report table of their template table.
  TQMVReportTable* RptTable() const { return FRptTable; }
  void SetRptTable(TQMVReportTable* A) { FRptTable = A; }
  TQMVTableRow* SrcRow() const { return FSrcRow; }
  void SetSrcRow(TQMVTableRow* A) { FSrcRow = A; }

  TQMVReportBandList& Childs() { return *FChilds; }
  TQMVReportBandList& Headers() { return *FHeaders; }
  TQMVReportBandList& Footers() { return *FFooters; }
  const TQMVReportBandList& Childs() const { return *FChilds; }
  const TQMVReportBandList& Headers() const { return *FHeaders; }
  const TQMVReportBandList& Footers() const { return *FFooters; }

  // The band's fields in template order (owned).
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TQMVReportField* Fields(int AIndex) const { return FFields.at(static_cast<size_t>(AIndex)).get(); }
  TQMVReportField* AddField(std::unique_ptr<TQMVReportField> AField) {
    FFields.push_back(std::move(AField));
    return FFields.back().get();
  }

  // The band without parent above this one.
  TQMVReportBand* RootBand();

  // --- running (report/run) ---
  // Prints the band once per record of its dataset (once without one).
  void CreateReportLoop();
  void CreateReportSingle();
  // One print: one record.
  void CreateReport();
  // Runs the band from EXECUTEBAND(LOOP) with the call's arguments.
  void ExecuteBand(const TXLSUserFuncData& AData, bool ALoop);
  // The arguments of the EXECUTEBAND call running the band (last first).
  const TXLSUserFuncData& Parameters() const { return FParameters; }
  int TotalLines() const { return FTotalLines; }
  TQMVReportBand* Pending() const { return FPending; }
  void SetPending(TQMVReportBand* A) { FPending = A; }
  // The band's field made from this template run, null when none.
  TQMVReportField* FindField(const TQMVCharRun* ARun);
  // Values of the band's fields as printed.
  UString FieldAsString(TQMVReportField& AField);
  int FieldAsInteger(TQMVReportField& AField);
  void UpdateAggregate(TQMVReportField& AField);
  // The band's template: the paragraph list and the items it covers.
  TQMVLogParas* SrcParas() const;
  int SrcFirst() const;
  int SrcLast() const;

 private:
  friend class TQMVReportBandList;
  friend class TQMVReport;
  TQMVReport* FReport;
  UString FName, FParentName;
  TQMVReportBandType FType = arbtDataSet;
  TQMVReportBandMode FMode = arbmNormal;
  TQMVDataSet* FDataSet = nullptr;
  TQMVReportBand* FParent = nullptr;
  bool FIsMainBand = false;
  TQMVLogParas* FParas;
  TQMVFieldSelectionImpl* FCommentSel;
  UString FTextboxId;
  bool FEnabled = true, FFillTable = false, FMultipage = false, FTreeItem = false;
  int FLevel = 0;
  int32_t FMaxRows = 0, FHeaderParas = 0, FMaxPageloops = 0;
  UString FExpression, FCondition;
  std::vector<UString> FAfterPrint;
  std::vector<uint32_t> FColors;
  std::vector<TQMVDataSet*> FUserDataSets;
  TQMVTable* FSourceTable = nullptr;
  TQMVTableRow* FSrcRow = nullptr;
  TQMVReportTable* FRptTable = nullptr;
  TQMVLogParas* FCellDest = nullptr;
  std::unique_ptr<TQMVReportBandList> FChilds, FHeaders, FFooters;
  std::vector<std::unique_ptr<TQMVReportField>> FFields;
  std::unique_ptr<TQMVReportFormula> FExpressionF, FConditionF;
  std::vector<std::unique_ptr<TQMVReportFormula>> FAfterPrintF;
  int FLoopLines = 0;

  // Run state.
  void BeginBand();
  bool BandDone();
  bool PrintThis();
  void CreateReportHeaders();
  void CheckPageBreak();
  // A table-cell band's cell of the current record's block.
  void PrepareCell();
  void DoUserDataSets();
  void SetRestart();
  void RotateColors();
  void CreateReportParas(TQMVLogParas& ASrc, TQMVLogParas& ADest, int AFirst, int ALast);
  void CreateReportTable(const TQMVTable& ASrc, TQMVTable& ADest);
  void CreateReportTableRow();
  void CreateReportTableCells();
  // A picture from the field's binary value: floating in APara when the
  // field is anchored to a paragraph, else inline at its end.
  void CreateReportGraphic(TQMVReportField& AField, TQMVLogPara& APara, bool ARight);
  void CreateReportBarcode(TQMVReportField& AField, TQMVLogPara& APara);
  // The field's picture of the report's image list; false when there is none
  // (the caller writes "<<Image>>").
  bool CreateImageFromList(TQMVLogPara& APara, TQMVReportField& AField);
  void WriteFieldText(TQMVLogPara*& APara, TQMVCharRun& ARun, TQMVReportField& AField, const TQMVCHPX* ACHPX);
  TQMVCharRun* NextCharRun(TQMVCharRun* ARun, const TQMVCHPX*& ACHPX);
  void CreateReportTextCRLF(TQMVLogPara*& APara, const TQMVCHPX* ACHPX, const UString& AText,
                            const TQMVRootData* ASrcRoot);

  TXLSUserFuncData FParameters;
  int FTotalLines = 0, FLoopCount = 0, FPageloops = 0;
  bool FDone = false, FRestart = false;
  size_t FColorIndex = 0;
  TQMVReportBand* FPending = nullptr;
  TQMVTableRow* FDestRow = nullptr;
  TQMVTable* FDestTable = nullptr;
  int FDestRowIndex = -1;
  int FFirstCell = 0, FLastCell = -1;  // a row band's cells in its template row
  int FPlaced = 0;                     // rows a fill-table band filled in this loop
  int FExecDepth = 0;
  std::unordered_map<const TQMVCharRun*, TQMVReportField*> FFieldOfRun;
  // Sub-pages bands: their own page record.
  std::unique_ptr<TQMVReportData> FOwnData;
  std::unique_ptr<TQMVLogParas> FOwnParas;
};

}  // namespace qmv
