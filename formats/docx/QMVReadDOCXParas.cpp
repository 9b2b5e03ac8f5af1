// Block content, paragraphs, runs and their properties.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVFields.h"
#include "document/positions/QMVLogSelection.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVDocxXml.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVShade.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVTabStops.h"
#include "xml/BndXmlConvert.h"

namespace qmv {

namespace {

// Index of AValue among the schema names, -1 when absent.
int IndexOf(const UString& AValue, std::initializer_list<const char16_t*> ANames) {
  int i = 0;
  for (const char16_t* n : ANames) {
    if (AValue == n) return i;
    ++i;
  }
  return -1;
}

int BorderStyleOf(const UString& AValue) {
  if (AValue.empty()) return -1;
  for (int i = 0; i < TST_BorderCount; ++i) {
    const char16_t* n = TST_BorderStr[i];
    // The table names carry an upper-case first letter.
    if (AValue.size() == std::char_traits<char16_t>::length(n) && (AValue[0] | 0x20) == (n[0] | 0x20) &&
        AValue.compare(1, UString::npos, n + 1) == 0)
      return i;
  }
  return -1;
}

// The markup-compatibility branch to read: the fallback, else the first choice.
const TBndDOMNode* AlternateBranch(const TBndDOMNode* AAlt) {
  const TBndDOMNode* choice = nullptr;
  for (int i = 0; i < AAlt->Count(); ++i) {
    const UStringView l = DocxLocalName(AAlt->Items(i)->QName());
    if (l == u"Fallback") return AAlt->Items(i);
    if (l == u"Choice" && !choice) choice = AAlt->Items(i);
  }
  return choice;
}

bool OnText(const UString& v) { return v.empty() || v == u"1" || v == u"true" || v == u"on"; }

bool IsAlternate(const TBndDOMNode* N) { return N->QName() == u"mc:AlternateContent"; }

}  // namespace

uint32_t TQMVReadDOCX::GetColor(Node* ANode, UStringView ALocal) const {
  const UString v = WAttr(ANode, ALocal);
  if (v.size() != 6) return 0xFF000000;  // "auto", nothing or no colour
  const std::string s = ToUtf8(v);
  uint32_t c = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), c, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? c : 0xFF000000;
}

void TQMVReadDOCX::DoBorder(Node* ABorder, TQMVDocPropBorder& ATarget) {
  const int style = BorderStyleOf(WAttr(ABorder, u"val"));
  ATarget.Style = style < 0 ? stbSingle : static_cast<TST_Border>(style);
  if (ATarget.Style == stbNil) return;
  double sz = WInt(ABorder, u"sz", 0);
  if (sz < 0.5) sz = 0.5;
  if (sz > 200) sz = 200;
  ATarget.Width = sz / 8;
  ATarget.Color = GetColor(ABorder, u"color");
  ATarget.Space = WInt(ABorder, u"space", 0);
}

// ---- block content ----

void TQMVReadDOCX::DoParas(TQMVLogParas& AParas, Node* AContainer, int ALevel) {
  for (int i = 0; i < AContainer->Count(); ++i) {
    Node* n = AContainer->Items(i);
    const UString l = WLocal(n);
    if (l == u"p") {
      TQMVLogPara* para = AParas._Add();
      DoPara(n, AParas, *para);
    } else if (l == u"tbl") {
      if (ALevel + 1 >= QMVMaxTableLevel) {
        // Too deep for the model: the cells' content is kept as paragraphs.
        FErrors.Add(u"Table nested too deep; its cells are read as paragraphs");
        for (int r = 0; r < n->Count(); ++r)
            if (IsW(n->Items(r), u"tr"))
              for (int c = 0; c < n->Items(r)->Count(); ++c)
                if (IsW(n->Items(r)->Items(c), u"tc")) DoParas(AParas, n->Items(r)->Items(c), ALevel);
        continue;
      }
      TQMVTable* t = AParas.AddTable();
      DoTable(n, *t, ALevel + 1);
    } else if (l == u"sdt") {
      // Content controls hold paragraphs and tables alike.
      if (Node* c = WChild(n, u"sdtContent")) DoParas(AParas, c, ALevel);
    } else if (l == u"customXml" || l == u"ins" || l == u"moveTo" || l == u"del" || l == u"moveFrom") {
      DoParas(AParas, n, ALevel);
    } else if (IsAlternate(n)) {
      if (Node* b = AlternateBranch(n)) DoParas(AParas, b, ALevel);
    } else if (l == u"bookmarkStart" || l == u"commentRangeStart" || l == u"moveFromRangeStart" ||
               l == u"moveToRangeStart" || l == u"permStart") {
      FPendingBookmarks.push_back(n);  // it starts where the next paragraph does
    } else if (l == u"bookmarkEnd" || l == u"commentRangeEnd" || l == u"moveFromRangeEnd" || l == u"moveToRangeEnd" ||
               l == u"permEnd") {
      if (AParas.Count() > 0 && AParas.IsPara(AParas.Count() - 1)) EndRange(n, *AParas.GetParas(AParas.Count() - 1));
    } else if (l == u"sectPr" || l == u"tcPr" ||
               l == u"proofErr" || l == u"sdtPr" || l == u"sdtEndPr" ||
               l == u"customXmlPr" || l == u"trPr" || l == u"tblPrEx") {
      // Markup ranges, and properties read by the owner.
    } else {
      Unknown(n);
    }
  }
}

