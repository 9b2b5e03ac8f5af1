#pragma once
// The run list of one paragraph: owns its runs, numbers them and keeps each
// run's 1-based start position (the first run starts at 1, each next one
// where the previous ends). Makes runs of every kind, merges and splits
// them, finds the run at a position, walks characters and words, deletes
// linked spans and builds complex-field and table-of-contents sequences.
//
// Design:
// - Changes travel up to the list's owner (the paragraph), a plain pointer
//   rather than three callbacks per list, since every paragraph holds a list:
//   CharRunsDirty (a run changed), LinkedCharRunDeleting (before a linked run
//   is deleted), CharRunChanging (a run is being removed: acrcDeleted). A
//   list without an owner tells nobody.
// - Every removal that frees a run goes through one place that first lets
//   the run do its removal work (chain repair, revision reports) and reports
//   the owner is told; destroying the list only frees.
// - Merging and splitting move raw text and never consult the read-only
//   guard, so neither can lose or duplicate text; under enforced protection a
//   read-only run is merged only with another read-only run.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVIndexObjects.h"

namespace qmv {

class TQMVPicture;
class TQMVHyperlink;

class TQMVCharRuns;

// What a run list tells its owner.
class TQMVCharRunsOwner {
 public:
  // A run of ARuns changed.
  virtual void CharRunsDirty(TQMVCharRuns& ARuns) = 0;
  // ACR, a linked run, is about to be deleted.
  virtual void LinkedCharRunDeleting(TQMVCharRun& ACR) = 0;
  // ACR is being removed (AChange: acrcDeleted).
  virtual void CharRunChanging(TQMVCharRun& ACR, TQMVCharRunChange AChange) = 0;
  // A run of ARuns has gone (the end position is the new one).
  virtual void CharRunRemoved(TQMVCharRuns& ARuns) = 0;

 protected:
  ~TQMVCharRunsOwner() = default;
};

class TQMVCharRuns : public TQMVIndexObjectListOf<TQMVCharRun> {
 public:
  // ARootData (not owned; may be null in isolated use) is the document context.
  explicit TQMVCharRuns(TQMVRootData* ARootData);
  ~TQMVCharRuns() override;  // frees the runs without reporting

  TQMVRootData* RootData() const { return FRootData; }
  TQMVCharRun* GetItems(int AIndex) const { return Items(AIndex); }
  TQMVCharRun* First() const { return Count() ? Items(0) : nullptr; }
  TQMVCharRun* Last() const { return Count() ? Items(Count() - 1) : nullptr; }
  TQMVCharRun* Next(const TQMVCharRun* CR) const;
  TQMVCharRun* Prev(const TQMVCharRun* CR) const;

  // The owner told of changes (not owned; null: nobody is told).
  TQMVCharRunsOwner* Owner() const { return FOwner; }
  void SetOwner(TQMVCharRunsOwner* AOwner) { FOwner = AOwner; }

