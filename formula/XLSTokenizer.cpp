/*
 * Turns the text of a formula into a flat list of typed tokens by recursive descent. SetFormula
 * loads the text and rewinds the index, so it has to come before each Parse, which uses the text
 * up; SetStrictMode chooses the separators. Parse reads item after item through ReadExpression,
 * whose readers share FIndex and FTokenList: a reader that finds nothing of its kind leaves the
 * index where it was, so the next can try. Errors are reported and reading goes on until the
 * nesting or report limit sets FTooDeep. SpaceCheck then decides which blanks are intersections.
 */
#include "formula/XLSTokenizer.h"

#include <algorithm>
#include <cmath>

#include "platform/text/QMVFloatText.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

bool IsWhite(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Letters of names: ASCII letters, digits and six Nordic letters.
bool IsNameLetter(char16_t c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == u'\u00C4' || c == u'\u00C5' || c == u'\u00D6' || c == u'\u00E4' ||
         c == u'\u00E5' || c == u'\u00F6';
}
bool IsOperatorChar(char16_t c) {
  switch (c) {
    case u' ': case u'&': case u'*': case u'+': case u',': case u'-': case u'/':
    case u':': case u'<': case u'=': case u'>': case u'^':
      return true;
    default:
      return false;
  }
}
// Characters that may continue a name after a cell reference.
bool IsNameChar(char16_t c) { return c == u'.' || c == u'_' || IsDigit(c) || IsAsciiLetter(c) || c >= 0x80; }

// Decides whether a name before "(" becomes a function token. A name that starts with "_" or "\"
// or holds a letter outside ASCII stays a name.
bool IsFunctionName(UStringView s) {
  if (s.empty() || !IsAsciiLetter(s[0])) return false;
  for (char16_t c : s)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != u'_' && c != u'.') return false;
  return true;
}

bool IsOperatorKind(TXLSTokenType t) { return t >= xttOpHat && t <= xttOpRange; }

uint16_t Pos16(int32_t p) { return static_cast<uint16_t>(p); }

}  // namespace

// ---- TXLSTokenList

TXLSToken& TXLSTokenList::Add(TXLSTokenType AType, int32_t APos) {
  TXLSToken& t = FItems.emplace_back();
  t.TokenType = AType;
  t.Pos = {Pos16(APos), Pos16(APos)};
  return t;
}

void TXLSTokenList::AddUnknown(char16_t AChar) {
  TXLSToken& t = Add(xttNone);
  t.ValueType = xtvtChar;
  t.vChar = AChar;
}

void TXLSTokenList::AddConstLogical(bool AValue, int32_t APos) {
  Add(AValue ? xttConstLogicalTrue : xttConstLogicalFalse, APos);
}

void TXLSTokenList::AddConstNumber(double AValue, int32_t APos) {
  TXLSToken& t = Add(xttConstNumber, APos);
  t.ValueType = xtvtFloat;
  t.vFloat = AValue;
}

void TXLSTokenList::AddStringVal(TXLSTokenType AType, UStringView AText, int32_t APos) {
  TXLSToken& t = Add(AType, APos);
  t.ValueType = xtvtString;
  t.vStr = UString(AText);
}

// A blank stored as xttSpace is still undecided and SpaceCheck may retype it; xttWhitespace is
// final. The count stays in vInteger either way.
void TXLSTokenList::AddSpace(int32_t ACount, bool AIsWhiteSpace) {
  TXLSToken& t = Add(AIsWhiteSpace ? xttWhitespace : xttSpace);
  t.ValueType = xtvtInteger;
  t.vInteger = ACount;
}

void TXLSTokenList::AddCol(int32_t ACol, bool AAbsolute, int32_t APos) {
  TXLSToken& t = Add(AAbsolute ? xttAbsCol : xttRelCol, APos);
  t.ValueType = xtvtInteger;
  t.vInteger = ACol;
}

void TXLSTokenList::AddRow(int32_t ARow, bool AAbsolute, int32_t APos) {
  TXLSToken& t = Add(AAbsolute ? xttAbsRow : xttRelRow, APos);
  t.ValueType = xtvtInteger;
  t.vInteger = ARow;
}

// Skipping xttSpace lets ReadPrefixOp look past blanks: in "A1 -B1" the last type is that of the
// row 1, so the minus is binary.
TXLSTokenType TXLSTokenList::LastTokenType() const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (it->TokenType != xttSpace) return it->TokenType;
  return xttNone;
}

TXLSTokenType TXLSTokenList::NextTokenType(int32_t AIndex) const {
  for (size_t i = static_cast<size_t>(AIndex) + 1; i < FItems.size(); ++i)
    if (FItems[i].TokenType != xttSpace) return FItems[i].TokenType;
  return xttNone;
}

