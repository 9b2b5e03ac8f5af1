// wordloom info IN: what a document holds, as the component reads it:
// format, pages (laid out on the raster surface at 96 ppi), sections,
// paragraphs, words, styles, bookmarks, revisions and the document
// properties that are set; the reader's warnings on standard error.
#include <cstdio>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/history/QMVRevision.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVMarkup.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/flow/QMVPaginate.h"
#include "platform/text/QMVUnicode.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"
#include "component/QMVFileFormats.h"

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
  qmv::TQMVLogDocEditor& doc = *w.Editor();

  int paragraphs = 0, sections = 1;
  long long words = 0;
  for (qmv::TQMVLogPara* p = doc.Paras().First(); p; p = p->Iterator()->NextPara(p)) {
    ++paragraphs;
    if (p->SEP() && p != doc.Paras().Last()) ++sections;
    bool inWord = false;
    for (char16_t c : p->GetPlainText()) {
      const bool blank = qmv::IsWhiteSpace(c);
      words += !blank && !inWord;
      inWord = !blank;
    }
  }
  qmv::TQMVGDIWin gdi(96);
  qmv::TQMVPaginatorDoc pag(&doc, &gdi, nullptr);
  pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
  doc.Revision().Collect();

  const qmv::TQMVFileType type = FormatType(in.Format, in.Path);
  std::printf("format: %s\n", qmv::ToUtf8(qmv::QMVFileFormat(type)->Name).c_str());
  std::printf("pages: %d\n", pag.Pages(&doc).Count());
  std::printf("sections: %d\n", sections);
  std::printf("paragraphs: %d\n", paragraphs);
  std::printf("words: %lld\n", words);
  std::printf("styles: %d\n", doc.Styles() ? doc.Styles()->Count() : 0);
  std::printf("bookmarks: %d\n", doc.Bookmarks() ? doc.Bookmarks()->Count() : 0);
  std::printf("revisions: %d\n", doc.Revision().Ranges().Count());
  if (const qmv::TQMVDocumentProperties* props = doc.DocumentProps()) {
#define WL_PROP(Name)                                                                             \
  if (!props->Get##Name().empty())                                                                \
    std::printf("%s: %s\n", #Name, qmv::ToUtf8(props->Get##Name()).c_str());
    QMV_DOCPROP_TEXTS(WL_PROP)
#undef WL_PROP
  }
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
