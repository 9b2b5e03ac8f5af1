#include "formats/docx/QMVWriteDOCX.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVDocxXml.h"
#include "foundation/props/QMVBorderStyles.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTabStops.h"
#include "foundation/props/QMVTableProps.h"
#include "xml/BndXmlConvert.h"
#include "bindings/wordml/WmlStyles.h"

namespace qmv {

namespace {

const char* const kNS =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";
const char* const kFieldEnd = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Text for element content or attribute values: escaped, and without the
// control characters XML 1.0 cannot hold.
std::string Esc(const UString& AText) {
  UString clean;
  clean.reserve(AText.size());
  for (char16_t c : AText)
    if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') clean += (c == 0xFFFE || c == 0xFFFF) ? u' ' : c;
  const std::string u = ToUtf8(clean);
  std::string out;
  out.reserve(u.size());
  for (char c : u) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Points to twips (or another factor), halves to even.
std::string Tw(double APoints, double AFactor = 20) {
  return std::to_string(static_cast<long long>(std::nearbyint(APoints * AFactor)));
}

}  // namespace

std::string DocxEsc(const UString& AText) { return Esc(AText); }

TQMVWriteDOCX::TQMVWriteDOCX(TQMVLogDocEditor* ADoc)
    : FManager(std::make_unique<TDocxManager>(ADoc->DOP(), ADoc->Numberings(), ADoc->Hyperlinks(), ADoc->Pictures())),
      FDoc(ADoc) {}

TQMVWriteDOCX::~TQMVWriteDOCX() = default;

std::string TQMVWriteDOCX::HyperlinkStart(const TQMVHyperlink& ALink) {
  if (ALink.Type_() == ahtBookmark) return "<w:hyperlink w:anchor=\"" + Esc(ALink.Address()) + "\" w:history=\"1\">";
  UString id = ALink.Id();
  if (FCurrPart) {
    // A header, footer or notes part points through relationships of its own.
    auto [it, made] = FPartLinks.try_emplace({FCurrPart, &ALink});
    if (made) it->second = FManager->OPC().ItemCreateExternal(FCurrPart, OPCRelType(u"hyperlink"), ALink.Address())->GetId();
    id = it->second;
  }
  return "<w:hyperlink r:id=\"" + Esc(id) + "\" w:history=\"1\">";
}

void TQMVWriteDOCX::Para(std::string& AOut, const TQMVLogPara& APara) {
  AOut += "<w:p>";
  PPr(AOut, APara.PAPX(), APara.SEP(), APara.PAPX() ? APara.PAPX()->GetCHPX() : nullptr, APara.Frame(), true);
  bool allEmpty = true;
  for (int i = 0; i < APara.Count() && allEmpty; ++i)
    allEmpty = APara.GetItems(i)->Type_() == acrtText && APara.GetItems(i)->Text().empty();
  // Floating objects stand in runs of their own at the paragraph's start.
  if (const TQMVGraphicObjList* floating = APara.Graphics())
    for (int i = 0; i < floating->Count(); ++i) {
      const std::string x = GraphicXml(*floating->Items(i), false, APara);
      if (!x.empty()) AOut += "<w:r>" + x + "</w:r>";
    }
  const TQMVHyperlink* openLink = nullptr;
  const TQMVSimpleField* openField = nullptr;
  for (int i = 0; i < APara.Count(); ++i) {
    const TQMVCharRun* run = APara.GetItems(i);
    if (run->Type_() == acrtLinked) {
      // A bookmark's start and end markers; a point bookmark is both.
      auto& l = const_cast<TQMVCharRunLinked&>(static_cast<const TQMVCharRunLinked&>(*run));
      // A simple field holds its result alone: markers stand after it.
      if (openField) {
        AOut += kFieldEnd;
        openField = nullptr;
      }
      if (RangeMarkup(AOut, l)) continue;
      const TQMVBookmark* b = l.LinkedType() == acrltBookmark ? l.GetFirst()->AsBookmark() : nullptr;
      if (!b) continue;
      const auto [it, made] = FBookmarkIds.try_emplace(b, static_cast<int>(FBookmarkIds.size()));
      (void)made;
      const std::string id = std::to_string(it->second);
      if (!l.LinkedPrev()) AOut += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + Esc(b->Name()) + "\"/>";
      if (!l.LinkedNext()) AOut += "<w:bookmarkEnd w:id=\"" + id + "\"/>";
      continue;
    }
    std::string r = "<w:r>";
    RPr(r, run->CHPX());
    const TQMVRevisionData* rev = run->Revision();
    const bool deleted = rev && (rev->GetRevType() == artDelete || rev->GetRevType() == artMoveFrom);
    switch (run->Type_()) {
      case acrtText:
      case acrtHyperlink:
      case acrtSimpleField: {
        // The stored letters: capitals and small capitals are properties of the run.
        const UString t = run->Type_() == acrtSimpleField ? run->Text() : run->RawText();
        // An empty run matters only as the last one with properties (an empty paragraph's size).
        // Empty runs carry nothing, but a paragraph of empty runs keeps its
        // last one, so that a header of it stays a header.
        if (t.empty() && run->Type_() != acrtSimpleField &&
            (i + 1 < APara.Count() || (!allEmpty && (!run->CHPX() || run->CHPX()->Count() == 0))))
          continue;  // a field with an empty result is still a field
        // Line feeds inside a run are breaks.
        size_t from = 0;
        while (from <= t.size()) {
          size_t lf = t.find(u'\n', from);
          const UString part = t.substr(from, lf == UString::npos ? UString::npos : lf - from);
          if (!part.empty()) {
            const bool keep = part.front() == u' ' || part.back() == u' ' || part.front() == u'\t';
            r += std::string(deleted ? "<w:delText" : "<w:t") + (keep ? " xml:space=\"preserve\">" : ">") + Esc(part) +
                 (deleted ? "</w:delText>" : "</w:t>");
          }
          if (lf == UString::npos) break;
          r += "<w:br/>";
          from = lf + 1;
        }
        break;
      }
      case acrtTab: r += "<w:tab/>"; break;
      case acrtFootnote:
      case acrtFootnoteRef: {
        const auto* note = static_cast<const TQMVCharRunFootnote*>(run);
        const auto* item = dynamic_cast<const TQMVFootnoteItem*>(note->Footnote());
        if (!item) continue;  // a mark without its note
        const char* what = note->GetIsEndnote() ? "endnote" : "footnote";
        if (note->IsRef()) r += std::string("<w:") + what + "Reference w:id=\"" + std::to_string(item->Index() + 1) + "\"/>";
        else r += std::string("<w:") + what + "Ref/>";
        break;
      }
      case acrtBreak: {
        const auto* b = static_cast<const TQMVCharRunBreak*>(run);
        r += b->BreakType() == acrbtPageBreak ? "<w:br w:type=\"page\"/>"
             : b->BreakType() == acrbtColumn  ? "<w:br w:type=\"column\"/>"
                                              : "<w:br/>";
        break;
      }
      case acrtGraphic: {
        const TQMVGraphicObj* g = static_cast<const TQMVCharRunGraphic*>(run)->Graphic();
        const std::string x = g ? GraphicXml(*g, true, APara) : std::string();
        if (x.empty()) continue;
        r += x;
        break;
      }
      default: continue;  // notes and markup are written by their own parts
    }
    r += "</w:r>";
    const TQMVHyperlink* link =
        run->Type_() == acrtHyperlink ? static_cast<const TQMVCharRunHyperlink*>(run)->Hyperlink() : nullptr;
    // A simple field's runs stand between the begin, separator and end
    // characters of one field, inside the hyperlink they are part of. Written
    // so rather than as w:fldSimple, which some readers (pandoc) drop.
    const TQMVSimpleField* field =
        run->Type_() == acrtSimpleField ? static_cast<const TQMVCharRunSimpleField*>(run)->SimpField() : nullptr;
    if (openField && (field != openField || link != openLink)) {
      AOut += kFieldEnd;
      openField = nullptr;
    }
    if (link != openLink) {
      if (openLink) AOut += "</w:hyperlink>";
      openLink = link;
      if (link) AOut += HyperlinkStart(*link);
    }
    if (field && field != openField) {
      AOut += std::string("<w:r><w:fldChar w:fldCharType=\"begin\"") + (field->Locked() ? " w:fldLock=\"true\"" : "") +
              "/></w:r><w:r><w:instrText xml:space=\"preserve\"> " + Esc(field->InstrText()) +
              " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
      openField = field;
    }
    if (rev && (rev->GetRevType() == artInsert || rev->GetRevType() == artMoveTo || deleted)) {
      static const char* const kTag[] = {"", "w:ins", "w:del", "w:moveFrom", "w:moveTo"};
      const char* tag = kTag[rev->GetRevType()];
      AOut += std::string("<") + tag + " w:id=\"" + std::to_string(FRevisionId++) + "\" w:author=\"" +
              Esc(rev->GetAuthor()) + "\"" +
              (rev->GetDate() > 0 ? " w:date=\"" + ToUtf8(XmlDateTimeToStr(rev->GetDate())) + "\"" : std::string()) +
              ">" + r + "</" + tag + ">";
    } else {
      AOut += r;
    }
  }
  if (openField) AOut += kFieldEnd;
  if (openLink) AOut += "</w:hyperlink>";
  AOut += FParaTail;
  FParaTail.clear();
  AOut += "</w:p>";
}

void TQMVWriteDOCX::Table(std::string& AOut, const TQMVTable& T, int ALevel) {
  AOut += "<w:tbl>";
  TblPr(AOut, T.TAPX());
  AOut += "<w:tblGrid>";
  // The grid: the widest row's cells, spans counted.
  int cols = 1;
  const TQMVTableRow* widest = nullptr;
  for (int r = 0; r < T.Count(); ++r) {
    int n = 0;
    for (int c = 0; c < T.GetRows(r)->Count(); ++c) n += std::max(1, T.GetRows(r)->Cells(c)->GridSpan());
    if (n > cols || !widest) {
      cols = std::max(cols, n);
      widest = T.GetRows(r);
    }
  }
  for (int c = 0, done = 0; done < cols; ++c) {
    const TQMVTableCell* cell = widest && c < widest->Count() ? widest->Cells(c) : nullptr;
    const int span = cell ? std::max(1, cell->GridSpan()) : 1;
    const double w = cell ? cell->CalculatedWidth() / span : 72;
    for (int k = 0; k < span && done < cols; ++k, ++done) AOut += "<w:gridCol w:w=\"" + Tw(w > 0 ? w : 72) + "\"/>";
  }
  AOut += "</w:tblGrid>";
  for (int r = 0; r < T.Count(); ++r) {
    const TQMVTableRow* row = T.GetRows(r);
    AOut += "<w:tr>";
    RowPr(AOut, *row);
    std::vector<std::string> permIds;
    for (int c = 0; c < row->Count(); ++c) {
      const TQMVTableCell* cell = row->Cells(c);
      AOut += "<w:tc>";
      TcPr(AOut, *cell);
      // An editable row: each cell that may be edited gets a range over its
      // column, started in the first cell and ended in the last.
      if (row->Permission() && c == 0) {
        permIds.clear();
        std::string starts;
        for (int k = 0; k < row->Count(); ++k) {
          if (row->Cells(k)->ReadOnly()) continue;
          permIds.push_back(NextCellPermissionId());
          const std::string col = std::to_string(k);
          starts += "<w:permStart w:id=\"" + permIds.back() + "\" w:colFirst=\"" + col + "\" w:colLast=\"" + col + "\"/>";
        }
        if (cell->Paras().Count() > 0 && cell->Paras().IsPara(0)) FParaTail = starts;
        else permIds.clear();  // no paragraph to hold the starts: no ranges either
      }
      if (row->Permission() && c == row->Count() - 1 && cell->Paras().Count() > 0 && cell->Paras().IsPara(0))
        for (const std::string& id : permIds) FParaTail += "<w:permEnd w:id=\"" + id + "\"/>";
      Paras(AOut, cell->Paras(), ALevel + 1);
      FParaTail.clear();
      // A cell ends with a paragraph.
      if (cell->Paras().Count() == 0 || !cell->Paras().IsPara(cell->Paras().Count() - 1)) AOut += "<w:p/>";
      AOut += "</w:tc>";
    }
    if (row->Count() == 0) AOut += "<w:tc><w:p/></w:tc>";
    AOut += "</w:tr>";
  }
  AOut += "</w:tbl>";
}

void TQMVWriteDOCX::Paras(std::string& AOut, const TQMVLogParas& AParas, int ALevel) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) Para(AOut, *AParas.GetParas(i));
    else if (ALevel < QMVMaxTableLevel) Table(AOut, *static_cast<const TQMVTable*>(AParas.GetItems(i)), ALevel);
  }
}

