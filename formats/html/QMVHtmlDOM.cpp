#include "formats/html/QMVHtmlDOM.h"

#include <algorithm>
#include <vector>

#include "formats/html/QMVHtmlUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

bool IsAsciiLetter(char16_t C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsSpace(char16_t C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; }

UString AsciiLower(UStringView S) {
  UString R(S);
  for (char16_t& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
  return R;
}

bool StartsNoCase(UStringView S, size_t At, UStringView AWord) {
  if (S.size() - At < AWord.size() || At > S.size()) return false;
  for (size_t I = 0; I < AWord.size(); ++I) {
    char16_t C = S[At + I];
    if (C >= 'A' && C <= 'Z') C = static_cast<char16_t>(C + 32);
    if (C != AWord[I]) return false;
  }
  return true;
}

bool IsVoid(UStringView N) {
  static const char16_t* const kVoid[] = {u"area",  u"base",   u"basefont", u"br",   u"col",   u"embed",
                                          u"frame", u"hr",     u"img",      u"input", u"isindex", u"keygen",
                                          u"link",  u"meta",   u"param",    u"source", u"track", u"wbr"};
  return std::any_of(std::begin(kVoid), std::end(kVoid), [N](const char16_t* V) { return N == V; });
}

bool IsRawText(UStringView N) {
  return N == u"script" || N == u"style" || N == u"textarea" || N == u"title" || N == u"xmp";
}

// Start tags that close an open p.
bool ClosesP(UStringView N) {
  static const char16_t* const kBlocks[] = {
      u"address", u"article", u"aside",  u"blockquote", u"center", u"details", u"dir",    u"div",
      u"dl",      u"fieldset", u"figcaption", u"figure", u"footer", u"form",   u"h1",     u"h2",
      u"h3",      u"h4",      u"h5",     u"h6",         u"header", u"hgroup", u"hr",     u"main",
      u"menu",    u"nav",     u"ol",     u"p",          u"pre",    u"section", u"table", u"ul",
      u"li",      u"dd",      u"dt"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [N](const char16_t* V) { return N == V; });
}

bool IsHeading(UStringView N) { return N.size() == 2 && N[0] == 'h' && N[1] >= '1' && N[1] <= '6'; }

void AppendCodePoint(UString& R, uint32_t C) {
  if (C == 0 || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = 0xFFFD;
  // Numeric references to the C1 range are read as Windows-1252, as browsers do.
  if (C >= 0x80 && C <= 0x9F) C = Cp1252Char(static_cast<unsigned char>(C));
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
        V = V > 0x10FFFF ? V : V * (Hex ? 16 : 10) + static_cast<uint32_t>(K);
      }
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
  if (auto* P = dynamic_cast<TBndHtmlDOMNode*>(AParent)) N->FIndex = P->FECount++;
  return N;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::AddElement(const UString& AName) {
  auto N = std::make_unique<TBndHtmlDOMNode>(this);
  N->FIndex = FECount++;
  N->SetQName(AName);
  const int Id = QMVHtmlTagIndex(AName);
  N->FHtmlTag = Id < 0 || Id == qmtTEXT ? QMVHTagNone : static_cast<uint8_t>(Id);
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

TBndHtmlDOMNode* TBndHtmlDOMNode::GetNthChild(int AN) const {
  for (int I = 0; I < Count(); ++I)
    if (GetItems(I)->FIndex == AN) return GetItems(I);
  return nullptr;
}

bool TBndHtmlDOMNode::IsTag(uint8_t ATag, UStringView AName) const {
  if (ATag == QMVHTagNone) return FHtmlTag == QMVHTagNone && !AName.empty() && SameText(QName(), AName);
  return FHtmlTag == ATag;
}

TBndHtmlDOMNode* TBndHtmlDOMNode::FindParent(uint8_t ATag, UStringView AName) const {
  for (TBndHtmlDOMNode* P = Parent(); P; P = P->Parent())
    if (P->IsTag(ATag, AName)) return P;
  return nullptr;
}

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
    if (A && A->Value() == AId) return P;
  }
  return nullptr;
}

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
    if (Bytes.size() > QMVHtmlMaxBytes) throw EQMVError(u"HTML error: document larger than 1 GB");
  }
  LoadFromBytes(Bytes, ACodePage);
}

void TQMVHtmlDOM::LoadFromBytes(std::string_view ABytes, int32_t ACodePage) {
  if (ACodePage == 0) ACodePage = QMVHtmlSniffCodePage(ABytes);
  if (ACodePage == 0) ACodePage = QMVIsUtf8(ABytes) ? 65001 : 1252;
  FCodePage = ACodePage;
  LoadFromText(QMVHtmlDecodeBytes(ABytes, ACodePage));
}

