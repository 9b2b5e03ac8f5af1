// The HTML reader's cascade (rules into the formatting state), tables and
// lists.
#include <algorithm>
#include <cmath>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTableProps.h"
#include "formats/html/QMVReadHTML.h"

namespace qmv {

namespace {

// The characters of style attribute texts kept parsed per page.
constexpr size_t kInlineParsedChars = size_t(1) << 20;

UString Attr(const TBndHtmlDOMNode& N, UStringView AName) {
  const TBndDOMAttribute* A = N.Attributes().Find(AName);
  return A ? A->Value() : UString();
}

std::vector<UString> Words(const UString& S) {
  std::vector<UString> R;
  size_t I = 0;
  while (I < S.size()) {
    while (I < S.size() && IsHtmlWhitespaceOrCRLF(S[I])) ++I;
    size_t J = I;
    while (J < S.size() && !IsHtmlWhitespaceOrCRLF(S[J])) ++J;
    if (J > I) R.push_back(LowerCase(S.substr(I, J - I)));
    I = J;
  }
  return R;
}

// An+B of :nth-child against a 1-based position.
bool NthMatches(const UString& AArg, int APos) {
  // Spaces go first, so "2n + 1" reads as "2n+1": a = 2, b = 1, and position 3 gives K = 2, which
  // 2 divides with quotient 1, a match. "-n+3" gives a = -1, b = 3: position 2 matches (quotient
  // 1), position 4 does not (quotient -1).
  UString A = LowerCase(Trim(AArg));
  A.erase(std::remove(A.begin(), A.end(), u' '), A.end());
  // The keywords come before the search for "n", because "even" holds one and would otherwise be
  // taken for a formula with the unreadable factor "eve".
  if (A == u"odd") return APos % 2 == 1;
  if (A == u"even") return APos % 2 == 0;
  const size_t N = A.find(u'n');
  int64_t a = 0, b = 0;
  // Without an "n" the argument is one fixed position. Text that is no number matches nothing.
  if (N == UString::npos) return TryStrToInt(A, b) && b == APos;
  const UString As = A.substr(0, N);
  if (As.empty() || As == u"+") a = 1;
  else if (As == u"-") a = -1;
  else if (!TryStrToInt(As, a)) return false;
  const UString Bs = A.substr(N + 1);
  // A plus sign is cut off before the number is read, while a minus sign stays as part of it.
  if (!Bs.empty() && !TryStrToInt(Bs[0] == u'+' ? Bs.substr(1) : Bs, b)) return false;
  // "0n+b" names the one position b, and leaving here also keeps the remainder below from dividing
  // by zero.
  if (a == 0) return APos == b;
  const int64_t K = (APos - b);
  return K % a == 0 && K / a >= 0;
}

// The four styles with a relief look have no counterpart here and become a thick line. Any value
// not listed, "none" included, gives no border.
TST_Border BorderStyleOf(TQmCSSValue V) {
  switch (V) {
    case qmcvSOLID: return stbSingle;
    case qmcvDOUBLE: return stbDouble;
    case qmcvDOTTED: return stbDotted;
    case qmcvDASHED: return stbDashed;
    case qmcvGROOVE:
    case qmcvRIDGE:
    case qmcvINSET:
    case qmcvOUTSET: return stbThick;
    default: return stbNone;
  }
}

// The range test relies on the weights 600 to 900 standing together and in order in the
// enumeration. Whatever fails the test counts as not bold, which lets "normal" switch off an
// inherited bold.
bool IsBoldWeight(TQmCSSValue V) { return V == qmcvBOLD || V == qmcvBOLDER || (V >= qmcv600 && V <= qmcv900); }

}  // namespace

// ---------------------------------------------------------------------------
// cascade

bool TQMVReadHTML::Matches(const TQmCSSSelector& ASel, TBndHtmlDOMNode& ANode) const {
  // Tests only the steps to the left of the rule's last part: the element's own name was matched
  // by the key DoCSS looked it up under, and the pseudo-class by its Try. A rule without
  // combinators therefore matches at once. Cur is the node the next step starts from, beginning at
  // the element and moving to the node that met each step.
  const TBndHtmlDOMNode* Cur = &ANode;
  for (const TQmCSSCombinator* C = ASel.Combinator(); C; C = C->Parent()) {
    const auto Fits = [&](const TBndHtmlDOMNode& N) {
      switch (C->SelType()) {
        case acstId: return Attr(N, u"id") == C->Name();
        case acstClass: return N.HasClass(C->Name());
        case acstElement: return N.IsTag(static_cast<uint8_t>(C->Tag()), C->Name());
        case acstElementClass:
        case acstElementId: {
          const UString& Full = C->Name();
          // A compound step keeps its tag and its class or id in one string, so "div.note" is cut
          // at the mark into "div" and "note", and both halves must fit the same node.
          const size_t Cut = Full.find_last_of(u".#");
          if (Cut == UString::npos || !N.IsTag(static_cast<uint8_t>(C->Tag()), Full.substr(0, Cut))) return false;
          return C->SelType() == acstElementClass ? N.HasClass(Full.substr(Cut + 1))
                                                  : Attr(N, u"id") == Full.substr(Cut + 1);
        }
      }
      return false;
    };
    const TBndHtmlDOMNode* Next = nullptr;
    switch (C->Type_()) {
      case acctDescendant:
        for (const TBndHtmlDOMNode* P = Cur->Parent(); P && !Next; P = P->Parent())
          if (Fits(*P)) Next = P;
        break;
      case acctChild:
        if (Cur->Parent() && Fits(*Cur->Parent())) Next = Cur->Parent();
        break;
      case acctAdjSibling: {
        // Text nodes are passed over, so the whitespace between two tags does not stop them from
        // being neighbours.
        const TBndHtmlDOMNode* S = Cur->PrevSiblingNotText();
        if (S && Fits(*S)) Next = S;
        break;
      }
      case acctSibling:
        for (const TBndHtmlDOMNode* S = Cur->PrevSiblingNotText(); S && !Next; S = S->PrevSiblingNotText())
          if (Fits(*S)) Next = S;
        break;
    }
    if (!Next) return false;
    Cur = Next;
  }
  return true;
}

namespace {

// What a rule's ancestor step asks for, as a key the ancestors' keys are
// compared with (ASCII case folded: a filter that may let a rule through,
// never keep a matching one out); empty when the step asks no ancestor.
UString AncestorKey(const TQmCSSCombinator* C) {
  // Sibling steps get no key, since the node they name is not on the element's path to the root
  // and would never be found among its ancestors.
  if (!C || (C->Type_() != acctDescendant && C->Type_() != acctChild)) return UString();
  const UString& Name = C->Name();
  switch (C->SelType()) {
    case acstId: return u"#" + LowerCase(Name);
    case acstClass: return u"." + LowerCase(Name);
    case acstElement: {
      // A known tag is kept by its number, its name only for others.
      const UString Tag = Name.empty() ? C->TagName() : Name;
      // A step for "*" fits whatever ancestor there is, so it gives nothing to filter by and
      // leaves the decision to Matches.
      return Tag.empty() || Tag == u"*" ? UString() : u"<" + LowerCase(Tag);
    }
    case acstElementClass:
    case acstElementId: {
      const size_t Cut = Name.find_last_of(u".#");
      // Only the class or id half is used, so "div.note" gives ".note". The dropped tag makes the
      // filter weaker but never wrong, because Matches still tests the whole step.
      return Cut == UString::npos ? UString() : Name[Cut] + LowerCase(Name.substr(Cut + 1));
    }
  }
  return UString();
}

// The keys every ancestor path of a match holds: those of the steps up to
// the first sibling step (past it the steps speak of a sibling's ancestors,
// which may be ours but need not be).
std::vector<UString> RequiredKeys(const TQmCSSCombinator* C) {
  // Steps are walked from the element outwards. For ".a > .b + .c p" the first step gives ".c",
  // then the "+" step ends the walk, and ".a" is not asked for.
  std::vector<UString> Keys;
  for (; C && (C->Type_() == acctDescendant || C->Type_() == acctChild); C = C->Parent())
    if (UString K = AncestorKey(C); !K.empty()) Keys.push_back(std::move(K));
  return Keys;
}

// An id names few elements, a class some, a tag many.
int Rarity(const UString& AKey) { return AKey[0] == u'#' ? 0 : AKey[0] == u'.' ? 1 : 2; }

// The two bits of a key in an ancestor filter of 256.
void SetBits(std::array<uint64_t, 4>& ABits, const UString& AKey) {
  // The key is hashed character by character, and two separate bytes of the hash each pick a bit
  // from 0 to 255. Bit 200, for example, is bit 8 of word 3 (200 >> 6 = 3, 200 & 63 = 8). Rules
  // and elements must both go through this function, or their filters could not be compared.
  uint64_t H = 1469598103934665603ull;
  for (char16_t C : AKey) H = (H ^ C) * 1099511628211ull;
  for (const uint64_t B : {H & 255, (H >> 32) & 255}) ABits[B >> 6] |= uint64_t(1) << (B & 63);
}

// True when each bit the rule needs is also set for the element's path. A missing bit proves that
// a key is missing. Bits that are all present prove nothing, as different keys can share them, so
// a rule that passes still goes through Matches.
bool Covers(const std::array<uint64_t, 4>& AHave, const std::array<uint64_t, 4>& ANeed) {
  return ((ANeed[0] & ~AHave[0]) | (ANeed[1] & ~AHave[1]) | (ANeed[2] & ~AHave[2]) | (ANeed[3] & ~AHave[3])) == 0;
}

}  // namespace

// DoCSS calls this for each element, so it returns at once while the number of rules is the one
// the index was built for. Otherwise the index is built anew, as it holds plain pointers to the
// style sheet's selectors.
void TQMVReadHTML::IndexSelectors() {
  const TQmCSSSelectors& All = FCSS->Selectors();
  if (FSelIndexed == All.Count()) return;
  FSelIndex.clear();
  for (int I = 0; I < All.Count(); ++I) {
    // A chain is indexed only if at least one of its rules has an ancestor key. Chains left out
    // have no bucket, and DoCSS walks them link by link.
    if (RequiredKeys(All.Items(I)->Combinator()).empty()) continue;
    const TQmCSSSelector* Head = FCSS->GetSelector(All.Items(I)->Name());
    // Rules with the same name share one chain, and the first of them that gets here files the
    // whole chain. Later ones must be skipped, or each rule would be filed several times.
    if (!Head || FSelIndex.count(Head)) continue;
    TSelBucket& B = FSelIndex[Head];
    for (const TQmCSSSelector* S = Head; S; S = S->Linked()) {
      const std::vector<UString> Keys = RequiredKeys(S->Combinator());
      // No key can rule this one out beforehand, for instance when its first step is a sibling
      // step, so it is tried on each element that has the chain's name.
      if (Keys.empty()) {
        B.Direct.push_back(S);
        continue;
      }
      TFiled F{S, {}};
      // For "#main .box p" the keys arrive as ".box", "#main". Need takes the bits of both, and
      // the rule is filed under "#main", the rarer kind. Between keys of the same kind the first
      // stays, which is the step nearest the element. Each rule lands under exactly one key.
      const UString* Best = &Keys.front();
      for (const UString& K : Keys) {
        SetBits(F.Need, K);
        if (Rarity(K) < Rarity(*Best)) Best = &K;
      }
      B.ByAncestor[*Best].push_back(F);
    }
  }
  FSelIndexed = All.Count();
}

// The cache goes by the node's address, so its entries hold only while the tree stays in place and
// its class and id attributes do not change. The returned reference stays good when more nodes are
// added, because an unordered_map does not move its elements.
const std::vector<UString>& TQMVReadHTML::AncestorKeysOf(const TBndHtmlDOMNode& P) {
  std::vector<UString>& Keys = FAncestorKeys[&P];
  if (Keys.empty()) {  // never empty once made: the tag is one
    // A known tag by the name its number has, as the rules' steps keep it
    // (names that share a number share a key).
    const bool Known = P.HtmlTag() != QMVHTagNone && P.HtmlTag() < QMVHTagCount;
    Keys.push_back(u"<" + LowerCase(Known ? UString(QMVHTagNames[P.HtmlTag()]) : P.QName()));
    for (const UString& W : Words(Attr(P, u"class"))) Keys.push_back(u"." + LowerCase(W));
    if (const UString Id = Attr(P, u"id"); !Id.empty()) Keys.push_back(u"#" + LowerCase(Id));
  }
  return Keys;
}

// Styles one element: finds the rules that match, orders them, lets each declaration overwrite
// weaker ones in FCSSProps, and hands the winners to CollectCSSProps. That changes the current
// formatting in place, so the state must have been pushed before if it is to be undone after the
// element. FElemCSSProps describes this element only until the next call.
void TQMVReadHTML::DoCSS(TBndHtmlDOMNode& N) {
  // Pending text keeps the formatting in force before the element.
  AddCharRun();
  // The slots may still point into FInline as the last element left it, so they are emptied before
  // that vector is refilled below.
  std::fill(std::begin(FCSSProps), std::end(FCSSProps), nullptr);
  std::fill(std::begin(FElemCSSProps), std::end(FElemCSSProps), nullptr);
  struct TMatch {
    const TQmCSSSelector* Sel;
  };
  std::vector<TMatch> Matched;
  FFirstLetter.clear();
  const UString Tag = N.QName();
  // The keys of the element's ancestors, as AncestorKey makes them; made
  // when a rule with an ancestor step first asks.
  std::vector<UString> Ancestors;
  TAncestorBits Have{};  // the ancestor filter of the element's path
  bool AncestorsMade = false;
  const auto MakeAncestors = [&] {
    AncestorsMade = true;
    const auto AddKey = [&](const UString& AKey) {
      // A key is kept once however many ancestors share it. Otherwise ten nested divs would make
      // Look go through the rules filed under "<div" ten times.
      if (std::find(Ancestors.begin(), Ancestors.end(), AKey) != Ancestors.end()) return;
      Ancestors.push_back(AKey);
      SetBits(Have, AKey);
    };
    // The walk starts at the parent, because an element is not its own ancestor and "div div" must
    // not match a lone div.
    for (const TBndHtmlDOMNode* P = N.Parent(); P; P = P->Parent())
      for (const UString& K : AncestorKeysOf(*P)) AddKey(K);
  };
  if (FCSS->Selectors().Count() > 0) IndexSelectors();
  const auto Look = [&](UStringView AKey) {
    const TQmCSSSelector* Head = FCSS->GetSelector(AKey);
    if (!Head) return;
    // With the index off, or for a chain that has no bucket, B stays null and the whole chain is
    // tried. Rules that go into Matched end up the same either way, since the sort below sets
    // their order.
    const auto Found = FRuleIndex ? FSelIndex.find(Head) : FSelIndex.end();
    const TSelBucket* B = Found == FSelIndex.end() ? nullptr : &Found->second;
    const auto Try = [&](const TQmCSSSelector* S) {
      bool Ok = true;
      switch (S->Pseudo()) {
        case acptNone: break;
        // An anchor without href is a target and not a link, so link rules pass it by.
        case acptLink: Ok = N.HtmlTag() == qmtA && N.Attributes().Find(u"href"); break;
        case acptFirstChild: Ok = N.Index() == 0; break;
        // Index() counts from 0 and NthMatches from 1, hence the added one.
        case acptNthChild: Ok = NthMatches(S->Argument(), N.Index() + 1); break;
        case acptHover:
        case acptVisited:
          if (N.HtmlTag() == qmtA && N.Attributes().Find(u"href") && Matches(*S, N))
            if (const TQmCSSPropValue* C = S->Props()->Find(qmcpCOLOR); C && C->ValUnit == qmcvCOLOR) {
              // The colour describes another state of the link, so it goes into a property of its
              // own and the rule is kept out of Matched, where it would recolour the link's normal
              // text. Of such a rule only the colour is used.
              if (S->Pseudo() == acptHover) FCurrCHPX->SetColorHLinkHoover(static_cast<uint32_t>(C->ValInt));
              else FCurrCHPX->SetColorHLinkVisited(static_cast<uint32_t>(C->ValInt));
            }
          Ok = false;
          break;
        case acptFirstLetter:
          // Applied when the element's text is written (BeforeElement).
          if (Matches(*S, N)) FFirstLetter.push_back(S);
          Ok = false;
          break;
        default: Ok = false; break;
      }
      if (Ok && Matches(*S, N)) Matched.push_back({S});
    };
    if (!B) {
      for (const TQmCSSSelector* S = Head; S; S = S->Linked()) Try(S);
      return;
    }
    for (const TQmCSSSelector* S : B->Direct) Try(S);
    // The ancestors are gathered once per element, at the first chain that needs them, and the
    // lookups of its other names use them again.
    if (!AncestorsMade) MakeAncestors();
    for (const UString& A : Ancestors)
      if (const auto It = B->ByAncestor.find(A); It != B->ByAncestor.end())
        for (const TFiled& F : It->second)
          if (Covers(Have, F.Need)) Try(F.Sel);
  };
  if (FCSS->Selectors().Count() > 0) {
    // An element p with class "Note big" is looked up as "p", "*", "p.note", ".note", "p.big" and
    // ".big", then the same way by id. Each of these names leads to a chain of its own.
    Look(Tag);
    Look(u"*");
    // "tag.name" and ".name" share one buffer: an element asks for a few
    // names, most of which no rule has.
    UString Key = Tag;
    const auto LookBoth = [&](char16_t AMark, const UString& AWord) {
      Key.resize(Tag.size());
      // Cutting the buffer back to the tag's length drops the last word but keeps the tag in
      // front. The second lookup reads the same buffer from the mark on, so Key must not change
      // until both are done.
      Key += AMark;
      Key += AWord;
      Look(Key);
      Look(UStringView(Key).substr(Tag.size()));
    };
    for (const UString& W : Words(Attr(N, u"class"))) LookBoth(u'.', W);
    for (const UString& W : Words(Attr(N, u"id"))) LookBoth(u'#', W);
  }
  // CSS order: specificity, then the order of the rules.
  std::stable_sort(Matched.begin(), Matched.end(), [](const TMatch& A, const TMatch& B) {
    // Weaker rules come first because the passes below simply overwrite: the last declaration
    // written to a property's slot is the one that counts.
    if (A.Sel->Specificity() != B.Sel->Specificity()) return A.Sel->Specificity() < B.Sel->Specificity();
    return A.Sel->Order() < B.Sel->Order();
  });
  // The element's own declarations live as long as the element's state.
  FInline.clear();
  if (const TBndDOMAttribute* St = N.Attributes().Find(u"style")) {
    const UString& Text = St->Value();
    if (auto It = FInlineParsed.find(Text); It != FInlineParsed.end()) {
      FInline = It->second;
    } else {
      const std::unique_ptr<TQmCSSSelector> Inline = QmCSSParseInline(Text);
      // The parser may return null, which leaves the element without declarations of its own. The
      // values are copied out because the parsed selector is freed at the end of this block.
      for (int I = 0; Inline && I < Inline->Props()->Count(); ++I) FInline.push_back(*Inline->Props()->GetItems(I));
      // Kept up to a bound: a page whose every element has a style of its
      // own would only fill memory.
      if (FInlineParsedChars + Text.size() <= kInlineParsedChars) {
        // Only the lengths of the texts count towards the bound, and nothing is thrown out once it
        // is reached. A text that finds no room is parsed again each time it occurs, with the same
        // result.
        FInlineParsedChars += Text.size();
        FInlineParsed.emplace(Text, FInline);
      }
    }
  }
  // With "p { color: red !important }" and style="color: blue", the first pass leaves blue in the
  // slot and the second puts red over it. Within each pass the style attribute comes last and so
  // beats the rules. The slots now point into FInline, which must not grow or shrink while they
  // are in use.
  for (int Pass = 0; Pass < 2; ++Pass) {
    const bool Important = Pass == 1;
    for (const TMatch& M : Matched)
      for (int I = 0; I < M.Sel->Props()->Count(); ++I) {
        TQmCSSPropValue* V = M.Sel->Props()->GetItems(I);
        if (V->Important == Important) FCSSProps[V->PropId] = V;
      }
    for (TQmCSSPropValue& V : FInline)
      if (V.Important == Important) FCSSProps[V.PropId] = &V;
  }
  CollectCSSProps(N, FCSSProps);
}

double TQMVReadHTML::GetCSSValueFloat(const TQmCSSPropValue& V) const {
  // Relative sizes are based on the font size saved on the stack, that of the surrounding element,
  // and on 12 points when nothing is saved. This element's own font size plays no part.
  const double Base = FStack.empty() ? 12 : FStack.back()->CHPX->GetSize();
  if (V.ValType != acvtFloat) return 0;
  // A percentage is taken of the font size: 150% on a base of 12 gives 18. Callers for whom it
  // means a share of a width, such as DoTABLE and DoTD, must handle it before they call.
  if (V.ValUnit == qmcvPERCENT) return Base * V.ValFloat / 100;
  if (V.SubUnit == qmcuNone_) return V.ValFloat * 0.75;  // a bare number: pixels
  return CSSGetPtSizeByUnit(V.ValFloat, V.SubUnit, Base, 96);
}

// An empty slot means the page said nothing about that property, so the inherited value stays.
// What this function cannot express as character, paragraph or border formatting is left in
// FElemCSSProps for the table and list methods.
void TQMVReadHTML::CollectCSSProps(TBndHtmlDOMNode& N, const TQmCSSPropValueArray& P) {
  TQMVCHPX& C = *FCurrCHPX;
  TQMVPAPX& A = *FCurrPAPX;
  const uint8_t T = N.HtmlTag();
  const bool IsBody = T == qmtBODY;
  // Pt reads its slot without a check, so it may be used only after Sized has said yes for the
  // same property. Sized also turns down keywords such as "auto", which have no number.
  const auto Pt = [&](TQmCSSProp Id) { return GetCSSValueFloat(*P[Id]); };
  const auto Sized = [&](TQmCSSProp Id) { return P[Id] && P[Id]->ValType == acvtFloat; };
  if (const TQmCSSPropValue* V = P[qmcpBACKGROUND_COLOR]; V && V->ValUnit == qmcvCOLOR) {
    const uint32_t Col = static_cast<uint32_t>(V->ValInt);
    // The same property lands in three places: a cell keeps it for DoTD to fill the whole cell, an
    // inline element shades its characters, and other elements shade their paragraphs. White is
    // not set on paragraphs, and the body's colour is not applied to them.
    if (T == qmtTD || T == qmtTH) FElemCSSProps[qmcpBACKGROUND_COLOR] = P[qmcpBACKGROUND_COLOR];
    else if (T == qmtSPAN || T == qmtA || T == qmtB || T == qmtI || T == qmtEM || T == qmtSTRONG || T == qmtFONT)
      C.SetFillColor(Col);
    else if (Col != 0xFF000000u && Col != 0xFFFFFFu && !IsBody)
      A.SetColor(Col);
  }
  if (const TQmCSSPropValue* V = P[qmcpFONT_WEIGHT]) C.SetBold(IsBoldWeight(V->ValUnit));
  if (const TQmCSSPropValue* V = P[qmcpFONT_STYLE]) C.SetItalic(V->ValUnit == qmcvITALIC || V->ValUnit == qmcvOBLIQUE);
  if (const TQmCSSPropValue* V = P[qmcpFONT_VARIANT]) C.SetSmallCaps(V->ValUnit == qmcvSMALL_CAPS);
  if (const TQmCSSPropValue* V = P[qmcpTEXT_DECORATION]) {
    // Underline and line-through are added to what is inherited, so a struck-out part inside an
    // underlined one has both. Only "none" takes them away, and it takes both.
    if (V->ValUnit == qmcvLINE_THROUGH) C.SetStrikeThrough(true);
    else if (V->ValUnit == qmcvUNDERLINE) C.SetUnderline(qmcuSingle);
    else if (V->ValUnit == qmcvNONE) {
      C.SetUnderline(qmcuNone);
      C.SetStrikeThrough(false);
    }
  }
  if (const TQmCSSPropValue* V = P[qmcpFONT_SIZE]) {
    // "smaller" and "larger" go by the surrounding size: 12 becomes 10 or 14.4. S stays 0 for a
    // value that is not understood, and the inherited size is then kept.
    const double Parent = FStack.empty() ? 12 : FStack.back()->CHPX->GetSize();
    double S = 0;
    switch (V->ValUnit) {
      case qmcvXX_SMALL: S = 7; break;
      case qmcvX_SMALL: S = 7.5; break;
      case qmcvSMALL: S = 10; break;
      case qmcvMEDIUM: S = 12; break;
      case qmcvLARGE: S = 13.5; break;
      case qmcvX_LARGE: S = 18; break;
      case qmcvXX_LARGE: S = 24; break;
      case qmcvSMALLER: S = Parent / 1.2; break;
      case qmcvLARGER: S = Parent * 1.2; break;
      default: S = V->ValType == acvtFloat ? GetCSSValueFloat(*V) : 0; break;
    }
    if (S > 0) C.SetSize(std::clamp(S, 1.0, 1638.0));
  }
  if (const TQmCSSPropValue* V = P[qmcpFONT_FAMILY]; V && (V->ValType == acvtString || V->ValType == acvtStrings)) {
    // Only the first family of the list is used, and the quotes around it are dropped: "'Times New
    // Roman', serif" gives Times New Roman. Without a comma the whole string is taken. The length
    // test keeps a lone quote mark from being cut as if it were a pair.
    UString F = Trim(V->ValStr.substr(0, V->ValStr.find(u',')));
    if (F.size() >= 2 && (F[0] == u'"' || F[0] == u'\'') && F.back() == F[0]) F = F.substr(1, F.size() - 2);
    if (!F.empty()) C.SetFontName(F);
  }
  if (const TQmCSSPropValue* V = P[qmcpCOLOR]; V && V->ValUnit == qmcvCOLOR && V->ValInt != QmCSSTransparent)
    C.SetColor(static_cast<uint32_t>(V->ValInt));
  if (const TQmCSSPropValue* V = P[qmcpTEXT_TRANSFORM]) {
    C.SetAllCaps(V->ValUnit == qmcvUPPERCASE);
    if (V->ValUnit != qmcvINHERIT) FLower = V->ValUnit == qmcvLOWERCASE;
  }
  if (const TQmCSSPropValue* V = P[qmcpTEXT_ALIGN]) {
    A.SetAlignment(V->ValUnit == qmcvCENTER    ? qmptaCenter
                   : V->ValUnit == qmcvJUSTIFY ? qmptaJustify
                   : V->ValUnit == qmcvRIGHT   ? qmptaRight
                                               : qmptaLeft);
  }
  static const TQmCSSProp kMargins[] = {qmcpMARGIN_LEFT, qmcpMARGIN_RIGHT, qmcpMARGIN_TOP, qmcpMARGIN_BOTTOM};
  for (TQmCSSProp M : kMargins) {
    if (!Sized(M)) continue;
    const double V = Pt(M);
    if (IsBody) {
      // Margins of the body become page margins, but only when the page is read into the
      // document's main text and the layout may be changed. A paste into another paragraph list
      // must leave the page alone. Values outside 0 to 1000 points are ignored rather than
      // clamped.
      if (ModifyLayout() && FParas == &Doc()->Paras() && V >= 0 && V < 1000) {
        TQMVSEP* S = Doc()->SEP();
        if (M == qmcpMARGIN_LEFT) S->SetMargLeft(V);
        else if (M == qmcpMARGIN_RIGHT) S->SetMargRight(V);
        else if (M == qmcpMARGIN_TOP) S->SetMargTop(V);
        else S->SetMargBottom(V);
      }
      continue;
    }
    if (T == qmtTABLE || T == qmtTD || T == qmtTH || T == qmtTR) continue;
    // Left and right margins add to the inherited indent, as each nested block moves further in:
    // 30 points inside a block indented by 20 give 50. Space above and below is the block's own
    // and replaces the inherited value. A negative side margin can take back indent, but not below
    // zero.
    if (M == qmcpMARGIN_LEFT) A.SetIndentLeft(std::clamp(A.GetIndentLeft() + V, 0.0, 1000.0));
    else if (M == qmcpMARGIN_RIGHT) A.SetIndentRight(std::clamp(A.GetIndentRight() + V, 0.0, 1000.0));
    else if (M == qmcpMARGIN_TOP) A.SetSpaceBefore(std::clamp(V, 0.0, 1000.0));
    else A.SetSpaceAfter(std::clamp(V, 0.0, 1000.0));
  }
  if (const TQmCSSPropValue* V = P[qmcpPAGE_BREAK_BEFORE];
      V && !IsBody && (V->ValUnit == qmcvALWAYS || V->ValUnit == qmcvPage))
    A.SetPageBreakBefore(true);
  if (Sized(qmcpTEXT_INDENT) && !IsBody) {
    // A negative first-line indent means that the first line sticks out, which the model stores as
    // a positive hanging indent: -18 becomes a hanging indent of 18.
    const double V = Pt(qmcpTEXT_INDENT);
    if (V >= 0) A.SetIndentFirstLine(std::min(V, 1000.0));
    else A.SetIndentHanging(std::min(-V, 1000.0));
  }
  if (const TQmCSSPropValue* V = P[qmcpLINE_HEIGHT]; V && V->ValUnit == qmcvPERCENT)
    A.SetLineSpacing(std::clamp(static_cast<double>(V->ValFloat) / 100, 0.5, 10.0));
  // Borders: the shorthands' parts with the one-to-four-value rule, then the sides.
  TQMVDocPropBorders& B = *FCurrBrdrs;
  const TQMVBorderSide kOrder[4] = {abTop, abRight, abBottom, abLeft};
  const auto FourWay = [&](TQmCSSProp AFirst, const auto& ASet) {
    // Counts how many of the four values the shorthand gave, which relies on their property ids
    // being consecutive. Each row of kFrom tells, for top, right, bottom and left, which value to
    // use. Two values use row {0, 1, 0, 1}: the first for top and bottom, the second for right and
    // left.
    int K = 0;
    while (K < 4 && P[AFirst + K]) ++K;
    if (K == 0) return;
    static const int kFrom[5][4] = {{}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    for (int I = 0; I < 4; ++I) ASet(*B.AddSide(kOrder[I]), *P[AFirst + kFrom[K][I]]);
  };
  const auto SetWidth = [&](TQMVDocPropBorder& D, const TQmCSSPropValue& V) {
    D.Width = V.ValUnit == qmcvTHIN ? 0.5 : V.ValUnit == qmcvMEDIUM ? 1.5 : V.ValUnit == qmcvTHICK ? 3
              : V.ValType == acvtFloat                                  ? std::clamp(GetCSSValueFloat(V), 0.0, 72.0)
                                                                        : 0;
  };
  const auto SetColor = [&](TQMVDocPropBorder& D, const TQmCSSPropValue& V) {
    if (V.ValUnit == qmcvCOLOR) D.Color = static_cast<uint32_t>(V.ValInt);
  };
  const auto SetStyle = [&](TQMVDocPropBorder& D, const TQmCSSPropValue& V) { D.Style = BorderStyleOf(V.ValUnit); };
  FourWay(qmcpBORDER_ALL_WIDTH_1, SetWidth);
  FourWay(qmcpBORDER_ALL_COLOR_1, SetColor);
  FourWay(qmcpBORDER_ALL_STYLE_1, SetStyle);
  const struct {
    TQmCSSProp W, Cl, St;
    TQMVBorderSide S;
  } kSides[] = {{qmcpBORDER_LEFT_WIDTH, qmcpBORDER_LEFT_COLOR, qmcpBORDER_LEFT_STYLE, abLeft},
                {qmcpBORDER_TOP_WIDTH, qmcpBORDER_TOP_COLOR, qmcpBORDER_TOP_STYLE, abTop},
                {qmcpBORDER_RIGHT_WIDTH, qmcpBORDER_RIGHT_COLOR, qmcpBORDER_RIGHT_STYLE, abRight},
                {qmcpBORDER_BOTTOM_WIDTH, qmcpBORDER_BOTTOM_COLOR, qmcpBORDER_BOTTOM_STYLE, abBottom}};
  for (const auto& S : kSides) {
    if (P[S.W]) SetWidth(*B.AddSide(S.S), *P[S.W]);
    if (P[S.Cl]) SetColor(*B.AddSide(S.S), *P[S.Cl]);
    if (P[S.St]) SetStyle(*B.AddSide(S.S), *P[S.St]);
  }
  // Padding: the distance of the borders to the text, in points.
  const struct {
    TQmCSSProp Id;
    TQMVBorderSide S;
  } kPads[] = {{qmcpPADDING_LEFT, abLeft}, {qmcpPADDING_TOP, abTop}, {qmcpPADDING_RIGHT, abRight},
               {qmcpPADDING_BOTTOM, abBottom}};
  for (const auto& Pd : kPads) {
    // The distance can be stored only on a side that has a border, so this must follow the border
    // code above. Side padding without a border still takes effect through the indents below.
    if (!Sized(Pd.Id) || !B.Side(Pd.S)) continue;
    B.Side(Pd.S)->Space = std::clamp(Pt(Pd.Id), 0.0, 72.0);
  }
  // Side padding moves a block's text in from its edge, as margins do; cells
  // keep it as their margins and lists place their items by their labels.
  const bool ListOrTable = T == qmtTABLE || T == qmtTD || T == qmtTH || T == qmtTR || T == qmtLI || T == qmtUL ||
                           T == qmtOL || T == qmtDIR;
  if (!IsBody && !ListOrTable) {
    // Padding cannot be negative, so it is clamped by itself before it is added. Otherwise it
    // could eat into the indent that the margins have just set.
    if (Sized(qmcpPADDING_LEFT))
      A.SetIndentLeft(std::clamp(A.GetIndentLeft() + std::clamp(Pt(qmcpPADDING_LEFT), 0.0, 1000.0), 0.0, 1000.0));
    if (Sized(qmcpPADDING_RIGHT))
      A.SetIndentRight(std::clamp(A.GetIndentRight() + std::clamp(Pt(qmcpPADDING_RIGHT), 0.0, 1000.0), 0.0, 1000.0));
  }
  // Waits until here because a side's width, colour and style arrive separately, and only now is
  // each side complete.
  B.DeleteNil();
  // Empty slots are copied too, so the table and list methods see that this element left a
  // property out.
  for (TQmCSSProp Id : {qmcpWIDTH, qmcpHEIGHT, qmcpVERTICAL_ALIGN, qmcpLIST_STYLE_TYPE, qmcpPADDING_LEFT, qmcpFLOAT})
    FElemCSSProps[Id] = P[Id];
  if (const TQmCSSPropValue* V = P[qmcpPOSITION]; V && (FOptions & arhoIgnoreAbsoluteElements))
    FAbsElement = V->ValUnit == qmcvABSOLUTE || V->ValUnit == qmcvFIXED;
  if (const TQmCSSPropValue* V = P[qmcpDISPLAY]) FNotDispElem = V->ValUnit == qmcvNONE;
}

// ---------------------------------------------------------------------------
// tables

namespace {

// 1: no value; 2: a fraction of 1 in ASize; 3: points.
int AttrSize(const UString& AValue, double& ASize) {
  // "50%" gives 2 with 0.5; "200" and "200px" both give 3 with 200 / 96 * 72 = 150 points. An
  // empty value returns 1 and leaves ASize as it was.
  const UString V = Trim(AValue);
  if (V.empty()) return 1;
  double D = 0;
  const bool Pct = V.back() == u'%';
  const std::string A = ToUtf8(Pct ? V.substr(0, V.size() - 1) : (V.ends_with(u"px") ? V.substr(0, V.size() - 2) : V));
  char* End = nullptr;
  D = std::strtod(A.c_str(), &End);
  // At least one character must have been read as a number, and "inf" or "nan" do not count. A
  // value that fails is not reported: it becomes 10 percent, or 150 pixels, which is 112.5 points.
  const bool Ok = End && End != A.c_str() && std::isfinite(D);
  if (Pct) {
    ASize = std::clamp(Ok ? D / 100 : 0.1, 0.0, 1.0);
    return 2;
  }
  ASize = std::clamp(Ok ? D : 150.0, 0.0, 100000.0) / 96 * 72;
  return 3;
}

}  // namespace

void TQMVReadHTML::DoTABLE(TBndHtmlDOMNode& N) {
  AddCharRun();
  int From = 0;
  // Captions (anywhere among the first children) become a centred paragraph.
  for (int I = 0; I < N.Count(); ++I) {
    TBndHtmlDOMNode& C = *N.GetItems(I);
    if (C.HtmlTag() != qmtCAPTION) continue;
    // A caption is written before the table is added to the document, so it stands above the table
    // wherever the page put it. Its centring ends with PopProps and does not reach the cells.
    PushProps();
    FCurrPAPX->SetAlignment(qmptaCenter);
    FCurrPAPX->SetSpaceAfter(0);
    BeforeElement(C, true);
    DoElements(C);
    PopProps();
    FAddParaOnCR = true;
    if (I == 0) From = 1;
  }
  if (static_cast<int>(FTables.size()) >= QMVMaxTableLevel - 1 - DestParas().Level()) {
    // Deeper than the model nests: the content is read as paragraphs.
    DoGeneric(N);
    return;
  }
  PushProps();
  // Borders of the block around the table are dropped here, so that those found after
  // BeforeElement are the table's own.
  FCurrBrdrs->Clear();
  TQMVLogParas& D = DestParas();
  TQMVTable* T = D.AddTable();
  TQMVTAPX& TA = T->TAPX();
  TA.SetCellMargLeft(0);
  TA.SetCellMargTop(0);
  TA.SetCellMargRight(0);
  TA.SetCellMargBottom(0);
  // Starts from the full width (1.0 stands for 100 percent), which stays if neither the CSS nor
  // the attribute gives a width.
  TA.SetWidthType(atwtPercent);
  TA.SetWidth(1.0);
  // From here the table counts as open: DoTR and DoTD find it at the back of FTables, and cells
  // note their row spans in this entry. It must come off again after the content, so that an
  // enclosing table is once more the current one.
  FTables.push_back({T, {}});
  BeforeElement(N, false);
  double Size = 0;
  if (FElemCSSProps[qmcpWIDTH] && FElemCSSProps[qmcpWIDTH]->ValType == acvtFloat) {
    const TQmCSSPropValue& W = *FElemCSSProps[qmcpWIDTH];
    // Handled here because GetCSSValueFloat would take the percentage of the font size instead of
    // the available width.
    if (W.ValUnit == qmcvPERCENT) {
      TA.SetWidth(std::clamp(W.ValFloat / 100.0, 0.0, 1.0));
    } else {
      TA.SetWidthType(atwtPoints);
      TA.SetWidth(GetCSSValueFloat(W));
    }
  } else if (!FStrictHtml5) {
    const int K = AttrSize(Attr(N, u"width"), Size);
    if (K == 2) TA.SetWidth(Size);
    else if (K == 3) TA.SetWidthType(atwtPoints), TA.SetWidth(Size);
  }
  // Only border="0" asks for no lines. A table without the attribute gets thin single lines
  // outside and between its cells, unless CSS gave borders, and then just the sides that CSS named
  // are drawn.
  const bool Borderless = Trim(Attr(N, u"border")) == u"0";
  const auto Side = [&](TQMVDocPropBorder* ADst, TQMVDocPropBorder* ASrc) {
    if (ASrc) ADst->Assign(*ASrc);
    else ADst->SetVals(0.5, 0, stbSingle, 0);
  };
  if (FCurrBrdrs->Assigned()) {
    if (FCurrBrdrs->GetLeft()) TA.AddBorderLeft()->Assign(*FCurrBrdrs->GetLeft());
    if (FCurrBrdrs->GetTop()) TA.AddBorderTop()->Assign(*FCurrBrdrs->GetTop());
    if (FCurrBrdrs->GetRight()) TA.AddBorderRight()->Assign(*FCurrBrdrs->GetRight());
    if (FCurrBrdrs->GetBottom()) TA.AddBorderBottom()->Assign(*FCurrBrdrs->GetBottom());
  } else if (!Borderless) {
    Side(TA.AddBorderLeft(), nullptr);
    Side(TA.AddBorderTop(), nullptr);
    Side(TA.AddBorderRight(), nullptr);
    Side(TA.AddBorderBottom(), nullptr);
    Side(TA.AddBorderInsideVert(), nullptr);
    Side(TA.AddBorderInsideHoriz(), nullptr);
  }
  // The table has its borders now. Left in the current state, they would be inherited by the
  // paragraphs inside.
  FCurrBrdrs->Clear();
  DoElements(N, From);
  AddCharRun();
  TOpenTable Done = std::move(FTables.back());
  FTables.pop_back();
  PopProps();
  // Row spans: the cells below a spanning cell, merged into it. A cell below
  // stands at the spanning cell's grid column, which is another cell index
  // when cells before it span columns.
  const auto GridColumn = [](const TQMVTableRow& ARow, int AIndex) {
    // In a row whose first cell spans two columns, the cell with index 1 stands in column 2. A
    // span below 1 counts as 1.
    int G = 0;
    for (int I = 0; I < AIndex && I < ARow.Count(); ++I) G += std::max<int32_t>(ARow.Cells(I)->GridSpan(), 1);
    return G;
  };
  for (auto& [Cell, Rows] : Done.RowSpans) {
    TQMVTableRow* R0 = Cell->Row();
    const int Top = R0->Index();
    // A rowspan of 3 in the first row of a two-row table gives min(0 + 3 - 1, 1) = 1, so one cell
    // is added, in the second row. This has to wait until all rows have been read, as the rows
    // below did not exist when the cell was.
    const int Last = std::min(Top + Rows - 1, T->Count() - 1);  // never past the last row
    if (Last <= Top) continue;
    // The column is worked out anew for each spanning cell, since earlier ones may have put cells
    // into its row. With two neighbouring cells that both span two rows, the first inserts at
    // index 0 of the next row and the second then finds column 1 right behind it.
    const int G = GridColumn(*R0, Cell->Index());
    TQMVTableCell* Below = nullptr;
    for (int R = Top + 1; R <= Last; ++R) {
      TQMVTableRow* Row = T->GetRows(R);
      // Stops at the first cell that begins in column G or later, or at the end of a row that is
      // too short, where the new cell is appended.
      int At = 0;
      while (At < Row->Count() && GridColumn(*Row, At) < G) ++At;
      Below = Row->Insert(At);
      Below->Assign(*Cell, false);
      Below->Paras().ClearItems();  // nothing of its own joins the spanning cell
      Below->SetMerged(true);
    }
    Cell->SetMergedRoot(true);
    if (Below) Below->SetMergedLast(true);
  }
  // A table without rows still gets one cell, so the model stays valid.
  if (T->Count() == 0) T->Add()->Add();
  // Comes after the row spans because it counts columns from left to right, and the cells merged
  // in from above take up columns in their rows.
  PostProcessTABLE(*T);
  FAddParaOnCR = true;
}

void TQMVReadHTML::DoTR(TBndHtmlDOMNode& N) {
  // A row outside a table has nothing to be added to, so its content is read as if the tag were
  // not there.
  if (FTables.empty()) {
    DoElements(N);
    return;
  }
  AddCharRun();
  PushProps();
  BeforeElement(N, false);
  TQMVTable* T = FTables.back().Table;
  TQMVTableRow* R = T->Add();
  // Only a length is used. A percentage would be taken of the font size, which says nothing about
  // a row.
  if (FElemCSSProps[qmcpHEIGHT] && FElemCSSProps[qmcpHEIGHT]->ValUnit == qmcvLENGTH)
    R->SetAHeight(std::clamp(GetCSSValueFloat(*FElemCSSProps[qmcpHEIGHT]), 0.0, 1000.0));
  DoElements(N);
  PopProps();
}

void TQMVReadHTML::DoTD(TBndHtmlDOMNode& N) {
  if (FTables.empty()) {
    DoGeneric(N);
    return;
  }
  AddCharRun();
  PushProps();
  // A cell starts from its own default and not from the alignment around the table. It is set
  // before BeforeElement so that the cell's CSS can still change it.
  FCurrPAPX->SetAlignment(N.HtmlTag() == qmtTH ? qmptaCenter : qmptaLeft);
  if (N.HtmlTag() == qmtTH) FCurrCHPX->SetBold(true);
  TOpenTable& O = FTables.back();
  TQMVTable* T = O.Table;
  // A cell may come before any row was opened, and LastRow needs one to return.
  if (T->Count() == 0) T->Add();
  TQMVTableRow* Row = T->LastRow();
  if (Row->Count() >= QMVHtmlMaxSpan) {
    // Cells past the bound join the last one.
    DoElements(N);
    PopProps();
    return;
  }
  TQMVTableCell* Cell = Row->Add();
  int64_t Span = 1;
  // The span is only noted here, and DoTABLE merges the cells once all rows exist. Zero, negative
  // and unreadable values count as no span. The limit is applied while the number is still 64 bits
  // wide, so a huge value cannot wrap round when it is narrowed.
  if (TryStrToInt(Trim(Attr(N, u"rowspan")), Span) && Span > 1)
    O.RowSpans.emplace_back(Cell, static_cast<int32_t>(std::min<int64_t>(Span, QMVHtmlMaxSpan)));
  // Set back to 1 so that nothing of the rowspan carries over into the colspan.
  Span = 1;
  if (TryStrToInt(Trim(Attr(N, u"colspan")), Span) && Span > 1)
    Cell->SetGridSpan(static_cast<int32_t>(std::min<int64_t>(Span, QMVHtmlMaxSpan)));
  FAddParaOnCR = false;
  FCurrBrdrs->Clear();  // borders are the cell's own, never inherited
  BeforeElement(N, false);
  double H = 0;
  // The cell's CSS borders; their distances to the text make the row taller.
  if (FCurrBrdrs->Assigned()) {
    const TQMVBorderSide Sides[] = {abLeft, abTop, abRight, abBottom};
    for (TQMVBorderSide S : Sides)
      if (const TQMVDocPropBorder* B = FCurrBrdrs->Side(S)) {
        TQMVTableCellProps& CP = Cell->Props();
        (S == abLeft ? CP.AddBorderLeft() : S == abTop ? CP.AddBorderTop() : S == abRight ? CP.AddBorderRight()
                                                                                        : CP.AddBorderBottom())
            ->Assign(*B);
        if (S == abTop || S == abBottom) H += B->Space;
      }
    FCurrBrdrs->Clear();
  }
  if (FElemCSSProps[qmcpHEIGHT] && FElemCSSProps[qmcpHEIGHT]->ValUnit == qmcvLENGTH)
    H += GetCSSValueFloat(*FElemCSSProps[qmcpHEIGHT]);
  // A row is as tall as its tallest cell asks, so the height only grows. With 6 points of distance
  // at top and bottom and a CSS height of 40, the cell asks for 52.
  if (H > 0) Row->SetAHeight(std::max(Row->AHeight(), std::min(H, 1000.0)));
  if (const TQmCSSPropValue* W = FElemCSSProps[qmcpWIDTH]; W && W->ValType == acvtFloat) {
    if (W->ValUnit == qmcvPERCENT) Cell->SetPercentWidth(std::clamp(W->ValFloat / 100.0, 0.0, 1.0));
    else Cell->SetWidth(std::clamp(GetCSSValueFloat(*W), 0.0, 10000.0));
  }
  if (const TQmCSSPropValue* B = FElemCSSProps[qmcpBACKGROUND_COLOR]; B && B->ValInt != QmCSSTransparent)
    Cell->SetFillColor(static_cast<uint32_t>(B->ValInt));
  // The middle is the default for cells. A vertical-align from CSS is tried next, and its mere
  // presence keeps the valign attribute below from being used.
  Cell->SetAlignVert(atcavCenter);
  const TQmCSSPropValue* VA = FElemCSSProps[qmcpVERTICAL_ALIGN];
  if (VA) {
    if (VA->ValUnit == qmcvTOP || VA->ValUnit == qmcvTEXT_TOP) Cell->SetAlignVert(atcavTop);
    else if (VA->ValUnit == qmcvBOTTOM || VA->ValUnit == qmcvTEXT_BOTTOM) Cell->SetAlignVert(atcavBottom);
  }
  if (!FStrictHtml5) {
    if (N.Attributes().Find(u"nowrap")) FCurrPAPX->SetNoWrap(true);
    if (N.Attributes().Find(u"align")) FCurrPAPX->SetAlignment(GetAttrAlign(Attr(N, u"align")));
    if (N.Attributes().Find(u"bgcolor")) {
      const uint32_t C = GetAttrColor(N, u"bgcolor", 0xFF000000u);
      if (C != 0xFF000000u) Cell->SetFillColor(C);
    }
    double S = 0;
    // Only sizes in points count, so a height in percent is ignored. The attribute is not looked
    // at when CSS gave a height.
    if (!FElemCSSProps[qmcpHEIGHT] && AttrSize(Attr(N, u"height"), S) == 3)
      Row->SetAHeight(std::max(Row->AHeight(), std::min(S, 1000.0)));
    if (!VA && N.Attributes().Find(u"valign")) {
      const UString V = LowerCase(Trim(Attr(N, u"valign")));
      if (V == u"top") Cell->SetAlignVert(atcavTop);
      else if (V == u"middle") Cell->SetAlignVert(atcavCenter);
      else if (V == u"bottom" || V == u"baseline") Cell->SetAlignVert(atcavBottom);
    }
    if (!FElemCSSProps[qmcpWIDTH]) {
      const int K = AttrSize(Attr(N, u"width"), S);
      if (K == 2) Cell->SetPercentWidth(S);
      else if (K == 3) Cell->SetWidth(S);
    }
  }
  // The first paragraph of the cell starts with the cell's own state.
  if (Cell->Paras().Count() == 0 && !N.ContentIsWhitespaceOrCRLF()) AddPara();
  // What the cell needs from FElemCSSProps has been used by now. The elements inside are styled in
  // their turn and overwrite it.
  DoElements(N);
  AddCharRun();
  PopProps();
  FAddParaOnCR = false;
}

void TQMVReadHTML::PostProcessTABLE(TQMVTable& T) {
  // A column no cell begins in takes no room on a browser's page: a span
  // past the table's columns ("colspan=99" in a table of three) covers only
  // the columns that cells of the table begin in.
  std::vector<char> Starts;
  // First pass: marks each grid column in which some cell begins. A row of three single cells
  // marks columns 0, 1 and 2, and a row with one cell of colspan 99 marks only column 0.
  for (int R = 0; R < T.Count(); ++R) {
    const TQMVTableRow* Row = T.GetRows(R);
    size_t G = 0;
    for (int I = 0; I < Row->Count(); ++I) {
      if (Starts.size() <= G) Starts.resize(G + 1, 0);
      Starts[G] = 1;
      G += static_cast<size_t>(std::max<int32_t>(Row->Cells(I)->GridSpan(), 1));
    }
  }
  for (int R = 0; R < T.Count(); ++R) {
    TQMVTableRow* Row = T.GetRows(R);
    size_t G = 0;
    for (int I = 0; I < Row->Count(); ++I) {
      TQMVTableCell* Cell = Row->Cells(I);
      const size_t Span = static_cast<size_t>(std::max<int32_t>(Cell->GridSpan(), 1));
      int32_t Kept = 0;
      // Counts the marked columns that the span covers. In that example the cell of 99 finds three
      // and is cut to 3. Columns past the end of Starts have no mark, so the loop can stop there.
      for (size_t K = G; K < G + Span && K < Starts.size(); ++K) Kept += Starts[K];
      if (Span > 1) Cell->SetGridSpan(std::max<int32_t>(Kept, 1));
      // Moves on by the span as it was before the cut, because Starts was filled with columns
      // counted that way.
      G += Span;
    }
  }
  const double W = T.CalculatedWidth();
  int Cols = 0;
  std::vector<double> Widths(32, 0);
  bool Missing = false;
  for (int R = 0; R < T.Count(); ++R) {
    TQMVTableRow* Row = T.GetRows(R);
    int C = 0;
    double S = 0;
    for (int I = 0; I < Row->Count(); ++I) {
      TQMVTableCell* Cell = Row->Cells(I);
      C += std::max<int32_t>(Cell->GridSpan(), 1);
      Cols = std::max(Cols, C);
      // Widths always has room for at least Cols entries, which the loops over the columns below
      // depend on.
      if (static_cast<size_t>(Cols) > Widths.size()) Widths.resize(static_cast<size_t>(Cols) + 32, 0);
      const double Cw = Cell->CalculatedWidth();
      // C is already the column after this cell, so the cell's own is C - 1. A cell over several
      // columns does not tell how its width is divided and is left out. When rows disagree, the
      // later one counts.
      if (Cw > 0 && Cell->GridSpan() < 2) Widths[static_cast<size_t>(C - 1)] = Cw;
      if (Cw <= 0) Missing = true;
      // S is the width used so far in the row. A cell that would go past the table's width W is
      // cut to what remains, which can be nothing.
      if (S + Cw <= W) S += Cw;
      else if (Cw > 0) Cell->SetWidth(std::max(W - S, 0.0));
    }
  }
  double S = 0;
  int Z = 0;
  for (int I = 0; I < Cols; ++I) {
    if (Widths[static_cast<size_t>(I)] > 0) S += Widths[static_cast<size_t>(I)];
    else ++Z;
  }
  // What the known columns leave of the table is shared equally: in a table 300 wide with one
  // column of 100, two columns without a width get 100 each. If nothing is left they get zero.
  if (Z > 0)
    for (int I = 0; I < Cols; ++I)
      if (Widths[static_cast<size_t>(I)] <= 0) Widths[static_cast<size_t>(I)] = std::max(W - S, 0.0) / Z;
  // The column widths serve only cells that have none, so a table with all its widths given is
  // finished here.
  if (!Missing) return;
  for (int R = 0; R < T.Count(); ++R) {
    TQMVTableRow* Row = T.GetRows(R);
    int K = 0;
    for (int I = 0; I < Row->Count() && K < Cols; ++I) {
      TQMVTableCell* Cell = Row->Cells(I);
      const int Span = std::max<int32_t>(Cell->GridSpan(), 1);
      if (Cell->CalculatedWidth() <= 0) {
        double Sum = 0;
        // A cell gets the sum of the columns it spans, so its edges line up with those of the
        // cells above and below.
        for (int J = K; J < std::min(K + Span, Cols); ++J) Sum += Widths[static_cast<size_t>(J)];
        Cell->SetWidth(Sum);
      }
      K += Span;
    }
  }
}

// ---------------------------------------------------------------------------
// lists

void TQMVReadHTML::DoList(TBndHtmlDOMNode& N, bool AOrdered) {
  AddCharRun();
  PushProps();
  FAddParaOnCR = true;
  BeforeElement(N, false);
  TQMVLogParas& D = DestParas();
  // The numbering settings belong to the paragraph list and not to the pushed formatting, so
  // PopProps would not bring them back. They are saved here and restored by hand after the items.
  const TQMVNumberingStyleType SavedType = D.GetAutoNumbering();
  const TQMVBulletListStyle SavedBullet = D.GetBulletStyle();
  // A list inside a list is the next level of the enclosing one.
  const int32_t SavedLevel = D.GetNumberingLevel();
  // FListDepth is raised only further down, so the outermost list is level 0. Lists nested deeper
  // than the model allows share its last level.
  D.SetNumberingLevel(std::min<int32_t>(FListDepth, QMVNumberingMaxLevel));
  TQmCSSValue Style = qmcvINITIAL;
  if (const TQmCSSPropValue* V = FElemCSSProps[qmcpLIST_STYLE_TYPE]) {
    switch (V->ValUnit) {
      case qmcvNONE: Style = qmcvNONE; break;
      case qmcvLOWER_LATIN:
      case qmcvLOWER_ALPHA: Style = qmcvLOWER_LATIN; break;
      case qmcvUPPER_LATIN:
      case qmcvUPPER_ALPHA: Style = qmcvUPPER_LATIN; break;
      case qmcvLOWER_ROMAN:
      case qmcvUPPER_ROMAN:
      case qmcvCIRCLE:
      case qmcvDISC:
      case qmcvSQUARE: Style = V->ValUnit; break;
      default: break;
    }
  } else if (!FStrictHtml5) {
    const UString Ty = Attr(N, u"type");
    if (!Ty.empty()) {
      // Case matters for the letters, as "a" and "A" ask for different numbering. The words are
      // compared without regard to case.
      switch (Ty[0]) {
        case u'a': Style = qmcvLOWER_LATIN; break;
        case u'A': Style = qmcvUPPER_LATIN; break;
        case u'i': Style = qmcvLOWER_ROMAN; break;
        case u'I': Style = qmcvUPPER_ROMAN; break;
        default: break;
      }
      if (LowerCase(Ty) == u"square") Style = qmcvSQUARE;
      else if (LowerCase(Ty) == u"circle") Style = qmcvCIRCLE;
    }
  }
  if (AOrdered) {
    D.SetAutoNumbering(Style == qmcvUPPER_ROMAN   ? anstUpperRoman
                       : Style == qmcvUPPER_LATIN ? anstUpperLetter
                       : Style == qmcvLOWER_LATIN ? anstLowerLetter
                       : Style == qmcvLOWER_ROMAN ? anstLowerRoman
                                                  : anstDecimal);
  } else {
    D.SetAutoNumbering(anstBullet);
    D.SetBulletStyle(Style == qmcvSQUARE ? ablsSquare : Style == qmcvNONE ? ablsNone : Style == qmcvCIRCLE ? ablsCircle
                                                                                                           : ablsDisc);
  }
  ++FListDepth;
  // The new entry is empty until DoLI puts the first item's list there. It is popped together with
  // the depth, so after a nested list the outer one goes on with its own entry.
  FListOfDepth.push_back(nullptr);
  DoElements(N);
  FListOfDepth.pop_back();
  --FListDepth;
  AddCharRun();
  // A nested list hands the enclosing one its own numbering back.
  D.SetAutoNumbering(SavedType);
  D.SetBulletStyle(SavedBullet);
  D.SetNumberingLevel(SavedLevel);
  PopProps();
  FAddParaOnCR = true;
}

void TQMVReadHTML::DoLI(TBndHtmlDOMNode& N) {
  AddCharRun();
  PushProps();
  // With this option the item starts left-aligned whatever surrounds the list, and its paragraph
  // is added here, so BeforeElement is told not to force one. Without it the inherited alignment
  // stays and BeforeElement makes the paragraph.
  if (FOptions & arhoIgnoreAlignOnLI) {
    FCurrPAPX->SetAlignment(qmptaLeft);
    FAddParaOnCR = false;
    AddPara();
    BeforeElement(N, false);
  } else {
    BeforeElement(N, true);
  }
  // The item's own padding-left (the element styled last is a descendant
  // once the children are read).
  const TQmCSSPropValue* Pad = FElemCSSProps[qmcpPADDING_LEFT];
  // -1 means that no padding was given, which differs from a padding of 0: only a given one
  // replaces the item's indent after the children are read. With 40 points and a hanging indent of
  // 18 the text starts at 58.
  const double PadPt = Pad && Pad->ValType == acvtFloat ? std::clamp(GetCSSValueFloat(*Pad), 0.0, 1000.0) : -1;
  TQMVLogParas& Dp = DestParas();
  // Kept for the work after the children, which may add further paragraphs. The last entry can
  // also be something other than a paragraph, and then there is none to adjust.
  TQMVLogPara* ItemPara = Dp.Count() > 0 && Dp.IsPara(Dp.Count() - 1) ? Dp.GetParas(Dp.Count() - 1) : nullptr;
  // A block that opens the item continues the item's paragraph.
  TQMVLogParas& Dl = DestParas();
  if (Dl.Count() > 0 && Dl.IsPara(Dl.Count() - 1) && Dl.GetParas(Dl.Count() - 1)->Count() == 0)
    FFreshPara = Dl.GetParas(Dl.Count() - 1);
  // Paragraphs inside the item continue it without a number of their own.
  TQMVLogParas& D = DestParas();
  const TQMVNumberingStyleType Saved = D.GetAutoNumbering();
  // An item outside any list leaves the numbering setting alone.
  if (FListDepth > 0) D.SetAutoNumbering(anstNone);
  DoElements(N);
  AddCharRun();
  D.SetAutoNumbering(Saved);
  // padding-left places the item's text: the indent is the padding plus the
  // hanging indent the label takes.
  if (PadPt >= 0 && ItemPara)
    if (const auto* Num = dynamic_cast<const TQMVNumbering*>(ItemPara->PAPX()->GetNumbering()))
      ItemPara->PAPX()->SetIndentLeft(PadPt + Num->GetPAPX()->GetIndentHanging());
  // An item after the first is numbered in its list's first item's list,
  // at its own level, so the list counts on rather than restart each item.
  if (ItemPara && !FListOfDepth.empty())
    if (auto* Num = dynamic_cast<TQMVNumbering*>(ItemPara->PAPX()->GetNumbering()); Num && Num->GetNumList()) {
      // A reference into the stack, so the list stored for the first item is there for the later
      // ones. Each later item is moved to the level of that list which matches its own, provided
      // the list has that level, and brings its numbering style along.
      TQMVNumberingsList*& Own = FListOfDepth.back();
      if (!Own) {
        Own = Num->GetNumList();
      } else if (Own != Num->GetNumList() && Num->GetLevel() < Own->Count()) {
        TQMVNumbering* Level = Own->GetItems(Num->GetLevel());
        Level->SetStyle(Num->GetStyle());
        ItemPara->PAPX()->SetNumbering(Level);
      }
    }
  PopProps();
  FAddParaOnCR = true;
}

}  // namespace qmv
