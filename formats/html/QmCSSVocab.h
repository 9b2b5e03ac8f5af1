/*
 * Two macro lists pair the id of each property and value with its name, and the enumerations are
 * expanded from them, so an id and its text sit in one row. The counts beside the enumerations are
 * written by hand and size the name tables and the descriptor array. InitCSS fills the registry,
 * and G_CSSPropNames hands it out for reading. A caller goes from text to an id with Find or
 * FindValue, then takes the property id to ValType, WantThis or the shorthand calls to learn what
 * the property accepts.
 */
#pragma once
// The fixed CSS vocabulary: property ids, value keywords and value kinds,
// units, property types and pseudo-classes, their name tables, and the
// value descriptors that say which kinds of value each property accepts or,
// for a shorthand, which properties it is made of.
//
// Ids are the ordinals of the enumerations, so the order of every list is
// binding: the parser, the readers and the writer pass ids around and index
// the name tables with them. The registry is built on first use and only
// read afterwards.

#include <cstdint>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

// clang-format off
#define QMV_CSS_PROPS(X) \
X(qmcpUNDEFINED, "Undefined") \
X(qmcpBACKGROUND, "background") \
X(qmcpBACKGROUND_ATTACHMENT, "background-attachment") \
X(qmcpBACKGROUND_COLOR, "background-color") \
X(qmcpBACKGROUND_IMAGE, "background-image") \
X(qmcpBACKGROUND_POSITION, "background-position") \
X(qmcpBACKGROUND_REPEAT, "background-repeat") \
X(qmcpBORDER, "border") \
X(qmcpBORDER_ALL_COLOR_1, "[border-ALL-color_1]") \
X(qmcpBORDER_ALL_COLOR_2, "[border-ALL-color_2]") \
X(qmcpBORDER_ALL_COLOR_3, "[border-ALL-color_3]") \
X(qmcpBORDER_ALL_COLOR_4, "[border-ALL-color_4]") \
X(qmcpBORDER_ALL_STYLE_1, "[border-ALL-style_1]") \
X(qmcpBORDER_ALL_STYLE_2, "[border-ALL-style_2]") \
X(qmcpBORDER_ALL_STYLE_3, "[border-ALL-style_3]") \
X(qmcpBORDER_ALL_STYLE_4, "[border-ALL-style_4]") \
X(qmcpBORDER_ALL_WIDTH_1, "[border-ALL-width_1]") \
X(qmcpBORDER_ALL_WIDTH_2, "[border-ALL-width_2]") \
X(qmcpBORDER_ALL_WIDTH_3, "[border-ALL-width_3]") \
X(qmcpBORDER_ALL_WIDTH_4, "[border-ALL-width_4]") \
X(qmcpBORDER_BOTTOM, "border-bottom") \
X(qmcpBORDER_BOTTOM_COLOR, "border-bottom-color") \
X(qmcpBORDER_BOTTOM_STYLE, "border-bottom-style") \
X(qmcpBORDER_BOTTOM_WIDTH, "border-bottom-width") \
X(qmcpBORDER_COLOR, "border-color") \
X(qmcpBORDER_COLLAPSE, "border-collapse") \
X(qmcpBORDER_LEFT, "border-left") \
X(qmcpBORDER_LEFT_COLOR, "border-left-color") \
X(qmcpBORDER_LEFT_STYLE, "border-left-style") \
X(qmcpBORDER_LEFT_WIDTH, "border-left-width") \
X(qmcpBORDER_RIGHT, "border-right") \
X(qmcpBORDER_RIGHT_COLOR, "border-right-color") \
X(qmcpBORDER_RIGHT_STYLE, "border-right-style") \
X(qmcpBORDER_RIGHT_WIDTH, "border-right-width") \
X(qmcpBORDER_SPACING, "border-spacing") \
X(qmcpBORDER_STYLE, "border-style") \
X(qmcpBORDER_TOP, "border-top") \
X(qmcpBORDER_TOP_COLOR, "border-top-color") \
X(qmcpBORDER_TOP_STYLE, "border-top-style") \
X(qmcpBORDER_TOP_WIDTH, "border-top-width") \
X(qmcpBORDER_WIDTH, "border-width") \
X(qmcpBOTTOM, "bottom") \
X(qmcpCAPTION_SIDE, "caption-side") \
X(qmcpCLEAR, "clear") \
X(qmcpCLIP, "clip") \
X(qmcpCOLOR, "color") \
X(qmcpCOLUMN_COUNT, "column-count") \
X(qmcpCOLUMN_GAP, "column-gap") \
X(qmcpCONTENT, "content") \
X(qmcpCOUNTER_INCREMENT, "counter-increment") \
X(qmcpCOUNTER_RESET, "counter-reset") \
X(qmcpCURSOR, "cursor") \
X(qmcpDIRECTION, "direction") \
X(qmcpDISPLAY, "display") \
X(qmcpEMPTY_CELLS, "empty-cells") \
X(qmcpFLOAT, "float") \
X(qmcpFONT, "font") \
X(qmcpFONT_FAMILY, "font-family") \
X(qmcpFONT_SIZE, "font-size") \
X(qmcpFONT_STYLE, "font-style") \
X(qmcpFONT_VARIANT, "font-variant") \
X(qmcpFONT_WEIGHT, "font-weight") \
X(qmcpHEIGHT, "height") \
X(qmcpLEFT, "left") \
X(qmcpLETTER_SPACING, "letter-spacing") \
X(qmcpLINE_HEIGHT, "line-height") \
X(qmcpLIST_STYLE, "list-style") \
X(qmcpLIST_STYLE_IMAGE, "list-style-image") \
X(qmcpLIST_STYLE_POSITION, "list-style-position") \
X(qmcpLIST_STYLE_TYPE, "list-style-type") \
X(qmcpMARGIN, "margin") \
X(qmcpMARGIN_BOTTOM, "margin-bottom") \
X(qmcpMARGIN_LEFT, "margin-left") \
X(qmcpMARGIN_RIGHT, "margin-right") \
X(qmcpMARGIN_TOP, "margin-top") \
X(qmcpMAX_HEIGHT, "max-height") \
X(qmcpMAX_WIDTH, "max-width") \
X(qmcpMIN_HEIGHT, "min-height") \
X(qmcpMIN_WIDTH, "min-width") \
X(qmcpORPHANS, "orphans") \
X(qmcpOUTLINE, "outline") \
X(qmcpOUTLINE_COLOR, "outline-color") \
X(qmcpOUTLINE_STYLE, "outline-style") \
X(qmcpOUTLINE_WIDTH, "outline-width") \
X(qmcpOVERFLOW, "overflow") \
X(qmcpPADDING, "padding") \
X(qmcpPADDING_BOTTOM, "padding-bottom") \
X(qmcpPADDING_LEFT, "padding-left") \
X(qmcpPADDING_RIGHT, "padding-right") \
X(qmcpPADDING_TOP, "padding-top") \
X(qmcpPAGE_BREAK_AFTER, "page-break-after") \
X(qmcpPAGE_BREAK_BEFORE, "page-break-before") \
X(qmcpPAGE_BREAK_INSIDE, "page-break-inside") \
X(qmcpPOSITION, "position") \
X(qmcpQUOTES, "quotes") \
X(qmcpRIGHT, "right") \
X(qmcpTABLE_LAYOUT, "table-layout") \
X(qmcpTEXT_ALIGN, "text-align") \
X(qmcpTEXT_DECORATION, "text-decoration") \
X(qmcpTEXT_INDENT, "text-indent") \
X(qmcpTEXT_SHADOW, "text-shadow") \
X(qmcpTEXT_TRANSFORM, "text-transform") \
X(qmcpTOP, "top") \
X(qmcpUNICODE_BIDI, "unicode-bidi") \
X(qmcpVERTICAL_ALIGN, "vertical-align") \
X(qmcpVISIBILITY, "visibility") \
X(qmcpWHITE_SPACE, "white-space") \
X(qmcpWIDOWS, "widows") \
X(qmcpWIDTH, "width") \
X(qmcpWORD_SPACING, "word-spacing") \
X(qmcpZ_INDEX, "z-index") \
X(qmcpROTATION, "rotation") \
X(qmcp_XDATA_FONT, "_xdata_font") \
X(qmcp_XDATA_BKGPOS_A, "_xdata_bkgpos_a") \
X(qmcp_XDATA_BKGPOS_B, "_xdata_bkgpos_b") \
X(qmcpMSO_POSITION_HORIZONTAL, "mso-position-horizontal") \
X(qmcpMSO_POSITION_HORIZONTAL_RELATIVE, "mso-position-horizontal-relative") \
X(qmcpMSO_POSITION_VERTICAL, "mso-position-vertical") \
X(qmcpMSO_POSITION_VERTICAL_RELATIVE, "mso-position-vertical-relative") \
X(qmcpMSO_LEFT_PERCENT, "mso-left-percent") \
X(qmcpMSO_TOP_PERCENT, "mso-top-percent") \
X(qmcpMSO_WIDTH_PERCENT, "mso-width-percent") \
X(qmcpMSO_HEIGHT_PERCENT, "mso-height-percent") \
X(qmcpMSO_WIDTH_RELATIVE, "mso-width-relative") \
X(qmcpMSO_HEIGHT_RELATIVE, "mso-height-relative") \
X(qmcpMSO_WRAP_STYLE, "mso-wrap-style") \
X(qmcpV_TEXT_ANCHOR, "v-text-anchor") \
X(qmcpMOZ_COLUMN_COUNT, "-moz-column-count") \
X(qmcpMOZ_COLUMN_GAP, "-moz-column-gap") \
X(qmcpWEBKIT_COLUMN_COUNT, "-webkit-column-count") \
X(qmcpWEBKIT_COLUMN_GAP, "-webkit-column-gap") \
X(qmcpNONE, "none") \

