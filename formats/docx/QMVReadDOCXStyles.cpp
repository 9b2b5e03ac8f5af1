// The style sheet and the list definitions.
#include <unordered_set>

#include "formats/docx/QMVDocxXml.h"
#include "formats/docx/QMVReadDOCX.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "xml/BndSimpleDOM.h"

namespace qmv {

namespace {


bool OnValue(const UString& v) { return v.empty() || v == u"1" || v == u"true" || v == u"on"; }

// Empties a style for a new definition of it: its lists and its base.
void Redefine(TQMVStyle& AStyle) {
  if (TQMVPAPX* p = AStyle.GetPAPX()) p->Clear();
  if (TQMVCHPX* c = AStyle.GetCHPX()) c->Clear();
  if (AStyle.Type_() == astTable) static_cast<TQMVTableStyle&>(AStyle).GetTAPX()->Clear();
  AStyle.SetBasedOn(nullptr);
}

}  // namespace

void TQMVReadDOCX::DoNumbering(Node* ANumberingEl) {
  std::vector<Node*> abstracts;
  std::vector<int32_t> order;  // abstract ids in the order of their w:num, so lists keep the file's order
  for (int i = 0; i < ANumberingEl->Count(); ++i) {
    Node* n = ANumberingEl->Items(i);
    if (IsW(n, u"abstractNum")) {
      abstracts.push_back(n);
    } else if (IsW(n, u"num") && HasWAttr(n, u"numId")) {
      const int32_t absId = WInt(WChild(n, u"abstractNumId"), u"val", -1);
      if (FNumToAbstract.emplace(WInt(n, u"numId", -1), absId).second) order.push_back(absId);
    }
  }
  std::unordered_set<int32_t> done;
  for (const int32_t absId : order) {
    if (absId < 0 || !done.insert(absId).second) continue;
    for (Node* a : abstracts) {
      if (WInt(a, u"abstractNumId", -2) != absId) continue;
      for (int l = 0; l < a->Count(); ++l) {
        Node* lvl = a->Items(l);
        if (!IsW(lvl, u"lvl")) continue;
        const int ilvl = WInt(lvl, u"ilvl", -1);
        if (ilvl < 0 || ilvl > 8) continue;
        if (Node* ps = WChild(lvl, u"pStyle")) FLevelOfStyle.emplace(std::make_pair(absId, WAttr(ps, u"val")), ilvl);
        TQMVNumbering* n = FDoc->Numberings()->Add(absId, ilvl);
        if (!n) continue;  // that level exists
        n->SetStyleEx(anstxNone);
        const UString jc = WAttr(WChild(lvl, u"lvlJc"), u"val");
        n->SetAlign(jc == u"center" ? qmptaCenter : (jc == u"right" || jc == u"end") ? qmptaRight : qmptaLeft);
        if (Node* f = WChild(lvl, u"numFmt")) {
          const UString fmt = WAttr(f, u"val");
          if (fmt == u"decimal") n->SetStyle(anstDecimal);
          else if (fmt == u"upperRoman") n->SetStyle(anstUpperRoman);
          else if (fmt == u"lowerRoman") n->SetStyle(anstLowerRoman);
          else if (fmt == u"upperLetter") n->SetStyle(anstUpperLetter);
          else if (fmt == u"lowerLetter") n->SetStyle(anstLowerLetter);
          else if (fmt == u"ordinal") {
          } else if (fmt == u"bullet") {
            n->SetStyle(anstBullet);
          } else if (fmt == u"none") {
            n->SetStyle(anstNone);  // no number shown (the extended "none" would read as unset)
          } else {
            n->SetStyle(anstDecimal);
            for (int k = 0; k < kDocxNumFmtCount; ++k)
              if (fmt == kDocxNumFmt[k]) n->SetStyleEx(static_cast<TQMVNumberingStyleExType>(k));
          }
        }
        if (Node* s = WChild(lvl, u"suff")) {
          const UString v = WAttr(s, u"val");
          n->SetSuffix(v == u"space" ? 1 : v == u"nothing" ? 2 : 0);
        }
        if (Node* t = WChild(lvl, u"lvlText")) n->SetText(WAttr(t, u"val"));
        if (Node* st = WChild(lvl, u"start")) n->SetStartVal(WInt(st, u"val", 1));
        if (Node* rPr = WChild(lvl, u"rPr")) DoCHPX(rPr, *n->GetCHPX());
        if (Node* pPr = WChild(lvl, u"pPr")) DoPAPX(pPr, *n->GetPAPX());
      }
    }
  }
}

TQMVNumbering* TQMVReadDOCX::ParaNumbering(Node* APPr, const TQMVStyle* AStyle) const {
  int32_t numId = -1, ilvl = -1;
  if (Node* numPr = WChild(APPr, u"numPr")) {
    if (Node* id = WChild(numPr, u"numId")) numId = WInt(id, u"val", -1);
    if (Node* l = WChild(numPr, u"ilvl")) ilvl = WInt(l, u"val", -1);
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
  return FindNumbering(numId, ilvl);
}

TQMVNumbering* TQMVReadDOCX::FindNumbering(int32_t ANumId, int32_t ALevel) const {
  const auto it = FNumToAbstract.find(ANumId);
  if (it == FNumToAbstract.end() || ALevel < 0 || ALevel > 8) return nullptr;
  return FDoc->Numberings()->Find(it->second, ALevel);
}

void TQMVReadDOCX::DoStyles(TQMVStyles& AStyles, Node* AStylesEl) {
  if (Node* defs = WChild(AStylesEl, u"docDefaults")) {
    if (Node* pd = WChild(defs, u"pPrDefault")) {
      AStyles.GetMasterPAP().SetDefault(true);
      if (Node* pPr = WChild(pd, u"pPr")) {
        TQMVPAPX tmp(&AStyles.GetMasterPAP());
        DoPAPX(pPr, tmp);
        AStyles.GetMasterPAP().Merge(tmp);
      }
    }
    if (Node* rPr = WChild(WChild(defs, u"rPrDefault"), u"rPr")) {
      TQMVCHPX tmp(&AStyles.GetMasterCHP());
      DoCHPX(rPr, tmp);
      AStyles.GetMasterCHP().Merge(tmp);
      AStyles.GetMasterCHP()._HasDefaultFont = !WAttr(WChild(rPr, u"rFonts"), u"hAnsi").empty();
    }
  }
  std::vector<std::pair<Node*, TQMVStyle*>> made;
  std::unordered_set<const TQMVStyle*> defined;
  for (int i = 0; i < AStylesEl->Count(); ++i) {
    Node* n = AStylesEl->Items(i);
    if (!IsW(n, u"style")) continue;
    const UString type = WAttr(n, u"type");
    const UString id = WAttr(n, u"styleId");
    const UString name = WAttr(WChild(n, u"name"), u"val");
    if (type == u"numbering") continue;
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
    if (type == u"character") {
      style = take(astCharRun);
      if (!style) style = AStyles.AddChar(id, name);
      if (Node* rPr = WChild(n, u"rPr")) DoCHPX(rPr, *style->GetCHPX());
    } else if (type == u"table") {
      TQMVStyle* own = take(astTable);
      auto* t = static_cast<TQMVTableStyle*>(own ? own : AStyles.AddTable(id, name));
      style = t;
      if (Node* rPr = WChild(n, u"rPr")) DoCHPX(rPr, *t->GetCHPX());
      if (Node* pPr = WChild(n, u"pPr")) DoPAPX(pPr, *t->GetPAPX());
      if (Node* tblPr = WChild(n, u"tblPr")) DoTAPX(tblPr, *t->GetTAPX());
    } else {
      style = take(astPara);
      if (!style) style = AStyles.AddPara(id, name);
      if (Node* pPr = WChild(n, u"pPr")) {
        DoPAPX(pPr, *style->GetPAPX());
        if (Node* numPr = WChild(pPr, u"numPr"))
          FStyleNumPr[style] = {WInt(WChild(numPr, u"numId"), u"val", -1), WInt(WChild(numPr, u"ilvl"), u"val", -1)};
      }
      if (Node* rPr = WChild(n, u"rPr")) DoCHPX(rPr, *style->GetCHPX());
    }
    if (!style) continue;
    defined.insert(style);
    if (HasWAttr(n, u"default") && OnValue(LowerCase(WAttr(n, u"default")))) AStyles.SetDefault(style);
    if (Node* p = WChild(n, u"uiPriority")) style->SetPriority(WInt(p, u"val", 0));
    if (Node* h = WChild(n, u"hidden")) style->SetHidden(OnValue(LowerCase(WAttr(h, u"val"))));
    made.emplace_back(n, style);
  }
  // Bases, links and next styles may name styles defined later.
  for (const auto& [n, style] : made) {
    if (Node* b = WChild(n, u"basedOn")) {
      TQMVStyle* base = AStyles.Find(WAttr(b, u"val"));
      // A chain that returns to the style would never end.
      bool cycle = false;
      for (TQMVStyle* s = base; s && !cycle; s = s->GetBasedOn()) cycle = s == style;
      if (base && !cycle) style->SetBasedOn(base);
    }
    if (style->Type_() != astPara) continue;
    auto* ps = static_cast<TQMVParaStyle*>(style);
    if (Node* l = WChild(n, u"link")) {
      TQMVStyle* s = AStyles.Find(WAttr(l, u"val"));
      if (s) ps->SetLink(s);
    }
    if (Node* x = WChild(n, u"next")) {
      TQMVStyle* s = AStyles.Find(WAttr(x, u"val"));
      if (s && s->Type_() == astPara) ps->SetNext(s);
    }
  }
}

void TQMVReadDOCX::ReadStylesXml(const UString& AXml) {
  TBndSimpleDOM dom;
  dom.LoadFromString(AXml);
  for (int i = 0; i < dom.Root()->Count(); ++i) {
    Node* st = dom.Root()->Items(i);
    if (DocxLocalName(st->QName()) != u"styles") continue;
    SetPrefixFrom(st);
    DoStyles(*FDoc->Styles(), st);
  }
}

void QMVReadXmlDefaultStyles(TQMVLogDocEditor& ADoc, const UString& AXml) {
  TQMVReadDOCX reader(&ADoc);
  reader.ReadStylesXml(AXml);
}

}  // namespace qmv
