#pragma once
// The spreadsheet flavour of the package container: where each part of a
// SpreadsheetML package lives (workbook, sheets, shared strings, styles,
// theme, drawings, charts, comments, tables, pivot tables, external links,
// printer settings, media, document properties), which relationship reaches
// it and which content type it gets. It parses nothing: reads give the
// part's data, creates give the item for the caller to fill.
#include <memory>

#include "platform/text/QMVStringList.h"
#include "package/OPCContainer.h"

namespace qmv {

class TOPC_XLSX : public TOPCContainer {
 public:
  TOPC_XLSX();
  ~TOPC_XLSX() override;

  void Clear();
  // Base OpenRead, then the workbook: raises "Can not find workbook in OPC"
  // or "More than one workbook in OPC"; the calculation chain counts as read.
  void OpenRead(TStream& aStream, bool aUseAlternateZip = true) override;
  // Restarts the printer-settings numbering only.
  void OpenWrite(TStream& aStream, bool aUseAlternateZip = true) override;
  void Close() override;
  // Raises "OPC Workbook is not open." without a workbook.
  void CheckWorkbookOpen() const;

  // Parts created for writing; each returns the item (owned by the tree).
  // A part whose target its parent already has is that part again.
  TOPCItem* CreateWorkbook();  // raises "OPC workbook is open" when one is set
  TOPCItem* CreateSheet(int aIndex);
  TOPCItem* CreateChartSheet(int aIndex);
  TOPCItem* CreateSST();
  TOPCItem* CreateStyles();
  TOPCItem* CreateConnections();
  TOPCItem* AddTheme(TStream& aStream, int aIndex);
  TOPCItem* CreateXLink(int aIndex);
  TOPCItem* CreateXLinkPath(TOPCItem* aItem, const UString& aPath);
  TOPCItem* CreatePivotCacheDefinition(TOPCItem* aParent, int aIndex);
  TOPCItem* CreatePivotCacheRecords(TOPCItem* aDefinition, int aIndex);
  TOPCItem* CreatePivotTable();
  TOPCItem* CreateTable(TOPCItem* aSheet);
  TOPCItem* CreateQueryTable(TOPCItem* aTable);
  TOPCItem* CreateComment(TOPCItem* aSheet, int aIndex);
  TOPCItem* CreateDrawing(TOPCItem* aSheet, int aIndex);
  TOPCItem* CreateVmlDrawing(TOPCItem* aSheet, int aIndex);
  TOPCItem* CreateImage(int aIndex, const UString& aExt);
  TOPCItem* CreateChart();
  TOPCItem* CreateChartStyle(TOPCItem* aChart);
  TOPCItem* CreateChartColors(TOPCItem* aChart);
  TOPCItem* CreateHyperlink(TOPCItem* aItem, const UString& aUrl);
  // Writes the data as a new printer-settings part of AItem; its relationship id.
  UString WritePrinterSettings(TOPCItem* aItem, TStream& aStream);
  TOPCItem* AddDocPropsApp(TStream& aStream);
  TOPCItem* AddDocPropsCore(TStream& aStream);

  // Parts read: the part's data in a memory stream at 0 (owned by the
  // caller), or nullptr where the table of the format says "none".
  std::unique_ptr<TStream> ReadWorkbook();
  std::unique_ptr<TStream> ReadDocPropsApp();
  std::unique_ptr<TStream> ReadDocPropsCore();
  std::unique_ptr<TStream> ReadStyles();
  std::unique_ptr<TStream> ReadSST();
  std::unique_ptr<TStream> ReadConnections();
  std::unique_ptr<TStream> ReadTheme();
  std::unique_ptr<TStream> ReadXLink(const UString& aId);
  std::unique_ptr<TStream> ReadPivotCacheDefinition(const UString& aId);
  std::unique_ptr<TStream> ReadPivotCacheRecords(const UString& aDefinitionId, const UString& aRecordsId);
  std::unique_ptr<TStream> ReadPivotTable(const UString& aId);
  std::unique_ptr<TStream> ReadVmlDrawing(const UString& aId);
  std::unique_ptr<TStream> ReadPrinterSettings(const UString& aId);
  std::unique_ptr<TStream> ReadComments(const UString& aSheetId);
  std::unique_ptr<TStream> ReadChart(const UString& aId);
  std::unique_ptr<TStream> ReadChartStyle(TOPCItem* aChart, const UString& aId);
  std::unique_ptr<TStream> ReadChartColors(TOPCItem* aChart, const UString& aId);
  std::unique_ptr<TStream> ReadDrawingMedia(const UString& aId, UString& aTarget);
  std::unique_ptr<TStream> ReadQueryTable();
  std::unique_ptr<TStream> ReadAny(TOPCItem* aItem);

