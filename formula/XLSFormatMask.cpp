/*
 * Compiles a spreadsheet format mask into at most four sections of entities and renders numbers,
 * dates and text with them. SetMask splits the mask at semicolons and Compile turns each part into
 * entities plus flags such as IsDateTime, Percent and Div1000, which the formatting methods rely
 * on. FormatNumber lets Choose pick a section by the value's sign, then takes the general, date or
 * fixed path; FormatText works from the fourth section or from an "@" in the first. XLSFormatFixed
 * shares the rounding and grouping helpers but needs no mask, and XLSTextToCurrencyOrPercent goes
 * the other way, from text to number.
 */
#include "formula/XLSFormatMask.h"

#include <cmath>
#include <cstdio>

#include "formula/XLSDateUtil.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFloatText.h"

namespace qmv {

namespace {

bool IsDateLetter(char16_t c) {
  c = CharLower(c);
  return c == u'd' || c == u'h' || c == u'm' || c == u's' || c == u'y';
}

// A range test: the hour entities have to stay next to each other in the enumeration.
bool IsHour(TMaskEntity e) { return e >= meHourDig1 && e <= meHourElapsed; }
bool IsDigitPlace(TMaskEntity e) { return e == mePlace || e == meSpace || e == meZero; }

// |V| rounded half away from zero to ADecimals decimals, as digits: the
// integer part and the fraction (ADecimals characters). 15 significant
// digits decide, so 2.675 is 2.68 as written.
void Digits(double v, int32_t decimals, std::string& intPart, std::string& frac) {
  v = std::fabs(v);
  char buf[512];
  // Halves away from zero, as written: the scaled value is rounded with a
  // 15-digit tolerance, then printed exactly.
  const int32_t d = std::min(decimals, 15);
  // A negative count rounds to the left of the decimal point: 1234 with -2 is scaled to 12.34,
  // floored to 12 and multiplied back to 1200.
  const long double p = std::pow(10.0L, (long double)std::abs(d));
  long double scaled = d >= 0 ? v * p : v / p;
  // The double nearest 2.675 lies slightly below it, so scaling by 100 gives just under 267.5. The
  // extra scaled * 1e-15 lifts it over the half, and floor gives 268, hence 2.68.
  scaled = std::floor(scaled + 0.5L + scaled * 1e-15L);
  const long double r = d >= 0 ? scaled / p : scaled * p;
  std::snprintf(buf, sizeof buf, "%.*Lf", std::max(0, std::min(decimals, 300)), r);
  std::string s(buf);
  // Fifteen significant digits, as spreadsheets show numbers.
  size_t sig = 0;
  // Leading zeros do not count as significant. From the sixteenth digit on, digits are replaced by
  // zeros, not rounded, so the number keeps its length.
  for (char& c : s) {
    if (c < '0' || c > '9') continue;
    if (sig > 0 || c != '0') ++sig;
    if (sig > 15) c = '0';
  }
  const size_t dot = s.find('.');
  intPart = s.substr(0, dot);
  frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  // A zero integer part is handed back empty, which lets the caller decide whether a zero appears:
  // 0.5 is ".50" under "#.00" and "0.50" under "0.00".
  if (intPart == "0") intPart.clear();
}

UString Group(const std::string& digits, char16_t sep) {
  UString out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: "1234567"
    // gets one before the 2 and one before the 5.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += char16_t(digits[i]);
  }
  return out;
}

}  // namespace

