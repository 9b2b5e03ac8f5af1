#pragma once
// The undo log of the word-processor control. The editor engine owns one,
// opens and closes one step around every command it executes and records
// into it what a command is about to destroy or has just created; Undo takes
// back the newest step whole by replaying its records, newest first. There is
// no redo: replayed records are discarded.
//
// Design:
// - A record never holds a pointer into the text. Paragraphs are addressed by
//   the list that holds them (the chain of table, row and cell indexes from
//   the body down, empty for the body) and their index in that list, so edits
//   inside table cells, nested ones too, are replayed where they were made.
//   Cells are addressed the same way.
// - Recording is allowed while the log is enabled and not suspended;
//   TQMVUndoSuspend suspends it for a scope, so an exception never leaves it
//   suspended. Undo replays under such a guard.
// - Records live in QMVUndoRecords.cpp; recording and replay in QMVUndo.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/commands/QMVKeys.h"
#include "foundation/props/QMVPropList.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVLogPara;
class TQMVLogPos;
class TQMVLogSelection;
class TQMVCharRun;
class TQMVCHPX;
class TQMVTableCell;
class TQMVGraphicObj;

enum TQMVUndoDataType : uint8_t {
  audtNone,
  audtFocusDoc,
  audtCommand,
  audtDocProp,
  audtDocPropSel,
  audtChar,
  audtText,
  audtParas,
  audtCharRun,
  audtLogPos,
  audtLogPosTable,
  audtSelection,
  audtDelete,
  audtCell,
  audtGraphic
};

// One step from a paragraph list down into a cell of one of its tables.
struct TQMVUndoCellStep {
  int32_t TableIndex = 0;  // the table's Index in its paragraph list
  int32_t RowIndex = 0;
  int32_t CellIndex = 0;
  bool operator==(const TQMVUndoCellStep&) const = default;
};
// Where a paragraph list lies in a document: the steps from the body down,
// outermost first; empty for the body.
using TQMVUndoListPath = std::vector<TQMVUndoCellStep>;

// The path of AParas (a body or a cell's list of any depth).
TQMVUndoListPath UndoListPathOf(const TQMVLogParas& AParas);
// The list at APath in ADoc's body; raises "Undo record names no paragraph
// list" when a step names no table, row or cell.
TQMVLogParas& UndoListAt(TQMVLogDocEditor& ADoc, const TQMVUndoListPath& APath);
// The paragraph AIndex of that list; raises "Undo record names no paragraph"
// when AIndex names no paragraph.
TQMVLogPara& UndoParaAt(TQMVLogDocEditor& ADoc, const TQMVUndoListPath& APath, int32_t AIndex);

// --- records ---------------------------------------------------------------

// The base record, also the plain command record.
class TQMVUndoData {
 public:
  explicit TQMVUndoData(TQMVCommand ACmd) : FCmd(ACmd) {}
  virtual ~TQMVUndoData() = default;
  virtual TQMVUndoDataType Type_() const { return audtCommand; }
  // A debugging line; empty unless a kind says otherwise.
  virtual UString AsString() const { return UString(); }
  TQMVCommand Cmd() const { return FCmd; }
  int32_t Group() const { return FGroup; }
  void SetGroup(int32_t AValue) { FGroup = AValue; }

 private:
  TQMVCommand FCmd;
  int32_t FGroup = 0;
};

// The document that became the focus; not owned (the engine keeps it alive
// while the log names it).
class TQMVUndoDataFocusDoc : public TQMVUndoData {
 public:
  explicit TQMVUndoDataFocusDoc(TQMVLogDocEditor* ADoc) : TQMVUndoData(qmcNone), FDoc(ADoc) {}
  TQMVUndoDataType Type_() const override { return audtFocusDoc; }
  UString AsString() const override;
  TQMVLogDocEditor* Doc() const { return FDoc; }

 private:
  TQMVLogDocEditor* FDoc;
};