  // --- factories: Add appends, Insert inserts at AIndex; each returns the new run ---
  TQMVCharRun* Add();
  TQMVCharRun* Insert(int AIndex);
  TQMVCharRun* Add(const TQMVCHPX* List);
  TQMVCharRun* Insert(int AIndex, const TQMVCHPX* AList);
  // Adopt ACR: it becomes this list's run.
  TQMVCharRun* Add(std::unique_ptr<TQMVCharRun> ACR);
  TQMVCharRun* Insert(int AIndex, std::unique_ptr<TQMVCharRun> ACR);
  TQMVCharRunTab* AddTab();
  TQMVCharRunTab* InsertTab(int AIndex);
  TQMVCharRunBreak* AddBreak(TQMVCharRunBreakType ABreakType);
  TQMVCharRunBreak* InsertBreak(int AIndex, TQMVCharRunBreakType ABreakType);
  TQMVCharRunBreak* AddMarker(int32_t AId);
  TQMVCharRunBreak* InsertMarker(int AIndex, int32_t AId);
  // Takes AGraphic; its owner becomes the new run.
  TQMVCharRunGraphic* AddGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic);
  TQMVCharRunGraphic* InsertGraphic(int AIndex, std::unique_ptr<TQMVGraphicObj> AGraphic);
  // A new picture object over APicture (which counts the use).
  TQMVCharRunGraphic* AddGraphic(TQMVPicture* APicture);
  TQMVCharRunGraphic* InsertGraphic(int AIndex, TQMVPicture* APicture);
  TQMVCharRunPicture* AddPicture(TStream* AStream, TQMVPictureType APictType);
  TQMVCharRunPicture* InsertPicture(int AIndex, TStream* AStream, TQMVPictureType APictType);
  // Type by extension; a known type reads the file (EQMVError when it cannot),
  // an unknown one makes an empty picture run without opening the file.
  TQMVCharRunPicture* AddPicture(const UString& AFilename);
  TQMVCharRunPicture* InsertPicture(int AIndex, const UString& AFilename);
  TQMVCharRunFootnote* AddFootnote();
  TQMVCharRunFootnote* InsertFootnote(int AIndex);
  TQMVCharRunFootnote* AddFootnoteRef();
  TQMVCharRunFootnote* InsertFootnoteRef(int AIndex);
  TQMVCharRunFootnote* AddEndnote();
  TQMVCharRunFootnote* InsertEndnote(int AIndex);
  TQMVCharRunFootnote* AddEndnoteRef();
  TQMVCharRunFootnote* InsertEndnoteRef(int AIndex);
  // The run holds one use of AHyperlink.
  TQMVCharRunHyperlink* AddHyperlink(const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink);
  TQMVCharRunHyperlink* InsertHyperlink(int AIndex, const TQMVCHPX* ACHPX, TQMVHyperlink* AHyperlink);
  // Owns ASimpField when AOwnsField.
  TQMVCharRunSimpleField* AddSimpleField(const TQMVCHPX* ACHPX, TQMVSimpleField* ASimpField, bool AOwnsField);
  TQMVCharRunSimpleField* InsertSimpleField(int AIndex, const TQMVCHPX* ACHPX, TQMVSimpleField* ASimpField,
                                            bool AOwnsField);
  // A marker of AType, owning a given AField (see TQMVCharRunLinked).
  TQMVCharRunLinked* AddLinked(const TQMVCHPX* ACHPX, TQMVMarkup* AField, TQVCharRunLinkedType AType);
  TQMVCharRunLinked* InsertLinked(TQMVMarkup* AField, int AIndex, TQVCharRunLinkedType AType);
  TQMVCharRunLinked* AddLinked(const TQMVCHPX* ACHPX, TQMVComplexField* AField);
  TQMVCharRunLinked* InsertLinked(TQMVComplexField* AField, int AIndex);
  // A revision marker referring to APara.
  TQMVCharRunLinked* AddLinked(const TQMVCHPX* ACHPX, TQMVLogPara* APara);
  TQMVCharRunLinked* InsertLinked(TQMVLogPara* APara, int AIndex);

  // --- sequences (appended) ---
  // begin, instruction " ACode ", separate, text AText, end; returns the begin.
  TQMVCharRunFldChar* AddComplexField(const UString& AText, const UString& ACode);
  // begin, instruction " TOC ACode ", separate; returns the begin.
  TQMVCharRunFldChar* BeginTOC(const UString& AText, const UString& ACode);
  // text, tab, begin, PAGEREF instruction naming a new "_Toc" bookmark name
  // not yet used in this document, separate, "0", end; returns the begin.
  TQMVCharRunFldChar* AddTOCItem(const UString& AText);
  TQMVCharRunFldChar* EndTOC();
  // The next "_Toc" name of the process-wide counter that no bookmark of this
  // document has.
  UString NextTOCName() const;

  // --- copying and moving ---
  // Empties this list, then appends a same-kind copy of each run of ARuns.
  void Assign(const TQMVCharRuns& ARuns);
  void Append(const TQMVCharRuns& CRS);
  // Adopts every run of ACRs, which is left empty.
  void Add(TQMVCharRuns& ACRs);
  // Moves the runs from ASourceIndex on to the end of ADest.
  void Move(int ASourceIndex, TQMVCharRuns& ADest);
  // Takes the run at AIndex out (not freed) without renumbering the others.
  std::unique_ptr<TQMVCharRun> Detach(int AIndex);
  // An empty unlisted run of ACR's kind, parented here; the caller owns it.
  // Raises "Unhandled char run" for a kind it cannot make.
  std::unique_ptr<TQMVCharRun> CreateSame(const TQMVCharRun& ACR);
  // Replaces the run at AIndex by a hyperlink run over AHyperlink with its
  // properties and raw text; returns the new run.
  TQMVCharRunHyperlink* MakeHyperlink(TQMVHyperlink* AHyperlink, int AIndex);

