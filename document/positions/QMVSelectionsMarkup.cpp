// Markup, sections and tab stops of the editor's selection set.
#include <algorithm>

#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTabStops.h"

namespace qmv {

// ---- markup

TQMVBookmark* TQMVSelections::MakeBookmark(const UString& AName) {
  if (Count() > 0) return Last()->MakeBookmark(AName);
  if (!FDoc || !FCaretPos || !FCaretPos->Para()) return nullptr;
  return FDoc->InsertBookmark(*FCaretPos, AName);
}

void TQMVSelections::MakeBookmarksFromTags(const UString& AStartTag, const UString& AEndTag, const UString& APrefix) {
  // The selection set serves as the work list: one selection per tag pair, turned into bookmarks
  // below. Whatever was selected before, and the anchor with it, is lost.
  Clear();
  SelectBetweenTags(AStartTag, AEndTag);
  TQMVBookmarks* Marks = FDoc ? FDoc->Bookmarks() : nullptr;
  const int32_t LS = static_cast<int32_t>(AStartTag.size()), LE = static_cast<int32_t>(AEndTag.size());
  for (int I = 0; Marks && I < Count(); ++I) {
    TQMVLogSelection* S = Items(I);
    const UString Text = S->GetPlainText();
    // The name is the text between the tags. For "<<abc>>" with tags of two characters, Inner is 7
    // - 2 - 2 = 3 and Copy takes three characters from the third, "abc". The lower bound of 0
    // covers a plain text shorter than the two tags.
    const int32_t Inner = std::max<int32_t>(0, static_cast<int32_t>(Text.size()) - LS - LE);
    const UString Base = APrefix + Copy(Text, LS + 1, Inner);
    UString Name = Base;
    // The numbered names tried are more than the bookmarks there are, so
    // one of them is free and the loop ends.
    const int64_t Limit = static_cast<int64_t>(I) + 2 + Marks->Count();
    // For the first selection with three bookmarks present, Limit is 5: if the plain name is
    // taken, the suffixes 1 to 5 are tried, five names against three bookmarks.
    for (int64_t N = I + 1; Marks->Find(Name) && N <= Limit; ++N) Name = Base + IntToStr(N);
    TQMVLogPara* P = S->FirstPos().Para();
    if (P && P == S->LastPos().Para()) P->InsertBookmark(S->FirstPos().CharPos(), S->LastPos().CharPos(), Name);
  }
  Clear();
}

// Adds to the current selections without clearing them. It looks at paragraphs that are direct
// items of the body, and an empty AAddress accepts any hyperlink.
void TQMVSelections::FindHyperlinks(const UString& AAddress) {
  TQMVLogParas* B = Body();
  if (!B) return;
  for (int I = 0; I < B->Count(); ++I) {
    if (!B->IsPara(I)) continue;
    TQMVLogPara* P = B->GetParas(I);
    for (int R = 0; R < P->Count(); ++R) {
      auto* H = dynamic_cast<TQMVCharRunHyperlink*>(P->GetItems(R));
      if (!H || !H->Hyperlink()) continue;
      if (!AAddress.empty() && H->Hyperlink()->Address() != AAddress) continue;
      int R2 = R;
      // One link may be spread over several runs, for instance where its formatting changes.
      // Neighbours that share the same hyperlink object are joined, so runs 2 to 4 of one link
      // give one selection and the search goes on at run 5.
      while (R2 + 1 < P->Count()) {
        auto* N = dynamic_cast<TQMVCharRunHyperlink*>(P->GetItems(R2 + 1));
        if (!N || N->Hyperlink() != H->Hyperlink()) break;
        ++R2;
      }
      TQMVLogSelections::Add(P, H->StartPos(), P, P->GetItems(R2)->EndPos());
      R = R2;
    }
  }
}

int32_t TQMVSelections::CollectFormFields() {
  FFormFields->Clear();
  if (TQMVLogParas* B = Body()) {
    TQMVLogParasIterator It;
    // IsComplexField is true just for a linked run in the first position, so a field is not added
    // again at its closing run. The same test proves the run to be a TQMVCharRunLinked, which the
    // cast below needs.
    It.OnCharRun = [this](void* ASender) {
      auto* Run = static_cast<TQMVCharRun*>(ASender);
      if (!Run->IsComplexField()) return;
      if (TQMVComplexField* F = static_cast<TQMVCharRunLinked*>(Run)->AsComplex()) FFormFields->Add(F);
    };
    It.Iterate(*B);
  }
  return FFormFields->Count();
}

// ---- sections

int32_t TQMVSelections::GetColumns() const {
  // -1 tells the caller that no column count is given while something is selected; 1 is the answer
  // where no section properties are found.
  if (Count() > 0) return -1;
  if (!FCaretPos || !FCaretPos->Para()) return 1;
  const TQMVSEP* SEP = FCaretPos->Para()->FindPrevSEP();
  return SEP ? SEP->GetCols().Count() : 1;
}

void TQMVSelections::SetColumns(int32_t ACount) {
  ACount = std::clamp(ACount, 1, QMVMaxTextColumns);
  if (Count() > 1 || !FCaretPos || !FCaretPos->Para()) return;
  TQMVLogSelection* S = Count() == 1 && !First()->IsEmpty() ? First() : nullptr;
  TQMVSEP* SEP = nullptr;
  TQMVSEP* Template = FDoc ? FDoc->SEP() : nullptr;
  auto NextPara = [](TQMVLogPara* P) { return P->Iterator() ? P->Iterator()->NextPara(P) : nullptr; };
  // A selection that starts at position 1 and stops at the end of its last paragraph already has
  // paragraph borders at both ends, so the split in the other branch is not needed.
  const bool WholeParas =
      S && S->FirstPos().CharPos() == 1 && S->LastPos().CharPos() == S->LastPos().EndOfParaPos();
  if (!S || WholeParas) {
    TQMVLogPara* CP = FCaretPos->Para();
    SEP = CP->FindPrevSEP();
    if (SEP) {
      TQMVLogPara* N = NextPara(CP);
      if (N && !N->FindNextSEP()) SEP->SetType_(astUndefined);
    } else if (CP->Paras() && !CP->Paras()->Empty()) {
      SEP = CP->Paras()->GetParas(0)->AddSEP(Template, nullptr, astUndefined);
    }
    // Gives the paragraph after the selection its own section properties unless it has some.
    // Lookups go backwards through FindPrevSEP, so text further on finds these instead of the new
    // columns.
    if (S && SEP) {
      TQMVLogPara* L = S->LastPos().Para();
      if (L->Paras() && L->Index() < L->Paras()->Count() - 1) {
        SEP->SetType_(astContinous);
        if (TQMVLogPara* N = L->Paras()->ParaAtIndex(L->Index() + 1); N && !N->SEP())
          N->AddSEP(Template, nullptr, astUndefined);
      }
    }
  } else {
    // Sections begin and end at paragraphs, so the partly selected ones are cut first. P1 and P2
    // must be read after this, because the split changes which paragraphs the selection starts and
    // ends in.
    S->SplitParas();
    TQMVLogPara* P1 = S->FirstPos().Para();
    TQMVLogPara* P2 = S->LastPos().Para();
    if (ACount == 1 && (!P1->SEP() || P1->SEP()->GetCols().Count() == 1)) return;
    TQMVLogParas* L = P1->Paras();
    // Section properties left inside the range would take over from those set on P1 part of the
    // way through.
    for (int I = P1->Index(); L && I <= P2->Index(); ++I) L->GetParas(I)->ClearSEP();
    SEP = P1->AddSEP(Template, nullptr, astContinous);
    if (L && P2->Index() + 1 < L->Count())
      if (TQMVLogPara* N = L->ParaAtIndex(P2->Index() + 1); N && !N->SEP()) N->AddSEP(Template, nullptr, astContinous);
    FCaretPos->MoveToPos(S->FirstPos());
  }
  if (!SEP) return;
  if (ACount > 1) SEP->AddCols(ACount, QMVTextColumnSpace);
  else SEP->ClearCols();
}

void TQMVSelections::InsertSectionBreak() {
  if (!FCaretPos || !FCaretPos->Para()) return;
  if (TQMVSEP* SEP = FCaretPos->Para()->FindPrevSEP(); SEP && SEP->GetType_() != astContinous)
    SEP->SetType_(astContinous);
}

// ---- tab stops

void TQMVSelections::GetEqualTabStops(TQMVTabStops& ATabStops) const {
  // Without a selection the caret's paragraph answers alone. Where there is nothing to read,
  // ATabStops keeps what the caller passed in.
  if (Count() == 0) {
    if (FCaretPos && FCaretPos->Para())
      if (const TQMVTabStops* T = FCaretPos->Para()->TabStops()) ATabStops.Assign(*T);
    return;
  }
  if (!First()->Valid()) return;
  const TQMVTabStops* T0 = First()->FirstPos().Para()->TabStops();
  if (!T0) return;
  ATabStops.Assign(*T0);
  for (int I = 0; I < Count(); ++I) {
    TQMVLogSelection* S = Items(I);
    if (!S->Valid()) continue;
    TQMVLogParas* L = S->FirstPos().Para()->Paras();
    if (!L) continue;
    // The last paragraph may belong to another list, such as a table cell's, where its index can
    // exceed this list; the bound keeps the loop inside L.
    const int I2 = std::min(S->LastPos().Para()->Index(), L->Count() - 1);
    for (int J = S->FirstPos().Para()->Index(); J <= I2; ++J) {
      if (!L->IsPara(J)) continue;
      const TQMVTabStops* T = L->GetParas(J)->TabStops();
      if (!T) return;
      // Keeps the stops that both lists have. If the first paragraph has stops at 72 and 144 and
      // this one at 144 and 200, the stop at 72 is deleted and 144 stays. Running backwards keeps
      // K valid after a deletion.
      for (int K = ATabStops.Count() - 1; K >= 0; --K)
        if (T->Find(ATabStops.GetItems(K)->Position) < 0) ATabStops.Delete(K);
    }
  }
}

// Replaces the tab stops of the paragraphs that GetEqualTabStops would read, tables skipped;
// without a selection, those of the caret's paragraph.
void TQMVSelections::SetTabStops(const TQMVTabStops& ATabStops) {
  if (Count() == 0) {
    if (FCaretPos && FCaretPos->Para()) FCaretPos->Para()->AddTabStops()->Assign(ATabStops);
    return;
  }
  for (int I = 0; I < Count(); ++I) {
    TQMVLogSelection* S = Items(I);
    if (!S->Valid()) continue;
    TQMVLogParas* L = S->FirstPos().Para()->Paras();
    if (!L) continue;
    const int I2 = std::min(S->LastPos().Para()->Index(), L->Count() - 1);
    for (int J = S->FirstPos().Para()->Index(); J <= I2; ++J)
      if (L->IsPara(J)) L->GetParas(J)->AddTabStops()->Assign(ATabStops);
  }
}

}  // namespace qmv
