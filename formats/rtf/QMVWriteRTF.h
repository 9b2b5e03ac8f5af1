#pragma once
// The RTF writer: a document editor, or one selection of it, as RTF.

#include "platform/QMVStream.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVLogSelection;

// Writes ADoc (ASelection null) or the content of ASelection to AStream.
void QMVWriteRtfStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogSelection* ASelection);

}  // namespace qmv
