#include "document/commands/QMVFindReplace.h"

#include <algorithm>
#include <vector>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/positions/QMVLogSelection.h"
#include "platform/text/QMVUnicode.h"

namespace qmv {

namespace {
enum TTokKind : uint8_t { tkChar, tkOne, tkAny };
struct TTok {
  TTokKind Kind;
  char16_t C;
};

char16_t Fold(char16_t C, bool AMatchCase) { return AMatchCase ? C : CharUpper(C); }

bool IsWordChar(char16_t C) { return C != 0 && !IsWhiteSpace(C) && !IsPunctuation(C); }

std::vector<TTok> Tokens(const UString& AText, TQMVFindTextOptions AOptions) {
  std::vector<TTok> t;
  const bool wild = AOptions & aftoWildcards;
  const bool mc = AOptions & aftoMatchCase;
  for (size_t i = 0; i < AText.size(); ++i) {
    char16_t c = AText[i];
    if (wild && c == u'\\' && i + 1 < AText.size()) {
      t.push_back({tkChar, Fold(AText[++i], mc)});
    } else if (wild && c == u'?') {
      t.push_back({tkOne, 0});
    } else if (wild && c == u'*') {
      if (t.empty() || t.back().Kind != tkAny) t.push_back({tkAny, 0});
    } else {
      t.push_back({tkChar, Fold(c, mc)});
    }
  }
  return t;
}

// The length of the shortest non-empty match of AToks at index AAt (0-based), 0 when none.
// Runs the pattern as a set of states, so it takes at most text x pattern steps.
int32_t MatchAt(const std::vector<TTok>& AToks, const UString& ASource, size_t AAt, bool AMatchCase) {
  const size_t m = AToks.size();
  std::vector<char> cur(m + 1, 0), next(m + 1, 0);
  auto closure = [&](std::vector<char>& S) {
    for (size_t k = 0; k < m; ++k)
      if (S[k] && AToks[k].Kind == tkAny) S[k + 1] = 1;
  };
  cur[0] = 1;
  closure(cur);
  for (size_t j = AAt; j < ASource.size(); ++j) {
    std::fill(next.begin(), next.end(), 0);
    const char16_t c = Fold(ASource[j], AMatchCase);
    bool any = false;
    for (size_t k = 0; k < m; ++k) {
      if (!cur[k]) continue;
      const TTok& t = AToks[k];
      if (t.Kind == tkAny) {
        next[k] = 1;
        any = true;
      } else if (t.Kind == tkOne || t.C == c) {
        next[k + 1] = 1;
        any = true;
      }
    }
    if (!any) return 0;
    closure(next);
    std::swap(cur, next);
    if (cur[m]) return static_cast<int32_t>(j - AAt + 1);
  }
  return 0;
}
}  // namespace

int32_t QMVFindText(const UString& AText, const UString& ASource, int32_t AStart, TQMVFindTextOptions AOptions,
                    int32_t& ALen) {
  ALen = 0;
  const std::vector<TTok> toks = Tokens(AText, AOptions);
  if (toks.empty() || AStart < 1) return 0;
  const bool mc = AOptions & aftoMatchCase;
  const bool whole = AOptions & aftoWholeWordsOnly;
  for (size_t i = static_cast<size_t>(AStart - 1); i < ASource.size(); ++i) {
    const int32_t len = MatchAt(toks, ASource, i, mc);
    if (!len) continue;
    if (whole) {
      const bool before = i > 0 && IsWordChar(ASource[i - 1]);
      const bool after = i + len < ASource.size() && IsWordChar(ASource[i + len]);
      if (before || after) continue;
    }
    ALen = len;
    return static_cast<int32_t>(i + 1);
  }
  return 0;
}

// ---- one paragraph

void QMVLogParaFindData::BeginFind(const UString& AText, int32_t ACharPos, TQMVFindTextOptions AOptions) {
  FFindText = AText;
  FFindCharPos = ACharPos < 1 ? 1 : ACharPos;
  FFindOptions = AOptions;
  InvalidateScrText();
}

void QMVLogParaFindData::InvalidateScrText() {
  FStale = true;
  if (OnChanged) OnChanged();
}

void QMVLogParaFindData::Refresh() const {
  if (!FStale) return;
  FFindSrcText = FPara ? FPara->GetText() : UString();
  FStale = false;
}

bool QMVLogParaFindData::FindNext(int32_t& ACharPos, int32_t& ALen) {
  Refresh();
  ACharPos = QMVFindText(FFindText, FFindSrcText, FFindCharPos, FFindOptions, ALen);
  if (ACharPos > 0) {
    FFindCharPos = ACharPos + ALen;
    return true;
  }
  FFindCharPos = static_cast<int32_t>(FFindSrcText.size()) + 1;
  return false;
}

// ---- the paragraph side

void TQMVLogPara::BeginFindText(const UString& AText, int32_t ACharPos, uint8_t AOptions) {
  FFind.reset();
  FFind = std::make_unique<QMVLogParaFindData>(this);
  FFind->BeginFind(AText, ACharPos, AOptions);
}

bool TQMVLogPara::FindTextNext(int32_t& ACharPos, int32_t& ALen) {
  ACharPos = ALen = 0;
  return FFind && FFind->FindNext(ACharPos, ALen);
}

void TQMVLogPara::EndFindText() {
  if (FFind) FFind->EndFind();
  FFind.reset();
}

void TQMVLogPara::InvalidateFind() {
  if (FFind) FFind->InvalidateScrText();
}

// ---- the document

TQMVFindReplaceText::TQMVFindReplaceText(TQMVLogDocEditor* AEditor)
    : FEditor(AEditor),
      FSearchRange(std::make_unique<TQMVLogSelection>()),
      FCurrPos(std::make_unique<TQMVLogPos>()),
      FCurrSel(std::make_unique<TQMVLogSelection>()),
      FOwnSelections(std::make_unique<TQMVLogSelections>()) {}

TQMVFindReplaceText::~TQMVFindReplaceText() { EndPara(); }

void TQMVFindReplaceText::FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset) {
  // The state lives in the paragraph; the next search begins it again in
  // the paragraph its position followed into.
  const bool Watched = FFindPara == AGone;
  if (Watched) EndPara();
  FCurrPos->FollowRemoved(AGone, AInto, AOffset);
  FCurrSel->FollowRemoved(AGone, AInto, AOffset);
  FSearchRange->FollowRemoved(AGone, AInto, AOffset);
  if (!FCurrSel->Assigned()) FLastFound = false;
  // The paragraph the position followed into keeps it inside its text from
  // now on: undo splitting the join off again left it past the end.
  if (Watched && AInto && FCurrPos->Para() == AInto && FCurrPos->Valid()) BeginPara();
}

