// Runs, run properties and paragraph content: every child kept in document
// order, the two on/off forms, xml:space, change records with their ids,
// legacy form fields, ruby, content controls, mc:AlternateContent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/wordml/WmlRuns.h"
#include "tests/bindings/wordml/WmlTestSupport.h"

using namespace qmv;
using namespace qmv::wml;

namespace {

// Feeds snippets of runs and paragraph content through the binding and compares the text it
// writes, character for character, so the order of elements and attributes counts. RunSnippet puts
// a snippet inside the shared root, binds the element names to their types, makes the round trip
// and hands back the messages along with the output. The table test calls it once per case. The
// last test reads nothing: it builds a run in code and writes it straight to a stream. Both pass
// their output through Tight, so the expected strings need no layout blanks inside tags.
std::string Tight(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Carriage returns are dropped wherever they stand, so line ends do not affect the comparison.
    if (s[i] == '\r') continue;
    // A blank goes only when ">" or "/>" follows: <w:br /> becomes <w:br/>. The blank at the end
    // of "x </w:t>" is followed by '<' and stays, which the xml:space cases depend on. The size
    // checks come first so that a blank near the end of the string reads nothing past it.
    if (s[i] == ' ' && i + 1 < s.size() && (s[i + 1] == '>' || (s[i + 1] == '/' && i + 2 < s.size() && s[i + 2] == '>')))
      continue;
    out.push_back(s[i]);
  }
  return out;
}

// One row of the table. The expected output must be written the way Tight leaves it, because only
// the actual output is passed through Tight.
struct TSnippet {
  std::string in, out;
  // The expected messages, complete and in order. An empty list means that reading must report
  // nothing.
  std::vector<std::string> reports;
};

// The root tag is left open, and RunSnippet adds the body and the end tag. There is no line break
// in it, so everything stands on the first row and the expected messages say "Row 1". The prefixes
// wps and v are declared for the Requires attributes of the alternate content cases. The DrawingML
// prefix a is not declared here, so the drawing case brings its own declaration.
const char* const kRoot =
    "<x:root xmlns:x=\"urn:test\" xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\">";

// Returns the written text and replaces whatever the caller's list of reports held before.
std::string RunSnippet(const std::string& body, std::vector<std::string>& reports) {
  // A new document for each snippet starts with no errors, so the messages copied below belong to
  // this snippet alone.
  wmltest::TSnippetDoc doc;
  // Each name bound here can stand directly under the root. A new case with another outermost
  // element needs its own Bind line.
  doc.Bind<TCT_R>("r");
  doc.Bind<TCT_RPr>("rPr");
  doc.Bind<TCT_Hyperlink>("hyperlink");
  doc.Bind<TCT_SimpleField>("fldSimple");
  // Insertions and deletions share one type, so the element name is what tells them apart.
  doc.Bind<TCT_RunTrackChange>("ins");
  doc.Bind<TCT_RunTrackChange>("del");
  doc.Bind<TCT_SdtRun>("sdt");
  doc.Bind<TCT_SmartTagRun>("smartTag");
  doc.Bind<TCT_CustomXmlRun>("customXml");
  // The paragraph mark's properties get a name used only in this test, because rPr is already
  // bound to the run's properties above.
  doc.Bind<TCT_ParaRPr>("paraRPr");
  const std::string out = doc.RoundTrip(kRoot + body + "</x:root>");
  // The errors can be collected only after the round trip, since reading the snippet is what
  // produces them.
  reports = wmltest::Messages(doc.Errors());
  return Tight(out);
}

