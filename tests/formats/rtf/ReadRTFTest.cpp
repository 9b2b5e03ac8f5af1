// The RTF reader on small hand-written documents: each case is a document
// and the dump of the model it gives (tests/formats/rtf/RtfDump.h).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/rtf/QMVReadRTF.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "tests/formats/rtf/RtfDump.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qmv;

struct Doc {
  TQMVErrorManager E;
  TQMVLogDocEditor D{aldtMain, &E, nullptr};
  std::string Load(const std::string& ARtf) {
    TMemoryStream S(ARtf);
    TQMVReadRTF R(&D);
    R.LoadFromStream(S, nullptr);
    return wltest::DumpDoc(D);
  }
};

struct Case {
  const char* Name;
  const char* Rtf;
  const char* Dump;
};

class ReadRTF : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

TEST_P(ReadRTF, Dump) {
  Doc D;
  const std::string Got = D.Load(GetParam().Rtf);
  EXPECT_EQ(Got, GetParam().Dump) << GetParam().Rtf;
  if (std::getenv("RTF_PRINT")) std::printf("@@%s\n%s@@\n", GetParam().Name, Got.c_str());
}

// --- the scanner: text, code pages, Unicode and fallbacks ---
const Case kScanner[] = {
    {"SemicolonInBody", R"({\rtf1 a;b\par})",
     "para left mark\n  text \"a;b\" 10pt Arial\n"},
    {"KeywordEatsOneSpace", R"({\rtf1\ansi  two\par})",
     "para left mark\n  text \" two\" 10pt Arial\n"},
    {"UnicodeWithSkipOne", R"({\rtf1\uc1 caf\u233 \'00!\par})",
     "para left mark\n  text \"café!\" 10pt Arial\n"},
    {"UnicodeWithoutSkip", R"({\rtf1\uc0 caf\u233 \'00!\par})",
     "para left mark\n  text \"café!\" 10pt Arial\n"},
    {"UnicodeSkipTwo", R"({\rtf1\uc2 a\u8364\'80\'80b\par})",
     "para left mark\n  text \"a€b\" 10pt Arial\n"},
    {"UnicodeSkipIsGroupScoped", R"({\rtf1 {\uc2 x}\u8364?y\par})",
     "para left mark\n  text \"x€y\" 10pt Arial\n"},
    {"NegativeUnicode", R"({\rtf1\uc1\u-4064 ?\par})",
     "para left mark\n  text \"<U+F020>\" 10pt Arial\n"},
    {"AnsiCodePage1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\par})",
     "para left mark\n  text \"При\" 10pt Arial\n"},
    {"DoubleByteCodePage", R"({\rtf1\ansi\ansicpg932 \'82\'a0\par})",
     "para left mark\n  text \"あ\" 10pt Arial\n"},
    {"FontCharset", R"({\rtf1{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Times;}}\f1 \'cf\f0 \'e9\par})",
     "para left mark\n  text \"П\" 10pt Times\n  text \"é\" 10pt Arial\n"},
    // The code page of a font goes with the group that named the font (also
    // when the names are alike).
    {"FontCharsetEndsWithItsGroup",
     R"({\rtf1{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial;}}\pard\plain\f0 a{\f1\'cf}\'cf\par})",
     "para left mark\n  text \"aПÏ\" 10pt Arial\n"},
    {"Typography", R"({\rtf1 \ldblquote a\rdblquote \lquote b\rquote \bullet\endash\emdash x\~y\_z\-\par})",
     "para left mark\n  text \"“a”‘b’•–—x<U+00A0>y‑z<U+00AD>\" 10pt Arial\n"},
    {"UnknownStarredSkipped", R"({\rtf1 a{\*\unknownword text}b\par})",
     "para left mark\n  text \"ab\" 10pt Arial\n"},
    {"UnknownPlainKept", R"({\rtf1 a{\unknownword text}b\par})",
     "para left mark\n  text \"atextb\" 10pt Arial\n"},
    {"LiteralSymbols", R"({\rtf1 \{\}\\\par})",
     "para left mark\n  text \"{}\\\" 10pt Arial\n"},
    {"BackslashLineEndIsPar", "{\\rtf1 a\\\nb}",
     "para left mark\n  text \"a\" 10pt Arial\npara left\n  text \"b\" 10pt Arial\n"},
};
INSTANTIATE_TEST_SUITE_P(Scanner, ReadRTF, ::testing::ValuesIn(kScanner),
                         [](const auto& I) { return std::string(I.param.Name); });

}  // namespace

