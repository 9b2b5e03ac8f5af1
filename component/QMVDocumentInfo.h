#pragma once
// What a document holds, counted once for every front end that reports it
// ("wordloom info", the bindings).

#include <string>
#include <utility>
#include <vector>

#include "foundation/QMVDefs.h"

namespace qmv {

class TQMVLogDocEditor;

struct TQMVDocumentInfo {
  std::string Format;  // the format table's name, "DOCX"
  int Pages = 0;       // laid out on the raster surface at 96 ppi
  int Sections = 0;
  int Paragraphs = 0;
  long long Words = 0;
  int Styles = 0;
  int Bookmarks = 0;
  int Revisions = 0;
  // The document properties that are set, in the properties' order, with
  // their names ("Title", "Author") and values in UTF-8.
  std::vector<std::pair<std::string, std::string>> Properties;
};

// Counts ADoc, read as AType; lays it out once to count its pages.
TQMVDocumentInfo QMVDocumentInfo(TQMVLogDocEditor& ADoc, TQMVFileType AType);

}  // namespace qmv
