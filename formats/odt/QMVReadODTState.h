#pragma once
// The importer's walking state: open lists and the paragraph being filled.
#include <cstdint>
#include <vector>

#include "formats/odt/QMVReadODT.h"

namespace qmv {

class TQMVCharRun;
class TQMVCharStyle;

struct TQMVReadODT::TListState {
  const TQMVListStyle* Style = nullptr;
  int32_t Id = -1;           // the definition (the outermost list's), made on first use
  bool Header = false;       // in a list header: no labels
  bool FirstInItem = false;  // the next paragraph of the item takes the label
};

struct TQMVReadODT::TParaState {
  TQMVLogPara* Para = nullptr;
  // Text properties in force, outermost first, and the named text style.
  std::vector<const TQMVXmlProps*> Props;
  TQMVCharStyle* CharStyle = nullptr;
  TQMVHyperlink* Link = nullptr;
  // The run text goes on in while the formatting stays (its version).
  TQMVCharRun* LastRun = nullptr;
  uint32_t Version = 0, LastVersion = 0;
  // White space: the paragraph has no character yet; the last one was a collapsed blank.
  bool AtStart = true;
  bool Blank = false;
};

}  // namespace qmv