namespace {

// --- character properties ---
const Case kCharacter[] = {
    {"BoldOnOff", R"({\rtf1 \b text\b0  more\par})",
     "para left mark\n  text \"text\" b 10pt Arial\n  text \" more\" 10pt Arial\n"},
    {"ToggleZeroSwitchesOff", R"({\rtf1 \ul a\ul0 b\strike c\strike0 d\i e\i0 f\par})",
     "para left mark\n  text \"a\" ul1 10pt Arial\n  text \"b\" 10pt Arial\n  text \"c\" strike 10pt Arial\n  text \"d\" 10pt Arial\n  text \"e\" i 10pt Arial\n  text \"f\" 10pt Arial\n"},
    {"UnderlineKinds", R"({\rtf1 \uldb a\ulwave b\ulnone c\ul d\ulnone e\par})",
     "para left mark\n  text \"a\" ul3 10pt Arial\n  text \"b\" ul15 10pt Arial\n  text \"c\" 10pt Arial\n  text \"d\" ul1 10pt Arial\n  text \"e\" 10pt Arial\n"},
    {"SizeBackToMaster", R"({\rtf1 \fs28 a\fs20 b\fs\par})",
     "para left mark\n  text \"a\" 14pt Arial\n  text \"b\" 10pt Arial\n"},
    {"ColorsStandAlone", R"({\rtf1{\colortbl;\red255\green0\blue0;\blue255;}\cf1 a\cf2 b\cf9 c\cf0 d\par})",
     "para left mark\n  text \"a\" cf FF0000 10pt Arial\n  text \"bc\" cf 0000FF 10pt Arial\n  text \"d\" 10pt Arial\n"},
    {"PlainResets", R"({\rtf1 \b\i\fs30 a\plain b\par})",
     "para left mark\n  text \"a\" b i 15pt Arial\n  text \"b\" 10pt Arial\n"},
    {"GroupRestores", R"({\rtf1 a{\b b{\i c}d}e\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  text \"b\" b 10pt Arial\n  text \"c\" b i 10pt Arial\n  text \"d\" b 10pt Arial\n  text \"e\" 10pt Arial\n"},
    {"SubSuper", R"({\rtf1 x\super 2\nosupersub y\sub i\sub0 z\par})",
     "para left mark\n  text \"x\" 10pt Arial\n  text \"2\" ss2 10pt Arial\n  text \"y\" 10pt Arial\n  text \"i\" ss1 10pt Arial\n  text \"z\" 10pt Arial\n"},
    {"MissingFontIsArial", R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1 Times New Roman;}}\f1 a\f5 b\par})",
     "para left mark\n  text \"a\" 10pt Times New Roman\n  text \"b\" 10pt Arial\n"},
    {"CharacterBorder", R"({\rtf1 \chbrdr\brdrdb\brdrw20 a\par})",
     "para left mark\n  text \"a\" 10pt Arial\n"},
};
INSTANTIATE_TEST_SUITE_P(Character, ReadRTF, ::testing::ValuesIn(kCharacter),
                         [](const auto& I) { return std::string(I.param.Name); });

// --- paragraph properties ---
const Case kParagraph[] = {
    {"SpaceAfter", R"({\rtf1\pard\sa200 a\par\pard b\par})",
     "para left sa 10 mark\n  text \"a\" 10pt Arial\npara left mark\n  text \"b\" 10pt Arial\n"},
    {"Indents", R"({\rtf1\pard\fi-360\li720 a\par\pard\fi0 b\par\pard\fi240\ri100 c\par})",
     "para left li 36 hang 18 mark\n  text \"a\" 10pt Arial\npara left mark\n  text \"b\" 10pt Arial\npara left ri 5 fi 12 mark\n  text \"c\" 10pt Arial\n"},
    // Exact and least heights are twips, kept as points.
    {"LineSpacing", R"({\rtf1\pard\sl-480 a\par\pard\sl360\slmult1 b\par\pard\sl0 c\par\pard\sl300\slmult0 d\par})",
     "para left sl 24/4 mark\n  text \"a\" 10pt Arial\npara left sl 1.5/5 mark\n  text \"b\" 10pt Arial\npara left mark\n  text \"c\" 10pt Arial\n"
     "para left sl 15/3 mark\n  text \"d\" 10pt Arial\n"},
    {"Alignment", R"({\rtf1\pard\qc a\par\pard\qr b\par\pard\qj c\par\pard\ql d\par})",
     "para center mark\n  text \"a\" 10pt Arial\npara right mark\n  text \"b\" 10pt Arial\npara justify mark\n  text \"c\" 10pt Arial\npara left mark\n  text \"d\" 10pt Arial\n"},
    {"TabStops", R"({\rtf1\pard\tx720\tqc\tx2880\tqr\tldot\tx5760 a\tab b\par\pard c\par})",
     "para left tab 36/1/0 tab 144/2/0 tab 288/3/1 mark\n  text \"a\" 10pt Arial\n  tab\n  text \"b\" 10pt Arial\npara left mark\n  text \"c\" 10pt Arial\n"},
    {"BorderStyles", R"({\rtf1\pard\brdrt\brdrs\brdrw10\brsp20\brdrb\brdrdb\brdrw30\brdrl\brdrdot a\par})",
     "para left bl(5 0 000000 0) bt(2 0.5 000000 1) bb(4 1.5 000000 0) mark\n  text \"a\" 10pt Arial\n"},
    {"ParagraphColor", R"({\rtf1{\colortbl;\red0\green128\blue0;}\pard\cbpat1 a\par})",
     "para left bg 008000 mark\n  text \"a\" 10pt Arial\n"},
    {"InheritWithoutPard", R"({\rtf1\pard\qc\li720 a\par b\par})",
     "para center li 36 mark\n  text \"a\" 10pt Arial\npara center li 36 mark\n  text \"b\" 10pt Arial\n"},
    {"Breaks", R"({\rtf1 a\line b\page c\column d\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  break 0\n  text \"b\" 10pt Arial\n  break 1\n  text \"c\" 10pt Arial\n  break 2\n  text \"d\" 10pt Arial\n"},
    {"Frame", R"({\rtf1\pard\phmrg\posx100\pvpg\posy200\absw3000 a\par})",
     "para left frame(1 2 100 200 3000 0) mark\n  text \"a\" 10pt Arial\n"},
};
INSTANTIATE_TEST_SUITE_P(Paragraph, ReadRTF, ::testing::ValuesIn(kParagraph),
                         [](const auto& I) { return std::string(I.param.Name); });

// --- the style sheet's formatting where the body names a style ---
#define WL_SHEET                                                                          \
  R"({\fonttbl{\f0 Arial;}{\f1 Times;}}{\colortbl;\red255\green0\blue0;})"               \
  R"({\stylesheet{\s0\f1\fs28\sa120 Normal;}{\s2\sbasedon0\snext0\b\sb240\qc Heading;})" \
  R"({\s3\tx720\brdrb\brdrs\brdrw10 Rule;}{\s4\sbasedon5\b Loop A;}{\s5\sbasedon4\i Loop B;})" \
  R"({\s6\tab\par\line\cell\row\b Odd;}{\*\cs10\i Emphasis;}{\*\cs11\sbasedon10\cf1 Red;}})"