bool TExcelMask::SetMask(const UString& AValue) {
  if (AValue.size() > 255) throw EQMVError("Format string more than 255 characthers");
  UString m = AValue;
  // Done before the split, so Compile has a single spelling to handle. Each replacement shortens
  // the text and the search resumes at the same place, so the loop ends.
  for (size_t p = 0; (p = UpperCase(m).find(u"GENERAL", p)) != UString::npos;) m.replace(p, 7, u"@");
  FMask = m;
  // Clears what an earlier mask left behind, since a new mask may fill fewer sections.
  for (TSection& s : FSections) s = TSection();
  size_t start = 0, index = 0;
  bool quoted = false;
  // Runs one step past the last character so that the end of the mask closes the last section just
  // as a semicolon does. Anything after the fourth section is ignored.
  for (size_t i = 0; i <= m.size() && index < 4; ++i) {
    if (i < m.size() && m[i] == u'"') quoted = !quoted;
    // Skips the escaped character, so an escaped semicolon does not split and an escaped quote
    // does not open a string.
    if (i < m.size() && m[i] == u'\\') {
      ++i;
      continue;
    }
    if (i == m.size() || (m[i] == u';' && !quoted)) {
      const UStringView t = UStringView(m).substr(start, i - start);
      // Set even when the part is empty, as an empty section differs from a missing one: "0;"
      // shows -5 as empty text, while "0" shows it as "-5".
      FSections[index].Present = true;
      if (!t.empty()) Compile(FSections[index], t);
      ++index;
      start = i + 1;
    }
  }
  return true;
}

