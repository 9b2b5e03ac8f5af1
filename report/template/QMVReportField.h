#pragma once
// The places of a band where data goes in: a dataset field, a formula, a
// band parameter or a picture from a binary field, with the template run it
// replaces and its switches.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/barcode/QMVBarcode.h"
#include "foundation/graphics/QMVGraphics.h"
#include "formula/XLSFormatMask.h"
#include "platform/data/QMVDataSet.h"
#include "report/formula/QMVReportFormula.h"
#include "report/template/QMVReportKeywords.h"

namespace qmv {

class TQMVCharRun;
class TQMVGraphicBMPCanvas;
class TQMVLogPara;
class TQMVTableCell;

enum TQMVReportFieldType : uint8_t {
  arftUnknown, arftDatabase, arftFormula, arftGraphic, arftBarcode, arftParameter, arftCell
};

class TQMVReportField {
 public:
  TQMVReportField(TQMVReportFieldType AType, TQMVCharRun* ACharRun) : FType(AType), FCharRun(ACharRun) {}

  TQMVReportFieldType Type_() const { return FType; }
  TQMVCharRun* CharRun() const { return FCharRun; }
  TQMVTableCell* Cell() const { return FCell; }
  void SetCell(TQMVTableCell* ACell) { FCell = ACell; }
  const UString& Name() const { return FName; }
  void SetName(UString A) { FName = std::move(A); }
  const UString& Mask() const { return FMask; }
  void SetMask(UString A) {
    FMask = std::move(A);
    FMaskObj.reset();
  }
  // The compiled mask; null without one or for a mask the engine refuses.
  TExcelMask* MaskObj();
  const UString& Hyperlink() const { return FHyperlink; }
  void SetHyperlink(UString A) { FHyperlink = std::move(A); }
  const UString& OnBefore() const { return FOnBefore; }
  void SetOnBefore(UString A) { FOnBefore = std::move(A); }
  // Formatting formulas by switch: (keyword id, formula text as written).
  std::vector<std::pair<TQMVReportParameterId, UString>>& Formats() { return FFormats; }
  const std::vector<std::pair<TQMVReportParameterId, UString>>& Formats() const { return FFormats; }

  // Dataset, graphic and barcode fields.
  TQMVDataSet* DataSet() const { return FDataSet; }
  const UString& FieldName() const { return FFieldName; }
  void SetData(TQMVDataSet* ADataSet, UString AFieldName) {
    FDataSet = ADataSet;
    FFieldName = std::move(AFieldName);
  }
  // Made for a reference the data could not answer (already warned).
  bool Missing() const { return FMissing; }
  void SetMissing(bool A) { FMissing = A; }
  bool ImageIndex() const { return FImageIndex; }
  void SetImageIndex(bool A) { FImageIndex = A; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  void SetSize(double AWidth, double AHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
  }
  // Picture fields: the template paragraph a floating picture is anchored
  // to (null for an inline one) and how it wraps.
  TQMVLogPara* SrcPara() const { return FSrcPara; }
  void SetSrcPara(TQMVLogPara* A) { FSrcPara = A; }
  TQMVGrObjWrap Wrap() const { return FWrap; }
  void SetWrap(TQMVGrObjWrap A) { FWrap = A; }
  // Barcode fields: the output's canvas the bars are painted into, the kind
  // of code and the size of its human-readable line.
  TQMVGraphicBMPCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TQMVGraphicBMPCanvas* A) { FCanvas = A; }
  TQMVBarcodeType BarcodeType() const { return FBarcodeType; }
  void SetBarcodeType(TQMVBarcodeType A) { FBarcodeType = A; }
  double Fontsize() const { return FFontsize; }
  void SetFontsize(double A) { FFontsize = A; }
  // Formula fields: the text (smart quotes made plain).
  const UString& Formula() const { return FFormula; }
  void SetFormula(UString A) { FFormula = std::move(A); }
  // Parameter fields: the 0-based index n - 1 of "#n".
  int Parameter() const { return FParameter; }
  void SetParameter(int A) { FParameter = A; }
  // The compiled formula of a formula field (at the end of the load).
  TQMVReportFormula* CompiledFormula() const { return FCompiled.get(); }
  void SetCompiledFormula(std::unique_ptr<TQMVReportFormula> A) { FCompiled = std::move(A); }
  // The compiled formatting formulas by character property id (one each,
  // the last switch winning), and the before-formula; made at the end of the load.
  std::map<int, std::unique_ptr<TQMVReportFormula>>& FormatFormulas() { return FFormatF; }
  TQMVReportFormula* OnBeforeFormula() const { return FOnBeforeF.get(); }
  void SetOnBeforeFormula(std::unique_ptr<TQMVReportFormula> A) { FOnBeforeF = std::move(A); }
  // The running aggregate the field's prints feed.
  TQMVReportAggregate& Aggregate() { return FAggregate; }

 private:
  TQMVReportFieldType FType;
  TQMVCharRun* FCharRun;
  TQMVTableCell* FCell = nullptr;
  UString FName, FMask, FHyperlink, FOnBefore, FFieldName, FFormula;
  std::vector<std::pair<TQMVReportParameterId, UString>> FFormats;
  TQMVDataSet* FDataSet = nullptr;
  bool FImageIndex = false, FMissing = false;
  double FWidth = 0, FHeight = 0, FFontsize = 0;
  TQMVLogPara* FSrcPara = nullptr;
  TQMVGrObjWrap FWrap = agow_ParaLeft;
  TQMVGraphicBMPCanvas* FCanvas = nullptr;
  TQMVBarcodeType FBarcodeType = abctEAN13;
  int FParameter = -1;
  std::unique_ptr<TQMVReportFormula> FCompiled;
  TQMVReportAggregate FAggregate;
  std::unique_ptr<TExcelMask> FMaskObj;
  std::map<int, std::unique_ptr<TQMVReportFormula>> FFormatF;
  std::unique_ptr<TQMVReportFormula> FOnBeforeF;
  bool FMaskBad = false;
};

const char* QMVReportFieldTypeName(TQMVReportFieldType AType);
// The character property a formatting switch sets (0 for none: style, width, height).
int QMVReportChpId(TQMVReportParameterId AId);

}  // namespace qmv