void TQMVWriteDOCX::DoStyle(wml::TCT_Styles& AStyles, const TQMVStyle& y) {
  if (!AStyles.FStyleBndList) AStyles.Create_StyleBndList();
  wml::TCT_Style& w = *AStyles.FStyleBndList->Add();
  w.FType = y.Type_() == astCharRun    ? wml::ststCharacter
            : y.Type_() == astTable     ? wml::ststTable
            : y.Type_() == astNumbering ? wml::ststNumbering
                                        : wml::ststParagraph;
  if (y.GetDefault()) w.FDefault = wml::stoo1;
  w.FStyleId = y.GetId();
  w.Create_Name()->FVal = y.GetName().empty() ? y.GetId() : y.GetName();
  if (y.GetBasedOn()) w.Create_BasedOn()->FVal = y.GetBasedOn()->GetId();
  if (y.Type_() == astPara) {
    const auto& ps = static_cast<const TQMVParaStyle&>(y);
    if (ps.GetNext()) w.Create_Next()->FVal = ps.GetNext()->GetId();
    if (ps.GetLink()) w.Create_Link()->FVal = ps.GetLink()->GetId();
  }
  if (y.GetHidden()) w.Create_Hidden()->FVal = wml::stooOn;
  if (y.GetPriority() > 0) w.Create_UiPriority()->FVal = y.GetPriority();
  if (y.Type_() != astCharRun && y.GetPAPX()) DoPPrGeneral(*w.Create_PPr(), *y.GetPAPX());
  if (y.GetCHPX() && y.GetCHPX()->Count() > 0) DoRPr(*w.Create_RPr(), *y.GetCHPX());
  if (y.Type_() == astTable) {
    const auto& ts = static_cast<const TQMVTableStyle&>(y);
    if (ts.GetTAPX()) DoTAPX(*w.Create_TblPr()->FEG_TblPrBase, *ts.GetTAPX(), true);
    DoTblStylePr(w, ts);
  }
}