void TQMVHtmlDOM::DoSTYLE(UStringView AText) {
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
    for (int I = N->Count(); I-- > 0;) Work.push_back(N->GetItems(I));
  }
  return nullptr;
}

void TQMVHtmlDOM::LoadFromText(UStringView T) {
  FRoot->Clear();
  FRoot->FECount = 0;
  std::vector<TBndHtmlDOMNode*> Open{FRoot.get()};
  const auto Top = [&] { return Open.back(); };
  const auto AddText = [&](UStringView S) {
    if (S.empty()) return;
    TBndHtmlDOMNode* N = Top();
    if (N->Count() == 0 && N != FRoot.get()) {
      N->SetContent(N->Content() + UString(S));
      return;
    }
    TBndHtmlDOMNode* L = N->Count() > 0 ? N->GetItems(N->Count() - 1) : nullptr;
    if (L && L->IsText()) L->SetContent(L->Content() + UString(S));
    else N->AddTextChild(UString(S));
  };
  // Closes the innermost open element named one of ANames, when no
  // element named one of AStops stands between it and the top.
  const auto CloseTo = [&](std::initializer_list<const char16_t*> ANames,
                           std::initializer_list<const char16_t*> AStops) {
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
  };
  const auto IsOpen = [&](UStringView AName) {
    for (size_t I = Open.size(); I-- > 1;)
      if (Open[I]->QName() == AName) return true;
    return false;
  };

  size_t I = 0;
  const size_t N = T.size();
  size_t TextStart = 0;
  while (I < N) {
    if (T[I] != '<' || I + 1 >= N) {
      ++I;
      continue;
    }
    const char16_t C = T[I + 1];
    const bool End = C == '/' && I + 2 < N && IsAsciiLetter(T[I + 2]);
    if (!(IsAsciiLetter(C) || End || C == '!' || C == '?')) {
      ++I;
      continue;
    }
    AddText(T.substr(TextStart, I - TextStart));
    if (C == '!' || C == '?') {
      size_t E;
      if (T.substr(I, 4) == u"<!--") {
        E = T.find(u"-->", I + 4);
        E = E == UStringView::npos ? N : E + 3;
      } else {
        E = T.find(u'>', I);
        E = E == UStringView::npos ? N : E + 1;
        const UString Decl = Trim(T.substr(I + 2, E - I - 3 > N ? 0 : E - I - 3));
        if (C == '!' && FDoctype.empty() && StartsNoCase(Decl, 0, u"doctype")) FDoctype = Decl;
      }
      I = TextStart = E;
      continue;
    }
    // The tag name.
    size_t J = I + (End ? 2 : 1);
    const size_t NameStart = J;
    while (J < N && !IsSpace(T[J]) && T[J] != '>' && T[J] != '/') ++J;
    const UString Name = AsciiLower(T.substr(NameStart, J - NameStart));
    // Attributes up to '>'.
    std::vector<std::pair<UString, UString>> Attrs;
    bool SelfClose = false;
    while (J < N && T[J] != '>') {
      if (IsSpace(T[J])) {
        ++J;
        continue;
      }
      if (T[J] == '/') {
        SelfClose = J + 1 < N && T[J + 1] == '>';
        ++J;
        continue;
      }
      const size_t AStart = J;
      while (J < N && !IsSpace(T[J]) && T[J] != '>' && T[J] != '=' && !(T[J] == '/' && J + 1 < N && T[J + 1] == '>'))
        ++J;
      if (J == AStart) ++J;  // a lone '=': skipped
      UString AName = AsciiLower(T.substr(AStart, J - AStart));
      while (J < N && IsSpace(T[J])) ++J;
      UString AValue;
      if (J < N && T[J] == '=') {
        ++J;
        while (J < N && IsSpace(T[J])) ++J;
        if (J < N && (T[J] == '"' || T[J] == '\'')) {
          const size_t Q = T.find(T[J], J + 1);
          const size_t QE = Q == UStringView::npos ? N : Q;
          AValue = UString(T.substr(J + 1, QE - J - 1));
          J = QE == N ? N : QE + 1;
        } else {
          const size_t VStart = J;
          while (J < N && !IsSpace(T[J]) && T[J] != '>') ++J;
          AValue = UString(T.substr(VStart, J - VStart));
        }
      }
      if (!End && !AName.empty() && static_cast<int>(Attrs.size()) < QMVHtmlMaxAttributes &&
          std::none_of(Attrs.begin(), Attrs.end(), [&](const auto& A) { return A.first == AName; })) {
        // Tabs go, line breaks become blanks, references are decoded.
        UString V;
        for (size_t K = 0; K < AValue.size(); ++K) {
          const char16_t Ch = AValue[K];
          if (Ch == '\t') continue;
          if (Ch == '\r' || Ch == '\n') {
            if (V.empty() || V.back() != ' ' || (K > 0 && AValue[K - 1] != '\r' && AValue[K - 1] != '\n')) V += u' ';
            while (K + 1 < AValue.size() && (AValue[K + 1] == '\r' || AValue[K + 1] == '\n')) ++K;
            continue;
          }
          V += Ch;
        }
        Attrs.emplace_back(std::move(AName), QMVHtmlDecodeEntities(V, true));
      }
    }
    if (J >= N) {
      TextStart = N;  // a tag cut off by the end of the page is dropped
      break;
    }
    I = TextStart = J + 1;

    if (End) {
      if (Name == u"br") {
        // </br> is read as <br>, as browsers do.
        Top()->AddElement(Name);
        continue;
      }
      if (IsHeading(Name)) {
        CloseTo({u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"}, {});
        continue;
      }
      for (size_t K = Open.size(); K-- > 1;)
        if (Open[K]->QName() == Name) {
          Open.resize(K);
          break;
        }
      continue;  // an end tag without an open element of its name is ignored
    }

    // Start tag: the implied ends of HTML.
    if ((Name == u"html" || Name == u"body" || Name == u"head") && IsOpen(Name)) continue;
    if (ClosesP(Name)) CloseTo({u"p"}, {u"table", u"td", u"th", u"li", u"div", u"blockquote", u"body"});
    if (IsHeading(Name) && IsHeading(Top()->QName())) Open.pop_back();
    if (Name == u"li") CloseTo({u"li"}, {u"ol", u"ul", u"dir", u"menu", u"table"});
    if (Name == u"dt" || Name == u"dd") CloseTo({u"dt", u"dd"}, {u"dl", u"table"});
    if (Name == u"option") CloseTo({u"option"}, {u"select"});
    if (Name == u"td" || Name == u"th") CloseTo({u"td", u"th"}, {u"tr", u"table"});
    if (Name == u"tr") CloseTo({u"tr"}, {u"table"}), CloseTo({u"td", u"th"}, {u"table"});
    if (Name == u"tbody" || Name == u"thead" || Name == u"tfoot")
      CloseTo({u"tbody", u"thead", u"tfoot"}, {u"table"});

    if (static_cast<int>(Open.size()) > QMVHtmlMaxDepth)
      throw EQMVError(ekLimit, Format(u"HTML error: elements nested deeper than %d", {QMVHtmlMaxDepth}));
    TBndHtmlDOMNode* E = Top()->AddElement(Name);
    for (auto& [K, V] : Attrs) E->Attributes().Add(K, V, QMVHtmlAttributeIndex(K));

    if (IsRawText(Name)) {
      // Raw text up to the matching end tag (any case).
      size_t K = I;
      for (;; ++K) {
        K = T.find(u"</", K);
        if (K == UStringView::npos || StartsNoCase(T, K + 2, Name)) break;
      }
      const size_t Stop = K == UStringView::npos ? N : K;
      E->SetContent(UString(T.substr(I, Stop - I)));
      if (Name == u"style") DoSTYLE(E->Content());
      if (Stop < N) {
        const size_t Gt = T.find(u'>', Stop);
        I = Gt == UStringView::npos ? N : Gt + 1;
      } else {
        I = N;
      }
      TextStart = I;
      continue;
    }
    if (IsVoid(Name) || (SelfClose && E->HtmlTag() == QMVHTagNone)) continue;
    Open.push_back(E);
  }
  AddText(T.substr(std::min(TextStart, N)));
}

UString QMVHtmlDumpTree(const TBndHtmlDOMNode& ANode) {
  UString R;
  struct TItem {
    const TBndHtmlDOMNode* N;
    int Depth;
  };
  std::vector<TItem> Work;
  for (int I = ANode.Count(); I-- > 0;) Work.push_back({ANode.GetItems(I), 0});
  while (!Work.empty()) {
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
    for (int I = It.N->Count(); I-- > 0;) Work.push_back({It.N->GetItems(I), It.Depth + 1});
  }
  return R;
}

}  // namespace qmv
