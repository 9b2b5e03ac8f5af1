// The style sheet and the list definitions.
#include <unordered_map>
#include <unordered_set>

#include "bindings/wordml/WmlStyles.h"

#include "formats/docx/QMVReadDOCX.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/io/QMVStream.h"

namespace qmv {

namespace {


// What the binding holds in an integer attribute the file left out.
constexpr int32_t kUnset = 0x7FFFFFF0;

// Empties a style for a new definition of it: its lists and its base.
void Redefine(TQMVStyle& AStyle) {
  if (TQMVPAPX* p = AStyle.GetPAPX()) p->Clear();
  if (TQMVCHPX* c = AStyle.GetCHPX()) c->Clear();
  if (AStyle.Type_() == astTable) {
    auto& t = static_cast<TQMVTableStyle&>(AStyle);
    t.GetTAPX()->Clear();
    if (t.GetProps()) t.GetProps()->Assign(TQMVTableStyleProps(), *t.GetStyles(), nullptr);
    if (TQMVTableCellProps* c = t.GetCellProps()) {
      c->Clear();
      c->Assign(TQMVTableCellProps());
    }
  }
  AStyle.SetBasedOn(nullptr);
}

}  // namespace

void TQMVReadDOCX::DoNumbering(const wml::TCT_Numbering& ANumbering) {
  std::vector<int32_t> order;  // abstract ids in the order of their w:num, so lists keep the file's order
  for (int i = 0; ANumbering.FNumBndList && i < ANumbering.FNumBndList->Count(); ++i) {
    const wml::TCT_Num* n = ANumbering.FNumBndList->Items(i);
    if (n->FNumId == kUnset) continue;
    const int32_t absId = n->FAbstractNumId && n->FAbstractNumId->FVal != kUnset ? n->FAbstractNumId->FVal : -1;
    if (FNumToAbstract.emplace(n->FNumId, absId).second) order.push_back(absId);
  }
  // Abstract numberings by id, in one pass (a file may repeat an id: each
  // keeps its place).
  std::unordered_map<int32_t, std::vector<const wml::TCT_AbstractNum*>> byId;
  const auto* abstracts = ANumbering.FAbstractNumBndList.get();
  for (int a = 0; abstracts && a < abstracts->Count(); ++a)
    byId[abstracts->Items(a)->FAbstractNumId].push_back(abstracts->Items(a));
  // Picture bullets by their id: the picture and the size its shape gives.
  struct TPictBullet {
    TQMVPicture* Picture;
    double Width, Height;
  };
  std::unordered_map<int32_t, TPictBullet> bullets;
  for (int i = 0; ANumbering.FNumPicBulletBndList && i < ANumbering.FNumPicBulletBndList->Count(); ++i) {
    const wml::TCT_NumPicBullet* b = ANumbering.FNumPicBulletBndList->Items(i);
    if (b->FNumPicBulletId == kUnset || b->FNumPicBulletId < 0) continue;
    for (const TBndOrderedItem& item : b->FContent) {
      const auto* pict = dynamic_cast<const wml::TCT_Picture*>(item.obj.get());
      TPictBullet found{};
      if (pict && (found.Picture = PictBulletPicture(*pict, found.Width, found.Height))) {
        bullets.emplace(b->FNumPicBulletId, found);
        break;
      }
    }
  }
  // One level's definition into a list level of the model.
  auto level = [&](const wml::TCT_Lvl& ALvl, TQMVNumbering& AN) {
    const wml::TCT_Lvl* lvl = &ALvl;
    TQMVNumbering* n = &AN;
    n->SetStyleEx(anstxNone);
    const wml::TST_Jc jc = lvl->FLvlJc ? lvl->FLvlJc->FVal : wml::stjLeft;
    n->SetAlign(jc == wml::stjCenter ? qmptaCenter : jc == wml::stjRight ? qmptaRight : qmptaLeft);
    if (lvl->FNumFmt) {
      switch (lvl->FNumFmt->FVal) {
        case wml::stnfDecimal: n->SetStyle(anstDecimal); break;
        case wml::stnfUpperRoman: n->SetStyle(anstUpperRoman); break;
        case wml::stnfLowerRoman: n->SetStyle(anstLowerRoman); break;
        case wml::stnfUpperLetter: n->SetStyle(anstUpperLetter); break;
        case wml::stnfLowerLetter: n->SetStyle(anstLowerLetter); break;
        case wml::stnfOrdinal: break;
        case wml::stnfBullet: n->SetStyle(anstBullet); break;
        // No number shown (the extended "none" would read as unset).
        case wml::stnfNone: n->SetStyle(anstNone); break;
        default:
          // The model's extended formats are the schema's, in its order.
          n->SetStyle(anstDecimal);
          if (lvl->FNumFmt->FVal < QMVNumberingStyleExTypeCount)
            n->SetStyleEx(static_cast<TQMVNumberingStyleExType>(lvl->FNumFmt->FVal));
      }
    }
    if (lvl->FSuff) n->SetSuffix(lvl->FSuff->FVal == wml::stlsSpace ? 1 : lvl->FSuff->FVal == wml::stlsNothing ? 2 : 0);
    if (lvl->FLvlText) n->SetText(lvl->FLvlText->FVal);
    if (lvl->FStart) n->SetStartVal(lvl->FStart->FVal == kUnset ? 1 : lvl->FStart->FVal);
    if (lvl->FLvlPicBulletId && lvl->FLvlPicBulletId->FVal != kUnset) {
      const auto b = bullets.find(lvl->FLvlPicBulletId->FVal);
      if (b != bullets.end()) {
        n->AddPicture(b->second.Picture);
        if (b->second.Width > 0) n->GetPicture()->SetWidth(b->second.Width);
        if (b->second.Height > 0) n->GetPicture()->SetHeight(b->second.Height);
      }
    }
    if (lvl->FRPr) DoCHPX(*lvl->FRPr->FEG_RPrBase, *n->GetCHPX());
    if (lvl->FPPr) DoPAPX(*lvl->FPPr->FEG_PPrBase, *n->GetPAPX());
  };
  std::unordered_set<int32_t> done;
  for (const int32_t absId : order) {
    if (absId < 0 || !done.insert(absId).second) continue;
    const auto found = byId.find(absId);
    if (found == byId.end()) continue;
    for (const wml::TCT_AbstractNum* abs : found->second) {
      for (int l = 0; abs->FLvlBndList && l < abs->FLvlBndList->Count(); ++l) {
        const wml::TCT_Lvl* lvl = abs->FLvlBndList->Items(l);
        const int ilvl = lvl->FIlvl;
        if (ilvl < 0 || ilvl > 8) continue;
        if (lvl->FPStyle) FLevelOfStyle.emplace(std::make_pair(absId, lvl->FPStyle->FVal), ilvl);
        TQMVNumbering* n = FDoc->Numberings()->Add(absId, ilvl);
        if (!n) continue;  // that level exists
        level(*lvl, *n);
      }
    }
  }
  // A list instance that overrides levels (a restart with w:startOverride,
  // or a level of its own) is a list of its own: a copy of its abstract
  // list with the overrides applied, so its numbers begin anew. From its
  // first paragraph on, the other instances of that abstract list continue
  // it (ParaNumbering), as word processors count them: one counter per
  // abstract list, restarted where an override is first used.
  for (int i = 0; ANumbering.FNumBndList && i < ANumbering.FNumBndList->Count(); ++i) {
    const wml::TCT_Num* num = ANumbering.FNumBndList->Items(i);
    const auto* overrides = num->FLvlOverrideBndList.get();
    if (num->FNumId == kUnset || !overrides || overrides->Count() == 0) continue;
    const auto mapped = FNumToAbstract.find(num->FNumId);
    if (mapped == FNumToAbstract.end() || mapped->second < 0 || FNumOverride.count(num->FNumId)) continue;
    TQMVNumberings& ns = *FDoc->Numberings();
    const int32_t id = ns.NextId();
    bool any = false;
    for (int l = 0; l <= 8; ++l) {
      const TQMVNumbering* from = ns.Find(mapped->second, l);
      const wml::TCT_NumLvl* o = nullptr;
      for (int k = 0; k < overrides->Count(); ++k)
        if (overrides->Items(k)->FIlvl == l) o = overrides->Items(k);
      if (!from && !(o && o->FLvl)) continue;
      TQMVNumbering* n = ns.Add(id, l);
      if (!n) continue;
      if (from) n->Assign(*from);
      if (o && o->FLvl) level(*o->FLvl, *n);
      if (o && o->FStartOverride && o->FStartOverride->FVal != kUnset) n->SetStartVal(o->FStartOverride->FVal);
      any = true;
    }
    if (any) FNumOverride.emplace(num->FNumId, id);
  }
}

TQMVNumbering* TQMVReadDOCX::ParaNumbering(const wml::TCT_NumPr* ANumPr, const TQMVStyle* AStyle) {
  int32_t numId = -1, ilvl = -1;
  if (ANumPr) {
    // The binding's mark of an absent value is no level or list.
    if (ANumPr->FNumId && ANumPr->FNumId->FVal != 0x7FFFFFF0) numId = ANumPr->FNumId->FVal;
    if (ANumPr->FIlvl && ANumPr->FIlvl->FVal != 0x7FFFFFF0) ilvl = ANumPr->FIlvl->FVal;
  }
  // The style chain fills what the paragraph leaves open; bases are acyclic.
  const TQMVStyle* from = nullptr;
  for (const TQMVStyle* s = AStyle; s && (numId < 0 || ilvl < 0); s = s->GetBasedOn()) {
    const auto it = FStyleNumPr.find(s);
    if (it == FStyleNumPr.end()) continue;
    if (numId < 0 && it->second.first >= 0) {
      numId = it->second.first;
      from = s;
    }
    if (ilvl < 0 && it->second.second >= 0) ilvl = it->second.second;
  }
  if (numId <= 0) return nullptr;
  if (ilvl < 0) {
    ilvl = 0;
    const auto abs = FNumToAbstract.find(numId);
    for (const TQMVStyle* s = AStyle; abs != FNumToAbstract.end() && s; s = s->GetBasedOn()) {
      const auto it = FLevelOfStyle.find({abs->second, s->GetId()});
      if (it != FLevelOfStyle.end()) {
        ilvl = it->second;
        break;
      }
      if (s == from) break;
    }
  }
  const auto abs = FNumToAbstract.find(numId);
  if (abs == FNumToAbstract.end() || ilvl > 8) return nullptr;
  int32_t list = abs->second;
  if (const auto o = FNumOverride.find(numId); o != FNumOverride.end()) {
    list = o->second;
    FCurrentList[abs->second] = list;
  } else if (const auto c = FCurrentList.find(abs->second); c != FCurrentList.end()) {
    list = c->second;
  }
  return FDoc->Numberings()->Find(list, ilvl);
}

TQMVNumbering* TQMVReadDOCX::FindNumbering(int32_t ANumId, int32_t ALevel) const {
  const auto it = FNumToAbstract.find(ANumId);
  if (it == FNumToAbstract.end() || ALevel < 0 || ALevel > 8) return nullptr;
  return FDoc->Numberings()->Find(it->second, ALevel);
}

void TQMVReadDOCX::DoStyles(TQMVStyles& AStyles, const wml::TCT_Styles& AStylesEl) {
  if (const wml::TCT_DocDefaults* defs = AStylesEl.FDocDefaults.get()) {
    if (const wml::TCT_PPrDefault* pd = defs->FPPrDefault.get()) {
      AStyles.GetMasterPAP().SetDefault(true);
      if (pd->FPPr) {
        TQMVPAPX tmp(&AStyles.GetMasterPAP());
        DoPAPX(*pd->FPPr->FEG_PPrBase, tmp);
        AStyles.GetMasterPAP().Merge(tmp);
      }
    }
    if (defs->FRPrDefault && defs->FRPrDefault->FRPr) {
      const wml::TEG_RPrBase& rPr = *defs->FRPrDefault->FRPr->FEG_RPrBase;
      TQMVCHPX tmp(&AStyles.GetMasterCHP());
      DoCHPX(rPr, tmp);
      AStyles.GetMasterCHP().Merge(tmp);
      AStyles.GetMasterCHP()._HasDefaultFont = rPr.FRFonts && !rPr.FRFonts->FHAnsi.empty();
      // The default language is the document's (a tagged PDF names it); a
      // four-digit language identifier names no tag and is left unknown.
      if (rPr.FLang && rPr.FLang->FVal.nVal == 1) FDoc->DOP()->SetLanguage(rPr.FLang->FVal.Val2);
    }
  }
  std::vector<std::pair<const wml::TCT_Style*, TQMVStyle*>> made;
  std::unordered_set<const TQMVStyle*> defined;
  for (int i = 0; AStylesEl.FStyleBndList && i < AStylesEl.FStyleBndList->Count(); ++i) {
    const wml::TCT_Style* n = AStylesEl.FStyleBndList->Items(i);
    const UString& id = n->FStyleId;
    const UString name = n->FName ? n->FName->FVal : UString();
    if (n->FType == wml::ststNumbering) continue;
    TQMVStyle* found = AStyles.Find(id);
    // The file's definition is the whole style: one the table held before
    // this read (the component's built-in sheet) keeps none of its own
    // properties, also where the file gives no pPr or rPr.
    auto take = [&](TQMVStyleType AType) -> TQMVStyle* {
      if (!found || found->Type_() != AType) return nullptr;
      if (!defined.count(found)) Redefine(*found);
      return found;
    };
    TQMVStyle* style = nullptr;
    if (n->FType == wml::ststCharacter) {
      style = take(astCharRun);
      if (!style) style = AStyles.AddChar(id, name);
      if (n->FRPr) DoCHPX(*n->FRPr->FEG_RPrBase, *style->GetCHPX());
    } else if (n->FType == wml::ststTable) {
      TQMVStyle* own = take(astTable);
      auto* t = static_cast<TQMVTableStyle*>(own ? own : AStyles.AddTable(id, name));
      style = t;
      if (n->FRPr) DoCHPX(*n->FRPr->FEG_RPrBase, *t->GetCHPX());
      if (n->FPPr) DoPAPX(*n->FPPr->FEG_PPrBase, *t->GetPAPX());
      if (n->FTblPr) DoTAPX(*n->FTblPr->FEG_TblPrBase, *t->GetTAPX());
      DoTblStylePr(*n, *t);
    } else {
      style = take(astPara);
      if (!style) style = AStyles.AddPara(id, name);
      if (n->FPPr) {
        const wml::TEG_PPrBase& pPr = *n->FPPr->FEG_PPrBase;
        DoPAPX(pPr, *style->GetPAPX());
        if (const wml::TCT_NumPr* numPr = pPr.FNumPr.get()) {
          auto val = [](const std::unique_ptr<wml::TCT_DecimalNumber>& d) {
            return d && d->FVal != kUnset ? d->FVal : -1;
          };
          FStyleNumPr[style] = {val(numPr->FNumId), val(numPr->FIlvl)};
        }
      }
      if (n->FRPr) DoCHPX(*n->FRPr->FEG_RPrBase, *style->GetCHPX());
    }
    if (!style) continue;
    defined.insert(style);
    if (n->FDefault == wml::stooTrue || n->FDefault == wml::stooOn || n->FDefault == wml::stoo1) AStyles.SetDefault(style);
    if (n->FUiPriority) style->SetPriority(n->FUiPriority->FVal == kUnset ? 0 : n->FUiPriority->FVal);
    if (n->FHidden) style->SetHidden(n->FHidden->IsOn());
    made.emplace_back(n, style);
  }
  // Bases, links and next styles may name styles defined later.
  for (const auto& [n, style] : made) {
    if (n->FBasedOn) {
      TQMVStyle* base = AStyles.Find(n->FBasedOn->FVal);
      // A chain that returns to the style would never end.
      bool cycle = false;
      for (TQMVStyle* s = base; s && !cycle; s = s->GetBasedOn()) cycle = s == style;
      if (base && !cycle) style->SetBasedOn(base);
    }
    if (style->Type_() != astPara) continue;
    auto* ps = static_cast<TQMVParaStyle*>(style);
    if (n->FLink) {
      TQMVStyle* s = AStyles.Find(n->FLink->FVal);
      if (s) ps->SetLink(s);
    }
    if (n->FNext) {
      TQMVStyle* s = AStyles.Find(n->FNext->FVal);
      if (s && s->Type_() == astPara) ps->SetNext(s);
    }
  }
}

void TQMVReadDOCX::DoTblStylePr(const wml::TCT_Style& AStyleEl, TQMVTableStyle& AStyle) {
  TQMVStyles& styles = *AStyle.GetStyles();
  if (AStyleEl.FTcPr) DoCellFormat(*AStyleEl.FTcPr->FEG_TcPrBase, *AStyle.AddCellProps());
  const auto* list = AStyleEl.FTblStylePrBndList.get();
  for (int i = 0; list && i < list->Count(); ++i) {
    const wml::TCT_TblStylePr& n = *list->Items(i);
    // The model's kinds of conditional format are the schema's, in its order.
    static_assert(static_cast<int>(wml::sttsotSwCell) == static_cast<int>(atsptSwCell));
    if (n.FType > wml::sttsotSwCell) continue;
    TQMVTableStyleProp& p = *AStyle.AddProps()->Add();
    p.Type_ = static_cast<TQMVTableStylePropsType>(n.FType);
    if (n.FPPr) DoPAPX(*n.FPPr->FEG_PPrBase, *p.AddPAPX(&styles.GetMasterPAP()));
    if (n.FRPr) DoCHPX(*n.FRPr->FEG_RPrBase, *p.AddCHPX(&styles.GetMasterCHP()));
    if (n.FTblPr) DoTAPX(*n.FTblPr->FEG_TblPrBase, *p.AddTAPX(&styles.GetMasterTAP()));
    if (n.FTrPr && n.FTrPr->FEG_TrPrBase->FTrHeight) {
      const int32_t h = n.FTrPr->FEG_TrPrBase->FTrHeight->FVal;
      if (h != kUnset && h > 0 && h <= 31680) p.RowHeight = h / 20.0;
    }
    if (n.FTcPr) DoCellFormat(*n.FTcPr->FEG_TcPrBase, *p.AddCellProps());
  }
}

void TQMVReadDOCX::ReadStylesXml(const UString& AXml) {
  // Every new document of a component reads the same built-in sheet: its
  // part is parsed once per thread and read again from the tree kept (the
  // parse had been half of what a new document cost).
  struct TParsed {
    UString Xml;
    std::unique_ptr<wml::TDocxStyles> Part;
  };
  thread_local TParsed last;
  if (!last.Part || last.Xml != AXml) {
    last.Part.reset();
    auto part = std::make_unique<wml::TDocxStyles>();
    TMemoryStream m(ToUtf8(AXml));
    part->LoadFromStream(m);
    last.Xml = AXml;
    last.Part = std::move(part);
  }
  last.Part->Errors().GetDuplicates(FErrors);
  DoStyles(*FDoc->Styles(), *last.Part->Styles());
}

void QMVReadXmlDefaultStyles(TQMVLogDocEditor& ADoc, const UString& AXml) {
  TQMVReadDOCX reader(&ADoc);
  reader.ReadStylesXml(AXml);
}

}  // namespace qmv
