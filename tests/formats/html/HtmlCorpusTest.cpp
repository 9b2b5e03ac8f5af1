// The HTML side over real pages: HTML that LibreOffice and pandoc make from
// the DOCX corpus (peers, skipped when absent).
#include <gtest/gtest.h>

#include "formats/html/QMVHtmlDOM.h"
#include "formats/html/QMVHtmlUtils.h"
#include "formats/html/QmCSSParser.h"
#include "tests/formats/html/HtmlPeer.h"

using namespace qmv;

namespace {

std::vector<std::string> StyleSheetsOf(const std::string& AHtml) {
  std::vector<std::string> R;
  for (size_t P = AHtml.find("<style"); P != std::string::npos; P = AHtml.find("<style", P + 6)) {
    const size_t B = AHtml.find('>', P);
    const size_t E = AHtml.find("</style>", P);
    if (B == std::string::npos || E == std::string::npos || E < B) break;
    R.push_back(AHtml.substr(B + 1, E - B - 1));
  }
  return R;
}

}  // namespace

TEST(HtmlCorpus, EveryStyleSheetParses) {
  const auto& Samples = wltest::CorpusHtml();
  if (Samples.empty()) GTEST_SKIP() << "no corpus or no peer";
  int Sheets = 0, Rules = 0;
  for (const wltest::THtmlSample& S : Samples) {
    for (const std::string& Css : StyleSheetsOf(S.Bytes)) {
      TQmCSS Sheet;
      TQmCSSParser P(&Sheet);
      std::vector<UString> Errors;
      P.SetErrorList(&Errors);
      P.Parse(QMVHtmlDecodeBytes(Css, 65001));
      ++Sheets;
      Rules += Sheet.Selectors().Count();
      // Every value these writers use is one the vocabulary reads.
      for (const UString& E : Errors)
        EXPECT_TRUE(E.starts_with(u"Unknown Element: ")) << S.Name << ": " << ToUtf8(E);
    }
  }
  EXPECT_GT(Sheets, 0);
  EXPECT_GT(Rules, Sheets);
}

TEST(HtmlCorpus, EveryPageParses) {
  const auto& Samples = wltest::CorpusHtml();
  if (Samples.empty()) GTEST_SKIP() << "no corpus or no peer";
  for (const wltest::THtmlSample& S : Samples) {
    TQmCSS Css;
    TQMVHtmlDOM Dom(&Css);
    ASSERT_NO_THROW(Dom.LoadFromBytes(S.Bytes)) << S.Name;
    // Both writers declare UTF-8 and make an html element with head and body.
    EXPECT_EQ(Dom.CodePage(), 65001) << S.Name;
    EXPECT_NE(Dom.Find(u"html/head"), nullptr) << S.Name;
    EXPECT_NE(Dom.Find(u"html/body"), nullptr) << S.Name;
  }
}
