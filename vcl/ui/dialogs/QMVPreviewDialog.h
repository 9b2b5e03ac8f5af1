#pragma once
// The print preview: a document shown in the preview component under a bar
// of three buttons, "Close", "Printer setup" and "Print". The form shows a
// document it does not own, for one Execute.

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVPreviewVcl;

class TFrmPreview : public tk::TForm {
 public:
  explicit TFrmPreview(tk::TComponent* AOwner = nullptr);
  // Shows ADoc until "Close".
  void Execute(TQMVLogDocEditor* ADoc);

  tk::TPanel* pnlTop;
  tk::TButton *btnClose, *btnPrinterSetup, *btnPrint;
  TQMVPreviewVcl* FPreview;

 private:
  void PrinterSetup();
  void PrintDoc();
};

}  // namespace qmv
