// The HTML vocabulary, utilities and tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "formats/html/QMVHtmlDOM.h"
#include "formats/html/QMVHtmlUtils.h"
#include "formats/html/QMVHtmlVocab.h"
#include "platform/QMVError.h"

using namespace qmv;

TEST(HtmlVocab, TagsAttributesColours) {
  // Every tag and attribute name finds its own id, in any case.
  for (int I = 0; I < QMVHTagCount; ++I) {
    // The lookup must return the very position in the table, so a name entered twice would fail
    // for one of its two places.
    EXPECT_EQ(QMVHtmlTagIndex(QMVHTagNames[I]), I);
    EXPECT_EQ(QMVHtmlTagIndex(UpperCase(QMVHTagNames[I])), I);
  }
  for (int I = 0; I < QMVHAttributeCount; ++I) EXPECT_EQ(QMVHtmlAttributeIndex(QMVHAttributeNames[I]), I);
  EXPECT_EQ(qmtH1, 37);
  EXPECT_EQ(qmtP, 71);
  EXPECT_EQ(qmtTABLE, 86);
  EXPECT_EQ(QMVHtmlAttributeIndex(u"HREF"), qmaHref);
  EXPECT_EQ(qmaHref, 43);
  // A name outside the vocabulary gives -1. The tree still keeps such elements under their own
  // names, as the section case in Trees shows.
  EXPECT_EQ(QMVHtmlTagIndex(u"section"), -1);
  // The 147 colour names of CSS with their standard values, plus graytext.
  std::set<std::string> Names;
  for (const TQMVHtmlColorName& C : QMVHtmlColorNames) {
    Names.insert(C.Name);
    // The second argument is what a failed lookup returns. No colour in the table is likely to be
    // 1, so a missing name shows up as a wrong colour.
    EXPECT_EQ(GetHtmlColor(U8(C.Name), 1), C.Color) << C.Name;
  }
  // The set drops repeated names, so this counts distinct ones.
  EXPECT_EQ(Names.size(), 148u);
  EXPECT_EQ(GetHtmlColor(u"Red", 1), 0xFF0000u);
  EXPECT_EQ(GetHtmlColor(u"mediumpurple", 1), 0x9370DBu);
  EXPECT_EQ(GetHtmlColor(u"palevioletred", 1), 0xDB7093u);
  EXPECT_EQ(GetHtmlColor(u"GrayText", 1), 0xA0A0A0u);
  // An unknown name gives the caller's default. So does the hex form in the next line, because
  // this function knows names only; HtmlCssColorToColor reads the numeric forms.
  EXPECT_EQ(GetHtmlColor(u"rebeccablack", 7), 7u);
  EXPECT_EQ(GetHtmlColor(u"#ff0000", 7), 7u);
}

TEST(HtmlVocab, Entities) {
  EXPECT_EQ(QMVHtmlEntityCount, 2231);
  int Html4 = 0;
  for (int I = 0; I < QMVHtmlEntityCount; ++I) {
    const TQMVHtmlEntity& E = QMVHtmlEntities[I];
    // The flag adds 1 for each entry of the older HTML 4 set, which the total after the loop must
    // match.
    Html4 += E.Html4;
    // Every name decodes to its own text, and the table is sorted.
    EXPECT_EQ(QMVHtmlFindEntity(E.Name), &E);
    if (I > 0) {
      // Strictly less also rules out duplicate names.
      EXPECT_LT(std::string_view(QMVHtmlEntities[I - 1].Name), std::string_view(E.Name));
    }
    // Only names that end in ';' are decoded here; the legacy ones without it follow rules of
    // their own, tested in EncodeAndDecode. The expected text is built with its length because a
    // name may stand for two units, as NotEqualTilde does.
    if (E.Name[std::strlen(E.Name) - 1] == ';') {
      EXPECT_EQ(QMVHtmlDecodeEntities(u"&" + U8(E.Name)), UString(E.Units, E.Count)) << E.Name;
    }
  }
  EXPECT_EQ(Html4, 252);
  // Entity names depend on case, unlike tags: Agrave is 192 and agrave 224.
  EXPECT_EQ(QMVHtmlFindEntity("Agrave;")->Units[0], 192);
  EXPECT_EQ(QMVHtmlFindEntity("agrave;")->Units[0], 224);
  EXPECT_EQ(QMVHtmlFindEntity("nbsp")->Units[0], 160);  // a legacy name without ';'
}

