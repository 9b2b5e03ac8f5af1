// The content operations the commands share: one character or paragraph
// property by id, range formatting, dropping the selection, moving to a
// bookmark and inserting notes.
#include <functional>

#include "document/runs/QMVCharRun.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVStyles.h"

namespace qmv {

namespace {

// The item of AList that holds APara: the paragraph itself, or the table of
// AList in whose cells it lies at some depth; null when AList does not hold it.
TQMVLogParaItem* ItemIn(const TQMVLogParas& AList, TQMVLogPara* APara) {
  TQMVLogParaItem* Item = APara;
  for (const TQMVLogParas* L = APara->Paras(); L;) {
    if (L == &AList) return Item;
    TQMVTableCell* C = L->Cell();
    if (!C) return nullptr;
    Item = C->Row()->Table();
    L = Item->Paras();
  }
  return nullptr;
}

// The cell of ATable that holds APara at some depth, else null.
TQMVTableCell* CellIn(const TQMVTable* ATable, const TQMVLogPara* APara) {
  for (const TQMVLogParas* L = APara->Paras(); L && L->Cell();) {
    TQMVTableCell* C = L->Cell();
    if (C->Row()->Table() == ATable) return C;
    L = C->Row()->Table()->Paras();
  }
  return nullptr;
}

// A range over the innermost list holding both of its ends, as pieces that
// list's own operations take (each sees only positions in its paragraphs). A
// range from a cell out of its table takes the table whole, and one between
// cells of a table takes the cells between in reading order, as a selection
// does; positions no list holds together go to the body, which refuses them.
struct TRangePieces {
  // [APos1, APos2) inside one paragraph list, both its own paragraphs.
  std::function<void(TQMVLogParas&, const TQMVLogPos&, const TQMVLogPos&)> Part;
  // A whole item (paragraph or table).
  std::function<void(TQMVLogParaItem&)> Whole;

  void Run(TQMVLogDocEditor& D, const TQMVLogPos& A, const TQMVLogPos& B) const {
    if (A.Para()->Paras() == B.Para()->Paras()) return Part(*A.Para()->Paras(), A, B);
    TQMVLogParas* L = nullptr;
    TQMVLogParaItem *I1 = A.Para(), *I2 = nullptr;
    while (I1 && I1->Paras()) {
      if ((I2 = ItemIn(*I1->Paras(), B.Para()))) {
        L = I1->Paras();
        break;
      }
      TQMVTableCell* C = I1->Paras()->Cell();
      I1 = C ? static_cast<TQMVLogParaItem*>(C->Row()->Table()) : nullptr;
    }
    if (!L) return Part(D.Paras(), A, B);
    if (I1 == I2) return Cells(*static_cast<TQMVTable*>(I1), A, B);
    int First = I1->Index(), Last = I2->Index();
    if (I1 == A.Para() && !A.CPIsAtBOP()) {
      if (!A.CPIsAtEOP()) Part(*L, A, TQMVLogPos(A.Para(), A.Para()->EndOfParaPos()));
      ++First;
    }
    if (I2 == B.Para() && !B.CPIsAtEOP()) {
      if (!B.CPIsAtBOP()) Part(*L, TQMVLogPos(B.Para(), 1), B);
      --Last;
    }
    for (int I = First; I <= Last; ++I) Whole(*L->Items(I));
  }

