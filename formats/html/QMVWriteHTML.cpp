// The HTML writer: the page, its paragraphs and runs, and the entry points.
#include "formats/html/QMVWriteHTML.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFramework.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVNumUtils.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "formats/html/QMVHtmlVocab.h"
#include "formats/html/QMVWriteHTMLParts.h"
#include "layout/flow/QMVLayoutNumbers.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"

namespace qmv {

using namespace htmlw;

namespace htmlw {

// The style chain is bounded, since a file may chain its styles in a circle.
int HeadingLevel(const TQMVLogPara& P) {
  const TQMVPAPX* X = P.PAPX();
  PQMVPropItem Item = X ? X->GetAsProp(qmpiOutlineLevel) : nullptr;
  const TQMVStyle* S = X ? X->GetStyle() : nullptr;
  for (int Depth = 0; !Item && S && Depth < 32; ++Depth, S = S->GetBasedOn())
    if (S->GetPAPX()) Item = S->GetPAPX()->GetAsProp(qmpiOutlineLevel);
  return Item && Item->ValInt >= 0 && Item->ValInt <= 5 ? Item->ValInt + 1 : 0;
}

const TQMVLogDocEditor* TextBoxDoc(const TQMVGraphicObj& AObj) {
  if (AObj.Type_() < agtShape) return nullptr;
  const auto* R = dynamic_cast<const TQMVGraphicRotate*>(&AObj);
  return R && R->TextBox() ? static_cast<const TQMVLogDocEditor*>(R->TextBox()->Owner()) : nullptr;
}

}  // namespace htmlw

namespace {

// A link address as a URI: characters a URI cannot hold bare (non-ASCII,
// blanks, controls, quotes, angle brackets and the like) as UTF-8 escapes;
// escapes already there stay as they are.
UString UriEscaped(const UString& AAddress) {
  UString R;
  for (unsigned char C : ToUtf8(AAddress)) {
    if (C <= 0x20 || C >= 0x7F || std::strchr("\"<>\\^`{|}", C)) R += u"%" + IntToHex(C, 2);
    else R += static_cast<char16_t>(C);
  }
  return R;
}

// The header or footer the page shows first: the first page's own where
// the document has one (an empty one shows nothing), else the default one.
// An empty band writes nothing.
const TQMVLogDocEditor* FirstPageBand(const TQMVHeadersFooters* ASet) {
  const TQMVLogDocEditor* B = ASet ? (ASet->First() ? ASet->First() : ASet->Default_()) : nullptr;
  if (!B) return nullptr;
  const TQMVLogParas& Ps = B->Paras();
  for (int I = 0; I < Ps.Count(); ++I) {
    if (!Ps.IsPara(I)) return B;
    const TQMVLogPara* P = Ps.GetParas(I);
    if (P->Graphics() && P->Graphics()->Count() > 0) return B;
    for (int K = 0; K < P->Count(); ++K)
      if (P->GetItems(K)->Type_() != acrtText || !P->GetItems(K)->RawText().empty()) return B;
  }
  return nullptr;
}

}  // namespace

TQMVWriteHTML::TQMVWriteHTML(TQMVLogDocEditor* ADoc) : FDoc(ADoc) {}
TQMVWriteHTML::~TQMVWriteHTML() = default;

// ---------------------------------------------------------------------------
// output primitives

void TQMVWriteHTML::WAttr(const UString& AName, const UString& AValue) {
  // Quoted, with the ampersand, the angle brackets and the quotation mark as
  // named references (values come from the document: addresses, names).
  FAttrs.emplace_back(AName, QMVHtmlEntityEncodeStr(AValue));
}
void TQMVWriteHTML::WAttr(const UString& AName, int64_t AValue) { FAttrs.emplace_back(AName, IntToStr(AValue)); }
void TQMVWriteHTML::WAttrStyle(const UString& AValue) { WAttr(u"style", AValue); }
void TQMVWriteHTML::WTag(const UString& ATag) {
  UString T = u"<" + ATag;
  for (const auto& [N, V] : FAttrs) T += u" " + N + u"=\"" + V + u"\"";
  FAttrs.clear();
  WStr(T + u">");
}
void TQMVWriteHTML::WTagCR(const UString& ATag) {
  WTag(ATag);
  WStr(u"\r\n");
}
void TQMVWriteHTML::WEndTag(const UString& ATag) { WStr(u"</" + ATag + u">"); }
void TQMVWriteHTML::WEndTagCR(const UString& ATag) { WStr(u"</" + ATag + u">\r\n"); }
void TQMVWriteHTML::WStr(UStringView AText) { FOut += ToUtf8(AText); }
void TQMVWriteHTML::WStrEncoded(UStringView AText) {
  if (AText.empty()) return;
  WStr(QMVHtmlEntityEncodeStr(AText));
  FTextWritten = true;
}

// ---------------------------------------------------------------------------
// the document

void TQMVWriteHTML::WriteDocument() {
  WTagCR(u"!DOCTYPE html");
  WTagCR(u"html");
  WTagCR(u"head");
  WAttr(u"charset", u"utf-8");
  WTagCR(u"meta");
  WAttr(u"name", u"Generator");
  WAttr(u"content", u"Wordloom 2.00.53");
  WTagCR(u"meta");
  // A page without a title element is not valid HTML: an unnamed page has
  // an empty one.
  WTag(u"title");
  WStrEncoded(FTitle.empty() && FDoc->DocumentProps() ? Trim(FDoc->DocumentProps()->GetTitle()) : FTitle);
  WEndTagCR(u"title");
  WTagCR(u"style");
  TMemoryStream Css;
  FCSS.SaveToStream(Css);
  FOut += Css.Bytes();
  WEndTagCR(u"style");
  WEndTagCR(u"head");
  WAttr(u"class", u"DefaultFont");
  TQMVCSSSelector St;
  const TQMVSEP* Sep = FDoc->SEP();
  if (Sep && (FOptions & aweoUsePageWidth)) {
    // At most the page's width, so the text reflows in a narrower window.
    St.AddSizePt(qmcpMAX_WIDTH, Sep->GetClientWidth());
    // The page's margins, but a narrow window keeps most of its width for the text.
    if (FOptions & aweoUsePageMargins) {
      St.AddNamed(u"margin-left", u"min(" + Fixed(Sep->GetMargLeft(), 1) + u"pt, 8vw)");
      St.AddNamed(u"margin-right", u"min(" + Fixed(Sep->GetMargRight(), 1) + u"pt, 8vw)");
    }
  }
  // The page's colour; the page's own white is the browser's.
  if (const TQMVDOP* Dop = FDoc->DOP(); Dop && (Dop->GetColor() & 0xFFFFFFu) != 0xFFFFFFu)
    St.AddHex(qmcpBACKGROUND_COLOR, Dop->GetColor() & 0xFFFFFFu);
  St.AddValue(qmcpPOSITION, qmcvRELATIVE);
  St.AddNamed(u"overflow-wrap", u"anywhere");  // a long word or address breaks rather than widen the page
  WAttrStyle(St.AsStringProps());
  WTagCR(u"body");
  if ((FOptions & aweoSaveHeader) && FirstPageBand(FDoc->Headers()))
    WriteParas(FirstPageBand(FDoc->Headers())->Paras(), false);
  WriteParas(FDoc->Paras(), false);
  if (FOptions & aweoSaveFootnotes) {
    for (TQMVLogDocEditor* N : {FDoc->Footnotes(), FDoc->Endnotes()}) {
      if (!N || N->Paras().Empty() || N->Paras().GetPlainText().empty()) continue;
      WAttr(u"class", u"HR33");
      WTagCR(u"hr");
      WriteParas(N->Paras(), false);
    }
  }
  if ((FOptions & aweoSaveFooter) && FirstPageBand(FDoc->Footers()))
    WriteParas(FirstPageBand(FDoc->Footers())->Paras(), false);
  WEndTagCR(u"body");
  WEndTagCR(u"html");
}

void TQMVWriteHTML::WriteParas(const TQMVLogParas& AParas, bool ACellMode) {
  // Sections of several columns become divisions with the column rules. A
  // paragraph carries the settings of the section it ends; the last
  // section's are the document's own.
  const bool Columns = (FOptions & aweoColumns) && !ACellMode && &AParas == &FDoc->Paras();
  const auto SEPOf = [&](int AIndex) -> const TQMVSEP* {
    return AIndex < AParas.Count() && AParas.IsPara(AIndex) ? AParas.GetParas(AIndex)->SEP() : nullptr;
  };
  bool Open = false;
  bool SectionStarts = Columns;
  Labels(AParas);
  for (int I = 0; I < AParas.Count();) {
    if (SectionStarts) {
      SectionStarts = false;
      int J = I;
      while (J < AParas.Count() && !SEPOf(J)) ++J;
      const TQMVSEP* S = J < AParas.Count() ? SEPOf(J) : FDoc->SEP();
      if (S && S->GetCols().Count() > 1) {
        const int32_t N = S->GetCols().Count();
        const double Gap = S->GetCols().AverageColSpace();
        TQMVCSSSelector St;
        St.AddInteger(qmcpCOLUMN_COUNT, N);
        St.AddNamed(u"-webkit-column-count", IntToStr(N));
        St.AddNamed(u"-moz-column-count", IntToStr(N));
        St.AddSizePt(qmcpCOLUMN_GAP, Gap);
        St.AddNamed(u"-webkit-column-gap", Fixed(Gap, 1) + u"pt");
        St.AddNamed(u"-moz-column-gap", Fixed(Gap, 1) + u"pt");
        WAttrStyle(St.AsStringProps());
        WTagCR(u"div");
        Open = true;
      }
    }
    int Next = I + 1;
    if (AParas.IsTable(I)) {
      WriteTable(*static_cast<const TQMVTable*>(AParas.GetItems(I)));
    } else if (AParas.GetParas(I)->PAPX()->GetNumbering()) {
      Next = WriteList(AParas, I, ACellMode, -1);
    } else {
      WritePara(*AParas.GetParas(I), ACellMode);
    }
    if (Columns)
      for (int K = I; K < Next; ++K)
        if (SEPOf(K)) {
          if (Open) WEndTagCR(u"div");
          Open = false;
          SectionStarts = true;
        }
    I = Next;
  }
  if (Open) WEndTagCR(u"div");
}

void TQMVWriteHTML::WritePara(const TQMVLogPara& P, bool ACellMode) {
  // Text boxes anchored here come before the paragraph, placed by their
  // shape; so do the paragraph's boxes in line (a box holds paragraphs,
  // which no paragraph can hold), with their pictures.
  if ((FOptions & aweoSaveTextBoxes) && FBoxDepth < 8) {
    if (P.Graphics())
      for (int G = 0; G < P.Graphics()->Count(); ++G)
        if (const TQMVLogDocEditor* Box = TextBoxDoc(*P.Graphics()->Items(G)))
          WriteTextBox(static_cast<const TQMVGraphicRotate&>(*P.Graphics()->Items(G)), Box->Paras());
    for (int K = 0; K < P.Count(); ++K)
      if (const auto* G = dynamic_cast<const TQMVCharRunGraphic*>(P.GetItems(K)); G && G->Graphic())
        if (const TQMVLogDocEditor* Box = TextBoxDoc(*G->Graphic()))
          WriteTextBox(static_cast<const TQMVGraphicRotate&>(*G->Graphic()), Box->Paras());
  }
  FTextWritten = false;
  const auto It = FSelOf.find(&P);
  if (It != FSelOf.end() && It->second) WAttr(u"class", It->second->NameNoTag());
  if (const TQMVNumbering* N = FItemLevel) {
    FItemLevel = nullptr;
    LabelAttrs(P, *N);
  }
  // Paragraphs of an outline level are headings, so the page has the
  // document's structure for readers and search.
  const int Heading = HeadingLevel(P);
  const UString Tag = Heading ? u"h" + IntToStr(Heading) : UString(u"p");
  WTag(Tag);
  if (P.Graphics())
    for (int G = 0; G < P.Graphics()->Count(); ++G) WriteFloating(*P.Graphics()->Items(G));
  if (ACellMode && Trim(P.GetPlainText()).empty() && P.Count() == 0) {
    WStrEncoded(u"\u00a0");
  } else {
    WriteRuns(P);
  }
  if (!FTextWritten) WStr(u"&nbsp;");
  WEndTagCR(Tag);
}

void TQMVWriteHTML::WriteRuns(const TQMVLogPara& P) {
  bool Link = false;
  const TQMVHyperlink* Open = nullptr;
  for (int I = 0; I < P.Count(); ++I) {
    const TQMVCharRun* R = P.GetItems(I);
    // Hidden text is not shown, so it is not written (bookmarks stay).
    if (R->Type_() != acrtLinked && FHidden.count(R)) continue;
    const auto* H = dynamic_cast<const TQMVCharRunHyperlink*>(R);
    if (Link && (!H || H->Hyperlink() != Open)) {
      WEndTag(u"a");
      Link = false;
    }
    if (!Link && H && H->Hyperlink()) {
      const TQMVHyperlink* L = H->Hyperlink();
      WAttr(u"href", L->Type_() == ahtBookmark ? u"#" + L->Address() : UriEscaped(L->Address()));
      if (!L->Tooltip().empty()) WAttr(u"title", L->Tooltip());
      WTag(u"a");
      Link = true;
      Open = L;
    }
    const TQMVCharRunType T = R->Type_();
    // Runs that write nothing visible get no class span (an empty span is
    // only noise to every consumer).
    const bool Empty = ((T == acrtText || T == acrtHyperlink || T == acrtSimpleField) && R->RawText().empty()) ||
                       T == acrtLinked || ((T == acrtFootnote || T == acrtFootnoteRef) && !(FOptions & aweoSaveFootnotes));
    const bool Spanned = T != acrtTab && T != acrtBreak && !Empty;
    const auto Sel = FSelOf.find(R);
    const bool Classed = Spanned && Sel != FSelOf.end() && Sel->second;
    // Blanks in a row are kept as they stand (a browser would fold them).
    const bool Blanks = (T == acrtText || T == acrtHyperlink || T == acrtSimpleField) &&
                        R->RawText().find(u"  ") != UString::npos;
    const bool Span = Classed || Blanks;
    const size_t SpanAt = FOut.size();
    if (Span) {
      if (Classed) WAttr(u"class", Sel->second->NameNoTag());
      if (Blanks) WAttrStyle(u"white-space: pre-wrap");
      WTag(u"span");
    }
    const size_t RunAt = FOut.size();
    switch (T) {
      case acrtText:
      case acrtHyperlink:
      case acrtSimpleField: WStrEncoded(R->RawText()); break;
      case acrtTab:
        // A tab keeps its width as preformatted white space.
        WAttrStyle(u"white-space: pre");
        WTag(u"span");
        WStr(u"&#9;");
        WEndTag(u"span");
        FTextWritten = true;
        break;
      case acrtBreak:
        if (static_cast<const TQMVCharRunBreak*>(R)->BreakType() == acrbtLineBreak) WTagCR(u"br");
        break;
      case acrtPicture:
      case acrtGraphic:
        // No picture folder, no img: then the run wrote nothing.
        WritePicture(*R);
        if (FOut.size() != RunAt) FTextWritten = true;
        break;
      case acrtLinked: {
        // A bookmark's first marker gives the anchor; names beginning with
        // "_" are the writers' own, written only where a link leads.
        const auto* L = static_cast<const TQMVCharRunLinked*>(R);
        const auto* B = L->LinkedType() == acrltBookmark && !L->LinkedPrev()
                            ? dynamic_cast<const TQMVBookmark*>(L->Field().Markup)
                            : nullptr;
        if (B && !B->Name().empty() && (B->Name()[0] != u'_' || FLinkTargets.count(B->Name())) &&
            FIdsWritten.insert(B->Name()).second) {
          WAttr(u"id", B->Name());
          WTag(u"a");
          WEndTag(u"a");
        }
        break;
      }
      case acrtFootnote:
      case acrtFootnoteRef:
        if (FOptions & aweoSaveFootnotes) {
          // The reference mark in the text is "fnoteRefN" and links to the
          // note's own mark "fnoteN", and back.
          // Endnotes are a series of their own ("enoteN", numbered i, ii,
          // iii as word processors number them by default).
          const bool Ref = T == acrtFootnoteRef;
          const auto* FR = static_cast<const TQMVCharRunFootnote*>(R);
          const bool End = FR->GetIsEndnote();
          const void* Key = FR->Footnote() ? static_cast<const void*>(FR->Footnote()) : static_cast<const void*>(R);
          const auto Got = FNoteNo.emplace(Key, FNoteCount[End] + 1);
          if (Got.second) ++FNoteCount[End];
          const int N = Got.first->second;
          const UString Kind = End ? u"enote" : u"fnote";
          const UString Own = Kind + (Ref ? u"Ref" : u"") + IntToStr(N);
          if (FIdsWritten.insert(Own).second) WAttr(u"id", Own);
          WAttr(u"href", u"#" + Kind + (Ref ? u"" : u"Ref") + IntToStr(N));
          WTag(u"a");
          WStrEncoded(u"[" + (End ? LowerCase(IntToRoman(N)) : IntToStr(N)) + u"]");
          WEndTag(u"a");
        }
        break;
      default: break;
    }
    // A span around a run that wrote nothing goes again.
    if (Span && FOut.size() == RunAt) FOut.resize(SpanAt);
    else if (Span) WEndTag(u"span");
  }
  if (Link) WEndTag(u"a");
}

// ---------------------------------------------------------------------------
// entry points

void TQMVWriteHTML::SaveToStream(TStream& AStream) {
  // Without a set from the caller, the pictures' folder is a set of its own,
  // committed once the page is written.
  TQMVOutputFileSet Own;
  TQMVOutputFileSet* const Given = FFiles;
  if (!FFiles) FFiles = &Own;
  struct Restore {
    TQMVOutputFileSet*& Files;
    TQMVOutputFileSet* Given;
    ~Restore() { Files = Given; }
  } RestoreFiles{FFiles, Given};
  FPictNames.clear();
  FPictFileOf.clear();
  FPictCnt = 0;
  FOut.clear();
  // The style sheet is the page's own: a second save starts it anew.
  FCSS = TQMVCSSSelectors();
  FCharSel.clear();
  FCharNames.clear();
  FHasNumb = FHasTable = FHasNotes = FHasHeadings = FHasPictures = false;
  FSelOf.clear();
  FHidden.clear();
  FLabelOf.clear();
  FNoteNo.clear();
  FNoteCount[0] = FNoteCount[1] = 0;
  FIdsWritten.clear();
  FLinkTargets.clear();
  StylePass(FDoc->Paras());
  if ((FOptions & aweoSaveHeader) && FirstPageBand(FDoc->Headers())) StylePass(FirstPageBand(FDoc->Headers())->Paras());
  if ((FOptions & aweoSaveFooter) && FirstPageBand(FDoc->Footers())) StylePass(FirstPageBand(FDoc->Footers())->Paras());
  if (FOptions & aweoSaveFootnotes)
    for (TQMVLogDocEditor* N : {FDoc->Footnotes(), FDoc->Endnotes()})
      if (N && !N->Paras().Empty() && !N->Paras().GetPlainText().empty()) {
        FHasNotes = true;
        StylePass(N->Paras());
      }
  DefaultSelectors();
  WriteDocument();
  AStream.WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
  FOut.clear();
  if (!Given) Own.Commit();
}

void TQMVWriteHTML::SetPathsFor(const UString& AFilename) {
  namespace fs = std::filesystem;
  const fs::path P(ToUtf8(AFilename));
  if (FTempPath.empty()) {
    FTempPath = U8((P.parent_path() / (P.stem().string() + "_files")).string());
    if (FImgPath.empty()) FImgPath = U8(P.stem().string() + "_files");
  } else if (FImgPath.empty()) {
    FImgPath = FTempPath;
  }
  // The document's own title names the page; the file name only stands in.
  if (FTitle.empty() && FDoc->DocumentProps()) FTitle = Trim(FDoc->DocumentProps()->GetTitle());
  if (FTitle.empty()) FTitle = U8(P.filename().string());
}

void TQMVWriteHTML::SaveToFile(const UString& AFilename) {
  SetPathsFor(AFilename);
  // The page and its pictures' folder replace the old ones together.
  TQMVOutputFileSet Files;
  TQMVOutputFile& Page = Files.Add(ToUtf8(AFilename));
  TQMVOutputFileSet* const Given = FFiles;
  FFiles = &Files;
  try {
    SaveToStream(Page);
  } catch (...) {
    FFiles = Given;
    throw;
  }
  FFiles = Given;
  Files.Commit();
}

std::string TQMVWriteHTML::ClipboardHTML() {
  TMemoryStream M;
  SaveToStream(M);
  std::string Page = M.Bytes();
  const size_t B = Page.find("<body");
  const size_t BodyOpen = B == std::string::npos ? 0 : Page.find('>', B) + 1;
  const size_t BodyClose = Page.rfind("</body>");
  const std::string Start = "<!--StartFragment-->", End = "<!--EndFragment-->";
  Page.insert(BodyClose == std::string::npos ? Page.size() : BodyClose, End);
  Page.insert(BodyOpen, Start);
  const char* Header = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  char Buf[160];
  const size_t HeadLen = static_cast<size_t>(std::snprintf(Buf, sizeof Buf, Header, size_t{0}, size_t{0}, size_t{0}, size_t{0}));
  const size_t FragStart = HeadLen + BodyOpen + Start.size();
  const size_t FragEnd = HeadLen + Page.find(End);
  std::snprintf(Buf, sizeof Buf, Header, HeadLen, HeadLen + Page.size(), FragStart, FragEnd);
  return std::string(Buf) + Page;
}

void QMVWriteHtmlStream(TQMVLogDocEditor& ADoc, TStream& AStream) {
  TQMVWriteHTML W(&ADoc);
  W.SaveToStream(AStream);
}

}  // namespace qmv
