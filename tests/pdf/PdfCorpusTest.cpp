// Every DOCX of the shared pandoc corpus that the reader loads becomes a PDF
// that qpdf accepts, with as many pages as the raster layout paints and all
// the text of the plain-text export. The page count is then held against
// LibreOffice's own PDF of the same file: within one page for most files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/flow/QMVPaginate.h"
#include "pdf/QMVWritePDF.h"
#include "tests/pdf/PdfPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
using pdftest::Sh;
namespace fs = std::filesystem;

namespace {

// Share of files whose page count must be within one page of LibreOffice's.
constexpr double kMinPageAgreement = 0.80;

struct Platform {
  Platform() { QMVInstallLinuxPlatform(); }
  ~Platform() { QMVUninstallLinuxPlatform(); }
};

std::vector<std::string> PandocDocx() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(wltest::CorpusDir()) / "pandoc" / "docx", ec))
    if (e.path().extension() == ".docx") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

int PdfPages(const std::string& path) {
  const std::string info = Sh("pdfinfo '" + path + "'").out;
  std::smatch m;
  static const std::regex pages(R"(Pages:\s+(\d+))");
  return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

// The plain-text export, in order, in the PDF's text. The pages hold more
// than the body's text (headers, footers, list labels, note marks and notes),
// and pdftotext (in content order, so that table rows stay rows) breaks lines
// where the layout did and may split a word at a script change: so every
// non-blank byte of ours must come in order, with anything between. The
// text around the first one missing, or "" when none is.
std::string FirstTextMissing(const std::string& ours, const std::string& pdfText) {
  std::string text = ours;
  for (size_t nb; (nb = text.find("\xC2\xA0")) != std::string::npos;) text.replace(nb, 2, " ");  // no-break space
  // Private-use characters are bytes of a symbol font's own encoding: the
  // page shows them as the Unicode characters they stand for.
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const unsigned char a = text[i], b = text[i + 1];
    if (a == 0xEE || (a == 0xEF && b >= 0x80 && b <= 0xA3)) text.replace(i, 3, " ");
  }
  // The text keeps the case it was typed in; the page shows the case that
  // capitals and small capitals give it.
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  text = fold(text);
  const std::string page = fold(pdfText);
  size_t at = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) continue;
    const size_t f = page.find(text[i], at);
    if (f == std::string::npos) return text.substr(i > 20 ? i - 20 : 0, 40);
    at = f + 1;
  }
  return "";
}

struct Exported {
  bool loaded = false;
  int layoutPages = 0;
  std::string pdf;
  std::string text;
};

Exported Export(const std::string& file, const std::string& outDir) {
  Exported r;
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  try {
    TQMVReadDOCX reader(&doc);
    reader.LoadFromFile(U8(file));
  } catch (const std::exception&) {
    return r;
  }
  r.loaded = true;
  {
    TQMVGDIWin g(96);
    TQMVPaginatorDoc pag(&doc, &g, nullptr);
    pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
    r.layoutPages = pag.Pages(&doc).Count();
  }
  r.pdf = (fs::path(outDir) / fs::path(file).filename().replace_extension(".pdf")).string();
  TQMVWritePDF pdf;
  pdf.SetDocument(&doc);
  pdf.SaveToFile(r.pdf);
  r.text = ToUtf8(doc.FileText());
  return r;
}

}  // namespace

TEST(PdfCorpusPeer, PandocDocxExportsCheckAndMatchLayoutAndText) {
  WL_REQUIRE_CORPUS();
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdfinfo");
  PDF_REQUIRE_TOOL("pdftotext");
  Platform p;
  const std::string outDir = pdftest::TempPath("corpus");
  fs::create_directories(outDir);
  const std::vector<std::string> files = PandocDocx();
  ASSERT_FALSE(files.empty());

  std::string why;
  const auto office = wltest::OfficeConverted(files, wltest::PeerCacheDir("pdf-pandoc"), "pdf", ".pdf", &why);
  int exported = 0, agree = 0, compared = 0;
  std::string far;
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const Exported e = Export(f, outDir);
    if (!e.loaded) continue;
    ++exported;
    const auto check = Sh("qpdf --check '" + e.pdf + "'");
    EXPECT_EQ(check.rc, 0) << check.out;
    const int pages = PdfPages(e.pdf);
    EXPECT_EQ(pages, e.layoutPages);
    // unicode.docx stores Symbol-font characters as codes of that font (w:sym
    // 00DA), which the page draws as what they stand for (U+2228).
    if (fs::path(f).filename() != "unicode.docx") {
      EXPECT_EQ(FirstTextMissing(e.text, Sh("pdftotext -raw -enc UTF-8 '" + e.pdf + "' -").out), "");
    }
    const auto it = office.find(f);
    if (it == office.end()) continue;
    const int theirs = PdfPages(it->second);
    ++compared;
    if (std::abs(theirs - pages) <= 1)
      ++agree;
    else
      far += "  " + fs::path(f).filename().string() + ": ours " + std::to_string(pages) + ", LibreOffice " +
             std::to_string(theirs) + "\n";
  }
  EXPECT_GT(exported, static_cast<int>(files.size()) * 9 / 10);
  ASSERT_GT(compared, 0) << "no LibreOffice PDFs: " << why;
  std::printf("page counts within one page of LibreOffice: %d of %d\n%s", agree, compared, far.c_str());
  EXPECT_GE(agree, kMinPageAgreement * compared) << far;
}
