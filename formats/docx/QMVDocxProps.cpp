// The core and extended properties of a saved package: the document's own
// title, author, dates and application, never fixed texts of another program.
#include <ctime>
#include <utility>
#include <vector>

#include "formats/docx/QMVDocxManager.h"
#include "foundation/QMVDocSettings.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

// 25569 is the day number of 1970-01-01 in that count and 86400 the seconds in a day, so a Unix
// time of 43200 gives 0.5 + 25569.0 = 25569.5, noon of that day.
TDateTime NowUtc() {
  // Days since 1899-12-30, as the model counts dates.
  return static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
}

// An empty value leaves the element out, and ReadDocProps turns a missing element back into empty
// text, so the round trip holds.
void AddText(TBndDOMNode* AParent, const char16_t* AName, const UString& AText) {
  if (!AText.empty()) AParent->AddChild(AName, AText);
}

// The namespaces of the property parts.
constexpr char16_t kNsCore[] = u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
// The reader compares these strings whole with what a root declares, and the writers below spell
// them out again. Change both places together, or saved parts are no longer recognised on reading.
constexpr char16_t kNsDc[] = u"http://purl.org/dc/elements/1.1/";
constexpr char16_t kNsDcTerms[] = u"http://purl.org/dc/terms/";
constexpr char16_t kNsExtended[] = u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";

// Names of a property part matched by namespace: the prefixes (or the
// default namespace) its root element declares, where these parts declare
// them, decide, never the prefix itself.
class TPropNames {
 public:
  // A null root leaves the list empty, so Is fails for each name and callers may construct this
  // before they test the root.
  explicit TPropNames(const TBndDOMNode* ARoot) {
    if (!ARoot) return;
    for (int i = 0; i < ARoot->Attributes().Count(); ++i) {
      const UString& n = ARoot->Attributes().Items(i)->Name();
      // The default namespace is kept under an empty prefix, which is also what Is derives from a
      // name without a colon. Cutting six characters turns "xmlns:dc" into "dc".
      if (n == u"xmlns") FDecl.emplace_back(UString(), ARoot->Attributes().Items(i)->Value());
      else if (n.starts_with(u"xmlns:")) FDecl.emplace_back(n.substr(6), ARoot->Attributes().Items(i)->Value());
    }
  }
  // True when AQName is the name ALocal in the namespace ANs.
  bool Is(const UString& AQName, UStringView ANs, UStringView ALocal) const {
    // "dc:title" splits into prefix "dc" and local name "title"; plain "Company" gives an empty
    // prefix and "Company".
    const size_t colon = AQName.find(u':');
    const UStringView prefix = colon == UString::npos ? UStringView() : UStringView(AQName).substr(0, colon);
    const UStringView local = colon == UString::npos ? UStringView(AQName) : UStringView(AQName).substr(colon + 1);
    if (local != ALocal) return false;
    // The first declaration of the prefix settles the answer, and a prefix the root does not
    // declare matches nothing.
    for (const auto& [p, uri] : FDecl)
      if (p == prefix) return uri == ANs;
    return false;
  }
  // Looks at direct children only and returns the first match; a null node simply yields nullptr.
  const TBndDOMNode* Child(const TBndDOMNode* ANode, UStringView ANs, UStringView ALocal) const {
    for (int i = 0; ANode && i < ANode->Count(); ++i)
      if (Is(ANode->Items(i)->QName(), ANs, ALocal)) return ANode->Items(i);
    return nullptr;
  }

 private:
  std::vector<std::pair<UString, UString>> FDecl;
};

// Root() is a holder above the document element, hence the step down to its first child. The cast
// only reaches the non-const accessor, and an empty DOM gives nullptr.
const TBndDOMNode* RootOf(const TBndSimpleDOM& ADom) {
  const TBndDOMNode* top = const_cast<TBndSimpleDOM&>(ADom).Root();
  return top && top->Count() > 0 ? top->Items(0) : nullptr;
}

}  // namespace

