// The HTML reader: text, inline formatting, the cascade, tables, lists,
// links, headers and footers, and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFormatStubs.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "formats/html/QMVReadHTML.h"
#include "formats/html/QMVWriteHTML.h"
#include "platform/QMVError.h"
#include "tests/formats/html/DotPng.h"
#include "tests/formats/html/HtmlDump.h"

using namespace qmv;
using wltest::HtmlDump;

namespace {

// Errors is declared before Doc because Doc is built with its address: members are built in order
// of declaration and destroyed in reverse, so the error manager exists for the whole life of the
// document.
struct TDoc {
  TQMVErrorManager Errors;
  TQMVLogDocEditor Doc{aldtMain, &Errors, nullptr};
};

// The document belongs to the caller, so a test can look at properties, bookmarks or headers after
// the text was dumped; the reader itself is gone on return. The dump covers the main paragraph
// list only, so header and footer text does not show in the result.
std::string Read(TDoc& D, const std::string& AHtml, unsigned AFlags = 0) {
  TMemoryStream S(AHtml);
  TQMVReadHTML R(&D.Doc);
  R.LoadFromStream(S, false);
  return HtmlDump(D.Doc.Paras(), AFlags);
}

// The document dies on return and only its dump survives, which suits cases judged by text alone.
std::string Read(const std::string& AHtml, unsigned AFlags = 0) {
  TDoc D;
  return Read(D, AHtml, AFlags);
}

}  // namespace

// The bars in the expected text show where one run ends and the next begins, so a case also says
// which run keeps a blank: in "x <b> y</b>" the blank before the bold text stays with "x " and the
// one inside it is dropped.
TEST(ReadHTML, TextAndParagraphs) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // Source blanks collapse, but a no-break space and a blank written as a character reference do
  // not: "b&#32; c" keeps two blanks. References are decoded once, so "&amp;lt;" ends as "&lt;",
  // and an unknown one such as "&foo;" stays as written. In "pre" the first line break is dropped
  // and later ones become breaks.
  const Case Cases[] = {
      {"<html><body><p>One</p>Two</body></html>", "[One]\n[Two]\n"},
      {"<p>a <b>b</b> c</p>", "[a |*b*| c]\n"},
      {"<p>a</p>\n   \n<p>  b  </p>", "[a]\n[b]\n"},
      {"<p>x <b> y</b></p>", "[x |*y*]\n"},
      {"<p>&lt;&#60;&#x3C; &Eacute;&eacute; &amp;lt; &foo; x &amp;</p>", "[<<< Éé &lt; &foo; x &]\n"},
      {"<p>a&nbsp;&nbsp;b&#32; c</p>", "[a\u00a0\u00a0b  c]\n"},
      {"<pre>\n a\t&lt;b\n  c</pre>", "[ a <b|<br>|  c]\n"},
      {"<p>a<br>b<br/>c</p>", "[a|<br>|b|<br>|c]\n"},
      {"said<q>hi</q>", "[said|\"|hi|\"]\n"},
      {"<h2>T</h2><p>b</p>", "[*T*]\n[b]\n"},
      {"<div>a<div>b</div>c</div>", "[a]\n[b]\n[c]\n"},
      {"<ul><li>one<li>two</ul><p>after</p>", "[one]\n[two]\n[after]\n"},
      {"just text", "[just text]\n"},
      {"<p>x</p><script>document.write('<p>no</p>')</script><style>p{}</style><noscript>n</noscript>", "[x]\n"},
      {"<p>x<img alt=pic></p>", "[x]\n"},
      {"<p>x<img src=nowhere.png></p>", "[x|/ Missing Picture/]\n"},
      {"<p>a<span style='display:none'>hidden</span>b</p>", "[a|b]\n"},
      {"<section><p>s</p></section><article>t</article>", "[s]\n[t]\n"},
      // Lower case is read as shown; an inner transform of its own ends it.
      {"<p style='text-transform: lowercase'>AB\xc3\x84 <b>CD</b> <span style='text-transform:none'>EF</span></p>"
       "<p>GH</p><pre style='text-transform: lowercase'>IJ</pre>",
       "[ab\xc3\xa4 |*cd*| EF]\n[GH]\n[ij]\n"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Read(C.In, wltest::hdBold | wltest::hdItalic), C.Out) << C.In;
}

