// wordloom dump --pages IN: lays a document out on its pages as render,
// info and the PDF export do (the raster surface's font metrics at 96 ppi:
// one document gets one set of pages on every road) and prints every page
// with its rows.
// wordloom dump --runs|--paras|--seps|--rows|--pages --rows IN: the editor
// engine's debug dumps of a document of any format the engine reads, laid
// out by the engine on the raster surface at 96 ppi.
#include <cstdio>

#include "Command.h"
#include "TextPages.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "layout/QMVPlatformLayout.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "vcl/editor/QMVEditor.h"

namespace wordloom {
namespace {

int EngineDump(const std::string& AForm, const std::string& AIn) {
  qmv::QMVInstallLinuxPlatform();
  qmv::QMVInstallLayoutPlatform();
  struct Uninstall {
    ~Uninstall() {
      qmv::QMVUninstallLayoutPlatform();
      qmv::QMVUninstallLinuxPlatform();
    }
  } uninstall;
  qmv::TQMVErrorManager errors;
  qmv::TQMVGDIWin gdi(96);
  gdi.SetSize(900, 1200);
  qmv::TQMVSysOptions options;
  qmv::TQMVArea area(0, 0, 899, 1199);
  try {
    qmv::TQMVEditor e(&errors, &gdi, &options, &area);
    e.LoadFromFile(qmv::U8(AIn));
    qmv::TStringList lines;
    if (AForm == "--runs") e.DEBUG_DumpCharRuns(lines);
    else if (AForm == "--paras") e.DEBUG_DumpParas(lines);
    else if (AForm == "--seps") e.DEBUG_DumpSEPs(lines);
    else if (AForm == "--rows") e.DEBUG_DumpRows(lines);
    else e.DEBUG_DumpPages(lines, true);
    for (int i = 0; i < lines.Count(); ++i) std::printf("%s\n", qmv::ToUtf8(lines[i]).c_str());
  } catch (const qmv::EQMVError& err) {
    std::fprintf(stderr, "wordloom: %s\n", err.what());
    return 1;
  }
  return 0;
}

int Dump(const std::vector<std::string>& args) {
  if (args.size() == 2 && (args[0] == "--runs" || args[0] == "--paras" || args[0] == "--seps" || args[0] == "--rows"))
    return EngineDump(args[0], args[1]);
  if (args.size() == 3 && args[0] == "--pages" && args[1] == "--rows") return EngineDump("--pages", args[2]);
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
  // The endnotes' pages stand for the body's last pages.
  qmv::TQMVPhyPages* notes = t.Doc().Endnotes() ? &t.Doc().Endnotes()->Pages() : nullptr;
  const int notesFrom = notes ? pages.Count() - notes->Count() : pages.Count();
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
    if (notes && i >= notesFrom)
      for (int r = 0; r < notes->Items(i - notesFrom)->Rows().Count(); ++r) {
        const qmv::TQMVPhyRow* row = notes->Items(i - notesFrom)->Rows().Items(r);
        std::printf("  endnote y %.1f x %.1f w %.1f \"%s\"\n", row->Y(), row->X(), row->Width(),
                    qmv::ToUtf8(row->PlainText()).c_str());
      }
  }
  return 0;
}

const RegisterCommand kDump{{"dump", "print the pages and rows of a laid-out document, or the editor's dumps of it",
                             "Usage: wordloom dump --pages IN [--from FORMAT] [--password-file F]\n"
                             "       wordloom dump --runs|--paras|--seps|--rows|--pages --rows IN (any format read)\n"
                             "Lays IN (any format convert reads; '-' is standard input and needs --from) out on\n"
                             "its pages and prints each page with its rows. A protected document's password comes\n"
                             "from --password-file (its first line) or a prompt.",
                             Dump}};

}  // namespace
}  // namespace wordloom