void TQMVFindReplaceText::EndPara() {
  if (!FFindPara) return;
  TQMVLogPara* p = FFindPara;
  FFindPara = nullptr;
  if (QMVLogParaFindData* d = p->FindData()) {
    d->OnGone = nullptr;
    d->OnChanged = nullptr;
  }
  p->EndFindText();
}

void TQMVFindReplaceText::BeginPara() {
  EndPara();
  if (!FCurrPos->Valid()) return;
  TQMVLogPara* p = FCurrPos->Para();
  p->BeginFindText(FCurrFind, FCurrPos->CharPos(), FOptions);
  FFindPara = p;
  // The paragraph was freed under the search: nothing of it may be used again.
  p->FindData()->OnGone = [this] {
    FFindPara = nullptr;
    FCurrPos->Clear();
    FCurrSel->Clear();
    FLastFound = false;
  };
  // Text taken away under the search would leave the position and the match
  // beyond the paragraph's end: both stay inside it.
  p->FindData()->OnChanged = [this, p] {
    // (A paragraph whose runs all went has no end position until the list
    // gives it an empty run again.)
    const int32_t end = std::max(p->EndOfParaPos(), 1);
    if (FCurrPos->Para() == p && FCurrPos->CharPos() > end) FCurrPos->SetCharPos(end);
    if (FCurrSel->FirstPos().Para() == p && FCurrSel->LastPos().CharPos() > end)
      FCurrSel->Assign(p, std::min(FCurrSel->FirstPos().CharPos(), end), p, end);
  };
}