void TQMVReadDOCX::DoPara(Node* AP, TQMVLogParas& AParas, TQMVLogPara& APara) {
  Node* pPr = WChild(AP, u"pPr");
  if (pPr) {
    TQMVPAPX& papx = *APara.AddPAPX();
    DoPAPX(pPr, papx);
    if (Node* change = WChild(pPr, u"pPrChange")) papx.AddRevision(ParaFormatChange(change));
    // The model reads lists from the paragraph alone, so the style's list is set here.
    papx.SetNumbering(ParaNumbering(pPr, papx.GetStyle()));
    if (Node* f = WChild(pPr, u"framePr")) {
      // Kept as the file gives it (twips, the schema's value order); absent values stay unset.
      TQMVParaFrame& frame = *APara.AddFrame();
      auto num = [&](UStringView name, int32_t& v) { v = WInt(f, name, v); };
      auto pick = [&](UStringView name, int32_t& v, std::initializer_list<const char16_t*> names, int first) {
        const int k = IndexOf(WAttr(f, name), names);
        if (k >= 0) v = k + first;
      };
      pick(u"dropCap", frame.DropCap, {u"none", u"drop", u"margin"}, 0);
      num(u"lines", frame.Lines);
      num(u"w", frame.W);
      num(u"h", frame.H);
      num(u"vSpace", frame.VSpace);
      num(u"hSpace", frame.HSpace);
      pick(u"wrap", frame.Wrap, {u"auto", u"notBeside", u"around", u"tight", u"through", u"none"}, 0);
      pick(u"hAnchor", frame.HAnchor, {u"text", u"margin", u"page"}, 0);
      pick(u"vAnchor", frame.VAnchor, {u"text", u"margin", u"page"}, 0);
      num(u"x", frame.X);
      pick(u"xAlign", frame.XAlign, {u"left", u"center", u"right", u"inside", u"outside"}, 1);
      num(u"y", frame.Y);
      pick(u"yAlign", frame.YAlign, {u"inline", u"top", u"center", u"bottom", u"inside", u"outside"}, 1);
      pick(u"hRule", frame.HRule, {u"auto", u"exact", u"atLeast"}, 0);
      if (HasWAttr(f, u"anchorLock")) frame.AnchorLock = OnText(WAttr(f, u"anchorLock")) ? 1 : 0;
    }
    if (Node* sect = WChild(pPr, u"sectPr")) {
      auto sep = std::make_unique<TQMVSEP>(FDoc->SEP(), FDoc->DOP());
      DoSEP(sect, *sep);
      const TQMVSEPType type = sep->GetType_();
      APara.AddSEP(FDoc->SEP(), std::move(sep), type);
    }
  }
  std::vector<Node*> pending;
  pending.swap(FPendingBookmarks);
  for (Node* b : pending) BeginRange(b, APara);
  DoPContents(AP, APara, 0);
  for (auto& [id, open] : FOpenPermissions)
    if (open.Story == FCurrDoc && open.Start->Parent() != &APara.Runs()) open.Between.push_back(&APara);
  if (APara.Runs().Count() == 0) {
    TQMVCharRun* r = APara.Runs().Add();
    // The paragraph mark's properties give an empty paragraph its size.
    if (Node* rPr = WChild(pPr, u"rPr")) {
      DoCHPX(rPr, *r->AddCHPX());
      r->DeleteCHPXIfEmpty();
    }
  }
  (void)AParas;
}

