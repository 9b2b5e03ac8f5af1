/*
 * Paginates a document with a surface and paginator that live only for the call.
 */
#include "component/QMVPageCount.h"

#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace qmv {

int QMVPageCount(TQMVLogDocEditor& ADoc, int32_t ADpi) {
  TQMVGDIWin gdi(ADpi);
  TQMVPaginatorDoc pag(&ADoc, &gdi, nullptr);
  // Must precede Pages, which reads this layout.
  pag.Paginate(&ADoc, ADoc.SEP()->GetClientWidth(), false);
  return pag.Pages(&ADoc).Count();
}

}  // namespace qmv
