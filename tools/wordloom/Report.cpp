// wordloom report TEMPLATE.docx --data SOURCE ... -o OUT: fills a report
// template with the records of its data sources and writes the result in
// any format the document component writes. The first source is the master;
// SQL details bind ":field" parameters from the master's current record
// (values are bound, never pasted into the SQL), CSV details are joined by
// --link. Warnings go to standard error with their codes; OUT appears whole
// or not at all.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "component/QMVFileFormats.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/data/QMVDataSource.h"
#include "platform/data/QMVPgDataSet.h"
#include "platform/io/QMVOutputFile.h"
#include "report/QMVReport.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"
#include "tools/wordloom/ConvertPdf.h"

namespace wordloom {
namespace {

// Fills a report template from data sources and saves the result. RunReport turns the arguments
// into a TReportOptions, and RunReportWith first checks that format, sources, queries and links
// fit together, then opens the data, loads the template, builds the report and writes it. Template
// messages are shown before the report is built, and those that came up while building it
// afterwards. TProgress follows the record, layout and writing phases through callbacks. The
// output goes through an output file set, so a run that stops earlier leaves no partial OUT.
struct TReportOptions {
  std::string Template, Out, PasswordFile;
  qmv::TQMVDataSources Data;  // as given; the password is read when the run starts
  bool PageBreaks = false, KeepGoing = false, Progress = false;
};

// Splits at the first c and needs text on both sides. "orders=SELECT * FROM t WHERE a=1" gives
// "orders" and the whole SQL, whose own '=' stays in b. On false a and b keep their old values,
// which the --link parsing relies on.
bool SplitAt(const std::string& s, char c, std::string& a, std::string& b) {
  const size_t at = s.find(c);
  if (at == std::string::npos || at == 0 || at + 1 == s.size()) return false;
  a = s.substr(0, at);
  b = s.substr(at + 1);
  return true;
}

// "CODE TEXT" lines of the report's messages.
std::vector<std::pair<int, std::string>> Messages(const qmv::TQMVErrorManager& AErrors, bool AErrorsOnly) {
  qmv::TStringList list;
  // Warnings go in ahead of errors. RunReportWith uses the warning count as an index into this
  // list, so the order matters.
  if (!AErrorsOnly) AErrors.GetWarnings(list);
  AErrors.GetErrors(list);
  std::vector<std::pair<int, std::string>> out;
  for (int k = 0; k < list.Count(); ++k) out.emplace_back(static_cast<int>(list.Objects(k)), qmv::ToUtf8(list[k]));
  return out;
}

// What the report is doing, by phase: records printed, pages laid out,
// pages written. On a terminal one line, rewritten at most once a second;
// with --progress elsewhere a line a second and one at each phase's end.
class TProgress {
 public:
  // Descriptor 2 is standard error, where the progress is printed; without a terminal there,
  // nothing shows unless forced.
  explicit TProgress(bool AForced) : FShow(AForced || isatty(2)), FForced(AForced) {}
  // The phase's count so far, "N NOUNs SUFFIX" or "N of T NOUNs SUFFIX"
  // (ATotal < 0: not known).
  void Tick(const char* ANoun, const char* ASuffix, long long ACount, long long ATotal = -1) {
    if (!FShow) return;
    // The values are stored even when the line is held back, so that Done can print the last
    // count.
    FWhat = ANoun;
    FSuffix = ASuffix;
    FCount = ACount;
    FTotal = ATotal;
    const auto now = std::chrono::steady_clock::now();
    // FLast begins at FStart, so a run shorter than a second prints no running line. Done does not
    // reset it, so the limit holds across phases.
    if (now - FLast < std::chrono::seconds(1)) return;
    FLast = now;
    Print(false);
  }
  // Ends the phase with its last count.
  void Done() {
    // Without --progress, an end line appears only if some running line was printed before, in
    // this phase or an earlier one. Clearing FWhat afterwards makes a second Done do nothing.
    if (FWhat && (FForced || (FShow && FPrinted))) Print(true);
    FWhat = nullptr;
  }

