/*
 * Turns an HTML page into paragraphs, runs, links and pictures of a document editor. Load builds
 * the tree, whose style elements go into FCSS, then DoHEAD reads the title and linked sheets and
 * DoBODY walks the body through DoElement. A typical handler calls PushProps, sets the tag's
 * defaults in FCurrCHPX or FCurrPAPX, lets BeforeElement apply CSS and write the element's own
 * text, visits the children and calls PopProps. Text gathers in FCurrText until AddCharRun writes
 * it with the formatting current at that moment, so it must be flushed before the formatting or
 * the target changes. Many blocks merely request a paragraph through FAddParaOnCR, and the next
 * real text opens it.
 */
#include "formats/html/QMVReadHTML.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFormatStubs.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/QMVRenderData.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "platform/text/QMVUtf8Assign.h"
#include "xml/BndXmlConvert.h"

namespace qmv {


namespace {

// Setting bit 0x20 folds ASCII capitals to small letters, so "RGB(1,2,3)" matches too. The bracket
// is not tested here; QmCSSClassify decides whether the rest is a colour.
bool StartsWithRgb(UStringView S) {
  return S.size() > 4 && (S[0] | 0x20) == 'r' && (S[1] | 0x20) == 'g' && (S[2] | 0x20) == 'b';
}

// Pairs with BeginUpdate in DoBODY, so the update block is closed on every way out, an exception
// included.
struct TEndUpdate {
  TQMVLogDocEditor& D;
  ~TEndUpdate() { D.EndUpdate(); }
};

// An absent attribute and an empty one both give an empty string. Callers for which the difference
// matters, as with an empty href, ask HasAttr as well.
UString Attr(const TBndHtmlDOMNode& N, UStringView AName) {
  const TBndDOMAttribute* A = N.Attributes().Find(AName);
  return A ? A->Value() : UString();
}
bool HasAttr(const TBndHtmlDOMNode& N, UStringView AName) { return N.Attributes().Find(AName) != nullptr; }

}  // namespace

// ADoc must not be null: its master properties are the base that the running character and
// paragraph properties are built on. FParas starts at the document's own body, and Load aims it
// anew for each import.
TQMVReadHTML::TQMVReadHTML(TQMVLogDocEditor* ADoc)
    : TQMVImportDoc(ADoc),
      FCSS(std::make_unique<TQmCSS>()),
      FCurrCHPX(std::make_unique<TQMVCHPX>(&ADoc->MasterCHP())),
      FCurrPAPX(std::make_unique<TQMVPAPX>(&ADoc->MasterPAP())),
      FCurrBrdrs(std::make_unique<TQMVDocPropBorders>()),
      FParas(&ADoc->Paras()) {}

TQMVReadHTML::~TQMVReadHTML() = default;

// The error_code overload turns a failed file query into the same "File not found" error, and a
// directory is refused too. FFilename has to be set before the import, because linked style sheets
// and pictures are looked up relative to it.
void TQMVReadHTML::LoadFromFile(const UString& AFileName) {
  std::error_code E;
  if (!std::filesystem::is_regular_file(ToUtf8(AFileName), E)) throw EQMVError(u"File not found: " + AFileName);
  FFilename = AFileName;
  TFileStream S(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(S, false);
}

// Although it passes false for AAppend, this does not clear the document: DoBODY empties the body
// only when AParas is that body itself.
void TQMVReadHTML::LoadFromFile(const UString& AFileName, TQMVLogParas& AParas) {
  std::error_code E;
  if (!std::filesystem::is_regular_file(ToUtf8(AFileName), E)) throw EQMVError(u"File not found: " + AFileName);
  FFilename = AFileName;
  TFileStream S(ToUtf8(AFileName), TFileMode::fmOpenRead);
  LoadFromStream(S, AParas, false);
}

namespace {
// The size is checked after each block of 64 KB, so memory passes the limit by at most one block
// before the error is thrown. A read result of zero or less ends the loop.
std::string ReadAll(TStream& AStream) {
  std::string Bytes;
  char Buf[65536];
  for (int64_t N; (N = AStream.Read(Buf, sizeof Buf)) > 0;) {
    Bytes.append(Buf, static_cast<size_t>(N));
    if (Bytes.size() > QMVHtmlMaxBytes) throw EQMVError(u"HTML error: document larger than 1 GB");
  }
  return Bytes;
}
}  // namespace

void TQMVReadHTML::LoadFromStream(TStream& AStream, bool AAppend) { Load(ReadAll(AStream), nullptr, AAppend); }

void TQMVReadHTML::LoadFromStream(TStream& AStream, TQMVLogParas& AParas, bool AAppend) {
  Load(ReadAll(AStream), &AParas, AAppend);
}

// Cuts the fragment out of a clipboard block and hands it back to Load. The meta element put in
// front of it sets the encoding and also keeps the text from beginning with "Version:", which
// would send Load straight back here.
void TQMVReadHTML::LoadFromClipboardHTML(std::string_view ABlock, TQMVLogParas* AParas) {
  // "Version:0.9\r\nStartHTML:...\r\nStartFragment:N\r\nEndFragment:M": the
  // offsets count bytes from the start of the block.
  const auto Offset = [&](std::string_view AKey) -> int64_t {
    // The key must start within the first 513 bytes, so page text that happens to mention
    // "StartFragment:" further on is not taken for the header. A missing key or a value without a
    // leading digit, such as "-1", gives -1.
    const size_t P = ABlock.find(AKey);
    if (P == std::string_view::npos || P > 512) return -1;
    int64_t V = 0;
    size_t I = P + AKey.size();
    if (I >= ABlock.size() || ABlock[I] < '0' || ABlock[I] > '9') return -1;
    // Digits stop being taken once V reaches 2^40, which keeps the multiplication by ten far from
    // overflow. The result can still exceed the block, so callers compare it with the block's size
    // before cutting.
    for (; I < ABlock.size() && ABlock[I] >= '0' && ABlock[I] <= '9' && V < int64_t{1} << 40; ++I)
      V = V * 10 + (ABlock[I] - '0');
    return V;
  };
  const int64_t S = Offset("StartFragment:"), E = Offset("EndFragment:");
  std::string_view Html = ABlock;
  // Offsets 100 and 250 give the 150 bytes from 100 on. An empty, reversed or too long range falls
  // back to StartHTML, and without that the whole block is read, header included.
  if (S >= 0 && E > S && static_cast<uint64_t>(E) <= ABlock.size()) {
    Html = ABlock.substr(static_cast<size_t>(S), static_cast<size_t>(E - S));
  } else {
    const int64_t H = Offset("StartHTML:");
    if (H >= 0 && static_cast<uint64_t>(H) <= ABlock.size()) Html = ABlock.substr(static_cast<size_t>(H));
  }
  // The fragment's formatting may live in a style sheet outside it: the
  // page's style elements are read first.
  if (Html.size() < ABlock.size()) {
    const int64_t H = Offset("StartHTML:");
    if (H >= 0 && static_cast<uint64_t>(H) <= ABlock.size()) {
      // This tree is thrown away; it is built for its effect on FCSS, which collects the rules of
      // the page's style elements. It must run before the fragment is loaded, since formatting is
      // looked up while the fragment is walked.
      TQMVHtmlDOM Whole(FCSS.get());
      Whole.LoadFromBytes(ABlock.substr(static_cast<size_t>(H)), 65001);
    }
  }
  // The fragment is UTF-8 by the format's definition.
  Load(std::string("<meta charset=\"utf-8\">") + std::string(Html), AParas, false);
}

// Order matters here: the tree has to exist before DoHEAD, and DoHEAD has to finish the style
// sheet before DoBODY applies it. All three steps share FCSS, which lives as long as the reader.
void TQMVReadHTML::Load(std::string_view ABytes, TQMVLogParas* AParas, bool AAppend) {
  if (ABytes.starts_with("Version:")) {
    LoadFromClipboardHTML(ABytes, AParas);
    return;
  }
  TQMVLogDocEditor& D = *Doc();
  FParas = AParas ? AParas : &D.Paras();
  TQMVHtmlDOM Dom(FCSS.get());
  FAncestorKeys.clear();  // keys of another load's nodes
  Dom.LoadFromBytes(ABytes);
  if (Dom.CodePage() == 65001) FOptions |= arhoUtf8Decode;
  TBndHtmlDOMNode* Head = Dom.FindFirst(qmtHEAD);
  if (Head) DoHEAD(*Head);
  // A fragment without html and body elements is read as a body.
  TBndHtmlDOMNode* Body = Dom.FindFirst(qmtBODY);
  if (!Body) Body = Dom.FindFirst(qmtHTML);
  if (!Body) Body = Dom.Root();
  DoBODY(*Body, AAppend);
  // The nodes behind these keys go away with Dom at the end of this method. A load that throws
  // does not get here; the clear before the next load covers that case.
  FAncestorKeys.clear();
}

// Style sheets are parsed in a fixed order: style elements while the tree was built, then
// FDefaultCSS, then the linked files in document order. Links are therefore just collected in the
// loop and read at the end.
void TQMVReadHTML::DoHEAD(TBndHtmlDOMNode& AHead) {
  std::vector<UString> Links;
  for (int I = 0; I < AHead.Count(); ++I) {
    TBndHtmlDOMNode& C = *AHead.GetItems(I);
    switch (C.HtmlTag()) {
      case qmtTITLE: FTitle = Trim(QMVHtmlDecodeEntities(C.Content())); break;
      case qmtBASE:
        // A base element may carry no href, for example just a target; then the address found
        // earlier has to stay.
        if (HasAttr(C, u"href")) FBaseURL = Attr(C, u"href");
        break;
      case qmtLINK: {
        if (FOptions & arhoIgnoreCSS) break;
        const UString Rel = LowerCase(Attr(C, u"rel"));
        const UString Media = LowerCase(Attr(C, u"media"));
        // Media is a list, so a part match is enough: "print, screen" is accepted and "print"
        // alone is not. No media attribute means all media.
        const bool Screen = Media.empty() || Media.find(u"all") != UString::npos ||
                            Media.find(u"screen") != UString::npos;
        if (Rel.find(u"stylesheet") != UString::npos && Rel.find(u"alternate") == UString::npos && Screen)
          Links.push_back(Attr(C, u"href"));
        break;
      }
      default: break;  // style elements reached the style sheet with the tree
    }
  }
  for (const UString& T : FDefaultCSS) TQmCSSParser(FCSS.get()).Parse(T);
  ReadLinkedCSS(Links);
}

void TQMVReadHTML::ReadLinkedCSS(const std::vector<UString>& AHrefs) {
  for (const UString& H : AHrefs) {
    UString Path;
    // A page read from a stream has no FFilename and so no place to search from; its linked sheets
    // are passed over.
    if (FFilename.empty() || !HtmlFindFileOnDisk(FFilename, H, Path, FAllowAnyPath)) continue;
    try {
      TQmCSSParser(FCSS.get()).LoadFromFile(Path);
    } catch (const EQMVError&) {
      // A style sheet that cannot be read is skipped like a missing one.
    }
  }
}

void TQMVReadHTML::DoBODY(TBndHtmlDOMNode& ABody, bool AAppend) {
  TQMVLogDocEditor& D = *Doc();
  // Existing content is cleared only for a full import into the document's own body. With a cell
  // or another paragraph list as target, clearing the document could destroy the target itself.
  if (!AAppend && FParas == &D.Paras()) {
    D.Clear();
    FParas->ClearItems();  // the page's first paragraph starts the body
    // The default font of HTML.
    D.MasterCHP().FontName = u"Times New Roman";
    D.MasterCHP().Size = 12;
  }
  D.BeginUpdate();
  TEndUpdate Guard{D};
  // Appended text must not run on in the last existing paragraph, so a new one is requested. An
  // empty target needs no request, because CurrPara makes the first paragraph when text comes.
  FAddParaOnCR = AAppend && !FParas->Empty();
  PushProps();
  BeforeElement(ABody, false);
  if (!FNotDispElem) DoElements(ABody);
  PopProps();
  // PopProps has flushed the last text, so ids that never met a following paragraph are bookmarked
  // behind it. EndPara then trims the trailing blank, and validation comes last, when the content
  // is complete.
  PlacePendingIds();
  EndPara();
  FParas->Validate();
  if (FParas != &D.Paras()) D.Paras().Validate();
}

// ---------------------------------------------------------------------------
// formatting state

void TQMVReadHTML::PushProps() {
  // The saved copies go on the stack while the working objects stay in use with the same values,
  // so an element inherits its parent's formatting. FRawMode, FAddParaOnCR and FCurrURL are not
  // saved here; handlers that change them must restore or reset them themselves.
  auto S = std::make_unique<TSaved>();
  S->CHPX = std::make_unique<TQMVCHPX>(FCurrCHPX->GetCHP());
  S->CHPX->Assign(FCurrCHPX.get(), nullptr);
  S->PAPX = std::make_unique<TQMVPAPX>(FCurrPAPX->GetPAP());
  S->PAPX->Assign(FCurrPAPX.get(), nullptr);
  S->Brdrs = std::make_unique<TQMVDocPropBorders>();
  S->Brdrs->Assign(*FCurrBrdrs);
  S->Lower = FLower;
  FStack.push_back(std::move(S));
}

void TQMVReadHTML::PopProps() {
  if (FStack.empty()) return;
  AddCharRun();  // pending text keeps the formatting it was written under
  std::unique_ptr<TSaved> S = std::move(FStack.back());
  FStack.pop_back();
  // The working objects are replaced, not refilled, so a pointer or reference to FCurrCHPX,
  // FCurrPAPX or FCurrBrdrs must not be used after this. A lone pending blank may outlive
  // AddCharRun and is then written in the outer formatting.
  FCurrCHPX = std::move(S->CHPX);
  FCurrPAPX = std::move(S->PAPX);
  FCurrBrdrs = std::move(S->Brdrs);
  FLower = S->Lower;
}

// ---------------------------------------------------------------------------
// dispatch

void TQMVReadHTML::DoElements(TBndHtmlDOMNode& ANode, int AFrom) {
  for (int I = AFrom; I < ANode.Count(); ++I) DoElement(*ANode.GetItems(I));
}

void TQMVReadHTML::DoElement(TBndHtmlDOMNode& N) {
  switch (N.HtmlTag()) {
    case qmtTEXT: DoTEXT(N); break;
    case qmtA: DoA(N); break;
    case qmtB:
    case qmtCODE:
    case qmtDFN:
    case qmtI:
    case qmtMARK:
    case qmtS:
    case qmtSTRIKE:
    case qmtSTRONG:
    case qmtSUB:
    case qmtSUP:
    case qmtTT:
    case qmtU:
    case qmtEM:
    case qmtCITE:
    case qmtVAR:
    case qmtKBD:
    case qmtDEL:
    case qmtINS:
    case qmtSAMP: DoFontStyle(N); break;
    case qmtBASE:
      if (HasAttr(N, u"href")) FBaseURL = Attr(N, u"href");
      break;
    case qmtBR: DoBR(N); break;
    case qmtDIR:
    case qmtUL: DoList(N, false); break;
    case qmtOL: DoList(N, true); break;
    case qmtLI: DoLI(N); break;
    case qmtFONT: DoFONT(N); break;
    case qmtHEADER: DoHeaderFooter(N, true); break;
    case qmtFOOTER: DoHeaderFooter(N, false); break;
    case qmtH1:
    case qmtH2:
    case qmtH3:
    case qmtH4:
    case qmtH5:
    case qmtH6: DoH1_6(N); break;
    case qmtHR: DoHR(N); break;
    case qmtIMG: DoIMG(N); break;
    case qmtP:
    case qmtDIV:
    case qmtBLOCKQUOTE:
    case qmtCENTER:
    case qmtBDO:
    case qmtBIG:
    case qmtSMALL:
    case qmtQ: DoBlock(N); break;
    case qmtPRE: DoPRE(N); break;
    case qmtTABLE: DoTABLE(N); break;
    case qmtTD:
    case qmtTH: DoTD(N); break;
    case qmtTR: DoTR(N); break;
    // Content that is no text of the document.
    case qmtIFRAME:
    case qmtNOSCRIPT:
    case qmtSCRIPT:
    case qmtSTYLE:
    case qmtHEAD:
    case qmtTITLE:
    case qmtMETA:
    case qmtLINK:
    case qmtOBJECT:
    case qmtAPPLET:
    case qmtSELECT:
    case qmtTEXTAREA:
    case qmtBUTTON:
    case qmtMAP:
    case qmtFRAMESET:
    case qmtNOFRAMES:
    case qmtCOLGROUP:
    case qmtCOL:
      break;
    // Unlisted tags still give their text through DoGeneric, so an unknown inline element loses
    // its markup but not its words.
    default: {
      // Block elements of HTML5 outside the vocabulary start paragraphs.
      static const char16_t* const kBlocks[] = {u"section", u"article", u"nav",  u"aside", u"main",
                                                u"figure",  u"figcaption", u"details", u"summary", u"hgroup"};
      if (N.HtmlTag() == QMVHTagNone &&
          std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char16_t* B) { return N.QName() == B; })) {
        DoBlock(N);
        break;
      }
      // The content of these is a drawing, a formula or inert markup; passed to DoGeneric, its
      // labels would show up as stray text.
      if (N.HtmlTag() == QMVHTagNone && (N.QName() == u"svg" || N.QName() == u"math" || N.QName() == u"template"))
        break;
      DoGeneric(N);
      break;
    }
  }
}

