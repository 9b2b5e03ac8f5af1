/*
 * Splits paragraphs into words, asks the dictionary implementation about each, counts words and
 * misses, and marks every miss in the document. BeginCheck has to succeed first, since the
 * paragraph checks return at once while FReady is false. The check of a whole document runs the
 * paragraph check on one paragraph after another, and the counts add up until the next BeginCheck.
 * Single-word checks and Suggest go straight to the implementation and leave the counts alone.
 */
#include "vcl/QMVSpellChecker.h"

#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/props/QMVCharProps.h"
#include "platform/text/QMVUnicode.h"

namespace qmv {

namespace {

bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'\u2019'; }

// Ideographs and kana stand without spaces between words, so no dictionary
// of a spaced script can check them: they break words and are skipped.
bool IsIdeographic(char16_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x31F0 && c <= 0x31FF);
}

bool IsWordLetter(char16_t c) { return IsLetter(c) && !IsIdeographic(c); }

// The paragraph's text by position: a run that is not text (tab, field,
// picture, break, note mark) gives a blank for each position it takes, so
// the words on either side stay apart and every index is a position.
UString PositionalText(const TQMVLogPara& APara) {
  UString s;
  const TQMVCharRuns& runs = APara.Runs();
  for (int i = 0; i < runs.Count(); ++i) {
    const TQMVCharRun* r = runs.Items(i);
    if (r->IsTextLike()) s += r->RawText();
    else s.append(static_cast<size_t>(r->Len()), u' ');
  }
  return s;
}

}  // namespace

TQMVSpellChecker::TQMVSpellChecker(const UString& ADLLPath)
    : FSSImpl(std::make_unique<TQMVSpellCheckerHunSpell>()), FDelimiters(u" -.,()\";:?!") {
  FSSImpl->SetDLLPath(ADLLPath);
}

TQMVSpellChecker::~TQMVSpellChecker() = default;

int64_t TQMVSpellChecker::CheckTimeMS() const {
  const auto end = FRunning ? std::chrono::steady_clock::now() : FStop;
  return std::chrono::duration_cast<std::chrono::milliseconds>(end - FStart).count();
}

// The counts are zeroed even when the dictionary fails to open; the clock is then left as it was.
bool TQMVSpellChecker::BeginCheck(const UString& ADictionary) {
  FReady = FSSImpl->Initiate(ADictionary);
  FWordCount = 0;
  FErrorCount = 0;
  if (FReady) {
    FStart = FStop = std::chrono::steady_clock::now();
    FRunning = true;
  }
  return FReady;
}

void TQMVSpellChecker::EndCheck() {
  if (!FRunning) return;
  FStop = std::chrono::steady_clock::now();
  FRunning = false;
}

bool TQMVSpellChecker::Check(const UString& AWord) {
  FSuggestions.Clear();
  const bool ok = FSSImpl->CheckWord(AWord);
  if (!ok) FSSImpl->GetSuggestions(AWord, FSuggestions);
  return ok;
}

bool TQMVSpellChecker::Suggest(const UString& AWord, TStringList& ASuggestions) {
  return FSSImpl->GetSuggestions(AWord, ASuggestions);
}

bool TQMVSpellChecker::Check(TQMVLogParas& AParas) {
  if (!FReady) return false;
  for (TQMVLogPara* p = AParas.First(); p; p = p->Iterator()->NextPara(p)) Check(AParas, *p);
  return FReady;
}

bool TQMVSpellChecker::Check(TQMVLogParas&, TQMVLogPara& APara) {
  if (!FReady) return false;
  const UString text = PositionalText(APara);
  const size_t n = text.size();
  // One of the two apostrophes in the dictionary's word characters is enough: the text may then
  // join words with either.
  const bool joins = FSSImpl->IsWordChar(u'\'') || FSSImpl->IsWordChar(u'\u2019');
  TQMVCHPX marked(nullptr);
  marked.SetMisspelled(true);
  const int32_t end = APara.EndOfParaPos();
  // Takes a 0-based range with its end exclusive and marks it in 1-based positions: "teh" at the
  // start of a paragraph is [0, 3) here and 1 to 4 for FormatRange, capped at the paragraph's end.
  auto check = [&](size_t AFrom, size_t ATo) {
    ++FWordCount;
    const UString word = text.substr(AFrom, ATo - AFrom);
    if (FSSImpl->CheckWord(word)) return;
    ++FErrorCount;
    const int32_t from = static_cast<int32_t>(AFrom) + 1;
    APara.FormatRange(&marked, from, std::min(static_cast<int32_t>(ATo) + 1, end));
    if (OnMisspelled) OnMisspelled(APara, from, word);
  };
  size_t i = 0;
  while (i < n) {
    while (i < n && !IsWordLetter(text[i])) ++i;
    const size_t start = i;
    while (i < n && IsWordLetter(text[i])) ++i;
    if (i == start) break;
    if (joins) {
      // An apostrophe joins only when a letter follows, so the one closing "dogs'" stays outside.
      // A known "world's" counts as one word; an unknown one falls through to check "world", and
      // the next pass starts at "s", giving two words.
      size_t j = i;
      while (j + 1 < n && IsApostrophe(text[j]) && IsWordLetter(text[j + 1]))
        for (++j; j < n && IsWordLetter(text[j]);) ++j;
      if (j > i && FSSImpl->CheckWord(text.substr(start, j - start))) {
        ++FWordCount;
        i = j;
        continue;
      }
    }
    check(start, i);
  }
  return FReady;
}

}  // namespace qmv
