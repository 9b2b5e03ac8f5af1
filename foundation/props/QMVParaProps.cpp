/*
 * Reads, stores and copies sparse paragraph properties on top of a full default record. The id
 * table is included several times under different macros, which yields the type table, the typed
 * accessors and the cases of Merge, so a change to a row reaches them all. A plain getter takes
 * the list's own item and otherwise the bound record; the styled reads put the style between the
 * two or replace the record by a fixed value, and they differ in which fallback they use. Pointers
 * to styles and numbering levels are only referred to, while borders, shade, tab stops and
 * revisions belong to their item.
 */
#include "foundation/props/QMVParaProps.h"

#include <vector>

#include "foundation/props/QMVPropAccess.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

using propaccess::Read;
using propaccess::ReadItem;
using propaccess::Store;

const char16_t* const QMVPapTextAlignName[QMVPapTextAlignCount] = {u"Left", u"Center", u"Right", u"Justify"};

namespace {

// The top byte is kept so that "no colour" survives SetTColor followed by GetTColor.
uint32_t SwapRB(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

struct TPapInfo {
  TQMVPropIdType Type;
  const char16_t* Label;
};

// Rows are placed by position and looked up by id, so the list must stay in id order without gaps:
// kPapInfo[7] describes IndentLeft only because that row is the eighth.
constexpr TPapInfo kPapInfo[QMVPapIdCount] = {
#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) {qmcit##VT, Label},
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP
};

#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) static_assert(qmpi##Name == Id);
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP

// Stands in for the record of a list bound to none, made on first use and shared by all such
// lists. It holds the defaults of Clear, not zeros: an absent SpaceAfter reads 8 and an absent
// LineSpacing 1.08.
const TQMVPAP& ClearedPAP() {
  static const TQMVPAP rec;
  return rec;
}

// The own item of AId in the first list of AStyle's chain (the style, then its
// BasedOn ancestors) that holds it, or null.
PQMVPropItem ChainItem(const TQMVStyle* AStyle, int32_t AId) {
  // Each visited style overwrites found, so the walk has to end at the style for which the lambda
  // returns true. A style without a paragraph list counts as not holding the item, and the walk
  // goes on to its ancestor.
  PQMVPropItem found = nullptr;
  WalkBasedOn(AStyle, [&](const TQMVStyle& s) {
    const TQMVPAPX* papx = s.GetPAPX();
    found = papx ? papx->GetAsProp(AId) : nullptr;
    return found != nullptr;
  });
  return found;
}

// Lists visited by one recursive read through lists' own style references;
// a style list that (through copies) refers to itself must not recurse forever.
using TSeen = std::vector<const TQMVPAPX*>;

// Tests and records in one step: the first call for a list returns false and adds it, a later call
// returns true. Callers must therefore ask once per visit.
bool Seen(TSeen& ASeen, const TQMVPAPX* AList) {
  for (const TQMVPAPX* l : ASeen)
    if (l == AList) return true;
  ASeen.push_back(AList);
  return false;
}

// Follows the style reference held in each list, not BasedOn, and the record changes along with
// the list. A paragraph without the item over a record of 1.5, whose style has neither item nor
// further style and a record of 1.0, reads 1.0.
double LineSpacingOf(const TQMVPAPX& AList, const TQMVPAP& ARec, TSeen& ASeen) {
  if (PQMVPropItem p = AList.GetAsProp(qmpiLineSpacing)) return p->ValFloat;
  if (const TQMVStyle* style = AList.GetStyle()) {
    const TQMVPAPX* papx = style->GetPAPX();
    // GetStyle returns only styles with a paragraph list, so papx is not null here. When the list
    // was already visited, the record of the current list decides.
    if (!Seen(ASeen, papx)) return LineSpacingOf(*papx, papx->GetPAP() ? *papx->GetPAP() : ClearedPAP(), ASeen);
  }
  return ARec.LineSpacing;
}

// The record is never consulted: when no item is found the result is left, even if the bound
// record is centred.
TQMVPapTextAlign StyleAlignmentOf(const TQMVPAPX& AList, TSeen& ASeen) {
  if (PQMVPropItem p = AList.GetAsProp(qmpiAlignment)) return static_cast<TQMVPapTextAlign>(p->ValInt);
  if (const TQMVStyle* style = AList.GetStyle()) {
    // A style that gives none has that of the style it is based on.
    if (PQMVPropItem p = ChainItem(style, qmpiAlignment)) return static_cast<TQMVPapTextAlign>(p->ValInt);
    const TQMVPAPX* papx = style->GetPAPX();
    // Reached when neither the style nor its ancestors hold an alignment; the search then
    // continues through the style that the style's list itself refers to.
    if (papx && !Seen(ASeen, papx)) return StyleAlignmentOf(*papx, ASeen);
  }
  return qmptaLeft;
}

}  // namespace

// An id outside the table gives qmcitUnknown, so every Is... test of the class answers false for
// it instead of reading past the array.
TQMVPropIdType PapxVarType(int32_t Id) {
  if (Id < 0 || Id >= QMVPapIdCount) return qmcitUnknown;
  return kPapInfo[Id].Type;
}

// ---- TQMVPAPX ----------------------------------------------------------------

TQMVPAPX::TQMVPAPX(TQMVPAP* APAP) : FPAP(APAP) {
  // The callback runs when the members are already initialised and the list is still empty, so it
  // may store properties in it. Each construction over the record triggers it, including the
  // copies made by TQMVPAPXStack::Push.
  if (APAP && APAP->OnCreatePAPX) APAP->OnCreatePAPX(this);
}

TQMVPAPX::~TQMVPAPX() = default;

const TQMVPAP& TQMVPAPX::Rec() const { return FPAP ? *FPAP : ClearedPAP(); }

// The accessor bodies, one macro for each value of the Read column. The header uses the same macro
// names with two parameters and undefines them, which is why they can be defined again here.
#define QMV_PAP_ACC_Rec(Name, CppType, Field)                                                \
  CppType TQMVPAPX::Get##Name() const { return Read<CppType>(*this, qmpi##Name, Rec().Field); } \
  void TQMVPAPX::Set##Name(CppType AValue) { Store<CppType>(*this, qmpi##Name, AValue); }
// CppType() is false for the Boolean ids that use this rule, so the bound record has no influence
// on them.
#define QMV_PAP_ACC_False(Name, CppType, Field)                                              \
  CppType TQMVPAPX::Get##Name() const { return Read<CppType>(*this, qmpi##Name, CppType()); } \
  void TQMVPAPX::Set##Name(CppType AValue) { Store<CppType>(*this, qmpi##Name, AValue); }
// The list itself is entered as visited first, so a chain of styles leading back to it ends
// instead of recursing. Name##Of must exist for each id with this rule; LineSpacingOf is the one
// in use.
#define QMV_PAP_ACC_Style(Name, CppType, Field)         \
  CppType TQMVPAPX::Get##Name() const {                 \
    TSeen seen{this};                                   \
    return Name##Of(*this, Rec(), seen);                \
  }                                                     \
  void TQMVPAPX::Set##Name(CppType AValue) { Store<CppType>(*this, qmpi##Name, AValue); }