 private:
  void Print(bool AEnd) {
    // Counts from the construction of the object, so the time shown is that of the whole run and
    // not of the phase.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    const std::string count =
        (FTotal >= 0 ? std::to_string(FCount) + " of " + Plural(FTotal, FWhat) : Plural(FCount, FWhat)) + FSuffix;
    // On a terminal, the escape sequence returns to the first column and clears the old line, so a
    // shorter text leaves no remains. The newline there comes only at the end of a phase;
    // elsewhere each print is a line of its own.
    std::fprintf(stderr, "%s%s, %.1f s%s", isatty(2) ? "\r\033[K" : "", count.c_str(), secs,
                 AEnd || !isatty(2) ? "\n" : "");
    std::fflush(stderr);
    FPrinted = true;
  }
  bool FShow, FForced, FPrinted = false;
  // Only the pointers are kept, so the texts must outlive the phase; the callers pass string
  // literals.
  const char* FWhat = nullptr;
  const char* FSuffix = "";
  long long FCount = 0, FTotal = -1;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  // Must stay declared after FStart, since members are initialised in order of declaration and
  // this one copies it.
  std::chrono::steady_clock::time_point FLast = FStart;
};

// Expects at least one source, which RunReport has checked. Returns 2 for options that do not fit
// together and 1 for a failed run.
int RunReportWith(const TReportOptions& o) {
  const qmv::TQMVFileType outType = FormatType("", o.Out);
  // A dot counts only behind the last slash: "out.d/report" has no extension, "out.d/report.pdf"
  // has "pdf".
  const size_t dot = o.Out.find_last_of('.'), slash = o.Out.find_last_of('/');
  const std::string ext =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? o.Out.substr(dot + 1) : "";
  if (int code = CheckFormat("report", outType, ext, true, false, o.Out)) return code;
  const std::string& first = o.Data.Sources.front();
  // rfind with position 0 tests only the start of the string, so this is a prefix check.
  const bool sql = first.rfind("sqlite:", 0) == 0 || first.rfind("postgresql:", 0) == 0;
  if (sql && o.Data.Query.empty()) return UsageError(first.substr(0, first.find(':')) + " source needs --query NAME=SQL");
  if (!sql && !o.Data.Query.empty()) return UsageError("--query applies to SQL sources");
  if (!sql && !o.Data.Details.empty()) return UsageError("--detail applies to SQL sources");
  // Starts at 1 because the first source is the master, which may be SQL; the rest must be CSV.
  for (size_t k = 1; k < o.Data.Sources.size(); ++k)
    if (o.Data.Sources[k].rfind("csv:", 0) != 0) return UsageError("only CSV sources repeat --data");
  if (!o.PasswordFile.empty() && first.rfind("postgresql:", 0) != 0)
    return UsageError("--password-file applies to postgresql: sources");
  for (const auto& l : o.Data.Links) {
    // A link may name the stem of a later CSV source or the name of a --detail query, in either
    // case without regard to letter case. The master is left out, so a link that names it as the
    // detail is refused.
    bool known = false;
    for (size_t k = 1; k < o.Data.Sources.size(); ++k)
      known = known || qmv::SameText(qmv::U8(qmv::QMVDataSourceStem(o.Data.Sources[k])), qmv::U8(l.Detail));
    for (const auto& d : o.Data.Details) known = known || qmv::SameText(qmv::U8(d.first), qmv::U8(l.Detail));
    if (!known) return UsageError("--link names no detail dataset '" + l.Detail + "'");
  }
  // A copy, so that the password is put only here and the caller's options stay without it.
  qmv::TQMVDataSources spec = o.Data;
  // Stands outside the try block, so the password is wiped on return as well as after an
  // exception, and only once the datasets opened inside the block are gone. It holds a reference
  // and must follow spec.
  struct TWipe {
    std::string& P;
    ~TWipe() { qmv::QMVCleanse(P); }
  } wipe{spec.Password};
  try {
    if (!o.PasswordFile.empty()) {
      HoldSecretToTheEnd();  // the connection keeps it
      qmv::UString password = ReadPasswordFile(o.PasswordFile);
      spec.Password = qmv::ToUtf8(password);
      // Wipes the UTF-16 copy as soon as the UTF-8 one exists; the size is given in bytes, two for
      // each char16_t.
      qmv::QMVCleanse(password.data(), password.size() * sizeof(char16_t));
    }
    // Each dataset is opened (and its query checked) before the template is
    // read; the master first, so the details bind its current record.
    std::vector<std::unique_ptr<qmv::TQMVDataSet>> data = qmv::QMVOpenDataSources(spec);
    // Borrowed from data, which is declared before the report and so outlives it.
    qmv::TQMVDataSet* master = data.front().get();

    qmv::QMVInstallLinuxPlatform();
    struct Uninstall {
      ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
    } uninstall;
    qmv::TQMVReport report;
    report.SetDataSet(master);
    report.LoadFromFile(qmv::U8(o.Template));
    // Only ever switched on here; without the option the report's own setting stands.
    if (o.PageBreaks) report.SetPageBreaks(true);
    qmv::TQMVErrorManager& errors = report.Errors();
    bool missing = false;
    // The loop prints the whole list before any check below may stop the run, so the user sees
    // every message at once.
    for (const auto& [code, text] : Messages(errors, false)) {
      std::fprintf(stderr, "wordloom report: %s %d %s\n", code >= 4000 ? "error" : "warning", code, text.c_str());
      missing = missing || code == 3500 || code == 3501 || code == 3503;
    }
    // Errors stop the run even with --keep-going, which covers only missing data and missing
    // bands.
    if (errors.ErrorCount() > 0) {
      std::fprintf(stderr, "wordloom report: %s: the template has errors, no report written\n", o.Template.c_str());
      return 1;
    }
    // A template without bands prints nothing from the data: an empty
    // document is no report.
    if (report.Bands().Count() == 0) {
      std::fprintf(stderr, "wordloom report: warning: %s has no bands (comments whose first line is -band)\n",
                   o.Template.c_str());
      if (!o.KeepGoing) {
        std::fprintf(stderr, "wordloom report: no report written; --keep-going writes the template as it is\n");
        return 1;
      }
    }
    if (missing && !o.KeepGoing) {
      std::fprintf(stderr,
                   "wordloom report: the template names datasets or fields the data lacks; --keep-going prints "
                   "[Null] for them\n");
      return 1;
    }
    // Marks where the messages already printed end. With 2 warnings now and 5 after CreateReport,
    // the later loop prints entries 2 to 4.
    const int before = errors.WarningCount();
    TProgress progress(o.Progress);
    long long records = 0;
    // Holds records and progress by reference, so it may run only while both are alive, as during
    // CreateReport below.
    report.OnAfterPrintBand = [&](qmv::TQMVReport*, qmv::TQMVReportBand* ABand) {
      // A record is a print of a band over a dataset; headers and footers are none.
      if (!ABand || !ABand->DataSet()) return;
      ++records;
      progress.Tick("record", "", records);
    };
    report.CreateReport();
    // Sets the noun and count even when no band fired, so that --progress still ends the phase,
    // with a count of 0.
    progress.Tick("record", "", records);
    progress.Done();
    const auto all = Messages(errors, false);
    for (size_t k = static_cast<size_t>(before); k < all.size(); ++k)
      std::fprintf(stderr, "wordloom report: warning %d %s\n", all[k].first, all[k].second.c_str());

    // The file is written under the set and OUT takes its place at Commit; an exception before
    // that skips it. For PDF both are handed to WritePdf instead.
    qmv::TQMVOutputFileSet outputs;
    qmv::TQMVOutputFile& file = outputs.Add(o.Out);
    qmv::TWordloom& w = report.DOCX();
    if (outType == qmv::aftPDF) {
      w.OnPdfPage = [&](int ADone, int ATotal) {
        // The call with 0 pages done marks the end of the layout. For 12 pages it closes that
        // phase with "12 pages laid out", and the next Tick opens the writing phase at "0 of 12
        // pages written".
        if (ADone == 0) {
          progress.Tick("page", " laid out", ATotal);
          progress.Done();
        }
        progress.Tick("page", " written", ADone, ATotal);
      };
      TPdfOptions pdf;
      const int code = WritePdf(w, o.Out, pdf, &outputs, &file);
      progress.Done();
      return code;
    }
    w.SaveToOutput(outputs, file, outType);
    outputs.Commit();
    std::printf("%s: %s written\n", o.Out.c_str(), Plural(records, "record").c_str());
    return 0;
  } catch (const std::exception& e) {
    // The objects of the try block are already destroyed here, so the message uses only the
    // exception.
    std::fprintf(stderr, "wordloom report: %s\n", e.what());
    return 1;
  }
}

// Checks only the form of the arguments; whether they suit each other is left to RunReportWith,
// which needs the complete set because options may come in any order.
int RunReport(const std::vector<std::string>& args) {
  TReportOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valued = a == "--data" || a == "--query" || a == "--detail" || a == "--link" || a == "-o" ||
                        a == "--password-file";
    // One test for the valued options, so each ++i below stays within args.
    if (valued && i + 1 >= args.size()) return UsageError(a + " needs a value");
    if (a == "--data") {
      o.Data.Sources.push_back(args[++i]);
    } else if (a == "--query") {
      // SplitAt refuses empty SQL, so a Query that is not empty means the option was already
      // given.
      if (!o.Data.Query.empty()) return UsageError("--query is given once, for the master");
      if (!SplitAt(args[++i], '=', o.Data.QueryName, o.Data.Query)) return UsageError("--query takes NAME=SQL");
    } else if (a == "--detail") {
      std::string name, sql;
      if (!SplitAt(args[++i], '=', name, sql)) return UsageError("--detail takes NAME=SQL");
      o.Data.Details.emplace_back(name, sql);
    } else if (a == "--link") {
      std::string left, right, ds, field;
      // "lines.order_id=orders.id" splits into "lines.order_id" and "orders.id", then into detail
      // "lines", field "order_id" and master field "id".
      if (!SplitAt(args[++i], '=', left, right) || !SplitAt(left, '.', ds, field))
        return UsageError("--link takes DETAIL.FIELD=MASTER.FIELD");
      std::string mds, mfield;
      // The master's name is optional and not kept: "orders.id" and plain "id" give the same link.
      if (!SplitAt(right, '.', mds, mfield)) mfield = right;
      o.Data.Links.push_back({ds, field, mfield});
    } else if (a == "-o") {
      o.Out = args[++i];
    } else if (a == "--password-file") {
      o.PasswordFile = args[++i];
    } else if (a == "--page-breaks") {
      o.PageBreaks = true;
    } else if (a == "--keep-going") {
      o.KeepGoing = true;
    } else if (a == "--progress") {
      o.Progress = true;
    } else if (!a.empty() && a[0] == '-') {
      return UsageError("unknown option '" + a + "'");
    } else if (o.Template.empty()) {
      o.Template = a;
    } else {
      return UsageError("report takes one template");
    }
  }
  if (o.Template.empty()) return UsageError("report needs TEMPLATE.docx");
  if (o.Data.Sources.empty()) return UsageError("report needs --data SOURCE");
  if (o.Out.empty()) return UsageError("report needs -o OUT");
  return RunReportWith(o);
}

const RegisterCommand kReport{
    {"report", "fill a report template with the records of a data source",
     "Usage: wordloom report TEMPLATE.docx --data SOURCE [--data csv:FILE]... [--query NAME=SQL]\n"
     "                       [--detail NAME=SQL]... [--link DETAIL.FIELD=MASTER.FIELD]... [--password-file F]\n"
     "                       [--page-breaks] [--keep-going] [--progress] -o OUT.{docx,pdf,rtf,html,txt}\n"
     "SOURCE is sqlite:FILE.db, csv:FILE.csv (repeatable; a dataset named by the file's stem) or\n"
     "postgresql:CONNINFO. The first source is the master; an SQL master needs --query NAME=SQL (NAME is\n"
     "the dataset the template names). --detail SQL runs on the master's database for each master record,\n"
     "its :field parameters bound from the master's fields; --link keeps a CSV detail's records whose field\n"
     "equals the master's. A PostgreSQL password comes from --password-file (its first line) or PGPASSFILE,\n"
     "never from CONNINFO. Datasets or fields the data lacks, and a template without bands, stop the\n"
     "report unless --keep-going (missing fields print [Null]). The template language: docs/reports.md.\n"
     "Warnings go to standard error with their codes; a progress line (records printed, then for PDF\n"
     "pages laid out and pages written, with the time) after one second on a terminal, or always with\n"
     "--progress. OUT is written beside its target and renamed when\n"
     "complete. Exit code 0 when written, 1 on failure (nothing written), 2 on usage errors.\n",
     RunReport}};

}  // namespace
}  // namespace wordloom
