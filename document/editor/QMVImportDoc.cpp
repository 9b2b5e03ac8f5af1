/*
 * Fallback loads of the importer base: a form that a derived importer doesn't override ends in
 * QMVAbstractError.
 */
#include "document/editor/QMVImportDoc.h"

#include "document/paragraphs/QMVLogParaItem.h"

namespace qmv {

void TQMVImportDoc::LoadFromFile(const UString&) { QMVAbstractError(); }
void TQMVImportDoc::LoadFromFile(const UString&, TQMVLogParas&) { QMVAbstractError(); }
// Nothing is read, so the stream keeps its position.
void TQMVImportDoc::LoadFromStream(TStream&, bool) { QMVAbstractError(); }
void TQMVImportDoc::LoadFromStream(TStream&, TQMVLogParas&, bool) { QMVAbstractError(); }

}  // namespace qmv
