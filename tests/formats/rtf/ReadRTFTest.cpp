#include <gtest/gtest.h>

#include "formats/rtf/QMVReadRTF.h"
#include "foundation/QMVErrors.h"
#include "tests/formats/rtf/RtfDump.h"

namespace {

using namespace qmv;

std::string Load(const std::string& ARtf, TQMVLogDocEditor& D) {
  TMemoryStream S(ARtf);
  TQMVReadRTF R(&D);
  R.LoadFromStream(S, nullptr);
  return wltest::DumpDoc(D);
}

TEST(ReadRTF, Smoke) {
  TQMVErrorManager E;
  TQMVLogDocEditor D(aldtMain, &E, nullptr);
  const std::string Out = Load("{\\rtf1\\ansi {\\b Hello} world\\par}", D);
  EXPECT_NE(Out.find("Hello"), std::string::npos) << Out;
}

}  // namespace
