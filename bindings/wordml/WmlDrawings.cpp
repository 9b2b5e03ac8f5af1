/*
 * Holds one drawing element of a run and passes the reader's events to typed content, to a
 * verbatim copy, or to both. With a factory a w:drawing is read into typed content alone, while
 * w:pict and w:object feed both sides through a tee for each nested element; without a factory the
 * verbatim copy alone is filled. Writing picks one of the two sides, depending on the kind and on
 * whether anything was read. The stream loaders clear the holder first and then replay a fragment
 * through the same handlers.
 */
#include "bindings/wordml/WmlDrawings.h"

#include <atomic>
#include <string>

namespace qmv::wml {

namespace {
// Atomic, so it can be installed on one thread while holders are made on another. Holders that
// exist take up a new factory only in Clear, or in Create_Content while they have no content.
std::atomic<TWmlDrawingFactory> g_factory{nullptr};
}  // namespace

void WmlSetDrawingFactory(TWmlDrawingFactory aFactory) { g_factory.store(aFactory); }
TWmlDrawingFactory WmlDrawingFactory() { return g_factory.load(); }

// One element of a drawing's subtree as two readers see it: the typed object
// (nullptr once the typed side has no receiver) and the kept copy.
class TWmlTee : public TBNDBase {
 public:
  // Owns neither receiver. The pool is the holder's FTees: it stores pointers, so its growth moves
  // no tee and the addresses given to the reader stay valid.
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
  // Text goes to the kept copy alone, as BeforeTag and AfterTag go to the typed side alone.
  void AfterTagText(TBNDReader& aReader) override { FKeep->AfterTagText(aReader); }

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
  // Existing content is returned as it is; the factory is asked only when there is none, for
  // instance because it was installed after the holder was made.
  if (!FContent)
    if (TWmlDrawingFactory f = WmlDrawingFactory()) FContent = f(FKind, FOwner);
  return FContent.get();
}

// Pointers got earlier from Content or Create_Content are dangling after this, since the typed
// content is replaced. The tees go too, as they point into both of the trees dropped here.
void TWmlRunDrawing::Clear() {
  FKeep.FAttributes.clear();
  FKeep.FChildren.clear();
  FKeep.FText.clear();
  FKeep.FTail.clear();
  FKept = false;
  FTees.clear();
  if (TWmlDrawingFactory f = WmlDrawingFactory()) FContent = f(FKind, FOwner);
  else FContent.reset();
}

// The results of the nested checks are not used: the calls bring both sides up to date, and the
// answer is 1 whatever they find.
int TWmlRunDrawing::CheckAssigned() {
  FAssigneds.Clear();
  FAssigneds.Include(xaRead);  // a drawing is written also when empty: it stands in the run
  if (FContent) FContent->CheckAssigned();
  FKeep.CheckAssigned();
  return 1;
}

TBNDBase* TWmlRunDrawing::HandleElement(TBNDReader& aReader) {
  FKept = true;
  // Reached with typed content only, as KeepsVerbatim is true without it; FContent therefore needs
  // no null test here.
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
  // Without a typed side no tee is needed, and the reader goes on directly in the kept copy.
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

void TWmlRunDrawing::AfterTagText(TBNDReader& aReader) {
  if (KeepsVerbatim()) FKeep.AfterTagText(aReader);
}

void TWmlRunDrawing::WriteElement(TBndWriteXML& aWriter, const UString& aName) const {
  // A w:pict that was read has FKept set and is written from the copy below; one built in code is
  // written here. A w:drawing with typed content is written here in both cases.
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
  // Attributes go to the writer before the tag is opened, in this branch as in the typed one.
  for (const auto& [n, v] : FKeep.FAttributes) aWriter.AddAttribute(n, v);
  if (FKeep.FChildren.empty()) {
    aWriter.SimpleTag(aName);
    return;
  }
  aWriter.BeginTag(aName);
  FKeep.WriteContent(aWriter);
  aWriter.EndTag();
}

namespace {

// The root of a fragment read on its own: the element around the fragment is
// the root's, every element inside it goes to the holder.
class TWmlFragmentRoot : public TBNDBase {
 public:
  explicit TWmlFragmentRoot(TWmlRunDrawing& aHolder) : TBNDBase(aHolder.FOwner), FHolder(aHolder) {}
  TBNDBase* HandleElement(TBNDReader& aReader) override {
    // The outer element is answered with the root itself and its attributes are not passed on, so
    // the holder sees only what is inside.
    if (!FInRoot) {
      FInRoot = true;
      return this;
    }
    return FHolder.HandleElement(aReader);
  }
  void BeforeTag(TBNDReader& aReader) override {
    if (FInRoot) FHolder.BeforeTag(aReader);
  }
  void AfterTag() override { FHolder.AfterTag(); }
  void AfterTagText(TBNDReader& aReader) override {
    if (FInRoot) FHolder.AfterTagText(aReader);
  }

 private:
  TWmlRunDrawing& FHolder;
  bool FInRoot = false;
};

}  // namespace

void TWmlRunDrawing::LoadElementFromStream(TStream& aStream) {
  // Must come before Clear, which hands FOwner to the factory. FKeep was built with the null owner
  // and needs the new one as well. A second load finds FOwner set and uses it again.
  if (!FOwner) {
    FOwnOwner = std::make_unique<TBNDDocBase>();
    FOwner = FOwnOwner.get();
    FKeep.FOwner = FOwner;
  }
  Clear();
  TWmlFragmentRoot root(*this);
  TBNDReader reader(FOwner->Errors(), root);
  reader.SetNamespaced(true);
  reader.SetUnderstood({bnsW, bnsR, bnsMc, bnsO, bnsV, bnsW10, bnsM, bnsWp, bnsA, bnsPic});
  reader.LoadFromStream(aStream);
}

void TWmlRunDrawing::LoadFromStream(TStream& aStream) {
  if (!FOwner) {
    FOwnOwner = std::make_unique<TBNDDocBase>();
    FOwner = FOwnOwner.get();
    FKeep.FOwner = FOwner;
  }
  Clear();  // the typed content is made anew, with the owner that stays
  std::string bytes;
  char buf[4096];
  for (int64_t n; (n = aStream.Read(buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  // A fragment may come with a byte order mark and a declaration of its own;
  // inside the element around it they would not be XML.
  size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  // The position never exceeds the size, so compare and substr cannot throw. A declaration without
  // its end mark leaves nothing to read, and the element around it is then empty.
  if (bytes.compare(at, 5, "<?xml") == 0) {
    const size_t end = bytes.find("?>", at);
    at = end == std::string::npos ? bytes.size() : end + 2;
  }
  // The added element gives several top-level elements the single root that XML requires. Its name
  // is not seen by the holder, as the fragment root takes it.
  const char* const name = FKind == wdkDrawing ? "w:drawing" : FKind == wdkPict ? "w:pict" : "w:object";
  TMemoryStream in(std::string("<") + name + ">" + bytes.substr(at) + "</" + name + ">");
  TWmlFragmentRoot root(*this);
  TBNDReader reader(FOwner->Errors(), root);
  reader.SetNamespaced(true);
  reader.SetUnderstood({bnsW, bnsR, bnsMc, bnsO, bnsV, bnsW10, bnsM, bnsWp, bnsA, bnsPic});
  reader.LoadFromStream(in);
}

}  // namespace qmv::wml