// Every row ends in a backslash, the last one too, so the blank line after the list is what ends
// the macro; a line of code put directly below the last row would become part of it. Several
// names, such as "color", "margin", "left" and "none", also stand in the property list with other
// ordinals, so a property id and a value id must never be exchanged, although both are plain
// bytes.
#define QMV_CSS_VALUES(X) \
X(qmcvINHERIT, "inherit") \
X(qmcv100, "100") \
X(qmcv200, "200") \
X(qmcv300, "300") \
X(qmcv400, "400") \
X(qmcv500, "500") \
X(qmcv600, "600") \
X(qmcv700, "700") \
X(qmcv800, "800") \
X(qmcv900, "900") \
X(qmcvABSOLUTE, "absolute") \
X(qmcvALWAYS, "always") \
X(qmcvARMENIAN, "armenian") \
X(qmcvAUTO, "auto") \
X(qmcvAVOID, "avoid") \
X(qmcvBASELINE, "baseline") \
X(qmcvBLINK, "blink") \
X(qmcvBLOCK, "block") \
X(qmcvBOLD, "bold") \
X(qmcvBOLDER, "bolder") \
X(qmcvBOTH, "both") \
X(qmcvBOTTOM, "bottom") \
X(qmcvCAPITALIZE, "capitalize") \
X(qmcvCAPTION, "caption") \
X(qmcvCENTER, "center") \
X(qmcvCIRCLE, "circle") \
X(qmcvCOLLAPSE, "collapse") \
X(qmcvCROSSHAIR, "crosshair") \
X(qmcvDASHED, "dashed") \
X(qmcvDECIMAL, "decimal") \
X(qmcvDECIMAL_LEADING_ZERO, "decimal-leading-zero") \
X(qmcvDEFAULT, "default") \
X(qmcvDISC, "disc") \
X(qmcvDOTTED, "dotted") \
X(qmcvDOUBLE, "double") \
X(qmcvE_RESIZE, "e-resize") \
X(qmcvFIXED, "fixed") \
X(qmcvGEORGIAN, "georgian") \
X(qmcvGROOVE, "groove") \
X(qmcvHELP, "help") \
X(qmcvHIDDEN, "hidden") \
X(qmcvHIDE, "hide") \
X(qmcvICON, "icon") \
X(qmcvINLINE, "inline") \
X(qmcvINLINE_BLOCK, "inline-block") \
X(qmcvINLINE_TABLE, "inline-table") \
X(qmcvINSET, "inset") \
X(qmcvINSIDE, "inside") \
X(qmcvINVERT, "invert") \
X(qmcvITALIC, "italic") \
X(qmcvJUSTIFY, "justify") \
X(qmcvLARGE, "large") \
X(qmcvLARGER, "larger") \
X(qmcvLEFT, "left") \
X(qmcvLIGHTER, "lighter") \
X(qmcvLINE_THROUGH, "line-through") \
X(qmcvLIST_ITEM, "list-item") \
X(qmcvLOWERCASE, "lowercase") \
X(qmcvLOWER_ALPHA, "lower-alpha") \
X(qmcvLOWER_GREEK, "lower-greek") \
X(qmcvLOWER_LATIN, "lower-latin") \
X(qmcvLOWER_ROMAN, "lower-roman") \
X(qmcvLTR, "ltr") \
X(qmcvMEDIUM, "medium") \
X(qmcvMENU, "menu") \
X(qmcvMESSAGE_BOX, "message-box") \
X(qmcvMIDDLE, "middle") \
X(qmcvMOVE, "move") \
X(qmcvNE_RESIZE, "ne-resize") \
X(qmcvNONE, "none") \
X(qmcvNO_REPEAT, "no-repeat") \
X(qmcvNORMAL, "normal") \
X(qmcvNOWRAP, "nowrap") \
X(qmcvN_RESIZE, "n-resize") \
X(qmcvNW_RESIZE, "nw-resize") \
X(qmcvOBLIQUE, "oblique") \
X(qmcvOUTSET, "outset") \
X(qmcvOUTSIDE, "outside") \
X(qmcvOVERLINE, "overline") \
X(qmcvPOINTER, "pointer") \
X(qmcvPRE, "pre") \
X(qmcvPRE_LINE, "pre-line") \
X(qmcvPRE_WRAP, "pre-wrap") \
X(qmcvPROGRESS, "progress") \
X(qmcvRELATIVE, "relative") \
X(qmcvREPEAT, "repeat") \
X(qmcvREPEAT_X, "repeat-x") \
X(qmcvREPEAT_Y, "repeat-y") \
X(qmcvRIDGE, "ridge") \
X(qmcvRIGHT, "right") \
X(qmcvRTL, "rtl") \
X(qmcvRUN_IN, "run-in") \
X(qmcvSCROLL, "scroll") \
X(qmcvSEPARATE, "separate") \
X(qmcvSE_RESIZE, "se-resize") \
X(qmcvSHOW, "show") \
X(qmcvSMALL, "small") \
X(qmcvSMALL_CAPS, "small-caps") \
X(qmcvSMALL_CAPTION, "small-caption") \
X(qmcvSMALLER, "smaller") \
X(qmcvSOLID, "solid") \
X(qmcvSQUARE, "square") \
X(qmcvS_RESIZE, "s-resize") \
X(qmcvSTATIC, "static") \
X(qmcvSTATUS_BAR, "status-bar") \
X(qmcvSUB, "sub") \
X(qmcvSUPER, "super") \
X(qmcvSW_RESIZE, "sw-resize") \
X(qmcvTABLE, "table") \
X(qmcvTABLE_CAPTION, "table-caption") \
X(qmcvTABLE_CELL, "table-cell") \
X(qmcvTABLE_COLUMN, "table-column") \
X(qmcvTABLE_COLUMN_GROUP, "table-column-group") \
X(qmcvTABLE_FOOTER_GROUP, "table-footer-group") \
X(qmcvTABLE_HEADER_GROUP, "table-header-group") \
X(qmcvTABLE_ROW, "table-row") \
X(qmcvTABLE_ROW_GROUP, "table-row-group") \
X(qmcvTEXT, "text") \
X(qmcvTEXT_BOTTOM, "text-bottom") \
X(qmcvTEXT_TOP, "text-top") \
X(qmcvTHICK, "thick") \
X(qmcvTHIN, "thin") \
X(qmcvTOP, "top") \
X(qmcvUNDERLINE, "underline") \
X(qmcvUPPER_ALPHA, "upper-alpha") \
X(qmcvUPPERCASE, "uppercase") \
X(qmcvUPPER_LATIN, "upper-latin") \
X(qmcvUPPER_ROMAN, "upper-roman") \
X(qmcvWAIT, "wait") \
X(qmcvVISIBLE, "visible") \
X(qmcvW_RESIZE, "w-resize") \
X(qmcvX_LARGE, "x-large") \
X(qmcvX_SMALL, "x-small") \
X(qmcvXX_LARGE, "xx-large") \
X(qmcvXX_SMALL, "xx-small") \
X(qmcvCOLOR, "color") \
X(qmcvMargin, "margin") \
X(qmcvPage, "page") \
X(qmcvChar, "char") \
X(qmcvLine, "line") \
X(qmcvLeftMarginArea, "left-margin-area") \
X(qmcvTopMarginArea, "top-margin-area") \
X(qmcvRightMarginArea, "right-margin-area") \
X(qmcvBottomMarginArea, "bottom-margin-area") \
X(qmcvInnerMarginArea, "inner-margin-area") \
X(qmcvOuterMarginArea, "outer-margin-area") \
X(qmcvTopCenter, "top-center") \
X(qmcvMiddleCenter, "middle-center") \
X(qmcvBottomCenter, "bottom-center") \
X(qmcvTopBaseline, "top-baseline") \
X(qmcvBottomBaseline, "bottom-baseline") \
X(qmcvTopCenterBaseline, "top-center-baseline") \
X(qmcvBottomCenterBaseline, "bottom-center-baseline") \
X(qmcvINITIAL, "initial") \
X(qmcvVARSTART, "varstart") \
X(qmcvZERO, "zero") \
X(qmcvLENGTH, "length") \
X(qmcvPERCENT, "percent") \
X(qmcvINTEGER, "integer") \
X(qmcvFLOAT, "float") \
X(qmcvSHAPE, "shape") \
X(qmcvSTRINGLIST, "stringlist") \
X(qmcvURL, "url") \
X(qmcvURLLIST, "urllist") \
X(qmcvSTRING, "string") \
X(qmcvBROWSER, "browser") \
X(qmcvDEFAULTVAL, "defaultva") \