#define QMV_PAP_ACC_None(Name, CppType, Field)
// The Read column is pasted into the macro name, so a new rule in the table needs its own
// QMV_PAP_ACC_ macro here and in the header, and a QMV_PAP_MERGE_ one in Merge.
#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) QMV_PAP_ACC_##Read(Name, CppType, Field)
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP
#undef QMV_PAP_ACC_Rec
#undef QMV_PAP_ACC_False
#undef QMV_PAP_ACC_Style
#undef QMV_PAP_ACC_None

uint32_t TQMVPAPX::GetTColor() const { return SwapRB(GetColor()); }
void TQMVPAPX::SetTColor(uint32_t AValue) { SetColor(SwapRB(AValue)); }
void TQMVPAPX::ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  SetColor((uint32_t(AR) << 16) + (uint32_t(AG) << 8) + AB);
}

TQMVStyle* TQMVPAPX::GetStyle() const {
  auto* style = dynamic_cast<TQMVStyle*>(GetAsObject(qmpiStyle));
  // A style without a paragraph list is treated as no style. The callers rely on this when they
  // use style->GetPAPX() without a null check.
  return style && style->GetPAPX() ? style : nullptr;
}

void TQMVPAPX::SetStyle(TQMVStyle* AStyle) {
  if (!AStyle) {
    // The item is removed rather than stored as null because Has and Find go by the presence of an
    // item.
    Remove(qmpiStyle);
    return;
  }
  SetAsObject(qmpiStyle, AStyle);
  AStyle->Use();
}

