#pragma once
// Physical rows: the laid-out lines of a paragraph, written by layout and read
// by painting, hit testing, caret movement and the page records.
//
// Design:
// - Geometry is in device pixels of the surface layout worked for; a row holds
//   32-bit floats (as layout writes them), the paragraph totals 64-bit floats.
// - TQMVPhyRows owns its rows and belongs to its paragraph; TQMVPhyRowsList
//   only refers to rows gathered across paragraphs (the rows of a page) and
//   must be emptied before the rows it refers to go.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVCharRun;
class TQMVLogPara;
class TQMVParaData;

enum TQMVPhyRowFlag : uint8_t { aprfDirty = 0, aprfFirst = 1, aprfLast = 2, aprfPageBreak = 3, aprfHasFootnote = 4 };
// A set of TQMVPhyRowFlag: bit (1 << flag).
using TQMVPhyRowFlags = uint8_t;
constexpr TQMVPhyRowFlags QMVRowFlag(TQMVPhyRowFlag AFlag) { return static_cast<TQMVPhyRowFlags>(1u << AFlag); }

class TQMVPhyRow {
 public:
  // Dirty, column -1, everything else 0 or null.
  TQMVPhyRow() = default;
  TQMVPhyRow(const TQMVPhyRow&) = delete;
  TQMVPhyRow& operator=(const TQMVPhyRow&) = delete;

  float Width() const { return FWidth; }
  void SetWidth(float AValue) { FWidth = AValue; }
  float PagWidth() const { return FPagWidth; }
  void SetPagWidth(float AValue) { FPagWidth = AValue; }
  float XOffset() const { return FXOffset; }
  void SetXOffset(float AValue) { FXOffset = AValue; }
  int32_t Col() const { return FCol; }
  void SetCol(int32_t AValue) { FCol = AValue; }
  float ColX() const { return FColX; }
  void SetColX(float AValue) { FColX = AValue; }
  float Y() const { return FY; }
  void SetY(float AValue) { FY = AValue; }
  float Ascent() const { return FAscent; }
  void SetAscent(float AValue) { FAscent = AValue; }
  float Descent() const { return FDescent; }
  void SetDescent(float AValue) { FDescent = AValue; }
  float LineHeight() const { return FLineHeight; }
  void SetLineHeight(float AValue) { FLineHeight = AValue; }
  TQMVCharRun* CR1() const { return FCR1; }
  void SetCR1(TQMVCharRun* AValue) { FCR1 = AValue; }
  TQMVCharRun* CR2() const { return FCR2; }
  void SetCR2(TQMVCharRun* AValue) { FCR2 = AValue; }
  int32_t CRPos1() const { return FCRPos1; }
  void SetCRPos1(int32_t AValue) { FCRPos1 = AValue; }
  int32_t CRPos2() const { return FCRPos2; }
  void SetCRPos2(int32_t AValue) { FCRPos2 = AValue; }
  int32_t LogPos1() const { return FLogPos1; }
  void SetLogPos1(int32_t AValue) { FLogPos1 = AValue; }
  TQMVPhyRowFlags Flags() const { return FFlags; }
  void SetFlags(TQMVPhyRowFlags AValue) { FFlags = AValue; }
  float BreakCharExtra() const { return FBreakCharExtra; }
  TQMVLogPara* Para() const { return FPara; }
  void SetPara(TQMVLogPara* AValue) { FPara = AValue; }

  // Derived geometry, in 32-bit floats as layout reads it.
  float Height() const { return FAscent + FDescent; }
  float X() const { return FColX + FXOffset; }
  float Y1() const { return FY - FAscent; }
  float Y2() const { return FY + FDescent + 1.0f; }
  bool IsFirst() const { return (FFlags & QMVRowFlag(aprfFirst)) != 0; }
  bool IsPageBreak() const { return (FFlags & QMVRowFlag(aprfPageBreak)) != 0; }
  void SetIsPageBreak(bool AValue);

  // Copies the content (width, extents, line height, runs, run positions,
  // first position, flags); the placement (PagWidth, XOffset, Col, ColX, Y),
  // BreakCharExtra and Para stay.
  void Assign(const TQMVPhyRow& ARow);
  bool Empty() const { return !FCR1 || !FCR2; }
  bool SameCR() const { return FCR1 == FCR2; }
  // Paragraph position of the first character; the row must not be empty.
  int32_t FirstPos() const;
  // Paragraph position just after the last character; 0 without CR2.
  int32_t LastPos() const;
  // Number of characters; 0 for an empty row.
  int32_t Len() const;
  // The displayed text of the row (capitals applied).
  UString PlainText() const;
  // Extra width per space of a justified row of width AWidth: the free
  // space shared among the spaces, or 0 when there are none or 15 % or more
  // of AWidth is free.
  void CollectBreakChars(float AWidth);

