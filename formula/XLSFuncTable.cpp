/*
 * Answers lookups about formula tokens, cell errors and worksheet functions from fixed tables.
 * Token sizes are laid out once in a 256-entry array, and the size function reads that array, then
 * works out the length of variable tokens from their own bytes. One function table feeds two
 * indexes: a hash map that leads from a name to its identifier, and an array in the names object
 * that leads from an identifier to its row. The row pointers handed out point into that constant
 * table, so they stay valid for the whole run and nobody frees them. A failed lookup shows as -1,
 * a null pointer, an empty name or an exception, depending on the function asked.
 */
#include "formula/XLSFuncTable.h"

#include <unordered_map>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

// The position of a name is the numeric value of its error code, because the lookup below casts
// the index to the enum. A new name must therefore keep the order of TXc12CellError.
const std::array<const char16_t*, 9> Xc12CellErrorNames = {
    u"_ERROR_ERROR_", u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A", u"#GETTING_DATA"};

TXc12CellError Xc12CellErrorByName(UStringView AText) {
  // Starts at 1 so that the placeholder in slot 0 cannot be matched by text.
  for (size_t i = 1; i < Xc12CellErrorNames.size(); ++i)
    if (SameText(AText, Xc12CellErrorNames[i])) return static_cast<TXc12CellError>(i);
  return errUnknown;
}

namespace {

// Sizes are in bytes and include the identifier byte itself, so a token without operands has size
// 1.
std::array<int32_t, 256> MakePtgsSize() {
  std::array<int32_t, 256> s;
  // Identifiers that are not set below keep -1, which XLSPtgsTokenSize reports as a failure. The
  // fill has to come first, as the later lines overwrite single entries.
  s.fill(-1);
  for (int i = 0x03; i <= 0x16; ++i) s[i] = 1;
  s[0x0F] = 2;
  s[0x18] = 2;
  s[0x1C] = s[0x1D] = 2;
  s[0x1E] = 3;
  s[0x1F] = 9;
  // The BIFF8 operands in their three classes.
  for (int c : {0x00, 0x20, 0x40}) {
    // c moves an identifier to its class: 0x24 also sets 0x44 and 0x64, all to 5. The highest
    // entry reached is 0x3D + 0x40 = 0x7D, so the loop stays clear of the entries from 0x80 on.
    s[0x20 + c] = 8;
    s[0x21 + c] = 3;
    s[0x22 + c] = 4;
    for (int id : {0x23, 0x24, 0x2A, 0x2C}) s[id + c] = 5;
    for (int id : {0x25, 0x2B, 0x2D}) s[id + c] = 9;
    for (int id : {0x39, 0x3A, 0x3C}) s[id + c] = 7;
    for (int id : {0x3B, 0x3D}) s[id + c] = 11;
  }
  s[0x80] = 7;
  s[0x81] = 3;
  s[0x82] = 4;
  s[0x83] = 3;
  s[0x84] = 7;
  s[0x86] = 13;
  s[0x89] = 5;
  s[0xA0] = 2;
  const int32_t ext[] = {8, 9, 10, 11, 14, 15, 16, 17};
  // Fills 0xA2 to 0xA9 in order, so 0xA2 gets 8, 0xA6 gets 14 and 0xA9 gets 17. The bound must
  // match the length of ext.
  for (int i = 0; i < 8; ++i) s[0xA2 + i] = ext[i];
  s[0xB0] = 8;
  s[0xB1] = 9;
  s[0xB2] = 14;
  s[0xB3] = 15;
  s[0xB8] = 7;
  s[0xBA] = 14;
  s[0xBB] = 7;
  s[0xBC] = 19;
  s[0xBD] = 18;
  s[0xBE] = 16;
  s[0xF0] = s[0xF1] = s[0xFE] = s[0xFF] = 1;
  return s;
}

// Id, Min, Max (254: any number), Name; sorted by identifier.
constexpr TXc12FuncData kFuncs[] = {
    {0, 1, 254, u"COUNT"}, {1, 2, 3, u"IF"}, {2, 1, 1, u"ISNA"}, {3, 1, 1, u"ISERROR"}, {4, 1, 254, u"SUM"},
    {5, 1, 254, u"AVERAGE"}, {6, 1, 254, u"MIN"}, {7, 1, 254, u"MAX"}, {8, 0, 1, u"ROW"}, {9, 0, 1, u"COLUMN"},
    {10, 0, 0, u"NA"}, {11, 2, 254, u"NPV"}, {12, 1, 254, u"STDEV"}, {13, 1, 2, u"DOLLAR"}, {14, 1, 3, u"FIXED"},
    {15, 1, 1, u"SIN"}, {16, 1, 1, u"COS"}, {17, 1, 1, u"TAN"}, {18, 1, 1, u"ATAN"}, {19, 0, 0, u"PI"},
    {20, 1, 1, u"SQRT"}, {21, 1, 1, u"EXP"}, {22, 1, 1, u"LN"}, {23, 1, 1, u"LOG10"}, {24, 1, 1, u"ABS"},
    {25, 1, 1, u"INT"}, {26, 1, 1, u"SIGN"}, {27, 2, 2, u"ROUND"}, {28, 2, 3, u"LOOKUP"}, {29, 2, 4, u"INDEX"},
    {30, 2, 2, u"REPT"}, {31, 3, 3, u"MID"}, {32, 1, 1, u"LEN"}, {33, 1, 1, u"VALUE"}, {34, 0, 0, u"TRUE"},
    {35, 0, 0, u"FALSE"}, {36, 1, 254, u"AND"}, {37, 1, 254, u"OR"}, {38, 1, 1, u"NOT"}, {39, 2, 2, u"MOD"},
    {40, 3, 3, u"DCOUNT"}, {41, 3, 3, u"DSUM"}, {42, 3, 3, u"DAVERAGE"}, {43, 3, 3, u"DMIN"}, {44, 3, 3, u"DMAX"},
    {45, 3, 3, u"DSTDEV"}, {46, 1, 254, u"VAR"}, {47, 3, 3, u"DVAR"}, {48, 2, 2, u"TEXT"}, {49, 1, 4, u"LINEST"},
    {50, 1, 4, u"TREND"}, {51, 1, 4, u"LOGEST"}, {52, 1, 4, u"GROWTH"}, {56, 2, 5, u"PV"}, {57, 2, 5, u"FV"},
    {58, 2, 5, u"NPER"}, {59, 3, 5, u"PMT"}, {60, 3, 5, u"RATE"}, {61, 3, 3, u"MIRR"}, {62, 1, 2, u"IRR"},
    {63, 0, 0, u"RAND"}, {64, 2, 3, u"MATCH"}, {65, 3, 3, u"DATE"}, {66, 3, 3, u"TIME"}, {67, 1, 1, u"DAY"},
    {68, 1, 1, u"MONTH"}, {69, 1, 1, u"YEAR"}, {70, 1, 2, u"WEEKDAY"}, {71, 1, 1, u"HOUR"}, {72, 1, 1, u"MINUTE"},
    {73, 1, 1, u"SECOND"}, {74, 0, 0, u"NOW"}, {75, 1, 1, u"AREAS"}, {76, 1, 1, u"ROWS"}, {77, 1, 1, u"COLUMNS"},
    {78, 2, 5, u"OFFSET"}, {82, 2, 3, u"SEARCH"}, {83, 1, 1, u"TRANSPOSE"}, {86, 1, 1, u"TYPE"}, {97, 2, 2, u"ATAN2"},
    {98, 1, 1, u"ASIN"}, {99, 1, 1, u"ACOS"}, {100, 2, 254, u"CHOOSE"}, {101, 3, 4, u"HLOOKUP"},
    {102, 3, 4, u"VLOOKUP"}, {105, 1, 1, u"ISREF"}, {109, 1, 2, u"LOG"}, {111, 1, 1, u"CHAR"}, {112, 1, 1, u"LOWER"},
    {113, 1, 1, u"UPPER"}, {114, 1, 1, u"PROPER"}, {115, 1, 2, u"LEFT"}, {116, 1, 2, u"RIGHT"}, {117, 2, 2, u"EXACT"},
    {118, 1, 1, u"TRIM"}, {119, 4, 4, u"REPLACE"}, {120, 3, 4, u"SUBSTITUTE"}, {121, 1, 1, u"CODE"},
    {124, 2, 3, u"FIND"}, {125, 1, 2, u"CELL"}, {126, 1, 1, u"ISERR"}, {127, 1, 1, u"ISTEXT"},
    {128, 1, 1, u"ISNUMBER"}, {129, 1, 1, u"ISBLANK"}, {130, 1, 1, u"T"}, {131, 1, 1, u"N"},
    {140, 1, 1, u"DATEVALUE"}, {141, 1, 1, u"TIMEVALUE"}, {142, 3, 3, u"SLN"}, {143, 4, 4, u"SYD"},
    {144, 4, 5, u"DDB"}, {148, 1, 2, u"INDIRECT"}, {162, 1, 1, u"CLEAN"}, {163, 1, 1, u"MDETERM"},
    {164, 1, 1, u"MINVERSE", xeftArray}, {165, 2, 2, u"MMULT"}, {167, 4, 6, u"IPMT"}, {168, 1, 254, u"PPMT"},
    {169, 1, 254, u"COUNTA"}, {183, 1, 254, u"PRODUCT"}, {184, 1, 1, u"FACT"}, {189, 3, 3, u"DPRODUCT"},
    {190, 1, 1, u"ISNONTEXT"}, {193, 1, 254, u"STDEVP"}, {194, 1, 254, u"VARP"}, {195, 3, 3, u"DSTDEVP"},
    {196, 3, 3, u"DVARP"}, {197, 1, 2, u"TRUNC"}, {198, 1, 1, u"ISLOGICAL"}, {199, 3, 3, u"DCOUNTA"},
    {205, 2, 3, u"FINDB"}, {206, 2, 3, u"SEARCHB"}, {207, 4, 4, u"REPLACEB"}, {208, 1, 2, u"LEFTB"},
    {209, 1, 2, u"RIGHTB"}, {210, 3, 3, u"MIDB"}, {211, 1, 1, u"LENB"}, {212, 2, 2, u"ROUNDUP"},
    {213, 2, 2, u"ROUNDDOWN"}, {216, 2, 3, u"RANK"}, {219, 2, 5, u"ADDRESS"}, {220, 1, 254, u"DAYS360"},
    {221, 0, 0, u"TODAY"}, {222, 5, 7, u"VDB"}, {227, 1, 254, u"MEDIAN"}, {228, 1, 254, u"SUMPRODUCT"},
    {229, 1, 1, u"SINH"}, {230, 1, 1, u"COSH"}, {231, 1, 1, u"TANH"}, {232, 1, 1, u"ASINH"}, {233, 1, 1, u"ACOSH"},
    {234, 1, 1, u"ATANH"}, {235, 3, 3, u"DGET"}, {244, 1, 1, u"INFO"}, {247, 1, 254, u"DB"},
    {252, 2, 2, u"FREQUENCY"}, {261, 1, 1, u"ERROR.TYPE"}, {269, 1, 254, u"AVEDEV"}, {270, 3, 5, u"BETADIST"},
    {271, 1, 1, u"GAMMALN"}, {272, 3, 5, u"BETAINV"}, {273, 4, 4, u"BINOMDIST"}, {274, 2, 2, u"CHIDIST"},
    {275, 2, 2, u"CHIINV"}, {276, 2, 2, u"COMBIN"}, {277, 3, 3, u"CONFIDENCE"}, {278, 3, 3, u"CRITBINOM"},
    {279, 1, 1, u"EVEN"}, {280, 3, 3, u"EXPONDIST"}, {281, 3, 3, u"FDIST"}, {282, 3, 3, u"FINV"},
    {283, 1, 1, u"FISHER"}, {284, 1, 1, u"FISHERINV"}, {285, 2, 2, u"FLOOR"}, {286, 4, 4, u"GAMMADIST"},
    {287, 3, 3, u"GAMMAINV"}, {288, 2, 2, u"CEILING"}, {289, 4, 4, u"HYPGEOMDIST"}, {290, 3, 3, u"LOGNORMDIST"},
    {291, 3, 3, u"LOGINV"}, {292, 3, 3, u"NEGBINOMDIST"}, {293, 4, 4, u"NORMDIST"}, {294, 1, 1, u"NORMSDIST"},
    {295, 3, 3, u"NORMINV"}, {296, 1, 1, u"NORMSINV"}, {297, 3, 3, u"STANDARDIZE"}, {298, 1, 1, u"ODD"},
    {299, 2, 2, u"PERMUT"}, {300, 3, 3, u"POISSON"}, {301, 3, 3, u"TDIST"}, {302, 4, 4, u"WEIBULL"},
    {303, 2, 2, u"SUMXMY2"}, {304, 2, 2, u"SUMX2MY2"}, {305, 2, 2, u"SUMX2PY2"}, {306, 2, 2, u"CHITEST"},
    {307, 2, 2, u"CORREL"}, {308, 2, 2, u"COVAR"}, {309, 3, 3, u"FORECAST"}, {310, 2, 2, u"FTEST"},
    {311, 2, 2, u"INTERCEPT"}, {312, 2, 2, u"PEARSON"}, {313, 2, 2, u"RSQ"}, {314, 2, 2, u"STEYX"},
    {315, 2, 2, u"SLOPE"}, {316, 4, 4, u"TTEST"}, {317, 3, 4, u"PROB"}, {318, 1, 254, u"DEVSQ"},
    {319, 1, 254, u"GEOMEAN"}, {320, 1, 254, u"HARMEAN"}, {321, 1, 254, u"SUMSQ"}, {322, 1, 254, u"KURT"},
    {323, 1, 254, u"SKEW"}, {324, 2, 3, u"ZTEST"}, {325, 2, 2, u"LARGE"}, {326, 2, 2, u"SMALL"},
    {327, 2, 2, u"QUARTILE"}, {328, 2, 2, u"PERCENTILE"}, {329, 2, 3, u"PERCENTRANK"}, {330, 1, 254, u"MODE"},
    {331, 2, 2, u"TRIMMEAN"}, {332, 2, 2, u"TINV"}, {336, 1, 254, u"CONCATENATE"}, {337, 2, 2, u"POWER"},
    {342, 1, 1, u"RADIANS"}, {343, 1, 1, u"DEGREES"}, {344, 2, 254, u"SUBTOTAL"}, {345, 2, 3, u"SUMIF"},
    {346, 2, 2, u"COUNTIF"}, {347, 1, 1, u"COUNTBLANK"}, {350, 4, 4, u"ISPMT"}, {354, 1, 2, u"ROMAN"},
    {359, 1, 2, u"HYPERLINK"}, {360, 1, 1, u"PHONETIC"}, {361, 1, 254, u"AVERAGEA"}, {362, 1, 254, u"MAXA"},
    {363, 1, 254, u"MINA"}, {364, 1, 254, u"STDEVPA"}, {365, 1, 254, u"VARPA"}, {366, 1, 254, u"STDEVA"},
    {367, 1, 254, u"VARA"}, {368, 1, 1, u"BAHTTEXT"}, {369, 1, 1, u"THAIDAYOFWEEK"}, {370, 1, 1, u"THAIDIGIT"},
    {371, 1, 1, u"THAIMONTHOFYEAR"}, {372, 1, 1, u"THAINUMSOUND"}, {373, 1, 1, u"THAINUMSTRING"},
    {374, 1, 1, u"THAISTRINGLENGTH"}, {375, 1, 1, u"ISTHAIDIGIT"}, {376, 1, 1, u"ROUNDBAHTDOWN"},
    {377, 1, 1, u"ROUNDBAHTUP"}, {378, 1, 1, u"THAIYEAR"}, {379, 1, 254, u"RTD"}, {380, 1, 1, u"ISHYPERLINK"},
    {381, 2, 2, u"QUOTIENT"}, {800, 2, 2, u"T.DIST.2T"}, {801, 2, 2, u"T.DIST.RT"}, {802, 2, 2, u"T.DIST"},
    {803, 2, 2, u"T.INV"}, {804, 2, 2, u"T.INV.2T"}, {805, 2, 2, u"CHISQ.INV"}, {806, 2, 2, u"CHI.INV.RT"},
    {807, 3, 3, u"GAMMA.INV"}, {808, 3, 3, u"LOGNORM.INV"}, {809, 3, 3, u"NORM.INV"}, {810, 1, 1, u"NORM.S.INV"},
    {811, 3, 3, u"F.INV"}, {812, 3, 3, u"F.INV.RT"}, {813, 3, 3, u"BINOM.INV"}, {814, 3, 3, u"LOGNORM.DIST"},
    {815, 2, 2, u"F.TEST"}, {816, 1, 1, u"ERFC"}, {817, 1, 1, u"ERFC.PRECISE"}, {818, 3, 254, u"AGGREGATE"},
    {819, 1, 254, u"STDEV.S"}, {820, 1, 254, u"STDEV.P"}, {821, 1, 254, u"VAR.S"}, {822, 1, 254, u"VAR.P"},
    {823, 1, 254, u"MODE.SNGL"}, {824, 2, 2, u"PERCENTILE.INC"}, {825, 2, 2, u"QUARTILE.INC"},
    {826, 2, 2, u"PERCENTILE.EXC"}, {827, 2, 2, u"QUARTILE.EXC"}, {828, 2, 3, u"AVERAGEIF"},
    {829, 2, 254, u"AVERAGEIFS"}, {830, 1, 2, u"CEILING.PRECISE"}, {831, 3, 3, u"CHISQ.DIST"},
    {832, 3, 3, u"CONFIDENCE.T"}, {833, 2, 254, u"COUNTIFS"}, {834, 2, 2, u"COVARIANCE.S"},
    {835, 1, 1, u"ERF.PRECISE"}, {836, 4, 4, u"F.DIST"}, {837, 1, 2, u"FLOOR.PRECISE"},
    {838, 1, 1, u"GAMMALN.PRECISE"}, {839, 2, 2, u"IFERROR"}, {840, 1, 2, u"ISO.CEILING"},
    {841, 1, 254, u"MODE.MULT"}, {842, 2, 4, u"NETWORKDAYS.INTL"}, {843, 2, 3, u"PERCENTRANK.EXC"},
    {844, 3, 254, u"SUMIFS"}, {845, 2, 4, u"WORKDAY.INTL"}, {846, 4, 6, u"BETA.DIST"}, {847, 3, 5, u"BETA.INV"},
    {848, 4, 4, u"BINOM.DIST"}, {849, 2, 2, u"CHISQ.DIST.RT"}, {850, 2, 2, u"CHISQ.TEST"},
    {851, 3, 3, u"CONFIDENCE.NORM"}, {852, 2, 2, u"COVARIANCE.P"}, {853, 3, 3, u"EXPON.DIST"},
    {854, 3, 3, u"F.DIST.RT"}, {855, 4, 4, u"GAMMA.DIST"}, {856, 5, 5, u"HYPGEOM.DIST"},
    {857, 4, 4, u"NEGBINOM.DIST"}, {858, 4, 4, u"NORM.DIST"}, {859, 2, 2, u"NORM.S.DIST"},
    {860, 2, 3, u"PERCENTRANK.INC"}, {861, 3, 3, u"POISSON.DIST"}, {862, 2, 3, u"RANK.EQ"}, {863, 4, 4, u"T.TEST"},
    {864, 4, 4, u"WEIBULL.DIST"}, {865, 2, 3, u"Z.TEST"}, {866, 2, 3, u"WORKDAY"}, {867, 2, 3, u"NETWORKDAYS"},
    {868, 4, 7, u"ACCRINT"}, {869, 2, 2, u"EOMONTH"}, {870, 2, 3, u"YEARFRAC"}, {871, 2, 3, u"XIRR"},
    {872, 3, 3, u"XNPV"},
    // EDATE has a routine but no row in the spreadsheet library's table; it is
    // added so that formula text can reach it.
    {873, 2, 2, u"EDATE"},
};


const std::unordered_map<UString, int32_t>& NameIndex() {
  // Built on the first call and shared afterwards; the language makes this initialisation happen
  // once even with several threads. If two rows had the same name, emplace would keep the first.
  // Keys are stored as the table spells them, so a new row needs an upper-case name, or FindId,
  // which raises its argument to upper case, would miss it.
  static const std::unordered_map<UString, int32_t> index = [] {
    std::unordered_map<UString, int32_t> m;
    for (const TXc12FuncData& f : kFuncs) m.emplace(UString(f.Name), f.Id);
    return m;
  }();
  return index;
}

}  // namespace

// Filled by a function call during start-up, so static initialisers in other source files should
// not rely on it being ready.
const std::array<int32_t, 256> G_XLSPtgsSize = MakePtgsSize();

// Returns the full length of the token at AP, or -1 if it is unknown or does not fit in the AAvail
// bytes left. The caller can step forward by the result without passing the end of the data.
int32_t XLSPtgsTokenSize(const uint8_t* AP, int64_t AAvail) {
  if (AAvail < 1) return -1;
  // For fixed tokens this is the answer already; the cases below replace it where the length has
  // to be set or computed separately.
  int64_t n = G_XLSPtgsSize[AP[0]];
  switch (AP[0]) {
    case xptgRefErr: n = 7; break;
    case xptgAreaErr: n = 13; break;
    case xptgStr:
      // The two length bytes must be present before they are read, since the final check comes too
      // late for that.
      if (AAvail < 3) return -1;
      // The length is little-endian and counts 16-bit characters after a 3-byte head. Bytes 5 and
      // 0 give 3 + 2 * 5 = 13, and bytes 5 and 1 give 261 characters and 525 bytes. The largest
      // length, 65535, gives 131073, well inside the result type.
      n = 3 + 2 * int64_t(AP[1] | (AP[2] << 8));
      break;
    case xptgUserFunc:
    case xptgUserName:
      if (AAvail < 4) return -1;
      // Here the count sits one byte further on, after a head of 4 bytes, so a count of 3 gives 4
      // + 2 * 3 = 10.
      n = 4 + 2 * int64_t(AP[2] | (AP[3] << 8));
      break;
    default: break;
  }
  // The first test catches the -1 of unknown identifiers, the second a token cut off by the end of
  // the data.
  if (n < 1 || n > AAvail) return -1;
  return static_cast<int32_t>(n);
}

// The noreturn mark tells the compiler that Row does not continue after this call, so a null row
// is not returned from there.
[[noreturn]] void XLSRaiseUnknownFuncId(int32_t AId) { throw EQMVError(Format(u"Unknown function id \"%d\"", {AId})); }

TXLSExcelFuncNames::TXLSExcelFuncNames() {
  // Indexes the rows by identifier, with gaps where the table has none, so the slots that stay
  // unfilled must be null for the tests below to work. The array must be longer than the highest
  // identifier, now 873, because the write is not range-checked here. A repeated identifier would
  // leave the later row in place.
  for (const TXc12FuncData& f : kFuncs) FById[static_cast<size_t>(f.Id)] = &f;
}

// Gives -1 for an unknown name instead of throwing, so callers must test the result before using
// it as an identifier.
int32_t TXLSExcelFuncNames::FindId(UStringView AName) const {
  const auto& index = NameIndex();
  const auto it = index.find(UpperCase(AName));
  return it == index.end() ? -1 : it->second;
}

// Treats the two kinds of miss differently: an identifier outside the array throws, while a gap
// inside it, such as 53, gives an empty name.
UString TXLSExcelFuncNames::FindName(int32_t AId) const {
  if (AId < 0 || AId >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AId}));
  const PXc12FuncData f = FById[static_cast<size_t>(AId)];
  return f ? UString(f->Name) : UString();
}

