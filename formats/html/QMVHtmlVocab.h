#pragma once
// The fixed HTML vocabulary shared by the HTML tree, the reader, the CSS
// parser and the writer: tag and attribute ids with their names, the colour
// names, the named character references and the encoder that writes them.
//
// Ids are the ordinals of the lists below; the order is binding, since the
// tree, the reader and the CSS parser keep ids, not names. Lookups are
// hashed and built once on first use; afterwards they are only read.

#include <cstdint>
#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv {

// clang-format off
#define QMV_HTML_TAGS(X) \
X(qmtTEXT, "text") \
X(qmtDOCUMENT, "document") \
X(qmtA, "a") \
X(qmtABBR, "abbr") \
X(qmtACRONYM, "acronym") \
X(qmtADDRESS, "address") \
X(qmtAPPLET, "applet") \
X(qmtAREA, "area") \
X(qmtB, "b") \
X(qmtBASE, "base") \
X(qmtBASEFONT, "basefont") \
X(qmtBDO, "bdo") \
X(qmtBIG, "big") \
X(qmtBLOCKQUOTE, "blockquote") \
X(qmtBODY, "body") \
X(qmtBR, "br") \
X(qmtBUTTON, "button") \
X(qmtCAPTION, "caption") \
X(qmtCENTER, "center") \
X(qmtCITE, "cite") \
X(qmtCODE, "code") \
X(qmtCOL, "col") \
X(qmtCOLGROUP, "colgroup") \
X(qmtDD, "dd") \
X(qmtDEL, "del") \
X(qmtDFN, "dfn") \
X(qmtDIR, "dir") \
X(qmtDIV, "div") \
X(qmtDL, "dl") \
X(qmtDT, "dt") \
X(qmtEM, "em") \
X(qmtFIELDSET, "fieldset") \
X(qmtFONT, "font") \
X(qmtFOOTER, "footer") \
X(qmtFORM, "form") \
X(qmtFRAME, "frame") \
X(qmtFRAMESET, "frameset") \
X(qmtH1, "h1") \
X(qmtH2, "h2") \
X(qmtH3, "h3") \
X(qmtH4, "h4") \
X(qmtH5, "h5") \
X(qmtH6, "h6") \
X(qmtHEAD, "head") \
X(qmtHEADER, "header") \
X(qmtHR, "hr") \
X(qmtHTML, "html") \
X(qmtI, "i") \
X(qmtIFRAME, "iframe") \
X(qmtILAYER, "ilayer") \
X(qmtIMG, "img") \
X(qmtINPUT, "input") \
X(qmtINS, "ins") \
X(qmtISINDEX, "isindex") \
X(qmtKBD, "kbd") \
X(qmtLABEL, "label") \
X(qmtLAYER, "layer") \
X(qmtLEGEND, "legend") \
X(qmtLI, "li") \
X(qmtLINK, "link") \
X(qmtMAP, "map") \
X(qmtMARK, "mark") \
X(qmtMENU, "menu") \
X(qmtMETA, "meta") \
X(qmtNOFRAMES, "noframes") \
X(qmtNOLAYER, "nolayer") \
X(qmtNOSCRIPT, "noscript") \
X(qmtOBJECT, "object") \
X(qmtOL, "ol") \
X(qmtOPTGROUP, "optgroup") \
X(qmtOPTION, "option") \
X(qmtP, "p") \
X(qmtPARAM, "param") \
X(qmtPRE, "pre") \
X(qmtQ, "q") \
X(qmtS, "s") \
X(qmtSAMP, "samp") \
X(qmtSCRIPT, "script") \
X(qmtSELECT, "select") \
X(qmtSMALL, "small") \
X(qmtSPAN, "span") \
X(qmtSTRIKE, "strike") \
X(qmtSTRONG, "strong") \
X(qmtSTYLE, "style") \
X(qmtSUB, "sub") \
X(qmtSUP, "sup") \
X(qmtTABLE, "table") \
X(qmtTBODY, "tbody") \
X(qmtTD, "td") \
X(qmtTEXTAREA, "textarea") \
X(qmtTFOOT, "tfoot") \
X(qmtTH, "th") \
X(qmtTHEAD, "thead") \
X(qmtTITLE, "title") \
X(qmtTR, "tr") \
X(qmtTT, "tt") \
X(qmtU, "u") \
X(qmtUL, "ul") \
X(qmtVAR, "var") \
X(qmtDOCTYPE, "doctype") \
X(qmt_DEBUG_, "debug") \
X(qmtUNKNOWN, "unknown") \

