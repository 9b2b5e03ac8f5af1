#pragma once
// Paragraph line breaking: one logical paragraph is cut into words and the
// words are fitted greedily into physical rows for a text width in device
// pixels. The rows go into the paragraph's row list (document/positions/QMVPhyRow.h);
// their vertical place is left to document pagination.
//
// Design:
// - TQMVPaginator drives one paragraph at a time; TQMVRowPaginateStack (a
//   TQMVWordData) holds the word being placed and the row being filled;
//   TQMVFloatSizes narrows rows for indents and floating objects.
// - The text of the current run is kept whole with a read offset, so cutting
//   words never copies the rest of the run (a long run stays linear).
// - A word wider than the row is cut by a search over prefix widths, never
//   one character at a time; at least one character always stays, so line
//   breaking always advances.
// - Widths are pixels of the surface; indents in points.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/paragraphs/QMVLogPara.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {

class TQMVCharRunTab;
class TQMVCharRunSimpleField;

// A band on the left (or right) of the text column narrowing every row until
// FCurrHeight pixels of rows have been laid past it.
class TQMVFloatSize {
 public:
  double FWidth = 0, FHeight = 0, FCurrHeight = 0;
  bool FAlignRight = false;
};

class TQMVFloatSizes {
 public:
  TQMVGDI* FGDI = nullptr;         // not owned
  double FPaperWidth = 0;          // the text width handed to Paginate, pixels
  double FGraphicWidth = 0;        // cached GetWidth
  bool FRTL = false;
  double FIndentLeft = 0, FIndentRight = 0, FIndentFirstLine = 0, FIndentHanging = 0;  // points

  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVFloatSize* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  // A band with FCurrHeight = AHeight; owned here.
  void Add(int32_t AWidth, int32_t AHeight, bool AAlignRight);
  // The non-zero indents of APAPX (after those of its style, outside table
  // cells) override the stored ones; right-to-left swaps left and right.
  void Apply(const TQMVPAPX& APAPX, bool AInCell);
  // Bands for the stored indents (left, right, first line).
  void AddApply();
  // Removes the bands and zeroes the indents.
  void Clear();
  // Lowers every band by AHeight, dropping the bands laid past.
  void Dec(double AHeight);
  double GetWidth() const;
  double GetXOffset() const;
  // Never below 20 pixels.
  double PaginateWidth() const;
  void SetGraphicWidth() { FGraphicWidth = GetWidth(); }

 private:
  void ApplyOne(const TQMVPAPX& APAPX);
  std::vector<std::unique_ptr<TQMVFloatSize>> FItems;
};

// The word being placed.
class TQMVWordData {
 public:
  TQMVWordData();
  virtual ~TQMVWordData();

  TQMVLogPara* FPara = nullptr;  // not owned
  TQMVGDI* FGDI = nullptr;       // not owned
  TQMVFontDataDoc* FFontData = nullptr;  // not owned
  UString FMeasured;  // TextWidth's copy of the word, kept for its capacity
  std::unique_ptr<TQMVFloatSizes> FFloatSize;
  bool FHasFootnote = false;
  double FRowWidth = 0;  // x reached in the current row
  TQMVCharRun* FCR1 = nullptr;
  TQMVCharRun* FCR2 = nullptr;
  int32_t FCRPos1 = 1, FCRPos2 = 1;  // first character; one past the last consumed
  int32_t FLeadingSpaceCount = 0;
  double FLeadingSpaceWidth = 0;
  int32_t FCharCount = 0;
  double FWidth = 0;
  int32_t FTrailingSpaceCount = 0;
  double FTrailingSpaceWidth = 0;
  double FWidthAfterTab = 0;
  bool FCollectBreakChars = false;
  TQMVTabStop* FTabStop = nullptr;  // not owned
  int32_t FTabCount = 0;
  char16_t FDecimalSeparator = u'.';  // the display locale's separator for decimal tabs