TEST(ReadHTML, InlineFormatting) {
  TDoc D;
  // The elements follow each other with no text between them, so each gives one run and the run's
  // index is the element's place in the markup.
  Read(D, "<p><b>b</b><i>i</i><u>u</u><s>s</s><sub>2</sub><sup>3</sup><code>c</code>"
          "<font size=5 face='Arial, Helvetica' color=#00ff00>f</font><font size=9 color='#xyz'>g</font>"
          "<small>m</small><mark>k</mark></p>");
  TQMVLogPara* P = D.Doc.Paras().GetParas(0);
  // Stops the test here if runs were merged or split, since the lookups below go by fixed index up
  // to 10; the dump in the message shows what was read.
  ASSERT_EQ(P->Count(), 11) << HtmlDump(D.Doc.Paras(), 0);
  const auto C = [&](int I) { return P->GetItems(I)->GetValidCHPX(); };
  EXPECT_TRUE(C(0)->GetBold());
  EXPECT_TRUE(C(1)->GetItalic());
  EXPECT_EQ(C(2)->GetUnderline(), qmcuSingle);
  EXPECT_TRUE(C(3)->GetStrikeThrough());
  EXPECT_EQ(C(4)->GetSubSuperscript(), qmcssSubscript);
  EXPECT_EQ(C(5)->GetSubSuperscript(), qmcssSuperscript);
  EXPECT_EQ(C(6)->GetFontName(), u"Courier New");
  // The HTML font size 5 stands for 18 pt here, and of the two names in the face list the first is
  // taken.
  EXPECT_EQ(C(7)->GetSize(), 18);
  EXPECT_EQ(C(7)->GetFontName(), u"Arial");
  EXPECT_EQ(C(7)->GetColor(), 0x00FF00u);
  // A size above the HTML scale is held to its top step: 9 is read as 7, which gives 36 pt. The
  // bad colour beside it does not cost the run its size.
  EXPECT_EQ(C(8)->GetSize(), 36);
  EXPECT_EQ(C(8)->GetColor(), 0u);  // a colour that does not read is ignored
  // Three quarters of the 12 pt default.
  EXPECT_EQ(C(9)->GetSize(), 9);
  EXPECT_EQ(C(10)->GetFillColor(), 0xFFFF00u);
  // The font names set on single runs above must not reach the document's base character
  // properties.
  EXPECT_EQ(D.Doc.MasterCHP().FontName, u"Times New Roman");
}

// Each row gives a style sheet, a body and the colour that the winning rule leaves on "x". For
// example, "p.x" counts a class and an element and ".x" only a class, so green wins over the later
// blue and the row expects 0x008000.
TEST(ReadHTML, Cascade) {
  struct Case {
    const char* Css;
    const char* Body;
    // Written as 0xRRGGBB. A 0 means that no rule may reach the text, so it keeps the default
    // colour.
    uint32_t Color;
  };
  // The colour of the text "x".
  const Case Cases[] = {
      {"p {color:red} .x {color:blue}", "<p class=x>x", 0x0000FF},
      {"p.x {color:green} .x {color:blue}", "<p class=x>x", 0x008000},
      {".x {color:blue} p {color:red}", "<p class=x>x", 0x0000FF},  // specificity, not order
      {"p {color:red} p {color:blue}", "<p>x", 0x0000FF},            // later rule wins
      {"#i {color:lime} .x {color:blue}", "<p class=x id=i>x", 0x00FF00},
      {"#i {color:lime}", "<p id=i style='color:navy'>x", 0x000080},
      {"p {color:red !important}", "<p style='color:navy'>x", 0xFF0000},
      {"ul > li > b {color:red}", "<ul><li><b>x</b></ul>", 0xFF0000},
      {"ul > b {color:red}", "<ul><li><b>x</b></ul>", 0},
      {"div b {color:red}", "<div><p><span><b>x</b></span></div>", 0xFF0000},
      {"div.note b {color:red}", "<div class='a note'><b>x</b></div>", 0xFF0000},
      {"div.note b {color:red}", "<div class=other><b>x</b></div>", 0},
      // Rules of one key, told apart by the ancestor they ask for.
      {".a b {color:blue} .z b {color:red} .y b {color:lime}", "<div class='y q'><p><b>x</b></div>", 0x00FF00},
      {"div#m b {color:red} div#n b {color:blue}", "<div id=m><p><b>x</b></div>", 0xFF0000},
      {"#m > b {color:red}", "<div id=m><b>x</b></div>", 0xFF0000},
      {"#m > b {color:red}", "<div id=m><i><b>x</b></i></div>", 0},
      {"DIV b {color:red}", "<div><b>x</b></div>", 0xFF0000},
      {".s ~ b {color:red}", "<p><i class=s>i</i><b>x</b>", 0xFF0000},
      {"h1 + p {color:red}", "<h1>t</h1>\n\n<p>x", 0xFF0000},
      {"h1 ~ p {color:red}", "<h1>t</h1><div>d</div><p>x", 0xFF0000},
      {"li:nth-child(1) {color:red}", "<ul><li>x<li>y</ul>", 0xFF0000},
      {"li:first-child {color:red}", "<ul><li>x<li>y</ul>", 0xFF0000},
      // Rules that share their last steps, told apart by an ancestor further up.
      {".c1 p b {color:red} .c2 p b {color:blue} .c3 p b {color:lime}", "<div class=c2><p><b>x</b></div>", 0x0000FF},
      {".c1 p b {color:red}", "<div class=c2><p><b>x</b></div>", 0},
      {".c1 > p b {color:red}", "<div class=c1><p><i><b>x</b></i></div>", 0xFF0000},
      {"#m ul li b {color:red}", "<div id=m><ul><li><b>x</b></ul></div>", 0xFF0000},
      {"#m ul li b {color:red}", "<div id=m><ol><li><b>x</b></ol></div>", 0},
      {"div.c1 section b {color:red}", "<div class=c1><section><b>x</b></section></div>", 0xFF0000},
      // Past a sibling step the ancestors asked for are the sibling's.
      {".c1 + div b {color:red}", "<p class=c1>a</p><div><b>x</b></div>", 0xFF0000},
      {"section p {color:red}", "<section><p>x</section>", 0xFF0000},
      {"div {color:red}", "<div><p><i>x</i></div>", 0xFF0000},  // inherited
      {"@media print { p {color:red} }", "<p>x", 0},
      {"p {color: #12}", "<p>x", 0},
  };
  // A fresh document for each row keeps the style sheet and text of one row out of the next.
  for (const Case& C : Cases) {
    TDoc D;
    Read(D, std::string("<html><head><style>") + C.Css + "</style></head><body>" + C.Body + "</body></html>");
    // No 24-bit colour has this value, so a row in which no run reads exactly "x" fails, even
    // where the expected colour is 0.
    uint32_t Got = 0xFFFFFFFF;
    TQMVLogParas& Ps = D.Doc.Paras();
    // The text may sit in a later paragraph, as after the heading in the "h1 + p" row, so the
    // whole list is searched. There is no early exit: the last match counts, so a row should hold
    // a single run that reads "x".
    for (int I = 0; I < Ps.Count(); ++I) {
      if (!Ps.IsPara(I)) continue;
      TQMVLogPara* P = Ps.GetParas(I);
      for (int K = 0; K < P->Count(); ++K)
        if (P->GetItems(K)->RawText() == u"x") Got = P->GetItems(K)->GetValidCHPX()->GetColor();
    }
    EXPECT_EQ(Got, C.Color) << C.Css << " / " << C.Body;
  }
}

