// DrawingML text bodies: body properties with autofit, list styles,
// paragraph and character properties, runs, breaks and fields in document
// order; defaults that are not written; autofit and bullet choices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/drawingml/DmlText.h"
#include "tests/bindings/drawingml/DmlTestSupport.h"
#include "tests/bindings/wordml/WmlTestSupport.h"

using namespace qmv;
using namespace qmv::dml;

namespace {

using dmltest::Tight;

// Passes DrawingML text bodies through the binding and compares the result as plain text. TxBody
// wraps a fragment in a root that declares the a: and r: prefixes, has the snippet document read
// and write it with txBody bound to TCT_TextBody, hands the reader's messages back through
// aReports and returns the text tightened. The table test feeds it input and expected output. The
// other test builds a body in code and writes it straight through TBndWriteXML, so no reader takes
// part there.
std::string TxBody(const std::string& aBody, std::vector<std::string>& aReports) {
  wmltest::TSnippetDoc doc;
  doc.FPrefix = "a:";
  doc.Bind<TCT_TextBody>("txBody");
  const std::string out = doc.RoundTrip(
      "<x:root xmlns:x=\"urn:test\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
      aBody + "</x:root>");
  aReports = wmltest::Messages(doc.Errors());
  return Tight(out);
}

// Compares text, not canonical forms, so the order of attributes and of child elements counts as
// well as their values. An expected text must already be in tight form, because Tight runs on the
// output alone.
TEST(DmlText, BodiesRoundTrip) {
  struct TCase {
    std::string in, out;  // out empty: as read
  };
  // Where the two texts of a row differ, the difference is the point. In the first row the
  // reference &#8226; comes back as the character itself, and in the second an empty a:t comes
  // back as a self-closed tag. In the third, dirty="1" and err="0" vanish as defaults while the
  // emptied a:rPr stays; the first row shows the opposite values, dirty="0" and err="1", being
  // kept.
  const TCase cases[] = {
      {R"(<a:txBody><a:bodyPr rot="0" vert="horz" wrap="square" lIns="91440" tIns="45720" rIns="91440" bIns="45720" numCol="1" anchor="ctr" anchorCtr="0" upright="1"><a:normAutofit fontScale="92500" lnSpcReduction="10000"/></a:bodyPr><a:lstStyle/><a:p><a:pPr marL="342900" indent="-342900" algn="just"><a:lnSpc><a:spcPct val="90000"/></a:lnSpc><a:spcBef><a:spcPts val="600"/></a:spcBef><a:buClr><a:schemeClr val="accent1"/></a:buClr><a:buSzPct val="100000"/><a:buFont typeface="Arial" panose="020b0604020202020204" pitchFamily="34" charset="0"/><a:buChar char="&#8226;"/><a:tabLst><a:tab pos="914400" algn="dec"/></a:tabLst><a:defRPr sz="1800"/></a:pPr><a:r><a:rPr lang="en-US" sz="1400" b="1" i="0" u="sng" strike="noStrike" kern="1200" cap="small" spc="-10" baseline="30000" dirty="0" err="1"><a:ln w="3175"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:ln><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:effectLst><a:outerShdw blurRad="38100" dist="38100" dir="2700000" algn="tl"><a:srgbClr val="000000"><a:alpha val="43137"/></a:srgbClr></a:outerShdw></a:effectLst><a:highlight><a:srgbClr val="FFFF00"/></a:highlight><a:uLnTx/><a:uFill><a:solidFill><a:srgbClr val="00FF00"/></a:solidFill></a:uFill><a:latin typeface="+mn-lt"/><a:ea typeface="+mn-ea"/><a:cs typeface="+mn-cs"/><a:sym typeface="Symbol"/><a:hlinkClick r:id="rId2" tooltip="t"/></a:rPr><a:t>Hello </a:t></a:r><a:br><a:rPr lang="en-US"/></a:br><a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum"><a:rPr lang="en-US"/><a:t>1</a:t></a:fld><a:r><a:t>world</a:t></a:r><a:endParaRPr lang="en-US" sz="1400"/></a:p></a:txBody>)",
       R"(<a:txBody><a:bodyPr rot="0" vert="horz" wrap="square" lIns="91440" tIns="45720" rIns="91440" bIns="45720" numCol="1" anchor="ctr" anchorCtr="0" upright="1"><a:normAutofit fontScale="92500" lnSpcReduction="10000"/></a:bodyPr><a:lstStyle/><a:p><a:pPr marL="342900" indent="-342900" algn="just"><a:lnSpc><a:spcPct val="90000"/></a:lnSpc><a:spcBef><a:spcPts val="600"/></a:spcBef><a:buClr><a:schemeClr val="accent1"/></a:buClr><a:buSzPct val="100000"/><a:buFont typeface="Arial" panose="020b0604020202020204" pitchFamily="34" charset="0"/><a:buChar char="•"/><a:tabLst><a:tab pos="914400" algn="dec"/></a:tabLst><a:defRPr sz="1800"/></a:pPr><a:r><a:rPr lang="en-US" sz="1400" b="1" i="0" u="sng" strike="noStrike" kern="1200" cap="small" spc="-10" baseline="30000" dirty="0" err="1"><a:ln w="3175"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:ln><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:effectLst><a:outerShdw blurRad="38100" dist="38100" dir="2700000" algn="tl"><a:srgbClr val="000000"><a:alpha val="43137"/></a:srgbClr></a:outerShdw></a:effectLst><a:highlight><a:srgbClr val="FFFF00"/></a:highlight><a:uLnTx/><a:uFill><a:solidFill><a:srgbClr val="00FF00"/></a:solidFill></a:uFill><a:latin typeface="+mn-lt"/><a:ea typeface="+mn-ea"/><a:cs typeface="+mn-cs"/><a:sym typeface="Symbol"/><a:hlinkClick r:id="rId2" tooltip="t"/></a:rPr><a:t>Hello </a:t></a:r><a:br><a:rPr lang="en-US"/></a:br><a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum"><a:rPr lang="en-US"/><a:t>1</a:t></a:fld><a:r><a:t>world</a:t></a:r><a:endParaRPr lang="en-US" sz="1400"/></a:p></a:txBody>)"},
      // a break without properties, a bare paragraph, an empty run text
      {R"(<a:txBody><a:bodyPr/><a:p><a:r><a:t>a</a:t></a:r><a:br/><a:r><a:t>b</a:t></a:r></a:p><a:p/><a:p><a:r><a:rPr lang="de-DE"/><a:t></a:t></a:r></a:p></a:txBody>)",
       R"(<a:txBody><a:bodyPr/><a:p><a:r><a:t>a</a:t></a:r><a:br/><a:r><a:t>b</a:t></a:r></a:p><a:p/><a:p><a:r><a:rPr lang="de-DE"/><a:t/></a:r></a:p></a:txBody>)"},
      // autofit choices at their defaults stay; defaults of run properties are not written
      {R"(<a:txBody><a:bodyPr><a:normAutofit/></a:bodyPr><a:p><a:r><a:rPr dirty="1" smtClean="1" err="0" smtId="0"/><a:t>x</a:t></a:r></a:p></a:txBody>)",
       R"(<a:txBody><a:bodyPr><a:normAutofit/></a:bodyPr><a:p><a:r><a:rPr/><a:t>x</a:t></a:r></a:p></a:txBody>)"},
      {R"(<a:txBody><a:bodyPr wrap="none" fromWordArt="1"><a:prstTxWarp prst="textArchUp"><a:avLst><a:gd name="adj" fmla="val 10800000"/></a:avLst></a:prstTxWarp><a:spAutoFit/><a:scene3d><a:camera prst="orthographicFront"/><a:lightRig rig="threePt" dir="t"/></a:scene3d><a:flatTx z="10"/></a:bodyPr><a:lstStyle><a:defPPr><a:defRPr lang="en-US"/></a:defPPr><a:lvl1pPr marL="0" algn="l" defTabSz="914400" rtl="0" eaLnBrk="1" latinLnBrk="0" hangingPunct="1"><a:buNone/><a:defRPr sz="1800" kern="1200"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr><a:lvl9pPr><a:buAutoNum type="arabicPeriod" startAt="3"/></a:lvl9pPr></a:lstStyle><a:p><a:pPr lvl="1"><a:buClrTx/><a:buSzTx/><a:buFontTx/><a:buBlip><a:blip r:embed="rId5"/></a:buBlip></a:pPr></a:p></a:txBody>)",
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<std::string> reports;
    EXPECT_EQ(TxBody(c.in, reports), c.out.empty() ? c.in : c.out);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
  }
}

// Covers what reading alone does not show: picking another alternative of a choice group drops the
// earlier one, and an alternative with no attribute set is still written.
TEST(DmlText, ChoicesMadeByAProgramAreWritten) {
  TBNDDocBase doc;
  TCT_TextBody body(&doc);
  // Works whether or not the constructor already made the body properties; GetOrCreate is called
  // just when the pointer is null.
  TCT_TextBodyProperties* bp = body.FA_BodyPr.get() ? body.FA_BodyPr.get() : body.GetOrCreate_A_BodyPr();
  // An autofit at its defaults is still the chosen behaviour.
  bp->FA_EG_TextAutofit->Create_A_SpAutoFit();
  // The second Create has to clear the first alternative, otherwise two autofit elements would
  // stand in one a:bodyPr. The null check below and the expected text both depend on it.
  bp->FA_EG_TextAutofit->Create_A_NormAutofit();
  EXPECT_EQ(bp->FA_EG_TextAutofit->FA_SpAutoFit, nullptr);
  TCT_TextParagraph* p = body.Create_A_PBndList()->Add();
  // The break is added ahead of the run and must be written ahead of it: the paragraph keeps its
  // content in the order of the Add calls.
  p->Add_a_br();
  p->Add_a_r()->GetOrCreate_T()->FText = u"x";
  // Created after the break and the run, yet expected in front of them: the place of a:pPr is set
  // by the writer and not by the order of the calls.
  TCT_TextParagraphProperties* ppr = p->GetOrCreate_A_PPr();
  ppr->FA_EG_TextBullet->Create_A_BuChar()->FChar = u"-";
  // The same replacement as with the autofit: a:buNone takes the place of the "-" bullet, and
  // FA_BuChar becomes null.
  ppr->FA_EG_TextBullet->Create_A_BuNone();
  EXPECT_EQ(ppr->FA_EG_TextBullet->FA_BuChar, nullptr);
  body.CheckAssigned();
  TMemoryStream out;
  TBndWriteXML w;
  // This puts the XML declaration into the stream, so the body follows it. That is why the check
  // below searches for the body instead of comparing the whole text.
  w.SaveToStream(out);
  body.WriteElement(w, u"a:txBody");
  const std::string s = Tight(out.Bytes());
  EXPECT_NE(s.find("<a:txBody><a:bodyPr><a:normAutofit/></a:bodyPr><a:p><a:pPr><a:buNone/></a:pPr><a:br/><a:r><a:t>x</a:t></a:r></a:p></a:txBody>"),
            std::string::npos)
      << s;
}

}  // namespace
