// wordloom dump --pages IN: lays a document out on its pages as render,
// info and the PDF export do (the raster surface's font metrics at 96 ppi:
// one document gets one set of pages on every road) and prints every page
// with its rows.
#include <cstdio>

#include "Command.h"
#include "TextPages.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace wordloom {
namespace {

int Dump(const std::vector<std::string>& args) {
  TInput in;
  bool pagesAsked = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--from" || a == "--password-file") && i + 1 >= args.size()) return UsageError(a + " needs a value");
    if (a == "--pages") pagesAsked = true;
    else if (a == "--from") in.Format = args[++i];
    else if (a == "--password-file") in.PasswordFile = args[++i];
    else if (in.Path.empty() && (a == "-" || (!a.empty() && a[0] != '-'))) in.Path = a;
    else return UsageError("unexpected argument '" + a + "'");
  }
  if (!pagesAsked || in.Path.empty()) return UsageError("dump needs --pages IN");
  qmv::QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TQMVGDIWin gdi(96);
  TextPages t;
  if (int code = t.Load(in, gdi, "dump")) return code;
  qmv::TQMVPhyPages& pages = t.Pages();
  std::printf("pages %d\n", pages.Count());
  for (int i = 0; i < pages.Count(); ++i) {
    qmv::TQMVPhyPage* p = pages.Items(i);
    const qmv::TQMVSEP* s = p->SEP() ? p->SEP() : t.Doc().SEP();
    std::printf("page %d %.1fx%.1f pt rows %d\n", i + 1, s->GetPageWidth(), s->GetPageHeight(), p->Rows().Count());
    for (int r = 0; r < p->Rows().Count(); ++r) {
      const qmv::TQMVPhyRow* row = p->Rows().Items(r);
      std::printf("  y %.1f x %.1f w %.1f \"%s\"\n", row->Y(), row->X(), row->Width(),
                  qmv::ToUtf8(row->PlainText()).c_str());
    }
  }
  return 0;
}

const RegisterCommand kDump{{"dump", "print the pages and rows of a laid-out document",
                             "Usage: wordloom dump --pages IN [--from FORMAT] [--password-file F]\n"
                             "Lays IN (any format convert reads; '-' is standard input and needs --from) out on\n"
                             "its pages and prints each page with its rows. A protected document's password comes\n"
                             "from --password-file (its first line) or a prompt.",
                             Dump}};

}  // namespace
}  // namespace wordloom
