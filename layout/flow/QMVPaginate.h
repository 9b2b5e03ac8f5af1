#pragma once
// Document pagination: every paragraph of a document is broken into rows and
// the rows are stacked into pages; headers, footers, the notes document and
// text boxes are paginated inside the main document's run.
//
// Design:
// - One TQMVPaginatorDoc serves one main document on one surface; a run
//   starts from scratch (pages cleared, rows rebuilt, numbering reset), or,
//   when asked to (SetIncremental) and it can tell what changed, redoes only
//   that: see QMVPaginateChanges.cpp.
// - Each section's pages take that section's page size and margins: the
//   body height of a page comes from its own section, not from the client
//   area (which only web layout widens). Text runs in one column even when
//   a section defines several.
// - A row moves on when it does not fit with the notes it references; its
//   notes then join the page it lands on.
// - Tables place cell text inside the cell margins, size a vertical merge's
//   last row from its root's content, and store their widest row (points)
//   as the maximum width the cell widths are capped by.
// - A page break run breaks the page where it stands: the rows after it go
//   onto the next page, whether the break is the paragraph's first run or not.
// - Footnotes join the page of their reference while the page's remaining
//   body height holds them (not a fixed budget).
// - Sections live in QMVPaginateSections.cpp, tables in QMVPaginateTables.cpp,
//   headers, footers and notes in QMVPaginateNotes.cpp.
// - Endnotes follow the body's last row, below a separator band, and flow
//   onto pages of their own at the end. The endnotes document keeps one page
//   per body page holding endnotes: its pages stand for the body's last
//   pages, in order, and their rows' y are on the body's scale. A run that
//   stops early places none (their page list is then empty).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVAreas.h"
#include "layout/surfaces/QMVGDI.h"
#include "layout/flow/QMVLayoutNumbers.h"

namespace qmv {

struct TQMVRowPitch;

class TQMVTable;

// Points from the top of a page's notes area to its first note (room for
// the separator); a page without notes keeps this band too. Given in points
// (20 pixels at 96 ppi), so every surface lays a document out alike.
inline constexpr double QMVNotesBandTopPt = 15.0;

class TQMVPaginatorDoc {
 public:
  // AMainDoc, AGDI and AArea are not owned and must outlive the paginator;
  // AArea may be null (then nothing is widened in web layout).
  TQMVPaginatorDoc(TQMVLogDocEditor* AMainDoc, TQMVGDI* AGDI, TQMVClientArea* AArea);
  ~TQMVPaginatorDoc();
  TQMVPaginatorDoc(const TQMVPaginatorDoc&) = delete;
  TQMVPaginatorDoc& operator=(const TQMVPaginatorDoc&) = delete;

  // Paginates ADoc for AWidth points (the width of the main section; other
  // sections get theirs shifted by their client-width difference) starting
  // at X, Y pixels; Y is advanced to the bottom of the text. Never fails on
  // content. ACols has no effect: the page list starts with columns off.
  void Paginate(TQMVLogDocEditor* ADoc, double AWidth, double& X, double& Y, bool ACols);
  void Paginate(TQMVLogDocEditor* ADoc, double AWidth, bool ACols);

  // The page list of ADoc written by the last run (the document owns it);
  // empty for a document not paginated.
  TQMVPhyPages& Pages(TQMVLogDocEditor* ADoc);
  TQMVPaginatorImpl& LineBreaker() { return *FBreaker; }

  // Stops a run of the main document once page ALast (1-based) is complete:
  // pages after it cannot change the ones before, so a caller that shows
  // only the first pages need not break the rest into rows. The items after
  // the stop, but for the next one, keep no rows, and the page list then
  // ends with the page that was begun after ALast. 0 (the default) lays every page out. A
  // document whose fields count over all of it (NUMPAGES, AUTONUMLGL) is
  // laid out whole all the same.
  void SetLastPage(int ALast) { FLastPage = ALast; }
  // True when the last run stopped at the last page asked for.
  bool Stopped() const { return FStopped; }

  // Lets the runs of the main document redo only what changed since the run
  // before: the paragraphs that reported a change and the items added or
  // removed are broken into rows again, and pages are stacked again from
  // the page the change reaches until a page goes on as it did before. A run
  // that cannot tell what changed is a full one. The result is always the
  // one a full run gives. Off by default; the caller vouches that nothing
  // but paragraph text and breaks changed since the run before.
  void SetIncremental(bool AValue) { FIncremental = AValue; }
  // Makes the next run of the main document a full one.
  void Invalidate() { FLast.Valid = false; }
  // True when the last run of the main document redid only what changed.
  bool LastRunIncremental() const { return FLastIncremental; }
  // The work of the runs since ResetWork: every paragraph broken into rows
  // and every row placed (headers, footers, notes and text boxes included).
  uint64_t Work() const { return FWork; }
  void ResetWork() { FWork = 0; }
  void SetWork(uint64_t AValue) { FWork = AValue; }