TEST(ReadHTML, Shorthands) {
  // What a shorthand gives the paragraph "x", as
  // "b i size font | before right after left | left border width colour
  // space" (8 pt after a paragraph by default; "-" for no line).
  struct Case {
    const char* Css;
    const char* Out;
  };
  // Lengths come out in points and colours as decimal numbers. "4px solid #00f" with 3 pt of
  // padding gives width 4 * 0.75 = 3, colour 255 and space 3; the padding also moves the text in
  // by 3 at left and right but leaves the spacing above and below at 0 and 8. A size of 1.5em is
  // 1.5 * 12 = 18, and a weight of 600 is bold where 500 is not.
  const Case Cases[] = {
      {"font: italic bold 14pt/18pt Arial", "b i 14 Arial | 0 0 8 0 | -"},
      {"font: 600 10pt 'Liberation Serif', serif", "b - 10 Liberation Serif | 0 0 8 0 | -"},
      {"font: 500 1.5em Georgia", "- - 18 Georgia | 0 0 8 0 | -"},
      {"margin: 1pt 2pt 3pt 4pt", "- - 12 Times New Roman | 1 2 3 4 | -"},
      {"margin: 6pt 3pt", "- - 12 Times New Roman | 6 3 6 3 | -"},
      {"margin: 2pt", "- - 12 Times New Roman | 2 2 2 2 | -"},
      {"border: 4px solid #00f; padding: 3pt", "- - 12 Times New Roman | 0 3 8 3 | 3 255 3"},
      {"border: 1pt dotted red; border-left: none", "- - 12 Times New Roman | 0 0 8 0 | -"},
      {"border-left: 2pt double; border-left-color: lime", "- - 12 Times New Roman | 0 0 8 0 | 2 65280 0"},
      {"padding: 1pt 2pt", "- - 12 Times New Roman | 0 2 8 2 | -"},
  };
  for (const Case& C : Cases) {
    TDoc D;
    Read(D, std::string("<style>p {") + C.Css + "}</style><p>x</p>");
    const TQMVLogPara* P = D.Doc.Paras().GetParas(0);
    const TQMVCHPX* Ch = P->GetItems(0)->GetValidCHPX();
    const TQMVPAPX* A = P->PAPX();
    // "%g" drops trailing zeros, so 14.0 prints as "14". It keeps six significant digits, so a
    // border colour above 999999, such as red at 16711680, would print in exponent form; the rows
    // that show a line use smaller values.
    const auto N = [](double V) {
      char B[32];
      std::snprintf(B, sizeof B, "%g", V);
      return std::string(B);
    };
    // The four distances follow the CSS order of top, right, bottom and left, so "margin: 1pt 2pt
    // 3pt 4pt" reads "1 2 3 4" and the two-value "6pt 3pt" reads "6 3 6 3".
    std::string Got = std::string(Ch->GetBold() ? "b" : "-") + " " + (Ch->GetItalic() ? "i" : "-") + " " +
                      N(Ch->GetSize()) + " " + ToUtf8(Ch->GetFontName()) + " | " + N(A->GetSpaceBefore()) + " " +
                      N(A->GetIndentRight()) + " " + N(A->GetSpaceAfter()) + " " + N(A->GetIndentLeft()) + " | ";
    // A missing border and one whose style is none both print as "-"; the pointer is tested first
    // because a paragraph may have no left border at all.
    if (const TQMVDocPropBorder* B = A->GetBorderLeft(); B && B->Style > stbNone)
      Got += N(B->Width) + " " + N(B->Color) + " " + N(B->Space);
    else
      Got += "-";
    EXPECT_EQ(Got, C.Out) << C.Css;
  }
}

