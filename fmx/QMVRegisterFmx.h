#pragma once
// Puts this library's three components on the palette page "QMV", in this
// order: TWordloomFmx, TQMVPreviewFmx, TQMVPrintFmx. Running it again
// replaces them in place.

#include "toolkit/core/QMVRegistry.h"

namespace qmv {

void QMVRegisterFmx(tk::TComponentRegistry& ARegistry);

}  // namespace qmv
