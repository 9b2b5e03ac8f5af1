#include "vcl/ui/dialogs/QMVPreviewDialog.h"

#include "toolkit/core/QMVApplication.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/QMVPrintVcl.h"
#include "vcl/printing/QMVPreviewVcl.h"
#include "vcl/printing/QMVPrinterPDF.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

TFrmPreview::TFrmPreview(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Preview", 852, 869, tk::bsSizeable);
  SetName(u"FrmPreview");
  pnlTop = QMVPlace<tk::TPanel>(*this, u"pnlTop", 0, 0, 852, 41);
  pnlTop->SetAlign(tk::alTop);
  btnClose = QMVPlaceButton(*pnlTop, u"btnClose", u"Close", 8, 8, tk::mrCancel, false, true);
  btnPrinterSetup = QMVPlaceButton(*pnlTop, u"btnPrinterSetup", u"Printer setup", 89, 8, tk::mrNone);
  btnPrinterSetup->SetBounds(89, 8, 97, 25);
  btnPrint = QMVPlaceButton(*pnlTop, u"btnPrint", u"Print", 192, 8, tk::mrNone);
  btnPrinterSetup->OnClick = [this](tk::TComponent*) { PrinterSetup(); };
  btnPrint->OnClick = [this](tk::TComponent*) { PrintDoc(); };
  // The preview belongs to the form's owner, as a component dropped beside
  // the form would; without an owner the form keeps it.
  FPreview = new TQMVPreviewVcl(AOwner ? AOwner : this);
  FPreview->SetName(u"FPreview");
  FPreview->SetParent(this);
  FPreview->SetAlign(tk::alClient);
}

void TFrmPreview::Execute(TQMVLogDocEditor* ADoc) {
  FPreview->SetDocument(ADoc);
  ShowModal();
  // The document is the caller's: the preview lets go of it with the form.
  FPreview->SetDocument(nullptr);
}

void TFrmPreview::PrinterSetup() {
  // The choice becomes the platform's current printer, which Print and
  // later prints use; the form offers the current one first.
  tk::TPrintSetup Setup;
  QMVChoosePrinter(Setup, u"Document.pdf");
}

void TFrmPreview::PrintDoc() {
  TQMVPrintVcl P;
  P.SetDocument(FPreview->Document());
  P.Print();
}

}  // namespace qmv