  // The cells of ATable from the one holding A to the one holding B.
  void Cells(TQMVTable& ATable, const TQMVLogPos& A, const TQMVLogPos& B) const {
    const TQMVTableCell* C1 = CellIn(&ATable, A.Para());
    const TQMVTableCell* C2 = CellIn(&ATable, B.Para());
    bool In = false;
    for (int R = 0; R < ATable.Count(); ++R)
      for (int C = 0; C < ATable.GetRows(R)->Count(); ++C) {
        TQMVTableCell* Cell = ATable.GetRows(R)->Cells(C);
        In = In || Cell == C1;
        if (In) {
          TQMVLogParas& L = Cell->Paras();
          for (int I = 0; I < L.Count(); ++I) Whole(*L.Items(I));
        }
        if (Cell == C2) return;
      }
  }
};

// Character formatting of the range: ACHPX merged into every piece.
void FormatPieces(TQMVLogDocEditor& D, TQMVCHPX* ACHPX, const TQMVLogPos& A, const TQMVLogPos& B) {
  TRangePieces{[&](TQMVLogParas& L, const TQMVLogPos& P1, const TQMVLogPos& P2) { L.FormatRange(ACHPX, P1, P2); },
               [&](TQMVLogParaItem& I) { I.FormatAll(ACHPX); }}
      .Run(D, A, B);
}

// Paragraph formatting: APAPX merged into every paragraph of the range
// (tables between the ends are skipped, as within one list).
void ParaFormatPieces(TQMVLogDocEditor& D, const TQMVPAPX* APAPX, const TQMVLogPos& A, const TQMVLogPos& B,
                      bool AMakeDirty) {
  TRangePieces{[&](TQMVLogParas& L, const TQMVLogPos& P1, const TQMVLogPos& P2) {
                 L.ApplyParaFormat(APAPX, P1.Para(), P2.Para());
                 if (AMakeDirty) L.MakeDirty(P1.Para(), P2.Para());
               },
               [&](TQMVLogParaItem& I) {
                 if (!I.IsPara()) return;
                 auto& P = static_cast<TQMVLogPara&>(I);
                 P.Paras()->ApplyParaFormat(APAPX, &P, &P);
                 if (AMakeDirty) P.Paras()->MakeDirty(&P, &P);
               }}
      .Run(D, A, B);
}

}  // namespace

void TQMVDocCommands::ApplyParaFormatRange(const TQMVPAPX& APAPX, bool AMakeDirty) {
  const TQMVLogPos P1 = SelFirst(), P2 = SelLast();
  if (!P1.Para() || !P2.Para()) return;
  ParaFormatPieces(FDoc, &APAPX, P1, P2, AMakeDirty);
}

bool TQMVDocCommands::ChpxRange(TQMVLogPos& APos1, TQMVLogPos& APos2, bool& AIsWord) const {
  AIsWord = false;
  const TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!HasSelection() && C.Para()) {
    int32_t P1 = 0, P2 = 0;
    if (C.Para()->WordAtPos(C.CharPos(), P1, P2)) {
      APos1.Assign(C.Para(), P1);
      APos2.Assign(C.Para(), P2);
      AIsWord = true;
      return true;
    }
  }
  APos1 = SelFirst();
  APos2 = SelLast();
  return APos1.Para() && APos2.Para();
}

void TQMVDocCommands::FormatRange(TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2) {
  if (!APos1.Para() || !APos2.Para()) return;
  FormatPieces(FDoc, ACHPX, APos1, APos2);
}

void TQMVDocCommands::ApplyChpxBoolean(TQMVChpId AId) {
  TQMVLogPos P1, P2;
  bool IsWord = false;
  if (!ChpxRange(P1, P2, IsWord)) return;
  if (P1.Para()->Paras() == P2.Para()->Paras()) {
    P1.Para()->Paras()->ToggleFormat(AId, P1, P2);
  } else {
    // Decided by the properties at the range's start, as within one list.
    const TQMVCHPX* At = P1.Para()->CHPXAtPos(P1.CharPos());
    TQMVCHPX L(&FDoc.MasterCHP());
    if (AId == qmciUnderline)
      L.SetUnderline(!At || At->GetUnderline() == qmcuNone ? qmcuSingle : qmcuNone);
    else
      L.SetChpxAsBoolean(AId, At ? !At->GetChpxAsBoolean(AId) : true);
    FormatPieces(FDoc, &L, P1, P2);
  }
  if (IsWord) FDoc.Selections().Clear();
  SetDirty();
}

void TQMVDocCommands::ApplyChpxFloat(TQMVChpId AId, double AValue) {
  TQMVLogPos P1, P2;
  bool IsWord = false;
  if (!ChpxRange(P1, P2, IsWord)) return;
  TQMVCHPX L(&FDoc.MasterCHP());
  L.AddFloat(AId, AValue);
  FormatRange(&L, P1, P2);
  SetDirty();
}