void TQMVWriteDOCX::DoStyles() {
  wml::TDocxStyles part;
  wml::TCT_Styles& root = *part.FRoot->Create_Styles();
  wml::TCT_DocDefaults& defs = *root.Create_DocDefaults();
  const TQMVCHP& chp = FDoc->MasterCHP();
  wml::TEG_RPrBase& r = *defs.Create_RPrDefault()->Create_RPr()->FEG_RPrBase;
  wml::TCT_Fonts& f = *r.Create_RFonts();
  f.FAscii = f.FHAnsi = f.FCs = chp.FontName;
  r.Create_Sz()->FVal = static_cast<int32_t>(std::nearbyint(chp.Size * 2));
  const TQMVPAP& pap = FDoc->MasterPAP();
  wml::TCT_Spacing& sp = *defs.Create_PPrDefault()->Create_PPr()->FEG_PPrBase->Create_Spacing();
  sp.FBefore = static_cast<int32_t>(std::nearbyint(pap.SpaceBefore * 20));
  sp.FAfter = static_cast<int32_t>(std::nearbyint(pap.SpaceAfter * 20));
  if (pap.LineSpacingType == aplstExactly || pap.LineSpacingType == aplstAtLeast) {
    sp.FLine = static_cast<int32_t>(std::nearbyint(pap.LineSpacing * 20));
    sp.FLineRule = pap.LineSpacingType == aplstExactly ? wml::stlsrExact : wml::stlsrAtLeast;
  } else if (pap.LineSpacingType == aplstMultiple) {
    sp.FLine = static_cast<int32_t>(std::nearbyint(pap.LineSpacing * 240));
    sp.FLineRule = wml::stlsrAuto;
  }
  TQMVStyles& st = *FDoc->Styles();
  for (int i = 0; i < st.Count(); ++i) DoStyle(root, *st.GetStyle(i));
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* item = opc.CreateStyles();
  TMemoryStream s;
  part.SaveToStream(s);
  opc.ItemWrite(item, s);
  opc.ItemClose(item);
}