const Case kStyles[] = {
    {"BasedOnComesFirst", "{\\rtf1" WL_SHEET R"(\pard\plain\s2 h\par\pard\plain\s0 n\par\pard\plain p\par})",
     "para center sb 12 sa 6 mark\n  text \"h\" b 14pt Times\npara left sa 6 mark\n  text \"n\" 14pt Times\n"
     "para left mark\n  text \"p\" 10pt Arial\n"},
    {"BodyWordsWinOverTheStyle", "{\\rtf1" WL_SHEET R"(\pard\plain\s2\ql\b0\fs20 x\par})",
     "para left sb 12 sa 6 mark\n  text \"x\" 10pt Times\n"},
    {"CharacterStyleAndItsBase", "{\\rtf1" WL_SHEET R"(\pard\plain a{\cs11 b}c\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  text \"b\" i cf FF0000 10pt Arial\n  text \"c\" 10pt Arial\n"},
    // The style's border is closed: the body's "\brdrw" without a border of
    // its own changes nothing.
    {"TabStopsAndBorders", "{\\rtf1" WL_SHEET R"(\pard\plain\s3\brdrw60 a\tab b\par})",
     "para left bb(2 0.5 000000 0) tab 36/1/0 mark\n  text \"a\" 10pt Arial\n  tab\n  text \"b\" 10pt Arial\n"},
    {"LoopingBasesEnd", "{\\rtf1" WL_SHEET R"(\pard\plain\s4 x\par})",
     "para left mark\n  text \"x\" b i 10pt Arial\n"},
    {"StyleWordsMakeNoText", "{\\rtf1" WL_SHEET R"(\pard\plain\s6 x\par})",
     "para left mark\n  text \"x\" b 10pt Arial\n"},
};
#undef WL_SHEET
INSTANTIATE_TEST_SUITE_P(Styles, ReadRTF, ::testing::ValuesIn(kStyles),
                         [](const auto& I) { return std::string(I.param.Name); });

// --- tables ---
const Case kTables[] = {
    {"TwoCells", R"({\rtf1\trowd\cellx1440\cellx4320\pard\intbl A\cell B\cell\row\pard after\par})",
     "table\n row\n  cell w 72\n   para left\n     text \"A\" 10pt Arial\n  cell w 144\n   para left\n     text \"B\" 10pt Arial\npara left mark\n  text \"after\" 10pt Arial\n"},
    {"WithoutIntblBody", R"({\rtf1\trowd\cellx1440\cellx4320 A\cell B\cell\row})",
     "para left\n  text \"A\" 10pt Arial\npara left\n  text \"B\" 10pt Arial\n"},
    {"Nested",
     R"({\rtf1\trowd\cellx5000\pard\intbl outer\par\pard\intbl\itap2 inner\nestcell{\*\nesttableprops\trowd\cellx720\nestrow}{\nonesttables fallback\par}\pard\intbl\itap1 back\cell\row})",
     "table\n row\n  cell w 250\n   para left mark\n     text \"outer\" 10pt Arial\n   table\n    row\n     cell w 36\n      para left\n        text \"inner\" 10pt Arial\n   para left\n     text \"back\" 10pt Arial\n"},
    {"CellShadingAndHeight",
     R"({\rtf1{\colortbl;\red255\green0\blue0;}\trowd\trrh400\clcbpat1\cellx1000\clcbpat2\cellx2000\pard\intbl a\cell b\cell\row\trowd\trrh-400\cellx1000\pard\intbl c\cell\row})",
     "table\n row h 20\n  cell w 50 fill 16711680\n   para left\n     text \"a\" 10pt Arial\n  cell w 50\n   para left\n     text \"b\" 10pt Arial\n row\n  cell w 50\n   para left\n     text \"c\" 10pt Arial\n"},
    {"EmptyCells", R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000\pard\intbl\cell\cell x\cell\row})",
     "table\n row\n  cell w 50\n   para left\n     text \"\" 10pt Arial\n  cell w 50\n   para left\n     text \"\" 10pt Arial\n  cell w 50\n   para left\n     text \"x\" 10pt Arial\n"},
};
INSTANTIATE_TEST_SUITE_P(Tables, ReadRTF, ::testing::ValuesIn(kTables),
                         [](const auto& I) { return std::string(I.param.Name); });