void TQMVReadHTML::DoGeneric(TBndHtmlDOMNode& N) {
  PushProps();
  const bool Block = N.HtmlTag() == qmtADDRESS || N.HtmlTag() == qmtDL || N.HtmlTag() == qmtDT ||
                     N.HtmlTag() == qmtDD || N.HtmlTag() == qmtFORM || N.HtmlTag() == qmtFIELDSET ||
                     N.HtmlTag() == qmtCAPTION;
  // The request is a flag, not a count. For a dl holding a dt "a" and a dd "b" it is set again and
  // again, yet two paragraphs result, one for each text.
  if (Block) FAddParaOnCR = true;
  BeforeElement(N, false);
  if (!FNotDispElem) DoElements(N);
  PopProps();
  if (Block) FAddParaOnCR = true;
}

// Common start of an element, called after PushProps. It applies the CSS, opens a paragraph if one
// is due, notes the id and writes the element's own leading text. The caller must read
// FNotDispElem before it visits any child, since each child's call resets the flag.
void TQMVReadHTML::BeforeElement(TBndHtmlDOMNode& N, bool AForcePara) {
  FNotDispElem = false;
  DoCSS(N);
  // A span is inline by its tag, so the style alone can make it a block; it then gets a paragraph
  // even when it has no text.
  if (N.HtmlTag() == qmtSPAN && FCSSProps[qmcpDISPLAY] &&
      (FCSSProps[qmcpDISPLAY]->ValUnit == qmcvBLOCK || FCSSProps[qmcpDISPLAY]->ValUnit == qmcvINLINE_BLOCK))
    AForcePara = true;
  // A hidden element must leave before the steps below, or it would still add a paragraph, a
  // bookmark or text.
  if (FNotDispElem) return;
  if (AForcePara && FFreshPara && !FAddParaOnCR) {
    // A paragraph just started (a list item's) takes the block's properties
    // instead of leaving an empty one before it.
    TQMVLogParas& D = DestParas();
    // The paragraph can be reused only while it is still the last one and empty. Assign would
    // overwrite the list number it was created with, so the number is taken out before and put
    // back after.
    if (D.Count() > 0 && D.IsPara(D.Count() - 1) && D.GetParas(D.Count() - 1) == FFreshPara &&
        FFreshPara->Count() == 0) {
      TQMVNumberingRef* Num = FFreshPara->PAPX()->GetNumbering();
      FFreshPara->PAPX()->Assign(FCurrPAPX.get(), nullptr);
      if (Num) FFreshPara->PAPX()->SetNumbering(Num);
      AForcePara = false;
    }
    // Cleared whether it was reused or not: in a list item with two p elements the first fills the
    // item's paragraph and the second opens its own.
    FFreshPara = nullptr;
  }
  // White space alone leaves the request standing for the next real text, while a forced paragraph
  // is opened even for an empty element.
  if (AForcePara || (FAddParaOnCR && !N.ContentIsWhitespaceOrCRLF())) AddPara();
  // An element's id is a target of in-page links: a bookmark where its
  // content starts (the next paragraph when none is open yet).
  if (N.HtmlTag() != qmtA && !FStrictHtml5)
    if (const TBndDOMAttribute* Id = N.Attributes().Find(u"id"); Id && !Trim(Id->Value()).empty()) {
      // Anchors are left out because DoA makes their bookmark itself. If a paragraph is still due,
      // the id stays in the list and AddPara places it: a div with an id that holds a p marks the
      // start of that p.
      FPendingIds.push_back(Trim(Id->Value()));
      // Table structure holds no text of its own: its id waits for the first cell's paragraph.
      const uint8_t T = N.HtmlTag();
      const bool Structure = T == qmtTABLE || T == qmtTR || T == qmtTBODY || T == qmtTHEAD || T == qmtTFOOT;
      if (!FAddParaOnCR && !Structure) PlacePendingIds();
    }
  UString Content = N.Content();
  // WriteFirstLetter takes what it has written off the front of Content, so only the remainder is
  // added below.
  if (!FFirstLetter.empty() && !N.ContentIsWhitespaceOrCRLF()) WriteFirstLetter(N, Content);
  FCurrText += Content;
  AddCharRun();
}

