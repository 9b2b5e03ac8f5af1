#pragma once
// TQMVPrintVcl: the print component (toolkit/printing/QMVPrintComponent.h)
// under this library's palette name.

#include "toolkit/printing/QMVPrintComponent.h"

namespace qmv {

class TQMVPrintVcl : public TQMVPrintComponent {
 public:
  using TQMVPrintComponent::TQMVPrintComponent;
};

}  // namespace qmv
