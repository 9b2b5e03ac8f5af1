/*
 * Gathers a document summary: one walk over the paragraphs counts paragraphs, sections and words,
 * then a layout gives the pages and the document's own collections the rest.
 */
#include "component/QMVDocumentInfo.h"

#include "component/QMVFileFormats.h"
#include "component/QMVPageCount.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/text/QMVUnicode.h"

namespace qmv {

TQMVDocumentInfo QMVDocumentInfo(TQMVLogDocEditor& ADoc, TQMVFileType AType) {
  TQMVDocumentInfo info;
  if (const TQMVFileFormat* f = QMVFileFormat(AType)) info.Format = ToUtf8(f->Name);
  info.Sections = 1;
  for (TQMVLogPara* p = ADoc.Paras().First(); p; p = p->Iterator()->NextPara(p)) {
    ++info.Paragraphs;
    // The count starts at 1, so section properties on the last paragraph add none; with them on
    // paragraphs 2 and 5 of 5, the result is 2.
    if (p->SEP() && p != ADoc.Paras().Last()) ++info.Sections;
    bool inWord = false;
    for (char16_t c : p->GetPlainText()) {
      const bool blank = IsWhiteSpace(c);
      // A word counts at its first non-blank character, so "ab  c" adds 2.
      info.Words += !blank && !inWord;
      inWord = !blank;
    }
  }
  info.Pages = QMVPageCount(ADoc);
  ADoc.Revision().Collect();
  info.Styles = ADoc.Styles() ? ADoc.Styles()->Count() : 0;
  info.Bookmarks = ADoc.Bookmarks() ? ADoc.Bookmarks()->Count() : 0;
  info.Revisions = ADoc.Revision().Ranges().Count();
  if (const TQMVDocumentProperties* props = ADoc.DocumentProps()) {
#define WL_PROP(Name) \
  if (!props->Get##Name().empty()) info.Properties.emplace_back(#Name, ToUtf8(props->Get##Name()));
    QMV_DOCPROP_TEXTS(WL_PROP)
#undef WL_PROP
  }
  return info;
}

}  // namespace qmv
