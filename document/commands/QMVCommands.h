#pragma once
// The command layer of a document editor: everything the editor engine, the
// action list and the revision pane do to a document through a TQMVCommand.
// Command() routes a value by its class to a handler; the handlers move the
// caret, extend the selection, type, delete, break paragraphs, insert
// tables, pictures and notes, format characters and paragraphs, change the
// selected floating object, the table at the selection and the page
// settings, and paste from and copy to the clipboard.
//
// Design:
// - One TQMVDocCommands per document editor; it refers to the editor (not
//   owned) and keeps the command state the editor does not: the selection
//   anchor, the restriction range of a protected document, the delete command
//   under way, and the query scratch record.
// - The layer opens no undo step, nesting count or update bracket of its
//   own; a caller that needs one puts it around the call. A command marks the
//   document dirty and requests a repaint (SetRepaint(true)).
// - The selection is the editor's selection range, rebuilt from the anchor
//   and the caret after every selecting command (anchor and caret in either
//   order).
// - Handlers: dispatch, moves and selection in QMVCommands.cpp; control,
//   delete and insert in QMVCmdEdit.cpp; formatting in QMVCmdFormat.cpp;
//   objects, tables and page settings in QMVCmdObjects.cpp; the clipboard in
//   QMVClipboardCmds.cpp; the content operations these share in
//   QMVDocContentEdit.cpp.

#include <cstdint>
#include <functional>
#include <memory>

#include "document/commands/QMVKeys.h"
#include "document/positions/QMVLogPhyPosition.h"
#include "document/positions/QMVLogPos.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDefs.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogPara;
class TQMVLogParas;
class TQMVTable;
class TQMVTableCell;
class TQMVGraphicObj;
class TQMVGraphicPicture;
class TQMVGraphicShape;
class TQMVPicture;
class TQMVPropObject;
class TQMVObserver;

// What the host is asked to find for a page or window move.
enum TQMVPhyPosType : uint8_t { apstTopRow, apstBottomRow, apstPageUp, apstPageDown };

// The scratch record of the format queries.
struct TQMVIterateCharRunData {
  TQMVCharRun* FCR = nullptr;  // the first run met
  TQMVChpId FPropId = qmciNone;
  bool FVBool = false;
  double FVFloat = 0;
  int32_t FVInteger = 0;
  UString FVString;
  bool FResult = false;  // every run met so far has the first run's value
  // Also forgets the first run and the result.
  void SetPropId(TQMVChpId AId) {
    FPropId = AId;
    FCR = nullptr;
    FResult = false;
  }
};

class TQMVDocCommands {
 public:
  // ADoc (not owned) must outlive this object.
  explicit TQMVDocCommands(TQMVLogDocEditor& ADoc);
  ~TQMVDocCommands();
  TQMVDocCommands(const TQMVDocCommands&) = delete;
  TQMVDocCommands& operator=(const TQMVDocCommands&) = delete;

  TQMVLogDocEditor& Doc() const { return FDoc; }

  // ===== dispatch (QMVCommands.cpp) =====
  // False for the commands the editor has no behaviour for (the moves to the
  // top of the next or previous page and to the last edit location, their
  // select forms, splitting table cells): they change nothing when given, and
  // a host shows them unavailable instead of accepting them silently.
  bool Enabled(TQMVCommand ACmd) const;
  // Commands of a class an overload does not take change nothing.
  void Command(TQMVCommand ACmd);
  void Command(TQMVCommand ACmd, const UString& AText);
  void Command(TQMVCommand ACmd, const TQMVLogPos& APos);
  void Command(TQMVCommand ACmd, const TQMVLogSelection& ASelection);
  void Command(TQMVCommand ACmd, int32_t AV1, int32_t AV2);
  void CommandObj(TQMVCommand ACmd, TStream* AStream);
  void Command(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos);
  void Command(TQMVCommand ACmd, int32_t AValue);
  void Command(TQMVCommand ACmd, double AValue);