void TQMVDocCommands::ApplyChpxInteger(TQMVChpId AId, int32_t AValue) {
  TQMVLogPos P1, P2;
  bool IsWord = false;
  if (!ChpxRange(P1, P2, IsWord)) return;
  TQMVCHPX L(&FDoc.MasterCHP());
  L.AddInteger(AId, AValue);
  FormatRange(&L, P1, P2);
  SetDirty();
}

void TQMVDocCommands::ApplyChpxString(TQMVChpId AId, const UString& AValue) {
  TQMVLogPos P1, P2;
  bool IsWord = false;
  if (!ChpxRange(P1, P2, IsWord)) return;
  TQMVCHPX L(&FDoc.MasterCHP());
  if (AId == qmciFontName)
    L.SetFontName(AValue);  // the font name goes under every script's slot
  else
    L.AddString(AId, AValue);
  FormatRange(&L, P1, P2);
  SetDirty();
}

void TQMVDocCommands::ApplyPapxFloat(TQMVPapId AId, double AValue) {
  TQMVPAPX L(&FDoc.MasterPAP());
  L.AddFloat(AId, AValue);
  ApplyParaFormatRange(L, false);
  SetDirty();
}

void TQMVDocCommands::ApplyPapxInt(TQMVPapId AId, int32_t AValue) {
  TQMVPAPX L(&FDoc.MasterPAP());
  L.AddInteger(AId, AValue);
  ApplyParaFormatRange(L, false);
  SetDirty();
}

