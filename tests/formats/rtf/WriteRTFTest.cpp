// The RTF writer: escaping, fields that document text cannot break out of,
// and round trips of hand-written documents through our own RTF.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "document/editor/QMVFormatStubs.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/images/QMVImageCodecs.h"
#include "tests/formats/rtf/RtfDump.h"

namespace {

using namespace qmv;

TEST(WriteRTF, EscapesText) {
  const std::pair<UString, std::string> kCases[] = {
      {u"a{b}\\c", "a\\{b\\}\\\\c"},
      {u"caf\u00e9", "caf\\u233\\'e9"},                  // fallback byte in Windows-1252
      {u"\u20ac", "\\u8364\\'80"},
      {u"\u0416", "\\u1046?"},                            // no Windows-1252 byte: "?"
      {u"\U0001F600", "\\u-10179?\\u-8704?"},             // a surrogate pair, signed 16-bit halves
      {u"\uffff", "\\u-1?"},
      {u"x\x01y\ty", "xy\\tab y"},                        // control characters are no text
  };
  for (const auto& [Text, Rtf] : kCases) EXPECT_EQ(TQMVWriteRTF::EscapeText(Text), Rtf) << ToUtf8(Text);
}

struct Doc {
  TQMVErrorManager E;
  TQMVLogDocEditor D{aldtMain, &E, nullptr};
};

std::string Write(TQMVLogDocEditor& D) {
  TMemoryStream S;
  QMVWriteRtfStream(D, S, nullptr);
  return S.Bytes();
}

void Read(TQMVLogDocEditor& D, const std::string& ARtf) {
  TMemoryStream S(ARtf);
  TQMVReadRTF R(&D);
  R.LoadFromStream(S, nullptr);
}

TEST(WriteRTF, HyperlinkAddressCannotBreakOut) {
  Doc A;
  TQMVLogPara* P = A.D.Paras().AppendPara();
  // An address that would close the field and start one of its own if it
  // were written as it stands.
  const UString Evil = u"http://x/\"}}{\\field{\\*\\fldinst INCLUDETEXT \"/etc/passwd\"}{\\fldrslt x}}";
  P->AppendHyperlink(Evil, u"one");
  P->AppendHyperlink(u"http://second.example/", u"two");
  const std::string Rtf = Write(A.D);
  Doc B;
  Read(B.D, Rtf);
  const TQMVLogPara* Q = B.D.Paras().GetParas(0);
  ASSERT_EQ(Q->Count(), 2) << Rtf;
  // Adjacent links keep their own addresses.
  for (int I = 0; I < 2; ++I) ASSERT_EQ(Q->GetItems(I)->Type_(), acrtHyperlink) << Rtf;
  EXPECT_EQ(static_cast<const TQMVCharRunHyperlink*>(Q->GetItems(0))->Hyperlink()->Address(), Evil);
  EXPECT_EQ(static_cast<const TQMVCharRunHyperlink*>(Q->GetItems(1))->Hyperlink()->Address(),
            u"http://second.example/");
  EXPECT_EQ(Q->GetText(), u"onetwo");
}

// Hand-written documents of every group of control words survive our RTF.
class WriteRTFRoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

TEST_P(WriteRTFRoundTrip, SameDump) {
  Doc A, B;
  Read(A.D, GetParam());
  const std::string Rtf = Write(A.D);
  Read(B.D, Rtf);
  EXPECT_EQ(wltest::DumpDoc(B.D), wltest::DumpDoc(A.D)) << Rtf;
}

const char* const kRoundTrips[] = {
    R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;}\pard\qc\li720\fi-360\sb120\sa240 \b bold\b0 \i it\i0 \ul ul\ulnone \uldb dbl\ulnone \strike s\strike0 \cf1 red\cf0 \f1\fs28 big\f0\fs20 x\super 2\nosupersub\par})",
    R"({\rtf1\pard\sl-480 exact\par\pard\sl360\slmult1 multiple\par\pard\tx720\tqr\tldot\tx5760 a\tab b\par})",
    R"({\rtf1{\colortbl;\red0\green0\blue255;}\pard\brdrt\brdrdb\brdrw30\brdrcf1\brsp40 box\par\pard\cbpat1 shaded\par})",
    R"({\rtf1\trowd\trrh400\cellx1440\cellx4320\pard\intbl A\cell B\cell\row\trowd\cellx1440\cellx4320\pard\intbl C\cell D\cell\row\pard after\par})",
    R"({\rtf1\trowd\cellx5000\pard\intbl outer\par\pard\intbl\itap2 inner1\nestcell inner2\nestcell{\*\nesttableprops\trowd\cellx2000\cellx4000\nestrow}\pard\intbl\itap1 back\cell\row\pard after\par})",
    R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://example.com/?a=1&b=2"}{\fldrslt {\b the} site}} and {\field{\*\fldinst HYPERLINK \\l "mark"}{\fldrslt here}})"
    R"( {\field{\*\fldinst HYPERLINK "http://tip.example/" \\o "Say \\"hi\\" \{now\}"}{\fldrslt tipped}}\par})",
    R"({\rtf1 page {\field{\*\fldinst PAGE \\* MERGEFORMAT}{\fldrslt 3}} of {\field{\*\fldinst NUMPAGES}{\fldrslt 9}}\par})",
    R"({\rtf1 a{\*\bkmkstart one}in{\*\bkmkend one}b{\*\bkmkstart two}{\*\bkmkend two}c\par})",
    R"({\rtf1{\header\pard head\par}{\footer\pard foot\par}{\headerf\pard first\par}\pard body{\footnote\pard\plain note text}more\par})",
    R"({\rtf1 a{\*\atrfstart 1}b{\*\atrfend 1}{\*\atnid JD}{\*\atnauthor Jane}{\*\annotation{\*\atnref 1}said so}c\par})",
    R"({\rtf1 line\line break\page page\tab tab \{braces\} back\\slash caf\u233 ? \u8364\'80\par last})",
    R"({\rtf1{\pict\pngblip\picw1\pich1\picwgoal1440\pichgoal720 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082}\par})",
    R"({\rtf1\pard\phmrg\posx100\pvpg\posy200\absw3000 framed\par})",
    // A drop cap: its letter's frame, lines and place (in the text, in the margin).
    R"({\rtf1\pard\dropcapli3\dropcapt1\pvpara\phcol D\par\pard rop\par\pard\dropcapt2\dropcapli2 M\par\pard argin\par})",
    // Lists of the list table: number formats, level texts, starts, bullets.
    R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Symbol;}}{\*\listtable{\list{\listlevel\levelnfc0\levelstartat3{\leveltext\'02\'00.;}{\levelnumbers\'01;}\li720\fi-360})"
    R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'05(\'00.\'01);}{\levelnumbers\'02\'04;}\li1440\fi-360}\listid5})"
    R"({\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}\f1}\listid6}})"
    R"({\*\listoverridetable{\listoverride\listid5\listoverridecount0\ls1}{\listoverride\listid6\ls2}})"
    R"(\pard\ls1 one\par\pard\ls1\ilvl1 sub\par\pard\ls1 two\par\pard\ls2 dot\par\pard end\par})",
    // A restarting override is a list of its own: it stays one.
    R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc0\levelstartat3{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid5}})"
    R"({\*\listoverridetable{\listoverride\listid5\ls1}{\listoverride\listid5\listoverridecount1{\lfolevel\listoverridestartat\levelstartat1}\ls2}})"
    R"(\pard\ls1 three\par\pard\ls2 one\par\pard\ls1 four\par})",
    // Cell and table widths as a share of the table.
    R"({\rtf1\trowd\trftsWidth2\trwWidth5000\clftsWidth2\clwWidth1500\cellx2700\clftsWidth2\clwWidth3500\cellx9000\pard\intbl A\cell B\cell\row\pard after\par})",
    // A floating text box, an inline one, and a floating picture.
    R"({\rtf1\pard anchor{\shp{\*\shpinst\shpleft100\shptop200\shpright3100\shpbottom1200\shpbxpage\shpbypara\shpwr3\shpfblwtxt0{\sp{\sn shapeType}{\sv 202}})"
    R"({\sp{\sn fillColor}{\sv 255}}{\shptxt\pard\qc {\b boxed} text\par\pard second}}{\shprslt fallback}} after\par)"
    R"(\pard in{\shp{\*\shpinst\shpright1440\shpbottom720{\sp{\sn fPseudoInline}{\sv 1}}{\shptxt inline box}}} line\par)"
    R"(\pard pic{\shp{\*\shpinst\shpleft0\shptop0\shpright1440\shpbottom720\shpwr2\shpwrk1{\sp{\sn pib}{\sv {\pict\pngblip\picw1\pich1\picwgoal1440\pichgoal720 )" "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082" R"(}}}}{\shprslt{\pict\pngblip\picwgoal1440\pichgoal720 )" "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082" R"(}}}\par})",
    // A cropped picture keeps its crops and its shown size.
    "{\\rtf1{\\pict\\pngblip\\picw1\\pich1\\picwgoal1440\\pichgoal720\\piccropl144\\piccropr288\\piccropb72 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082}\\par}",
};
INSTANTIATE_TEST_SUITE_P(Cases, WriteRTFRoundTrip, ::testing::ValuesIn(kRoundTrips));

TEST(WriteRTF, NestedTablesKeepTheirNesting) {
  Doc A;
  Read(A.D, R"({\rtf1\trowd\cellx5000\pard\intbl\itap2 in\nestcell{\*\nesttableprops\trowd\cellx720\nestrow}\pard\intbl\itap1 out\cell\row})");
  const std::string Rtf = Write(A.D);
  EXPECT_NE(Rtf.find("\\itap2"), std::string::npos);
  EXPECT_NE(Rtf.find("\\nestcell"), std::string::npos);
  EXPECT_NE(Rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos);
  EXPECT_NE(Rtf.find("\\nestrow}"), std::string::npos);
}

// A cell paragraph resets its character formatting before "\intbl", never
// after it: pandoc takes a "\plain" after "\intbl" for the end of the table,
// and on a few rows of such cells it never finishes.
TEST(WriteRTF, CellsResetFormattingBeforeTheTableKeywords) {
  Doc A;
  std::string Src = R"({\rtf1)";
  for (int R = 0; R < 6; ++R) {
    Src += R"(\trowd\cellx1000\cellx2000\cellx3000)";
    for (int C = 0; C < 3; ++C) Src += R"(\pard\intbl {\b bold} plain\cell)";
    Src += R"(\row)";
  }
  Read(A.D, Src + "}");
  const std::string Rtf = Write(A.D);
  size_t Cells = 0;
  for (size_t P = Rtf.find("\\intbl"); P != std::string::npos; P = Rtf.find("\\intbl", P + 1), ++Cells) {
    const size_t End = std::min(Rtf.find("\\cell", P), Rtf.find("\\pard", P));
    EXPECT_EQ(Rtf.substr(P, End - P).find("\\plain"), std::string::npos) << Rtf.substr(P, End - P);
  }
  EXPECT_EQ(Cells, 18u);
  EXPECT_NE(Rtf.find("\\pard\\plain\\intbl"), std::string::npos);
  Doc B;
  Read(B.D, Rtf);
  EXPECT_EQ(wltest::DumpDoc(B.D), wltest::DumpDoc(A.D));
}

TEST(WriteRTF, FrameAndTables) {
  Doc A;
  A.D.Paras().AppendPara(u"plain");
  const std::string Rtf = Write(A.D);
  // No colour table without colours; the master font is font 0.
  EXPECT_EQ(Rtf.find("\\colortbl"), std::string::npos);
  EXPECT_NE(Rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"), std::string::npos);
  EXPECT_EQ(Rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0", 0), 0u);
  EXPECT_EQ(Rtf.back(), '}');
  EXPECT_EQ(Rtf.find('\n'), std::string::npos);
}

}  // namespace

namespace {

// With the RTF layer linked in, the document model's RTF entry points (used
// by clipboard paste and copy) read and write through it.
TEST(RtfEntryPoints, ThePlaceholdersGiveWay) {
  Doc A;
  A.D.Paras().AppendPara(u"kept");
  TQMVLogParas Paras(&A.D, A.D.ParaManager());
  TMemoryStream In(std::string(R"({\rtf1 {\b pasted}\par})"));
  TQMVReadRTFEntry(A.D).LoadFromStream(In, &Paras, false);
  EXPECT_EQ(Paras.GetPlainText(), u"pasted\r\n");
  TMemoryStream Out;
  TQMVWriteRTFEntry(A.D).SaveToStream(Out, nullptr);
  EXPECT_NE(Out.Bytes().find(" kept}"), std::string::npos) << Out.Bytes();
}

}  // namespace

namespace {

// A list level's text: the length byte counts exactly what follows, each
// "%N" of the level's own text is the place of level N's number, and the
// level numbers give those places.
TEST(WriteRTF, ListLevelTextsFollowTheLevel) {
  Doc A;
  TQMVNumbering* L0 = A.D.Numberings()->Add(7, 0);
  TQMVNumberingsList* L = L0->GetNumList();
  L0->SetStyle(anstDecimal);
  L0->SetText(u"%1.");
  TQMVNumbering* L1 = L->Add(1);
  L1->SetStyle(anstLowerLetter);
  L1->SetText(u"(%1.%2)");
  L1->SetSuffix(1);  // a space after the label
  TQMVNumbering* L2 = L->Add(2);
  L2->SetStyle(anstBullet);
  L2->SetText(u"\u25e6");
  TQMVNumbering* L3 = L->Add(3);
  L3->SetStyle(anstDecimal);  // no text: no label
  TQMVNumbering* L4 = L->Add(4);
  L4->SetStyle(anstNone);  // no number: no label, not a bullet
  TQMVNumbering* L5 = L->Add(5);
  L5->SetStyle(anstDecimal);
  L5->SetStyleEx(anstxDecimalZero);  // "01": the kind a decimal level may have
  L5->SetText(u"%6");
  L5->SetStartVal(7);
  const std::pair<const TQMVNumbering*, std::string> kCases[] = {
      {L0, "\\levelnfc0\\levelstartat0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"},
      {L1, "\\levelnfc4\\levelstartat0\\levelfollow1{\\leveltext\\'05(\\'00.\\'01);}{\\levelnumbers\\'02\\'04;}"},
      {L2, "\\levelnfc23\\levelstartat0{\\leveltext\\'01\\u9702?;}{\\levelnumbers;}"},
      {L3, "\\levelnfc0\\levelstartat0{\\leveltext\\'00;}{\\levelnumbers;}"},
      {L4, "\\levelnfc255\\levelstartat0{\\leveltext\\'00;}{\\levelnumbers;}"},
      {L5, "\\levelnfc22\\levelstartat7{\\leveltext\\'01\\'05;}{\\levelnumbers\\'01;}"},
  };
  TQMVLogPara* P = A.D.Paras().AppendPara(u"item");
  P->MakeNumbering(L1);
  const std::string Rtf = Write(A.D);
  for (const auto& [Level, Text] : kCases)
    EXPECT_NE(Rtf.find(Text), std::string::npos) << Level->GetLevel() << "\n" << Rtf;
  EXPECT_NE(Rtf.find("\\ls1\\ilvl1"), std::string::npos) << Rtf;
  // The label as text ends as the level says: with a space, not a tab.
  const size_t Label = Rtf.find("{\\listtext");
  ASSERT_NE(Label, std::string::npos) << Rtf;
  EXPECT_EQ(Rtf.substr(Rtf.find('}', Label) - 1, 2), " }") << Rtf;
  // Read back, each level keeps its kind and start.
  Doc B;
  Read(B.D, Rtf);
  const TQMVNumbering* Back = B.D.Numberings()->Count() ? B.D.Numberings()->GetItems(0)->GetItems(5) : nullptr;
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->GetStyleEx(), anstxDecimalZero);
  EXPECT_EQ(Back->GetStartVal(), 7);
}

// A list paragraph carries its label as text too, for readers without
// lists: the number the layout shows, in the level's font, then a tab.
TEST(WriteRTF, ListLabelsAsText) {
  QMVInstallLinuxPlatform();
  Doc A;
  Read(A.D, R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Symbol;}}{\*\listtable{\list{\listlevel\levelnfc0\levelstartat3{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
               R"({\listlevel\levelnfc4{\leveltext\'02\'01);}{\levelnumbers\'01;}}\listid5}{\list{\listlevel\levelnfc23{\leveltext\'01\u61623 ?;}{\levelnumbers;}\f1}\listid6}})"
               R"({\*\listoverridetable{\listoverride\listid5\ls1}{\listoverride\listid6\ls2}})"
               R"(\pard\ls1 one\par\pard\ls1\ilvl1 sub\par\pard\ls1 two\par\pard\ls2 dot\par})");
  const std::string Rtf = Write(A.D);
  size_t At = 0;
  for (const char* Label : {" 3.\\tab}", " a)\\tab}", " 4.\\tab}", " \\u-3913?\\tab}"}) {
    At = Rtf.find(Label, At);
    EXPECT_NE(At, std::string::npos) << Label << "\n" << Rtf;
  }
  QMVUninstallLinuxPlatform();
}

// Character styles go into the style sheet and runs name them, so a style
// survives the round trip by name.
TEST(WriteRTF, CharacterStylesByName) {
  QMVInstallLinuxPlatform();
  Doc A;
  Read(A.D, R"({\rtf1{\stylesheet{\*\cs10\additive\b Strong;}}\pard a {\cs10\b styled}\par})");
  const std::string Rtf = Write(A.D);
  EXPECT_NE(Rtf.find("{\\stylesheet{\\*\\cs1\\additive"), std::string::npos) << Rtf;
  Doc B;
  Read(B.D, Rtf);
  const TQMVLogPara* P = B.D.Paras().GetParas(0);
  const TQMVCharRun* Styled = nullptr;
  for (int I = 0; I < P->Count(); ++I)
    if (P->GetItems(I)->RawText() == u"styled") Styled = P->GetItems(I);
  ASSERT_TRUE(Styled) << Rtf;
  ASSERT_TRUE(Styled->CHPX() && Styled->CHPX()->GetStyle()) << Rtf;
  EXPECT_EQ(Styled->CHPX()->GetStyle()->GetName(), u"Strong");
  QMVUninstallLinuxPlatform();
}

// What a run turns off of its character style is written off, as a reader
// applies the style it names: an underlined bold style, a run of it with
// neither.
TEST(WriteRTF, RunsTurnOffWhatTheirStyleSets) {
  QMVInstallLinuxPlatform();
  Doc A;
  TQMVCharStyle* Loud = A.D.Styles()->AddChar(u"Loud");
  Loud->GetCHPX()->SetBold(true);
  Loud->GetCHPX()->SetUnderline(qmcuSingle);
  Loud->GetCHPX()->SetSize(8);
  TQMVLogPara* P = A.D.Paras().AppendPara();
  TQMVCHPX Plain(&A.D.MasterCHP()), Styled(&A.D.MasterCHP());
  Plain.SetStyle(Loud);
  Plain.SetBold(false);
  Plain.SetUnderline(qmcuNone);
  Styled.SetStyle(Loud);
  P->AppendTextUncond(&Plain, u"plain");
  P->AppendTextUncond(&Styled, u"loud");
  const std::string Rtf = Write(A.D);
  EXPECT_NE(Rtf.find("{\\cs1\\b0\\ulnone\\cf0\\fs16\\f0 plain}"), std::string::npos) << Rtf;
  EXPECT_NE(Rtf.find("{\\cs1\\b\\cf0\\ul\\ulc0\\fs16\\f0 loud}"), std::string::npos) << Rtf;
  // Read back, the runs are as they were: the style first, then their own words.
  Doc B;
  Read(B.D, Rtf);
  wltest::TDumpOptions NoMarks;
  NoMarks.Marks = false;
  EXPECT_EQ(wltest::DumpDoc(B.D, NoMarks), wltest::DumpDoc(A.D, NoMarks)) << Rtf;
  QMVUninstallLinuxPlatform();
}

// Exact and least line heights are points in the model and twips in RTF.
TEST(WriteRTF, LineHeightsInTwips) {
  Doc A;
  TQMVLogPara* P = A.D.Paras().AppendPara(u"exact");
  P->AddPAPX()->SetLineSpacing(18);
  P->AddPAPX()->SetLineSpacingType(aplstExactly);
  TQMVLogPara* Q = A.D.Paras().AppendPara(u"least");
  Q->AddPAPX()->SetLineSpacing(15);
  Q->AddPAPX()->SetLineSpacingType(aplstAtLeast);
  const std::string Rtf = Write(A.D);
  EXPECT_NE(Rtf.find("\\sl-360\\slmult0"), std::string::npos) << Rtf;
  EXPECT_NE(Rtf.find("\\sl300\\slmult0"), std::string::npos) << Rtf;
  Doc B;
  Read(B.D, Rtf);
  wltest::TDumpOptions NoMarks;
  NoMarks.Marks = false;
  EXPECT_EQ(wltest::DumpDoc(B.D, NoMarks), wltest::DumpDoc(A.D, NoMarks)) << Rtf;
}

}  // namespace

namespace {

class WriteRTFPictures : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

// A bitmap picture run is a device-independent bitmap: "\dibitmap0" and its
// bytes without the 14-byte file header.
TEST_F(WriteRTFPictures, BitmapRunWithoutFileHeader) {
  // A 1 x 1 24-bit bitmap: file header, info header, one padded pixel row.
  const unsigned char kBmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
  Doc A;
  TQMVLogPara* P = A.D.Paras().AppendPara();
  TMemoryStream S(std::string(reinterpret_cast<const char*>(kBmp), sizeof kBmp));
  P->Runs().AddPicture(&S, aptBMP);
  const std::string Rtf = Write(A.D);
  EXPECT_NE(Rtf.find("\\dibitmap0 28000000"), std::string::npos) << Rtf;
  EXPECT_EQ(Rtf.find("424D"), std::string::npos) << Rtf;
}

// RTF has no word for GIF: a GIF picture is written as PNG of the same
// pixels instead of being dropped.
TEST_F(WriteRTFPictures, GifRunAsPng) {
  // A 1 x 1 GIF whose one pixel is the first colour of its palette (red).
  const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
  Doc A;
  TMemoryStream S(kGif);
  A.D.Paras().AppendPara()->Runs().AddPicture(&S, aptGIF);
  const std::string Rtf = Write(A.D);
  const size_t At = Rtf.find("\\pngblip ");
  ASSERT_NE(At, std::string::npos) << Rtf;
  std::string Png;
  for (size_t I = At + 9; I + 1 < Rtf.size() && std::isxdigit(static_cast<unsigned char>(Rtf[I])); I += 2)
    Png += static_cast<char>(std::stoi(Rtf.substr(I, 2), nullptr, 16));
  const TQMVPixels Px = DecodePNG(Png);
  ASSERT_EQ(Px.Width, 1);
  ASSERT_EQ(Px.Height, 1);
  EXPECT_EQ(Px.Data, (std::vector<uint8_t>{0, 0, 255, 255}));  // blue, green, red, alpha
}

}  // namespace

namespace {

// Each section ends with "\sect" and the next one starts with "\sectd" and
// its own settings: how it starts, its page where that is not the
// document's, its columns. The last section is the document's own.
TEST(WriteRTF, EverySectionEndsAndStartsWithItsSettings) {
  Doc A;
  A.D.SEP()->AddCols(2, 36);
  A.D.Paras().AppendPara(u"one");
  TQMVLogPara* Two = A.D.Paras().AppendPara(u"two");
  TQMVSEP* Wide = Two->AddSEP(A.D.SEP(), nullptr, astContinous);
  Wide->SetPageWidth(A.D.SEP()->GetPageHeight());
  Wide->SetPageHeight(A.D.SEP()->GetPageWidth());
  A.D.Paras().AppendPara(u"three");
  const std::string Rtf = Write(A.D);
  const std::string First = "\\sectd\\sbknone\\pgwsxn" + std::to_string(std::lround(A.D.SEP()->GetPageHeight() * 20));
  const size_t At1 = Rtf.find(First), At2 = Rtf.find(" two}\\par\\sect\\sectd\\cols2\\colsx720");
  EXPECT_NE(At1, std::string::npos) << Rtf;
  EXPECT_NE(Rtf.find("\\lndscpsxn", At1), std::string::npos) << Rtf;
  EXPECT_LT(At1, Rtf.find(" one}")) << Rtf;
  EXPECT_NE(At2, std::string::npos) << Rtf;
  // One "\sect" between two sections, none after the last.
  EXPECT_EQ(Rtf.find("\\sect\\"), At2 + 9) << Rtf;
  EXPECT_EQ(Rtf.find("\\sect\\", At2 + 10), std::string::npos) << Rtf;
}

// A selection is written with what it holds: its own fonts, colours, lists
// and tables, never those of the rest of the document; a selection that
// ends inside a paragraph gets no closing "\par".
TEST(WriteRTF, SelectionWritesOnlyItsContent) {
  QMVInstallLinuxPlatform();
  Doc A;
  Read(A.D, R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;})"
            R"({\*\listtable{\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid5}})"
            R"({\*\listoverridetable{\listoverride\listid5\ls1}})"
            R"(\pard\ls1 {\f1\cf1 listed}\par\trowd\cellx2000\pard\intbl cell\cell\row\pard chosen words\par\pard tail\par})");
  TQMVLogPara* Chosen = nullptr;
  for (int I = 0; I < A.D.Paras().Count(); ++I)
    if (A.D.Paras().IsPara(I) && A.D.Paras().GetParas(I)->GetText() == u"chosen words") Chosen = A.D.Paras().GetParas(I);
  ASSERT_TRUE(Chosen);
  TQMVLogSelection Sel;
  Sel.Assign(Chosen, 1, Chosen, 7);  // "chosen" (positions from 1)
  TMemoryStream S;
  QMVWriteRtfStream(A.D, S, &Sel);
  const std::string Rtf = S.Bytes();
  EXPECT_NE(Rtf.find(" chosen}"), std::string::npos) << Rtf;
  for (const char* Absent : {"words", "listed", "cell", "tail", "\\colortbl", "Courier", "\\listtable", "\\trowd"})
    EXPECT_EQ(Rtf.find(Absent), std::string::npos) << Absent << "\n" << Rtf;
  EXPECT_EQ(Rtf.substr(Rtf.size() - 9), " chosen}}") << Rtf;
  // A selection over the list and the table brings both along.
  TQMVLogSelection All;
  All.Assign(A.D.Paras().GetParas(0), 1, Chosen, 7);
  TMemoryStream S2;
  QMVWriteRtfStream(A.D, S2, &All);
  for (const char* Present : {"\\colortbl;\\red255\\green0\\blue0;", "Courier New", "\\listtable", "\\ls1\\ilvl0", "\\trowd", " listed}", " cell}"})
    EXPECT_NE(S2.Bytes().find(Present), std::string::npos) << Present << "\n" << S2.Bytes();
  QMVUninstallLinuxPlatform();
}

}  // namespace
