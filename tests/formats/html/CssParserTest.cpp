// The CSS vocabulary and parser: declarations typed against the descriptors,
// shorthands split, selectors with their combinator chains and pseudo-classes.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/html/QmCSSParser.h"
#include "formats/html/QmCSSVocab.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"

using namespace qmv;

namespace {

// "prop=kind:value[unit]" for each declaration, in order; markers skipped.
std::string Dump(const TQmCSSProperties& P) {
  std::string R;
  for (int I = 0; I < P.Count(); ++I) {
    const TQmCSSPropValue* V = P.GetItems(I);
    // A marker is an entry whose MultiId is its own PropId. The test stands before the separator,
    // so a skipped entry leaves no stray blank in the text.
    if (V->MultiId == V->PropId) continue;
    // The blank goes in front of each entry but the first, and a set with nothing to show gives an
    // empty string. The refused declarations in the table below are recognised by that.
    if (!R.empty()) R += " ";
    R += ToUtf8(CSSGetPropName(V->PropId)) + "=";
    char B[64];
    switch (V->ValType) {
      case acvtInteger:
        // The colour keeps its full 32 bits with at least six digits, so red prints as #ff0000,
        // while transparent, whose top byte is set, needs eight: #ff000000. An integer with
        // another unit is a keyword and prints by its name; ValInt is not shown for it.
        if (V->ValUnit == qmcvCOLOR) std::snprintf(B, sizeof B, "#%06x", static_cast<unsigned>(V->ValInt) & 0xFFFFFFFFu);
        else std::snprintf(B, sizeof B, "%s", ToUtf8(CSSValueNames[V->ValUnit]).c_str());
        R += B;
        break;
      case acvtFloat:
        // %g drops trailing zeros, so 12.0 prints as 12 and the cases can be written as in the
        // style text.
        std::snprintf(B, sizeof B, "%g", static_cast<double>(V->ValFloat));
        R += B;
        // Percent is told by ValUnit, the other units by the ordinal of SubUnit after a "u": 12PX
        // gives 12u9, 1.5em gives 1.5u5 and 10pt gives 10u7. A bare number has neither, so a
        // line-height of 1.2 prints as 1.2. Reordering the unit enum changes these expected texts.
        if (V->ValUnit == qmcvPERCENT) R += "%";
        else if (V->SubUnit != qmcuNone_) R += "u" + std::to_string(V->SubUnit);
        break;
      // Only a value of type acvtStrings is marked as a list; whatever is neither integer, float
      // nor list prints as a plain string.
      default: R += (V->ValType == acvtStrings ? "list:" : "str:") + ToUtf8(V->ValStr); break;
    }
    if (V->Important) R += "!";
  }
  return R;
}

// Dump reads the properties within the same full expression that parses them, so a temporary
// result is still alive, and the caller gets a string of its own.
std::string Inline(const char16_t* AText) { return Dump(*QmCSSParseInline(AText)->Props()); }

}  // namespace

