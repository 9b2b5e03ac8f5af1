// wordloom print IN [--pages A-B] (-o OUT.pdf | -o page-%d.png | --printer
// QUEUE) [--copies N]: prints a document to a PDF file, to PNG pages or to
// a print-server queue; wordloom print --list-printers names the queues.
#include <cstdio>

#include "Command.h"
#include "PrintRoad.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "toolkit/printing/QMVCupsQueue.h"
#include "toolkit/printing/QMVPrinterPNG.h"
#include "vcl/printing/QMVPrinterPDF.h"

namespace wordloom {

// Prints a loaded document to one of three kinds of target: a PDF file, PNG pages or a print
// queue. Print checks the arguments, builds the target and sets its copies and title, then hands
// it to PrintDocument, which loads the input, sets the page range and runs the job. PrintDocument
// knows the target only by its base class and uses casts where PDF or PNG needs more.
// ParsePageRange reads "5" as 5 to 5 and "2-7" as 2 to 7, refuses "7-2", and changes ARange only
// on success.
bool ParsePageRange(const std::string& AText, TPageRange& ARange) {
  const size_t dash = AText.find('-');
  const std::string a1 = AText.substr(0, dash), a2 = dash == std::string::npos ? a1 : AText.substr(dash + 1);
  int64_t first = 0, last = 0;
  if (!qmv::TryStrToInt(qmv::U8(a1), first) || !qmv::TryStrToInt(qmv::U8(a2), last) || first < 1 || last < first)
    return false;
  ARange.First = first;
  ARange.Last = last;
  return true;
}

// The caller must have installed the platform and chosen the target. ACommand only names the
// command in messages, so print and render can share this code.
int PrintDocument(TInput& AIn, const TPageRange& ARange, qmv::TQMVPrintTarget& ATarget, const char* ACommand) {
  qmv::TWordloom& w = RunDocument();
  if (int code = LoadInput(w, AIn, ACommand)) return code;
  qmv::TQMVPrintDoc print;
  print.SetDocument(w.Editor());
  print.SetFirstPage(static_cast<int32_t>(ARange.First));
  // The open end 0x7fffffff, or anything above it, is passed as 0; a value such as 3000000000
  // would not fit the int32_t cast.
  print.SetLastPage(ARange.Last >= 0x7fffffff ? 0 : static_cast<int32_t>(ARange.Last));
  if (auto* pdf = dynamic_cast<qmv::TQMVPrinterPDFSheets*>(&ATarget)) pdf->SetDocument(w.Editor());
  try {
    qmv::QMVPrintToTarget(print, ATarget);
  } catch (const qmv::EQMVError&) {
    // The two refusals that depend on the page count, said as the user
    // gave them; a job that failed before the pages were laid out (a queue
    // that is not there) says its own error.
    if (!print.Pages()) throw;
    const int count = print.Pages()->Count();
    // Asking for page 9 of a 4-page document ends here with "has 4 pages" and exit code 1.
    if (ARange.First > count) {
      std::fprintf(stderr, "wordloom %s: %s has %s\n", ACommand, AIn.Path.c_str(), Plural(count, "page").c_str());
      return 1;
    }
    auto* png = dynamic_cast<qmv::TQMVPrinterPNG*>(&ATarget);
    // The end of the range is cut to the real page count first. With pages 2-9 of a 3-page
    // document, min(9, 3) = 3 is above 2, so a name without %d is refused; with 3-9 only page 3 is
    // left and the name is not the problem. An empty pattern is exempt, since such a target keeps
    // its pages in memory.
    if (png && !png->Pattern().empty() && !qmv::QMVPatternHasPage(png->Pattern()) &&
        std::min<int64_t>(ARange.Last, count) > ARange.First)
      return UsageError("-o needs %d for more than one page");
    throw;
  }
  return 0;
}

namespace {

bool EndsWith(const std::string& S, const std::string& AEnd) {
  // Without this test the unsigned subtraction below would wrap for a short S. Only S is
  // lower-cased, so AEnd must be given in lower case: "OUT.PDF" matches ".pdf".
  if (S.size() < AEnd.size()) return false;
  return qmv::LowerCase(qmv::U8(S.substr(S.size() - AEnd.size()))) == qmv::U8(AEnd);
}

int Print(const std::vector<std::string>& args) {
  TInput input;
  std::string out, queue;
  TPageRange range;
  int64_t copies = 1, dpi = 300;
  bool list = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that comes last without its value matches no valued branch and ends as an
    // unexpected argument.
    const bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--printer" && hasValue) {
      queue = args[++i];
    } else if (a == "--list-printers") {
      list = true;
    } else if (a == "--from" && hasValue) {
      input.Format = args[++i];
    } else if (a == "--password-file" && hasValue) {
      input.PasswordFile = args[++i];
    } else if (a == "--copies" && hasValue) {
      // The limits also keep the later cast to int32_t exact.
      if (!qmv::TryStrToInt(qmv::U8(args[++i]), copies) || copies < 1 || copies > 999)
        return UsageError("--copies takes a number from 1 to 999");
    } else if (a == "--dpi" && hasValue) {
      if (!qmv::TryStrToInt(qmv::U8(args[++i]), dpi) || dpi < 10 || dpi > 1200)
        return UsageError("--dpi takes a number from 10 to 1200");
    } else if (a == "--pages" && hasValue) {
      if (!ParsePageRange(args[++i], range)) return UsageError("--pages takes N or N-M");
    } else if (input.Path.empty() && (a == "-" || (!a.empty() && a[0] != '-'))) {
      input.Path = a;
    } else {
      return UsageError("unexpected argument '" + a + "'");
    }
  }
  const bool wantsQueue = list || !queue.empty();
  if (wantsQueue && !qmv::TQMVCupsQueue::Available()) {
    std::fprintf(stderr, "wordloom print: printing to a queue needs CUPS, which this build lacks\n");
    return 2;
  }
  if (list) {
    if (!input.Path.empty() || !out.empty() || !queue.empty()) return UsageError("--list-printers takes nothing else");
    for (const qmv::UString& n : qmv::TQMVCupsQueue::List()) std::printf("%s\n", qmv::ToUtf8(n).c_str());
    return 0;
  }
  if (input.Path.empty()) return UsageError("print needs IN");
  // Equal emptiness means both were given or neither; exactly one destination must remain.
  if (out.empty() == queue.empty()) return UsageError("print needs one of -o OUT.pdf, -o OUT-%d.png or --printer QUEUE");
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  // Declared after uninstall, so the target is destroyed while the platform is still installed.
  std::unique_ptr<qmv::TQMVPrintTarget> target;
  if (!queue.empty()) {
    target = std::make_unique<qmv::TQMVPrinterCups>(qmv::U8(queue));
  } else if (EndsWith(out, ".pdf")) {
    target = std::make_unique<qmv::TQMVPrinterPDFFile>(out);
  } else if (EndsWith(out, ".png")) {
    target = std::make_unique<qmv::TQMVPrinterPNG>(out, static_cast<int32_t>(dpi));
  } else {
    return UsageError("-o takes a name ending in .pdf or .png");
  }
  target->SetCopies(static_cast<int32_t>(copies));
  const size_t slash = input.Path.find_last_of('/');
  // The job title is the name without its folders: "docs/a.docx" gives "a.docx".
  target->SetTitle(qmv::U8(slash == std::string::npos ? input.Path : input.Path.substr(slash + 1)));
  return PrintDocument(input, range, *target, "print");
}

// The limits and the default of 300 dots per inch are repeated from Print, so a change there needs
// one here.
const RegisterCommand kPrint{
    {"print", "print a document to a PDF file, PNG pages or a printer queue",
     "Usage: wordloom print IN [--from FORMAT] [--password-file F] [--pages N-M]\n"
     "                      (-o OUT.pdf | -o OUT-%d.png [--dpi N] | --printer QUEUE) [--copies N]\n"
     "       wordloom print --list-printers\n"
     "Prints pages N to M (default all) of IN (any format convert reads) to a PDF file, to\n"
     "PNG pages at N dots per inch (default 300; %d becomes the page number and %% a\n"
     "percent sign, and %d is needed for more than one page) or to a queue of the print\n"
     "server, as PDF with N copies (1 to 999, default 1). --list-printers names the queues.",
     Print}};

}  // namespace
}  // namespace wordloom
