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

namespace {

// A 1 x 1 PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
    "\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qmv;
  // A picture, a code and an image index, so picture, barcode and image-list fields print too.
  TQMVMemDataSet orders({{u"id", ftInteger}, {u"Country", ftString}, {u"photo", ftBlob}, {u"code", ftString}});
  TQMVMemDataSet lines({{u"order_id", ftInteger}});
  orders.SetName(u"orders");
  lines.SetName(u"lines");
  lines.SetMaster(&orders);
  orders.Open();
  for (int k = 1; k <= 3; ++k) {
    orders.Append();
    orders.Fields(0)->SetAsInteger(k);
    orders.Fields(1)->SetAsString(k == 3 ? u"FR" : u"DE");
    if (k == 1) orders.Fields(2)->SetAsBytes(kPng);
    orders.Fields(3)->SetAsString(u"400638133393");
    orders.Post();
  }
  TQMVReport report;
  report.SetDataSet(&orders);
  TQMVImageList images;
  images.Images = {kPng};
  report.SetImageList(&images);
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    report.LoadFromStream(stream);
    (void)QMVDumpReportTemplate(report);
    if (report.Errors().ErrorCount() == 0) report.CreateReport();
  } catch (const EQMVError&) {
  }
  return 0;
}
