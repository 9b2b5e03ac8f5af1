// Content operations of the document editor over the document's structure:
// footnotes and endnotes with their note paragraphs, finding a table by its
// caption, and the watermark.
#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// The first note reference of that kind after ARun (of APara) in document
// order, into and out of tables; null when none follows.
TQMVCharRunFootnote* NextReference(TQMVLogParas& ABody, TQMVLogPara* APara, TQMVCharRun* ARun, bool AEndnote) {
  TQMVCharRunIterator It(&ABody);
  It.BeginIterate(APara, ARun);
  for (;;) {
    if (!It.IterateNext()) {
      if (!It.Para()) return nullptr;
      continue;  // a paragraph without runs: go on with the next one
    }
    auto* N = dynamic_cast<TQMVCharRunFootnote*>(It.CharRun());
    if (N && N->IsRef() && N->GetIsEndnote() == AEndnote) return N;
  }
}

int IndexInList(const TQMVFootnotesList& AList, const TQMVFootnoteBaseItem* AItem) {
  for (int I = 0; I < AList.Count(); ++I)
    if (AList.Items(I) == AItem) return I;
  return -1;
}

// The run's own character properties, under the named character style when
// the style sheet has it.
void GiveCharStyle(TQMVStyles* AStyles, TQMVCharRun& ARun, const UString& AName) {
  TQMVCHPX* List = ARun.AddCHPX();
  if (TQMVStyle* S = AStyles ? AStyles->FindByName(AName, astCharRun) : nullptr)
    List->SetStyle(static_cast<TQMVCharStyle*>(S));
}

void GiveParaStyle(TQMVStyles* AStyles, TQMVLogPara& APara, const UString& AName) {
  TQMVPAPX* List = APara.AddPAPX();
  if (TQMVStyle* S = AStyles ? AStyles->FindByName(AName, astPara) : nullptr) List->SetStyle(S);
}

}  // namespace

TQMVLogPara* TQMVLogDocEditor::DoInsertFootnoteEndnote(const TQMVLogPos& APos, bool AEndnote) {
  if (!IsMaster()) throw EQMVError(u"Document can not have sub docs");
  TQMVLogPara* P = APos.Para();
  if (!P) throw EQMVError(u"Position has no paragraph");
  if (!P->Paras() || P->Paras()->RootParas() != &Paras()) throw EQMVError(u"Position is not in this list");
  TQMVFootnotesList& List = AEndnote ? *FEndnotesList : *FFootnotesList;
  TQMVLogDocEditor& Area = AEndnote ? *FEndnotes : *FFootnotes;

  // The reference goes in first and the following one is looked up from it,
  // so wherever the paragraph places the new run (before or after a
  // neighbouring mark, at the very end) the numbering follows the text.
  TQMVCharRunFootnote* Ref = P->InsertFootnoteRef(APos.CharPos());
  TQMVCharRunFootnote* NextRef = NextReference(Paras(), P, Ref, AEndnote);
  const int At = NextRef ? IndexInList(List, NextRef->Footnote()) : -1;
  TQMVFootnoteItem* Item = At >= 0 ? List.Insert(At) : List.Add();
  TQMVFootnoteItem* Following = At >= 0 ? List.Items(At + 1) : nullptr;

  GiveCharStyle(Styles(), *Ref, u"FootnoteReference");
  Ref->SetFootnote(Item);
  Ref->MakeEndnote(AEndnote);
  Item->SetCharRun(Ref);
  List.Reindex();

  // The note's paragraph stands in front of the following note's, so the
  // note area is in the order of the references too.
  TQMVLogPara* Before = Following ? Following->FNotePara() : nullptr;
  TQMVLogPara* NotePara = nullptr;
  if (Before && Before->Paras() && Before->Paras()->RootParas() == &Area.Paras() && Before->RootIndex() >= 0)
    NotePara = Area.Paras().Insert(Before->RootIndex());
  else
    NotePara = Area.Paras().AppendPara();
  Item->SetFNotePara(NotePara);
  TQMVCharRunFootnote* Mark = NotePara->InsertFootnote(1);
  GiveCharStyle(Styles(), *Mark, u"FootnoteReference");
  Mark->SetFootnote(Item);
  Mark->MakeEndnote(AEndnote);
  GiveParaStyle(Styles(), *NotePara, u"FootnoteText");
  return NotePara;
}

TQMVLogPara* TQMVLogDocEditor::InsertFootnote(TQMVLogPara* APara, int32_t ACharPos) {
  if (!APara) APara = Paras().Empty() ? AppendPara() : Paras().Last();
  return DoInsertFootnoteEndnote(TQMVLogPos(APara, ACharPos > 0 ? ACharPos + 1 : QMVEndOfPara), false);
}

TQMVLogPara* TQMVLogDocEditor::InsertEndnote(TQMVLogPara* APara, int32_t ACharPos) {
  if (!APara) APara = Paras().Empty() ? AppendPara() : Paras().Last();
  return DoInsertFootnoteEndnote(TQMVLogPos(APara, ACharPos > 0 ? ACharPos + 1 : QMVEndOfPara), true);
}

TQMVLogPara* TQMVLogDocEditor::AppendFootnote() { return InsertFootnote(nullptr, 0); }
TQMVLogPara* TQMVLogDocEditor::AppendEndnote() { return InsertEndnote(nullptr, 0); }

// --- tables ---

namespace {

TQMVTable* FindTableIn(const TQMVLogParas& AParas, const UString& ACaption) {
  for (int I = 0; I < AParas.Count(); ++I) {
    TQMVLogParaItem* Item = AParas.Items(I);
    if (!Item->IsTable()) continue;
    auto* T = static_cast<TQMVTable*>(Item);
    if (T->TAPX().GetCaption() == ACaption) return T;
    TQMVTable* Found = nullptr;
    TQMVLogParas::ForEachCellList(*T, [&](TQMVLogParas& ACell) {
      if (!Found) Found = FindTableIn(ACell, ACaption);
    });
    if (Found) return Found;
  }
  return nullptr;
}

}  // namespace

TQMVTable* TQMVLogDocEditor::FindTable(const UString& ACaption) const { return FindTableIn(Paras(), ACaption); }

// --- watermark ---

UString TQMVLogDocEditor::Watermark() const {
  const TQMVGraphicShape* W = Paras().FindWatermark();
  return W ? W->TextPath() : UString();
}

void TQMVLogDocEditor::SetWatermark(const UString& AText) {
  if (TQMVGraphicShape* W = Paras().FindWatermark()) {
    W->SetTextPath(AText);
    SetDirty(true);
    return;
  }
  // The shape goes to the first paragraph of the body itself, where the
  // watermark is looked for; a table at the start is passed over.
  TQMVLogPara* P = Paras().Empty() ? AppendPara() : nullptr;
  for (int I = 0; !P && I < Paras().Count(); ++I)
    if (Paras().IsPara(I)) P = Paras().GetParas(I);
  if (!P) throw EQMVError(u"Para item is not para");
  auto Shape = std::make_unique<TQMVGraphicShape>(nullptr);
  Shape->SetIsWatermark(true);
  Shape->SetTextPath(AText);
  P->AddGraphic(std::move(Shape));
}

}  // namespace qmv
