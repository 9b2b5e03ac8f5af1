#pragma once
// Footnotes and endnotes, and three small helpers over paragraph lists.
//
// A document keeps all its footnotes in one notes sub-document and all its
// endnotes in another. A note item ties the reference mark in the body to
// the paragraphs of the notes sub-document that make up the note: from the
// paragraph holding the note's mark up to the paragraph before the next
// mark of the same kind.
//
// Also here: the depth-first event walker over a paragraph list
// (TQMVLogParasIterator), the run-by-run cursor in document order
// (TQMVCharRunIterator) and a non-owning list of paragraph items.
//
// Design:
// - A note's limits cover whole items of the notes list. A table among them
//   belongs to the note (it holds no mark unless one of its paragraphs does);
//   StartPara and EndPara are the first and last paragraphs in document
//   order, which for a table at the edge lie inside it.
// - An endnote's limits stop at the neighbouring endnote marks, as a
//   footnote's stop at footnote marks: the kind of the note's own mark
//   decides which marks count.
// - Paragraphs and runs are never owned here.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "foundation/QMVFramework.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogPara;
class TQMVLogParaItem;
class TQMVLogParas;

class TQMVFootnoteItem : public TQMVFootnoteBaseItem {
 public:
  TQMVFootnoteItem() = default;
  ~TQMVFootnoteItem() override = default;

  TQMVCharRunFootnote* CharRun() const { return FCharRun; }
  void SetCharRun(TQMVCharRunFootnote* AValue) { FCharRun = AValue; }
  int32_t FileId() const { return FFileId; }
  void SetFileId(int32_t AValue) { FFileId = AValue; }
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AValue) { FIndex = AValue; }

  // The paragraph of the notes sub-document holding the note's mark (not
  // owned), found again from the mark whenever asked: an edit of the notes
  // may free or merge the paragraph it was set to, and the mark moves with
  // its text. Null once the mark is gone (or never was). Setting it
  // remembers the notes list the paragraph lies in; the paragraph must hold
  // a mark of this note.
  TQMVLogPara* FNotePara() const;
  void SetFNotePara(TQMVLogPara* AValue);
  // The note's first and last paragraphs in document order, from the marks
  // around FNotePara as the notes stand now; null without FNotePara.
  TQMVLogPara* StartPara() const;
  TQMVLogPara* EndPara() const;

  // The plain texts of the note's paragraphs, without separators; empty
  // without limits.
  UString GetPlainText() const override;
  void SetPlainText(const UString&) override {}  // has no effect
  UString PlainText() const { return GetPlainText(); }
  // The laid-out heights (pixels) of the note's items; 0 without limits.
  double Height() const;

 private:
  struct TLimits {
    TQMVLogPara* Start = nullptr;
    TQMVLogPara* End = nullptr;
  };
  TLimits Limits() const;

  // The notes list and the item of it where the mark was last found.
  TQMVLogParas* FNotes = nullptr;
  mutable int FNoteItem = -1;
};

// The notes of one notes sub-document, in order; owns its items.
class TQMVFootnotesList {
 public:
  TQMVFootnotesList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Each returns the item, owned by the list, and makes it LastAdded.
  TQMVFootnoteItem* Add();
  TQMVFootnoteItem* Add(std::unique_ptr<TQMVFootnoteItem> AFootnote);
  // 0 <= AIndex <= Count, else "List index out of bounds (N)".
  TQMVFootnoteItem* Insert(int AIndex);
  TQMVFootnoteItem* LastAdded() const { return FLastAdded; }
  // "List index out of bounds (N)" out of range; so First, Last, FirstPara
  // and LastPara on an empty list.
  TQMVFootnoteItem* GetItems(int AIndex) const;
  TQMVFootnoteItem* Items(int AIndex) const { return GetItems(AIndex); }
  TQMVFootnoteItem* First() const { return GetItems(0); }
  TQMVFootnoteItem* Last() const { return GetItems(Count() - 1); }
  TQMVLogPara* FirstPara() const { return First()->StartPara(); }
  TQMVLogPara* LastPara() const { return Last()->EndPara(); }
  // The first item with that file id; null when none.
  TQMVFootnoteItem* FindByFileId(int32_t AFileId) const;
  // Every item's Index becomes its position.
  void Reindex();

 private:
  std::vector<std::unique_ptr<TQMVFootnoteItem>> FItems;
  TQMVFootnoteItem* FLastAdded = nullptr;
};

// Walks a paragraph list depth first: each paragraph, then its runs; each
// table, then row by row and cell by cell each cell and its list. The
// sender is the element visited (TQMVLogPara, TQMVTable, TQMVTableCell,
// TQMVCharRun); callbacks that are not set are skipped.
class TQMVLogParasIterator {
 public:
  TQMVNotifyEvent OnPara;
  TQMVNotifyEvent OnTable;
  TQMVNotifyEvent OnCell;
  TQMVNotifyEvent OnCharRun;

  // The callbacks must not change the structure of the list being walked.
  void Iterate(const TQMVLogParas& AParas) const;
};

// A cursor over the runs of a paragraph list in document order, into and
// out of tables.
class TQMVCharRunIterator {
 public:
  // Remembers AParas (not owned; must outlive the cursor) and begins.
  explicit TQMVCharRunIterator(TQMVLogParas* AParas);

  TQMVLogPara* Para() const { return FCurrPara; }
  TQMVCharRun* CharRun() const { return FCurrCharRun; }
  // The last step entered a new paragraph.
  bool ParaChanged() const { return FParaChanged; }

  // The first paragraph in document order and its first run.
  void BeginIterate();
  void BeginIterate(TQMVLogPara* APara, TQMVCharRun* ACR);
  // The next (previous) run, crossing paragraphs; false at the end, and at
  // a paragraph without runs. Calling again after false is safe: at the end
  // it stays false, at an empty paragraph it goes on with the next one.
  bool IterateNext();
  bool IteratePrev();

 private:
  TQMVLogParas* FParas;
  TQMVLogPara* FCurrPara = nullptr;
  TQMVCharRun* FCurrCharRun = nullptr;
  bool FParaChanged = false;
};

// Paragraph items collected by a caller; owns none.
class TQMVLogParaList {
 public:
  int Add(TQMVLogParaItem* AItem) {
    FItems.push_back(AItem);
    return Count() - 1;
  }
  // "List index out of bounds (N)" out of range.
  TQMVLogParaItem* Items(int AIndex) const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<TQMVLogParaItem*> FItems;
};

}  // namespace qmv
