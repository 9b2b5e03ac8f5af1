#pragma once
// The analysed template as text: every band in template order with its
// type, mode, dataset, parent and the bands it holds, then every warning and
// error as "CODE TEXT", one a line (wordloom dev report-template and the tests).

#include <string>

namespace qmv {

class TQMVReport;

std::string QMVDumpReportTemplate(const TQMVReport& AReport);

}  // namespace qmv
