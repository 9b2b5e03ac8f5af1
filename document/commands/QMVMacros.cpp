// The keyboard macro recorder.
#include "document/commands/QMVMacros.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

void TQMVMacro::Append(std::unique_ptr<TQMVMacroCmd> AItem) {
  if (!FRecording) return;
  // Using >= also covers a limit lowered below the current count while recording; with a limit of
  // 0 the first item already ends the recording.
  if (Count() >= FMaxSize) {
    FRecording = false;
    FOverflowed = true;
    return;
  }
  FItems.push_back(std::move(AItem));
}

void TQMVMacro::Add(TQMVCommand ACmd) {
  if (FRecording) Append(std::make_unique<TQMVMacroCmd>(ACmd));
}

void TQMVMacro::Add(TQMVCommand ACmd, char16_t AChar) {
  if (FRecording) Append(std::make_unique<TQMVMacroCmdChar>(ACmd, AChar));
}

TQMVMacroCmd* TQMVMacro::GetItems(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
  // The pointer dangles once SetRecording clears the list.
  return FItems[static_cast<size_t>(AIndex)].get();
}

void TQMVMacro::SetRecording(bool AValue) {
  // Writing true during a recording skips this block, so the items gathered so far stay and new
  // ones follow them.
  if (!FRecording) {
    FItems.clear();
    if (AValue) FOverflowed = false;
  }
  FRecording = AValue;
}

}  // namespace qmv
