// Formula text into encoded formulas and back: a golden table of formulas
// with their token strings and canonical texts, and the errors of malformed text.
#include <gtest/gtest.h>


#include "formula/XLSDecoder.h"
#include "formula/XLSEncoder.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "tests/formula/FormulaTestUtil.h"

namespace {

using namespace qmv;
using wltest::EncodeText;
using wltest::Hex;
using wltest::Rpn;

// Takes the length from the vector, so the whole block is decoded as one formula.
UString Decode(const std::vector<uint8_t>& b) { return XLSDecodeFormula(b.data(), int32_t(b.size())); }

// Spells the expected bytes out by hand instead of through Rpn, so a mistake shared by that helper
// and the encoder still shows here. Multi-byte fields are little-endian. $B$3 is row 2 and column
// 1, both 0-based, with the absolute flag in the top bit: 02 00 00 80 is 2 + 0x80000000 and 01 80
// is 1 + 0x8000. A:C spans all rows, FF FF 0F 00 being 1048575. In IF(A1,,2) the empty argument
// has a token of its own, F1, so the count after 82 is 3.
TEST(FormulaEncoder, ByteLayoutsOfTheBasicTokens) {
  const struct {
    const char* Text;
    const char* Hex;
  } cases[] = {
      {"1+2", "89 01 00 00 00 89 02 00 00 00 03"},
      {"$B$3", "84 02 00 00 80 01 80"},
      {"B3", "84 02 00 00 00 01 00"},
      {"\"ab\"", "8A 02 00 61 00 62 00"},
      {"TRUE", "1D 01"},
      {"SUM(1,2,3)", "89 01 00 00 00 89 02 00 00 00 89 03 00 00 00 82 03 04 00"},
      {"SIN(1)", "89 01 00 00 00 81 0F 00"},
      {"{1,2;3,4}", "89 01 00 00 00 89 02 00 00 00 89 03 00 00 00 89 04 00 00 00 80 02 00 02 00 00 00"},
      {"1.5", "1F 00 00 00 00 00 00 F8 3F"},
      {"A:C", "86 00 00 00 00 FF FF 0F 00 00 00 02 00"},
      {"2:5", "86 01 00 00 00 04 00 00 00 00 00 FF 3F"},
      {"Sheet1!A1", "A2 00 00 00 00 00 00 00"},
      {"Sheet1:Sheet3!B2", "A3 01 00 00 00 01 00 00 00"},
      {"MYFUNC(1)", "89 01 00 00 00 F2 01 06 00 4D 00 59 00 46 00 55 00 4E 00 43 00"},
      {"x", "F3 00 01 00 78 00"},
      {"IF(A1,,2)", "84 00 00 00 00 00 00 F1 89 02 00 00 00 82 03 01 00"},
  };
  for (const auto& c : cases) {
    const auto e = EncodeText(c.Text);
    EXPECT_TRUE(e.Ok) << c.Text;
    EXPECT_EQ(Hex(e.Bytes), c.Hex) << c.Text;
  }
}

// Formula, token string in the notation of FormulaTestUtil.h, canonical text.
struct TGolden {
  const char* Text;
  // Operands come before their operator. A lone ( follows the expression it encloses and records
  // the parentheses, so that (1+2)*3 can be written back as typed.
  const char* Rpn;
  // Differs from Text where the tokens drop a detail: sum(1) comes back as SUM(1), 1E3 as 1000 and
  // 'My Sheet'!A1 as Sheet1!A1.
  const char* Canonical;
};

// Precedence shows in the token order. In -2^2 the u- stands before the ^, so the sign binds
// tighter and the value is 4; 2^3^2 groups from the left, and 1=2<3 does < before =. A whole
// number is an i token up to 2147483647 and an n token from 2147483648 on, which is why
// -2147483648 is an n followed by u-. A blank can be an operator: SUM (A1) is the name SUM
// intersected with (A1), not a call.
const TGolden kGolden[] = {
    {"1+2*3", "i:1 i:2 i:3 * +", "1+2*3"},
    {"(1+2)*3", "i:1 i:2 + ( i:3 *", "(1+2)*3"},
    {"-2^2", "i:2 u- i:2 ^", "-2^2"},
    {"2^3^2", "i:2 i:3 ^ i:2 ^", "2^3^2"},
    {"2^-2", "i:2 i:2 u- ^", "2^-2"},
    {"1=2<3", "i:1 i:2 i:3 < =", "1=2<3"},
    {"1<2=TRUE", "i:1 i:2 < b:1 =", "1<2=TRUE"},
    {"1-2-3", "i:1 i:2 - i:3 -", "1-2-3"},
    {"8/4/2", "i:8 i:4 / i:2 /", "8/4/2"},
    {"1+2&3", "i:1 i:2 + i:3 &", "1+2&3"},
    {"1&2=3", "i:1 i:2 & i:3 =", "1&2=3"},
    {"1<>2", "i:1 i:2 <>", "1<>2"},
    {"1<=2", "i:1 i:2 <=", "1<=2"},
    {"1>=2", "i:1 i:2 >=", "1>=2"},
    {"1>2", "i:1 i:2 >", "1>2"},
    {"1<2", "i:1 i:2 <", "1<2"},
    {"2*-3", "i:2 i:3 u- *", "2*-3"},
    {"-A1", "ref:A1 u-", "-A1"},
    {"+1", "i:1 u+", "+1"},
    {"--1", "i:1 u- u-", "--1"},
    {"1%", "i:1 %", "1%"},
    {"50%*2", "i:50 % i:2 *", "50%*2"},
    {"-50%", "i:50 u- %", "-50%"},
    {"\"a\"&\"b\"", "s:a s:b &", "\"a\"&\"b\""},
    {"\"say \"\"hi\"\"\"", "s:say_\"hi\"", "\"say \"\"hi\"\"\""},
    {"\"\"", "s:", "\"\""},
    {"1+\"2\"", "i:1 s:2 +", "1+\"2\""},
    {"(1)", "i:1 (", "(1)"},
    {"((1))", "i:1 ( (", "((1))"},
    {"SUM()", "fv:0:4", "SUM()"},
    {"MYFUNC(1,2)", "i:1 i:2 uf:2:MYFUNC", "MYFUNC(1,2)"},
    {"MYFUNC()", "uf:0:MYFUNC", "MYFUNC()"},
    {"(A1,B1)", "ref:A1 ref:B1 union (", "(A1,B1)"},
    {"SUM((A1,B1),C1)", "ref:A1 ref:B1 union ( ref:C1 fv:2:4", "SUM((A1,B1),C1)"},
    {"SUM(1,,)", "i:1 miss miss fv:3:4", "SUM(1,,)"},
    {"IF(1,2,3)", "i:1 i:2 i:3 fv:3:1", "IF(1,2,3)"},
    {"IF(1,2)", "i:1 i:2 fv:2:1", "IF(1,2)"},
    {"AND(TRUE,FALSE)", "b:1 b:0 fv:2:36", "AND(TRUE,FALSE)"},
    {"CONCATENATE(\"a\",\"b\",\"c\")", "s:a s:b s:c fv:3:336", "CONCATENATE(\"a\",\"b\",\"c\")"},
    {"sum(1)", "i:1 fv:1:4", "SUM(1)"},
    {"BETA.DIST(1,2,3,TRUE)", "i:1 i:2 i:3 b:1 fv:4:846", "BETA.DIST(1,2,3,TRUE)"},
    {"EDATE(1,2)", "i:1 i:2 f:873", "EDATE(1,2)"},
    {"NA()", "f:10", "NA()"},
    {"PI()*2", "f:19 i:2 *", "PI()*2"},
    {"ABS(-1)", "i:1 u- f:24", "ABS(-1)"},
    {"ROUND(1.25,1)", "n:1.25 i:1 f:27", "ROUND(1.25,1)"},
    {"SUM(A1:B2,3)", "area:A1:B2 i:3 fv:2:4", "SUM(A1:B2,3)"},
    {"SUM(A:A)", "area:A:A fv:1:4", "SUM(A:A)"},
    {"MAX(SIN(1),COS(2))", "i:1 f:15 i:2 f:16 fv:2:7", "MAX(SIN(1),COS(2))"},
    {"IF(A1>0,\"pos\",\"neg\")", "ref:A1 i:0 > s:pos s:neg fv:3:1", "IF(A1>0,\"pos\",\"neg\")"},
    {"SUM(1+2,3*4)", "i:1 i:2 + i:3 i:4 * fv:2:4", "SUM(1+2,3*4)"},
    {"x", "name:x", "x"},
    {"true", "name:true", "true"},
    {"My.Name2", "name:My.Name2", "My.Name2"},
    {"B3", "ref:B3", "B3"},
    {"$A1", "ref:$A1", "$A1"},
    {"A$1", "ref:A$1", "A$1"},
    {"XFD1048576", "ref:XFD1048576", "XFD1048576"},
    {"a1", "ref:A1", "A1"},
    {"A1:B2", "area:A1:B2", "A1:B2"},
    {"$A$1:$B$2", "area:$A$1:$B$2", "$A$1:$B$2"},
    {"$A:$C", "area:$A:$C", "$A:$C"},
    {"$2:$5", "area:$2:$5", "$2:$5"},
    {"A1:B2:C3", "area:A1:B2 ref:C3 range", "A1:B2:C3"},
    {"A1 B1", "ref:A1 ref:B1 isect:1", "A1 B1"},
    {"A1  B1", "ref:A1 ref:B1 isect:2", "A1  B1"},
    {"SUM (A1)", "name:SUM ref:A1 ( isect:1", "SUM (A1)"},
    {"Sheet1!A1:B2", "a1d:A1:B2", "Sheet1!A1:B2"},
    {"Sheet1!$A$1", "r1d:$A$1", "Sheet1!$A$1"},
    {"'My Sheet'!A1", "r1d:A1", "Sheet1!A1"},
    {"[Book1]Sheet1!A1", "r1d:A1", "Sheet1!A1"},
    {"SUM(Sheet1!A1,2)", "r1d:A1 i:2 fv:2:4", "SUM(Sheet1!A1,2)"},
    {"LOG10(2)", "i:2 f:23", "LOG10(2)"},
    {"{1,2,3}", "i:1 i:2 i:3 arr:3:1", "{1,2,3}"},
    {"{\"a\";\"b\"}", "s:a s:b arr:1:2", "{\"a\";\"b\"}"},
    {"{TRUE,FALSE}", "b:1 b:0 arr:2:1", "{TRUE,FALSE}"},
    {"SUM({1,2})", "i:1 i:2 arr:2:1 fv:1:4", "SUM({1,2})"},
    {"{-1,2}", "i:1 u- i:2 arr:2:1", "{-1,2}"},
    {"2147483647", "i:2147483647", "2147483647"},
    {"2147483648", "n:2147483648", "2147483648"},
    {"1E3", "i:1000", "1000"},
    {"1.5E-3", "n:0.0015", "0.0015"},
    {".5", "n:0.5", "0.5"},
    {"1.", "i:1", "1"},
    {"0", "i:0", "0"},
    {"-2147483648", "n:2147483648 u-", "-2147483648"},
    {"A1 + B1", "ref:A1 ws:1 ws:1 ref:B1 +", "A1+B1"},
    {"1 +2", "i:1 ws:1 i:2 +", "1+2"},
    {"  1", "ws:2 i:1", "1"},
    {"SUM(1, 2)", "i:1 ws:1 i:2 fv:2:4", "SUM(1,2)"},
    {"A1+Table1[Amount]", "ref:A1", "A1"},
    {"\xE2\x80\x9Cq\xE2\x80\x9D", "s:q", "\"q\""},
    {"\"\xC3\xA4\xE2\x82\xAC\"", "s:\xC3\xA4\xE2\x82\xAC", "\"\xC3\xA4\xE2\x82\xAC\""},
};

TEST(FormulaEncoder, GoldenTable) {
  // Guards against rows being lost from the table, since the loop would pass just as well over a
  // shorter one.
  EXPECT_GE(std::size(kGolden), 80u);
  for (const TGolden& g : kGolden) {
    const auto e = EncodeText(g.Text);
    EXPECT_TRUE(e.Ok) << g.Text;
    EXPECT_EQ(Hex(e.Bytes), Hex(Rpn(g.Rpn))) << g.Text;
    const UString canonical = Decode(e.Bytes);
    EXPECT_EQ(ToUtf8(canonical), g.Canonical) << g.Text;
    // The canonical text encodes to the same tokens, whitespace aside
    // (sheet names are not kept, so Sheet1 stands for every sheet).
    const auto again = EncodeText(ToUtf8(canonical));
    std::vector<uint8_t> stripped;
    for (size_t i = 0; i < e.Bytes.size();) {
      // Steps by whole tokens, because a byte 0xA0 may also occur inside a number or a text, and a
      // test of every single byte would cut into those.
      const int32_t n = XLSPtgsTokenSize(e.Bytes.data() + i, int64_t(e.Bytes.size() - i));
      // A size of zero would leave i where it is and loop forever, so the test stops here instead.
      ASSERT_GT(n, 0);
      // Drops whitespace tokens such as the two in A1 + B1, whose canonical text has no blanks.
      // The blank of A1 B1 stays, as it is held in the intersection token 0x0F and written back.
      if (e.Bytes[i] != 0xA0) stripped.insert(stripped.end(), e.Bytes.begin() + long(i), e.Bytes.begin() + long(i) + n);
      i += size_t(n);
    }
    EXPECT_EQ(Hex(again.Bytes), Hex(stripped)) << g.Text;
  }
}

// Pins the full list of codes in the order they are reported, follow-on reports included: (1 gives
// 4007 and then 4006. SIN() gives 4020 and SIN(1,2) gives 4021, so too few and too many arguments
// are told apart while encoding. A change in how the encoder carries on after its first error
// fails here even if the text is still refused.
TEST(FormulaEncoder, MalformedTextReportsItsError) {
  const struct {
    const char* Text;
    std::vector<int32_t> Codes;
  } cases[] = {
      {"\"abc", {4004}},
      {"1E", {4002}},
      {"1E+", {4002}},
      {".", {4003}},
      {"(1", {4007, 4006}},
      {"SUM(1", {4007, 4006}},
      {"1+", {4006}},
      {"1)", {4006}},
      {"-", {4008, 4006}},
      {"{1,-2}", {4005, 4005, 4005, 4006}},
      {"{1,2", {4005}},
      {"{1,2;3}", {4022}},
      {"(1,2)", {4018}},
      {"(A1, B1)", {4018}},
      {"1,2", {4018}},
      {"1:", {4010, 4006}},
      {"1:0", {4010}},
      {"'Sheet1!A1", {4013, 4006}},
      {"'Sheet1'A1", {4013, 4006, 4013, 4006}},
      {"'[Book]'!A1", {4012}},
      {"':Sheet'!A1", {4011}},
      {"SIN(1,2)", {4021}},
      {"SIN()", {4020}},
      {"#", {4006}},
      {"1 ? 2", {4006}},
  };
  for (const auto& c : cases) {
    const auto e = EncodeText(c.Text);
    EXPECT_FALSE(e.Ok) << c.Text;
    EXPECT_EQ(e.Codes, c.Codes) << c.Text;
  }
}

TEST(FormulaEncoder, EmptyAndBlankTextGiveNoFormula) {
  for (const char* t : {"", "   ", "\r\n"}) {
    qmv::TQMVErrorManager errors;
    qmv::TXc12Manager manager(errors);
    // A marker byte, to show that blank text leaves the caller's block as it was instead of
    // clearing it.
    TXLSPtgsBlock b = {0x42};
    // False without a reported error means there was nothing to encode; a caller has to look at
    // the error count to tell this from malformed text.
    EXPECT_FALSE(XLSEncodeFormula(manager, U8(t), b, true));
    EXPECT_EQ(b, TXLSPtgsBlock{0x42});  // untouched
    EXPECT_EQ(errors.ErrorCount(), 0);
  }
}

TEST(FormulaEncoder, DeepNestingIsRefused) {
  // Refused at the nesting limit or after a few reports, so the work stays
  // linear in the text (no recursion 100,000 deep).
  for (const char* open : {"(", "-", "SUM(", "{"}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    text += "1";
    const auto e = EncodeText(text);
    EXPECT_FALSE(e.Ok) << open;
    EXPECT_LE(e.Codes.size(), 40u) << open;
  }
  // Nesting within the limit is read.
  std::string ok;
  // One hundred levels must stay accepted, so lowering the limit beneath that fails here.
  for (int i = 0; i < 100; ++i) ok += "(";
  ok += "1";
  for (int i = 0; i < 100; ++i) ok += ")";
  EXPECT_TRUE(EncodeText(ok).Ok);
}

TEST(FormulaEncoder, OutsideStrictModeTheSettingsGiveTheSeparators) {
  TQMVFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ListSeparator = u';';
  qmv::TQMVErrorManager errors;
  qmv::TXc12Manager manager(errors);
  TXLSPtgsBlock b;
  // With the strict argument false the comma belongs to the number 1,5 and the semicolon parts the
  // arguments, giving 1.5 and 2.
  ASSERT_TRUE(XLSEncodeFormula(manager, u"SUM(1,5;2)", b, false, &fs));
  EXPECT_EQ(Hex(b), Hex(Rpn("n:1.5 i:2 fv:2:4")));
  // Strict mode ignores the same settings: the point is the decimal sign and the comma parts the
  // arguments. The block still holds the first result, so the exact match also shows that a second
  // call replaces the bytes and does not append.
  ASSERT_TRUE(XLSEncodeFormula(manager, u"SUM(1.5,2)", b, true, &fs));
  EXPECT_EQ(Hex(b), Hex(Rpn("n:1.5 i:2 fv:2:4")));
}

// These inputs raise instead of returning false with a code, so a caller has to expect an
// exception besides checking the result.
TEST(FormulaEncoder, StructuralFaultsRaise) {
  qmv::TQMVErrorManager errors;
  qmv::TXc12Manager manager(errors);
  TXLSPtgsBlock b;
  EXPECT_THROW(XLSEncodeFormula(manager, u"Sheet1!(1)", b, true), EQMVError);
  EXPECT_THROW(XLSEncodeFormula(manager, u"[Book1]Sheet1!Name", b, true), EQMVError);
  // The + has no operands before it to join. The vector from Rpn is a temporary that lives until
  // the end of the full expression, so its data pointer holds for the call.
  EXPECT_THROW(XLSDecodeFormula(Rpn("+").data(), 1), EQMVError);
  const uint8_t bad[] = {0x02};
  EXPECT_THROW(XLSDecodeFormula(bad, 1), EQMVError);
}

}  // namespace
