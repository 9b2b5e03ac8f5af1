// Character, paragraph, section and table properties of the RTF reader.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVRtfDest.h"

namespace qmv {

// ---------------------------------------------------------------------------
// character state

TRtfCHP::TRtfCHP(TQMVCHP* AMasterCHP, TRtfDestColorTable* AColorTable, TRtfDestFontTable* AFontTable)
    : TQMVCHPX(AMasterCHP), FColorTable(AColorTable), FFontTable(AFontTable) {}

// Also frees the character border, so a caller that still points at it must drop the pointer.
// DoReaderProp does so with DropCurrBorder right after "\plain".
void TRtfCHP::Clear() {
  TQMVCHPX::Clear();
  FCurrBorder.reset();
  FFontCodePage = 0;
  FFontId = -1;
}

// Makes this state equal to AOther but keeps its own colour and font tables if it has them;
// AOther's are taken only where this state has none.
void TRtfCHP::Assign(const TRtfCHP& AOther) {
  TQMVPropList::Assign(&AOther, nullptr);
  if (!FColorTable) FColorTable = AOther.FColorTable;
  if (!FFontTable) FFontTable = AOther.FFontTable;
  // Each state owns its border, so the contents are copied and not the pointer. A border already
  // here is filled in place, which keeps its address valid for a pointer to it.
  if (AOther.FCurrBorder) {
    if (!FCurrBorder) FCurrBorder = std::make_unique<TQMVDocPropBorder>();
    FCurrBorder->Assign(*AOther.FCurrBorder);
  } else {
    FCurrBorder.reset();
  }
  FFontCodePage = AOther.FFontCodePage;
  FFontId = AOther.FFontId;
}

namespace {

// Field by field, as a copy of B would be (owned objects are not compared).
bool SameItem(const TQMVPropItem& A, const TQMVPropItem& B) {
  // The float is compared by its bytes, so 0.0 and -0.0 count as different and the match is exact.
  // An item that owns an object never matches, which sends RevertTo to the full copy.
  return A.Id == B.Id && A.ValInt == B.ValInt && std::memcmp(&A.ValFloat, &B.ValFloat, sizeof A.ValFloat) == 0 &&
         A.ValObj == B.ValObj && A.Str == B.Str && !A.ValOwnedObj && !B.ValOwnedObj;
}

}  // namespace

// Makes this state equal to ABase, by deletions alone when the state has only gained items since.
// With ids 3, 5, 9 here and 3, 9 in ABase, item 5 is deleted, the others match and no copy is
// made. A character border on either side leads straight to the full copy.
void TRtfCHP::RevertTo(const TRtfCHP& ABase) {
  bool Same = !FCurrBorder && !ABase.FCurrBorder;
  // Both lists are in id order: walk them side by side, dropping the items
  // ABase lacks; any other difference takes the whole copy.
  int I = 0, J = 0;
  while (Same && I < Count()) {
    const TQMVPropItem& A = *GetItems(I);
    if (J < ABase.Count() && ABase.GetItems(J)->Id <= A.Id) {
      // An id in ABase below A's is an item that this list lacks. SameItem then fails on the id
      // and ends the walk.
      Same = SameItem(A, *ABase.GetItems(J));
      ++I;
      ++J;
    } else {
      Delete(I);
    }
  }
  // J short of the end means ABase has further items that are missing here. Items already deleted
  // do no harm, as Assign replaces the whole list.
  if (!Same || J != ABase.Count()) {
    Assign(ABase);
    return;
  }
  // These two are plain fields outside the item list, so the walk above has not brought them back.
  FFontCodePage = ABase.FFontCodePage;
  FFontId = ABase.FFontId;
}

// True only if all three names are set as items here and equal AName. ApplyKeyword asks this so
// that a repeated "\f" with the same font does not set the names again.
bool TRtfCHP::HasFontName(const UString& AName) const {
  // The three names SetFontName sets.
  for (const int32_t Id : {qmciFontName, qmcihAnsi, qmciAscii}) {
    const TQMVPropItem* Item = GetAsProp(Id);
    if (!Item || Item->Str != AName) return false;
  }
  return true;
}

// The border is made on first use and starts as a single line, so "\chbrdr" shows one even when no
// style word follows. Later calls return the same object, which this state keeps owning.
TQMVDocPropBorder* TRtfCHP::AddCurrBorder() {
  if (!FCurrBorder) {
    FCurrBorder = std::make_unique<TQMVDocPropBorder>();
    FCurrBorder->Style = stbSingle;
  }
  return FCurrBorder.get();
}

// Must name the same words as the switch in ApplyKeyword. ApplyStyleDef asks here first and calls
// ChpW only for a word that this state handles.
bool TRtfCHP::Takes(TRtfIPROP AProp) {
  switch (AProp) {
    case ipropBold:
    case ipropItalic:
    case ipropUnderline:
    case ipropUnderlineNone:
    case ipropULType:
    case ipropUnderlineColor:
    case ipropFontSize:
    case ipropChCbPat:
    case ipropSub:
    case ipropSuper:
    case ipropNoSuperSub:
    case ipropStrikeTrough:
    case ipropHidden:
    case ipropSmallCaps:
    case ipropAllCaps:
    case ipropFontColor:
    case ipropFont: return true;
    default: return false;
  }
}

// The result tells whether the word belongs to the character state, not whether anything changed:
// "\f" without a font table still returns true.
bool TRtfCHP::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  // The position in this array is the number given in the keyword table: "uldash" passes 6 and
  // gets qmcuDash, "ulwave" passes 14 and gets qmcuWave. The two must be changed together.
  static constexpr TQMVChpUnderline kUL[] = {
      qmcuNone,           qmcuWords,          qmcuDouble,      qmcuThick,   qmcuDotted,    qmcuDottedHeavy,
      qmcuDash,           qmcuDashedHeavy,    qmcuDashLong,    qmcuDashLongHeavy, qmcuDotDash, qmcuDashDotHeavy,
      qmcuDotDotDash,     qmcuDashDotDotHeavy, qmcuWave,       qmcuWavyHeavy, qmcuWavyDouble};
  // The present colour is handed on as the fallback, and without a colour table it is the result,
  // so such a word leaves the colour as it was.
  auto Col = [&](uint32_t ADefault) { return FColorTable ? FColorTable->Color(AValue, ADefault) : ADefault; };
  switch (AProp) {
    case ipropBold: SetBold(AValue != 0); return true;
    case ipropItalic: SetItalic(AValue != 0); return true;
    case ipropUnderline: SetUnderline(AValue != 0 ? qmcuSingle : qmcuNone); return true;
    case ipropUnderlineNone: SetUnderline(qmcuNone); return true;
    case ipropULType: {
      const int32_t V = AValue & 0x7F;
      if (V >= 0 && V <= 16) SetUnderline(kUL[V]);
      return true;
    }
    case ipropUnderlineColor: SetUnderlineColor(Col(GetUnderlineColor())); return true;
    case ipropFontSize: {
      // The number counts half points, so "\fs24" gives 12 points. Zero or less falls back to 12,
      // and the cap of 3276 limits the size to 1638 points.
      const double Size = AValue > 0 ? std::min(AValue, 3276) / 2.0 : 12;
      // Equal to the master: no item, so an earlier size in this state goes.
      if (GetCHP() && Size == GetCHP()->Size)
        Remove(qmciSize);
      else
        SetSize(Size);
      return true;
    }
    case ipropChCbPat: SetFillColor(Col(GetFillColor())); return true;
    case ipropSub: SetSubSuperscript(AValue != 0 ? qmcssSubscript : qmcssNone); return true;
    case ipropSuper: SetSubSuperscript(AValue != 0 ? qmcssSuperscript : qmcssNone); return true;
    case ipropNoSuperSub: SetSubSuperscript(qmcssNone); return true;
    case ipropStrikeTrough: SetStrikeThrough(AValue != 0); return true;
    case ipropHidden: SetHidden(AValue != 0); return true;
    case ipropSmallCaps: SetSmallCaps(AValue != 0); return true;
    case ipropAllCaps: SetAllCaps(AValue != 0); return true;
    case ipropFontColor: {
      // As for the size: the master's value (without a style to override)
      // is no item, so text pasted from RTF joins the text around it.
      const uint32_t C = Col(GetColor());
      if (GetCHP() && !GetStyle() && C == GetCHP()->Color)
        Remove(qmciColor);
      else
        SetColor(C);
      return true;
    }
    case ipropFont:
      if (FFontTable) {
        const TRtfFont& F = FFontTable->GetFont(AValue);
        // The master's font is expressed by having no item, so all three names must go. One left
        // behind would still override the master for its part of the characters.
        if (GetCHP() && !GetStyle() && F.Name == GetCHP()->FontName) {
          Remove(qmciFontName);
          Remove(qmciAscii);
          Remove(qmcihAnsi);
        } else if (!HasFontName(F.Name)) {
          SetFontName(F.Name);
        }
        // Set whichever branch ran above, because the code page and the number belong to the font
        // chosen last even when its name made no item.
        FFontCodePage = F.CodePage;
        FFontId = AValue;
      }
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// paragraph state

TRtfPAP::TRtfPAP(TQMVPAP* AMasterPAP, TRtfDestColorTable* AColorTable)
    : TQMVPAPX(AMasterPAP), FColorTable(AColorTable) {}

// Sets the space after to an explicit 0 instead of leaving it to the master. A nesting of 1 lets
// "\intbl" alone mean a table of the first level. Frame, list number and list level go too, so
// nothing of the last paragraph is carried past "\pard".
void TRtfPAP::Clear() {
  TQMVPAPX::Clear();
  SetSpaceAfter(0);
  FInTable = false;
  FTblNesting = 1;
  FHasFrame = false;
  FFrame = TQMVParaFrame();
  FLs = 0;
  FIlvl = 0;
}

void TRtfPAP::Assign(const TRtfPAP& AOther) {
  TQMVPAPX::Assign(&AOther, nullptr);
  if (!FColorTable) FColorTable = AOther.FColorTable;
  FInTable = AOther.FInTable;
  FTblNesting = AOther.FTblNesting;
  FHasFrame = AOther.FHasFrame;
  FFrame = AOther.FFrame;
  FLs = AOther.FLs;
  FIlvl = AOther.FIlvl;
}

// Must name the same words as the switch in ApplyKeyword below; ApplyStyleDef relies on it to
// route a style's words.
bool TRtfPAP::Takes(TRtfIPROP AProp) {
  switch (AProp) {
    case ipropLeftInd:
    case ipropListLevel:
    case ipropRightInd:
    case ipropFirstInd:
    case ipropJust:
    case ipropPageBreakBefore:
    case ipropSpaceBefore:
    case ipropSpaceAfter:
    case ipropLineSpacing:
    case ipropLineSpacingMult:
    case ipropParaColor: return true;
    default: return false;
  }
}

bool TRtfPAP::ApplyKeyword(TRtfIPROP AProp, int32_t AValue) {
  switch (AProp) {
    // Twips become points, twenty to one: "\li720" is an indent of 36 points. The other indents
    // and the spacing before and after work alike.
    case ipropLeftInd: SetIndentLeft(AValue / 20.0); return true;
    case ipropListLevel: FIlvl = std::clamp<int32_t>(AValue, 0, QMVNumberingMaxLevel); return true;
    case ipropRightInd: SetIndentRight(AValue / 20.0); return true;
    // The sign picks the kind of indent: 360 is a first line set in by 18 points, -360 is a
    // hanging indent of 18 points.
    case ipropFirstInd:
      if (AValue > 0)
        SetIndentFirstLine(AValue / 20.0);
      else
        SetIndentHanging(-(AValue / 20.0));
      return true;
    case ipropJust:
      // The cast relies on the keyword table's numbers (left 0, centre 1, right 2, justified 3)
      // matching the order of TQMVPapTextAlign. Any other number leaves the alignment alone.
      if (AValue >= 0 && AValue <= 3) SetAlignment(static_cast<TQMVPapTextAlign>(AValue));
      return true;
    case ipropPageBreakBefore: SetPageBreakBefore(AValue != 0); return true;
    case ipropSpaceBefore: SetSpaceBefore(AValue / 20.0); return true;
    case ipropSpaceAfter: SetSpaceAfter(AValue / 20.0); return true;
    case ipropLineSpacing:
      if (AValue == 0) {
        // "\sl0" is automatic spacing: no own value.
        Remove(qmpiLineSpacing);
        Remove(qmpiLineSpacingType);
      } else if (AValue > 0) {
        // 240 stands for one line, so "\sl360" gives 1.5 lines.
        SetLineSpacing(AValue / 240.0);
      } else {
        // An exact spacing is a height in twips; the model keeps points.
        SetLineSpacing(-(AValue / 20.0));
        SetLineSpacingType(aplstExactly);
      }
      return true;
    case ipropLineSpacingMult:
      // "\slmult0" after a positive "\sl": at least that height (twips),
      // not that many lines; "\slmult1" keeps the multiple.
      if (Has(qmpiLineSpacing) && GetLineSpacingType() != aplstExactly) {
        if (AValue == 0) {
          // Turns the multiple back into points: "\sl360" was stored as 1.5, and 1.5 * 12 = 18
          // points, which is 360 twips.
          SetLineSpacing(GetLineSpacing() * 12);
          SetLineSpacingType(aplstAtLeast);
        } else {
          SetLineSpacingType(aplstMultiple);
        }
      }
      return true;
    case ipropParaColor:
      if (FColorTable) SetColor(FColorTable->Color(AValue, GetColor()));
      return true;
    default:
      return false;
  }
}

// Returns the border of one side, made if needed, for the border words that follow. It stays owned
// by this state. A word that names no side gives null.
TQMVDocPropBorder* TRtfPAP::DoBorders(TRtfIPROP AProp) {
  TQMVDocPropBorder* B = nullptr;
  switch (AProp) {
    case ipropBrdrt: B = AddBorderTop(); break;
    case ipropBrdrb: B = AddBorderBottom(); break;
    case ipropBrdrl: B = AddBorderLeft(); break;
    case ipropBrdrr: B = AddBorderRight(); break;
    default: return nullptr;
  }
  // A side named without a style word is thus a single line; a style word that follows replaces
  // it.
  if (B->Style == stbNil) B->Style = stbSingle;
  return B;
}

// Copies a row definition in depth, since each cell owns its borders. FCell is not copied:
// AddTable and PopTable handle it themselves. AOther must be another object, because the own cells
// are cleared first.
void TRtfTableStackItem::Assign(const TRtfTableStackItem& AOther) {
  FCells.clear();
  for (const TRtfCellDef& C : AOther.FCells) {
    TRtfCellDef& N = FCells.emplace_back();
    N.CellX = C.CellX;
    N.Color = C.Color;
    N.MergeFirst = C.MergeFirst;
    N.Merge = C.Merge;
    N.VAlign = C.VAlign;
    N.WidthType = C.WidthType;
    N.Width = C.Width;
    for (int S = 0; S < 4; ++S)
      if (C.Borders[S]) {
        N.Borders[S] = std::make_unique<TQMVDocPropBorder>();
        N.Borders[S]->Assign(*C.Borders[S]);
      }
  }
  // A cell begun but not yet closed by "\cellx" is not carried over.
  FPending = TRtfCellDef();
  FRowHeight = AOther.FRowHeight;
  FWidthType = AOther.FWidthType;
  FWidth = AOther.FWidth;
  for (int I = 0; I < 4; ++I) FMarg[I] = AOther.FMarg[I];
}

// ---------------------------------------------------------------------------
// tables

void TQMVReadRTF::DropCurrBorder(bool ATableToo) {
  // The open border can belong to the character or paragraph state or to a table cell definition.
  // With ATableToo false a cell's border stays open, so "\pard" or "\plain" between a cell's
  // border words does not cut them off.
  if (ATableToo || !FCurrBorderIsTable) {
    FCurrBorder = nullptr;
    FCurrBorderIsTable = false;
  }
}

void TQMVReadRTF::ClearTables() {
  FT.Stack.clear();
  FT.Table = nullptr;
  FT.Row = nullptr;
  FT.Cell = nullptr;
  DropCurrBorder(true);
}

// Makes sure that text has a row and a cell to go to, and does nothing outside a table. A null row
// or cell means that the last one was ended, so a new one is added only when content arrives.
void TQMVReadRTF::CheckCell() {
  if (!FT.Table) return;
  if (!FT.Row) {
    FT.Row = FT.Table->Add();
    FT.Cell = nullptr;
  }
  if (!FT.Cell) {
    // A row holds a bounded number of cells; text past them goes to the last one.
    if (FT.Row->Count() >= QMVRtfMaxCellsPerRow)
      FT.Cell = FT.Row->Cells(FT.Row->Count() - 1);
    else
      FT.Cell = FT.Row->Add();
  }
}

// Opens a table one level deeper, inside the current cell if there is one, with its first row and
// cell. The stack entry keeps what PopTable needs to return: the outer cell and the outer row's
// definition.
void TQMVReadRTF::AddTable() {
  TQMVLogParas* Place = FT.Paras;
  TRtfTableStackItem Item;
  if (FT.Table) {
    CheckCell();
    Place = &FT.Cell->Paras();
    Item.FCell = FT.Cell;
    // The outer row's definition waits until the nested table is left.
    Item.Assign(FT.CurrDef);
    // The nested rows start without the outer row's cells. Clearing may free the cell border that
    // FCurrBorder points to, so the pointer has to go with it.
    FT.CurrDef.Clear();
    DropCurrBorder(true);
  }
  FT.Stack.push_back(std::move(Item));
  TQMVTable* T = Place->AddTable();
  T->TAPX().SetDefaultBorders();
  FT.Table = T;
  FT.Row = T->Add();
  FT.Cell = FT.Row->Add();
}

// Leaves the innermost table and makes the surrounding cell, its row and its table current again,
// together with the row definition saved by AddTable.
void TQMVReadRTF::PopTable() {
  if (FT.Stack.empty()) return;
  TRtfTableStackItem Item = std::move(FT.Stack.back());
  FT.Stack.pop_back();
  DropCurrBorder(true);
  FT.CurrDef.Assign(Item);
  FT.Cell = Item.FCell;
  FT.Row = FT.Cell ? FT.Cell->Row() : nullptr;
  FT.Table = FT.Row ? FT.Row->Table() : nullptr;
  // The entry of the outermost table holds no cell, so all three pointers become null here and no
  // table is open any more.
  if (!FT.Table) FT.Stack.clear();
}

// Opens or closes tables until their number fits the nesting that the paragraph asks for. The
// final CheckCell is needed because the level reached may have had its row or cell ended before.
void TQMVReadRTF::CheckTable() {
  const int32_t Want = std::clamp(FPAP->FTblNesting, 1, QMVMaxTableLevel - FT.Paras->Level());
  while (static_cast<int32_t>(FT.Stack.size()) > Want) PopTable();
  while (static_cast<int32_t>(FT.Stack.size()) < Want) AddTable();
  CheckCell();
}

void TQMVReadRTF::ApplyOnRow(TQMVTableRow& ARow) {
  const TRtfTableStackItem& Def = FT.CurrDef;
  // Definitions and cells may differ in number, so only the pairs are used. Cells past the last
  // definition keep what they had.
  const int N = std::min<int>(static_cast<int>(Def.FCells.size()), ARow.Count());
  int32_t Prev = 0;
  for (int I = 0; I < N; ++I) {
    const TRtfCellDef& D = Def.FCells[static_cast<size_t>(I)];
    TQMVTableCell* C = ARow.Cells(I);
    // "\cellx" gives the right edge, so the width is the distance from the edge before: 2880 and
    // 5760 make two cells of 144 points. Both are turned into double first, so extreme numbers
    // cannot overflow in the subtraction.
    const double W = D.CellX / 20.0 - Prev / 20.0;
    // A share of the table stays a share; "\cellx" is what it came to.
    if (D.WidthType == 2 && D.Width > 0)
      C->SetPercentWidth(D.Width / 5000.0);
    else if (W > 0)
      C->SetWidth(W);
    // Moves on even when the cell took a share as its width, so the next cell is still measured
    // from the right edge.
    Prev = D.CellX;
    if (D.Color >= 0) C->SetFillColor(FColorTable->Color(D.Color, 0xFF000000));
    TQMVTableCellProps& P = C->Props();
    if (D.Borders[0]) P.AddBorderLeft()->Assign(*D.Borders[0]);
    if (D.Borders[1]) P.AddBorderTop()->Assign(*D.Borders[1]);
    if (D.Borders[2]) P.AddBorderRight()->Assign(*D.Borders[2]);
    if (D.Borders[3]) P.AddBorderBottom()->Assign(*D.Borders[3]);
    if (D.MergeFirst) C->SetMergedRoot(true);
    if (D.Merge) C->SetMerged(true);
    if (D.VAlign >= 0 && D.VAlign <= 2) C->SetAlignVert(static_cast<TQMVTableCellAlignVert>(D.VAlign));
  }
  if (Def.FRowHeight > 0) ARow.SetHeight(Def.FRowHeight);
  TQMVTAPX& T = ARow.Table()->TAPX();
  // Type 2 counts in 5000ths of the whole, so 2500 becomes 0.5; type 3 is in twips. Width and
  // margins belong to the table, so each row that gives them overwrites what an earlier row set.
  if (Def.FWidthType == 2 && Def.FWidth > 0) {
    T.SetWidthType(atwtPercent);
    T.SetWidth(Def.FWidth / 5000.0);
  } else if (Def.FWidthType == 3 && Def.FWidth > 0) {
    T.SetWidthType(atwtPoints);
    T.SetWidth(Def.FWidth / 20.0);
  }
  // A negative margin means that the row did not name one. "\trpadd" words are raised to at least
  // 0 when read, so they cannot be taken for that mark.
  if (Def.FMarg[0] >= 0) T.SetCellMargLeft(Def.FMarg[0]);
  if (Def.FMarg[1] >= 0) T.SetCellMargTop(Def.FMarg[1]);
  if (Def.FMarg[2] >= 0) T.SetCellMargRight(Def.FMarg[2]);
  if (Def.FMarg[3] >= 0) T.SetCellMargBottom(Def.FMarg[3]);
}

// ---------------------------------------------------------------------------
// frames

void TQMVReadRTF::DoFrame(TRtfIPROP AProp, int32_t AValue) {
  // Wrap and distance words only refine a frame: writers put
  // "\\wrapdefault" on every paragraph.
  const bool Refines = AProp >= ipropDxfrText && AProp <= ipropWrapThrough;
  // The range test for these words depends on their order in QMV_RTF_PROPS: they must stay
  // together from DxfrText to WrapThrough. The drop cap words come after it, so they can open a
  // frame by themselves.
  if (!FPAP->FHasFrame && Refines) return;
  TRtfPAP& Pap = PapW();
  if (!Pap.FHasFrame) {
    Pap.FHasFrame = true;
    Pap.FFrame = TQMVParaFrame();
    // The anchors until a word says otherwise: the page across, as "\phpg" sets it, and the
    // paragraph down, as "\pvpara" sets it.
    Pap.FFrame.HAnchor = 2;
    Pap.FFrame.VAnchor = 0;
  }
  TQMVParaFrame* F = &Pap.FFrame;
  switch (AProp) {
    case ipropAbsH: F->H = AValue; break;
    case ipropAbsW: F->W = AValue; break;
    case ipropPhMrg: F->HAnchor = 1; break;
    case ipropPhPg: F->HAnchor = 2; break;
    case ipropPhCol: F->HAnchor = 0; break;
    case ipropPosX:
    case ipropPosNegX: F->X = AValue; break;
    case ipropPvMrg: F->VAnchor = 1; break;
    case ipropPvPg: F->VAnchor = 2; break;
    case ipropPvPara: F->VAnchor = 0; break;
    case ipropPosY:
    case ipropPosNegY: F->Y = AValue; break;
    case ipropDxfrText: F->HSpace = AValue; break;
    case ipropWrapDefault: F->Wrap = 0; break;
    case ipropOverlay: F->Wrap = 1; break;
    case ipropWrapAround: F->Wrap = 2; break;
    case ipropWrapTight: F->Wrap = 3; break;
    case ipropWrapThrough: F->Wrap = 4; break;
    case ipropNoNrap: F->Wrap = 5; break;
    case ipropDropCapLi: F->Lines = AValue; break;
    case ipropDropCapT: F->DropCap = std::clamp(AValue, 0, 2); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// properties the reader handles itself

TRtfCellDef& TQMVReadRTF::LastCellDef() { return FT.CurrDef.FPending; }

void TQMVReadRTF::DoReaderProp(TRtfIPROP AProp, int32_t AValue) {
  TQMVLogDocEditor& D = *Doc();
  // Page set-up counts only while the reader fills the document body and is still in its first
  // section, so a later section cannot change the page size or margins.
  const bool Layout = ModifyLayout() && FillsDocumentBody() && !FFirstSectionDone;
  auto CellBorder = [&](int ASide) {
    auto& B = LastCellDef().Borders[ASide];
    if (!B) {
      B = std::make_unique<TQMVDocPropBorder>();
      B->Style = stbSingle;
    }
    FCurrBorder = B.get();
    FCurrBorderIsTable = true;
  };
  // A border of the character or paragraph state is part of that state: the
  // group keeps its copy before the border changes.
  auto BorderW = [&] {
    // A cell border belongs to the row definition and to no group, so the states need no saving
    // for it. The result tells the caller whether a border is open at all; without one, width,
    // colour and style words do nothing.
    if (FCurrBorder && !FCurrBorderIsTable) {
      ChpW();
      PapW();
    }
    return FCurrBorder != nullptr;
  };
  // A paragraph opening may hold "\\pard", "\\plain", a paragraph style,
  // the table words of the paragraph state and the words the reader does
  // nothing with (see default below).
  const bool OpeningWasOk = FRec.Ok;
  switch (AProp) {
    // The first switch only keeps the book for the opening being recorded. "\plain" is noted
    // because the character state may be stored with an opening only if the opening itself sets
    // it. A paragraph style is allowed, yet one that brings tab stops or borders comes back here
    // through ApplyStyleDef with those words and rules the opening out.
    case ipropPard: ++FRec.Pards; break;
    case ipropPlain: FRec.SawPlain = true; break;
    case ipropParaStyle:
    case ipropIntbl:
    case ipropITap: break;
    default: OpeningUnsafe(); break;
  }
  switch (AProp) {
    case ipropAnsiCodePage: FCodePage = AValue; break;
    case ipropChBrdr:
      FCurrBorder = ChpW().AddCurrBorder();
      FCurrBorderIsTable = false;
      break;
    case ipropTabPos: {
      // Tab stops belong to the paragraph state, so "\pard" ends them and a
      // stop read before "\intbl" never makes a paragraph of its own.
      if (AValue >= 0) PapW().AddTabStops()->Add(AValue / 20.0, FTabAlignment, FTabLeader);
      FTabAlignment = atsaLeft;
      FTabLeader = atslNone;
      break;
    }
    case ipropTabC: FTabAlignment = atsaCenter; break;
    case ipropTabR: FTabAlignment = atsaRight; break;
    case ipropTabDec: FTabAlignment = atsaDecimal; break;
    case ipropTabLDot: FTabLeader = atslDot; break;
    case ipropTabLHyph: FTabLeader = atslHyphen; break;
    case ipropTabLULine: FTabLeader = atslUnderscore; break;
    case ipropTabLThick: FTabLeader = atslHeavy; break;
    case ipropBorderStyle:
      if (BorderW()) FCurrBorder->Style = static_cast<TST_Border>(std::clamp(AValue, 0, TST_BorderCount - 1));
      break;
    case ipropBrdrt:
    case ipropBrdrb:
    case ipropBrdrl:
    case ipropBrdrr:
      FCurrBorder = PapW().DoBorders(AProp);
      FCurrBorderIsTable = false;
      break;
    case ipropBrdrw:
      // Twips held between 0 and 2000, so "\brdrw15" gives 0.75 points and no border is wider than
      // 100.
      if (BorderW()) FCurrBorder->Width = std::clamp(AValue, 0, 2000) / 20.0;
      break;
    case ipropBrdrcf:
      if (BorderW()) FCurrBorder->Color = FColorTable->Color(AValue, FCurrBorder->Color);
      break;
    case ipropBrsp:
      if (BorderW()) FCurrBorder->Space = std::clamp(AValue, 0, 20000) / 20.0;
      break;
    case ipropXaLeft:
      if (Layout) D.SEP()->SetMargLeft(AValue / 20.0);
      break;
    case ipropYaTop:
      if (Layout) D.SEP()->SetMargTop(AValue / 20.0);
      break;
    case ipropXaRight:
      if (Layout) D.SEP()->SetMargRight(AValue / 20.0);
      break;
    case ipropYaBottom:
      if (Layout) D.SEP()->SetMargBottom(AValue / 20.0);
      break;
    case ipropXaPage:
      // A size of zero or less is ignored, and the upper bound of 31680 twips is 1584 points, or
      // 22 inches.
      if (Layout && AValue > 0) D.SEP()->SetPageWidth(std::min(AValue, 31680) / 20.0);
      break;
    case ipropYaPage:
      if (Layout && AValue > 0) D.SEP()->SetPageHeight(std::min(AValue, 31680) / 20.0);
      break;
    case ipropTitlePg:
      if (Layout) D.SEP()->SetTitlePg(AValue != 0);
      break;
    case ipropHeaderY:
      if (Layout && AValue >= 0) D.SEP()->SetMargHeader(std::min(AValue, 31680) / 20.0);
      break;
    case ipropFooterY:
      if (Layout && AValue >= 0) D.SEP()->SetMargFooter(std::min(AValue, 31680) / 20.0);
      break;
    case ipropLandscape:
      if (Layout) FLandscape = AValue != 0;
      break;
    case ipropSect:
      // From here on Layout is false, which keeps the page set-up of the first section.
      if (FillsDocumentBody()) FFirstSectionDone = true;
      break;
    case ipropPar: {
      // Asking for the paragraph before ending it gives an empty line its own paragraph. The null
      // pointer afterwards lets the next text begin a new one.
      TQMVLogPara* P = GetPara();
      P->SetPilcrow(true);
      FT.CurrPara = nullptr;
      break;
    }
    case ipropPard:
      // Clearing comes first and the open border is dropped after it, as that border may have
      // belonged to the state just cleared.
      PapW().Clear();
      DropCurrBorder(false);
      SetAutoNumbering(anstNone);
      FInheritPara = false;
      break;
    case ipropPlain:
      ChpW().Clear();
      DropCurrBorder(false);
      break;
    case ipropIntbl: PapW().FInTable = true; break;
    case ipropITap:
      // "\itap0" stores level 0 and also takes the paragraph out of the table; any level above 0
      // puts it in without "\intbl".
      PapW().FTblNesting = std::clamp(AValue, 0, QMVMaxTableLevel);
      FPAP->FInTable = AValue > 0;
      break;
    case ipropTrowD:
      FT.CurrDef.Clear();
      DropCurrBorder(true);
      break;
    case ipropCell:
    case ipropNestCell:
      if (!FPAP->FInTable) {
        // A cell end outside a table ends the paragraph; no table is made.
        AddText();
        FT.CurrPara = nullptr;
        break;
      }
      // The right table level must be open before the waiting text is written, or the text would
      // land outside its cell. The cell is then set to null, so the next content opens a new one.
      CheckTable();
      AddText();
      CheckCell();
      // An empty cell still holds its paragraph.
      if (FT.Cell && FT.Cell->Paras().Count() == 0) GetPara();
      FT.Cell = nullptr;
      break;
    case ipropRow:
    case ipropNestRow: {
      if (FT.Table) {
        // "\nestrow" ends a row at level 2 or deeper, "\row" one at level 1. Tables still open
        // below that level are closed first, so that the definition is applied to the row that
        // really ends.
        const int32_t Want = AProp == ipropNestRow ? std::max(FPAP->FTblNesting, 2) : 1;
        while (static_cast<int32_t>(FT.Stack.size()) > Want) PopTable();
      }
      // The definition is used only now, so it may come before or after the row's cells, as long
      // as it precedes the end of the row.
      if (FT.Row) ApplyOnRow(*FT.Row);
      FT.Cell = nullptr;
      FT.Row = nullptr;
      break;
    }
    case ipropCellX:
      // Definitions past the bound are not stored, in line with CheckCell, which adds no more
      // cells to a row than this.
      if (FT.CurrDef.FCells.size() < static_cast<size_t>(QMVRtfMaxCellsPerRow)) {
        TRtfCellDef& P = LastCellDef();
        P.CellX = AValue;
        FT.CurrDef.FCells.push_back(std::move(P));
        // The moved-from definition is set back to its defaults, so the next cell does not inherit
        // this one's colour or merge marks.
        P = TRtfCellDef();
      }
      // Border words after "\cellx" must not alter the cell just closed, so a new side has to be
      // named first.
      DropCurrBorder(true);
      break;
    case ipropCellBorderL: CellBorder(0); break;
    case ipropCellBorderT: CellBorder(1); break;
    case ipropCellBorderR: CellBorder(2); break;
    case ipropCellBorderB: CellBorder(3); break;
    case ipropRowHeight: FT.CurrDef.FRowHeight = AValue / 20.0; break;
    case ipropRowWidthType: FT.CurrDef.FWidthType = AValue; break;
    case ipropRowWidth: FT.CurrDef.FWidth = AValue; break;
    case ipropCellWidthType: LastCellDef().WidthType = AValue; break;
    case ipropCellWidth: LastCellDef().Width = AValue; break;
    case ipropCellColor: LastCellDef().Color = AValue; break;
    case ipropCellNoShading: LastCellDef().Color = -1; break;
    case ipropCellMergeFirst: LastCellDef().MergeFirst = true; break;
    case ipropCellMerge: LastCellDef().Merge = true; break;
    case ipropTblCellMargL: FT.CurrDef.FMarg[0] = std::max(AValue, 0) / 20.0; break;
    case ipropTblCellMargT: FT.CurrDef.FMarg[1] = std::max(AValue, 0) / 20.0; break;
    case ipropTblCellMargR: FT.CurrDef.FMarg[2] = std::max(AValue, 0) / 20.0; break;
    case ipropTblCellMargB: FT.CurrDef.FMarg[3] = std::max(AValue, 0) / 20.0; break;
    // Kept as read; ApplyOnRow uses it only if it lies between 0 and 2.
    case ipropCellVAlign: LastCellDef().VAlign = AValue; break;
    case ipropTab: GetPara()->AppendTab(); break;
    case ipropPageBreak: GetPara()->AppendBreak(acrbtPageBreak); break;
    case ipropLineBreak: GetPara()->AppendBreak(acrbtLineBreak); break;
    case ipropColumnBreak: GetPara()->AppendBreak(acrbtColumn); break;
    case ipropLS:
      // A list of the list table, else (no table, or a number it does not
      // name) a bullet list as old readers show it.
      PapW().FLs = AValue;
      if (!FListsByLs.count(AValue)) SetAutoNumbering(anstBullet);
      break;
    case ipropParaStyle: ApplyStyleDef(false, AValue); break;
    case ipropCharRunStyle: {
      const auto It = FStyles.find(AValue);
      // The type test makes the cast below valid, since the number could also name a style of
      // another type. The style's own words are then applied as well.
      if (It != FStyles.end() && It->second->Type_() == astCharRun)
        ChpW().SetStyle(static_cast<TQMVCharStyle*>(It->second));
      ApplyStyleDef(true, AValue);
      break;
    }
    case ipropEndnoteAlt: FEndnote = true; break;
    case ipropAbsH:
    case ipropAbsW:
    case ipropPhMrg:
    case ipropPhPg:
    case ipropPhCol:
    case ipropPosX:
    case ipropPosNegX:
    case ipropPosY:
    case ipropPosNegY:
    case ipropPvMrg:
    case ipropPvPg:
    case ipropPvPara:
    case ipropDxfrText:
    case ipropNoNrap:
    case ipropOverlay:
    case ipropWrapDefault:
    case ipropWrapAround:
    case ipropWrapTight:
    case ipropWrapThrough:
    case ipropDropCapLi:
    case ipropDropCapT:
      DoFrame(AProp, AValue);
      break;
    default:
      // Words without a case here change nothing, so the mark taken away by the first switch is
      // given back. Moving a word out of this default means deciding whether an opening may
      // contain it.
      FRec.Ok = OpeningWasOk;
      break;
  }
}

// ---------------------------------------------------------------------------
// styles

void TQMVReadRTF::ApplyStyleDef(bool AChar, int32_t AId) {
  // Character and paragraph styles are kept apart, so a number is looked up only among styles of
  // the wanted kind.
  const auto& Defs = AChar ? FCharStyleDefs : FParaStyleDefs;
  // The chain from the farthest base to the style itself, cut where it
  // loops or grows past the bound.
  std::vector<const TRtfStyleDef*> Chain;
  size_t Words = 0;
  for (int32_t Id = AId;;) {
    const auto It = Defs.find(Id);
    if (It == Defs.end()) break;
    const TRtfStyleDef* S = &It->second;
    if (std::find(Chain.begin(), Chain.end(), S) != Chain.end()) break;
    Words += S->Props.size();
    // The style that would pass the bound is left out together with its bases. The nearer styles,
    // already in the chain, still apply.
    if (Words > QMVRtfMaxStyleChainProps) break;
    Chain.push_back(S);
    Id = S->BasedOn;
  }
  if (Chain.empty()) return;
  // Only formatting words: a style's tab stops, borders and list, never a
  // word that makes text, paragraphs or tables.
  auto ReaderWord = [AChar](TRtfIPROP P) {
    switch (P) {
      case ipropChBrdr:
      case ipropBorderStyle:
      case ipropBrdrw:
      case ipropBrdrcf:
      case ipropBrsp: return true;
      case ipropBrdrt:
      case ipropBrdrb:
      case ipropBrdrl:
      case ipropBrdrr:
      case ipropTabPos:
      case ipropTabR:
      case ipropTabC:
      case ipropTabDec:
      case ipropTabLDot:
      case ipropTabLHyph:
      case ipropTabLULine:
      case ipropTabLThick:
      // A character style may not set paragraph borders, tab stops or a list, even if its
      // definition holds such words.
      case ipropLS: return !AChar;
      default: return false;
    }
  };
  // The words a style gives leave no border or tab kind open for the body's.
  TQMVDocPropBorder* const Border = FCurrBorder;
  const bool BorderIsTable = FCurrBorderIsTable;
  const TQMVTabStopAlignment TabAlignment = FTabAlignment;
  const TQMVTabStopLeader TabLeader = FTabLeader;
  // Without an open border, a width or colour word in the style that names no side first does
  // nothing, instead of changing the border that the body text had open.
  FCurrBorder = nullptr;
  // The farthest base goes first, so a nearer style wins: with "\fs24" in the base and "\fs32" in
  // the style, the text ends at 16 points.
  for (auto S = Chain.rbegin(); S != Chain.rend(); ++S)
    for (const auto& [Prop, Value] : (*S)->Props) {
      // In a character style a paragraph word skips this branch, and as the tests below do not
      // accept it either, it is ignored.
      if (!AChar && TRtfPAP::Takes(Prop)) {
        PapW().ApplyKeyword(Prop, Value);
        continue;
      }
      if (TRtfCHP::Takes(Prop)) {
        ChpW().ApplyKeyword(Prop, Value);
        continue;
      }
      if (ReaderWord(Prop)) DoReaderProp(Prop, Value);
    }
  // Puts back what the body text had open, so a "\tqr" read before the style word still applies to
  // the "\tx" after it.
  FCurrBorder = Border;
  FCurrBorderIsTable = BorderIsTable;
  FTabAlignment = TabAlignment;
  FTabLeader = TabLeader;
}

}  // namespace qmv