// --- destinations ---
const Case kDestinations[] = {
    {"Hyperlink", R"({\rtf1{\field{\*\fldinst HYPERLINK "http://example.com/a b"}{\fldrslt link}}\par})",
     "para left mark\n  hyperlink \"link\" -> http://example.com/a b 10pt Arial\n"},
    {"HyperlinkSwitches",
     R"({\rtf1{\field{\*\fldinst HYPERLINK \\l "anchor" \\o "tip"}{\fldrslt in}}{\field{\*\fldinst HYPERLINK "http://x.org" \\o "tip"}{\fldrslt out}}\par})",
     "para left mark\n  hyperlink \"in\" -> anchor (tip \"tip\") 10pt Arial\n  hyperlink \"out\" -> http://x.org (tip \"tip\") 10pt Arial\n"},
    {"PageFieldKeepsType", R"({\rtf1{\field{\*\fldinst PAGE \\* MERGEFORMAT}{\fldrslt 3}}\par})",
     "para left mark\n  field \"3\" [PAGE \\* MERGEFORMAT 7] 10pt Arial\n"},
    {"FieldResultInPieces", R"({\rtf1{\field{\*\fldinst DATE}{\fldrslt {\b 1}2}}\par})",
     "para left mark\n  field \"1\" [DATE 3] b 10pt Arial\n  field \"2\" [DATE 3] 10pt Arial\n"},
    {"FieldWithoutResult", R"({\rtf1 a{\field{\*\fldinst PAGE}}b\par})",
     "para left mark\n  text \"ab\" 10pt Arial\n"},
    {"BookmarkPoint", R"({\rtf1 a{\*\bkmkstart b1}{\*\bkmkend b1}b\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  linked 0 b1\n  text \"b\" 10pt Arial\n"},
    {"BookmarkRange", R"({\rtf1 a{\*\bkmkstart b2}in{\*\bkmkend b2}b\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  linked 0 b2\n  text \"in\" 10pt Arial\n  linked 0\n  text \"b\" 10pt Arial\n"},
    {"PictureGoalAndScale",
     R"({\rtf1{\pict\pngblip\picw1\pich1\picwgoal1440\pichgoal720\picscalex50\picscaley100 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082}\par})",
     "para left mark\n  graphic 36x36\n"},
    {"PicturePixelsFallback",
     R"({\rtf1{\pict\pngblip\picw96\pich48\picscalex0 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082}\par})",
     "para left mark\n  graphic 72x36\n"},
    {"BrokenPictureAddsNothing", R"({\rtf1 a{\pict\pngblip 0102}b\par})",
     "para left mark\n  text \"ab\" 10pt Arial\n"},
    {"HeadersAndFooters",
     R"({\rtf1{\header\pard h\par}{\footerf\pard f1\par}{\headerl\pard even\par}\pard body\par})",
     "para left mark\n  text \"body\" 10pt Arial\n== header\npara left mark\n  text \"h\" 10pt Arial\n== header even\npara left mark\n  text \"even\" 10pt Arial\n== footer first\npara left mark\n  text \"f1\" 10pt Arial\n"},
    {"Footnote", R"({\rtf1\pard a{\footnote\pard\plain{\super\chftn} note\par}b\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  noteref\n  text \"b\" 10pt Arial\n== footnotes\npara left sa 8 mark\n  note\n  text \" note\" 10pt Arial\n"},
    {"Endnote", R"({\rtf1\pard a{\footnote\ftnalt\pard end}b\par})",
     "para left mark\n  text \"a\" 10pt Arial\n  noteref\n  text \"b\" 10pt Arial\n== endnotes\npara left sa 8\n  note\n  text \"end\" 10pt Arial\n"},
    {"Generator", R"({\rtf1{\*\generator Writer 1.0;}a\par})",
     "para left mark\n  text \"a\" 10pt Arial\n"},
};
INSTANTIATE_TEST_SUITE_P(Destinations, ReadRTF, ::testing::ValuesIn(kDestinations),
                         [](const auto& I) { return std::string(I.param.Name); });

// --- lists: the list table gives each "\ls" its levels ---
#define WL_LISTS                                                                                              \
  R"({\*\listtable{\list{\listlevel\levelnfc0\levelstartat3{\leveltext\'02\'00.;}{\levelnumbers\'01;}\li720\fi-360})" \
  R"({\listlevel\levelnfc4{\leveltext\leveltemplateid9\'05(\'00.\'01);}{\levelnumbers\'02\'04;}\li1440\fi-360})"   \
  R"({\listlevel\levelnfc2{\*\levelmarker x}{\leveltext\'02\'02);}{\levelnumbers\'01;}}\listid7})"                    \
  R"({\list\listsimple{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}{\levelnumbers;}\f1\fs20}{\listname b;}\listid8}})"  \
  R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid8\ls2})"           \
  R"({\listoverride\listid99\ls3}{\listoverride\listid7\listoverridecount1{\lfolevel\listoverridestartat\levelstartat5}\ls5}})"
const Case kLists[] = {
    {"NumberedLevels",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}" WL_LISTS
     R"(\pard\ls1 one\par\pard\ls1\ilvl1 sub\par\pard\ls1\ilvl2 deep\par\pard\ls1\ilvl7 past\par\pard\ls2 dot\par\pard after\par})",
     "para left list(2 0 '%1.' 3) mark\n  text \"one\" 10pt Arial\npara left list(6 1 '(%1.%2)' 1) mark\n  text \"sub\" 10pt Arial\npara left list(4 2 '%3)' 1) mark\n  text \"deep\" 10pt Arial\npara left list(4 2 '%3)' 1) mark\n  text \"past\" 10pt Arial\npara left list(1 0) mark\n  text \"dot\" 10pt Arial\npara left mark\n  text \"after\" 10pt Arial\n"},
    // "\ls" without a list table, or one the table does not name: bullets.
    {"LsWithoutTable", R"({\rtf1\pard\ls1 a\par\pard b\par})", "para left list(1 0) mark\n  text \"a\" 10pt Arial\npara left mark\n  text \"b\" 10pt Arial\n"},
    // An override that restarts a level is a list of its own, starting anew.
    {"OverrideRestarts", "{\\rtf1" WL_LISTS R"(\pard\ls1 one\par\pard\ls5 five\par\pard\ls5\ilvl1 sub\par})",
     "para left list(2 0 '%1.' 3) mark\n  text \"one\" 10pt Arial\npara left list(2 0 '%1.' 5) mark\n  text \"five\" 10pt Arial\n"
     "para left list(6 1 '(%1.%2)' 1) mark\n  text \"sub\" 10pt Arial\n"},
    {"LsNotInTable", "{\\rtf1" WL_LISTS R"(\pard\ls3 a\par\pard\ls4 b\par})", "para left list(1 0) mark\n  text \"a\" 10pt Arial\npara left list(1 0) mark\n  text \"b\" 10pt Arial\n"},
};
#undef WL_LISTS
INSTANTIATE_TEST_SUITE_P(Lists, ReadRTF, ::testing::ValuesIn(kLists),
                         [](const auto& I) { return std::string(I.param.Name); });