bool TQMVDocCommands::DoMoveCaretToBookmark(const UString& AName) {
  if (FDoc.Paras().Empty() || !FDoc.Bookmarks()) return false;
  TQMVBookmark* B = FDoc.Bookmarks()->Find(AName);
  if (!B) return false;
  const auto* Range = dynamic_cast<const TQMVFieldSelectionImpl*>(B->Selection());
  if (!Range || !Range->FFirstPara || !Range->FFirstRun) return false;
  ClearSelection();
  TQMVLogPara* P = Range->FFirstPara;
  if (P->Count() <= 1) return false;  // the marker is all the paragraph holds
  // The run after the start marker, or the marker's end when it is last.
  const TQMVCharRun* Start = Range->FFirstRun;
  const int32_t Target = Start->Index() + 1 < P->Count() ? P->Runs().Items(Start->Index() + 1)->StartPos()
                                                         : Start->EndPos();
  if (!FDoc.CaretPos().Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
  FDoc.CaretPos().MoveToPos(TQMVLogPos(P, Target));
  return true;
}

TQMVLogPara* TQMVDocCommands::DoInsertFootnoteEndnote(const TQMVLogPos& APos, bool AEndnote) {
  // Notes live in the master; a position without a paragraph means the end
  // of the body's last paragraph.
  TQMVFootnotesList* List = AEndnote ? FDoc.EndnotesList() : FDoc.FootnotesList();
  TQMVLogDocEditor* Area = AEndnote ? FDoc.Endnotes() : FDoc.Footnotes();
  if (!List || !Area) return nullptr;
  TQMVLogPara* P = APos.Para();
  int32_t CharPos = APos.CharPos();
  if (!P) {
    P = FDoc.GetOrAddLastPara();
    CharPos = P->EndOfParaPos();
  }
  TQMVCharStyle* RefStyle = FDoc.Styles() ? dynamic_cast<TQMVCharStyle*>(FDoc.Styles()->Find(u"FootnoteReference")) : nullptr;
  TQMVStyle* TextStyle = FDoc.Styles() ? FDoc.Styles()->Find(u"FootnoteText") : nullptr;

  // The new note takes the place of the next note of its kind, so numbers
  // follow the order of the references.
  TQMVFootnoteItem* Item = nullptr;
  TQMVFootnoteItem* Following = nullptr;
  TQMVCharRunFootnote* NextRef = P->FindNextFootnoteRef(CharPos, AEndnote);
  auto* NextItem = NextRef ? dynamic_cast<TQMVFootnoteItem*>(NextRef->Footnote()) : nullptr;
  if (NextItem) {
    Item = List->Insert(NextItem->Index());
    Following = NextItem;
  } else {
    Item = List->Add();
  }
  TQMVCharRunFootnote* Ref = P->InsertFootnoteRef(CharPos);
  TQMVCHPX* RefProps = Ref->AddCHPX();
  if (RefStyle) RefProps->SetStyle(RefStyle);
  Ref->SetFootnote(Item);
  Ref->MakeEndnote(AEndnote);
  Item->SetCharRun(Ref);
  List->Reindex();

  TQMVLogParas& Notes = Area->Paras();
  TQMVLogPara* NoteP = nullptr;
  if (Following && Following->FNotePara() && Following->FNotePara()->Paras() == &Notes)
    NoteP = Notes._Insert(Following->FNotePara()->Index(), nullptr, u"");
  else
    NoteP = Notes.AppendPara();
  TQMVCharRunFootnote* Mark = NoteP->InsertFootnote(1);
  TQMVCHPX* MarkProps = Mark->AddCHPX();
  if (RefStyle) MarkProps->SetStyle(RefStyle);
  Mark->SetFootnote(Item);
  // The mark's kind decides which marks end the note.
  Mark->MakeEndnote(AEndnote);
  Item->SetFNotePara(NoteP);
  if (TextStyle) NoteP->AddPAPX()->SetStyle(TextStyle);
  SetDirty();
  return NoteP;
}

// --- appends at the end, the caret following ---

void TQMVDocCommands::BeforeAppendUI() {
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (FDoc.Paras().Empty()) {
    FDoc.Paras().SetEmpty();
    PlaceCaretAt(FDoc.Paras().First(), 1);
  }
  TQMVLogParas& Body = FDoc.Paras();
  const bool AtEnd = C.Para() && C.Para()->Paras() == &Body && C.Para()->Index() == Body.Count() - 1 &&
                     C.CharPos() == C.Para()->EndOfParaPos();
  if (!AtEnd) {
    if (!C.Para()) PlaceCaretAt(Body.First(), 1);
    C.MoveEndOfDoc();
  }
}

void TQMVDocCommands::AppendTextUI(const UString& AText) {
  BeforeAppendUI();
  FDoc.CaretPos().Para()->AppendPlainText(AText);
  FDoc.CaretPos().MoveEndOfDoc();
  SetDirty();
}

void TQMVDocCommands::AppendTabUI() {
  BeforeAppendUI();
  FDoc.CaretPos().Para()->AppendTab();
  FDoc.CaretPos().MoveEndOfDoc();
  SetDirty();
}

TQMVGraphicObj* TQMVDocCommands::AppendGraphicUI(std::unique_ptr<TQMVGraphicObj> AGraphic) {
  if (!AGraphic) return nullptr;
  BeforeAppendUI();
  TQMVGraphicObj* G = FDoc.CaretPos().Para()->AppendGraphic(std::move(AGraphic));
  FDoc.CaretPos().MoveEndOfDoc();
  SetDirty();
  return G;
}

TQMVGraphicPicture* TQMVDocCommands::AppendPictureUI(const UString& AFileName) {
  if (!FDoc.Pictures()) return nullptr;
  TQMVPicture* Pict = FDoc.Pictures()->AddPicture(AFileName);  // before anything changes
  BeforeAppendUI();
  TQMVGraphicPicture* G = FDoc.CaretPos().Para()->AppendPicture(Pict);
  FDoc.CaretPos().MoveEndOfDoc();
  SetDirty();
  return G;
}

TQMVLogPara* TQMVDocCommands::AppendParaUI() {
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  TQMVLogParas& Body = FDoc.Paras();
  if (C.Para() && !(C.Para()->Paras() == &Body && C.Para()->Index() == Body.Count() - 1 &&
                    C.CharPos() == C.Para()->EndOfParaPos()))
    C.MoveEndOfDoc();
  TQMVLogPara* P = Body.AppendPara();
  PlaceCaretAt(P, 1);
  C.MoveEndOfDoc();
  SetDirty();
  return P;
}

TQMVTable* TQMVDocCommands::AppendTableUI(int32_t ACols, int32_t ARows) {
  TQMVTable* T = FDoc.Paras().AddTable(ACols, ARows);
  if (!T) return nullptr;
  FDoc.Selections().Clear();
  PlaceCaretAt(T->GetRows(0)->Cells(0)->FirstPara(), 1);
  SetDirty();
  return T;
}

namespace {

TQMVTable* FindTableIn(const TQMVLogParas& AParas, const UString& ACaption) {
  // An outer table before the tables in its cells.
  for (int I = 0; I < AParas.Count(); ++I) {
    if (!AParas.IsTable(I)) continue;
    TQMVTable* T = AParas.GetItems(I)->AsTable();
    if (T->TAPX().GetCaption() == ACaption) return T;
  }
  for (int I = 0; I < AParas.Count(); ++I) {
    if (!AParas.IsTable(I)) continue;
    TQMVTable* T = AParas.GetItems(I)->AsTable();
    for (int R = 0; R < T->Count(); ++R)
      for (int C = 0; C < T->GetRows(R)->Count(); ++C)
        if (TQMVTable* Found = FindTableIn(T->GetRows(R)->Cells(C)->Paras(), ACaption)) return Found;
  }
  return nullptr;
}

}  // namespace

TQMVTable* TQMVDocCommands::FindTable(const UString& ACaption) const { return FindTableIn(FDoc.Paras(), ACaption); }

// --- notes by paragraph ---

TQMVLogPara* TQMVDocCommands::AppendFootnote() { return InsertFootnote(nullptr, 0); }
TQMVLogPara* TQMVDocCommands::AppendEndnote() { return InsertEndnote(nullptr, 0); }

TQMVLogPara* TQMVDocCommands::InsertFootnote(TQMVLogPara* APara, int32_t ACharPos) {
  if (!APara) APara = FDoc.GetOrAddLastPara();
  const int32_t At = ACharPos < 1 || ACharPos >= APara->EndOfParaPos() ? APara->EndOfParaPos() : ACharPos + 1;
  return DoInsertFootnoteEndnote(TQMVLogPos(APara, At), false);
}

TQMVLogPara* TQMVDocCommands::InsertEndnote(TQMVLogPara* APara, int32_t ACharPos) {
  if (!APara) APara = FDoc.GetOrAddLastPara();
  const int32_t At = ACharPos < 1 || ACharPos >= APara->EndOfParaPos() ? APara->EndOfParaPos() : ACharPos + 1;
  return DoInsertFootnoteEndnote(TQMVLogPos(APara, At), true);
}

std::unique_ptr<TQMVRevisionData> TQMVDocCommands::MakeRevision(TQMVRevisionType AType) {
  return FDoc.Revision().Add(FDoc.Author(), AType);
}

// --- watermark ---

TQMVGraphicShape* TQMVDocCommands::FindWatermark() const {
  const TQMVLogParas& Body = FDoc.Paras();
  for (int I = 0; I < Body.Count(); ++I) {
    if (!Body.IsPara(I)) continue;
    const TQMVGraphicObjList* L = Body.GetParas(I)->Graphics();
    if (!L) continue;
    for (int K = 0; K < L->Count(); ++K)
      if (auto* S = dynamic_cast<TQMVGraphicShape*>(L->Items(K)); S && S->IsWatermark()) return S;
  }
  return nullptr;
}

void TQMVDocCommands::SetWatermark(const UString& AText) {
  if (TQMVGraphicShape* S = FindWatermark()) {
    S->SetTextPath(AText);
  } else {
    TQMVLogPara* First = FDoc.Paras().Empty() ? FDoc.AppendPara() : FDoc.Paras().GetParas(0);
    auto Shape = std::make_unique<TQMVGraphicShape>(nullptr);
    Shape->SetIsWatermark(true);
    Shape->SetTextPath(AText);
    First->AddGraphic(std::move(Shape));
  }
  SetDirty();
  SetRepaint();
}

UString TQMVDocCommands::GetWatermark() const {
  const TQMVGraphicShape* S = FindWatermark();
  return S ? S->TextPath() : UString();
}

}  // namespace qmv
