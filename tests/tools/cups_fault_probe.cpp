// Prints a document of several pages to the queue named on the command line
// through a print-server target whose second page fails (an injected
// fault). Exit 0 when the print raised and the job it had begun was
// cancelled; the caller then checks the queue. With --setup it shows the
// built-in print-setup form instead, prints the printers it offers (one a
// line), picks QUEUE and prints the answer. With --use it makes the choice
// the current printer and prints a document through the print component,
// which names no printer. Run by cups_print.py.
#include <cstdio>
#include <string>

#include "component/QMVDefaultStyles.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/QMVEventLoop.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/testing/QMVUIDriver.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/QMVPrintVcl.h"
#include "vcl/controls/QMVPlatformVcl.h"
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

// The print-setup form as a user meets it: the offered printers are
// printed, QUEUE is chosen in the list and OK pressed. AUse: the choice
// becomes the current printer, and a document is printed to it.
int Setup(const char* AQueue, bool AUse) {
  TQMVEventLoop loop(true);
  tk::TApplication app(loop);
  if (AUse) QMVInstallVclPlatform(&loop);
  app.SetServices(std::make_unique<tk::TServicesForms>());
  tk::TUIDriver drive(app);
  bool chosen = false;
  drive.OnModal([&](tk::TComponent& m) {
    auto& f = dynamic_cast<tk::TForm&>(m);
    auto* c = dynamic_cast<tk::TComboBox*>(f.FindComponent(u"Printers"));
    auto* note = dynamic_cast<tk::TLabel*>(f.FindComponent(u"PrintersNote"));
    for (size_t i = 0; i < c->Items.size(); ++i) {
      std::printf("offered: %s\n", ToUtf8(c->Items[i]).c_str());
      if (c->Items[i] == U8(AQueue)) {
        c->SetItemIndex(static_cast<int>(i));
        chosen = true;
      }
    }
    if (note && !note->Caption.empty()) std::printf("note: %s\n", ToUtf8(note->Caption).c_str());
    // Looked at: the queue chosen, or the PDF file with the reason.
    drive.CapturePNG(f, chosen ? "print_setup_queues.png" : "print_setup_no_server.png");
    drive.Key(tk::VK_RETURN);
  });
  tk::TPrintSetup s;
  const bool ok = app.Services().PrintSetupDialog(s);
  std::printf("answer: %s %s\n", ok ? "ok" : "cancelled", ToUtf8(s.PrinterName).c_str());
  int code = chosen && ok && s.PrinterName == U8(AQueue) ? 0 : 1;
  if (AUse) {
    if (code == 0) {
      QMVUsePrintSetup(s);
      std::printf("current: %s\n", ToUtf8(QMVCurrentPrinterName()).c_str());
      TQMVErrorManager errors;
      TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
      QMVLoadDefaultStyles(doc);
      doc.Paras().SetPlainText(u"Printed where print setup chose");
      TQMVPrintVcl print;
      print.SetDocument(&doc);
      try {
        print.Print();
      } catch (const EQMVError& e) {
        std::fprintf(stderr, "the print failed: %s\n", e.what());
        code = 1;
      }
    }
    QMVUninstallVclPlatform();
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--setup") return Setup(argv[2], false);
  if (argc == 3 && std::string(argv[1]) == "--use") return Setup(argv[2], true);
  if (argc != 2) {
    std::fprintf(stderr, "usage: cups_fault_probe QUEUE | --setup QUEUE | --use QUEUE\n");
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
