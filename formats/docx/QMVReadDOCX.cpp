#include "formats/docx/QMVReadDOCX.h"

#include <charconv>
#include <string>
#include <vector>

#include "bindings/drawingml/DmlTheme.h"
#include "bindings/wordml/WmlStyles.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVDocxXml.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

const UStringView kWordNS = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const UStringView kWordNSStrict = u"http://purl.oclc.org/ooxml/wordprocessingml/main";

// Closes the document's update bracket however the conversion ends. The
// protection read from the settings is held back meanwhile: enforced, it
// would refuse the text of the runs the reader makes.
struct TUpdateGuard {
  TQMVLogDocEditor* Doc;
  TQMVDOPProtection Protection;
  explicit TUpdateGuard(TQMVLogDocEditor* ADoc) : Doc(ADoc), Protection(ADoc->DOP()->GetProtection()) {
    Doc->DOP()->GetProtection().SetEnforcement(false);
    Doc->DOP()->GetProtection().SetEditing(adpeNone);
    Doc->BeginUpdate();
  }
  ~TUpdateGuard() {
    Doc->DOP()->GetProtection().Assign(Protection);
    Doc->EndUpdate();
  }
};

}  // namespace

TQMVReadDOCX::TQMVReadDOCX(TQMVLogDocEditor* ADoc)
    : FManager(std::make_unique<TDocxManager>(ADoc->DOP(), ADoc->Numberings(), ADoc->Hyperlinks(), ADoc->Pictures())),
      FDoc(ADoc),
      FCurrDoc(ADoc) {
  FManager->SetErrorList(&FErrors);
}

TQMVReadDOCX::~TQMVReadDOCX() = default;

// ---- names ----

void TQMVReadDOCX::SetPrefixFrom(Node* ARoot) {
  FPrefix = u"w:";
  if (!ARoot) return;
  const TBndDOMAttributes& a = ARoot->Attributes();
  for (int i = 0; i < a.Count(); ++i) {
    const TBndDOMAttribute* at = a.Items(i);
    if (at->Value() != kWordNS && at->Value() != kWordNSStrict) continue;
    if (at->Name() == u"xmlns") {
      FPrefix.clear();
      return;
    }
    if (at->Name().rfind(u"xmlns:", 0) == 0) {
      FPrefix = at->Name().substr(6) + u":";
      return;
    }
  }
}

bool TQMVReadDOCX::IsW(Node* ANode, UStringView ALocal) const {
  const UString& q = ANode->QName();
  return q.size() == FPrefix.size() + ALocal.size() && q.compare(0, FPrefix.size(), FPrefix) == 0 &&
         q.compare(FPrefix.size(), ALocal.size(), ALocal.data(), ALocal.size()) == 0;
}

UString TQMVReadDOCX::WLocal(Node* ANode) const {
  const UString& q = ANode->QName();
  if (q.compare(0, FPrefix.size(), FPrefix) != 0) return UString();
  const UString l = q.substr(FPrefix.size());
  return l.find(u':') == UString::npos ? l : UString();
}

TQMVReadDOCX::Node* TQMVReadDOCX::WChild(Node* ANode, UStringView ALocal) const {
  if (!ANode) return nullptr;
  for (int i = 0; i < ANode->Count(); ++i)
    if (IsW(ANode->Items(i), ALocal)) return ANode->Items(i);
  return nullptr;
}

static const TBndDOMAttribute* FindWAttr(const TBndDOMNode* ANode, const UString& APrefix, UStringView ALocal) {
  if (!ANode) return nullptr;
  const TBndDOMAttributes& a = ANode->Attributes();
  for (int i = 0; i < a.Count(); ++i) {
    const UString& n = a.Items(i)->Name();
    // Attributes carry the prefix; some writers leave it off.
    if (n.size() == APrefix.size() + ALocal.size() && n.compare(0, APrefix.size(), APrefix) == 0 &&
        n.compare(APrefix.size(), ALocal.size(), ALocal.data(), ALocal.size()) == 0)
      return a.Items(i);
    if (n.size() == ALocal.size() && n.compare(0, ALocal.size(), ALocal.data(), ALocal.size()) == 0) return a.Items(i);
  }
  return nullptr;
}