TEST(ReadHTML, BlockStyles) {
  TDoc D;
  Read(D, "<html><head><style>body {margin-left: 1in} p.a {margin: 10pt 20px; text-indent: -6pt; "
          "line-height: 150%; text-align: center; border-width: 1pt 2pt; border-style: solid; padding-left: 8px}"
          "h2 {font-size: 30pt} .w {font-weight: 700; text-transform: lowercase}</style></head>"
          "<body><p class=a>x</p><h2>big</h2><h3>small</h3><p class=w>w</p><p align=right>r</p></body></html>");
  TQMVLogParas& Ps = D.Doc.Paras();
  ASSERT_EQ(Ps.Count(), 5);
  // The body's left margin becomes the page margin of the section, 1 in = 72 pt, and is not added
  // to the paragraphs' own indents below.
  EXPECT_EQ(D.Doc.SEP()->GetMargLeft(), 72);
  TQMVPAPX* A = Ps.GetParas(0)->PAPX();
  // Both lengths are in CSS pixels of 0.75 pt: (20 + 8) * 0.75 = 21. The right side has no padding
  // and gets 20 * 0.75 = 15.
  EXPECT_EQ(A->GetIndentLeft(), 21);  // 20 CSS pixels of margin and 8 of padding
  EXPECT_EQ(A->GetIndentRight(), 15);
  EXPECT_EQ(A->GetSpaceBefore(), 10);
  EXPECT_EQ(A->GetSpaceAfter(), 10);
  // A negative text-indent is held as a hanging indent with its sign turned, so -6 pt reads as 6.
  EXPECT_EQ(A->GetIndentHanging(), 6);
  // A line height in percent is kept as a factor of the line, not as a length in points.
  EXPECT_EQ(A->GetLineSpacing(), 1.5);
  EXPECT_EQ(A->GetAlignment(), qmptaCenter);
  ASSERT_NE(A->GetBorderTop(), nullptr);
  ASSERT_NE(A->GetBorderLeft(), nullptr);
  // Two border widths mean top and bottom first, then left and right, hence 1 here and 2 for the
  // left line.
  EXPECT_EQ(A->GetBorderTop()->Width, 1);
  EXPECT_EQ(A->GetBorderBottom()->Width, 1);
  EXPECT_EQ(A->GetBorderLeft()->Width, 2);
  EXPECT_EQ(A->GetBorderLeft()->Style, stbSingle);
  EXPECT_EQ(A->GetBorderLeft()->Space, 6);  // padding in points
  // The style sheet changes only the size of the heading; its built-in bold stays. The h3 below
  // has no rule and shows its built-in 13.5 pt.
  EXPECT_EQ(Ps.GetParas(1)->GetItems(0)->GetValidCHPX()->GetSize(), 30);
  EXPECT_TRUE(Ps.GetParas(1)->GetItems(0)->GetValidCHPX()->GetBold());
  EXPECT_EQ(Ps.GetParas(2)->GetItems(0)->GetValidCHPX()->GetSize(), 13.5);
  const TQMVCHPX* W = Ps.GetParas(3)->GetItems(0)->GetValidCHPX();
  EXPECT_TRUE(W->GetBold());
  // Lower-casing acts on the text alone and must not turn on small capitals.
  EXPECT_FALSE(W->GetSmallCaps());
  EXPECT_EQ(Ps.GetParas(4)->PAPX()->GetAlignment(), qmptaRight);
  // Padding without a border moves the text in as well, in points; a
  // nested block adds its own.
  TDoc E;
  Read(E, "<div style='padding: 0 1in 0 12pt'><p style='padding-left: 2em'>x</p></div>");
  // The div's 12 pt and the paragraph's 2em at 12 pt add up: 12 + 24 = 36. The right side has only
  // the div's 1 in.
  EXPECT_EQ(E.Doc.Paras().GetParas(0)->PAPX()->GetIndentLeft(), 36);
  EXPECT_EQ(E.Doc.Paras().GetParas(0)->PAPX()->GetIndentRight(), 72);
}

