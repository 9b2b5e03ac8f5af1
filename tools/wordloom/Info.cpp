// wordloom info IN: what a document holds, as the component reads it:
// format, pages (laid out on the raster surface at 96 ppi), sections,
// paragraphs, words, styles, bookmarks, revisions and the document
// properties that are set; the reader's warnings on standard error.
#include <cstdio>

#include "component/QMVDocumentInfo.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"

namespace wordloom {
namespace {

int Info(const std::vector<std::string>& args) {
  TInput in;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--from" || a == "--password-file") && i + 1 >= args.size()) return UsageError(a + " needs a value");
    if (a == "--from") in.Format = args[++i];
    else if (a == "--password-file") in.PasswordFile = args[++i];
    else if (in.Path.empty() && (a == "-" || (!a.empty() && a[0] != '-'))) in.Path = a;
    else return UsageError("info: unexpected argument '" + a + "'");
  }
  if (in.Path.empty()) return UsageError("info needs IN");
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TWordloom& w = RunDocument();
  if (int code = LoadInput(w, in, "info")) return code;
  const qmv::TQMVDocumentInfo info = qmv::QMVDocumentInfo(*w.Editor(), FormatType(in.Format, in.Path));
  std::printf("format: %s\n", info.Format.c_str());
  std::printf("pages: %d\n", info.Pages);
  std::printf("sections: %d\n", info.Sections);
  std::printf("paragraphs: %d\n", info.Paragraphs);
  std::printf("words: %lld\n", info.Words);
  std::printf("styles: %d\n", info.Styles);
  std::printf("bookmarks: %d\n", info.Bookmarks);
  std::printf("revisions: %d\n", info.Revisions);
  for (const auto& [name, value] : info.Properties) std::printf("%s: %s\n", name.c_str(), value.c_str());
  return 0;
}

const RegisterCommand kInfo{{"info", "print what a document holds (pages, paragraphs, words, styles, ...)",
                             "Usage: wordloom info IN [--from FORMAT] [--password-file F]\n"
                             "Prints format, pages, sections, paragraphs, words, styles, bookmarks, revisions and\n"
                             "the document properties that are set; the reader's warnings go to standard error.\n"
                             "IN '-' reads standard input (with --from).",
                             Info}};

}  // namespace
}  // namespace wordloom
