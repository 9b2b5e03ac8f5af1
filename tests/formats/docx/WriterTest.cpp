// The DOCX writer: load, save, load gives the same model; the parts written
// are well-formed, each header and footer in a part of its own.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "platform/QMVError.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "xml/BndSimpleDOM.h"
#include "package/OPC_DOCX.h"

using namespace qmv;

namespace {

struct Doc {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  void Load(const std::string& bytes) {
    TMemoryStream s(bytes);
    TQMVReadDOCX(&doc).LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream s;
    TQMVWriteDOCX(&doc).SaveToStream(s);
    return s.Bytes();
  }
};

// A written part, without the writer's layout between tags.
std::string Text(std::unique_ptr<TStream> s) {
  if (!s) return "";
  std::string r(static_cast<size_t>(s->Size()), '\0');
  s->Read(r.data(), s->Size());
  return docxtest::Tight(r);
}

const std::string kBody =
    "<w:p><w:pPr><w:jc w:val=\"center\"/><w:spacing w:before=\"240\" w:line=\"360\" w:lineRule=\"exact\"/>"
    "<w:ind w:left=\"720\" w:hanging=\"360\"/><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9000\"/></w:tabs>"
    "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/><w:cols w:num=\"2\" w:space=\"720\"/>"
    "</w:sectPr></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/><w:b/>"
    "<w:i w:val=\"0\"/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:u w:val=\"double\"/>"
    "<w:vertAlign w:val=\"subscript\"/></w:rPr><w:t xml:space=\"preserve\"> lead &amp; &lt;tags&gt;</w:t><w:tab/>"
    "<w:br w:type=\"page\"/><w:t>co</w:t><w:softHyphen/><w:t>op non</w:t><w:noBreakHyphen/><w:t>stop</w:t></w:r>"
    "<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/></w:r><w:ins w:id=\"1\" w:author=\"A\"><w:r><w:t>new</w:t></w:r></w:ins>"
    "<w:del w:id=\"2\" w:author=\"B\"><w:r><w:delText>old</w:delText></w:r></w:del></w:p>"
    "<w:tbl><w:tblPr><w:tblpPr w:leftFromText=\"180\" w:vertAnchor=\"page\" w:horzAnchor=\"margin\" w:tblpXSpec=\"center\" "
    "w:tblpY=\"2000\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:jc w:val=\"center\"/><w:tblCellSpacing w:w=\"30\" w:type=\"dxa\"/>"
    "<w:tblInd w:w=\"144\" w:type=\"dxa\"/>"
    "<w:tblBorders><w:top w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"FF0000\"/><w:insideH w:val=\"dotted\" "
    "w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideV w:val=\"nil\"/></w:tblBorders><w:tblCellMar><w:left w:w=\"108\" "
    "w:type=\"dxa\"/><w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" "
    "w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/><w:tblCaption w:val=\"Figures\"/></w:tblPr>"
    "<w:tr><w:tblPrEx><w:tblBorders><w:bottom w:val=\"double\" w:sz=\"12\" w:space=\"0\" w:color=\"00FF00\"/></w:tblBorders>"
    "</w:tblPrEx><w:trPr><w:cnfStyle w:val=\"100000000000\"/>"
    "<w:trHeight w:val=\"400\"/></w:trPr><w:tc><w:tcPr><w:cnfStyle w:val=\"001000000000\"/><w:tcW w:w=\"2500\" w:type=\"pct\"/><w:vMerge w:val=\"restart\"/>"
    "<w:tcBorders><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"0000FF\"/><w:tl2br w:val=\"single\" w:sz=\"4\" "
    "w:space=\"0\" w:color=\"auto\"/></w:tcBorders><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9D9D9\"/><w:tcMar>"
    "<w:top w:w=\"57\" w:type=\"dxa\"/></w:tcMar><w:vAlign w:val=\"center\"/></w:tcPr><w:tbl><w:tr><w:tc>"
    "<w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/>"
    "</w:tcPr><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>"
    "<w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>"
    "<w:tbl><w:tblPr><w:tblLook w:firstRow=\"0\" w:noHBand=\"1\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"720\"/>"
    "<w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:trPr><w:gridBefore w:val=\"1\"/><w:wBefore w:w=\"720\" "
    "w:type=\"dxa\"/><w:cantSplit/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p>"
    "<w:r><w:t>shifted</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/><w:headerReference w:type=\"first\" r:id=\"{H2}\"/>"
    "<w:footerReference w:type=\"default\" r:id=\"{F1}\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
    "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" w:footer=\"720\" "
    "w:gutter=\"0\"/><w:pgNumType w:start=\"3\"/><w:titlePg/></w:sectPr>";

std::string Fixture() {
  docxtest::TPackage p;
  const std::string w = " xmlns:w=\"" + docxtest::kW + "\"";
  p.Headers[1] = "<w:hdr" + w + "><w:p><w:r><w:t>head</w:t></w:r></w:p></w:hdr>";
  p.Headers[2] = "<w:hdr" + w + "><w:p><w:r><w:t>first</w:t></w:r></w:p></w:hdr>";
  p.Footers[1] = "<w:ftr" + w + "><w:p><w:r><w:t>foot</w:t></w:r></w:p></w:ftr>";
  p.Document = docxtest::Document(kBody);
  return docxtest::Build(p);
}

}  // namespace

