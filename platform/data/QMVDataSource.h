#pragma once
// A dataset named by a source text, as the command line gives it:
// "sqlite:FILE.db", "csv:FILE.csv" or "postgresql:CONNINFO". SQL sources
// need the query; a CSV source takes none.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/QMVDataSet.h"

namespace qmv {

// Made, not opened. Raises EQMVError for an unknown kind, a missing or
// unwanted query, or a password in a PostgreSQL connection string.
std::unique_ptr<TQMVDataSet> QMVCreateDataSource(const std::string& ASource, const std::string& AQuery);
// The file name of a CSV source without folder and extension ("orders" for
// "csv:data/orders.csv"); empty for other sources.
std::string QMVDataSourceStem(const std::string& ASource);

// The datasets of one report run: the master from the first source (an SQL
// master with its query, named QueryName), more CSV sources, SQL details
// queried on the master's database with its ":field" values bound, and CSV
// details linked to master fields.
struct TQMVDataSources {
  std::vector<std::string> Sources;
  std::string QueryName, Query;
  std::vector<std::pair<std::string, std::string>> Details;  // name, SQL
  struct TLink {
    std::string Detail, DetailField, MasterField;
  };
  std::vector<TLink> Links;
  std::string Password;  // for a PostgreSQL master and its details
};
// Made and opened, the master first (so the details bind its current
// record): master at index 0. Raises EQMVError for a wrong combination, a
// link naming no detail, or a dataset that does not open ("dataset NAME: ...").
std::vector<std::unique_ptr<TQMVDataSet>> QMVOpenDataSources(const TQMVDataSources& ASpec);

}  // namespace qmv
