#include "formats/docx/QMVReadDOCX.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "bindings/drawingml/DmlTheme.h"
#include "bindings/drawingml/RunDrawings.h"
#include "bindings/wordml/WmlStyles.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "bindings/wordml/WmlStory.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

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
  // Drawings of runs are read into their DrawingML and VML trees.
  dml::DmlInstallRunDrawings();
}

TQMVReadDOCX::~TQMVReadDOCX() = default;

void TQMVReadDOCX::Unknown(const TBndVerbatim& AElement) {
  FErrors.Add(u"Row " + IntToStr(AElement.FRow) + u": Unknown Element \"" + AElement.FName + u"\"");
}

// ---- load ----

namespace {

// The page colour of w:background (an RGB value; "auto" leaves the page
// white): pages are filled with it, as word processors show them.
void ReadPageColour(const wml::TCT_Document& ADocument, TQMVDOP& ADop) {
  for (const TBndOrderedItem& it : ADocument.FBackground)
    if (it.kind == wml::TCT_Document::ik0_w_background)
      if (const auto* b = static_cast<const wml::TCT_Background*>(it.obj.get()); b->FColor.nVal == 1)
        ADop.SetColor(static_cast<uint32_t>(b->FColor.Val2) & 0xFFFFFF);
}

}  // namespace

