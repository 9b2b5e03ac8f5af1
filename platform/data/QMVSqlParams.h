#pragma once
// The ":name" parameters of the host's SQL for servers that number them
// ("$1"): the markers are found outside strings, quoted names, comments and
// dollar quotes, and "::" casts stay as they are. Only markers are changed;
// values are bound separately, never written into the text.

#include <string>
#include <vector>

namespace qmv {

struct TQMVNumberedSql {
  std::string Sql;                  // with $1, $2, ... in place of the markers
  std::vector<std::string> Names;   // Names[n - 1] is the name behind $n
  bool Positional = false;          // the text holds "$n" markers of its own
};

TQMVNumberedSql NumberSqlParams(const std::string& ASql);

}  // namespace qmv
