// libFuzzer entry for report templates: the bytes as a DOCX template, loaded
// and analysed (bands, parameters, extents, hierarchy) over a small master
// dataset of three records with one detail, then run once when it has no errors. Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON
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
  for (int k = 1; k <= 3; ++k) {
    orders.Append();
    orders.Fields(0)->SetAsInteger(k);
    orders.Fields(1)->SetAsString(k == 3 ? u"FR" : u"DE");
    orders.Post();
  }
  TQMVReport report;
  report.SetDataSet(&orders);
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    report.LoadFromStream(stream);
    (void)QMVDumpReportTemplate(report);
    if (report.Errors().ErrorCount() == 0) report.CreateReport();
  } catch (const EQMVError&) {
  }
  return 0;
}