TEST(HtmlVocab, EncodeAndDecode) {
  struct Case {
    const char16_t* In;
    const char16_t* Out;
  };
  // A character with a name is written by it, others beyond ASCII as a decimal number: 4E2D hex is
  // 20013. A surrogate pair becomes one reference, 128512, not two. Line breaks and the apostrophe
  // stay as they are.
  const Case Enc[] = {{u"a<b & c", u"a&lt;b &amp; c"}, {u"\u00e9", u"&eacute;"}, {u"\u20ac", u"&euro;"},
                      {u"\u4e2d", u"&#20013;"},        {u"\n'", u"\n'"},        {u"\"", u"&quot;"},
                      {u"\U0001F600", u"&#128512;"},   {u"", u""}};
  for (const Case& C : Enc) EXPECT_EQ(QMVHtmlEntityEncodeStr(C.In), C.Out) << ToUtf8(C.In);
  // Decoding runs once, so "&amp;lt;" ends as "&lt;" and not as "<". Zero, a lone surrogate and
  // numbers above 10FFFF give the replacement character, and the twenty-digit number must not wrap
  // round into a valid one. 150 is 96 hex, the en dash in Windows-1252. In "&notit;" the longest
  // legacy name that fits is "not", and "it;" remains as text.
  const Case Dec[] = {
      {u"&lt; &#60; &#x3C; &#X3c;", u"< < < <"},
      {u"&Eacute;&eacute;", u"\u00c9\u00e9"},
      {u"&amp;lt;", u"&lt;"},
      {u"&foo; x &amp;", u"&foo; x &"},  // an unknown name does not stop decoding
      {u"a &; b &amp", u"a &; b &"},
      {u"&#128512;", u"\U0001F600"},  // a whole code point, as a surrogate pair
      {u"&#x110000; &#0; &#xD800;", u"\ufffd \ufffd \ufffd"},
      {u"&#150;", u"\u2013"},  // the C1 range as Windows-1252
      {u"&notit; &copy2022", u"\u00acit; \u00a92022"},
      {u"&NotEqualTilde;", u"\u2242\u0338"},
      {u"&#99999999999999999999;", u"\ufffd"},
  };
  for (const Case& C : Dec) EXPECT_EQ(QMVHtmlDecodeEntities(C.In), C.Out) << ToUtf8(C.In);
  // In attributes a legacy name followed by a letter, digit or '=' stays.
  EXPECT_EQ(QMVHtmlDecodeEntities(u"?a=1&copy=2&amp;b", true), u"?a=1&copy=2&b");
}

