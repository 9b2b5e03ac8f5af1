// The recording services for tests.
#include "toolkit/core/QMVServices.h"

namespace qmv::tk {

int TServicesStub::MessageBox(const UString& AText, const UString& ACaption, TMsgButtons AButtons) {
  Asked.push_back({"message", AText, ACaption});
  // With no queued answer the affirmative button is pressed. A queued one is returned as it is,
  // without a check against AButtons.
  if (MessageAnswers.empty()) return AButtons == mbYesNo || AButtons == mbYesNoCancel ? mrYes : mrOk;
  int r = MessageAnswers.front();
  MessageAnswers.pop_front();
  return r;
}

namespace {
bool Answer(std::deque<UString>& q, TFileDialogRequest& r) {
  if (q.empty()) return false;
  // The answer is used up even when it is empty and cancels; FileName then keeps the proposal.
  UString a = q.front();
  q.pop_front();
  if (a.empty()) return false;
  r.FileName = a;
  return true;
}
}  // namespace

bool TServicesStub::OpenFileDialog(TFileDialogRequest& ARequest) {
  // Recorded before Answer runs, so Asked holds the proposed name and not the chosen one.
  Asked.push_back({"open", ARequest.FileName, ARequest.Title});
  return Answer(FileAnswers, ARequest);
}

bool TServicesStub::SaveFileDialog(TFileDialogRequest& ARequest) {
  Asked.push_back({"save", ARequest.FileName, ARequest.Title});
  return Answer(FileAnswers, ARequest);
}

bool TServicesStub::PrintSetupDialog(TPrintSetup& ASetup) {
  Asked.push_back({"print", ASetup.PrinterName, u""});
  // Accepts with the setup unchanged.
  return true;
}

}  // namespace qmv::tk
