/*
 * Hands the fixtures to the office program in one conversion call and turns the result, keyed by
 * full source path, into a map keyed by short fixture name; a fixture without output is left out.
 */
#include "tests/formats/docx/XlsxSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

namespace xlsxtest {

std::map<std::string, std::string> CalcPackages() {
  std::map<std::string, std::string> out;
  if (wltest::OfficeProgram().empty()) return out;
  const std::vector<std::string> names = {"shapes.fods", "plain.csv"};
  std::vector<std::string> files;
  for (const std::string& n : names) files.push_back(wltest::FixturePath("xlsx/" + n));
  std::string why;
  const auto done = wltest::OfficeConverted(files, wltest::PeerCacheDir("xlsx-from-calc"),
                                            "xlsx:Calc MS Excel 2007 XML", ".xlsx", &why);
  // The two lists run parallel: files[i] is the path of names[i].
  for (size_t i = 0; i < names.size(); ++i) {
    const auto it = done.find(files[i]);
    EXPECT_NE(it, done.end()) << names[i] << ": " << why;
    if (it != done.end()) out[names[i]] = it->second;
  }
  return out;
}

}  // namespace xlsxtest
