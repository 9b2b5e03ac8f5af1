/*
 * Takes a report from Python arguments to an output document. Run first turns the sources,
 * queries, links and paths into plain C++ values while it holds the GIL, then opens the data,
 * loads the template, checks it and prints it inside Unlocked, where no Python object may be
 * touched. Messages and refusals leave that block in local variables, and a refusal is raised
 * after it. Datasets and report live in one shared TRun, which the returned document keeps alive.
 */
#include "python/src/Report.h"

#include <utility>

#include "foundation/QMVErrors.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/crypto/QMVPasswordFile.h"
#include "platform/data/QMVDataSource.h"
#include "python/src/Errors.h"
#include "report/QMVReport.h"

namespace py = pybind11;

namespace wordloom::python {

namespace {

// fspath takes str, bytes or a path object and raises TypeError on the rest; fsdecode then makes
// str of bytes. Needs the GIL.
std::string PathText(py::handle APath) {
  py::module_ os = py::module_::import("os");
  return py::cast<std::string>(os.attr("fsdecode")(os.attr("fspath")(APath)));
}

// "NAME=SQL" or (name, sql).
std::pair<std::string, std::string> NamedQuery(py::handle AQuery, const char* AWhat) {
  if (py::isinstance<py::str>(AQuery)) {
    const std::string q = py::cast<std::string>(AQuery);
    // Splits at the first equals sign, so the SQL may hold more: "o=SELECT a FROM t WHERE b=1"
    // gives "o" and the text from SELECT on.
    const size_t at = q.find('=');
    if (at == std::string::npos || at == 0 || at + 1 == q.size())
      throw py::value_error(std::string(AWhat) + " takes \"NAME=SQL\" or (name, sql)");
    return {q.substr(0, at), q.substr(at + 1)};
  }
  auto pair = py::cast<std::pair<std::string, std::string>>(AQuery);
  if (pair.first.empty() || pair.second.empty())
    throw py::value_error(std::string(AWhat) + " takes a name and an SQL text");
  return pair;
}

// The datasets and the report over them, destroyed report first.
struct TRun {
  // Members are destroyed in reverse order, so Data stays above Report, which holds a plain
  // pointer to the first dataset.
  std::vector<std::unique_ptr<qmv::TQMVDataSet>> Data;
  qmv::TQMVReport Report;
};

}  // namespace

TPyReport::TPyReport(py::object ATemplate) : FTemplate(PathText(ATemplate)) {}

std::unique_ptr<TPyDocument> TPyReport::Run(py::object AData, py::object AOutput, py::object AQuery,
                                            py::object ADetails, py::object ALinks, bool APageBreaks,
                                            bool AKeepGoing, py::object APasswordFile,
                                            std::optional<std::string> AFormat, const py::kwargs& AOptions) {
  qmv::TQMVDataSources spec;
  // A str is iterable too; without this test "csv:a" would become five sources of one character.
  if (py::isinstance<py::str>(AData)) spec.Sources.push_back(py::cast<std::string>(AData));
  else
    for (py::handle s : AData) spec.Sources.push_back(py::cast<std::string>(s));
  if (spec.Sources.empty()) throw py::value_error("data names no source");
  if (!AQuery.is_none()) std::tie(spec.QueryName, spec.Query) = NamedQuery(AQuery, "query");
  if (!ADetails.is_none()) {
    if (py::isinstance<py::dict>(ADetails))
      for (auto [name, sql] : py::cast<py::dict>(ADetails))
        spec.Details.emplace_back(py::cast<std::string>(name), py::cast<std::string>(sql));
    else
      for (py::handle d : ADetails) spec.Details.push_back(NamedQuery(d, "details"));
  }
  if (!ALinks.is_none()) {
    // {"DETAIL.FIELD": "MASTER.FIELD" or "FIELD"}
    for (auto [from, to] : py::cast<py::dict>(ALinks)) {
      const std::string left = py::cast<std::string>(from), right = py::cast<std::string>(to);
      const size_t dot = left.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == left.size())
        throw py::value_error("links take {\"DETAIL.FIELD\": \"MASTER.FIELD\"}");
      // Only the field of the master side is kept: "Items.Order" with "Orders.Id" or plain "Id"
      // gives Items, Order, Id.
      const size_t mdot = right.find('.');
      spec.Links.push_back({left.substr(0, dot), left.substr(dot + 1),
                            mdot == std::string::npos ? right : right.substr(mdot + 1)});
    }
  }
  std::string passwordFile;
  if (!APasswordFile.is_none()) passwordFile = PathText(APasswordFile);
  std::optional<std::string> output;
  if (!AOutput.is_none()) output = PathText(AOutput);

