// Block content, paragraphs and runs of the bound story trees.
#include <algorithm>
#include <cmath>
#include <string>

#include "bindings/wordml/WmlStory.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/styles/QMVStyles.h"
#include "xml/BndWriteXML.h"

namespace qmv {

namespace {

using wml::TCT_Body;
using wml::TCT_P;
using wml::TCT_R;

// Where the marks begin in each kind of ordered content: after the block
// items of block content, after the paragraph items of paragraph content.
constexpr int kBlockMarks = TCT_Body::ik5_w_proofErr;
constexpr int kParaMarks = TCT_P::ik9_w_proofErr;
static_assert(TCT_Body::ik24_w_ins == kBlockMarks + 19 && TCT_P::ik28_w_ins == kParaMarks + 19);
static_assert(TCT_Body::ik29_m_oMath == kBlockMarks + 24 && TCT_P::ik33_m_oMath == kParaMarks + 24);
// Every paragraph-level container lists its items as the paragraph does.
static_assert(int(wml::TCT_Hyperlink::ik28_w_ins) == int(TCT_P::ik28_w_ins) &&
              int(wml::TCT_SdtContentRun::ik0_w_r) == int(TCT_P::ik0_w_r));
static_assert(int(wml::TCT_RunTrackChange::ik33_m_oMath) == int(TCT_P::ik33_m_oMath));
static_assert(int(wml::TCT_SdtContentBlock::ik24_w_ins) == int(TCT_Body::ik24_w_ins) &&
              int(wml::TCT_Tc::ik24_w_ins) == int(TCT_Body::ik24_w_ins) &&
              int(wml::TCT_HdrFtr::ik24_w_ins) == int(TCT_Body::ik24_w_ins));

bool OnOff(wml::TST_OnOff AValue) {
  return AValue == wml::stooTrue || AValue == wml::stooOn || AValue == wml::stoo1;
}

TDateTime DateOf(TDateTime AValue) { return std::isnan(AValue) ? 0 : AValue; }

// What the binding holds in an integer attribute the file left out.
constexpr int32_t kUnset = 0x7FFFFFF0;
int32_t IntOrZero(int32_t AValue) { return AValue == kUnset ? 0 : AValue; }

}  // namespace

// ---- block content ----

void TQMVReadDOCX::DoParas(TQMVLogParas& AParas, std::span<const TBndOrderedItem> AContent, int ALevel) {
  for (const TBndOrderedItem& it : AContent) {
    const TBNDBase* o = it.obj.get();
    switch (it.kind) {
      case TCT_Body::ik0_w_p:
        DoPara(*static_cast<const TCT_P*>(o), *AParas._Add());
        DoAutoSpacing(*static_cast<const TCT_P*>(o), AParas);
        break;
      case TCT_Body::ik1_w_tbl: {
        const auto& tbl = *static_cast<const wml::TCT_Tbl*>(o);
        if (ALevel + 1 >= QMVMaxTableLevel) {
          // Too deep for the model: the cells' content is kept as paragraphs.
          FErrors.Add(u"Table nested too deep; its cells are read as paragraphs");
          for (const TBndOrderedItem& r : tbl.FContent)
            if (r.kind == wml::TCT_Tbl::ik0_w_tr)
              for (const TBndOrderedItem& c : static_cast<const wml::TCT_Row*>(r.obj.get())->FContent)
                if (c.kind == wml::TCT_Row::ik0_w_tc)
                  DoParas(AParas, static_cast<const wml::TCT_Tc*>(c.obj.get())->FContent, ALevel);
          break;
        }
        DoTable(tbl, *AParas.AddTable(), ALevel + 1);
        break;
      }
      case TCT_Body::ik2_w_sdt:
        // Content controls hold paragraphs and tables alike.
        if (const auto* c = static_cast<const wml::TCT_SdtBlock*>(o)->FSdtContent.get()) DoParas(AParas, c->FContent, ALevel);
        break;
      case TCT_Body::ik3_w_customXml:
        DoParas(AParas, static_cast<const wml::TCT_CustomXmlBlock*>(o)->FContent, ALevel);
        break;
      case TCT_Body::ik4_w_altChunk:
        FErrors.Add(u"Not read: w:altChunk (a part of another format inside the document)");
        break;
      case kBndVerbatimItem:
        Unknown(*static_cast<const TBndVerbatim*>(o));
        break;
      default:
        DoBlockMark(AParas, it, kBlockMarks, ALevel);
        break;
    }
  }
}

// Automatic spacing (14 pt, DoPAPX) is left out before the first paragraph
// of a story or a cell, and between two list items that both ask for it, as
// web pages space their lists.
void TQMVReadDOCX::DoAutoSpacing(const TCT_P& AP, TQMVLogParas& AParas) {
  const wml::TCT_PPr* pPr = AP.FPPr.get();
  const wml::TCT_Spacing* s = pPr ? pPr->FEG_PPrBase->FSpacing.get() : nullptr;
  const int n = AParas.Count() - 1;
  if (n < 0 || !AParas.IsPara(n)) return;
  TQMVLogPara& para = *AParas.GetParas(n);
  TQMVPAPX& papx = *para.PAPX();
  const bool listed = papx.GetNumbering() != nullptr;
  if (s && OnOff(s->FBeforeAutospacing)) {
    const TQMVLogPara* prev = n > 0 && AParas.IsPara(n - 1) ? AParas.GetParas(n - 1) : nullptr;
    if (n == 0) {
      papx.SetSpaceBefore(0);
    } else if (listed && prev && prev == FAutoAfterPara && FAutoAfterListed) {
      papx.SetSpaceBefore(0);
      prev->PAPX()->SetSpaceAfter(0);
    }
  }
  FAutoAfterPara = s && OnOff(s->FAfterAutospacing) ? &para : nullptr;
  FAutoAfterListed = listed;
}

void TQMVReadDOCX::DoBlockMark(TQMVLogParas& AParas, const TBndOrderedItem& AItem, int AOffset, int ALevel) {
  const int kind = AItem.kind - AOffset;
  switch (kind) {
    case mkBookmarkStart:
    case mkCommentStart:
    case mkMoveFromStart:
    case mkMoveToStart:
    case mkPermStart:
      FPendingBookmarks.push_back({kind, AItem.obj.get()});  // it starts where the next paragraph does
      break;
    case mkBookmarkEnd:
    case mkCommentEnd:
    case mkMoveFromEnd:
    case mkMoveToEnd:
    case mkPermEnd:
      if (AParas.Count() > 0 && AParas.IsPara(AParas.Count() - 1))
        EndRange({kind, AItem.obj.get()}, *AParas.GetParas(AParas.Count() - 1));
      break;
    case mkIns:
    case mkDel:
    case mkMoveFrom:
    case mkMoveTo:
      // Paragraphs inserted or deleted whole: the binding keeps them as they
      // stand inside the revision, since it lists run content there.
      for (const TBndOrderedItem& it : static_cast<const wml::TCT_RunTrackChange*>(AItem.obj.get())->FContent) {
        if (it.kind == kBndVerbatimItem) DoBlockVerbatim(*static_cast<const TBndVerbatim*>(it.obj.get()), AParas, ALevel);
        else if (it.kind >= kParaMarks) DoBlockMark(AParas, it, kParaMarks, ALevel);
      }
      break;
    default:
      break;  // proofing marks, custom XML revision ranges and formulas are not part of the model
  }
}

void TQMVReadDOCX::DoBlockVerbatim(const TBndVerbatim& AElement, TQMVLogParas& AParas, int ALevel) {
  if (FTextBoxDepth >= 8) return;
  TMemoryStream s;
  {
    TBndWriteXML w;
    w.SaveToStream(s);
    AElement.WriteElement(w);
  }
  std::string text = s.TakeBytes();
  // Past the declaration: the element goes into a part of its own.
  const size_t decl = text.find("?>");
  DoBlockXml(decl == std::string::npos ? text : text.substr(decl + 2), AParas, ALevel);
}

void TQMVReadDOCX::DoBlockXml(const std::string& AXml, TQMVLogParas& AParas, int ALevel) {
  TMemoryStream s("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr " + FRootNamespaces + ">" + AXml + "</w:hdr>");
  std::unique_ptr<wml::TDocxHeader> part = ParsePart<wml::TDocxHeader>(&s);
  if (!part || !part->Hdr()) return;
  // Range starts left open at the fragment's end would point into its freed tree.
  const std::vector<TMark> before = FPendingBookmarks;
  ++FTextBoxDepth;
  DoParas(AParas, part->Hdr()->FContent, ALevel);
  --FTextBoxDepth;
  std::erase_if(FPendingBookmarks, [&](const TMark& m) {
    return std::none_of(before.begin(), before.end(), [&](const TMark& b) { return b.Obj == m.Obj; });
  });
}

void TQMVReadDOCX::DoPara(const TCT_P& AP, TQMVLogPara& APara) {
  const wml::TCT_PPr* pPr = AP.FPPr.get();
  // A paragraph that names no style (or one the file lacks) has the default
  // paragraph style: the model reads alignment and the like from the style
  // chain alone, so a centred Normal would otherwise come out left-aligned.
  auto takeDefaultStyle = [&](TQMVPAPX& APAPX) {
    if (APAPX.GetStyle()) return;
    if (TQMVStyle* def = FDoc->Styles()->DefaultPara()) APAPX.SetStyle(def);
  };
  if (!pPr) takeDefaultStyle(*APara.AddPAPX());
  if (pPr) {
    TQMVPAPX& papx = *APara.AddPAPX();
    DoPAPX(*pPr->FEG_PPrBase, papx);
    takeDefaultStyle(papx);
    if (const wml::TCT_ParaRPr* rPr = pPr->FRPr.get()) {
      DoCHPX(*rPr->FEG_RPrBase, *papx.AddCHPX(&FDoc->MasterCHP()));
      if (const wml::TCT_ParaRPrChange* c = rPr->FRPrChange.get())
        papx.GetCHPX()->AddRevision(
            CharFormatChange(c->FId, DateOf(c->FDate), c->FAuthor, c->FRPr ? c->FRPr->FEG_RPrBase.get() : nullptr));
      // An inserted or deleted paragraph mark: the paragraph was split or joined while tracking.
      const bool ins = rPr->FIns != nullptr;
      if (const wml::TCT_TrackChange* mark = ins ? rPr->FIns.get() : rPr->FDel.get())
        papx.GetCHPX()->AddRevision(FDoc->Revision().FileAdd(IntOrZero(mark->FId), DateOf(mark->FDate), mark->FAuthor,
                                                             ins ? artInsert : artDelete));
      if (papx.GetCHPX()->Count() == 0 && !papx.GetCHPX()->GetRevision()) papx.RemoveCHPX();
    }
    if (pPr->FPPrChange) papx.AddRevision(ParaFormatChange(*pPr->FPPrChange));
    // The model reads lists from the paragraph alone, so the style's list is set here.
    papx.SetNumbering(ParaNumbering(pPr->FEG_PPrBase->FNumPr.get(), papx.GetStyle()));
    if (const wml::TCT_FramePr* f = pPr->FEG_PPrBase->FFramePr.get()) {
      // Kept as the file gives it (twips, the schema's value order); absent values stay unset.
      TQMVParaFrame& frame = *APara.AddFrame();
      auto num = [](int32_t AValue, int32_t& v) {
        if (AValue != kUnset) v = AValue;
      };
      // The binding's enumerations are the schema's, in its order; 255 is absent.
      auto pick = [](uint16_t AValue, int32_t& v, int ACount, int AFirst) {
        if (AValue < ACount) v = AValue + AFirst;
      };
      pick(f->FDropCap, frame.DropCap, 3, 0);
      num(f->FLines, frame.Lines);
      num(f->FW, frame.W);
      num(f->FH, frame.H);
      num(f->FVSpace, frame.VSpace);
      num(f->FHSpace, frame.HSpace);
      pick(f->FWrap, frame.Wrap, 6, 0);
      pick(f->FHAnchor, frame.HAnchor, 3, 0);
      pick(f->FVAnchor, frame.VAnchor, 3, 0);
      num(f->FX, frame.X);
      pick(f->FXAlign, frame.XAlign, 5, 1);
      num(f->FY, frame.Y);
      pick(f->FYAlign, frame.YAlign, 6, 1);
      pick(f->FHRule, frame.HRule, 3, 0);
      if (f->FAnchorLock <= wml::stoo1) frame.AnchorLock = OnOff(f->FAnchorLock) ? 1 : 0;
    }
    if (const wml::TCT_SectPr* sect = pPr->FSectPr.get()) {
      auto sep = std::make_unique<TQMVSEP>(FDoc->SEP(), FDoc->DOP());
      DoSEP(*sect, *sep);
      const TQMVSEPType type = sep->GetType_();
      APara.AddSEP(FDoc->SEP(), std::move(sep), type);
    }
  }
  std::vector<TMark> pending;
  pending.swap(FPendingBookmarks);
  for (const TMark& b : pending) BeginRange(b, APara);
  DoPContents(AP.FContent, APara, 0);
  for (auto& [id, open] : FOpenPermissions)
    if (open.Story == FCurrDoc && open.Start->Parent() != &APara.Runs()) open.Between.push_back(&APara);
  if (APara.Runs().Count() == 0) {
    TQMVCharRun* r = APara.Runs().Add();
    // The paragraph mark's properties give an empty paragraph its size.
    if (pPr && pPr->FRPr) {
      DoCHPX(*pPr->FRPr->FEG_RPrBase, *r->AddCHPX());
      r->DeleteCHPXIfEmpty();
    }
  }
}

void TQMVReadDOCX::DoPContents(const Items& AContent, TQMVLogPara& APara, int ADepth) {
  if (ADepth > 64) return;  // the XML reader's depth limit stops far deeper nesting
  for (const TBndOrderedItem& it : AContent) {
    const TBNDBase* o = it.obj.get();
    switch (it.kind) {
      case TCT_P::ik0_w_r:
        DoCharRun(*static_cast<const TCT_R*>(o), APara);
        break;
      case TCT_P::ik1_w_hyperlink: {
        const auto& h = *static_cast<const wml::TCT_Hyperlink*>(o);
        TQMVHyperlink* const outer = FLink;
        if (TQMVHyperlink* link = HyperlinkOf(h)) FLink = link;
        const int before = APara.Runs().Count();
        DoPContents(h.FContent, APara, ADepth + 1);
        for (int k = before; k < APara.Runs().Count(); ++k) {
          TQMVCharRun* r = APara.Runs().GetItems(k);
          if (r->Type_() == acrtHyperlink) {
            static_cast<TQMVCharRunHyperlink*>(r)->TagFirstLast();
            break;
          }
        }
        FLink = outer;
        break;
      }
      case TCT_P::ik2_w_fldSimple: {
        const auto& f = *static_cast<const wml::TCT_SimpleField*>(o);
        if (!FFieldStack.empty() || FLink) {
          DoPContents(f.FContent, APara, ADepth + 1);
          break;
        }
        const int before = APara.Runs().Count();
        DoPContents(f.FContent, APara, ADepth + 1);
        if (TQMVCharRunSimpleField* run = CollapseField(f.FInstr, APara, before))
          run->SimpField()->SetLocked(OnOff(f.FFldLock));
        break;
      }
      case TCT_P::ik3_w_sdt:
        if (const auto* c = static_cast<const wml::TCT_SdtRun*>(o)->FSdtContent.get())
          DoPContents(c->FContent, APara, ADepth + 1);
        break;
      case TCT_P::ik4_w_customXml:
        DoPContents(static_cast<const wml::TCT_CustomXmlRun*>(o)->FContent, APara, ADepth + 1);
        break;
      case TCT_P::ik5_w_smartTag:
        DoPContents(static_cast<const wml::TCT_SmartTagRun*>(o)->FContent, APara, ADepth + 1);
        break;
      case TCT_P::ik6_w_dir:
        DoPContents(static_cast<const wml::TCT_DirContentRun*>(o)->FContent, APara, ADepth + 1);
        break;
      case TCT_P::ik7_w_bdo:
        DoPContents(static_cast<const wml::TCT_BdoContentRun*>(o)->FContent, APara, ADepth + 1);
        break;
      case TCT_P::ik8_w_subDoc:
        FErrors.Add(u"Not read: w:subDoc (a document of its own)");
        break;
      case kBndVerbatimItem:
        Unknown(*static_cast<const TBndVerbatim*>(o));
        break;
      default: {
        const int kind = it.kind - kParaMarks;
        switch (kind) {
          case mkIns:
          case mkDel:
          case mkMoveTo:
          case mkMoveFrom: {
            const auto& c = *static_cast<const wml::TCT_RunTrackChange*>(o);
            const int before = APara.Runs().Count();
            DoPContents(c.FContent, APara, ADepth + 1);
            const TQMVRevisionType type = kind == mkIns ? artInsert : kind == mkDel ? artDelete
                                          : kind == mkMoveTo                       ? artMoveTo
                                                                                   : artMoveFrom;
            for (int k = before; k < APara.Runs().Count(); ++k) {
              TQMVCharRun* r = APara.Runs().GetItems(k);
              if (r->Revision()) continue;  // an inner change wins
              r->AddRevision(FDoc->Revision().FileAdd(IntOrZero(c.FId), DateOf(c.FDate), c.FAuthor, type));
            }
            break;
          }
          case mkBookmarkStart:
          case mkCommentStart:
          case mkMoveFromStart:
          case mkMoveToStart:
          case mkPermStart:
            BeginRange({kind, o}, APara);
            break;
          case mkBookmarkEnd:
          case mkCommentEnd:
          case mkMoveFromEnd:
          case mkMoveToEnd:
          case mkPermEnd:
            EndRange({kind, o}, APara);
            break;
          default:
            break;  // proofing marks, custom XML revision ranges and formulas are not part of the model
        }
      }
    }
  }
}

void TQMVReadDOCX::BeginBookmark(const wml::TCT_Bookmark& AStart, TQMVLogPara& APara) {
  const UString& name = AStart.FName;
  // Word's "last edit" mark is no bookmark of the user's; notes and headers keep none.
  if (FCurrDoc != FDoc || name.empty() || name == u"_GoBack") return;
  const int32_t id = AStart.FId == kUnset ? -1 : AStart.FId;
  if (FOpenBookmarks.count(id)) return;
  TQMVBookmark* b = APara.AppendBookmark(name);  // nullptr for a name in use
  if (!b) return;
  b->SetFirstCol(AStart.FColFirst == kUnset ? -1 : AStart.FColFirst);
  b->SetLastCol(AStart.FColLast == kUnset ? -1 : AStart.FColLast);
  FOpenBookmarks[id] = b;
}

void TQMVReadDOCX::EndBookmark(const wml::TCT_MarkupRange& AEnd, TQMVLogPara& APara) {
  const auto it = FOpenBookmarks.find(AEnd.FId == kUnset ? -1 : AEnd.FId);
  if (it == FOpenBookmarks.end()) return;
  TQMVBookmark* b = it->second;
  FOpenBookmarks.erase(it);
  const auto* sel = dynamic_cast<const TQMVFieldSelectionImpl*>(b->Selection());
  // With nothing since the start the bookmark stays a point.
  if (sel && (sel->FFirstPara != &APara || APara.CRLast() != sel->FFirstRun)) APara.EndBookmark(b);
}

TQMVHyperlink* TQMVReadDOCX::HyperlinkOf(const wml::TCT_Hyperlink& AHyperlink) {
  TQMVHyperlinks* links = FDoc->Hyperlinks();
  if (!links) return nullptr;
  const UString& rid = AHyperlink.FR_Id;
  const UString& anchor = AHyperlink.FAnchor;
  if (!rid.empty()) {
    // The main part's targets were registered under their ids; other parts have relationships of their own.
    TQMVHyperlink* known = FCurrDoc == FDoc ? links->FindById(rid) : nullptr;
    UString target = known ? known->Address() : FManager->FindPictTargetByRId(rid);
    if (target.empty()) return nullptr;
    // A location in the target document goes with the address.
    if (!anchor.empty()) target += u"#" + anchor;
    else if (known) return known;
    TQMVHyperlink* h = links->FindByAddress(target);
    return h && h->Type_() == ahtURL ? h : links->Add(target, ahtURL);
  }
  return anchor.empty() ? nullptr : links->AddUniqueBookmark(anchor);
}

TQMVHyperlink* TQMVReadDOCX::HyperlinkOfField(const UString& AInstr) {
  // The instruction's words; quoted arguments keep their blanks.
  std::vector<UString> words;
  for (size_t i = 0; i < AInstr.size();) {
    if (AInstr[i] == u' ' || AInstr[i] == u'\t') {
      ++i;
    } else if (AInstr[i] == u'"') {
      const size_t end = AInstr.find(u'"', i + 1);
      words.push_back(AInstr.substr(i + 1, end == UString::npos ? UString::npos : end - i - 1));
      i = end == UString::npos ? AInstr.size() : end + 1;
    } else {
      size_t end = i;
      while (end < AInstr.size() && AInstr[end] != u' ' && AInstr[end] != u'\t') ++end;
      words.push_back(AInstr.substr(i, end - i));
      i = end;
    }
  }
  if (words.empty() || UpperCase(words[0]) != u"HYPERLINK" || !FDoc->Hyperlinks()) return nullptr;
  UString url, anchor;
  for (size_t i = 1; i < words.size(); ++i) {
    const UString w = LowerCase(words[i]);
    if (w == u"\\l" && i + 1 < words.size()) anchor = words[++i];
    else if ((w == u"\\o" || w == u"\\t") && i + 1 < words.size()) ++i;  // tip and target frame
    else if (!w.empty() && w[0] != u'\\' && url.empty()) url = words[i];
  }
  TQMVHyperlinks& links = *FDoc->Hyperlinks();
  if (url.empty()) return anchor.empty() ? nullptr : links.AddUniqueBookmark(anchor);
  if (!anchor.empty()) url += u"#" + anchor;
  TQMVHyperlink* h = links.FindByAddress(url);
  return h && h->Type_() == ahtURL ? h : links.Add(url, ahtURL);
}

void TQMVReadDOCX::ApplyRPr(const TCT_R* AR, TQMVCharRun& ARun) {
  const wml::TCT_RPr* rPr = AR ? AR->FRPr.get() : nullptr;
  if (!rPr) return;
  DoCHPX(*rPr->FEG_RPrBase, *ARun.AddCHPX());
  ARun.DeleteCHPXIfEmpty();
  if (const wml::TCT_RPrChange* c = rPr->FRPrChange.get())
    ARun.AddCHPX()->AddRevision(
        CharFormatChange(c->FId, DateOf(c->FDate), c->FAuthor, c->FRPr ? c->FRPr->FEG_RPrBase.get() : nullptr));
}

void TQMVReadDOCX::DoCharRun(const TCT_R& AR, TQMVLogPara& APara) {
  TQMVCharRuns& runs = APara.Runs();
  bool made = false;
  auto text = [&](const UString& s) {
    if (FInFieldCode) return;  // a field's code is not text
    TQMVCharRun* run = FLink ? runs.AddHyperlink(nullptr, FLink) : runs.Add();
    run->SetText(s);
    ApplyRPr(&AR, *run);
    made = true;
  };
  auto simple = [&](TQMVCharRun* ARun) {
    ApplyRPr(&AR, *ARun);
    made = true;
  };
  // The run's content in order; a ruby's base text is the run's text.
  std::vector<std::pair<const Items*, size_t>> stack{{&AR.FContent, 0}};
  while (!stack.empty()) {
    auto& [items, idx] = stack.back();
    if (idx >= items->size()) {
      stack.pop_back();
      continue;
    }
    const TBndOrderedItem& it = (*items)[idx++];
    const TBNDBase* o = it.obj.get();
    switch (it.kind) {
      case TCT_R::ik1_w_t:
      case TCT_R::ik3_w_delText: {
        const auto& t = *static_cast<const wml::TCT_Text*>(o);
        // Without xml:space="preserve" the blanks around the text are layout of the XML.
        if (t.FSpace == u"preserve") {
          if (!t.FText.empty()) text(t.FText);
        } else {
          const size_t b = t.FText.find_first_not_of(u" \t\r\n");
          if (b != UString::npos) text(t.FText.substr(b, t.FText.find_last_not_of(u" \t\r\n") - b + 1));
        }
        break;
      }
      case TCT_R::ik22_w_tab:
      case TCT_R::ik31_w_ptab:
        if (!FInFieldCode) simple(runs.AddTab());
        break;
      case TCT_R::ik0_w_br:
      case TCT_R::ik21_w_cr: {
        if (FInFieldCode) break;
        const wml::TST_BrType type = it.kind == TCT_R::ik0_w_br ? static_cast<const wml::TCT_Br*>(o)->FType
                                                                 : wml::stbtTextWrapping;
        simple(runs.AddBreak(type == wml::stbtPage ? acrbtPageBreak : type == wml::stbtColumn ? acrbtColumn : acrbtLineBreak));
        break;
      }
      case TCT_R::ik6_w_noBreakHyphen:
        text(u"\u2011");
        break;
      case TCT_R::ik7_w_softHyphen:
        text(u"\u00AD");
        break;
      case TCT_R::ik19_w_sym: {
        const auto& sym = *static_cast<const wml::TCT_Sym*>(o);
        if (sym.FChar > 0 && sym.FChar < 0xFFFF && !FInFieldCode) {
          TQMVCharRun* run = runs.Add();
          run->SetText(UString(1, static_cast<char16_t>(sym.FChar)));
          ApplyRPr(&AR, *run);
          if (!sym.FFont.empty()) run->AddCHPX()->SetFontName(sym.FFont);
          made = true;
        }
        break;
      }
      case TCT_R::ik29_w_commentReference:
        if (!FInFieldCode) CommentReference(*static_cast<const wml::TCT_Markup*>(o), APara);
        break;
      case TCT_R::ik25_w_fldChar: {
        const auto& fc = *static_cast<const wml::TCT_FldChar*>(o);
        if (fc.FFldCharType == wml::stfctBegin) {
          const bool inCode = FInFieldCode;
          if (!FFieldStack.empty() && FFieldStack.back().Code) FFieldStack.back().CodeHasField = true;
          FFieldStack.emplace_back();
          FFieldStack.back().Locked = OnOff(fc.FFldLock);
          if (fc.FFfData && !inCode && !FInComment) {
            // A form field: begin, separator and end markers around its result.
            auto owned = std::make_unique<TQMVFieldSelectionImpl>();
            TOpenField& f = FFieldStack.back();
            f.Sel = owned.get();
            f.Sel->FFirstPara = &APara;
            f.Sel->FLastPara = &APara;
            std::unique_ptr<TQMVComplexField> field = FormField(*fc.FFfData);
            field->SetSelection(std::move(owned));
            f.Chain = runs.AddLinked(nullptr, field.release());
            ApplyRPr(&AR, *f.Chain);
            f.Sel->FFirstRun = f.Chain;
          }
        } else if (fc.FFldCharType == wml::stfctSeparate) {
          if (!FFieldStack.empty() && FFieldStack.back().Code) {
            TOpenField& f = FFieldStack.back();
            f.Code = false;
            f.Para = &APara;
            if (f.Chain) {
              if (!f.Instr.empty()) f.Chain->AsComplex()->SetInstrText(f.Instr);
              TQMVCharRunLinked* sep = f.Chain->AddNext(nullptr, runs);
              ApplyRPr(&AR, *sep);
              f.Sel->FFirstRun = sep;
            }
            f.ResultStart = runs.Count();
          }
        } else if (fc.FFldCharType == wml::stfctEnd) {
          if (!FFieldStack.empty() && FFieldStack.back().Chain) {
            const TOpenField f = std::move(FFieldStack.back());
            FFieldStack.pop_back();
            if (f.Code && !f.Instr.empty()) f.Chain->AsComplex()->SetInstrText(f.Instr);
            // The result may be typed into while the document is protected.
            for (int k = f.Para == &APara ? f.ResultStart : runs.Count(); k >= 0 && k < runs.Count(); ++k)
              runs.GetItems(k)->SetReadOnly(false);
            TQMVCharRunLinked* end = f.Chain->AddNext(nullptr, runs);
            ApplyRPr(&AR, *end);
            f.Sel->FLastRun = end;
            f.Sel->FLastPara = &APara;
            if (f.Code) f.Sel->FFirstRun = end;
          } else if (!FFieldStack.empty()) {
            const TOpenField f = std::move(FFieldStack.back());
            FFieldStack.pop_back();
            // A link field's result in one paragraph becomes hyperlink runs.
            TQMVHyperlink* link = f.Para == &APara && !f.CodeHasField ? HyperlinkOfField(f.Instr) : nullptr;
            TQMVCharRunHyperlink* first = nullptr;
            for (int k = f.ResultStart; link && k >= 0 && k < runs.Count(); ++k)
              if (runs.GetItems(k)->Type_() == acrtText) {
                TQMVCharRunHyperlink* h = runs.MakeHyperlink(link, k);
                if (!first) first = h;
              }
            if (first) first->TagFirstLast();
            // Any other field whose result stands in this paragraph becomes a simple field.
            // Also inside another field's result (a page reference in a table of
            // contents), but not inside its code, which holds no runs, nor inside
            // a link field, whose result becomes link text.
            const bool inCode = std::any_of(FFieldStack.begin(), FFieldStack.end(), [](const TOpenField& o) {
              return o.Code || UpperCase(Trim(o.Instr).substr(0, 9)) == u"HYPERLINK";
            });
            // A field in another's code is part of that code: the model holds
            // no field there, so the outer instruction keeps it as its text, in
            // the braces that stand for a field.
            if (!FFieldStack.empty() && FFieldStack.back().Code && FFieldStack.back().Instr.size() < 65536)
              FFieldStack.back().Instr += u"{ " + Trim(f.Instr) + u" }";
            bool kept = false;
            if (!link && f.Para == &APara && !inCode)
              if (TQMVCharRunSimpleField* run = CollapseField(f.Instr, APara, f.ResultStart); run && run->SimpField()) {
                run->SimpField()->SetLocked(f.Locked);
                kept = true;
              }
            // A result that is no plain text of one paragraph (a table of
            // contents over many, a date around a page number) keeps its field
            // as markers around it.
            if (!link && !kept && !inCode && !FInComment && f.Para && f.Para->Paras() == APara.Paras())
              MarkField(f, APara, AR);
          }
        }
        FInFieldCode = false;
        for (const TOpenField& f : FFieldStack) FInFieldCode = FInFieldCode || f.Code;
        made = true;  // the field's marks stand for the run
        break;
      }
      case TCT_R::ik27_w_footnoteReference:
      case TCT_R::ik28_w_endnoteReference:
      case TCT_R::ik15_w_footnoteRef:
      case TCT_R::ik16_w_endnoteRef: {
        if (FInFieldCode) break;
        const bool endnote = it.kind == TCT_R::ik28_w_endnoteReference || it.kind == TCT_R::ik16_w_endnoteRef;
        const bool ref = it.kind == TCT_R::ik27_w_footnoteReference || it.kind == TCT_R::ik28_w_endnoteReference;
        TQMVFootnotesList* list = endnote ? FDoc->EndnotesList() : FDoc->FootnotesList();
        const int32_t id = ref ? IntOrZero(static_cast<const wml::TCT_FtnEdnRef*>(o)->FId) : 0;
        TQMVFootnoteItem* item = !list ? nullptr : ref ? list->FindByFileId(id) : list->LastAdded();
        // A reference without its note, or a mark outside a note, stands for nothing.
        if (!item || (ref && FCurrDoc != FDoc) || (!ref && FCurrDoc != (endnote ? FDoc->Endnotes() : FDoc->Footnotes())))
          break;
        TQMVCharRunFootnote* run = endnote ? (ref ? runs.AddEndnoteRef() : runs.AddEndnote())
                                           : (ref ? runs.AddFootnoteRef() : runs.AddFootnote());
        run->SetFootnote(item);
        if (ref) item->SetCharRun(run);
        simple(run);
        break;
      }
      case TCT_R::ik30_w_drawing:
      case TCT_R::ik24_w_pict:
      case TCT_R::ik23_w_object:
        if (!FInFieldCode && DoRunDrawing(*static_cast<const wml::TWmlRunDrawing*>(o), APara, AR)) made = true;
        break;
      case TCT_R::ik4_w_instrText:
      case TCT_R::ik5_w_delInstrText:  // the code of a field that was deleted: the field is the same
        if (!FFieldStack.empty() && FFieldStack.back().Code && FFieldStack.back().Instr.size() < 65536)
          FFieldStack.back().Instr += static_cast<const wml::TCT_Text*>(o)->FText;
        break;
      case TCT_R::ik26_w_ruby:
        if (const wml::TCT_RubyContent* base = static_cast<const wml::TCT_Ruby*>(o)->FRubyBase.get())
          for (const TBndOrderedItem& b : base->FContent)
            if (b.kind == wml::TCT_RubyContent::ik0_w_r && stack.size() < 8)
              stack.push_back({&static_cast<const TCT_R*>(b.obj.get())->FContent, 0});
        break;
      case kBndVerbatimItem:
        Unknown(*static_cast<const TBndVerbatim*>(o));
        break;
      default:
        break;  // notes' separators, date parts, page numbers and marks are read by their own converters
    }
  }
  if (!made && !FInFieldCode) {
    // A run of a drawing or shape alone leaves an empty text run with its properties.
    TQMVCharRun* run = runs.Add();
    ApplyRPr(&AR, *run);
  }
}

}  // namespace qmv