// A saved paragraph property of paragraph Index of the list at Path.
class TQMVUndoDataDocProp : public TQMVUndoData {
 public:
  TQMVUndoDataDocProp(TQMVCommand ACmd, TQMVUndoListPath APath, int32_t AIndex)
      : TQMVUndoData(ACmd), FPath(std::move(APath)), FIndex(AIndex) {}
  TQMVUndoDataType Type_() const override { return audtDocProp; }
  const TQMVUndoListPath& Path() const { return FPath; }
  int32_t Index() const { return FIndex; }
  TQMVPropItem& Prop() { return FProp; }
  // False when the paragraph had no item of the id: replay removes it, so
  // the value reads through its style again.
  bool Present() const { return FPresent; }
  void SetPresent(bool AValue) { FPresent = AValue; }

 private:
  TQMVUndoListPath FPath;
  int32_t FIndex;
  TQMVPropItem FProp;
  bool FPresent = true;
};

// A saved character property of the range CharPos1 (inclusive) to CharPos2
// (exclusive) of one paragraph.
class TQMVUndoDataDocPropSel : public TQMVUndoDataDocProp {
 public:
  TQMVUndoDataDocPropSel(TQMVCommand ACmd, TQMVUndoListPath APath, int32_t AIndex, int32_t ACP1, int32_t ACP2)
      : TQMVUndoDataDocProp(ACmd, std::move(APath), AIndex), FCharPos1(ACP1), FCharPos2(ACP2) {}
  TQMVUndoDataType Type_() const override { return audtDocPropSel; }
  int32_t CharPos1() const { return FCharPos1; }
  int32_t CharPos2() const { return FCharPos2; }
  void SetCharPos2(int32_t AValue) { FCharPos2 = AValue; }

 private:
  int32_t FCharPos1, FCharPos2;
};

class TQMVUndoDataChar : public TQMVUndoData {
 public:
  TQMVUndoDataChar(TQMVCommand ACmd, char16_t AChar) : TQMVUndoData(ACmd), FChar(AChar) {}
  TQMVUndoDataType Type_() const override { return audtChar; }
  char16_t Char() const { return FChar; }

 private:
  char16_t FChar;
};

class TQMVUndoDataText : public TQMVUndoData {
 public:
  TQMVUndoDataText(TQMVCommand ACmd, UString AText) : TQMVUndoData(ACmd), FText(std::move(AText)) {}
  TQMVUndoDataType Type_() const override { return audtText; }
  const UString& Text() const { return FText; }

 private:
  UString FText;
};

// Deleted content that spans paragraphs; owns the list.
class TQMVUndoDataParas : public TQMVUndoData {
 public:
  TQMVUndoDataParas(TQMVCommand ACmd, std::unique_ptr<TQMVLogParas> AParas);
  ~TQMVUndoDataParas() override;
  TQMVUndoDataType Type_() const override { return audtParas; }
  TQMVLogParas& Paras() const { return *FParas; }
  // Takes every run out of every paragraph of the list; the caller owns them.
  std::vector<std::unique_ptr<TQMVCharRun>> DetachRuns();

 private:
  std::unique_ptr<TQMVLogParas> FParas;
};

// Deleted content inside one paragraph; owns the run until it is replayed.
class TQMVUndoDataCharRun : public TQMVUndoData {
 public:
  // Takes ACharRun and clears its parent.
  TQMVUndoDataCharRun(TQMVCommand ACmd, std::unique_ptr<TQMVCharRun> ACharRun);
  ~TQMVUndoDataCharRun() override;
  TQMVUndoDataType Type_() const override { return audtCharRun; }
  TQMVCharRun* CharRun() const { return FCharRun.get(); }
  // Hands the run over (null afterwards).
  std::unique_ptr<TQMVCharRun> ReleaseCharRun();

 private:
  std::unique_ptr<TQMVCharRun> FCharRun;
};

// A position in a paragraph of the body.
class TQMVUndoDataLogPos : public TQMVUndoData {
 public:
  TQMVUndoDataLogPos(TQMVCommand ACmd, int32_t ACharPos, int32_t AParaIndex)
      : TQMVUndoData(ACmd), FCharPos(ACharPos), FParaIndex(AParaIndex) {}
  TQMVUndoDataType Type_() const override { return audtLogPos; }
  int32_t CharPos() const { return FCharPos; }
  int32_t ParaIndex() const { return FParaIndex; }
  // The list of the paragraph: empty here, the cell chain for table records.
  virtual const TQMVUndoListPath& Path() const;
  // True when ALogPos names the same paragraph (by list and index) and
  // character position.
  virtual bool Equal(const TQMVLogPos& ALogPos) const;