void TExcelMask::Compile(TSection& S, UStringView T) {
  auto add = [&](TMaskEntity e, char16_t c = 0, UString s = UString()) {
    S.Data.push_back({e, c, std::move(s)});
  };
  // The last date entity seen, with literals in between ignored. It decides whether a following
  // "m" means minutes or months.
  TMaskEntity lastDate = meNone;
  bool afterDecimal = false;
  for (size_t i = 0; i < T.size(); ++i) {
    const char16_t c = T[i];
    switch (c) {
      case u'"': {
        const size_t close = T.find(u'"', i + 1);
        if (close == UStringView::npos) return;
        add(meString, 0, UString(T.substr(i + 1, close - i - 1)));
        i = close;
        continue;
      }
      case u'#': add(mePlace); continue;
      case u'0': add(meZero); continue;
      case u'?': add(meSpace); continue;
      // Counted rather than flagged, because FormatFixed multiplies by 100 once for each sign: 0.5
      // under "0%%" shows as "5000%%".
      case u'%': ++S.Percent, add(mePercentPos); continue;
      // What a comma means depends on the placeholders around it, so it is just recorded here and
      // settled after the loop.
      case u',': add(meThousand); continue;
      case u'.':
        if (!afterDecimal) {
          // The first point is taken as the decimal point even in a date such as "d.m.yyyy";
          // FormatDate writes it as a plain point when no zeros follow. Later points are literals.
          afterDecimal = true;
          add(meDecimalPos);
        } else {
          add(meLitteral, c);
        }
        continue;
      case u'@': S.General = true, add(meGeneral); continue;
      case u'*': ++i; continue;  // fill characters do not apply to text
      case u'\\':
        if (i + 1 < T.size()) add(meLitteral, T[++i]);
        continue;
      case u'_':
        // The character after "_" is consumed and one space stands in for it, whatever its width.
        if (i + 1 < T.size()) ++i, add(meLitteral, u' ');
        continue;
      case u'E': case u'e':
        // Without a sign after it, or once the section holds a date part, the letter falls through
        // and ends up as a literal. The sign is kept because "E+" also marks positive exponents,
        // while "E-" shows a sign just for negative ones.
        if (i + 1 < T.size() && (T[i + 1] == u'+' || T[i + 1] == u'-') && !S.IsDateTime) {
          S.Scientific = true;
          add(meExponent, T[i + 1]);
          ++i;
          continue;
        }
        break;
      case u'[': {
        const size_t close = T.find(u']', i + 1);
        if (close == UStringView::npos) return;
        const UString item = UpperCase(T.substr(i + 1, close - i - 1));
        i = close;
        if (!item.empty() && item[0] == u'$') {
          // The text between "$" and the first dash becomes a string, so "[$€-407]" gives "€" and
          // "[$-409]" an empty string. It is cut from T because item has been upper-cased.
          const size_t dash = item.find(u'-');
          add(meString, 0, UString(T.substr(i - item.size() + 1, dash == UString::npos ? item.size() - 1 : dash - 1)));
          continue;
        }
        if (item == u"H" || item == u"HH") add(meHourElapsed), lastDate = meHourElapsed, S.Elapsed = true;
        else if (item == u"M" || item == u"MM") add(meMinuteElapsed), lastDate = meMinuteElapsed, S.Elapsed = true;
        else if (item == u"S" || item == u"SS") add(meSecondElapsed), lastDate = meSecondElapsed, S.Elapsed = true;
        else {
          static const struct {
            const char16_t* Name;
            uint32_t Color;
          } kColors[] = {{u"BLACK", 0x000000}, {u"BLUE", 0x0000FF},    {u"CYAN", 0x00FFFF},  {u"GREEN", 0x008000},
                         {u"MAGENTA", 0xFF00FF}, {u"RED", 0xFF0000}, {u"WHITE", 0xFFFFFF}, {u"YELLOW", 0xFFFF00}};
          // Bracket contents that match no colour, such as a condition like ">100", add no entity
          // and leave the section's colour alone.
          for (const auto& k : kColors)
            if (item == k.Name) S.Color = k.Color;
          FHasColor = S.Color != XLSNoColor;
        }
        if (S.Elapsed) S.IsDateTime = true;
        continue;
      }
      default: break;
    }
    if (IsDateLetter(c)) {
      S.IsDateTime = true;
      const char16_t l = CharLower(c);
      size_t n = 1;
      while (i + n < T.size() && CharLower(T[i + n]) == l) ++n;
      // Stops on the last letter of the run, as the loop itself moves on by one.
      i += n - 1;
      TMaskEntity e = meNone;
      switch (l) {
        case u'd': e = n == 1 ? meDayDig1 : n == 2 ? meDayDig2 : n == 3 ? meDayShort : meDayName; break;
        case u'h': e = n == 1 ? meHourDig1 : meHourDig2; break;
        case u'm':
          // In "h:mm" the last date entity is an hour, so "mm" is minutes; in "d/mm" it is a day,
          // so "mm" is the month.
          if (IsHour(lastDate))
            e = n == 1 ? meMinuteDig1 : meMinuteDig2;
          else
            e = n == 1 ? meMonthDig1 : n == 2 ? meMonthDig2 : n == 3 ? meMonthShort : n == 4 ? meMonthName : meMonthChar;
          break;
        case u's':
          // In "mm:ss" the "mm" was taken for a month, because no hour came before it. Seconds
          // reveal it as minutes, so the walk goes back and corrects it. It stops at the nearest
          // entity between meYear2 and meSecondElapsed, which keeps earlier date parts untouched
          // and depends on the enumeration's order.
          for (auto it = S.Data.rbegin(); it != S.Data.rend(); ++it) {
            if (it->Entity == meMonthDig1) it->Entity = meMinuteDig1;
            if (it->Entity == meMonthDig2) it->Entity = meMinuteDig2;
            if (it->Entity >= meYear2 && it->Entity <= meSecondElapsed) break;
          }
          e = n == 1 ? meSecondDig1 : meSecondDig2;
          break;
        // One or two letters give a two-digit year, three or more the full year.
        default: e = n <= 2 ? meYear2 : meYear4; break;
      }
      add(e);
      lastDate = e;
      continue;
    }
    if (c == u'a' || c == u'A') {
      const UStringView rest = T.substr(i);
      TMaskEntity e = meNone;
      size_t len = 0;
      if (rest.substr(0, 5) == u"AM/PM") e = meStrAmPmUpp, len = 5;
      else if (rest.substr(0, 5) == u"am/pm") e = meStrAmPmLow, len = 5;
      else if (rest.substr(0, 3) == u"a/p" || rest.substr(0, 3) == u"A/P") e = meStrap, len = 3;
      if (e != meNone) {
        add(e);
        i += len - 1;
        // The marker comes after the hour it belongs to, so the nearest hour before it is switched
        // to the 12-hour clock: 15:00 under "h AM/PM" shows 3. An hour written after the marker
        // stays on the 24-hour clock.
        for (auto it = S.Data.rbegin(); it != S.Data.rend(); ++it) {
          if (it->Entity == meHourDig1) { it->Entity = meHourDig1AmPm; break; }
          if (it->Entity == meHourDig2) { it->Entity = meHourDig2AmPm; break; }
        }
        continue;
      }
    }
    add(meLitteral, c);
  }
  // Digit placeholders make a number section, whatever letters it also
  // holds, except the fraction of a second after seconds.
  bool seconds = false;
  for (const TMaskData& d : S.Data) {
    // In "mm:ss.00" the zeros follow seconds and the section stays a date. In "0 h" the zero comes
    // first, so the section becomes a number and FormatFixed prints nothing for the hour.
    if (d.Entity == meSecondDig1 || d.Entity == meSecondDig2 || d.Entity == meSecondElapsed) seconds = true;
    if (IsDigitPlace(d.Entity) && !seconds) {
      S.IsDateTime = false;
      break;
    }
  }
  // Commas: after the last digit placeholder they scale by 1000, between
  // placeholders they ask for thousands separators.
  int32_t lastPlace = -1, firstPlace = -1;
  for (size_t k = 0; k < S.Data.size(); ++k) {
    // Exponent digits are not places of the number, so they must not move lastPlace.
    if (S.Data[k].Entity == meExponent) break;
    if (IsDigitPlace(S.Data[k].Entity)) {
      if (firstPlace < 0) firstPlace = int32_t(k);
      lastPlace = int32_t(k);
    }
  }
  for (size_t k = 0; k < S.Data.size(); ++k) {
    if (S.Data[k].Entity != meThousand) continue;
    // Only an unbroken run of commas directly after the last placeholder scales: "0,," sets
    // Div1000 to 2 and shows 12000000 as "12". In "#,##0" the comma lies between placeholders and
    // sets Thousand.
    if (int32_t(k) > lastPlace && lastPlace >= 0 && (k == size_t(lastPlace) + 1 || S.Data[k - 1].Entity == meThousand))
      ++S.Div1000;
    else if (int32_t(k) > firstPlace && firstPlace >= 0)
      S.Thousand = true;
  }
  S.Div1000 = std::min(S.Div1000, 4);
  if (S.IsDateTime) {
    // Thousands commas in a date section are plain commas.
    for (TMaskData& d : S.Data)
      if (d.Entity == meThousand) d.Entity = meLitteral, d.C = u',';
  }
}

