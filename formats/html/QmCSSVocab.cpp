/*
 * Turns CSS property and value names into ids and back, and says which kinds of value and which
 * keywords a property takes. Two independent structures do this: name maps, built on the first
 * lookup from the name tables, and a registry of one descriptor per property, filled once by
 * InitCSS. A caller normally gets the registry through G_CSSPropNames, which fills it first, then
 * looks up an id with Find and asks ValType how to treat it. A shorthand is walked part by part
 * with ValCount and MultiValType, and WantThis tests a value against a single property. After the
 * one-time fill this code only reads the registry, so lookups take no lock.
 */
#include "formats/html/QmCSSVocab.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/QMVError.h"

namespace qmv {

// The position in the table is the id, so the order of QMV_CSS_PROPS must be the order of
// TQmCSSProp. The empty u"" joins the plain literal that follows it and makes the whole a char16_t
// string.
const char16_t* const CSSPropertyNames[QmCSSPropCount] = {
#define X(id, name) u"" name,
    QMV_CSS_PROPS(X)
#undef X
};

const char16_t* const CSSValueNames[QmCSSValueCount] = {
#define X(id, name) u"" name,
    QMV_CSS_VALUES(X)
#undef X
};

// Written out by hand rather than generated from a list, so a new entry must go at the position of
// its type. A surplus entry fails to compile, but a missing one shifts the names after it and
// leaves a null pointer at the end.
const char16_t* const QmCSSPseudoTypeNames[QmCSSPseudoTypeCount] = {
    u"none",        u"active",     u"checked",       u"disabled",         u"empty",          u"enabled",
    u"first-child", u"first-of-type", u"focus",      u"hover",            u"in-range",       u"invalid",
    u"lang",        u"last-child", u"last-of-type",  u"link",             u"nth-child",      u"nth-last-child",
    u"nth-last-of-type", u"nth-of-type", u"only-of-type", u"only-child",  u"optional",       u"out-of-range",
    u"read-only",   u"required",   u"root",          u"target",           u"valid",          u"visited",
    u"first-letter", u"first-line", u"before",       u"after"};

// An id outside the table gives an empty string instead of reading past its end.
UString CSSGetPropName(TQmCSSProp AProp) {
  return static_cast<int>(AProp) < QmCSSPropCount ? UString(CSSPropertyNames[AProp]) : UString();
}

namespace {

// The form in which names are both stored and looked up: narrow text with A to Z lowered, which
// makes matching ignore ASCII case. Table names must be pure ASCII, or they would all fall onto
// the one refusal key.
std::string Key(UStringView S) {
  std::string K;
  K.reserve(S.size());
  for (char16_t C : S) {
    // The test must come before the cast to char, which would drop the high byte: U+0163 would
    // become 0x63, the letter c, and a foreign word could pass for a CSS name.
    if (C >= 0x80) return std::string(1, '\x01');  // matches no name
    K.push_back(static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C));
  }
  return K;
}

struct TNames {
  std::unordered_map<std::string, int> Props, Values;
};
// Built on first use, and C++ guarantees that concurrent first callers wait for a single build.
// emplace keeps an existing entry, so if two ids share a name the lower id is found.
TNames& Names() {
  static TNames N = [] {
    TNames R;
    for (int I = 0; I < QmCSSPropCount; ++I) R.Props.emplace(Key(CSSPropertyNames[I]), I);
    for (int I = 0; I < QmCSSValueCount; ++I) R.Values.emplace(Key(CSSValueNames[I]), I);
    return R;
  }();
  return N;
}

// Written only inside the call_once of InitCSS, with GOnce as its guard.
TQmCSSPropNames GRegistry;
std::once_flag GOnce;

using V = std::vector<uint8_t>;

}  // namespace

// Needs only the name maps, not the registry: a property without a descriptor is still found by
// name, and ValType then reports qmcptUNUSED for it.
TQmCSSProp TQmCSSPropNames::Find(UStringView AName) const {
  const auto It = Names().Props.find(Key(AName));
  // The internal part names and "none" stand for no property a text can name.
  if (It == Names().Props.end()) return qmcpUNDEFINED;
  return static_cast<TQmCSSProp>(It->second);
}

// Returns -1 for an unknown word, since 0 is a valid value id; test the result before casting it
// to TQmCSSValue.
int TQmCSSPropNames::FindValue(UStringView AName) const {
  const auto It = Names().Values.find(Key(AName));
  return It == Names().Values.end() ? -1 : It->second;
}