void TXLSTokenList::Dump(TStringList& AList) const {
  // Indexed by the numeric value of TXLSTokenType, so the entries have to follow the enumerators
  // one for one. A null entry, like a value past the end, goes to the switch, which builds texts
  // from the token's value.
  static const char16_t* const kFixed[] = {
      u"_DUMP_ERROR_", nullptr, u"[arg sep]", u":", u";", u"_DUMP_ERROR_", u"!", u"(", u")", u"[", u"]", u"'",
      nullptr, u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A", u"#GETTING_DATA",
      u"[bool] TRUE", u"[bool] FALSE", nullptr, u"[array] {", u"[array] }", nullptr, u"[op] ^", u"[op] *",
      u"[op] /", u"[op] +", u"[op] -", u"[op] u-", u"[op] u+", u"[op] &", u"[op] =", u"[op] <>", u"[op] <",
      u"[op] <=", u"[op] >", u"[op] >=", u"[op] %", u"[op] :", u"[op] {Intersect}", u"_DUMP_ERROR_",
      u"_DUMP_ERROR_"};
  for (const TXLSToken& t : FItems) {
    UString s;
    const auto k = static_cast<size_t>(t.TokenType);
    if (k < std::size(kFixed) && kFixed[k]) {
      s = kFixed[k];
    } else {
      switch (t.TokenType) {
        case xttWhitespace: s = u"[WS] \"" + IntToStr(t.vInteger) + u"\""; break;
        case xttSpace: s = u"[space * " + IntToStr(t.vInteger) + u"]"; break;
        case xttConstString: s = u"[const] " + t.vStr; break;
        case xttConstNumber: s = u"[const num] " + FloatToStrInvariant(t.vFloat); break;
        case xttRelRow: s = u"[row] " + IntToStr(int64_t(t.vInteger) + 1); break;
        case xttAbsRow: s = u"[row] $" + IntToStr(int64_t(t.vInteger) + 1); break;
        case xttR1C1RelCol: s = u"[col] C[" + IntToStr(t.vInteger) + u"]"; break;
        case xttR1C1AbsCol: s = u"[col] C" + IntToStr(t.vInteger); break;
        case xttR1C1RelRow: s = u"[row] R[" + IntToStr(t.vInteger) + u"]"; break;
        case xttR1C1AbsRow: s = u"[row] R" + IntToStr(t.vInteger); break;
        case xttName: s = u"[name] " + t.vStr; break;
        case xttFuncName: s = u"[function] " + t.vStr + u"("; break;
        case xttSheetName: s = u"[sheet name] " + t.vStr; break;
        case xttWorkbookName: s = u"[workbook name] " + t.vStr; break;
        case xttTable: s = u"[table] " + t.vStr; break;
        case xttTableCol: s = u"[table col] " + t.vStr; break;
        case xttTableSpecial: s = u"[table special] " + t.vStr; break;
        default: s = u"_DUMP_ERROR_"; break;
      }
    }
    AList.Add(s);
  }
}

// ---- TXLSTokenizer

TXLSTokenizer::TXLSTokenizer(TQMVErrorManager& AErrors, const TQMVFormatSettings* ASettings)
    : FErrors(AErrors), FSettings(ASettings ? *ASettings : TQMVFormatSettings::Invariant()) {}

// Strict mode fixes the separators at "." and ","; otherwise they are those of the settings.
// FDecimalSep and FListSep are copies taken here, and the readers compare against these copies.
void TXLSTokenizer::SetStrictMode(bool AValue) {
  FStrictMode = AValue;
  FDecimalSep = AValue ? u'.' : FSettings.DecimalSeparator;
  FListSep = AValue ? u',' : FSettings.ListSeparator;
}

void TXLSTokenizer::SetFormula(UStringView AValue) {
  FFormula = UString(AValue);
  // Curly quotes become straight ones one for one, so ReadString knows a single quote character
  // and positions do not shift. FOriginal is copied afterwards and is the text passed on with
  // errors.
  for (char16_t& c : FFormula)
    if (c == u'\u201C' || c == u'\u201D') c = u'"';
  FOriginal = FFormula;
  FIndex = 0;
}

void TXLSTokenizer::Error(int32_t ACode) {
  FErrors.Error(FOriginal, ACode);
  // A text this broken is not read further: the reports stay few and the
  // work stays linear.
  if (++FReported >= XLSMaxFormulaErrors) FTooDeep = true;
}

