#include "platform/data/QMVDataSource.h"

#include "platform/QMVError.h"
#include "platform/data/QMVCsvDataSet.h"
#include "platform/data/QMVPgDataSet.h"
#include "platform/data/QMVSqliteDataSet.h"

namespace qmv {

namespace {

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
  if (dot != std::string::npos && dot > 0) rest = rest.substr(0, dot);
  return rest;
}

}  // namespace qmv
