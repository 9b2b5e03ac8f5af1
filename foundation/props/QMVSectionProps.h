#pragma once
// Section properties: page size, paper code, margins, header and footer
// distances, gutter, columns, break kind, title page and reading direction.
//
// Every section but the master leaves unset (negative) what it takes over from
// the master section; in web layout the page is the screen and every page
// margin is the fixed web margin. Each length is declared once in
// QMV_SEP_LENGTHS with how it reads through, so the accessors, Clear, Assign
// and Equal all follow from one list.

#include <cstdint>
#include <memory>
#include <vector>

namespace qmv {

class TQMVDOP;

enum TQMVSEPType : uint8_t { astUndefined, astContinous, astEvenPage, astOddPage, astNextColumn, astNextPage };

// How an unset or web-layout length reads.
enum TQMVSEPWebRule : uint8_t {
  aswrNone,         // web layout does not change the value
  aswrScreenWidth,  // web layout reads the settings' ScreenWidth
  aswrWebHeight,    // web layout reads the settings' WebHeight
  aswrWebMargin     // web layout reads this section's MargWeb
};

// X(Name, web rule, Clear makes it unset)
#define QMV_SEP_LENGTHS(X)               \
  X(PageWidth, aswrScreenWidth, true)    \
  X(PageHeight, aswrWebHeight, true)     \
  X(MargLeft, aswrWebMargin, true)       \
  X(MargTop, aswrWebMargin, true)        \
  X(MargRight, aswrWebMargin, true)      \
  X(MargBottom, aswrWebMargin, true)     \
  X(MargHeader, aswrNone, false)         \
  X(MargFooter, aswrNone, false)         \
  X(Gutter, aswrNone, false)

enum TQMVSEPLength : uint8_t {
#define QMV_SEP_ENUM(Name, Web, Unset) asl##Name,
  QMV_SEP_LENGTHS(QMV_SEP_ENUM)
#undef QMV_SEP_ENUM
      aslCount
};

struct TQMVSEPLengthInfo {
  const char* Name;
  TQMVSEPWebRule Web;
  bool ClearedToUnset;  // Clear stores -1 (take the master's)
};
// Indexed by TQMVSEPLength.
extern const TQMVSEPLengthInfo QMVSEPLengthInfo[aslCount];

// One column; lengths in points.
class TQMVSEPCol {
 public:
  double Width = 0;
  double Space = 0;  // gap to the next column
  double XOffs = 0;  // left edge from the left margin
  // Exact Width and Space; XOffs is derived and not compared.
  bool Equal(const TQMVSEPCol& ACol) const { return Width == ACol.Width && Space == ACol.Space; }
};

// The columns of a section, left to right; empty for a single column.
// The most text columns a section may have (what word processors allow).
inline constexpr int32_t QMVMaxTextColumns = 45;

class TQMVSEPCols {
 public:
  // Appends a column placed after the previous one; the list owns it.
  TQMVSEPCol* Add(double AWidth, double ASpace);
  // Empties the list, then adds every source column (offsets recomputed).
  void Assign(const TQMVSEPCols& ACols);
  // Same count and pairwise equal; two empty lists are equal.
  bool Equal(const TQMVSEPCols& ACols) const;
  // Mean Space of the columns; 0 without columns.
  double AverageColSpace() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError for an index out of range.
  TQMVSEPCol* GetItems(int Index) const;
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TQMVSEPCol>> FItems;
};

class TQMVSEP {
 public:
  // Refers to the master section (null for the master itself) and the
  // document settings, neither owned; both must outlive the section.
  TQMVSEP(TQMVSEP* AMasterSEP, TQMVDOP* ADOP);
  TQMVSEP(const TQMVSEP&) = delete;
  TQMVSEP& operator=(const TQMVSEP&) = delete;