// --- shapes: a text box's text goes into the box, its result is skipped ---
const Case kShapes[] = {
    {"TextBox",
     R"({\rtf1\pard a{\shp{\*\shpinst\shpleft100\shptop200\shpright3100\shpbottom1200{\sp{\sn shapeType}{\sv 202}})"
     R"({\shptxt\pard in box\par\pard two}{\sp{\sn lineWidth}{\sv 25400}}}{\shprslt fallback}}b\par})",
     "para left mark\n  text \"ab\" 10pt Arial\n  float 3 150x50\n   textbox\n    para left mark\n      text \"in box\" 10pt Arial\n    para left\n      text \"two\" 10pt Arial\n"},
    // A shape without text reads its result too, as a shape group does; a
    // header's text box belongs to the document like any other.
    {"ShapeWithoutText", R"({\rtf1\pard a{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 1}}}{\shprslt res}}b\par})", "para left mark\n  text \"aresb\" 10pt Arial\n  float 6 150x100\n"},
    {"ShapeGroup",
     R"({\rtf1\pard a{\shpgrp{\*\shpinst{\shp{\*\shpinst{\shptxt inner}}}}{\shprslt res}}b\par})", "para left mark\n  text \"aresb\" 10pt Arial\n"},
    {"TextBoxInHeader", R"({\rtf1{\header\pard h{\shp{\*\shpinst{\shptxt boxed}}{\shprslt shown}}\par}\pard b\par})", "para left mark\n  text \"b\" 10pt Arial\n== header\npara left mark\n  text \"h\" 10pt Arial\n  float 3 150x100\n   textbox\n    para left\n      text \"boxed\" 10pt Arial\n"},
    {"NestedTextBoxes",
     R"({\rtf1\pard a{\shp{\*\shpinst{\shptxt out{\shp{\*\shpinst{\shptxt deep}}{\shprslt flat}}}}}\par})", "para left mark\n  text \"a\" 10pt Arial\n  float 3 150x100\n   textbox\n    para left\n      text \"out\" 10pt Arial\n      text \"flat\" 10pt Arial\n"},
};
INSTANTIATE_TEST_SUITE_P(Shapes, ReadRTF, ::testing::ValuesIn(kShapes),
                         [](const auto& I) { return std::string(I.param.Name); });

}  // namespace