void TQMVReadHTML::PlacePendingIds() {
  if (FPendingIds.empty()) return;
  // Text read before the id must stand in front of the bookmark. CurrPara may place the ids itself
  // when it has to make a paragraph; the call after it then finds an empty list.
  AddCharRun();
  PlacePendingIds(*CurrPara());
}

void TQMVReadHTML::PlacePendingIds(TQMVLogPara& APara) {
  // The list is taken out first, and the clear gives the moved-from vector a definite state. A
  // name that is already bookmarked is skipped, so the first one in the document keeps it. Len() +
  // 1 is the place behind the last character, 1 in an empty paragraph.
  const std::vector<UString> Ids = std::move(FPendingIds);
  FPendingIds.clear();
  for (const UString& Name : Ids)
    if (!Doc()->Bookmarks()->Find(Name)) APara.InsertBookmark(APara.Len() + 1, Name);
}

void TQMVReadHTML::WriteFirstLetter(TBndHtmlDOMNode& N, UString& AContent) {
  // The first letter (a character reference or a surrogate pair whole) in
  // the element's formatting with the ::first-letter rules over it, in the
  // paragraph the element's text starts.
  size_t K = 0;
  while (K < AContent.size() && IsHtmlWhitespaceOrCRLF(AContent[K])) ++K;
  if (K == AContent.size()) return;
  // L is the end of the piece to write, leading white space included. For "&eacute;t" the ';' is
  // at 7, so L becomes 8 and the reference stays whole; an '&' with no ';' within 32 units counts
  // as a letter by itself.
  size_t L = K + 1;
  if (AContent[K] == u'&') {
    const size_t E = AContent.find(u';', K);
    if (E != UString::npos && E - K <= 32) L = E + 1;
  } else if (AContent[K] >= 0xD800 && AContent[K] < 0xDC00 && L < AContent.size()) {
    ++L;
  }
  // Normal declarations are laid down in the first pass and important ones in the second, so an
  // important value wins whatever the order of the selectors. Within a pass the later declaration
  // replaces the earlier.
  TQmCSSPropValueArray Props{};
  for (int Pass = 0; Pass < 2; ++Pass)
    for (const TQmCSSSelector* S : FFirstLetter)
      for (int I = 0; I < S->Props()->Count(); ++I) {
        TQmCSSPropValue* V = S->Props()->GetItems(I);
        if (V->Important == (Pass == 1)) Props[V->PropId] = V;
      }
  // The pseudo-element's rules go through the same fields as the element's own. These are put back
  // afterwards, because the handler that called BeforeElement still reads the flags and the
  // property array.
  TQmCSSPropValueArray Elem;
  std::copy(std::begin(FElemCSSProps), std::end(FElemCSSProps), std::begin(Elem));
  const bool NotDisp = FNotDispElem, Abs = FAbsElement;
  PushProps();
  CollectCSSProps(N, Props);
  FCurrText += AContent.substr(0, L);
  AddCharRun();
  PopProps();
  std::copy(std::begin(Elem), std::end(Elem), std::begin(FElemCSSProps));
  FNotDispElem = NotDisp;
  FAbsElement = Abs;
  // Used up with this letter, so later text of the element is not styled the same way.
  FFirstLetter.clear();
  AContent.erase(0, L);
}