// The range test comes first so that FDesc is not indexed with an id beyond the table.
// Unregistered and out-of-range ids both give qmcptUNUSED.
TQmCSSPropType TQmCSSPropNames::ValType(TQmCSSProp AProp) const {
  return AProp < QmCSSPropCount && FDesc[AProp].Set ? FDesc[AProp].PropType : qmcptUNUSED;
}

// Counts parts for qmcptMULTI only: qmcpBORDER gives 3 and qmcpMARGIN 4. Anything else counts as
// one value, even qmcpBORDER_SPACING, whose three items are accepted kinds and not parts.
int TQmCSSPropNames::ValCount(TQmCSSProp AProp) const {
  return ValType(AProp) == qmcptMULTI ? static_cast<int>(FDesc[AProp].Items.size()) : 1;
}

// Meant for qmcptMULTI properties, with AIndex from 0 to ValCount - 1. Other types keep value ids
// in Items, which this cast would turn into unrelated property ids. AProp is not range-checked
// here, while an index past the end makes at() throw.
TQmCSSProp TQmCSSPropNames::MultiValType(TQmCSSProp AProp, int AIndex) const {
  return static_cast<TQmCSSProp>(FDesc[AProp].Items.at(static_cast<size_t>(AIndex)));
}

// Ask this of a single property, not of a qmcptMULTI one, whose items are property ids that could
// equal a value id by chance.
bool TQmCSSPropNames::WantThis(TQmCSSProp AProp, TQmCSSValue AValue) const {
  if (AProp >= QmCSSPropCount || !FDesc[AProp].Set) return false;
  bool Sized = false;
  for (uint8_t I : FDesc[AProp].Items) {
    if (I == AValue) return true;
    Sized = Sized || I == qmcvLENGTH || I == qmcvPERCENT;
  }
  // A bare 0 needs no unit in CSS, so it passes wherever a length or percentage does, without
  // being listed. For qmcpPADDING_TOP the items are inherit, length and percent: none equals
  // qmcvZERO, but Sized became true, so the answer is true. For qmcpCOLOR it is false.
  return AValue == qmcvZERO && Sized;
}

// AItems holds value ids, or the ids of the parts when AType is qmcptMULTI; both share one
// byte-sized list, so ids must stay below 256.
void TQmCSSPropNames::Register(TQmCSSProp AProp, TQmCSSPropType AType, std::vector<uint8_t> AItems) {
  TDescriptor& D = FDesc[AProp];
  // Thrown before anything is changed, so the first descriptor survives. Each property may
  // therefore appear in only one row of InitCSS.
  if (D.Set) throw EQMVError(u"CSS Prop " + IntToStr(AProp) + u" allready has values");
  D.Set = true;
  D.PropType = AType;
  D.Items = std::move(AItems);
}