void TQMVWriteDOCX::DoNumbering() {
  TQMVNumberings& nums = *FDoc->Numberings();
  if (nums.Count() == 0) return;
  // The model's extended formats are the schema's, in its order.
  static_assert(static_cast<int>(wml::stnfThaiCounting) == 59);
  static const wml::TST_NumberFormat kStyle[] = {wml::stnfNone,        wml::stnfBullet,      wml::stnfDecimal,
                                                 wml::stnfDecimal,     wml::stnfLowerRoman,  wml::stnfUpperRoman,
                                                 wml::stnfLowerLetter, wml::stnfLowerLetter, wml::stnfUpperLetter};
  wml::TDocxNumbering part;
  wml::TCT_Numbering& root = *part.FRoot->Create_Numbering();
  auto& abstracts = *root.Create_AbstractNumBndList();
  auto& instances = *root.Create_NumBndList();
  for (int i = 0; i < nums.Count(); ++i) {
    const TQMVNumberingsList* list = nums.GetItems(i);
    wml::TCT_AbstractNum& a = *abstracts.Add();
    a.FAbstractNumId = list->GetId();
    auto& levels = *a.Create_LvlBndList();
    for (int l = 0; l < list->Count(); ++l) {
      const TQMVNumbering* n = list->GetItems(l);
      wml::TCT_Lvl& lvl = *levels.Add();
      lvl.FIlvl = l;
      lvl.Create_Start()->FVal = n->GetStartVal();
      // A format beyond the simple ones (decimalZero, chineseCounting, ...) is
      // kept as the extended format of a decimal level, as the readers store it.
      const int ex = n->GetStyleEx();
      if (n->GetStyle() == anstDecimal && ex != anstxNone && ex < kDocxNumFmtCount)
        lvl.Create_NumFmt()->FVal = static_cast<wml::TST_NumberFormat>(ex);
      else
        lvl.Create_NumFmt()->FVal = n->GetStyle() < std::size(kStyle) ? kStyle[n->GetStyle()] : wml::stnfDecimal;
      lvl.Create_Suff()->FVal = n->GetSuffix() == 1 ? wml::stlsSpace : n->GetSuffix() == 2 ? wml::stlsNothing : wml::stlsTab;
      lvl.Create_LvlText()->FVal = n->GetText();
      lvl.Create_LvlJc()->FVal = n->GetAlign() == qmptaCenter ? wml::stjCenter
                                 : n->GetAlign() == qmptaRight ? wml::stjRight
                                                               : wml::stjLeft;
      if (n->GetPAPX()) DoPPrGeneral(*lvl.Create_PPr(), *n->GetPAPX());
      if (n->GetCHPX() && n->GetCHPX()->Count() > 0) DoRPr(*lvl.Create_RPr(), *n->GetCHPX());
    }
  }
  for (int i = 0; i < nums.Count(); ++i) {
    wml::TCT_Num& num = *instances.Add();
    num.FNumId = nums.GetItems(i)->GetId() + 1;
    num.Create_AbstractNumId()->FVal = nums.GetItems(i)->GetId();
  }
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* item = opc.CreateNumbering();
  TMemoryStream s;
  part.SaveToStream(s);
  opc.ItemWrite(item, s);
  opc.ItemClose(item);
}

