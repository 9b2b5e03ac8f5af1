// The built-in service forms: message box, file name and print setup.
// Each is a modal form of the toolkit, so a host shows it in a window and a
// test answers it through the modal script.
#include <memory>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv::tk {
namespace {
TButton* AddButton(TForm& f, const UString& caption, int result, int x, bool def, bool cancel) {
  auto* b = new TButton(&f);
  b->SetParent(&f);
  b->Caption = caption;
  b->ModalResult = result;
  b->Default = def;
  b->Cancel = cancel;
  b->SetBounds(x, f.Height() - 37, 75, 25);
  b->SetName(caption + u"Button");
  return b;
}

// A form with a prompt, an edit box and OK/Cancel; true with the text on OK.
bool AskText(const UString& caption, const UString& prompt, UString& text) {
  auto f = std::make_unique<TForm>();
  f->SetName(u"InputForm");
  f->Caption = caption;
  f->BorderStyle = bsDialog;
  f->SetBounds(0, 0, 360, 130);
  auto* l = new TLabel(f.get());
  l->SetParent(f.get());
  l->Caption = prompt;
  l->SetBounds(12, 12, 330, 17);
  auto* e = new TEdit(f.get());
  e->SetName(u"Edit");
  e->SetParent(f.get());
  e->SetBounds(12, 34, 330, 23);
  e->SetText(text);
  AddButton(*f, u"OK", mrOk, 186, true, false);
  AddButton(*f, u"Cancel", mrCancel, 267, false, true);
  f->SetActiveControl(nullptr);
  const int r = f->ShowModal();
  if (r != mrOk) return false;
  text = e->Text();
  return true;
}
}  // namespace

int TServicesForms::MessageBox(const UString& AText, const UString& ACaption, TMsgButtons AButtons) {
  auto f = std::make_unique<TForm>();
  f->SetName(u"MessageForm");
  f->Caption = ACaption;
  f->BorderStyle = bsDialog;
  f->SetBounds(0, 0, 360, 120);
  auto* l = new TLabel(f.get());
  l->SetName(u"Message");
  l->SetParent(f.get());
  l->Caption = AText;
  l->WordWrap = true;
  l->SetBounds(12, 12, 336, 50);
  switch (AButtons) {
    case mbOK: AddButton(*f, u"OK", mrOk, 273, true, true); break;
    case mbOKCancel:
      AddButton(*f, u"OK", mrOk, 192, true, false);
      AddButton(*f, u"Cancel", mrCancel, 273, false, true);
      break;
    case mbYesNo:
      AddButton(*f, u"Yes", mrYes, 192, true, false);
      AddButton(*f, u"No", mrNo, 273, false, true);
      break;
    case mbYesNoCancel:
      AddButton(*f, u"Yes", mrYes, 111, true, false);
      AddButton(*f, u"No", mrNo, 192, false, false);
      AddButton(*f, u"Cancel", mrCancel, 273, false, true);
      break;
  }
  return f->ShowModal();
}

bool TServicesForms::OpenFileDialog(TFileDialogRequest& ARequest) {
  return AskText(ARequest.Title.empty() ? u"Open" : ARequest.Title, u"File name:", ARequest.FileName);
}

bool TServicesForms::SaveFileDialog(TFileDialogRequest& ARequest) {
  return AskText(ARequest.Title.empty() ? u"Save As" : ARequest.Title, u"File name:", ARequest.FileName);
}

bool TServicesForms::PrintSetupDialog(TPrintSetup& ASetup) {
  return AskText(u"Print Setup", u"Printer (empty for PDF):", ASetup.PrinterName);
}

}  // namespace qmv::tk
