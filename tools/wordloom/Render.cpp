// wordloom render IN.txt [--pages A-B] [--dpi N] -o OUT-%d.png: lays a text
// file out on its page and writes each chosen page as a PNG, painted by the
// document painter.
#include <cstdio>
#include <algorithm>

#include "Command.h"
#include "Component.h"
#include "component/QMVPageImages.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/text/QMVString.h"

namespace wordloom {
namespace {

// "%d" in the pattern becomes the page number; without it the number goes
// before the extension when more than one page is written.
std::string OutName(const std::string& APattern, int APage) {
  const size_t at = APattern.find("%d");
  if (at != std::string::npos) return APattern.substr(0, at) + std::to_string(APage) + APattern.substr(at + 2);
  return APattern;
}

int Render(const std::vector<std::string>& args) {
  TInput input;
  std::string& in = input.Path;
  std::string out;
  int64_t first = 1, last = 0x7fffffff, dpi = 96;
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
      const std::string v = args[++i];
      const size_t dash = v.find('-');
      const std::string a1 = v.substr(0, dash), a2 = dash == std::string::npos ? a1 : v.substr(dash + 1);
      if (!qmv::TryStrToInt(qmv::U8(a1), first) || !qmv::TryStrToInt(qmv::U8(a2), last) || first < 1 || last < first)
        return UsageError("--pages takes N or N-M");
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
  qmv::TWordloom& w = RunDocument();
  if (int code = LoadInput(w, input, "render")) return code;
  // Pages after the last one asked for cannot change it: they are not laid out.
  qmv::TQMVPageImages pages(*w.Editor(), static_cast<int32_t>(dpi), last < 0x7fffffff ? static_cast<int>(last) : 0);
  if (first > pages.Count()) {
    std::fprintf(stderr, "wordloom render: %s has %s\n", in.c_str(), Plural(pages.Count(), "page").c_str());
    return 1;
  }
  last = std::min<int64_t>(last, pages.Count());
  // Only the pages that exist count: a one-page document renders to a plain name.
  if (out == "-" && last != first) return UsageError("-o - writes one page: give --pages N");
  if (out.find("%d") == std::string::npos && last != first)
    return UsageError("-o needs %d for more than one page");
  if (out == "-") {
    // One page, as PNG on standard output.
    qmv::TMemoryStream png;
    pages.SavePagePNG(static_cast<int>(first) - 1, png);
    WriteStandardOutput(png.Bytes());
    return 0;
  }
  // Every page is written before any is renamed, so a failure leaves all old pages in place.
  qmv::TQMVOutputFileSet files;
  for (int n = static_cast<int>(first); n <= last; ++n) {
    qmv::TQMVOutputFile& file = files.Add(OutName(out, n));
    pages.SavePagePNG(n - 1, file);
    file.Finish();
  }
  files.Commit();
  return 0;
}

const RegisterCommand kRender{{"render", "lay out a document and write its pages as PNG",
                               "Usage: wordloom render IN [--from FORMAT] [--password-file F] [--pages N-M] [--dpi N] -o OUT-%d.png\n"
                               "Lays IN (any format convert reads; '-' is standard input and needs --from) out and\n"
                               "writes pages N to M (default all) as PNG at N dots per inch (default 96, 10 to 1200);\n"
                               "%d in OUT becomes the page number, and is needed for more than one page. '-o -'\n"
                               "writes one page to standard output. All pages are written or none.",
                               Render}};

}  // namespace
}  // namespace wordloom
