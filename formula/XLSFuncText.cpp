// Text functions: LEN, LEFT, RIGHT, MID, REPT, UPPER, LOWER, PROPER, TRIM,
// EXACT, CHAR, CODE, CLEAN, CONCATENATE, REPLACE, SEARCH, FIND, SUBSTITUTE,
// VALUE, TEXT, FIXED, DOLLAR, HYPERLINK.
#include <cmath>

#include "formula/XLSFormatMask.h"
#include "formula/XLSValueStack.h"
#include "platform/text/QMVCodePage1252.h"

namespace qmv {

namespace {

// At most this many code units in a text a function builds (REPT, SUBSTITUTE).
constexpr size_t kMaxText = 32767;

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

// The text functions of one argument, chosen by AFuncId. CHAR is handled before the switch because
// it pops a number, while the others share one text pop. When a pop fails the method returns at
// once and pushes nothing itself.
void TValueStack::DoText1(int32_t AFuncId) {
  if (AFuncId == 111) {  // CHAR
    double d = 0;
    if (!PopResFloat(d)) return;
    d = std::trunc(d);
    if (d < 1 || d > 255) return Push(errValue);
    const char16_t c = char16_t(int(d));
    // Codes 128-159 are the Windows-1252 characters the spreadsheets give.
    return Push(UString(1, Cp1252Char(static_cast<unsigned char>(c))));
  }
  UString s;
  if (!PopResStr(s, AFuncId != 121)) return;
  switch (AFuncId) {
    case 32: case 211: return Push(double(s.size()));
    case 112: return Push(AnsiLowerCase(s));
    case 113: return Push(AnsiUpperCase(s));
    case 114: {  // PROPER: first letter of every word upper, the rest lower
      bool start = true;
      for (char16_t& c : s) {
        c = start ? CharUpper(c) : CharLower(c);
        // Whatever is neither an ASCII letter nor at or above 0xC0 makes the next character a word
        // start, digits and apostrophes included: "it's 2nd" becomes "It'S 2Nd".
        start = !(IsAsciiLetter(c) || c >= 0xC0);
      }
      return Push(s);
    }
    case 118: {  // TRIM: outer blanks removed, inner runs made one blank
      UString r;
      for (char16_t c : s) {
        // A blank is dropped at the start or after another blank, so "  a  b " gives "a b " here
        // and the loop below takes off the one blank that can remain.
        if (c == u' ' && (r.empty() || r.back() == u' ')) continue;
        r += c;
      }
      while (!r.empty() && r.back() == u' ') r.pop_back();
      return Push(r);
    }
    case 121: return Push(double(s[0]));
    default: {  // CLEAN: control characters removed
      UString r;
      for (char16_t c : s)
        if (c >= 32) r += c;
      return Push(r);
    }
  }
}

void TValueStack::DoLeftRight(int32_t AArgCount, bool ALeft) {
  int32_t n = 1;
  if (AArgCount == 2 && !PopResInt(n)) return;
  UString s;
  if (!PopResStr(s, true)) return;
  if (n < 0) return Push(errValue);
  // The count is known to be non-negative here, and limiting it to the length keeps the
  // subtraction for RIGHT from wrapping below zero.
  const size_t k = std::min(size_t(n), s.size());
  Push(ALeft ? s.substr(0, k) : s.substr(s.size() - k));
}

void TValueStack::DoMid() {
  int32_t count = 0, start = 0;
  UString s;
  if (!PopResInt(count) || !PopResInt(start) || !PopResStr(s, true)) return;
  if (start < 1 || count < 0) return Push(errValue);
  // A start past the end gives an empty text, not an error, and keeps the substr below within its
  // allowed positions; an oversized count is cut off by substr itself.
  if (size_t(start) > s.size()) return Push(UString());
  Push(s.substr(size_t(start) - 1, size_t(count)));
}

void TValueStack::DoRept() {
  int32_t n = 0;
  UString s;
  if (!PopResInt(n) || !PopResStr(s, true)) return;
  if (n < 0) return Push(errValue);
  // Dividing the limit avoids overflow in the product: for 10 code units 32767 / 10 is 3276, so
  // 3277 repeats are refused. The empty test comes first to prevent a division by zero.
  if (!s.empty() && size_t(n) > kMaxText / s.size()) return Push(errValue);
  UString r;
  r.reserve(s.size() * size_t(n));
  for (int32_t i = 0; i < n; ++i) r += s;
  Push(r);
}

void TValueStack::DoExact() {
  UString b, a;
  if (!PopResStr(b, true) || !PopResStr(a, true)) return;
  Push(a == b);
}

void TValueStack::DoFixedDollar(int32_t AArgCount, bool ADollar) {
  bool noCommas = false;
  if (!ADollar && AArgCount == 3 && !PopResBoolean(noCommas)) return;
  double dec = ADollar ? Settings().Number.CurrencyDecimals : 2;
  if (AArgCount >= 2) {
    const TXLSFormulaValueEx& d = PeekRes(0);
    // An argument left empty, with no value and no reference, is dropped and the default decimals
    // stay; anything else must convert to a number.
    if (d.ValType == xfvtUnknown && d.RefType == xfrtNone) {
      PopRes();
    } else if (!PopResFloat(dec)) {
      return;
    }
  }
  double x = 0;
  if (!PopResFloat(x)) return;
  dec = std::trunc(dec);
  if (dec > 127) return Push(errValue);
  Push(XLSFormatFixed(x, int32_t(dec), !noCommas, ADollar, Settings()));
}

void TValueStack::DoConcatenate(int32_t AArgCount) {
  UString r;
  // PeekRes(0) is the last argument, so counting down joins the texts in written order. The first
  // argument that yields an error becomes the result.
  for (int32_t i = AArgCount - 1; i >= 0; --i) {
    const TXLSFormulaValueEx v = PeekRes(i);
    UString s;
    const TXc12CellError e = GetAsString(v, s);
    if (e != errUnknown) return Push(e);
    r += s;
  }
  Push(r);
}

void TValueStack::DoReplace() {
  UString repl, old;
  int32_t count = 0, start = 0;
  if (!PopResStr(repl, true) || !PopResPosInt(count, 0) || !PopResPosInt(start, 1) || !PopResStr(old, true)) return;
  // Both ends are held within the text: "abcdef" with start 3 and count 2 gives st 2 and end 4,
  // and a start past the end appends repl.
  const size_t st = std::min(size_t(start) - 1, old.size());
  const size_t end = std::min(old.size(), st + size_t(count));
  Push(old.substr(0, st) + repl + old.substr(end));
}

void TValueStack::DoSearch(int32_t AArgCount, bool ACaseSensitive) {
  int32_t start = 1;
  if (AArgCount == 3 && !PopResInt(start)) return;
  UString within, find;
  if (!PopResStr(within, true) || !PopResStr(find, true)) return;
  if (start < 1 || size_t(start) > within.size() + 1) return Push(errValue);
  if (find.empty()) return Push(double(start));
  if (ACaseSensitive) {
    // The search begins at start, but the result counts from the beginning of the text: "a" in
    // "banana" from 3 is found at index 3 and gives 4.
    const size_t p = within.find(find, size_t(start) - 1);
    return p == UString::npos ? Push(errValue) : Push(double(p + 1));
  }
  // SEARCH knows the wildcards "?" and "*", letter case ignored.
  if (find.find_first_of(u"?*") == UString::npos) {
    const size_t p = UpperCase(within).find(UpperCase(find), size_t(start) - 1);
    return p == UString::npos ? Push(errValue) : Push(double(p + 1));
  }
  UString mask = find;
  if (mask.back() != u'*') mask += u'*';  // a match may end anywhere
  for (size_t p = size_t(start) - 1; p < within.size(); ++p)
    if (XLSMatchesMask(UStringView(within).substr(p), mask)) return Push(double(p + 1));
  Push(errValue);
}

void TValueStack::DoSubstitute(int32_t AArgCount) {
  int32_t instance = 0;
  if (AArgCount == 4 && !PopResPosInt(instance, 1)) return;
  UString repl, old, text;
  if (!PopResStr(repl, true) || !PopResStr(old, true) || !PopResStr(text, true)) return;
  // An empty old would match at every position without moving pos, so the text goes back
  // unchanged.
  if (old.empty()) return Push(text);
  UString r;
  size_t pos = 0;
  int32_t seen = 0;
  for (;;) {
    const size_t f = text.find(old, pos);
    if (f == UString::npos) break;
    ++seen;
    // Instance 0 replaces all occurrences. With instance 2, "-" to "+" in "a-b-c" copies "a-" as
    // it is, then adds "b+" and leaves the loop; the rest "c" follows.
    if (instance == 0 || seen == instance) {
      r += text.substr(pos, f - pos) + repl;
      if (r.size() > kMaxText) return Push(errValue);
    } else {
      r += text.substr(pos, f - pos + old.size());
    }
    pos = f + old.size();
    if (instance != 0 && seen == instance) break;
  }
  r += text.substr(pos);
  Push(r);
}

void TValueStack::DoText() {
  UString mask;
  if (!PopResStr(mask, true)) return;
  const TXLSFormulaValueEx v = PopRes();
  TXLSFormulaValueEx cell = v;
  MakeIntersect(&cell);
  if (cell.ValType == xfvtError) return Push(cell.vErr);
  double d = 0;
  TXc12CellError e = errUnknown;
  if (cell.ValType == xfvtString) {
    if (!TextToFloat(cell.vStr, d) && !TextToDateTime(cell.vStr, d)) {
      // A text that is no number goes to the mask's text section.
      TExcelMask m(Settings());
      if (!m.SetMask(mask)) return Push(errValue);
      return Push(m.FormatText(cell.vStr));
    }
  } else {
    GetAsFloat(cell, d, e);
    if (e != errUnknown) return Push(e);
  }
  TExcelMask m(Settings());
  if (!m.SetMask(mask)) return Push(errValue);
  Push(m.FormatNumber(d));
}

void TValueStack::DoValue() {
  const TXLSFormulaValueEx v = PopRes();
  TXLSFormulaValueEx cell = v;
  MakeIntersect(&cell);
  if (cell.ValType == xfvtError) return Push(cell.vErr);
  if (cell.ValType == xfvtFloat) return Push(cell.vFloat);
  if (cell.ValType == xfvtUnknown) return Push(0.0);
  // Errors, numbers and empty values are settled above, so only text reaches the conversions
  // below; any other type gives errValue.
  if (cell.ValType != xfvtString) return Push(errValue);
  const UString s = Trim(cell.vStr);
  double d = 0;
  if (TextToFloat(s, d) || TextToDateTime(s, d)) return Push(d);
  if (XLSTextToCurrencyOrPercent(s, Settings(), d)) return Push(d);
  Push(errValue);
}

void TValueStack::DoHyperlink(int32_t AArgCount) {
  if (AArgCount == 2) {
    // The display value lies on top and is the result; the argument under it is popped and
    // dropped.
    const TXLSFormulaValueEx name = PopRes();
    PopRes();
    return Push(name);
  }
  Push(PopRes());
}

}  // namespace qmv
