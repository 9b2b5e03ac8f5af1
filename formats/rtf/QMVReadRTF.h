#pragma once
// The RTF reader: a table-driven, one-pass scanner over the bytes of an RTF
// stream that fills a document editor (or a given paragraph list, for paste
// and append).
//
// Design:
// - A group stack saves the character and paragraph state at every "{" and
//   restores it at the matching "}". Each control word is looked up in the
//   control-word table (QMVRtfKeywords.h) and either prints a character,
//   starts a destination, changes a property or does a special action.
// - Groups that do not hold body text (font and colour tables, the style
//   sheet, pictures, field instructions, bookmarks, annotations) are
//   collected by destination objects (QMVRtfDest.h). Headers, footers and
//   notes are destinations that switch the reader to their sub-document.
// - Everything a file can ask for is bounded: group depth, keyword and
//   number length, "\bin" lengths, picture data, table nesting and row size.
//   A file beyond a bound is refused with "Error while reading RTF document
//   (N)" (the codes are listed at QMVRtfError).
// - The document's update bracket is closed on every path.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVImportDoc.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVTabStops.h"
#include "formats/rtf/QMVRtfKeywords.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVTable;
class TQMVTableRow;
class TQMVTableCell;
class TQMVSimpleField;
class TQMVHyperlink;
class TQMVDocPropBorder;
class TQMVStyle;
class TRtfDestination;
class TRtfDestColorTable;
class TRtfDestFontTable;
class TRtfDestSubDoc;
class TRtfDestShape;
class TQMVReadRTF;

// Parse results; the non-zero ones reach the caller as
// "Error while reading RTF document (N)".
enum QMVRtfError : int {
  ecOK = 0,
  ecStackUnderflow = 1,  // more "}" than "{"
  ecTooDeep = 2,         // groups nested deeper than QMVRtfMaxGroupDepth
  ecStackOverflow = 3,   // the stream ended inside a group
  ecInvalidHex = 4,      // a byte other than a hex digit in "\'hh"
  ecInvalidBin = 5,      // "\bin" without a length, negative, or past the end of the stream
  ecInvalidKeyword = 6,  // a control word or its number longer than RTF allows
  ecEndOfFile = 7,       // the stream ended right after "\" or after a number's "-"
  ecTooLarge = 8         // the stream is larger than QMVRtfMaxBytes
};

// Bounds on what a file can ask for.
inline constexpr int32_t QMVRtfMaxGroupDepth = 1000;
inline constexpr int32_t QMVRtfMaxKeywordLength = 32;
inline constexpr int32_t QMVRtfMaxNumberDigits = 10;
inline constexpr int64_t QMVRtfMaxBytes = int64_t{1} << 30;
inline constexpr int32_t QMVRtfMaxCellsPerRow = 1000;

// Character properties of the reader's state.
class TRtfCHP : public TQMVCHPX {
 public:
  TRtfCHP(TQMVCHP* AMasterCHP, TRtfDestColorTable* AColorTable, TRtfDestFontTable* AFontTable);
  // Empties the list (read by the base's bulk changes too) and the border.
  void Clear() override;
  using TQMVCHPX::Assign;
  void Assign(const TRtfCHP& AOther);
  TQMVDocPropBorder* CurrBorder() const { return FCurrBorder.get(); }
  TQMVDocPropBorder* AddCurrBorder();
  bool ApplyKeyword(TRtfIPROP AProp, int32_t AValue);
  // Whether ApplyKeyword changes this state for AProp (asked before the
  // group's state is saved).
  static bool Takes(TRtfIPROP AProp);
  // The code page of the current font's character set (0: none declared).
  int32_t FontCodePage() const { return FFontCodePage; }
  // Makes this state equal ABase: by dropping the items ABase lacks where
  // that is the only difference (a group's "\\b" or "\\i"), else by Assign.
  void RevertTo(const TRtfCHP& ABase);
  // Whether the list names AName as SetFontName would.
  bool HasFontName(const UString& AName) const;
  // The RTF number of the current font (-1: none).
  int32_t FontId() const { return FFontId; }

