#pragma once
// Document pagination: every paragraph of a document is broken into rows and
// the rows are stacked into pages; headers, footers, the notes document and
// text boxes are paginated inside the main document's run.
//
// Design:
// - One TQMVPaginatorDoc serves one main document on one surface; every run
//   starts from scratch (pages cleared, rows rebuilt, numbering reset).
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
  // --- QMVPaginate.cpp
  void DoPaginate(TQMVLogParas& AParas, double AWidth);
  // Before the items of AParas are broken into rows.
  void BeginBreaking(TQMVLogParas& AParas);
  // Breaks item AIndex of AParas (a paragraph, or every cell of a table).
  void BreakItem(TQMVLogParas& AParas, int AIndex, double AWidth, TQMVListNumbering& ANumbering);
  // True when ADoc holds a field whose value counts over the whole document.
  static bool HasWholeDocumentField(TQMVLogDocEditor& ADoc);
  TQMVPhyPage* AddPage(TQMVLogPara* APara);
  bool DoParasHeight(TQMVPhyPage*& APage, double& Y, TQMVLogParas& AParas, double X);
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
  bool RowMovesOn(TQMVPhyPage& APage, const TQMVPhyRow& ARow, double Y) const;
  // The body height of a page of APage's section holding no notes.
  double EmptyBodyHeight(const TQMVPhyPage& APage) const;
  // The notes band in pixels of the surface.
  double NotesBandTop() const;
  // --- QMVPaginateSections.cpp
  // The section each body paragraph belongs to, found in one backward pass.
  void CollectSections(TQMVLogParas& AParas);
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
};

}  // namespace qmv