// clang-format on

enum TQmCSSProp : uint8_t {
// This expansion keeps the id and drops the name. X is undefined again right after the
// enumeration, because the value list below needs its own definition of it.
#define X(id, name) id,
  // The first row gets ordinal 0, so a zeroed property id reads as qmcpUNDEFINED, which is also
  // the answer of Find for an unknown name. The last row, qmcpNONE, is an ordinary entry with the
  // name "none", so finding that name gives 131 and not the undefined id.
  QMV_CSS_PROPS(X)
#undef X
};
// Must equal the number of rows in QMV_CSS_PROPS: ids run from 0 to 131. With a row added and this
// number left alone, the new last id would be 132 and would index one element past the end of
// FDesc and of the name table.
inline constexpr int QmCSSPropCount = 132;

// Keywords and value kinds share this one enumeration, so a descriptor can list both in the same
// byte array. For example, qmcvBOLD is a word a style sheet can contain, while qmcvLENGTH stands
// for a whole class of values.
enum TQmCSSValue : uint8_t {
#define X(id, name) id,
  // The numeric font weights follow qmcvINHERIT directly, which makes their ordinal the weight
  // divided by 100: qmcv400 is 4 and qmcv700 is 7. A row inserted before them would break that
  // relation and would shift every later id.
  QMV_CSS_VALUES(X)
#undef X
};
// Must equal the number of rows in QMV_CSS_VALUES, the last being qmcvDEFAULTVAL with 166. Ids
// have to stay below 256, since the enumeration and the descriptor items are bytes. FindValue
// returns an int because its -1 has no place in that range: cast to a byte it would be 255, far
// past the end of the name table, so test the result before converting it.
inline constexpr int QmCSSValueCount = 167;

