// "wordloom dev pdf-sample OUT.pdf": a few pages that exercise the PDF
// engine (information, outlines, bookmarks, internal and URI links, two page
// sizes), as PDF 1.3 with a classic table or, with --objstm, PDF 1.5 with a
// cross-reference stream and an object stream; --rc4 FILE encrypts with
// 128-bit RC4 and the user password in FILE (--owner FILE: the owner
// password; else a random one); --pdfa writes PDF/A-1b. Passwords come from
// files, never from the command line, where other users could read them.
#include <cstdio>
#include <string>
#include <vector>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfEncryption.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// The first line of a password file, without its line end.
qmv::UString ReadPasswordFile(const std::string& path) {
  std::string s = qmv::ReadFileBytes(path);
  size_t eol = s.find_first_of("\r\n");
  if (eol != std::string::npos) s.resize(eol);
  return qmv::U8(s);
}

// Text in a TrueType family through the engine's own fonts: embedded (and
// subset) as PDF/A asks, with a Unicode companion for what Windows-1252
// lacks.
void Line(qmv::TPdfDocument& doc, float x, float y, const std::string& text) {
  doc.Canvas()->SetFont("Liberation Sans", 12, 0);
  doc.Canvas()->TextOutW(x, y, qmv::U8(text));
}

int RunPdfSample(const std::vector<std::string>& args) {
  std::string out, userFile, ownerFile;
  bool objstm = false, pdfa = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--rc4" || a == "--owner") && i + 1 < args.size())
      (a == "--rc4" ? userFile : ownerFile) = args[++i];
    else if (a == "--objstm")
      objstm = true;
    else if (a == "--pdfa")
      pdfa = true;
    else if (!a.empty() && a[0] == '-')
      return UsageError("unknown option '" + a + "'");
    else if (out.empty())
      out = a;
    else
      return UsageError("pdf-sample takes one OUT.pdf");
  }
  if (out.empty()) return UsageError("pdf-sample needs OUT.pdf");
  if (!ownerFile.empty() && userFile.empty()) return UsageError("--owner needs --rc4");
  try {
    std::unique_ptr<qmv::TPdfEncryption> enc;
    if (!userFile.empty())
      enc = qmv::TPdfEncryption::New(qmv::elRC4_128, ReadPasswordFile(userFile),
                                     ownerFile.empty() ? qmv::UString() : ReadPasswordFile(ownerFile),
                                     (1u << qmv::epPrinting) | (1u << qmv::epContentCopy));
    qmv::TPdfDocument doc(true, 0, pdfa, enc.release());
    if (objstm) doc.SetGeneratePDF15File(true);
    doc.Info()->SetTitle(u"Wordloom PDF sample");
    doc.Info()->SetAuthor(u"Wordloom");
    doc.Info()->SetSubject(u"Objects, outlines and links");
    doc.Info()->SetKeywords(u"sample, pdf");
    doc.Info()->SetCreator(u"wordloom dev pdf-sample");
    doc.Root()->SetPageMode(qmv::pmUseOutlines);

    doc.AddPage();
    Line(doc, 72, 770, "Wordloom PDF sample: page one");
    Line(doc, 72, 740, "Go to page two");
    doc.CreateLink(qmv::PdfRect(70, 755, 170, 735), "two");
    Line(doc, 72, 710, "https://example.org/");
    doc.CreateHyperLink(qmv::PdfRect(70, 725, 200, 705), "https://example.org/");
    doc.CreateOutline(u"Page one", 1, 770);
    doc.CreateOutline(u"Links", 2, 740);

    qmv::TPdfPage* p2 = doc.AddPage();
    p2->SetPageLandscape(true);
    Line(doc, 72, 520, "Page two, landscape");
    doc.CreateBookMark(540, "two");
    doc.CreateOutline(u"Page two", 1, 540);

    qmv::TPdfPage* p3 = doc.AddPage();
    p3->SetPageWidth(612);
    p3->SetPageHeight(792);
    Line(doc, 72, 700, "Page three, Letter \u2192 \u0101");
    doc.CreateOutline(u"Page three", 1, 700);
    doc.Canvas()->SetRGBStrokeColor(0x0000FF);
    doc.Canvas()->Rectangle(72, 600, 200, 50);
    doc.Canvas()->Stroke();
    doc.SaveToFile(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
  return 0;
}

const RegisterDevCommand kPdfSample{
    {"pdf-sample", "writes a PDF that exercises the PDF engine",
     "Usage: wordloom dev pdf-sample OUT.pdf [--objstm] [--pdfa] [--rc4 USER-PASSWORD-FILE [--owner OWNER-PASSWORD-FILE]]",
     RunPdfSample}};

}  // namespace
}  // namespace wordloom
