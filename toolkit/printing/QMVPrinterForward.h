#pragma once
// The printer object both libraries put in G_QMVPrinter over the print
// target they start with.

#include <memory>

#include "foundation/QMVFramework.h"

namespace qmv {

// The printer object: forwards to the print target, but for the page size
// and number setters (which do nothing), _Count (0) and NewPage, which with
// OnNewPage set calls it (the printer object as sender) instead of starting
// a page. Not owning the target it is made over (the platform's default);
// a target chosen in print setup (SetTarget) is its own.
class TQMVPrinterForward : public TQMVPrinter {
 public:
  explicit TQMVPrinterForward(TQMVPrinter& ATarget) : FTarget(&ATarget), FDefault(&ATarget) {}
  TQMVPrinter& Target() const { return *FTarget; }
  // Makes ATarget the current printer; null goes back to the default.
  void SetTarget(std::unique_ptr<TQMVPrinter> ATarget) {
    FChosen = std::move(ATarget);
    FTarget = FChosen ? FChosen.get() : FDefault;
  }
  bool TargetChosen() const { return FChosen != nullptr; }
  int32_t GetPageHeight() override { return FTarget->GetPageHeight(); }
  int32_t GetPageNumber() override { return FTarget->GetPageNumber(); }
  int32_t GetPageWidth() override { return FTarget->GetPageWidth(); }
  bool GetPortrait() override { return FTarget->GetPortrait(); }
  UString GetTitle() override { return FTarget->GetTitle(); }
  void SetPageHeight(int32_t) override {}
  void SetPageNumber(int32_t) override {}
  void SetPageWidth(int32_t) override {}
  void SetPortrait(bool Value) override { FTarget->SetPortrait(Value); }
  void SetTitle(const UString& Value) override { FTarget->SetTitle(Value); }
  void Abort() override { FTarget->Abort(); }
  void BeginDoc() override { FTarget->BeginDoc(); }
  void EndDoc() override { FTarget->EndDoc(); }
  void NewPage(TQMVSEP* ASEP) override;
  void Refresh() override { FTarget->Refresh(); }
  bool Aborted() override { return FTarget->Aborted(); }
  int32_t Copies() override { return FTarget->Copies(); }
  int32_t _Count() override { return 0; }
  const TStringList& Fonts() override { return FTarget->Fonts(); }
  bool Printing() override { return FTarget->Printing(); }
  void* Handle() override { return FTarget->Handle(); }

 private:
  TQMVPrinter* FTarget;
  TQMVPrinter* FDefault;
  std::unique_ptr<TQMVPrinter> FChosen;
};

}  // namespace qmv