// One enumeration covers the units of a number and the notations of a colour, so a single unit
// field can describe either sort of value. Code that converts lengths has to leave out the colour
// entries at the end.
enum TQmCSSUnit : uint8_t {
  // qmcuNone_ is 0, so a zeroed unit means a value without one. qmcuPercent comes before the
  // lengths but has no size of its own; it needs a reference value before it can be used as a
  // length.
  qmcuNone_, qmcuPercent, qmcuIN, qmcuCM, qmcuMM, qmcuEM, qmcuEX, qmcuPT, qmcuPica, qmcuPX,
  qmcuColorName, qmcuRGB, qmcuRGBPercent, qmcuHex
};

// qmcptUNKNOWN is the zero value, but a property without a descriptor reports qmcptUNUSED, which
// is 4. A descriptor cleared to zero bytes would therefore not look like an unregistered one.
enum TQmCSSPropType : uint8_t { qmcptUNKNOWN, qmcptSIMPLE, qmcptMULTI, qmcptCOMPLEX, qmcptUNUSED };

enum TQmCSSValType : uint8_t { acvtInteger, acvtFloat, acvtBoolean, acvtString, acvtStrings };

// The entries are not in alphabetical order throughout: acptOnlyOfType precedes acptOnlyChild, and
// the last four start over with acptFirstLetter. A search by name can't rely on sorting.
enum TQmCSSPseudoType : uint8_t {
  acptNone, acptActive, acptChecked, acptDisabled, acptEmpty, acptEnabled, acptFirstChild, acptFirstOfType,
  acptFocus, acptHover, acptInRange, acptInvalid, acptLang, acptLastChild, acptLastOfType, acptLink,
  acptNthChild, acptNthLastChild, acptNthLastOfType, acptNthOfType, acptOnlyOfType, acptOnlyChild,
  acptOptional, acptOutOfRange, acptReadOnly, acptRequired, acptRoot, acptTarget, acptValid, acptVisited,
  acptFirstLetter, acptFirstLine, acptBefore, acptAfter
};
// Counts acptNone as well, so the ordinals run from 0 to acptAfter with 33. Change it together
// with the enumeration and the name table.
inline constexpr int QmCSSPseudoTypeCount = 34;