  // --- deleting ---
  // Refused silently while the run is ReadOnlyActive.
  void Delete(int AIndex);
  // Every run, last first, through the one removal path (read-only or not),
  // so that marker chains and the ranges naming their runs hear of it, as
  // they do of a deletion; a plain Clear frees runs behind their backs.
  void RemoveAll();
  // Every link of the chain at AIndex, last first. "Char run is not linked".
  void _DeleteLinked(int AIndex);
  // The chain at AIndex with everything between its first and last link.
  void DeleteLinkedAndContent(int AIndex);
  // Deletes the first graphic run holding AGraphic, handing the object back.
  std::unique_ptr<TQMVGraphicObj> SnatchGraphic(TQMVGraphicObj* AGraphic);

  // --- merging and splitting ---
  void Combine();
  void Combine(TQMVCharRun* CR1, TQMVCharRun* CR2);
  void Combine(int AI1, int AI2);
  void Combine2();
  void Combine2(int AI1, int AI2);
  static bool IsEqualCHPX(const TQMVCharRun& CR1, const TQMVCharRun& CR2);
  // Cuts ACR at paragraph position ACP; the new right part is returned unlisted.
  // "Invalid pos in Split", "Char run is atom".
  std::unique_ptr<TQMVCharRun> Split(TQMVCharRun& ACR, int32_t ACP);
  TQMVCharRun* SplitAndInsert(TQMVCharRun& ACR, int32_t ACP);
  // Splits runs after each carriage return (AChar is not consulted).
  void SplitAllAtChar(char16_t AChar);
  // Replaces each range [first, last) of paragraph positions by AWith in one
  // pass, keeping the run's properties. The ranges are in order, apart, and
  // each inside one writable, untracked text run that it does not start
  // unless no text run stands before it (where an insertion would join the
  // run before).
  // False, with nothing changed, when a range does not fit so, or when the
  // paragraph would be left with no text.
  bool ReplaceInside(const std::vector<std::pair<int32_t, int32_t>>& ARanges, const UString& AWith);

  // --- finding (null when none) ---
  TQMVCharRun* FindAbsolute(int32_t CP, bool AReturnExact) const;
  TQMVCharRun* FindRelative(int32_t CP) const;
  TQMVCharRunBreak* FindMarker(int32_t AId) const;
  TQMVCharRunInstrText* FindInstrText(const UString& AInstr) const;
  TQMVCharRunFootnote* FindFootnoteEndnote(bool AEndnote) const;

  // --- characters and words ---
  bool NextChar(TQMVCharRun*& CR, int32_t& P, char16_t& C) const;
  bool PrevChar(TQMVCharRun*& CR, int32_t& P, char16_t& C) const;
  TQMVCharRun* SkipSpaces(int32_t& P, TQMVCharRun* CR) const;
  TQMVCharRun* FindBeginningOfWord(int32_t& P, TQMVCharRun* CR) const;
  TQMVCharRun* FindEndOfWord(int32_t& P, TQMVCharRun* CR) const;
  bool IsSplitWordNext(const TQMVCharRun& CR) const;
  bool IsSplitWordPrev(const TQMVCharRun& CR) const;

  // --- whole list ---
  int32_t EndOfParaPos() const { return Count() ? Last()->EndPos() : 0; }
  int32_t TextLength() const;
  // Every run gets its own copy of ARevision.
  void AddRevision(const TQMVRevisionData& ARevision);
  void ClearMisspelled();
  // The document's protection is enforced: read-only runs refuse edits.
  bool ProtectionEnforced() const;
  // Recomputes start positions from the run at AIndex on (indexes untouched).
  void Sync(int AIndex);
  void Reindex() override;

 protected:
  void Notify(TQMVIndexObject* AObject, TListNotification AAction) override;

 private:
  template <typename T>
  T* Place(int AIndex, std::unique_ptr<T> ARun);  // -1: append
  // The one removal path: BeforeRemove, the owner's CharRunChanging, free,
  // renumber, the owner's CharRunRemoved.
  // AInto, when given, took the run's text at AOffset (a merge).
  void RemoveAt(int AIndex, TQMVCharRun* AInto = nullptr, int32_t AOffset = 0);
  // Merges the run at I+1 into the run at I (raw text).
  void MergePair(int I);
  // Under enforced protection only runs with the same read-only flag merge.
  bool ReadOnlyAgree(const TQMVCharRun& A, const TQMVCharRun& B) const;
  // Under enforced protection an emptied writable run stays where no
  // writable neighbour takes typing: it is the only place text may go back
  // (a replacement deletes, then inserts there).
  bool KeepsWritableSpot(int AIndex) const;
  void FireDirty();

  TQMVRootData* FRootData;
  TQMVCharRunsOwner* FOwner = nullptr;
  bool FNoRenumber = false;
  friend class TQMVCharRun;
};

}  // namespace qmv
