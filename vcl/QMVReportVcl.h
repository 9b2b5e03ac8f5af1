#pragma once
// TQMVReportVcl: the report component under its palette name; it adds nothing.

#include "report/QMVReport.h"

namespace qmv {

class TQMVReportVcl : public TQMVReport {};

}  // namespace qmv
