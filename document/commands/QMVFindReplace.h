#pragma once
// Find and replace of a document editor: searches the document paragraph by
// paragraph (through table cells in reading order) for a text, reports each
// match as a logical selection, collects all matches, and replaces one match
// or all of them.
//
// Design:
// - Matching compares code unit by code unit; without match case both sides
//   are upper-cased one code unit at a time, so positions in the paragraph's
//   text never shift. Whole words require a non-word character (or the
//   paragraph's edge) on both sides; wildcards: '?' one character, '*' any
//   run of characters (the shortest), '\' takes the next character literally.
// - Matches never span paragraphs and never overlap. A search begins at the
//   position it is given (never before it), and a match must end within the
//   search range. After Replace the search goes on after the replacement, so
//   replacing a text by one that contains it cannot find it again.
// - The per-paragraph state (QMVLogParaFindData) is held here for the one
//   paragraph being searched; it re-reads the paragraph's text when asked.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogPara;
class TQMVLogPos;
class TQMVLogSelection;
class TQMVLogSelections;

enum TQMVFindTextOption : uint8_t { aftoMatchCase = 1 << 0, aftoWholeWordsOnly = 1 << 1, aftoWildcards = 1 << 2 };
using TQMVFindTextOptions = uint8_t;

// Finds AText in ASource from the 1-based AStart on. Returns the 1-based
// index of the match (0 when none) and its length in ALen.
int32_t QMVFindText(const UString& AText, const UString& ASource, int32_t AStart, TQMVFindTextOptions AOptions,
                    int32_t& ALen);

class QMVLogParaFindData {
 public:
  explicit QMVLogParaFindData(TQMVLogPara* APara) : FPara(APara) {}
  QMVLogParaFindData(const QMVLogParaFindData&) = delete;
  QMVLogParaFindData& operator=(const QMVLogParaFindData&) = delete;
  // Tells the searcher (OnGone) that the state, and so its paragraph, is
  // going: a search must not go on in a freed paragraph.
  ~QMVLogParaFindData() {
    if (OnGone) OnGone();
  }
  std::function<void()> OnGone;
  // Tells the searcher that the paragraph's text changed under the search.
  std::function<void()> OnChanged;
  TQMVLogPara* Para() const { return FPara; }
  const UString& FindText() const { return FFindText; }
  const UString& FindSrcText() const {
    Refresh();
    return FFindSrcText;
  }
  int32_t FindCharPos() const { return FFindCharPos; }
  TQMVFindTextOptions FindOptions() const { return FFindOptions; }

  void BeginFind(const UString& AText, int32_t ACharPos, TQMVFindTextOptions AOptions);
  // ACharPos: the match's 1-based index (0 when none); ALen its length.
  bool FindNext(int32_t& ACharPos, int32_t& ALen);
  void EndFind() {
    FFindSrcText.clear();
    FStale = true;
  }
  // The paragraph's text changed: it is taken again when next searched. (An
  // edit tells of a change while it is under way, a run being removed is
  // still there, so the text is read only when a search needs it.)
  void InvalidateScrText();

 private:
  // Takes the paragraph's text when it changed since the last search.
  void Refresh() const;

  TQMVLogPara* FPara;
  UString FFindText;
  mutable UString FFindSrcText;
  mutable bool FStale = true;
  int32_t FFindCharPos = 1;
  TQMVFindTextOptions FFindOptions = 0;
};

class TQMVFindReplaceText {
 public:
  // AEditor (not owned) must outlive this object.
  explicit TQMVFindReplaceText(TQMVLogDocEditor* AEditor);
  ~TQMVFindReplaceText();

  TQMVLogSelection& SearchRange() const { return *FSearchRange; }
  TQMVFindTextOptions Options() const { return FOptions; }
  void SetOptions(TQMVFindTextOptions AValue) { FOptions = AValue; }
  bool OptMatchCase() const { return FOptions & aftoMatchCase; }
  void SetOptMatchCase(bool AValue) { SetOpt(aftoMatchCase, AValue); }
  bool OptWholeWordsOnly() const { return FOptions & aftoWholeWordsOnly; }
  void SetOptWholeWordsOnly(bool AValue) { SetOpt(aftoWholeWordsOnly, AValue); }
  bool OptWildcards() const { return FOptions & aftoWildcards; }
  void SetOptWildcards(bool AValue) { SetOpt(aftoWildcards, AValue); }
  const UString& CurrFind() const { return FCurrFind; }
  void SetCurrFind(const UString& AValue) { FCurrFind = AValue; }
  const UString& CurrReplace() const { return FCurrReplace; }
  void SetCurrReplace(const UString& AValue) { FCurrReplace = AValue; }
  TQMVLogPos& CurrPos() const { return *FCurrPos; }
  TQMVLogSelection& CurrSelection() const { return *FCurrSel; }
  bool LastFound() const { return FLastFound; }
  int32_t LastReplaceCount() const { return FLastReplace; }

  // The selection set that FindAll (nil) and ReplaceAll fill; until the
  // editor hands in its own, a set owned here.
  TQMVLogSelections& Selections() const { return FSelections ? *FSelections : *FOwnSelections; }
  // The search position, the last match and the search range follow a
  // paragraph about to be freed; the paragraph's search state goes first.
  void FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset);
  void SetSelections(TQMVLogSelections* ASelections) { FSelections = ASelections; }

  void BeginFind(const UString& AText);
  void BeginFindUI(const UString& AText);
  void BeginReplaceUI(const UString& AFindText, const UString& AReplaceText);
  bool FindNext();
  bool FindNextAndSelect();
  // Adds every match to ASelections (nil: Selections()); true when the target holds any.
  bool FindAll(TQMVLogSelections* ASelections);
  bool FindAll(const UString& AText, TQMVLogSelections* ASelections);
  void Replace();
  int32_t ReplaceAll();
  // Told of each match just before the replacement text takes its place
  // (ReplaceAll: last to first), so an undo log can keep what goes.
  std::function<void(const TQMVLogSelection& AMatch)> OnReplacing;
  void Restart(const TQMVLogPos& APos);
  void EndFind();

 private:
  void SetOpt(TQMVFindTextOption AOpt, bool AValue) { FOptions = AValue ? (FOptions | AOpt) : (FOptions & ~AOpt); }
  // A search state for the paragraph at FCurrPos from its character position on.
  void BeginPara();

  TQMVLogDocEditor* FEditor;
  std::unique_ptr<TQMVLogSelection> FSearchRange;
  TQMVFindTextOptions FOptions = 0;
  UString FCurrFind;
  UString FCurrReplace;
  std::unique_ptr<TQMVLogPos> FCurrPos;
  std::unique_ptr<TQMVLogSelection> FCurrSel;
  bool FLastFound = false;
  int32_t FLastReplace = 0;
  // The paragraph holding this search's state (the one at FCurrPos), or null.
  TQMVLogPara* FFindPara = nullptr;
  void EndPara();
  TQMVLogSelections* FSelections = nullptr;
  std::unique_ptr<TQMVLogSelections> FOwnSelections;
};

}  // namespace qmv