void TQMVFindReplaceText::EndFind() {
  FLastFound = false;
  EndPara();
  // Only the paragraph of the search under way tells it of its edits and its
  // end: a position or match kept past the search (a new one begins from the
  // first paragraph) would name a paragraph that may go unnoticed.
  FCurrPos->Clear();
  FCurrSel->Clear();
}

void TQMVFindReplaceText::BeginFind(const UString& AText) {
  EndFind();
  FCurrFind = AText;
  if (FSearchRange->Assigned())
    FCurrPos->Assign(FSearchRange->FirstPos());
  else
    FCurrPos->Assign(FEditor->Paras().First(), 1);
  BeginPara();
}

void TQMVFindReplaceText::BeginFindUI(const UString& AText) {
  EndFind();
  FCurrFind = AText;
  if (FSearchRange->Assigned()) {
    FCurrPos->Assign(FSearchRange->FirstPos());
  } else if (Selections().Count() == 1) {
    FCurrPos->Assign(Selections().First()->FirstPos());
  } else {
    if (!FEditor->CaretPos().Para()) FEditor->PlaceCaret(FEditor->Paras().First(), 1);
    FCurrPos->Assign(FEditor->CaretPos());
  }
  BeginPara();
}

void TQMVFindReplaceText::BeginReplaceUI(const UString& AFindText, const UString& AReplaceText) {
  BeginFindUI(AFindText);
  FCurrReplace = AReplaceText;
}

void TQMVFindReplaceText::Restart(const TQMVLogPos& APos) {
  EndFind();
  if (FCurrFind.empty()) return;
  if (FSearchRange->Assigned())
    FCurrPos->Assign(FSearchRange->FirstPos());
  else
    FCurrPos->Assign(APos);
  BeginPara();
}

bool TQMVFindReplaceText::FindNext() {
  FLastFound = false;
  if (!FCurrPos->Para()) {
    Restart(FEditor->CaretPos());
    if (!FCurrPos->Para()) return false;
  }
  if (!FFindPara || FFindPara != FCurrPos->Para()) BeginPara();
  // Every round either finds a match or moves on to the next paragraph.
  while (FFindPara) {
    int32_t m = 0, len = 0;
    if (FFindPara->FindTextNext(m, len)) {
      TQMVLogPara* p = FCurrPos->Para();
      FCurrPos->Assign(p, m);
      TQMVLogPos matchEnd(p, m + len);
      if (FSearchRange->Assigned() && matchEnd.Greater(FSearchRange->LastPos())) {
        FCurrSel->Clear();
        FCurrPos->Clear();
        EndFind();
        return false;
      }
      FLastFound = true;
      FCurrSel->Assign(p, m, p, m + len);
      return true;
    }
    // The last match is no longer the current one: a Replace after a search
    // that found nothing more replaced it again (or read its freed paragraph).
    FCurrSel->Clear();
    EndPara();
    FCurrPos->MoveParaNext();
    if (!FCurrPos->Para()) return false;
    FCurrPos->Assign(FCurrPos->Para(), 1);
    BeginPara();
  }
  return false;
}

bool TQMVFindReplaceText::FindNextAndSelect() {
  const bool found = FindNext();
  // Through the command layer, so the caret goes to the match's end as with
  // any selection (set directly, the caret stayed where the search began and
  // typing or a selection move started from there).
  if (found) TQMVDocCommands(*FEditor).CmdSelect(qmcSelectSelection, *FCurrSel);
  return found;
}

bool TQMVFindReplaceText::FindAll(TQMVLogSelections* ASelections) {
  TQMVLogSelections& target = ASelections ? *ASelections : Selections();
  if (!FSearchRange->Valid()) {
    EndFind();
    FCurrPos->Assign(FEditor->Paras().First(), 1);
    BeginPara();
  }
  while (FindNext()) target.Add(*FCurrSel);
  EndFind();
  return target.Count() > 0;
}