#define QMV_HTML_ATTRIBUTES(X) \
X(qmaAbbr, "abbr") \
X(qmaAcceptCharset, "acceptcharset") \
X(qmaAccept, "accept") \
X(qmaAccesskey, "accesskey") \
X(qmaAction, "action") \
X(qmaAlign, "align") \
X(qmaAlt, "alt") \
X(qmaArchive, "archive") \
X(qmaAxis, "axis") \
X(qmaBackground, "background") \
X(qmaBgcolor, "bgcolor") \
X(qmaBorder, "border") \
X(qmaCellpadding, "cellpadding") \
X(qmaChar, "char") \
X(qmaCharoff, "charoff") \
X(qmaCharset, "charset") \
X(qmaChecked, "checked") \
X(qmaCite, "cite") \
X(qmaClass, "class") \
X(qmaClassid, "classid") \
X(qmaClear, "clear") \
X(qmaCode, "code") \
X(qmaCodebase, "codebase") \
X(qmaCodetype, "codetype") \
X(qmaColor, "color") \
X(qmaCols, "cols") \
X(qmaColspan, "colspan") \
X(qmaCompact, "compact") \
X(qmaContent, "content") \
X(qmaCoords, "coords") \
X(qmaData, "data") \
X(qmaDatetime, "datetime") \
X(qmaDeclare, "declare") \
X(qmaDefer, "defer") \
X(qmaDir, "dir") \
X(qmaDisabled, "disabled") \
X(qmaEnctype, "enctype") \
X(qmaFace, "face") \
X(qmaFor, "for") \
X(qmaFrame, "frame") \
X(qmaFrameborder, "frameborder") \
X(qmaHeaders, "headers") \
X(qmaHeight, "height") \
X(qmaHref, "href") \
X(qmaHreflang, "hreflang") \
X(qmaHspace, "hspace") \
X(qmaHttpEquiv, "http-equiv") \
X(qmaId, "id") \
X(qmaIsmap, "ismap") \
X(qmaLabel, "label") \
X(qmaLang, "lang") \
X(qmaLanguage, "language") \
X(qmaLink, "link") \
X(qmaLeftmargin, "leftmargin") \
X(qmaLongdesc, "longdesc") \
X(qmaMarginheight, "marginheight") \
X(qmaMarginwidth, "marginwidth") \
X(qmaMaxlength, "maxlength") \
X(qmaMedia, "media") \
X(qmaMethod, "method") \
X(qmaMultiple, "multiple") \
X(qmaName, "name") \
X(qmaNoHref, "nohref") \
X(qmaNoResize, "noresize") \
X(qmaNoShade, "noshade") \
X(qmaNoWrap, "nowrap") \
X(qmaObject, "object") \
X(qmaOnBlur, "onblur") \
X(qmaOnChange, "onchange") \
X(qmaOnClick, "onclick") \
X(qmaOnDblclick, "ondblclick") \
X(qmaOnFocus, "onfocus") \
X(qmaOnKeydown, "onkeydown") \
X(qmaOnKeypress, "onkeypress") \
X(qmaOnKeyup, "onkeyup") \
X(qmaOnLoad, "onload") \
X(qmaOnMousedown, "onmousedown") \
X(qmaOnMousemove, "onmousemove") \
X(qmaOnMouseout, "onmouseout") \
X(qmaOnMouseover, "onmouseover") \
X(qmaOnMouseup, "onmouseup") \
X(qmaOnReset, "onreset") \
X(qmaOnSelect, "onselect") \
X(qmaOnSubmit, "onsubmit") \
X(qmaOnUnload, "onunload") \
X(qmaProfile, "profile") \
X(qmaPrompt, "prompt") \
X(qmaAdonl, "adonl") \
X(qmaRel, "rel") \
X(qmaRev, "rev") \
X(qmaRows, "rows") \
X(qmaRowspan, "rowspan") \
X(qmaRules, "rules") \
X(qmaScheme, "scheme") \
X(qmaScope, "scope") \
X(qmaScrolling, "scrolling") \
X(qmaSelected, "selected") \
X(qmaShape, "shape") \
X(qmaSize, "size") \
X(qmaSpan, "span") \
X(qmaSrc, "src") \
X(qmaStandby, "standby") \
X(qmaStart, "start") \
X(qmaStyle, "style") \
X(qmaSummary, "summary") \
X(qmaTabindex, "tabindex") \
X(qmaTarget, "target") \
X(qmaText, "text") \
X(qmaTitle, "title") \
X(qmaTopmargin, "topmargin") \
X(qmaType, "type") \
X(qmaUsemap, "usemap") \
X(qmaValign, "valign") \
X(qmaValue, "value") \
X(qmaValuetype, "valuetype") \
X(qmaVersion, "version") \
X(qmaVlink, "vlink") \
X(qmaVspace, "vspace") \
X(qmaWidth, "width") \
X(qmaUnknown, "unknown") \

