// wordloom render IN [--pages A-B] [--dpi N] -o OUT-%d.png: lays a document
// out and writes each chosen page as a PNG. It prints to the PNG print
// target, the road of "wordloom print -o page-%d.png", so both give the
// same pixels.
#include <cstdio>

#include "Command.h"
#include "PrintRoad.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/text/QMVString.h"
#include "toolkit/printing/QMVPrinterPNG.h"

namespace wordloom {
namespace {

int Render(const std::vector<std::string>& args) {
  TInput input;
  std::string& in = input.Path;
  std::string out;
  TPageRange range;
  int64_t dpi = 96;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--from" && hasValue) {
      input.Format = args[++i];
    } else if (a == "--password-file" && hasValue) {
      input.PasswordFile = args[++i];
    } else if (a == "--dpi" && hasValue) {
      if (!qmv::TryStrToInt(qmv::U8(args[++i]), dpi) || dpi < 10 || dpi > 1200)
        return UsageError("--dpi takes a number from 10 to 1200");
    } else if (a == "--pages" && hasValue) {
      if (!ParsePageRange(args[++i], range)) return UsageError("--pages takes N or N-M");
    } else if (in.empty() && (a == "-" || (!a.empty() && a[0] != '-'))) {
      in = a;
    } else {
      return UsageError("unexpected argument '" + a + "'");
    }
  }
  if (in.empty() || out.empty()) return UsageError("render needs IN and -o OUT.png");
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  // '-o -': the page is kept in memory and goes to standard output.
  qmv::TQMVPrinterPNG target(out == "-" ? std::string() : out, static_cast<int32_t>(dpi));
  if (int code = PrintDocument(input, range, target, "render")) return code;
  if (out == "-") {
    if (target.Sheets().size() != 1) return UsageError("-o - writes one page: give --pages N");
    WriteStandardOutput(target.Sheets()[0].PNG);
  }
  return 0;
}

const RegisterCommand kRender{{"render", "lay out a document and write its pages as PNG",
                               "Usage: wordloom render IN [--from FORMAT] [--password-file F] [--pages N-M] [--dpi N] -o OUT-%d.png\n"
                               "Lays IN (any format convert reads; '-' is standard input and needs --from) out and\n"
                               "writes pages N to M (default all) as PNG at N dots per inch (default 96, 10 to 1200);\n"
                               "%d in OUT becomes the page number (%% a percent sign), and is needed for more than\n"
                               "one page. '-o -' writes one page to standard output. All pages are written or none.",
                               Render}};

}  // namespace
}  // namespace wordloom