// The two parts are read independently. When a part's root is missing or has another name, the
// properties it would supply keep their previous values; when it is recognised, absent elements
// overwrite theirs with empty text or 0.
void TDocxManager::ReadDocProps(TQMVDocumentProperties& AProps) const {
  const TBndDOMNode* core = RootOf(*FDocPropsCore);
  const TPropNames cn(core);
  if (core && cn.Is(core->QName(), kNsCore, u"coreProperties")) {
    auto text = [&](UStringView ns, UStringView name) {
      const TBndDOMNode* n = cn.Child(core, ns, name);
      return n ? n->Content() : UString();
    };
    // Starting from 0 makes a missing element yield 0, which WriteDocPropsCore takes as not set.
    auto date = [&](UStringView name) {
      TDateTime d = 0;
      if (const TBndDOMNode* n = cn.Child(core, kNsDcTerms, name)) XmlTryStrToDateTime(Trim(n->Content()), d);
      return d;
    };
    AProps.SetTitle(text(kNsDc, u"title"));
    AProps.SetSubject(text(kNsDc, u"subject"));
    AProps.SetAuthor(text(kNsDc, u"creator"));
    AProps.SetTags(text(kNsCore, u"keywords"));
    AProps.SetComment(text(kNsDc, u"description"));
    AProps.SetLastModifiedBy(text(kNsCore, u"lastModifiedBy"));
    AProps.SetRevision(text(kNsCore, u"revision"));
    AProps.SetCategories(text(kNsCore, u"category"));
    AProps.SetStatus(text(kNsCore, u"contentStatus"));
    AProps.SetCreated(date(u"created"));
    AProps.SetLastModified(date(u"modified"));
    TDateTime printed = 0;
    if (const TBndDOMNode* n = cn.Child(core, kNsCore, u"lastPrinted")) XmlTryStrToDateTime(Trim(n->Content()), printed);
    AProps.SetLastPrinted(printed);
  }
  const TBndDOMNode* app = RootOf(*FDocPropsApp);
  const TPropNames an(app);
  if (app && an.Is(app->QName(), kNsExtended, u"Properties")) {
    auto text = [&](UStringView name) {
      const TBndDOMNode* n = an.Child(app, kNsExtended, name);
      return n ? n->Content() : UString();
    };
    AProps.SetTemplate(text(u"Template"));
    AProps.SetCompany(text(u"Company"));
    AProps.SetApplication(text(u"Application"));
    AProps.SetAppVersion(text(u"AppVersion"));
    AProps.SetHyperlinkBase(text(u"HyperlinkBase"));
  }
}

// Without FDocProps a default-constructed set stands in, so the part is still written. That set is
// a local declared before the reference, because the reference must not outlive it.
void TDocxManager::WriteDocPropsCore() {
  TQMVDocumentProperties none;
  const TQMVDocumentProperties& p = FDocProps ? *FDocProps : none;
  TBndSimpleDOM dom;
  TBndDOMNode* root = dom.Root()->AddChild(u"cp:coreProperties");
  root->AddAttribute(u"xmlns:cp", u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  root->AddAttribute(u"xmlns:dc", u"http://purl.org/dc/elements/1.1/");
  root->AddAttribute(u"xmlns:dcterms", u"http://purl.org/dc/terms/");
  root->AddAttribute(u"xmlns:dcmitype", u"http://purl.org/dc/dcmitype/");
  root->AddAttribute(u"xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance");
  AddText(root, u"dc:title", p.GetTitle());
  AddText(root, u"dc:subject", p.GetSubject());
  root->AddChild(u"dc:creator", p.GetAuthor());
  AddText(root, u"cp:keywords", p.GetTags());
  AddText(root, u"dc:description", p.GetComment());
  // Creator, last modifier and revision are written even when unset: an empty last modifier falls
  // back to the author, an empty revision to "1".
  root->AddChild(u"cp:lastModifiedBy", p.GetLastModifiedBy().empty() ? p.GetAuthor() : p.GetLastModifiedBy());
  root->AddChild(u"cp:revision", p.GetRevision().empty() ? UString(u"1") : p.GetRevision());
  if (p.GetLastPrinted() > 0) root->AddChild(u"cp:lastPrinted", XmlDateTimeToStr(p.GetLastPrinted()));
  // Read once, so that a document with neither date gets the same instant for created and
  // modified.
  const TDateTime now = NowUtc();
  TBndDOMNode* c = root->AddChild(u"dcterms:created", XmlDateTimeToStr(p.GetCreated() > 0 ? p.GetCreated() : now));
  // The attribute value is itself a prefixed name, so it depends on the dcterms declaration on the
  // root as much as the element does.
  c->AddAttribute(u"xsi:type", u"dcterms:W3CDTF");
  TBndDOMNode* m =
      root->AddChild(u"dcterms:modified", XmlDateTimeToStr(p.GetLastModified() > 0 ? p.GetLastModified() : now));
  m->AddAttribute(u"xsi:type", u"dcterms:W3CDTF");
  AddText(root, u"cp:category", p.GetCategories());
  AddText(root, u"cp:contentStatus", p.GetStatus());
  TMemoryStream s;
  dom.SaveToStream(s);
  FOPC.AddDocPropsCore(s);
}

void TDocxManager::WriteDocPropsApp() {
  TQMVDocumentProperties none;
  const TQMVDocumentProperties& p = FDocProps ? *FDocProps : none;
  TBndSimpleDOM dom;
  TBndDOMNode* root = dom.Root()->AddChild(u"Properties");
  // As the default namespace this covers the unprefixed children, which is how ReadDocProps finds
  // them again under the empty prefix.
  root->AddAttribute(u"xmlns", u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  root->AddAttribute(u"xmlns:vt", u"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  AddText(root, u"Template", p.GetTemplate());
  root->AddChild(u"Application", u"Wordloom");
  AddText(root, u"Company", p.GetCompany());
  AddText(root, u"HyperlinkBase", p.GetHyperlinkBase());
  TMemoryStream s;
  dom.SaveToStream(s);
  FOPC.AddDocPropsApp(s);
}

}  // namespace qmv
