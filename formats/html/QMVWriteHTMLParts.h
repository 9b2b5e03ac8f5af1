#pragma once
// What the parts of the HTML writer share (QMVWriteHTML*.cpp only).
#include <cstdint>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVGraphicObj;
class TQMVLogDocEditor;
class TQMVLogPara;

namespace htmlw {

// Fixed-point text with ADecimals decimals, "." whatever the locale.
UString Fixed(double V, int ADecimals);
// The shortest text that reads back as V.
UString Shortest(double V);
// A colour's six hexadecimal digits.
UString Hex6(uint32_t AColor, bool AUpper);
// The heading level (1 to 6) of a paragraph whose own outline level or its
// style's is 0 to 5; 0 for body text.
int HeadingLevel(const TQMVLogPara& APara);
// The document of a floating object's text box (shapes and the kinds after
// them), or null.
const TQMVLogDocEditor* TextBoxDoc(const TQMVGraphicObj& AObj);

}  // namespace htmlw
}  // namespace qmv