TQMVNumberingRef* TQMVPAPX::GetNumbering() const {
  return dynamic_cast<TQMVNumberingRef*>(GetAsObject(qmpiNumbering));
}

void TQMVPAPX::SetNumbering(TQMVNumberingRef* ALevel) {
  if (ALevel)
    SetAsObject(qmpiNumbering, ALevel);
  else
    Remove(qmpiNumbering);
}

TQMVDocPropBorder* TQMVPAPX::BorderOf(TQMVPapId Id) const {
  PQMVPropItem p = GetAsProp(Id);
  return p ? dynamic_cast<TQMVDocPropBorder*>(p->ValOwnedObj.get()) : nullptr;
}

TQMVPAPXShade* TQMVPAPX::GetShade() const {
  PQMVPropItem p = GetAsProp(qmpiShade);
  return p ? dynamic_cast<TQMVPAPXShade*>(p->ValOwnedObj.get()) : nullptr;
}

TQMVTabStops* TQMVPAPX::GetTabStops() const {
  PQMVPropItem p = GetAsProp(qmpiTabStops);
  return p ? dynamic_cast<TQMVTabStops*>(p->ValOwnedObj.get()) : nullptr;
}

TQMVRevisionData* TQMVPAPX::GetRevision() const {
  PQMVPropItem p = GetAsProp(qmpiRevision);
  return p ? dynamic_cast<TQMVRevisionData*>(p->ValOwnedObj.get()) : nullptr;
}

double TQMVPAPX::GetStyledIndentLeft() const {
  if (PQMVPropItem p = GetAsProp(qmpiIndentLeft)) return p->ValFloat;
  // ChainItem is given null when there is no style. The record plays no part here, so the result
  // is 0 even when Rec().IndentLeft is 36.
  PQMVPropItem p = ChainItem(GetStyle(), qmpiIndentLeft);
  return p ? p->ValFloat : 0;
}

double TQMVPAPX::GetStyledIndentHanging() const {
  if (PQMVPropItem p = GetAsProp(qmpiIndentHanging)) return p->ValFloat;
  PQMVPropItem p = ChainItem(GetStyle(), qmpiIndentHanging);
  return p ? p->ValFloat : 0;
}

int32_t TQMVPAPX::GetStyledOutlineLevel() const {
  if (PQMVPropItem p = GetAsProp(qmpiOutlineLevel)) return p->ValInt;
  PQMVPropItem p = ChainItem(GetStyle(), qmpiOutlineLevel);
  // A stored level 0 gives the same result as no level; HasStyledOutlineLevel tells the two apart.
  return p ? p->ValInt : 0;
}

bool TQMVPAPX::HasStyledOutlineLevel() const {
  return GetAsProp(qmpiOutlineLevel) || ChainItem(GetStyle(), qmpiOutlineLevel);
}

double TQMVPAPX::GetStyledSpaceBefore() const {
  if (PQMVPropItem p = GetAsProp(qmpiSpaceBefore)) return p->ValFloat;
  const TQMVStyle* style = GetStyle();
  if (!style) return Rec().SpaceBefore;
  if (PQMVPropItem p = ChainItem(style, qmpiSpaceBefore)) return p->ValFloat;
  // The chain held no item, so this yields the field of the style's record and not of this list's
  // own. Had this list's record 6 and the style's record 0, the result would be 0.
  return style->GetPAPX()->GetSpaceBefore();
}

double TQMVPAPX::GetStyledSpaceAfter() const {
  if (PQMVPropItem p = GetAsProp(qmpiSpaceAfter)) return p->ValFloat;
  const TQMVStyle* style = GetStyle();
  if (!style) return Rec().SpaceAfter;
  if (PQMVPropItem p = ChainItem(style, qmpiSpaceAfter)) return p->ValFloat;
  return style->GetPAPX()->GetSpaceAfter();
}

bool TQMVPAPX::GetStyledContextualSpacing() const {
  if (PQMVPropItem p = GetAsProp(qmpiContextualSpacing)) return p->ValBool();
  if (PQMVPropItem p = ChainItem(GetStyle(), qmpiContextualSpacing)) return p->ValBool();
  // Unlike the space before and after, this falls back to this list's own record even when a style
  // is set.
  return Rec().ContextualSpacing;
}

bool TQMVPAPX::GetStyledPageBreakBefore() const {
  if (PQMVPropItem p = GetAsProp(qmpiPageBreakBefore)) return p->ValBool();
  PQMVPropItem p = ChainItem(GetStyle(), qmpiPageBreakBefore);
  return p && p->ValBool();
}

