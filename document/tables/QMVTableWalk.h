#pragma once
// Small walks over the table structure that positions and pages need: the
// nesting level and the outermost list of a paragraph list, and the first
// and last paragraph of an item. They go through the tables themselves,
// outward in loops, so nesting costs no stack.

#include <cstdint>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"

namespace qmv {

// Cells around the list: 0 for a body or sub-document.
inline int32_t QMVListLevel(const TQMVLogParas* AParas) {
  int32_t n = 0;
  for (const TQMVLogParas* L = AParas; L && L->Cell(); L = L->Cell()->Table()->Paras()) ++n;
  return n;
}

// The list of the document (body or sub-document) that holds AParas.
inline TQMVLogParas* QMVRootList(TQMVLogParas* AParas) {
  TQMVLogParas* L = AParas;
  while (L && L->Cell() && L->Cell()->Table()->Paras()) L = L->Cell()->Table()->Paras();
  return L;
}

// The item itself, or a table's first paragraph; null for none.
inline TQMVLogPara* QMVFirstParaOf(TQMVLogParaItem* AItem) {
  if (!AItem) return nullptr;
  return AItem->IsTable() ? static_cast<TQMVTable*>(AItem)->FirstPara() : static_cast<TQMVLogPara*>(AItem);
}

// The item itself, or a table's last paragraph in reading order.
inline TQMVLogPara* QMVLastParaOf(TQMVLogParaItem* AItem) {
  if (!AItem) return nullptr;
  return AItem->IsTable() ? static_cast<TQMVTable*>(AItem)->LastPara() : static_cast<TQMVLogPara*>(AItem);
}

}  // namespace qmv