  auto run = std::make_shared<TRun>();
  std::vector<std::string> warnings;
  std::string refused;
  int records = 0;
  Unlocked(false, [&] {
    // Its destructor cleanses the password on each way out of the block, early returns and
    // exceptions included.
    struct TWipe {
      std::string& P;
      ~TWipe() { qmv::QMVCleanse(P); }
    } wipe{spec.Password};
    if (!passwordFile.empty()) {
      qmv::UString password = qmv::QMVReadPasswordFile(passwordFile);
      spec.Password = qmv::ToUtf8(password);
      qmv::QMVCleanse(password.data(), password.size() * sizeof(char16_t));
    }
    run->Data = qmv::QMVOpenDataSources(spec);
    qmv::TQMVReport& report = run->Report;
    // The master is set before the load, whose Clear leaves it in place, so that names in the
    // template can be looked up in it.
    report.SetDataSet(run->Data.front().get());
    report.LoadFromFile(qmv::U8(FTemplate));
    if (APageBreaks) report.SetPageBreaks(true);
    auto take = [&](size_t AFrom) {
      qmv::TStringList list;
      report.Errors().GetWarnings(list);
      report.Errors().GetErrors(list);
      for (int k = static_cast<int>(AFrom); k < list.Count(); ++k)
        warnings.push_back(std::to_string(list.Objects(k)) + " " + qmv::ToUtf8(list[k]));
    };
    take(0);
    bool missing = false;
    // The blank ends the number in each prefix, so a longer code starting with 3500 does not
    // match.
    for (const std::string& w : warnings)
      missing = missing || w.rfind("3500 ", 0) == 0 || w.rfind("3501 ", 0) == 0 || w.rfind("3503 ", 0) == 0;
    if (report.Errors().ErrorCount() > 0) {
      refused = FTemplate + ": the template has errors, no report made";
      return;
    }
    if (!AKeepGoing && report.Bands().Count() == 0) {
      refused = FTemplate + " has no bands (comments whose first line is -band); keep_going=True takes it as it is";
      return;
    }
    if (!AKeepGoing && missing) {
      refused = "the template names datasets or fields the data lacks; keep_going=True prints [Null] for them";
      return;
    }
    report.OnAfterPrintBand = [&](qmv::TQMVReport*, qmv::TQMVReportBand* ABand) {
      if (ABand && ABand->DataSet()) ++records;
    };
    report.CreateReport();
    // The handler refers to the local counter, and the report lives on with the document after Run
    // returns.
    report.OnAfterPrintBand = nullptr;
    // The output needs no data: connections, cursors and files go now, not
    // when the last Document of the output does.
    for (auto& d : run->Data) d->Close();
    // take reads the list from its start again, so the first copies go, or a load message still in
    // it would stand twice.
    warnings.clear();
    take(0);
  });
  FWarnings = std::move(warnings);
  FRecords = records;
  if (!refused.empty()) RaiseError(refused + (FWarnings.empty() ? "" : ": " + FWarnings.front()));
  qmv::TWordloom& out = run->Report.DOCX();
  auto doc = std::make_unique<TPyDocument>(std::shared_ptr<void>(run), out);
  if (output) doc->Save(*output, AFormat, AOptions);
  return doc;
}

}  // namespace wordloom::python