  // The word last taken ran to its run's end with no break after it, so
  // a word at the start of the next run goes on with it (a word is one
  // unit whatever its formatting); FGlued: the current word is such a
  // continuation. Neither is reset when a new run begins.
  bool FOpenAtRunEnd = false;
  bool FGlued = false;

  int32_t TotCharCount() const { return FLeadingSpaceCount + FCharCount + FTrailingSpaceCount; }
  double TotWidth() const { return FLeadingSpaceWidth + FWidth + FTrailingSpaceWidth; }
  double WidthBeginning() const { return FLeadingSpaceWidth + FWidth; }
  double WidthEnd() const { return FWidth + FTrailingSpaceWidth; }

  // Takes the next word of ASource from ASourcePos on (advanced past what the
  // word consumed) and measures it; false when the run is exhausted.
  bool NextWord(TQMVCharRun* CR, const UString& ASource, size_t& ASourcePos);
  // Word positions restart at ACRPos; the scan memory is dropped.
  void Clear(int32_t ACRPos);
  // Width of S without its trailing break marks (codes 11 and 0).
  double TextWidth(UStringView S);
  virtual double PaginateWidth() const { return FFloatSize->PaginateWidth(); }
  // The word lies on the paragraph's first row.
  virtual bool OnFirstRow() const { return true; }

 private:
  // The longest prefix of AWord (at least one code point) no wider than
  // ALimit; AWidth receives its width.
  size_t FitPrefix(UStringView AWord, double ALimit, double& AWidth);
  // The end of the word last scanned, so that a long word cut over many rows
  // is scanned once.
  const UString* FScanSource = nullptr;
  size_t FScanFrom = 0, FScanEnd = 0;
  double MeasureWord(TQMVCharRun* CR, UStringView AWord);
};

// The row being filled.
class TQMVRowPaginateStack : public TQMVWordData {
 public:
  TQMVPhyRow* FRow = nullptr;  // owned by the paragraph
  int32_t FRowIndex = -1;
  int32_t FLogPos = 1;
  int32_t FDeltaChars = 0;
  double FMaxAscent = 0, FMaxDescent = 0, FMaxLineSpacing = 0;
  double FLastTrailingWidth = 0;
  bool FKeepTrailingSpaces = false;
  bool FNextIsLineBreak = false;
  bool FRowFromLineBreak = false;  // the current row was opened by a line break
  int32_t FPixGrWidthL = 0, FPixGrHeightL = 0, FPixGrWidthR = 0, FPixGrHeightR = 0;

  void Clear(TQMVLogPara* APara);
  void BeginRow(TQMVCharRun* CR, int32_t CRPos, bool ANewPara);
  void UpdateRow(TQMVCharRun* CR, int32_t CRPos);
  void EndRow(TQMVCharRun* CR, int32_t CRPos);
  void EndRow();
  void EndLineBreak();
  void Push();
  void Cleanup();
  virtual void NewCharRun() {}
  bool OnFirstRow() const override { return FRowIndex <= 0; }
  // Raises the row maxima to the metrics of the current surface font.
  void RaiseMaxima(bool ALineHeight);

 private:
  // Where the row stood before the first part of the word being placed
  // (a word whose formatting changes is placed part by part), so the whole
  // word can move to the next row when a later part does not fit.
  struct TWordStart {
    bool Open = false;
    TQMVCharRun* RowCR2 = nullptr;
    int32_t RowCRPos2 = 0;
    float RowWidth = 0;
    double LastTrailingWidth = 0;
    double MaxAscent = 0, MaxDescent = 0, MaxLineSpacing = 0;
    int32_t LogPos = 1, RowIndex = -1;
    TQMVCharRun* CR1 = nullptr;
    int32_t CRPos1 = 1, LeadingSpaceCount = 0;
    double Width = 0;  // the word's parts so far, leading spaces left out
    double Ascent = 0, Descent = 0, LineSpacing = 0;
  } FWordStart;
  void AddWord();
  void NoteWordStart();
  bool MoveWordToNextRow();
  double LineSpacingFactor() const;
};

