#pragma once
// TQMVSpellChecker: splits paragraphs into words, checks them through its
// implementation (Hunspell) and marks the misses in the document model with
// the misspelled character property, which layout paints as a wavy
// underline. Also single-word checks and suggestions.
//
// Words are maximal runs of letters in the paragraph's text by position
// (what is not text, a tab or a field, separates words; ideographs and
// kana are never checked). Where the dictionary counts an
// apostrophe as a word character, a word joined by an apostrophe
// ("world's") is checked whole first and, only when the dictionary does not
// know it, as its parts.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "vcl/QMVSpellCheckerImpl.h"

namespace qmv {

class TQMVLogParas;
class TQMVLogPara;

class TQMVSpellChecker {
 public:
  // ADLLPath is kept for stored settings only.
  explicit TQMVSpellChecker(const UString& ADLLPath = UString());
  ~TQMVSpellChecker();
  TQMVSpellChecker(const TQMVSpellChecker&) = delete;
  TQMVSpellChecker& operator=(const TQMVSpellChecker&) = delete;

  TQMVSpellCheckerImpl& Checker() const { return *FSSImpl; }
  const TStringList& Suggestions() const { return FSuggestions; }
  const UString& Delimiters() const { return FDelimiters; }
  void SetDelimiters(const UString& AValue) { FDelimiters = AValue; }
  int32_t WordCount() const { return FWordCount; }
  int32_t ErrorCount() const { return FErrorCount; }
  bool Ready() const { return FReady; }
  // Milliseconds since BeginCheck (to EndCheck once that is called).
  int64_t CheckTimeMS() const;

  // Told of each misspelled word a paragraph check marks: its paragraph,
  // its 1-based position there and the word.
  std::function<void(TQMVLogPara& APara, int32_t APos, const UString& AWord)> OnMisspelled;

  // Opens ADictionary (empty: the default); zeroes the counts and starts
  // the clock when ready. Returns Ready().
  bool BeginCheck(const UString& ADictionary);
  void EndCheck();
  // True when AWord is correct; for a miss, Suggestions holds the
  // dictionary's suggestions.
  bool Check(const UString& AWord);
  // Every paragraph of AParas in document order, those in tables included;
  // nothing when not ready. Returns Ready().
  bool Check(TQMVLogParas& AParas);
  bool Check(TQMVLogParas& AParas, TQMVLogPara& APara);
  // The suggestions for AWord appended to ASuggestions.
  bool Suggest(const UString& AWord, TStringList& ASuggestions);
  bool IsDelimiter(char16_t C) const { return FDelimiters.find(C) != UString::npos; }

 private:
  std::unique_ptr<TQMVSpellCheckerImpl> FSSImpl;
  bool FReady = false;
  TStringList FSuggestions;
  UString FDelimiters;
  int32_t FWordCount = 0, FErrorCount = 0;
  std::chrono::steady_clock::time_point FStart, FStop;
  bool FRunning = false;
};

}  // namespace qmv