TEST(CssVocab, NamesIdsAndDescriptors) {
  const TQmCSSPropNames& N = G_CSSPropNames();
  EXPECT_EQ(N.Find(u"COLOR"), qmcpCOLOR);
  // The literal numbers here and below pin the enum values, so an id inserted further up that
  // shifts them is noticed.
  EXPECT_EQ(qmcpCOLOR, 45);
  EXPECT_EQ(N.Find(u"Undefined"), qmcpUNDEFINED);
  EXPECT_EQ(N.ValType(N.Find(u"widows")), qmcptUNUSED);
  EXPECT_EQ(N.ValType(qmcpMARGIN), qmcptMULTI);
  EXPECT_EQ(N.ValType(qmcpFONT), qmcptCOMPLEX);
  // The count is how many single values a shorthand splits into: four sides for margin, and width,
  // style and colour for border.
  EXPECT_EQ(N.ValCount(qmcpMARGIN), 4);
  EXPECT_EQ(N.ValCount(qmcpBORDER), 3);
  EXPECT_EQ(N.ValCount(qmcpCOLOR), 1);
  EXPECT_TRUE(N.WantThis(qmcpWIDTH, qmcvZERO));
  EXPECT_FALSE(N.WantThis(qmcpCOLOR, qmcvZERO));
  EXPECT_TRUE(N.WantThis(qmcpROTATION, qmcvFLOAT));
  EXPECT_TRUE(N.WantThis(qmcpMSO_POSITION_HORIZONTAL, qmcvOUTSIDE));
  EXPECT_TRUE(N.WantThis(qmcpMSO_POSITION_VERTICAL, qmcvINSIDE));
  // N was taken before this call, so the check after it also shows that the reference still leads
  // to a filled table.
  InitCSS(false);  // a second call changes nothing
  EXPECT_EQ(N.ValType(qmcpMSO_WRAP_STYLE), qmcptSIMPLE);
  // The ids of the vendor column properties are named after their texts.
  EXPECT_EQ(CSSGetPropName(qmcpMOZ_COLUMN_COUNT), u"-moz-column-count");
  EXPECT_EQ(CSSGetPropName(qmcpWEBKIT_COLUMN_GAP), u"-webkit-column-gap");
  EXPECT_EQ(qmcpMOZ_COLUMN_COUNT, 127);
  EXPECT_EQ(qmcpNONE, 131);
  EXPECT_EQ(qmcvNONE, 69);
  EXPECT_EQ(qmcvDEFAULTVAL, 166);
  // Dump prints keywords from this same table, so changing this text also changes what the zero
  // widths and margins in the Declarations cases must print.
  EXPECT_EQ(UString(CSSValueNames[qmcvDEFAULTVAL]), u"defaultva");
  EXPECT_EQ(UString(CSSValueNames[qmcvBottomCenterBaseline]), u"bottom-center-baseline");
  // Registering an id twice throws instead of replacing its descriptor. The cast is needed because
  // N is a const reference.
  EXPECT_THROW(const_cast<TQmCSSPropNames&>(N).Register(qmcpCOLOR, qmcptSIMPLE, {}), EQMVError);
}