const TExcelMask::TSection& TExcelMask::Choose(double AValue, bool& ANegativeSign) const {
  ANegativeSign = false;
  if (AValue < 0 && FSections[1].Present) return FSections[1];
  if (AValue == 0 && FSections[2].Present) return FSections[2];
  // A minus sign is asked for only when a negative value falls back to the first section. A
  // negative section brings its own marking: -5 under "0.0;(0.0)" shows as "(5.0)".
  ANegativeSign = AValue < 0;
  return FSections[0];
}

uint32_t TExcelMask::ValueColor(double AValue) const {
  bool neg = false;
  return Choose(AValue, neg).Color;
}

UString TExcelMask::FormatNumber(double AValue) {
  bool neg = false;
  const TSection& S = Choose(AValue, neg);
  FColor = S.Color;
  // This is the case of no mask having been set; a section that is present but empty goes on and
  // yields empty text.
  if (S.Data.empty() && !S.Present) return XLSFloatToText(AValue, FSettings.Number);
  if (S.General) {
    UString pre, post;
    bool after = false;
    for (const TMaskData& d : S.Data) {
      if (d.Entity == meGeneral) after = true;
      else if (d.Entity == meLitteral) (after ? post : pre) += d.C;
      else if (d.Entity == meString) (after ? post : pre) += d.S;
    }
    // The first section keeps the value's sign; the others show the bare amount, so -5 under a
    // negative section of "minus " followed by General reads "minus 5".
    const double v = &S == &FSections[0] ? AValue : std::fabs(AValue);
    return pre + XLSFloatToText(v, FSettings.Number) + post;
  }
  if (S.IsDateTime) return FormatDate(S, AValue);
  return FormatFixed(S, AValue, neg);
}

