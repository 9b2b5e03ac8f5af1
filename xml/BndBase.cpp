#include "xml/BndBase.h"

#include <cstring>
#include "xml/BndXmlConvert.h"

namespace qmv {

TBNDBase* TBNDBase::HandleElement(TBNDReader&) { return this; }

// Hands every element to a target object (the children of the chosen branch
// of mc:AlternateContent go to the object that was current around it).
class TBndForward : public TBNDBase {
 public:
  TBndForward() : TBNDBase(nullptr) {}
  TBNDBase* HandleElement(TBNDReader& aReader) override { return FTarget->HandleElement(aReader); }
  void BeforeTag(TBNDReader& aReader) override { FTarget->BeforeTag(aReader); }
  void AfterTag() override { FTarget->AfterTag(); }
  TBNDBase* FTarget = nullptr;
};

// The current object for the children of one mc:AlternateContent.
class TBndAltContent : public TBNDBase {
 public:
  TBndAltContent() : TBNDBase(nullptr) {}
  void Reset(TBNDBase* aOuter) {
    FOuter = aOuter;
    FOwner = aOuter->FOwner;
    FTaken = false;
    FForward.FTarget = aOuter;
  }
  TBNDBase* HandleElement(TBNDReader& aReader) override {
    const std::string_view ln = aReader.LocalName();
    if (aReader.ElementNs() == bnsMc && (ln == "Choice" || ln == "Fallback")) {
      bool take = !FTaken;
      if (take && ln == "Choice") {
        std::string requires_;
        TBndXMLAttributeList& at = aReader.Attributes();
        for (int i = 0; i < at.Count(); ++i)
          if (at.NsId(i) == bnsNone && at.LocalName(i) == "Requires") requires_ = ToUtf8(at.Values(i));
        take = aReader.Understands(requires_);
      }
      if (!take) return aReader.Sink();
      FTaken = true;
      return &FForward;
    }
    return BndUnknownElement(aReader, this);
  }

 private:
  TBNDBase* FOuter = nullptr;
  bool FTaken = false;
  TBndForward FForward;
};

TBNDReader::~TBNDReader() = default;

void TBNDReader::SetUnderstood(std::initializer_list<TBndNs> aNamespaces) {
  FUnderstood.reset();
  for (TBndNs ns : aNamespaces) FUnderstood.set(ns);
}

bool TBNDReader::Understands(std::string_view aRequires) const {
  size_t i = 0;
  while (i < aRequires.size()) {
    while (i < aRequires.size() && aRequires[i] == ' ') ++i;
    size_t j = i;
    while (j < aRequires.size() && aRequires[j] != ' ') ++j;
    if (j > i && !FUnderstood.test(FScope.ResolveElement(aRequires.substr(i, j - i)))) return false;
    i = j;
  }
  return true;
}

TBNDReader::TBNDReader(TBndPErrors& aErrors, TBNDBase& aRoot, bool aPackage)
    : FCurrent(&aRoot), FErrors(&aErrors), FDoc(aRoot.FOwner), FPackage(aPackage) {
  FErrors->NoDuplicates = true;
}

void TBNDReader::BeginTag() {
  if (FNamespaced) {
    FScope.Push();
    TBndXMLAttributeList& at = Attributes();
    const int n = at.Count();
    for (int i = 0; i < n; ++i) {
      const std::string_view q = at.QNameBytes(i);
      if (q.substr(0, 5) != "xmlns" || (q.size() > 5 && q[5] != ':')) continue;
      FScope.Declare(q.size() > 6 ? q.substr(6) : std::string_view(), ToUtf8(at.Values(i)));
    }
    FElementNs = FScope.ResolveElement(FNamespace.View());
    FAttrNs.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      std::string_view prefix, local;
      BndSplitQName(at.QNameBytes(i), prefix, local);
      FAttrNs[static_cast<size_t>(i)] =
          prefix.empty() && local == "xmlns" ? bnsXmlns : FScope.ResolveAttribute(prefix);
    }
    at.SetNsIds(FAttrNs.data());
    if (FDoc) FDoc->FRow = Row() + 1;  // lines count from 1 for the reader of a report
    if (FElementNs == bnsMc && LocalName() == "AlternateContent") {
      if (FAltPool.size() <= FAltOpen.size()) FAltPool.push_back(std::make_unique<TBndAltContent>());
      TBndAltContent* h = FAltPool[FAltOpen.size()].get();
      h->Reset(FCurrent);
      FStack.push_back(FCurrent);
      FAltOpen.push_back({FStack.size(), h});
      FCurrent = h;
      return;
    }
  }
  if (!FPackage) FCurrent->BeforeTag(*this);
  FStack.push_back(FCurrent);
  TBNDBase* next = FCurrent->HandleElement(*this);
  // A hand-written class that returns nothing keeps its parent current, so
  // the reader never calls through a null object.
  if (next) FCurrent = next;
  if (FPackage || Attributes().Count() > 0) FCurrent->AssignAttributes(Attributes());
}

