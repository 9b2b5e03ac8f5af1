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

std::string Hex(uint32_t AColor) {
  if (AColor == 0xFF000000u) return "auto";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", AColor & 0xFFFFFFu);
  return buf;
}

std::string Val(const char* AName, const std::string& AValue) {
  return std::string("<w:") + AName + " w:val=\"" + AValue + "\"/>";
}

// A conditional-format mask as the twelve binary digits of the file, most significant first.
std::string Bits12(uint16_t AMask) {
  std::string s;
  for (int bit = 11; bit >= 0; --bit) s += (AMask >> bit) & 1 ? '1' : '0';
  return s;
}

std::string Lower1(const char16_t* AName) {
  std::string s = ToUtf8(AName);
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

const char* const kUnderline[] = {"none",        "single",     "words",         "double",     "thick",
                                  "dotted",      "dottedHeavy", "dash",         "dashedHeavy", "dashLong",
                                  "dashLongHeavy", "dotDash",  "dashDotHeavy",  "dotDotDash", "dashDotDotHeavy",
                                  "wave",        "wavyHeavy",  "wavyDouble"};
const char* const kHighlight[] = {"black",     "blue",      "cyan",        "green",   "magenta",    "red",
                                  "yellow",    "white",     "darkBlue",    "darkCyan", "darkGreen", "darkMagenta",
                                  "darkRed",   "darkYellow", "darkGray",   "lightGray", "none"};

}  // namespace

std::string DocxEsc(const UString& AText) { return Esc(AText); }

TQMVWriteDOCX::TQMVWriteDOCX(TQMVLogDocEditor* ADoc)
    : FManager(std::make_unique<TDocxManager>(ADoc->DOP(), ADoc->Numberings(), ADoc->Hyperlinks(), ADoc->Pictures())),
      FDoc(ADoc) {}

TQMVWriteDOCX::~TQMVWriteDOCX() = default;

void TQMVWriteDOCX::Border(std::string& AOut, const char* AName, const TQMVDocPropBorder* ABorder) {
  if (!ABorder) return;
  const int style = ABorder->Style < TST_BorderCount ? ABorder->Style : stbSingle;
  AOut += std::string("<w:") + AName + " w:val=\"" + Lower1(TST_BorderStr[style]) + "\"";
  if (ABorder->Style != stbNil) {
    double sz = std::nearbyint(ABorder->Width * 8);
    if (sz < 2) sz = 2;
    if (sz > 96) sz = 96;  // the schema's range of w:sz for lines
    AOut += " w:sz=\"" + Tw(sz, 1) + "\" w:space=\"" + Tw(ABorder->Space, 1) + "\" w:color=\"" +
            Hex(ABorder->Color) + "\"";
  }
  AOut += "/>";
}