UString TExcelMask::FormatText(const UString& AValue) const {
  const TSection& S = FSections[3];
  if (!S.Present) {
    // Without a text section, a section with "@" takes the text.
    for (const TMaskData& d : FSections[0].Data)
      if (d.Entity == meGeneral) {
        UString r;
        // Entities other than "@" and literals add their S, which Compile fills for strings only,
        // so digit places vanish from the text.
        for (const TMaskData& e : FSections[0].Data)
          r += e.Entity == meGeneral ? AValue : e.Entity == meLitteral ? UString(1, e.C) : e.S;
        return r;
      }
    return AValue;
  }
  UString r;
  for (const TMaskData& d : S.Data) {
    if (d.Entity == meGeneral) r += AValue;
    else if (d.Entity == meLitteral) r += d.C;
    else if (d.Entity == meString) r += d.S;
  }
  return r;
}

UString TExcelMask::FormatFixed(const TSection& S, double V, bool ANeg) const {
  const std::vector<TMaskData>& D = S.Data;
  // An index equal to D.size() means that the mask has no decimal point or no exponent.
  size_t dec = D.size(), exp = D.size();
  for (size_t k = 0; k < D.size(); ++k) {
    if (D[k].Entity == meDecimalPos && dec == D.size()) dec = k;
    if (D[k].Entity == meExponent && exp == D.size()) exp = k;
  }
  // Placeholders from here on belong to the exponent and are kept out of the digit counts.
  const size_t mantEnd = std::min(exp, D.size());
  int32_t decimals = 0, intPlaces = 0;
  for (size_t k = 0; k < mantEnd; ++k)
    if (IsDigitPlace(D[k].Entity)) (k > dec ? decimals : intPlaces) += 1;
  double v = std::fabs(V);
  for (int32_t i = 0; i < S.Percent; ++i) v *= 100;
  if (S.Div1000) v /= std::pow(1000.0, S.Div1000);
  int32_t exponent = 0;
  if (S.Scientific && v != 0) {
    // The exponent leaves as many integer digits as the mask has places
    // (at least one); more places use multiples of that count.
    const int32_t step = std::max(1, intPlaces);
    exponent = int32_t(std::floor(std::log10(v)));
    // With "##0.0E+0" step is 3: 12345 has exponent 4, floored to the multiple 3, and shows as
    // "12.3E+3". Flooring also suits small values: 0.00012 goes from -4 to -6 and shows as
    // "120.0E-6".
    exponent = step > 1 ? int32_t(std::floor(double(exponent) / step)) * step : exponent - (step - 1);
    v /= std::pow(10.0, exponent);
    std::string ip, fp;
    // A trial rounding, used just to see whether the mantissa grows a digit. Under "0.0E+0" 9.99
    // becomes 10.0, so the exponent rises to 1 and the final result is "1.0E+1".
    Digits(v, decimals, ip, fp);
    if (ip.size() > size_t(step)) {  // 9.99 rounded up to 10.0
      exponent += step;
      v /= std::pow(10.0, step);
    }
  }
  std::string ip, fp;
  Digits(v, decimals, ip, fp);
  // Decimal places of "#" and "?" drop trailing zeros ("?" leaves a space).
  std::vector<TMaskEntity> decPlaces;
  for (size_t k = dec + 1; k < mantEnd; ++k)
    if (IsDigitPlace(D[k].Entity)) decPlaces.push_back(D[k].Entity);
  UString fracOut(fp.begin(), fp.end());
  // Goes from the right and stops at the first nonzero digit or "0" place. Under "0.0##" 1.5 has
  // the digits "500" and loses the last two. A dropped digit becomes a null character rather than
  // being erased, so positions still match the placeholders.
  for (size_t k = decPlaces.size(); k-- > 0;) {
    if (k >= fracOut.size() || fracOut[k] != u'0' || decPlaces[k] == meZero) break;
    fracOut[k] = decPlaces[k] == meSpace ? u' ' : u'\0';
  }
  // Integer digits right to left over the placeholders; the first takes the rest.
  const UString intText = S.Thousand ? Group(ip, FSettings.Number.ThousandSeparator) : UString(ip.begin(), ip.end());
  // Indexed like D, so that literals standing between digit places keep their position in the
  // output.
  std::vector<UString> intOut(D.size());
  {
    // Positions of the digits within the grouped text. Each placeholder takes one digit plus any
    // separator in front of it: 1234567 under "#,##0" is shared out from the right as "7", "6",
    // ",5", and the first placeholder takes "1,234".
    std::vector<size_t> digitPos;
    for (size_t i = 0; i < intText.size(); ++i)
      if (intText[i] >= u'0' && intText[i] <= u'9') digitPos.push_back(i);
    size_t di = digitPos.size();  // digits not yet handed out
    int32_t placesLeft = intPlaces;
    for (size_t k = std::min(dec, mantEnd); k-- > 0;) {
      if (!IsDigitPlace(D[k].Entity)) continue;
      --placesLeft;
      UString piece;
      if (placesLeft == 0) {
        // The first placeholder takes every digit left, separators included.
        if (di > 0) piece = intText.substr(0, digitPos[di - 1] + 1);
        di = 0;
      } else if (di > 0) {
        --di;
        const size_t from = di == 0 ? 0 : digitPos[di - 1] + 1;
        piece = intText.substr(from, digitPos[di] - from + 1);
        if (di == 0) piece = intText.substr(0, digitPos[0] + 1);
      }
      if (piece.empty()) piece = D[k].Entity == meZero ? u"0" : D[k].Entity == meSpace ? u" " : u"";
      intOut[k] = piece;
    }
  }
  UString out;
  // No minus sign when nothing but zeros is left after rounding: -0.001 under "0.00" shows as
  // "0.00". A nonempty ip is enough, since Digits empties a zero.
  if (ANeg && (!ip.empty() || std::any_of(fp.begin(), fp.end(), [](char c) { return c != '0'; }))) out += u'-';
  size_t fracIndex = 0;
  bool wroteExp = false;
  for (size_t k = 0; k < D.size(); ++k) {
    const TMaskData& d = D[k];
    switch (d.Entity) {
      case meLitteral: out += d.C; break;
      case meString: out += d.S; break;
      case mePercentPos: out += u'%'; break;
      case meDecimalPos:
        if (k == dec) {
          out += FSettings.Number.DecimalSeparator;
        }
        break;
      case mePlace: case meSpace: case meZero:
        if (k < dec && k < mantEnd) {
          out += intOut[k];
        } else if (k < mantEnd) {
          if (fracIndex < fracOut.size() && fracOut[fracIndex] != u'\0') out += fracOut[fracIndex];
          // Moves on even when the digit was dropped, to keep step with the placeholders.
          ++fracIndex;
        } else if (wroteExp) {
          // exponent digits are written with the exponent
        }
        break;
      case meExponent: {
        if (wroteExp) break;
        wroteExp = true;
        int32_t expDigits = 0;
        // The number of digit places right after the exponent is a minimum width: under "E+00" 4
        // is written "04", while 123 is written in full.
        for (size_t j = k + 1; j < D.size() && IsDigitPlace(D[j].Entity); ++j) ++expDigits;
        out += u'E';
        if (exponent < 0) out += u'-';
        else if (d.C == u'+') out += u'+';
        UString e = IntToStr(std::abs(exponent));
        while (int32_t(e.size()) < expDigits) e = u"0" + e;
        out += e;
        break;
      }
      default: break;
    }
  }
  // A decimal point with no digits after it stays only when the mask has
  // places for them.
  if (!out.empty() && out.back() == FSettings.Number.DecimalSeparator && dec + 1 < D.size()) {
    // With 5, "0.##" has reached "5." because its optional places came out empty, and the point is
    // removed. Under "0." no entity follows the point, so this block is not entered and "5."
    // stays.
    bool placesAfter = false;
    for (size_t k = dec + 1; k < D.size(); ++k) placesAfter |= IsDigitPlace(D[k].Entity);
    if (placesAfter) out.pop_back();
  }
  return out;
}