  // Open-and-keep: the part's data, the item stays open as the current one
  // for the parts below it until its close operation.
  std::unique_ptr<TStream> OpenAndReadSheet(const UString& aId);
  std::unique_ptr<TStream> OpenAndReadChartSheet(const UString& aId);
  void CloseSheet();
  std::unique_ptr<TStream> OpenAndReadDrawing(const UString& aId);
  void CloseDrawing();
  std::unique_ptr<TStream> ReadTable(const UString& aId);
  void CloseTable();
  // The chart item, open for reading; the caller closes it.
  TOPCItem* FindAndOpenChart(const UString& aId);

  // Lookups that open nothing.
  TOPCItem* FindSheet(int aIndex) const;
  TOPCItem* FindSheetBin(int aIndex) const;
  void FindSheetItemTarget(const UString& aSheetId, const UString& aId, UString& aTarget) const;
  UString FindDrawingId(TOPCItem* aItem) const;
  UString FindVmlDrawingId(TOPCItem* aItem) const;
  UString FindPrinterSettingsId(TOPCItem* aItem) const;
  UString FindPictureId(TOPCItem* aItem, int aIndex) const;
  UString FindTableId(TOPCItem* aItem, const UString& aTarget) const;
  bool SheetIsChartSheet(const UString& aId) const;
  // Append the relationship ids of the current drawing's images or of the
  // current sheet's pivot tables; true when the list then holds a line.
  bool GetDrawingImages(TStringList& aList) const;
  bool GetSheetPivotTables(TStringList& aList) const;

  TOPCItem* Workbook() const { return FWorkbook; }
  TOPCItem* CurrSheet() const { return FCurrSheet; }
  TOPCItem* CurrDrawing() const { return FCurrDrawing; }
  TOPCItem* CurrTable() const { return FCurrTable; }

  TOPCItemList FResultList;
  TOPCItem* FWorkbook = nullptr;     // not owned (the tree owns items)
  TOPCItem* FCurrSheet = nullptr;
  TOPCItem* FCurrDrawing = nullptr;
  TOPCItem* FCurrTable = nullptr;
  int32_t FPrinterSettingsCount = 0;
  int32_t FChartCount = 0;
  int32_t FTableCount = 0;
  int32_t FQueryTableCount = 0;
  int32_t FPivotTableCount = 0;

 private:
  // The workbook, sheet, drawing or table a part hangs below; raises when it
  // is not there (a missing owner is a caller's error, never a crash).
  TOPCItem* NeedWorkbook() const;
  TOPCItem* Need(TOPCItem* aItem, const char16_t* aWhat) const;
  TOPCItem* CreatePart(TOPCItem* aOwner, const char16_t* aType, const UString& aTarget, const UString& aContentType);
  TOPCItem* AddPart(TOPCItem* aOwner, const UString& aType, const UString& aTarget, const UString& aContentType,
                    TStream& aStream);
  std::unique_ptr<TStream> ReadItem(TOPCItem* aItem);
  std::unique_ptr<TStream> ReadByType(TOPCItem* aOwner, const char16_t* aType);
  // By id below AOwner; raises AMissing (with the id for "%s") when absent,
  // or returns nullptr when AMissing is null.
  std::unique_ptr<TStream> ReadById(TOPCItem* aOwner, const char16_t* aType, const UString& aId,
                                    const char16_t* aMissing);
  UString SingleId(TOPCItem* aItem, const char16_t* aType) const;
  // Opens the part below AOwner and keeps it as ACurrent; raises AMissing.
  std::unique_ptr<TStream> OpenKeep(TOPCItem* aOwner, const char16_t* aType, const UString& aId,
                                    const char16_t* aMissing, TOPCItem*& aCurrent);
  void CloseKept(TOPCItem*& aCurrent, const char16_t* aWhat);
};

}  // namespace qmv
