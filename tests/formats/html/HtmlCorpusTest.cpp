// The HTML side over real pages: HTML that LibreOffice and pandoc make from
// the DOCX corpus (peers, skipped when absent).
#include <gtest/gtest.h>

#include <cstring>

#include "document/QMVLogEditor.h"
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

// Words of a text, without the marks that plain-text renderings add (list
// labels, table rules, emphasis marks), for comparing the text itself.
std::vector<std::string> WordsOf(const std::string& AText) {
  std::vector<std::string> R;
  std::string W;
  const auto Flush = [&] {
    if (W.empty()) return;
    const bool Marks = W.find_first_not_of("-=+|*_#>:.()[]0123456789ivxIVX") == std::string::npos &&
                       (W.find_first_not_of("0123456789ivxIVX") != std::string::npos || W.size() <= 3);
    const bool Label = W.size() <= 4 && (W.back() == '.' || W.back() == ')') &&
                       W.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.)") ==
                           std::string::npos;
    if (!Marks && !Label) R.push_back(W);
    W.clear();
  };
  // pandoc's plain text marks what plain text cannot show: superscripts as
  // raised digits or "^(x)", strike-through as "~~x~~", small capitals in
  // capitals. Both sides lose those marks and letter case.
  std::string T = wltest::NormalizeSpace(AText);
  static const std::pair<const char*, const char*> kMarks[] = {
      {"\u00b9", "1"}, {"\u00b2", "2"}, {"\u00b3", "3"}, {"\u2070", "0"}, {"\u2074", "4"}, {"\u2075", "5"},
      {"\u2076", "6"}, {"\u2077", "7"}, {"\u2078", "8"}, {"\u2079", "9"}, {"\u2080", "0"}, {"\u2081", "1"},
      {"\u2082", "2"}, {"\u2083", "3"}, {"\u2084", "4"}, {"\u2085", "5"}, {"\u2086", "6"}, {"\u2087", "7"},
      {"\u2088", "8"}, {"\u2089", "9"}, {"~~", ""}};
  for (const auto& [From, To] : kMarks)
    for (size_t P = T.find(From); P != std::string::npos; P = T.find(From, P)) T.replace(P, std::strlen(From), To);
  for (const char* Open : {"^(", "_("})
    for (size_t P = T.find(Open); P != std::string::npos; P = T.find(Open, P)) {
      const size_t E = T.find(')', P);
      if (E == std::string::npos) break;
      T.erase(E, 1);
      T.erase(P, 2);
    }
  for (char& C : T) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  for (char C : T) {
    if (static_cast<unsigned char>(C) < 0x20) continue;  // controls show nothing on either side
    if (C == ' ') Flush();
    else W += C;
  }
  Flush();
  return R;
}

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
    std::string Ours = wltest::PlainText(Doc.Paras());
    for (auto* HF : {Doc.Headers()->Default_(), Doc.Footers()->Default_()})
      if (HF) Ours = wltest::PlainText(HF->Paras()) + "\n" + Ours;
    ++Compared;
    const auto A = WordsOf(Ours), B = WordsOf(*Plain[I]);
    if (A == B) {
      ++Equal;
    } else {
      size_t K = 0;
      while (K < A.size() && K < B.size() && A[K] == B[K]) ++K;
      Report += Samples[I].Name + ": ours \"" + (K < A.size() ? A[K] : "<end>") + "\" pandoc \"" +
                (K < B.size() ? B[K] : "<end>") + "\" at word " + std::to_string(K) + " of " +
                std::to_string(A.size()) + "/" + std::to_string(B.size()) + "\n";
    }
  }
  ASSERT_GT(Compared, 0);
  std::printf("plain text equal to pandoc's for %d of %d pages\n%s", Equal, Compared, Report.c_str());
  EXPECT_GE(Equal * 100, Compared * 95) << Report;
}
