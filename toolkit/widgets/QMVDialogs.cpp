// The built-in service forms: message box, file name and print setup.
// Each is a modal form of the toolkit, so a host shows it in a window and a
// test answers it through the modal script.
#include <algorithm>
#include <memory>

#include "toolkit/controls/QMVForm.h"
#include "platform/QMVError.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/printing/QMVCupsQueue.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv::tk {
namespace {
// Set the form's bounds before calling: the top is taken from its present height, so 130 gives 93.
// The name is built from the caption ("OK" gives "OKButton"), which lets a script find the button.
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

// "" (all pages), "N" or "N-M" (an open end: "N-"); 0 for an open end.
bool ParsePages(const UString& AText, int& First, int& Last) {
  const UString p = Trim(AText);
  // Cleared first, so empty text means all pages and refused text leaves both at 0.
  First = Last = 0;
  if (p.empty()) return true;
  const size_t dash = p.find(u'-');
  int64_t a = 0, b = 0;
  // Without a dash substr takes the whole text, so "5" gives 5 to 5. "3-7" gives 3 to 7 and "3-"
  // gives 3 and 0, while "0" and "7-3" are refused. The limit of a million keeps both casts to int
  // in range.
  if (!TryStrToInt(Trim(p.substr(0, dash)), a) || a < 1 || a > 1000000) return false;
  if (dash == UString::npos) {
    b = a;
  } else {
    const UString rest = Trim(p.substr(dash + 1));
    if (!rest.empty() && (!TryStrToInt(rest, b) || b < a || b > 1000000)) return false;
  }
  First = static_cast<int>(a);
  Last = static_cast<int>(b);
  return true;
}

// A form with a prompt, an edit box and OK/Cancel; true with the text on OK.
bool AskText(const UString& caption, const UString& prompt, UString& text) {
  // The pointer owns the form and the form owns the controls made with it, so each return frees
  // them all.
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
  // Read while the form still lives, since the edit box goes with it. On any other result the
  // caller's text stays as it was.
  text = e->Text();
  return true;
}
}  // namespace

// Returns the modal result of the button chosen. Buttons line up from the right in steps of 81
// pixels (273, 192, 111), so the last one stands at 273 whatever their number.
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
    // The only button is both default and cancel, so either way of answering gives mrOk.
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
      // Neither default nor cancel here: with three buttons, cancelling must give mrCancel and not
      // mrNo.
      AddButton(*f, u"No", mrNo, 192, false, false);
      AddButton(*f, u"Cancel", mrCancel, 273, false, true);
      break;
  }
  return f->ShowModal();
}

bool TServicesForms::OpenFileDialog(TFileDialogRequest& ARequest) {
  // FileName is both the text first shown and the answer, returned as typed.
  return AskText(ARequest.Title.empty() ? u"Open" : ARequest.Title, u"File name:", ARequest.FileName);
}

bool TServicesForms::SaveFileDialog(TFileDialogRequest& ARequest) {
  return AskText(ARequest.Title.empty() ? u"Save As" : ARequest.Title, u"File name:", ARequest.FileName);
}

