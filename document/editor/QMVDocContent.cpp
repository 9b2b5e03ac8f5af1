// Content operations of the document editor that readers and the report
// generator use: appending paragraphs, text and bookmarks, running list
// numbering, copying between documents, pixel conversion, revision records.
#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/editor/QMVFormatStubs.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"

namespace qmv {

TQMVLogPara* TQMVLogDocEditor::AppendPara() { return Paras().AppendPara(); }

TQMVLogPara* TQMVLogDocEditor::AppendPara(const UString& AText) {
  TQMVLogPara* P = AppendPara();
  P->AppendPlainText(AText);
  return P;
}

TQMVLogPara* TQMVLogDocEditor::GetOrAddLastPara() {
  // After a table there is no paragraph to append to: a new one follows it.
  if (Paras().Empty() || !Paras().IsPara(Paras().Count() - 1)) return AppendPara();
  return Paras()._Last()->AsPara();
}

void TQMVLogDocEditor::AppendPlainText(const UString& AText) { GetOrAddLastPara()->AppendPlainText(AText); }

void TQMVLogDocEditor::AppendFormattedText(const UString& AText) { GetOrAddLastPara()->AppendFormattedText(AText); }

TQMVBookmark* TQMVLogDocEditor::AppendBookmark(const UString& AName) { return GetOrAddLastPara()->AppendBookmark(AName); }

TQMVBookmark* TQMVLogDocEditor::AppendBookmark(const UString& AName, const UString& AText) {
  return GetOrAddLastPara()->AppendBookmark(AName, AText);
}

TQMVBookmark* TQMVLogDocEditor::InsertBookmark(const TQMVLogPos& APos, const UString& AName) {
  if (!APos.Para()) throw EQMVError(u"Position has no paragraph");
  return APos.Para()->InsertBookmark(APos.CharPos(), AName);
}

TQMVBookmark* TQMVLogDocEditor::InsertBookmark(const TQMVLogPos& APos, const UString& AName, const UString& AText) {
  if (!APos.Para()) throw EQMVError(u"Position has no paragraph");
  return APos.Para()->InsertBookmark(APos.CharPos(), AName, AText);
}

TQMVBookmark* TQMVLogDocEditor::InsertBookmark(TQMVLogSelection& ASelection, const UString& AName) {
  if (!ASelection.Assigned()) return nullptr;
  const TQMVLogPos& First = ASelection.FirstPos();
  const TQMVLogPos& Last = ASelection.LastPos();
  // The last position's character means nothing in another paragraph, so a
  // range over paragraphs is refused rather than marked in the wrong place.
  if (First.Para() != Last.Para()) return nullptr;
  return First.Para()->InsertBookmark(First.CharPos(), Last.CharPos(), AName);
}

void TQMVLogDocEditor::BeginBullet() { Paras().SetAutoNumbering(anstBullet); }
void TQMVLogDocEditor::BeginNumbering() { Paras().SetAutoNumbering(anstDecimal); }
void TQMVLogDocEditor::ChangeNumberingLevel(int32_t ALevel) { Paras().SetNumberingLevel(ALevel); }
void TQMVLogDocEditor::EndBulletNumbering() { Paras().SetAutoNumbering(anstNone); }

// --- copying between documents ---

void TQMVLogDocEditor::AssignProps(const TQMVLogDocEditor& ADoc) {
  if (&ADoc == this) return;
  if (IsMaster() && Styles() != ADoc.Styles()) Styles()->Assign(*ADoc.Styles());
  if (SEP() != ADoc.SEP()) SEP()->Assign(*ADoc.SEP());
  BindFormatRevisions(true);  // copying the style sheet may have reset its master records
}

void TQMVLogDocEditor::AppendProps(const TQMVLogDocEditor& ADoc) {
  if (&ADoc == this) return;
  if (IsMaster() && Styles() != ADoc.Styles()) Styles()->Append(*ADoc.Styles());
  BindFormatRevisions(true);
}

void TQMVLogDocEditor::Assign(const TQMVLogDocEditor& ADoc, bool AAssignText) {
  if (&ADoc == this) return;
  AssignProps(ADoc);
  Paras().Assign(ADoc.Paras(), AAssignText);
  // The body was replaced, so the copied paragraphs start at item 0.
  if (AAssignText) AssignBookmarks(ADoc, 0);
}

void TQMVLogDocEditor::Append(const TQMVLogDocEditor& ADoc) {
  if (&ADoc == this) throw EQMVError(u"Can not append a document to itself");
  AppendProps(ADoc);
  const int32_t Before = Paras().Count();
  Paras().Append(ADoc.Paras());
  AssignBookmarks(ADoc, Before);
}

void TQMVLogDocEditor::AssignBookmarks(const TQMVLogDocEditor& ADoc, int32_t AIndex) {
  if (ADoc.Bookmarks() == Bookmarks()) return;  // one table: nothing to recreate
  TQMVLogParas& Body = Paras();
  // The marker of AParas at (AItem, ARun) when it is an unlinked bookmark marker.
  auto Marker = [&](int32_t AItem, int32_t ARun) -> TQMVCharRunLinked* {
    if (!Body.IsPara(AItem)) return nullptr;
    TQMVLogPara* P = Body.GetParas(AItem);
    if (ARun < 0 || ARun >= P->Count()) return nullptr;
    auto* L = dynamic_cast<TQMVCharRunLinked*>(P->GetItems(ARun));
    if (!L || L->LinkedType() != acrltBookmark || L->LinkedPrev() || L->LinkedNext() || !L->Field().Empty())
      return nullptr;
    return L;
  };
  const TQMVBookmarks& Source = *ADoc.Bookmarks();
  for (int I = 0; I < Source.Count(); ++I) {
    const TQMVBookmark* Src = Source.Items(I);
    const auto* Sel = dynamic_cast<const TQMVFieldSelectionImpl*>(Src->Selection());
    // Only bookmarks of the source's own body, with both markers, map here.
    if (!Sel || !Sel->FFirstPara || !Sel->FLastPara || !Sel->FFirstRun || !Sel->FLastRun) continue;
    if (Sel->FFirstPara->Paras() != &ADoc.Paras() || Sel->FLastPara->Paras() != &ADoc.Paras()) continue;
    const int32_t First = Sel->FFirstPara->Index() + AIndex;
    const int32_t Last = Sel->FLastPara->Index() + AIndex;
    TQMVCharRunLinked* Start = Marker(First, Sel->FFirstRun->Index());
    TQMVCharRunLinked* End = Marker(Last, Sel->FLastRun->Index());
    if (!Start || !End || Start == End) continue;
    auto Range = std::make_unique<TQMVFieldSelectionImpl>();
    Range->FFirstPara = Body.GetParas(First);
    Range->FLastPara = Body.GetParas(Last);
    Range->FFirstRun = Start;
    Range->FLastRun = End;
    TQMVBookmark* Bm = Bookmarks()->Add(Src->Name(), std::move(Range));
    Bm->SetFirstCol(Src->FirstCol());
    Bm->SetLastCol(Src->LastCol());
    Start->LinkBookmark(Bm, *End);
  }
}

// --- pixels ---

double TQMVLogDocEditor::PixelsToPointsX(double APixels) const {
  const int32_t PPI = ParaManager()->GetPPIX();
  if (PPI <= 0) throw EQMVError(u"The horizontal resolution is not set");
  return APixels / PPI * 72;
}

double TQMVLogDocEditor::PixelsToPointsY(double APixels) const {
  const int32_t PPI = ParaManager()->GetPPIY();
  if (PPI <= 0) throw EQMVError(u"The vertical resolution is not set");
  return APixels / PPI * 72;
}

void QMVAppendHTMLText(TQMVLogDocEditor& ADoc, TStream& AStream) {
  TQMVReadHTMLEntry(ADoc).LoadFromStream(AStream, &ADoc.Paras(), true);
  ADoc.SetRepaint(true);
}

void QMVAppendHTMLText(TQMVLogDocEditor& ADoc, const UString& AFileName) {
  std::unique_ptr<TFileStream> F;
  try {
    F = std::make_unique<TFileStream>(ToUtf8(AFileName), TFileMode::fmOpenRead);
  } catch (const EQMVError&) {
    throw EQMVError(u"File not found: " + AFileName);
  }
  QMVAppendHTMLText(ADoc, *F);
}

}  // namespace qmv