TQMVPapTextAlign TQMVPAPX::GetStyleAlignment() const {
  TSeen seen{this};
  return StyleAlignmentOf(*this, seen);
}

uint32_t TQMVPAPX::GetStyleColor() const {
  if (PQMVPropItem p = GetAsProp(qmpiColor)) return p->ValDWord();
  // Only the style's own item and its record are read here. A colour set on a BasedOn ancestor is
  // not looked up, in contrast to the ChainItem reads.
  if (const TQMVStyle* style = GetStyle()) return style->GetPAPX()->GetColor();
  return 0xFF000000;
}

void TQMVPAPX::AddRevision(std::unique_ptr<TQMVRevisionData> ARevision) {
  // The old record must be told while it is still alive, before its item is overwritten. Passing
  // the record that is already stored sends no notice.
  if (TQMVRevisionData* old = GetRevision(); old && old != ARevision.get()) old->NotifyDeleted();
  SetAsOwnedObject(qmpiRevision, std::move(ARevision));
}

void TQMVPAPX::RemoveRevision() {
  if (TQMVRevisionData* old = GetRevision()) old->NotifyDeleted();
  Remove(qmpiRevision);
}

TQMVPAPXShade* TQMVPAPX::AddShade() {
  if (TQMVPAPXShade* s = GetShade()) return s;
  auto s = std::make_unique<TQMVPAPXShade>();
  // The raw pointer is taken before the move, which leaves s empty; AddTabStops and AddBorder do
  // the same.
  TQMVPAPXShade* result = s.get();
  SetAsOwnedObject(qmpiShade, std::move(s));
  return result;
}

TQMVTabStops* TQMVPAPX::AddTabStops(TQMVDOP*) {
  if (TQMVTabStops* t = GetTabStops()) return t;
  auto t = std::make_unique<TQMVTabStops>();
  TQMVTabStops* result = t.get();
  SetAsOwnedObject(qmpiTabStops, std::move(t));
  return result;
}

TQMVDocPropBorder* TQMVPAPX::AddBorder(TQMVPapId Id) {
  // An existing border is returned untouched, so the single style below applies to a new one only.
  if (TQMVDocPropBorder* b = BorderOf(Id)) return b;
  auto b = std::make_unique<TQMVDocPropBorder>();
  b->Style = stbSingle;
  TQMVDocPropBorder* result = b.get();
  SetAsOwnedObject(Id, std::move(b));
  return result;
}

// Borders that exist already keep their width, colour and style, but their Space is overwritten.
void TQMVPAPX::AddBorders() {
  AddBorderLeft()->Space = 4;
  AddBorderRight()->Space = 4;
  AddBorderTop()->Space = 1;
  AddBorderBottom()->Space = 1;
}

// Goes by presence alone: a border item with style stbNone also counts.
bool TQMVPAPX::HasBorders() const {
  return Has(qmpiBorderLeft) || Has(qmpiBorderTop) || Has(qmpiBorderRight) || Has(qmpiBorderBottom);
}

// The sides point at this list's own borders, so they may be used only as long as those borders
// stay in the list; CopyTo gives independent values.
void TQMVPAPX::GetBorders(TQMVDocPropBorders& ABorders) const {
  ABorders.SetLeft(GetBorderLeft());
  ABorders.SetTop(GetBorderTop());
  ABorders.SetRight(GetBorderRight());
  ABorders.SetBottom(GetBorderBottom());
}

// A side missing in ABorders leaves the own border of that side as it is, so this merges rather
// than replaces.
void TQMVPAPX::Assign(const TQMVDocPropBorders& ABorders) {
  if (ABorders.GetLeft()) AddBorderLeft()->Assign(*ABorders.GetLeft());
  if (ABorders.GetTop()) AddBorderTop()->Assign(*ABorders.GetTop());
  if (ABorders.GetRight()) AddBorderRight()->Assign(*ABorders.GetRight());
  if (ABorders.GetBottom()) AddBorderBottom()->Assign(*ABorders.GetBottom());
}

void TQMVPAPX::CopyTo(TQMVDocPropBorders& ABorders) const {
  if (GetBorderLeft()) ABorders.AddLeft()->Assign(*GetBorderLeft());
  if (GetBorderTop()) ABorders.AddTop()->Assign(*GetBorderTop());
  if (GetBorderRight()) ABorders.AddRight()->Assign(*GetBorderRight());
  if (GetBorderBottom()) ABorders.AddBottom()->Assign(*GetBorderBottom());
}

