// Searches, first and last positions, measurements and table-of-contents
// entries of a paragraph list.
#include <algorithm>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"

namespace qmv {

namespace {

// The paragraph style called AName (by id, else by name); null when none.
TQMVStyle* ParaStyleNamed(const TQMVRootData* ARoot, const UString& AName) {
  TQMVStyles* Styles = ARoot ? ARoot->GetStyles() : nullptr;
  if (!Styles) return nullptr;
  TQMVStyle* S = Styles->Find(AName);
  // A match by id counts if it is a paragraph style. A style of another type under that id falls
  // through to the search by name, which is limited to paragraph styles.
  if (S && S->Type_() == astPara) return S;
  return Styles->FindByName(AName, astPara);
}

void SetParaStyle(TQMVLogPara& APara, TQMVStyle* AStyle) {
  // A null style leaves the paragraph with the style it has, so callers can pass a failed lookup
  // straight in.
  if (AStyle) APara.PAPX()->SetStyle(AStyle);
}

}  // namespace

// --- searching ---

bool TQMVLogParas::FindGraphic(const TQMVGraphicObj* AGraphic, TQMVLogPos& ALP) const {
  // Searches in list order, going into a table's cells when the table is reached. The graphic is
  // matched by pointer, so an equal copy does not count, and ALP is left alone when nothing is
  // found.
  for (int I = 0; I < Count(); ++I) {
    TQMVLogParaItem* Item = Items(I);
    if (Item->IsPara()) {
      auto* P = static_cast<TQMVLogPara*>(Item);
      for (int R = 0; R < P->Count(); ++R) {
        TQMVCharRun* CR = P->GetItems(R);
        if (CR->Type_() == acrtGraphic && static_cast<TQMVCharRunGraphic*>(CR)->Graphic() == AGraphic) {
          ALP.Assign(P, CR);
          return true;
        }
      }
    } else {
      bool Found = false;
      ForEachCellList(*Item, [&](TQMVLogParas& ACell) {
        // The visitor cannot stop the walk over the cells, so the flag makes the remaining cells
        // do nothing; without it a later cell would reset the result to false.
        if (!Found) Found = ACell.FindGraphic(AGraphic, ALP);
      });
      if (Found) return true;
    }
  }
  return false;
}

bool TQMVLogParas::FindMarker(int32_t AStartIndex, int32_t AId, TQMVLogPara*& APara,
                              TQMVCharRun*& ACharRun) const {
  // A negative start means the beginning, and one past the end finds nothing. The start applies to
  // this list's items; cells are searched from their own beginning.
  for (int I = std::max(AStartIndex, 0); I < Count(); ++I) {
    TQMVLogParaItem* Item = Items(I);
    if (Item->IsPara()) {
      auto* P = static_cast<TQMVLogPara*>(Item);
      if (TQMVCharRunBreak* M = P->Runs().FindMarker(AId)) {
        APara = P;
        ACharRun = M;
        return true;
      }
    } else {
      bool Found = false;
      ForEachCellList(*Item, [&](TQMVLogParas& ACell) {
        if (!Found) Found = ACell.FindMarker(0, AId, APara, ACharRun);
      });
      if (Found) return true;
    }
  }
  return false;
}

TQMVGraphicShape* TQMVLogParas::FindWatermark() const {
  for (int I = 0; I < Count(); ++I) {
    // Tables are passed over, so a watermark anchored in a cell is not found.
    if (!IsPara(I)) continue;
    const TQMVGraphicObjList* G = static_cast<const TQMVLogPara*>(Items(I))->Graphics();
    if (TQMVGraphicShape* W = G ? G->FindWatermark() : nullptr) return W;
  }
  return nullptr;
}

// --- positions and measurements ---

TQMVLogPos& TQMVLogParas::FirstPos() {
  // The position is one object kept by the list and set afresh on every call: a reference from an
  // earlier call changes with it, so copy the position to keep it.
  if (TQMVLogPara* P = First())
    FFirstPos->Assign(P, 1);
  else
    FFirstPos->Clear();
  return *FFirstPos;
}

TQMVLogPos& TQMVLogParas::LastPos() {
  if (TQMVLogPara* P = Last())
    FLastPos->AssignEnd(P);
  else
    FLastPos->Clear();
  return *FLastPos;
}

double TQMVLogParas::SpaceBefore() const {
  const TQMVLogPara* P = First();
  return P ? P->PAPX()->GetStyledSpaceBefore() : 0;
}

double TQMVLogParas::SpaceAfter() const {
  const TQMVLogPara* P = Last();
  return P ? P->PAPX()->GetStyledSpaceAfter() : 0;
}

double TQMVLogParas::PixHeight() const {
  double H = 0;
  // Items stack downwards, so heights add up while PixWidth takes the largest: items 20 and 35
  // high and 300 and 450 wide measure 55 by 450.
  for (int I = 0; I < Count(); ++I) H += Items(I)->PixHeight();
  return H;
}

double TQMVLogParas::PixWidth() const {
  double W = 0;
  for (int I = 0; I < Count(); ++I) W = std::max(W, Items(I)->PixWidth());
  return W;
}

double TQMVLogParas::PaginatedPixWidth() const { return PixWidth(); }

// --- table of contents ---

TQMVLogPara* TQMVLogParas::AddTOCItem(const UString& AStyle, const UString& AText) {
  TQMVLogPara* P = AppendPara();
  SetParaStyle(*P, ParaStyleNamed(FRootManager, AStyle));
  P->Runs().AddTOCItem(AText);
  return P;
}

TQMVLogPara* TQMVLogParas::AddTOCReference(const TQMVLogPara& ATOCPara, const UString& AStyle, const UString& AText) {
  // Looked up before anything is appended, so a contents paragraph without a page reference
  // returns null and leaves the list as it was.
  const TQMVCharRunInstrText* Instr = ATOCPara.Runs().FindInstrText(u" PAGEREF");
  if (!Instr) return nullptr;
  const TQMVLogPara* L = Last();
  // Read before AppendPara, because afterwards the last paragraph would be the new one and the
  // style to restore would be lost.
  TQMVStyle* LStyle = L ? L->PAPX()->GetStyle() : nullptr;
  TQMVLogPara* P = AppendPara();
  SetParaStyle(*P, ParaStyleNamed(FRootManager, AStyle));
  // The bookmark takes the id held by the contents paragraph's instruction, which ties the entry
  // to this text.
  P->AppendBookmark(Instr->InstrId(), AText);
  TQMVLogPara* Q = AppendPara();
  // The following paragraph goes back to the style in use before the heading, or to Normal if
  // there was none. It is this paragraph that is returned, not the one holding the bookmark.
  SetParaStyle(*Q, LStyle ? LStyle : ParaStyleNamed(FRootManager, u"Normal"));
  return Q;
}

}  // namespace qmv