std::unique_ptr<TXLSTokenList> TXLSTokenizer::Parse() {
  size_t lead = 0;
  while (lead < FFormula.size() && IsWhite(FFormula[lead])) ++lead;
  if (FFormula.empty() || lead == FFormula.size()) return nullptr;
  FTokenList = std::make_unique<TXLSTokenList>();
  FDepth = 0;
  FReported = 0;
  FTooDeep = false;
  if (lead > 0) {
    // Leading blanks are recorded as final whitespace and cut from FFormula, while FOriginal keeps
    // them for the reports. The index moves back by the same amount, since it pointed into the
    // longer text.
    FTokenList->AddSpace(static_cast<int32_t>(lead), true);
    FFormula.erase(0, lead);
    FIndex = FIndex > lead ? FIndex - lead : 0;
  }
  size_t trail = 0;
  while (trail < FFormula.size() && IsWhite(FFormula[FFormula.size() - 1 - trail])) ++trail;
  FFormula.resize(FFormula.size() - trail);
  while (!AtEnd() && !FTooDeep) ReadItem();
  SpaceCheck();
  if (trail > 0 && trail < FFormula.size()) FTokenList->AddSpace(static_cast<int32_t>(trail), false);
  return std::move(FTokenList);
}

void TXLSTokenizer::ReadItem() {
  if (IsWhite(Cur())) {
    const size_t start = FIndex;
    while (!AtEnd() && IsWhite(Cur())) ++FIndex;
    FTokenList->AddSpace(static_cast<int32_t>(FIndex - start), false);
    return;
  }
  if (!ReadExpression()) {
    // Past the nesting limit this reports once; when the report limit itself set FTooDeep, the
    // condition holds back a further report.
    if (!FTooDeep || FReported < XLSMaxFormulaErrors) Error(4006);
    if (FTooDeep) {
      // Text nested past the limit is refused as a whole, at once.
      FIndex = FFormula.size();
      return;
    }
    if (!AtEnd()) {
      // The unreadable character is kept as an xttNone token and stepped over, so that Parse moves
      // on after a failed item and its loop ends.
      FTokenList->AddUnknown(Cur());
      ++FIndex;
    }
  }
}

bool TXLSTokenizer::ReadExpression() {
  if (AtEnd() || FTooDeep) return false;
  // Nested parentheses and runs of operators both add depth, since an operator reads what follows
  // by a nested call. "1+2+3" stays at two levels, because each call returns after one operand;
  // "((((" grows by one per character.
  if (FDepth >= XLSMaxFormulaNesting) {
    FTooDeep = true;
    return false;
  }
  struct TDepth {
    int32_t& d;
    explicit TDepth(int32_t& a) : d(a) { ++d; }
    ~TDepth() { --d; }
  } depth(FDepth);

  if (Cur() == u'(') return ReadParenthesis();
  if (ReadConstant()) return true;
  if (ReadPrefixOp()) return true;
  if (Cur() == FListSep) {
    FTokenList->Add(xttComma, PosNow());
    ++FIndex;
    // The result is ignored because an argument may be empty: in "F(1,)" nothing is read after the
    // comma and the caller finds the ")".
    ReadExpression();
    return true;
  }
  if (ReadInfixOp()) return true;
  if (Cur() == u'%') {
    FTokenList->Add(xttOpPercent, PosNow());
    ++FIndex;
    return true;
  }
  if (ReadCellRefOrName()) return true;
  return ReadTableParts();
}

bool TXLSTokenizer::ReadParenthesis() {
  const int32_t p = PosNow();
  ++FIndex;
  // Last() is used because it sees blanks, so only a name directly before the "(" is retyped. The
  // function token then stands for the parenthesis too and no xttLPar follows: "SUM(A1)" gives the
  // function name, the column and row of A1, and xttRPar.
  TXLSToken* last = FTokenList->Last();
  if (last && last->TokenType == xttName && IsFunctionName(last->vStr))
    last->TokenType = xttFuncName;
  else
    FTokenList->Add(xttLPar, p);
  while (ReadExpression()) {
  }
  if (FTooDeep) return false;
  const bool ok = Cur() == u')';
  if (ok)
    FTokenList->Add(xttRPar, PosNow());
  else
    Error(4007);
  if (!AtEnd()) ++FIndex;
  return ok;
}

