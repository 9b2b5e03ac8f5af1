// The property lists of the source generator: one statement per item, the
// setter named after the item and the item's own value (an item that holds
// False or 0 is written as such, so it keeps overriding a style).
#include <cstdio>

#include "formats/filetocode/QMVFileToCode.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/props/QMVTabStops.h"

namespace qmv {
namespace {

// What the generator knows of an id: its setter's name and value type, and
// for enumerations the type to cast the stored ordinal to.
struct TPropInfo {
  int32_t Id;
  const char16_t* Name;
  TQMVPropIdType Type;
  const char* CppType;
  // False sends the item to the branches after the setter test in DoCHPX and DoPAPX; an item none
  // of them handles writes nothing.
  bool HasSetter;
};

// The words of the lists' Read column, pasted behind kSetter in the tables below, pick one of
// these constants. A word without a constant here does not compile, so a new kind of reader has to
// decide here whether its setter can be called with a plain value.
constexpr bool kSetterRec = true, kSetterFalse = true, kSetterStyle = true, kSetterFont = false,
               kSetterNone = false;

// Including the list with QMV_CHP defined makes one row of each entry, so the table follows the
// list by itself. Name and CppType are stored as text: the first becomes part of the setter call,
// the second is what ValueText compares.
const TPropInfo kChp[] = {
#define QMV_CHP(Id, Name, VT, CppType, Read, Field, Label) {Id, u"" #Name, qmcit##VT, #CppType, kSetter##Read},
#include "foundation/props/QMVCharPropList.h"
#undef QMV_CHP
};

const TPropInfo kPap[] = {
#define QMV_PAP(Id, Name, VT, CppType, Read, Field, Label) {Id, u"" #Name, qmcit##VT, #CppType, kSetter##Read},
#include "foundation/props/QMVParaPropList.h"
#undef QMV_PAP
};

// Linear search that gives nullptr for an unknown id; both callers then skip the item.
const TPropInfo* Info(const TPropInfo* ATable, size_t ACount, int32_t AId) {
  for (size_t I = 0; I < ACount; ++I)
    if (ATable[I].Id == AId) return &ATable[I];
  return nullptr;
}

// Eight digits at least, with an unsigned suffix: 255 gives 0x000000FFu. That is 11 characters and
// the terminator, which fits Buf.
UString Hex(uint32_t AValue) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "0x%08Xu", static_cast<unsigned>(AValue));
  return U8(Buf);
}

UString Int(int32_t AValue) { return U8(std::to_string(AValue)); }

// The C++ value of a plain item (Boolean, integer, float or string).
UString ValueText(const TPropInfo& AInfo, const TQMVPropItem& AItem) {
  switch (AInfo.Type) {
    case qmcitBoolean: return AItem.ValBool() ? u"true" : u"false";
    case qmcitFloat: return QMVFTCNumber(AItem.ValFloat);
    case qmcitString: return QMVFTCQuote(AItem.Str);
    case qmcitInteger:
      // CppType is a plain character pointer, so it is made a std::string to compare the text and
      // not the addresses.
      if (std::string(AInfo.CppType) == "uint32_t") return Hex(AItem.ValDWord());
      if (std::string(AInfo.CppType) == "int32_t") return Int(AItem.ValInt);
      // What remains is an enumeration: the stored ordinal is cast, so ordinal 2 of a type T is
      // written as static_cast, qmv::T and (2). The generated code thus depends on the ordinals
      // staying as they are.
      return u"static_cast<qmv::" + U8(AInfo.CppType) + u">(" + Int(AItem.ValInt) + u")";
    default: return u"";
  }
}

// DoPAPX indexes this table and the next with the stored enumeration value, so their order and
// length must follow the enumerations.
const char16_t* const kTabAlign[] = {u"atsaClear", u"atsaLeft", u"atsaCenter", u"atsaRight", u"atsaDecimal", u"atsaNum"};
const char16_t* const kTabLeader[] = {u"atslNone",       u"atslDot",   u"atslHyphen",
                                      u"atslUnderscore", u"atslHeavy", u"atslMiddleDot"};

}  // namespace

// AStyle must be the address of the TQMVStyle itself, because a cast from a void pointer adjusts
// nothing. The generated expression looks the style up by its id when it runs, so the statement
// that creates the style has to come earlier in the output.
UString TQMVFileToCode::StyleRef(const void* AStyle) const {
  const auto* S = static_cast<const TQMVStyle*>(AStyle);
  return u"ADoc.Styles()->Find(" + QMVFTCQuote(S->GetId()) + u")";
}

// AAdd is the text of the call that creates the border, up to its closing parenthesis; SetVals is
// chained to its result, so one statement sets width, color, style and space together.
void TQMVFileToCode::DoBorder(const UString& AAdd, const TQMVDocPropBorder& B) {
  WStr(u"  " + AAdd + u"->SetVals(" + QMVFTCNumber(B.Width) + u", " + Hex(B.Color) +
       u", static_cast<qmv::TST_Border>(" + Int(B.Style) + u"), " + QMVFTCNumber(B.Space) + u");");
}

