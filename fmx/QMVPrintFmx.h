#pragma once
// TQMVPrintFmx: the print component (toolkit/printing/QMVPrintComponent.h)
// under this library's palette name. Its printer targets are PNG pages and
// print-server queues; this library has no PDF writer.

#include "toolkit/printing/QMVPrintComponent.h"

namespace qmv {

class TQMVPrintFmx : public TQMVPrintComponent {
 public:
  using TQMVPrintComponent::TQMVPrintComponent;
};

}  // namespace qmv
