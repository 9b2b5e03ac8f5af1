// libFuzzer entry for report templates: the bytes as a DOCX template, loaded
// and analysed (bands, parameters, extents, hierarchy) over a small master
// dataset with one detail. Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON
// and clang; the ordinary build replays tests/fixtures/fuzz/report_template/.
#include <cstdint>
#include <string>

#include "platform/QMVError.h"
#include "platform/data/QMVMemDataSet.h"
#include "platform/io/QMVStream.h"
#include "report/QMVReport.h"
#include "report/template/QMVReportDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qmv;
  TQMVMemDataSet orders({{u"id", ftInteger}, {u"Country", ftString}});
  TQMVMemDataSet lines({{u"order_id", ftInteger}});
  orders.SetName(u"orders");
  lines.SetName(u"lines");
  lines.SetMaster(&orders);
  orders.Open();
  TQMVReport report;
  report.SetDataSet(&orders);
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    report.LoadFromStream(stream);
    (void)QMVDumpReportTemplate(report);
  } catch (const EQMVError&) {
  }
  return 0;
}
