// The binding generator refuses broken tables with the file and line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestSupport.h"
#include "tests/package/OpcTestSupport.h"

namespace fs = std::filesystem;

// Each broken table must make the generator fail, say why and write no header. The good table at
// the end shows that the same setup can succeed.
TEST(Bindgen, RefusesBrokenTables) {
  if (!opctest::HaveTool("python3")) GTEST_SKIP() << "python3 absent";
  const std::string gen = wltest::FixturePath("../../tools/bindgen/bindgen.py");
  const fs::path dir = fs::temp_directory_path() / ("wl_bindgen_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* table;
    const char* message;
  };
  const Case cases[] = {
      {"class A\n", "no 'unit' line"},
      {"unit U\nclass A\n  attr FX x kind\n", "T.tables:3: unknown attribute kind 'kind'"},
      {"unit U\nclass A\n  child FB b B\n", "T.tables:2: class A: unknown class B"},
      {"unit U\nclass A\n  attr FX x enum E\n", "T.tables:2: class A: unknown enum E"},
      {"unit U\nclass A\n  attr FX x string\n  attr FY x int\n", "T.tables:2: class A repeats an attribute"},
      {"unit U\nclass A\n  attr FX x string\n  writeorder y\n", "writeorder must name every attribute once"},
      {"unit U\n  attr FX x string\n", "T.tables:2: 'attr' outside a class"},
      {"unit U\nenum E e A A\n", "T.tables:2: enum E repeats a value"},
      {"unit U\nclass A\n  child FB b\n", "T.tables:3: 'child' needs more fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The temporary stream closes at the end of the statement, so the table is on disk before the
    // generator opens it.
    std::ofstream(dir / "T.tables") << c.table;
    int st = 0;
    // Running inside the directory keeps the path in messages down to T.tables, and 2>&1 brings
    // the error text into out.
    const std::string out = opctest::RunCommand(
        "cd '" + dir.string() + "' && python3 '" + gen + "' T.tables '" + (dir / "out").string() + "' 2>&1", st);
    EXPECT_NE(st, 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "out" / "U.h"));
  }
  // A good table gives both files.
  std::ofstream(dir / "T.tables") << "unit U\nenum E e A B\nclass A\n  attr FX x enum E default=B\n  attr FN n int required\n";
  int st = 0;
  opctest::RunCommand("python3 '" + gen + "' '" + (dir / "T.tables").string() + "' '" + (dir / "out").string() + "'", st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(fs::exists(dir / "out" / "U.h") && fs::exists(dir / "out" / "U.cpp"));
  fs::remove_all(dir);
}