UString TExcelMask::FormatDate(const TSection& S, double V) const {
  // The smallest unit shown decides the rounding.
  int32_t fracDigits = 0;
  for (size_t k = 0; k < S.Data.size(); ++k)
    if (S.Data[k].Entity == meDecimalPos)
      for (size_t j = k + 1; j < S.Data.size() && S.Data[j].Entity == meZero && fracDigits < 3; ++j) ++fracDigits;
  const double unit = 86400.0 * std::pow(10.0, fracDigits);
  // Rounding comes before the split into parts, so a carry reaches all of them: 23:59:59.6 without
  // decimals becomes 00:00:00 of the next day instead of showing 60 seconds.
  const double total = std::floor(V * unit + 0.5) / unit;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  XLSDecodeDate(total, y, mo, d);
  XLSDecodeTime(total, h, mi, s, ms);
  // The ISO number of Sunday is 7, which the remainder turns into 0, the index of Sunday in the
  // day name arrays.
  const int dow = XLSDayOfWeekISO(total) % 7;  // Sunday 0
  bool pm = h >= 12;
  auto two = [](int64_t v) { return (v < 10 ? u"0" : u"") + IntToStr(v); };
  UString out;
  for (size_t k = 0; k < S.Data.size(); ++k) {
    const TMaskData& e = S.Data[k];
    switch (e.Entity) {
      case meLitteral: out += e.C; break;
      case meString: out += e.S; break;
      case meYear2: out += two(y % 100); break;
      case meYear4: out += IntToStr(y); break;
      case meMonthDig1: out += IntToStr(mo); break;
      case meMonthDig2: out += two(mo); break;
      case meMonthShort: out += FSettings.ShortMonthNames[mo - 1]; break;
      case meMonthName: out += FSettings.LongMonthNames[mo - 1]; break;
      case meMonthChar: out += FSettings.LongMonthNames[mo - 1].substr(0, 1); break;
      case meDayDig1: out += IntToStr(d); break;
      case meDayDig2: out += two(d); break;
      case meDayShort: out += FSettings.ShortDayNames[dow]; break;
      case meDayName: out += FSettings.LongDayNames[dow]; break;
      case meHourDig1: out += IntToStr(h); break;
      case meHourDig2: out += two(h); break;
      // Hours 0 and 12 both show as 12.
      case meHourDig1AmPm: out += IntToStr(h % 12 == 0 ? 12 : h % 12); break;
      case meHourDig2AmPm: out += two(h % 12 == 0 ? 12 : h % 12); break;
      // Elapsed units count from the whole value and do not wrap, so 1.5 days gives 36 hours. The
      // small addition keeps a product just under a whole number from being floored one too low.
      case meHourElapsed: out += IntToStr(int64_t(std::floor(total * 24 + 1e-9))); break;
      case meMinuteDig1: out += IntToStr(mi); break;
      case meMinuteDig2: out += two(mi); break;
      case meMinuteElapsed: out += IntToStr(int64_t(std::floor(total * 1440 + 1e-9))); break;
      case meSecondDig1: out += IntToStr(s); break;
      case meSecondDig2: out += two(s); break;
      case meSecondElapsed: out += IntToStr(int64_t(std::floor(total * 86400 + 1e-7))); break;
      case meStrAmPmUpp: out += pm ? FSettings.TimePMString : FSettings.TimeAMString; break;
      case meStrAmPmLow: out += pm ? u"pm" : u"am"; break;
      case meStrap: out += pm ? u"p" : u"a"; break;
      case meDecimalPos: {
        size_t j = k + 1;
        int32_t n = 0;
        while (j < S.Data.size() && S.Data[j].Entity == meZero) ++j, ++n;
        if (n > 0) {
          // Adding 1000 keeps leading zeros: 45 ms becomes "1045", and the three characters after
          // the 1 are "045".
          UString f = IntToStr(ms + 1000);  // "1ddd"
          out += FSettings.Number.DecimalSeparator;
          out += f.substr(1, size_t(std::min(n, 3)));
        } else {
          out += u'.';  // a plain point between date parts
        }
        // Steps over the zeros just used; the loop then carries on with the entity after them.
        k = j - 1;
        break;
      }
      default: break;
    }
  }
  return out;
}