TEST(HtmlUtils, TextColoursUrls) {
  EXPECT_TRUE(HtmlIsOnlyWhitespace(u""));
  // The first function does not count a line break as blank; the second does, and the zero width
  // space too. An empty string counts as blank.
  EXPECT_FALSE(HtmlIsOnlyWhitespace(u" \n"));
  EXPECT_TRUE(HtmlIsOnlyWhitespaceOrCRLF(u" \n\u200b"));
  EXPECT_EQ(HtmlCssColorToColor(u"#F00"), 0xFF0000u);
  EXPECT_EQ(HtmlCssColorToColor(u"rgb(0,255,0)"), 0x00FF00u);
  EXPECT_EQ(HtmlCssColorToColor(u"rgb(0%,50%,100%)"), 0x0080FFu);
  EXPECT_EQ(HtmlCssColorToColor(u"rgba(255,0,0,0.5)"), 0xFF0000u);
  // Names and hsl() are not read here and give 0, which is also the value of black, so a caller
  // cannot tell the two apart by the result.
  EXPECT_EQ(HtmlCssColorToColor(u"red"), 0u);
  EXPECT_EQ(HtmlCssColorToColor(u"hsl(0,100%,50%)"), 0u);
  TQMVURLParts U;
  U.SetAsString(u"mailto:a@b.c");
  EXPECT_FALSE(U.Valid());
  // The same object is filled again, so Valid() must follow the new text and not the refused one
  // before it.
  U.SetAsString(u"HTTP://user:pw@host/dir/page.html?x=1#f");
  EXPECT_TRUE(U.Valid());
  EXPECT_EQ(U.HostName(), u"host");
  EXPECT_EQ(U.UserName(), u"user");
  EXPECT_EQ(U.UrlPath(), u"/dir/page.html");
  // The scheme comes out in lower case, and the user name and password are left out of the text
  // although UserName() still has the former.
  EXPECT_EQ(U.AsString(), u"http://host/dir/page.html?x=1#f");  // query and fragment kept
  // RFC 3986, 5.4: the normal and abnormal examples.
  const UString Base = u"http://a/b/c/d;p?q";
  // Relative paths start from /b/c/, the base without its last segment. "../g" takes one step up
  // to /b/g, and "../../../g" has one step too many and stops at the root. "?y" keeps the segment
  // d;p and replaces the query, while "#s" keeps the query as well.
  const std::pair<const char16_t*, const char16_t*> Join[] = {
      {u"g", u"http://a/b/c/g"},           {u"./g", u"http://a/b/c/g"},      {u"g/", u"http://a/b/c/g/"},
      {u"/g", u"http://a/g"},              {u"//g", u"http://g"},            {u"?y", u"http://a/b/c/d;p?y"},
      {u"g?y", u"http://a/b/c/g?y"},       {u"#s", u"http://a/b/c/d;p?q#s"}, {u"g#s", u"http://a/b/c/g#s"},
      {u"", u"http://a/b/c/d;p?q"},        {u"..", u"http://a/b/"},          {u"../g", u"http://a/b/g"},
      {u"../../g", u"http://a/g"},         {u"../../../g", u"http://a/g"},   {u"/./g", u"http://a/g"},
      {u"g;x=1/../y", u"http://a/b/c/y"},  {u"https://x/y", u"https://x/y"}, {u"mailto:x@y", u"mailto:x@y"}};
  for (const auto& [R, Want] : Join) EXPECT_EQ(QMVJoinURL(Base, R), Want) << ToUtf8(R);
}

TEST(HtmlUtils, LinkedFilesStayInTheFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folders.
  const fs::path D = fs::temp_directory_path() / ("wl_html_links_" + std::to_string(::getpid()));
  fs::create_directories(D / "doc" / "img");
  std::ofstream(D / "doc" / "img" / "a b.png") << "x";
  // This file lies one level above the page's folder, so it exists but must not be reached from
  // the page by default.
  std::ofstream(D / "secret.txt") << "x";
  const UString Page = U8((D / "doc" / "page.html").string());
  UString P;
  // The blank is written as %20 and a query follows, so the reference must be decoded and cut
  // before the file is looked for.
  EXPECT_TRUE(HtmlFindFileOnDisk(Page, u"img/a%20b.png?v=1", P));
  // The temporary folder may itself be reached through a link, hence the comparison with the
  // resolved path.
  EXPECT_EQ(P, U8(fs::weakly_canonical(D / "doc" / "img" / "a b.png").string()));
  EXPECT_FALSE(HtmlFindFileOnDisk(Page, u"../secret.txt", P));
  // P still held the path of the picture found before; a refusal has to clear it.
  EXPECT_TRUE(P.empty());
  EXPECT_FALSE(HtmlFindFileOnDisk(Page, U8((D / "secret.txt").string()), P));
  EXPECT_FALSE(HtmlFindFileOnDisk(Page, u"file://" + U8((D / "secret.txt").string()), P));
  EXPECT_FALSE(HtmlFindFileOnDisk(Page, u"http://example.com/img/a%20b.png", P));
  EXPECT_FALSE(HtmlFindFileOnDisk(Page, u"img/missing.png", P));
  // The host may open the whole disk.
  EXPECT_TRUE(HtmlFindFileOnDisk(Page, u"file://" + U8((D / "secret.txt").string()), P, true));
  EXPECT_TRUE(HtmlFindFileOnDisk(Page, u"../secret.txt", P, true));
  fs::create_symlink(D / "secret.txt", D / "doc" / "link.txt");
  EXPECT_FALSE(HtmlFindFileOnDisk(Page, u"link.txt", P));  // a link pointing out counts as outside
  fs::remove_all(D);
}

