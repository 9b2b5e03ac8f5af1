/*
 * Generates the accessors, by-id switches and merge of character formatting from one id table,
 * QMVCharPropList.h, which is included again and again with QMV_CHP defined differently. A read on
 * a TQMVCHPX takes the list's own item first, then the fallback named by the row's Read column,
 * such as a field of the bound TQMVCHP record. A write stores an item in the list; Merge carries
 * list items over into a record. Lists hold their record by plain pointer, so it must outlive
 * them. Clear and Assign name the record's fields by hand and do not follow the table.
 */
#include "foundation/props/QMVCharProps.h"

#include <cmath>

#include "foundation/props/QMVPropAccess.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

using propaccess::Read;
using propaccess::Store;

// Indexed by the TQMVChpUnderline ordinal, so the order must follow the enum; the same holds for
// the spaced names below.
const char16_t* const QMVChpUnderlineName[QMVChpUnderlineCount] = {
    u"None",          u"Single",       u"Words",     u"Double",          u"Thick", u"Dotted",
    u"DottedHeavy",   u"Dash",         u"DashedHeavy", u"DashLong",      u"DashLongHeavy", u"DotDash",
    u"DashDotHeavy",  u"DotDotDash",   u"DashDotDotHeavy", u"Wave",      u"WavyHeavy", u"WavyDouble"};

const char16_t* const QMVChpUnderlineNiceName[QMVChpUnderlineCount] = {
    u"None",           u"Single",        u"Words",        u"Double",          u"Thick",
    u"Dotted",         u"Dotted Heavy",  u"Dash",         u"Dashed Heavy",    u"Dash Long",
    u"Dash Long Heavy", u"Dot Dash",     u"Dash Dot Heavy", u"Dot Dot Dash",  u"Dash Dot Dot Heavy",
    u"Wave",           u"Wavy Heavy",    u"Wavy Double"};

// Indexed by TQMVHighlighColor in enum order: ahcBlue is 1 and gives 0x0000FF.
const uint32_t QMVHighlighColorVals[QMVHighlighColorCount] = {
    0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF, 0x000080,
    0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x767676, 0xC0C0C0, 0xFF000000};