TEST(ReadHTML, Tables) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // To check a span, count the columns in which some cell begins. With colspan=5 over the row c,
  // d, e, cells begin in columns 0, 1, 2 and, for b, 5; a covers the first three of these and
  // shows as "a:3". With colspan=3 and no other cell only column 0 counts, so the span is 1 and no
  // number is printed.
  const Case Cases[] = {
      {"<table><tr><td>a<td>b</tr><tr><td>c<td>d</table>", "{a|b}{c|d}\n"},
      {"<table><caption>Cap</caption><tr><td>a</table>", "[Cap]\n{a}\n"},
      {"<table><tr><td rowspan=3>a<td>b<tr><td>c<tr><td>d</table>", "{a|b}{^|c}{^|d}\n"},
      {"<table><tr><td rowspan=99>a<td>b<tr><td>c</table>", "{a|b}{^|c}\n"},  // clamped to the table
      {"<table><tr><td colspan=2>a<tr><td>b<td>c</table>", "{a:2}{b|c}\n"},
      // A span covers only the columns cells begin in, as a browser shows it.
      {"<table><tr><td colspan=99999>a<tr><td>b<td>c</table>", "{a:2}{b|c}\n"},
      {"<table><tr><td colspan=5>a<td>b<tr><td>c<td>d<td>e</table>", "{a:3|b}{c|d|e}\n"},
      {"<table><tr><td colspan=3>a</table>", "{a}\n"},
      {"<table><tr><td>a<table><tr><td>in</table>b</td></table>", "{a/{in}/b}\n"},
      {"<table><tr><th>h<td><p>p1<p>p2</table>", "{*h*|p1/p2}\n"},
      {"<p>x</p><table></table><p>y</p>", "[x]\n{}\n[y]\n"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Read(C.In, wltest::hdBold | wltest::hdTables), C.Out) << C.In;
  TDoc D;
  Read(D, "<table width=50%><tr><td width=96 bgcolor=yellow valign=top>a<td style='width:25%;"
          "background-color:#00f;vertical-align:bottom'>b</table><table style='width:100pt'><tr><td>c</table>");
  // The cast is not checked, so the item numbers must match the markup: the two tables follow each
  // other directly and are items 0 and 1.
  auto* T = static_cast<TQMVTable*>(D.Doc.Paras().GetItems(0));
  EXPECT_EQ(T->TAPX().GetWidthType(), atwtPercent);
  // A percentage is stored as a fraction, 50% as 0.5, and the width type tells it from a width in
  // points; the cell's 25% below is held the same way.
  EXPECT_EQ(T->TAPX().GetWidth(), 0.5);
  TQMVTableCell* A = T->GetRows(0)->Cells(0);
  TQMVTableCell* B = T->GetRows(0)->Cells(1);
  // A bare number in the width attribute is in pixels: 96 * 0.75 = 72 pt.
  EXPECT_EQ(A->CalculatedWidth(), 72);
  EXPECT_EQ(A->FillColor(), 0xFFFF00u);
  EXPECT_EQ(A->AlignVert(), atcavTop);
  EXPECT_EQ(B->PercentWidth(), 0.25);
  EXPECT_EQ(B->FillColor(), 0x0000FFu);
  EXPECT_EQ(B->AlignVert(), atcavBottom);
  auto* T2 = static_cast<TQMVTable*>(D.Doc.Paras().GetItems(1));
  EXPECT_EQ(T2->TAPX().GetWidthType(), atwtPoints);
  EXPECT_EQ(T2->TAPX().GetWidth(), 100);
}

TEST(ReadHTML, Lists) {
  TDoc D;
  Read(D, "<ol type=I><li>one<li>two<ul style='list-style-type:square'><li>in</ul><li>three</ol>"
          "<ol><li>x<p>more</p></li></ol><p>after</p>");
  TQMVLogParas& Ps = D.Doc.Paras();
  // In order: one, two, in, three, x, more, after. The nested item stands between the items of the
  // outer list, and the second paragraph of an item counts by itself.
  ASSERT_EQ(Ps.Count(), 7);
  // The cast gives null both for a paragraph without numbering and for numbering of another class,
  // so one lambda serves the checks for a label and those for none.
  const auto Num = [&](int I) { return dynamic_cast<TQMVNumbering*>(Ps.GetParas(I)->PAPX()->GetNumbering()); };
  ASSERT_NE(Num(0), nullptr);
  EXPECT_EQ(Num(0)->GetStyle(), anstUpperRoman);
  EXPECT_EQ(Num(1)->GetStyle(), anstUpperRoman);
  ASSERT_NE(Num(2), nullptr);
  EXPECT_EQ(Num(2)->GetStyle(), anstBullet);
  ASSERT_NE(Num(3), nullptr);  // the outer list goes on after the nested one
  EXPECT_EQ(Num(3)->GetStyle(), anstUpperRoman);
  ASSERT_NE(Num(4), nullptr);
  // The second list starts anew with the default style; the upper Roman type of the list before it
  // does not carry over.
  EXPECT_EQ(Num(4)->GetStyle(), anstDecimal);
  EXPECT_EQ(Num(5), nullptr);  // a paragraph inside an item has no number of its own
  EXPECT_EQ(Num(6), nullptr);
}

