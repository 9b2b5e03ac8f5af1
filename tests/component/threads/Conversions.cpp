/*
 * Turns one document into a set of strings that can be compared byte for byte between runs.
 * ConvertAll loads the file into a component of its own, saves each format to memory, sends the
 * PDF through a scratch file to pdftotext and paints the first pages; the first EQMVError ends the
 * sequence and is kept as text. CorpusSample chooses the input paths, and FirstDifference
 * describes a mismatch. No variables are held at file scope, so calls on several threads share
 * only what the libraries below them share.
 */
#include "tests/component/threads/Conversions.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "component/QMVWordloom.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "package/XLSZipArchive.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace qmv;

namespace threadtest {

namespace {

std::string Saved(TWordloom& AW, TQMVFileType AType) {
  TMemoryStream s;
  AW.SaveToStream(s, AType);
  return std::string(s.Bytes());
}

// Pages 1..APages as PNG, painted as `wordloom render` paints them.
std::vector<std::string> RenderPages(TQMVLogDocEditor& ADoc, int APages) {
  TQMVGDIWin g(96);
  TQMVPaginatorDoc pag(&ADoc, &g, nullptr);
  // Only the pages to be painted are asked for, not the whole document.
  pag.SetLastPage(APages);
  pag.Paginate(&ADoc, ADoc.SEP()->GetClientWidth(), false);
  TQMVPhyPages& pages = pag.Pages(&ADoc);
  std::vector<std::string> out;
  for (int i = 0; i < std::min(APages, pages.Count()); ++i) {
    // Sections can differ in page size, so the surface is resized for each page; a page without
    // section properties uses the document's.
    const TQMVSEP* s = pages.Items(i)->SEP() ? pages.Items(i)->SEP() : ADoc.SEP();
    // Adding 0.5 before the cast rounds to the nearest pixel: 793.7 becomes 794, where the cast
    // alone gives 793.
    g.SetSize(static_cast<int32_t>(g.PtToPixXF(s->GetPageWidth()) + 0.5),
              static_cast<int32_t>(g.PtToPixYF(s->GetPageHeight()) + 0.5));
    TQMVPaintDoc paint(&g);
    paint.SetDocument(&ADoc);
    // The painter gets its pages from the paginator above through these callbacks. They hold it by
    // reference, so it must outlive the painter.
    paint.SetPagesOf([&pag](TQMVLogDocEditor* D) { return &pag.Pages(D); });
    paint.SetLayoutAt([&pag](TQMVLogDocEditor* D, double W) { pag.LayoutAtWidth(D, W); });
    // The right and bottom edges are inclusive, hence the minus 1.
    TQMVArea view(0, 0, g.Width() - 1, g.Height() - 1);
    paint.SetScrArea(&view);
    paint.SetFirstPage(i);
    paint.SetLastPage(i + 1);
    g.BeginPrint(g.Context());
    paint.CalcPagesScroll();
    paint.PaintDoc(false);
    g.EndPrint();
    TMemoryStream png;
    g.SaveToPNG(png);
    out.emplace_back(png.Bytes());
  }
  return out;
}

std::string WithoutValue(std::string AXml, const std::string& ATag) {
  // The opening pattern has no closing bracket, so a tag with attributes is found too.
  const std::string open = "<" + ATag, close = "</" + ATag + ">";
  for (size_t at = AXml.find(open); at != std::string::npos; at = AXml.find(open, at + 1)) {
    const size_t gt = AXml.find('>', at), end = AXml.find(close, at);
    if (gt == std::string::npos || end == std::string::npos || end < gt) break;
    // Removes the value and keeps both tags, so a missing element still shows as a difference.
    // With the bracket at 2 and the closing tag at 5, two characters go from position 3.
    AXml.erase(gt + 1, end - gt - 1);
  }
  return AXml;
}

}  // namespace

std::string DocxParts(const std::string& ABytes) {
  TMemoryStream s(ABytes);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  // Sorted by name, so the order of entries in the archive does not affect the result.
  std::map<std::string, std::string> parts;
  for (int i = 0; i < zip.Count(); ++i) {
    TXLSZipFile& f = zip.GetItems(i);
    f.OpenRead();
    std::string bytes;
    char buf[65536];
    // A read may return less than the buffer holds; only zero or a negative count ends the loop.
    for (int64_t n; (n = f.Read(buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
    f.Close();
    const std::string name = ToUtf8(f.GetName());
    if (name == "docProps/core.xml") bytes = WithoutValue(WithoutValue(bytes, "dcterms:created"), "dcterms:modified");
    parts[name] = bytes;
  }
  std::string out;
  for (const auto& [name, bytes] : parts) out += name + "\n" + bytes + "\n";
  return out;
}

std::string PdfToText(const std::string& APdfPath) {
  // The path is our own scratch file name, never outside input.
  FILE* p = popen(("pdftotext -enc UTF-8 '" + APdfPath + "' - 2>&1").c_str(), "r");
  if (!p) return "(pdftotext did not start)";
  std::string out;
  char buf[4096];
  // The pipe is drained before pclose, which waits for the program to end.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int st = pclose(p);
  // A program ended by a signal has no exit code, so that is tested first.
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return "(pdftotext failed) " + out;
  return out;
}

TOutputs ConvertAll(const std::string& APath, const std::string& AScratch, int APngPages) {
  TOutputs o;
  try {
    TWordloom w;
    w.LoadFromFile(U8(APath));
    o.Text = Saved(w, aftTXT);
    o.Docx = DocxParts(Saved(w, aftDOCX));
    o.Rtf = Saved(w, aftRTF);
    o.Html = Saved(w, aftHTML);
    // The full file name is kept, so a.docx and a.rtf give a.docx.pdf and a.rtf.pdf.
    const std::string pdf = (fs::path(AScratch) / (fs::path(APath).filename().string() + ".pdf")).string();
    o.PdfPages = w.SaveToFilePDF(U8(pdf), false, u"", u"", 0);
    o.PdfText = PdfToText(pdf);
    fs::remove(pdf);
    o.Png = RenderPages(*w.Editor(), APngPages);
  } catch (const EQMVError& e) {
    // Outputs finished before the error stay in o and are still compared.
    o.Error = e.what();
  }
  return o;
}

std::vector<std::string> CorpusSample(int APerFormat) {
  const std::string root = wltest::CorpusDir();
  std::vector<std::string> out;
  if (root.empty()) return out;
  const std::vector<std::vector<const char*>> formats = {
      {"pandoc/docx", "poi/docx"}, {"pandoc/rtf"}, {"pandoc/odt"}, {"poi/doc"}};
  for (const auto& folders : formats) {
    std::vector<std::string> files;
    for (const char* f : folders) {
      // With an error code a folder that is missing yields no files instead of throwing.
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(fs::path(root) / f, ec))
        if (e.is_regular_file() && e.file_size() <= 400 * 1024) files.push_back(e.path().string());
    }
    // Directory order is unspecified; sorting makes the sample repeatable.
    std::sort(files.begin(), files.end());
    // Spread over the folder, so each part of the alphabet (and each source) is in.
    const size_t n = std::min(files.size(), static_cast<size_t>(APerFormat));
    // For 40 files and 15 wanted, the indexes run 0, 2, 5 and so on to 37. With fewer files than
    // wanted each is taken once, and with none the division is never reached.
    for (size_t i = 0; i < n; ++i) out.push_back(files[i * files.size() / n]);
  }
  return out;
}

std::string FirstDifference(const std::string& A, const std::string& B) {
  size_t i = 0;
  while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
  // Starts up to 80 bytes before the difference: 200 gives 120, while 30 gives 0 because the
  // unsigned subtraction would wrap.
  const size_t from = i < 80 ? 0 : i - 80;
  return "at byte " + std::to_string(i) + ": \"" + A.substr(from, 160) + "\" vs \"" + B.substr(from, 160) + "\"";
}

}  // namespace threadtest