  // The body height of APage in pixels: its section's page height minus the
  // top and bottom margins, minus the page's header, footer and footnote
  // extra; unlimited in web layout.
  double BodyHeight(const TQMVPhyPage& APage) const;

  // Lays a header, footer or other sub-document out again for AWidth points
  // when it was last laid out for another width (a page of a section with
  // another text width); nothing otherwise. For the painter's
  // TQMVPaintDoc::SetLayoutAt.
  void LayoutAtWidth(TQMVLogDocEditor* ADoc, double AWidth);

 private:
  struct TPlace {
    TQMVPhyPage* Page;
    double Y;
  };
  // The run's state before a body item of the main document was placed.
  struct TMark {
    int Page = 0;
    double Y = 0;
    bool FlowTop = false;
    int Rows = 0, Notes = 0, Areas = 0;  // on the page so far
    double NotesHeight = 0;
    bool operator==(const TMark&) const = default;
  };
  // A paragraph that ends a section: itself, its section and its index.
  struct THolder {
    const TQMVLogParaItem* Para = nullptr;
    TQMVSEP* SEP = nullptr;
    int Index = 0;
  };
  // What the last run of the main document left, for the next one.
  struct TLastRun {
    bool Valid = false;
    double Width = 0;
    int PPIX = 0, PPIY = 0;
    std::vector<const void*> Items;  // the body's items in order
    std::vector<THolder> Ends;        // the paragraphs that end sections
    bool FloatsOrFields = false;      // an item holds floating objects or fields
    bool Numbered = false;            // a body paragraph is numbered
    std::vector<uint64_t> Shapes;  // ItemShape of each item
    std::vector<TMark> Marks;
    std::vector<std::pair<const void*, uint64_t>> SubDocs;  // change counts
  };
  // An incremental run's stacking: the old pages from OldFirst on, where it
  // may stop, and which items it broke.
  struct TRestack {
    bool Active = false;
    int OldFirst = 0;
    int ConvergeFrom = 0;  // the first item where the run may stop
    int Shift = 0;         // an item's old index minus its index now, from ConvergeFrom on
    std::vector<std::unique_ptr<TQMVPhyPage>> Old;
    std::vector<char> Broken;
    bool Converged = false;
  };
  // --- QMVPaginateChanges.cpp
  // Runs the main document incrementally; false (nothing touched) when the
  // run must be a full one.
  bool PaginateChanges(TQMVLogDocEditor& ADoc, double AWidth);
  // Records what a full run of the main document left.
  void RecordRun(TQMVLogDocEditor& ADoc, bool AValid);
  std::vector<std::pair<const void*, uint64_t>> SubDocChanges() const;
  static std::vector<THolder> SectionEnds(const std::vector<TQMVLogParaItem*>& AItems);
  // The mark now, before item AIndex of the body.
  TMark MarkNow(TQMVPhyPage& APage, double Y) const;
  // At item AIndex of the body: when the run now stands where the last one
  // stood, takes the rest of the old pages and returns true.
  bool Converge(int AIndex, TQMVPhyPage*& APage, double Y);
  void NumberPara(TQMVLogPara& APara, TQMVListNumbering& ANumbering);
  // True when APara takes a list number or bullet.
  static bool IsNumbered(const TQMVLogPara& APara);
  // A hash of what an item is made of (runs, length, rows; a table's rows,
  // cells and their paragraphs): a change it shows breaks the item again
  // even when nothing reported it.
  static uint64_t ItemShape(TQMVLogParaItem* AItem);
  // --- QMVPaginate.cpp
  void DoPaginate(TQMVLogParas& AParas, double AWidth);
  // Before the items of AParas are broken into rows.
  void BeginBreaking(TQMVLogParas& AParas);
  // Breaks item AIndex of AParas (a paragraph, or every cell of a table).
  void BreakItem(TQMVLogParas& AParas, int AIndex, double AWidth, TQMVListNumbering& ANumbering);
  // Breaks APara into rows (ABody: a body paragraph, for its section's width).
  void BreakPara(TQMVLogPara& APara, bool ABody, double AWidth);
  // True when ADoc holds a field whose value counts over the whole document.
  static bool HasWholeDocumentField(TQMVLogDocEditor& ADoc);
  TQMVPhyPage* AddPage(TQMVLogPara* APara);
  bool DoParasHeight(TQMVPhyPage*& APage, double& Y, TQMVLogParas& AParas, double X, int AFrom = 0);
  bool DoParaHeight(TQMVPhyPage*& APage, double& Y, TQMVLogPara& APara, double X);
  void NewPage(TQMVPhyPage*& APage, double& Y, TQMVLogPara& APara, const TQMVPhyRow* ALastRow);
  double ParaSpacing(TQMVLogPara& APara) const;
  // The height of the line a paragraph without runs takes: its mark's font.
  double EmptyParaHeight(const TQMVLogPara& APara);
  // Pixels of space above APara's first row at Y on APage.
  double SpaceBefore(TQMVLogPara& APara, TQMVPhyPage& APage, double Y) const;
  // Pixels a top border takes above the paragraph's first row (its width
  // and distance), 0 without one.
  double TopBorderMargin(const TQMVLogPara& APara) const;
  // True when ARow, at Y on APage, goes to the next page: it does not fit,
  // or its notes do not fit with it while an empty page would hold both.
  bool RowMovesOn(TQMVPhyPage& APage, const TQMVPhyRow& ARow, const TQMVRowPitch& APitch, double Y) const;
  // The room an empty page of APage's section leaves for rows and their
  // notes, the band above the notes taken off.
  double EmptyBodyHeight(const TQMVPhyPage& APage) const;
  // What the page's notes take from its body (their band included), and the
  // band a first note would bring.
  double NotesRoom(const TQMVPhyPage& APage) const;
  double NotesBandNeeded(const TQMVPhyPage& APage) const;
  // The notes band in pixels of the surface.
  double NotesBandTop() const;
  // --- QMVPaginateSections.cpp
  // The section each body paragraph belongs to, found in one backward pass.
  void CollectSections(TQMVLogParas& AParas);
  // Gives every paragraph of ATable's cells (nested tables too) ASEP, the
  // section of the table: a page a cell begins takes its size.
  void SetTableSection(TQMVTable& ATable, TQMVSEP* ASEP, int ADepth = 0);
  TQMVSEP* SectionOf(const TQMVLogPara* APara) const;
  // The text width (points) of paragraphs of ASEP for a main width AWidth.
  double SectionWidth(TQMVSEP* ASEP, double AWidth) const;
  // True when the paragraph starts a section that needs a new page.
  bool StartsNewPage(const TQMVLogPara& APara, const TQMVPhyPage& APage) const;
  // --- QMVPaginateTables.cpp
  bool DoTableHeight(TQMVPhyPage*& APage, double& Y, TQMVTable& ATable, double X);
  // --- QMVPaginateNotes.cpp
  void DoHeadersFooters(double X, double Y, double AWidth);
  void PaginateHeaderSet(TQMVHeadersFooters* ASet, double X, double Y, double AWidth);
  // Takes the footnotes referenced by ARow onto APage while they fit below Y.
  void TakeFootnotes(TQMVPhyPage& APage, const TQMVPhyRow& ARow, double Y);
  void DoFootnotesHeight(TQMVPhyPage& APage);
  // The height in pixels of the notes referenced by ARow.
  double NotesHeight(const TQMVPhyRow& ARow) const;
  // After the body, whose last row ALastRow of ALast ends page APage at Y:
  // lays the endnotes out and stacks them there and on new pages.
  void PlaceEndnotes(TQMVPhyPage* APage, double Y, TQMVLogPara* ALast, const TQMVPhyRow* ALastRow);