  // Page size and the four page margins become unset, columns are emptied,
  // the web margin becomes 18; everything else keeps its value.
  void Clear();
  // Copies every own value: break kind, paper code, page size, columns, the
  // six margins, web margin, gutter, title page and reading direction. The
  // master and the settings are references to this section's own document and
  // are kept (the settings are taken only when this section has none).
  void Assign(const TQMVSEP& ASEP);
  // A new section with the same master and settings and all own values; the
  // caller owns it.
  std::unique_ptr<TQMVSEP> Clone() const;
  // Columns, break kind, paper code and every own length, web margin, title
  // page and reading direction exactly equal.
  bool Equal(const TQMVSEP& ASEP) const;
  // Clamps the own page size to 100 .. 300000 points and each margin to
  // 0 .. half the page dimension it runs along.
  void CheckValues();
  // Replaces the columns by ACount equal columns over the client width; one
  // column or fewer leaves none. More than QMVMaxTextColumns raises "Too many
  // columns (%d)" and leaves the columns as they were.
  void AddCols(int ACount, double ASpace);
  void ClearCols() { FCols.Clear(); }
  // Own left, top, right and bottom margins become 0.
  void ZeroMargs();

  // Effective value: web-layout value, else own, else the master's own value
  // (as the master stores it), else 0 for a section without a master.
  double GetLength(TQMVSEPLength L) const;
  // The stored value, negative when unset.
  double GetOwnLength(TQMVSEPLength L) const { return FLen[L]; }
  void SetLength(TQMVSEPLength L, double AValue) { FLen[L] = AValue; }

#define QMV_SEP_ACCESS(Name, Web, Unset)                               \
  double Get##Name() const { return GetLength(asl##Name); }            \
  void Set##Name(double AValue) { SetLength(asl##Name, AValue); }
  QMV_SEP_LENGTHS(QMV_SEP_ACCESS)
#undef QMV_SEP_ACCESS

  // The own page size, without fallback.
  double _GetPageWidth() const { return FLen[aslPageWidth]; }
  double _GetPageHeight() const { return FLen[aslPageHeight]; }

  // Own code when 0 or more, else the master's, else 0.
  int32_t GetPageCode() const;
  void SetPageCode(int32_t AValue) { FPageCode = AValue; }

  double GetClientWidth() const { return GetPageWidth() - GetMargLeft() - GetMargRight(); }
  double GetClientHeight() const { return GetPageHeight() - GetMargTop() - GetMargBottom(); }
  // Space between the header distance and the top margin (effective values,
  // so an unset margin never leaks its -1 marker).
  double GetHeightHeader() const { return GetMargTop() - GetMargHeader(); }
  double GetHeightFooter() const { return GetMargBottom() - GetMargFooter(); }

  // The own width exceeds the own height.
  bool GetLandscape() const { return FLen[aslPageWidth] > FLen[aslPageHeight]; }
  // Swaps the own width and height when they do not match AValue.
  void SetLandscape(bool AValue);

  TQMVSEP* GetMasterSEP() const { return FMasterSEP; }
  void SetMasterSEP(TQMVSEP* AValue) { FMasterSEP = AValue; }
  TQMVDOP* GetDOP() const { return FDOP; }
  TQMVSEPType GetType_() const { return FType; }
  void SetType_(TQMVSEPType AValue) { FType = AValue; }
  TQMVSEPCols& GetCols() { return FCols; }
  const TQMVSEPCols& GetCols() const { return FCols; }
  double GetMargWeb() const { return FMargWeb; }
  void SetMargWeb(double AValue) { FMargWeb = AValue; }
  bool GetTitlePg() const { return FTitlePg; }
  void SetTitlePg(bool AValue) { FTitlePg = AValue; }
  bool GetBiDi() const { return FBiDi; }
  void SetBiDi(bool AValue) { FBiDi = AValue; }
  // The number of the section's first page; negative: numbering goes on
  // from the section before.
  int32_t GetPageNumStart() const { return FPageNumStart; }
  void SetPageNumStart(int32_t AValue) { FPageNumStart = AValue; }

 private:
  TQMVSEP* FMasterSEP;
  TQMVDOP* FDOP;
  TQMVSEPType FType = astUndefined;
  int32_t FPageCode = 0;
  double FLen[aslCount] = {};
  TQMVSEPCols FCols;
  double FMargWeb = 0;
  bool FTitlePg = false;
  bool FBiDi = false;
  int32_t FPageNumStart = -1;
};

}  // namespace qmv