bool TXLSTokenizer::ReadPrefixOp() {
  const TXLSTokenType last = FTokenList->LastTokenType();
  // A sign is a prefix at the start, after a comma, an opening parenthesis or a function name, and
  // after the operators up to xttOpGreaterEqual. Percent lies outside that range because it ends
  // an operand, so "5%-2" subtracts.
  const bool prefixPlace = last == xttNone || last == xttWhitespace || last == xttComma || last == xttLPar ||
                           (last >= xttOpHat && last <= xttOpGreaterEqual) || last == xttFuncName;
  if (!prefixPlace || (Cur() != u'-' && Cur() != u'+')) return false;
  FTokenList->Add(Cur() == u'-' ? xttOpUMinus : xttOpUPlus, PosNow());
  ++FIndex;
  if (ReadExpression()) return true;
  if (FTooDeep) return false;
  Error(4008);
  return false;
}

bool TXLSTokenizer::ReadInfixOp() {
  // Matched from the top, so "<>", "<=" and ">=" have to stand before "<" and ">"; otherwise "<="
  // would give xttOpLess and leave a "=".
  static const struct {
    const char16_t* Text;
    TXLSTokenType Type;
  } kOps[] = {{u"^", xttOpHat},        {u"*", xttOpMult},      {u"/", xttOpDiv},        {u"+", xttOpPlus},
              {u"-", xttOpMinus},      {u"&", xttOpAmp},       {u"=", xttOpEqual},      {u"<>", xttOpNotEqual},
              {u"<=", xttOpLessEqual}, {u">=", xttOpGreaterEqual}, {u"<", xttOpLess},    {u">", xttOpGreater},
              {u":", xttOpRange}};
  const UStringView rest = UStringView(FFormula).substr(FIndex);
  for (const auto& op : kOps) {
    const UStringView t(op.Text);
    if (rest.substr(0, t.size()) == t) {
      FTokenList->Add(op.Type, PosNow());
      FIndex += t.size();
      return ReadExpression();
    }
  }
  if (Cur() != u' ') return false;
  ++FIndex;
  TXLSToken* last = FTokenList->Last();
  // Blanks in a row are counted in one token, so SpaceCheck does not meet another blank as a
  // neighbour.
  if (last && last->TokenType == xttSpace)
    ++last->vInteger;
  else
    FTokenList->AddSpace(1, false);
  return ReadExpression();
}

bool TXLSTokenizer::ReadConstant() {
  const UStringView rest = UStringView(FFormula).substr(FIndex);
  if (rest.substr(0, 4) == u"TRUE") {
    FTokenList->AddConstLogical(true, PosNow());
    FIndex += 4;
    return true;
  }
  if (rest.substr(0, 5) == u"FALSE") {
    FTokenList->AddConstLogical(false, PosNow());
    FIndex += 5;
    return true;
  }
  const size_t save = FIndex;
  const int32_t before = FTokenList->Count();
  if (ReadRowRange()) return true;
  // ReadRowRange puts the index back when there is no range. A changed index or count means it
  // failed after the colon, as in "1:x", and then no other constant is tried.
  if (FIndex != save || FTokenList->Count() != before) return false;  // reported 4010
  if (ReadNumber()) return true;
  if (Cur() == u'"') return ReadString();
  if (Cur() == u'{') return ReadArray();
  return false;
}

bool TXLSTokenizer::ReadRowNumber(int32_t& ARow, bool& AAbs) {
  const size_t save = FIndex;
  AAbs = Cur() == u'$';
  if (AAbs) ++FIndex;
  size_t n = 0;
  int64_t v = 0;
  // Nine digits are enough to pass the limit of 1048576 and be refused, and they keep the value
  // far from overflow. The row is returned from zero: "$5" gives 4 with AAbs set.
  while (n < 9 && IsDigit(Cur())) {
    v = v * 10 + (Cur() - u'0');
    ++FIndex;
    ++n;
  }
  if (n == 0 || v < 1 || v > 1048576) {
    FIndex = save;
    return false;
  }
  ARow = static_cast<int32_t>(v - 1);
  return true;
}

bool TXLSTokenizer::ReadRowRange() {
  const size_t save = FIndex;
  const int32_t p = PosNow();
  int32_t r1 = 0, r2 = 0;
  bool a1 = false, a2 = false;
  if (!ReadRowNumber(r1, a1) || Cur() != u':') {
    FIndex = save;
    return false;
  }
  FTokenList->AddRow(r1, a1, p);
  FTokenList->Add(xttColon, PosNow());
  ++FIndex;
  const int32_t p2 = PosNow();
  if (!ReadRowNumber(r2, a2)) {
    Error(4010);
    return false;
  }
  FTokenList->AddRow(r2, a2, p2);
  return true;
}

