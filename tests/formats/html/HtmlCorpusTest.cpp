// The HTML side over real pages: HTML that LibreOffice and pandoc make from
// the DOCX corpus (peers, skipped when absent).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "formats/html/QMVHtmlDOM.h"
#include "formats/html/QMVReadHTML.h"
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

namespace {

// Pages whose plain text differs from pandoc's for reasons of pandoc's, each
// checked by hand; every other page must be equal.
const std::map<std::string, const char*> kPandocDiffers = {
    {"lo/table_gridbefore.docx.html", "pandoc writes \"[TABLE]\" for the table"},
    {"lo/form_footnotes.docx.html", "pandoc writes \"[TABLE]\" for the form's table"},
    {"pandoc/form_footnotes.docx.html", "pandoc writes \"[TABLE]\" for the form's table"},
    {"pandoc/table_captions_with_field.docx.html", "pandoc writes a caption after its table"},
    {"lo/bug59058.docx.html", "pandoc shows paragraphs styled display: none (\"Top of Form\")"},
    {"pandoc/bug59058.docx.html", "pandoc's multiline table puts a cell's second line after the row"},
};

}  // namespace

TEST(HtmlCorpus, PlainTextMatchesPandoc) {
  const auto& Samples = wltest::CorpusHtml();
  if (Samples.empty() || !wltest::HavePandoc()) GTEST_SKIP() << "no corpus or no peer";
  // Pictures are not beside the pages, so both sides read the pages without
  // their img elements (pandoc writes an image's alt text, we would write
  // our placeholder).
  std::vector<std::string> Html;
  for (const auto& S : Samples) {
    std::string H = S.Bytes;
    for (size_t P = H.find("<img"); P != std::string::npos; P = H.find("<img", P)) {
      const size_t E = H.find('>', P);
      H.erase(P, E == std::string::npos ? std::string::npos : E - P + 1);
    }
    Html.push_back(H);
  }
  const auto Plain = wltest::PandocPlain(Html);
  int Compared = 0, Equal = 0;
  std::string Report;
  for (size_t I = 0; I < Samples.size(); ++I) {
    if (!Plain[I]) continue;
    TQMVErrorManager Errors;
    TQMVLogDocEditor Doc(aldtMain, &Errors, nullptr);
    TMemoryStream In(Html[I]);
    TQMVReadHTML R(&Doc);
    ASSERT_NO_THROW(R.LoadFromStream(In, false)) << Samples[I].Name;
    // The page's header and footer elements went to the page header and
    // footer; pandoc shows them where they stand, first and last.
    std::string Ours;
    if (auto* H = Doc.Headers()->Default_()) wltest::PandocView(H->Paras(), false, Ours);
    wltest::PandocView(Doc.Paras(), false, Ours);
    if (auto* F = Doc.Footers()->Default_()) wltest::PandocView(F->Paras(), false, Ours);
    ++Compared;
    if (const char* Dump = std::getenv("WL_HTML_DUMP")) {
      std::string N = Samples[I].Name;
      std::replace(N.begin(), N.end(), '/', '_');
      std::ofstream(std::string(Dump) + "/" + N + ".ours") << Ours;
      std::ofstream(std::string(Dump) + "/" + N + ".pandoc") << wltest::PandocComparable(*Plain[I]);
    }
    std::string Where;
    if (wltest::SameAsPandoc(Ours, *Plain[I], &Where)) {
      ++Equal;
      continue;
    }
    const auto Known = kPandocDiffers.find(Samples[I].Name);
    Report += Samples[I].Name + ": " + (Known != kPandocDiffers.end() ? Known->second : Where) + "\n";
    EXPECT_NE(Known, kPandocDiffers.end()) << Samples[I].Name << ": " << Where;
  }
  ASSERT_GT(Compared, 0);
  std::printf("plain text equal to pandoc's for %d of %d pages\n%s", Equal, Compared, Report.c_str());
  EXPECT_GE(Equal * 100, Compared * 95) << Report;
}
