// The core and extended properties of a saved package: the document's own
// title, author, dates and application, never fixed texts of another program.
#include <ctime>

#include "formats/docx/QMVDocxManager.h"
#include "foundation/QMVDocSettings.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

TDateTime NowUtc() {
  // Days since 1899-12-30, as the model counts dates.
  return static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
}

void AddText(TBndDOMNode* AParent, const char16_t* AName, const UString& AText) {
  if (!AText.empty()) AParent->AddChild(AName, AText);
}

}  // namespace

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
  root->AddChild(u"cp:lastModifiedBy", p.GetLastModifiedBy().empty() ? p.GetAuthor() : p.GetLastModifiedBy());
  root->AddChild(u"cp:revision", p.GetRevision().empty() ? UString(u"1") : p.GetRevision());
  if (p.GetLastPrinted() > 0) root->AddChild(u"cp:lastPrinted", XmlDateTimeToStr(p.GetLastPrinted()));
  const TDateTime now = NowUtc();
  TBndDOMNode* c = root->AddChild(u"dcterms:created", XmlDateTimeToStr(p.GetCreated() > 0 ? p.GetCreated() : now));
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