  // ===== moves and selection (QMVCommands.cpp) =====
  void CmdMove(TQMVCommand ACmd);
  void CmdMove(TQMVCommand ACmd, int32_t AValue);
  void CmdMove(TQMVCommand ACmd, const TQMVLogPos& APos);
  void CmdMove(TQMVCommand ACmd, const UString& AName);
  void CmdSelect(TQMVCommand ACmd);
  void CmdSelect(TQMVCommand ACmd, const TQMVLogPos& APos);
  void CmdSelect(TQMVCommand ACmd, const TQMVLogSelection& ASelection);
  void CmdSelect(TQMVCommand ACmd, const UString& AName);
  // Moves the caret by ADirection and extends the selection from the anchor.
  void UpdateSelection(TQMVCommand ADirection);
  void DoMoveCaret(TQMVCommand ACmd);
  // The move DoMoveCaret makes for ACmd with the cell-mode and selected-row variants.
  TQMVCommand CellModeMove(TQMVCommand ACmd) const;
  // Whether the move ACmd keeps the caret inside the restriction range.
  bool TestRestriction(TQMVCommand ACmd);
  // False under enforced protection when the caret, or the selection, lies
  // outside the editable range: an edit there would change protected text.
  bool EditableHere() const;
  // False under enforced protection unless all of ATable is editable.
  bool TableEditable(const TQMVTable& ATable) const;
  // Revisions: the Revision commands; tracking on or off (whatever ACmd);
  // selecting, accepting and rejecting ranges.
  void CmdRevision(TQMVCommand ACmd);
  void CmdRevision(TQMVCommand ACmd, bool AValue);
  void DoCmdRevision(TQMVCommand ACmd);

  // ===== editing (QMVCmdEdit.cpp) =====
  void CmdControl(TQMVCommand ACmd);
  void CmdDelete(TQMVCommand ACmd);
  // Removes ASelection's text (both positions needed); the caret keeps its
  // place relative to the selection's start.
  void CmdDelete(TQMVCommand ACmd, const TQMVLogSelection& ASelection);
  void CmdInsert(TQMVCommand ACmd);
  // Returns the inserted picture object (owned by its run) or null. Errors of
  // the picture store (a missing file) propagate.
  TQMVGraphicPicture* CmdInsert(TQMVCommand ACmd, const UString& AText);
  void CmdInsert(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos);
  void CmdInsert(TQMVCommand ACmd, int32_t ACols, int32_t ARows);
  // AStream is read, not kept; a null stream inserts nothing.
  TQMVGraphicPicture* CmdInsert(TQMVCommand ACmd, TStream* AStream);
  // APicture (the store's) inserted inline at the caret.
  TQMVGraphicPicture* CmdInsert(TQMVCommand ACmd, TQMVPicture* APicture);
  void CmdFindReplace(TQMVCommand ACmd, const UString& AText);
  // The typing entry: replaces the selection, inserts AText at the caret and
  // moves the caret behind it.
  void InsertTextUI(const UString& AText, bool AInCRLeft);
  void InsertTabUI();
  void InsertLineBreakUI();
  void InsertPageBreakUI();
  // A new paragraph with AText in front of the caret's paragraph (appended
  // when the caret has none); returns it (owned by the body).
  TQMVLogPara* InsertParaUI(const UString& AText);

  // ===== formatting (QMVCmdFormat.cpp) =====
  void CmdFormat(TQMVCommand ACmd);
  void CmdFormat(TQMVCommand ACmd, double AValue);
  void CmdFormat(TQMVCommand ACmd, int32_t AValue);
  void CmdFormat(TQMVCommand ACmd, const UString& AValue);
  // False only when the selected runs disagree; AValue is the first run's
  // value, or the caret's when nothing is selected; untouched when ACmd has
  // no property of that type.
  bool CmdFormatValue(TQMVCommand ACmd, bool& AValue);
  bool CmdFormatValue(TQMVCommand ACmd, double& AValue);
  bool CmdFormatValue(TQMVCommand ACmd, int32_t& AValue);
  bool CmdFormatValue(TQMVCommand ACmd, UString& AValue);
  // Sets the query record's id for the Boolean and colour commands.
  bool CmdToId(TQMVCommand ACmd);
  TQMVIterateCharRunData& IterateCRData() { return FIterateCRData; }