// The paragraph's own left indent wins over the level's, but the hanging indent is always the
// level's. With an own left of 36 and a level hanging of 18 the number starts at 18; without an
// own left, a level left of 72 gives 72 - 18 = 54.
double TQMVPAPX::NumberingNumIndent() const {
  const TQMVNumberingRef* level = GetNumbering();
  if (PQMVPropItem p = GetAsProp(qmpiIndentLeft))
    return level ? p->ValFloat - level->GetLevelPAPX().GetIndentHanging() : p->ValFloat;
  if (level) return level->GetLevelPAPX().GetIndentLeft() - level->GetLevelPAPX().GetIndentHanging();
  return 0;
}

TQMVCHPX* TQMVPAPX::AddCHPX(TQMVCHP* AMasterCHP) {
  // AMasterCHP matters only for the first call; an existing mark list keeps its record.
  if (!FCHPX) FCHPX = std::make_unique<TQMVCHPX>(AMasterCHP);
  return FCHPX.get();
}

void TQMVPAPX::Assign(const TQMVPropList* List, TQMVStyleTable* AStyles) {
  TQMVPropList::Assign(List, AStyles);
  auto* src = dynamic_cast<const TQMVPAPX*>(List);
  // Ends after the base copy for another kind of list, a source without a mark list, or the list
  // itself; the own mark list then stays, which Pop has to make up for.
  if (!src || !src->FCHPX || src == this) return;
  if (!FCHPX) FCHPX = std::make_unique<TQMVCHPX>(src->FCHPX->GetCHP());
  FCHPX->Assign(src->FCHPX.get(), nullptr);
}

void TQMVPAPX::GetDebugList(TStringList& List, const UString& AIndent) const {
  for (int i = 0; i < Count(); ++i) {
    const TQMVPropItem& item = *GetItems(i);
    // The range is tested before the table is indexed, and ids with a null label, such as tab
    // stops, are left out.
    if (item.Id < 0 || item.Id >= QMVPapIdCount || !kPapInfo[item.Id].Label) continue;
    const char16_t* label = kPapInfo[item.Id].Label;
    switch (item.Id) {
      case qmpiAlignment: {
        int k = item.ValInt;
        // The stored ordinal is a plain integer, so it is checked before indexing the names; 2
        // prints "Right" and 9 prints "?".
        List.Add(AIndent + label + (k >= 0 && k < QMVPapTextAlignCount ? QMVPapTextAlignName[k] : u"?"));
        break;
      }
      case qmpiColor:
      case qmpiLineSpacingType:
        // For these ids the label is itself the format text: colour 0xFF0000 prints "Color:
        // 00FF0000". In the default branch a label is a plain prefix or caption.
        List.Add(AIndent + Format(label, {item.ValDWord()}));
        break;
      case qmpiOutlineLevel:
        List.Add(AIndent + Format(label, {item.ValInt}));
        break;
      case qmpiStyle: {
        auto* style = dynamic_cast<const TQMVStyle*>(item.ValObj);
        List.Add(AIndent + label + (style ? style->GetName() : UString()));
        break;
      }
      case qmpiNumbering: {
        auto* level = dynamic_cast<const TQMVNumberingRef*>(item.ValObj);
        List.Add(AIndent + label + (level ? IntToStr(level->GetNumListId()) : UString()));
        break;
      }
      case qmpiShade:
        List.Add(AIndent + label);
        break;
      // The remaining ids are told apart by their declared type. The last branch takes the four
      // borders, whose label becomes the caption of a five-line block.
      default:
        if (kPapInfo[item.Id].Type == qmcitBoolean) {
          List.Add(AIndent + label + (item.ValBool() ? u"True" : u"False"));
        } else if (kPapInfo[item.Id].Type == qmcitFloat) {
          List.Add(AIndent + label + FloatToStrInvariant(item.ValFloat));
        } else if (auto* b = dynamic_cast<const TQMVDocPropBorder*>(item.ValOwnedObj.get())) {
          b->GetDebugList(label, List, AIndent);
        }
    }
  }
}

// ---- TQMVPAP -----------------------------------------------------------------

