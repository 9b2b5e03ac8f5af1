// Content operations of the document editor that follow the caret: the
// appends that keep it at the end of the document, a paragraph in front of
// it, and one character or paragraph property applied to the selection or
// to the word at the caret.
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/QMVError.h"

namespace qmv {

void TQMVLogDocEditor::CaretToEndOfDoc() {
  TQMVLogPara* L = Paras().Last();
  if (!L) {
    FCaretPos->Clear();
    return;
  }
  FCaretPos->AssignEnd(L);
  FCaretPos->InvalidateRow();
}

void TQMVLogDocEditor::BeforeAppendUI() {
  if (Paras().Empty()) {
    Paras().SetEmpty();
    CaretToEndOfDoc();
  }
  // At the end of the body's last item, in the body itself, the caret stays.
  if (!FCaretPos->Para() || !FCaretPos->IsAtEndOfDoc()) CaretToEndOfDoc();
}

void TQMVLogDocEditor::AppendTextUI(const UString& AText) {
  BeforeAppendUI();
  FCaretPos->Para()->AppendPlainText(AText);
  CaretToEndOfDoc();
}

void TQMVLogDocEditor::AppendTabUI() {
  BeforeAppendUI();
  FCaretPos->Para()->AppendTab(1);
  CaretToEndOfDoc();
}

void TQMVLogDocEditor::AppendGraphicUI(std::unique_ptr<TQMVGraphicObj> AGraphic) {
  if (!AGraphic) throw EQMVError(u"No graphic");
  BeforeAppendUI();
  FCaretPos->Para()->AppendGraphic(std::move(AGraphic));
  CaretToEndOfDoc();
}

TQMVGraphicPicture* TQMVLogDocEditor::AppendPictureUI(const UString& AFileName) {
  BeforeAppendUI();
  // The store returns the picture it holds under that id name, or reads the file.
  TQMVGraphicPicture* G = FCaretPos->Para()->AppendPicture(AFileName);
  CaretToEndOfDoc();
  return G;
}

TQMVLogPara* TQMVLogDocEditor::AppendParaUI() {
  if (FCaretPos->Valid() && !FCaretPos->IsAtEndOfDoc()) CaretToEndOfDoc();
  TQMVLogPara* P = AppendPara();
  CaretToEndOfDoc();
  return P;
}

TQMVTable* TQMVLogDocEditor::AppendTableUI(int32_t ACols, int32_t ARows) {
  TQMVTable* T = Paras().AddTable(ACols, ARows);  // style "TableGrid" when the styles have it
  if (!T) return nullptr;
  PlaceCaret(T->FirstPara(), 1);
  return T;
}

TQMVLogPara* TQMVLogDocEditor::InsertParaUI(const UString& AText) {
  TQMVLogPara* At = FCaretPos->Para();
  if (!At || !At->Paras()) return AppendPara(AText);
  TQMVLogPara* P = At->Paras()->Insert(At->Index());
  P->AppendPlainText(AText);
  return P;
}

// --- formatting ---

void TQMVLogDocEditor::FormatRange(TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2) {
  if (!APos1.Para() || !APos1.Para()->Paras()) throw EQMVError(u"Position has no paragraph");
  // The list that holds the positions: the body, or the cell the caret is in.
  APos1.Para()->Paras()->FormatRange(ACHPX, APos1, APos2);
}

bool TQMVLogDocEditor::ChpxRange(TQMVLogPos& APos1, TQMVLogPos& APos2, bool& AIsWord) {
  AIsWord = false;
  if (FSelections->HasSelection()) {
    APos1 = FSelections->FirstPos();
    APos2 = FSelections->LastPos();
    if (APos2.Less(APos1)) std::swap(APos1, APos2);
    return APos1.Para() != nullptr && APos2.Para() != nullptr;
  }
  TQMVLogPara* P = FCaretPos->Para();
  if (!P) return false;
  int32_t CP1 = 0, CP2 = 0;
  if (P->WordAtPos(FCaretPos->CharPos(), CP1, CP2) && CP1 < CP2) {
    APos1.Assign(P, CP1);
    APos2.Assign(P, CP2);
    AIsWord = true;
  } else {
    APos1.Assign(P, FCaretPos->CharPos());
    APos2.Assign(P, FCaretPos->CharPos());
  }
  return true;
}

void TQMVLogDocEditor::ApplyChpx(TQMVCHPX& ACHPX) {
  TQMVLogPos P1, P2;
  bool IsWord = false;
  if (ChpxRange(P1, P2, IsWord)) FormatRange(&ACHPX, P1, P2);
}

void TQMVLogDocEditor::ApplyChpxBoolean(int32_t AId) {
  TQMVLogPos P1, P2;
  bool IsWord = false;
  if (!ChpxRange(P1, P2, IsWord)) return;
  P1.Para()->Paras()->ToggleFormat(static_cast<TQMVChpId>(AId), P1, P2);
  if (IsWord) ClearSelection();
}

void TQMVLogDocEditor::ApplyChpxFloat(int32_t AId, double AValue) {
  TQMVCHPX L(&MasterCHP());
  L.SetAsFloat(AId, AValue);
  ApplyChpx(L);
}

void TQMVLogDocEditor::ApplyChpxInteger(int32_t AId, int32_t AValue) {
  TQMVCHPX L(&MasterCHP());
  L.SetAsInteger(AId, AValue);
  ApplyChpx(L);
}

void TQMVLogDocEditor::ApplyChpxString(int32_t AId, const UString& AValue) {
  TQMVCHPX L(&MasterCHP());
  L.SetAsString(AId, AValue);
  ApplyChpx(L);
}

void TQMVLogDocEditor::ApplyPapx(const TQMVPAPX& APAPX) {
  TQMVLogPara* P1 = !FSelections->HasSelection() ? FCaretPos->Para() : FSelections->FirstPos().Para();
  TQMVLogPara* P2 = !FSelections->HasSelection() ? FCaretPos->Para() : FSelections->LastPos().Para();
  if (!P1 || !P2 || !P1->Paras()) return;
  if (P2->Paras() == P1->Paras() && P2->Index() < P1->Index()) std::swap(P1, P2);
  P1->Paras()->ApplyParaFormat(&APAPX, P1, P2);
}

void TQMVLogDocEditor::ApplyPapxFloat(int32_t AId, double AValue) {
  TQMVPAPX L(&MasterPAP());
  L.SetAsFloat(AId, AValue);
  ApplyPapx(L);
}

void TQMVLogDocEditor::ApplyPapxInt(int32_t AId, int32_t AValue) {
  TQMVPAPX L(&MasterPAP());
  L.SetAsInteger(AId, AValue);
  ApplyPapx(L);
}

void TQMVLogDocEditor::ApplyPapxObj(int32_t AId, TQMVPropObject* AObject) {
  TQMVPAPX L(&MasterPAP());
  L.SetAsObject(AId, AObject);
  ApplyPapx(L);
}

}  // namespace qmv
