#pragma once
// OpenDocument text import: fills a document editor from an ODT package.
//
// What is read: paragraphs and headings with their text, spans, spaces
// ("text:s"), tabs, line breaks, links and fields' shown text in document
// order; lists with their list styles; tables (header rows and row groups
// too, column and row spans, column widths); sections, index bodies and text
// boxes' text; footnotes and endnotes; the named styles of "styles.xml" as
// the document's style sheet, the automatic styles as direct formatting,
// the default styles as the document's base and the page layout of the
// first master page as the section's page.
//
// Why it is built so: the package reader (QMVODT.h) keeps the text of mixed
// content in order, so one walk over the body tree in document order gives
// every run. Nesting is bounded by the XML reader's depth limit and by the
// model's table level; repeated rows and columns are bounded too, so a small
// file cannot ask for millions of cells.
#include <memory>
#include <unordered_map>
#include <vector>

#include "formats/odt/QMVODT.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVCHPX;
class TQMVPAPX;
class TQMVTable;
class TQMVStyle;
class TQMVNumbering;
class TQMVHyperlink;
class TBndDOMNode;
class TQMVXmlProps;

// Repeated table rows and columns taken from one table at most.
inline constexpr int32_t QMVOdtMaxRepeat = 1000;

class TQMVReadODT {
 public:
  // ADoc (not owned) must outlive the reader.
  explicit TQMVReadODT(TQMVLogDocEditor* ADoc);
  ~TQMVReadODT();
  TQMVReadODT(const TQMVReadODT&) = delete;
  TQMVReadODT& operator=(const TQMVReadODT&) = delete;

  void LoadFromFile(const UString& AFileName);
  // Clears the document, reads the package and fills the document between
  // BeginUpdate and EndUpdate (closed also when reading fails).
  void LoadFromStream(TStream& AStream);

  TQMVODT& ODT() { return *FODT; }

 private:
  using Node = const TBndDOMNode;
  struct TListState;
  struct TParaState;

  // ---- styles (QMVReadODT.cpp) ----
  void DoStyles();
  void DoPageLayout();
  // The model's style of a named ODT style, or nullptr.
  TQMVStyle* NamedStyle(const UString& AName) const;
  // Text properties of AProps into ACHPX (only what AProps assigns).
  void DoCHPX(const TQMVXmlProps& AProps, TQMVCHPX& ACHPX) const;
  // DoCHPX of a style's properties made once and merged into ACHPX: a run
  // of text asked the same style's properties by name each time.
  void MergeCHPX(const TQMVXmlProps& AProps, TQMVCHPX& ACHPX);
  void DoPAPX(const TQMVXmlProps& AProps, TQMVPAPX& APAPX) const;
  // The level of the list being read for a paragraph at the current depth.
  TQMVNumbering* ListLevel();

  // ---- body (QMVReadODTText.cpp) ----
  void DoText(TQMVLogParas& AParas, Node* AContainer, int ALevel);
  void DoList(TQMVLogParas& AParas, Node* AList, int ALevel);
  TQMVLogPara& DoPara(TQMVLogParas& AParas, Node* AP, bool AHeading);
  void DoInline(Node* AContainer, TParaState& AState, int ADepth);
  void AddText(TParaState& AState, const UString& AText, bool ACollapse);
  void DoNote(Node* ANote, TParaState& AState);
  // Tracked changes: the regions by id, deleted text put back where it
  // stood, and the runs of a change marked with its revision.
  void ReadChanges(Node* ATracked);
  void DoDeletion(Node* AMark, TParaState& AState, int ADepth);
  void MarkRuns(TQMVLogPara& APara, int AFrom, const UString& AChangeId);
  void DoTable(TQMVLogParas& AParas, Node* ATable, int ALevel);
  // Counts what a frame holds that is not read: the warnings name it.
  void CountFrame(Node* AFrame);
  void ReportSkipped();

  std::unique_ptr<TQMVODT> FODT;
  TQMVLogDocEditor* FDoc;
  TQMVLogDocEditor* FCurrDoc = nullptr;
  std::unordered_map<UString, TQMVStyle*> FStyles;  // ODT style name -> model style
  // MergeCHPX's properties of each style (the styles live as long as FODT).
  std::unordered_map<const TQMVXmlProps*, std::unique_ptr<TQMVCHPX>> FCHPXOf;
  // Open lists, the outermost first; the definition of the last list, for one that continues it.
  std::vector<TListState> FLists;
  struct TDefinition {
    int32_t Id = -1;
    const TQMVListStyle* Style = nullptr;
  };
  TDefinition FLastList;
  int32_t FNextNoteId = 1;
  struct TChange {
    bool Deletion = false;
    UString Author;
    double Date = 0;
    Node* Region = nullptr;  // the deletion element, holding what was deleted
  };
  std::unordered_map<UString, TChange> FChanges;
  // Insertions open at the paragraph being read: change id, first run.
  std::vector<std::pair<UString, int>> FOpenInsertions;
  // Frames not read as such: pictures and objects dropped, text boxes whose
  // text is read in place without their frame.
  int32_t FPictures = 0, FObjects = 0, FTextFrames = 0;
};

}  // namespace qmv