void TQMVPAP::Clear() {
  IndentLeft = IndentRight = IndentFirstLine = IndentHanging = 0;
  LineSpacing = 1.08;
  SpaceBefore = 0;
  SpaceAfter = 8;
  Alignment = qmptaLeft;
  Color = 0xFF000000;
  NoWrap = false;
  OutlineLevel = 0;
  LineSpacingType = aplstMultiple;
  // The callback is dropped as well, so it has to be set after Clear or SetDefault, not before.
  OnCreatePAPX = nullptr;
}

void TQMVPAP::SetDefault(bool ASetToZero) {
  Clear();
  // Replaces only the three values that differ from zero spacing: 1.08 multiple becomes 1.0 single
  // and the 8 points after become 0.
  if (ASetToZero) {
    LineSpacing = 1.0;
    LineSpacingType = aplstSingle;
    SpaceAfter = 0;
  }
}

void TQMVPAP::Assign(const TQMVPAP& APAP) {
  IndentLeft = APAP.IndentLeft;
  IndentRight = APAP.IndentRight;
  IndentFirstLine = APAP.IndentFirstLine;
  IndentHanging = APAP.IndentHanging;
  LineSpacing = APAP.LineSpacing;
  LineSpacingType = APAP.LineSpacingType;
  SpaceBefore = APAP.SpaceBefore;
  SpaceAfter = APAP.SpaceAfter;
  ContextualSpacing = APAP.ContextualSpacing;
  Alignment = APAP.Alignment;
  Color = APAP.Color;
  NoWrap = APAP.NoWrap;
  OutlineLevel = APAP.OutlineLevel;
}

// Only items present in List are written, so other fields keep their values. A list with
// IndentLeft 36 and KeepNext true changes IndentLeft alone.
void TQMVPAP::Merge(const TQMVPAPX& List) {
  for (int i = 0; i < List.Count(); ++i) {
    const TQMVPropItem& item = *List.GetItems(i);
    switch (item.Id) {
#define QMV_PAP_MERGE_Rec(Id, Field, CppType) \
  case Id:                                    \
    Field = ReadItem<CppType>(item);          \
    break;
// Takes the list's own line spacing item; the style is not searched as in GetLineSpacing.
#define QMV_PAP_MERGE_Style(Id, Field, CppType) QMV_PAP_MERGE_Rec(Id, Field, CppType)
// Ids without a record field produce no case and end in default.
#define QMV_PAP_MERGE_False(Id, Field, CppType)
#define QMV_PAP_MERGE_None(Id, Field, CppType)
#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) QMV_PAP_MERGE_##Read(Id, Field, CppType)
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP
      default:
        break;
    }
  }
}

// ---- stack and item copy -----------------------------------------------------

void TQMVPAPXStack::Push(const TQMVPAPX& APAPX) {
  auto copy = std::make_unique<TQMVPAPX>(APAPX.GetPAP());
  copy->Assign(&APAPX, nullptr);
  FItems.push_back(std::move(copy));
}

void TQMVPAPXStack::Pop(TQMVPAPX& APAPX) {
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  // The entry leaves the stack before it is applied, and the local owner frees it on return, also
  // when Assign throws.
  std::unique_ptr<TQMVPAPX> top = std::move(FItems.back());
  FItems.pop_back();
  APAPX.Assign(top.get(), nullptr);
  // Assign leaves the target's mark list alone when the copy has none, so one added since Push has
  // to be removed here.
  if (!top->GetCHPX()) APAPX.RemoveCHPX();
}

TQMVPAPX& TQMVPAPXStack::Peek() const {
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  // The reference survives later pushes, since growing the vector moves only the owning pointers,
  // but it ends when this entry is popped.
  return *FItems.back();
}

void CopyDocPropPapx(const TQMVPropItem& ASrc, TQMVPropItem& ADest) {
  // Without this check an item copied onto itself would replace its owned value by a clone,
  // leaving earlier pointers to that value dangling.
  if (&ASrc == &ADest) return;
  ADest.Id = ASrc.Id;
  ADest.ValInt = ASrc.ValInt;
  ADest.ValFloat = ASrc.ValFloat;
  // The referred object is shared, as with a style or numbering level, while the owned value below
  // is cloned so that each item frees its own.
  ADest.ValObj = ASrc.ValObj;
  ADest.Str = ASrc.Str;
  ADest.ValOwnedObj = CloneOwnedObj(ASrc.ValOwnedObj.get());
}

}  // namespace qmv