 private:
  std::unique_ptr<TQMVDocPropBorder> FCurrBorder;
  TRtfDestColorTable* FColorTable;
  TRtfDestFontTable* FFontTable;
  int32_t FFontCodePage = 0;
  int32_t FFontId = -1;
};

// Paragraph properties of the reader's state.
class TRtfPAP : public TQMVPAPX {
 public:
  TRtfPAP(TQMVPAP* AMasterPAP, TRtfDestColorTable* AColorTable);
  // RTF's paragraph defaults: an empty list but for no space after.
  void Clear() override;
  using TQMVPAPX::Assign;
  void Assign(const TRtfPAP& AOther);
  bool ApplyKeyword(TRtfIPROP AProp, int32_t AValue);
  static bool Takes(TRtfIPROP AProp);
  TQMVDocPropBorder* DoBorders(TRtfIPROP AProp);
  bool InTable() const { return FInTable; }
  int32_t TblNesting() const { return FTblNesting; }

 private:
  friend class TQMVReadRTF;
  bool FInTable = false;
  int32_t FTblNesting = 1;
  // The frame of the paragraph state: given to each paragraph made while it
  // is set, so frame keywords never make a paragraph of their own.
  bool FHasFrame = false;
  TQMVParaFrame FFrame;
  // The list ("\ls", 0: none) and its level ("\ilvl") of the paragraph state.
  int32_t FLs = 0;
  int32_t FIlvl = 0;
  TRtfDestColorTable* FColorTable;
};

// One row definition ("\trowd" ... "\cellx").
struct TRtfCellDef {
  int32_t CellX = 0;  // twips
  int32_t Color = -1;
  bool MergeFirst = false, Merge = false;
  int32_t VAlign = -1;
  int32_t WidthType = 0, Width = 0;  // "\clftsWidth", "\clwWidth" (2: fiftieths of a percent)
  std::unique_ptr<TQMVDocPropBorder> Borders[4];  // left, top, right, bottom
};
struct TRtfTableStackItem {
  TQMVTableCell* FCell = nullptr;  // the cell that holds the table of this definition; null at top level
  std::vector<TRtfCellDef> FCells;
  TRtfCellDef FPending;   // the cell whose "\cellx" has not come yet
  double FRowHeight = 0;  // points
  int32_t FWidthType = 0, FWidth = 0;  // "\trftsWidth", "\trwWidth"
  double FMarg[4] = {-1, -1, -1, -1};  // default cell margins left, top, right, bottom (points; -1: none)
  void Clear() {
    FCells.clear();
    FPending = TRtfCellDef();
    FRowHeight = 0;
    FWidthType = FWidth = 0;
    for (double& M : FMarg) M = -1;
  }
  void Assign(const TRtfTableStackItem& AOther);
};

// The formatting words of one style of the style sheet, given again to the
// reader's state where the body names the style ("\sN", "\csN").
struct TRtfStyleDef {
  int32_t BasedOn = -1;  // "\sbasedon": the style whose words come first
  std::vector<std::pair<TRtfIPROP, int32_t>> Props;
};
// Bounds on what a style sheet can ask for: words kept per style, and words
// given per use of a style, its bases included.
inline constexpr size_t QMVRtfMaxStyleProps = 256;
inline constexpr size_t QMVRtfMaxStyleChainProps = 512;

// Group stack item: the state saved at "{". The character and paragraph
// states are copied only when the group first changes them (most groups
// change neither, or only one); null means the group left it as it was.
struct TRTFStackItem {
  TRtfRDS FRDS;
  TRtfRIS FRIS;
  std::unique_ptr<TRtfCHP> FCHP;
  std::unique_ptr<TRtfPAP> FPAP;
  int32_t FUnicodeSkip;
  uint64_t FPapOpening = 0, FChpOpening = 0;  // of the saved states (see TQMVReadRTF::FPapOpening)
  // Instead of FCHP: the character state of an opening, which the group's
  // state still was when it first changed it.
  std::shared_ptr<const TRtfCHP> FChpBase;
  std::unique_ptr<TRtfDestination> FDest;  // the destination this group started, or null
  TRtfDestination* FDestRef = nullptr;     // a persistent destination started here (not owned)
};

