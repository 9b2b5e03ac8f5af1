/*
 * Stores the section, then gives the new page to the handler or the target.
 */
#include "toolkit/printing/QMVPrinterForward.h"

namespace qmv {

void TQMVPrinterForward::NewPage(TQMVSEP* ASEP) {
  FSEP = ASEP;
  if (FNewPage)
    FNewPage(this);
  else
    FTarget->NewPage(ASEP);
}

}  // namespace qmv