bool TXLSTokenizer::ReadNumber() {
  const size_t start = FIndex;
  const int32_t p = PosNow();
  auto digits = [&] {
    size_t n = 0;
    while (IsDigit(Cur())) {
      ++FIndex;
      ++n;
    }
    return n;
  };
  if (IsDigit(Cur())) {
    digits();
    if (Cur() == FDecimalSep) {
      ++FIndex;
      digits();
    }
  } else if (Cur() == FDecimalSep && IsDigit(At(FIndex + 1))) {
    ++FIndex;
    digits();
  } else if (Cur() == FDecimalSep) {
    ++FIndex;
    Error(4003);
    FTokenList->AddConstNumber(0, p);
    return true;
  } else {
    return false;
  }
  if (Cur() == u'E' || Cur() == u'e') {
    ++FIndex;
    if (Cur() == u'+' || Cur() == u'-') ++FIndex;
    if (digits() == 0) Error(4002);
  }
  UString text = FFormula.substr(start, FIndex - start);
  // A trailing separator is taken off before the conversion, so "1." is converted as "1".
  if (!text.empty() && text.back() == FDecimalSep) text.pop_back();
  TQMVFormatSettings fs = FSettings;
  // In strict mode FDecimalSep may differ from the separator in FSettings; the changed copy makes
  // the conversion agree with what was scanned.
  fs.DecimalSeparator = FDecimalSep;
  double v = 0;
  if (!TryStrToFloat(text, v, fs)) v = 0;
  FTokenList->AddConstNumber(v, p);
  return true;
}

bool TXLSTokenizer::ReadString() {
  const int32_t p = PosNow();
  ++FIndex;
  UString s;
  for (;;) {
    if (AtEnd()) {
      Error(4004);
      break;
    }
    const char16_t c = Cur();
    ++FIndex;
    if (c == u'"') {
      // Two quotes stand for one inside the text, so "a""b" gives a, one quote and b. A single
      // quote ends the string.
      if (Cur() == u'"') {
        s += u'"';
        ++FIndex;
        continue;
      }
      break;
    }
    s += c;
  }
  FTokenList->AddStringVal(xttConstString, s, p);
  return true;
}

bool TXLSTokenizer::ReadArrayRow() {
  if (Cur() == u'-' || Cur() == u'+') {
    FTokenList->Add(Cur() == u'-' ? xttOpUMinus : xttOpUPlus, PosNow());
    ++FIndex;
  }
  // A nested "{" is refused before ReadConstant could call ReadArray again, a recursion that
  // FDepth would not count.
  if (Cur() == u'{' || !ReadConstant()) return false;
  while (Cur() == FListSep) {
    FTokenList->Add(xttComma, PosNow());
    ++FIndex;
    if (Cur() == u'{' || !ReadConstant()) return false;
  }
  return true;
}

bool TXLSTokenizer::ReadArray() {
  FTokenList->Add(xttConstArrayBegin, PosNow());
  ++FIndex;
  bool ok = true;
  if (!ReadArrayRow()) ok = false;
  while (ok && Cur() == u';') {
    FTokenList->Add(xttSemicolon, PosNow());
    ++FIndex;
    if (!ReadArrayRow()) ok = false;
  }
  if (!ok) {
    Error(4005);  // the row
    Error(4005);  // the list of rows
    Error(4005);  // the array
  } else if (Cur() != u'}') {
    Error(4005);
  }
  // Steps over the "}" or, after an error, over the character that stopped the reading. The end
  // token is added in either case, so begin and end stay paired.
  if (!AtEnd()) ++FIndex;
  FTokenList->Add(xttConstArrayEnd, PosNow());
  return true;
}

bool TXLSTokenizer::ReadCellRefOrName() {
  // The prefix is optional, so the result is not needed. The index is saved after it, since going
  // back before a sheet name would read its tokens twice.
  ReadSheetPrefix();
  const size_t save = FIndex;
  const bool ref = FR1C1Mode ? ReadR1C1Ref() : ReadA1Ref();
  if (ref) {
    // A colon right after a reference becomes xttColon, while ReadInfixOp gives xttOpRange for one
    // elsewhere, such as after ")". If no reference follows, as in "A1:INDEX(", the name is left
    // for the next call.
    if (Cur() == u':') {
      FTokenList->Add(xttColon, PosNow());
      ++FIndex;
      if (FR1C1Mode)
        ReadR1C1Ref();
      else
        ReadA1Ref();
    }
    return true;
  }
  FIndex = save;
  return ReadName();
}

