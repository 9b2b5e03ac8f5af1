/*
 * Builds a tree of HTML nodes from a stream, bytes or text, and provides the searches and the text
 * dump that work on it. The loaders settle the character set and end in LoadFromUtf8, which
 * empties the root and runs THtmlTreeBuilder over the page. The reader calls the builder's event
 * methods in page order, and these keep the stack Open, whose last entry receives the next element
 * or text. Element names are lower-cased on the way in, so the builder can compare them exactly.
 * The text of style elements goes back through a callback to DoSTYLE while the tree is still being
 * built.
 */
#include "formats/html/QMVHtmlDOM.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

#include "formats/html/QMVHtmlUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

bool IsAsciiLetter(char16_t C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsSpace(char16_t C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; }

// Only A to Z change; other letters stay as they are, so the result does not depend on a locale.
UString AsciiLower(UStringView S) {
  UString R(S);
  for (char16_t& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
  return R;
}

// AWord has to be lower-case, since only the characters of S are folded.
bool StartsNoCase(UStringView S, size_t At, UStringView AWord) {
  // With At behind the end the unsigned subtraction wraps to a huge number and passes the first
  // test; the second one catches that case before a character is read.
  if (S.size() - At < AWord.size() || At > S.size()) return false;
  for (size_t I = 0; I < AWord.size(); ++I) {
    char16_t C = S[At + I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
    if (C != AWord[I]) return false;
  }
  return true;
}

// Sets of names, looked up by hash: the tree builder asks for each start
// tag, and walking the lists was a tenth of building the tree.
bool IsVoid(UStringView N) {
  static const std::unordered_set<UStringView> kVoid = {
      u"area", u"base",  u"basefont", u"br",   u"col",    u"embed", u"frame", u"hr",    u"img",
      u"input", u"isindex", u"keygen", u"link", u"meta", u"param", u"source", u"track", u"wbr"};
  return kVoid.contains(N);
}

// Start tags that close an open p.
bool ClosesP(UStringView N) {
  // li, dd and dt are here too, so they end an open p before BeginTag applies their own closing
  // rules.
  static const std::unordered_set<UStringView> kBlocks = {
      u"address", u"article", u"aside",  u"blockquote", u"center", u"details", u"dir",    u"div",
      u"dl",      u"fieldset", u"figcaption", u"figure", u"footer", u"form",   u"h1",     u"h2",
      u"h3",      u"h4",      u"h5",     u"h6",         u"header", u"hgroup", u"hr",     u"main",
      u"menu",    u"nav",     u"ol",     u"p",          u"pre",    u"section", u"table", u"ul",
      u"li",      u"dd",      u"dt"};
  return kBlocks.contains(N);
}

bool IsHeading(UStringView N) { return N.size() == 2 && N[0] == 'h' && N[1] >= '1' && N[1] <= '6'; }

void AppendCodePoint(UString& R, uint32_t C) {
  // Zero, surrogates and values above the Unicode range become U+FFFD, so a reference cannot put
  // half a surrogate pair into the text.
  if (C == 0 || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = 0xFFFD;
  // Numeric references to the C1 range are read as Windows-1252, as browsers do.
  if (C >= 0x80 && C <= 0x9F) C = Cp1252Char(static_cast<unsigned char>(C));
  // Above U+FFFF a surrogate pair is written: 0x1F600 less 0x10000 is 0xF600, whose upper bits
  // give 0xD83D and whose lower ten give 0xDE00.
  if (C >= 0x10000) {
    C -= 0x10000;
    R += static_cast<char16_t>(0xD800 + (C >> 10));
    R += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
  } else {
    R += static_cast<char16_t>(C);
  }
}

}  // namespace

UString QMVHtmlDecodeEntities(UStringView T, bool AInAttribute) {
  if (T.find(u'&') == UStringView::npos) return UString(T);
  UString R;
  R.reserve(T.size());
  size_t I = 0;
  while (I < T.size()) {
    const char16_t C = T[I];
    // An ampersand at the very end has nothing behind it to match and is plain text.
    if (C != '&' || I + 1 >= T.size()) {
      R += C;
      ++I;
      continue;
    }
    if (T[I + 1] == '#') {
      size_t J = I + 2;
      const bool Hex = J < T.size() && (T[J] == 'x' || T[J] == 'X');
      if (Hex) ++J;
      uint32_t V = 0;
      size_t Digits = 0;
      for (; J < T.size(); ++J) {
        const char16_t D = T[J];
        int K = -1;
        if (D >= '0' && D <= '9') K = D - '0';
        else if (Hex && D >= 'a' && D <= 'f') K = D - 'a' + 10;
        else if (Hex && D >= 'A' && D <= 'F') K = D - 'A' + 10;
        if (K < 0) break;
        ++Digits;
        // V stops growing once it is above 0x10FFFF, so the product cannot overflow 32 bits
        // however many digits follow. The digits are still consumed, and AppendCodePoint turns the
        // value into U+FFFD.
        V = V > 0x10FFFF ? V : V * (Hex ? 16 : 10) + static_cast<uint32_t>(K);
      }
      // Without a digit it is no reference: only the ampersand is copied, and the characters
      // behind it follow as ordinary text.
      if (Digits == 0) {
        R += C;
        ++I;
        continue;
      }
      if (J < T.size() && T[J] == ';') ++J;
      AppendCodePoint(R, V);
      I = J;
      continue;
    }
    size_t Len = 0;
    const TQMVHtmlEntity* E = QMVHtmlMatchEntity(T.substr(I + 1), Len);
    // In an attribute a name matched without its semicolon stays text when a letter, digit or
    // equals sign follows. This keeps query strings whole: in "?a=1&copy=2" the part "&copy" is
    // not turned into a sign.
    if (E && AInAttribute && E->Name[Len - 1] != ';' && I + 1 + Len < T.size()) {
      const char16_t N = T[I + 1 + Len];
      if (IsAsciiLetter(N) || (N >= '0' && N <= '9') || N == '=') E = nullptr;
    }
    if (!E) {
      R += C;
      ++I;
      continue;
    }
    R.append(E->Units, E->Count);
    I += 1 + Len;
  }
  return R;
}

// ---------------------------------------------------------------------------
// nodes

std::unique_ptr<TBndDOMNode> TBndHtmlDOMNode::CreateNode(TBndDOMNode* AParent) {
  auto N = std::make_unique<TBndHtmlDOMNode>(AParent);
  // The cast gives null for a missing parent or one of another class, and the node then keeps its
  // default FIndex.
  if (auto* P = dynamic_cast<TBndHtmlDOMNode*>(AParent)) N->FIndex = P->FECount++;
  return N;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::AddElement(const UString& AName) {
  auto N = std::make_unique<TBndHtmlDOMNode>(this);
  // FECount advances for elements and not in AddTextChild, so text between elements leaves no
  // gaps: text, b, text, i numbers b as 0 and i as 1.
  N->FIndex = FECount++;
  N->SetQName(AName);
  const int Id = QMVHtmlTagIndex(AName);
  // qmtTEXT marks the nodes AddTextChild makes. An element whose name maps to that value is stored
  // as having no known tag, so it is not taken for text.
  N->FHtmlTag = Id < 0 || Id == qmtTEXT ? QMVHTagNone : static_cast<uint8_t>(Id);
  // The pointer is taken before the move hands ownership to Insert; the caller gets it for use
  // only and must not delete it.
  TBndHtmlDOMNode* P = N.get();
  Insert(std::move(N));
  return P;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::AddTextChild(const UString& AText) {
  auto N = std::make_unique<TBndHtmlDOMNode>(this);
  N->FHtmlTag = qmtTEXT;
  N->SetQName(u"text");
  N->SetContent(AText);
  TBndHtmlDOMNode* P = N.get();
  Insert(std::move(N));
  return P;
}

// AN is the number given at creation, not the position in the child list, hence the search;
// nullptr when no child has it.
TBndHtmlDOMNode* TBndHtmlDOMNode::GetNthChild(int AN) const {
  for (int I = 0; I < Count(); ++I)
    if (GetItems(I)->FIndex == AN) return GetItems(I);
  return nullptr;
}

bool TBndHtmlDOMNode::IsTag(uint8_t ATag, UStringView AName) const {
  // QMVHTagNone means "compare by name" and matches only nodes without a known tag. For a known
  // tag AName is ignored, and an empty name matches nothing.
  if (ATag == QMVHTagNone) return FHtmlTag == QMVHTagNone && !AName.empty() && SameText(QName(), AName);
  return FHtmlTag == ATag;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::FindParent(uint8_t ATag, UStringView AName) const {
  for (TBndHtmlDOMNode* P = Parent(); P; P = P->Parent())
    if (P->IsTag(ATag, AName)) return P;
  return nullptr;
}

// Compares whole words between white space, so "big" is not found in "bigger".
bool TBndHtmlDOMNode::HasClass(UStringView AName) const {
  const TBndDOMAttribute* A = Attributes().Find(u"class");
  if (!A) return false;
  const UString& V = A->Value();
  size_t I = 0;
  while (I < V.size()) {
    while (I < V.size() && IsSpace(V[I])) ++I;
    size_t J = I;
    while (J < V.size() && !IsSpace(V[J])) ++J;
    if (J > I && SameText(UStringView(V).substr(I, J - I), AName)) return true;
    I = J;
  }
  return false;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::FindParentWithClass(UStringView AName) const {
  for (TBndHtmlDOMNode* P = Parent(); P; P = P->Parent())
    if (P->HasClass(AName)) return P;
  return nullptr;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::FindParentWithId(UStringView AId) const {
  for (TBndHtmlDOMNode* P = Parent(); P; P = P->Parent()) {
    const TBndDOMAttribute* A = P->Attributes().Find(u"id");
    // Ids are compared exactly, case included.
    if (A && A->Value() == AId) return P;
  }
  return nullptr;
}

// Walks the parent's children from the first and remembers the latest one that is not text, so the
// cost grows with the position. nullptr when there is no parent or no such child in front.
TBndHtmlDOMNode* TBndHtmlDOMNode::PrevSiblingNotText() const {
  const TBndHtmlDOMNode* P = Parent();
  if (!P) return nullptr;
  TBndHtmlDOMNode* Last = nullptr;
  for (int I = 0; I < P->Count(); ++I) {
    TBndHtmlDOMNode* C = P->GetItems(I);
    if (C == this) return Last;
    if (!C->IsText()) Last = C;
  }
  return nullptr;
}

bool TBndHtmlDOMNode::ContentIsWhitespaceOrCRLF() const { return HtmlIsOnlyWhitespaceOrCRLF(Content()); }

// ---------------------------------------------------------------------------
// the tree

TQMVHtmlDOM::TQMVHtmlDOM(TQmCSS* ACSS) : FCSS(ACSS), FRoot(std::make_unique<TBndHtmlDOMNode>(nullptr)) {
  FRoot->FHtmlTag = qmtDOCUMENT;
}

TQMVHtmlDOM::~TQMVHtmlDOM() = default;

void TQMVHtmlDOM::LoadFromStreamHtml(TStream& AStream, int32_t ACodePage) {
  std::string Bytes;
  char Buf[65536];
  for (int64_t N; (N = AStream.Read(Buf, sizeof Buf)) > 0;) {
    Bytes.append(Buf, static_cast<size_t>(N));
    // Checked after each block, so a stream without end stops at most one buffer past the limit.
    if (Bytes.size() > QMVHtmlMaxBytes) throw EQMVError(u"HTML error: document larger than 1 GB");
  }
  LoadFromBytes(Bytes, ACodePage);
}

void TQMVHtmlDOM::LoadFromBytes(std::string_view ABytes, int32_t ACodePage) {
  bool Utf8 = false;  // known to be well-formed UTF-8
  // Zero asks for detection; any other value from the caller is taken without looking at the
  // page's own declaration.
  if (ACodePage == 0) ACodePage = QMVHtmlSniffCodePage(ABytes);
  // A <meta> past the prescan (behind a long script or style) still decides.
  if (ACodePage == 0) ACodePage = QMVHtmlHeadCodePage(ABytes);
  // Nothing was declared: bytes that form valid UTF-8 are read as such, others as Windows-1252.
  // Utf8 keeps the result so that the test below need not scan the page again.
  if (ACodePage == 0) Utf8 = QMVIsUtf8(ABytes), ACodePage = Utf8 ? 65001 : 1252;
  FCodePage = ACodePage;
  // UTF-8 as it stands; any other character set (or damaged UTF-8, read as
  // Windows-1252) through its decoder.
  std::string_view Body = ABytes;
  // The mark is cut from Body only; the decoder in the other branch is given the bytes with any
  // mark still in place.
  if (Body.starts_with("\xEF\xBB\xBF")) Body.remove_prefix(3);
  if (ACodePage == 65001 && !ABytes.starts_with("\xFF\xFE") && !ABytes.starts_with("\xFE\xFF") && (Utf8 || QMVIsUtf8(Body)))
    LoadFromUtf8(std::string(Body));
  else
    LoadFromText(QMVHtmlDecodeBytes(ABytes, ACodePage));
}

void TQMVHtmlDOM::DoSTYLE(UStringView AText) {
  // Without a style sheet object the text of style elements stays in the tree but is not parsed.
  if (!FCSS || AText.empty()) return;
  TQmCSSParser P(FCSS);
  P.Parse(AText);
}

TBndHtmlDOMNode* TQMVHtmlDOM::FindFirst(uint8_t ATag) const {
  std::vector<TBndHtmlDOMNode*> Work{FRoot.get()};
  while (!Work.empty()) {
    TBndHtmlDOMNode* N = Work.back();
    Work.pop_back();
    if (N->HtmlTag() == ATag) return N;
    // Children are pushed last to first, so the first child is popped next and the result is the
    // first match in document order. The explicit stack keeps deep trees off the call stack.
    for (int I = N->Count(); I-- > 0;) Work.push_back(N->GetItems(I));
  }
  return nullptr;
}

namespace {

// The tree is built from the events of the XML reader's HTML mode over the
// page as UTF-8: names and text stay slices of one buffer until a node
// keeps them.
class THtmlTreeBuilder : public TBndReadXML {
 public:
  // The builder keeps ADoctype by reference and ARoot as a plain pointer, so both must outlive it.
  THtmlTreeBuilder(TBndHtmlDOMNode* ARoot, UString& ADoctype, std::function<void(UStringView)> AStyle)
      : FRootNode(ARoot), FDoctypeText(ADoctype), FStyle(std::move(AStyle)) {
    // The root stays at index 0: the loops that close elements stop at index 1, so Top() has an
    // entry whatever end tags the page holds.
    Open.push_back(ARoot);
    PreserveSpaces = true;
    HtmlRawMode = true;
    // References stay in element text for the reader; attribute values are
    // decoded here by the rules of HTML.
    FDecodeEnteties = false;
    FDecodeUTF8 = true;
    MaxStreamSize = static_cast<int64_t>(QMVHtmlMaxBytes);
  }

  void Declaration() override { AddText(TextBytes()); }  // "<?...?>" is no content

  void Comment() override {
    // FComment starts behind "<!" or behind "<!--": only the former is a
    // declaration.
    if (FDoctypeText.empty() && !FComment.Empty() && FComment.pStart[-1] == '!') {
      const UString Decl = Trim(U8(FComment.View()));
      if (StartsNoCase(Decl, 0, u"doctype")) FDoctypeText = Decl;
    }
    // The comment itself is dropped; the text behind it still belongs to the open element.
    AddText(TextBytes());
  }

  void BeginTag() override {
    const UString Name = AsciiLower(U8(QNameBytesView()));
    // A second html, head or body tag inside an open one adds no element, and its attributes are
    // dropped.
    if ((Name == u"html" || Name == u"body" || Name == u"head") && IsOpen(Name)) {
      // For an empty-element tag the text behind it arrives with EndTag; adding it here as well
      // would double it.
      if (!EmptyElementTag()) AddText(TextBytes());
      return;
    }
    // The implied ends of HTML.
    if (ClosesP(Name)) CloseTo({u"p"}, {u"table", u"td", u"th", u"li", u"div", u"blockquote", u"body"});
    // Only a heading directly on top is closed; one with another element open inside it stays
    // open.
    if (IsHeading(Name) && IsHeading(Top()->QName())) Open.pop_back();
    // The list names stop the search, so the first li of a nested ul leaves the outer li open,
    // while a second li in the same list ends the first.
    if (Name == u"li") CloseTo({u"li"}, {u"ol", u"ul", u"dir", u"menu", u"table"});
    if (Name == u"dt" || Name == u"dd") CloseTo({u"dt", u"dd"}, {u"dl", u"table"});
    if (Name == u"option") CloseTo({u"option"}, {u"select"});
    if (Name == u"td" || Name == u"th") CloseTo({u"td", u"th"}, {u"tr", u"table"});
    // Closing the row also drops the cell open inside it. The second call ends a cell that was
    // opened without a row.
    if (Name == u"tr") CloseTo({u"tr"}, {u"table"}), CloseTo({u"td", u"th"}, {u"table"});
    if (Name == u"tbody" || Name == u"thead" || Name == u"tfoot") CloseTo({u"tbody", u"thead", u"tfoot"}, {u"table"});

    // Tested after the implied ends, so a long run of li without end tags does not count as
    // nesting. The root takes one place in Open, which lets the deepest element sit exactly
    // QMVHtmlMaxDepth levels below it.
    if (static_cast<int>(Open.size()) > QMVHtmlMaxDepth)
      throw EQMVError(ekLimit, Format(u"HTML error: elements nested deeper than %d", {QMVHtmlMaxDepth}));
    TBndHtmlDOMNode* E = Top()->AddElement(Name);
    AddAttributes(*E);

    // The reader gave a raw-text element's content as its text; its end tag
    // then closes nothing.
    if (RawTextElement()) {
      // The element is not pushed on Open, so text that follows it goes to its parent.
      E->SetContentBytes(TextBytes());
      if (Name == u"style") FStyle(E->Content());
      return;
    }
    // These elements get no children, so they are not pushed. The slash of an empty-element tag
    // counts only for unknown names; a known one such as div is opened as if the slash were
    // absent.
    if (IsVoid(Name) || (EmptyElementTag() && E->HtmlTag() == QMVHTagNone)) {
      if (!EmptyElementTag()) AddText(TextBytes());
      return;
    }
    // Pushed before the text is added, so that the text lands in the new element and not in its
    // parent.
    Open.push_back(E);
    if (!EmptyElementTag()) AddText(TextBytes());
  }

  void EndTag() override {
    // The end of an empty-element tag carries the text behind it; "<p/>" is
    // read as "<p>", as browsers do.
    if (EmptyElementTag()) {
      AddText(TextBytes());
      return;
    }
    const UString Name = AsciiLower(U8(QNameBytesView()));
    if (Name == u"br") {
      Top()->AddElement(Name);  // </br> is read as <br>, as browsers do
    } else if (IsHeading(Name)) {
      // The end tag of any heading level closes the innermost open heading: h2 ended by h3 is
      // closed too.
      CloseTo({u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"}, {});
    } else {
      // An end tag without an open element of its name is ignored.
      for (size_t K = Open.size(); K-- > 1;)
        if (Open[K]->QName() == Name) {
          // Elements opened inside the closed one go with it: the end of a div also closes a b
          // still open in it.
          Open.resize(K);
          break;
        }
    }
    AddText(TextBytes());
  }

 private:
  std::string_view QNameBytesView() const {
    if (FNamespace.Empty()) return FTag.View();
    // One view over prefix, colon and name; this needs both slices to lie next to each other in
    // the same buffer.
    return {FNamespace.pStart, static_cast<size_t>(FTag.pEnd + 1 - FNamespace.pStart)};
  }

  TBndHtmlDOMNode* Top() const { return Open.back(); }

  // S: UTF-8, as the nodes keep it.
  void AddText(std::string_view S) {
    if (S.empty()) return;
    TBndHtmlDOMNode* N = Top();
    const auto Append = [S](TBndDOMNode& ANode) {
      std::string B(ANode.ContentBytes());
      ANode.SetContentBytes(B.append(S));
    };
    // Text before the first child is the element's own content; later text becomes a text node.
    // For a p with "a", a b element and "d", the p holds "a" and its children are b and a text
    // node "d". The root gets text nodes from the start.
    if (N->Count() == 0 && N != FRootNode) return Append(*N);
    TBndHtmlDOMNode* L = N->Count() > 0 ? N->GetItems(N->Count() - 1) : nullptr;
    // Text in several pieces, as on both sides of a comment, is joined in one node.
    if (L && L->IsText()) Append(*L);
    else N->AddTextChild(UString())->SetContentBytes(S);
  }

  // Closes the innermost open element named one of ANames, when no element
  // named one of AStops stands between it and the top.
  bool CloseTo(std::initializer_list<const char16_t*> ANames, std::initializer_list<const char16_t*> AStops) {
    // Each element is tested against ANames before AStops, from the top down. Meeting a stop first
    // closes nothing, and an empty AStops searches all the way down to the root.
    for (size_t I = Open.size(); I-- > 1;) {
      const UString& Q = Open[I]->QName();
      for (const char16_t* N : ANames)
        if (Q == N) {
          Open.resize(I);
          return true;
        }
      for (const char16_t* S : AStops)
        if (Q == S) return false;
    }
    return false;
  }

  bool IsOpen(UStringView AName) const {
    for (size_t I = Open.size(); I-- > 1;)
      if (Open[I]->QName() == AName) return true;
    return false;
  }

  // Names lower-cased, the first of equal names kept; tabs go, each run of
  // line breaks becomes a blank, references are decoded.
  void AddAttributes(TBndHtmlDOMNode& E) {
    int Kept = 0;
    for (int I = 0; I < RawAttributeCount() && Kept < QMVHtmlMaxAttributes; ++I) {
      const TBndXmlAttribute& R = RawAttribute(I);
      UString AName = AsciiLower(U8(R.Attribute.View()));
      // Looked up after lower-casing, so HREF and href count as equal. Skipped attributes do not
      // use up the limit, which counts those kept.
      if (AName.empty() || E.Attributes().Find(AName)) continue;
      UString AValue = U8(R.Value.View());
      UString V;
      if (AValue.find_first_of(u"\t\r\n") == UString::npos) {
        V = std::move(AValue);  // nearly every value: nothing to drop
      } else {
        V.reserve(AValue.size());
        for (size_t K = 0; K < AValue.size(); ++K) {
          const char16_t Ch = AValue[K];
          if (Ch == '\t') continue;
          // The inner loop consumes the rest of the run, so "a", two CR LF pairs and "b" become "a
          // b".
          if (Ch == '\r' || Ch == '\n') {
            if (V.empty() || V.back() != ' ' || (K > 0 && AValue[K - 1] != '\r' && AValue[K - 1] != '\n')) V += u' ';
            while (K + 1 < AValue.size() && (AValue[K + 1] == '\r' || AValue[K + 1] == '\n')) ++K;
            continue;
          }
          V += Ch;
        }
      }
      const int Id = QMVHtmlAttributeIndex(AName);
      // References are decoded only after tabs and line breaks were handled, so a line break
      // written as a reference stays in the value.
      E.Attributes().Add(std::move(AName), QMVHtmlDecodeEntities(V, true), Id);
      ++Kept;
    }
  }

  TBndHtmlDOMNode* FRootNode;
  UString& FDoctypeText;
  std::function<void(UStringView)> FStyle;
  std::vector<TBndHtmlDOMNode*> Open;
};

}  // namespace

void TQMVHtmlDOM::LoadFromText(UStringView T) { LoadFromUtf8(ToUtf8(T)); }

void TQMVHtmlDOM::LoadFromUtf8(std::string AUtf8) {
  FRoot->Clear();
  // Restarts the numbering, so the top-level elements of a second page count from 0 again.
  FRoot->FECount = 0;
  // An empty comment first: the reader gives text only behind markup, so the
  // text before the page's first tag comes as the text behind it.
  TMemoryStream M("<!---->" + AUtf8);
  // The stream was made from a new string, so the page's own buffer is released before the tree
  // starts to grow.
  std::string().swap(AUtf8);
  THtmlTreeBuilder B(FRoot.get(), FDoctype, [this](UStringView S) { DoSTYLE(S); });
  B.LoadFromStreamHtml(M);
}

// ANode itself is not printed: its children start at depth 0, each level indented by two blanks.
UString QMVHtmlDumpTree(const TBndHtmlDOMNode& ANode) {
  UString R;
  struct TItem {
    const TBndHtmlDOMNode* N;
    int Depth;
  };
  std::vector<TItem> Work;
  for (int I = ANode.Count(); I-- > 0;) Work.push_back({ANode.GetItems(I), 0});
  while (!Work.empty()) {
    // Copied, because the entry is popped and the pushes below reuse its place.
    const TItem It = Work.back();
    Work.pop_back();
    R += UString(static_cast<size_t>(It.Depth) * 2, u' ');
    if (It.N->IsText()) {
      R += u"#text '" + It.N->Content() + u"'\n";
      continue;
    }
    R += It.N->QName();
    for (int A = 0; A < It.N->Attributes().Count(); ++A) {
      const TBndDOMAttribute* At = It.N->Attributes().Items(A);
      R += u" " + At->Name() + u"=" + At->Value();
    }
    if (!It.N->ContentBytes().empty()) R += u" '" + It.N->Content() + u"'";
    R += u"\n";
    // Pushed in reverse so that the children are printed in document order, directly below their
    // parent.
    for (int I = It.N->Count(); I-- > 0;) Work.push_back({It.N->GetItems(I), It.Depth + 1});
  }
  return R;
}

}  // namespace qmv