UString TQMVReadDOCX::WAttr(Node* ANode, UStringView ALocal) const {
  const TBndDOMAttribute* a = FindWAttr(ANode, FPrefix, ALocal);
  return a ? a->Value() : UString();
}

bool TQMVReadDOCX::HasWAttr(Node* ANode, UStringView ALocal) const {
  return FindWAttr(ANode, FPrefix, ALocal) != nullptr;
}

int32_t TQMVReadDOCX::WInt(Node* ANode, UStringView ALocal, int32_t ADefault) const {
  const TBndDOMAttribute* a = FindWAttr(ANode, FPrefix, ALocal);
  if (!a) return ADefault;
  const std::string s = ToUtf8(a->Value());
  // Some writers put decimals on twips ("720.0"); the integer part counts.
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || !(d > -2147483648.0 && d < 2147483647.0)) return ADefault;
  return static_cast<int32_t>(d);
}

bool TQMVReadDOCX::WOn(Node* ANode) const {
  if (!ANode) return false;
  const TBndDOMAttribute* a = FindWAttr(ANode, FPrefix, u"val");
  if (!a) return true;
  const UString v = LowerCase(a->Value());
  return !(v == u"0" || v == u"false" || v == u"off");
}

void TQMVReadDOCX::Unknown(Node* ANode) {
  FErrors.Add(u"Row 0: Unknown Element \"" + ANode->QName() + u"\"");
}

std::unique_ptr<TBndSimpleDOM> TQMVReadDOCX::ParsePart(TStream* AStream) const {
  if (!AStream) return nullptr;
  auto dom = std::make_unique<TBndSimpleDOM>();
  // Text of w:t keeps its blanks; the whitespace between elements is never read.
  dom->PreserveSpaces = true;
  // A part inflated into memory is parsed in its own buffer (the stream is
  // spent: every caller drops it after).
  if (auto* mem = dynamic_cast<TMemoryStream*>(AStream)) {
    dom->LoadFromBytes(mem->TakeBytes());
    return dom;
  }
  AStream->SetPosition(0);
  dom->LoadFromStream(*AStream);
  return dom;
}

// ---- load ----