// ---------------------------------------------------------------------------
// paragraphs and text

TQMVLogParas& TQMVReadHTML::DestParas() {
  // Finds where content goes at this moment: the target list, or the last cell of the innermost
  // open table. A row and a cell are made when missing, so text that stands directly in a table is
  // kept. Callers ask again each time, as the answer changes with the tables.
  if (FTables.empty()) return *FParas;
  TQMVTable* T = FTables.back().Table;
  if (T->Count() == 0) T->Add();
  TQMVTableRow* R = T->LastRow();
  if (R->Count() == 0) R->Add();
  return R->Last()->Paras();
}

// Returns the last paragraph, or makes one when the target is empty or ends with a table. It does
// not look at FAddParaOnCR; callers that must honour a due paragraph call AddPara first.
TQMVLogPara* TQMVReadHTML::CurrPara() {
  TQMVLogParas& D = DestParas();
  if (D.Count() == 0 || D.IsTable(D.Count() - 1)) {
    TQMVLogPara* P = D._Add();
    // The list number given by _Add would be lost in Assign, so it is carried over.
    TQMVNumberingRef* Num = P->PAPX()->GetNumbering();
    P->PAPX()->Assign(FCurrPAPX.get(), nullptr);
    if (Num) P->PAPX()->SetNumbering(Num);
    if (!FPendingIds.empty()) PlacePendingIds(*P);
    return P;
  }
  return D.GetParas(D.Count() - 1);
}

void TQMVReadHTML::EndPara() {
  // A line ends without the blank that white space before it left.
  if (FCurrText == u" ") FCurrText.clear();
  AddCharRun();
  TQMVLogParas& D = DestParas();
  if (D.Count() == 0 || !D.IsPara(D.Count() - 1)) return;
  TQMVLogPara* P = D.GetParas(D.Count() - 1);
  // Only a text or link run at the very end is trimmed, and only of U+0020; a no-break space
  // stays, as does everything before a picture or a break.
  if (P->Count() == 0) return;
  TQMVCharRun* L = P->GetItems(P->Count() - 1);
  if (L->Type_() != acrtText && L->Type_() != acrtHyperlink) return;
  UString T = L->RawText();
  if (T.empty() || T.back() != u' ') return;
  while (!T.empty() && T.back() == u' ') T.pop_back();
  L->SetRawText(T);
}

// Writes a pending blank as plain text, outside any link. It is dropped at the start of a
// paragraph, after a line break and after white space, where it would show as a second blank. With
// a bold "see", a blank and then a link, this keeps the blank out of the link.
void TQMVReadHTML::FlushBlank() {
  if (FCurrText != u" ") return;
  FCurrText.clear();
  TQMVLogParas& D = DestParas();
  if (D.Count() == 0 || !D.IsPara(D.Count() - 1)) return;
  TQMVLogPara* P = D.GetParas(D.Count() - 1);
  if (P->Count() == 0) return;
  const TQMVCharRun* L = P->GetItems(P->Count() - 1);
  const UString& R = L->RawText();
  if (L->Type_() == acrtBreak || (!R.empty() && IsHtmlWhitespace(R.back()))) return;
  P->AppendTextUncond(FCurrCHPX->Count() ? FCurrCHPX.get() : nullptr, u" ");
}

