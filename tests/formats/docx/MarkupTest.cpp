// Range markup through the DOCX reader and writer: comments (texts, ranges,
// points, author, initials and date) and tracked moves and changes, each
// read from a small package, saved and read again.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRevisionData.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "package/OPC_DOCX.h"

using namespace qmv;

namespace {

// A document read from the bytes of a package, the unit these tests round-trip. The member order
// matters: doc is built with the address of errors, so errors must be declared first, and it then
// also outlives doc on destruction.
struct Doc {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  explicit Doc(const std::string& bytes) {
    TMemoryStream s(bytes);
    TQMVReadDOCX(&doc).LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream s;
    TQMVWriteDOCX(&doc).SaveToStream(s);
    return s.Bytes();
  }
  // Dumps the paragraphs and tables of the main text. Headers, notes and the rest of the document
  // need docxtest::Dump on doc instead.
  std::string Body() const { return docxtest::DumpParas(doc.Paras()); }
};

// The text goes into the XML as it is, so a caller must pass it escaped, as in "two &lt;2&gt;".
// The xml:space attribute keeps outer blanks, without which a run such as " on it." could lose its
// first one.
std::string R(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
std::string P(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }

// A written part, without the writer's layout between tags.
std::string Part(std::unique_ptr<TStream> s) {
  // A part that is absent reads as an empty string. A search for expected text then fails cleanly,
  // but a check that some text is absent passes, so such a check needs a positive one on the same
  // part beside it.
  if (!s) return "";
  std::string r(static_cast<size_t>(s->Size()), '\0');
  s->Read(r.data(), s->Size());
  return docxtest::Tight(r);
}

// One w:comment element whose content is ready-made paragraph XML. An empty date leaves the
// attribute out, while an empty author or empty initials are still written as empty attributes;
// comment 2 of the test below uses both cases.
std::string Comment(int id, const std::string& author, const std::string& initials, const std::string& paras,
                    const std::string& date = "2016-05-09T16:13:00Z") {
  return "<w:comment w:id=\"" + std::to_string(id) + "\" w:author=\"" + author + "\" w:initials=\"" + initials +
         "\"" + (date.empty() ? "" : " w:date=\"" + date + "\"") + ">" + paras + "</w:comment>";
}

// Builds a package from body XML and the comments that go into its comments part. The root
// declares just the w prefix, so comment content with any other prefix would need its namespace
// added here.
std::string WithComments(const std::string& body, const std::string& comments) {
  docxtest::TPackage p;
  p.Document = docxtest::Document(body);
  p.Parts["word/comments.xml"] = {"comments", "<w:comments xmlns:w=\"" + docxtest::kW + "\">" + comments +
                                                  "</w:comments>"};
  return docxtest::Build(p);
}

std::string Start(int id) { return "<w:commentRangeStart w:id=\"" + std::to_string(id) + "\"/>"; }
// Closes the range opened by Start with the same id and adds the reference run after it. The range
// elements alone make no comment: range 9 below has no entry in the comments part and leaves
// nothing in the dump.
std::string End(int id) {
  return "<w:commentRangeEnd w:id=\"" + std::to_string(id) + "\"/><w:r><w:commentReference w:id=\"" +
         std::to_string(id) + "\"/></w:r>";
}

}  // namespace

// The pattern of the tests here: dump the model after reading, save it, look at the raw XML of the
// saved parts through TOPC_DOCX, then read the saved package again and expect the same dump. The
// raw look catches what a reader and writer with the same mistake would hide from the dump.
TEST(DocxMarkup, CommentsBothWays) {
  // The mark that opens a comment's text. The reader leaves it out of the text, as the dump shows,
  // and the writer puts it back, as the check on the saved part shows.
  const std::string annot = "<w:r><w:annotationRef/></w:r>";
  const std::string comments =
      Comment(0, "Jesse", "jkr", P(annot + R("I left a comment."))) +
      Comment(1, "Ann &amp; Bo", "AB", P(annot + R("Across")) + P("") + P(R("See?"))) +
      Comment(2, "", "", P(annot + R("Only a reference")), "") +
      Comment(3, "Cy", "C", P(annot + R("Nothing marked"))) +
      Comment(4, "Di", "D", P(annot + R("Never referenced")));
  // Ids 0 to 3 are met in this order, so the writer's numbering by order of meeting gives them the
  // same numbers again. Comment 4 has no reference in the body.
  const std::string body =
      P(R("I want ") + Start(0) + R("some text") + End(0) + R(" on it.")) +  // a range in one paragraph
      P(R("This is ") + Start(1) + R("a new paragraph.")) + P(R("And so") + End(1)) +  // across paragraphs
      P(R("point") + "<w:r><w:commentReference w:id=\"2\"/></w:r>" + Start(3) + End(3) +
        Start(9) + R("no text") + End(9));  // a reference alone, an empty range, a range without text
  Doc a(WithComments(body, comments));
  // In the dump a comment with a range has a "comment end" line after its text, and a comment at a
  // point has none. Comment 2, a bare reference, and comment 3, an empty range, both come out as
  // points. The word "dated" is missing for comment 2, which has no date.
  const std::string dump = a.Body();
  EXPECT_EQ(dump,
            "p\n  \"I want \"\n  comment Jesse/jkr dated \"I left a comment.\"\n  \"some text\"\n  comment end\n"
            "  \" on it.\"\n"
            "p\n  \"This is \"\n  comment Ann & Bo/AB dated \"Across\" \"\" \"See?\"\n  \"a new paragraph.\"\n"
            "p\n  \"And so\"\n  comment end\n"
            "p\n  \"point\"\n  comment / \"Only a reference\"\n  comment Cy/C dated \"Nothing marked\"\n"
            "  \"no text\"\n");
  // Every comment made is listed in the document's table, in order of meeting.
  ASSERT_EQ(a.doc.Comments()->Count(), 4);
  EXPECT_EQ(a.doc.Comments()->Items(0)->Author(), u"Jesse");
  EXPECT_EQ(a.doc.Comments()->Items(3)->Author(), u"Cy");

  // The saved package is opened at the level of its parts, so the checks that follow see the XML
  // itself and not what our reader makes of it.
  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string part = Part(opc.ReadComments());
  // The comment's own author, initials and date, never the document's; ids in order of meeting.
  EXPECT_NE(part.find("<w:comment w:id=\"0\" w:author=\"Jesse\" w:date=\"2016-05-09T16:13:00Z\" w:initials=\"jkr\">"
                      "<w:p><w:r><w:annotationRef/></w:r><w:r><w:t>I left a comment.</w:t></w:r></w:p>"),
            std::string::npos)
      << part;
  // No author is an empty one; no initials are none.
  EXPECT_NE(part.find("<w:comment w:id=\"2\" w:author=\"\">"), std::string::npos) << part;
  // A comment without a reference does not get into the model, hence four entries in the table
  // from five in the source, and so it is gone after a save.
  EXPECT_EQ(part.find("Never referenced"), std::string::npos);
  const std::string doc = Part(opc.ReadDocument());
  // A point comment is written as an empty range followed by its reference, the form comment 3 had
  // in the source.
  EXPECT_NE(doc.find("<w:commentRangeStart w:id=\"3\"/><w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference "
                     "w:id=\"3\"/></w:r>"),
            std::string::npos);
  Doc b(saved);
  EXPECT_EQ(b.Body(), dump);
  // A third generation: saving what was itself read from our own output must change nothing more.
  Doc c(b.Save());
  EXPECT_EQ(c.Body(), dump);
  c.doc.Clear();  // the stories go first, then the table: nothing freed stays listed
  EXPECT_EQ(c.doc.Comments()->Count(), 0);
}

TEST(DocxMarkup, TrackedChangesBothWays) {
  // Begins with a blank because it is appended straight after an id attribute.
  const std::string by = " w:author=\"Ann\" w:date=\"2020-01-02T03:04:00Z\"";
  // The two halves of the move are tied by the name move1, not by their ids, which differ. The
  // third paragraph carries a format change on the paragraph and another on its run, each holding
  // the earlier properties inside the current ones.
  const std::string body =
      P("<w:moveFromRangeStart w:id=\"1\"" + by + " w:name=\"move1\"/><w:moveFrom w:id=\"2\"" + by +
        "><w:r><w:t>moved</w:t></w:r></w:moveFrom><w:moveFromRangeEnd w:id=\"1\"/>" + R(" stays")) +
      P(R("at ") + "<w:moveToRangeStart w:id=\"3\"" + by + " w:name=\"move1\"/><w:moveTo w:id=\"4\"" + by + ">" +
        R("moved") + "</w:moveTo><w:moveToRangeEnd w:id=\"3\"/>" +
        "<w:ins w:id=\"5\"" + by + ">" + R("new") + "</w:ins><w:del w:id=\"6\"" + by +
        "><w:r><w:delText>old</w:delText></w:r></w:del>") +
      "<w:p><w:pPr><w:jc w:val=\"center\"/><w:pPrChange w:id=\"7\"" + by +
      "><w:pPr><w:jc w:val=\"right\"/></w:pPr></w:pPrChange></w:pPr><w:r><w:rPr><w:b/><w:rPrChange w:id=\"8\"" + by +
      "><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr><w:t>bold now</w:t></w:r></w:p>";
  Doc a(docxtest::BuildBody(body));
  // The number after "rev" tells the kind of change: 1 inserted, 2 deleted, 3 moved away, 4 moved
  // here. "pfmt" and "fmt" mark a format change of the paragraph and of the run, and the align=1
  // shown is the current centring, not the earlier right alignment.
  const std::string dump = a.Body();
  EXPECT_EQ(dump,
            "p\n  move move1\n  \"moved\" rev3\n  move end move1\n  \" stays\"\n"
            "p\n  \"at \"\n  move move1\n  \"moved\" rev4\n  move end move1\n  \"new\" rev1\n  \"old\" rev2\n"
            "p align=1 pfmt\n  \"bold now\" b fmt\n");
  const TQMVRevisionData* para = a.doc.Paras().GetParas(2)->PAPX()->GetRevision();
  ASSERT_NE(para, nullptr);
  EXPECT_EQ(para->GetAuthor(), u"Ann");
  // The run's earlier properties hang on a revision object of this derived class, so the cast
  // gives null if the change was read without them. The run is bold now and was italic before,
  // which is why italic is looked for here.
  const auto* run = dynamic_cast<const TQMVRevisionDataCHPX*>(a.doc.Paras().GetParas(2)->GetItems(0)->RevisionCHPX());
  ASSERT_NE(run, nullptr);
  ASSERT_NE(run->GetCHPX(), nullptr);
  EXPECT_TRUE(run->GetCHPX()->GetItalic());

  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string doc = Part(opc.ReadDocument());
  // The source has the moved-away text in w:t, yet it is written as w:delText. The ids are left
  // open in these strings because the writer numbers the marks itself.
  for (const char* want : {"<w:moveFromRangeStart w:id=\"", "<w:moveFrom w:id=", "<w:delText>moved</w:delText>",
                           "<w:moveToRangeEnd w:id=\"", "<w:moveTo w:id=", "w:name=\"move1\"",
                           "><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr>", "><w:pPr><w:jc w:val=\"right\"/></w:pPr></w:pPrChange></w:pPr>"})
    EXPECT_NE(doc.find(want), std::string::npos) << want;
  Doc b(saved);
  EXPECT_EQ(b.Body(), dump);
}

// Fields whose result is plain text become one run that carries the field's code; others stay as
// separate begin, separator and end items around their content. Both forms must survive a save.
TEST(DocxMarkup, SimpleFieldsBothWays) {
  // The result is run XML, not text, so a caller can give it properties or a tab. With an empty
  // result the separator is still written, which is the case of the last paragraph.
  auto complex = [](const std::string& instr, const std::string& result) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  };
  // NUMPAGES appears once as w:fldSimple with a lock and once as field characters without a
  // result. The DATE field has a tab in its result, so it cannot be folded into one text run.
  const std::string body =
      P(R("Page ") + complex(" PAGE ", "<w:r><w:rPr><w:b/></w:rPr><w:t>3</w:t></w:r>") + R(" of ") +
        "<w:fldSimple w:instr=\" NUMPAGES \" w:fldLock=\"true\">" + R("9") + "</w:fldSimple>") +
      P(complex(" FORMTEXT ", R("typed")) + complex(" DATE ", R("a") + "<w:r><w:tab/></w:r>" + R("b"))) +
      P(R("empty: ") + complex(" NUMPAGES ", ""));
  Doc a(docxtest::BuildBody(body));
  const std::string dump = a.Body();
  // A form field without its data keeps its result as text; a result that is
  // more than text keeps its field as markers around it.
  EXPECT_EQ(dump,
            "p\n  \"Page \"\n  \"3\" field=PAGE b\n  \" of \"\n  \"9\" field=NUMPAGES locked\n"
            "p\n  \"typed\"\n  field 0 \" DATE \" name=\n  field sep\n  \"a\"\n  tab\n  \"b\"\n  field end\n"
            "p\n  \"empty: \"\n  \"\" field=NUMPAGES\n");
  // Item 0 is "Page ", and the whole PAGE field, from begin to end character, is item 1.
  const auto* page = a.doc.Paras().GetParas(0)->GetItems(1);
  ASSERT_NE(page->CHPX(), nullptr);
  EXPECT_TRUE(page->CHPX()->GetBold());  // the result's properties
  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string doc = Part(opc.ReadDocument());
  // Written as field characters around the result, which every reader keeps.
  EXPECT_NE(doc.find("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE "
                     "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:b/></w:rPr>"
                     "<w:t>3</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
            std::string::npos)
      << doc;
  // The source had this field as w:fldSimple with the lock on that element. Written as field
  // characters, the lock moves to the begin character.
  EXPECT_NE(doc.find("<w:fldChar w:fldCharType=\"begin\" w:fldLock=\"true\"/></w:r><w:r><w:instrText "
                     "xml:space=\"preserve\"> NUMPAGES </w:instrText>"),
            std::string::npos);
  Doc b(saved);
  EXPECT_EQ(b.Body(), dump);
}

// A deleted field keeps its field: its code (w:delInstrText) is read as a
// field's code, its result stays deleted text, both ways.
TEST(DocxMarkup, DeletedFieldsKeepTheirCode) {
  const std::string by = " w:author=\"Ann\" w:date=\"2020-01-02T03:04:00Z\"";
  // A complete field inside one w:del, with the code in w:delInstrText and the result in
  // w:delText.
  auto deleted = [&](const std::string& instr, const std::string& result) {
    return "<w:del w:id=\"1\"" + by + "><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:delInstrText "
           "xml:space=\"preserve\">" + instr + "</w:delInstrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/>"
           "</w:r><w:r><w:delText>" + result + "</w:delText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:del>";
  };
  struct Case {
    const char* instr;
    const char* read;  // in the dump of the paragraph
  } cases[] = {{" PAGE ", "\"3\" field=PAGE rev"}, {" HYPERLINK \"https://example.com/x\" ", "\"3\" link=https://example.com/x rev"}};
  // The expected strings stop at "rev" without its number, and they are searched for within the
  // dump, since the paragraph also holds the text "see ".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instr);
    Doc a(docxtest::BuildBody(P(R("see ") + deleted(c.instr, "3"))));
    const std::string dump = a.Body();
    EXPECT_NE(dump.find(c.read), std::string::npos) << dump;
    const std::string saved = a.Save();
    Doc b(saved);
    EXPECT_EQ(b.Body(), dump);
    // Written as the field it was: characters and code deleted with the result.
    TMemoryStream st(saved);
    TOPC_DOCX opc;
    opc.OpenRead(st);
    const std::string doc = Part(opc.ReadDocument());
    // The search string does not match w:delInstrText, as the tag name must follow "<w:" directly.
    // A hit would mean code written as live inside a deletion.
    EXPECT_EQ(doc.find("<w:instrText"), std::string::npos) << doc;
  }
}

