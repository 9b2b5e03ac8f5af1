// wordloom convert IN OUT: loads a document into the model and writes it in
// another (or the same) format. Formats come from the file extensions or from
// --from / --to. Plain text so far: read in any encoding the importer knows,
// written as UTF-8 (or --ansi: Windows-1252) with LF line ends. The output is
// written beside the target and renamed over it, so a failure never leaves a
// half-written or empty file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/QMVImportDoc.h"
#include "document/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVPlatformLinux.h"
#include "platform/QMVCodePage1252.h"
#include "platform/QMVError.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/LoadDoc.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "tools/wordloom/ConvertPdf.h"

namespace wordloom {
namespace {

struct FormatName {
  const char* name;
  qmv::TQMVFileType type;
};

constexpr FormatName kFormats[] = {{"docx", qmv::aftDOCX}, {"doc", qmv::aftDOC},   {"rtf", qmv::aftRTF},
                                   {"html", qmv::aftHTML}, {"htm", qmv::aftHTML},  {"pdf", qmv::aftPDF},
                                   {"odt", qmv::aftODT},   {"txt", qmv::aftTXT},   {"text", qmv::aftTXT}};

qmv::TQMVFileType TypeOf(const std::string& name) {
  const qmv::UString lower = qmv::LowerCase(qmv::U8(name));
  for (const auto& f : kFormats)
    if (lower == qmv::U8(f.name)) return f.type;
  return qmv::aftUnknown;
}

// The format name of a file: --from/--to when given, else the extension.
std::string FormatOf(const std::string& given, const std::string& path) {
  if (!given.empty()) return given;
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext;
}

// The LF form of text whose lines end in CR LF.
std::string ToLf(std::string bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  return out;
}

// Writes BYTES to a new file beside OUT and renames it over OUT. The file
// gets the permissions a plain create would give it.
void WriteAtomically(const std::filesystem::path& out, const std::string& bytes) {
  std::string tmpl = (out.parent_path().empty() ? std::filesystem::path(".") : out.parent_path()) /
                     ("." + out.filename().string() + ".XXXXXX");
  int fd = mkstemp(tmpl.data());
  if (fd < 0) throw qmv::EQMVError(qmv::U8("cannot create a file beside " + out.string() + ": " + std::strerror(errno)));
  const std::string tmp = tmpl;
  auto fail = [&](const std::string& what) {
    const int err = errno;
    if (fd >= 0) close(fd);
    unlink(tmp.c_str());
    throw qmv::EQMVError(qmv::U8(what + " " + out.string() + ": " + std::strerror(err)));
  };
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) fail("cannot set the permissions of");
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot write");
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) fail("cannot write");
  if (close(fd) != 0) {
    fd = -1;
    fail("cannot write");
  }
  fd = -1;
  if (std::rename(tmp.c_str(), out.c_str()) != 0) fail("cannot replace");
}