void TQMVWriteDOCX::RPr(std::string& AOut, const TQMVCHPX* C) {
  if (!C || C->Count() == 0) return;
  auto has = [&](TQMVChpId id) { return C->Find(id) >= 0; };
  auto onoff = [&](TQMVChpId id, const char* name, bool v) {
    if (has(id)) AOut += v ? std::string("<w:") + name + "/>" : Val(name, "0");
  };
  std::string s;
  AOut.swap(s);
  if (has(qmciStyle) && C->GetStyle()) AOut += Val("rStyle", Esc(C->GetStyle()->GetId()));
  if (has(qmciFontName) || has(qmciEastAsia)) {
    AOut += "<w:rFonts";
    if (has(qmciFontName)) {
      const std::string f = Esc(C->GetAsString(qmciFontName));
      AOut += " w:ascii=\"" + f + "\" w:hAnsi=\"" + f + "\" w:cs=\"" + f + "\"";
    }
    if (has(qmciEastAsia)) AOut += " w:eastAsia=\"" + Esc(C->GetAsString(qmciEastAsia)) + "\"";
    AOut += "/>";
  }
  onoff(qmciBold, "b", C->GetBold());
  onoff(qmciItalic, "i", C->GetItalic());
  onoff(qmciAllCaps, "caps", C->GetAllCaps());
  onoff(qmciSmallCaps, "smallCaps", C->GetSmallCaps());
  onoff(qmciStrikeThrough, "strike", C->GetStrikeThrough());
  onoff(qmciOutline, "outline", C->GetOutline());
  onoff(qmciShadow, "shadow", C->GetShadow());
  onoff(qmciEmboss, "emboss", C->GetEmboss());
  onoff(qmciEngrave, "imprint", C->GetEngrave());
  onoff(qmciHidden, "vanish", C->GetHidden());
  if (has(qmciColor)) AOut += Val("color", Hex(C->GetColor()));
  if (has(qmciSize)) AOut += Val("sz", Tw(C->GetSize(), 2));
  if (has(qmciHighlightColor) && C->GetHighlightColor() < QMVHighlighColorCount)
    AOut += Val("highlight", kHighlight[C->GetHighlightColor()]);
  if (has(qmciUnderline) && C->GetUnderline() < QMVChpUnderlineCount) {
    AOut += std::string("<w:u w:val=\"") + kUnderline[C->GetUnderline()] + "\"";
    if (has(qmciUnderlineColor)) AOut += " w:color=\"" + Hex(C->GetUnderlineColor()) + "\"";
    AOut += "/>";
  }
  if (has(qmciBorder)) Border(AOut, "bdr", C->GetBorder());
  if (has(qmciFillColor) && C->GetFillColor() != 0xFF000000u)
    AOut += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + Hex(C->GetFillColor()) + "\"/>";
  if (has(qmciSubSuperscript) && C->GetSubSuperscript() != qmcssNone)
    AOut += Val("vertAlign", C->GetSubSuperscript() == qmcssSuperscript ? "superscript" : "subscript");
  onoff(qmciRTL, "rtl", C->GetRTL());
  AOut += RunFormatChange(*C);
  s += AOut.empty() ? std::string() : "<w:rPr>" + AOut + "</w:rPr>";
  AOut.swap(s);
}

void TQMVWriteDOCX::SectPr(std::string& AOut, const TQMVSEP& S) {
  AOut += "<w:sectPr>";
  // The document's headers and footers serve every section; a section
  // without references would show none before the last section's.
  for (const HF& h : FHF)
    AOut += std::string(h.Header ? "<w:headerReference" : "<w:footerReference") + " w:type=\"" + h.Kind +
            "\" r:id=\"" + ToUtf8(h.RId) + "\"/>";
  static const char* const kType[] = {nullptr, "continuous", "evenPage", "oddPage", "nextColumn", "nextPage"};
  if (S.GetType_() != astUndefined && S.GetType_() <= astNextPage) AOut += Val("type", kType[S.GetType_()]);
  AOut += "<w:pgSz w:w=\"" + Tw(S.GetPageWidth()) + "\" w:h=\"" + Tw(S.GetPageHeight()) + "\"";
  if (S.GetLandscape()) AOut += " w:orient=\"landscape\"";
  AOut += "/><w:pgMar w:top=\"" + Tw(S.GetMargTop()) + "\" w:right=\"" + Tw(S.GetMargRight()) + "\" w:bottom=\"" +
          Tw(S.GetMargBottom()) + "\" w:left=\"" + Tw(S.GetMargLeft()) + "\" w:header=\"" + Tw(S.GetMargHeader()) +
          "\" w:footer=\"" + Tw(S.GetMargFooter()) + "\" w:gutter=\"" + Tw(S.GetGutter()) + "\"/>";
  if (S.GetCols().Count() > 1)
    AOut += "<w:cols w:num=\"" + std::to_string(S.GetCols().Count()) + "\" w:space=\"" +
            Tw(S.GetCols().AverageColSpace()) + "\"/>";
  if (S.GetTitlePg()) AOut += "<w:titlePg/>";
  if (S.GetBiDi()) AOut += "<w:bidi/>";
  AOut += "</w:sectPr>";
}

