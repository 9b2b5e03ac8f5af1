#pragma once
// The implementation side of the spell checker: the interface the front
// talks to, and its one implementation over Hunspell, linked at build time.
// Only the dictionary folder is configurable; DLLPath is kept so stored
// settings survive, and never used: no library is loaded from a path.

#include <memory>
#include <string>

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "vcl/QMVSSDictionaries.h"

namespace qmv {

// Where Debian's hunspell-* packages install their dictionaries.
inline constexpr const char* QMVDefaultDictionaryFolder = "/usr/share/hunspell";

class TQMVSpellCheckerImpl {
 public:
  TQMVSpellCheckerImpl() = default;
  virtual ~TQMVSpellCheckerImpl() = default;
  TQMVSpellCheckerImpl(const TQMVSpellCheckerImpl&) = delete;
  TQMVSpellCheckerImpl& operator=(const TQMVSpellCheckerImpl&) = delete;

  // All three answer False in the base.
  virtual bool Initiate(const UString& ADictionary);
  virtual bool CheckWord(const UString& AWord);
  virtual bool GetSuggestions(const UString& AWord, TStringList& ASuggestions);
  // True when the dictionary counts C as part of a word (its WORDCHARS).
  virtual bool IsWordChar(char16_t C) const;

  const UString& DLLPath() const { return FDLLPath; }
  void SetDLLPath(const UString& AValue) { FDLLPath = AValue; }
  TQMVSSDictionaries& Dictionaries() { return FDictionaries; }
  const UString& DefaultDict() const { return FDefaultDict; }
  void SetDefaultDict(const UString& AValue) { FDefaultDict = AValue; }
  const UString& CurrDictionary() const { return FCurrDictionary; }
  bool Ready() const { return FReady; }
  UString ActiveDict() const { return FCurrDictionary.empty() ? FDefaultDict : FCurrDictionary; }
  // Why the last Initiate took another dictionary than the one asked for
  // (empty when it did not).
  const UString& Notice() const { return FNotice; }

 protected:
  UString FDLLPath;
  TQMVSSDictionaries FDictionaries;
  UString FDefaultDict, FCurrDictionary, FNotice;
  bool FReady = false;
};

class TQMVSpellCheckerHunSpell : public TQMVSpellCheckerImpl {
 public:
  TQMVSpellCheckerHunSpell();
  ~TQMVSpellCheckerHunSpell() override;

  // Opens the dictionary asked for when listed, else the default one, else
  // the first listed (saying so in Notice); an open dictionary asked for
  // again is kept.
  bool Initiate(const UString& ADictionary) override;
  // Words go to the dictionary in its own encoding (its SET line); a word
  // that encoding cannot hold is not in the dictionary.
  bool CheckWord(const UString& AWord) override;
  bool GetSuggestions(const UString& AWord, TStringList& ASuggestions) override;
  bool IsWordChar(char16_t C) const override;

 private:
  struct THandle;
  std::unique_ptr<THandle> FHunHandle;
  int32_t FCodePage = 28591;
  UString FWordChars;
};

}  // namespace qmv