int RunConvert(const std::vector<std::string>& args) {
  std::string from, to;
  bool ansi = false;
  bool accept = false, reject = false;
  std::vector<std::string> files;
  TPdfOptions pdfOptions;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from" || a == "--to") {
      if (i + 1 >= args.size()) return UsageError(a + " needs a format");
      (a == "--from" ? from : to) = args[++i];
    } else if (a == "--ansi") {
      ansi = true;
    } else if (a == "--accept-revisions") {
      accept = true;
    } else if (a == "--reject-revisions") {
      reject = true;
    } else if (int pdf = ParsePdfOption(args, i, pdfOptions)) {
      if (pdf < 0)
        return UsageError(pdfOptions.BadPermission.empty() ? a + " needs a value"
                                                           : "unknown permission '" + pdfOptions.BadPermission + "'");
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return UsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return UsageError("convert needs IN and OUT");
  if (accept && reject) return UsageError("--accept-revisions and --reject-revisions exclude each other");
  const std::string& in = files[0];
  const std::string& out = files[1];
  const std::string inFormat = FormatOf(from, in);
  const std::string outFormat = FormatOf(to, out);
  const bool toPdf = TypeOf(outFormat) == qmv::aftPDF;
  for (const std::string* f : {&inFormat, &outFormat}) {
    if (TypeOf(*f) == qmv::aftTXT || TypeOf(*f) == qmv::aftDOCX || TypeOf(*f) == qmv::aftRTF ||
        (f == &outFormat && toPdf) || (f == &inFormat && TypeOf(*f) == qmv::aftDOC))
      continue;
    if (TypeOf(*f) == qmv::aftUnknown)
      std::fprintf(stderr, "wordloom convert: unknown format '%s' (use --from/--to)\n", f->c_str());
    else
      std::fprintf(stderr, "wordloom convert: the format '%s' is not supported yet\n", f->c_str());
    return 1;
  }
  if (ansi && !to.empty() && TypeOf(to) != qmv::aftTXT) return UsageError("--ansi applies to text output only");

  // Pictures of a document need the platform's bitmap and metafile classes.
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  LoadDocument(doc, in,
               TypeOf(inFormat) == qmv::aftDOCX ? "docx"
               : TypeOf(inFormat) == qmv::aftRTF ? "rtf"
               : TypeOf(inFormat) == qmv::aftDOC ? "doc"
                                                 : "txt");
  for (const auto& e : errors.Text().Items())
    std::fprintf(stderr, "wordloom convert: %s: warning: %s\n", in.c_str(), qmv::ToUtf8(e.Str).c_str());

  if (accept || reject) {
    qmv::TQMVRevision& rev = doc.Revision();
    rev.Collect();
    const int count = rev.Ranges().Count();
    if (accept) rev.AcceptAll();
    else rev.RejectAll();
    std::printf("%d revisions %s\n", count, accept ? "accepted" : "rejected");
  }

  if (toPdf) return WritePdf(doc, out, pdfOptions);
  if (TypeOf(outFormat) == qmv::aftRTF) {
    qmv::TMemoryStream rtf;
    qmv::QMVWriteRtfStream(doc, rtf, nullptr);
    WriteAtomically(out, rtf.Bytes());
    std::printf("%s: %d paragraphs written as RTF\n", out.c_str(), doc.Paras().Count());
    return 0;
  }
  if (TypeOf(outFormat) == qmv::aftDOCX) {
    qmv::TMemoryStream package;
    qmv::TQMVWriteDOCX(&doc).SaveToStream(package);
    WriteAtomically(out, package.Bytes());
    std::printf("%s: %d paragraphs written as DOCX\n", out.c_str(), doc.Paras().Count());
    return 0;
  }
  const qmv::UString text = doc.FileText();
  std::string bytes;
  if (ansi) {
    bytes = qmv::ToCp1252(text);
    // '?' in the output that was not '?' in the text: characters the code page lacks.
    size_t lost = 0;
    for (size_t i = 0; i < text.size(); ++i) lost += bytes[i] == '?' && text[i] != u'?';
    if (lost > 0)
      std::fprintf(stderr, "wordloom convert: warning: %zu characters have no Windows-1252 form and became '?'\n",
                   lost);
  } else {
    bytes = qmv::ToUtf8(text);
  }
  WriteAtomically(out, ToLf(std::move(bytes)));
  std::printf("%s: %d paragraphs written as %s text\n", out.c_str(), doc.Paras().Count(),
              ansi ? "Windows-1252" : "UTF-8");
  return 0;
}

const RegisterCommand kConvert{
    {"convert", "convert a document from one format to another",
     "Usage: wordloom convert [--from FORMAT] [--to FORMAT] [--ansi]\n"
     "                        [--accept-revisions | --reject-revisions] IN OUT\n"
     "Formats come from the extensions (docx, rtf and txt) unless given. Text is read as UTF-8 or UTF-16 with a\n"
     "byte-order mark, UTF-8, or else Windows-1252, and written as UTF-8 (--ansi: Windows-1252)\n"
     "with LF line ends. --accept-revisions / --reject-revisions settle every tracked change first.\n"
     "Exit code 0 when written, 1 on failure (no output is left behind).\n" +
         PdfOptionsUsage(),
     RunConvert}};

}  // namespace
}  // namespace wordloom