 private:
  int32_t FCharPos, FParaIndex;
};

// A position in a paragraph of a table cell. TableIndex, RowIndex and
// CellIndex name the innermost cell; Path holds every step from the body.
class TQMVUndoDataLogPosTable : public TQMVUndoDataLogPos {
 public:
  // APath must not be empty.
  TQMVUndoDataLogPosTable(TQMVCommand ACmd, int32_t ACharPos, int32_t AParaIndex, TQMVUndoListPath APath)
      : TQMVUndoDataLogPos(ACmd, ACharPos, AParaIndex), FPath(std::move(APath)) {}
  TQMVUndoDataType Type_() const override { return audtLogPosTable; }
  UString AsString() const override { return u"__TQMVUndoDataLogPosTable__"; }
  int32_t TableIndex() const { return FPath.back().TableIndex; }
  int32_t RowIndex() const { return FPath.back().RowIndex; }
  int32_t CellIndex() const { return FPath.back().CellIndex; }
  const TQMVUndoListPath& Path() const override { return FPath; }
  bool Equal(const TQMVLogPos& ALogPos) const override;

 private:
  TQMVUndoListPath FPath;
};

// A range given by two positions, each with its list.
class TQMVUndoDataDelete : public TQMVUndoData {
 public:
  TQMVUndoDataDelete(TQMVCommand ACmd, const TQMVLogPos& ALogPos1, const TQMVLogPos& ALogPos2);
  TQMVUndoDataType Type_() const override { return audtDelete; }
  int32_t CharPos1() const { return FCharPos1; }
  int32_t ParaIndex1() const { return FParaIndex1; }
  int32_t CharPos2() const { return FCharPos2; }
  int32_t ParaIndex2() const { return FParaIndex2; }
  const TQMVUndoListPath& Path1() const { return FPath1; }
  const TQMVUndoListPath& Path2() const { return FPath2; }

 private:
  int32_t FCharPos1, FParaIndex1, FCharPos2, FParaIndex2;
  TQMVUndoListPath FPath1, FPath2;
};

// A selection: its first and last position.
class TQMVUndoDataSelection : public TQMVUndoDataDelete {
 public:
  using TQMVUndoDataDelete::TQMVUndoDataDelete;
  TQMVUndoDataType Type_() const override { return audtSelection; }
};

// A table cell, addressed by its path (the last step names the cell).
class TQMVUndoDataCell : public TQMVUndoData {
 public:
  TQMVUndoDataCell(TQMVCommand ACmd, const TQMVTableCell& ACell);
  TQMVUndoDataType Type_() const override { return audtCell; }
  const TQMVUndoListPath& CellPath() const { return FCellPath; }
  // The cell in ADoc; raises "Undo record names no paragraph list" when gone.
  TQMVTableCell& Cell(TQMVLogDocEditor& ADoc) const;

 private:
  TQMVUndoListPath FCellPath;
};

// A floating object taken out of paragraph Index of the list at Path, where
// it stood at GraphicIndex of the paragraph's objects. The record does not
// own it: its keeper does (the engine, since a text box's document may still
// name the object), and replay asks the keeper for it back.
class TQMVUndoDataGraphic : public TQMVUndoData {
 public:
  using TGiveBack = std::function<std::unique_ptr<TQMVGraphicObj>(TQMVGraphicObj*)>;
  TQMVUndoDataGraphic(TQMVCommand ACmd, TQMVUndoListPath APath, int32_t AIndex, int32_t AGraphicIndex,
                      TQMVGraphicObj* AGraphic, TGiveBack AGiveBack)
      : TQMVUndoData(ACmd),
        FPath(std::move(APath)),
        FIndex(AIndex),
        FGraphicIndex(AGraphicIndex),
        FGraphic(AGraphic),
        FGiveBack(std::move(AGiveBack)) {}
  TQMVUndoDataType Type_() const override { return audtGraphic; }
  const TQMVUndoListPath& Path() const { return FPath; }
  int32_t Index() const { return FIndex; }
  int32_t GraphicIndex() const { return FGraphicIndex; }
  // The object from its keeper; null when the keeper no longer has it.
  std::unique_ptr<TQMVGraphicObj> GiveBack() const { return FGiveBack ? FGiveBack(FGraphic) : nullptr; }

