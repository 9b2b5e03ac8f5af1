/*
 * Stores and resolves table formatting: a master record, a property list, borders and margins of
 * cells, and the conditional formats of a table style. The id table built from QMV_TAP_IDS tells
 * how a float property falls back when the list has no own item: through the table style and the
 * record, or straight to a fixed default. Border and margin setters put own items into the list,
 * which from then on hide the style's. Conditional formats are copied against the target's style
 * table and master records.
 */
#include "foundation/props/QMVTableProps.h"

#include <iterator>

#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"

namespace qmv {

#define QMV_TAP_U16(S) u##S
const TQMVTapIdInfo QMVTapIdInfo[QMVTapIdCount] = {
#define QMV_TAP_INFO(Id, Name, Type, Read, Def) {QMV_TAP_U16(#Name), Type, Read, Def},
    QMV_TAP_IDS(QMV_TAP_INFO)
#undef QMV_TAP_INFO
};
#undef QMV_TAP_U16

// The table is indexed by id: ids must run 0, 1, 2, ... without gaps.
namespace {
constexpr int32_t QMVTapIdOrder[] = {
#define QMV_TAP_ORDER(Id, Name, Type, Read, Def) Id,
    QMV_TAP_IDS(QMV_TAP_ORDER)
#undef QMV_TAP_ORDER
};
// A row out of place would make QMVTapIdInfo[Id] answer with another property's type and default,
// so the build stops instead.
constexpr bool IdsRunInOrder() {
  for (int32_t i = 0; i < QMVTapIdCount; ++i)
    if (QMVTapIdOrder[i] != i) return false;
  return true;
}
static_assert(std::size(QMVTapIdOrder) == QMVTapIdCount && IdsRunInOrder());
}  // namespace

TQMVPropIdType TapxVarType(int32_t Id) {
  return Id >= 0 && Id < QMVTapIdCount ? QMVTapIdInfo[Id].Type : qmcitUnknown;
}

namespace {

TQMVDocPropBorder* BorderOf(PQMVPropItem AItem) {
  return AItem ? dynamic_cast<TQMVDocPropBorder*>(AItem->ValOwnedObj.get()) : nullptr;
}

// Relies on the border ids being consecutive; HasBorders walks the same range, so a new border id
// must fall inside it.
bool IsBorderId(int32_t AId) { return AId >= qmtiBorderLeft && AId <= qmtiBorderInsideHoriz; }

const TQMVTAP& ClearedTAP() {
  static const TQMVTAP tap;
  return tap;
}

// Exchanges the lowest and the third byte and leaves the other two: 0x112233 becomes 0x332211.
// Applying it twice gives the start value, so one function serves both the getter and the setter
// of the fill colour.
uint32_t SwapRedBlue(uint32_t AColor) {
  return (AColor & 0xFF00FF00u) | ((AColor & 0xFFu) << 16) | ((AColor >> 16) & 0xFFu);
}

}  // namespace

// ---- record ----

void TQMVTAP::Clear() {
  // Only the cell margins are reset; style, alignment, indent and width keep their values.
  CellMargLeft = 5.6;
  CellMargTop = 0;
  CellMargRight = 5.6;
  CellMargBottom = 0;
}

// A source without a style leaves this record's style as it is; a source style that AStyles lacks,
// or a null AStyles, sets it to null.
void TQMVTAP::Assign(const TQMVTAP& ATAP, TQMVStyles* AStyles) {
  // Re-bound by id: the name of a style need not be the id of the same style.
  if (ATAP.Style) Style = AStyles ? dynamic_cast<TQMVTableStyle*>(AStyles->Find(ATAP.Style->GetId())) : nullptr;
  CellMargLeft = ATAP.CellMargLeft;
  CellMargTop = ATAP.CellMargTop;
  CellMargRight = ATAP.CellMargRight;
  CellMargBottom = ATAP.CellMargBottom;
  Alignment = ATAP.Alignment;
  Indent = ATAP.Indent;
  Width = ATAP.Width;
  WidthType = ATAP.WidthType;
}

// ---- table list ----

TQMVTAPX::TQMVTAPX(TQMVTAP* ATAP) : FTAP(ATAP) {}

TQMVTAPX::~TQMVTAPX() = default;

// Copies the fields that are not property items. A source that is not a TQMVTAPX leaves them
// alone, while a TQMVTAPX without floating data removes the floating data here.
void TQMVTAPX::CopyExtras(const TQMVPropList* List) {
  const auto* src = dynamic_cast<const TQMVTAPX*>(List);
  if (!src || src == this) return;
  FFloating = src->FFloating ? std::make_unique<TTAPXFloating>(*src->FFloating) : nullptr;
  FCaption = src->FCaption;
  FLook = src->FLook;
  FCellSpacing = src->FCellSpacing;
}

void TQMVTAPX::Assign(const TQMVPropList* List, TQMVStyleTable* AStyles) {
  if (List == this) return;
  TQMVPropList::Assign(List, AStyles);
  CopyExtras(List);
}

void TQMVTAPX::Assign(const TQMVPropList* List, TQMVStyleTable* AStyles, TQMVStyleTable* ASrcStyles) {
  if (List == this) return;
  TQMVPropList::Assign(List, AStyles, ASrcStyles);
  CopyExtras(List);
}

void TQMVTAPX::Clear() {
  TQMVPropList::Clear();
  FFloating.reset();
  FLook = -1;
  FCellSpacing = -1;
}

void TQMVTAPX::GetDebugList(TStringList&, const UString&) const {}

TQMVTableStyle* TQMVTAPX::GetStyle() const { return dynamic_cast<TQMVTableStyle*>(GetAsObject(qmtiStyle)); }

// Null when the list names no style, when the style has no list, or when this list is the style's
// own, where the search would only repeat the one already made.
PQMVPropItem TQMVTAPX::StyleItem(int32_t AId) const {
  TQMVTableStyle* style = GetStyle();
  const TQMVTAPX* styleTAPX = style ? style->GetTAPX() : nullptr;
  // The style's own item only: its BasedOn chain is not walked.
  return styleTAPX && styleTAPX != this ? styleTAPX->GetAsProp(AId) : nullptr;
}

double TQMVTAPX::ReadFloat(TQMVTapId AId) const {
  if (PQMVPropItem p = GetAsProp(AId)) return p->ValFloat;
  const TQMVTapIdInfo& info = QMVTapIdInfo[AId];
  if (info.Read == atrStyleOrRecord) {
    if (PQMVPropItem p = StyleItem(AId)) return p->ValFloat;
    const TQMVTAP& tap = FTAP ? *FTAP : ClearedTAP();
    switch (AId) {
      case qmtiCellMargLeft: return tap.CellMargLeft;
      case qmtiCellMargTop: return tap.CellMargTop;
      case qmtiCellMargRight: return tap.CellMargRight;
      case qmtiCellMargBottom: return tap.CellMargBottom;
      default: break;
    }
  }
  return info.FixedDefault;
}

// Takes the own item or the id table's fixed default; neither the style nor the record is asked,
// and GetWidthType works the same way.
TQMVPapTextAlign TQMVTAPX::GetAlignment() const {
  PQMVPropItem p = GetAsProp(qmtiAlignment);
  return TQMVPapTextAlign(p ? p->ValInt : static_cast<int32_t>(QMVTapIdInfo[qmtiAlignment].FixedDefault));
}

void TQMVTAPX::SetAlignment(TQMVPapTextAlign AValue) { SetAsInteger(qmtiAlignment, static_cast<int32_t>(AValue)); }

TQMVTAPWidthType TQMVTAPX::GetWidthType() const {
  PQMVPropItem p = GetAsProp(qmtiWidthType);
  return TQMVTAPWidthType(p ? p->ValInt : static_cast<int32_t>(QMVTapIdInfo[qmtiWidthType].FixedDefault));
}

void TQMVTAPX::SetWidthType(TQMVTAPWidthType AValue) { SetAsInteger(qmtiWidthType, static_cast<int32_t>(AValue)); }

double TQMVTAPX::GetIndent() const { return ReadFloat(qmtiIndent); }
void TQMVTAPX::SetIndent(double AValue) { SetAsFloat(qmtiIndent, AValue); }
double TQMVTAPX::GetWidth() const { return ReadFloat(qmtiWidth); }
void TQMVTAPX::SetWidth(double AValue) { SetAsFloat(qmtiWidth, AValue); }

void TQMVTAPX::SetStyle(TQMVTableStyle* AStyle) {
  // Null removes the item, so StyleItem finds no style and reads go straight on to the record or
  // the default.
  if (!AStyle) {
    Remove(qmtiStyle);
    return;
  }
  SetAsObject(qmtiStyle, AStyle);
  AStyle->Use();
}

// An own item settles the answer even when it holds no border object. The result may belong to the
// style, so get a border to change from AddBorder, which returns one owned by this list.
TQMVDocPropBorder* TQMVTAPX::GetBorder(TQMVTapId AId) const {
  if (!IsBorderId(AId)) return nullptr;
  if (PQMVPropItem p = GetAsProp(AId)) return BorderOf(p);
  return BorderOf(StyleItem(AId));
}

// Keeps an existing own border with its values. A new one hides the style's border of that side
// from then on, even before its values are set.
TQMVDocPropBorder* TQMVTAPX::AddBorder(TQMVTapId AId) {
  if (!IsBorderId(AId)) throw EQMVError(u"Not a border property");
  if (TQMVDocPropBorder* own = BorderOf(GetAsProp(AId))) return own;
  SetAsOwnedObject(AId, std::make_unique<TQMVDocPropBorder>());
  return BorderOf(GetAsProp(AId));
}

void TQMVTAPX::AddBorders() {
  for (TQMVTapId id : {qmtiBorderLeft, qmtiBorderTop, qmtiBorderRight, qmtiBorderBottom}) AddBorder(id);
}

// Counts own items only: a border from the style gives false, while an own border set to stbNone
// still gives true.
bool TQMVTAPX::HasBorders() const {
  for (int32_t id = qmtiBorderLeft; id <= qmtiBorderInsideHoriz; ++id)
    if (Find(id) >= 0) return true;
  return false;
}

void TQMVTAPX::SetDefaultBorders() {
  for (TQMVTapId id : {qmtiBorderLeft, qmtiBorderTop, qmtiBorderRight, qmtiBorderBottom})
    AddBorder(id)->SetVals(0.5, 0, stbSingle, 0);
}

void TQMVTAPX::RemoveBorders(bool ALeft, bool ATop, bool ARight, bool ABottom, bool AInsideHoriz, bool AInsideVert) {
  // Only the sides asked for: making nil own borders for the others would hide
  // the style's borders of those sides.
  const std::pair<TQMVTapId, bool> sides[] = {
      {qmtiBorderLeft, ALeft},   {qmtiBorderTop, ATop},
      {qmtiBorderRight, ARight}, {qmtiBorderBottom, ABottom},
      {qmtiBorderInsideHoriz, AInsideHoriz}, {qmtiBorderInsideVert, AInsideVert}};
  for (const auto& [id, selected] : sides) {
    if (!selected) continue;
    // An own override: the style is shared with other tables and stays as it is.
    TQMVDocPropBorder* fromStyle = Find(id) < 0 ? BorderOf(StyleItem(id)) : nullptr;
    // The style's border has to be looked up before this call, because the new item makes Find
    // succeed.
    TQMVDocPropBorder* own = AddBorder(id);
    if (fromStyle) own->Assign(*fromStyle);
    // Set after the copy so that the style's border kind cannot replace it. GetBorder then returns
    // this own border, which hides the style's.
    own->Style = stbNone;
  }
}

void TQMVTAPX::Assign(const TQMVDocPropBorders& ABorders) {
  const std::pair<TQMVBorderSide, TQMVTapId> sides[] = {
      {abLeft, qmtiBorderLeft}, {abTop, qmtiBorderTop}, {abRight, qmtiBorderRight}, {abBottom, qmtiBorderBottom}};
  for (const auto& [side, id] : sides)
    if (const TQMVDocPropBorder* b = ABorders.Side(side)) {
      TQMVDocPropBorder* own = AddBorder(id);
      if (own != b) own->Assign(*b);
    }
}

void TQMVTAPX::CopyTo(TQMVDocPropBorders& ABorders) const {
  ABorders.SetLeft(GetBorderLeft());
  ABorders.SetTop(GetBorderTop());
  ABorders.SetRight(GetBorderRight());
  ABorders.SetBottom(GetBorderBottom());
}

// Stores explicit zeros: removing the items instead would bring back the style's margins or the
// record's.
void TQMVTAPX::ZeroMargs() {
  for (TQMVTapId id : {qmtiCellMargLeft, qmtiCellMargTop, qmtiCellMargRight, qmtiCellMargBottom}) SetAsFloat(id, 0);
}

// The flag decides, not the value: a cell margin set to 0 gives 0, while an unset one reads the
// table's margin, for example 5.6.
double TQMVTAPX::CalcCellMargLeft(const TQMVTableCellProps& AProps) const {
  return AProps.GetMargLeftSet() ? AProps.GetMargLeft() : GetCellMargLeft();
}

double TQMVTAPX::CalcCellMargRight(const TQMVTableCellProps& AProps) const {
  return AProps.GetMargRightSet() ? AProps.GetMargRight() : GetCellMargRight();
}

// Returns the existing data unchanged on later calls. The list owns the object, and Clear or an
// Assign from another TQMVTAPX frees it.
TTAPXFloating* TQMVTAPX::CreateFloating() {
  if (!FFloating) FFloating = std::make_unique<TTAPXFloating>();
  return FFloating.get();
}

// ---- row and cell borders ----

namespace {

// A null source leaves the target alone, so copying borders merges them: a border that only the
// target has survives. An existing target object is reused, which keeps pointers to it valid.
void CopyInto(std::unique_ptr<TQMVDocPropBorder>& ADest, const TQMVDocPropBorder* ASrc) {
  if (!ASrc) return;
  if (!ADest) ADest = std::make_unique<TQMVDocPropBorder>();
  if (ADest.get() != ASrc) ADest->Assign(*ASrc);
}

TQMVDocPropBorder* Make(std::unique_ptr<TQMVDocPropBorder>& ABorder) {
  if (!ABorder) ABorder = std::make_unique<TQMVDocPropBorder>();
  return ABorder.get();
}

}  // namespace

void TQMVTableBorderProps::Clear() {
  FBorders.Clear();
  FBorderInsideHoriz.reset();
  FBorderInsideVert.reset();
}

void TQMVTableBorderProps::Assign(const TQMVTableBorderProps& AProps) {
  if (&AProps == this) return;
  for (TQMVBorderSide side : {abTop, abLeft, abBottom, abRight})
    if (const TQMVDocPropBorder* b = AProps.FBorders.Side(side)) FBorders.AddSide(side)->Assign(*b);
  CopyInto(FBorderInsideHoriz, AProps.FBorderInsideHoriz.get());
  CopyInto(FBorderInsideVert, AProps.FBorderInsideVert.get());
}

TQMVDocPropBorder* TQMVTableBorderProps::AddBorderInsideH() { return Make(FBorderInsideHoriz); }
TQMVDocPropBorder* TQMVTableBorderProps::AddBorderInsideV() { return Make(FBorderInsideVert); }

TQMVDocPropBorder* TQMVTableBorderProps::SetSide(TQMVBorderSide ASide, double AWidth, uint32_t AColor,
                                                 TST_Border AStyle, double ASpace) {
  TQMVDocPropBorder* b = FBorders.AddSide(ASide);
  b->SetVals(AWidth, AColor, AStyle, ASpace);
  // Called after the values are stored, so the handler sees the new ones; exactly one of the four
  // flags is true.
  if (F_OnBorderChanged) F_OnBorderChanged(b, ASide == abLeft, ASide == abTop, ASide == abRight, ASide == abBottom);
  return b;
}

TQMVDocPropBorder* TQMVTableBorderProps::AddBorderLeft(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                       double ASpace) {
  return SetSide(abLeft, AWidth, AColor, AStyle, ASpace);
}
TQMVDocPropBorder* TQMVTableBorderProps::AddBorderTop(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                      double ASpace) {
  return SetSide(abTop, AWidth, AColor, AStyle, ASpace);
}
TQMVDocPropBorder* TQMVTableBorderProps::AddBorderRight(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                        double ASpace) {
  return SetSide(abRight, AWidth, AColor, AStyle, ASpace);
}
TQMVDocPropBorder* TQMVTableBorderProps::AddBorderBottom(double AWidth, uint32_t AColor, TST_Border AStyle,
                                                         double ASpace) {
  return SetSide(abBottom, AWidth, AColor, AStyle, ASpace);
}

void TQMVTableBorderProps::AddBorders(double AWidth, uint32_t AColor, TST_Border AStyle, double ASpace) {
  for (TQMVBorderSide side : {abLeft, abTop, abRight, abBottom}) SetSide(side, AWidth, AColor, AStyle, ASpace);
}

void TQMVTableCellProps::Assign(const TQMVTableCellProps& AProps) {
  if (&AProps == this) return;
  // Borders merge, as in the base, but the width, fill and margins below are overwritten even
  // where the source has defaults.
  TQMVTableBorderProps::Assign(AProps);
  CopyInto(FBorderTl2br, AProps.FBorderTl2br.get());
  CopyInto(FBorderTr2bl, AProps.FBorderTr2bl.get());
  FWidth = AProps.FWidth;
  FWidthType = AProps.FWidthType;
  FFillColor = AProps.FFillColor;
  FMargLeft = AProps.FMargLeft;
  FMargTop = AProps.FMargTop;
  FMargRight = AProps.FMargRight;
  FMargBottom = AProps.FMargBottom;
  // Without the flags a copied 0 margin would read the table's default again.
  FMargLeftSet = AProps.FMargLeftSet;
  FMargTopSet = AProps.FMargTopSet;
  FMargRightSet = AProps.FMargRightSet;
  FMargBottomSet = AProps.FMargBottomSet;
}

TQMVDocPropBorder* TQMVTableCellProps::AddBorderTl2br() { return Make(FBorderTl2br); }
TQMVDocPropBorder* TQMVTableCellProps::AddBorderTr2bl() { return Make(FBorderTr2bl); }

uint32_t TQMVTableCellProps::GetFillTColor() const { return SwapRedBlue(FFillColor); }
void TQMVTableCellProps::SetFillTColor(uint32_t AValue) { FFillColor = SwapRedBlue(AValue); }

// ---- conditional formats ----

TQMVTableStyleProp::TQMVTableStyleProp() = default;
TQMVTableStyleProp::~TQMVTableStyleProp() = default;

// AMasterPAP counts only when the list is made; later calls return the same list with its first
// master. AddCHPX and AddTAPX do the same.
TQMVPAPX* TQMVTableStyleProp::AddPAPX(TQMVPAP* AMasterPAP) {
  if (!FPAPX) FPAPX = std::make_unique<TQMVPAPX>(AMasterPAP);
  return FPAPX.get();
}

TQMVCHPX* TQMVTableStyleProp::AddCHPX(TQMVCHP* AMasterCHP) {
  if (!FCHPX) FCHPX = std::make_unique<TQMVCHPX>(AMasterCHP);
  return FCHPX.get();
}

TQMVTAPX* TQMVTableStyleProp::AddTAPX(TQMVTAP* AMasterTAP) {
  if (!FTAPX) FTAPX = std::make_unique<TQMVTAPX>(AMasterTAP);
  return FTAPX.get();
}

TQMVTableCellProps* TQMVTableStyleProp::AddCellProps() {
  if (!FCellProps) FCellProps = std::make_unique<TQMVTableCellProps>();
  return FCellProps.get();
}

namespace {

// Within one table every reference stays valid; between tables only styles
// travel (a numbering level of the other document would dangle).
void CopyFormatList(TQMVPropList& ATarget, const TQMVPropList& ASrc, TQMVStyles& AStyles, TQMVStyles* ASrcStyles) {
  if (!ASrcStyles || ASrcStyles == &AStyles)
    ATarget.Assign(&ASrc, &AStyles);
  else
    ATarget.Assign(&ASrc, &AStyles, ASrcStyles);
}

}  // namespace

void TQMVTableStyleProp::Assign(const TQMVTableStyleProp& AProp, TQMVStyles& AStyles, TQMVStyles* ASrcStyles) {
  if (&AProp == this) return;
  Type_ = AProp.Type_;
  RowHeight = AProp.RowHeight;
  // The old parts go first, so a part the source lacks ends up absent here. The new lists are
  // created with the master records of AStyles, not with the source's.
  FPAPX.reset();
  FCHPX.reset();
  FTAPX.reset();
  FCellProps.reset();
  if (AProp.FPAPX) CopyFormatList(*AddPAPX(&AStyles.GetMasterPAP()), *AProp.FPAPX, AStyles, ASrcStyles);
  if (AProp.FCHPX) CopyFormatList(*AddCHPX(&AStyles.GetMasterCHP()), *AProp.FCHPX, AStyles, ASrcStyles);
  if (AProp.FTAPX) CopyFormatList(*AddTAPX(&AStyles.GetMasterTAP()), *AProp.FTAPX, AStyles, ASrcStyles);
  if (AProp.FCellProps) AddCellProps()->Assign(*AProp.FCellProps);
}

void TQMVTableStyleProps::Assign(const TQMVTableStyleProps& AProps, TQMVStyles& AStyles, TQMVStyles* ASrcStyles) {
  // Needed because the clear below would free the source's own formats.
  if (&AProps == this) return;
  FItems.clear();
  for (const auto& p : AProps.FItems) Add()->Assign(*p, AStyles, ASrcStyles);
}

TQMVTableStyleProp* TQMVTableStyleProps::Add() {
  FItems.push_back(std::make_unique<TQMVTableStyleProp>());
  return FItems.back().get();
}

TQMVTableStyleProp* TQMVTableStyleProps::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) throw EQMVError(u"List index out of bounds");
  return FItems[static_cast<size_t>(Index)].get();
}

}  // namespace qmv