void TQMVReadHTML::AddPara() {
  EndPara();
  TQMVLogParas& D = DestParas();
  TQMVLogPara* P = D._Add();  // with the running list state
  // An item of a nested list takes the level of its depth.
  const int32_t Level = D.GetNumberingLevel();
  // The new paragraph may carry a number of another level of the same list. At depth 2 it is moved
  // to the list's entry 2, provided the list has that many levels; depth 0 is left as it came.
  if (auto* N = dynamic_cast<TQMVNumbering*>(P->PAPX()->GetNumbering());
      N && D.GetAutoNumbering() != anstNone && Level > 0 && N->GetNumList() && N->GetLevel() != Level &&
      Level < N->GetNumList()->Count()) {
    TQMVNumbering* L = N->GetNumList()->GetItems(Level);
    L->SetStyle(D.GetAutoNumbering());
    P->PAPX()->SetNumbering(L);
  }
  TQMVNumberingRef* Num = P->PAPX()->GetNumbering();
  P->PAPX()->Assign(FCurrPAPX.get(), nullptr);
  if (Num) P->PAPX()->SetNumbering(Num);
  P->SetPilcrow(true);
  // A caller that wants the new paragraph to be taken over by the next block has to set FFreshPara
  // after this call.
  FFreshPara = nullptr;
  FAddParaOnCR = false;
  PlacePendingIds();
  // Borders of the surrounding blocks are copied side by side into the paragraph, so later changes
  // to FCurrBrdrs do not reach it. Within a table they are not put on paragraphs.
  if (FTables.empty() && FCurrBrdrs->Assigned()) {
    const TQMVBorderSide Sides[] = {abLeft, abTop, abRight, abBottom};
    for (TQMVBorderSide S : Sides)
      if (TQMVDocPropBorder* B = FCurrBrdrs->Side(S)) {
        TQMVDocPropBorder* T = S == abLeft ? P->PAPX()->AddBorderLeft()
                               : S == abTop ? P->PAPX()->AddBorderTop()
                               : S == abRight ? P->PAPX()->AddBorderRight()
                                              : P->PAPX()->AddBorderBottom();
        T->Assign(*B);
      }
  }
  FAddParaOnCR = false;
}

void TQMVReadHTML::DoTEXT(TBndHtmlDOMNode& N) {
  // White space between two blocks must not open the due paragraph. It stays behind as a pending
  // blank, which EndPara drops when the next paragraph starts.
  if (FAddParaOnCR && !HtmlIsOnlyWhitespaceOrCRLF(N.Content())) AddPara();
  AppendU8(FCurrText, N.ContentBytes());
  AddCharRun();
}

void TQMVReadHTML::AddCharRun() {
  if (FCurrText.empty()) return;
  if (FRawMode) {
    // Inside pre: lines as they stand, references decoded.
    const UString T = FLower ? AnsiLowerCase(QMVHtmlDecodeEntities(FCurrText)) : QMVHtmlDecodeEntities(FCurrText);
    // Preformatted text stays in one paragraph, its lines parted by breaks. "a\nb" gives "a", a
    // break and "b"; with "a\n" the last round starts at the end of the text, finds nothing to
    // write and stops.
    FCurrText.clear();
    TQMVLogPara* P = CurrPara();
    size_t Start = 0;
    while (Start <= T.size()) {
      size_t E = T.find(u'\n', Start);
      UString Line = T.substr(Start, E == UString::npos ? UString::npos : E - Start);
      if (!Line.empty() && Line.back() == u'\r') Line.pop_back();
      for (char16_t& C : Line)
        if (C == u'\t' || C < 0x20) C = u' ';
      if (!Line.empty()) P->AppendTextUncond(FCurrCHPX->Count() ? FCurrCHPX.get() : nullptr, Line);
      if (E == UString::npos) break;
      P->AppendBreak(acrbtLineBreak);
      Start = E + 1;
    }
    return;
  }
  // White space collapses to one blank before references are decoded, so
  // "&nbsp;" and "&#32;" stay.
  // Written through a pointer into a string sized once: appending a unit
  // at a time was most of the cost of a run.
  UString S(FCurrText.size(), u'\0');
  // Each unit read writes at most one unit, so W cannot pass the end of the buffer. "a", blank,
  // line feed, blank, "b" becomes "a b": the later two find a blank already written.
  char16_t* const B = S.data();
  char16_t* W = B;
  for (char16_t C : FCurrText) {
    // Other control characters show nothing in a page and are no text.
    if ((C < 0x20 && C != 0x09 && C != 0x0A && C != 0x0C && C != 0x0D) || C == 0x7F) continue;
    if (IsHtmlWhitespaceOrCRLF(C)) {
      if (W == B || W[-1] != u' ') *W++ = u' ';
    } else {
      *W++ = C;
    }
  }
  S.resize(static_cast<size_t>(W - B));
  if (S == u" ") {
    FCurrText = S;  // a pending blank, written with the next text
    return;
  }
  FCurrText.clear();
  // References are decoded before the case is changed, because their names depend on it:
  // "&Eacute;" and "&eacute;" are different letters.
  UString T = S.find(u'&') == UString::npos ? std::move(S) : QMVHtmlDecodeEntities(S);
  if (FLower) T = AnsiLowerCase(T);
  TQMVLogPara* P = CurrPara();
  // Collapsing has to work across runs as well: "a " followed by " b" in another format must give
  // one blank. The new run's blank is the one dropped, as the earlier run is already written.
  if (!T.empty() && T[0] == u' ') {
    bool Drop = P->Count() == 0;
    if (!Drop) {
      const TQMVCharRun* L = P->GetItems(P->Count() - 1);
      const UString& R = L->RawText();
      Drop = L->Type_() == acrtBreak || (!R.empty() && IsHtmlWhitespace(R.back()));
    }
    if (Drop) T.erase(0, 1);
  }
  if (T.empty()) return;
  const TQMVCHPX* CHPX = FCurrCHPX->Count() ? FCurrCHPX.get() : nullptr;
  if (!FCurrURL.empty()) {
    TQMVHyperlink* Link;
    // A link within the page becomes a bookmark link with the '#' taken off; others are resolved
    // by MakeURL.
    if (FCurrURL[0] == u'#') Link = Doc()->Hyperlinks()->Add(FCurrURL.substr(1), ahtBookmark);
    else Link = Doc()->Hyperlinks()->Add(MakeURL(FCurrURL), ahtURL);
    Link->SetTooltip(FCurrTitle);
    P->AppendHyperlink(CHPX, Link, T);
  } else {
    P->AppendTextUncond(CHPX, T);
  }
}

void TQMVReadHTML::AddLineBreak() {
  // With raw mode on, a pending blank would be written before the break. Switched off, it stays in
  // FCurrText and is dropped with the next text, which follows a break.
  const bool Raw = FRawMode;
  FRawMode = false;
  AddCharRun();
  FRawMode = Raw;
  CurrPara()->AppendBreak(acrbtLineBreak);
}

// ---------------------------------------------------------------------------
// element handlers