int TBNDReader::LoadFromStream(TStream& aStream) {
  const int n = TBndReadXML::LoadFromStream(aStream);
  if (Truncated()) FErrors->Error(xemTruncated, UString(), Row());
  return n;
}

void TBNDReader::EndTag() {
  if (FStack.empty()) return;  // the XML reader balances tags; stay safe anyway
  if (!FAltOpen.empty() && FAltOpen.back().depth == FStack.size()) FAltOpen.pop_back();
  FCurrent = FStack.back();
  FStack.pop_back();
  FCurrent->AfterTag();
  if (FNamespaced) FScope.Pop();
}

TBNDAnyElement* TBNDAnyElements::Add(const UString& aElementName, const UString& aContent) {
  auto e = std::make_unique<TBNDAnyElement>(nullptr);
  e->FElementName = aElementName;
  e->FContent = aContent;
  FItems.push_back(std::move(e));
  return FItems.back().get();
}

void TBNDAnyElements::Write(TBndWriteXML& aWriter) const {
  for (const auto& e : FItems) {
    for (int i = 0; i < e->FAttributes.Count(); ++i) aWriter.AddAttribute(e->FAttributes.Attributes(i), e->FAttributes.Values(i));
    aWriter.Text = e->FContent;
    aWriter.SimpleTag(e->FElementName);
  }
}

void TBndEnumRegistry::Add(UStringView aKey, int aValue) { FMap.emplace(LowerCase(aKey), aValue); }

int TBndEnumRegistry::StrToEnumDef(UStringView aKey, int aDefault) const {
  const auto it = FMap.find(LowerCase(aKey));
  return it == FMap.end() ? aDefault : it->second;
}

bool TBndEnumRegistry::TryStrToEnum(UStringView aKey, UStringView aName, const std::vector<UString>& aNames,
                                    int& aValue) const {
  const auto it = FMap.find(LowerCase(aKey));
  if (it == FMap.end()) return false;
  const int v = it->second;
  if (v < 0 || v >= static_cast<int>(aNames.size()) || aNames[static_cast<size_t>(v)] != aName) return false;
  aValue = v;
  return true;
}

TBndEnumRegistry& BndEnumRegistry() {
  static TBndEnumRegistry* registry = [] {
    auto* r = new TBndEnumRegistry;  // lives to the end of the process, as the tables of every unit do
    struct Names {
      const char16_t* prefix;
      std::vector<const char16_t*> values;
    };
    const Names names[] = {
        {u"stim", {u"Auto", u"Custom"}},
        {u"stet", {u"Perspective", u"Parallel"}},
        {u"stcm", {u"Auto", u"Custom"}},
        {u"stct", {u"None", u"Rect", u"Segments", u"Custom"}},
        {u"stea", {u"Canvas", u"Orgchart", u"Radial", u"Cycle", u"Stacked", u"Venn", u"Bullseye"}},
        {u"sttf", {u"T", u"F", u"True", u"False"}},
        {u"ste", {u"View", u"Edit", u"BackwardCompatible"}},
        {u"stft", {u"Solid", u"Gradient", u"GradientRadial", u"Tile", u"Pattern", u"Frame"}},
        {u"stls", {u"tab", u"space", u"nothing"}},
    };
    for (const Names& n : names)
      for (size_t i = 0; i < n.values.size(); ++i) r->Add(UString(n.prefix) + n.values[i], static_cast<int>(i));
    return r;
  }();
  return *registry;
}

bool BndQNameIs(TBndReadXML& aReader, const char* aName) { return std::strcmp(aReader.QNameP(), aName) == 0; }

}  // namespace qmv

