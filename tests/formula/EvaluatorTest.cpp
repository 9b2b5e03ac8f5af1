// The evaluator, the value stack and the dispatch: operators and
// conversions, logical and information functions, criteria and SUMIF,
// references, user-defined functions, and the installed engine.
#include <gtest/gtest.h>

#include "formula/XLSEncoder.h"
#include "formula/XLSEvaluator.h"
#include "formula/XLSFuncTable.h"
#include "foundation/QMVFormulaIntf.h"
#include "platform/QMVError.h"
#include "tests/formula/FormulaCases.h"

namespace {

using namespace qmv;
using wltest::TFormulaCase;

// Z99 lies outside the data block and serves as a blank cell: it equals both "" and 0 and counts
// as 0 in arithmetic, so 1/Z99 is #DIV/0!. Numbers, texts and booleans are ranked in that order
// when compared, not converted, so 5="5" is FALSE and 5<"5" is TRUE. Arithmetic does convert:
// "3"&"4"+1 adds first, 4+1=5, and then joins to 35. A third entry marks a case where Calc must
// differ.
const std::vector<TFormulaCase> kOperators = {
    {"1+2", "3"}, {"2^10", "1024"}, {"7/0", "#DIV/0!"}, {"\"a\"&1", "a1"}, {"\"12\"+1", "13"},
    {"\"abc\"+1", "#VALUE!"}, {"TRUE+1", "2"}, {"1/\"0\"", "#DIV/0!"}, {"1/Z99", "#DIV/0!"},
    {"\"abc\"=\"ABC\"", "TRUE", "Calc compares case-sensitively by default"}, {"\"a\"<\"b\"", "TRUE"}, {"5=\"5\"", "FALSE"}, {"5<\"5\"", "TRUE"},
    {"-2^2", "4"}, {"2^3^2", "64"}, {"50%", "0.5"}, {"-\"abc\"", "#VALUE!"}, {"1.5&TRUE", "1.5TRUE", "Calc writes TRUE as 1 in texts"},
    {"D1+D2", "3"}, {"Z99+0", "0"}, {"Z99=\"\"", "TRUE"}, {"Z99=0", "TRUE"}, {"Z99=Z98", "TRUE"},
    {"Z99<>Z98", "FALSE"}, {"G1+1", "#DIV/0!"}, {"\"1e3\"*1", "1000"}, {"3>2", "TRUE"},
    {"\"b\">\"a\"", "TRUE"}, {"2<>2", "FALSE"}, {"\"x\"&\"\"", "x"}, {"1-2-3", "-4"}, {"8/4/2", "1"},
    {"(1+2)*3", "9"}, {"1+2*3", "7"}, {"2*-3", "-6"}, {"--1", "1"}, {"+\"a\"", "a"}, {"0.1+0.2", "0.3"},
    {"1E308*10", "#NUM!"}, {"(-8)^(1/3)", "#NUM!", "Calc takes odd roots of negative numbers"}, {"0^0", "1"}, {"0^-1", "#DIV/0!", "Calc gives #NUM!"},
    {"\"a\"&G1", "#DIV/0!"}, {"E1&D1", "apple1"}, {"D10/D4", "2.5"}, {"F2*2", "2"}, {"\"3\"&\"4\"+1", "35"},
    {"3&4=\"34\"", "TRUE"}, {"TRUE=\"x\"", "FALSE"},
    {"1<TRUE", "TRUE", "Calc: booleans are numbers"}, {"\"z\"<TRUE", "TRUE", "Calc: booleans are numbers, below texts"},
};

// An error in the branch not taken stays out of the result: IF(0,1/0,5) is 5. A text given
// directly to AND or OR must read as a boolean or the result is #VALUE!, while texts in a range do
// no harm as long as another argument counts: OR(E1:E3,1) is TRUE, but AND(E1:E3), with nothing to
// test, is #VALUE!.
const std::vector<TFormulaCase> kLogical = {
    {"IF(1,2,3)", "2"}, {"IF(0,2)", "FALSE"}, {"IF(\"abc\",1,2)", "#VALUE!"}, {"IF(D1>5,\"big\",\"small\")", "small"},
    {"IF(1,,2)", "0"}, {"IF(G1,1,2)", "#DIV/0!"}, {"IF(\"true\",1,2)", "1"}, {"IF(0,1/0,5)", "5"},
    {"NOT(0)", "TRUE"}, {"NOT(\"abc\")", "#VALUE!"}, {"NOT(D1)", "FALSE"}, {"AND(TRUE,1)", "TRUE"},
    {"OR(FALSE,0)", "FALSE"}, {"AND(1,0)", "FALSE"}, {"OR(D1:D3)", "TRUE"}, {"AND(K1:K2)", "FALSE"},
    {"OR(K1:K4)", "TRUE"}, {"AND(\"abc\")", "#VALUE!"}, {"AND(G1,TRUE)", "#DIV/0!"}, {"AND(E1:E3)", "#VALUE!"},
    {"OR(E1:E3,1)", "TRUE"}, {"AND(\"TRUE\",1)", "TRUE", "Calc refuses texts given to AND"}, {"IFERROR(1/0,\"x\")", "x"}, {"IFERROR(\"a\",\"x\")", "a"},
    {"IFERROR(NA(),5)", "5"}, {"IFERROR(G1,D2)", "2"}, {"TYPE(1)", "1"}, {"TYPE(\"a\")", "2"}, {"TYPE(TRUE)", "4", "Calc: booleans are numbers"},
    {"TYPE(1/0)", "16"}, {"TYPE(D1)", "1"}, {"TYPE(E1)", "2"}, {"ERROR.TYPE(1/0)", "2"}, {"ERROR.TYPE(NA())", "7"},
    {"ERROR.TYPE(5)", "#N/A"}, {"ERROR.TYPE(G1)", "2"}, {"ERROR.TYPE(\"a\"+1)", "3"}, {"ISNA(NA())", "TRUE"},
    {"ISNA(1/0)", "FALSE"}, {"ISERR(NA())", "FALSE"}, {"ISERR(1/0)", "TRUE"}, {"ISERROR(G1)", "TRUE"},
    {"ISERROR(D1)", "FALSE"}, {"ISTEXT(E1)", "TRUE"}, {"ISTEXT(D1)", "FALSE"}, {"ISNUMBER(\"1\")", "FALSE"},
    {"ISNUMBER(D1)", "TRUE"}, {"ISNUMBER(Z99)", "FALSE"}, {"ISLOGICAL(K1)", "TRUE", "Calc stores booleans as numbers"}, {"ISLOGICAL(1)", "FALSE"},
    {"ISREF(D1)", "TRUE"}, {"ISREF(1)", "FALSE"}, {"ISBLANK(Z99)", "TRUE"}, {"ISBLANK(D1)", "FALSE"},
    {"ISBLANK(\"\")", "FALSE"}, {"ISNONTEXT(D1)", "TRUE"}, {"ISNONTEXT(E1)", "FALSE"}, {"ISNONTEXT(Z99)", "TRUE"},
    {"N(D1)", "1"}, {"N(\"a\")", "0"}, {"N(TRUE)", "0", "Calc: N(TRUE) is 1"}, {"T(\"a\")", "a"}, {"T(1)", ""},
    {"T(E2)", "Banana"}, {"NA()", "#N/A"}, {"TRUE()", "TRUE"}, {"FALSE()", "FALSE"},
};

// A criterion is text with an optional leading operator, and it may be computed: ">"&D5 becomes
// ">5", which sums 6+7+8+9+10=40. The text "5" matches the number 5, but wildcards match texts
// alone, so "?" counts none of the one-digit numbers in D1:D10. An error cell does not match and
// does not spread: SUMIF over G1 gives 0. With a third argument, the cells tested and the cells
// added are paired by position.
const std::vector<TFormulaCase> kCriteria = {
    {"SUMIF(D1:D10,\">5\")", "40"}, {"SUMIF(D1:D10,5)", "5"}, {"SUMIF(D1:D10,\"<=3\")", "6"},
    {"SUMIF(E1:E5,\"apple\",D1:D5)", "1"}, {"SUMIF(E1:E5,\"a*\",D1:D5)", "5", "wildcards are off in Calc by default"}, {"SUMIF(E1:E5,\"<b\",D1:D5)", "10"},
    {"SUMIF(D1:D10,\"<>5\")", "50"}, {"SUMIF(F1:F5,\">0\")", "2.5", "Calc counts the boolean TRUE as 1"}, {"SUMIF(D1:D10,\">\"&D5)", "40"},
    {"SUMIF(G1:G1,\">0\")", "0"}, {"SUMIF(D1:D10,\"5\")", "5"}, {"SUMIF(E1:E5,\"?????\",D1:D5)", "1", "wildcards are off in Calc by default"},
    {"SUMIF(E1:E5,\"*e*\",D1:D5)", "8", "wildcards are off in Calc by default"}, {"SUMIF(D1:D3,\">1\",J1:J3)", "6"}, {"SUMIF(D1:D10,\">=11\")", "0"},
    {"COUNTIF(D1:D10,\">=5\")", "6"}, {"COUNTIF(E1:E5,\"apple\")", "1"}, {"COUNTIF(E1:E5,\"*an*\")", "1", "wildcards are off in Calc by default"},
    {"COUNTIF(E1:E6,\"\")", "1"}, {"COUNTIF(D1:E5,\"<>\")", "10"}, {"COUNTIF(K1:K4,TRUE)", "1"},
    {"COUNTIF(E1:E5,\"apple*\")", "2", "wildcards are off in Calc by default"}, {"COUNTIF(E1:E5,\"=banana\")", "1"}, {"COUNTIF(D1:D10,\"?\")", "0"},
    {"COUNTIF(J1:J8,7)", "3"}, {"COUNTIF(J1:J8,\"<>7\")", "5"}, {"COUNTIF(D1:D10,\"<3\")", "2"},
    {"COUNTIF(E1:E5,\"<>apple\")", "4"}, {"COUNTIF(E1:E5,\"C*\")", "1", "wildcards are off in Calc by default"}, {"COUNTIF(Z1:Z5,\"\")", "5"},
};

// The position of a case matters here: each formula is evaluated at the row of its index, and
// ROW() is the fifth entry, so it gives 5. Inserting or removing a case before it changes the
// expected value.
const std::vector<TFormulaCase> kReferences = {
    {"INDIRECT(\"D3\")", "3"}, {"SUM(INDIRECT(\"D1:D3\"))", "6"}, {"INDIRECT(\"xyz\")", "#REF!"},
    {"INDIRECT(\"d4\")*2", "8"}, {"ROW()", "5"}, {"COLUMN()", "1"}, {"ROW(D5)", "5"}, {"COLUMN(F1)", "6"},
    {"ROWS(D1:D10)", "10"}, {"COLUMNS(D1:F1)", "3"}, {"SUM(D1:D10)", "55"}, {"SUM(D:D)", "55"},
};

// The first argument also names the cache files of Calc's results, so each table needs a name of
// its own.
TEST(FormulaEvaluator, OperatorsAndConversionsAgreeWithCalc) { wltest::RunFormulaCases("operators", kOperators); }
TEST(FormulaEvaluator, LogicalAndInformationFunctionsAgreeWithCalc) { wltest::RunFormulaCases("logical", kLogical); }
TEST(FormulaEvaluator, CriteriaAndSumifAgreeWithCalc) { wltest::RunFormulaCases("criteria", kCriteria); }
TEST(FormulaEvaluator, ReferencesAgreeWithCalc) { wltest::RunFormulaCases("references", kReferences); }

// Encodes AText on M and evaluates it with E at column 0, row 0.
TXLSFormulaValueEx Eval(TXLSEvaluator& E, TXc12Manager& M, const char16_t* AText) {
  TXLSPtgsBlock b;
  // The result is not checked here, so AText has to be a formula that encodes in strict mode.
  XLSEncodeFormula(M, AText, b, true);
  return E.EvaluateEx(0, 0, 0, XLSPtgsOf(b), int32_t(b.size()));
}

TEST(FormulaEvaluator, UserFunctionsGetTheirArgumentsLastFirst) {
  TQMVErrorManager errors;
  TXLSFormulaManager m(errors);
  TXLSEvaluator e(m);
  // Without a handler an unknown function is #N/A; a handler that sets no result gives #NAME?
  // instead, as checked further down.
  EXPECT_EQ(Eval(e, m, u"MYFUNC(1,2)").vErr, errNA);  // no event
  std::vector<double> seen;
  e.OnUserFunction = [&](const UString& AName, TXLSUserFuncData& AData) {
    EXPECT_EQ(AName, u"MYFUNC");
    // Index 0 is the last argument, so MYFUNC(1,2) is seen as 2 and then 1.
    for (int32_t i = 0; i < AData.ArgCount(); ++i) seen.push_back(AData.GetAsFloat(i));
    if (AData.ArgCount() == 2) AData.SetResultAsFloat(42);
    AData.SetPostProcess(true);
  };
  // The handler's 42 goes back on as an ordinary operand, and 42+1 gives 43.
  EXPECT_EQ(Eval(e, m, u"MYFUNC(1,2)+1").vFloat, 43);
  // Has to come before the next evaluation, because the handler is still installed and would
  // append another 1.
  EXPECT_EQ(seen, (std::vector<double>{2, 1}));
  EXPECT_TRUE(e.PostProcess());
  EXPECT_EQ(Eval(e, m, u"MYFUNC(1)").vErr, errName);  // the event set no result
  bool isName = false;
  e.OnUserFunction = [&](const UString&, TXLSUserFuncData& AData) { isName = AData.IsName(); };
  // A bare name reaches the same event as a call, and IsName is how a handler tells the two apart.
  Eval(e, m, u"somename");
  EXPECT_TRUE(isName);
  // The call has one argument, so index 5 is out of range; the exception passes through the
  // evaluator to its caller.
  e.OnUserFunction = [&](const UString&, TXLSUserFuncData& AData) { AData.GetAsFloat(5); };
  EXPECT_THROW(Eval(e, m, u"F(1)"), EQMVError);
}

// Separates two kinds of failure. Token bytes that cannot be run raise EQMVError, while a wrong
// argument count yields an error value and an entry in the error manager.
TEST(FormulaEvaluator, StructuralFaultsRaiseAndCountErrorsGoToTheManager) {
  TQMVErrorManager errors;
  TXLSFormulaManager m(errors);
  TXLSEvaluator e(m);
  EXPECT_THROW(e.EvaluateEx(0, 0, 0, nullptr, 0), EQMVError);  // "Empty stack"
  const uint8_t illegal[] = {0x00};
  EXPECT_THROW(e.Evaluate(0, 0, 0, reinterpret_cast<PXLSPtgs>(illegal), 1), EQMVError);
  // The function id follows the token as a little-endian 16-bit number, so the bytes 53, 0 are the
  // 53 of the message.
  const uint8_t unknownFunc[] = {0x81, 53, 0};
  try {
    e.Evaluate(0, 0, 0, reinterpret_cast<PXLSPtgs>(unknownFunc), 3);
    FAIL();
  } catch (const EQMVError& x) {
    EXPECT_STREQ(x.what(), "Unknown function id \"53\"");
  }
  // The text token announces 5 characters, which need 10 bytes, but 2 follow. The length passed in
  // has to stop the evaluator from reading past the array.
  const uint8_t truncated[] = {0x8A, 5, 0, 'a', 0};
  EXPECT_THROW(e.Evaluate(0, 0, 0, reinterpret_cast<PXLSPtgs>(truncated), 5), EQMVError);
  // SUM() encodes, and its count is checked when it runs.
  const TXLSFormulaValueEx v = Eval(e, m, u"SUM()");
  EXPECT_EQ(v.vErr, errValue);
  // The count is exactly 1, so the exceptions above left no entries in this shared manager. ASSERT
  // also keeps the next line from reading an empty list.
  ASSERT_EQ(errors.ErrorCount(), 1);
  EXPECT_EQ(errors.Text().Objects(0), 4020);
}

TEST(FormulaEvaluator, VolatileFunctionsMarkTheEvaluation) {
  TQMVErrorManager errors;
  TXLSFormulaManager m(errors);
  // A fixed clock makes NOW and TODAY repeatable; the fraction .75 is the time of day, which TODAY
  // drops.
  m.Settings().Clock = [] { return 45292.75; };  // 1 January 2024, 18:00
  TXLSEvaluator e(m);
  EXPECT_DOUBLE_EQ(Eval(e, m, u"NOW()").vFloat, 45292.75);
  EXPECT_TRUE(e.Volatile());
  EXPECT_DOUBLE_EQ(Eval(e, m, u"TODAY()").vFloat, 45292);
  EXPECT_EQ(Eval(e, m, u"1+1").vFloat, 2);
  // The flag belongs to the latest evaluation: 1+1 clears what TODAY() had set.
  EXPECT_FALSE(e.Volatile());
  const double r = Eval(e, m, u"RAND()").vFloat;
  EXPECT_TRUE(r >= 0 && r <= 1);
  EXPECT_TRUE(e.Volatile());
}

TEST(FormulaEvaluator, TheInstalledEngineServesTheFoundation) {
  // Runs before the factories below, which create the manager and the evaluator through the
  // foundation's interface without naming the engine's classes.
  XLSInstallFormulaEngine();
  TQMVErrorManager errors;
  auto m = QMVCreateFormulaManager(errors);
  auto e = QMVCreateFormulaEvaluator(*m);
  TXLSPtgsBlock b;
  // ROUND(2.5,0) must round the half away from zero to 3, and 3+3 gives the 6 checked below;
  // rounding halves to even would give 2 and a total of 5.
  ASSERT_TRUE(XLSEncodeFormula(*m, u"ROUND(2.5,0)+SUM(1,2)", b, true));
  const TXLSFormulaValue v = e->Evaluate(0, 0, 0, XLSPtgsOf(b), int32_t(b.size()));
  EXPECT_EQ(v.ValType, xfvtFloat);
  EXPECT_EQ(v.vFloat, 6);
  // References read the empty store: a missing cell.
  ASSERT_TRUE(XLSEncodeFormula(*m, u"A1", b, true));
  const TXLSFormulaValue r = e->Evaluate(0, 0, 0, XLSPtgsOf(b), int32_t(b.size()));
  EXPECT_EQ(r.ValType, xfvtUnknown);
  EXPECT_TRUE(r.Empty);
}

// A function that is not implemented yields an error value, so the rest of a workbook can still be
// calculated; compare the unknown id 53 above, which raises.
TEST(FormulaEvaluator, UnimplementedFunctionsGiveNotAvailable) {
  TQMVErrorManager errors;
  TXLSFormulaManager m(errors);
  TXLSEvaluator e(m);
  for (const char16_t* f : {u"MMULT(1,2)", u"POISSON.DIST(1,2,TRUE)", u"LINEST(1)", u"DSUM(1,2,3)"}) {
    const TXLSFormulaValueEx v = Eval(e, m, f);
    EXPECT_EQ(v.ValType, xfvtError) << ToUtf8(f);
    EXPECT_EQ(v.vErr, errNA) << ToUtf8(f);
  }
}

}  // namespace
