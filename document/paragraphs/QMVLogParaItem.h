#pragma once
// Items of a paragraph list and the owner that knows document order.
//
// A body, every table cell and every sub-document is a paragraph list whose
// items are either a logical paragraph (TQMVLogPara) or a table (TQMVTable).
// TQMVLogParaItem is their common base; TQMVLogParaIterator is the owner of a
// list (the document or a table cell) that a paragraph asks for neighbours.
//
// Design:
// - The thirteen operations of an item and of an iterator are virtual with a
//   base body that raises "Abstract error": a concrete class implements what
//   it supports, and calling the rest is reported rather than undefined.
// - Items hold their list as a plain back-pointer; the list owns the items.

#include <cstdint>

#include "foundation/QMVIndexObjects.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogPara;
class TQMVTable;
class TQMVTableCell;
class TQMVLogParas;
class TQMVLogDocument;
class TQMVLogDocEditor;
class TQMVCHPX;
class TQMVPAPX;
class TQMVGrTextBox;

enum TQMVLogParaType : uint8_t { alptPara = 0, alptTable = 1 };

// Raises EQMVError("Abstract error"): a virtual operation the concrete class
// does not implement was called.
[[noreturn]] void QMVAbstractError();

class TQMVLogParaItem : public TQMVIndexObject {
 public:
  // AParent (not owned) is the list the item will live in; the list adds it.
  explicit TQMVLogParaItem(TQMVLogParas* AParent) : FParas(AParent) {}
  ~TQMVLogParaItem() override = default;

  TQMVLogParas* Paras() const { return FParas; }
  // The owning list's pending character and paragraph properties (its root
  // data's TempCHPX and TempPAPX); null without a list.
  TQMVCHPX* TempCHPX() const;
  TQMVPAPX* TempPAPX() const;

  UString PlainText() const { return GetPlainText(); }
  UString FileText() const { return GetFileText(); }

  // --- the thirteen operations, in slot order ---
  virtual UString GetPlainText() const;                      // 0
  virtual UString GetFileText() const;                       // 1
  virtual TQMVLogParaType Type_() const;                     // 2
  // Appends a full copy (with text) to AParas; returns the copy (owned by AParas).
  virtual TQMVLogParaItem* Clone(TQMVLogParas* AParas) const;  // 3
  // Appends a copy of the characters ACharPos1 up to, not including,
  // ACharPos2 to AParas; returns the copy (owned by AParas).
  virtual TQMVLogParaItem* Clone(TQMVLogParas* AParas, int32_t ACharPos1, int32_t ACharPos2) const;  // 4
  virtual void ClearRows();                                  // 5
  // Property lists given to the formatting operations are read, never changed.
  virtual void FormatAll(const TQMVCHPX* ACHPX);             // 6
  virtual void FormatRange(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2);  // 7
  virtual void FormatAllUncond(const TQMVCHPX* ACHPX);       // 8
  virtual int32_t EndOfParaPos() const;                      // 9
  virtual void CombineCharRuns();                            // 10
  virtual double PixHeight() const;                          // 11
  virtual double PixWidth() const;                           // 12

  bool IsPara() const { return Type_() == alptPara; }
  bool IsTable() const { return Type_() == alptTable; }
  // Checked casts: "Para item is not para" / "Para item is not table".
  TQMVLogPara* AsPara();
  TQMVTable* AsTable();

 protected:
  TQMVLogParas* FParas;
};

class TQMVLogParaIterator : public TQMVIndexObject {
 public:
  TQMVLogParaIterator() = default;
  ~TQMVLogParaIterator() override = default;

  TQMVTableCell* Cell() const { return GetTableCell(); }

  // --- slot order; all but slot 0 raise "Abstract error" in this base ---
  virtual TQMVTableCell* GetTableCell() const { return nullptr; }  // 0
  // Creates the sub-document of ATextBox anchored at APara; copies the
  // paragraphs of ASource's sub-document when ASource is given.
  virtual void DoAddTextBox(TQMVLogPara* APara, TQMVGrTextBox* ATextBox, TQMVGrTextBox* ASource);  // 1
  virtual TQMVLogPara* FirstPara();                            // 2
  virtual TQMVLogPara* LastPara();                             // 3
  virtual TQMVLogPara* NextPara(TQMVLogParaItem* AItem);       // 4
  virtual TQMVLogPara* PrevPara(TQMVLogParaItem* AItem);       // 5
  virtual TQMVLogPara* NextRow(TQMVLogParaItem* AItem);        // 6
  virtual TQMVLogPara* PrevRow(TQMVLogParaItem* AItem);        // 7
  virtual TQMVTableCell* NextCell();                           // 8
  virtual TQMVTableCell* PrevCell();                           // 9
  virtual TQMVTableCell* NextCellDown();                       // 10
  virtual TQMVTableCell* NextCellUp();                         // 11
  virtual TQMVTableCell* NextCellLeft();                       // 12
  virtual TQMVTableCell* NextCellRight();                      // 13
};

}  // namespace qmv
