// Theme parts: every theme of the corpus read and written back without a
// difference and without a report; a built theme writes its required parts;
// style lists keep several fills of one kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/drawingml/DmlTheme.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/wordml/WmlTestSupport.h"

using namespace qmv;
using namespace qmv::dml;

namespace {

// The canonical form without the attributes a font reference holds at their
// defaults, which the binding does not write (absence means the same).
std::string Canon(const std::string& aXml) {
  // The strings to remove are spelled as Canonical writes attributes, so they would not match raw
  // XML. Canonical has to run first.
  std::string s = wmltest::Canonical(aXml);
  // After an erase the search goes on from the same position, because the rest of the text has
  // moved up to it.
  for (const std::string at : {" {0}charset=1", " {0}pitchFamily=0"})
    for (size_t p = s.find(at); p != std::string::npos; p = s.find(at, p)) s.erase(p, at.size());
  return s;
}

// Returns the bytes as written, without making them canonical, so that two saves can be compared
// exactly. Callers that compare with foreign XML must make both sides canonical themselves.
std::string Save(TDmlThemeDocument& aDoc) {
  TMemoryStream out;
  aDoc.SaveToStream(out);
  return out.Bytes();
}

// Checks two things for each theme: the first save means the same as the source, and a second pass
// through the binding changes nothing more.
TEST(DmlTheme, CorpusThemesRoundTrip) {
  const auto parts = wmltest::CorpusParts("word/theme/theme1.xml");
  // Without a corpus the test counts as skipped rather than passed, so the missing input stays
  // visible in the results.
  if (parts.empty()) GTEST_SKIP() << "no corpus";
  int checked = 0;
  for (const auto& [file, xml] : parts) {
    SCOPED_TRACE(file);
    TDmlThemeDocument doc;
    TMemoryStream in(xml);
    doc.LoadFromStream(in);
    const std::vector<std::string> reports = wmltest::Messages(doc.Errors());
    EXPECT_TRUE(reports.empty()) << reports.front();
    const std::string out = Save(doc);
    // Both sides go through Canon, so a font attribute at its default may be present in the source
    // and absent in the output without counting as a difference.
    EXPECT_EQ(Canon(out), Canon(xml));
    // What was written reads back to the same text.
    TDmlThemeDocument again;
    TMemoryStream in2(out);
    again.LoadFromStream(in2);
    // Exact text this time: both sides come from the same writer, so even a change in attribute
    // order or spacing would be an error.
    EXPECT_EQ(Save(again), out);
    ++checked;
  }
  // A theme with failed expectations is counted too, since EXPECT does not leave the loop.
  EXPECT_GT(checked, 0);
}

// The source uses the prefix t: and the expected text a:, so elements must be recognised by
// namespace and not by prefix.
TEST(DmlTheme, StyleListsAndRequiredParts) {
  const std::string xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<t:theme xmlns:t="http://schemas.openxmlformats.org/drawingml/2006/main" name="T"><t:themeElements>)"
      R"(<t:clrScheme name="C"><t:dk1><t:sysClr val="windowText" lastClr="000000"/></t:dk1><t:accent1><t:srgbClr val="4472C4"/></t:accent1></t:clrScheme>)"
      R"(<t:fontScheme name="F"><t:majorFont><t:latin typeface="Calibri Light"/><t:font script="Jpan" typeface="MS Gothic"/></t:majorFont></t:fontScheme>)"
      R"(<t:fmtScheme name="M"><t:fillStyleLst><t:solidFill><t:schemeClr val="phClr"/></t:solidFill>)"
      R"(<t:gradFill rotWithShape="1"><t:gsLst><t:gs pos="0"><t:schemeClr val="phClr"><t:lumMod val="110000"/></t:schemeClr></t:gs></t:gsLst><t:lin ang="5400000" scaled="0"/></t:gradFill>)"
      R"(<t:gradFill rotWithShape="1"><t:gsLst><t:gs pos="100000"><t:schemeClr val="phClr"/></t:gs></t:gsLst><t:lin ang="5400000" scaled="0"/></t:gradFill>)"
      R"(</t:fillStyleLst><t:lnStyleLst><t:ln w="6350"/><t:ln w="12700"/></t:lnStyleLst><t:effectStyleLst><t:effectStyle><t:effectLst/></t:effectStyle></t:effectStyleLst>)"
      R"(<t:bgFillStyleLst><t:solidFill><t:schemeClr val="phClr"/></t:solidFill><t:solidFill><t:schemeClr val="phClr"><t:tint val="95000"/></t:schemeClr></t:solidFill></t:bgFillStyleLst></t:fmtScheme>)"
      R"(</t:themeElements><t:objectDefaults/><t:extraClrSchemeLst/></t:theme>)";
  TDmlThemeDocument doc;
  TMemoryStream in(xml);
  doc.LoadFromStream(in);
  EXPECT_TRUE(doc.Errors().Count() == 0) << wmltest::Messages(doc.Errors()).front();
  // Follows two pointers without a check; the source above contains both t:themeElements and
  // t:fmtScheme, and must keep them.
  TCT_StyleMatrix& fmt = *doc.Theme()->FA_ThemeElements->FA_FmtScheme;
  // One solid and two gradient fills make 3. A list with one slot per kind would end with 2 here,
  // and with 1 instead of 2 for the background fills, which are both solid.
  EXPECT_EQ(fmt.FA_FillStyleLst->FA_EG_FillProperties.size(), 3u);
  EXPECT_EQ(fmt.FA_BgFillStyleLst->FA_EG_FillProperties.size(), 2u);
  // Only dk1 and accent1 are given, so the other ten of the twelve colour slots are expected
  // empty. The major font, which was read, gains a:ea and a:cs between a:latin and a:font; the
  // minor font, which was not, appears as a bare element.
  const std::string out = Save(doc);
  // Every fill comes back; the required parts the scheme lacks are written empty.
  EXPECT_EQ(wmltest::Canonical(out), wmltest::Canonical(
      R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="T"><a:themeElements>)"
      R"(<a:clrScheme name="C"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1/><a:dk2/><a:lt2/><a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2/><a:accent3/><a:accent4/><a:accent5/><a:accent6/><a:hlink/><a:folHlink/></a:clrScheme>)"
      R"(<a:fontScheme name="F"><a:majorFont><a:latin typeface="Calibri Light"/><a:ea/><a:cs/><a:font script="Jpan" typeface="MS Gothic"/></a:majorFont><a:minorFont/></a:fontScheme>)"
      R"(<a:fmtScheme name="M"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
      R"(<a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:lumMod val="110000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="5400000" scaled="0"/></a:gradFill>)"
      R"(<a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="100000"><a:schemeClr val="phClr"/></a:gs></a:gsLst><a:lin ang="5400000" scaled="0"/></a:gradFill>)"
      R"(</a:fillStyleLst><a:lnStyleLst><a:ln w="6350"/><a:ln w="12700"/></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>)"
      R"(<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"><a:tint val="95000"/></a:schemeClr></a:solidFill></a:bgFillStyleLst></a:fmtScheme>)"
      R"(</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)"));
}

}  // namespace