TEST(DocxMarkup, PermissionsBothWays) {
  // Leaves w:tc open: the body below adds the cell's paragraphs and closes it.
  const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>";
  // Three ranges of different shape: p7 starts within one paragraph and ends within the next, 9
  // encloses nothing, and 3 spans table columns. Columns count from 0, so colFirst 1 to colLast 2
  // means the second and third cells, though the start element itself sits in the first.
  const std::string body =
      P(R("fixed ") + "<w:permStart w:id=\"p7\" w:edGrp=\"everyone\"/>" + R("open") +
        "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> bold</w:t></w:r>") +
      P(R("still open") + "<w:permEnd w:id=\"p7\"/>" + R(" fixed")) +
      P("<w:permStart w:id=\"9\" w:ed=\"ann@example.com\"/><w:permEnd w:id=\"9\"/>" + R("point")) +
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" +
      cell + P(R("locked") + "<w:permStart w:id=\"3\" w:colFirst=\"1\" w:colLast=\"2\"/>") + "</w:tc>" + cell +
      "<w:p/></w:tc>" + cell + P(R("x") + "<w:permEnd w:id=\"3\"/>") + P(R("second")) + "</w:tc></w:tr></w:tbl>" + P("");
  Doc a(docxtest::BuildBody(body));
  // Text ranges show as "perm" items among the runs, while the table's range shows as flags:
  // "perm" on the row and "editable" on its cells. The cell width of 2000 twentieths of a point is
  // read as 100 points.
  const std::string dump = a.Body();
  // The empty cell stays empty: the range makes cells editable and adds no text.
  EXPECT_EQ(dump,
            "p\n  \"fixed \"\n  perm p7 grp=1 by=\n  \"open\"\n  \" bold\" b\n"
            "p\n  \"still open\"\n  perm end\n  \" fixed\"\n"
            "p\n  perm 9 grp=0 by=ann@example.com\n  \"point\"\n"
            "table w=0 type=1\n  row h=0 perm\n"
            "    cell w=100 type=3\n      p\n        \"locked\"\n"
            "    cell w=100 type=3 editable\n      p\n        \"\"\n"
            "    cell w=100 type=3 editable\n      p\n        \"x\"\n      p\n        \"second\"\n"
            "p\n  \"\"\n");
  const TQMVLogParas& paras = a.doc.Paras();
  // Under protection the range's runs, all of them, may be edited; the rest not.
  EXPECT_TRUE(paras.GetParas(0)->GetItems(0)->ReadOnly());
  // The perm items take a place among the runs: in paragraph 0 "fixed " is 0, the start 1, "open"
  // 2 and " bold" 3; in paragraph 1 "still open" is 0, the end 1 and " fixed" 2.
  EXPECT_FALSE(paras.GetParas(0)->GetItems(2)->ReadOnly());
  EXPECT_FALSE(paras.GetParas(0)->GetItems(3)->ReadOnly());
  EXPECT_FALSE(paras.GetParas(1)->GetItems(0)->ReadOnly());
  EXPECT_TRUE(paras.GetParas(1)->GetItems(2)->ReadOnly());
  // The cast is unchecked and relies on the body's order: three paragraphs come first, so item 3
  // is the table.
  const auto* row = static_cast<const TQMVTable*>(paras.GetItems(3))->GetRows(0);
  EXPECT_FALSE(row->Cells(2)->Paras().GetParas(1)->GetItems(0)->ReadOnly());  // read after the range's end
  EXPECT_TRUE(row->Cells(0)->Paras().GetParas(0)->GetItems(0)->ReadOnly());
  // The ranges p7 and 9. The table's range is not in this list, as it is kept by the row and its
  // cells.
  EXPECT_EQ(a.doc.Permissions()->Count(), 2);

  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string doc = Part(opc.ReadDocument());
  // Text ranges keep their own ids, even one like p7 that is no number. The table's range loses
  // its id 3: columns 1 to 2 are split into 1 to 1 and 2 to 2, with the new ids 1 and 2.
  for (const char* want : {"<w:permStart w:id=\"p7\" w:edGrp=\"everyone\"/>", "<w:permEnd w:id=\"p7\"/>",
                           // one range per editable cell, started in the first cell, ended in the last
                           "<w:t>locked</w:t></w:r><w:permStart w:id=\"1\" w:colFirst=\"1\" w:colLast=\"1\"/>"
                           "<w:permStart w:id=\"2\" w:colFirst=\"2\" w:colLast=\"2\"/></w:p>",
                           "<w:t>x</w:t></w:r><w:permEnd w:id=\"1\"/><w:permEnd w:id=\"2\"/></w:p>"})
    EXPECT_NE(doc.find(want), std::string::npos) << want << "\n" << doc;
  EXPECT_NE(doc.find("<w:permStart w:id=\"9\" w:ed=\"ann@example.com\"/><w:permEnd w:id=\"9\"/>"), std::string::npos);
  Doc b(saved);
  EXPECT_EQ(b.Body(), dump);
  // The whole document is compared too, not just the main text.
  EXPECT_EQ(docxtest::Dump(b.doc), docxtest::Dump(a.doc));
}

