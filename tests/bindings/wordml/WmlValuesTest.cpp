// Enumerations, leaf values and shared markup of the WordprocessingML
// binding: every enumeration text, snippet round trips with their reports,
// namespace-resolved dispatch, and the corpus's font tables.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "bindings/wordml/WmlEnums.h"
#include "bindings/wordml/WmlFontTable.h"
#include "bindings/wordml/WmlValues.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/wordml/WmlTestSupport.h"

using namespace qmv;
using namespace qmv::wml;

namespace {

// Serves both as the namespace declared in the inputs and as the text expected in the saved font
// table, so the binding has to write exactly this spelling.
const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Changes ASCII letters only; digits, hyphens and other characters pass through. With alternate
// set, upper is ignored and the even positions go to upper case: "single" becomes "SiNgLe".
UString Recased(const UString& s, bool upper, bool alternate) {
  UString r = s;
  for (size_t i = 0; i < r.size(); ++i) {
    char16_t& c = r[i];
    const bool up = alternate ? i % 2 == 0 : upper;
    if (up && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (!up && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return r;
}

// Takes the position of a text in its type's name list as the enumeration value. A list out of
// step with its enumeration, or two texts of one type that differ only in case, would fail here.
TEST(WmlEnums, EveryTextReadsInAnyCaseAndWritesExactly) {
  int texts = 0;
  for (const TBndEnumType& t : WmlEnumsTypes()) {
    const std::vector<UString>& names = t.names();
    for (size_t i = 0; i < names.size(); ++i, ++texts) {
      SCOPED_TRACE(std::string(t.name) + " " + ToUtf8(names[i]));
      // Four forms per text: as listed, all upper, all lower and alternating. The last catches a
      // lookup that merely tries one fixed case after another.
      for (const UString& form : {names[i], Recased(names[i], true, false), Recased(names[i], false, false),
                                  Recased(names[i], false, true)})
        EXPECT_EQ(t.fromStr(form), static_cast<int>(i));
    }
    // Failure has to be -1, because 0 is the position of a valid first text. The empty text counts
    // as unknown too, so no type may list one.
    EXPECT_EQ(t.fromStr(u"no-such-value"), -1) << t.name;
    EXPECT_EQ(t.fromStr(u""), -1) << t.name;
  }
  EXPECT_EQ(WmlEnumsTypes().size(), 68u);  // the 67 of the schema and the level suffix
  // The loops accept whatever the tables hold, so a text or type lost from them would go unnoticed
  // without these two totals. Adding an enumeration text means raising the count.
  EXPECT_EQ(texts, 604);
}

TEST(WmlEnums, SpecialTexts) {
  TST_OnOff oo{};
  // ASSERT is used for the conversions because the value compared next means something only when
  // the conversion succeeded.
  ASSERT_TRUE(TST_OnOffFromStr(u"0", oo));
  EXPECT_EQ(oo, stoo0);  // not false: written back as "0"
  EXPECT_EQ(TST_OnOffToStr(stoo1), u"1");
  TST_Jc jc{};
  ASSERT_TRUE(TST_JcFromStr(u"start", jc));  // newer producers' texts
  EXPECT_EQ(jc, stjLeft);
  // Checks two things at once: the alias is found in any case, and writing gives the type's own
  // text, not the alias that was read.
  ASSERT_TRUE(TST_JcFromStr(u"END", jc));
  EXPECT_EQ(jc, stjRight);
  EXPECT_EQ(TST_JcToStr(jc), u"right");
  // Types sharing texts are looked up apart.
  TST_HAnchor ha{};
  TST_VAnchor va{};
  ASSERT_TRUE(TST_HAnchorFromStr(u"page", ha));
  ASSERT_TRUE(TST_VAnchorFromStr(u"margin", va));
  EXPECT_EQ(ha, sthaPage);
  EXPECT_EQ(va, stvaMargin);
  TST_FootnoteType ft{};
  EXPECT_FALSE(TST_FootnoteTypeFromStr(u"frame", ft));  // a VML fill type under the same prefix
  // A value without a text, here one forced in by a cast, gives an empty string.
  EXPECT_EQ(TST_BorderToStr(static_cast<TST_Border>(255)), u"");
  // The shared registry answers too, without regard to case.
  EXPECT_EQ(StrToEnum(u"STJCENTER"), 1);
  // Together with the line above this shows that the answer counts within the enumeration: names
  // from two different types both give 1.
  EXPECT_EQ(StrToEnum(u"stlsspace"), 1);
  EXPECT_EQ(StrToEnum(u"stbZigZagStitch"), 190);
}

// The writer's byte form without its CRs and the blank after the last attribute.
std::string Tight(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') continue;
    // Looks one or two characters ahead, so a blank goes only before a closing bracket or a slash
    // and bracket. It does not know about quotes or text: such a blank inside a value would go as
    // well, so expected texts must not contain one.
    if (s[i] == ' ' && i + 1 < s.size() && (s[i + 1] == '>' || (s[i + 1] == '/' && i + 2 < s.size() && s[i + 2] == '>')))
      continue;
    out.push_back(s[i]);
  }
  return out;
}

// One case: the child markup to read, the text expected after Tight, and the messages expected in
// order. An empty out means that the element is left out on writing.
struct TSnippet {
  std::string in, out;
  std::vector<std::string> reports;
};

// Holds the binding table for the snippets. A case for another element needs a Bind line in Run,
// otherwise the element is reported as unknown and nothing is written.
class WmlSnippets : public ::testing::Test {
 protected:
  std::string Run(const std::string& body, std::vector<std::string>& reports) {
    // A new document per call keeps the messages of one snippet out of the next one's list.
    wmltest::TSnippetDoc doc;
    doc.Bind<TCT_Color>("color");
    doc.Bind<TCT_HpsMeasure>("sz");
    // The same class may stand under several names, because the writer is handed the element name
    // from the map and does not take it from the class.
    doc.Bind<TCT_HpsMeasure>("kern");
    doc.Bind<TCT_SignedHpsMeasure>("position");
    doc.Bind<TCT_SignedTwipsMeasure>("spacing");
    doc.Bind<TCT_Shd>("shd");
    doc.Bind<TCT_Border>("bdr");
    doc.Bind<TCT_Language>("lang");
    doc.Bind<TCT_Underline>("u");
    doc.Bind<TCT_OnOff>("b");
    doc.Bind<TCT_Fonts>("rFonts");
    doc.Bind<TCT_EastAsianLayout>("eastAsianLayout");
    doc.Bind<TCT_Highlight>("highlight");
    doc.Bind<TCT_LongHexNumber>("nsid");
    doc.Bind<TCT_Bookmark>("bookmarkStart");
    doc.Bind<TCT_MarkupRange>("bookmarkEnd");
    doc.Bind<TCT_MoveBookmark>("moveFromRangeStart");
    doc.Bind<TCT_TrackChange>("customXmlInsRangeStart");
    doc.Bind<TCT_Markup>("customXmlInsRangeEnd");
    doc.Bind<TCT_PermStart>("permStart");
    doc.Bind<TCT_Perm>("permEnd");
    doc.Bind<TCT_ProofErr>("proofErr");
    doc.Bind<TCT_Rel>("subDoc");
    doc.Bind<TCT_CustomXmlPr>("customXmlPr");
    // The root sits in a namespace of its own, which also supplies the foreign prefix x for
    // attribute cases, and w14 is declared so that its names resolve. The text holds no line
    // break, which is why the expected messages speak of row 1.
    const std::string xml = std::string("<x:root xmlns:x=\"urn:test\" xmlns:w=\"") + kW +
                            "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                            " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\">" +
                            body + "</x:root>";
    const std::string out = doc.RoundTrip(xml);
    // Taken after the round trip, when the messages exist, and copied out as strings because doc
    // ends with this call.
    reports = wmltest::Messages(doc.Errors());
    return out;
  }
};

// Each case goes through read and write once, and both the text and the messages are compared. A
// value silently dropped therefore fails on the text, and one dropped with an unexpected message
// fails on both.
TEST_F(WmlSnippets, LeafValuesAndSharedMarkup) {
  // The converted lengths follow from the target unit. In half points 12pt is 24 and 0.5in, being
  // 36pt, is 72. In twentieths of a point 1pc, being 12pt, is 240; 2.5cm is 1417.3 and gives 1417;
  // -10mm is -566.9 and gives -567, so the result is rounded and not cut. Dates are brought to
  // UTC: 03:04:05 at +01:00 is written as 02:04:05Z.
  const std::vector<TSnippet> cases = {
      // colours: auto or six digits, upper case out; theme values keep their two digits
      {R"(<w:color w:val="ff0000"/>)", R"(<w:color w:val="FF0000"/>)", {}},
      {R"(<w:color w:val="AUTO" w:themeColor="Accent1" w:themeTint="BF"/>)",
       R"(<w:color w:val="auto" w:themeColor="accent1" w:themeTint="BF"/>)", {}},
      // an element whose required value is missing or none of its type's (which is reported) is
      // left out, whatever else it holds: written, it would be an invalid element
      {R"(<w:color/>)", "", {}},
      {R"(<w:color w:val="zz"/>)", "", {"Row 1: Unknown Value \"w:val=zz\""}},
      {R"(<w:color w:val="zz" w:themeColor="accent1"/>)", "", {"Row 1: Unknown Value \"w:val=zz\""}},
      {R"(<w:bdr w:color="FF0000" w:sz="4"/>)", "", {}},
      // every attribute is looked at, whatever stands first; foreign namespaces are not ours
      {R"(<w:sz x:foo="1" w:val="24"/>)", R"(<w:sz w:val="24"/>)", {"Row 1: Unknown Attribute \"x:foo\""}},
      {R"(<w:sz w14:val="3"/>)", "", {"Row 1: Unknown Attribute \"w14:val\""}},
      // lengths: a number of their unit or a universal measure, converted; any other text is no length
      {R"(<w:sz w:val="abc"/>)", "", {"Row 1: Unknown Value \"w:val=abc\""}},
      {R"(<w:sz w:val="12pt"/>)", R"(<w:sz w:val="24"/>)", {}},
      {R"(<w:kern w:val="0.5in"/>)", R"(<w:kern w:val="72"/>)", {}},
      {R"(<w:position w:val="-3pt"/>)", R"(<w:position w:val="-6"/>)", {}},
      {R"(<w:spacing w:val="1pc"/>)", R"(<w:spacing w:val="240"/>)", {}},
      {R"(<w:spacing w:val="2.5cm"/>)", R"(<w:spacing w:val="1417"/>)", {}},
      {R"(<w:spacing w:val="-10mm"/>)", R"(<w:spacing w:val="-567"/>)", {}},
      {R"(<w:spacing w:val="1.in"/>)", "", {"Row 1: Unknown Value \"w:val=1.in\""}},
      {R"(<w:spacing w:val="in"/>)", "", {"Row 1: Unknown Value \"w:val=in\""}},
      {R"(<w:spacing w:val="3ft"/>)", "", {"Row 1: Unknown Value \"w:val=3ft\""}},
      // shading: clear unless said, fill and colour apart
      {R"(<w:shd w:fill="auto"/>)", R"(<w:shd w:val="clear" w:fill="auto"/>)", {}},
      {R"(<w:shd w:val="pct12" w:color="auto" w:fill="FFFF00" w:themeFill="accent2" w:themeFillTint="66"/>)",
       R"(<w:shd w:val="pct12" w:color="auto" w:fill="FFFF00" w:themeFill="accent2" w:themeFillTint="66"/>)", {}},
      // borders in their write order; size and space only when given
      {R"(<w:bdr w:sz="4" w:space="1" w:color="auto" w:val="single" w:shadow="1"/>)",
       R"(<w:bdr w:val="single" w:color="auto" w:sz="4" w:space="1" w:shadow="1"/>)", {}},
      {R"(<w:bdr w:val="dotDash"/>)", R"(<w:bdr w:val="dotDash"/>)", {}},
      {R"(<w:bdr w:val="fancy"/>)", "", {"Row 1: Unknown Value \"w:val=fancy\""}},
      // languages: a tag stays a tag, even one made of hex digits; four digits are an identifier
      {R"(<w:lang w:val="de" w:eastAsia="ja-JP" w:bidi="ar-SA"/>)", R"(<w:lang w:val="de" w:eastAsia="ja-JP" w:bidi="ar-SA"/>)", {}},
      {R"(<w:lang w:val="0407"/>)", R"(<w:lang w:val="0407"/>)", {}},
      {R"(<w:lang w:eastAsia="zh-CN"/>)", R"(<w:lang w:eastAsia="zh-CN"/>)", {}},
      {R"(<w:u w:val="double"/>)", R"(<w:u w:val="double"/>)", {}},
      {R"(<w:u/>)", R"(<w:u/>)", {}},
      {R"(<w:u w:val="wavyDouble" w:color="0000ff" w:themeShade="80"/>)",
       R"(<w:u w:val="wavyDouble" w:color="0000FF" w:themeShade="80"/>)", {}},
      // on/off: "on" is what the bare element means; other values are written as read
      {R"(<w:b/>)", R"(<w:b/>)", {}},
      {R"(<w:b w:val="on"/>)", R"(<w:b/>)", {}},
      {R"(<w:b w:val="TRUE"/>)", R"(<w:b w:val="true"/>)", {}},
      {R"(<w:b w:val="0"/>)", R"(<w:b w:val="0"/>)", {}},
      {R"(<w:b w:val="yes"/>)", R"(<w:b/>)", {"Row 1: Unknown Value \"w:val=yes\""}},
      {R"(<w:rFonts w:ascii="Arial" w:hAnsi="Arial &amp; Co" w:eastAsiaTheme="minorEastAsia" w:hint="eastAsia"/>)",
       R"(<w:rFonts w:hint="eastAsia" w:ascii="Arial" w:hAnsi="Arial &amp; Co" w:eastAsiaTheme="minorEastAsia"/>)", {}},
      {R"(<w:eastAsianLayout w:combineBrackets="round" w:combine="1"/>)",
       R"(<w:eastAsianLayout w:combine="1" w:combineBrackets="round"/>)", {}},
      {R"(<w:highlight w:val="darkYellow"/>)", R"(<w:highlight w:val="darkYellow"/>)", {}},
      {R"(<w:nsid w:val="00ab12cd"/>)", R"(<w:nsid w:val="00AB12CD"/>)", {}},
      // bookmarks and ranges
      {R"(<w:bookmarkStart w:id="0" w:name="_GoBack"/>)", R"(<w:bookmarkStart w:id="0" w:name="_GoBack"/>)", {}},
      {R"(<w:bookmarkStart w:name="t" w:id="3" w:colFirst="0" w:colLast="2"/>)",
       R"(<w:bookmarkStart w:id="3" w:name="t" w:colFirst="0" w:colLast="2"/>)", {}},
      {R"(<w:bookmarkEnd w:id="5"/>)", R"(<w:bookmarkEnd w:id="5"/>)", {}},
      // an integer that is no number is reported, not read as 0, and its element left out
      {R"(<w:bookmarkStart w:id="x1" w:name="t"/>)", "", {"Row 1: Unknown Value \"w:id=x1\""}},
      {R"(<w:moveFromRangeStart w:id="1" w:author="A B" w:date="2020-01-02T03:04:05+01:00" w:name="move1"/>)",
       R"(<w:moveFromRangeStart w:id="1" w:author="A B" w:date="2020-01-02T02:04:05Z" w:name="move1"/>)", {}},
      {R"(<w:customXmlInsRangeStart w:id="3" w:author="X" w:date="2021-05-06T07:08:09Z"/>)",
       R"(<w:customXmlInsRangeStart w:id="3" w:author="X" w:date="2021-05-06T07:08:09Z"/>)", {}},
      {R"(<w:customXmlInsRangeStart w:id="4" w:author="X" w:date="not a date"/>)",
       R"(<w:customXmlInsRangeStart w:id="4" w:author="X"/>)", {"Row 1: Unknown Value \"w:date=not a date\""}},
      {R"(<w:customXmlInsRangeEnd w:id="3"/>)", R"(<w:customXmlInsRangeEnd w:id="3"/>)", {}},
      {R"(<w:permStart w:edGrp="everyone" w:id="1"/>)", R"(<w:permStart w:id="1" w:edGrp="everyone"/>)", {}},
      {R"(<w:permEnd w:id="1"/>)", R"(<w:permEnd w:id="1"/>)", {}},
      {R"(<w:proofErr w:type="spellStart"/>)", R"(<w:proofErr w:type="spellStart"/>)", {}},
      {R"(<w:proofErr w:type="typo"/>)", "", {"Row 1: Unknown Value \"w:type=typo\""}},
      {R"(<w:subDoc r:id="rId5"/>)", R"(<w:subDoc r:id="rId5"/>)", {}},
      {R"(<w:customXmlPr><w:placeholder w:val="p"/><w:attr w:name="n" w:val="v"/><w:attr w:uri="u" w:name="m" w:val=""/></w:customXmlPr>)",
       R"(<w:customXmlPr><w:placeholder w:val="p"/><w:attr w:name="n" w:val="v"/><w:attr w:uri="u" w:name="m" w:val=""/></w:customXmlPr>)",
       {}},
      // an unknown element is reported once; neither its attributes nor its children land in the parent
      {R"(<w:customXmlPr><w:foo w:val="x"><w:placeholder w:val="q"/></w:foo></w:customXmlPr>)", "<w:customXmlPr/>",
       {"Row 1: Unknown Element \"w:foo\""}},
      {R"(<w:customXmlPr><w14:placeholder w:val="q"/></w:customXmlPr>)", "<w:customXmlPr/>",
       {"Row 1: Unknown Element \"w14:placeholder\""}},
  };
  for (const TSnippet& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<std::string> reports;
    const std::string out = Tight(Run(c.in, reports));
    // EXPECT and not ASSERT, so one failing case does not hide those after it; the trace above
    // names the snippet.
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(reports, c.reports);
  }
}

// Gives the bytes untouched, for comparisons where line ends and blanks count too.
std::string Save(TDocxFontTable& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.Bytes();
}

// For searching the output: the expected fragments below are spelled without the blank before the
// closing slash.
std::string SaveTight(TDocxFontTable& doc) { return Tight(Save(doc)); }

// Does not look at the result itself; what the reader objected to is left in doc.Errors() for the
// caller to check.
void Load(TDocxFontTable& doc, const std::string& xml) {
  TMemoryStream m(xml);
  doc.LoadFromStream(m);
}

TEST(WmlFontTable, NamespacesResolveWhateverThePrefix) {
  // WordprocessingML under another prefix binds; w14 content in w:font is not w:altName.
  TDocxFontTable doc;
  // The line break after the root tag puts the font on the second row, which is the row the
  // expected message names. The unknown altName comes before the real one and carries a name
  // attribute, so it would show if either landed in the font.
  Load(doc, std::string("<ns0:fonts xmlns:ns0=\"") + kW +
                "\" xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\">\n"
                "<ns0:font ns0:name=\"Arial\"><w14:altName ns0:name=\"X\"/><ns0:altName ns0:val=\"Y\"/>"
                "<ns0:panose1 ns0:val=\"020B0604020202020204\"/><ns0:family ns0:val=\"Swiss\"/>"
                "<ns0:sig ns0:usb0=\"E0002AFF\" ns0:usb1=\"C0007843\" ns0:usb2=\"00000009\" ns0:usb3=\"00000000\" "
                "ns0:csb0=\"000001FF\" ns0:csb1=\"00000000\"/></ns0:font></ns0:fonts>");
  EXPECT_EQ(wmltest::Messages(doc.Errors()), std::vector<std::string>{"Row 2: Unknown Element \"w14:altName\""});
  EXPECT_EQ(doc.Fonts()->FFontBndList->Items(0)->FName, u"Arial");  // not the unknown element's
  ASSERT_NE(doc.Fonts(), nullptr);
  ASSERT_EQ(doc.Fonts()->FFontBndList->Count(), 1);
  const TCT_Font* f = doc.Fonts()->FFontBndList->Items(0);
  EXPECT_EQ(f->FName, u"Arial");
  EXPECT_EQ(f->FAltName->FVal, u"Y");
  // Read from "Swiss" and expected below as "swiss": the case of the input is not kept.
  EXPECT_EQ(f->FFamily->FVal, stffSwiss);
  const std::string out = SaveTight(doc);
  // The input used ns0, yet the output has to declare and use w.
  EXPECT_NE(out.find(std::string("<w:fonts xmlns:w=\"") + kW + "\""), std::string::npos) << out;
  EXPECT_NE(out.find("<w:panose1 w:val=\"020B0604020202020204\"/>"), std::string::npos) << out;
  EXPECT_NE(out.find("<w:family w:val=\"swiss\"/>"), std::string::npos) << out;
  // The leading zeros matter: these are fixed-width hexadecimal values, and "9" or "0" would be a
  // different text.
  EXPECT_NE(out.find("w:usb2=\"00000009\" w:usb3=\"00000000\""), std::string::npos) << out;
  // The kept declaration of ns0 does no harm; the output reads back the same.
  TDocxFontTable again;
  Load(again, out);
  // No message the second time also shows that the unknown w14 element was not carried into the
  // output.
  EXPECT_EQ(again.Errors().Count(), 0);
  // One pass has to reach a stable form: saving what was saved may change nothing more.
  EXPECT_EQ(SaveTight(again), out);
}

TEST(WmlFontTable, EmptyPartAndEmbeddedFonts) {
  TDocxFontTable empty;
  const std::string none = Save(empty);
  EXPECT_NE(none.find("<w:fonts xmlns:w="), std::string::npos) << none;  // the required root, empty
  TDocxFontTable doc;
  // The relationship id lies in another namespace than its neighbours, so this covers an element
  // with attributes from two namespaces. Font B has nothing but a name.
  Load(doc, std::string("<w:fonts xmlns:w=\"") + kW +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<w:font w:name=\"A\"><w:embedBold r:id=\"rId1\" w:fontKey=\"{01}\" w:subsetted=\"1\"/></w:font>"
                "<w:font w:name=\"B\"/></w:fonts>");
  EXPECT_EQ(doc.Errors().Count(), 0);
  const std::string out = SaveTight(doc);
  EXPECT_NE(out.find("<w:embedBold r:id=\"rId1\" w:fontKey=\"{01}\" w:subsetted=\"1\"/>"), std::string::npos) << out;
  // A font without children has to survive and close itself; a writer that dropped childless
  // elements would lose it.
  EXPECT_NE(out.find("<w:font w:name=\"B\"/>"), std::string::npos) << out;
}

TEST(WmlFontTable, CorpusRoundTrips) {
  const auto parts = wmltest::CorpusParts("word/fontTable.xml");
  if (parts.empty()) GTEST_SKIP() << "shared corpus absent";
  // Content in these namespaces is left out on both sides of the comparison, so its loss is
  // accepted here while a loss elsewhere still fails.
  const std::set<TBndNs> unbound = {bnsW14, bnsW15, bnsW16, bnsOther, bnsMc};
  for (const auto& [file, xml] : parts) {
    SCOPED_TRACE(file);
    TDocxFontTable first;
    Load(first, xml);
    // Only unknown elements under the prefix w fail here. Other messages pass at this point, and
    // what they cost has to show in the comparison below. The test goes by the prefix as the
    // message spells it.
    for (const std::string& m : wmltest::Messages(first.Errors()))
      EXPECT_EQ(m.find("Unknown Element \"w:"), std::string::npos) << m;
    const std::string out1 = Save(first);
    // Compared in canonical form because the source may differ in prefixes, attribute order and
    // property order without differing in content.
    EXPECT_EQ(wmltest::Canonical(out1, unbound), wmltest::Canonical(xml, unbound));
    TDocxFontTable second;
    Load(second, out1);
    // Here both sides come from the same writer, so the raw bytes have to match, line ends and
    // blanks included.
    EXPECT_EQ(Save(second), out1);
  }
}

}  // namespace