UString XLSFormatFixed(double AValue, int32_t ADecimals, bool AThousands, bool ACurrency,
                       const TXLSFormulaSettings& ASettings) {
  std::string ip, fp;
  Digits(AValue, ADecimals, ip, fp);
  const TQMVFormatSettings& n = ASettings.Number;
  // Digits returns an empty integer part for values below one, so the zero is put back here.
  UString num = AThousands ? Group(ip.empty() ? "0" : ip, n.ThousandSeparator) : U8(ip.empty() ? "0" : ip);
  if (!fp.empty()) num += n.DecimalSeparator + U8(fp);
  // A value that rounds to zero counts as positive: -0.004 with two decimals gives "0.00", and in
  // currency form it takes the positive pattern.
  const bool neg = AValue < 0 && (!ip.empty() || fp.find_first_not_of('0') != std::string::npos);
  if (!ACurrency) return neg ? u"-" + num : num;
  const UString& c = n.CurrencyString;
  if (!neg) {
    switch (n.CurrencyFormat) {
      case 1: return num + c;
      case 2: return c + u" " + num;
      case 3: return num + u" " + c;
      default: return c + num;
    }
  }
  // Codes outside 1 to 15, zero included, take the bracketed form at the end, such as "($5)".
  switch (n.NegCurrFormat) {
    case 1: return u"-" + c + num;
    case 2: return c + u"-" + num;
    case 3: return c + num + u"-";
    case 4: return u"(" + num + c + u")";
    case 5: return u"-" + num + c;
    case 6: return num + u"-" + c;
    case 7: return num + c + u"-";
    case 8: return u"-" + num + u" " + c;
    case 9: return u"-" + c + u" " + num;
    case 10: return num + u" " + c + u"-";
    case 11: return c + u" " + num + u"-";
    case 12: return c + u" -" + num;
    case 13: return num + u"- " + c;
    case 14: return u"(" + c + u" " + num + u")";
    case 15: return u"(" + num + u" " + c + u")";
    default: return u"(" + c + num + u")";
  }
}

