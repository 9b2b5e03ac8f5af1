// Prints a document of several pages to the queue named on the command line
// through a print-server target whose second page fails (an injected
// fault). Exit 0 when the print raised and the job it had begun was
// cancelled; the caller then checks the queue. Run by cups_print.py.
#include <cstdio>
#include <string>

#include "component/QMVDefaultStyles.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "vcl/printing/QMVPrinterPDF.h"

using namespace qmv;

namespace {

struct FailingQueue : TQMVPrinterCups {
  using TQMVPrinterCups::TQMVPrinterCups;
  int Job = 0;
  void BeginDoc() override {
    TQMVPrinterCups::BeginDoc();
    Job = Queue().JobId();
  }
  void StartSheet(const TQMVSEP& ASEP, int32_t APage) override {
    if (APage == 2) throw EQMVError("injected fault after the first page");
    TQMVPrinterCups::StartSheet(ASEP, APage);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cups_fault_probe QUEUE\n");
    return 2;
  }
  QMVInstallLinuxPlatform();
  int code = 1;
  {
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    QMVLoadDefaultStyles(doc);
    UString text;
    for (int i = 0; i < 400; ++i) text += u"Several pages of text for the queue. ";
    doc.Paras().SetPlainText(text);
    FailingQueue target(U8(argv[1]));
    TQMVPrintDoc print;
    print.SetDocument(&doc);
    try {
      QMVPrintToTarget(print, target);
      std::fprintf(stderr, "the print did not fail\n");
    } catch (const EQMVError& e) {
      if (target.Job <= 0) {
        std::fprintf(stderr, "no job was begun\n");
      } else if (target.Queue().JobId() != 0) {
        std::fprintf(stderr, "job %d is still open\n", target.Job);
      } else {
        std::printf("job %d cancelled after: %s\n", target.Job, e.what());
        code = 0;
      }
    }
  }
  QMVUninstallLinuxPlatform();
  return code;
}