void TQMVReadDOCX::DoPContents(Node* AContainer, TQMVLogPara& APara, int ADepth) {
  if (ADepth > 64) return;  // the XML reader's depth limit stops far deeper nesting
  for (int i = 0; i < AContainer->Count(); ++i) {
    Node* n = AContainer->Items(i);
    const UString l = WLocal(n);
    if (l == u"r") {
      DoCharRun(n, APara);
    } else if (l == u"hyperlink") {
      TQMVHyperlink* const outer = FLink;
      if (TQMVHyperlink* link = HyperlinkOf(n)) FLink = link;
      const int before = APara.Runs().Count();
      DoPContents(n, APara, ADepth + 1);
      for (int k = before; k < APara.Runs().Count(); ++k) {
        TQMVCharRun* r = APara.Runs().GetItems(k);
        if (r->Type_() == acrtHyperlink) {
          static_cast<TQMVCharRunHyperlink*>(r)->TagFirstLast();
          break;
        }
      }
      FLink = outer;
    } else if (l == u"fldSimple" && FFieldStack.empty() && !FLink) {
      const int before = APara.Runs().Count();
      DoPContents(n, APara, ADepth + 1);
      if (TQMVCharRunSimpleField* f = CollapseField(WAttr(n, u"instr"), APara, before)) {
        const UString lock = LowerCase(WAttr(n, u"fldLock"));
        f->SimpField()->SetLocked(lock == u"1" || lock == u"true" || lock == u"on");
      }
    } else if (l == u"fldSimple" || l == u"smartTag" || l == u"customXml" || l == u"dir" || l == u"bdo") {
      DoPContents(n, APara, ADepth + 1);
    } else if (l == u"sdt") {
      if (Node* c = WChild(n, u"sdtContent")) DoPContents(c, APara, ADepth + 1);
    } else if (l == u"ins" || l == u"moveTo" || l == u"del" || l == u"moveFrom") {
      const int before = APara.Runs().Count();
      DoPContents(n, APara, ADepth + 1);
      const TQMVRevisionType type = l == u"ins" ? artInsert : l == u"del" ? artDelete
                                    : l == u"moveTo" ? artMoveTo : artMoveFrom;
      TDateTime date = 0;
      XmlTryStrToDateTime(WAttr(n, u"date"), date);
      for (int k = before; k < APara.Runs().Count(); ++k) {
        TQMVCharRun* r = APara.Runs().GetItems(k);
        if (r->Revision()) continue;  // an inner change wins
        r->AddRevision(FDoc->Revision().FileAdd(WInt(n, u"id", 0), date, WAttr(n, u"author"), type));
      }
    } else if (IsAlternate(n)) {
      if (Node* b = AlternateBranch(n)) DoPContents(b, APara, ADepth + 1);
    } else if (l == u"bookmarkStart" || l == u"commentRangeStart" || l == u"moveFromRangeStart" ||
               l == u"moveToRangeStart" || l == u"permStart") {
      BeginRange(n, APara);
    } else if (l == u"bookmarkEnd" || l == u"commentRangeEnd" || l == u"moveFromRangeEnd" || l == u"moveToRangeEnd" ||
               l == u"permEnd") {
      EndRange(n, APara);
    } else if (l == u"pPr" || l == u"proofErr" ||
               l == u"sdtPr" || l == u"sdtEndPr" || l == u"customXmlPr" ||
               l == u"smartTagPr" || l == u"rPr" || l == u"fldData" ||
               l == u"customXmlInsRangeStart" || l == u"customXmlInsRangeEnd" ||
               l == u"customXmlDelRangeStart" || l == u"customXmlDelRangeEnd") {
      // Range markup and properties: read with their owners.
    } else if (n->QName() == u"m:oMath" || n->QName() == u"m:oMathPara") {
      // Formulas are not part of the model.
    } else {
      Unknown(n);
    }
  }
}

void TQMVReadDOCX::BeginBookmark(Node* AStart, TQMVLogPara& APara) {
  const UString name = WAttr(AStart, u"name");
  // Word's "last edit" mark is no bookmark of the user's; notes and headers keep none.
  if (FCurrDoc != FDoc || name.empty() || name == u"_GoBack") return;
  const int32_t id = WInt(AStart, u"id", -1);
  if (FOpenBookmarks.count(id)) return;
  TQMVBookmark* b = APara.AppendBookmark(name);  // nullptr for a name in use
  if (!b) return;
  b->SetFirstCol(WInt(AStart, u"colFirst", -1));
  b->SetLastCol(WInt(AStart, u"colLast", -1));
  FOpenBookmarks[id] = b;
}