// Indexed by TQmCSSProp. The list is not fully sorted, "border-color" standing before
// "border-collapse", so a binary search over this table would miss entries. The macro rows hold
// narrow literals while this table holds UTF-16 pointers, so an expansion that fills it from the
// list has to add the u prefix.
extern const char16_t* const CSSPropertyNames[QmCSSPropCount];
// Indexed by TQmCSSValue. The names of the kinds sit among the keywords, so FindValue gives 156
// for "length" just as it gives 18 for "bold"; a caller that accepts only keywords has to tell the
// two apart itself.
extern const char16_t* const CSSValueNames[QmCSSValueCount];
// Indexed by TQmCSSPseudoType, with an entry at index 0 for acptNone, so a real pseudo-class
// starts at index 1.
extern const char16_t* const QmCSSPseudoTypeNames[QmCSSPseudoTypeCount];

// The name of a property; needs no initialisation.
UString CSSGetPropName(TQmCSSProp AProp);

// The registry of property names with their value descriptors.
class TQmCSSPropNames {
 public:
  // The id whose name equals AName ignoring ASCII case; qmcpUNDEFINED when none.
  TQmCSSProp Find(UStringView AName) const;
  // The descriptor's type; qmcptUNUSED for a property without one.
  TQmCSSPropType ValType(TQmCSSProp AProp) const;
  // The number of parts of a shorthand, 1 for every other property.
  int ValCount(TQmCSSProp AProp) const;
  // Part AIndex (0-based, below ValCount) of a shorthand.
  TQmCSSProp MultiValType(TQmCSSProp AProp, int AIndex) const;
  // True when AValue is one of the descriptor's items, or is qmcvZERO and
  // the items hold qmcvLENGTH or qmcvPERCENT.
  bool WantThis(TQmCSSProp AProp, TQmCSSValue AValue) const;
  // The value keyword or kind called AName (any ASCII case), -1 when none.
  int FindValue(UStringView AName) const;