void TQMVReadDOCX::LoadFromFile(const UString& AFileName) {
  TFileStream f(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(f);
}

void TQMVReadDOCX::LoadFromStream(TStream& AStream) {
  FManager->LoadFromStream(AStream);
  // Every part is parsed before the document is touched.
  std::unique_ptr<TStream> docPart = FManager->TakeDocumentPart();
  std::unique_ptr<TBndSimpleDOM> body = ParsePart(docPart.get());
  docPart.reset();

  TUpdateGuard guard(FDoc);
  FDoc->MasterPAP().Clear();
  FDoc->MasterCHP().Clear();
  if (const dml::TDmlThemeDocument* theme = FManager->DocxTheme(); theme && theme->Theme()) DoTheme(*theme->Theme());
  // Each part's tree is freed once it is mapped.
  // A part whose root is another element than its own binds no tree: nothing to map.
  if (std::unique_ptr<wml::TDocxNumbering> n = FManager->TakeNumbering(); n && n->Numbering()) DoNumbering(*n->Numbering());
  if (std::unique_ptr<wml::TDocxStyles> st = FManager->TakeStyles(); st && st->Styles()) DoStyles(*FDoc->Styles(), *st->Styles());
  DoComments();
  DoNotes(false);
  DoNotes(true);
  const TBndDOMNode* docEl = nullptr;
  for (int i = 0; i < body->Root()->Count(); ++i)
    if (DocxLocalName(body->Root()->Items(i)->QName()) == u"document") docEl = body->Root()->Items(i);
  SetPrefixFrom(docEl);
  // A file with several bodies (some producers write them) is read whole, in order.
  std::vector<Node*> bodies;
  for (int i = 0; docEl && i < docEl->Count(); ++i)
    if (IsW(docEl->Items(i), u"body")) bodies.push_back(docEl->Items(i));
  if (!bodies.empty()) {
    FDoc->Paras().Clear();
    // The last body's last element, when it is a w:sectPr, holds the document's section.
    Node* b = bodies.back();
    Node* sect = b->Count() > 0 && IsW(b->Items(b->Count() - 1), u"sectPr") ? b->Items(b->Count() - 1) : nullptr;
    if (sect) {
      DoSEP(sect, *FDoc->SEP());
      FDoc->SEP()->CheckValues();  // page size and margins in sane bounds
      SetPrefixFrom(docEl);  // headers and footers set their own
    }
    for (Node* body : bodies) DoParas(FDoc->Paras(), body, 0);
  }
  // A title page (w:titlePg) without a header or footer of its own shows
  // none, not the default one: it gets an empty one.
  if (FDoc->SEP()->GetTitlePg() && !FDoc->DOP()->GetDefaultHdrsFtrs())
    for (TQMVHeadersFooters* set : {FDoc->Headers(), FDoc->Footers()})
      if (set && !set->First() && (set->Default_() || set->Even())) set->AddFirst();
  DoAppAndCore();
  AfterRead();
  if (!FDoc->SEP()->GetBiDi()) {
    Cleanup(FDoc->Paras(), 0);
    for (TQMVLogDocEditor* notes : {FDoc->Footnotes(), FDoc->Endnotes()})
      if (notes) Cleanup(notes->Paras(), 0);
  }
  FDoc->Paras().Validate();
  FDoc->Revision().SetTrackChanges(FManager->TrackRevisions());
}

void TQMVReadDOCX::DoTheme(const dml::TCT_OfficeStyleSheet& ATheme) {
  const dml::TCT_BaseStyles* el = ATheme.FA_ThemeElements.get();
  if (!el) return;
  if (const dml::TCT_FontScheme* fs = el->FA_FontScheme.get()) {
    auto latin = [](const std::unique_ptr<dml::TCT_FontCollection>& AFonts) {
      return AFonts && AFonts->FA_Latin ? AFonts->FA_Latin->FTypeface : UString();
    };
    FMajorFont = latin(fs->FA_MajorFont);
    FMinorFont = latin(fs->FA_MinorFont);
  }
  // The colour scheme, for scheme colours of drawings.
  if (const dml::TCT_ColorScheme* cs = el->FA_ClrScheme.get()) {
    const std::pair<const char16_t*, const dml::TCT_ColorDC*> colors[] = {
        {u"dk1", cs->FA_Dk1.get()},         {u"lt1", cs->FA_Lt1.get()},         {u"dk2", cs->FA_Dk2.get()},
        {u"lt2", cs->FA_Lt2.get()},         {u"accent1", cs->FA_Accent1.get()}, {u"accent2", cs->FA_Accent2.get()},
        {u"accent3", cs->FA_Accent3.get()}, {u"accent4", cs->FA_Accent4.get()}, {u"accent5", cs->FA_Accent5.get()},
        {u"accent6", cs->FA_Accent6.get()}, {u"hlink", cs->FA_Hlink.get()},     {u"folHlink", cs->FA_FolHlink.get()}};
    for (const auto& [name, dc] : colors) {
      const dml::TEG_ColorChoice* c = dc ? dc->FA_EG_ColorChoice.get() : nullptr;
      if (!c) continue;
      // A system colour stands for the value it had when the file was saved.
      int32_t rgb = -16;
      if (c->FA_SrgbClr) rgb = c->FA_SrgbClr->FVal;
      else if (c->FA_SysClr) rgb = c->FA_SysClr->FLastClr;
      if (rgb >= 0 && rgb <= 0xFFFFFF) FThemeColors[name] = static_cast<uint32_t>(rgb);
    }
  }
  FDoc->Styles()->MajorFont = FMajorFont;
  FDoc->Styles()->MinorFont = FMinorFont;
}

void TQMVReadDOCX::DoAppAndCore() {
  TQMVDocumentProperties* p = FDoc->DocumentProps();
  if (!p) return;
  const TBndDOMNode* core = DocxRootElement(FManager->DocPropsCore(), u"coreProperties");
  auto text = [&](UStringView name) {
    const TBndDOMNode* n = DocxChild(core, name);
    return n ? n->Content() : UString();
  };
  auto date = [&](UStringView name) {
    TDateTime d = 0;
    if (const TBndDOMNode* n = DocxChild(core, name)) XmlTryStrToDateTime(Trim(n->Content()), d);
    return d;
  };
  if (core) {
    p->SetTitle(text(u"title"));
    p->SetSubject(text(u"subject"));
    p->SetAuthor(text(u"creator"));
    p->SetTags(text(u"keywords"));
    p->SetComment(text(u"description"));
    p->SetLastModifiedBy(text(u"lastModifiedBy"));
    p->SetRevision(text(u"revision"));
    p->SetCategories(text(u"category"));
    p->SetStatus(text(u"contentStatus"));
    p->SetCreated(date(u"created"));
    p->SetLastModified(date(u"modified"));
    p->SetLastPrinted(date(u"lastPrinted"));
  }
  if (const TBndDOMNode* app = DocxRootElement(FManager->DocPropsApp(), u"Properties")) {
    auto atext = [&](UStringView name) {
      const TBndDOMNode* n = DocxChild(app, name);
      return n ? n->Content() : UString();
    };
    p->SetTemplate(atext(u"Template"));
    p->SetCompany(atext(u"Company"));
    p->SetApplication(atext(u"Application"));
    p->SetAppVersion(atext(u"AppVersion"));
    p->SetHyperlinkBase(atext(u"HyperlinkBase"));
  }
}

void TQMVReadDOCX::DoSEP(Node* ASectPr, TQMVSEP& ASEP) {
  for (int i = 0; i < ASectPr->Count(); ++i) {
    Node* n = ASectPr->Items(i);
    const UString l = WLocal(n);
    if (l == u"type") {
      const UString v = WAttr(n, u"val");
      if (v == u"nextPage") ASEP.SetType_(astNextPage);
      else if (v == u"nextColumn") ASEP.SetType_(astNextColumn);
      else if (v == u"continuous") ASEP.SetType_(astContinous);
      else if (v == u"evenPage") ASEP.SetType_(astEvenPage);
      else if (v == u"oddPage") ASEP.SetType_(astOddPage);
    } else if (l == u"pgSz") {
      if (HasWAttr(n, u"code")) ASEP.SetPageCode(WInt(n, u"code", 0));
      if (HasWAttr(n, u"w")) ASEP.SetPageWidth(WInt(n, u"w", 0) / 20.0);
      if (HasWAttr(n, u"h")) ASEP.SetPageHeight(WInt(n, u"h", 0) / 20.0);
      // Orientation follows from the size; only a size that contradicts it turns.
      if (WAttr(n, u"orient") == u"landscape" && !ASEP.GetLandscape()) ASEP.SetLandscape(true);
    } else if (l == u"pgMar") {
      // Negative top and bottom margins mean "at least" in the file; the model keeps the size.
      auto m = [&](UStringView name, auto set) {
        if (HasWAttr(n, name)) (ASEP.*set)(std::abs(WInt(n, name, 0)) / 20.0);
      };
      m(u"left", &TQMVSEP::SetMargLeft);
      m(u"top", &TQMVSEP::SetMargTop);
      m(u"right", &TQMVSEP::SetMargRight);
      m(u"bottom", &TQMVSEP::SetMargBottom);
      m(u"header", &TQMVSEP::SetMargHeader);
      m(u"footer", &TQMVSEP::SetMargFooter);
      m(u"gutter", &TQMVSEP::SetGutter);
    } else if (l == u"headerReference" || l == u"footerReference") {
      // The relationship id is in the r: namespace.
      UString rid;
      for (int a = 0; a < n->Attributes().Count(); ++a)
        if (DocxLocalName(n->Attributes().Items(a)->Name()) == u"id") rid = n->Attributes().Items(a)->Value();
      const UString kind = WAttr(n, u"type");
      DoHeaderFooter(l == u"headerReference", rid, kind.empty() ? UString(u"default") : kind);
    } else if (l == u"titlePg") {
      if (WOn(n)) ASEP.SetTitlePg(true);
    } else if (l == u"bidi") {
      ASEP.SetBiDi(WOn(n));
    } else if (l == u"cols") {
      const int num = WInt(n, u"num", 1);
      ASEP.AddCols(num < 1 ? 1 : (num > 45 ? 45 : num), WInt(n, u"space", 0) / 20.0);
    }
  }
}

void TQMVReadDOCX::DoHeaderFooter(bool AIsHeader, const UString& ARId, const UString& AKind) {
  if (FCurrDoc->ParentDoc() || FDoc->ParentDoc()) return;
  {
    TQMVHeadersFooters* hf = AIsHeader ? FDoc->Headers() : FDoc->Footers();
    const TQMVLogDocEditor* was = !hf ? nullptr
                                  : FDoc->DOP()->GetDefaultHdrsFtrs() || AKind == u"default" ? hf->Default_()
                                  : AKind == u"even"                                         ? hf->Even()
                                  : AKind == u"first"                                        ? hf->First()
                                                                                             : hf->Default_();
    const auto it = was ? FHeaderFooterPart.find(was) : FHeaderFooterPart.end();
    if (it != FHeaderFooterPart.end() && it->second == ARId) return;  // holds that part already
  }
  std::unique_ptr<TStream> s = AIsHeader ? FManager->ReadHeader(ARId) : FManager->ReadFooter(ARId);
  if (!s) return;
  std::unique_ptr<TBndSimpleDOM> dom = ParsePart(s.get());
  s.reset();
  const TBndDOMNode* root = nullptr;
  for (int i = 0; i < dom->Root()->Count(); ++i) root = dom->Root()->Items(i);
  if (!root) return;
  const UString savedPrefix = FPrefix;
  SetPrefixFrom(root);
  // A part without text, table or content control adds nothing.
  bool hasText = false;
  for (int i = 0; i < root->Count() && !hasText; ++i) {
    Node* n = root->Items(i);
    hasText = IsW(n, u"tbl") || IsW(n, u"sdt") || (IsW(n, u"p") && n->Count() > (WChild(n, u"pPr") ? 1 : 0));
  }
  if (hasText) {
    TQMVHeadersFooters* hf = AIsHeader ? FDoc->Headers() : FDoc->Footers();
    TQMVLogDocEditor* target = nullptr;
    if (FDoc->DOP()->GetDefaultHdrsFtrs() || AKind == u"default") target = hf->AddDefault();
    else if (AKind == u"even") target = hf->AddEven();
    else if (AKind == u"first") target = hf->AddFirst();
    else target = hf->AddDefault();
    FCurrDoc = target;
    FManager->SaveCurrOPCItem();
    // A later part of the same kind replaces an earlier one, with the text
    // boxes anchored in it.
    FDoc->EmptySubDoc(*target);
    // A field left open in the part must not swallow the body's text.
    decltype(FFieldStack) fields;
    fields.swap(FFieldStack);
    const bool inCode = FInFieldCode;
    FInFieldCode = false;
    DoParas(target->Paras(), root, 0);
    FHeaderFooterPart[target] = ARId;
    FFieldStack.swap(fields);
    FInFieldCode = inCode;
    target->Paras().Validate();
    FManager->ClearCurrOPCItem();
    FCurrDoc = FDoc;
  }
  FPrefix = savedPrefix;
}

void TQMVReadDOCX::DoNotes(bool AEndnotes) {
  TQMVLogDocEditor* area = AEndnotes ? FDoc->Endnotes() : FDoc->Footnotes();
  TQMVFootnotesList* list = AEndnotes ? FDoc->EndnotesList() : FDoc->FootnotesList();
  if (!area || !list) return;
  std::unique_ptr<TStream> s = AEndnotes ? FManager->ReadEndnotes() : FManager->ReadFootnotes();
  if (!s) return;
  FManager->SaveNotesOPCItem(AEndnotes);  // the part's own relationships
  std::unique_ptr<TBndSimpleDOM> dom = ParsePart(s.get());
  s.reset();
  const TBndDOMNode* root = nullptr;
  for (int i = 0; i < dom->Root()->Count(); ++i) root = dom->Root()->Items(i);
  if (!root) {
    FManager->ClearCurrOPCItem();
    return;
  }
  const UString savedPrefix = FPrefix;
  SetPrefixFrom(root);
  const UStringView kind = AEndnotes ? u"endnote" : u"footnote";
  bool cleared = false;
  for (int i = 0; i < root->Count(); ++i) {
    Node* note = root->Items(i);
    // Separators and continuation notices are page furniture, not notes.
    const UString type = WAttr(note, u"type");
    if (!IsW(note, kind) || WInt(note, u"id", 0) <= 0 || !(type.empty() || type == u"normal")) continue;
    if (!cleared) {
      area->Paras().Clear();
      cleared = true;
    }
    TQMVFootnoteItem* item = list->Add();
    item->SetFileId(WInt(note, u"id", 0));
    TQMVLogParas& paras = area->Paras();
    const int first = paras.Count();
    FCurrDoc = area;
    decltype(FFieldStack) fields;
    fields.swap(FFieldStack);
    const bool inCode = FInFieldCode;
    FInFieldCode = false;
    DoParas(paras, note, 0);
    FFieldStack.swap(fields);
    FInFieldCode = inCode;
    FCurrDoc = FDoc;
    if (paras.Count() == first) paras._Add()->Runs().Add();
    // The note starts at its mark; a note written without one gets it at its start.
    TQMVLogPara* markPara = nullptr;
    for (int k = first; k < paras.Count() && !markPara; ++k)
      if (paras.IsPara(k) && paras.GetParas(k)->Runs().FindFootnoteEndnote(AEndnotes)) markPara = paras.GetParas(k);
    if (!markPara) {
      markPara = paras.IsPara(first) ? paras.GetParas(first) : paras._Insert(first, nullptr, u"");
      TQMVCharRunFootnote* mark = AEndnotes ? markPara->Runs().InsertEndnote(0) : markPara->Runs().InsertFootnote(0);
      mark->SetFootnote(item);
    }
    item->SetFNotePara(markPara);
    item->CalcLimits();
  }
  list->Reindex();
  if (cleared) area->Paras().Validate();
  FPrefix = savedPrefix;
  FManager->ClearCurrOPCItem();
}

void TQMVReadDOCX::AfterRead() {
  // The default paragraph style's formatting becomes the document's base.
  TQMVStyle* def = FDoc->Styles()->DefaultPara();
  if (!def) return;
  if (def->GetPAPX()) FDoc->MasterPAP().Merge(*def->GetPAPX());
  if (def->GetCHPX()) FDoc->MasterCHP().Merge(*def->GetCHPX());
}

void TQMVReadDOCX::Cleanup(TQMVLogParas& AParas, int ALevel) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      AParas.GetParas(i)->CombineCharRuns();
    } else if (ALevel < 64) {
      TQMVTable* t = static_cast<TQMVTable*>(AParas.GetItems(i));
      for (int r = 0; r < t->Count(); ++r)
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) Cleanup(t->GetRows(r)->Cells(c)->Paras(), ALevel + 1);
    }
  }
}

void QMVLoadDocx(TQMVLogDocEditor& ADoc, const UString& AFileName) {
  TQMVReadDOCX r(&ADoc);
  r.LoadFromFile(AFileName);
}

}  // namespace qmv