void TQMVReadHTML::DoFontStyle(TBndHtmlDOMNode& N) {
  PushProps();
  // Tag defaults are set before BeforeElement so that the element's CSS can override them. The
  // reference is not used after that call, since the object may be replaced by then.
  TQMVCHPX& C = *FCurrCHPX;
  switch (N.HtmlTag()) {
    case qmtA:
      C.SetUnderline(qmcuSingle);
      C.SetColor(0x0000FF);
      break;
    case qmtB:
    case qmtSTRONG: C.SetBold(true); break;
    case qmtDFN:
    case qmtI:
    case qmtEM:
    case qmtCITE:
    case qmtVAR: C.SetItalic(true); break;
    case qmtCODE:
    case qmtTT:
    case qmtKBD:
    case qmtSAMP: C.SetFontName(u"Courier New"); break;
    case qmtS:
    case qmtSTRIKE:
    case qmtDEL: C.SetStrikeThrough(true); break;
    case qmtU:
    case qmtINS: C.SetUnderline(qmcuSingle); break;
    case qmtMARK: C.SetFillColor(0xFFFF00); break;
    case qmtSUB: C.SetSubSuperscript(qmcssSubscript); break;
    case qmtSUP: C.SetSubSuperscript(qmcssSuperscript); break;
    default: break;
  }
  BeforeElement(N, false);
  if (!FNotDispElem) DoElements(N);
  PopProps();
}

void TQMVReadHTML::DoFONT(TBndHtmlDOMNode& N) {
  PushProps();
  // Strict mode ignores the attributes, but the element's CSS and content are still handled below.
  if (!FStrictHtml5) {
    if (HasAttr(N, u"color")) FCurrCHPX->SetColor(GetAttrColor(N, u"color", FCurrCHPX->GetColor()));
    const UString Face = Trim(Attr(N, u"face"));
    if (!Face.empty()) {
      // The first family of the list.
      FCurrCHPX->SetFontName(Trim(Face.substr(0, Face.find(u','))));
    }
    if (HasAttr(N, u"size")) {
      UString V = Trim(Attr(N, u"size"));
      // Size "+2" gives 3 + 2 = 5 and so 18; "-1" gives 2 and so 10; "+9" is limited to 7 and
      // gives 36. Text that is no number counts as 3, which is 12.
      int64_t K = 3;
      if (!V.empty() && (V[0] == u'+' || V[0] == u'-')) {
        int64_t D = 0;
        if (TryStrToInt(V.substr(1), D)) K = V[0] == u'+' ? 3 + D : 3 - D;  // relative to the default 3
      } else if (!TryStrToInt(V, K)) {
        K = 3;
      }
      static constexpr double kSizes[] = {8, 10, 12, 13.5, 18, 24, 36};
      FCurrCHPX->SetSize(kSizes[std::clamp<int64_t>(K, 1, 7) - 1]);
    }
  }
  BeforeElement(N, false);
  if (!FNotDispElem) DoElements(N);
  PopProps();
}

void TQMVReadHTML::DoH1_6(TBndHtmlDOMNode& N) {
  PushProps();
  // BeforeElement opens the paragraph by force anyway. The request is withdrawn because it would
  // keep a fresh, empty list paragraph from being reused.
  FAddParaOnCR = false;
  FCurrCHPX->SetBold(true);
  static constexpr double kSizes[] = {24, 18, 13.5, 12, 10, 8};
  // The index needs the ids of h1 to h6 to follow one another in QMV_HTML_TAGS: h3 is 2 past h1,
  // giving 13.5 and outline level 3.
  FCurrCHPX->SetSize(kSizes[N.HtmlTag() - qmtH1]);
  FCurrPAPX->SetOutlineLevel(N.HtmlTag() - qmtH1 + 1);
  if (!FStrictHtml5 && HasAttr(N, u"align")) FCurrPAPX->SetAlignment(GetAttrAlign(Attr(N, u"align")));
  BeforeElement(N, true);  // the style may set its own size
  if (!FNotDispElem) DoElements(N);
  PopProps();
  FAddParaOnCR = true;
}

void TQMVReadHTML::DoBlock(TBndHtmlDOMNode& N) {
  const uint8_t T = N.HtmlTag();
  // p starts its own paragraph; the other blocks start one only for text of
  // their own, so a block holding paragraphs adds no empty one.
  const bool Para = T == qmtP;
  const bool Div = T == qmtDIV || T == qmtBLOCKQUOTE || T == qmtCENTER || N.HtmlTag() == QMVHTagNone;
  PushProps();
  if (Para) FAddParaOnCR = false;
  bool Rtl = false;
  switch (T) {
    case qmtP:
      if (!FStrictHtml5 && HasAttr(N, u"align")) FCurrPAPX->SetAlignment(GetAttrAlign(Attr(N, u"align")));
      break;
    case qmtDIV:
      if (!FStrictHtml5 && HasAttr(N, u"align")) FCurrPAPX->SetAlignment(GetAttrAlign(Attr(N, u"align")));
      break;
    case qmtBLOCKQUOTE:
      // Added to the inherited indent, so two nested quotes are indented by 60 on both sides.
      FCurrPAPX->SetIndentLeft(FCurrPAPX->GetIndentLeft() + 30);
      FCurrPAPX->SetIndentRight(FCurrPAPX->GetIndentRight() + 30);
      break;
    case qmtCENTER:
      if (!FStrictHtml5) FCurrPAPX->SetAlignment(qmptaCenter);
      break;
    case qmtBDO:
      Rtl = Attr(N, u"dir") == u"rtl";
      if (Rtl) FCurrCHPX->SetRTL(true);
      break;
    case qmtBIG:
      if (!FStrictHtml5) FCurrCHPX->SetSize(FCurrCHPX->GetSize() * 1.25);
      break;
    // Relative to the inherited size, so nesting multiplies: 12 becomes 9, and 6.75 one level
    // deeper.
    case qmtSMALL: FCurrCHPX->SetSize(FCurrCHPX->GetSize() * 0.75); break;
    case qmtQ: FCurrText += u'"'; break;
    default: break;
  }
  if (Div) {
    EndPara();
    FAddParaOnCR = true;
  }
  BeforeElement(N, Para);
  // Both flags are read here because the children's own BeforeElement calls change them.
  // FAbsElement is reset so that it does not act on a later block.
  const bool Skip = FNotDispElem || (Div && FAbsElement);
  FAbsElement = false;
  if (!Skip) DoElements(N);
  // Added before PopProps, which flushes it, so the closing quote has the element's own
  // formatting.
  if (T == qmtQ) FCurrText += u'"';
  PopProps();
  if (Para || Div) {
    EndPara();
    FAddParaOnCR = true;
  }
}

void TQMVReadHTML::DoPRE(TBndHtmlDOMNode& N) {
  PushProps();
  FAddParaOnCR = false;
  const bool Raw = FRawMode;
  FRawMode = true;
  FCurrCHPX->SetFontName(u"Courier New");
  // The line break right after <pre> belongs to the markup, not the text.
  UString C = N.Content();
  if (C.starts_with(u"\r\n")) C.erase(0, 2);
  else if (C.starts_with(u"\n")) C.erase(0, 1);
  // BeforeElement reads the text from the node, so the shortened text has to be stored there.
  N.SetContent(C);
  BeforeElement(N, true);
  if (!FNotDispElem) DoElements(N);
  PopProps();
  // Restored after PopProps, because text flushed there still belongs to the element and must keep
  // its lines.
  FRawMode = Raw;
  FAddParaOnCR = true;
}

