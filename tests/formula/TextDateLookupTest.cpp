// Number-format masks, text functions, date and time functions, lookup and
// reference functions, against LibreOffice Calc.
#include <gtest/gtest.h>

#include "formula/XLSFormatMask.h"
#include "platform/QMVError.h"
#include "tests/formula/FormulaCases.h"

namespace {

using namespace qmv;
using wltest::TFormulaCase;

// TEXT(value, mask) for (value, mask, expected) rows.
struct TMaskCase {
  const char* Value;
  const char* Mask;
  const char* Expected;
  const char* PeerDiffers = nullptr;
};

const std::vector<TMaskCase> kMasks = {
    {"4321.987", "#,##0.00", "4,321.99"}, {"-5", "#,##0.00", "-5.00"}, {"-5", "0.00;(0.00)", "(5.00)"},
    {"0.256", "0%", "26%"}, {"2345678", "#,##0,", "2,346"}, {"7", "000", "007"}, {"7", "??0", "  7"},
    {"0.5", "#.##", ".5"}, {"0", "0.00;0.00;\"zero\"", "zero"}, {"12.5", "General", "12.5"}, {"12.5", "general", "12.5"},
    {"1234567.891", "#,##0", "1,234,568"}, {"1234567.891", "0", "1234568"}, {"0.5", "0", "1"}, {"1.5", "0", "2"},
    {"2.5", "0", "3"}, {"-2.5", "0", "-3"}, {"0.125", "0.00", "0.13"}, {"1", "0.000", "1.000"}, {"0", "#", ""},
    {"0", "0", "0"}, {"0", "#,##0", "0"}, {"0.05", "0.0%", "5.0%"}, {"1", "0%", "100%"}, {"12", "#,##0.00 \"kg\"", "12.00 kg"},
    {"12", "\"$\"#,##0", "$12"}, {"-12", "\"$\"#,##0", "-$12"}, {"-12", "$#,##0;($#,##0)", "($12)"},
    {"1234.5", "$#,##0.00", "$1,234.50"}, {"54321", "0.00E+00", "5.43E+04"}, {"0.000123", "0.00E+00", "1.23E-04"},
    {"54321", "0.0E+0", "5.4E+4"}, {"12345678", "##0.0E+0", "12.3E+6"}, {"-54321", "0;0.0E+0", "5.4E+4"},
    {"1", "0.00E+00", "1.00E+00"}, {"0", "0.00E+00", "0.00E+00"}, {"1234", "[Red]-#,##0", "-1,234"},
    {"-1234", "#,##0;[Red]-#,##0", "-1,234"}, {"5", "[Blue]0", "5"}, {"1234.5678", "#,##0.0#", "1,234.57"},
    {"1234.5", "#,##0.0#", "1,234.5"}, {"3.14159", "0.0000", "3.1416"}, {"100", "0.###", "100"},
    {"42", "00000", "00042"},
    {"5551234", "000-0000", "555-1234"}, {"-0.4", "0", "0"}, {"1E+20", "#,##0", "100,000,000,000,000,000,000"},
    {"0.001", "0.0,", "0.0"}, {"1500000", "0.0,,", "1.5"}, {"1500000", "#,##0.0,, \"M\"", "1.5 M"},
    {"12", "@ \"kg\"", "12 kg", "12 kg"}, {"-3", "0;-0;\"zero\";@", "-3"}, {"3", "\"+\"0;\"-\"0;0", "+3"}, {"-3", "\"+\"0;\"-\"0;0", "-3"},
    {"0", "\"+\"0;\"-\"0;0", "0"}, {"0.5", "0.0_)", "0.5 "}, {"25", "\\#0", "#25"},
    {"45356", "dd/mm/yyyy", "05/03/2024"}, {"45356", "yyyy-mmm-d", "2024-Mar-5"}, {"45356", "mm/dd/yy", "03/05/24"},
    {"45356", "d mmmm yyyy", "5 March 2024"}, {"45356", "dddd", "Tuesday"}, {"45356", "ddd d mmm", "Tue 5 Mar"},
    {"45356", "mmmmm", "M"}, {"45356", "yy", "24"}, {"45356", "m", "3"}, {"45356", "mmm-yy", "Mar-24"},
    {"45356.5451388889", "h:mm AM/PM", "1:05 PM"}, {"0.0208333333", "h:mm AM/PM", "12:30 AM", "12:30 AM"},
    {"0.5", "h:mm AM/PM", "12:00 PM"}, {"0.75", "hh:mm", "18:00"}, {"0.0021875", "mm:ss", "03:09"},
    {"1.75", "[h]", "42"}, {"1.75", "[h]:mm", "42:00"}, {"0.430908564814815", "hh:mm:ss.00", "10:20:30.50"},
    {"0.430902777777778", "h:mm:ss", "10:20:30"}, {"0.5", "h AM/PM", "12 PM"}, {"0.25", "h:mm am/pm", "6:00 am", "6:00 am"},
    {"0.25", "h:mm a/p", "6:00 a"}, {"2.5", "[hh]:mm:ss", "60:00:00"}, {"0.0104166667", "[mm]:ss", "15:00"},
    {"0.0104166667", "[ss]", "900"}, {"45356.75", "dd/mm/yyyy hh:mm", "05/03/2024 18:00"},
    {"45356.75", "yyyy-mm-dd hh:mm:ss", "2024-03-05 18:00:00"}, {"45356", "d.m.yyyy", "5.3.2024"},
    {"45356", "\"Day\" d", "Day 5"}, {"1", "dd/mm/yyyy", "31/12/1899"}, {"61", "dd/mm/yyyy", "01/03/1900"},
    {"45356.999999", "dd/mm/yyyy hh:mm", "06/03/2024 00:00"}, {"0.999999", "h:mm:ss", "0:00:00", "Calc keeps the day fraction below a whole day"},
    {"45356", "yyyy", "2024"}, {"45356", "dd-mmm", "05-Mar"}, {"123.456", "0.0 \"units\"", "123.5 units"},
    {"-0.5", "0.0;(0.0);-", "(0.5)"}, {"0", "0.0;(0.0);-", "-"}, {"1234", "#,###", "1,234"}, {"12", "#,###", "12"},
    {"0.1", "#,###.##", ".1"}, {"999.999", "0.00", "1000.00"}, {"-999.999", "#,##0.00", "-1,000.00"},
    {"1", "[Red][>0]0;0", "1"},
};

TEST(FormulaMasks, MasksAgreeWithCalc) {
  EXPECT_GE(kMasks.size(), 100u);
  std::vector<TFormulaCase> cases;
  std::vector<std::string> texts;
  texts.reserve(kMasks.size());
  for (const TMaskCase& m : kMasks) {
    std::string mask;
    for (const char* p = m.Mask; *p; ++p) mask += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    texts.push_back("TEXT(" + std::string(m.Value) + ",\"" + mask + "\")");
  }
  for (size_t i = 0; i < kMasks.size(); ++i) cases.push_back({texts[i].c_str(), kMasks[i].Expected, kMasks[i].PeerDiffers});
  wltest::RunFormulaCases("masks", cases);
}

TEST(FormulaMasks, MaskObject) {
  TExcelMask m;
  EXPECT_THROW(m.SetMask(UString(256, u'0')), EQMVError);
  try {
    m.SetMask(UString(256, u'0'));
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Format string more than 255 characthers");
  }
  EXPECT_NO_THROW(m.SetMask(UString(255, u'0')));
  m.SetMask(u"[Red]0");
  EXPECT_TRUE(m.HasColor());
  m.FormatNumber(5);
  EXPECT_EQ(m.Color(), 0xFF0000u);
  m.SetMask(u"[Cyan]0;[Green]0");
  EXPECT_EQ(m.ValueColor(-1), 0x008000u);
  EXPECT_EQ(m.ValueColor(1), 0x00FFFFu);
  m.SetMask(u"dd/mm/yyyy");
  EXPECT_TRUE(m.IsDateTime());
  m.SetMask(u"0.00;;;\"text: \"@");
  EXPECT_EQ(m.FormatText(u"abc"), u"text: abc");
  // Locale texts come from the settings.
  TXLSFormulaSettings de;
  de.Number.DecimalSeparator = u',';
  de.Number.ThousandSeparator = u'.';
  de.DateSeparator = u'.';
  de.ShortMonthNames[2] = u"Mär";
  TExcelMask g(de);
  g.SetMask(u"#,##0.00");
  EXPECT_EQ(g.FormatNumber(4321.987), u"4.321,99");
  g.SetMask(u"d. mmm yyyy");
  EXPECT_EQ(g.FormatNumber(45356), u"5. Mär 2024");
}

const std::vector<TFormulaCase> kText = {
    {"LEN(\"abc\")", "3"}, {"LEN(D10)", "2"}, {"LEFT(\"abc\")", "a"}, {"LEFT(\"abc\",2)", "ab"}, {"LEFT(\"abc\",9)", "abc"},
    {"LEFT(\"abc\",-1)", "#VALUE!"}, {"RIGHT(\"abc\",2)", "bc"}, {"RIGHT(\"abc\",0)", ""}, {"MID(\"abcdef\",2,3)", "bcd"},
    {"MID(\"abcdef\",0,2)", "#VALUE!"}, {"MID(\"abc\",5,2)", ""}, {"REPT(\"ab\",3)", "ababab"}, {"REPT(\"ab\",0)", ""},
    {"REPT(\"ab\",-1)", "#VALUE!"}, {"UPPER(\"abc\")", "ABC"}, {"LOWER(\"ABC\")", "abc"}, {"PROPER(\"hello world\")", "Hello World"},
    {"PROPER(\"o'neil mcDONALD\")", "O'Neil Mcdonald"}, {"TRIM(\"  a  b  \")", "a b"}, {"EXACT(\"a\",\"A\")", "FALSE"},
    {"EXACT(\"a\",\"a\")", "TRUE"}, {"CHAR(65)", "A"}, {"CODE(\"A\")", "65"}, {"CODE(\"\")", "#VALUE!", "Calc gives 0"},
    {"CLEAN(\"a\"&CHAR(9)&\"b\")", "ab"}, {"CONCATENATE(\"a\",1,TRUE)", "a1TRUE", "Calc gives a11"}, {"CONCATENATE(E1,\"-\",D2)", "apple-2"},
    {"CONCATENATE(\"a\",G1)", "#DIV/0!"}, {"REPLACE(\"abcdef\",2,3,\"X\")", "aXef"}, {"REPLACE(\"abc\",0,1,\"X\")", "#VALUE!"},
    {"REPLACE(\"abc\",5,1,\"X\")", "abcX"}, {"SEARCH(\"B\",\"abc\")", "2"}, {"FIND(\"B\",\"abc\")", "#VALUE!"},
    {"FIND(\"b\",\"abcb\",3)", "4"}, {"SEARCH(\"c*\",\"abcd\")", "3"}, {"SEARCH(\"?c\",\"abcd\")", "2", "Calc gives #VALUE!"}, {"SEARCH(\"x\",\"abc\")", "#VALUE!"},
    {"FIND(\"\",\"abc\")", "1", "Calc gives #VALUE!"}, {"SEARCH(\"a\",\"abc\",0)", "#VALUE!"}, {"SUBSTITUTE(\"aaa\",\"aa\",\"b\")", "ba"},
    {"SUBSTITUTE(\"aaa\",\"a\",\"b\",2)", "aba"}, {"SUBSTITUTE(\"abc\",\"\",\"x\")", "abc"}, {"SUBSTITUTE(\"a-b-c\",\"-\",\"\")", "abc"},
    {"SUBSTITUTE(\"abc\",\"b\",\"x\",5)", "abc"}, {"VALUE(\"12.5\")", "12.5"}, {"VALUE(\"x\")", "#VALUE!"}, {"VALUE(\"$1,234.50\")", "1234.5"},
    {"VALUE(\"50%\")", "0.5"}, {"VALUE(\"1,234\")", "1234"}, {"VALUE(\" 12 \")", "12"}, {"VALUE(\"1e3\")", "1000"},
    {"VALUE(\"2024-03-05\")", "45356"}, {"VALUE(\"12:00\")", "0.5"}, {"FIXED(1234.567,1)", "1,234.6"},
    {"FIXED(1234.567,1,TRUE)", "1234.6"}, {"FIXED(1234.567)", "1,234.57"}, {"FIXED(1234.567,-2)", "1,200"},
    {"FIXED(-0.5,0)", "-1"}, {"DOLLAR(1234.567)", "$1,234.57"}, {"DOLLAR(1234.567,0)", "$1,235"},
    {"DOLLAR(-1234.567)", "($1,234.57)", "Calc gives -$1,234.57"}, {"TEXT(1234.5,\"#,##0.00\")", "1,234.50"}, {"TEXT(\"abc\",\"0.00\")", "abc"},
    {"TEXT(E5,\"0.00\")", "10.00"}, {"TEXT(G1,\"0\")", "#DIV/0!"}, {"HYPERLINK(\"http://x\",\"x\")", "x"},
    {"HYPERLINK(\"http://x\")", "http://x"}, {"T(E1)", "apple"}, {"LEN(\"\xC3\xA4\")", "1"}, {"UPPER(\"\xC3\xA4\")", "\xC3\x84"},
};

const std::vector<TFormulaCase> kDates = {
    {"DATE(2024,14,1)", "45689"}, {"DATE(2024,1,0)", "45291"}, {"DATE(2024,2,31)", "45353"}, {"DATE(2024,3,5)", "45356"},
    {"DATE(1900,3,1)", "61"}, {"DATE(-1,1,1)", "#NUM!"}, {"DATE(2024,0,1)", "45261"}, {"DATE(2023,-1,15)", "44880"},
    {"DATE(99,1,1)", "#NUM!", "Calc reads years below 1900 as 1900 + year"}, {"TIME(12,0,0)", "0.5"},
    {"TIME(25,0,0)", "0.0416666666666667"}, {"TIME(0,-1,0)", "#NUM!"}, {"TIME(1,90,30)", "0.104513888888889"},
    {"DAY(45356)", "5"}, {"MONTH(45356)", "3"}, {"YEAR(45356)", "2024"}, {"HOUR(0.75)", "18"}, {"MINUTE(0.7534722)", "5", "Calc gives 4"},
    {"SECOND(TIME(1,2,3))", "3"}, {"DAY(\"2024-03-05\")", "5"}, {"MONTH(\"x\")", "#VALUE!"}, {"YEAR(-1)", "#NUM!", "Calc gives 1899"},
    {"HOUR(0.99999999)", "0", "Calc gives 23"}, {"WEEKDAY(45360)", "7"}, {"WEEKDAY(45360,2)", "6"}, {"WEEKDAY(45360,3)", "5"},
    {"WEEKDAY(45356,11)", "2"}, {"WEEKDAY(45356,16)", "4"}, {"WEEKDAY(45356,4)", "#NUM!"},
    {"DAYS360(DATE(2024,1,31),DATE(2024,3,31))", "60"}, {"DAYS360(DATE(2023,2,1),DATE(2023,2,28))", "27"},
    {"DAYS360(DATE(2024,1,30),DATE(2024,12,31),TRUE)", "330"}, {"DAYS360(DATE(2024,3,31),DATE(2024,1,1))", "-89"},
    {"EDATE(DATE(2024,1,31),1)", "45351"}, {"EDATE(DATE(2024,3,31),-1)", "45351"}, {"EDATE(45356,12)", "45721"},
    {"EOMONTH(DATE(2023,1,31),1)", "44985"}, {"EOMONTH(45356,0)", "45382"}, {"EOMONTH(45356,-13)", "44985"},
    {"EOMONTH(0,1)", "#VALUE!", "Calc accepts serial 0 (30 December 1899)"},
    {"YEARFRAC(DATE(2024,1,1),DATE(2025,1,1),1)", "1"}, {"YEARFRAC(DATE(2024,1,1),DATE(2024,7,1))", "0.5"},
    {"YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),2)", "0.505555555555556"}, {"YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),3)", "0.498630136986301"},
    {"YEARFRAC(DATE(2024,1,31),DATE(2024,3,31),4)", "0.166666666666667"}, {"YEARFRAC(DATE(2024,7,1),DATE(2024,1,1))", "0.5"},
    {"YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),7)", "#NUM!"}, {"YEARFRAC(DATE(2023,1,1),DATE(2026,6,1),1)", "3.41409993155373"},
    {"YEARFRAC(DATE(2024,2,29),DATE(2025,2,28))", "1"}, {"WORKDAY(DATE(2024,3,8),1)", "45362"},
    {"WORKDAY(DATE(2024,3,5),10)", "45370"}, {"WORKDAY(DATE(2024,3,5),-3)", "45351"},
    {"WORKDAY(DATE(2024,3,5),2,DATE(2024,3,6))", "45359"}, {"WORKDAY(DATE(2024,3,5),100)", "45496"},
    {"NETWORKDAYS(DATE(2024,3,1),DATE(2024,3,31))", "21"}, {"NETWORKDAYS(DATE(2024,3,31),DATE(2024,3,1))", "-21"},
    {"NETWORKDAYS(DATE(2024,3,4),DATE(2024,3,8),DATE(2024,3,6))", "4"}, {"NETWORKDAYS(DATE(2024,3,9),DATE(2024,3,10))", "0"},
    {"DATEVALUE(\"2024-03-05\")", "45356"}, {"DATEVALUE(\"3/5/2024\")", "45356"}, {"DATEVALUE(\"5-Mar-2024\")", "45356"},
    {"DATEVALUE(\"x\")", "#VALUE!"}, {"TIMEVALUE(\"18:00\")", "0.75"}, {"TIMEVALUE(\"6:30 PM\")", "0.770833333333333"},
    {"TIMEVALUE(\"2024-03-05 12:00\")", "0.5"}, {"DATE(2024,3,5)-DATE(2024,1,1)", "64"}, {"DAY(DATE(2024,2,29)+1)", "1"},
};

const std::vector<TFormulaCase> kLookup = {
    {"VLOOKUP(5,D1:E5,2)", "10"}, {"VLOOKUP(3,D1:E5,2,FALSE)", "cherry"}, {"VLOOKUP(3.5,D1:E5,2)", "cherry"},
    {"VLOOKUP(0,D1:E5,2)", "#N/A"}, {"VLOOKUP(3,D1:E5,3)", "#REF!"}, {"VLOOKUP(3,D1:E5,0)", "#VALUE!"},
    {"VLOOKUP(\"b*\",E1:E5,1,FALSE)", "Banana", "Calc gives #N/A"}, {"VLOOKUP(\"BANANA\",E1:E5,1,FALSE)", "Banana"},
    {"VLOOKUP(7,J1:J8,1,FALSE)", "7"}, {"VLOOKUP(6,J1:J8,1)", "5"}, {"VLOOKUP(3,D1:D10,1,0)", "3"},
    {"HLOOKUP(2,D1:D10,3)", "3", "Calc gives #N/A"}, {"HLOOKUP(1,D1:E5,2)", "2"}, {"HLOOKUP(\"apple\",E1:E5,3,FALSE)", "cherry"},
    {"LOOKUP(4.5,D1:D10)", "4"}, {"LOOKUP(4,D1:D5,E1:E5)", "apple pie"}, {"LOOKUP(0,D1:D5,E1:E5)", "#N/A"},
    {"LOOKUP(11,D1:D10)", "10"}, {"MATCH(5,D1:D10,0)", "5"}, {"MATCH(5.5,D1:D10)", "5"}, {"MATCH(0,D1:D10)", "#N/A"},
    {"MATCH(\"cherry\",E1:E5,0)", "3"}, {"MATCH(\"c*\",E1:E5,0)", "3", "Calc gives #N/A"}, {"MATCH(7,J1:J8,1)", "7"}, {"MATCH(7,J1:J8,0)", "5"},
    {"MATCH(4,J1:J8)", "3"}, {"MATCH(99,D1:D10,0)", "#N/A"}, {"MATCH(2,D1:E2,0)", "#N/A"},
    {"INDEX(D1:E5,2,2)", "Banana"}, {"INDEX(D1:D10,4)", "4"}, {"INDEX(D1:E5,6,1)", "#REF!"}, {"SUM(INDEX(D1:E5,0,1))", "15"},
    {"SUM(INDEX(D1:E5,2,0))", "2"}, {"INDEX(D1:J1,3)", "2.5"}, {"CHOOSE(2,\"a\",\"b\",\"c\")", "b"}, {"CHOOSE(4,\"a\",\"b\")", "#VALUE!"},
    {"CHOOSE(2.9,D1,D2)", "2"}, {"SUM(CHOOSE(1,D1:D3,J1:J3))", "6"}, {"SUM(OFFSET(D1,1,0,3,1))", "9"}, {"OFFSET(D1,2,0)", "3"},
    {"SUM(OFFSET(D1:D2,1,0))", "5"}, {"ROWS(OFFSET(D1:E2,0,0,1,3))", "1"}, {"COLUMNS(OFFSET(D1:E2,0,0,1,3))", "3"},
    {"OFFSET(D1,-1,0)", "#REF!"}, {"OFFSET(D1,0,0,0,1)", "#REF!"}, {"ADDRESS(1,1)", "$A$1"}, {"ADDRESS(1,27,4)", "AA1"},
    {"ADDRESS(3,2,1,TRUE,\"Data\")", "Data!$B$3", "Calc gives Data.$B$3"}, {"ADDRESS(0,1)", "#VALUE!"}, {"ADDRESS(5,3,2)", "C$5"},
    {"ADDRESS(5,3,3)", "$C5"}, {"ADDRESS(1048576,16384)", "$XFD$1048576"}, {"AREAS(D1:E5)", "1"}, {"ROWS(D1)", "1"},
    {"COLUMNS(D1:J1)", "7"}, {"ROW(D3:D9)", "3"}, {"COLUMN(E2)", "5"},
};

TEST(FormulaText, TextFunctionsAgreeWithCalc) { wltest::RunFormulaCases("text", kText); }
TEST(FormulaDates, DateFunctionsAgreeWithCalc) { wltest::RunFormulaCases("dates", kDates); }
TEST(FormulaLookup, LookupFunctionsAgreeWithCalc) { wltest::RunFormulaCases("lookup", kLookup); }

}  // namespace
