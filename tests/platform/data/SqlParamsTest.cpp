// The ":name" markers of the host's SQL, numbered for the server: only
// markers outside strings, quoted names, comments and dollar quotes change.
#include <gtest/gtest.h>

#include "platform/data/QMVSqlParams.h"

namespace {

using qmv::NumberSqlParams;

TEST(SqlParams, MarkersAreNumberedElseTheTextStays) {
  const struct {
    const char* in;
    const char* out;
    const char* names;
    bool positional = false;
  } cases[] = {
      {"SELECT * FROM t WHERE a = :id", "SELECT * FROM t WHERE a = $1", "id"},
      {"WHERE a = :x AND b = :y OR c = :x", "WHERE a = $1 AND b = $2 OR c = $1", "x,y"},
      {"SELECT ':id', \":id\" FROM t", "SELECT ':id', \":id\" FROM t", ""},
      {"SELECT 'it''s :no', :yes", "SELECT 'it''s :no', $1", "yes"},
      {"SELECT E'\\' :no', :yes", "SELECT E'\\' :no', $1", "yes"},
      {"SELECT a::text, :v::int", "SELECT a::text, $1::int", "v"},
      {"-- :no\nSELECT /* :no /* :no */ */ :yes", "-- :no\nSELECT /* :no /* :no */ */ $1", "yes"},
      // The host's own "$1" would take a marker's place: told, so the dataset refuses it.
      {"SELECT $q$ :no $q$, $$ :no $$, :yes, $1", "SELECT $q$ :no $q$, $$ :no $$, $1, $1", "yes", true},
      {"SELECT ARRAY[1,2][1:2]", "SELECT ARRAY[1,2][1:2]", ""},
      {"SELECT 'open :no", "SELECT 'open :no", ""},
  };
  for (const auto& c : cases) {
    auto r = NumberSqlParams(c.in);
    EXPECT_EQ(r.Sql, c.out) << c.in;
    std::string names;
    for (size_t k = 0; k < r.Names.size(); ++k) names += (k ? "," : "") + r.Names[k];
    EXPECT_EQ(r.Positional, c.positional) << c.in;
    EXPECT_EQ(names, c.names) << c.in;
  }
}

}  // namespace