namespace {

// Swaps the lowest and third bytes and keeps green and the top byte: 0x112233 becomes 0x332211,
// while 0xFF000000 stays as it is. Applying it twice gives back the input, so one function serves
// both directions.
uint32_t SwapRB(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

struct TChpInfo {
  TQMVPropIdType Type;
  const char16_t* Label;
};

// Rows land in the order of the list and are looked up by id, so the list has to run from id 0
// upwards without gaps. A null Label keeps an id out of GetDebugList.
constexpr TChpInfo kChpInfo[QMVChpIdCount] = {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) {qmcit##VT, Label},
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
};

// The table must list every id once, in order.
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) static_assert(qmci##Name == Id);
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP

// Absent ids of a list without a record read these defaults.
const TQMVCHP& ClearedCHP() {
  // Built on first use; its constructor runs Clear, so a list without a record reads black Arial
  // 10 with every flag off.
  static const TQMVCHP rec;
  return rec;
}

// The own item of AId in the character style chain of AList (the style, then
// its BasedOn ancestors), or null.
PQMVPropItem StyledItem(const TQMVCHPX& AList, int32_t AId) {
  PQMVPropItem found = nullptr;
  // The callback returns true once a style holds the id, which ends the walk with the nearest
  // style's item in found. A style without a character list counts as not holding it.
  WalkBasedOn(AList.GetStyle(), [&](const TQMVStyle& s) {
    const TQMVCHPX* chpx = s.GetCHPX();
    found = chpx ? chpx->GetAsProp(AId) : nullptr;
    return found != nullptr;
  });
  return found;
}

// The own item of AId in the character style's list (one level), or null.
PQMVPropItem StyleItem(const TQMVCHPX& AList, int32_t AId) {
  const TQMVCharStyle* style = AList.GetStyle();
  return style ? style->GetCHPX()->GetAsProp(AId) : nullptr;
}

}  // namespace

TQMVPropIdType ChpxVarType(int32_t Id) {
  // The check must come before the lookup, since ids that arrive in items may lie outside the
  // table. Such ids match none of the list's Is... tests.
  if (Id < 0 || Id >= QMVChpIdCount) return qmcitUnknown;
  return kChpInfo[Id].Type;
}

// ---- TQMVCHPX ----------------------------------------------------------------

TQMVCHPX::TQMVCHPX(TQMVCHP* ACHP) : FCHP(ACHP) {
  // The callback receives a list whose constructor is still running, but FCHP is already bound, so
  // reads inside it reach the record. A record's own list is made before anyone can set
  // OnCreateCHPX, so it is not reported.
  if (ACHP && ACHP->OnCreateCHPX) ACHP->OnCreateCHPX(this);
}

// Gives the accessors a valid record in every case, so none of them has to test FCHP for null.
const TQMVCHP& TQMVCHPX::Rec() const { return FCHP ? *FCHP : ClearedCHP(); }

// The fallback is read from the record at each call, not stored, so a change to the record shows
// at once in lists that lack the id. Read in this body is the propaccess function, whereas in
// QMV_CHP it is a table column.
#define QMV_CHP_ACC_Rec(Name, CppType, Field)                                                \
  CppType TQMVCHPX::Get##Name() const { return Read<CppType>(*this, qmci##Name, Rec().Field); } \
  void TQMVCHPX::Set##Name(CppType AValue) { Store<CppType>(*this, qmci##Name, AValue); }
// An absent id reads as the type's zero value, whatever the record says.
#define QMV_CHP_ACC_False(Name, CppType, Field)                                              \
  CppType TQMVCHPX::Get##Name() const { return Read<CppType>(*this, qmci##Name, CppType()); } \
  void TQMVCHPX::Set##Name(CppType AValue) { Store<CppType>(*this, qmci##Name, AValue); }
// Looks one style deep and does not follow BasedOn. No setter is generated, because SetFontName
// has to write three ids at once and is written by hand.
#define QMV_CHP_ACC_Font(Name, CppType, Field)                       \
  CppType TQMVCHPX::Get##Name() const {                              \
    if (PQMVPropItem p = GetAsProp(qmci##Name)) return p->Str;       \
    if (PQMVPropItem p = StyleItem(*this, qmci##Name)) return p->Str; \
    return Rec().Field;                                              \
  }
#define QMV_CHP_ACC_None(Name, CppType, Field)
// Pastes the Read column into the macro name: a row marked Font expands through QMV_CHP_ACC_Font.
// A new kind of fallback needs a macro here, in the header and in Merge.
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CHP_ACC_##Read(Name, CppType, Field)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
#undef QMV_CHP_ACC_Rec
#undef QMV_CHP_ACC_False
#undef QMV_CHP_ACC_Font
#undef QMV_CHP_ACC_None

void TQMVCHPX::SetFontName(const UString& AName) {
  SetAsString(qmciFontName, AName);
  SetAsString(qmcihAnsi, AName);
  SetAsString(qmciAscii, AName);
}

void TQMVCHPX::SetEastAsia(const UString& AName) { SetAsString(qmciEastAsia, AName); }

// The item holds a general object pointer; one that is not a character style reads as null.
TQMVCharStyle* TQMVCHPX::GetStyle() const { return dynamic_cast<TQMVCharStyle*>(GetAsObject(qmciStyle)); }

void TQMVCHPX::SetStyle(TQMVCharStyle* AStyle) {
  // Null has to leave here, since Use is called through the pointer below.
  if (!AStyle) {
    Remove(qmciStyle);
    return;
  }
  SetAsObject(qmciStyle, AStyle);
  AStyle->Use();
}

TQMVDocPropBorder* TQMVCHPX::GetBorder() const {
  PQMVPropItem p = GetAsProp(qmciBorder);
  return p ? dynamic_cast<TQMVDocPropBorder*>(p->ValOwnedObj.get()) : nullptr;
}

TQMVDocPropBorder* TQMVCHPX::AddBorder() {
  // An existing border is returned untouched, so calling this again does not reset its style or
  // colour.
  if (TQMVDocPropBorder* b = GetBorder()) return b;
  auto b = std::make_unique<TQMVDocPropBorder>();
  b->Style = stbSingle;
  // Taken before the move, which leaves b null. The pointer is good for as long as the list keeps
  // this border.
  TQMVDocPropBorder* result = b.get();
  SetAsOwnedObject(qmciBorder, std::move(b));
  return result;
}

TQMVRevisionData* TQMVCHPX::GetRevision() const {
  PQMVPropItem p = GetAsProp(qmciRevision);
  return p ? dynamic_cast<TQMVRevisionData*>(p->ValOwnedObj.get()) : nullptr;
}

void TQMVCHPX::AddRevision(std::unique_ptr<TQMVRevisionData> ARevision) {
  // The old record must be told while it is still alive, as the store below replaces it. The
  // pointer test keeps a record from being told it is deleted when it is the one being stored.
  if (TQMVRevisionData* old = GetRevision(); old && old != ARevision.get()) old->NotifyDeleted();
  SetAsOwnedObject(qmciRevision, std::move(ARevision));
}

void TQMVCHPX::RemoveRevision() {
  // Telling comes first, because Remove frees the record and old would then dangle.
  if (TQMVRevisionData* old = GetRevision()) old->NotifyDeleted();
  Remove(qmciRevision);
}

// The swap undoes itself, so a value written with SetTColor reads back unchanged, and the marker
// 0xFF000000 passes through both ways.
uint32_t TQMVCHPX::GetTColor() const { return SwapRB(GetColor()); }
void TQMVCHPX::SetTColor(uint32_t AValue) { SetColor(SwapRB(AValue)); }
uint32_t TQMVCHPX::GetFillTColor() const { return SwapRB(GetFillColor()); }
void TQMVCHPX::SetFillTColor(uint32_t AValue) { SetFillColor(SwapRB(AValue)); }

void TQMVCHPX::ColorRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  // Widening before the shifts keeps the arithmetic unsigned, and the bytes do not overlap, so the
  // sum acts as an or: 0x12, 0x34, 0x56 gives 0x123456.
  SetColor((uint32_t(AR) << 16) + (uint32_t(AG) << 8) + AB);
}

// Differs from GetColor when the colour comes from a style: if a BasedOn ancestor sets 0xFF0000
// and the list has no colour item, this returns 0xFF0000 while GetColor returns the record's
// colour.
uint32_t TQMVCHPX::GetStyledColor() const {
  if (PQMVPropItem p = GetAsProp(qmciColor)) return p->ValDWord();
  if (PQMVPropItem p = StyledItem(*this, qmciColor)) return p->ValDWord();
  return Rec().Color;
}

// The item keeps the underline as an ordinal, hence the casts. An own item of qmcuNone ends the
// search, even when the style underlines.
TQMVChpUnderline TQMVCHPX::GetStyledUnderline() const {
  if (PQMVPropItem p = GetAsProp(qmciUnderline)) return static_cast<TQMVChpUnderline>(p->ValInt);
  if (PQMVPropItem p = StyledItem(*this, qmciUnderline)) return static_cast<TQMVChpUnderline>(p->ValInt);
  return Rec().Underline;
}

// May return 0xFF000000, which means the text's colour; a caller has to test for it before using
// the result as a colour.
uint32_t TQMVCHPX::GetStyledULColor() const {
  if (PQMVPropItem p = GetAsProp(qmciUnderlineColor)) return p->ValDWord();
  if (PQMVPropItem p = StyledItem(*this, qmciUnderlineColor)) return p->ValDWord();
  return Rec().UnderlineColor;
}

// The effective-value switches, derived from the id table by value type.
#define QMV_CASE_Boolean_B(Id, Name) \
  case Id:                           \
    return Get##Name();
// The cast gives enums as ordinals and keeps the bits of larger values: 0xFF000000 comes back as
// -16777216, and a cast to uint32_t restores it.
#define QMV_CASE_Integer_I(Id, Name) \
  case Id:                           \
    return static_cast<int32_t>(Get##Name());
#define QMV_CASE_Float_F(Id, Name) \
  case Id:                         \
    return Get##Name();
// Goes through the setter, so False is stored as an item too and overrides the fallback rather
// than removing the id.
#define QMV_CASE_Boolean_S(Id, Name) \
  case Id:                           \
    Set##Name(AValue);               \
    break;

bool TQMVCHPX::GetChpxAsBoolean(int32_t AId) const {
  switch (AId) {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CASE_##VT##_B(Id, Name)
// Rows of the other value types need a macro as well, or the pasted name would be left in the
// switch and fail to compile. Being empty, they make no case and their ids reach default.
#define QMV_CASE_Unknown_B(Id, Name)
#define QMV_CASE_Integer_B(Id, Name)
#define QMV_CASE_Float_B(Id, Name)
#define QMV_CASE_Object_B(Id, Name)
#define QMV_CASE_OwnedObject_B(Id, Name)
#define QMV_CASE_String_B(Id, Name)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
    default:
      return false;
  }
}

int32_t TQMVCHPX::GetChpxAsInteger(int32_t AId) const {
  switch (AId) {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CASE_##VT##_I(Id, Name)
#define QMV_CASE_Unknown_I(Id, Name)
// Boolean ids are not converted: asking for one as an integer gives 0 even when it is True.
#define QMV_CASE_Boolean_I(Id, Name)
#define QMV_CASE_Float_I(Id, Name)
#define QMV_CASE_Object_I(Id, Name)
#define QMV_CASE_OwnedObject_I(Id, Name)
#define QMV_CASE_String_I(Id, Name)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
    default:
      return 0;
  }
}

double TQMVCHPX::GetChpxAsFloat(int32_t AId) const {
  switch (AId) {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CASE_##VT##_F(Id, Name)
#define QMV_CASE_Unknown_F(Id, Name)
#define QMV_CASE_Boolean_F(Id, Name)
#define QMV_CASE_Integer_F(Id, Name)
#define QMV_CASE_Object_F(Id, Name)
#define QMV_CASE_OwnedObject_F(Id, Name)
#define QMV_CASE_String_F(Id, Name)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
    default:
      return 0;
  }
}

// Other string ids give an empty string even when set. The name comes through GetFontName, so the
// style and the record count as well.
UString TQMVCHPX::GetChpxAsString(int32_t AId) const { return AId == qmciFontName ? GetFontName() : UString(); }

void TQMVCHPX::SetChpxAsBoolean(int32_t AId, bool AValue) {
  switch (AId) {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CASE_##VT##_S(Id, Name)
#define QMV_CASE_Unknown_S(Id, Name)
#define QMV_CASE_Integer_S(Id, Name)
#define QMV_CASE_Float_S(Id, Name)
#define QMV_CASE_Object_S(Id, Name)
#define QMV_CASE_OwnedObject_S(Id, Name)
#define QMV_CASE_String_S(Id, Name)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
    default:
      break;
  }
}

void TQMVCHPX::GetDebugList(TStringList& List, const UString& AIndent) const {
  for (int i = 0; i < Count(); ++i) {
    const TQMVPropItem& item = *GetItems(i);
    // The range test must stay first, as the label lookup indexes by id.
    if (item.Id < 0 || item.Id >= QMVChpIdCount || !kChpInfo[item.Id].Label) continue;
    const char16_t* label = kChpInfo[item.Id].Label;
    switch (item.Id) {
      case qmciUnderline: {
        // The stored ordinal is checked before it indexes the names: 5 prints "Dotted" and 40
        // prints "?".
        int k = item.ValInt;
        List.Add(AIndent + label + (k >= 0 && k < QMVChpUnderlineCount ? QMVChpUnderlineNiceName[k] : u"?"));
        break;
      }
      case qmciStyle: {
        auto* style = dynamic_cast<const TQMVStyle*>(item.ValObj);
        List.Add(AIndent + label + (style ? style->GetName() : UString()));
        break;
      }
      case qmciBorder:
        if (auto* b = dynamic_cast<const TQMVDocPropBorder*>(item.ValOwnedObj.get()))
          b->GetDebugList(label, List, UString());
        break;
      default:
        switch (kChpInfo[item.Id].Type) {
          case qmcitBoolean:
            List.Add(AIndent + label + (item.ValBool() ? u"True" : u"False"));
            break;
          case qmcitInteger:
            // An integer label is a format pattern, not a prefix as for the other types. The two
            // hyperlink colours are passed signed, the rest unsigned.
            if (item.Id == qmciColorHLinkHoover || item.Id == qmciColorHLinkVisited)
              List.Add(AIndent + Format(label, {item.ValInt}));
            else
              List.Add(AIndent + Format(label, {item.ValDWord()}));
            break;
          case qmcitFloat:
            List.Add(AIndent + label + FloatToStrInvariant(item.ValFloat));
            break;
          case qmcitString:
            List.Add(AIndent + label + item.Str);
            break;
          // Object types without a case of their own above, such as a revision, print nothing.
          default:
            break;
        }
    }
  }
}

// ---- TQMVCHP -----------------------------------------------------------------

TQMVCHP::TQMVCHP() : FCHPX(std::make_unique<TQMVCHPX>(this)) { Clear(); }

TQMVCHP::~TQMVCHP() = default;

// Also run by the constructor. Touches the record's fields, not the items in its own list.
void TQMVCHP::Clear() {
  Underline = qmcuNone;
  UnderlineColor = 0xFF000000;  // automatic: underlines take the text's colour
  Color = 0;
  FillColor = 0xFF000000;
  HighlightColor = ahcNone;
  FontName = u"Arial";
  Size = 10;
  Italic = Bold = StrikeTrough = false;
  SubSuperscript = qmcssNone;
  Hidden = Shadow = Outline = Emboss = Engrave = SmallCaps = AllCaps = RTL = false;
  // Drops the callback, so whoever relies on it has to set it again after a Clear.
  OnCreateCHPX = nullptr;
  _HasDefaultFont = false;
}

void TQMVCHP::Assign(const TQMVCHP& ACHP) {
  // Without this, assigning a record to itself would still reset _HasDefaultFont.
  if (&ACHP == this) return;
  // Copying is deleted for this class, so a new field has to be added here by hand or it is left
  // behind. The items of the record's own list are not copied.
  Underline = ACHP.Underline;
  UnderlineColor = ACHP.UnderlineColor;
  Color = ACHP.Color;
  FillColor = ACHP.FillColor;
  HighlightColor = ACHP.HighlightColor;
  ColorHLinkHoover = ACHP.ColorHLinkHoover;
  ColorHLinkVisited = ACHP.ColorHLinkVisited;
  FontName = ACHP.FontName;
  EastAsia = ACHP.EastAsia;
  Ascii = ACHP.Ascii;
  hAnsi = ACHP.hAnsi;
  Size = ACHP.Size;
  Italic = ACHP.Italic;
  Bold = ACHP.Bold;
  StrikeTrough = ACHP.StrikeTrough;
  SubSuperscript = ACHP.SubSuperscript;
  Hidden = ACHP.Hidden;
  Shadow = ACHP.Shadow;
  Outline = ACHP.Outline;
  Emboss = ACHP.Emboss;
  Engrave = ACHP.Engrave;
  SmallCaps = ACHP.SmallCaps;
  AllCaps = ACHP.AllCaps;
  RTL = ACHP.RTL;
  _HasDefaultFont = false;
}

void TQMVCHP::Merge(const TQMVCHPX& List) {
  // Fields whose id is absent from List keep their value, so several lists can be merged in turn
  // and the later ones win.
  for (int i = 0; i < List.Count(); ++i) {
    const TQMVPropItem& item = *List.GetItems(i);
    switch (item.Id) {
#define QMV_CHP_MERGE_Rec(Id, Field, CppType) \
  case Id:                                    \
    Field = propaccess::ReadItem<CppType>(item); \
    break;
// Left empty because the font cases are written out below; generating them too would give
// duplicate case labels.
#define QMV_CHP_MERGE_Font(Id, Field, CppType)
// These ids do not read from the record, so there is no field to fill.
#define QMV_CHP_MERGE_False(Id, Field, CppType)
#define QMV_CHP_MERGE_None(Id, Field, CppType)
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) QMV_CHP_MERGE_##Read(Id, Field, CppType)
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
      // The two font names that read through a style land in their own fields.
      case qmciFontName:
        FontName = item.Str;
        break;
      case qmciEastAsia:
        EastAsia = item.Str;
        break;
      default:
        break;
    }
  }
}

uint32_t TQMVCHP::GetTColor() const { return SwapRB(Color); }
void TQMVCHP::SetTColor(uint32_t AValue) { Color = SwapRB(AValue); }

// ---- stack and item comparison ---------------------------------------------

void TQMVCHPXStack::Push(const TQMVCHPX& ACHPX) {
  // The copy is bound to the same record, so absent ids read the same. Making it also calls the
  // record's OnCreateCHPX.
  auto copy = std::make_unique<TQMVCHPX>(ACHPX.GetCHP());
  copy->Assign(&ACHPX, nullptr);
  FItems.push_back(std::move(copy));
}

void TQMVCHPXStack::Pop(TQMVCHPX& ACHPX) {
  // Raised before anything is touched, so ACHPX keeps its items.
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  // Moved out before pop_back, which would otherwise free the copy that Assign still needs.
  std::unique_ptr<TQMVCHPX> top = std::move(FItems.back());
  FItems.pop_back();
  ACHPX.Assign(top.get(), nullptr);
}

TQMVCHPX& TQMVCHPXStack::Peek() const {
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  // The reference outlives further pushes, since each copy sits on the heap, but not the Pop that
  // takes this copy.
  return *FItems.back();
}

bool CmpDocPropChpx(const TQMVPropItem* A, const TQMVPropItem* B) {
  // Two nulls are equal; a null and an item are not.
  if (!A || !B) return A == B;
  TQMVPropIdType t = ChpxVarType(A->Id);
  if (t != ChpxVarType(B->Id)) return false;
  switch (t) {
    case qmcitBoolean:
      return A->ValBool() == B->ValBool();
    case qmcitInteger:
      return A->ValInt == B->ValInt;
    case qmcitObject:
      return A->ValObj == B->ValObj;
    case qmcitFloat:
      // No tolerance: 10 and 10.0000001 differ, and NaN is unequal even to itself.
      return A->ValFloat == B->ValFloat;
    case qmcitString:
      return A->Str == B->Str;
    case qmcitOwnedObject:
      // Settles the null cases before the dereference below: both empty are equal, one empty is
      // not.
      if (!A->ValOwnedObj || !B->ValOwnedObj) return A->ValOwnedObj == B->ValOwnedObj;
      return A->ValOwnedObj->Equal(*B->ValOwnedObj);
    // Ids without a known type compare unequal, even an item with itself.
    case qmcitUnknown:
      break;
  }
  return false;
}

}  // namespace qmv
