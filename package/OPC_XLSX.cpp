/*
 * Gives parts of a spreadsheet package their place, relationship type and content type, and
 * creates or reads them through the container base class. Parts form a tree: workbook below the
 * root, sheets below the workbook, drawings and tables below a sheet, charts and images below a
 * drawing. The pointers to the workbook and the current sheet, drawing and table mark where a
 * caller is in that tree, so an owner has to be created or opened before the parts that hang from
 * it. Creation returns an item for the caller to fill, while reading looks an item up by type or
 * id and returns its data as a stream. Ids are relationship ids and have a meaning only below
 * their owner.
 */
#include "package/OPC_XLSX.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "package/OPC_DOCX.h"

namespace qmv {

namespace {

// The trailing dot matters: the creators append the rest, so adding "styles+xml" completes the
// content type of the styles part.
const UString kSheetML = u"application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Takes short names such as "styles". Types that already begin with http bypass it in CreatePart,
// ReadByType and ReadById.
UString Rel(const char16_t* aShortName) { return OPCRelType(aShortName); }

// The relationship types of the 2011 chart style parts.
constexpr const char16_t* kRelChartStyle = u"http://schemas.microsoft.com/office/2011/relationships/chartStyle";
constexpr const char16_t* kRelChartColors = u"http://schemas.microsoft.com/office/2011/relationships/chartColorStyle";

}  // namespace

TOPC_XLSX::TOPC_XLSX() {
  // The defaults of a spreadsheet package, by extension.
  FContentTypes->AddDefault(u"rels", u"application/vnd.openxmlformats-package.relationships+xml");
  FContentTypes->AddDefault(u"xml", u"application/xml");
  // VML drawings, printer settings and images are created with an empty content type, so the
  // default of their extension has to describe them. An extension handed to CreateImage should
  // therefore be registered here: jpeg is, jpg is not.
  FContentTypes->AddDefault(u"vml", u"application/vnd.openxmlformats-officedocument.vmlDrawing");
  FContentTypes->AddDefault(u"bin", u"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings");
  FContentTypes->AddDefault(u"jpeg", u"image/jpeg");
  FContentTypes->AddDefault(u"png", u"image/png");
  FContentTypes->AddDefault(u"wmf", u"image/x-wmf");
  FContentTypes->AddDefault(u"emf", u"image/x-emf");
  FAutoCheckout = true;
  FXmlns = kOPCRelsNS;
}

TOPC_XLSX::~TOPC_XLSX() = default;

// The pointers borrow items from the tree that the base class clears, so they are reset with it
// and cannot outlive their items.
void TOPC_XLSX::Clear() {
  TOPCContainer::Clear();
  FResultList.Clear();
  FWorkbook = FCurrSheet = FCurrDrawing = FCurrTable = nullptr;
}

void TOPC_XLSX::OpenRead(TStream& aStream, bool aUseAlternateZip) {
  // The items of an earlier package go with its tree.
  FWorkbook = FCurrSheet = FCurrDrawing = FCurrTable = nullptr;
  FResultList.Clear();
  TOPCContainer::OpenRead(aStream, aUseAlternateZip);
  FRoot->FindByType(Rel(u"officeDocument"), FResultList, true);
  if (FResultList.Count() == 0) throw EQMVError(u"Can not find workbook in OPC");
  if (FResultList.Count() > 1) throw EQMVError(u"More than one workbook in OPC");
  // As for documents: a workbook outside the package is never followed.
  TOPCItem* wb = FResultList.GetItems(0);
  // The resolved target is what gets checked. "xl/workbook.xml" passes, while an empty target, one
  // starting with ".." and one with a colon, as in a drive letter or a URI scheme, raise. The
  // message shows the target as the package spells it.
  const UString target = wb->AbsoluteTarget();
  if (wb->FTargetMode == otmExternal || target.empty() || target.starts_with(u"..") ||
      target.find(u':') != UString::npos)
    throw EQMVError(Format(u"Workbook target \"%s\" lies outside the package", {wb->GetTarget()}));
  // Set only after the checks, so a package that fails them leaves the workbook null and the calls
  // that need one raise.
  FWorkbook = wb;
  // The calculation chain is rebuilt by whoever writes the workbook, never copied on.
  if (FWorkbook->FindByType(Rel(u"calcChain"), FResultList, true)) FResultList.GetItems(0)->Checkout();
}

void TOPC_XLSX::OpenWrite(TStream& aStream, bool aUseAlternateZip) {
  TOPCContainer::OpenWrite(aStream, aUseAlternateZip);
  FPrinterSettingsCount = 0;
}

// CreateWorkbook refuses to run while FWorkbook is set, so dropping it here lets the same object
// go on to write another package.
void TOPC_XLSX::Close() {
  TOPCContainer::Close();
  FWorkbook = nullptr;
}

void TOPC_XLSX::CheckWorkbookOpen() const {
  if (!FWorkbook) throw EQMVError(u"OPC Workbook is not open.");
}

TOPCItem* TOPC_XLSX::NeedWorkbook() const {
  CheckWorkbookOpen();
  return FWorkbook;
}

// Hands a non-null item straight back, so the check can stand inside an argument list. aWhat only
// fills the message: "Sheet" gives "OPC Sheet is not open."
TOPCItem* TOPC_XLSX::Need(TOPCItem* aItem, const char16_t* aWhat) const {
  if (!aItem) throw EQMVError(Format(u"OPC %s is not open.", {UString(aWhat)}));
  return aItem;
}

// aType is either a short name or a full type. "styles" is expanded by Rel and the chart style
// constants are used as they are; "hyperlink" passes the quick test on h but not the one on http,
// so it is expanded too. When the owner already has the target, the type and content type
// arguments are not looked at.
TOPCItem* TOPC_XLSX::CreatePart(TOPCItem* aOwner, const char16_t* aType, const UString& aTarget,
                                const UString& aContentType) {
  if (TOPCItem* had = aOwner->FindByTarget(aTarget)) return had;
  return ItemCreate(aOwner, aType[0] == u'h' && UStringView(aType).starts_with(u"http") ? UString(aType) : Rel(aType),
                    aTarget, aContentType);
}

// Stores a finished part in one go, where CreatePart leaves an item for the caller to fill. aType
// must be the full relationship type, since nothing expands it here. For a target the owner
// already has, aStream is not read and the first data stays.
TOPCItem* TOPC_XLSX::AddPart(TOPCItem* aOwner, const UString& aType, const UString& aTarget,
                             const UString& aContentType, TStream& aStream) {
  if (TOPCItem* had = aOwner->FindByTarget(aTarget)) return had;
  TOPCItem* item = aOwner->AddNew(aType, aTarget);
  // ItemCreate is not involved on this path, so the content type has to be registered here, under
  // the absolute target.
  FContentTypes->AddOverride(item->AbsoluteTarget(), aContentType);
  FZIP->Write(item->AbsolutePath(), item->FName, aStream);
  return item;
}

// The other parts' targets are relative to their owner: with the workbook in xl, "styles.xml"
// means xl/styles.xml, and from a sheet in xl/worksheets "../tables/table1.xml" means
// xl/tables/table1.xml.
TOPCItem* TOPC_XLSX::CreateWorkbook() {
  if (FWorkbook) throw EQMVError(u"OPC workbook is open");
  FWorkbook = CreatePart(FRoot.get(), u"officeDocument", u"xl/workbook.xml", kSheetML + u"sheet.main+xml");
  return FWorkbook;
}

// The result becomes the current sheet, which CreatePivotTable uses as its owner. Asking again for
// an index that exists returns that sheet and makes it current once more, which is a way to go
// back to it.
TOPCItem* TOPC_XLSX::CreateSheet(int aIndex) {
  return FCurrSheet = CreatePart(NeedWorkbook(), u"worksheet", Format(u"worksheets/sheet%d.xml", {aIndex}),
                                 kSheetML + u"worksheet+xml");
}

// Shares FCurrSheet with worksheets. The separate folder lets sheet1.xml exist once as a worksheet
// and once as a chart sheet.
TOPCItem* TOPC_XLSX::CreateChartSheet(int aIndex) {
  return FCurrSheet = CreatePart(NeedWorkbook(), u"chartsheet", Format(u"chartsheets/sheet%d.xml", {aIndex}),
                                 kSheetML + u"Chartsheet+xml");
}

// The target has no number, so a second call returns the first part. Styles and connections behave
// the same way.
TOPCItem* TOPC_XLSX::CreateSST() {
  return CreatePart(NeedWorkbook(), u"sharedStrings", u"sharedStrings.xml", kSheetML + u"sharedStrings+xml");
}

TOPCItem* TOPC_XLSX::CreateStyles() {
  return CreatePart(NeedWorkbook(), u"styles", u"styles.xml", kSheetML + u"styles+xml");
}

TOPCItem* TOPC_XLSX::CreateConnections() {
  return CreatePart(NeedWorkbook(), u"connections", u"connections.xml", kSheetML + u"connections+xml");
}

// The theme is written whole from aStream, so there is nothing left for the caller to fill.
TOPCItem* TOPC_XLSX::AddTheme(TStream& aStream, int aIndex) {
  return AddPart(NeedWorkbook(), Rel(u"theme"), Format(u"theme/theme%d.xml", {aIndex}),
                 u"application/vnd.openxmlformats-officedocument.theme+xml", aStream);
}

TOPCItem* TOPC_XLSX::CreateXLink(int aIndex) {
  return CreatePart(NeedWorkbook(), u"externalLink", Format(u"externalLinks/externalLink%d.xml", {aIndex}),
                    kSheetML + u"externalLink+xml");
}

// Records the path as an external relationship of the link part. It goes straight to
// ItemCreateExternal, without CreatePart's search for an existing target.
TOPCItem* TOPC_XLSX::CreateXLinkPath(TOPCItem* aItem, const UString& aPath) {
  return ItemCreateExternal(Need(aItem, u"Item"), Rel(u"externalLinkPath"), aPath);
}

// A null parent means the workbook, from which index 1 resolves to
// xl/pivotCache/pivotCacheDefinition1.xml.
TOPCItem* TOPC_XLSX::CreatePivotCacheDefinition(TOPCItem* aParent, int aIndex) {
  return CreatePart(aParent ? aParent : NeedWorkbook(), u"pivotCacheDefinition",
                    Format(u"pivotCache/pivotCacheDefinition%d.xml", {aIndex}), kSheetML + u"pivotCacheDefinition+xml");
}

// The target has no folder because the records lie beside their definition.
TOPCItem* TOPC_XLSX::CreatePivotCacheRecords(TOPCItem* aDefinition, int aIndex) {
  return CreatePart(Need(aDefinition, u"pivotCacheDefinition"), u"pivotCacheRecords",
                    Format(u"pivotCacheRecords%d.xml", {aIndex}), kSheetML + u"pivotCacheRecords+xml");
}

// The sheet is checked before the counter moves, so a call that raises uses up no number. The
// first pivot table gets number 1.
TOPCItem* TOPC_XLSX::CreatePivotTable() {
  TOPCItem* sheet = Need(FCurrSheet, u"Sheet");
  ++FPivotTableCount;
  return CreatePart(sheet, u"pivotTable", Format(u"../pivotTables/pivotTable%d.xml", {FPivotTableCount}),
                    kSheetML + u"pivotTable+xml");
}

// Tables are numbered across sheets: after two tables on one sheet, the first on the next sheet is
// table3.xml. The new table does not become FCurrTable; only ReadTable sets that.
TOPCItem* TOPC_XLSX::CreateTable(TOPCItem* aSheet) {
  TOPCItem* sheet = Need(aSheet, u"Sheet");
  ++FTableCount;
  return CreatePart(sheet, u"table", Format(u"../tables/table%d.xml", {FTableCount}), kSheetML + u"table+xml");
}

TOPCItem* TOPC_XLSX::CreateQueryTable(TOPCItem* aTable) {
  TOPCItem* table = Need(aTable, u"Table");
  ++FQueryTableCount;
  return CreatePart(table, u"queryTable", Format(u"../queryTables/queryTable%d.xml", {FQueryTableCount}),
                    kSheetML + u"queryTable+xml");
}

// Comments lie directly in xl, not in a folder of their own, so index 1 resolves to
// xl/comments1.xml. The caller chooses the number.
TOPCItem* TOPC_XLSX::CreateComment(TOPCItem* aSheet, int aIndex) {
  return CreatePart(Need(aSheet, u"Sheet"), u"comments", Format(u"../comments%d.xml", {aIndex}),
                    kSheetML + u"comments+xml");
}

// Makes the drawing current. CreateImage and CreateChart hang their parts from it, so this call
// has to come before them.
TOPCItem* TOPC_XLSX::CreateDrawing(TOPCItem* aSheet, int aIndex) {
  return FCurrDrawing = CreatePart(Need(aSheet, u"Sheet"), u"drawing", Format(u"../drawings/drawing%d.xml", {aIndex}),
                                   u"application/vnd.openxmlformats-officedocument.drawing+xml");
}

// FindPictureId searches for this same target, so the two format strings must stay alike. The
// current drawing is left as it was.
TOPCItem* TOPC_XLSX::CreateVmlDrawing(TOPCItem* aSheet, int aIndex) {
  return CreatePart(Need(aSheet, u"Sheet"), u"vmlDrawing", Format(u"../drawings/vmlDrawing%d.vml", {aIndex}), UString());
}

// aExt comes without its dot: index 2 with "png" gives ../media/image2.png. The same index and
// extension below the same drawing return the existing item, so a picture used twice there is one
// part.
TOPCItem* TOPC_XLSX::CreateImage(int aIndex, const UString& aExt) {
  return CreatePart(Need(FCurrDrawing, u"Drawing"), u"image", Format(u"../media/image%d.%s", {aIndex, aExt}), UString());
}

TOPCItem* TOPC_XLSX::CreateChart() {
  TOPCItem* drawing = Need(FCurrDrawing, u"Drawing");
  ++FChartCount;
  return CreatePart(drawing, u"chart", Format(u"../charts/chart%d.xml", {FChartCount}),
                    u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
}

// Numbered by the latest chart, not by aChart, so it must be called after that chart's CreateChart
// and before the next one. With FChartCount at 4 the target is style4.xml, beside the chart.
TOPCItem* TOPC_XLSX::CreateChartStyle(TOPCItem* aChart) {
  return CreatePart(Need(aChart, u"Chart"), kRelChartStyle, Format(u"style%d.xml", {FChartCount}),
                    u"application/vnd.ms-office.chartstyle+xml");
}

// Follows the same numbering rule as CreateChartStyle, so a chart, its style and its colors share
// one number.
TOPCItem* TOPC_XLSX::CreateChartColors(TOPCItem* aChart) {
  return CreatePart(Need(aChart, u"Chart"), kRelChartColors, Format(u"colors%d.xml", {FChartCount}),
                    u"application/vnd.ms-office.chartcolorstyle+xml");
}

TOPCItem* TOPC_XLSX::CreateHyperlink(TOPCItem* aItem, const UString& aUrl) {
  return ItemCreateExternal(Need(aItem, u"Item"), Rel(u"hyperlink"), aUrl);
}

// Creates, fills and closes the part in one call, so the caller has only the returned id to store.
// The owner is checked before the counter moves, and the first part is printerSettings1.bin.
UString TOPC_XLSX::WritePrinterSettings(TOPCItem* aItem, TStream& aStream) {
  TOPCItem* owner = Need(aItem, u"Item");
  ++FPrinterSettingsCount;
  TOPCItem* item = CreatePart(owner, u"printerSettings",
                              Format(u"../printerSettings/printerSettings%d.bin", {FPrinterSettingsCount}), UString());
  ItemWrite(item, aStream);
  const UString id = item->GetId();
  ItemClose(item);
  return id;
}

TOPCItem* TOPC_XLSX::AddDocPropsApp(TStream& aStream) {
  return AddPart(FRoot.get(), Rel(u"extended-properties"), u"docProps/app.xml",
                 u"application/vnd.openxmlformats-officedocument.extended-properties+xml", aStream);
}

TOPCItem* TOPC_XLSX::AddDocPropsCore(TStream& aStream) {
  // The core properties type is a full one, defined apart from the office document types, so it is
  // passed without Rel.
  return AddPart(FRoot.get(), kOPCRelTypeCoreProps, u"docProps/core.xml",
                 u"application/vnd.openxmlformats-package.core-properties+xml", aStream);
}

// ---- reading ----

std::unique_ptr<TStream> TOPC_XLSX::ReadItem(TOPCItem* aItem) {
  // Inflated into memory: the XML readers need a stream that knows its size.
  std::unique_ptr<TStream> s = ItemReadStream(aItem);
  // The data is in memory by now, so the item can be closed before the caller has read anything.
  ItemClose(aItem);
  return s;
}

// A null owner and a missing part both give nullptr, so callers can ask for optional parts without
// checking for a workbook first.
std::unique_ptr<TStream> TOPC_XLSX::ReadByType(TOPCItem* aOwner, const char16_t* aType) {
  if (!aOwner) return nullptr;
  TOPCItem* item = ItemOpenRead(aOwner, UStringView(aType).starts_with(u"http") ? UString(aType) : Rel(aType));
  return item ? ReadItem(item) : nullptr;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadById(TOPCItem* aOwner, const char16_t* aType, const UString& aId,
                                             const char16_t* aMissing) {
  const UString type = UStringView(aType).starts_with(u"http") ? UString(aType) : Rel(aType);
  // A null owner takes the same way as an unknown id: it raises or returns nullptr depending on
  // aMissing.
  TOPCItem* item = aOwner ? ItemOpenRead(aOwner, type, aId) : nullptr;
  if (!item) {
    if (!aMissing) return nullptr;
    throw EQMVError(Format(aMissing, {aId}));
  }
  return ReadItem(item);
}

// Looks the workbook up again from the root and replaces FWorkbook, even with null. The item is
// closed after reading but stays in the tree, so it still serves as the owner for the reads that
// follow.
std::unique_ptr<TStream> TOPC_XLSX::ReadWorkbook() {
  TOPCItem* item = ItemOpenRead(FRoot.get(), Rel(u"officeDocument"));
  FWorkbook = item;
  return item ? ReadItem(item) : nullptr;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadDocPropsApp() { return ReadByType(FRoot.get(), u"extended-properties"); }

std::unique_ptr<TStream> TOPC_XLSX::ReadDocPropsCore() { return ReadByType(FRoot.get(), kOPCRelTypeCoreProps); }

// Found by type alone, because a workbook has one such part. No styles part and no workbook both
// give nullptr; shared strings, connections and theme work alike.
std::unique_ptr<TStream> TOPC_XLSX::ReadStyles() { return ReadByType(FWorkbook, u"styles"); }

std::unique_ptr<TStream> TOPC_XLSX::ReadSST() { return ReadByType(FWorkbook, u"sharedStrings"); }

std::unique_ptr<TStream> TOPC_XLSX::ReadConnections() { return ReadByType(FWorkbook, u"connections"); }

std::unique_ptr<TStream> TOPC_XLSX::ReadTheme() { return ReadByType(FWorkbook, u"theme"); }

std::unique_ptr<TStream> TOPC_XLSX::ReadXLink(const UString& aId) {
  return ReadById(NeedWorkbook(), u"externalLink", aId, u"Can not find ExternalLink in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadPivotCacheDefinition(const UString& aId) {
  return ReadById(NeedWorkbook(), u"pivotCacheDefinition", aId, u"Can not find pivotCacheDefintion %s in OPC");
}

// Two steps, because aRecordsId is unique only among the definition's own relationships. The
// definition is opened just to find its item and closed again without its data being read.
std::unique_ptr<TStream> TOPC_XLSX::ReadPivotCacheRecords(const UString& aDefinitionId, const UString& aRecordsId) {
  TOPCItem* def = ItemOpenRead(NeedWorkbook(), Rel(u"pivotCacheDefinition"), aDefinitionId);
  if (!def) throw EQMVError(Format(u"Can not find pivotCacheDefintion %s in OPC", {aDefinitionId}));
  ItemClose(def);
  return ReadById(def, u"pivotCacheRecords", aRecordsId, u"Can not find pivotCacheRecords %s in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadPivotTable(const UString& aId) {
  // Opened here and not through ReadById because the item itself is still needed after its data
  // has been read.
  TOPCItem* item = ItemOpenRead(Need(FCurrSheet, u"Sheet"), Rel(u"pivotTable"), aId);
  if (!item) throw EQMVError(Format(u"Can not find pivotTable %s in OPC", {aId}));
  std::unique_ptr<TStream> s = ReadItem(item);
  item->CheckoutAll();  // its cache and records are the pivot table's business
  return s;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadVmlDrawing(const UString& aId) {
  return ReadById(Need(FCurrSheet, u"Sheet"), u"vmlDrawing", aId, u"Can not find VmlDrawing %s in OPC");
}

// An unknown id gives nullptr, since a sheet can do without printer settings, but having no
// current sheet still raises.
std::unique_ptr<TStream> TOPC_XLSX::ReadPrinterSettings(const UString& aId) {
  return ReadById(Need(FCurrSheet, u"Sheet"), u"printerSettings", aId, nullptr);
}

// Works from the sheet's id and leaves the current sheet alone, so it can be called while another
// sheet is open. An unknown sheet and a sheet without comments both give nullptr.
std::unique_ptr<TStream> TOPC_XLSX::ReadComments(const UString& aSheetId) {
  TOPCItem* sheet = ItemOpenRead(NeedWorkbook(), Rel(u"worksheet"), aSheetId);
  if (!sheet) return nullptr;
  ItemClose(sheet);
  return ReadByType(sheet, u"comments");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChart(const UString& aId) {
  return ReadById(Need(FCurrDrawing, u"Drawing"), u"chart", aId, u"Can not find Chart in OPC");
}

// Needs the chart's item, which ReadChart does not hand out; FindAndOpenChart does.
std::unique_ptr<TStream> TOPC_XLSX::ReadChartStyle(TOPCItem* aChart, const UString& aId) {
  return ReadById(Need(aChart, u"Chart"), kRelChartStyle, aId, u"Can not find chart style %s in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChartColors(TOPCItem* aChart, const UString& aId) {
  return ReadById(Need(aChart, u"Chart"), kRelChartColors, aId, u"Can not find chart colors %s in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadDrawingMedia(const UString& aId, UString& aTarget) {
  // Cleared before anything can raise, so a failed call leaves no target from an earlier image
  // behind.
  aTarget.clear();
  TOPCItem* item = ItemOpenRead(Need(FCurrDrawing, u"Drawing"), Rel(u"image"), aId);
  if (!item) throw EQMVError(u"Can not find Image in OPC");
  aTarget = item->GetTarget();
  return ReadItem(item);
}

std::unique_ptr<TStream> TOPC_XLSX::ReadQueryTable() {
  TOPCItem* table = Need(FCurrTable, u"Table");
  return ReadById(table, u"queryTable", table->GetId(), nullptr);
}

// For an item found without being opened, for example by FindSheetBin. Setting the state here
// takes the place of ItemOpenRead.
std::unique_ptr<TStream> TOPC_XLSX::ReadAny(TOPCItem* aItem) {
  Need(aItem, u"Item")->FState = opcsRead;
  return ReadItem(aItem);
}

// aCurrent refers to one of the current pointers and changes only once the part is found, so a
// failed call keeps the earlier one. The item is left open, in contrast to ReadItem.
std::unique_ptr<TStream> TOPC_XLSX::OpenKeep(TOPCItem* aOwner, const char16_t* aType, const UString& aId,
                                             const char16_t* aMissing, TOPCItem*& aCurrent) {
  TOPCItem* item = ItemOpenRead(aOwner, Rel(aType), aId);
  if (!item) throw EQMVError(aMissing);
  aCurrent = item;
  return ItemReadStream(item);
}

// Closing twice raises, because the pointer is null after the first time.
void TOPC_XLSX::CloseKept(TOPCItem*& aCurrent, const char16_t* aWhat) {
  ItemClose(Need(aCurrent, aWhat));
  aCurrent = nullptr;
}

std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadSheet(const UString& aId) {
  return OpenKeep(NeedWorkbook(), u"worksheet", aId, u"Can not find worksheet in OPC", FCurrSheet);
}

// Uses the same current pointer as a worksheet, so CloseSheet ends either kind. Close one sheet
// before opening the next, or the pointer to the first is overwritten while its item is still
// open.
std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadChartSheet(const UString& aId) {
  return OpenKeep(NeedWorkbook(), u"chartsheet", aId, u"Can not find worksheet in OPC", FCurrSheet);
}

void TOPC_XLSX::CloseSheet() { CloseKept(FCurrSheet, u"Sheet"); }

// Needs an open sheet. ReadChart, ReadDrawingMedia and FindAndOpenChart then search below this
// drawing until CloseDrawing.
std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadDrawing(const UString& aId) {
  return OpenKeep(Need(FCurrSheet, u"Sheet"), u"drawing", aId, u"Can not find Drawing in OPC", FCurrDrawing);
}

void TOPC_XLSX::CloseDrawing() { CloseKept(FCurrDrawing, u"Drawing"); }

// Unlike the other Read methods this one leaves its part open as the current table, so it has to
// be paired with CloseTable.
std::unique_ptr<TStream> TOPC_XLSX::ReadTable(const UString& aId) {
  return OpenKeep(Need(FCurrSheet, u"Sheet"), u"table", aId, u"Can not find Table in OPC", FCurrTable);
}

void TOPC_XLSX::CloseTable() { CloseKept(FCurrTable, u"Table"); }

TOPCItem* TOPC_XLSX::FindAndOpenChart(const UString& aId) {
  TOPCItem* item = ItemOpenRead(Need(FCurrDrawing, u"Drawing"), Rel(u"chart"), aId);
  if (!item) throw EQMVError(u"Can not find Chart in OPC");
  return item;
}

// ---- lookups ----

TOPCItem* TOPC_XLSX::FindSheet(int aIndex) const {
  // aIndex is the number in the file name, not the sheet's position in the workbook. A sheet
  // stored under another name is not found and gives nullptr, as does having no workbook.
  return FWorkbook ? FWorkbook->FindByTarget(Format(u"worksheets/sheet%d.xml", {aIndex})) : nullptr;
}

TOPCItem* TOPC_XLSX::FindSheetBin(int aIndex) const {
  return FWorkbook ? FWorkbook->FindByTarget(Format(u"worksheets/sheet%d.bin", {aIndex})) : nullptr;
}

// aSheetId is looked up below the workbook and aId below that sheet. A missing workbook or sheet
// raises here, where the id lookups that follow return an empty string.
void TOPC_XLSX::FindSheetItemTarget(const UString& aSheetId, const UString& aId, UString& aTarget) const {
  TOPCItem* sheet = NeedWorkbook()->Find(aSheetId);
  if (!sheet) throw EQMVError(u"Can not find worksheet in OPC");
  aTarget = sheet->FindTarget(aId);
}

// Searches by type alone, so it suits parts a sheet has one of. The empty string stands for a null
// item as well as for no such child.
UString TOPC_XLSX::SingleId(TOPCItem* aItem, const char16_t* aType) const {
  TOPCItem* child = aItem ? aItem->FindByType(Rel(aType)) : nullptr;
  return child ? child->GetId() : UString();
}

UString TOPC_XLSX::FindDrawingId(TOPCItem* aItem) const { return SingleId(aItem, u"drawing"); }

UString TOPC_XLSX::FindVmlDrawingId(TOPCItem* aItem) const { return SingleId(aItem, u"vmlDrawing"); }

UString TOPC_XLSX::FindPrinterSettingsId(TOPCItem* aItem) const { return SingleId(aItem, u"printerSettings"); }

UString TOPC_XLSX::FindPictureId(TOPCItem* aItem, int aIndex) const {
  return FindTableId(aItem, Format(u"../drawings/vmlDrawing%d.vml", {aIndex}));
}

// Matches on the target only and checks no type, which is why FindPictureId can use it for VML
// drawings.
UString TOPC_XLSX::FindTableId(TOPCItem* aItem, const UString& aTarget) const {
  TOPCItem* child = aItem ? aItem->FindByTarget(aTarget) : nullptr;
  return child ? child->GetId() : UString();
}

// An unknown id or no workbook also gives false, so false alone does not prove that the id is a
// worksheet.
bool TOPC_XLSX::SheetIsChartSheet(const UString& aId) const {
  TOPCItem* item = FWorkbook ? FWorkbook->Find(aId) : nullptr;
  return item && item->FType == Rel(u"chartsheet");
}

bool TOPC_XLSX::GetDrawingImages(TStringList& aList) const {
  if (FCurrDrawing)
    for (int i = 0; i < FCurrDrawing->Count(); ++i)
      if (FCurrDrawing->GetItems(i)->FType == Rel(u"image")) aList.Add(FCurrDrawing->GetItems(i)->GetId());
  // Counts lines that were in the list before the call too, so pass an empty list to learn whether
  // this drawing has images.
  return aList.Count() > 0;
}

bool TOPC_XLSX::GetSheetPivotTables(TStringList& aList) const {
  if (FCurrSheet)
    for (int i = 0; i < FCurrSheet->Count(); ++i)
      if (FCurrSheet->GetItems(i)->FType == Rel(u"pivotTable")) aList.Add(FCurrSheet->GetItems(i)->GetId());
  return aList.Count() > 0;
}

}  // namespace qmv
