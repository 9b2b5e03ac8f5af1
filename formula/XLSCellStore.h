#pragma once
// The cell store formulas read and the engine's formula context. The store
// of documents is empty (every reference reads as a missing cell); a store
// with cells (TXLSCellMap) serves tests and the developer tools.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "foundation/QMVErrors.h"
#include "foundation/QMVFormulaIntf.h"
#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"

namespace qmv {

struct TXLSCellArea {
  int32_t Row1 = 0;
  int32_t Row2 = 0;
  int32_t Col1 = 0;
  int32_t Col2 = 0;
};
using PXLSCellArea = TXLSCellArea*;

enum TXLSCellType : uint8_t {
  xctNone,
  xctBlank,
  xctBoolean,
  xctError,
  xctString,
  xctFloat,
  xctFloatFormula,
  xctStringFormula,
  xctBooleanFormula,
  xctErrorFormula
};

// What a formula value stands for: a value given directly, one cell, an area.
enum TXLSFormulaRefType : uint8_t { xfrtNone, xfrtRef, xfrtArea };

class TXLSCellMMU;

// A formula value of the engine: the direct value callers see, and for a
// reference the cell store (not owned) and corners it stands for, its value
// read when it was pushed.
struct TXLSFormulaValueEx : TXLSFormulaValue {
  TXLSFormulaRefType RefType = xfrtNone;
  TXLSCellMMU* Cells = nullptr;
  int32_t Col1 = 0;
  int32_t Col2 = 0;
  int32_t Row1 = 0;
  int32_t Row2 = 0;
};

// Answers every question as an empty store; stores with cells override it.
class TXLSCellMMU {
 public:
  virtual ~TXLSCellMMU() = default;
  virtual bool FindCell(int32_t /*ACol*/, int32_t /*ARow*/) const { return false; }
  virtual TXLSCellType CellType(int32_t /*ACol*/, int32_t /*ARow*/) const { return xctNone; }
  virtual double GetFloat(int32_t /*ACol*/, int32_t /*ARow*/) const { return 0; }
  virtual UString GetString(int32_t /*ACol*/, int32_t /*ARow*/) const { return UString(); }
  virtual bool GetBoolean(int32_t /*ACol*/, int32_t /*ARow*/) const { return false; }
  virtual TXc12CellError GetError(int32_t /*ACol*/, int32_t /*ARow*/) const { return errUnknown; }
  // The cell as a number; errUnknown and AResult, AIsEmpty unchanged for an
  // empty store.
  virtual TXc12CellError AsFloat(int32_t ACol, int32_t ARow, double& AResult, bool& AIsEmpty) const;

  const TXLSCellArea& Dimension() const { return FDimension; }
  PXLSCellArea PDimension() { return &FDimension; }

 protected:
  TXLSCellArea FDimension;
};

// A store of plain cells by column and row; its used range follows the cells.
class TXLSCellMap : public TXLSCellMMU {
 public:
  void SetFloat(int32_t ACol, int32_t ARow, double AValue);
  void SetString(int32_t ACol, int32_t ARow, const UString& AValue);
  void SetBoolean(int32_t ACol, int32_t ARow, bool AValue);
  void SetError(int32_t ACol, int32_t ARow, TXc12CellError AValue);
  void SetBlank(int32_t ACol, int32_t ARow);

  bool FindCell(int32_t ACol, int32_t ARow) const override;
  TXLSCellType CellType(int32_t ACol, int32_t ARow) const override;
  double GetFloat(int32_t ACol, int32_t ARow) const override;
  UString GetString(int32_t ACol, int32_t ARow) const override;
  bool GetBoolean(int32_t ACol, int32_t ARow) const override;
  TXc12CellError GetError(int32_t ACol, int32_t ARow) const override;
  TXc12CellError AsFloat(int32_t ACol, int32_t ARow, double& AResult, bool& AIsEmpty) const override;

 private:
  struct TCell {
    TXLSCellType Type = xctBlank;
    double Float = 0;
    bool Bool = false;
    TXc12CellError Err = errUnknown;
    UString Str;
  };
  TCell& Put(int32_t ACol, int32_t ARow, TXLSCellType AType);
  const TCell* Get(int32_t ACol, int32_t ARow) const;
  std::map<std::pair<int32_t, int32_t>, TCell> FCells;  // by (row, column)
};

// Locale texts of the formula functions, passed explicitly (never the
// process locale); the default is invariant English.
struct TXLSFormulaSettings {
  TQMVFormatSettings Number;  // decimal, thousands and list separators, currency
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  // Order of day, month and year in short dates: "MDY", "DMY" or "YMD".
  UString ShortDateOrder = u"MDY";
  UString TimeAMString = u"AM";
  UString TimePMString = u"PM";
  UString LongMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                u"July",    u"August",   u"September", u"October", u"November", u"December"};
  UString ShortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  UString LongDayNames[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
  UString ShortDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  // The local date and time as a date serial, for NOW and TODAY; the system
  // clock when empty.
  std::function<double()> Clock;
  // The seed of RAND's generator; 0 takes one from the clock.
  uint32_t RandomSeed = 0;

  static const TXLSFormulaSettings& Invariant();
};

// The engine's formula context: the error manager, a cell store (the empty
// store unless one is given) and the locale settings.
class TXLSFormulaManager : public TXc12Manager {
 public:
  explicit TXLSFormulaManager(TQMVErrorManager& AErrors, std::unique_ptr<TXLSCellMMU> ACells = nullptr);

  TXLSCellMMU* Cells() const { return FCells.get(); }
  TXLSFormulaSettings& Settings() { return FSettings; }
  const TXLSFormulaSettings& Settings() const { return FSettings; }

 private:
  std::unique_ptr<TXLSCellMMU> FCells;
  TXLSFormulaSettings FSettings;
};

// The settings of a context: its own for the engine's context, the invariant
// ones for a plain context.
const TXLSFormulaSettings& XLSSettingsOf(const TXc12Manager& AManager);
// The cell store of a context: its own for the engine's context, an empty
// store for a plain one.
TXLSCellMMU* XLSCellsOf(const TXc12Manager& AManager);

}  // namespace qmv