// clang-format on

enum TQMVHTagId : uint8_t {
#define X(id, name) id,
  QMV_HTML_TAGS(X)
#undef X
};
inline constexpr int QMVHTagCount = 102;
// The id the tree stores for a name outside the vocabulary.
inline constexpr uint8_t QMVHTagNone = 255;

enum TQMVHAttributeId : uint8_t {
#define X(id, name) id,
  QMV_HTML_ATTRIBUTES(X)
#undef X
};
inline constexpr int QMVHAttributeCount = 120;

extern const char16_t* const QMVHTagNames[QMVHTagCount];
extern const char16_t* const QMVHAttributeNames[QMVHAttributeCount];

// The tag id of a name in any letter case, -1 when it is not in the list.
int QMVHtmlTagIndex(UStringView AName);
// The attribute id of a name in any letter case, -1 when it is not in the list.
int QMVHtmlAttributeIndex(UStringView AName);

// The 147 colour keywords of CSS (with their standard values) and
// "graytext", looked up in any letter case: 0xRRGGBB, or ADefault when the
// name is none of them. "#" and "rgb(" notations are not read here.
uint32_t GetHtmlColor(UStringView AName, uint32_t ADefault);
// The colour names in alphabetical order with their values (for tests and
// the writer).
struct TQMVHtmlColorName {
  const char* Name;
  uint32_t Color;
};
extern const TQMVHtmlColorName QMVHtmlColorNames[148];

// One named character reference: its name as written in a document (with
// the ';' where the name has one; the legacy names of HTML are also listed
// without it) and the UTF-16 text it stands for (one to four code units).
struct TQMVHtmlEntity {
  const char* Name;
  uint8_t Count;
  char16_t Units[4];
  bool Html4;  // one of the 252 names of HTML 4, which the encoder writes
};
// The whole list of named references of HTML, sorted by name (byte order).
extern const TQMVHtmlEntity QMVHtmlEntities[];
extern const int QMVHtmlEntityCount;
// The entity whose name is exactly AName ("amp;" or legacy "amp"), or null.
const TQMVHtmlEntity* QMVHtmlFindEntity(std::string_view AName);
// The longest entity name that AText begins with (the HTML rule for a
// reference written without its ';'), or null.
const TQMVHtmlEntity* QMVHtmlMatchEntity(UStringView AText, size_t& ALength);

// AText with every character that has an HTML 4 name written as "&name;"
// (quote, ampersand, less-than, greater-than, Latin-1 from 160, symbols),
// other characters below 256 unchanged, and every other character as a
// decimal reference to its code point ("&#20013;"; a surrogate pair gives
// one reference, a lone surrogate half U+FFFD's).
UString QMVHtmlEntityEncodeStr(UStringView AText);

}  // namespace qmv
