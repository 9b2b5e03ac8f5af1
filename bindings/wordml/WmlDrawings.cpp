#include "bindings/wordml/WmlDrawings.h"

#include <atomic>

namespace qmv::wml {

namespace {
std::atomic<TWmlDrawingFactory> g_factory{nullptr};
}  // namespace

void WmlSetDrawingFactory(TWmlDrawingFactory aFactory) { g_factory.store(aFactory); }
TWmlDrawingFactory WmlDrawingFactory() { return g_factory.load(); }

// One element of a drawing's subtree as two readers see it: the typed object
// (nullptr once the typed side has no receiver) and the kept copy.
class TWmlTee : public TBNDBase {
 public:
  TWmlTee(TBNDBase* aTyped, TBNDBase* aKeep, std::vector<std::unique_ptr<TWmlTee>>& aPool)
      : TBNDBase(nullptr), FTyped(aTyped), FKeep(aKeep), FPool(aPool) {}
  TBNDBase* HandleElement(TBNDReader& aReader) override {
    TBNDBase* typed = FTyped ? FTyped->HandleElement(aReader) : nullptr;
    if (!typed) typed = FTyped;  // a handler that answers nothing stays current, as the reader does
    TBNDBase* keep = FKeep->HandleElement(aReader);
    FPool.push_back(std::make_unique<TWmlTee>(typed, keep, FPool));
    return FPool.back().get();
  }
  void AssignAttributes(TBndXMLAttributeList& aAttributes) override {
    if (FTyped) FTyped->AssignAttributes(aAttributes);
    FKeep->AssignAttributes(aAttributes);
  }
  void BeforeTag(TBNDReader& aReader) override {
    if (FTyped) FTyped->BeforeTag(aReader);
  }
  void AfterTag() override {
    if (FTyped) FTyped->AfterTag();
  }

 private:
  TBNDBase* FTyped;
  TBNDBase* FKeep;
  std::vector<std::unique_ptr<TWmlTee>>& FPool;
};

TWmlRunDrawing::TWmlRunDrawing(TBNDDocBase* aOwner, TWmlDrawingKind aKind)
    : TBNDBase(aOwner), FKind(aKind), FKeep(aOwner) {
  if (TWmlDrawingFactory f = WmlDrawingFactory()) FContent = f(aKind, aOwner);
}

TWmlRunDrawing::~TWmlRunDrawing() = default;

TWmlDrawingContent* TWmlRunDrawing::Create_Content() {
  if (!FContent)
    if (TWmlDrawingFactory f = WmlDrawingFactory()) FContent = f(FKind, FOwner);
  return FContent.get();
}

void TWmlRunDrawing::Clear() {
  FKeep.FAttributes.clear();
  FKeep.FChildren.clear();
  FKeep.FText.clear();
  FKept = false;
  FTees.clear();
  if (TWmlDrawingFactory f = WmlDrawingFactory()) FContent = f(FKind, FOwner);
  else FContent.reset();
}

int TWmlRunDrawing::CheckAssigned() {
  FAssigneds.Clear();
  FAssigneds.Include(xaRead);  // a drawing is written also when empty: it stands in the run
  if (FContent) FContent->CheckAssigned();
  FKeep.CheckAssigned();
  return 1;
}

TBNDBase* TWmlRunDrawing::HandleElement(TBNDReader& aReader) {
  FKept = true;
  if (!KeepsVerbatim()) {
    TBNDBase* r = FContent->HandleElement(aReader);
    return r ? r : FContent.get();
  }
  TBNDBase* typed = nullptr;
  if (FContent) {
    typed = FContent->HandleElement(aReader);
    if (!typed) typed = FContent.get();
  }
  TBNDBase* keep = FKeep.HandleElement(aReader);
  if (!typed) return keep;
  FTees.push_back(std::make_unique<TWmlTee>(typed, keep, FTees));
  return FTees.back().get();
}

void TWmlRunDrawing::AssignAttributes(TBndXMLAttributeList& aAttributes) {
  FKept = true;
  if (FContent) FContent->AssignAttributes(aAttributes);
  if (KeepsVerbatim()) FKeep.AssignAttributes(aAttributes);
}

void TWmlRunDrawing::BeforeTag(TBNDReader& aReader) {
  if (FContent) FContent->BeforeTag(aReader);
}

void TWmlRunDrawing::AfterTag() {
  if (FContent) FContent->AfterTag();
}

void TWmlRunDrawing::WriteElement(TBndWriteXML& aWriter, const UString& aName) const {
  if (FContent && (!FKept || !KeepsVerbatim())) {
    FContent->WriteAttributes(aWriter);
    if (!FContent->HasElements()) {
      aWriter.SimpleTag(aName);
      return;
    }
    aWriter.BeginTag(aName);
    FContent->Write(aWriter);
    aWriter.EndTag();
    return;
  }
  for (const auto& [n, v] : FKeep.FAttributes) aWriter.AddAttribute(n, v);
  if (FKeep.FChildren.empty()) {
    aWriter.SimpleTag(aName);
    return;
  }
  aWriter.BeginTag(aName);
  for (const auto& c : FKeep.FChildren) c->WriteElement(aWriter);
  aWriter.EndTag();
}

}  // namespace qmv::wml