  TQMVLogDocEditor* FMainDoc;
  TQMVGDI* FGDI;
  TQMVClientArea* FArea;
  std::unique_ptr<TQMVPaginatorImpl> FBreaker;
  // The run's state: the document being paginated and its page list.
  TQMVLogDocEditor* FDoc = nullptr;
  TQMVPhyPages* FCurPages = nullptr;
  double FWidth = 0;
  bool FWeb = false;
  std::unordered_map<const TQMVLogPara*, TQMVSEP*> FSections;
  // FSections was collected for the main document's body (the outermost
  // run keeps it, so an incremental run need not collect it again).
  bool FSectionsOfMain = false;
  std::unordered_map<const TQMVLogDocEditor*, double> FLaidWidth;  // points, of the last run per document
  int FLastPage = 0;
  bool FStopped = false;
  // A run that stops after FLastPage breaks the body's items as it places
  // them (DoParasHeight); the list numbering then runs along.
  bool FLazy = false;
  TQMVListNumbering FLazyNumbering;
  int FLazyNext = 0;  // the first body item not yet broken
  // The current page was begun by a row that did not fit on the one before
  // (not by the run's start, a page break or a section).
  bool FFlowTop = false;
  bool FIncremental = false;
  bool FLastIncremental = false;
  uint64_t FWork = 0;
  TLastRun FLast;
  std::vector<TMark> FMarks;  // of the main body, while a run records them
  bool FRecordMarks = false;
  TRestack FRestack;
};

}  // namespace qmv