// The targets to choose from: the PDF file first (an empty name), then the
// print server's queues; when the server cannot be asked the form says why
// and offers the PDF file alone.
bool TServicesForms::PrintSetupDialog(TPrintSetup& ASetup) {
  auto f = std::make_unique<TForm>();
  f->SetName(u"PrintSetupForm");
  f->Caption = u"Print Setup";
  f->BorderStyle = bsDialog;
  f->SetBounds(0, 0, 360, 220);
  auto* l = new TLabel(f.get());
  l->SetParent(f.get());
  l->Caption = u"Printer:";
  l->SetBounds(12, 12, 330, 17);
  auto* c = new TComboBox(f.get());
  c->SetName(u"Printers");
  c->SetParent(f.get());
  c->Style = csDropDownList;
  c->SetBounds(12, 34, 330, 23);
  // Must stay at index 0: the search below starts at 1, and index 0 is turned back into an empty
  // PrinterName.
  c->Items.push_back(u"PDF file");
  auto* note = new TLabel(f.get());
  note->SetName(u"PrintersNote");
  note->SetParent(f.get());
  note->WordWrap = true;
  note->SetBounds(12, 64, 330, 34);
  if (TQMVCupsQueue::Available()) {
    try {
      // The whole list is fetched before the first queue is added, so a failure in List leaves
      // just the PDF entry.
      for (const UString& q : TQMVCupsQueue::List()) c->Items.push_back(q);
    } catch (const EQMVError& e) {
      note->Caption = U8(e.what());
    }
  } else {
    note->Caption = u"Printing to a queue needs CUPS, which this build lacks";
  }
  // A printer name that is empty or no longer listed falls back to the PDF file.
  int at = 0;
  for (size_t i = 1; i < c->Items.size(); ++i)
    if (c->Items[i] == ASetup.PrinterName) at = static_cast<int>(i);
  c->SetItemIndex(at);
  TRadioButton* orientation[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* r = new TRadioButton(f.get());
    r->SetName(i == 0 ? u"Portrait" : u"Landscape");
    r->Caption = i == 0 ? u"Portrait" : u"Landscape";
    r->SetParent(f.get());
    r->SetBounds(12 + 110 * i, 102, 100, 17);
    r->SetChecked(ASetup.Portrait == (i == 0));
    orientation[i] = r;
  }
  // Copies and the page range: "" for all pages, "N" or "N-M".
  auto field = [&](const char16_t* Name, const UString& Caption, int X, int W, const UString& Text) {
    auto* lb = new TLabel(f.get());
    lb->SetParent(f.get());
    lb->Caption = Caption;
    lb->SetBounds(X, 132, 55, 17);
    auto* e = new TEdit(f.get());
    e->SetName(Name);
    e->SetParent(f.get());
    e->SetBounds(X + 58, 128, W, 23);
    e->SetText(Text);
    return e;
  };
  // A count below 1 from the caller is shown as 1, which the check on OK accepts.
  TEdit* copies = field(u"Copies", u"Copies:", 12, 50, IntToStr(std::max(1, ASetup.Copies)));
  UString range;
  // Writes the form ParsePages reads: 3 and 3 give "3", 3 and 7 give "3-7", 3 and 0 give "3-". A
  // FirstPage of 0 leaves the field empty for all pages.
  if (ASetup.FirstPage > 0) {
    range = IntToStr(ASetup.FirstPage);
    if (ASetup.LastPage != ASetup.FirstPage) range += u"-" + (ASetup.LastPage > 0 ? IntToStr(ASetup.LastPage) : UString());
  }
  TEdit* pages = field(u"Pages", u"Pages:", 140, 142, range);
  int n = 1, first = 0, last = 0;
  // OK with a wrong number says so and keeps the form open.
  f->OnCloseQuery = [&](TComponent*, bool& Can) {
    // Cancel closes whatever the fields hold.
    if (f->ModalResult() != mrOk) return;
    int64_t v = 0;
    const char16_t* wrong = nullptr;
    if (!TryStrToInt(Trim(copies->Text()), v) || v < 1 || v > 999)
      wrong = u"Copies takes a number from 1 to 999";
    else if (!ParsePages(pages->Text(), first, last))
      wrong = u"Pages takes N or N-M, or nothing for all pages";
    if (wrong) {
      // Without a current application no message appears, but the form still stays open.
      if (TApplication* app = TApplication::Current()) app->Services().MessageBox(wrong, u"Print", mbOK);
      Can = false;
      return;
    }
    n = static_cast<int>(v);
  };
  AddButton(*f, u"OK", mrOk, 186, true, false);
  AddButton(*f, u"Cancel", mrCancel, 267, false, true);
  f->SetActiveControl(c);
  if (f->ShowModal() != mrOk) return false;
  // The setup is written from here on only, so Cancel leaves the caller's values whole.
  ASetup.PrinterName = c->ItemIndex() > 0 ? c->Items[c->ItemIndex()] : UString();
  ASetup.Portrait = !orientation[1]->Checked();
  ASetup.Copies = n;
  ASetup.FirstPage = first;
  ASetup.LastPage = last;
  return true;
}

}  // namespace qmv::tk