void TQMVWriteDOCX::HeadersFooters() {
  TOPC_DOCX& opc = FManager->OPC();
  int number = 0;
  auto part = [&](bool header, const char* kind, TQMVLogDocEditor* ed) {
    if (!ed) return;
    ++number;
    TOPCItem* item = header ? opc.CreateHeader(number) : opc.CreateFooter(number);
    std::string x = std::string(kDecl) + (header ? "<w:hdr" : "<w:ftr") + kNS + ">";
    FCurrPart = item;
    Paras(x, ed->Paras(), 0);
    FCurrPart = nullptr;
    if (ed->Paras().Count() == 0 || !ed->Paras().IsPara(ed->Paras().Count() - 1)) x += "<w:p/>";
    x += header ? "</w:hdr>" : "</w:ftr>";
    TMemoryStream s(x);
    opc.ItemWrite(item, s);
    opc.ItemClose(item);
    ed->Set_RId(item->GetId());
    FHF.push_back({header, kind, item->GetId()});
  };
  for (bool header : {true, false}) {
    TQMVHeadersFooters* hf = header ? FDoc->Headers() : FDoc->Footers();
    if (!hf) continue;
    part(header, "default", hf->Default_());
    part(header, "first", hf->First());
    part(header, "even", hf->Even());
  }
}