namespace {

// A 1x1 PNG.
constexpr const char* kPngHex =
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff89"
    "993d1d0000000049454e44ae426082";

// The code of the "Error while reading RTF document (N)" a document gives.
int ErrorCode(const std::string& ARtf) {
  Doc D;
  try {
    D.Load(ARtf);
  } catch (const EQMVError& E) {
    const std::string M = E.what();
    const size_t At = M.find('(');
    EXPECT_EQ(M.substr(0, At), "Error while reading RTF document ");
    return std::atoi(M.c_str() + At + 1);
  }
  return 0;
}

TEST(ReadRTFErrors, CodesAndBounds) {
  const std::pair<std::string, int> kCases[] = {
      {R"({\rtf1 a})", 0},
      {R"({\rtf1 a)", 3},                                 // the stream ends inside a group
      {R"({\rtf1}})", 1},                                 // more "}" than "{"
      {R"({\rtf1 \'4g})", 4},                             // no hex digit
      {"{\\rtf1 a\\", 7},                                 // ends after the backslash
      {"{\\rtf1 \\li-", 7},                               // ends after the minus sign
      {"{\\rtf1 \\" + std::string(33, 'a') + " x}", 6},  // keyword longer than 32 letters
      {R"({\rtf1 \li12345678901 x})", 6},                 // eleven digits
      {R"({\rtf1 \li1234567890 x})", 0},                  // ten digits are clamped
      {R"({\rtf1 {\*\x\bin-5 ab}})", 5},                  // negative length
      {R"({\rtf1 {\*\x\bin2147483648 ab}})", 5},          // past the end of the stream
      {R"({\rtf1 {\*\x\bin3 {}\}x})", 0},                 // three raw bytes, braces and backslash included
      {R"({\rtf1 {\pict\bin ffd8}x})", 0},                // no length: no binary data
      {"{\\rtf1 " + std::string(QMVRtfMaxGroupDepth, '{') + std::string(QMVRtfMaxGroupDepth, '}') + "}", 2},
      {"{\\rtf1 " + std::string(QMVRtfMaxGroupDepth - 1, '{') + std::string(QMVRtfMaxGroupDepth - 1, '}') + "}", 0},
  };
  for (const auto& [Rtf, Code] : kCases) EXPECT_EQ(ErrorCode(Rtf), Code) << Rtf.substr(0, 60);
}

// A refusal says what is wrong and where, after the system's own text.
TEST(ReadRTFErrors, MessagesSayWhatAndWhere) {
  const std::pair<std::string, const char*> kCases[] = {
      {R"({\rtf1 a)", "Error while reading RTF document (3): the file ends inside 1 open group"},
      {R"({\rtf1}})", "Error while reading RTF document (1): a '}' closes no group at byte 8"},
      {R"({\rtf1 \'4g})", "Error while reading RTF document (4): \\' is not followed by two hex digits at byte 11"},
      {R"({\rtf1 {\*\x\bin-5 ab}})", "Error while reading RTF document (5): \\bin has no length that fits the file at byte 19"},
      {"{\\rtf1 a\\", "Error while reading RTF document (7): the file ends inside a control word"},
  };
  for (const auto& [Rtf, Message] : kCases) {
    Doc D;
    try {
      D.Load(Rtf);
      ADD_FAILURE() << Rtf << " loaded";
    } catch (const EQMVError& E) {
      EXPECT_STREQ(E.what(), Message);
    }
  }
}

TEST(ReadRTFErrors, HugeInputsAreRefusedQuickly) {
  // 100,000 open groups and a \bin of 2^31: refused at the bound, not after
  // copying state 100,000 times or reading 2 GB.
  EXPECT_EQ(ErrorCode("{\\rtf1 " + std::string(100000, '{')), 2);
  EXPECT_EQ(ErrorCode(R"({\rtf1 {\pict\bin2147483647 ab}})"), 5);
}

TEST(ReadRTFErrors, FailedLoadClosesTheUpdateBracket) {
  Doc D;
  EXPECT_THROW(D.Load(R"({\rtf1 a\par b)"), EQMVError);
  EXPECT_FALSE(D.D.Updating());
  EXPECT_EQ(D.D.Paras().GetPlainText(), u"a\r\nb");  // what was read so far stays
}

TEST(ReadRTFErrors, BinBytesInAPictureAreData) {
  QMVInstallLinuxPlatform();
  Doc D;
  // A 1x1 PNG as raw bytes: its data holds bytes that are braces and
  // backslashes in RTF; the picture is read and parsing goes on after it.
  std::string Png;
  const std::string Hex = kPngHex;
  for (size_t I = 0; I + 1 < Hex.size(); I += 2) Png += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
  const std::string Rtf = "{\\rtf1 a{\\pict\\pngblip\\bin" + std::to_string(Png.size()) + " " + Png + "}b{}\\\\\\par}";
  EXPECT_EQ(D.Load(Rtf), "para left mark\n  text \"a\" 10pt Arial\n  graphic 0.75x0.75\n  text \"b\\\" 10pt Arial\n");
  QMVUninstallLinuxPlatform();
}

// A picture or a text box word in the shape's own group ends the shape (a
// second destination in one group); what it starts must not use the shape,
// which is gone by then.
TEST(ReadRTFErrors, DestinationInTheShapesOwnGroup) {
  QMVInstallLinuxPlatform();
  const std::pair<std::string, std::string> kCases[] = {
      // No text box can be made: its text is skipped, as in a header.
      {R"({\rtf1\pard a{\shp\shptxt in box}b\par})", "para left mark\n  text \"ab\" 10pt Arial\n"},
      {std::string(R"({\rtf1\pard a{\shp\pict\pngblip )") + kPngHex + "}b\\par}",
       "para left mark\n  text \"a\" 10pt Arial\n  graphic 0.75x0.75\n  text \"b\" 10pt Arial\n"},
  };
  for (const auto& [Rtf, Dump] : kCases) {
    Doc D;
    EXPECT_EQ(D.Load(Rtf), Dump) << Rtf;
  }
  QMVUninstallLinuxPlatform();
}

// --- appending into a given list (paste, append) ---
TEST(ReadRTFTargets, ReadingIntoAListKeepsTheBody) {
  Doc D;
  D.D.Paras().AppendPara(u"kept");
  TQMVLogParas Paras(&D.D, D.D.ParaManager());
  TMemoryStream S(std::string(R"({\rtf1{\header h}{\footnote n}\margl100 pasted\par})"));
  TQMVReadRTF R(&D.D);
  R.LoadFromStream(S, &Paras);
  EXPECT_EQ(wltest::DumpDoc(D.D), "para left sa 8\n  text \"kept\" 10pt Arial\n");  // no header, note or margin in the document
  std::string Out;
  wltest::DumpParas(Paras, "", Out);
  EXPECT_EQ(Out, "para left mark\n  text \"pasted\" 10pt Arial\n");
}

TEST(ReadRTFTargets, SectionMarginsOnlyWithModifyLayout) {
  for (bool Modify : {true, false}) {
    Doc D;
    const double Before = D.D.SEP()->GetMargLeft();
    TMemoryStream S(std::string(R"({\rtf1\margl720\paperw11906 a})"));
    TQMVReadRTF R(&D.D);
    R.SetModifyLayout(Modify);
    R.LoadFromStream(S, nullptr);
    EXPECT_EQ(D.D.SEP()->GetMargLeft(), Modify ? 36 : Before);
    if (Modify) {
      EXPECT_NEAR(D.D.SEP()->GetPageWidth(), 595.3, 0.01);
    }
  }
}

// The page as LibreOffice draws these files: the first section's size,
// orientation and margins, RTF's defaults (Letter) for what a file leaves out.
TEST(ReadRTFTargets, PageSetUpAndItsDefaults) {
  const struct {
    const char* Source;  // a fixture file, or RTF text
    double W, H, L, T, R, B, Header, Footer;
  } Cases[] = {
      {"rtf/page_default.rtf", 612, 792, 90, 72, 90, 72, 36, 36},
      {"rtf/page_letter.rtf", 612, 792, 72, 72, 72, 72, 35.4, 35.4},
      {"rtf/page_a4_landscape.rtf", 841.9, 595.3, 56.7, 42.55, 85.05, 28.35, 21.25, 14.15},
      // A landscape flag on a portrait size turns the page.
      {R"({\rtf1\landscape\paperw12240\paperh15840 a\par})", 792, 612, 90, 72, 90, 72, 36, 36},
      // The section's own values win over the document's; a second section's do not count.
      {R"({\rtf1\paperw12240\paperh15840\sectd\pgwsxn15840\pghsxn12240\marglsxn720 a\sect\sectd\pgwsxn5000\marglsxn100 b\par})",
       792, 612, 36, 72, 90, 72, 36, 36},
  };
  for (const auto& C : Cases) {
    Doc D;
    const std::string Src = C.Source;
    std::unique_ptr<TStream> S;
    if (Src[0] == '{')
      S = std::make_unique<TMemoryStream>(Src);
    else
      S = std::make_unique<TFileStream>(wltest::FixturePath(Src), TFileMode::fmOpenRead);
    TQMVReadRTF(&D.D).LoadFromStream(*S, nullptr);
    const TQMVSEP& P = *D.D.SEP();
    SCOPED_TRACE(Src);
    EXPECT_NEAR(P.GetPageWidth(), C.W, 0.05);
    EXPECT_NEAR(P.GetPageHeight(), C.H, 0.05);
    EXPECT_NEAR(P.GetMargLeft(), C.L, 0.05);
    EXPECT_NEAR(P.GetMargTop(), C.T, 0.05);
    EXPECT_NEAR(P.GetMargRight(), C.R, 0.05);
    EXPECT_NEAR(P.GetMargBottom(), C.B, 0.05);
    EXPECT_NEAR(P.GetMargHeader(), C.Header, 0.05);
    EXPECT_NEAR(P.GetMargFooter(), C.Footer, 0.05);
  }
}

// --- style sheet, character styles, annotations ---
TEST(ReadRTFTables, StylesheetAndCharacterStyles) {
  Doc D;
  D.Load(R"({\rtf1{\stylesheet{\s1 Heading;}{\*\cs10 Strong;}}{\cs10 x}\par})");
  TQMVStyle* Heading = D.D.Styles()->FindByName(u"Heading", astPara);
  TQMVStyle* Strong = D.D.Styles()->FindByName(u"Strong", astCharRun);
  ASSERT_TRUE(Heading && Strong);
  EXPECT_EQ(Strong->GetTag(), 10);
  const TQMVCharRun* Run = D.D.Paras().GetParas(0)->GetItems(0);
  ASSERT_TRUE(Run->CHPX());
  EXPECT_EQ(Run->CHPX()->GetStyle(), Strong);
}

// A style sheet entry takes the style of its kind and name (in any case)
// when there is one, else a new one; the other kind is a style of its own.
TEST(ReadRTFTables, StylesheetNamesMeetInAnyCase) {
  Doc D;
  D.Load(R"({\rtf1{\stylesheet{\s1 Heading;}{\s2 HEADING;}{\*\cs3 heading;}{\s4 Body;}{\*\cs5 HeAdInG;}}x\par})");
  int Paras = 0, Chars = 0;
  for (int I = 0; I < D.D.Styles()->Count(); ++I) {
    const TQMVStyle* S = D.D.Styles()->GetStyle(I);
    if (LowerCase(S->GetName()) != u"heading") continue;
    (S->Type_() == astPara ? Paras : Chars) += 1;
  }
  EXPECT_EQ(Paras, 1);
  EXPECT_EQ(Chars, 1);
  EXPECT_EQ(D.D.Styles()->FindByName(u"heading", astPara)->GetTag(), 2);
  EXPECT_EQ(D.D.Styles()->FindByName(u"heading", astCharRun)->GetTag(), 5);
  EXPECT_TRUE(D.D.Styles()->FindByName(u"body", astPara));
}

TEST(ReadRTFTables, Annotation) {
  Doc D;
  D.Load(R"({\rtf1 a{\*\atrfstart 7}b{\*\atrfend 7}{\*\atnid JD}{\*\atnauthor Jane Doe}{\*\annotation{\*\atnref 7}line one\par line two}c\par})");
  TQMVComment* C = nullptr;
  const TQMVLogPara* P = D.D.Paras().GetParas(0);
  for (int I = 0; I < P->Count() && !C; ++I)
    if (P->GetItems(I)->Type_() == acrtLinked) C = static_cast<const TQMVCharRunLinked*>(P->GetItems(I))->AsComment();
  ASSERT_TRUE(C);
  EXPECT_EQ(C->Author(), u"Jane Doe");
  EXPECT_EQ(C->Initials(), u"JD");
  EXPECT_EQ(C->Text().Text(), u"line one\r\nline two\r\n");
  EXPECT_EQ(D.D.Paras().GetParas(0)->GetText(), u"abc");
}

TEST(ReadRTFTables, GeneratorText) {
  Doc D;
  TMemoryStream S(std::string(R"({\rtf1{\*\generator Writer 1.0;}a})"));
  TQMVReadRTF R(&D.D);
  R.LoadFromStream(S, nullptr);
  EXPECT_EQ(R.Generator(), u"Writer 1.0");
}

}  // namespace