// Covers what may change on the way through and what may not. Children of a run keep their order,
// and an unknown w:foo stays between its neighbours. Properties are sorted instead: vanish,
// emboss, b comes out as b, emboss, vanish, and the unknown w14:shadow moves behind the known
// w:shadow.
TEST(WmlRuns, ContentKindsRoundTrip) {
  // Where the output differs from the input, the row pins down a normal form. The value "on"
  // becomes a bare element while "true", "0" and "off" stay as they are, the symbol code f0fc is
  // written as F0FC, and attributes take a fixed order, as in w:history before r:id. A change
  // record without previous properties gains an empty w:rPr. Rows with identical strings demand
  // that nothing changes.
  const std::vector<TSnippet> cases = {
      // properties in their schema order; on/off values as read, "on" as the bare element
      {R"(<w:r><w:rPr><w:sz w:val="20"/><w:i w:val="on"/><w:b w:val="true"/><w:caps w:val="0"/><w:vanish w:val="off"/></w:rPr><w:t>A</w:t></w:r>)",
       R"(<w:r><w:rPr><w:b w:val="true"/><w:i/><w:caps w:val="0"/><w:vanish w:val="off"/><w:sz w:val="20"/></w:rPr><w:t>A</w:t></w:r>)", {}},
      // emboss and vanish are told apart; a repeated property: the later value wins
      {R"(<w:r><w:rPr><w:vanish/><w:emboss/><w:b/><w:b w:val="false"/></w:rPr></w:r>)",
       R"(<w:r><w:rPr><w:b w:val="false"/><w:emboss/><w:vanish/></w:rPr></w:r>)", {}},
      // every child in order: two tabs stay two, text around a break stays apart
      {R"(<w:r><w:tab/><w:tab/><w:t>x</w:t></w:r>)", R"(<w:r><w:tab/><w:tab/><w:t>x</w:t></w:r>)", {}},
      {R"(<w:r><w:t xml:space="preserve"> a </w:t><w:br/><w:t>b</w:t><w:br w:type="page"/><w:cr/></w:r>)",
       R"(<w:r><w:t xml:space="preserve"> a </w:t><w:br/><w:t>b</w:t><w:br w:type="page"/><w:cr/></w:r>)", {}},
      {R"(<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText><w:instrText>\* MERGEFORMAT</w:instrText></w:r>)",
       R"(<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText><w:instrText>\* MERGEFORMAT</w:instrText></w:r>)", {}},
      {R"(<w:r><w:delText xml:space="preserve">gone </w:delText><w:delText>too</w:delText></w:r>)",
       R"(<w:r><w:delText xml:space="preserve">gone </w:delText><w:delText>too</w:delText></w:r>)", {}},
      // xml:space has two values: another is read as not given, so blanks still get "preserve"
      {R"(<w:r><w:t xml:space="keep"> a </w:t><w:t xml:space="default">b</w:t></w:r>)",
       R"(<w:r><w:t xml:space="preserve"> a </w:t><w:t xml:space="default">b</w:t></w:r>)", {}},
      {R"(<w:r><w:sym w:font="Wingdings" w:char="f0fc"/><w:softHyphen/><w:noBreakHyphen/><w:ptab w:relativeTo="margin" w:alignment="right" w:leader="dot"/></w:r>)",
       R"(<w:r><w:sym w:font="Wingdings" w:char="F0FC"/><w:softHyphen/><w:noBreakHyphen/><w:ptab w:alignment="right" w:relativeTo="margin" w:leader="dot"/></w:r>)", {}},
      {R"(<w:r><w:footnoteReference w:id="2"/><w:commentReference w:id="0"/><w:lastRenderedPageBreak/></w:r>)",
       R"(<w:r><w:footnoteReference w:id="2"/><w:commentReference w:id="0"/><w:lastRenderedPageBreak/></w:r>)", {}},
      // the change record keeps id, author, date and the previous properties
      {R"(<w:r><w:rPr><w:b/><w:rPrChange w:id="7" w:author="A" w:date="2024-03-05T07:08:09Z"><w:rPr><w:i/><w:sz w:val="24"/></w:rPr></w:rPrChange></w:rPr></w:r>)",
       R"(<w:r><w:rPr><w:b/><w:rPrChange w:id="7" w:author="A" w:date="2024-03-05T07:08:09Z"><w:rPr><w:i/><w:sz w:val="24"/></w:rPr></w:rPrChange></w:rPr></w:r>)", {}},
      {R"(<w:r><w:rPr><w:rPrChange w:id="8" w:author="B"/></w:rPr></w:r>)",
       R"(<w:r><w:rPr><w:rPrChange w:id="8" w:author="B"><w:rPr/></w:rPrChange></w:rPr></w:r>)", {}},
      // another vocabulary's element of the same local name is not ours: reported and kept
      {R"(<w:r><w:rPr><w14:shadow w14:blurRad="50800"/><w:shadow/></w:rPr></w:r>)",
       R"(<w:r><w:rPr><w:shadow/><w14:shadow w14:blurRad="50800"/></w:rPr></w:r>)",
       {"Row 1: Unknown Element \"w14:shadow\""}},
      {R"(<w:r><w:foo w:val="1"><w:t>kept</w:t></w:foo><w:t>y</w:t></w:r>)",
       R"(<w:r><w:foo w:val="1"><w:t>kept</w:t></w:foo><w:t>y</w:t></w:r>)", {"Row 1: Unknown Element \"w:foo\""}},
      // field characters with legacy form-field data
      {R"(<w:r><w:fldChar w:fldCharType="begin" w:fldLock="1"><w:ffData><w:name w:val="Check1"/><w:enabled/><w:calcOnExit w:val="0"/><w:checkBox><w:sizeAuto/><w:default w:val="0"/></w:checkBox></w:ffData></w:fldChar></w:r>)",
       R"(<w:r><w:fldChar w:fldCharType="begin" w:fldLock="1"><w:ffData><w:name w:val="Check1"/><w:enabled/><w:calcOnExit w:val="0"/><w:checkBox><w:sizeAuto/><w:default w:val="0"/></w:checkBox></w:ffData></w:fldChar></w:r>)", {}},
      {R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="D"/><w:ddList><w:result w:val="1"/><w:listEntry w:val="a"/><w:listEntry w:val="b"/></w:ddList></w:ffData></w:fldChar></w:r>)",
       R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="D"/><w:ddList><w:result w:val="1"/><w:listEntry w:val="a"/><w:listEntry w:val="b"/></w:ddList></w:ffData></w:fldChar></w:r>)", {}},
      {R"(<w:r><w:fldChar w:fldCharType="separate"/><w:fldChar w:fldCharType="end"/></w:r>)",
       R"(<w:r><w:fldChar w:fldCharType="separate"/><w:fldChar w:fldCharType="end"/></w:r>)", {}},
      // ruby
      {R"(<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="distributeSpace"/><w:hps w:val="10"/><w:lid w:val="ja-JP"/></w:rubyPr><w:rt><w:r><w:t>か</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>漢</w:t></w:r></w:rubyBase></w:ruby></w:r>)",
       R"(<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="distributeSpace"/><w:hps w:val="10"/><w:lid w:val="ja-JP"/></w:rubyPr><w:rt><w:r><w:t>か</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>漢</w:t></w:r></w:rubyBase></w:ruby></w:r>)", {}},
      // a drawing stays as it stands
      {R"(<w:r><w:drawing><wp:inline distT="0"><wp:extent cx="1" cy="2"/><a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="u"/></a:graphic></wp:inline></w:drawing></w:r>)",
       R"(<w:r><w:drawing><wp:inline distT="0"><wp:extent cx="1" cy="2"/><a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="u"/></a:graphic></wp:inline></w:drawing></w:r>)", {}},
      // mc:AlternateContent: the first Choice we read, else the Fallback; never both
      {R"(<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor/></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape id="s"/></w:pict></mc:Fallback></mc:AlternateContent></w:r>)",
       R"(<w:r><w:pict><v:shape id="s"/></w:pict></w:r>)", {}},
      {R"(<w:r><mc:AlternateContent><mc:Choice Requires="v"><w:t>choice</w:t></mc:Choice><mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r>)",
       R"(<w:r><w:t>choice</w:t></w:r>)", {}},
      // paragraph content in document order, change records with their ids
      {R"(<w:hyperlink r:id="rId4" w:history="1"><w:r><w:t>a</w:t></w:r><w:bookmarkStart w:id="0" w:name="b"/><w:r><w:t>c</w:t></w:r><w:bookmarkEnd w:id="0"/></w:hyperlink>)",
       R"(<w:hyperlink w:history="1" r:id="rId4"><w:r><w:t>a</w:t></w:r><w:bookmarkStart w:id="0" w:name="b"/><w:r><w:t>c</w:t></w:r><w:bookmarkEnd w:id="0"/></w:hyperlink>)", {}},
      {R"(<w:ins w:id="1" w:author="A" w:date="2020-01-01T00:00:00Z"><w:r><w:t>x</w:t></w:r></w:ins>)",
       R"(<w:ins w:id="1" w:author="A" w:date="2020-01-01T00:00:00Z"><w:r><w:t>x</w:t></w:r></w:ins>)", {}},
      {R"(<w:del w:id="2" w:author="B"><w:r><w:delText>y</w:delText></w:r></w:del>)",
       R"(<w:del w:id="2" w:author="B"><w:r><w:delText>y</w:delText></w:r></w:del>)", {}},
      {R"(<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>)",
       R"(<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>)", {}},
      {R"(<w:smartTag w:uri="urn:s" w:element="place"><w:smartTagPr><w:attr w:name="n" w:val="v"/></w:smartTagPr><w:r><w:t>Oslo</w:t></w:r></w:smartTag>)",
       R"(<w:smartTag w:uri="urn:s" w:element="place"><w:smartTagPr><w:attr w:name="n" w:val="v"/></w:smartTagPr><w:r><w:t>Oslo</w:t></w:r></w:smartTag>)", {}},
      {R"(<w:customXml w:element="e"><w:customXmlPr><w:placeholder w:val="p"/></w:customXmlPr><w:r><w:t>z</w:t></w:r></w:customXml>)",
       R"(<w:customXml w:element="e"><w:customXmlPr><w:placeholder w:val="p"/></w:customXmlPr><w:r><w:t>z</w:t></w:r></w:customXml>)", {}},
      // content controls; extension properties of later versions are kept
      {R"(<w:sdt><w:sdtPr><w:alias w:val="Pick"/><w:tag w:val="t1"/><w:id w:val="-123"/><w:dropDownList w:lastValue="b"><w:listItem w:displayText="A" w:value="a"/><w:listItem w:displayText="B" w:value="b"/></w:dropDownList><w14:checkbox/></w:sdtPr><w:sdtContent><w:r><w:t>B</w:t></w:r></w:sdtContent></w:sdt>)",
       R"(<w:sdt><w:sdtPr><w:alias w:val="Pick"/><w:tag w:val="t1"/><w:id w:val="-123"/><w:dropDownList w:lastValue="b"><w:listItem w:displayText="A" w:value="a"/><w:listItem w:displayText="B" w:value="b"/></w:dropDownList><w14:checkbox/></w:sdtPr><w:sdtContent><w:r><w:t>B</w:t></w:r></w:sdtContent></w:sdt>)",
       {"Row 1: Unknown Element \"w14:checkbox\""}},
      {R"(<w:sdt><w:sdtPr><w:date w:fullDate="2020-02-03T00:00:00Z"><w:dateFormat w:val="d.M.yyyy"/><w:lid w:val="de-DE"/><w:storeMappedDataAs w:val="dateTime"/><w:calendar w:val="gregorian"/></w:date><w:showingPlcHdr/></w:sdtPr><w:sdtEndPr><w:rPr><w:b/></w:rPr></w:sdtEndPr><w:sdtContent/></w:sdt>)",
       R"(<w:sdt><w:sdtPr><w:showingPlcHdr/><w:date w:fullDate="2020-02-03T00:00:00Z"><w:dateFormat w:val="d.M.yyyy"/><w:lid w:val="de-DE"/><w:storeMappedDataAs w:val="dateTime"/><w:calendar w:val="gregorian"/></w:date></w:sdtPr><w:sdtEndPr><w:rPr><w:b/></w:rPr></w:sdtEndPr><w:sdtContent/></w:sdt>)", {}},
      // the paragraph mark's properties: revision marks first, then the properties, then their change
      {R"(<w:paraRPr><w:b/><w:ins w:id="3" w:author="C"/><w:rPrChange w:id="4" w:author="C"><w:rPr><w:del w:id="5" w:author="C"/><w:i/></w:rPr></w:rPrChange></w:paraRPr>)",
       R"(<w:paraRPr><w:ins w:id="3" w:author="C"/><w:b/><w:rPrChange w:id="4" w:author="C"><w:rPr><w:del w:id="5" w:author="C"/><w:i/></w:rPr></w:rPrChange></w:paraRPr>)", {}},
  };
  for (const TSnippet& c : cases) {
    // The input itself serves as the name of the case in a failure message, as the rows have no
    // names.
    SCOPED_TRACE(c.in);
    std::vector<std::string> reports;
    // This call also fills the reports, so it has to come before the comparison below.
    EXPECT_EQ(RunSnippet(c.in, reports), c.out);
    // The whole list is compared, so a missing, additional or reworded message fails the case even
    // when the output is right.
    EXPECT_EQ(reports, c.reports);
  }
}

