// wordloom convert IN OUT: loads a document through the document component
// and writes it in another (or the same) format. Formats come from the file
// extensions or from --from / --to; "-" is standard input or output (with
// --from / --to). Text is read in any encoding the importer knows and
// written as UTF-8 (or --ansi: Windows-1252) with LF line ends. Files are
// written beside the target and renamed over it, so a failure never leaves
// a half-written or empty file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"
#include "tools/wordloom/ConvertBatch.h"
#include "tools/wordloom/ConvertPdf.h"
#include "component/QMVFileFormats.h"

namespace wordloom {
namespace {

// The LF form of text whose lines end in CR LF.
std::string ToLf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  return out;
}

// The name a format goes by in messages: as given, else the extension.
std::string FormatName(const std::string& given, const std::string& path) {
  if (!given.empty()) return given;
  const size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(dot + 1) : "";
}

// Standard output as a stream written in order.
class TStandardOutput : public qmv::TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    if (std::fwrite(buffer, 1, static_cast<size_t>(count), stdout) != static_cast<size_t>(count))
      throw qmv::EQMVError(std::string("cannot write standard output: ") + std::strerror(errno));
    FWritten += count;
    return count;
  }
  int64_t Seek(int64_t offset, qmv::TSeekOrigin origin) override {
    if ((offset == 0 && origin != qmv::TSeekOrigin::soBeginning) ||
        (origin == qmv::TSeekOrigin::soBeginning && offset == FWritten))
      return FWritten;
    throw qmv::EQMVError("cannot write standard output: the output is written in order");
  }
  void SetSize(int64_t) override { throw qmv::EQMVError("cannot write standard output: the output is written in order"); }

 private:
  int64_t FWritten = 0;
};

// Text goes out paragraph by paragraph, so the document is never held a
// second time: AWrite(stream) writes it to AFile or, without one, to
// standard output.
template <typename F>
void WriteTextOut(qmv::TQMVOutputFile* AFile, F&& AWrite) {
  if (AFile) {
    AWrite(*AFile);
    return;
  }
  TStandardOutput s;
  AWrite(s);
  FinishStandardOutput();
}

// The document as Windows-1252 with LF line ends into AOut; the count of
// characters the code page lacks (written as '?').
size_t WriteAnsi(qmv::TQMVLogDocEditor& doc, qmv::TStream& AOut) {
  const qmv::TQMVLogParas& paras = doc.Paras();
  size_t lost = 0;
  for (int i = 0; i < paras.Count(); ++i) {
    const qmv::UString text = paras.FileTextOf(i);
    const std::string bytes = qmv::ToCp1252(text);
    // '?' in the output that was not '?' in the text: characters the code page lacks.
    for (size_t k = 0; k < text.size(); ++k) lost += bytes[k] == '?' && text[k] != u'?';
    const std::string lf = ToLf(bytes);  // a piece ends in CR LF or in a drop cap's letter, so none is split
    AOut.WriteBuffer(lf.data(), static_cast<int64_t>(lf.size()));
  }
  return lost;
}

int RunConvert(const std::vector<std::string>& args) {
  TConvertOptions o;
  TBatchOptions batch;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from" || a == "--to" || a == "--password-file" || a == "--set-password-file") {
      if (i + 1 >= args.size()) return UsageError(a + (a == "--from" || a == "--to" ? " needs a format" : " needs a file"));
      (a == "--from" ? o.From : a == "--to" ? o.To : a == "--password-file" ? o.PasswordFile : o.SetPasswordFile) =
          args[++i];
    } else if (a == "--ansi") {
      o.Ansi = true;
    } else if (a == "--accept-revisions") {
      o.Accept = true;
    } else if (a == "--reject-revisions") {
      o.Reject = true;
    } else if (int pdf = ParsePdfOption(args, i, o.Pdf)) {
      if (pdf < 0)
        return UsageError(o.Pdf.BadPermission.empty() ? a + " needs a value"
                                                      : "unknown permission '" + o.Pdf.BadPermission + "'");
    } else if (int b = ParseBatchOption(args, i, batch)) {
      if (b < 0) return UsageError(batch.Bad);
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return UsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (o.Accept && o.Reject) return UsageError("--accept-revisions and --reject-revisions exclude each other");
  if (batch.Given()) return RunBatch(o, batch, std::move(files));
  if (files.size() != 2) return UsageError("convert needs IN and OUT (or --outdir DIR for many inputs)");
  return ConvertOne(o, files[0], files[1]);
}

}  // namespace

