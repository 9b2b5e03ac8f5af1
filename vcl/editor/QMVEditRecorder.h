#pragma once
// The undo bookkeeping of the editor engine: runs one editing command as one
// undo step and records around it what the log needs to take it back (the
// caret it started from, the text it is about to destroy, the range it has
// just made, the property snapshots of a format command); word deletes,
// breaks, tabs, the clipboard and replacements through the command layer's
// delete-text, insert-text and replace hooks. An edit the log cannot take
// back (table structure, pictures, notes, tracked edits and the like) clears
// the log instead, so undo never replays a step against a document it does
// not fit.
//
// The engine (TQMVEditor), "wordloom dev edit" and the undo tests all drive
// this one class, so what the fuzzers prove is what the product does.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/commands/QMVKeys.h"
#include "document/positions/QMVLogPos.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogParas;
class TQMVDocCommands;
class TQMVUndo;
class TQMVGraphicObj;
class TQMVLogPara;
class TQMVLogSelection;

enum TQMVStepResult : uint8_t {
  asrStep,     // the step was recorded and can be taken back
  asrNone,     // nothing to take back (its records folded into older ones)
  asrCleared,  // the command cannot be taken back: the log was cleared
};

class TQMVEditRecorder {
 public:
  // AUndo (not owned) must outlive the recorder.
  explicit TQMVEditRecorder(TQMVUndo& AUndo) : FUndo(AUndo) {}

  // Empties the log and starts it on ADoc (the focus document).
  void Reset(TQMVLogDocEditor& ADoc);

  // Runs ADo as command ACmd on ADoc (whose command layer is ACmds) inside
  // one undo step. AText: the command types that text (it replaces the
  // selection and ends at the caret). An exception from ADo clears the log
  // and passes on.
  TQMVStepResult Step(TQMVLogDocEditor& ADoc, TQMVDocCommands& ACmds, TQMVCommand ACmd,
                      const std::function<void()>& ADo, const UString* AText = nullptr);

  // Takes the floating object AGraphic out of APara as one undo step. AKeep
  // receives the object and must keep it alive while the log may name it;
  // undo asks AGiveBack for it and puts it back where it stood. Outside
  // ADoc's body (or with the log off) the log is cleared instead. asrNone
  // when APara does not hold the object.
  TQMVStepResult RemoveGraphic(TQMVLogDocEditor& ADoc, TQMVLogPara& APara, TQMVGraphicObj& AGraphic,
                               const std::function<void(std::unique_ptr<TQMVGraphicObj>)>& AKeep,
                               std::function<std::unique_ptr<TQMVGraphicObj>(TQMVGraphicObj*)> AGiveBack);

  // Steps recorded since the last reset that undo has not taken back.
  int32_t Steps() const { return FSteps; }
  // How often the log was started afresh (Reset, or an edit it cannot take back).
  int32_t Resets() const { return FResets; }
  // Takes the newest step back; false when there is none.
  bool Undo();

 private:
  struct KeptJoin {
    const TQMVLogParas* List;
    int Index;
    int32_t CharPos;
  };
  struct THookScope;
  bool RecordContent(TQMVLogDocEditor& ADoc, const TQMVLogPos& A, const TQMVLogPos& B);
  bool RecordSelection(TQMVLogDocEditor& ADoc);
  void RecordKeptParagraph(const TQMVLogPos& A, const TQMVLogPos& B);
  void AddKeptJoin();
  // The command layer's hooks while a hooked command runs.
  void BeforeDeleteText(TQMVLogDocEditor& ADoc, const TQMVLogPos& A, const TQMVLogPos& B);
  void AfterInsertText(TQMVLogDocEditor& ADoc, const TQMVLogPos& AStart);
  void BeforeReplace(TQMVLogDocEditor& ADoc, const TQMVLogSelection& AMatch);

  TQMVUndo& FUndo;
  TQMVLogDocEditor* FDoc = nullptr;
  int32_t FSteps = 0;
  int32_t FResets = 0;
  std::vector<KeptJoin> FPendingJoin;  // at most one, for the step under way
  bool FHookFired = false;   // a hook recorded part of the step under way
  bool FHookFailed = false;  // a hook met a change the log cannot take back
};

// The caret of ADoc as a plain position.
TQMVLogPos QMVCaretOf(const TQMVLogDocEditor& ADoc);

}  // namespace qmv