void TQMVReadDOCX::LoadFromFile(const UString& AFileName) {
  TFileStream f(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(f);
}

void TQMVReadDOCX::LoadFromStream(TStream& AStream) {
  FManager->LoadFromStream(AStream);
  const int partErrorsAt = FErrors.Count();
  std::unique_ptr<TStream> docPart = FManager->TakeDocumentPart();
  // The main part is read twice, so that its tree is never whole. The first
  // reading frees each body block as it ends: it checks the XML before the
  // document is touched (malformed XML raises here) and gives what the blocks'
  // mapping needs first (the root's namespaces, the page colour, the closing
  // section). The second maps each block as it ends and frees it (below).
  // Blocks come from arenas of their own, so the freed ones give memory back.
  const wml::TCT_Body* blockBody = nullptr;  // the body whose blocks are seen
  size_t nextBlock = 0;                      // its first block not yet seen
  auto eachNewBlock = [&](TBNDBase& AParent, auto&& AOnBlock) {
    auto* body = dynamic_cast<wml::TCT_Body*>(&AParent);
    if (!body) return;  // an element inside w:background, not a block
    if (body != blockBody) blockBody = body, nextBlock = 0;
    for (; nextBlock < body->FContent.size(); ++nextBlock) AOnBlock(body->FContent[nextBlock]);
  };
  std::unique_ptr<wml::TDocxDocument> part = ParsePart<wml::TDocxDocument>(
      docPart.get(), 2, [&](TBNDBase& AParent) { eachNewBlock(AParent, [](TBndOrderedItem& AIt) { AIt.obj.reset(); }); },
      partErrorsAt);
  const int firstReadErrors = FErrors.Count() - partErrorsAt;  // reported again by the second reading
  // Parts read again as fragments declare what the main part declared.
  FRootNamespaces.clear();
  FIgnorablePrefixes.clear();
  if (part) {
    // name="value" of each attribute of the root.
    std::vector<std::pair<UString, UString>> attrs;
    for (int i = 0; i < part->FRoot->FRootAttributes.Count(); ++i) {
      const UString a = Trim(part->FRoot->FRootAttributes.Items(i));
      if (a.rfind(u"xmlns", 0) == 0) FRootNamespaces += ToUtf8(a) + " ";
      const size_t eq = a.find(u'=');
      if (eq != UString::npos && eq + 2 < a.size())
        attrs.emplace_back(Trim(a.substr(0, eq)), a.substr(eq + 2, a.size() - eq - 3));
    }
    // The namespaces the part marks ignorable (by the prefix it declares for
    // markup compatibility): their elements are no loss worth a warning.
    for (const auto& [n, v] : attrs)
      if (v == u"http://schemas.openxmlformats.org/markup-compatibility/2006" && n.size() > 6)
        for (const auto& [n2, v2] : attrs)
          if (n2 == n.substr(6) + u":Ignorable") {
            size_t at = 0;
            while (at < v2.size()) {
              size_t sp = v2.find(u' ', at);
              if (sp == UString::npos) sp = v2.size();
              if (sp > at) FIgnorablePrefixes.push_back(v2.substr(at, sp - at) + u":");
              at = sp + 1;
            }
          }
  }

  TUpdateGuard guard(FDoc);
  FDoc->MasterPAP().Clear();
  FDoc->MasterCHP().Clear();
  // A file that gives no margins (no w:pgMar) has an inch on every side, as
  // word processors open it; a w:pgMar that the section gives replaces them.
  for (auto set : {&TQMVSEP::SetMargLeft, &TQMVSEP::SetMargTop, &TQMVSEP::SetMargRight, &TQMVSEP::SetMargBottom})
    (FDoc->SEP()->*set)(72);
  if (const dml::TDmlThemeDocument* theme = FManager->DocxTheme(); theme && theme->Theme()) DoTheme(*theme->Theme());
  // Each part's tree is freed once it is mapped.
  // A part whose root is another element than its own binds no tree: nothing to map.
  if (std::unique_ptr<wml::TDocxNumbering> n = FManager->TakeNumbering(); n && n->Numbering()) DoNumbering(*n->Numbering());
  if (std::unique_ptr<wml::TDocxStyles> st = FManager->TakeStyles(); st && st->Styles()) DoStyles(*FDoc->Styles(), *st->Styles());
  DoComments();
  DoNotes(false);
  DoNotes(true);
  if (part && part->Document() && FDoc->DOP()) ReadPageColour(*part->Document(), *FDoc->DOP());
  // Several w:body elements (some producers write them) fill one body, in order.
  if (const auto* bodies = part && part->Document() ? part->Document()->FBodies.get() : nullptr; bodies && bodies->Count() > 0) {
    FDoc->Paras().Clear();
    // A file that gives no page size (no w:pgSz, or no section at all) is
    // set on Letter paper, as word processors open such files.
    FDoc->SEP()->SetPageWidth(612);
    FDoc->SEP()->SetPageHeight(792);
    // The last body's closing section is the document's.
    for (int b = bodies->Count() - 1; b >= 0; --b)
      if (const wml::TCT_SectPr* sect = bodies->Items(b)->FSectPr.get()) {
        DoSEP(*sect, *FDoc->SEP());
        FDoc->SEP()->CheckValues();  // page size and margins in sane bounds
        break;
      }
    part.reset();
    for (int i = 0; i < firstReadErrors; ++i) FErrors.Delete(partErrorsAt);
    // Each block is mapped as it ends and its tree freed, so the tree and
    // the model are never both whole: the model grows into the memory the
    // tree gives back.
    blockBody = nullptr;
    part = ParsePart<wml::TDocxDocument>(
        docPart.get(), 2,
        [&](TBNDBase& AParent) {
          eachNewBlock(AParent, [&](TBndOrderedItem& AIt) {
            DoParas(FDoc->Paras(), std::span<const TBndOrderedItem>(&AIt, 1), 0);
            if (FPendingBookmarks.empty()) AIt.obj.reset();  // a mark waiting for the next paragraph is kept
          });
        },
        partErrorsAt);
  }
  part.reset();
  docPart.reset();
  FPendingBookmarks.clear();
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
  // What was not read goes to the document's warnings, where its user sees it.
  // Names of the namespaces the file marks ignorable (extensions of later
  // versions, which a reader may leave out) are no loss worth a warning.
  if (TQMVErrorManager* e = FDoc->Errors())
    for (int i = 0; i < FErrors.Count(); ++i) {
      const UString& text = FErrors[i];
      const bool ignorable = std::any_of(FIgnorablePrefixes.begin(), FIgnorablePrefixes.end(), [&](const UString& p) {
        return text.find(u"Unknown Element \"" + p) != UString::npos || text.find(u"Unknown Attribute \"" + p) != UString::npos;
      });
      if (!ignorable) e->Warning(u"DOCX file: " + text, 3201);
    }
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
  if (TQMVDocumentProperties* p = FDoc->DocumentProps()) FManager->ReadDocProps(*p);
}

void TQMVReadDOCX::DoSEP(const wml::TCT_SectPr& ASectPr, TQMVSEP& ASEP) {
  constexpr int32_t kUnset = 0x7FFFFFF0;
  const wml::TEG_SectPrContents& S = *ASectPr.FEG_SectPrContents;
  if (const wml::TCT_SectType* t = S.FType.get()) {
    switch (t->FVal) {
      case wml::stsmNextPage: ASEP.SetType_(astNextPage); break;
      case wml::stsmNextColumn: ASEP.SetType_(astNextColumn); break;
      case wml::stsmContinuous: ASEP.SetType_(astContinous); break;
      case wml::stsmEvenPage: ASEP.SetType_(astEvenPage); break;
      case wml::stsmOddPage: ASEP.SetType_(astOddPage); break;
      default: break;
    }
  }
  if (const wml::TCT_PageSz* n = S.FPgSz.get()) {
    if (n->FCode != kUnset) ASEP.SetPageCode(n->FCode);
    if (n->FW != kUnset) ASEP.SetPageWidth(n->FW / 20.0);
    if (n->FH != kUnset) ASEP.SetPageHeight(n->FH / 20.0);
    // Orientation follows from the size; only a size that contradicts it turns.
    if (n->FOrient == wml::stpoLandscape && !ASEP.GetLandscape()) ASEP.SetLandscape(true);
  }
  if (const wml::TCT_PageMar* n = S.FPgMar.get()) {
    // Negative top and bottom margins mean "at least" in the file; the model keeps the size.
    auto m = [&](int32_t AValue, auto set) {
      if (AValue != kUnset) (ASEP.*set)(std::abs(AValue) / 20.0);
    };
    m(n->FLeft, &TQMVSEP::SetMargLeft);
    m(n->FTop, &TQMVSEP::SetMargTop);
    m(n->FRight, &TQMVSEP::SetMargRight);
    m(n->FBottom, &TQMVSEP::SetMargBottom);
    m(n->FHeader, &TQMVSEP::SetMargHeader);
    m(n->FFooter, &TQMVSEP::SetMargFooter);
    m(n->FGutter, &TQMVSEP::SetGutter);
  }
  if (S.FTitlePg && S.FTitlePg->IsOn()) ASEP.SetTitlePg(true);
  if (S.FBidi) ASEP.SetBiDi(S.FBidi->IsOn());
  if (const wml::TCT_PageNumber* n = S.FPgNumType.get(); n && n->FStart != kUnset && n->FStart >= 0)
    ASEP.SetPageNumStart(n->FStart);
  if (const wml::TCT_Columns* c = S.FCols.get()) {
    const int num = c->FNum == kUnset ? 1 : c->FNum;
    ASEP.AddCols(num < 1 ? 1 : (num > 45 ? 45 : num), (c->FSpace == kUnset ? 0 : c->FSpace) / 20.0);
  }
  for (const TBndOrderedItem& it : ASectPr.FReferences) {
    const auto& ref = *static_cast<const wml::TCT_HdrFtrRef*>(it.obj.get());
    const UString kind = ref.FType == wml::sthfEven ? u"even" : ref.FType == wml::sthfFirst ? u"first" : u"default";
    DoHeaderFooter(it.kind == wml::TCT_SectPr::ik0_w_headerReference, ref.FR_Id, kind);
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
  std::unique_ptr<wml::TDocxHeader> hdr;
  std::unique_ptr<wml::TDocxFooter> ftr;
  const wml::TCT_HdrFtr* root = nullptr;
  if (AIsHeader) {
    hdr = ParsePart<wml::TDocxHeader>(s.get());
    root = hdr->Hdr();
  } else {
    ftr = ParsePart<wml::TDocxFooter>(s.get());
    root = ftr->Ftr();
  }
  s.reset();
  if (!root) return;
  // A part without text, table or content control adds nothing.
  bool hasText = false;
  for (const TBndOrderedItem& it : root->FContent)
    hasText = hasText || it.kind == wml::TCT_HdrFtr::ik1_w_tbl || it.kind == wml::TCT_HdrFtr::ik2_w_sdt ||
              (it.kind == wml::TCT_HdrFtr::ik0_w_p && !static_cast<const wml::TCT_P*>(it.obj.get())->FContent.empty());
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
    // A field left open in the part must not swallow the body's text, nor
    // its range starts the body's next paragraph.
    decltype(FFieldStack) fields;
    fields.swap(FFieldStack);
    decltype(FPendingBookmarks) pending;
    pending.swap(FPendingBookmarks);
    const bool inCode = FInFieldCode;
    FInFieldCode = false;
    DoParas(target->Paras(), root->FContent, 0);
    FHeaderFooterPart[target] = ARId;
    FFieldStack.swap(fields);
    FPendingBookmarks.swap(pending);
    FInFieldCode = inCode;
    target->Paras().Validate();
    FManager->ClearCurrOPCItem();
    FCurrDoc = FDoc;
  }
}

void TQMVReadDOCX::DoNotes(bool AEndnotes) {
  TQMVLogDocEditor* area = AEndnotes ? FDoc->Endnotes() : FDoc->Footnotes();
  TQMVFootnotesList* list = AEndnotes ? FDoc->EndnotesList() : FDoc->FootnotesList();
  if (!area || !list) return;
  std::unique_ptr<TStream> s = AEndnotes ? FManager->ReadEndnotes() : FManager->ReadFootnotes();
  if (!s) return;
  FManager->SaveNotesOPCItem(AEndnotes);  // the part's own relationships
  std::unique_ptr<wml::TDocxFootnotes> fpart;
  std::unique_ptr<wml::TDocxEndnotes> epart;
  const wml::TCT_FtnEdnBndList* notes = nullptr;
  if (AEndnotes) {
    epart = ParsePart<wml::TDocxEndnotes>(s.get());
    if (epart->Endnotes()) notes = epart->Endnotes()->FEndnoteBndList.get();
  } else {
    fpart = ParsePart<wml::TDocxFootnotes>(s.get());
    if (fpart->Footnotes()) notes = fpart->Footnotes()->FFootnoteBndList.get();
  }
  s.reset();
  if (!notes) {
    FManager->ClearCurrOPCItem();
    return;
  }
  bool cleared = false;
  for (int i = 0; i < notes->Count(); ++i) {
    const wml::TCT_FtnEdn* note = notes->Items(i);
    // Separators and continuation notices are page furniture, not notes.
    if (note->FId <= 0 || note->FId == 0x7FFFFFF0 || !(note->FType == wml::stftNormal || note->FType > wml::stftContinuationNotice))
      continue;
    if (!cleared) {
      area->Paras().Clear();
      cleared = true;
    }
    TQMVFootnoteItem* item = list->Add();
    item->SetFileId(note->FId);
    TQMVLogParas& paras = area->Paras();
    const int first = paras.Count();
    FCurrDoc = area;
    decltype(FFieldStack) fields;
    fields.swap(FFieldStack);
    const bool inCode = FInFieldCode;
    FInFieldCode = false;
    DoParas(paras, note->FContent, 0);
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
  }
  FPendingBookmarks.clear();  // starts left at a note's end belong to no story
  list->Reindex();
  if (cleared) area->Paras().Validate();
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