bool TQMVFindReplaceText::FindAll(const UString& AText, TQMVLogSelections* ASelections) {
  BeginFind(AText);
  return FindAll(ASelections);
}

void TQMVFindReplaceText::Replace() {
  if (!FCurrSel->Valid()) return;
  // Through a copy: the edit reports to the search, which keeps FCurrSel
  // inside its paragraph.
  TQMVLogPara* p = FCurrSel->FirstPos().Para();
  const int32_t first = FCurrSel->FirstPos().CharPos();
  TQMVLogSelection one;
  one.Assign(p, first, FCurrSel->LastPos().Para(), FCurrSel->LastPos().CharPos());
  // Refused under protection: nothing changed, and the caret stays (placed
  // behind a replacement that never came, it stood past the paragraph's end).
  if (one.ReadOnlyWithin()) return;
  if (OnReplacing) OnReplacing(one);
  one.SetPlainText(FCurrReplace);
  const int32_t after = first + static_cast<int32_t>(FCurrReplace.size());
  // Protection may still refuse what the match's own runs did not show (an
  // insert at a match emptied since, at a paragraph's end beside read-only
  // text): where the replacement is not in place, the caret stays too.
  if (!FCurrReplace.empty() && (after > p->EndOfParaPos() || p->AsPlainText(first, after - 1) != FCurrReplace))
    return;
  FEditor->PlaceCaret(p, after);
  Selections().Clear();
  FEditor->ClearSelection();
  FEditor->SetRepaint(true);
  // The search goes on after the replacement, never inside it.
  FCurrPos->Assign(p, after);
  if (FCurrPos->Valid()) BeginPara();
}

int32_t TQMVFindReplaceText::ReplaceAll() {
  FEditor->BeginUpdate();
  TQMVLogSelections& set = Selections();
  set.Clear();
  FindAll(nullptr);
  // A paragraph's matches go in one pass where its runs allow; otherwise one
  // by one, last to first, so a replacement never moves a match still to
  // come. Each goes through a copy outside the set: shifting the set's later
  // matches (all replaced already) on every replacement made the whole
  // quadratic, as did replacing one by one inside one long run.
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int32_t refused = 0;
  for (int end = set.Count(); end > 0;) {
    TQMVLogPara* p = set.Items(end - 1)->FirstPos().Para();
    int begin = end;
    while (begin > 0 && set.Items(begin - 1)->FirstPos().Para() == p && set.Items(begin - 1)->LastPos().Para() == p)
      --begin;
    ranges.clear();
    for (int i = begin; i < end; ++i)
      ranges.emplace_back(set.Items(i)->FirstPos().CharPos(), set.Items(i)->LastPos().CharPos());
    // Told last to first, as the replacements go in: each match's place is
    // where it stands with the ones before it still in the text.
    if (OnReplacing)
      for (int i = end - 1; i >= begin; --i) OnReplacing(*set.Items(i));
    if (begin == end || !p->ReplaceEach(ranges, FCurrReplace)) {
      // A match reaching into another paragraph stands alone.
      if (begin == end) --begin;
      for (int i = end - 1; i >= begin; --i) {
        const TQMVLogSelection* m = set.Items(i);
        TQMVLogSelection one;
        one.Assign(m->FirstPos().Para(), m->FirstPos().CharPos(), m->LastPos().Para(), m->LastPos().CharPos());
        if (one.ReadOnlyWithin()) ++refused;  // counted out: protection keeps it
        if (OnReplacing && begin == end - 1 && ranges.empty()) OnReplacing(one);
        one.SetPlainText(FCurrReplace);
      }
    }
    end = begin;
  }
  FLastReplace = set.Count() - refused;
  set.Clear();
  FEditor->EndUpdate();
  FEditor->SetRepaint(true);
  return FLastReplace;
}

}  // namespace qmv