void TQMVWriteDOCX::PPr(std::string& AOut, const TQMVPAPX* P, const TQMVSEP* ASEP, const TQMVCHPX* AMark,
                        const TQMVParaFrame* AFrame, bool AIsPara) {
  std::string s;
  auto frame = [&] {
    if (!AFrame) return;
    s += "<w:framePr";
    const TQMVParaFrame& f = *AFrame;
    auto num = [&](const char* name, int32_t v) {
      if (v != TQMVParaFrame::NotGiven) s += std::string(" w:") + name + "=\"" + std::to_string(v) + "\"";
    };
    auto pick = [&](const char* name, int32_t v, std::initializer_list<const char*> names) {
      if (v > 0 && v < static_cast<int32_t>(names.size())) s += std::string(" w:") + name + "=\"" + names.begin()[v] + "\"";
    };
    pick("dropCap", f.DropCap, {"none", "drop", "margin"});
    num("lines", f.Lines);
    num("w", f.W);
    num("h", f.H);
    num("vSpace", f.VSpace);
    num("hSpace", f.HSpace);
    pick("wrap", f.Wrap, {"auto", "notBeside", "around", "tight", "through", "none"});
    pick("hAnchor", f.HAnchor, {"text", "margin", "page"});
    pick("vAnchor", f.VAnchor, {"text", "margin", "page"});
    num("x", f.X);
    pick("xAlign", f.XAlign, {"", "left", "center", "right", "inside", "outside"});
    num("y", f.Y);
    pick("yAlign", f.YAlign, {"", "inline", "top", "center", "bottom", "inside", "outside"});
    pick("hRule", f.HRule, {"auto", "exact", "atLeast"});
    if (f.AnchorLock) s += " w:anchorLock=\"1\"";
    s += "/>";
  };
  if (!P) frame();
  if (P) {
    auto has = [&](TQMVPapId id) { return P->Has(id); };
    if (has(qmpiStyle) && P->GetStyle()) s += Val("pStyle", Esc(P->GetStyle()->GetId()));
    if (has(qmpiKeepNext) && P->GetKeepNext()) s += "<w:keepNext/>";
    if (has(qmpiPageBreakBefore)) s += P->GetPageBreakBefore() ? "<w:pageBreakBefore/>" : Val("pageBreakBefore", "0");
    frame();
    const auto* n = dynamic_cast<const TQMVNumbering*>(P->GetNumbering());
    if (n && AIsPara && FDoc->_FixNumbering()) {
      // The document's switch: paragraphs keep no list reference (the lists are still written).
    } else if (n) {
      s += "<w:numPr>" + Val("ilvl", std::to_string(n->GetLevel())) +
           Val("numId", std::to_string(n->GetNumListId() + 1)) + "</w:numPr>";
    } else if (AIsPara) {
      bool styleList = false;
      for (const TQMVStyle* st = P->GetStyle(); st && !styleList; st = st->GetBasedOn())
        styleList = st->GetPAPX() && st->GetPAPX()->GetNumbering();
      if (styleList) s += "<w:numPr>" + Val("ilvl", "0") + Val("numId", "0") + "</w:numPr>";
    }
    if (P->GetBorderLeft() || P->GetBorderTop() || P->GetBorderRight() || P->GetBorderBottom()) {
      s += "<w:pBdr>";
      Border(s, "top", P->GetBorderTop());
      Border(s, "left", P->GetBorderLeft());
      Border(s, "bottom", P->GetBorderBottom());
      Border(s, "right", P->GetBorderRight());
      s += "</w:pBdr>";
    }
    if (has(qmpiColor) && P->GetColor() != 0xFF000000u)
      s += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + Hex(P->GetColor()) + "\"/>";
    if (const TQMVTabStops* tabs = P->GetTabStops(); tabs && tabs->Count() > 0) {
      static const char* const kAlign[] = {"clear", "left", "center", "right", "decimal", "num"};
      static const char* const kLeader[] = {"none", "dot", "hyphen", "underscore", "heavy", "middleDot"};
      s += "<w:tabs>";
      for (int i = 0; i < tabs->Count(); ++i) {
        const TQMVTabStop& t = *tabs->GetItems(i);
        s += std::string("<w:tab w:val=\"") + kAlign[t.Alignment <= atsaNum ? t.Alignment : 1] + "\"";
        if (t.Leader != atslNone && t.Leader <= atslMiddleDot) s += std::string(" w:leader=\"") + kLeader[t.Leader] + "\"";
        s += " w:pos=\"" + Tw(t.Position) + "\"/>";
      }
      s += "</w:tabs>";
    }
    if (P->RTL) s += "<w:bidi/>";
    if (has(qmpiSpaceBefore) || has(qmpiSpaceAfter) || has(qmpiLineSpacing)) {
      s += "<w:spacing";
      if (has(qmpiSpaceBefore)) s += " w:before=\"" + Tw(P->GetSpaceBefore()) + "\"";
      if (has(qmpiSpaceAfter)) s += " w:after=\"" + Tw(P->GetSpaceAfter()) + "\"";
      if (has(qmpiLineSpacing)) {
        const TQMVPAPLineSpacingType t = P->GetLineSpacingType();
        if (t == aplstExactly || t == aplstAtLeast)
          s += " w:line=\"" + Tw(P->GetLineSpacing()) + "\" w:lineRule=\"" + (t == aplstExactly ? "exact" : "atLeast") + "\"";
        else
          s += " w:line=\"" + Tw(t == aplst1_5Lines ? 1.5 : t == aplstDouble ? 2 : t == aplstSingle ? 1 : P->GetLineSpacing(), 240) +
               "\" w:lineRule=\"auto\"";
      }
      s += "/>";
    }
    if (has(qmpiIndentLeft) || has(qmpiIndentRight) || has(qmpiIndentFirstLine) || has(qmpiIndentHanging)) {
      s += "<w:ind";
      if (has(qmpiIndentLeft)) s += " w:left=\"" + Tw(P->GetIndentLeft()) + "\"";
      if (has(qmpiIndentRight)) s += " w:right=\"" + Tw(P->GetIndentRight()) + "\"";
      if (has(qmpiIndentFirstLine)) s += " w:firstLine=\"" + Tw(P->GetIndentFirstLine()) + "\"";
      if (has(qmpiIndentHanging)) s += " w:hanging=\"" + Tw(P->GetIndentHanging()) + "\"";
      s += "/>";
    }
    if (has(qmpiContextualSpacing) && P->GetContextualSpacing()) s += "<w:contextualSpacing/>";
    if (has(qmpiAlignment)) {
      static const char* const kJc[] = {"left", "center", "right", "both"};
      s += Val("jc", kJc[P->GetAlignment() <= qmptaJustify ? P->GetAlignment() : 0]);
    }
    if (has(qmpiOutlineLevel)) s += Val("outlineLvl", std::to_string(P->GetOutlineLevel()));
  }
  s += MarkRPr(AMark);
  if (ASEP) SectPr(s, *ASEP);
  if (P) s += ParaFormatChange(*P);
  if (!s.empty()) AOut += "<w:pPr>" + s + "</w:pPr>";
}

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
  AOut += "<w:tbl><w:tblPr>";
  const TQMVTAPX& tp = T.TAPX();
  // Only the table's own values: what its style gives stays the style's.
  auto own = [&](TQMVTapId AId) { return tp.Find(AId) >= 0; };
  if (tp.GetStyle()) AOut += Val("tblStyle", Esc(tp.GetStyle()->GetId()));
  if (const TTAPXFloating* f = tp.GetFloating()) {
    // The schema's values counted from 1, 0 for absent (as the reader keeps them).
    static const char* const kV[] = {"text", "margin", "page"};
    static const char* const kH[] = {"text", "margin", "page"};
    static const char* const kX[] = {"left", "center", "right", "inside", "outside"};
    static const char* const kY[] = {"inline", "top", "center", "bottom", "inside", "outside"};
    auto pick = [&](const char* AName, int32_t AValue, const char* const* ANames, int ACount) {
      if (AValue >= 1 && AValue <= ACount) AOut += std::string(" w:") + AName + "=\"" + ANames[AValue - 1] + "\"";
    };
    AOut += "<w:tblpPr";
    auto tw = [&](const char* AName, int32_t AValue) {
      if (AValue != 0) AOut += std::string(" w:") + AName + "=\"" + std::to_string(AValue) + "\"";
    };
    tw("leftFromText", f->LeftFromText);
    tw("rightFromText", f->RightFromText);
    tw("topFromText", f->TopFromText);
    tw("bottomFromText", f->BottomFromText);
    pick("vertAnchor", f->VertAnchor, kV, 3);
    pick("horzAnchor", f->HorzAnchor, kH, 3);
    pick("tblpXSpec", f->TblpXSpec, kX, 5);
    tw("tblpX", f->TblpX);
    pick("tblpYSpec", f->TblpYSpec, kY, 6);
    tw("tblpY", f->TblpY);
    AOut += "/>";
  }
  switch (tp.GetWidthType()) {
    case atwtPercent: AOut += "<w:tblW w:w=\"" + Tw(tp.GetWidth(), 5000) + "\" w:type=\"pct\"/>"; break;
    case atwtPoints: AOut += "<w:tblW w:w=\"" + Tw(tp.GetWidth()) + "\" w:type=\"dxa\"/>"; break;
    default: AOut += "<w:tblW w:w=\"0\" w:type=\"auto\"/>";
  }
  if (own(qmtiAlignment)) {
    static const char* const kJc[] = {"left", "center", "right", "both"};
    AOut += Val("jc", kJc[tp.GetAlignment() <= qmptaJustify ? tp.GetAlignment() : 0]);
  }
  if (tp.GetIndent() != 0) AOut += "<w:tblInd w:w=\"" + Tw(tp.GetIndent()) + "\" w:type=\"dxa\"/>";
  {
    std::string b;
    auto side = [&](const char* AName, TQMVTapId AId) {
      if (own(AId)) Border(b, AName, tp.GetBorder(AId));
    };
    side("top", qmtiBorderTop);
    side("left", qmtiBorderLeft);
    side("bottom", qmtiBorderBottom);
    side("right", qmtiBorderRight);
    side("insideH", qmtiBorderInsideHoriz);
    side("insideV", qmtiBorderInsideVert);
    if (!b.empty()) AOut += "<w:tblBorders>" + b + "</w:tblBorders>";
  }
  AOut += "<w:tblLayout w:type=\"autofit\"/>";
  {
    std::string m;
    auto mar = [&](const char* AName, TQMVTapId AId, double AValue) {
      if (own(AId)) m += std::string("<w:") + AName + " w:w=\"" + Tw(AValue) + "\" w:type=\"dxa\"/>";
    };
    mar("top", qmtiCellMargTop, tp.GetCellMargTop());
    mar("left", qmtiCellMargLeft, tp.GetCellMargLeft());
    mar("bottom", qmtiCellMargBottom, tp.GetCellMargBottom());
    mar("right", qmtiCellMargRight, tp.GetCellMargRight());
    if (!m.empty()) AOut += "<w:tblCellMar>" + m + "</w:tblCellMar>";
  }
  if (!tp.GetCaption().empty()) AOut += Val("tblCaption", Esc(tp.GetCaption()));
  AOut += "</w:tblPr><w:tblGrid>";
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
    if (const TQMVTableRowProps* rp = row->Props()) {
      // The row's own borders, in place of the table's.
      std::string b;
      Border(b, "top", rp->GetBorders().GetTop());
      Border(b, "left", rp->GetBorders().GetLeft());
      Border(b, "bottom", rp->GetBorders().GetBottom());
      Border(b, "right", rp->GetBorders().GetRight());
      Border(b, "insideH", rp->GetBorderInsideHoriz());
      Border(b, "insideV", rp->GetBorderInsideVert());
      if (!b.empty()) AOut += "<w:tblPrEx><w:tblBorders>" + b + "</w:tblBorders></w:tblPrEx>";
    }
    if (row->AHeight() > 0 || row->CnfStyle() != 0) {
      AOut += "<w:trPr>";
      if (row->CnfStyle() != 0) AOut += Val("cnfStyle", Bits12(row->CnfStyle()));
      if (row->AHeight() > 0) AOut += "<w:trHeight w:val=\"" + Tw(row->AHeight()) + "\"/>";
      AOut += "</w:trPr>";
    }
    std::vector<std::string> permIds;
    for (int c = 0; c < row->Count(); ++c) {
      const TQMVTableCell* cell = row->Cells(c);
      const TQMVTableCellProps& p = cell->Props();
      AOut += "<w:tc><w:tcPr>";
      if (cell->CnfStyle() != 0) AOut += Val("cnfStyle", Bits12(cell->CnfStyle()));
      if (p.GetWidthType() == atwtPercent) AOut += "<w:tcW w:w=\"" + Tw(p.GetWidth(), 5000) + "\" w:type=\"pct\"/>";
      else if (p.GetWidthType() == atwtPoints) AOut += "<w:tcW w:w=\"" + Tw(p.GetWidth()) + "\" w:type=\"dxa\"/>";
      if (cell->GridSpan() > 1) AOut += Val("gridSpan", std::to_string(cell->GridSpan()));
      if (cell->MergedRoot()) AOut += "<w:vMerge w:val=\"restart\"/>";
      else if (cell->Merged()) AOut += "<w:vMerge/>";
      const TQMVDocPropBorder* bl = p.GetBorders().GetLeft();
      const TQMVDocPropBorder* bt = p.GetBorders().GetTop();
      const TQMVDocPropBorder* br = p.GetBorders().GetRight();
      const TQMVDocPropBorder* bb = p.GetBorders().GetBottom();
      if (bl || bt || br || bb || p.GetBorderInsideHoriz() || p.GetBorderInsideVert() || p.GetBorderTl2br() ||
          p.GetBorderTr2bl()) {
        AOut += "<w:tcBorders>";
        Border(AOut, "top", bt);
        Border(AOut, "left", bl);
        Border(AOut, "bottom", bb);
        Border(AOut, "right", br);
        Border(AOut, "insideH", p.GetBorderInsideHoriz());
        Border(AOut, "insideV", p.GetBorderInsideVert());
        Border(AOut, "tl2br", p.GetBorderTl2br());
        Border(AOut, "tr2bl", p.GetBorderTr2bl());
        AOut += "</w:tcBorders>";
      }
      if (p.GetFillColor() != 0xFF000000u)
        AOut += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + Hex(p.GetFillColor()) + "\"/>";
      if (p.HasMargs()) {
        AOut += "<w:tcMar>";
        if (p.GetMargTopSet()) AOut += "<w:top w:w=\"" + Tw(p.GetMargTop()) + "\" w:type=\"dxa\"/>";
        if (p.GetMargLeftSet()) AOut += "<w:left w:w=\"" + Tw(p.GetMargLeft()) + "\" w:type=\"dxa\"/>";
        if (p.GetMargBottomSet()) AOut += "<w:bottom w:w=\"" + Tw(p.GetMargBottom()) + "\" w:type=\"dxa\"/>";
        if (p.GetMargRightSet()) AOut += "<w:right w:w=\"" + Tw(p.GetMargRight()) + "\" w:type=\"dxa\"/>";
        AOut += "</w:tcMar>";
      }
      static const char* const kV[] = {"top", "center", "bottom", "both"};
      if (cell->AlignVert() != atcavTop && cell->AlignVert() <= atcavBoth) AOut += Val("vAlign", kV[cell->AlignVert()]);
      AOut += "</w:tcPr>";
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

std::string TQMVWriteDOCX::StyleXml() {
  std::string s = std::string(kDecl) + "<w:styles" + kNS + "><w:docDefaults><w:rPrDefault><w:rPr>";
  const TQMVCHP& chp = FDoc->MasterCHP();
  const std::string font = Esc(chp.FontName);
  s += "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font + "\"/>" + Val("sz", Tw(chp.Size, 2));
  s += "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>";
  const TQMVPAP& pap = FDoc->MasterPAP();
  s += "<w:spacing w:before=\"" + Tw(pap.SpaceBefore) + "\" w:after=\"" + Tw(pap.SpaceAfter) + "\"";
  if (pap.LineSpacingType == aplstExactly || pap.LineSpacingType == aplstAtLeast)
    s += " w:line=\"" + Tw(pap.LineSpacing) + "\" w:lineRule=\"" + (pap.LineSpacingType == aplstExactly ? "exact" : "atLeast") + "\"";
  else if (pap.LineSpacingType == aplstMultiple)
    s += " w:line=\"" + Tw(pap.LineSpacing, 240) + "\" w:lineRule=\"auto\"";
  s += "/></w:pPr></w:pPrDefault></w:docDefaults>";
  TQMVStyles& st = *FDoc->Styles();
  for (int i = 0; i < st.Count(); ++i) {
    const TQMVStyle* y = st.GetStyle(i);
    const char* type = y->Type_() == astCharRun ? "character" : y->Type_() == astTable ? "table"
                       : y->Type_() == astNumbering ? "numbering" : "paragraph";
    s += std::string("<w:style w:type=\"") + type + "\"" + (y->GetDefault() ? " w:default=\"1\"" : "") +
         " w:styleId=\"" + Esc(y->GetId()) + "\">" + Val("name", Esc(y->GetName().empty() ? y->GetId() : y->GetName()));
    if (y->GetBasedOn()) s += Val("basedOn", Esc(y->GetBasedOn()->GetId()));
    if (y->Type_() == astPara) {
      const auto* ps = static_cast<const TQMVParaStyle*>(y);
      if (ps->GetNext()) s += Val("next", Esc(ps->GetNext()->GetId()));
      if (ps->GetLink()) s += Val("link", Esc(ps->GetLink()->GetId()));
    }
    // The schema's order: hidden before uiPriority.
    if (y->GetHidden()) s += "<w:hidden/>";
    if (y->GetPriority() > 0) s += Val("uiPriority", std::to_string(y->GetPriority()));
    if (y->Type_() != astCharRun) PPr(s, y->GetPAPX(), nullptr, nullptr);
    RPr(s, y->GetCHPX());
    s += "</w:style>";
  }
  return s + "</w:styles>";
}

std::string TQMVWriteDOCX::NumberingXml() {
  TQMVNumberings& nums = *FDoc->Numberings();
  if (nums.Count() == 0) return std::string();
  static const char* const kStyle[] = {"none", "bullet", "decimal", "decimal", "lowerRoman",
                                       "upperRoman", "lowerLetter", "lowerLetter", "upperLetter"};
  std::string s = std::string(kDecl) + "<w:numbering" + kNS + ">";
  for (int i = 0; i < nums.Count(); ++i) {
    const TQMVNumberingsList* list = nums.GetItems(i);
    s += "<w:abstractNum w:abstractNumId=\"" + std::to_string(list->GetId()) + "\">";
    for (int l = 0; l < list->Count(); ++l) {
      const TQMVNumbering* n = list->GetItems(l);
      s += "<w:lvl w:ilvl=\"" + std::to_string(l) + "\">" + Val("start", std::to_string(n->GetStartVal()));
      // A format beyond the simple ones (decimalZero, chineseCounting, ...) is
      // kept as the extended format of a decimal level, as the readers store it.
      const int ex = n->GetStyleEx();
      if (n->GetStyle() == anstDecimal && ex != anstxNone && ex < kDocxNumFmtCount)
        s += Val("numFmt", ToUtf8(kDocxNumFmt[ex]));
      else
        s += Val("numFmt", n->GetStyle() < std::size(kStyle) ? kStyle[n->GetStyle()] : "decimal");
      s += Val("suff", n->GetSuffix() == 1 ? "space" : n->GetSuffix() == 2 ? "nothing" : "tab");
      s += Val("lvlText", Esc(n->GetText()));
      static const char* const kJc[] = {"left", "center", "right", "left"};
      s += Val("lvlJc", kJc[n->GetAlign() <= qmptaJustify ? n->GetAlign() : 0]);
      PPr(s, n->GetPAPX(), nullptr, nullptr);
      RPr(s, n->GetCHPX());
      s += "</w:lvl>";
    }
    s += "</w:abstractNum>";
  }
  for (int i = 0; i < nums.Count(); ++i)
    s += "<w:num w:numId=\"" + std::to_string(nums.GetItems(i)->GetId() + 1) + "\"><w:abstractNumId w:val=\"" +
         std::to_string(nums.GetItems(i)->GetId()) + "\"/></w:num>";
  return s + "</w:numbering>";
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
  TOPC_DOCX& opc = FManager->OPC();
  {
    TOPCItem* item = opc.CreateStyles();
    TMemoryStream s(StyleXml());
    opc.ItemWrite(item, s);
    opc.ItemClose(item);
  }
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
  const std::string numbering = NumberingXml();
  if (!numbering.empty()) {
    TOPCItem* item = opc.CreateNumbering();
    TMemoryStream s(numbering);
    opc.ItemWrite(item, s);
    opc.ItemClose(item);
  }
  Comments();
  FManager->CommitSaveToStream();
}

}  // namespace qmv
