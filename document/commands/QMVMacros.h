#pragma once
// The keyboard macro: the editor commands and typed characters issued while
// recording is on, kept in order so that the editor engine can play them
// back. One macro exists at a time; it is not stored anywhere.
//
// A macro holds at most MaxSize items. When one more arrives, recording
// stops, the items recorded so far are kept and Overflowed reports it, so a
// long recording is never lost silently.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/commands/QMVKeys.h"

namespace qmv {

enum TQMVMacroItemType : uint8_t { amitCommand, amitChar };

class TQMVMacroCmd {
 public:
  explicit TQMVMacroCmd(TQMVCommand ACmd) : FCmd(ACmd) {}
  virtual ~TQMVMacroCmd() = default;
  virtual TQMVMacroItemType Type_() const { return amitCommand; }
  TQMVCommand Cmd() const { return FCmd; }

 private:
  TQMVCommand FCmd;
};

// A typed character with the command that carried it.
class TQMVMacroCmdChar : public TQMVMacroCmd {
 public:
  TQMVMacroCmdChar(TQMVCommand ACmd, char16_t AChar) : TQMVMacroCmd(ACmd), FChar(AChar) {}
  TQMVMacroItemType Type_() const override { return amitChar; }
  char16_t Char() const { return FChar; }

 private:
  char16_t FChar;
};

class TQMVMacro {
 public:
  TQMVMacro() = default;  // empty, not recording, MaxSize 32767
  TQMVMacro(const TQMVMacro&) = delete;
  TQMVMacro& operator=(const TQMVMacro&) = delete;

  // Append an item while recording; nothing otherwise. At MaxSize items the
  // new one is dropped, recording stops and Overflowed becomes true.
  void Add(TQMVCommand ACmd);
  void Add(TQMVCommand ACmd, char16_t AChar);

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises "List index out of bounds (N)" outside 0..Count-1; owned here.
  TQMVMacroCmd* GetItems(int AIndex) const;
  TQMVMacroCmd* Items(int AIndex) const { return GetItems(AIndex); }

  bool Recording() const { return FRecording; }
  // Starting a recording empties the macro (as does writing false while
  // off); stopping keeps the items. Starting also clears Overflowed.
  void SetRecording(bool AValue);
  int32_t MaxSize() const { return FMaxSize; }
  void SetMaxSize(int32_t AValue) { FMaxSize = AValue; }
  // True when the last recording was stopped by the size limit.
  bool Overflowed() const { return FOverflowed; }

 private:
  void Append(std::unique_ptr<TQMVMacroCmd> AItem);

  std::vector<std::unique_ptr<TQMVMacroCmd>> FItems;
  bool FRecording = false;
  int32_t FMaxSize = 32767;
  bool FOverflowed = false;
};

}  // namespace qmv