// Checks the writer without the reader, so nothing in the output can be a value remembered from an
// input file.
TEST(WmlRuns, BuiltRunsWriteWhatTheirBuilderSet) {
  // Declared before the run that takes its address, so it is destroyed after the run.
  TBNDDocBase doc;
  TCT_R run(&doc);
  TCT_RPr* pr = run.Create_RPr();
  // An on/off property switched off in code is written as "off". Values that were read keep their
  // own form, such as "0" or "false" in the table above.
  pr->FEG_RPrBase->Create_B()->SetIsOn(false);
  pr->FEG_RPrBase->Create_Sz()->FVal = 24;
  // Nobody sets xml:space here. The blanks at the start of the text must make the writer add
  // "preserve", or a consumer could drop them.
  run.Add_w_t()->FText = u"  two blanks";
  // With no type set, the break is written without attributes, and its place between the two texts
  // must be kept.
  run.Add_w_br();
  // One blank at the end is enough to need "preserve", and the rule holds for deleted text too.
  run.Add_w_delText()->FText = u"x ";
  // Called once all children are in place and before anything is written.
  run.CheckAssigned();
  TMemoryStream m;
  TBndWriteXML w;
  // Connects the writer to the stream, so the element written below is added to the same bytes.
  w.SaveToStream(m);
  // Notes how much the stream holds before the run is written. Cutting that many bytes off the
  // front later leaves the run alone for the comparison.
  const size_t decl = m.Bytes().size();
  // The caller supplies the element name with its prefix. No namespace declaration is expected in
  // the result, so the text is a fragment and not a document of its own.
  run.WriteElement(w, u"w:r");
  EXPECT_EQ(Tight(m.Bytes().substr(decl)),
            R"(<w:r><w:rPr><w:b w:val="off"/><w:sz w:val="24"/></w:rPr><w:t xml:space="preserve">  two blanks</w:t><w:br/><w:delText xml:space="preserve">x </w:delText></w:r>)");
}

}  // namespace