TEST(ReadHTML, LinksAndBookmarks) {
  TDoc D;
  Read(D, "<html><head><base href='http://example.com/dir/page.html'></head><body>"
          "<p><a name=top>T</a> <a href=#top>up</a> <a href='x.html?q=1&amp;r=2#f'>rel</a> "
          "<a href='https://other.org/a?b=c'>abs</a> <a href='mailto:a@b.c'>mail</a></p></body></html>");
  TQMVLogPara* P = D.Doc.Paras().GetParas(0);
  std::vector<std::pair<UString, TQMVHyperlinkType>> Links;
  // Only hyperlink runs are collected. The named anchor "T" and the blanks between links are plain
  // runs and are passed over, which leaves four entries for five anchors.
  for (int I = 0; I < P->Count(); ++I)
    if (auto* H = dynamic_cast<TQMVCharRunHyperlink*>(P->GetItems(I)))
      Links.emplace_back(H->Hyperlink()->Address(), H->Hyperlink()->Type_());
  ASSERT_EQ(Links.size(), 4u);
  // A link that is only a fragment stays a bookmark of this document, even though the page sets a
  // base address.
  EXPECT_EQ(Links[0], std::make_pair(UString(u"top"), ahtBookmark));
  // The base address loses its last path segment before the relative link is joined to it, the
  // query and fragment are kept, and "&amp;" in the attribute is decoded to "&".
  EXPECT_EQ(Links[1].first, u"http://example.com/dir/x.html?q=1&r=2#f");
  EXPECT_EQ(Links[2].first, u"https://other.org/a?b=c");
  EXPECT_EQ(Links[3].first, u"mailto:a@b.c");
  ASSERT_NE(D.Doc.Bookmarks()->Find(u"top"), nullptr);
  EXPECT_EQ(HtmlDump(D.Doc.Paras(), 0), "[T| |up| |rel| |abs| |mail]\n");
  // A link's title is its tooltip, written back as the title.
  TDoc T;
  Read(T, "<p><a href='http://x.example/' title='Say &quot;hi&quot; &amp; go'>x</a> <a href='#y'>y</a></p>");
  // AI is a run index. The blank between the two links is a run of its own, so the second link is
  // run 2.
  const auto Tip = [](TQMVLogPara& AP, int AI) { return dynamic_cast<TQMVCharRunHyperlink*>(AP.GetItems(AI))->Hyperlink()->Tooltip(); };
  EXPECT_EQ(Tip(*T.Doc.Paras().GetParas(0), 0), u"Say \"hi\" & go");
  EXPECT_EQ(Tip(*T.Doc.Paras().GetParas(0), 2), u"");
  TQMVWriteHTML W(&T.Doc);
  TMemoryStream S;
  W.SaveToStream(S);
  EXPECT_NE(S.Bytes().find("title=\"Say &quot;hi&quot; &amp; go\""), std::string::npos) << S.Bytes();
  // The second link has no tooltip, so the writer must leave the attribute out instead of writing
  // an empty one.
  EXPECT_EQ(S.Bytes().find("title=\"\""), std::string::npos) << S.Bytes();
}

// The later text check takes its offset from a dump without bold marks and applies it to one with
// them. That holds only while nothing before "Hello" is bold, because each mark would shift the
// offset; keep this in mind when adding to the markup.
TEST(ReadHTML, CellBordersItemIndentIdsFirstLetter) {
  TDoc D;
  Read(D, "<style>td.b{border:1pt solid #ff0000;padding:6pt} li{padding-left:20pt} p::first-letter{font-weight:bold}"
          "</style><table><tr><td class=b>a<td>b</table><ul><li>item</ul><p>Hello</p>"
          "<h2 id=sec>Heading</h2><div id=blk><p>inside</p></div><p><a href=#sec>to</a></p>");
  auto* T = static_cast<TQMVTable*>(D.Doc.Paras().GetItems(0));
  // The first cell's own CSS borders; the second cell has none of its own.
  const TQMVTableCellProps& A = T->GetRows(0)->Cells(0)->Props();
  ASSERT_NE(A.GetBorders().GetTop(), nullptr);
  EXPECT_EQ(A.GetBorders().GetTop()->Color, 0xFF0000u);
  EXPECT_EQ(A.GetBorders().GetTop()->Width, 1);
  EXPECT_EQ(A.GetBorders().GetLeft()->Style, stbSingle);
  EXPECT_EQ(T->GetRows(0)->Cells(1)->Props().GetBorders().GetTop(), nullptr);
  // 6 pt of padding above and 6 below make at least 12.
  EXPECT_GE(T->GetRows(0)->AHeight(), 12);  // the distances above and below the text
  // padding-left places the item's text after its label's hanging indent.
  TQMVLogPara* Item = D.Doc.Paras().GetParas(1);
  const auto* Num = dynamic_cast<const TQMVNumbering*>(Item->PAPX()->GetNumbering());
  ASSERT_NE(Num, nullptr);
  // The label hangs to the left of the text by the numbering's hanging indent, so the indent is
  // that amount plus the 20 pt of padding.
  EXPECT_DOUBLE_EQ(Item->PAPX()->GetIndentLeft(), 20 + Num->GetPAPX()->GetIndentHanging());
  // The first letter in a run of its own with the pseudo-element's style,
  // in its paragraph.
  EXPECT_EQ(HtmlDump(D.Doc.Paras(), wltest::hdBold).substr(HtmlDump(D.Doc.Paras(), 0).find("[H")),
            "[*H*|ello]\n[*Heading*]\n[*i*|nside]\n[to]\n");
  // Ids of elements are bookmarks the in-page links reach: at the heading
  // and at the start of the div's first paragraph.
  for (const char16_t* Name : {u"sec", u"blk"}) {
    const TQMVBookmark* B = D.Doc.Bookmarks()->Find(Name);
    ASSERT_NE(B, nullptr) << ToUtf8(Name);
  }
  // An id in mid-paragraph adds no text or paragraph, and an empty paragraph that carries an id
  // still comes out as a paragraph.
  EXPECT_EQ(Read("<p>a <span id=x>b</span></p><p id=y></p>"), "[a |b]\n[]\n");
  // A table's id waits for its first cell: no row of its own.
  TDoc E;
  EXPECT_EQ(Read(E, "<table id=t><tbody id=b><tr id=r><td>a<td>b</table>", wltest::hdTables), "{a|b}\n");
  // The ids of the table, its body and its row all wait for the same cell, and each must keep a
  // bookmark of its own.
  for (const char16_t* Name : {u"t", u"b", u"r"}) EXPECT_NE(E.Doc.Bookmarks()->Find(Name), nullptr) << ToUtf8(Name);
}