 private:
  TQMVUndoListPath FPath;
  int32_t FIndex, FGraphicIndex;
  TQMVGraphicObj* FGraphic;  // not owned
  TGiveBack FGiveBack;
};

// An owning list of records, oldest first.
class TQMVUndoDataList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVUndoData* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  TQMVUndoData* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  TQMVUndoData* Add(std::unique_ptr<TQMVUndoData> AData);
  // The newest record, taken out of the list (null when empty).
  std::unique_ptr<TQMVUndoData> Extract();
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TQMVUndoData>> FItems;
};

// --- the log ---------------------------------------------------------------

class TQMVUndo {
 public:
  TQMVUndo() = default;  // empty and disabled
  TQMVUndo(const TQMVUndo&) = delete;
  TQMVUndo& operator=(const TQMVUndo&) = delete;

  // Frees every record; the group number and the suspension count go to 0.
  void Clear();
  bool Empty() const { return FUndoData.Count() == 0; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  // True while not suspended. Writing true suspends (counts up), false
  // resumes (counts down); prefer TQMVUndoSuspend.
  bool RecordUndo() const { return FRecordUndo == 0; }
  void SetRecordUndo(bool AValue) { FRecordUndo += AValue ? 1 : -1; }
  void BeginUndo() {}
  // Closes the current step (counts only while enabled).
  void EndUndo() {
    if (FEnabled) ++FGroupCount;
  }
  TQMVLogDocEditor* FocusDoc() const { return FFocusDoc; }
  const TQMVUndoDataList& UndoData() const { return FUndoData; }

  // --- inspection of the newest record ---
  TQMVUndoDataType PeekUndo() const;  // audtNone when empty
  int32_t PeekGroup() const;          // -1 when empty
  TQMVCommand PeekCommand() const;    // qmcNone when empty
  // The newest record as that kind, unchecked (the caller peeked first).
  TQMVUndoDataFocusDoc* AsFocusDoc() const { return static_cast<TQMVUndoDataFocusDoc*>(FUndoData.Last()); }
  TQMVUndoData* AsCmd() const { return FUndoData.Last(); }
  TQMVUndoDataDocProp* AsDocProp() const { return static_cast<TQMVUndoDataDocProp*>(FUndoData.Last()); }
  TQMVUndoDataDocPropSel* AsDocPropSel() const { return static_cast<TQMVUndoDataDocPropSel*>(FUndoData.Last()); }
  TQMVUndoDataChar* AsChar() const { return static_cast<TQMVUndoDataChar*>(FUndoData.Last()); }
  TQMVUndoDataText* AsText() const { return static_cast<TQMVUndoDataText*>(FUndoData.Last()); }
  TQMVUndoDataCharRun* AsCharRun() const { return static_cast<TQMVUndoDataCharRun*>(FUndoData.Last()); }
  TQMVUndoDataParas* AsParas() const { return static_cast<TQMVUndoDataParas*>(FUndoData.Last()); }
  TQMVUndoDataLogPos* AsLogPos() const { return static_cast<TQMVUndoDataLogPos*>(FUndoData.Last()); }
  TQMVUndoDataLogPosTable* AsLogPosTable() const { return static_cast<TQMVUndoDataLogPosTable*>(FUndoData.Last()); }
  TQMVUndoDataSelection* AsSelection() const { return static_cast<TQMVUndoDataSelection*>(FUndoData.Last()); }
  TQMVUndoDataDelete* AsDelete() const { return static_cast<TQMVUndoDataDelete*>(FUndoData.Last()); }
  TQMVUndoDataCell* AsCell() const { return static_cast<TQMVUndoDataCell*>(FUndoData.Last()); }
  TQMVUndoDataGraphic* AsGraphic() const { return static_cast<TQMVUndoDataGraphic*>(FUndoData.Last()); }
  // Frees the newest record; nothing when empty.
  void DeleteLast() { FUndoData.Extract(); }
  // Adds every record's AsString, oldest first.
  void DEBUG_Dump(TStringList& ALines) const;

  // --- recording: each does nothing unless enabled and not suspended ---
  // The document that became the focus (not owned); later replays act on it.
  void Add(TQMVLogDocEditor* AFocusDoc);
  // A format command takes property snapshots of the range of the newest
  // position or selection record; any other command is a command record.
  void Add(TQMVCommand ACmd);
  void Add(TQMVCommand ACmd, char16_t AChar);
  void Add(TQMVCommand ACmd, const UString& AText);
  // Takes the run (its parent is cleared); a refused run is freed.
  void Add(TQMVCommand ACmd, std::unique_ptr<TQMVCharRun> ACR);
  // Takes the list; a refused list is freed.
  void Add(TQMVCommand ACmd, std::unique_ptr<TQMVLogParas> AParas);
  // A position (a table position inside a cell); an equal newest position
  // record is kept instead.
  void Add(TQMVCommand ACmd, const TQMVLogPos& ALogPos);
  void Add(TQMVCommand ACmd, const TQMVLogSelection& ASelection);
  // A range record (replayed as a deletion).
  void Add(TQMVCommand ACmd, const TQMVLogPos& ALogPos1, const TQMVLogPos& ALogPos2);
  void Add(TQMVCommand ACmd, const TQMVTableCell& ACell);
  // A floating object about to leave APara (a paragraph of the focus
  // document) from place AGraphicIndex of its objects; AGiveBack hands it back.
  void Add(TQMVCommand ACmd, const TQMVLogPara& APara, int32_t AGraphicIndex, TQMVGraphicObj* AGraphic,
           TQMVUndoDataGraphic::TGiveBack AGiveBack);
  // Without ACHPX: a character record for one character, else a text record.
  // With ACHPX: the same (the formatting of typed text is not kept).
  void Add(TQMVCommand ACmd, const UString& AText, const TQMVCHPX* ACHPX);
  // An empty paragraph-property record for paragraph AIndex of the list at
  // APath; its item for the caller to fill, null when nothing was recorded.
  PQMVPropItem Add(TQMVCommand ACmd, const TQMVUndoListPath& APath, int32_t AIndex);
  // An empty character-property record for range ACP1 to ACP2 of that paragraph.
  PQMVPropItem Add(TQMVCommand ACmd, const TQMVUndoListPath& APath, int32_t AIndex, int32_t ACP1, int32_t ACP2);

  // Takes back the newest step whole, newest record first, on the focus
  // document. Nothing when empty. A replay that raises frees its record and
  // passes the error on; recording is resumed in every case.
  void Undo();

 private:
  bool CanRecord() const { return FEnabled && FRecordUndo == 0; }
  TQMVUndoData* Append(std::unique_ptr<TQMVUndoData> AData);
  void AddCHP(TQMVCommand ACmd);
  void AddPAP(TQMVCommand ACmd);
  void SnapshotCHP(TQMVCommand ACmd, int32_t AId, const TQMVUndoListPath& APath, TQMVLogPara& APara, int32_t A,
                   int32_t B);
  void Replay(TQMVUndoData& AData);

  TQMVUndoDataList FUndoData;
  int32_t FGroupCount = 0;
  bool FEnabled = false;
  int32_t FRecordUndo = 0;
  TQMVLogDocEditor* FFocusDoc = nullptr;
};

// Suspends recording of AUndo for its lifetime (null: nothing).
class TQMVUndoSuspend {
 public:
  explicit TQMVUndoSuspend(TQMVUndo* AUndo) : FUndo(AUndo) {
    if (FUndo) FUndo->SetRecordUndo(true);
  }
  ~TQMVUndoSuspend() {
    if (FUndo) FUndo->SetRecordUndo(false);
  }
  TQMVUndoSuspend(const TQMVUndoSuspend&) = delete;
  TQMVUndoSuspend& operator=(const TQMVUndoSuspend&) = delete;

 private:
  TQMVUndo* FUndo;
};

}  // namespace qmv