namespace qmv {

namespace {
// The qualified name of the reader's current tag, UTF-8 decoded: names are
// Unicode like the text of the file (the reader's own accessors give one
// character per byte).
UString QNameText(TBNDReader& aReader) {
  std::string q;
  for (char16_t c : aReader.Namespace()) q.push_back(static_cast<char>(c));
  if (!q.empty()) q.push_back(':');
  q += aReader.LocalName();
  return U8(q);
}
}  // namespace

int TBndVerbatim::CheckAssigned() {
  FAssigneds.Clear();
  FAssigneds.Include(xaRead);  // kept content is always written
  for (auto& c : FChildren) c->CheckAssigned();
  return 1;
}

void TBndVerbatim::Start(TBNDReader& aReader) {
  FName = QNameText(aReader);  // names are UTF-8 like any text of the file
  if (BndHasElementText(aReader)) FText = aReader.Text();
}

bool BndHasElementText(TBndReadXML& aReader) {
  if (!aReader.HasText()) return false;
  const UString& t = aReader.Text();
  if (t.find_first_not_of(u" \t\r\n") != UString::npos) return true;
  return t.find_first_of(u"\r\n") == UString::npos;  // spaces alone are text (a:t " ")
}

TBNDBase* TBndVerbatim::HandleElement(TBNDReader& aReader) {
  // Blanks before a child element are layout, not content.
  if (FChildren.empty() && !FText.empty() &&
      FText.find_first_not_of(u" \t\r\n") == UString::npos)
    FText.clear();
  FChildren.push_back(std::make_unique<TBndVerbatim>(FOwner));
  FChildren.back()->Start(aReader);
  return FChildren.back().get();
}

void TBndVerbatim::AssignAttributes(TBndXMLAttributeList& aAttributes) {
  for (int i = 0; i < aAttributes.Count(); ++i) FAttributes.emplace_back(U8(aAttributes.QNameBytes(i)), aAttributes.Values(i));
}

void TBndVerbatim::WriteElement(TBndWriteXML& aWriter) const {
  // A tag kept without a local name ("<>", "<x:>") or with a byte no name
  // holds (a NUL, '/' that reads as the empty-element mark, markup) names no
  // element: written, it would read back as something else.
  static constexpr std::u16string_view kNoName(u"\0/<>=\"'", 7);
  if (FName.empty() || FName.back() == u':' || FName.find_first_of(kNoName) != UString::npos) return;
  // Attributes likewise ("/" read back as the empty-element mark).
  for (const auto& [n, v] : FAttributes)
    if (!n.empty() && n.find_first_of(kNoName) == UString::npos) aWriter.AddAttribute(n, v);
  if (FChildren.empty()) {
    aWriter.Text = FText;
    aWriter.SimpleTag(FName);
    return;
  }
  aWriter.BeginTag(FName);
  for (const auto& c : FChildren) c->WriteElement(aWriter);
  aWriter.Text = FText;
  aWriter.EndTag();
}

int BndEnumLookup(const TBndEnumText* aTable, int aCount, UStringView aText) {
  // Compares the text folded to lower case with the (lower-case ASCII) table entry.
  auto cmp = [&](const char* t) {
    size_t i = 0;
    for (; i < aText.size() && t[i]; ++i) {
      char16_t c = aText[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      const auto e = static_cast<unsigned char>(t[i]);
      if (c != e) return c < e ? -1 : 1;
    }
    if (i < aText.size()) return 1;
    return t[i] ? -1 : 0;
  };
  int lo = 0, hi = aCount - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = cmp(aTable[mid].text);
    if (c == 0) return aTable[mid].value;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

TBNDBase* BndUnknownElement(TBNDReader& aReader, TBNDBase* aObject) {
  if (aObject->FOwner) aObject->FOwner->Errors().Error(xemUnknownElement, QNameText(aReader), aObject->FOwner->FRow);
  return aReader.Sink();
}

void BndUnknownValue(TBNDDocBase* aOwner, const UString& aName, const UString& aText) {
  // The message shows only the start of a long value (TBndPErrors cuts it),
  // so it is not copied whole.
  if (aOwner) aOwner->Errors().Error(xemUnknownValue, aName + u"=" + aText.substr(0, 1000), aOwner->FRow);
}

int32_t BndStrToInt(UStringView aText) {
  int32_t v;
  if (XmlTryStrToInt(aText, v)) return v;
  uint32_t u;
  if (XmlTryStrToInt(aText, u)) return static_cast<int32_t>(u);
  // An unsigned 32-bit value above the signed range.
  if (aText.empty() || aText.size() > 10) return 0;
  uint64_t r = 0;
  for (char16_t c : aText) {
    if (c < u'0' || c > u'9') return 0;
    r = r * 10 + (c - u'0');
  }
  return r <= 0xFFFFFFFFu ? static_cast<int32_t>(static_cast<uint32_t>(r)) : 0;
}

int32_t BndStrHexToInt(UStringView aText) {
  if (aText.empty() || aText.size() > 8) return 0;
  uint32_t v = 0;
  for (char16_t c : aText) {
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return 0;
    v = v * 16 + d;
  }
  return static_cast<int32_t>(v);
}

UString BndRootAttributes(const TStringBndList& aStored, std::initializer_list<TBndNs> aWritten) {
  UString out;
  std::vector<UString> declared;
  for (TBndNs ns : aWritten) {
    const std::string_view p = BndConventionalPrefix(ns), uri = BndNsUri(ns);
    const UString decl = u"xmlns:" + UString(p.begin(), p.end());
    declared.push_back(decl + u"=");
    out += decl + u"=\"" + UString(uri.begin(), uri.end()) + u"\" ";
  }
  for (int i = 0; i < aStored.Count(); ++i) {
    const UString& item = aStored.Items(i);
    bool ours = false;
    for (const UString& d : declared)
      if (item.compare(0, d.size(), d) == 0) ours = true;
    if (!ours) out += item;
  }
  return out;
}

}  // namespace qmv