void TQMVReadHTML::DoA(TBndHtmlDOMNode& N) {
  const bool Raw = FRawMode;
  FRawMode = false;
  AddCharRun();
  FlushBlank();  // a blank before the anchor is no part of its text
  const UString Name = HasAttr(N, u"name") ? Attr(N, u"name") : Attr(N, u"id");
  TQMVLogPara* P = nullptr;
  int32_t Start = 0;
  // The first anchor or id with a name keeps it; a later duplicate adds no bookmark but is
  // otherwise read as usual.
  const bool Bookmark = !Name.empty() && !FStrictHtml5 && !Doc()->Bookmarks()->Find(Name);
  if (HasAttr(N, u"href")) {
    FCurrURL = Attr(N, u"href");
    FCurrTitle = Attr(N, u"title");
  }
  if (Bookmark) {
    // Remembers where the anchor's content will start. The bookmark itself is inserted after the
    // content, when its end is known.
    P = CurrPara();
    Start = P->Len();
  }
  if (FCurrURL.empty() && !HasAttr(N, u"href")) {
    // An anchor that links nowhere keeps its text as it is.
    PushProps();
    BeforeElement(N, false);
    if (!FNotDispElem) DoElements(N);
    PopProps();
  } else {
    DoFontStyle(N);
  }
  // Whatever is still waiting belongs to the link and must be written while FCurrURL is set; once
  // that is cleared, following text is plain again.
  AddCharRun();
  FCurrURL.clear();
  FCurrTitle.clear();
  if (Bookmark) {
    TQMVLogPara* Now = CurrPara();
    // With 4 characters before the anchor and 4 in it, the bookmark goes from 5 to 9. The maximum
    // keeps the end from falling before the start for an empty anchor. If the content moved on to
    // another paragraph, the bookmark marks just the starting point.
    if (Now == P) P->InsertBookmark(Start + 1, std::max(Start + 1, P->Len() + 1), Name);
    else P->InsertBookmark(Start + 1, Name);
  }
  FRawMode = Raw;
}

void TQMVReadHTML::DoBR(TBndHtmlDOMNode& N) {
  // A due paragraph is opened first, or the break would land at the end of the paragraph before
  // it.
  if (FAddParaOnCR) AddPara();
  AddLineBreak();
  PushProps();
  // Called after the break, so an id on the element marks the place behind it.
  BeforeElement(N, false);
  PopProps();
}

void TQMVReadHTML::DoHR(TBndHtmlDOMNode& N) {
  AddCharRun();
  const UString A = LowerCase(Attr(N, u"align"));
  const TQMVGrObjHorizAlignmentType Align = A == u"left" ? agohatLeft : A == u"right" ? agohatRight : agohatCentered;
  double Height = 1.5;
  if (HasAttr(N, u"size")) {
    int64_t V = 0;
    // Sizes above 100 are cut to 100; zero, negative and unreadable ones keep the default of 1.5.
    if (TryStrToInt(Trim(Attr(N, u"size")), V) && V > 0) Height = static_cast<double>(std::min<int64_t>(V, 100));
  }
  if (FAddParaOnCR) AddPara();
  CurrPara()->_AppendHorizontalLine(Align, Height);
  FAddParaOnCR = true;
  PushProps();
  BeforeElement(N, false);
  PopProps();
}

void TQMVReadHTML::DoHeaderFooter(TBndHtmlDOMNode& N, bool AHeader) {
  TQMVLogDocEditor& D = *Doc();
  // Into a page header or footer only when the page fills the document's
  // own body; pasted content stays where it is pasted.
  if (FParas != &D.Paras() || !D.IsMaster() || !FTables.empty()) {
    DoGeneric(N);
    return;
  }
  // Text read so far belongs to the body and must be written before FParas is turned to the header
  // or footer.
  AddCharRun();
  TQMVLogDocEditor* Sub = AHeader ? D.Headers()->AddDefault() : D.Footers()->AddDefault();
  TQMVLogParas* Saved = FParas;
  const bool SavedCR = FAddParaOnCR;
  FParas = &Sub->Paras();
  // A new header holds one empty paragraph, which the content replaces.
  if (FParas->Count() == 1 && FParas->IsPara(0) && FParas->GetParas(0)->Count() == 0) FParas->ClearItems();
  // If the header already has content, as after an earlier header element, the new text starts its
  // own paragraph.
  FAddParaOnCR = !FParas->Empty();
  try {
    DoGeneric(N);
    // Flushed while FParas still points to the sub-document, or the last words would end up in the
    // body.
    AddCharRun();
  } catch (...) {
    FParas = Saved;
    throw;
  }
  Sub->Paras().Validate();
  FParas = Saved;
  // The body goes on as it was before, so a paragraph that was due there is still due.
  FAddParaOnCR = SavedCR;
}