 private:
  float FWidth = 0;
  float FPagWidth = 0;
  float FXOffset = 0;
  int32_t FCol = -1;
  float FColX = 0;
  float FY = 0;
  float FAscent = 0, FDescent = 0;
  float FLineHeight = 0;
  TQMVCharRun* FCR1 = nullptr;
  TQMVCharRun* FCR2 = nullptr;
  int32_t FCRPos1 = 0, FCRPos2 = 0;
  int32_t FLogPos1 = 0;
  TQMVPhyRowFlags FFlags = QMVRowFlag(aprfDirty);
  float FBreakCharExtra = 0;
  TQMVLogPara* FPara = nullptr;
};

// The rows of one paragraph, owned by the paragraph.
class TQMVPhyRows {
 public:
  TQMVPhyRows();
  TQMVPhyRows(const TQMVPhyRows&) = delete;
  TQMVPhyRows& operator=(const TQMVPhyRows&) = delete;
  ~TQMVPhyRows();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "Index out of range".
  TQMVPhyRow* Items(int AIndex) const;
  // The list must not be empty (EQMVError "Index out of range").
  TQMVPhyRow* First() const { return Items(0); }
  TQMVPhyRow* Last() const { return Items(Count() - 1); }
  double Width() const { return FWidth; }
  // Layout sets the width when it reuses rows (UpdateArea only grows it).
  void SetWidth(double AValue) { FWidth = AValue; }
  double Height() const { return FHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  TQMVParaData& ParaData() const { return *FParaData; }
  // Top of the first row; 0 without rows.
  float Y1() const;

  // Frees the rows; Width and Height become 0, the paragraph data stays.
  void Clear();
  // A run of the paragraph is going: every row that begins or ends in it is
  // emptied, so no row names a freed run before layout runs again. The rows
  // stay (pages list them).
  void ForgetRun(const TQMVCharRun* ACR);
  // Appends a new row (owned here) and returns it.
  TQMVPhyRow* Add();
  // Puts ARow at AIndex, freeing the row that stood there.
  void Replace(int AIndex, std::unique_ptr<TQMVPhyRow> ARow);
  // Frees the rows from AIndex to the end (layout drops the rows it no
  // longer needs); nothing when AIndex is at or past the end.
  void DeleteFrom(int AIndex);
  void SetFirstLast();
  void ClearFirstLast();
  void ClearColX(int AStartRow);
  // Width := the larger of Width and the last row's width.
  void UpdateArea();
  void OffsetRows(float ADelta);
  // Index of the row holding paragraph position Pos (the end position
  // belongs to the last row); -1 when none.
  int32_t FindRow(int32_t Pos) const;
  // Index of the row under (X, Y), -1 when none; then records the row probed
  // last in ABestH/ABest when it is nearer than ABestH (distance to its bottom).
  int32_t Find(float X, float Y, double& ABestH, int32_t& ABest) const;
  int32_t Find(int32_t AFirst, int32_t ALast, float X, float Y, double& ABestH, int32_t& ABest) const;

 private:
  double FWidth = 0;
  double FHeight = 0;
  std::unique_ptr<TQMVParaData> FParaData;
  std::vector<std::unique_ptr<TQMVPhyRow>> FItems;
};

// Rows gathered across paragraphs, in ascending Y; refers, never owns.
class TQMVPhyRowsList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "Index out of range".
  TQMVPhyRow* Items(int AIndex) const;
  void Add(TQMVPhyRow* ARow) { FItems.push_back(ARow); }
  void Add(const TQMVPhyRows& ARows);
  void Clear() { FItems.clear(); }
  // Index of the row at height Y (the gap below a row belongs to it);
  // -1 without rows; 0 above the first, the last below the last.
  int32_t Find(float Y) const { return Find(0, Count() - 1, Y); }
  int32_t Find(int32_t AFirst, int32_t ALast, float Y) const;
  float Height() const;

 private:
  std::vector<TQMVPhyRow*> FItems;
};

}  // namespace qmv
