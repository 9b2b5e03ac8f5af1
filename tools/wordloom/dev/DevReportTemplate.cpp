// "wordloom dev report-template TEMPLATE.docx [--data SOURCE [--query NAME=SQL]]":
// the bands a report template defines, as the report generator reads them,
// then its warnings and errors as "CODE TEXT".
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/QMVDataSource.h"
#include "report/QMVReport.h"
#include "report/template/QMVReportDump.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

int RunReportTemplate(const std::vector<std::string>& args) {
  std::string file, source, query, name;
  for (size_t i = 0; i < args.size(); ++i) {
    // The next argument is taken as the value whatever it looks like, even with a leading "-".
    // When an option is repeated, the last value wins.
    if (args[i] == "--data" || args[i] == "--query") {
      if (i + 1 == args.size()) return UsageError(args[i] + " needs a value");
      (args[i] == "--data" ? source : query) = args[i + 1];
      ++i;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError("unknown option '" + args[i] + "'");
    } else if (file.empty()) {
      file = args[i];
    } else {
      return UsageError("dev report-template takes one template");
    }
  }
  if (file.empty()) return UsageError("dev report-template needs TEMPLATE.docx");
  if (!query.empty()) {
    // The split is at the first "=", so "m=select * from t where id=3" gives the name "m" and
    // keeps the second "=" in the SQL. The name has to be cut out before query is overwritten.
    const size_t eq = query.find('=');
    if (eq == std::string::npos || eq == 0) return UsageError("--query takes NAME=SQL");
    name = query.substr(0, eq);
    query = query.substr(eq + 1);
  }
  if (source.empty() && !query.empty()) return UsageError("--query needs --data");
  try {
    // Declared ahead of the report, which is given a bare pointer to it, so that the dataset is
    // destroyed last. It stays null without --data.
    std::unique_ptr<qmv::TQMVDataSet> data;
    if (!source.empty()) {
      data = qmv::QMVCreateDataSource(source, query);
      // Without a name from --query the dataset is called after its source. Bands refer to the
      // dataset by name, so the name is set before the template is loaded.
      data->SetName(qmv::U8(name.empty() ? qmv::QMVDataSourceStem(source) : name));
      data->Open();
    }
    qmv::TQMVReport report;
    report.SetDataSet(data.get());
    report.LoadFromFile(qmv::U8(file));
    const std::string dump = qmv::QMVDumpReportTemplate(report);
    // Writing by length sends the dump out unchanged, including percent signs or zero bytes.
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kReportTemplate{
    {"report-template", "show the bands of a report template and its warnings",
     "Usage: wordloom dev report-template TEMPLATE.docx [--data SOURCE [--query NAME=SQL]]\n"
     "  SOURCE: sqlite:FILE.db, csv:FILE.csv or postgresql:CONNINFO, the master dataset the bands name",
     RunReportTemplate}};

}  // namespace
}  // namespace wordloom
