#pragma once
// A dataset named by a source text, as the command line gives it:
// "sqlite:FILE.db", "csv:FILE.csv" or "postgresql:CONNINFO". SQL sources
// need the query; a CSV source takes none.

#include <memory>
#include <string>

#include "platform/data/QMVDataSet.h"

namespace qmv {

// Made, not opened. Raises EQMVError for an unknown kind, a missing or
// unwanted query, or a password in a PostgreSQL connection string.
std::unique_ptr<TQMVDataSet> QMVCreateDataSource(const std::string& ASource, const std::string& AQuery);
// The file name of a CSV source without folder and extension ("orders" for
// "csv:data/orders.csv"); empty for other sources.
std::string QMVDataSourceStem(const std::string& ASource);

}  // namespace qmv