namespace {

TEST(ReadRTFErrors, FailureInsideAHeaderLeavesItUsable) {
  Doc D;
  EXPECT_THROW(D.Load(R"({\rtf1 body\par{\header head)"), EQMVError);
  ASSERT_TRUE(D.D.Headers()->Default_());
  EXPECT_EQ(D.D.Headers()->Default_()->Paras().GetPlainText(), u"head");
  EXPECT_EQ(D.D.Paras().GetPlainText(), u"body\r\n");
}

// A second header replaces the first, and with it the bookmarks and text
// boxes that stood in it: none may be left pointing at its paragraphs (an
// open bookmark ended in the new header, a PDF's outline or a laid-out box
// would use them). A bookmark of the body stays.
TEST(ReadRTFTables, ASecondHeaderTakesTheFirstOnesBookmarksAndBoxes) {
  QMVInstallLinuxPlatform();
  struct TCase {
    const char* Rtf;
    int Bookmarks, Boxes;
  };
  const TCase kCases[] = {
      {R"({\rtf1{\header a{\*\bkmkstart b}}{\header y{\*\bkmkend b}}z\par})", 0, 0},
      {R"({\rtf1{\header a{\*\bkmkstart b}c{\*\bkmkend b}}{\header y}z\par})", 0, 0},
      {R"({\rtf1{\header\trowd\cellx1000\pard\intbl a{\*\bkmkstart t}c\cell\row}{\header y}z\par})", 0, 0},
      {R"({\rtf1{\header a{\shp{\*\shpinst{\shptxt bo{\*\bkmkstart q}x}}}}{\header y}z\par})", 0, 0},
      {R"({\rtf1{\*\bkmkstart k}{\header a{\shp{\*\shpinst{\shptxt box}}}}{\header y}z{\*\bkmkend k}\par})", 1, 0},
      {R"({\rtf1{\header a}{\header y{\shp{\*\shpinst{\shptxt box}}}}z\par})", 0, 1},
      // A bookmark reaching from the body into the replaced header goes with
      // its marker in the body (the marker kept the freed bookmark).
      {R"({\rtf1 x{\*\bkmkstart b}{\header a{\*\bkmkend b}}{\header y}z\par})", 0, 0},
      {R"({\rtf1{\header a{\*\bkmkstart b}}z{\*\bkmkend b}{\header y}\par})", 0, 0},
  };
  for (const TCase& C : kCases) {
    Doc D;
    D.Load(C.Rtf);
    ASSERT_TRUE(D.D.Headers()->Default_()) << C.Rtf;
    EXPECT_EQ(D.D.Headers()->Default_()->Paras().GetPlainText(), u"y") << C.Rtf;
    EXPECT_EQ(D.D.Bookmarks()->Count(), C.Bookmarks) << C.Rtf;
    EXPECT_EQ(D.D.TextBoxes()->Count(), C.Boxes) << C.Rtf;
  }
  QMVUninstallLinuxPlatform();
}

// A paragraph opening ("\\pard" and the words up to the first text or group)
// read again gives the state it gave the first time: each document reads as
// the same document whose openings all differ (an unknown word after each
// "\\pard" makes every opening new, and changes nothing else).
std::string WithDistinctOpenings(const std::string& ARtf) {
  std::string Out;
  int N = 0;
  for (size_t I = 0; I < ARtf.size(); ++I) {
    Out += ARtf[I];
    if (ARtf.compare(I, 5, "\\pard") == 0 && !(I + 5 < ARtf.size() && std::isalpha(static_cast<unsigned char>(ARtf[I + 5])))) {
      Out += "pard\\wlopening" + std::to_string(++N);
      I += 4;
    }
  }
  return Out;
}

TEST(ReadRTFOpenings, ARepeatedOpeningReadsAsItsFirst) {
  QMVInstallLinuxPlatform();
#define WL_SHEET                                                                          \
  R"({\fonttbl{\f0 Arial;}{\f1 Times;}}{\colortbl;\red255\green0\blue0;})"               \
  R"({\stylesheet{\s0\f1\fs28\sa120 Normal;}{\s2\sbasedon0\snext0\b\sb240\qc Heading;})" \
  R"({\s3\tx720\brdrb\brdrs\brdrw10 Rule;}{\*\cs10\i Emphasis;}})"
  const char* const kDocs[] = {
      // styles, character words after "\plain", and a group around some
      "{\\rtf1" WL_SHEET R"(\pard\plain\s2\f0\cf1 a\par\pard\plain\s2\f0\cf1 b\par{\pard\plain\s2\f0\cf1 c\par}\pard\plain\s2\f0\cf1 d\par})",
      // without "\plain" the character state before it stays
      "{\\rtf1" WL_SHEET R"(\pard\qc a\par\b\pard\qc b\par\b0\i\pard\qc c\par\pard\b\qc d\par\plain\pard\b\qc e\par})",
      // a style with a border and tab stop, and table paragraphs
      "{\\rtf1" WL_SHEET R"(\pard\plain\s3 a\tab b\par\pard\plain\s3 c\par\trowd\cellx1000\cellx2000)"
      R"(\pard\plain\s0\intbl x\cell\pard\plain\s0\intbl y\cell\row\pard\plain\s0\intbl z\cell\row\pard\plain\s0 after\par})",
      // an opening that is the start of a longer one, or goes on a line below
      "{\\rtf1" WL_SHEET R"(\pard\plain\sa120{a}\par\pard\plain\sa1200 b\par\pard\plain\sa120)" "\r\n"
      R"(\qc c\par\pard\plain\sa120 d\par\pard\plain\sa120-x\par\pard\plain\sa120 e\par})",
      // the state changed between two equal openings, in the paragraph and in groups
      "{\\rtf1" WL_SHEET R"(\pard\plain\s2\f0 a\i b\qr\li720\par\pard\plain\s2\f0 c{\i\qj d}\par\pard\plain\s2\f0 e\par)"
      R"({\pard\plain\s2\f0\cf1 f\ul g\par}\pard\plain\s2\f0\cf1 h\par\pard\plain\s2\f0 i\par})",
      // groups that change the opening's character state give it back
      "{\\rtf1" WL_SHEET R"(\pard\plain\s0\f0 a{\i b}c{\b\i\ul d}e{\f1 f}g\par\pard\plain\s0\f0 h{\plain i}j{\cs10 k}l\par})",
      R"({\rtf1{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial;}}\pard\plain\f0 a{\f1\'cf}\'cf\par\pard\plain\f0 b{\f1\'cf}\'cf\par})",
      // a bullet paragraph between: the opening after it ends the bullets
      R"({\rtf1\pard\plain a\par\pard\plain\ls1 b\par\pard\plain c\par\pard\plain\ls1 d\par\pard\plain e\par})",
      // fonts and colours read again after the body
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times;}}\pard\plain\f1 a\par{\fonttbl{\f1 Courier;}}\pard\plain\f1 b\par})",
      // headers, footnotes, Unicode and skipped groups around openings
      "{\\rtf1" WL_SHEET R"({\header\pard\plain\s2 h\par}\pard\plain\s2 a{\footnote\pard\plain\s2 n\par}\par)"
      R"(\pard\plain\uc0\u233\s2 b\par{\*\x\pard\plain\s2 skipped\par}\pard\plain\s2 c\par})",
  };
#undef WL_SHEET
  for (const char* R : kDocs) {
    Doc Memo, Fresh;
    EXPECT_EQ(Memo.Load(R), Fresh.Load(WithDistinctOpenings(R))) << R;
  }
  QMVUninstallLinuxPlatform();
}

}  // namespace