TEST(HtmlUtils, CharacterSets) {
  // A byte order mark decides without any meta element.
  EXPECT_EQ(QMVHtmlSniffCodePage("\xEF\xBB\xBF<p>"), 65001);
  EXPECT_EQ(QMVHtmlSniffCodePage("<meta charset=\"windows-1251\">"), 1251);
  // ISO-8859-1 is read as Windows-1252, as browsers do, and the attribute values may be unquoted
  // or in single quotes.
  EXPECT_EQ(QMVHtmlSniffCodePage("<META http-equiv=Content-Type content='text/html; charset=ISO-8859-1'>"), 1252);
  // A meta element that can be read byte by byte cannot be in UTF-16, so the label is taken as
  // UTF-8.
  EXPECT_EQ(QMVHtmlSniffCodePage("<meta charset=utf-16>"), 65001);
  // 0 means that nothing is declared. The sniffing does not judge the text itself, even where the
  // bytes are valid UTF-8; that is left to the decoding.
  EXPECT_EQ(QMVHtmlSniffCodePage("<p>caf\xC3\xA9</p>"), 0);
  EXPECT_EQ(QMVHtmlDecodeBytes("caf\xC3\xA9", 0), u"caf\u00e9");  // UTF-8 by default
  EXPECT_EQ(QMVHtmlDecodeBytes("caf\xE9", 0), u"caf\u00e9");       // not UTF-8: Windows-1252
  EXPECT_EQ(QMVHtmlDecodeBytes("\x93q\x94", 0), u"\u201cq\u201d");
  // The length is given because the text holds zero bytes; without it the view would end after the
  // "h".
  EXPECT_EQ(QMVHtmlDecodeBytes(std::string_view("\xFF\xFEh\0i\0", 6), 0), u"hi");
  // Every label of the encoding standard, in any case, quotes and blanks aside.
  const struct {
    // A label that is not in the list gives 0, as does an empty one.
    const char16_t* Label;
    int32_t CodePage;
  } Labels[] = {{u" ISO-8859-6 ", 28596}, {u"arabic", 28596}, {u"'Latin1'", 1252}, {u"x-sjis", 932},
                {u"iso-8859-8-i", 28598}, {u"tis-620", 874},   {u"gb18030", 54936}, {u"koi8-ru", 21866},
                {u"windows-1258", 1258},  {u"utf8", 65001},    {u"latin9", 0},      {u"", 0}};
  for (const auto& L : Labels) EXPECT_EQ(QMVHtmlCodePageOfLabel(L.Label), L.CodePage) << ToUtf8(L.Label);
}