class TQMVReadRTF : public TQMVImportDoc {
 public:
  explicit TQMVReadRTF(TQMVLogDocEditor* ADoc);
  ~TQMVReadRTF() override;

  void LoadFromFile(const UString& AFileName) override;
  void LoadFromFile(const UString& AFileName, TQMVLogParas& AParas) override;
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  void LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool AAppend) override;
  // The import: APars null reads into the document's own body (cleared first).
  void LoadFromStream(TStream& AStream, TQMVLogParas* AParas);

  const UString& Generator() const { return FGenerator; }
  // Parses bytes into the current target; returns a QMVRtfError.
  int ecRtfParse(std::string_view ABytes);

  // --- used by the destinations ---
  TQMVLogDocEditor* Document() const { return Doc(); }
  TQMVLogPara* GetPara();
  const TRtfCHP& CHP() const { return *FCHP; }
  TRtfDestColorTable& ColorTable() { return *FColorTable; }
  TRtfDestFontTable& FontTable() { return *FFontTable; }
  void SetGenerator(const UString& AValue) { FGenerator = AValue; }
  // Flushes pending body text into a run.
  void AddText();
  // Decodes bytes as body text would be (the declared code page, else the
  // platform's ANSI code page).
  UString DecodeBytes(std::string_view ABytes, int32_t ACodePage) const;
  int32_t CodePage() const { return FCodePage; }
  void SetFieldResult(TQMVCharRunType AType, const UString& AInstr, TQMVHyperlink* ALink);
  void EndFieldResult();
  TQMVCharRunType CharRunType() const { return FT.RunType; }
  // Pending bookmark starts by name, and comments by annotation id.
  std::unordered_map<UString, TQMVBookmark*>& Bookmarks() { return FBookmarks; }
  std::unordered_map<UString, TQMVComment*>& Comments() { return FComments; }
  TQMVComment*& LastComment() { return FLastComment; }
  std::unordered_map<int32_t, TQMVStyle*>& Styles() { return FStyles; }
  // The formatting of the style sheet's paragraph and character styles by number.
  std::unordered_map<int32_t, TRtfStyleDef>& StyleDefs(bool AChar) { return AChar ? FCharStyleDefs : FParaStyleDefs; }
  // The lists of the list table by "\listid", and by "\ls" once the
  // override table named them.
  std::unordered_map<int32_t, TQMVNumberingsList*>& ListsById() { return FListsById; }
  std::unordered_map<int32_t, TQMVNumberingsList*>& ListsByLs() { return FListsByLs; }
  // Whether the reader fills the document's own body (so that notes and
  // headers can be made).
  bool FillsDocumentBody() const;
  // Whether the reader reads a whole document (not a paste into a list).
  bool ReadsDocument() const;
  // Switching into a sub-document (header, footer, note) and back.
  void BeginSubDoc(TQMVLogParas& AParas, TQMVLogPara* ACurrPara);
  void EndSubDoc();
  bool InSubDoc() const { return !FSavedTargets.empty(); }
  // Whether a text box's text is being read (boxes do not nest).
  bool& InTextBox() { return FInTextBox; }
  void SetEndnote(bool AValue) { FEndnote = AValue; }
  // A note group whose note is made when its content starts.
  void SetPendingNote(TRtfDestSubDoc* ANote) { FPendingNote = ANote; }
  // Author and initials of the annotation being read.
  UString& PendingAuthor() { return FPendingAuthor; }
  UString& PendingInitials() { return FPendingInitials; }
  // The running list state of the paragraph lists being filled.
  void SetAutoNumbering(TQMVNumberingStyleType AType);
  bool Endnote() const { return FEndnote; }
  int32_t GroupDepth() const { return cGroup; }

 private:
  // The place that receives body text: a paragraph list with its table state.
  struct TTarget {
    TQMVLogParas* Paras = nullptr;
    TQMVLogPara* CurrPara = nullptr;
    TQMVTable* Table = nullptr;
    TQMVTableRow* Row = nullptr;
    TQMVTableCell* Cell = nullptr;
    std::vector<TRtfTableStackItem> Stack;  // saved definitions of the enclosing tables
    TRtfTableStackItem CurrDef;             // the row definition being read
    TQMVCharRunType RunType = acrtText;
    UString FieldInstr;  // the simple field whose result is read
    TQMVHyperlink* Link = nullptr;
  };

  int ecParseRtfKeyword();
  int ecTranslateKeyword(std::string_view AKeyword, int32_t AParam, bool AHasParam);
  // Acts on row ARow of the control-word table (-1: an unknown word).
  int ecTranslateSymbol(int ARow, int32_t AParam, bool AHasParam);
  int ecParseChar(uint8_t ACh);
  int ecPrintChar(uint8_t ACh);
  void PrintUnicode(char16_t ACh);
  // Decodes the pending bytes onto the pending text.
  void FlushTextBytes();
  // Body text bytes read: decoded at once or kept as pending bytes.
  void AppendTextBytes(std::string_view ABytes);
  void WidenCp1252(std::string_view ABytes);
  // The code page of body text bytes (the font's, else the document's).
  int32_t TextCodePage() const;
  // Whether text of the character list AList (null: none) goes on at the end
  // of ALast, the last run of its paragraph, instead of into a run of its own.
  bool JoinsLastRun(const TQMVCharRun& ALast, const TQMVCHPX* AList) const;
  int ecPushRtfState();
  int ecPopRtfState();
  int ecChangeDest(TRtfIDEST ADest);
  int ecApplyPropChange(TRtfIPROP AProp, int32_t AValue, bool AHasParam);
  int ecParseSpecialKeyword(TRtfIPFN ASpecial);
  // The character and paragraph states for changing: the innermost group
  // keeps its copy of the state first.
  TRtfCHP& ChpW();
  TRtfPAP& PapW();
  TRtfDestination* CurrDest() const { return FCurrDest; }
  bool DestTakesText() const;
  TRtfDestination* EnclosingDest() const;
  // The shape being read, when it is the destination of a group around the
  // current one (a picture or text inside it may then refer to it).
  TRtfDestShape* ShapeOutside() const;
  void SetTOSDest(std::unique_ptr<TRtfDestination> ADest);
  void SetTOSDestRef(TRtfDestination* ADest);
  void RecomputeCurrDest();

  // tables (QMVRtfTables.cpp)
  void CheckTable();
  void CheckCell();
  void AddTable();
  void PopTable();
  void ApplyOnRow(TQMVTableRow& ARow);
  void ClearTables();
  void DoFrame(TRtfIPROP AProp, int32_t AValue);
  void DoReaderProp(TRtfIPROP AProp, int32_t AValue);
  // Gives the state the formatting of style AId of the style sheet.
  void ApplyStyleDef(bool AChar, int32_t AId);
  TRtfCellDef& LastCellDef();
  void DropCurrBorder(bool ATableToo);

  // paragraph openings (QMVRtfParaMemo.cpp)
  // Where the run of control words from AStart ends.
  size_t OpeningEnd(size_t AStart) const;
  // At "\pard": gives the state of an opening read before and skips its
  // bytes (true), or starts recording it (false).
  bool TryOpening();
  void EndOpeningRecord();
  // The state an opening leaves depends on the tables; they changed.
  void ForgetOpenings();
  // The character state of the opening AId while the memo holds it, else null.
  std::shared_ptr<const TRtfCHP> OpeningChp(uint64_t AId) const;
  // A word that an opening must not hold (it does more than set the state).
  void OpeningUnsafe() { FRec.Ok = false; }

  // Whether the opening AKey stands at AStart of the input, as OpeningEnd
  // would find it.
  bool OpeningAt(size_t AStart, const std::string& AKey) const;
  struct TOpening {
    uint64_t Id = 0;  // never given twice, so a forgotten opening matches nothing
    std::string Key;  // its bytes
    std::unique_ptr<TRtfPAP> Pap;
    std::shared_ptr<const TRtfCHP> Chp;  // null: the opening leaves the character state alone
    int32_t Pards = 0;             // "\pard" words in it
    int32_t LastParam = 0;
    bool LastHasParam = false;
  };
  struct TOpeningRecord {
    bool On = false;
    bool Ok = true;
    bool SawPlain = false;  // "\plain" came: the character state is the opening's own
    int32_t Pards = 0;
    size_t Start = 0, End = 0;
  };
  std::vector<TOpening> FOpenings;
  size_t FLastOpening = 0;
  size_t FNoOpeningBefore = 0;  // no opening is looked for before this offset
  uint64_t FOpeningIds = 0;
  // The opening whose state the paragraph (character) state still is, or 0;
  // every change of the state through PapW (ChpW) clears it.
  uint64_t FPapOpening = 0, FChpOpening = 0;
  TOpeningRecord FRec;

  std::vector<TRTFStackItem> FStack;
  int32_t cGroup = 0;
  bool fSkipDestIfUnk = false;
  int64_t cbBin = 0;
  int32_t lParam = 0;
  bool FLastHasParam = false;  // the last control word carried a number
  TRtfRDS FRDS = rdsNorm;
  TRtfRIS FRIS = risNorm;
  std::unique_ptr<TRtfDestColorTable> FColorTable;
  std::unique_ptr<TRtfDestFontTable> FFontTable;
  std::unique_ptr<TRtfCHP> FCHP;
  std::unique_ptr<TRtfPAP> FPAP;
  std::string FTextBytes;  // pending undecoded bytes
  UString FText;           // pending decoded text
  int32_t FCodePage = 0;
  int32_t FUnicodeSkip = 1;  // "\ucN": fallback bytes after each "\u"
  int32_t FSkipNext = 0;     // fallback bytes still to drop
  int FHexDigits = 0;
  uint8_t FHexValue = 0;
  TQMVTabStopLeader FTabLeader = atslNone;
  TQMVTabStopAlignment FTabAlignment = atsaLeft;
  std::unordered_map<UString, TQMVBookmark*> FBookmarks;
  std::unordered_map<UString, TQMVComment*> FComments;
  TQMVComment* FLastComment = nullptr;
  std::unordered_map<int32_t, TQMVStyle*> FStyles;
  std::unordered_map<int32_t, TRtfStyleDef> FParaStyleDefs, FCharStyleDefs;
  std::unordered_map<int32_t, TQMVNumberingsList*> FListsById, FListsByLs;
  TTarget FT;
  std::vector<TTarget> FSavedTargets;
  TQMVDocPropBorder* FCurrBorder = nullptr;
  bool FCurrBorderIsTable = false;  // FCurrBorder is a cell border of the row definition
  TRtfDestination* FCurrDest = nullptr;
  bool FInheritPara = true;
  bool FEndnote = false;
  bool FInTextBox = false;
  // The page set-up is the first section's: keywords after its "\sect" are not applied.
  bool FFirstSectionDone = false;
  bool FLandscape = false;
  TRtfDestSubDoc* FPendingNote = nullptr;
  UString FPendingAuthor, FPendingInitials;
  UString FGenerator;
  TQMVLogParas* FBody = nullptr;  // the list the import was asked to fill
  std::string_view FInput;
  size_t FPos = 0;
};

// Reads an RTF stream into APars of ADoc (null: the document's body).
void QMVReadRtfStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogParas* AParas);

}  // namespace qmv