  // Attaches a descriptor; raises "CSS Prop %d allready has values" for a
  // property that has one (a fault in the table, never in a document).
  void Register(TQmCSSProp AProp, TQmCSSPropType AType, std::vector<uint8_t> AItems);

 private:
  // What one property accepts. The defaults describe a property that was not registered: no items
  // and the type qmcptUNUSED, which is how ValType can answer for it without a special case.
  struct TDescriptor {
    // Tells a registered property from an untouched one even when its item list is empty; Register
    // needs that to refuse a second descriptor.
    bool Set = false;
    TQmCSSPropType PropType = qmcptUNUSED;
    // The bytes have no tag of their own, so their meaning depends on PropType. In a shorthand 21,
    // 22 and 23 are the colour, style and width of the bottom border; in a list of values the same
    // bytes are "bottom", "capitalize" and "caption".
    std::vector<uint8_t> Items;  // values, or part ids of a shorthand
  };
  // One slot for each property, indexed by its id with no search. The array is held by value, so
  // the registry is a large object and is passed by reference.
  TDescriptor FDesc[QmCSSPropCount];
};

// Builds the registry once; a later call returns at once whatever its
// argument. IncludeMso adds the rows of the VML style properties.
void InitCSS(bool AIncludeMso);
// The registry (InitCSS(true) on first use).
const TQmCSSPropNames& G_CSSPropNames();

}  // namespace qmv