TEST(DocxWriter, LoadSaveLoadKeepsTheModel) {
  Doc a;
  a.Load(Fixture());
  const std::string once = docxtest::Dump(a.doc);
  // The fixture's paragraph and table formatting is read, so the dumps compare it.
  for (const char* read : {" jc=1 ind=7.2 ml=5.4 mr=0 bt=2/1/FF0000/0 bh=5/0.5/", " bv=0 caption=\"Figures\"",
                           " float=2,2,0,3,0,2000", "row h=20 bb=4/1.5/00FF00/0", " bl=2/0.5/0000FF/0",
                           " tl2br=2/0.5/", " fill=D9D9D9 mt=2.85 va=1", " look=1184 spacing=1.5",
                           " look=512\n", "row h=0 cantsplit before=1/36", " titlepg start 3",
                           "co\u00ADop non\u2011stop", "\uF0E0"})
    EXPECT_NE(once.find(read), std::string::npos) << read << "\n" << once;
  Doc b;
  b.Load(a.Save());
  EXPECT_EQ(docxtest::Dump(b.doc), once);
  Doc c;
  c.Load(b.Save());
  EXPECT_EQ(docxtest::Dump(c.doc), once);
}

TEST(DocxWriter, PartsAreWellFormedAndRelatedFromTheirOwnParts) {
  Doc a;
  a.Load(Fixture());
  TMemoryStream s(a.Save());
  TOPC_DOCX opc;
  opc.OpenRead(s);
  const std::string doc = Text(opc.ReadDocument());
  std::vector<std::string> parts = {doc, Text(opc.ReadStyles()), Text(opc.ReadSettings()), Text(opc.ReadDocPropsCore())};
  int headers = 0;
  for (int i = 0; i < opc.Document()->Count(); ++i) {
    TOPCItem* item = opc.Document()->GetItems(i);
    const std::string id = ToUtf8(item->GetId());
    if (item->FType == OPCRelType(u"header") || item->FType == OPCRelType(u"footer")) {
      ++headers;
      EXPECT_NE(doc.find("r:id=\"" + id + "\""), std::string::npos) << id;
      parts.push_back(Text(item->FType == OPCRelType(u"header") ? opc.ReadHeader(item->GetId())
                                                               : opc.ReadFooter(item->GetId())));
    }
  }
  // Three of the file, and the empty first-page footer of its title page (w:titlePg without one).
  EXPECT_EQ(headers, 4);
  // Both sections name the document's headers and footers: a section without
  // references would show none in other programs.
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = doc.find(what); at != std::string::npos; at = doc.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<w:sectPr>"), 2);
  EXPECT_EQ(count("<w:headerReference"), 4);
  EXPECT_EQ(count("<w:footerReference"), 4);
  for (const std::string& p : parts) {
    ASSERT_FALSE(p.empty());
    TBndSimpleDOM dom;
    TMemoryStream ps(p);
    EXPECT_NO_THROW(dom.LoadFromStream(ps)) << p.substr(0, 200);
  }
  // Every table has its grid; a cell ending in a table ends with a paragraph.
  EXPECT_NE(doc.find("<w:tblGrid><w:gridCol"), std::string::npos);
  EXPECT_NE(doc.find("</w:tbl><w:p>"), std::string::npos);
  // Conditional formats of the table style a row and a cell take.
  EXPECT_NE(doc.find("<w:trPr><w:cnfStyle w:val=\"100000000000\"/><w:trHeight w:val=\"400\"/></w:trPr>"), std::string::npos);
  EXPECT_NE(doc.find("<w:tcPr><w:cnfStyle w:val=\"001000000000\"/><w:tcW"), std::string::npos);
  EXPECT_NE(doc.find("<w:t xml:space=\"preserve\"> lead &amp; &lt;tags&gt;</w:t>"), std::string::npos);
  EXPECT_NE(doc.find("<w:del w:id="), std::string::npos);
  // What the model holds as characters goes back as the elements they were
  // read from; a table's look and spacing, a row's free columns and its
  // keeping together, a section's first page number.
  for (const char* written :
       {"<w:t>co</w:t><w:softHyphen/><w:t>op non</w:t><w:noBreakHyphen/><w:t>stop</w:t>",
        "<w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/>", "<w:tblCellSpacing w:w=\"30\" w:type=\"dxa\"/>",
        "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" "
        "w:noHBand=\"0\" w:noVBand=\"1\"/>",
        "<w:tblLook w:val=\"0200\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" "
        "w:noHBand=\"1\" w:noVBand=\"0\"/>",
        "<w:tblGrid><w:gridCol w:w=\"720\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>",
        "<w:trPr><w:gridBefore w:val=\"1\"/><w:wBefore w:w=\"720\" w:type=\"dxa\"/><w:cantSplit/></w:trPr>",
        "<w:pgNumType w:start=\"3\"/>"})
    EXPECT_NE(doc.find(written), std::string::npos) << written << "\n" << doc;
}

