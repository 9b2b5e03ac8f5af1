/*
 * Turns a source text into a dataset and sets up the master and details of one report run. The
 * prefix of the text picks the dataset class, and the rest of it goes to that class. For a run,
 * the combination is checked before anything is made; then the datasets are put in one list, get
 * their links and their master, and are opened in list order. They refer to each other by plain
 * pointers, so the returned list has to stay together while it is read.
 */
#include "platform/data/QMVDataSource.h"

#include "platform/QMVError.h"
#include "platform/data/QMVCsvDataSet.h"
#include "platform/data/QMVPgDataSet.h"
#include "platform/data/QMVSqliteDataSet.h"

namespace qmv {

namespace {

// Matches case exactly and writes rest only on a match, so a failed try leaves it as it was for
// the next prefix.
bool Take(const std::string& s, const char* prefix, std::string& rest) {
  const std::string p(prefix);
  if (s.compare(0, p.size(), p) != 0) return false;
  rest = s.substr(p.size());
  return true;
}

}  // namespace

std::unique_ptr<TQMVDataSet> QMVCreateDataSource(const std::string& ASource, const std::string& AQuery) {
  std::string rest;
  if (Take(ASource, "csv:", rest)) {
    if (!AQuery.empty()) throw EQMVError("a CSV source takes no query: " + ASource);
    if (rest.empty()) throw EQMVError("csv: needs a file name");
    return std::make_unique<TQMVCsvDataSet>(rest);
  }
  const bool sqlite = Take(ASource, "sqlite:", rest);
  if (sqlite || Take(ASource, "postgresql:", rest)) {
    if (AQuery.empty()) throw EQMVError(ASource.substr(0, ASource.find(':')) + " source needs a query");
    if (sqlite) {
      if (rest.empty()) throw EQMVError("sqlite: needs a file name");
      return std::make_unique<TQMVSqliteDataSet>(rest, AQuery);
    }
    // Raises for a bad string here, before a dataset exists.
    QMVCheckConnInfo(rest);
    return std::make_unique<TQMVPgDataSet>(rest, AQuery);
  }
  throw EQMVError("unknown data source '" + ASource + "' (sqlite:FILE, csv:FILE or postgresql:CONNINFO)");
}

std::string QMVDataSourceStem(const std::string& ASource) {
  std::string rest;
  if (!Take(ASource, "csv:", rest)) return std::string();
  size_t slash = rest.find_last_of('/');
  if (slash != std::string::npos) rest = rest.substr(slash + 1);
  size_t dot = rest.find_last_of('.');
  // "orders.old.csv" becomes "orders.old"; a dot in first place is kept, so ".csv" stays whole.
  if (dot != std::string::npos && dot > 0) rest = rest.substr(0, dot);
  return rest;
}

std::vector<std::unique_ptr<TQMVDataSet>> QMVOpenDataSources(const TQMVDataSources& ASpec) {
  if (ASpec.Sources.empty()) throw EQMVError("no data source");
  const std::string& first = ASpec.Sources.front();
  const bool sql = first.rfind("sqlite:", 0) == 0 || first.rfind("postgresql:", 0) == 0;
  if (sql && ASpec.Query.empty()) throw EQMVError(first.substr(0, first.find(':')) + " source needs a query");
  if (!sql && !ASpec.Query.empty()) throw EQMVError("a query applies to SQL sources");
  if (!sql && !ASpec.Details.empty()) throw EQMVError("SQL details apply to SQL sources");
  for (size_t k = 1; k < ASpec.Sources.size(); ++k)
    if (ASpec.Sources[k].rfind("csv:", 0) != 0) throw EQMVError("only CSV sources repeat");
  if (!ASpec.Password.empty() && first.rfind("postgresql:", 0) != 0)
    throw EQMVError("a password applies to postgresql: sources");
  std::vector<std::unique_ptr<TQMVDataSet>> data;
  auto make = [&](const std::string& ASource, const std::string& AName, const std::string& ASql) {
    auto ds = QMVCreateDataSource(ASource, ASql);
    ds->SetName(U8(AName.empty() ? QMVDataSourceStem(ASource) : AName));
    // Has to come before Open, which connects with the password.
    if (auto* pg = dynamic_cast<TQMVPgDataSet*>(ds.get()); pg && !ASpec.Password.empty()) pg->SetPassword(ASpec.Password);
    data.push_back(std::move(ds));
  };
  make(first, ASpec.QueryName, ASpec.Query);
  for (size_t k = 1; k < ASpec.Sources.size(); ++k) make(ASpec.Sources[k], "", "");
  // The details reuse the master's source text, each as a dataset with its own SQL.
  for (const auto& d : ASpec.Details) make(first, d.first, d.second);
  TQMVDataSet* master = data.front().get();
  for (const auto& l : ASpec.Links) {
    TQMVDataSet* detail = nullptr;
    // Starts at 1, so a link cannot name the master; when two details match, the last one gets the
    // link.
    for (size_t k = 1; k < data.size(); ++k)
      if (SameText(data[k]->Name(), U8(l.Detail))) detail = data[k].get();
    if (!detail) throw EQMVError("the link names no detail dataset '" + l.Detail + "'");
    detail->AddMasterLink(U8(l.DetailField), U8(l.MasterField));
  }
  // Comes before the first Open, because a detail takes parameter values from its master while it
  // opens.
  for (size_t k = 1; k < data.size(); ++k) data[k]->SetMaster(master);
  for (auto& d : data) {
    try {
      d->Open();
    } catch (const std::exception& e) {
      throw EQMVError("dataset " + ToUtf8(d->Name()) + ": " + e.what());
    }
  }
  return data;
}

}  // namespace qmv
