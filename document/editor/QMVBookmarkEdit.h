#pragma once
// Deleting a bookmark from the document, markers and all: the bookmark form
// and the edit scripts share it.
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;

// Every bookmark named AName (without regard to case) goes, its marker runs
// with it; one without markers goes from the table alone. False, that
// bookmark kept whole, when a marker may not be deleted (read-only text under
// protection): a bookmark is never freed while a marker still names it.
bool QMVDeleteBookmarks(TQMVLogDocEditor& ADoc, const UString& AName);

}  // namespace qmv