TEST(ReadHTML, HeaderFooterAndPaste) {
  TDoc D;
  Read(D, "<header><p>Head</p></header><p>Body</p><footer>Foot</footer>");
  // Header and footer elements leave the body and become the default header and footer of the
  // document.
  EXPECT_EQ(HtmlDump(D.Doc.Paras(), 0), "[Body]\n");
  ASSERT_NE(D.Doc.Headers()->Default_(), nullptr);
  EXPECT_EQ(HtmlDump(D.Doc.Headers()->Default_()->Paras(), 0), "[Head]\n");
  EXPECT_EQ(HtmlDump(D.Doc.Footers()->Default_()->Paras(), 0), "[Foot]\n");
  // Pasted into a list of its own, header content stays in that list.
  TDoc E;
  // The list uses the paragraph manager of E's document, so it is declared after E and is
  // destroyed before it.
  TQMVLogParas Paras(&E.Doc, E.Doc.ParaManager());
  // Clipboard HTML: a text header gives byte offsets into the whole block, and the fragment
  // between them is what gets pasted. The two fragment offsets written here are replaced below by
  // counted ones.
  const std::string Block =
      "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000199\r\nStartFragment:0000000141\r\n"
      "EndFragment:0000000187\r\n<html><body>\r\n<!--StartFragment--><header>H</header><p>caf\xC3\xA9</p>"
      "<!--EndFragment-->\r\n</body></html>";
  std::string Fixed = Block;
  // Both are byte positions from the start of the block, header included, so the two-byte "é"
  // counts as two. The fragment starts after its opening comment and ends before its closing one.
  const size_t S = Fixed.find("<header>"), En = Fixed.find("<!--EndFragment");
  // Ten digits and the closing null.
  char Buf[11];
  std::snprintf(Buf, sizeof Buf, "%010zu", S);
  // Ten digits replace ten digits, so the block keeps its length and the positions already taken
  // stay right. 14 is the length of "StartFragment:"; the colon keeps the search from hitting the
  // comment of the same name.
  Fixed.replace(Fixed.find("StartFragment:") + 14, 10, Buf);
  std::snprintf(Buf, sizeof Buf, "%010zu", En);
  Fixed.replace(Fixed.find("EndFragment:") + 12, 10, Buf);
  TMemoryStream In(Fixed);
  TQMVReadHTMLEntry(E.Doc).LoadFromStream(In, &Paras, false);
  EXPECT_EQ(HtmlDump(Paras, 0), "[H]\n[café]\n");
  EXPECT_EQ(E.Doc.Headers()->Default_(), nullptr);
  // Appending keeps the body.
  TMemoryStream More(std::string("<p>more</p>"));
  // D still holds the page read at the start of the test, so the new paragraph must follow "Body".
  QMVAppendHTMLText(D.Doc, More);
  EXPECT_EQ(HtmlDump(D.Doc.Paras(), 0), "[Body]\n[more]\n");
}