// AVar is written directly before the setter's name, so it has to bring its own "." or "->".
void TQMVFileToCode::DoCHPX(const UString& AVar, const TQMVCHPX& ACHPX) {
  for (int I = 0; I < ACHPX.Count(); ++I) {
    const TQMVPropItem& It = *ACHPX.GetItems(I);
    const TPropInfo* P = Info(kChp, std::size(kChp), It.Id);
    if (!P) continue;
    if (P->HasSetter) {
      WStr(u"  " + AVar + u"Set" + P->Name + u"(" + ValueText(*P, It) + u");");
    } else if (P->Type == qmcitString) {
      // The font names: stored as they are (SetFontName would fill the others too).
      WStr(u"  " + AVar + u"SetAsString(qmv::qmci" + P->Name + u", " + QMVFTCQuote(It.Str) + u");");
    } else if (It.Id == qmciStyle && It.ValObj) {
      WStr(u"  " + AVar + u"SetStyle(static_cast<qmv::TQMVCharStyle*>(" + StyleRef(It.ValObj) + u"));");
    } else if (It.Id == qmciBorder && It.ValOwnedObj) {
      // The cast checks nothing: it relies on the id alone to tell which class the owned object
      // has.
      DoBorder(AVar + u"AddBorder()", static_cast<const TQMVDocPropBorder&>(*It.ValOwnedObj));
    }
  }
}

void TQMVFileToCode::DoPAPX(const UString& AVar, const TQMVPAPX& APAPX) {
  for (int I = 0; I < APAPX.Count(); ++I) {
    const TQMVPropItem& It = *APAPX.GetItems(I);
    const TPropInfo* P = Info(kPap, std::size(kPap), It.Id);
    if (!P) continue;
    if (P->HasSetter) {
      WStr(u"  " + AVar + u"Set" + P->Name + u"(" + ValueText(*P, It) + u");");
    } else if (It.Id == qmpiStyle && It.ValObj) {
      WStr(u"  " + AVar + u"SetStyle(" + StyleRef(It.ValObj) + u");");
    } else if (It.Id >= qmpiBorderLeft && It.Id <= qmpiBorderBottom && It.ValOwnedObj) {
      // The six characters dropped are the word Border, already written in front: BorderLeft
      // leaves Left and gives AddBorderLeft(). The id range above needs the border ids to be
      // consecutive.
      DoBorder(AVar + u"AddBorder" + UString(P->Name).substr(6) + u"()",
               static_cast<const TQMVDocPropBorder&>(*It.ValOwnedObj));
    } else if (It.Id == qmpiTabStops && It.ValOwnedObj) {
      const auto& T = static_cast<const TQMVTabStops&>(*It.ValOwnedObj);
      // Written before the loop because each later line reaches the list through GetTabStops(). An
      // item with no stops still writes this line, so an empty list is set as well.
      WStr(u"  " + AVar + u"AddTabStops();");
      for (int K = 0; K < T.Count(); ++K) {
        const TQMVTabStop* S = T.GetItems(K);
        WStr(u"  " + AVar + u"GetTabStops()->Add(" + QMVFTCNumber(S->Position) + u", qmv::" +
             kTabAlign[S->Alignment] + u", qmv::" + kTabLeader[S->Leader] + u");");
      }
    }
    // Numbering, shading and tracked changes are not reproduced.
  }
}

void TQMVFileToCode::DoTAPX(const UString& AVar, const TQMVTAPX& ATAPX) {
  for (int I = 0; I < ATAPX.Count(); ++I) {
    const TQMVPropItem& It = *ATAPX.GetItems(I);
    // The bounds test guards the array read; an id outside the table gets an empty name.
    const UString Name = It.Id >= 0 && It.Id < QMVTapIdCount ? UString(QMVTapIdInfo[It.Id].Name) : UString();
    switch (It.Id) {
      case qmtiAlignment:
        WStr(u"  " + AVar + u"SetAlignment(static_cast<qmv::TQMVPapTextAlign>(" + Int(It.ValInt) + u"));");
        break;
      case qmtiWidthType:
        WStr(u"  " + AVar + u"SetWidthType(static_cast<qmv::TQMVTAPWidthType>(" + Int(It.ValInt) + u"));");
        break;
      case qmtiIndent:
      case qmtiWidth:
      case qmtiCellMargLeft:
      case qmtiCellMargTop:
      case qmtiCellMargRight:
      case qmtiCellMargBottom:
        WStr(u"  " + AVar + u"Set" + Name + u"(" + QMVFTCNumber(It.ValFloat) + u");");
        break;
      case qmtiStyle:
        if (It.ValObj)
          WStr(u"  " + AVar + u"SetStyle(static_cast<qmv::TQMVTableStyle*>(" + StyleRef(It.ValObj) + u"));");
        break;
      // The borders share this branch through their id range and take the method name from the
      // table, such as Add followed by BorderLeft. Other ids write nothing.
      default:
        if (It.Id >= qmtiBorderLeft && It.Id <= qmtiBorderInsideHoriz && It.ValOwnedObj)
          DoBorder(AVar + u"Add" + Name + u"()", static_cast<const TQMVDocPropBorder&>(*It.ValOwnedObj));
        break;
    }
  }
}

}  // namespace qmv