void TQMVReadDOCX::EndBookmark(Node* AEnd, TQMVLogPara& APara) {
  const auto it = FOpenBookmarks.find(WInt(AEnd, u"id", -1));
  if (it == FOpenBookmarks.end()) return;
  TQMVBookmark* b = it->second;
  FOpenBookmarks.erase(it);
  const auto* sel = dynamic_cast<const TQMVFieldSelectionImpl*>(b->Selection());
  // With nothing since the start the bookmark stays a point.
  if (sel && (sel->FFirstPara != &APara || APara.CRLast() != sel->FFirstRun)) APara.EndBookmark(b);
}

TQMVHyperlink* TQMVReadDOCX::HyperlinkOf(Node* AHyperlink) {
  TQMVHyperlinks* links = FDoc->Hyperlinks();
  if (!links) return nullptr;
  // The relationship id is in the r: namespace.
  UString rid;
  for (int a = 0; a < AHyperlink->Attributes().Count(); ++a) {
    const UString& name = AHyperlink->Attributes().Items(a)->Name();
    if (DocxLocalName(name) == u"id" && name != FPrefix + u"id") rid = AHyperlink->Attributes().Items(a)->Value();
  }
  const UString anchor = WAttr(AHyperlink, u"anchor");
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

void TQMVReadDOCX::ApplyRPr(Node* AR, TQMVCharRun& ARun) {
  if (Node* rPr = WChild(AR, u"rPr")) {
    DoCHPX(rPr, *ARun.AddCHPX());
    ARun.DeleteCHPXIfEmpty();
    if (Node* change = WChild(rPr, u"rPrChange")) ARun.AddCHPX()->AddRevision(CharFormatChange(change));
  }
}

void TQMVReadDOCX::DoCharRun(Node* AR, TQMVLogPara& APara) {
  TQMVCharRuns& runs = APara.Runs();
  bool made = false;
  auto text = [&](const UString& s) {
    if (FInFieldCode) return;  // a field's code is not text
    TQMVCharRun* run = FLink ? runs.AddHyperlink(nullptr, FLink) : runs.Add();
    run->SetText(s);
    ApplyRPr(AR, *run);
    made = true;
  };
  // The run's children in order; AlternateContent branches inline.
  std::vector<std::pair<Node*, int>> stack;
  stack.push_back({AR, 0});
  while (!stack.empty()) {
    auto& [parent, idx] = stack.back();
    if (idx >= parent->Count()) {
      stack.pop_back();
      continue;
    }
    Node* n = parent->Items(idx++);
    if (IsAlternate(n)) {
      if (Node* b = AlternateBranch(n)) stack.push_back({b, 0});
      continue;
    }
    const UString l = WLocal(n);
    if (l == u"t" || l == u"delText") {
      // Without xml:space="preserve" the blanks around the text are layout of the XML.
      if (n->Attributes().FindValue(u"xml:space") == u"preserve") {
        if (!n->ContentBytes().empty()) text(n->Content());
      } else {
        const UString& c = n->Content();
        const size_t b = c.find_first_not_of(u" \t\r\n");
        if (b != UString::npos) text(c.substr(b, c.find_last_not_of(u" \t\r\n") - b + 1));
      }
    } else if (l == u"tab" || l == u"ptab") {
      if (FInFieldCode) continue;
      TQMVCharRun* run = runs.AddTab();
      ApplyRPr(AR, *run);
      made = true;
    } else if (l == u"br" || l == u"cr") {
      if (FInFieldCode) continue;
      const UString type = WAttr(n, u"type");
      TQMVCharRun* run = runs.AddBreak(type == u"page" ? acrbtPageBreak
                                       : type == u"column" ? acrbtColumn
                                                           : acrbtLineBreak);
      ApplyRPr(AR, *run);
      made = true;
    } else if (l == u"noBreakHyphen") {
      text(u"\u2011");
    } else if (l == u"softHyphen") {
      text(u"\u00AD");
    } else if (l == u"sym") {
      const std::string s = ToUtf8(WAttr(n, u"char"));
      uint32_t code = 0;
      const auto r = std::from_chars(s.data(), s.data() + s.size(), code, 16);
      if (r.ec == std::errc() && code > 0 && code < 0xFFFF) {
        if (FInFieldCode) continue;
        TQMVCharRun* run = runs.Add();
        run->SetText(UString(1, static_cast<char16_t>(code)));
        ApplyRPr(AR, *run);
        const UString font = WAttr(n, u"font");
        if (!font.empty()) run->AddCHPX()->SetFontName(font);
        made = true;
      }
    } else if (l == u"commentReference") {
      if (!FInFieldCode) CommentReference(n, APara);
    } else if (l == u"fldChar") {
      const UString type = WAttr(n, u"fldCharType");
      if (type == u"begin") {
        const bool inCode = FInFieldCode;
        if (!FFieldStack.empty() && FFieldStack.back().Code) FFieldStack.back().CodeHasField = true;
        FFieldStack.emplace_back();
        const UString lock = LowerCase(WAttr(n, u"fldLock"));
        FFieldStack.back().Locked = lock == u"1" || lock == u"true" || lock == u"on";
        Node* ff = WChild(n, u"ffData");
        if (ff && !inCode && !FInComment) {
          // A form field: begin, separator and end markers around its result.
          auto owned = std::make_unique<TQMVFieldSelectionImpl>();
          TOpenField& f = FFieldStack.back();
          f.Sel = owned.get();
          f.Sel->FFirstPara = &APara;
          f.Sel->FLastPara = &APara;
          std::unique_ptr<TQMVComplexField> field = FormField(ff);
          field->SetSelection(std::move(owned));
          f.Chain = runs.AddLinked(nullptr, field.release());
          ApplyRPr(AR, *f.Chain);
          f.Sel->FFirstRun = f.Chain;
        }
      } else if (type == u"separate") {
        if (!FFieldStack.empty() && FFieldStack.back().Code) {
          TOpenField& f = FFieldStack.back();
          f.Code = false;
          f.Para = &APara;
          if (f.Chain) {
            if (!f.Instr.empty()) f.Chain->AsComplex()->SetInstrText(f.Instr);
            TQMVCharRunLinked* sep = f.Chain->AddNext(nullptr, runs);
            ApplyRPr(AR, *sep);
            f.Sel->FFirstRun = sep;
          }
          f.ResultStart = runs.Count();
        }
      } else if (type == u"end") {
        if (!FFieldStack.empty() && FFieldStack.back().Chain) {
          const TOpenField f = std::move(FFieldStack.back());
          FFieldStack.pop_back();
          if (f.Code && !f.Instr.empty()) f.Chain->AsComplex()->SetInstrText(f.Instr);
          // The result may be typed into while the document is protected.
          for (int k = f.Para == &APara ? f.ResultStart : runs.Count(); k >= 0 && k < runs.Count(); ++k)
            runs.GetItems(k)->SetReadOnly(false);
          TQMVCharRunLinked* end = f.Chain->AddNext(nullptr, runs);
          ApplyRPr(AR, *end);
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
          if (!link && f.Para == &APara && !inCode && !f.CodeHasField)
            if (TQMVCharRunSimpleField* run = CollapseField(f.Instr, APara, f.ResultStart); run && run->SimpField())
              run->SimpField()->SetLocked(f.Locked);
        }
      }
      FInFieldCode = false;
      for (const TOpenField& f : FFieldStack) FInFieldCode = FInFieldCode || f.Code;
      made = true;  // the field's marks stand for the run
    } else if (l == u"footnoteReference" || l == u"endnoteReference" || l == u"footnoteRef" ||
               l == u"endnoteRef") {
      if (FInFieldCode) continue;
      const bool endnote = l[0] == u'e';
      const bool ref = l.size() > 11;  // the reference in the text, not the mark in the note
      TQMVFootnotesList* list = endnote ? FDoc->EndnotesList() : FDoc->FootnotesList();
      TQMVFootnoteItem* item = !list ? nullptr : ref ? list->FindByFileId(WInt(n, u"id", 0)) : list->LastAdded();
      // A reference without its note, or a mark outside a note, stands for nothing.
      if (!item || (ref && FCurrDoc != FDoc) || (!ref && FCurrDoc != (endnote ? FDoc->Endnotes() : FDoc->Footnotes())))
        continue;
      TQMVCharRunFootnote* run = endnote ? (ref ? runs.AddEndnoteRef() : runs.AddEndnote())
                                         : (ref ? runs.AddFootnoteRef() : runs.AddFootnote());
      run->SetFootnote(item);
      if (ref) item->SetCharRun(run);
      ApplyRPr(AR, *run);
      made = true;
    } else if (l == u"drawing") {
      if (!FInFieldCode && DoDrawing(n, APara, AR)) made = true;
    } else if (l == u"pict" || l == u"object") {
      if (!FInFieldCode && DoVML(n, APara, AR)) made = true;
    } else if (l == u"instrText") {
      if (!FFieldStack.empty() && FFieldStack.back().Code && FFieldStack.back().Instr.size() < 65536)
        FFieldStack.back().Instr += n->Content();
    } else if (l == u"rPr" || l == u"delInstrText" || l == u"lastRenderedPageBreak" ||
               l == u"separator" || l == u"continuationSeparator" ||
               l == u"annotationRef" || l == u"commentReference" ||
               l == u"dayShort" || l == u"monthShort" || l == u"yearShort" || l == u"dayLong" ||
               l == u"monthLong" || l == u"yearLong" || l == u"pgNum" || l == u"ruby" || l == u"contentPart") {
      // Notes, pictures and field codes are read by their own converters.
      if (l == u"ruby") {
        if (Node* base = WChild(n, u"rubyBase")) stack.push_back({base, 0});
      }
    } else if (l == u"r") {
      stack.push_back({n, 0});  // a run inside a ruby base
    } else {
      Unknown(n);
    }
  }
  if (!made && !FInFieldCode) {
    // A run of a drawing or shape alone leaves an empty text run with its properties.
    TQMVCharRun* run = runs.Add();
    ApplyRPr(AR, *run);
  }
}

// ---- properties ----

void TQMVReadDOCX::DoCHPX(Node* ARPr, TQMVCHPX& ACHPX) {
  ACHPX.Clear();
  for (int i = 0; i < ARPr->Count(); ++i) {
    Node* n = ARPr->Items(i);
    const UString l = WLocal(n);
    if (l.empty()) continue;
    if (l == u"rFonts") {
      UString name = WAttr(n, u"hAnsi");
      if (name.empty()) name = WAttr(n, u"ascii");
      if (name.empty() && WAttr(n, u"cs").empty()) {
        auto theme = [&](const UString& t) -> UString {
          if (t == u"majorAscii" || t == u"majorHAnsi") return FMajorFont;
          if (t == u"minorAscii" || t == u"minorHAnsi") return FMinorFont;
          return UString();
        };
        name = theme(WAttr(n, u"hAnsiTheme"));
        if (name.empty()) name = theme(WAttr(n, u"asciiTheme"));
      }
      if (name.empty()) name = WAttr(n, u"cs");
      if (!name.empty()) ACHPX.SetFontName(name);
      if (!WAttr(n, u"ascii").empty()) ACHPX.SetAscii(WAttr(n, u"ascii"));
      if (!WAttr(n, u"hAnsi").empty()) ACHPX.SethAnsi(WAttr(n, u"hAnsi"));
      if (!WAttr(n, u"eastAsia").empty()) ACHPX.SetEastAsia(WAttr(n, u"eastAsia"));
    } else if (l == u"sz") {
      const int v = WInt(n, u"val", 0);
      if (v > 0 && v <= 3276) ACHPX.SetSize(v / 2.0);
    } else if (l == u"b") {
      ACHPX.SetBold(WOn(n));
    } else if (l == u"i") {
      ACHPX.SetItalic(WOn(n));
    } else if (l == u"strike" || l == u"dstrike") {
      ACHPX.SetStrikeThrough(WOn(n));
    } else if (l == u"u") {
      const int u = IndexOf(WAttr(n, u"val"), {u"none", u"single", u"words", u"double", u"thick", u"dotted",
                                               u"dottedHeavy", u"dash", u"dashedHeavy", u"dashLong",
                                               u"dashLongHeavy", u"dotDash", u"dashDotHeavy", u"dotDotDash",
                                               u"dashDotDotHeavy", u"wave", u"wavyHeavy", u"wavyDouble"});
      ACHPX.SetUnderline(static_cast<TQMVChpUnderline>(u < 0 ? qmcuSingle : u));
      if (HasWAttr(n, u"color")) ACHPX.SetUnderlineColor(GetColor(n, u"color"));
    } else if (l == u"vanish") {
      ACHPX.SetHidden(WOn(n));
    } else if (l == u"shadow") {
      ACHPX.SetShadow(WOn(n));
    } else if (l == u"outline") {
      ACHPX.SetOutline(WOn(n));
    } else if (l == u"emboss") {
      ACHPX.SetEmboss(WOn(n));
    } else if (l == u"imprint") {
      ACHPX.SetEngrave(WOn(n));
    } else if (l == u"smallCaps") {
      ACHPX.SetSmallCaps(WOn(n));
    } else if (l == u"caps") {
      ACHPX.SetAllCaps(WOn(n));
    } else if (l == u"color") {
      // "auto" is the automatic colour, not a value.
      ACHPX.SetColor(GetColor(n, u"val"));
    } else if (l == u"shd") {
      const uint32_t fill = GetColor(n, u"fill");
      if (fill != 0xFF000000) ACHPX.SetFillColor(fill);
    } else if (l == u"highlight") {
      const int h = IndexOf(WAttr(n, u"val"), {u"black", u"blue", u"cyan", u"green", u"magenta", u"red", u"yellow",
                                               u"white", u"darkBlue", u"darkCyan", u"darkGreen", u"darkMagenta",
                                               u"darkRed", u"darkYellow", u"darkGray", u"lightGray", u"none"});
      if (h >= 0) ACHPX.SetHighlightColor(static_cast<TQMVHighlighColor>(h));
    } else if (l == u"bdr") {
      DoBorder(n, *ACHPX.AddBorder());
    } else if (l == u"vertAlign") {
      const UString v = WAttr(n, u"val");
      if (v == u"superscript") ACHPX.SetSubSuperscript(qmcssSuperscript);
      else if (v == u"subscript") ACHPX.SetSubSuperscript(qmcssSubscript);
    } else if (l == u"rtl") {
      ACHPX.SetRTL(WOn(n));
    } else if (l == u"rStyle") {
      TQMVStyle* st = FDoc->Styles()->Find(WAttr(n, u"val"));
      if (st && st->Type_() == astCharRun) ACHPX.SetStyle(static_cast<TQMVCharStyle*>(st));
    }
  }
}

void TQMVReadDOCX::DoPAPX(Node* APPr, TQMVPAPX& APAPX) {
  for (int i = 0; i < APPr->Count(); ++i) {
    Node* n = APPr->Items(i);
    const UString l = WLocal(n);
    if (l.empty()) continue;
    if (l == u"ind") {
      // Only the attributes the file gives: the rest reads through the style chain.
      auto ind = [&](UStringView a, UStringView alt, void (TQMVPAPX::*set)(double)) {
        if (HasWAttr(n, a)) (APAPX.*set)(WInt(n, a, 0) / 20.0);
        else if (HasWAttr(n, alt)) (APAPX.*set)(WInt(n, alt, 0) / 20.0);
      };
      ind(u"left", u"start", &TQMVPAPX::SetIndentLeft);
      ind(u"right", u"end", &TQMVPAPX::SetIndentRight);
      ind(u"firstLine", u"firstLine", &TQMVPAPX::SetIndentFirstLine);
      ind(u"hanging", u"hanging", &TQMVPAPX::SetIndentHanging);
    } else if (l == u"shd") {
      const UString val = WAttr(n, u"val");
      const uint32_t fill = GetColor(n, u"fill");
      if (fill != 0xFF000000 && (val == u"clear" || val.empty())) {
        APAPX.SetColor(fill);
      } else if (val != u"clear" && !val.empty() && val != u"nil") {
        TQMVPAPXShade* s = APAPX.AddShade();
        const int pat = IndexOf(val, {u"nil", u"clear", u"solid", u"horzStripe", u"vertStripe", u"reverseDiagStripe",
                                      u"diagStripe", u"horzCross", u"diagCross", u"thinHorzStripe",
                                      u"thinVertStripe", u"thinReverseDiagStripe", u"thinDiagStripe",
                                      u"thinHorzCross", u"thinDiagCross", u"pct5", u"pct10", u"pct12", u"pct15",
                                      u"pct20", u"pct25", u"pct30", u"pct35", u"pct37", u"pct40", u"pct45",
                                      u"pct50", u"pct55", u"pct60", u"pct62", u"pct65", u"pct70", u"pct75",
                                      u"pct80", u"pct85", u"pct87", u"pct90", u"pct95"});
        s->Pattern = pat < 0 ? 0 : pat;
        s->Color.Color = GetColor(n, u"color");
        s->Fill.Color = fill;
      }
    } else if (l == u"pBdr") {
      auto side = [&](UStringView a, UStringView alt, TQMVDocPropBorder* (TQMVPAPX::*add)()) {
        Node* b = WChild(n, a);
        if (!b) b = WChild(n, alt);
        if (b) DoBorder(b, *(APAPX.*add)());
      };
      side(u"left", u"start", &TQMVPAPX::AddBorderLeft);
      side(u"top", u"top", &TQMVPAPX::AddBorderTop);
      side(u"right", u"end", &TQMVPAPX::AddBorderRight);
      side(u"bottom", u"bottom", &TQMVPAPX::AddBorderBottom);
    } else if (l == u"spacing") {
      // Twips up to the schema's 31680 (1584 pt); larger values are not spacing.
      if (HasWAttr(n, u"before")) {
        const int v = WInt(n, u"before", 0);
        if (v >= 0 && v <= 31680) APAPX.SetSpaceBefore(v / 20.0);
      }
      if (HasWAttr(n, u"after")) {
        const int v = WInt(n, u"after", 0);
        if (v >= 0 && v <= 31680) APAPX.SetSpaceAfter(v / 20.0);
      }
      if (HasWAttr(n, u"line")) {
        const int v = WInt(n, u"line", 0);
        const UString rule = WAttr(n, u"lineRule");
        if (rule == u"exact" || rule == u"atLeast") {
          // Exact and at-least spacing are lengths in twips.
          if (v > 0 && v <= 31680) {
            APAPX.SetLineSpacing(v / 20.0);
            APAPX.SetLineSpacingType(rule == u"exact" ? aplstExactly : aplstAtLeast);
          }
        } else if (v > 0 && v <= 31680) {
          APAPX.SetLineSpacing(v / 240.0);
          APAPX.SetLineSpacingType(aplstMultiple);
        }
      }
    } else if (l == u"contextualSpacing") {
      if (WOn(n)) APAPX.SetContextualSpacing(true);
    } else if (l == u"jc") {
      const UString v = WAttr(n, u"val");
      if (v == u"left" || v == u"start") APAPX.SetAlignment(qmptaLeft);
      else if (v == u"center") APAPX.SetAlignment(qmptaCenter);
      else if (v == u"right" || v == u"end") APAPX.SetAlignment(qmptaRight);
      else if (v == u"both" || v == u"distribute") APAPX.SetAlignment(qmptaJustify);
    } else if (l == u"outlineLvl") {
      const int v = WInt(n, u"val", -1);
      if (v >= 0 && v <= 9) APAPX.SetOutlineLevel(v);
    } else if (l == u"keepNext") {
      if (WOn(n)) APAPX.SetKeepNext(true);
    } else if (l == u"bidi") {
      APAPX.RTL = WOn(n);
    } else if (l == u"tabs") {
      TQMVTabStops* tabs = APAPX.AddTabStops(FDoc->DOP());
      for (int t = 0; t < n->Count(); ++t) {
        Node* tab = n->Items(t);
        if (!IsW(tab, u"tab")) continue;
        const UString val = WAttr(tab, u"val");
        if (val == u"clear") continue;
        TQMVTabStopAlignment a = atsaLeft;
        if (val == u"center") a = atsaCenter;
        else if (val == u"right" || val == u"end") a = atsaRight;
        else if (val == u"decimal") a = atsaDecimal;
        else if (val == u"num") a = atsaNum;
        const int ld = IndexOf(WAttr(tab, u"leader"), {u"none", u"dot", u"hyphen", u"underscore", u"heavy",
                                                       u"middleDot"});
        tabs->Add(WInt(tab, u"pos", 0) / 20.0, a, static_cast<TQMVTabStopLeader>(ld < 0 ? 0 : ld));
      }
    } else if (l == u"rPr") {
      DoCHPX(n, *APAPX.AddCHPX(&FDoc->MasterCHP()));
      if (Node* change = WChild(n, u"rPrChange")) APAPX.GetCHPX()->AddRevision(CharFormatChange(change));
      // An inserted or deleted paragraph mark: the paragraph was split or joined while tracking.
      const bool ins = WChild(n, u"ins");
      if (Node* mark = ins ? WChild(n, u"ins") : WChild(n, u"del")) {
        TDateTime date = 0;
        XmlTryStrToDateTime(WAttr(mark, u"date"), date);
        APAPX.GetCHPX()->AddRevision(
            FDoc->Revision().FileAdd(WInt(mark, u"id", 0), date, WAttr(mark, u"author"), ins ? artInsert : artDelete));
      }
      if (APAPX.GetCHPX()->Count() == 0 && !APAPX.GetCHPX()->GetRevision()) APAPX.RemoveCHPX();
    } else if (l == u"pStyle") {
      TQMVStyle* st = FDoc->Styles()->Find(WAttr(n, u"val"));
      if (st && st->Type_() == astPara) APAPX.SetStyle(st);
    } else if (l == u"numPr") {
      if (Node* id = WChild(n, u"numId"))
        APAPX.SetNumbering(FindNumbering(WInt(id, u"val", -1), WInt(WChild(n, u"ilvl"), u"val", 0)));
    }
  }
}

}  // namespace qmv