// Only the first completed call counts: AIncludeMso of later calls is ignored.
void InitCSS(bool AIncludeMso) {
  std::call_once(GOnce, [AIncludeMso] {
    TQmCSSPropNames& R = GRegistry;
    // AItems is copied for each property because the whole group shares it; the two helpers below
    // serve one property and can move theirs.
    const auto S = [](std::initializer_list<TQmCSSProp> AProps, V AItems) {
      for (TQmCSSProp P : AProps) GRegistry.Register(P, qmcptSIMPLE, AItems);
    };
    const auto M = [](TQmCSSProp AProp, V AParts) { GRegistry.Register(AProp, qmcptMULTI, std::move(AParts)); };
    const auto C = [](TQmCSSProp AProp, V AItems) { GRegistry.Register(AProp, qmcptCOMPLEX, std::move(AItems)); };
    const V BorderStyles = {qmcvINHERIT, qmcvNONE,  qmcvHIDDEN, qmcvDOTTED, qmcvDASHED, qmcvSOLID,
                            qmcvDOUBLE,  qmcvGROOVE, qmcvRIDGE, qmcvINSET,  qmcvOUTSET};
    const V Sized = {qmcvINHERIT, qmcvAUTO, qmcvLENGTH, qmcvPERCENT};

    // Find answers qmcpUNDEFINED for an unknown name, and this row makes ValType give qmcptUNKNOWN
    // for it, distinct from the qmcptUNUSED of a known property without a descriptor.
    R.Register(qmcpUNDEFINED, qmcptUNKNOWN, {qmcvNONE});
    C(qmcpBACKGROUND, {qmcvINHERIT, qmcvCOLOR});
    S({qmcpBACKGROUND_ATTACHMENT}, {qmcvINHERIT, qmcvSCROLL, qmcvFIXED});
    S({qmcpBACKGROUND_COLOR, qmcpBORDER_ALL_COLOR_1, qmcpBORDER_ALL_COLOR_2, qmcpBORDER_ALL_COLOR_3,
       qmcpBORDER_ALL_COLOR_4, qmcpBORDER_BOTTOM_COLOR, qmcpBORDER_LEFT_COLOR, qmcpBORDER_RIGHT_COLOR,
       qmcpBORDER_TOP_COLOR, qmcpCOLOR},
      {qmcvINHERIT, qmcvCOLOR});
    S({qmcpBACKGROUND_IMAGE}, {qmcvINHERIT, qmcvURL, qmcvNONE});
    // The two parts are the horizontal and the vertical position. Left and right fit only the
    // first, top and bottom only the second, while center, lengths and percentages fit both.
    M(qmcpBACKGROUND_POSITION, {qmcp_XDATA_BKGPOS_A, qmcp_XDATA_BKGPOS_B});
    S({qmcp_XDATA_BKGPOS_A}, {qmcvINHERIT, qmcvLEFT, qmcvRIGHT, qmcvCENTER, qmcvPERCENT, qmcvLENGTH});
    S({qmcp_XDATA_BKGPOS_B}, {qmcvINHERIT, qmcvTOP, qmcvBOTTOM, qmcvCENTER, qmcvPERCENT, qmcvLENGTH});
    S({qmcpBACKGROUND_REPEAT}, {qmcvINHERIT, qmcvREPEAT, qmcvREPEAT_X, qmcvREPEAT_Y, qmcvNO_REPEAT});
    // These parts are also the first parts of border-width, border-color and border-style below,
    // so the part id alone does not tell which shorthand a value came from. Part order differs
    // too: index 1 is the colour here but the style in qmcpBORDER_TOP.
    M(qmcpBORDER, {qmcpBORDER_ALL_WIDTH_1, qmcpBORDER_ALL_COLOR_1, qmcpBORDER_ALL_STYLE_1});
    S({qmcpBORDER_ALL_STYLE_1, qmcpBORDER_ALL_STYLE_2, qmcpBORDER_ALL_STYLE_3, qmcpBORDER_ALL_STYLE_4,
       qmcpBORDER_BOTTOM_STYLE, qmcpBORDER_LEFT_STYLE, qmcpBORDER_RIGHT_STYLE, qmcpBORDER_TOP_STYLE},
      BorderStyles);
    S({qmcpBORDER_ALL_WIDTH_1, qmcpBORDER_ALL_WIDTH_2, qmcpBORDER_ALL_WIDTH_3, qmcpBORDER_ALL_WIDTH_4,
       qmcpBORDER_BOTTOM_WIDTH, qmcpBORDER_LEFT_WIDTH, qmcpBORDER_RIGHT_WIDTH, qmcpBORDER_TOP_WIDTH,
       qmcpOUTLINE_WIDTH},
      {qmcvINHERIT, qmcvTHIN, qmcvMEDIUM, qmcvTHICK, qmcvLENGTH});
    M(qmcpBORDER_BOTTOM, {qmcpBORDER_BOTTOM_WIDTH, qmcpBORDER_BOTTOM_STYLE, qmcpBORDER_BOTTOM_COLOR});
    M(qmcpBORDER_LEFT, {qmcpBORDER_LEFT_WIDTH, qmcpBORDER_LEFT_STYLE, qmcpBORDER_LEFT_COLOR});
    M(qmcpBORDER_RIGHT, {qmcpBORDER_RIGHT_WIDTH, qmcpBORDER_RIGHT_STYLE, qmcpBORDER_RIGHT_COLOR});
    M(qmcpBORDER_TOP, {qmcpBORDER_TOP_WIDTH, qmcpBORDER_TOP_STYLE, qmcpBORDER_TOP_COLOR});
    M(qmcpBORDER_COLOR, {qmcpBORDER_ALL_COLOR_1, qmcpBORDER_ALL_COLOR_2, qmcpBORDER_ALL_COLOR_3, qmcpBORDER_ALL_COLOR_4});
    M(qmcpBORDER_STYLE, {qmcpBORDER_ALL_STYLE_1, qmcpBORDER_ALL_STYLE_2, qmcpBORDER_ALL_STYLE_3, qmcpBORDER_ALL_STYLE_4});
    M(qmcpBORDER_WIDTH, {qmcpBORDER_ALL_WIDTH_1, qmcpBORDER_ALL_WIDTH_2, qmcpBORDER_ALL_WIDTH_3, qmcpBORDER_ALL_WIDTH_4});
    S({qmcpBORDER_COLLAPSE}, {qmcvINHERIT, qmcvCOLLAPSE, qmcvSEPARATE});
    C(qmcpBORDER_SPACING, {qmcvINHERIT, qmcvLENGTH, qmcvLENGTH});
    S({qmcpBOTTOM}, {qmcvINHERIT, qmcvAUTO, qmcvLENGTH});
    S({qmcpCAPTION_SIDE}, {qmcvINHERIT, qmcvTOP, qmcvBOTTOM});
    S({qmcpCLEAR}, {qmcvINHERIT, qmcvLEFT, qmcvRIGHT, qmcvBOTH, qmcvNONE});
    S({qmcpCLIP}, {qmcvINHERIT, qmcvSHAPE, qmcvAUTO});
    S({qmcpCONTENT}, {qmcvINHERIT, qmcvNONE, qmcvNORMAL, qmcvSTRING});
    S({qmcpCURSOR}, {qmcvINHERIT, qmcvURLLIST, qmcvAUTO, qmcvCROSSHAIR, qmcvDEFAULT, qmcvE_RESIZE, qmcvHELP, qmcvMOVE,
                     qmcvN_RESIZE, qmcvNE_RESIZE, qmcvNW_RESIZE, qmcvPOINTER, qmcvPROGRESS, qmcvS_RESIZE, qmcvSE_RESIZE,
                     qmcvSW_RESIZE, qmcvTEXT, qmcvW_RESIZE, qmcvWAIT});
    S({qmcpDIRECTION}, {qmcvINHERIT, qmcvLTR, qmcvRTL});
    S({qmcpDISPLAY}, {qmcvINHERIT, qmcvNONE, qmcvBLOCK, qmcvINLINE, qmcvINLINE_BLOCK, qmcvINLINE_TABLE, qmcvLIST_ITEM,
                      qmcvRUN_IN, qmcvTABLE, qmcvTABLE_CAPTION, qmcvTABLE_CELL, qmcvTABLE_COLUMN,
                      qmcvTABLE_COLUMN_GROUP, qmcvTABLE_FOOTER_GROUP, qmcvTABLE_HEADER_GROUP, qmcvTABLE_ROW,
                      qmcvTABLE_ROW_GROUP});
    S({qmcpEMPTY_CELLS}, {qmcvINHERIT, qmcvHIDE, qmcvSHOW});
    S({qmcpFLOAT}, {qmcvINHERIT, qmcvLEFT, qmcvRIGHT, qmcvNONE});
    C(qmcpFONT, {qmcvNONE});
    S({qmcpFONT_FAMILY}, {qmcvINHERIT, qmcvSTRING, qmcvSTRINGLIST});
    S({qmcpFONT_SIZE}, {qmcvINHERIT, qmcvXX_SMALL, qmcvX_SMALL, qmcvSMALL, qmcvMEDIUM, qmcvLARGE, qmcvX_LARGE,
                        qmcvXX_LARGE, qmcvSMALLER, qmcvLARGER, qmcvLENGTH, qmcvPERCENT});
    S({qmcpFONT_STYLE}, {qmcvINHERIT, qmcvNORMAL, qmcvITALIC, qmcvOBLIQUE});
    S({qmcpFONT_VARIANT}, {qmcvINHERIT, qmcvNORMAL, qmcvSMALL_CAPS});
    // The numeric weights are nine separate value ids, not qmcvFLOAT, so a weight such as 450 has
    // no entry.
    S({qmcpFONT_WEIGHT}, {qmcvINHERIT, qmcvNORMAL, qmcvBOLD, qmcvBOLDER, qmcvLIGHTER, qmcv100, qmcv200, qmcv300,
                          qmcv400, qmcv500, qmcv600, qmcv700, qmcv800, qmcv900});
    S({qmcpHEIGHT, qmcpLEFT, qmcpRIGHT, qmcpTOP}, Sized);
    S({qmcpLETTER_SPACING, qmcpWORD_SPACING}, {qmcvINHERIT, qmcvNORMAL, qmcvLENGTH});
    S({qmcpLINE_HEIGHT}, {qmcvINHERIT, qmcvNORMAL, qmcvFLOAT, qmcvLENGTH, qmcvPERCENT});
    M(qmcpLIST_STYLE, {qmcpLIST_STYLE_TYPE, qmcpLIST_STYLE_POSITION, qmcpLIST_STYLE_IMAGE});
    S({qmcpLIST_STYLE_IMAGE}, {qmcvINHERIT, qmcvNONE, qmcvURL});
    S({qmcpLIST_STYLE_POSITION}, {qmcvINHERIT, qmcvINSIDE, qmcvOUTSIDE});
    S({qmcpLIST_STYLE_TYPE}, {qmcvINHERIT, qmcvNONE, qmcvCIRCLE, qmcvDISC, qmcvSQUARE, qmcvARMENIAN, qmcvDECIMAL,
                              qmcvDECIMAL_LEADING_ZERO, qmcvGEORGIAN, qmcvLOWER_ALPHA, qmcvLOWER_GREEK,
                              qmcvLOWER_LATIN, qmcvLOWER_ROMAN, qmcvUPPER_ALPHA, qmcvUPPER_LATIN, qmcvUPPER_ROMAN});
    // Top, right, bottom, left is the order in which CSS assigns four values, so the order of the
    // parts carries meaning; index 1 is the right side. Padding follows the same order.
    M(qmcpMARGIN, {qmcpMARGIN_TOP, qmcpMARGIN_RIGHT, qmcpMARGIN_BOTTOM, qmcpMARGIN_LEFT});
    M(qmcpPADDING, {qmcpPADDING_TOP, qmcpPADDING_RIGHT, qmcpPADDING_BOTTOM, qmcpPADDING_LEFT});
    S({qmcpMARGIN_BOTTOM, qmcpMARGIN_LEFT, qmcpMARGIN_RIGHT, qmcpMARGIN_TOP, qmcpWIDTH}, Sized);
    S({qmcpMAX_HEIGHT, qmcpMAX_WIDTH, qmcpMIN_HEIGHT, qmcpMIN_WIDTH}, {qmcvINHERIT, qmcvNONE, qmcvLENGTH, qmcvPERCENT});
    M(qmcpOUTLINE, {qmcpOUTLINE_COLOR, qmcpOUTLINE_STYLE, qmcpOUTLINE_WIDTH});
    S({qmcpOUTLINE_COLOR}, {qmcvINHERIT, qmcvINVERT, qmcvCOLOR});
    // The border styles without hidden, which CSS does not allow for outlines.
    S({qmcpOUTLINE_STYLE}, {qmcvINHERIT, qmcvNONE, qmcvDOTTED, qmcvDASHED, qmcvSOLID, qmcvDOUBLE, qmcvGROOVE,
                            qmcvRIDGE, qmcvINSET, qmcvOUTSET});
    S({qmcpOVERFLOW}, {qmcvINHERIT, qmcvVISIBLE, qmcvHIDDEN, qmcvSCROLL, qmcvAUTO});
    S({qmcpPADDING_BOTTOM, qmcpPADDING_LEFT, qmcpPADDING_RIGHT, qmcpPADDING_TOP, qmcpTEXT_INDENT},
      {qmcvINHERIT, qmcvLENGTH, qmcvPERCENT});
    S({qmcpPAGE_BREAK_AFTER, qmcpPAGE_BREAK_BEFORE}, {qmcvINHERIT, qmcvAUTO, qmcvALWAYS, qmcvAVOID, qmcvLEFT, qmcvRIGHT});
    S({qmcpPAGE_BREAK_INSIDE}, {qmcvINHERIT, qmcvAUTO, qmcvAVOID});
    S({qmcpPOSITION}, {qmcvINHERIT, qmcvABSOLUTE, qmcvFIXED, qmcvRELATIVE, qmcvSTATIC, qmcvINITIAL});
    C(qmcpQUOTES, {qmcvINHERIT, qmcvNONE, qmcvSTRING});
    S({qmcpTABLE_LAYOUT}, {qmcvINHERIT, qmcvAUTO, qmcvFIXED});
    S({qmcpTEXT_ALIGN}, {qmcvINHERIT, qmcvLEFT, qmcvRIGHT, qmcvCENTER, qmcvJUSTIFY});
    S({qmcpTEXT_DECORATION}, {qmcvINHERIT, qmcvNONE, qmcvUNDERLINE, qmcvOVERLINE, qmcvLINE_THROUGH, qmcvBLINK});
    S({qmcpTEXT_TRANSFORM}, {qmcvINHERIT, qmcvNONE, qmcvCAPITALIZE, qmcvUPPERCASE, qmcvLOWERCASE});
    S({qmcpVERTICAL_ALIGN}, {qmcvINHERIT, qmcvLENGTH, qmcvPERCENT, qmcvBASELINE, qmcvSUB, qmcvSUPER, qmcvTOP,
                             qmcvTEXT_TOP, qmcvMIDDLE, qmcvBOTTOM, qmcvTEXT_BOTTOM});
    S({qmcpVISIBILITY}, {qmcvINHERIT, qmcvVISIBLE, qmcvHIDDEN, qmcvCOLLAPSE});
    S({qmcpWHITE_SPACE}, {qmcvINHERIT, qmcvNORMAL, qmcvNOWRAP, qmcvPRE, qmcvPRE_LINE, qmcvPRE_WRAP});
    S({qmcpZ_INDEX}, {qmcvINHERIT, qmcvFLOAT});
    S({qmcpROTATION}, {qmcvINHERIT, qmcvFLOAT, qmcvSTRING});
    // In CSS each of these system font keywords stands for a whole font shorthand, so they have an
    // id of their own apart from qmcpFONT.
    S({qmcp_XDATA_FONT}, {qmcvCAPTION, qmcvICON, qmcvMENU, qmcvMESSAGE_BOX, qmcvSMALL_CAPTION, qmcvSTATUS_BAR});
    // When left out, these names still resolve through Find, but ValType gives qmcptUNUSED and
    // WantThis refuses every value.
    if (AIncludeMso) {
      // "inside" and "outside" are VML's positions toward the binding edge.
      S({qmcpMSO_POSITION_HORIZONTAL}, {qmcvABSOLUTE, qmcvLEFT, qmcvCENTER, qmcvRIGHT, qmcvINSIDE, qmcvOUTSIDE});
      S({qmcpMSO_POSITION_HORIZONTAL_RELATIVE}, {qmcvMargin, qmcvPage, qmcvTEXT, qmcvChar, qmcvLeftMarginArea,
                                                 qmcvRightMarginArea, qmcvInnerMarginArea, qmcvOuterMarginArea});
      S({qmcpMSO_POSITION_VERTICAL}, {qmcvABSOLUTE, qmcvTOP, qmcvCENTER, qmcvBOTTOM, qmcvINSIDE, qmcvOUTSIDE});
      S({qmcpMSO_POSITION_VERTICAL_RELATIVE}, {qmcvMargin, qmcvPage, qmcvTEXT, qmcvLine, qmcvTopMarginArea,
                                               qmcvBottomMarginArea});
      // Plain numbers, so WantThis refuses qmcvPERCENT for them despite the property names.
      S({qmcpMSO_LEFT_PERCENT, qmcpMSO_TOP_PERCENT, qmcpMSO_WIDTH_PERCENT, qmcpMSO_HEIGHT_PERCENT}, {qmcvFLOAT});
      S({qmcpMSO_WIDTH_RELATIVE}, {qmcvMargin, qmcvPage, qmcvLeftMarginArea, qmcvRightMarginArea,
                                   qmcvInnerMarginArea, qmcvOuterMarginArea});
      S({qmcpMSO_HEIGHT_RELATIVE}, {qmcvMargin, qmcvPage, qmcvTopMarginArea, qmcvBottomMarginArea,
                                    qmcvInnerMarginArea, qmcvOuterMarginArea});
      S({qmcpMSO_WRAP_STYLE}, {qmcvNONE, qmcvSQUARE});
      S({qmcpV_TEXT_ANCHOR}, {qmcvTOP, qmcvMIDDLE, qmcvBOTTOM, qmcvTopCenter, qmcvMiddleCenter, qmcvBottomCenter,
                              qmcvTopBaseline, qmcvBottomBaseline, qmcvTopCenterBaseline, qmcvBottomCenterBaseline});
    }
  });
}

// A program that wants the registry without the mso rows must call InitCSS(false) before the first
// call here; after that the call costs only the check of the once flag.
const TQmCSSPropNames& G_CSSPropNames() {
  InitCSS(true);
  return GRegistry;
}

}  // namespace qmv
