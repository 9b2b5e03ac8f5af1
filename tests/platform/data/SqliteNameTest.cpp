// A SQLite dataset's file name is a file name: never a URI with options,
// never the in-memory database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/QMVError.h"
#include "platform/data/QMVSqliteDataSet.h"
#include "tests/platform/data/DataSetSources.h"

namespace {

using namespace qmv;
namespace fs = std::filesystem;

TEST(SqliteName, ANameIsNeverReadAsAUri) {
  const fs::path dir = fs::path(wltest::TempDir()) / "sqlite_names";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string weird = "file:r.db?mode=ro&immutable=1";
  ASSERT_EQ(wltest::Shell("cd '" + dir.string() + "' && sqlite3 r.db 'create table t(a); insert into t values(1)' && " +
                          "sqlite3 'f.db' \"create table t(a); insert into t values('named')\" && mv f.db '" + weird + "'"),
            0);
  // Relative names are read in the current folder.
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  struct Case {
    std::string name;
    const char* value;  // nullptr: opens no database
  } cases[] = {
      {weird, "named"},                                          // the file of that very name
      {"file:" + (dir / "r.db").string() + "?mode=ro", nullptr},  // a URI for r.db: no such file
      {"file:r.db", nullptr},
      {":memory:", nullptr},
      {"r.db", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQMVSqliteDataSet ds(c.name, "select a from t");
    try {
      ds.Open();
      ASSERT_NE(c.value, nullptr) << "opened a database";
      EXPECT_EQ(ToUtf8(ds.Fields(0)->AsString()), c.value);
    } catch (const EQMVError& e) {
      EXPECT_EQ(c.value, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find("can not open " + c.name + ": "), std::string::npos) << e.what();
    }
  }
  fs::current_path(was);
  fs::remove_all(dir);
}

}  // namespace