namespace {
// The index in the notes list of the item that holds APara (itself or a table it lies in).
int RootItemIndex(const TQMVLogParas& AList, const TQMVLogPara* APara) {
  const TQMVLogParaItem* item = APara;
  while (item && item->Paras() && item->Paras() != &AList) {
    const TQMVTableCell* c = item->Paras()->Cell();
    item = c ? c->Table() : nullptr;
  }
  return item && item->Paras() == &AList ? item->Index() : -1;
}
}  // namespace

void TQMVWriteDOCX::Notes(bool AEndnotes) {
  const TQMVLogDocEditor* area = AEndnotes ? FDoc->Endnotes() : FDoc->Footnotes();
  const TQMVFootnotesList* list = AEndnotes ? FDoc->EndnotesList() : FDoc->FootnotesList();
  if (!area || !list || list->Count() == 0 || area->Paras().Count() == 0) return;
  const std::string tag = AEndnotes ? "w:endnote" : "w:footnote";
  std::string x = std::string(kDecl) + "<" + tag + "s" + kNS + ">";
  const char* const kSep[] = {"separator", "continuationSeparator"};
  for (int i = 0; i < 2; ++i)
    x += "<" + tag + " w:type=\"" + kSep[i] + "\" w:id=\"" + std::to_string(i - 1) +
         "\"><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:r><w:" + kSep[i] +
         "/></w:r></w:p></" + tag + ">";
  const TQMVLogParas& paras = area->Paras();
  TOPC_DOCX& opc = FManager->OPC();
  TOPCItem* part = AEndnotes ? opc.CreateEndnotes() : opc.CreateFootnotes();
  FCurrPart = part;
  for (int i = 0; i < list->Count(); ++i) {
    const TQMVFootnoteItem* item = list->Items(i);
    x += "<" + tag + " w:id=\"" + std::to_string(i + 1) + "\">";
    const int from = item->StartPara() ? RootItemIndex(paras, item->StartPara()) : -1;
    const int to = item->EndPara() ? RootItemIndex(paras, item->EndPara()) : -1;
    bool endsInPara = false;
    for (int k = std::max(from, 0); from >= 0 && k <= to; ++k) {
      if (paras.IsPara(k)) Para(x, *paras.GetParas(k));
      else Table(x, *static_cast<const TQMVTable*>(paras.GetItems(k)), 0);
      endsInPara = paras.IsPara(k);
    }
    if (!endsInPara) x += "<w:p/>";  // a note ends with a paragraph
    x += "</" + tag + ">";
  }
  x += "</" + tag + "s>";
  FCurrPart = nullptr;
  TMemoryStream s(x);
  opc.ItemWrite(part, s);
  opc.ItemClose(part);
}

void TQMVWriteDOCX::SaveToStream(TStream& AStream) {
  FManager->SetDocumentProperties(FDoc->DocumentProps());
  FManager->SetTrackRevisions(FDoc->Revision().TrackChanges());
  FManager->SetEvenHeaders(!FDoc->DOP()->GetDefaultHdrsFtrs() &&
                           ((FDoc->Headers() && FDoc->Headers()->Even()) || (FDoc->Footers() && FDoc->Footers()->Even())));
  FManager->BeginSaveToStream(AStream);
  DoStyles();
  HeadersFooters();
  Notes(false);
  Notes(true);
  std::string body = std::string(kDecl) + "<w:document" + kNS + "><w:body>";
  Paras(body, FDoc->Paras(), 0);
  SectPr(body, *FDoc->SEP());
  body += "</w:body></w:document>";
  {
    TMemoryStream s(body);
    FManager->WriteMainDocument(s);
  }
  DoNumbering();
  Comments();
  FManager->CommitSaveToStream();
}

}  // namespace qmv