void TQMVReadHTML::DoIMG(TBndHtmlDOMNode& N) {
  if (!HasAttr(N, u"src")) return;
  const UString Src = Attr(N, u"src");
  PushProps();
  UString File;
  bool Found = false;
  if (FGetFileEvent) {
    FGetFileEvent(this, Src, File);
    std::error_code E;
    Found = !File.empty() && std::filesystem::is_regular_file(ToUtf8(File), E);
  }
  // The event handler comes first. If it names a file that does not exist, no search follows and
  // the placeholder is used; if it leaves File empty, the picture is searched next to the page.
  if (!Found && File.empty() && !FFilename.empty()) Found = HtmlFindFileOnDisk(FFilename, Src, File, FAllowAnyPath);
  TQMVGraphicPicture* G = nullptr;
  // A picture in the page itself ("data:image/png;base64,..."), as our
  // writer makes when it writes to a stream; its bytes name the format.
  std::string Inline;
  if (!Found && Src.size() > 5 && LowerCase(Src.substr(0, 5)) == u"data:") {
    const size_t Comma = Src.find(u',');
    // Only base64 data is taken; a data address in another notation leaves Inline empty and ends
    // as a missing picture.
    if (Comma != UString::npos && LowerCase(Src.substr(0, Comma)).ends_with(u";base64"))
      Inline = BNDDecodeBase64(ToUtf8(UStringView(Src).substr(Comma + 1)));
  }
  if (!Inline.empty()) {
    // Waiting text goes before the picture, and a due paragraph is opened so that CurrPara is the
    // one the picture belongs to. DoCSS must run before FLOAT is read from FElemCSSProps.
    AddCharRun();
    if (FAddParaOnCR) AddPara();
    DoCSS(N);
    const TQmCSSPropValue* Float = FElemCSSProps[qmcpFLOAT];
    const bool Left = Float && Float->ValUnit == qmcvLEFT, Right = Float && Float->ValUnit == qmcvRIGHT;
    try {
      TMemoryStream Bytes(std::move(Inline));
      TQMVPicture* Pic = CurrPara()->RootData()->GetPictures()->AddPicture(Bytes);
      G = Left || Right ? CurrPara()->AddPicture(Pic, Left) : CurrPara()->AppendPicture(Pic);
    } catch (const EQMVError&) {
      G = nullptr;  // not a picture the store reads
    }
  }
  if (Found) {
    AddCharRun();
    if (FAddParaOnCR) AddPara();
    // CSS float makes a picture that the paragraph's text wraps around.
    DoCSS(N);
    const TQmCSSPropValue* Float = FElemCSSProps[qmcpFLOAT];
    const bool Left = Float && Float->ValUnit == qmcvLEFT, Right = Float && Float->ValUnit == qmcvRIGHT;
    try {
      G = Left || Right ? CurrPara()->AddPicture(File, Left) : CurrPara()->AppendPicture(File);
    } catch (const EQMVError&) {
      G = nullptr;  // not a picture the store reads
    }
  }
  if (!G) {
    AddCharRun();
    const UString Alt = Attr(N, u"alt");
    // The inner pair limits italic and colour to the placeholder, so that BeforeElement works on
    // the formatting the image inherited. The blanks around the text keep it apart from its
    // neighbours.
    PushProps();
    FCurrCHPX->SetItalic(true);
    FCurrCHPX->SetColor(0xFF0000);
    FCurrText += Alt.empty() ? UString(u" Missing Picture ") : u" " + Alt + u" ";
    AddCharRun();
    PopProps();
    BeforeElement(N, false);
    PopProps();
    return;
  }
  // Pixels at 96 to the inch become points: "200px" gives 150. Percentages and unreadable values
  // give 0, which below means not stated.
  const auto Px = [&](UStringView AName) {
    int64_t V = 0;
    const UString T = Trim(Attr(N, AName));
    if (T.empty() || T.back() == u'%' || !TryStrToInt(T.ends_with(u"px") ? T.substr(0, T.size() - 2) : T, V)) V = 0;
    return std::clamp<double>(static_cast<double>(V), 0, 100000) / 96 * 72;
  };
  double W = Px(u"width"), H = Px(u"height");
  // A CSS length overrides the attribute; other CSS units leave the attribute's value standing.
  if (FElemCSSProps[qmcpWIDTH] && FElemCSSProps[qmcpWIDTH]->ValUnit == qmcvLENGTH)
    W = GetCSSValueFloat(*FElemCSSProps[qmcpWIDTH]);
  if (FElemCSSProps[qmcpHEIGHT] && FElemCSSProps[qmcpHEIGHT]->ValUnit == qmcvLENGTH)
    H = GetCSSValueFloat(*FElemCSSProps[qmcpHEIGHT]);
  // The alternative text stays with the picture.
  if (!Attr(N, u"alt").empty()) G->SetTitle(Attr(N, u"alt"));
  const double OW = G->Width(), OH = G->Height();
  // With one side given the other follows the picture's proportions: 400 by 200 with width 100
  // becomes 100 by 50. The tests for OW and OH keep a picture without a size from causing a
  // division by zero.
  if (W > 0 && H > 0) {
    G->SetWidth(W);
    G->SetHeight(H);
  } else if (W > 0 && OW > 0) {
    G->SetWidth(W);
    G->SetHeight(W / OW * OH);
  } else if (H > 0 && OH > 0) {
    G->SetHeight(H);
    G->SetWidth(H / OH * OW);
  }
  // hspace and vspace: blank margins of that many pixels on both sides, as
  // negative crops of the grown picture.
  if (!FStrictHtml5) {
    if (const double HS = Px(u"hspace"); HS > 0 && G->Width() > 0) {
      // Width 100 with a margin of 10 gives F = 0.1, a new width of 120 and crops of -0.1, that is
      // 10 blank on each side. F must be taken before the width grows.
      const double F = HS / G->Width();
      G->SetWidth((2 * F + 1) * G->Width());
      G->SetCropLeft(-F);
      G->SetCropRight(-F);
    }
    if (const double VS = Px(u"vspace"); VS > 0 && G->Height() > 0) {
      const double F = VS / G->Height();
      G->SetHeight((2 * F + 1) * G->Height());
      G->SetCropTop(-F);
      G->SetCropBottom(-F);
    }
  }
  BeforeElement(N, false);
  PopProps();
}

// ---------------------------------------------------------------------------
// attributes

TQMVPapTextAlign TQMVReadHTML::GetAttrAlign(UStringView AValue) const {
  // Unknown and empty values give left alignment, so callers first test that the attribute is
  // there.
  const UString V = LowerCase(Trim(AValue));
  if (V == u"right") return qmptaRight;
  if (V == u"center" || V == u"middle") return qmptaCenter;
  if (V == u"justify") return qmptaJustify;
  return qmptaLeft;
}

uint32_t TQMVReadHTML::GetAttrColor(const TBndHtmlDOMNode& ANode, UStringView AName, uint32_t ADefault) const {
  const UString V = Trim(Attr(ANode, AName));
  if (V.empty()) return ADefault;
  if (V[0] == u'#' || StartsWithRgb(V)) {
    // A colour that does not read is ignored, never the end of the import.
    const TQmCSSParsedValue P = QmCSSClassify(V);
    return P.Kind == qmcvCOLOR && P.Valid ? static_cast<uint32_t>(P.Int) : ADefault;
  }
  return GetHtmlColor(V, ADefault);
}

UString TQMVReadHTML::MakeURL(const UString& AURL) const {
  const UString U = Trim(AURL);
  TQMVURLParts P;
  P.SetAsString(U);
  // Complete addresses and mail links stay as written. A relative one is joined to FBaseURL if
  // that is valid, and otherwise stays relative.
  if (P.Valid() || P.Scheme() == u"mailto") return U;
  TQMVURLParts B;
  B.SetAsString(FBaseURL);
  if (B.Valid()) return QMVJoinURL(FBaseURL, U);
  return U;
}

void TQMVReadHTML::DEBUG_DumpCSS(std::vector<UString>& ALines) const {
  int Indent = 0;
  FCSS->DEBUG_Dump(Indent, ALines);
}

// ---------------------------------------------------------------------------
// entry points

void QMVReadHtmlStream(TQMVLogDocEditor& ADoc, TStream& AStream, TQMVLogParas* AParas, bool AAppend) {
  // A new reader for each call, so no style sheet, title or base address carries over. It has no
  // file name, so linked style sheets are skipped and file pictures become placeholders, while
  // pictures held in the page itself are still read.
  TQMVReadHTML R(&ADoc);
  if (AParas) R.LoadFromStream(AStream, *AParas, AAppend);
  else R.LoadFromStream(AStream, AAppend);
}

namespace {

void ReadHook(TQMVLogDocument& ADoc, TStream& AStream, TQMVLogParas* AParas, bool AAppend) {
  // The hook is typed for the general document, but the reader needs the editor class; another
  // kind is refused before anything is read.
  auto* D = dynamic_cast<TQMVLogDocEditor*>(&ADoc);
  if (!D) throw EQMVError(u"HTML is read into a document editor only");
  QMVReadHtmlStream(*D, AStream, AParas, AAppend);
}

// Linking the reader puts it behind the document model's HTML entry point.
struct TInstall {
  // Runs during static initialization, before any explicit call. In a static library the linker
  // takes this object file only if something refers to it, so the hook depends on such a
  // reference.
  TInstall() { QMVSetHTMLReadHook(ReadHook); }
} GInstall;

}  // namespace

}  // namespace qmv