  // ===== objects, tables, page settings (QMVCmdObjects.cpp) =====
  void CmdGraphic(TQMVCommand ACmd);
  void CmdGraphic(TQMVCommand ACmd, bool AValue);
  void CmdGraphic(TQMVCommand ACmd, int32_t AValue);
  void CmdGraphic(TQMVCommand ACmd, double AValue);
  void CmdGraphic(TQMVCommand ACmd, double AX, double AY);
  // On the caret's table: deletes take every row or column from the
  // selection's anchor cell to the caret's (a table keeps one row and a row
  // one column, else nothing happens); merge takes the selected cells.
  void CmdTable(TQMVCommand ACmd);
  void CmdTable(TQMVCommand ACmd, TQMVTableCell* ACell);
  void CmdTable(TQMVCommand ACmd, int32_t AIndex, double AValue);
  void CmdSetting(TQMVCommand ACmd, double AValue);
  void CmdSetting(TQMVCommand ACmd, bool AValue);
  double CmdSettingValFloat(TQMVCommand ACmd) const;
  bool CmdSettingValBool(TQMVCommand ACmd) const;
  // The floating object the commands act on, or null.
  TQMVGraphicObj* TargetGraphic() const;

  // ===== clipboard (QMVClipboardCmds.cpp) =====
  // Raises "Clipboard is not available" when G_QMVClipboard is unset.
  void CmdClipboard(TQMVCommand ACmd, TQMVClipboardFormat AFormat);
  void DoClipboardPaste(TQMVClipboardFormat AFormat);
  // Inserts a copy of AParas (read) at the caret; the caret ends behind it.
  void PasteParas(TQMVLogParas& AParas);
  void PasteMove(TQMVLogParas& AParas, TQMVObserver& AObserver);

  // ===== content operations (QMVDocContentEdit.cpp) =====
  // The selection (the caret when nothing is selected), or the word at the
  // caret when nothing is selected and the caret stands inside a word.
  void ApplyChpxBoolean(TQMVChpId AId);
  void ApplyChpxFloat(TQMVChpId AId, double AValue);
  void ApplyChpxInteger(TQMVChpId AId, int32_t AValue);
  void ApplyChpxString(TQMVChpId AId, const UString& AValue);
  // One paragraph property on the paragraphs from the selection's first to
  // its last position.
  void ApplyPapxFloat(TQMVPapId AId, double AValue);
  void ApplyPapxInt(TQMVPapId AId, int32_t AValue);
  // Applies ACHPX (read) from APos1's character up to APos2's.
  void FormatRange(TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2);
  void ClearSelection();
  // Moves the caret to the named bookmark (case-insensitive); false when the
  // body is empty or there is no such bookmark.
  bool DoMoveCaretToBookmark(const UString& AName);
  // A new note at APos (end of the body's last paragraph when APos has no
  // paragraph); returns the note's paragraph (owned by the note area).
  TQMVLogPara* DoInsertFootnoteEndnote(const TQMVLogPos& APos, bool AEndnote);

  // Appends at the end of the document with the caret following (an empty
  // body gets one paragraph first); returned objects are owned by the body.
  void AppendTextUI(const UString& AText);
  void AppendTabUI();
  TQMVGraphicObj* AppendGraphicUI(std::unique_ptr<TQMVGraphicObj> AGraphic);
  // The picture named AFileName in the store, else loaded from that file
  // (errors of the store propagate); returns the picture object of the run.
  TQMVGraphicPicture* AppendPictureUI(const UString& AFileName);
  TQMVLogPara* AppendParaUI();
  // A table of ACols x ARows (style "TableGrid"), caret in its first cell;
  // null for sizes the list refuses.
  TQMVTable* AppendTableUI(int32_t ACols, int32_t ARows);
  // The first table in document order (cells searched) whose caption is
  // ACaption exactly; null when none.
  TQMVTable* FindTable(const UString& ACaption) const;
  // Notes with their reference at the end of the body's last paragraph, or
  // behind the ACharPos-th character of APara (ACharPos < 1: its end; APara
  // null: the body's last paragraph). Return the note's paragraph.
  TQMVLogPara* AppendFootnote();
  TQMVLogPara* AppendEndnote();
  TQMVLogPara* InsertFootnote(TQMVLogPara* APara, int32_t ACharPos);
  TQMVLogPara* InsertEndnote(TQMVLogPara* APara, int32_t ACharPos);
  // A new revision record of AType by the document's author; the caller
  // attaches it.
  std::unique_ptr<TQMVRevisionData> MakeRevision(TQMVRevisionType AType);
  // The watermark text: the text path of the body's watermark shape (made on
  // the first paragraph when there is none; raises "Para item is not para"
  // when the body starts with a table). Empty without a watermark.
  void SetWatermark(const UString& AText);
  UString GetWatermark() const;