// With the document's _FixNumbering switch, numbered paragraphs are written
// without their list reference while the list itself is still written.
TEST(DocxWriter, FixNumberingDropsTheParagraphsListReference) {
  docxtest::TPackage p;
  p.Parts["word/numbering.xml"].first = "numbering";
  p.Parts["word/numbering.xml"].second = "<w:numbering xmlns:w=\"" + docxtest::kW +
                "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  p.Document = docxtest::Document(
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>");
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    Doc a;
    a.Load(docxtest::Build(p));
    ASSERT_TRUE(a.doc.Paras().GetParas(0)->PAPX() && a.doc.Paras().GetParas(0)->PAPX()->GetNumbering());
    a.doc.Set_FixNumbering(fix);
    TMemoryStream s(a.Save());
    TOPC_DOCX opc;
    opc.OpenRead(s);
    EXPECT_EQ(Text(opc.ReadDocument()).find("<w:numPr>") != std::string::npos, !fix);
    EXPECT_NE(Text(opc.ReadNumbering()).find("w:abstractNum "), std::string::npos);
  }
}

// The document's language comes from the style sheet's default run
// properties and goes back there; a language identifier (four hex digits)
// or an East Asian language alone names no document language.
TEST(DocxWriter, DocumentLanguageRoundTrips) {
  struct Case {
    const char* Lang;  // the w:lang element in rPrDefault, "" for none
    const char16_t* Read;
    const char* Written;  // expected in the saved style sheet, "" for no w:lang
  };
  const Case cases[] = {
      {"<w:lang w:val=\"de-DE\"/>", u"de-DE", "<w:lang w:val=\"de-DE\"/>"},
      {"<w:lang w:val=\"en-US\" w:eastAsia=\"ja-JP\" w:bidi=\"ar-SA\"/>", u"en-US", "<w:lang w:val=\"en-US\"/>"},
      {"<w:lang w:val=\"0407\"/>", u"", ""},
      {"<w:lang w:eastAsia=\"zh-CN\"/>", u"", ""},
      {"", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lang);
    docxtest::TPackage p;
    p.Document = docxtest::Document("<w:p><w:r><w:t>Text</w:t></w:r></w:p>");
    p.Parts["word/styles.xml"] = {"styles", "<w:styles xmlns:w=\"" + docxtest::kW +
                                                "\"><w:docDefaults><w:rPrDefault><w:rPr>" + c.Lang +
                                                "</w:rPr></w:rPrDefault></w:docDefaults></w:styles>"};
    Doc a;
    a.Load(docxtest::Build(p));
    EXPECT_EQ(a.doc.DOP()->GetLanguage(), UString(c.Read));
    const std::string saved = a.Save();
    TMemoryStream s(saved);
    TOPC_DOCX opc;
    opc.OpenRead(s);
    const std::string styles = Text(opc.ReadStyles());
    const size_t defaults = styles.find("<w:rPrDefault>"), end = styles.find("</w:rPrDefault>");
    ASSERT_NE(defaults, std::string::npos) << styles;
    const std::string rPr = styles.substr(defaults, end - defaults);
    if (*c.Written) {
      EXPECT_NE(rPr.find(c.Written), std::string::npos) << rPr;
    } else {
      EXPECT_EQ(rPr.find("<w:lang"), std::string::npos) << rPr;
    }
    Doc b;
    b.Load(saved);
    EXPECT_EQ(b.doc.DOP()->GetLanguage(), UString(c.Read));
  }
}

