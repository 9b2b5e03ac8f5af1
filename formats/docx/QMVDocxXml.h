#pragma once
// Lookups in the small DOMs of the settings, theme and property parts by
// local name, so a part written with other namespace prefixes than "w:" (or
// none) reads the same.
#include <string>

#include "platform/text/QMVString.h"
#include "xml/BndSimpleDOM.h"

namespace qmv {

// The local part of a qualified name ("w:val" -> "val").
UStringView DocxLocalName(UStringView AQName);
// The document element when its local name is ALocal, else nullptr.
const TBndDOMNode* DocxRootElement(TBndSimpleDOM& ADom, UStringView ALocal);
// The first child with that local name, or nullptr (ANode may be nullptr).
const TBndDOMNode* DocxChild(const TBndDOMNode* ANode, UStringView ALocal);
// The value of the first attribute with that local name ("" when absent).
UString DocxAttr(const TBndDOMNode* ANode, UStringView ALocal);
bool DocxHasAttr(const TBndDOMNode* ANode, UStringView ALocal);
// The attribute as a decimal integer; ADefault when absent or not a number.
int32_t DocxAttrInt(const TBndDOMNode* ANode, UStringView ALocal, int32_t ADefault);
// An on/off element: present, and its val (if any) not "0", "false" or "off".
bool DocxIsOn(const TBndDOMNode* ANode);

// Text for XML element content or a double-quoted attribute value: escaped,
// without the control characters XML 1.0 cannot hold, as UTF-8.
std::string DocxEsc(const UString& AText);

// The schema's number formats in the order of TQMVNumberingStyleExType.
extern const char16_t* const kDocxNumFmt[];
extern const int kDocxNumFmtCount;

}  // namespace qmv
