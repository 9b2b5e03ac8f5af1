#pragma once
// The error manager: numbered diagnostics that must not stop work (report
// generator, formula tokenizer and encoder, document model). It keeps the
// texts in order of arrival, each with its number, counts warnings and errors,
// can ignore a level and can raise QMVException after recording.
//
// Numbers: messages 1000-1999, hints 2000-2999, warnings 3000-3999, errors
// 4000-4999. Callers pass only the variable part; the manager builds the text.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/QMVDefs.h"
#include "platform/QMVError.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

enum TQMVErrorLevel : uint8_t { aelMessage, aelHint, aelWarning, aelError, aelFatal, aelDebug };
using TQMVErrorLevels = TQMVSet<TQMVErrorLevel>;

inline constexpr TQMVErrorLevels QMVAllErrorLevels{aelMessage, aelHint, aelWarning, aelError, aelFatal, aelDebug};

using TQMVErrorEvent = std::function<void(void* ASender, TQMVErrorLevel ALevel, int32_t ANumber, const UString& AText)>;

// Raised by the manager for the levels in its exception set.
class QMVException : public EQMVError {
 public:
  using EQMVError::EQMVError;
};

// The most texts the manager keeps; past it one line counts the rest
// ("and N more"), so a file or command causing millions of problems cannot
// exhaust memory. The counters stay exact.
inline constexpr int QMVMaxErrorTexts = 1000;

class TQMVErrorManager {
 public:
  TQMVErrorManager() = default;
  TQMVErrorManager(const TQMVErrorManager&) = delete;
  TQMVErrorManager& operator=(const TQMVErrorManager&) = delete;
  virtual ~TQMVErrorManager() = default;

  // Recorded texts in order of arrival; each entry's Object is its number.
  const TStringList& Text() const { return FText; }

  // Levels that are recorded (default all six).
  TQMVErrorLevels Levels() const { return FLevels; }
  void SetLevels(TQMVErrorLevels AValue) { FLevels = AValue; }
  // Levels that raise QMVException after recording (default none).
  TQMVErrorLevels Exception() const { return FException; }
  void SetException(TQMVErrorLevels AValue) { FException = AValue; }
  bool LogMsgs() const { return FLogMsgs; }
  void SetLogMsgs(bool AValue) { FLogMsgs = AValue; }

  int32_t MessageCount() const { return FMsgCount; }
  int32_t HintCount() const { return FHintCount; }
  int32_t WarningCount() const { return FWarnCount; }
  int32_t ErrorCount() const { return FErrorCount; }
  int32_t FatalCount() const { return FFatalCount; }
  // Hints, warnings, errors and fatal errors (messages not included).
  int32_t Count() const { return FHintCount + FWarnCount + FErrorCount + FFatalCount; }

  // Not called by the manager itself; published for its owners.
  TQMVErrorEvent OnError;

  // Zeroes the counters and empties the texts; the level sets stay.
  void Clear();
  // Records AText with number 1000 when messages are recorded; counts nothing.
  void Message(const UString& AText);
  // Accepted and ignored.
  void Hint(const UString& AText, int32_t ANumber);
  void Fatal(const UString& AText, int32_t ANumber);
  void Debug(const UString& AText);
  // Counts the warning; when warnings are recorded, records the text built for
  // ANumber and raises QMVException with it when warnings raise.
  void Warning(const UString& AText, int32_t ANumber);
  // As Warning, for errors.
  void Error(const UString& AText, int32_t ANumber);
#ifdef WORDLOOM_FMX
  // The messages of the table filled from AArgs in order (a missing
  // argument fills as empty), recorded through the one-text overloads;
  // other numbers are ignored. Hints and fatal errors with arguments are
  // accepted and ignored.
  void Warning(const std::vector<UString>& AArgs, int32_t ANumber);
  void Error(const std::vector<UString>& AArgs, int32_t ANumber);
  void Hint(const std::vector<UString>& AArgs, int32_t ANumber);
  void Fatal(const std::vector<UString>& AArgs, int32_t ANumber);
#else
  // The two-text warnings of the table; other numbers are ignored.
  void Warning(const UString& AArg1, const UString& AArg2, int32_t ANumber);
  // Only 4500; other numbers are ignored.
  void Error(const UString& AArg1, const UString& AArg2, int32_t ANumber);
#endif

  // Append the recorded texts numbered 1000-1999, 3000-3999, 4000-4999 to AList
  // (with their numbers), in order of arrival.
  void GetMessages(TStringList& AList) const { GetRange(AList, 1000, 1999); }
  void GetWarnings(TStringList& AList) const { GetRange(AList, 3000, 3999); }
  void GetErrors(TStringList& AList) const { GetRange(AList, 4000, 4999); }

 private:
  void Report(TQMVErrorLevel ALevel, const UString& AText, int32_t ANumber);
  // Keeps AText, or counts it once QMVMaxErrorTexts are kept.
  void Record(const UString& AText, int32_t ANumber);
  void GetRange(TStringList& AList, int32_t AFrom, int32_t ATo) const;

  TStringList FText;
  TQMVErrorLevels FLevels = QMVAllErrorLevels;
  TQMVErrorLevels FException;
  bool FLogMsgs = false;
  int32_t FMsgCount = 0;
  int32_t FHintCount = 0;
  int32_t FWarnCount = 0;
  int32_t FErrorCount = 0;
  int32_t FFatalCount = 0;
  int32_t FOmitted = 0;  // texts not kept past the bound
};

// The manager type the formula engine names.
class TXLSErrorManager : public TQMVErrorManager {};

}  // namespace qmv
