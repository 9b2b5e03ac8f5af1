#pragma once
// List numbers and simple-field values computed while a document is laid
// out: the number text of numbered paragraphs, and the current value of
// author, date, file name, reference, outline-number and page fields.
//
// Design:
// - TQMVPaginatorImpl is the line breaker that fills field runs before they
//   are measured; the numbering state of one paragraph list is a plain
//   record the pagination keeps per list (a table cell has its own).
// - Roman and letter forms change only the numbers put into the level text;
//   the words around them keep their case.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/flow/QMVLayoutPara.h"
#include "platform/text/QMVDateText.h"

namespace qmv {

class TQMVLogDocEditor;

// The numbering state of one paragraph list: the counter of the list last
// numbered, and the saved counters of the others, so that each list counts
// on by itself when lists take turns, and a new list starts at its own start.
struct TQMVListNumbering {
  struct TCounter {
    std::vector<int32_t> Stack;  // counts of the enclosing levels, outermost first
    int32_t Count = 0;
    int32_t Level = 0;
    TQMVNumberingStyleType Style = anstNone;
  };
  std::vector<int32_t> Stack;
  int32_t Count = 0;
  int32_t Level = 0;
  TQMVNumberingStyleType Style = anstNone;
  const TQMVNumberingsList* List = nullptr;  // whose counter the fields above are
  bool Started = false;                      // some paragraph was numbered
  std::unordered_map<const TQMVNumberingsList*, TCounter> Saved;
};

// The number of ACount in AStyle: decimal, Roman (upper or lower) or letters
// ("a".."z", then "aa", "bb", ... as word processors write them).
UString QMVNumberText(TQMVNumberingStyleType AStyle, int32_t ACount);
// The text a run shows: an endnote's mark (its reference and the mark in
// the note) its number in lower-case Roman numerals, as word processors
// number endnotes unless told otherwise; any other run its GetText.
UString QMVRunText(const TQMVCharRun& ACR);

// Sets APara's number text (a numbered, non-bullet paragraph); updates AState.
void QMVDoParaNumbering(TQMVLogPara& APara, TQMVListNumbering& AState);
// The reset before an unnumbered paragraph: a non-empty one ends the count
// when no deeper level is open.
void QMVResetParaNumbering(const TQMVLogPara& APara, TQMVListNumbering& AState);

class TQMVPaginatorImpl : public TQMVPaginator {
 public:
  // AMainDoc (not owned) gives the master records, properties and bookmarks.
  explicit TQMVPaginatorImpl(TQMVLogDocEditor* AMainDoc);

  void ClearFieldData();
  void CalcField(TQMVLogPara* APara, TQMVCharRunSimpleField* ARun) override;
  // Dates are written with these settings (the user's locale).
  TQMVDateSettings FDateSettings = TQMVDateSettings::Default();

 private:
  TQMVLogDocEditor* FMainDoc;
  int32_t FOutlineLevels[16] = {};
};

}  // namespace qmv
