#pragma once
// The desktop's file chooser (GtkFileChooserNative) for the toolkit's Open
// and Save As: modal over the active form's window, filtered by the
// request's "Name|*.a;*.b|..." pairs, starting in the request's folder (or
// the folder of the name proposed). The other services stay the built-in
// forms; a run without a window keeps the text prompt.

#include "toolkit/core/QMVServices.h"

namespace qmv::gtkhost {

class TGtkHost;

class TGtkServices : public tk::TServicesForms {
 public:
  explicit TGtkServices(TGtkHost& AHost) : FHost(AHost) {}
  bool OpenFileDialog(tk::TFileDialogRequest& ARequest) override;
  bool SaveFileDialog(tk::TFileDialogRequest& ARequest) override;

 private:
  bool Choose(tk::TFileDialogRequest& ARequest, bool ASave);
  TGtkHost& FHost;
};

}  // namespace qmv::gtkhost
