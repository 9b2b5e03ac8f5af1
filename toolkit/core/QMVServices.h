#pragma once
// Services the system asks of the desktop: a message box, the open and save
// file dialogs and print setup. TServices is the interface; the built-in
// implementation shows small forms of the toolkit (modal, so tests answer
// them through the modal script); TServicesStub answers from queues and
// records what was asked, for tests that are not about dialogs.

#include <deque>
#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv::tk {

// Message-box buttons and results (the desktop's numbers).
enum TMsgButtons { mbOK = 0, mbOKCancel = 1, mbYesNoCancel = 3, mbYesNo = 4 };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct TFileDialogRequest {
  UString Title;
  UString Filter;      // "Text|*.txt|All|*.*"
  UString FileName;    // the proposal; the answer on success
  UString InitialDir;
};

struct TPrintSetup {
  UString PrinterName;  // empty: the default target (a PDF file)
  int Copies = 1;
  bool Portrait = true;
  // The pages to print, 1-based; 0 for the first or last of the document.
  int FirstPage = 0, LastPage = 0;
  // The PDF file the default target writes (chosen after the dialog).
  UString FileName;
};

class TServices {
 public:
  virtual ~TServices() = default;
  // Returns the button pressed as a TModalResult.
  virtual int MessageBox(const UString& AText, const UString& ACaption, TMsgButtons AButtons) = 0;
  // True with the chosen name in ARequest.FileName; false when cancelled.
  virtual bool OpenFileDialog(TFileDialogRequest& ARequest) = 0;
  virtual bool SaveFileDialog(TFileDialogRequest& ARequest) = 0;
  virtual bool PrintSetupDialog(TPrintSetup& ASetup) = 0;
};

// The built-in forms (toolkit/widgets/QMVDialogs.cpp).
class TServicesForms : public TServices {
 public:
  int MessageBox(const UString& AText, const UString& ACaption, TMsgButtons AButtons) override;
  bool OpenFileDialog(TFileDialogRequest& ARequest) override;
  bool SaveFileDialog(TFileDialogRequest& ARequest) override;
  bool PrintSetupDialog(TPrintSetup& ASetup) override;
};

class TServicesStub : public TServices {
 public:
  struct TAsked {
    std::string Kind;  // "message", "open", "save", "print"
    UString Text, Caption;
  };
  int MessageBox(const UString& AText, const UString& ACaption, TMsgButtons AButtons) override;
  bool OpenFileDialog(TFileDialogRequest& ARequest) override;
  bool SaveFileDialog(TFileDialogRequest& ARequest) override;
  bool PrintSetupDialog(TPrintSetup& ASetup) override;

  std::vector<TAsked> Asked;
  std::deque<int> MessageAnswers;    // mrOk (or the first button) when empty
  std::deque<UString> FileAnswers;   // an empty answer cancels; cancelled when empty
};

}  // namespace qmv::tk