class TQMVPaginator {
 public:
  // The master records are not owned and must outlive the paginator.
  TQMVPaginator(TQMVCHP* AMasterCHP, TQMVPAP* AMasterPAP);
  virtual ~TQMVPaginator();
  TQMVPaginator(const TQMVPaginator&) = delete;
  TQMVPaginator& operator=(const TQMVPaginator&) = delete;

  // Lays APara out for APaperWidth pixels; afterwards APara's rows are
  // exactly its laid-out rows. Never fails on content.
  void Paginate(TQMVGDI* AGDI, TQMVLogPara* APara, double APaperWidth);
  void Clear();
  TQMVCharRun* BeginCharRun(int AIndex);
  // The value of a simple field before it is measured; nothing here.
  virtual void CalcField(TQMVLogPara* APara, TQMVCharRunSimpleField* ARun);

  bool KeepTrailingSpaces() const { return FRowStack->FKeepTrailingSpaces; }
  void SetKeepTrailingSpaces(bool AValue) { FRowStack->FKeepTrailingSpaces = AValue; }
  void SetPixGrWidthL(int32_t AValue) { FRowStack->FPixGrWidthL = AValue; }
  void SetPixGrHeightL(int32_t AValue) { FRowStack->FPixGrHeightL = AValue; }
  void SetPixGrWidthR(int32_t AValue) { FRowStack->FPixGrWidthR = AValue; }
  void SetPixGrHeightR(int32_t AValue) { FRowStack->FPixGrHeightR = AValue; }
  TQMVFloatSizes& FloatSize() const { return *FRowStack->FFloatSize; }
  TQMVRowPaginateStack& RowStack() const { return *FRowStack; }
  TQMVCHP* MasterCHP() const { return FMasterCHP; }
  TQMVPAP* MasterPAP() const { return FMasterPAP; }

 protected:
  TQMVLogPara* FPara = nullptr;
  // The character settings FPara's table style gives its cell (none outside one).
  std::vector<const TQMVCHPX*> FTableCHPX;
  TQMVGDI* FGDI = nullptr;
  std::unique_ptr<TQMVFontDataDoc> FFontData;
  TQMVCHP* FMasterCHP;
  TQMVPAP* FMasterPAP;
  TQMVCharRunTab* FCRTab = nullptr;
  UString FText;                      // a text made for the run (tabs, transforms, fields)
  const UString* FSource = &FText;    // the run's text: FText or the run's stored text
  size_t FTextPos = 0;                // read offset into *FSource
  std::unique_ptr<TQMVRowPaginateStack> FRowStack;
};

// Line-spacing factor of resolved paragraph data (1 for fixed spacings).
double QMVLineSpacingFactor(const TQMVParaData& AData);
// Where a row's baseline stands below its top and how far the next row's top
// is, in pixels, under the paragraph's line spacing: a line of text has its
// baseline its descent above the line height (an object taller than the
// line, at its ascent); exact spacing gives
// every row that height with the baseline at four fifths of it; at-least
// spacing raises a shorter row to that height, the room added above the
// text; multiples scale the line height. Height is the room the row needs
// on its page.
struct TQMVRowPitch {
  double Baseline = 0;
  double Advance = 0;
  double Height = 0;
};
TQMVRowPitch QMVRowPitch(TQMVGDI& AGDI, const TQMVParaData& AData, const TQMVPhyRow& ARow);
// True when ANext, the paragraph after APara, continues APara's border
// group: both have borders, the same on every side, and the same indents.
// A group has its top border (and room for it) above its first paragraph
// only and its bottom border below its last, its side borders unbroken.
bool QMVBorderGroupGoesOn(const TQMVLogPara& APara, const TQMVLogPara& ANext);
// Rotated size of an inline object and a picture run, pixels.
double QMVGraphicPixWidth(TQMVGDI& AGDI, const TQMVCharRun& ACR);
double QMVGraphicPixHeight(TQMVGDI& AGDI, const TQMVCharRun& ACR);

}  // namespace qmv