bool TXLSTokenizer::ReadColumn(int32_t& ACol, bool& AAbs) {
  const size_t save = FIndex;
  AAbs = Cur() == u'$';
  if (AAbs) ++FIndex;
  int32_t v = 0, n = 0;
  while (IsAsciiLetter(Cur()) && n < 4) {
    // Base 26 with A as 1: "AB" is 1 * 26 + 2 = 28 and is returned as 27, and "XFD" reaches the
    // highest column, 16383. A fourth letter is read only so that the test below refuses it.
    v = v * 26 + ((Cur() | 0x20) - u'a' + 1);
    ++FIndex;
    ++n;
  }
  if (n == 0 || n > 3 || v - 1 > 16383) {
    FIndex = save;
    return false;
  }
  ACol = v - 1;
  return true;
}

bool TXLSTokenizer::ReadA1Ref() {
  const size_t start = FIndex;
  const int32_t p = PosNow();
  int32_t col = 0, row = 0;
  bool colAbs = false, rowAbs = false;
  if (ReadColumn(col, colAbs)) {
    if (Cur() == u':') {
      // A column range (A:C)?
      const size_t colon = FIndex;
      ++FIndex;
      int32_t col2 = 0;
      bool abs2 = false;
      const int32_t p2 = PosNow();
      // The second column must end here: "A:C" qualifies, "A:C1" does not, and then the index goes
      // back to the colon.
      if (ReadColumn(col2, abs2) && !IsDigit(Cur()) && Cur() != u'$' && !IsNameChar(Cur())) {
        FTokenList->AddCol(col, colAbs, p);
        FTokenList->Add(xttColon, static_cast<int32_t>(colon + 1));
        FTokenList->AddCol(col2, abs2, p2);
        return true;
      }
      FIndex = colon;
    }
    const int32_t pr = PosNow();
    // A cell name directly before "(" is a function (LOG10, ATAN2 are both).
    if (ReadRowNumber(row, rowAbs) && !IsNameChar(Cur()) && Cur() != u'(') {
      FTokenList->AddCol(col, colAbs, p);
      FTokenList->AddRow(row, rowAbs, pr);
      return true;
    }
  }
  FIndex = start;
  // Reads a row range behind a sheet prefix, such as "Sheet1!1:3"; without a prefix ReadConstant
  // has already taken it.
  if (ReadRowNumber(row, rowAbs)) {
    if (Cur() == u':') {
      FTokenList->AddRow(row, rowAbs, p);
      FTokenList->Add(xttColon, PosNow());
      ++FIndex;
      const int32_t p2 = PosNow();
      int32_t row2 = 0;
      bool abs2 = false;
      if (ReadRowNumber(row2, abs2)) {
        FTokenList->AddRow(row2, abs2, p2);
        return true;
      }
    }
    Error(4010);
  }
  FIndex = start;
  return false;
}

// Reads "R[-2]" as an offset of -2 and "R5" as absolute 5. The number is stored as written, unlike
// the rows of A1 style, which are stored from zero; a bare letter stores 0.
bool TXLSTokenizer::ReadR1C1Part(char16_t ALetter, bool AIsRow) {
  const size_t save = FIndex;
  if (Cur() != ALetter) return false;
  ++FIndex;
  if (Cur() == u'[') {
    ++FIndex;
    bool neg = false;
    if (Cur() == u'+' || Cur() == u'-') {
      neg = Cur() == u'-';
      ++FIndex;
    }
    int64_t v = 0;
    size_t n = 0;
    while (IsDigit(Cur()) && n < 9) {
      v = v * 10 + (Cur() - u'0');
      ++FIndex;
      ++n;
    }
    if (n == 0 || Cur() != u']') {
      Error(4014);
      FIndex = save;
      return false;
    }
    ++FIndex;
    TXLSToken& t = FTokenList->Add(AIsRow ? xttR1C1RelRow : xttR1C1RelCol);
    t.ValueType = xtvtInteger;
    t.vInteger = static_cast<int32_t>(neg ? -v : v);
    return true;
  }
  int64_t v = 0;
  size_t n = 0;
  while (IsDigit(Cur()) && n < 9) {
    v = v * 10 + (Cur() - u'0');
    ++FIndex;
    ++n;
  }
  // What follows tells a reference from a name: "RATE" stops at "A", so the index goes back and
  // ReadName gets the whole word.
  if (Cur() == u'C' || AtEnd() || IsOperatorChar(Cur())) {
    TXLSToken& t = FTokenList->Add(AIsRow ? xttR1C1AbsRow : xttR1C1AbsCol);
    t.ValueType = xtvtInteger;
    t.vInteger = static_cast<int32_t>(v);
    return true;
  }
  FIndex = save;
  return false;
}

bool TXLSTokenizer::ReadR1C1Ref() {
  // Both parts are read before the test, because joining the calls with || would skip the column
  // once a row was found. One part alone is enough.
  const bool row = ReadR1C1Part(u'R', true);
  const bool col = ReadR1C1Part(u'C', false);
  return row || col;
}