TEST(ReadHTML, FilesAndErrors) {
  namespace fs = std::filesystem;
  // The process number keeps test programs running at the same time out of each other's folder.
  const fs::path Dir = fs::temp_directory_path() / ("wl_read_html_" + std::to_string(::getpid()));
  fs::create_directories(Dir / "css");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is copied or read below.
  std::ofstream(Dir / "css" / "a.css") << "p { color: red }";
  std::ofstream(Dir / "print.css") << "p { font-weight: bold }";
  std::ofstream(Dir / "outside.css") << "p { font-style: italic }";
  fs::create_directories(Dir / "doc");
  fs::copy_file(Dir / "css" / "a.css", Dir / "doc" / "a.css");
  std::ofstream(Dir / "doc" / "page.html")
      << "<html><head><title>T &amp; t</title><link rel=stylesheet href=a.css>"
         "<link rel=stylesheet media=print href=../print.css><link rel=stylesheet href=../outside.css>"
         "</head><body><p>x</p></body></html>";
  TDoc D;
  TQMVReadHTML R(&D.Doc);
  R.LoadFromFile(U8((Dir / "doc" / "page.html").string()));
  // Character references in the title are decoded as in the text.
  EXPECT_EQ(R.Title(), u"T & t");
  const TQMVCHPX* C = D.Doc.Paras().GetParas(0)->GetItems(0)->GetValidCHPX();
  EXPECT_EQ(C->GetColor(), 0xFF0000u);
  EXPECT_FALSE(C->GetBold());    // a print style sheet is not read
  EXPECT_FALSE(C->GetItalic());  // nor one outside the page's folder
  // Pictures beside the page: float makes them wrap, hspace and vspace put
  // blank margins around them.
  std::ofstream(Dir / "doc" / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(kDotPng), sizeof kDotPng);
  const std::string Pics = "<p>a<img src=dot.png style='float:right' width=96 height=48>"
                           "<img src=dot.png width=96 height=96 hspace=48 vspace=24>b</p>";
  std::ofstream(Dir / "doc" / "pics.html") << Pics;
  QMVInstallLinuxPlatform();  // decodes the pictures
  // Both ways of loading must give the same picture layout, so the checks below run once for each.
  for (bool ByStream : {false, true}) {
    TDoc G;
    TQMVReadHTML Rp(&G.Doc);
    if (ByStream) {
      // A stream told its page's file finds the pictures too.
      TMemoryStream S(Pics);
      // Must come before the load: the stream has no path, and the relative picture name is looked
      // up beside this file.
      Rp.SetFilename(U8((Dir / "doc" / "pics.html").string()));
      Rp.LoadFromStream(S, false);
    } else {
      Rp.LoadFromFile(U8((Dir / "doc" / "pics.html").string()));
    }
    TQMVLogPara* P = G.Doc.Paras().GetParas(0);
    ASSERT_NE(P->Graphics(), nullptr);
    // Only the floating picture is anchored to the paragraph; the other one stands among the runs
    // and is looked for there.
    ASSERT_EQ(P->Graphics()->Count(), 1);
    EXPECT_EQ(P->Graphics()->Items(0)->Wrap(), agow_ParaRight);
    EXPECT_EQ(P->Graphics()->Items(0)->Width(), 72);
    const TQMVGraphicPicture* Inline = nullptr;
    for (int I = 0; I < P->Count(); ++I)
      if (auto* Gr = dynamic_cast<TQMVCharRunGraphic*>(P->GetItems(I)))
        Inline = dynamic_cast<const TQMVGraphicPicture*>(Gr->Graphic());
    ASSERT_NE(Inline, nullptr);
    // The picture is 96 * 0.75 = 72 pt wide and each side margin 48 * 0.75 = 36, so 72 + 2 * 36 =
    // 144. The margin is a negative crop, as a share of the picture: -36 / 72 = -0.5. In height,
    // 24 pixels are 18 pt: 72 + 36 = 108 and -18 / 72 = -0.25.
    EXPECT_EQ(Inline->Width(), 144);  // 72 pt and 36 pt on each side
    EXPECT_EQ(Inline->CropLeft(), -0.5);
    EXPECT_EQ(Inline->Height(), 108);
    EXPECT_EQ(Inline->CropTop(), -0.25);
  }
  QMVUninstallLinuxPlatform();
  TQMVLogParas Paras(&D.Doc, D.Doc.ParaManager());
  // A file that cannot be opened raises the library's own error, whether the text goes to the
  // document or to a separate list.
  EXPECT_THROW(R.LoadFromFile(u"/nonexistent/x.html"), EQMVError);
  EXPECT_THROW(R.LoadFromFile(u"/nonexistent/x.html", Paras), EQMVError);
  fs::remove_all(Dir);
  // Nesting beyond the tree's bound is refused with a message.
  std::string Deep;
  // 400 open elements exceed the bound of 256 named in the message; none needs closing, as the
  // depth alone raises the error.
  for (int I = 0; I < 400; ++I) Deep += "<div>";
  TDoc E;
  try {
    Read(E, Deep);
    // Reached only if the read returns normally, so a missing error fails the test; the message is
    // checked in the handler.
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& Err) {
    EXPECT_EQ(Err.Message(), u"HTML error: elements nested deeper than 256");
  }
}