  // ===== state =====
  // The range a character format command takes: the selection, or the
  // word at the caret when nothing is selected (AIsWord); false for none.
  bool ChpxRange(TQMVLogPos& APos1, TQMVLogPos& APos2, bool& AIsWord) const;
  bool HasSelection() const;
  // The selection's first and last positions (the caret's when none).
  TQMVLogPos SelFirst() const;
  TQMVLogPos SelLast() const;
  TQMVLogPos& Anchor() { return FAnchor; }
  // Drops the anchor at the caret.
  void DropAnchor();
  // Before a selection grows: the anchor at the caret without a selection,
  // else at the selection's end away from the caret unless it holds one end.
  void KeepAnchor();
  // Rebuilds the selection from anchor and caret (empty when they meet).
  void UpdateFromAnchor();

  // A protected document confines the caret to FRestriction.
  bool Restricted() const { return FRestricted; }
  void SetRestricted(bool AValue) { FRestricted = AValue; }
  TQMVLogSelection& Restriction() { return FRestriction; }
  TQMVCommand CurrDeleteCmd() const { return FCurrDeleteCmd; }

  // Told where typed or pasted text starts.
  std::function<void(const TQMVLogPos& AStart)> OnInsertText;
  // Told before the selection's text goes.
  std::function<void(const TQMVLogPos& AFirst, const TQMVLogPos& ALast)> OnDeleteText;
  std::function<void()> OnUpdateUI;
  // The host moves APos to the target of a page or window move.
  std::function<void(TQMVPhyPosType AType, TQMVLogPhyPosition& APos)> OnPhyPos;

  // Held over an edit under protection (undo and redo included): the
  // editable range's start keeps its distance from the start of the text and
  // its end its distance from the end (every allowed edit lies inside the
  // range), so typing inside the range widens it, deleting narrows it, a
  // paragraph split inside it carries the end into the new paragraph, and
  // a break typed at its very start stays inside it. Only the outermost of
  // nested edits acts.
  struct TRangeEdit {
    explicit TRangeEdit(TQMVDocCommands& ACmds);
    ~TRangeEdit();
    TRangeEdit(const TRangeEdit&) = delete;
    TRangeEdit& operator=(const TRangeEdit&) = delete;
    TQMVDocCommands& FCmds;
    TQMVLogParas* FBody = nullptr;
    int64_t FHead = -1;
    int64_t FTail = -1;
  };

 private:
  // The caret's paragraph list (the body when the caret has no paragraph).
  TQMVLogParas& CaretParas() const;
  // The caret on APos's paragraph and position, made valid.
  void PlaceCaretAt(TQMVLogPara* APara, int32_t ACharPos);
  void MoveCurrentCaret();
  // Runs AEdit, which may free paragraphs, and puts the caret back on the
  // body item it stood in (by index).
  template <class F>
  void KeepCaretByIndex(F AEdit);
  // The move ACmd applied to APos as the caret moves it (no cell modes).
  void MoveCopy(TQMVCommand ACmd, TQMVLogPhyPosition& APos);
  // Character properties at the caret: the run's effective list, else null.
  const TQMVCHPX* CaretCHPX() const;
  void SetRepaint();
  void SetDirty();
  void SetOwnDirty();
  // Before an append at the end: a body, and the caret at its end.
  void BeforeAppendUI();
  TQMVGraphicShape* FindWatermark() const;
  // Left (and hanging) indent of the selected paragraphs, which are then
  // marked for new layout.
  void ApplyIndent(double ALeft, const double* AHanging);
  // Merges APAPX into the selected paragraphs (in a table and after it too)
  // and, when asked, marks them for new layout.
  void ApplyParaFormatRange(const TQMVPAPX& APAPX, bool AMakeDirty);

  TQMVLogDocEditor& FDoc;
  TQMVLogPos FAnchor;
  TQMVLogPos FDebugPos;  // the spare position of the F10/F11 debug keys
  bool FRestricted = false;
  TQMVLogSelection FRestriction;
  TQMVCommand FCurrDeleteCmd = qmcNone;
  TQMVIterateCharRunData FIterateCRData;
  TQMVRootData* FRoot = nullptr;  // where the removal of paragraphs is heard
  int FListener = 0;
  int FEditDepth = 0;
};

// The step of the indent commands, in points.
inline constexpr double QMVIndentStep = 65.2;

}  // namespace qmv