bool TXLSTokenizer::ReadSheetPrefix() {
  if (Cur() == u'\'') return ReadQuotedSheet();
  if (Cur() == u'[') return ReadWorkbook();
  return ReadUnquotedSheet(nullptr);
}

bool TXLSTokenizer::ReadQuotedSheet() {
  const int32_t p = PosNow();
  const size_t close = FFormula.find(u'\'', FIndex + 1);
  if (close == UString::npos) {
    Error(4013);
    return false;
  }
  if (At(close + 1) != u'!') {
    Error(4013);
    return false;
  }
  UString text = FFormula.substr(FIndex + 1, close - FIndex - 1);
  FIndex = close + 2;
  if (!text.empty() && text[0] == u'[') {
    const size_t rb = text.find(u']');
    // At least one character is needed between the brackets and one after them: "[]S" has rb 1 and
    // fails, "[B]S" has rb 2 and passes.
    if (rb == UString::npos || rb + 1 < 3 || rb + 1 == text.size()) {
      Error(4012);
      return false;
    }
    FTokenList->AddStringVal(xttWorkbookName, text.substr(1, rb - 1), p);
    text.erase(0, rb + 1);
  }
  const size_t colon = text.find(u':');
  if (colon != UString::npos && (colon == 0 || colon + 1 == text.size())) {
    Error(4011);
    return false;
  }
  if (colon != UString::npos) {
    FTokenList->AddStringVal(xttSheetName, text.substr(0, colon), p);
    FTokenList->Add(xttColon, p);
    text.erase(0, colon + 1);
  }
  if (text.empty()) {
    Error(4011);
    return false;
  }
  FTokenList->AddStringVal(xttSheetName, text, p);
  FTokenList->Add(xttExclamation, static_cast<int32_t>(close + 2));
  return true;
}

bool TXLSTokenizer::ReadUnquotedSheet(const UString* AWorkbook) {
  const int32_t p = PosNow();
  size_t i = FIndex;
  size_t lastColon = UString::npos;
  // Sheet names are short; a longer run is no prefix, which also keeps the
  // scan from one reference to the next linear.
  const size_t limit = std::min(FFormula.size(), FIndex + 256);
  for (; i < limit; ++i) {
    const char16_t c = FFormula[i];
    if (c == u'!') break;
    // Tested before IsOperatorChar, which also holds the colon and would end the scan inside
    // "Jan:Mar!".
    if (c == u':') {
      lastColon = i;
      continue;
    }
    if (IsOperatorChar(c) || c == u'\'' || c == u'(' || c == u')' || c == u'?' || c == u'[' || c == u'\\' ||
        c == u']' || c == u'"' || c == u'{' || c == u'}')
      return false;
  }
  // Refuses a run without "!" inside the limit, an empty name, and a colon with nothing before or
  // after it. No token has been added and FIndex has not moved yet, so the caller can try another
  // reading.
  if (i >= limit || i == FIndex || lastColon == FIndex || (lastColon != UString::npos && lastColon + 1 == i))
    return false;
  if (AWorkbook) FTokenList->AddStringVal(xttWorkbookName, *AWorkbook, p);
  if (lastColon != UString::npos) {
    FTokenList->AddStringVal(xttSheetName, UStringView(FFormula).substr(FIndex, lastColon - FIndex), p);
    FTokenList->Add(xttColon, static_cast<int32_t>(lastColon + 1));
    FTokenList->AddStringVal(xttSheetName, UStringView(FFormula).substr(lastColon + 1, i - lastColon - 1), p);
  } else {
    FTokenList->AddStringVal(xttSheetName, UStringView(FFormula).substr(FIndex, i - FIndex), p);
  }
  FIndex = i + 1;
  FTokenList->Add(xttExclamation, static_cast<int32_t>(i + 1));
  return true;
}

bool TXLSTokenizer::ReadWorkbook() {
  const size_t save = FIndex;
  size_t i = FIndex + 1;
  while (i < FFormula.size()) {
    const char16_t c = FFormula[i];
    if (c == u']' || IsOperatorChar(c) || c == u'\'' || c == u'?' || c == u'[') break;
    ++i;
  }
  if (i == FIndex + 1 || At(i) != u']') return false;
  const UString book = FFormula.substr(FIndex + 1, i - FIndex - 1);
  FIndex = i + 1;
  if (ReadUnquotedSheet(&book)) return true;
  // The "[" may open a table part instead, so the index goes back and ReadTableParts can read it
  // later.
  FIndex = save;
  return false;
}