bool XLSTextToCurrencyOrPercent(const UString& AText, const TXLSFormulaSettings& ASettings, double& AValue) {
  UString s = Trim(AText);
  bool neg = false, percent = false;
  // Markings are peeled from the outside in: brackets, minus, percent, currency, then a minus
  // inside the currency sign. Brackets and each minus flip the sign, so "(-5)" comes out as 5.
  if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') neg = true, s = Trim(s.substr(1, s.size() - 2));
  if (!s.empty() && s[0] == u'-') neg = !neg, s = Trim(s.substr(1));
  if (!s.empty() && s.back() == u'%') percent = true, s = Trim(s.substr(0, s.size() - 1));
  const UString& c = ASettings.Number.CurrencyString;
  // The text must be longer than the currency string, so a lone currency sign is left for the
  // number parser to judge. A leading match is tried before a trailing one.
  if (!c.empty() && s.size() > c.size() && s.compare(0, c.size(), c) == 0) s = Trim(s.substr(c.size()));
  else if (!c.empty() && s.size() > c.size() && s.compare(s.size() - c.size(), c.size(), c) == 0)
    s = Trim(s.substr(0, s.size() - c.size()));
  if (!s.empty() && s[0] == u'-') neg = !neg, s = Trim(s.substr(1));
  // Thousands separators only between groups of three digits.
  UString plain;
  const char16_t ts = ASettings.Number.ThousandSeparator, ds = ASettings.Number.DecimalSeparator;
  const size_t decPos = s.find(ds);
  const size_t intEnd = decPos == UString::npos ? s.size() : decPos;
  size_t sinceSep = 0;
  bool sawSep = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i < intEnd && s[i] == ts) {
      // A separator may not come first, and each group between two separators needs exactly three
      // characters: "1,23,456" fails at its second comma.
      if (i == 0 || (sawSep && sinceSep != 3)) return false;
      sawSep = true;
      sinceSep = 0;
      continue;
    }
    if (i < intEnd) ++sinceSep;
    plain += s[i];
  }
  // The last group has no separator after it and is checked here: "1,23" is refused.
  if (sawSep && sinceSep != 3) return false;
  double v = 0;
  if (!TryStrToFloat(plain, v, ASettings.Number)) return false;
  if (percent) v /= 100;
  // Written on success only, so after a false return the caller's value is unchanged.
  AValue = neg ? -v : v;
  return true;
}

}  // namespace qmv