TEST(DocxMarkup, FormFieldsKeepTheirChains) {
  // The form data sits inside the begin character, and that run alone is italic. Unlike the helper
  // in the simple field test, an empty result leaves out the separator as well, which is how the
  // check box is built.
  auto field = [](const std::string& ffData, const std::string& instr, const std::string& result) {
    return "<w:r><w:rPr><w:i/></w:rPr><w:fldChar w:fldCharType=\"begin\"><w:ffData>" + ffData +
           "</w:ffData></w:fldChar></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr + "</w:instrText></w:r>" +
           (result.empty() ? "" : "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result) +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  };
  const std::string body =
      P(R("Name: ") +
        field("<w:name w:val=\"Text1\"/><w:enabled/><w:calcOnExit w:val=\"0\"/><w:helpText w:type=\"text\" "
              "w:val=\"Your name\"/><w:textInput><w:type w:val=\"number\"/><w:default w:val=\"42\"/><w:maxLength "
              "w:val=\"8\"/><w:format w:val=\"0.00\"/></w:textInput>",
              " FORMTEXT ", R("42") + R(" typed")) +
        R(" done")) +
      P(field("<w:name w:val=\"Check1\"/><w:enabled w:val=\"0\"/><w:checkBox><w:size w:val=\"24\"/>"
              "<w:default w:val=\"1\"/><w:checked/></w:checkBox>",
              " FORMCHECKBOX ", "") +
        field("<w:name w:val=\"Drop &amp; 1\"/><w:enabled/><w:ddList><w:result w:val=\"1\"/><w:listEntry "
              "w:val=\"one\"/><w:listEntry w:val=\"two &lt;2&gt;\"/></w:ddList>",
              " FORMDROPDOWN ", R("two &lt;2&gt;")));
  Doc a(docxtest::BuildBody(body));
  // The text result arrives as two runs and is read as one, "42 typed". The box size of 24
  // half-points becomes 12, and the list result counts from 0, so 1 selects "two <2>"; default=-1
  // stands for a list without a default. The begin run's italic also shows on the separator or,
  // for the check box that has none, on the end.
  const std::string dump = a.Body();
  EXPECT_EQ(dump,
            "p\n  \"Name: \"\n"
            "  field 4 \" FORMTEXT \" name=Text1 \"Your name\" text default=42 format=0.00 max=8 type=1 i\n"
            "  field sep i\n  \"42 typed\"\n  field end\n  \" done\"\n"
            "p\n  field 5 \" FORMCHECKBOX \" name=Check1 disabled check checked default size=12 i\n  field end i\n"
            "  field 6 \" FORMDROPDOWN \" name=Drop & 1 list result=1 default=-1 \"one\" \"two <2>\" i\n"
            "  field sep i\n  \"two <2>\"\n  field end\n");
  // The typed result is the part a user may fill in under protection.
  const TQMVLogPara& p0 = *a.doc.Paras().GetParas(0);
  EXPECT_TRUE(p0.GetItems(0)->ReadOnly());
  // Item 3 is the result: "Name: " is 0, the field's begin 1, its separator 2, its end 4 and "
  // done" 5.
  EXPECT_FALSE(p0.GetItems(3)->ReadOnly());
  EXPECT_TRUE(p0.GetItems(5)->ReadOnly());

  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string doc = Part(opc.ReadDocument());
  // Settings at their usual value are written in the short form or dropped: calcOnExit with 0
  // disappears, and the box's default with 1 becomes a bare w:default. Escaped entries must come
  // out escaped again.
  for (const char* want :
       {"<w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Text1\"/><w:enabled/><w:helpText w:type=\"text\" "
        "w:val=\"Your name\"/><w:textInput><w:type w:val=\"number\"/><w:default w:val=\"42\"/><w:maxLength "
        "w:val=\"8\"/><w:format w:val=\"0.00\"/></w:textInput></w:ffData></w:fldChar></w:r>",
        "<w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText>",
        "<w:checkBox><w:size w:val=\"24\"/><w:default/><w:checked/></w:checkBox>",
        "<w:ddList><w:result w:val=\"1\"/><w:listEntry w:val=\"one\"/><w:listEntry w:val=\"two &lt;2&gt;\"/></w:ddList>"})
    EXPECT_NE(doc.find(want), std::string::npos) << want << "\n" << doc;
  Doc b(saved);
  EXPECT_EQ(b.Body(), dump);
}

TEST(DocxMarkup, ParagraphMarkChangesBothWays) {
  const std::string by = " w:author=\"Ann\" w:date=\"2020-01-02T03:04:00Z\"";
  // An empty w:ins or w:del in the mark's properties tracks the paragraph break itself. The text
  // of these paragraphs is untouched, so their runs carry no "rev" in the dump.
  const std::string body =
      "<w:p><w:pPr><w:rPr><w:ins w:id=\"1\"" + by + "/></w:rPr></w:pPr>" + R("split here") + "</w:p>" +
      "<w:p><w:pPr><w:rPr><w:del w:id=\"2\"" + by + "/><w:b/></w:rPr></w:pPr>" + R("joined") + "</w:p>" + P(R("end"));
  Doc a(docxtest::BuildBody(body));
  const std::string dump = a.Body();
  EXPECT_EQ(dump, "p mark-rev1 mark{ }\n  \"split here\"\np mark-rev2 mark{ b }\n  \"joined\"\np\n  \"end\"\n");
  // The mark's change is found on the character properties held by the paragraph's properties, not
  // on the revision of the paragraph properties, which stands for a format change.
  const TQMVRevisionData* mark = a.doc.Paras().GetParas(1)->PAPX()->GetCHPX()->GetRevision();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetAuthor(), u"Ann");
  EXPECT_TRUE(a.doc.Paras().GetParas(1)->PAPX()->GetCHPX()->GetBold());
  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string doc = Part(opc.ReadDocument());
  // The change leads the mark's properties, as the schema orders them.
  EXPECT_NE(doc.find("<w:pPr><w:rPr><w:ins w:id=\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("<w:rPr><w:del w:id=\""), std::string::npos) << doc;
  // The w:b directly after the change shows both its place before the other properties and that
  // the mark's bold was written.
  EXPECT_NE(doc.find("w:author=\"Ann\" w:date=\"2020-01-02T03:04:00Z\"/><w:b/></w:rPr>"), std::string::npos) << doc;
  Doc b(saved);
  EXPECT_EQ(b.Body(), dump);
}

namespace {
// The result is run XML and may itself hold a Field, which is how the nested cases below are
// built.
std::string Field(const std::string& instr, const std::string& result) {
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
         "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result +
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}
}  // namespace

// Fields inside fields: one in the code of another is code, not text, and
// the outer field keeps it in its instruction, in braces; fields inside a
// link's result are part of the link; one inside another's result is a
// field of its own (a page number in a date), and the outer field keeps
// markers around it.
TEST(DocxMarkup, NestedComplexFields) {
  // Put together by hand because the code is in two pieces with a whole field between them. The
  // inner field's own result, "1", must not get into the outer code: the instruction read is IF {
  // MERGEFIELD x } = "1" "yes" "no".
  const std::string ifField = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                              " IF </w:instrText></w:r>" + Field(" MERGEFIELD x ", R("1")) +
                              "<w:r><w:instrText xml:space=\"preserve\"> = \"1\" \"yes\" \"no\" </w:instrText></w:r>"
                              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + R("yes") +
                              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  // The PAGEREF in the link's result loses its field and leaves "3" as link text, whereas the PAGE
  // in the DATE result stays a field. The \l switch makes the link's target a place in the
  // document, shown as link#_Toc1.
  const std::string body =
      P(R("Answer: ") + ifField + R(".")) +
      P(Field(" HYPERLINK \\l \"_Toc1\" ", R("Intro") + "<w:r><w:tab/></w:r>" + Field(" PAGEREF _Toc1 \\h ", R("3")))) +
      P(Field(" DATE ", Field(" PAGE ", R("7"))));
  Doc a(docxtest::BuildBody(body));
  const std::string dump = a.Body();
  EXPECT_EQ(dump,
            "p\n  \"Answer: \"\n  \"yes\" field=IF { MERGEFIELD x } = \"1\" \"yes\" \"no\"\n  \".\"\n"
            "p\n  \"Intro\" link#_Toc1\n  tab\n  \"3\" link#_Toc1\n"
            "p\n  field 0 \" DATE \" name=\n  field sep\n  \"7\" field=PAGE\n  field end\n");
  Doc b(a.Save());
  EXPECT_EQ(b.Body(), dump);

  // A table of contents: begin and code in its first paragraph, the end in
  // its last; code and result are kept, and so they are after a save.
  const std::string toc = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                          " TOC \\o \"1-3\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
  Doc c(docxtest::BuildBody(P(toc + R("One")) + P(R("Two") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>") + P(R("after"))));
  const std::string tocDump = c.Body();
  EXPECT_EQ(tocDump, "p\n  field 0 \" TOC \\o \"1-3\" \" name=\n  field sep\n  \"One\"\np\n  \"Two\"\n  field end\np\n  \"after\"\n");
  Doc d(c.Save());
  EXPECT_EQ(d.Body(), tocDump);
}

// Revision marks of every part share one counter, so no two marks of a
// package share an id; a move range's end carries its start's id; a
// tracked insertion inside a link stays in the link.
TEST(DocxMarkup, RevisionIdsAreUniqueAcrossParts) {
  // Header, footnotes and document are separate XML documents, so the root of each has to declare
  // the prefixes it uses.
  const std::string W = " xmlns:w=\"" + docxtest::kW + "\" xmlns:r=\"" + docxtest::kR + "\"";
  const std::string by = " w:author=\"Ann\" w:date=\"2020-01-02T03:04:00Z\"";
  // The ids of the input clash on purpose of the test: 1 is used in the header, the note and the
  // body, and again for the move and the format change. Kept as read they would fail the check
  // below, so the writer has to number the marks afresh.
  auto ins = [&](int id, const std::string& text) {
    return "<w:ins w:id=\"" + std::to_string(id) + "\"" + by + ">" + R(text) + "</w:ins>";
  };
  docxtest::TPackage pkg;
  // The name "main" is what {L:main} in the body refers to; Build puts the relationship's id
  // there, as it does for the header with {H1}.
  pkg.Links = {{"main", "https://example.org/"}};
  pkg.Headers[1] = "<w:hdr" + W + ">" + P(ins(1, "in header")) + "</w:hdr>";
  pkg.Parts["word/footnotes.xml"] = {
      "footnotes", "<w:footnotes" + W + "><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" + ins(1, " in note") +
                       "</w:p></w:footnote></w:footnotes>"};
  pkg.Document = docxtest::Document(
      P(ins(1, "body") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" +
        "<w:hyperlink r:id=\"{L:main}\">" + ins(2, "new link") + "</w:hyperlink>") +
      P("<w:moveFromRangeStart w:id=\"1\"" + by + " w:name=\"m\"/><w:moveFrom w:id=\"1\"" + by +
        "><w:r><w:t>moved</w:t></w:r></w:moveFrom><w:moveFromRangeEnd w:id=\"1\"/>" +
        "<w:r><w:rPr><w:b/><w:rPrChange w:id=\"1\"" + by + "><w:rPr/></w:rPrChange></w:rPr><w:t>bold</w:t></w:r>") +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/></w:sectPr>");
  Doc a(docxtest::Build(pkg));
  const std::string dump = docxtest::Dump(a.doc);
  EXPECT_NE(dump.find("\"new link\" link=https://example.org/ rev1\n"), std::string::npos) << dump;
  const std::string saved = a.Save();
  TMemoryStream s(saved);
  TOPC_DOCX opc;
  opc.OpenRead(s);
  std::string all = Part(opc.ReadDocument()) + Part(opc.ReadFootnotes());
  // Headers have no fixed place among the document's relationships, so they are picked by type and
  // read by relationship id. A part left out here would escape the uniqueness check.
  for (int i = 0; i < opc.Document()->Count(); ++i)
    if (opc.Document()->GetItems(i)->FType == OPCRelType(u"header")) all += Part(opc.ReadHeader(opc.Document()->GetItems(i)->GetId()));
  EXPECT_TRUE(std::regex_search(all, std::regex("<w:hyperlink w:history=\"1\" r:id=\"[^\"]+\"><w:ins w:id=\""))) << all;
  // The range ends are left out, since they repeat their start's id and would count as duplicates.
  // The pattern needs w:id as the first attribute, which is how the writer puts it.
  const std::regex mark("<w:(ins|del|moveFrom|moveTo|moveFromRangeStart|moveToRangeStart|rPrChange|pPrChange) w:id=\"(\\d+)\"");
  std::set<std::string> ids;
  int marks = 0;
  // The insertion into the set reports false for an id already there, which names the duplicate.
  // The count guards against a pattern that matches nothing, with which the loop would pass
  // unseen.
  for (auto it = std::sregex_iterator(all.begin(), all.end(), mark); it != std::sregex_iterator(); ++it, ++marks)
    EXPECT_TRUE(ids.insert((*it)[2]).second) << "id " << (*it)[2] << " twice";
  EXPECT_EQ(marks, 7);  // three insertions, the link's, the move range and its run, the format change
  // The matches point into the string all, so it must stay unchanged while they are in use.
  std::smatch start, end;
  ASSERT_TRUE(std::regex_search(all, start, std::regex("<w:moveFromRangeStart w:id=\"(\\d+)\"")));
  ASSERT_TRUE(std::regex_search(all, end, std::regex("<w:moveFromRangeEnd w:id=\"(\\d+)\"")));
  EXPECT_EQ(start[1], end[1]);
  Doc b(saved);
  // The full dump is needed here because changes also lie in the header and the note, which Body
  // leaves out.
  EXPECT_EQ(docxtest::Dump(b.doc), dump);
}