// A run's languages (Latin, East Asian, complex script) are read as the file
// writes them and go back the same: tags, a tag of hex letters, a language
// identifier, one attribute alone.
TEST(DocxWriter, RunLanguagesRoundTrip) {
  struct Case {
    const char* Lang;  // the run's w:lang, "" for none; written back as it is
    const char16_t *Val, *EastAsia, *Bidi;
  };
  const Case cases[] = {
      {"<w:lang w:val=\"fr-FR\"/>", u"fr-FR", u"", u""},
      {"<w:lang w:val=\"en-US\" w:eastAsia=\"ja-JP\" w:bidi=\"ar-SA\"/>", u"en-US", u"ja-JP", u"ar-SA"},
      {"<w:lang w:val=\"de\"/>", u"de", u"", u""},
      {"<w:lang w:val=\"0407\"/>", u"0407", u"", u""},
      {"<w:lang w:eastAsia=\"zh-CN\"/>", u"", u"zh-CN", u""},
      {"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lang);
    docxtest::TPackage p;
    p.Document = docxtest::Document(std::string("<w:p><w:r><w:rPr>") + c.Lang +
                                    "</w:rPr><w:t>Texte</w:t></w:r><w:r><w:t> plain</w:t></w:r></w:p>");
    Doc a;
    a.Load(docxtest::Build(p));
    std::string saved = a.Save();
    for (int round = 0; round < 2; ++round) {
      Doc b;
      b.Load(saved);
      const TQMVLogPara* para = b.doc.Paras().GetParas(0);
      // (Without a language the two runs are one.)
      ASSERT_GE(para->Count(), *c.Lang ? 2 : 1);
      const TQMVCHPX* x = para->GetItems(0)->CHPX();
      EXPECT_EQ(x ? x->GetLang() : UString(), UString(c.Val));
      EXPECT_EQ(x ? x->GetLangEastAsia() : UString(), UString(c.EastAsia));
      EXPECT_EQ(x ? x->GetLangBidi() : UString(), UString(c.Bidi));
      // The run without a language stays apart, naming none.
      const TQMVCHPX* plain = para->GetItems(para->Count() - 1)->CHPX();
      EXPECT_FALSE(plain && plain->Assigned(qmciLang));
      TMemoryStream s(saved);
      TOPC_DOCX opc;
      opc.OpenRead(s);
      const std::string document = Text(opc.ReadDocument());
      if (*c.Lang) {
        EXPECT_NE(document.find(c.Lang), std::string::npos) << document;
      }
      // One w:lang, the first run's: the plain run names none.
      const size_t first = document.find("<w:lang");
      EXPECT_EQ(first == std::string::npos ? first : document.find("<w:lang", first + 1), std::string::npos)
          << document;
      if (!*c.Lang) {
        EXPECT_EQ(first, std::string::npos) << document;
      }
      saved = b.Save();
    }
  }
}

namespace {

// A body of many blocks (paragraphs with their own run formatting, a table
// between), so that the main part goes out in several pieces.
std::string LongBody(int AParas) {
  std::string body;
  for (int i = 0; i < AParas; ++i) {
    body += "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\"/>" +
            std::string(i % 2 ? "<w:b/>" : "<w:i/>") + "<w:sz w:val=\"" + std::to_string(20 + i % 7) +
            "\"/></w:rPr><w:t>para " + std::to_string(i) + "</w:t></w:r></w:p>";
    if (i == AParas / 2) body += "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  }
  return body;
}

// Takes ALimit bytes, then fails every write.
class TFailingStream : public TMemoryStream {
 public:
  explicit TFailingStream(size_t ALimit) : FLimit(ALimit) {}
  int64_t Write(const void* buffer, int64_t count) override {
    if (Bytes().size() + static_cast<size_t>(count) > FLimit) throw EQMVError("Stream write error");
    return TMemoryStream::Write(buffer, count);
  }

 private:
  size_t FLimit;
};

}  // namespace

TEST(DocxWriter, LongBodyKeepsItsBlocksInOrderAndAFailedWriteFailsTheSave) {
  Doc a;
  a.Load(docxtest::BuildBody(LongBody(300)));
  const std::string once = docxtest::Dump(a.doc);
  ASSERT_NE(once.find("para 299"), std::string::npos);
  const std::string saved = a.Save();
  Doc b;
  b.Load(saved);
  EXPECT_EQ(docxtest::Dump(b.doc), once);
  // Cut at any place of the package: the save raises, with no thread left
  // behind or waiting.
  for (size_t limit : {size_t(100), saved.size() / 4, saved.size() / 2, saved.size() - 10}) {
    TFailingStream s(limit);
    EXPECT_ANY_THROW(TQMVWriteDOCX(&a.doc).SaveToStream(s)) << limit;
  }
}
