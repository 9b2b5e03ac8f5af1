// Document pagination: which section a paragraph belongs to and what that
// section asks of its pages.
#include <cmath>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

// A paragraph with section settings ends its section; the paragraphs after
// the last such paragraph belong to the document's own section. A table's
// paragraphs belong to the section of the table, so a page a table begins
// (a document opening with one, a row moving on) takes that section's size.
void TQMVPaginatorDoc::CollectSections(TQMVLogParas& AParas) {
  FSections.clear();
  TQMVSEP* current = FDoc->SEP();
  for (int i = AParas.Count() - 1; i >= 0; --i) {
    if (!AParas.IsPara(i)) {
      if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(i))) SetTableSection(*t, current);
      continue;
    }
    TQMVLogPara* p = AParas.GetParas(i);
    if (p->SEP()) current = p->SEP();
    FSections[p] = current;
  }
}

void TQMVPaginatorDoc::SetTableSection(TQMVTable& ATable, TQMVSEP* ASEP, int ADepth) {
  for (int r = 0; r < ATable.Rows().Count(); ++r) {
    TQMVTableRow* row = ATable.Rows().Items(r);
    for (int c = 0; c < row->Count(); ++c) {
      TQMVLogParas& paras = row->Cells(c)->Paras();
      for (int i = 0; i < paras.Count(); ++i) {
        if (paras.IsPara(i))
          FSections[paras.GetParas(i)] = ASEP;
        else if (auto* t = dynamic_cast<TQMVTable*>(paras.GetItems(i)); t && ADepth < 64)
          SetTableSection(*t, ASEP, ADepth + 1);
      }
    }
  }
}

TQMVSEP* TQMVPaginatorDoc::SectionOf(const TQMVLogPara* APara) const {
  auto it = FSections.find(APara);
  return it == FSections.end() ? FDoc->SEP() : it->second;
}

double TQMVPaginatorDoc::SectionWidth(TQMVSEP* ASEP, double AWidth) const {
  TQMVSEP* main = FDoc->SEP();
  if (!ASEP || !main || ASEP == main) return AWidth;
  return std::max(1.0, AWidth + ASEP->GetClientWidth() - main->GetClientWidth());
}

bool TQMVPaginatorDoc::StartsNewPage(const TQMVLogPara& APara, const TQMVPhyPage& APage) const {
  TQMVSEP* s = SectionOf(&APara);
  const TQMVSEP* old = APage.SEP();
  if (!s || !old || s == old) return false;
  const bool sameSize = std::fabs(s->GetPageWidth() - old->GetPageWidth()) < 0.01 &&
                        std::fabs(s->GetPageHeight() - old->GetPageHeight()) < 0.01;
  return s->GetType_() != astContinous || !sameSize;
}

}  // namespace qmv
