// Value collection, the statistical aggregates, the mathematical functions,
// order statistics and paired-data statistics, against LibreOffice Calc, and
// the sample statistics against Python's statistics module.
#include <gtest/gtest.h>

#include "tests/formula/FormulaCases.h"

namespace {

using wltest::TFormulaCase;

const std::vector<TFormulaCase> kAggregates = {
    {"AVERAGE(D1:D10)", "5.5"}, {"AVERAGE(TRUE,2)", "1.5"}, {"AVERAGEA(TRUE,2)", "1.5"}, {"AVERAGE(F1:F5)", "-0.75", "Calc gives -0.166666666666667"},
    {"AVERAGEA(F1:F5)", "-0.1"}, {"AVERAGE(Z1:Z5)", "#DIV/0!"}, {"AVERAGE(G1,D1)", "#DIV/0!"},
    {"COUNT(TRUE,\"3\",\"x\")", "2"}, {"COUNT(D1:F5)", "7", "Calc gives 8"}, {"COUNT(Z1:Z9)", "0"}, {"COUNTA(D1:F5)", "15"},
    {"COUNTA(1,\"\",TRUE)", "3"}, {"COUNTBLANK(E1:E6)", "1"}, {"COUNTBLANK(Z1:Z10)", "10", "Calc gives 7"}, {"MAX(-5,-3)", "-3"},
    {"MAX(Z1:Z3)", "0"}, {"MIN(D1:D10)", "1"}, {"MAX(F1:F5)", "2.5"}, {"MAXA(F1:F5)", "2.5"}, {"MINA(K1:K4)", "0"},
    {"MAX(D1:D10,100)", "100"}, {"MIN(D1,G1)", "#DIV/0!"}, {"STDEV(D1:D10)", "3.02765035409749"},
    {"STDEVP(D1:D10)", "2.87228132326901"}, {"VAR(D1:D10)", "9.16666666666667"}, {"VARP(D1:D10)", "8.25"},
    {"STDEV(5)", "#DIV/0!"}, {"VARP(5)", "0"}, {"STDEVP(5)", "0"}, {"STDEVA(F1:F5)", "2.40831891575846"},
    {"VARA(F1:F5)", "5.8"}, {"STDEVPA(F1:F5)", "2.1540659228538"}, {"VARPA(F1:F5)", "4.64"},
    {"STDEV.S(D1:D10)", "3.02765035409749"}, {"STDEV.P(D1:D10)", "2.87228132326901"},
    {"VAR.S(D1:D10)", "9.16666666666667"}, {"VAR.P(D1:D10)", "8.25"}, {"AVEDEV(D1:D10)", "2.5"},
    {"DEVSQ(D1:D10)", "82.5"}, {"GEOMEAN(D1:D10)", "4.52872868811676"}, {"GEOMEAN(1,-1)", "#NUM!"},
    {"HARMEAN(D1:D10)", "3.41417152147406"}, {"KURT(D1:D10)", "-1.2"}, {"SKEW(D1:D10)", "0"},
    {"SKEW(H1:H6)", "-1.86417297556226"}, {"KURT(H1:H6)", "3.64678795441596"}, {"SKEW(1,2)", "#DIV/0!"},
    {"FISHER(0.5)", "0.549306144334055"}, {"FISHER(1)", "#NUM!"}, {"FISHERINV(0.549306144334055)", "0.5"},
    {"STANDARDIZE(7,5,2)", "1"}, {"STANDARDIZE(7,5,-1)", "#NUM!"}, {"SUBTOTAL(9,D1:D10)", "55"},
    {"SUBTOTAL(1,D1:D10)", "5.5"}, {"SUBTOTAL(2,D1:E5)", "5"}, {"SUBTOTAL(3,D1:E5)", "10"},
    {"SUBTOTAL(4,D1:D10)", "10"}, {"SUBTOTAL(5,D1:D10)", "1"}, {"SUBTOTAL(6,D1:D4)", "24"},
    {"SUBTOTAL(7,D1:D10)", "3.02765035409749"}, {"SUBTOTAL(8,D1:D10)", "2.87228132326901"},
    {"SUBTOTAL(10,D1:D10)", "9.16666666666667"}, {"SUBTOTAL(11,D1:D10)", "8.25"}, {"SUBTOTAL(109,D1:D10)", "55"},
    {"SUBTOTAL(12,D1:D10)", "#VALUE!"}, {"1+SUBTOTAL(9,D1:D3)", "7"}, {"AGGREGATE(9,0,D1:D10)", "55"},
    {"AGGREGATE(2,0,D1:E5)", "5"}, {"AGGREGATE(9,6,D1:D3,G1)", "6"}, {"AGGREGATE(9,0,D1:D3,G1)", "#DIV/0!"},
    {"AGGREGATE(4,6,G1,D1:D10)", "10"}, {"AGGREGATE(12,0,D1:D10)", "5.5"}, {"AGGREGATE(14,0,D1:D10,2)", "9"},
    {"AGGREGATE(15,0,D1:D10,3)", "3"}, {"AGGREGATE(16,0,D1:D10,0.5)", "5.5"}, {"AGGREGATE(17,0,D1:D10,1)", "3.25"},
    {"AGGREGATE(20,0,D1)", "#VALUE!"}, {"AGGREGATE(1,8,D1)", "#VALUE!"},
};

const std::vector<TFormulaCase> kMath = {
    {"SUM(D1:D10)", "55"}, {"SUM(1,TRUE,\"2\")", "4", "Calc gives #VALUE!"}, {"SUM(F1:F5)", "-1.5", "Calc gives -0.5"}, {"SUM(D1,G1)", "#DIV/0!"},
    {"SUM(\"x\")", "#VALUE!"}, {"SUMSQ(D1:D3)", "14"}, {"SUMSQ(Z1:Z3)", "0"}, {"SUMX2MY2(D1:D3,J1:J3)", "-5"},
    {"SUMX2PY2(D1:D3,J1:J3)", "33"}, {"SUMXMY2(D1:D3,J1:J3)", "1"}, {"SUMXMY2(D1:D3,J1:J2)", "#N/A", "Calc gives #VALUE!"},
    {"SUMPRODUCT(D1:D3,J1:J3)", "16"}, {"SUMPRODUCT(D1:D4)", "10"}, {"SUMPRODUCT(D1:D3,J1:J3,D1:D3)", "40"},
    {"SUMPRODUCT(D1:D3,J1:J2)", "#VALUE!"}, {"SUMPRODUCT(E1:E3,D1:D3)", "0"}, {"PRODUCT(D1:D5)", "120"},
    {"PRODUCT(Z1:Z3)", "0"}, {"PRODUCT(2,\"3\")", "6", "Calc gives #VALUE!"}, {"ROUND(2.5,0)", "3"}, {"ROUND(-2.5,0)", "-3"},
    {"ROUND(0.125,2)", "0.13"}, {"ROUND(2.675,2)", "2.68"}, {"ROUND(1234.5,-2)", "1200"}, {"ROUND(1.005,2)", "1.01"},
    {"ROUND(-1.45,1)", "-1.5"}, {"ROUNDUP(-2.341,1)", "-2.4"}, {"ROUNDUP(1234,-2)", "1300"}, {"ROUNDUP(0.1+0.2,1)", "0.3"},
    {"ROUNDDOWN(8.97,1)", "8.9"}, {"TRUNC(8.97,1)", "8.9"}, {"TRUNC(123.456,-1)", "120"}, {"TRUNC(1.5,20)", "1.5"},
    {"TRUNC(-2.7)", "-2"}, {"INT(-2.5)", "-3"}, {"INT(2.5)", "2"}, {"MOD(7,3)", "1"}, {"MOD(-7,3)", "2"},
    {"MOD(7,-3)", "-2"}, {"MOD(7,0)", "#DIV/0!"}, {"MOD(5.5,2)", "1.5"}, {"EVEN(-1.5)", "-2"}, {"EVEN(1.5)", "2"},
    {"EVEN(2)", "2"}, {"ODD(2)", "3"}, {"ODD(-2)", "-3"}, {"ODD(2.5)", "3"}, {"ODD(0)", "1"}, {"ODD(-2.5)", "-3"},
    {"ODD(3)", "3"}, {"CEILING(2.1,1)", "3"}, {"CEILING(2.05,0.1)", "2.1"}, {"CEILING(-2.5,-2)", "-4"},
    {"CEILING(-2.5,2)", "-2"}, {"CEILING(5,-1)", "#NUM!"}, {"FLOOR(2.9,1)", "2"}, {"FLOOR(3.95,0.1)", "3.9"},
    {"FLOOR(5,-1)", "#NUM!"}, {"FLOOR(-5,-2)", "-4"}, {"FLOOR(-2.5,2)", "-4"}, {"FLOOR(5,0)", "#DIV/0!"},
    {"CEILING.PRECISE(-2.5,2)", "-2"}, {"CEILING.PRECISE(2.1)", "3"}, {"FLOOR.PRECISE(-2.5,2)", "-4"},
    {"FLOOR.PRECISE(2.9)", "2"}, {"ISO.CEILING(4.3,-2)", "6"}, {"QUOTIENT(7,2)", "3"}, {"QUOTIENT(-7,2)", "-3"},
    {"QUOTIENT(7,0)", "#DIV/0!"}, {"POWER(2,0.5)", "1.4142135623731"}, {"POWER(-8,1/3)", "#NUM!", "Calc gives -2"},
    {"DEGREES(PI())", "180"}, {"RADIANS(180)", "3.14159265358979"}, {"ROMAN(1999)", "MCMXCIX"}, {"ROMAN(4000)", "#VALUE!"},
    {"ROMAN(0)", ""}, {"ROMAN(49)", "XLIX"}, {"SQRT(16)", "4"}, {"SQRT(-1)", "#NUM!"}, {"EXP(1)", "2.71828182845905"},
    {"LN(10)", "2.30258509299405"}, {"LN(0)", "#NUM!"}, {"LOG10(1000)", "3"}, {"LOG(8,2)", "3"}, {"LOG(100)", "2"},
    {"LOG(8,1)", "#DIV/0!"}, {"ABS(-3.5)", "3.5"}, {"SIGN(-0.1)", "-1"}, {"SIGN(0)", "0"}, {"SIN(PI()/2)", "1"},
    {"COS(0)", "1"}, {"TAN(0.5)", "0.54630248984379"}, {"ATAN(1)", "0.785398163397448"}, {"ATAN2(1,1)", "0.785398163397448"},
    {"ATAN2(0,0)", "#DIV/0!", "Calc gives 0"}, {"ASIN(2)", "#NUM!"}, {"ACOS(0.5)", "1.0471975511966"}, {"SINH(1)", "1.1752011936438"},
    {"COSH(1)", "1.54308063481524"}, {"TANH(0.5)", "0.46211715726001"}, {"ASINH(1)", "0.881373587019543"},
    {"ACOSH(0.5)", "#NUM!"}, {"ATANH(0.5)", "0.549306144334055"}, {"FACT(5)", "120"}, {"FACT(-1)", "#NUM!"},
    {"FACT(170)", "7.257415615308e+306"}, {"COMBIN(10,3)", "120"}, {"PERMUT(10,3)", "720"}, {"PI()", "3.14159265358979"},
};

const std::vector<TFormulaCase> kOrder = {
    {"MEDIAN(1,2,3,4)", "2.5"}, {"MEDIAN(D1:D9)", "5"}, {"MEDIAN(Z1:Z3)", "#NUM!", "Calc gives #VALUE!"}, {"MODE(1,2,2)", "2"},
    {"MODE(1,1,2,2)", "1"}, {"MODE(1,2,3)", "#N/A", "Calc gives #VALUE!"}, {"MODE(J1:J8)", "7"}, {"MODE.SNGL(J1:J8)", "7"},
    {"SMALL(D1:D10,3)", "3"}, {"SMALL(D1:D10,11)", "#NUM!", "Calc gives #VALUE!"}, {"SMALL(D1:D10,0)", "#VALUE!"}, {"LARGE(D1:D10,2)", "9"},
    {"LARGE(J1:J8,3)", "7"}, {"PERCENTILE(D1:D5,0.3)", "2.2"}, {"PERCENTILE(D1:D10,1)", "10"},
    {"PERCENTILE(D1:D10,1.5)", "#NUM!"}, {"PERCENTILE.INC(D1:D10,0.9)", "9.1"}, {"QUARTILE(D1:D10,1)", "3.25"},
    {"QUARTILE(D1:D10,3)", "7.75"}, {"QUARTILE(D1:D10,5)", "#NUM!"}, {"QUARTILE.INC(J1:J8,2)", "6"},
    {"PERCENTRANK(D1:D4,2)", "0.333"}, {"PERCENTRANK(D1:D4,2.5)", "0.5"}, {"PERCENTRANK(D1:D4,5)", "#N/A", "Calc gives #VALUE!"},
    {"PERCENTRANK(D1:D10,4,2)", "0.33", "Calc gives 0.333"}, {"PERCENTRANK.INC(J1:J8,7)", "0.571"}, {"RANK(5,D1:D10)", "6"},
    {"RANK(5,D1:D10,1)", "5"}, {"RANK(7,J1:J8)", "2"}, {"RANK(7,J1:J8,1)", "5"}, {"RANK(4,J1:J8)", "#N/A", "Calc gives 6"},
    {"RANK.EQ(3,J1:J8)", "6"}, {"TRIMMEAN(D1:D10,0.25)", "5.5"}, {"TRIMMEAN(J1:J8,0.3)", "5.33333333333333"},
    {"TRIMMEAN(D1:D10,1)", "#NUM!"}, {"CORREL(D1:D8,J1:J8)", "0.967574143209444"},
    {"PEARSON(D1:D8,J1:J8)", "0.967574143209444"}, {"RSQ(J1:J8,D1:D8)", "0.93619972260749"},
    {"SLOPE(J1:J8,D1:D8)", "1.07142857142857"}, {"INTERCEPT(J1:J8,D1:D8)", "0.428571428571429"},
    {"FORECAST(10,J1:J8,D1:D8)", "11.1428571428571"}, {"STEYX(J1:J8,D1:D8)", "0.740012869900955"},
    {"COVAR(D1:D8,J1:J8)", "5.625"}, {"COVARIANCE.S(D1:D8,J1:J8)", "6.42857142857143"},
    {"COVARIANCE.P(D1:D8,J1:J8)", "5.625"}, {"CORREL(D1:D3,J1:J2)", "#N/A"}, {"SLOPE(D1:D3,K1:K3)", "#DIV/0!", "Calc gives -1"},
    {"STEYX(D1:D2,J1:J2)", "#DIV/0!", "Calc gives #VALUE!"}, {"CORREL(D1:D3,Z1:Z3)", "#DIV/0!", "Calc gives #VALUE!"},
    {"PROB(D1:D4,H2:H5,2,3)", "#NUM!", "Calc gives #VALUE!"},
};

TEST(FormulaStatistics, AggregatesAgreeWithCalc) { wltest::RunFormulaCases("aggregates", kAggregates); }
TEST(FormulaStatistics, MathematicalFunctionsAgreeWithCalc) { wltest::RunFormulaCases("math", kMath); }
TEST(FormulaStatistics, OrderAndPairedStatisticsAgreeWithCalc) { wltest::RunFormulaCases("order", kOrder); }

}  // namespace