// The lookup that does not throw: null stands both for an index out of range and for a gap in the
// table.
PXc12FuncData TXLSExcelFuncNames::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FById[static_cast<size_t>(AIndex)];
}

// Turns either kind of miss from Items into an exception, so the callers below can use the pointer
// without a null test.
PXc12FuncData TXLSExcelFuncNames::Row(int32_t AId) const {
  const PXc12FuncData f = Items(AId);
  if (!f) XLSRaiseUnknownFuncId(AId);
  return f;
}

// Gives the lower bound, which is the exact count just for functions with fixed arguments: ROUND
// gives 2, but IF also gives 2 although it takes up to 3.
int32_t TXLSExcelFuncNames::ArgCount(int32_t AId) const { return Row(AId)->Min; }

// Sets both bounds whatever the result, and returns true when they agree. SUM gives 1, 254 and
// false, where 254 stands for an open-ended list. An unknown identifier throws before either
// output is written.
bool TXLSExcelFuncNames::ArgCount(int32_t AId, int32_t& AMin, int32_t& AMax) const {
  const PXc12FuncData f = Row(AId);
  AMin = f->Min;
  AMax = f->Max;
  return AMin == AMax;
}

// The same test for callers that do not need the bounds: ROUND with 2 and 2 is fixed, LOG with 1
// and 2 is not.
bool TXLSExcelFuncNames::FixedArgs(int32_t AId) const {
  const PXc12FuncData f = Row(AId);
  return f->Min == f->Max;
}

const TXLSExcelFuncNames& G_XLSExcelFuncNames() {
  // Created on the first call, so it can be used from other static initialisers as well; the
  // function table it reads is a compile-time constant and needs no start-up code.
  static const TXLSExcelFuncNames names;
  return names;
}

}  // namespace qmv