int ConvertOne(const TConvertOptions& o, const std::string& in, const std::string& out) {
  const std::string& from = o.From;
  const std::string& to = o.To;
  const std::string& passwordFile = o.PasswordFile;
  const std::string& setPasswordFile = o.SetPasswordFile;
  const bool ansi = o.Ansi, accept = o.Accept, reject = o.Reject;
  const TPdfOptions& pdfOptions = o.Pdf;
  const qmv::TQMVFileType outType = FormatType(to, out);
  if (int code = CheckFormat("convert", FormatType(from, in), FormatName(from, in), false, in == "-", in)) return code;
  if (int code = CheckFormat("convert", outType, FormatName(to, out), true, out == "-", out)) return code;
  if (ansi && outType != qmv::aftTXT) return UsageError("--ansi applies to text output only");
  if (!setPasswordFile.empty() && outType != qmv::aftDOCX)
    return UsageError("--set-password-file applies to DOCX output only");

  // Checked before anything is read or written: the rewrite would replace
  // the only copy of the document (links followed, so any name for it counts).
  if (SameFile(in, out)) {
    std::fprintf(stderr, "wordloom convert: %s: input and output are the same file\n", out.c_str());
    return 1;
  }

  // The output is made before the input is read: a folder that takes no
  // file is reported at once, and a stop while a slow input (a pipe) is read
  // removes the hidden name as any other.
  std::unique_ptr<qmv::TQMVOutputFileSet> outputs;
  qmv::TQMVOutputFile* file = nullptr;
  if (out != "-") {
    outputs = std::make_unique<qmv::TQMVOutputFileSet>();
    file = &outputs->Add(out);
  }

  // Pictures of a document need the platform's bitmap and metafile classes.
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  const std::jthread fonts = outType == qmv::aftPDF ? LoadFontsAside() : std::jthread();
  qmv::TWordloom& w = RunDocument();
  TInput input{in, from, passwordFile};
  if (int code = LoadInput(w, input, "convert")) return code;
  if (input.Protected && outType == qmv::aftDOCX && setPasswordFile.empty())
    std::fprintf(stderr,
                 "wordloom convert: warning: %s is password-protected, %s is not (--set-password-file F protects it)\n",
                 in == "-" ? "standard input" : in.c_str(), out == "-" ? "standard output" : out.c_str());
  qmv::TQMVLogDocEditor& doc = *w.Editor();
  if (!setPasswordFile.empty()) {
    HoldSecretToTheEnd();  // the document keeps it until written
    qmv::UString password = ReadPasswordFile(setPasswordFile);
    if (password.empty()) {
      std::fprintf(stderr, "wordloom convert: %s: the first line holds no password\n", setPasswordFile.c_str());
      return 1;
    }
    w.SetPassword(password);
    qmv::QMVCleanse(password.data(), password.size() * sizeof(char16_t));
  }

  // Standard output holds the document (as "-", or /dev/stdout and the
  // like): the summaries go to standard error then.
  FILE* const report = out == "-" || SameFile("/dev/stdout", out) ? stderr : stdout;
  if (accept || reject) {
    qmv::TQMVRevision& rev = doc.Revision();
    rev.Collect();
    const int count = rev.Ranges().Count();
    if (accept) rev.AcceptAll();
    else rev.RejectAll();
    std::fprintf(report, "%s %s\n", Plural(count, "revision").c_str(), accept ? "accepted" : "rejected");
  }

  if (outType == qmv::aftPDF) return WritePdf(w, out, pdfOptions, outputs.get(), file);
  if (ansi) {
    size_t lost = 0;
    WriteTextOut(file, [&](qmv::TStream& s) { lost = WriteAnsi(doc, s); });
    if (lost > 0)
      std::fprintf(stderr, "wordloom convert: warning: %s no Windows-1252 form and became '?'\n",
                   (Plural(static_cast<long long>(lost), "character") + (lost == 1 ? " has" : " have")).c_str());
  } else if (outType == qmv::aftTXT) {
    WriteTextOut(file, [&](qmv::TStream& s) { w.SaveToStream(s, outType); });
  } else if (file) {
    w.SaveToOutput(*outputs, *file, outType);
  } else {
    qmv::TMemoryStream s;
    w.SaveToStream(s, outType);
    WriteStandardOutput(s.Bytes());
  }
  if (outputs) outputs->Commit();
  const char* written = outType == qmv::aftTXT ? (ansi ? "Windows-1252 text" : "UTF-8 text")
                                               : nullptr;
  const std::string kind = written ? written
                                   : (w.Password().empty() ? "" : "password-protected ") +
                                         qmv::ToUtf8(qmv::QMVFileFormat(outType)->Name);
  std::fprintf(report, "%s: %s written as %s\n", out.c_str(), Plural(doc.Paras().Count(), "paragraph").c_str(), kind.c_str());
  return 0;
}

namespace {

const RegisterCommand kConvert{
    {"convert", "convert a document from one format to another",
     "Usage: wordloom convert [--from FORMAT] [--to FORMAT] [--ansi] [--password-file F] [--set-password-file F]\n"
     "                        [--accept-revisions | --reject-revisions] IN OUT\n"
     "Formats come from the extensions unless given (in: docx, docm, doc, rtf, html, htm, odt, txt; out: docx,\n"
     "rtf, html, txt, pdf); '-' for IN or OUT\n"
     "is standard input or output and needs --from or --to. Text is read as UTF-8 or UTF-16 with a\n"
     "byte-order mark, UTF-8, or else Windows-1252, and written as UTF-8 (--ansi: Windows-1252)\n"
     "with LF line ends. A protected document's password comes from --password-file (its first line)\n"
     "or a prompt, never from the command line; --set-password-file F protects DOCX output with the\n"
     "password in F's first line (Standard encryption). --accept-revisions / --reject-revisions settle every\n"
     "tracked change first. Reader warnings go to standard error.\n"
     "An HTML page's pictures go to NAME_files beside it, replaced together with the page. IN and OUT may not\n"
     "be one file. OUT is written beside its target under a hidden name and renamed when complete (a device,\n"
     "FIFO or terminal is written in place; a file you could not write is refused).\n"
     "Exit code 0 when written, 1 on failure (no output is left behind), 2 on usage errors.\n" +
         PdfOptionsUsage() + BatchOptionsUsage(),
     RunConvert}};

}  // namespace
}  // namespace wordloom