bool TXLSTokenizer::ReadName() {
  const char16_t c = Cur();
  if (!IsNameLetter(c) && c != u'_' && c != u'\\') return false;
  const size_t start = FIndex;
  const int32_t p = PosNow();
  ++FIndex;
  while (IsNameLetter(Cur()) || Cur() == u'_' || Cur() == u'|' || Cur() == u'.') ++FIndex;
  const UString name = FFormula.substr(start, FIndex - start);
  if (Cur() != u'[') {
    FTokenList->AddStringVal(xttName, name, p);
    return true;
  }
  FTokenList->AddStringVal(xttTable, name, p);
  ++FIndex;
  // With the outer "[" consumed, "T[[#All],[C]]" still shows a "[" and goes through
  // ReadTableParts, while "T[C]" is a single item. In both cases the outer "]" is left for the
  // test below.
  if (!ReadTableParts()) ReadTableItem();
  if (Cur() == u']') {
    ++FIndex;
    FTokenList->AddTableEnd();
  }
  return true;
}

bool TXLSTokenizer::ReadTableParts() {
  const size_t save = FIndex;
  while (Cur() == u' ') ++FIndex;
  if (Cur() != u'[') {
    FIndex = save;
    return false;
  }
  ++FIndex;
  for (;;) {
    // Each pass starts behind a "[" and reads one item with its "]"; a separator continues the
    // loop only when another "[" follows.
    ReadTableItem();
    if (Cur() != u']') return true;
    ++FIndex;
    while (Cur() == u' ') ++FIndex;
    const char16_t c = Cur();
    if (c == FListSep) {
      FTokenList->Add(xttComma, PosNow());
      ++FIndex;
      while (Cur() == u' ') ++FIndex;
    } else if (c == u':') {
      FTokenList->Add(xttColon, PosNow());
      ++FIndex;
    } else if (c == u';') {
      FTokenList->Add(xttSemicolon, PosNow());
      ++FIndex;
    } else {
      return true;  // "]" or anything else ends the parts
    }
    if (Cur() != u'[') return true;
    ++FIndex;
  }
}

bool TXLSTokenizer::ReadTableItem() {
  const int32_t p = PosNow();
  if (Cur() == u'#') {
    const size_t rb = FFormula.find(u']', FIndex);
    if (rb == UString::npos) {
      FIndex = FFormula.size();
      return false;
    }
    // The text is stored without the "#", and FIndex stays on the "]" for the caller to consume.
    FTokenList->AddStringVal(xttTableSpecial, UStringView(FFormula).substr(FIndex + 1, rb - FIndex - 1), p);
    FIndex = rb;
    return true;
  }
  // An apostrophe makes a following "#", "'", "[" or "]" part of the column name. The token keeps
  // the apostrophes as written.
  auto escaped = [&] {
    const char16_t n = At(FIndex + 1);
    return Cur() == u'\'' && (n == u'#' || n == u'\'' || n == u'[' || n == u']');
  };
  const size_t start = FIndex;
  if (escaped()) {
    FIndex += 2;
  } else {
    const char16_t c = Cur();
    if (c <= u' ' || c == u'#' || c == u'+' || c == u'-' || c == u'[' || c == u']') return false;
    ++FIndex;
  }
  for (;;) {
    if (escaped()) {
      FIndex += 2;
      continue;
    }
    const char16_t c = Cur();
    if (AtEnd() || c <= u' ' || c == u'#' || c == u'[' || c == u']') break;
    ++FIndex;
  }
  FTokenList->AddStringVal(xttTableCol, UStringView(FFormula).substr(start, FIndex - start), p);
  return true;
}

void TXLSTokenizer::SpaceCheck() {
  TXLSTokenList& l = *FTokenList;
  for (int32_t i = 1; i + 1 < l.Count(); ++i) {
    TXLSToken& t = l.Items(i);
    if (t.TokenType != xttSpace) continue;
    const TXLSTokenType prev = l.Items(i - 1).TokenType;
    const TXLSTokenType next = l.Items(i + 1).TokenType;
    // A blank beside a comma or an operator, or just inside a parenthesis, has no meaning, so both
    // in "A1 + B1" become whitespace. Between two operands, as in "A1:B2 B1:C3", it is the
    // intersection operator.
    if (prev == xttComma || prev == xttLPar || IsOperatorKind(prev) || prev == xttFuncName || next == xttComma ||
        next == xttRPar || IsOperatorKind(next))
      t.TokenType = xttWhitespace;
    else
      t.TokenType = xttOpISect;
  }
}

}  // namespace qmv