// The encoding a page declares decodes it: an ISO-8859-6 page, and a page
// whose <meta> stands behind a script longer than the prescan's kilobyte.
TEST(HtmlDom, DeclaredEncodingsDecodeThePage) {
  // The six letters are not valid UTF-8, so without the late declaration they could not come out
  // as the Cyrillic word expected below.
  const std::string Late = "<html><head><script>var s = '" + std::string(2000, 'x') +
                           "';</script><meta charset=\"windows-1251\"></head><body><p>\xCF\xF0\xE8\xE2\xE5\xF2</p></body></html>";
  const struct {
    std::string Html;
    int32_t CodePage;
    const char16_t* Text;
  } Cases[] = {
      {"<html><head><meta charset=iso-8859-6></head><body><p>\xC7\xE4\xD9\xD1\xC8\xEA\xC9</p></body></html>", 28596,
       u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629"},
      {Late, 1251, u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      // Past the prescan, a meta in the body is no declaration: UTF-8 as the bytes are.
      {"<html><body><p>caf\xC3\xA9</p>" + std::string(2000, ' ') + "<meta charset=windows-1251></body></html>", 65001,
       u"caf\u00E9"},
  };
  for (const auto& C : Cases) {
    TQMVHtmlDOM Dom(nullptr);
    Dom.LoadFromBytes(C.Html);
    // CodePage() tells what the page was decoded with, so the last case gives 65001 and not 0.
    // Only the first 60 bytes are printed, since two of the pages run past 2000.
    EXPECT_EQ(Dom.CodePage(), C.CodePage) << C.Html.substr(0, 60);
    EXPECT_NE(QMVHtmlDumpTree(*Dom.Root()).find(C.Text), UString::npos) << C.Html.substr(0, 60);
  }
}

namespace {

// The document lives only inside this call; the dump is a string of its own, so the tests may
// compare it after the tree is gone.
UString Tree(std::string_view AHtml, TQmCSS* ACss = nullptr) {
  TQMVHtmlDOM Dom(ACss);
  Dom.LoadFromBytes(AHtml);
  return QMVHtmlDumpTree(*Dom.Root());
}

}  // namespace

TEST(HtmlDom, Trees) {
  struct Case {
    const char* In;
    const char16_t* Out;
  };
  // The dump has a line per node, indented by two blanks a level. Text that comes first in an
  // element is shown on the element's own line, later text as a #text child. A p ends where a div
  // begins, and li, td, tr and h1 end where the next of their kind begins. References are decoded
  // in attribute values but stay as written in text, and a tab or CR LF in a value becomes one
  // blank. A tag still open at the end of the page is dropped.
  const Case Cases[] = {
      {"<P CLASS=x>Hello<BR>World</P>", u"p class=x 'Hello'\n  br\n  #text 'World'\n"},
      {"<p>a <b>b</b> c <i>d</i>e</p>", u"p 'a '\n  b 'b'\n  #text ' c '\n  i 'd'\n  #text 'e'\n"},
      {"<p>a<div>b</div>c", u"p 'a'\ndiv 'b'\n#text 'c'\n"},
      {"<td><p>x</td>y", u"td\n  p 'x'\n#text 'y'\n"},
      {"<section><p>x</p></section>", u"section\n  p 'x'\n"},
      {"<b>x</i>y</b>", u"b 'xy'\n"},  // a stray end tag is ignored
      {"<ul><li>one<li>two</ul>", u"ul\n  li 'one'\n  li 'two'\n"},
      {"<table><tr><td>a<td>b<tr><td>c</table>",
       u"table\n  tr\n    td 'a'\n    td 'b'\n  tr\n    td 'c'\n"},
      {"<h1>a<h2>b</h2>", u"h1 'a'\nh2 'b'\n"},
      {"<p title='a&amp;b\tc\r\nd' hidden>x", u"p title=a&bc d hidden= 'x'\n"},
      {"<script>if (a<b) { x = '</p>'; }</script>t", u"script 'if (a<b) { x = '</p>'; }'\n#text 't'\n"},
      {"a < b <3 &lt;", u"#text 'a < b <3 &lt;'\n"},
      {"<!-- c --><!DOCTYPE html><p>x</p>", u"p 'x'\n"},
      {"<img src=a.png/><p>x", u"img src=a.png/\np 'x'\n"},
      {"<p>unterminated <b", u"p 'unterminated '\n"},
      {"</br>", u"br\n"},
      // Text on both sides of a comment holding a '>', prefixed names.
      {"<p>a<!-- x > y -->b<o:p></o:p></p>", u"p 'ab'\n  o:p\n"},
      {"<td\tclass=x nowrap>y<input checked/>z", u"td class=x nowrap= 'y'\n  input checked=\n  #text 'z'\n"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Tree(C.In), C.Out) << C.In;
}

TEST(HtmlDom, IndexesDoctypeStyles) {
  TQmCSS Css;
  TQMVHtmlDOM Dom(&Css);
  // The first style is wrapped in an HTML comment and the second stands in the body; both must
  // reach the sheet given to the constructor.
  Dom.LoadFromBytes(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style><!-- p {color:red} --></style></head>"
      "<body><div>a</div>t<p>b</p> <span>c</span><style>em {color: blue}</style></body></html>");
  EXPECT_EQ(Dom.Doctype(), u"DOCTYPE html");
  EXPECT_NE(Css.GetSelector(u"p"), nullptr);
  EXPECT_NE(Css.GetSelector(u"em"), nullptr);
  TBndHtmlDOMNode* Body = Dom.Find(u"html/body");
  ASSERT_NE(Body, nullptr);
  // The six are div, the text t, p, the blank, span and style: a lone blank between elements is a
  // node too.
  ASSERT_EQ(Body->Count(), 6);
  EXPECT_EQ(Body->GetItems(0)->Index(), 0);
  // Index() counts elements only, so text has -1 and does not move the numbers behind it: p is 1
  // and span 2. GetNthChild takes this number, not the position in the list.
  EXPECT_EQ(Body->GetItems(1)->Index(), -1);
  EXPECT_EQ(Body->GetItems(2)->Index(), 1);
  EXPECT_EQ(Body->GetItems(4)->Index(), 2);
  EXPECT_EQ(Body->GetNthChild(2)->QName(), u"span");
  // The node right before span is the blank, which has to be passed over to reach p.
  EXPECT_EQ(Body->GetItems(4)->PrevSiblingNotText()->QName(), u"p");
  EXPECT_EQ(Body->GetItems(2)->FindParent(qmtHTML)->QName(), u"html");
  EXPECT_EQ(Dom.FindFirst(qmtSPAN)->Content(), u"c");
}

TEST(HtmlDom, CharsetsAndBounds) {
  // Windows-1252 as declared, UTF-8 as found.
  EXPECT_EQ(Tree("<meta charset=windows-1252><p>caf\xE9"), u"meta charset=windows-1252\np 'caf\u00e9'\n");
  EXPECT_EQ(Tree("<p>caf\xC3\xA9"), u"p 'caf\u00e9'\n");
  // The two bytes would be one letter in UTF-8, but the declaration wins over the look of the
  // bytes, so they become two letters.
  EXPECT_EQ(Tree("<meta http-equiv=content-type content='text/html; charset=iso-8859-1'><p>\xC3\xA9"),
            u"meta http-equiv=content-type content=text/html; charset=iso-8859-1\np '\u00c3\u00a9'\n");
  std::string Deep;
  for (int I = 0; I < 300; ++I) Deep += "<span>";
  TQMVHtmlDOM Dom(nullptr);
  // Nesting has a limit, and 300 levels are beyond it: the load throws instead of cutting the tree
  // short.
  EXPECT_THROW(Dom.LoadFromBytes(Deep), EQMVError);
  std::string Wide = "<p";
  for (int I = 0; I < 1000; ++I) Wide += " a" + std::to_string(I) + "=1";
  // The same object is loaded again after the failed load, so loading has to start from an empty
  // tree and not go on from the half-built one.
  Dom.LoadFromBytes(Wide + ">x");
  // Surplus attributes are dropped and the element stays, unlike excess depth, which refuses the
  // page.
  EXPECT_EQ(Dom.FindFirst(qmtP)->Attributes().Count(), QMVHtmlMaxAttributes);
}