TEST(CssParser, Declarations) {
  struct Case {
    const char16_t* In;
    const char* Out;
  };
  // Some numbers worked out: rgb(300, -5, 128) is clamped to 255, 0, 128, hence #ff0080. Half of
  // 255 is 127.5 and comes out as 80 hex, so percentages round up there. The alpha of RGBA leaves
  // no trace. 0.5rem becomes 6 in the unit that 10pt has, so one rem counts as 12 points. With
  // three margins or paddings the left side repeats the right one. The parts of a border come out
  // in the order written, and the line height in the font shorthand, 14pt, is not among the
  // results.
  const Case Cases[] = {
      {u"color: red", "color=#ff0000"},
      {u"COLOR: Red", "color=#ff0000"},
      {u"color: #abc", "color=#aabbcc"},
      {u"color: #A0b1C2", "color=#a0b1c2"},
      {u"color: #12345", ""},  // not a colour: refused
      {u"color: #ggg", ""},
      {u"color: rgb(100%, 0, 0)", "color=#ff0000"},
      {u"color: rgb(300, -5, 128)", "color=#ff0080"},  // components clamped
      {u"color: RGBA(0, 128, 255, 0.5)", "color=#0080ff"},
      {u"color: rgb(0 50% 100%)", "color=#0080ff"},
      {u"background-color: transparent", "background-color=#ff000000"},
      {u"color: mediumpurple", "color=#9370db"},
      {u"color: bogus", ""},
      {u"color: red !IMPORTANT", "color=#ff0000!"},
      {u"width: 12PX", "width=12u9"},
      {u"width: 12abc", ""},
      {u"width: 50%", "width=50%"},
      {u"margin-left: 0.5rem", "margin-left=6u7"},
      {u"width: 0", "width=defaultva"},
      {u"width: auto", "width=auto"},
      {u"z-index: -5", "z-index=-5"},
      {u"font-weight: bold", "font-weight=bold"},
      {u"font-weight: 700", "font-weight=700"},
      {u"font-weight: 350", "font-weight=400"},
      {u"font-size: 1.5em", "font-size=1.5u5"},
      {u"font-size: x-large", "font-size=x-large"},
      {u"font-family: 'Times New Roman'", "font-family=str:Times New Roman"},
      {u"font-family: Arial, \"Helvetica Neue\", sans-serif", "font-family=list:Arial, \"Helvetica Neue\", sans-serif"},
      {u"margin: 0 auto", "margin-top=defaultva margin-right=auto margin-bottom=defaultva margin-left=auto"},
      {u"margin: 10pt", "margin-top=10u7 margin-right=10u7 margin-bottom=10u7 margin-left=10u7"},
      {u"padding: 1pt 2pt 3pt", "padding-top=1u7 padding-right=2u7 padding-bottom=3u7 padding-left=2u7"},
      {u"margin: 1pt 2pt 3pt 4pt", "margin-top=1u7 margin-right=2u7 margin-bottom=3u7 margin-left=4u7"},
      {u"border: 1px solid #00f", "[border-ALL-width_1]=1u9 [border-ALL-style_1]=solid [border-ALL-color_1]=#0000ff"},
      {u"border: #00f solid thin", "[border-ALL-color_1]=#0000ff [border-ALL-style_1]=solid [border-ALL-width_1]=thin"},
      {u"border-left: 2pt dotted rgb(1, 2, 3)",
       "border-left-width=2u7 border-left-style=dotted border-left-color=#010203"},
      {u"border-width: 1pt 2pt", "[border-ALL-width_1]=1u7 [border-ALL-width_2]=2u7"},
      {u"font: italic bold 12pt/14pt Arial",
       "font-style=italic font-weight=bold font-size=12u7 font-family=str:Arial"},
      {u"font: 12px Georgia, serif", "font-size=12u9 font-family=list:Georgia, serif"},
      {u"font: 600 1em \"Liberation Serif\"", "font-weight=600 font-size=1u5 font-family=str:Liberation Serif"},
      {u"background: url(\"a;b.png\") no-repeat #fff", "background-color=#ffffff background=str:"},
      {u"background-image: url(data:image/png;base64,AAA=); color: blue",
       "background-image=str:data:image/png;base64,AAA= color=#0000ff"},
      {u"list-style: square inside", "list-style-type=square list-style-position=inside"},
      {u"text-decoration: line-through", "text-decoration=line-through"},
      {u"line-height: 150%", "line-height=150%"},
      {u"line-height: 1.2", "line-height=1.2"},
      {u"widows: 2; -moz-column-count: 2; _xdata_font: icon; none: 1", ""},
      {u"; ;color:blue;;", "color=#0000ff"},
      {u"content: \"a;b\"; color: lime", "content=str:a;b color=#00ff00"},
      {u"mso-position-horizontal: outside; mso-width-percent: 1000",
       "mso-position-horizontal=outside mso-width-percent=1000"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the printed input tells which one
  // failed.
  for (const Case& C : Cases) EXPECT_EQ(Inline(C.In), C.Out) << ToUtf8(C.In);
}

TEST(CssParser, Getters) {
  auto S = QmCSSParseInline(u"width: 50%; height: 2in; z-index: -5; mso-width-percent: 1000; rotation: 44.6; "
                            u"position: absolute");
  const TQmCSSProperties& P = *S->Props();
  // A percentage keeps its own unit and number; it is not turned into points, since the width it
  // refers to is not known here.
  EXPECT_EQ(P.Width().Unit_, qmcuPercent);
  EXPECT_EQ(P.Width().Value, 50);
  // An inch is 72 points, so 2in gives 144.
  EXPECT_EQ(CSSPropSizeToPt(P.Height()), 144);
  EXPECT_EQ(P.ZIndex(), -5);
  // The property counts in tenths of a percent, so 1000 is the whole width and reads as 1.0.
  EXPECT_EQ(P.MsoWidthPercent(), 1.0);
  // The angle is rounded, not cut off: 44.6 gives 45.
  EXPECT_EQ(P.MsoRotation(), 45);
  EXPECT_EQ(P.Position(), qmcvABSOLUTE);
  // The style does not set this property, and the getter answers with qmcvNONE instead of failing.
  EXPECT_EQ(P.VTextAnchor(), qmcvNONE);
  // 2.54 cm is one inch, but the division is not exact in floating point, hence the tolerance.
  EXPECT_NEAR(CSSPropSizeToPt({qmcuCM, 2.54}), 72, 1e-9);
  EXPECT_EQ(CSSPropSizeToPt({qmcuPica, 1}), 12);
  EXPECT_EQ(CSSPropSizeToPt({qmcuPX, 10}), 7.5);  // 96 pixels to the inch
  // The third argument is the font size in points and the fourth the pixels to the inch. 96 pixels
  // at 96 to the inch make 72 points; in the next line only the font size counts, 2 em of 10
  // points being 20.
  EXPECT_EQ(CSSGetPtSizeByUnit(96, qmcuPX, 12, 96), 72);
  EXPECT_EQ(CSSGetPtSizeByUnit(2, qmcuEM, 10, 96), 20);
  // The way back from points to pixels: 72 * 96 / 72 = 96.
  EXPECT_EQ(CSSGetPixSizeByUnit(72, qmcuPT, 12, 96), 96);
}

// Many names, each with two rules: every name is found whatever its case,
// its rules chained in order, and names without a rule are not.
TEST(CssParser, SelectorsByNameInALargeSheet) {
  TQmCSS Css;
  UString Sheet;
  for (int I = 0; I < 3000; ++I)
    Sheet += u".Cls" + IntToStr(I) + u" {color: red} DIV#Id" + IntToStr(I) + u" {color: red}\n";
  // Doubling the sheet gives each name its second rule, and puts it 6000 rules behind the first,
  // so the two are never neighbours.
  Sheet += Sheet;
  TQmCSSParser(&Css).Parse(Sheet);
  // 3000 turns of two rules, doubled, make 12000: the count is of rules, not of distinct names.
  EXPECT_EQ(Css.Selectors().Count(), 12000);
  // A step of 7 looks up 429 of the 3000 numbers, spread from the start to the end of the sheet.
  for (int I = 0; I < 3000; I += 7) {
    for (const UString& Name : {u".cls" + IntToStr(I), u"div#ID" + IntToStr(I)}) {
      const TQmCSSSelector* S = Css.GetSelector(Name);
      ASSERT_NE(S, nullptr) << ToUtf8(Name);
      ASSERT_NE(S->Linked(), nullptr);
      // The lookup returns the earliest rule and Linked() leads to the later one, the order in
      // which the cascade needs them.
      EXPECT_LT(S->Order(), S->Linked()->Order());
      EXPECT_EQ(S->Linked()->Linked(), nullptr);
    }
  }
  // Near misses: a number one past the last, an element and a class prefix that occur only as
  // parts of longer names, an id without its element, and the empty name.
  for (const UString& Name : {UString(u".cls3000"), UString(u"div"), UString(u".cls"), UString(u"#id1"), UString()})
    EXPECT_EQ(Css.GetSelector(Name), nullptr) << ToUtf8(Name);
}

TEST(CssParser, Selectors) {
  TQmCSS Css;
  std::vector<UString> Errors;
  TQmCSSParser P(&Css);
  P.SetErrorList(&Errors);
  // One sheet feeds the checks below, so a rule added here for an element already in use may
  // lengthen its chain and upset the Linked() checks.
  P.Parse(u"p {color: red} P {margin: 0}\n"
          u"h1, h2 {color: #f00}\n"
          u"a:hover {color: green} li:nth-child(2n+1) {color: blue} p:foo {color: red} a[href] {color: red}\n"
          u":hover {color: red}\n"
          u"div.note p {color: red} .note span {color: red} a:hover em {color: red}\n"
          u"div>b {color: red} ul > li   >  i {color: red} h1 + q {color: red} h1 ~ s {color: red}\n"
          u"section article u {color: red} #main .x tt {color: red}\n"
          u"/* a comment } with a brace */ code { color: navy }\n"
          u"@media print { small { color: red } } @media screen { big { color: red } }\n"
          u"@import url(x.css); @font-face { font-family: x } kbd { color: red }\n"
          u"<!-- var { color: red } -->");
  // p registered once, the second rule linked behind the first.
  TQmCSSSelector* Pp = Css.GetSelector(u"P");
  ASSERT_NE(Pp, nullptr);
  ASSERT_NE(Pp->Linked(), nullptr);
  EXPECT_GT(Pp->Linked()->Order(), Pp->Order());
  // Selectors of one group share a single property set. The first one owns it and the others only
  // point to it, so it has one owner to release it.
  EXPECT_EQ(Css.GetSelector(u"h1")->Props(), Css.GetSelector(u"h2")->Props());
  EXPECT_TRUE(Css.GetSelector(u"h1")->OwnsProps());
  EXPECT_FALSE(Css.GetSelector(u"h2")->OwnsProps());
  EXPECT_EQ(Css.GetSelector(u"a")->Pseudo(), acptHover);
  EXPECT_EQ(Css.GetSelector(u"li")->Pseudo(), acptNthChild);
  EXPECT_EQ(Css.GetSelector(u"li")->Argument(), u"2n+1");
  EXPECT_EQ(Css.GetSelector(u"a")->Linked(), nullptr);  // a[href] registers nothing
  // Without an element in front, the pseudo-class text itself is the name to look up.
  EXPECT_NE(Css.GetSelector(u":hover"), nullptr);
  // div.note p: one descendant step to div named div.note.
  TQmCSSSelector* Sp = Css.GetSelector(u"p")->Linked()->Linked();
  // The first two links are p and P. The rule p:foo stands before div.note p in the sheet, so it
  // must have registered nothing, or this third link would have no combinator.
  ASSERT_NE(Sp, nullptr);
  ASSERT_NE(Sp->Combinator(), nullptr);
  EXPECT_EQ(Sp->Combinator()->Type_(), acctDescendant);
  EXPECT_EQ(Sp->Combinator()->SelType(), acstElementClass);
  EXPECT_EQ(Sp->Combinator()->TagName(), u"div");
  EXPECT_EQ(Sp->Combinator()->Name(), u"div.note");
  // A class weighs 100 and an element 1: div.note p has one class and two elements, 100 + 1 + 1.
  EXPECT_EQ(Sp->Specificity(), 102);
  TQmCSSSelector* Span = Css.GetSelector(u"span");
  // A class without an element is named without its dot, unlike div.note above, which keeps the
  // whole text.
  EXPECT_EQ(Span->Combinator()->SelType(), acstClass);
  EXPECT_EQ(Span->Combinator()->Name(), u"note");
  // A pseudo-class on an ancestor, as in "a:hover em", is not taken as a step and goes to the
  // error list instead.
  EXPECT_NE(std::find(Errors.begin(), Errors.end(), u"Unknown Element: a:hover"), Errors.end());
  // Child steps, with or without blanks around the combinator.
  TQmCSSCombinator* B = Css.GetSelector(u"b")->Combinator();
  EXPECT_EQ(B->Type_(), acctChild);
  EXPECT_EQ(B->TagName(), u"div");
  TQmCSSCombinator* I = Css.GetSelector(u"i")->Combinator();
  // Chains are read from right to left: the combinator of i names li, and its Parent() names ul,
  // the outermost step.
  EXPECT_EQ(I->Type_(), acctChild);
  EXPECT_EQ(I->TagName(), u"li");
  ASSERT_NE(I->Parent(), nullptr);
  EXPECT_EQ(I->Parent()->Type_(), acctChild);
  EXPECT_EQ(I->Parent()->TagName(), u"ul");
  EXPECT_EQ(Css.GetSelector(u"q")->Combinator()->Type_(), acctAdjSibling);
  EXPECT_EQ(Css.GetSelector(u"s")->Combinator()->Type_(), acctSibling);
  // Names outside the vocabulary still name their elements.
  TQmCSSCombinator* U = Css.GetSelector(u"u")->Combinator();
  // 255 is the tag of a name the vocabulary lacks, so such steps can only be told apart by Name().
  EXPECT_EQ(U->Tag(), 255);
  EXPECT_EQ(U->Name(), u"article");
  // An id weighs 10000, so #main .x tt adds up to 10000 + 100 + 1.
  EXPECT_EQ(Css.GetSelector(u"tt")->Specificity(), 10101);
  EXPECT_EQ(Css.GetSelector(u"tt")->FullName(), u"#main .x tt");
  EXPECT_NE(Css.GetSelector(u"code"), nullptr);
  // The print block is skipped as a whole, and the screen block after it is still read.
  EXPECT_EQ(Css.GetSelector(u"small"), nullptr);
  EXPECT_NE(Css.GetSelector(u"big"), nullptr);
  // kbd follows @import and @font-face on the same line, so finding it shows that both were passed
  // over without taking the next rule along.
  EXPECT_NE(Css.GetSelector(u"kbd"), nullptr);
  EXPECT_NE(Css.GetSelector(u"var"), nullptr);
  EXPECT_EQ(Css.GetSelector(u"@font-face"), nullptr);
  int Indent = 0;
  std::vector<UString> Lines;
  Css.DEBUG_Dump(Indent, Lines);
  // The lines are indexed up to 3 below, so the test must stop here if the dump is shorter.
  ASSERT_GT(Lines.size(), 3u);
  EXPECT_EQ(Lines[0], u"CSS");
  EXPECT_EQ(Lines[2], u"    Name: p");
  // 16711680 is 0xFF0000, the red of the first p rule.
  EXPECT_EQ(Lines[3], u"      Id: color  Unit: 135  SubUnit: 0  Int  : 16711680");
}

TEST(CssParser, HostileText) {
  // Unterminated comments, blocks and strings, deep @media nesting and long
  // chains end without harm.
  TQmCSS Css;
  // One parser and one sheet serve all the calls below; rules add up in Css from call to call.
  TQmCSSParser P(&Css);
  P.Parse(u"p { color: red } /* open");
  EXPECT_NE(Css.GetSelector(u"p"), nullptr);
  // The text begins with the end of a comment and its block is never closed, yet em must be
  // registered.
  P.Parse(u"*/ em { color: red");
  EXPECT_NE(Css.GetSelector(u"em"), nullptr);
  UString Deep;
  for (int I = 0; I < 100; ++I) Deep += u"@media screen {";
  // Nothing is asked about b afterwards: the point is that a hundred open blocks still let the
  // call return.
  P.Parse(Deep + u"b { color: red }");
  UString Chain;
  for (int I = 0; I < 100; ++I) Chain += u"div ";
  P.Parse(Chain + u"i { color: red } sub { content: \"}\"; color: red }");
  // The rule with too long a chain is dropped whole instead of being kept with fewer ancestors,
  // which would match more than was written. The sub rule right behind it must survive.
  EXPECT_EQ(Css.GetSelector(u"i"), nullptr);  // more ancestors than a selector keeps
  ASSERT_NE(Css.GetSelector(u"sub"), nullptr);
  // The brace inside the quoted string does not end the block, so the colour after it is still
  // read.
  EXPECT_EQ(Dump(*Css.GetSelector(u"sub")->Props()), "content=str:} color=#ff0000");
}
