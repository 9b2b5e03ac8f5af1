#pragma once
// The built-in default style sheet: the WordprocessingML styles part that
// every new or reset document of the document component (and later the
// editor engine and the word-processor control) receives.

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;

// The styles part text (23 styles: "No List" once).
const UString& QMVDefaultStylesXml();
// Adds the built-in default styles to ADoc's style sheet.
void QMVLoadDefaultStyles(TQMVLogDocEditor& ADoc);

}  // namespace qmv
