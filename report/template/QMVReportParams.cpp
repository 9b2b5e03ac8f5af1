/*
 * Splits the parameter lines of a band into name and value and converts the values to booleans,
 * integers, points or colours. GetParam comes first and delivers lower-cased names and trimmed
 * values; the caller then picks the check that suits the keyword. The reader holds only references
 * to the error manager and the format settings, so both must outlive it. Bad input is reported as
 * a warning and shown by the result, so reading can go on with the next line.
 */
#include "report/template/QMVReportParams.h"

#include "formats/html/QMVHtmlVocab.h"
#include "foundation/props/QMVColors.h"
#include "platform/text/QMVFloatText.h"

namespace qmv {

// Only the first colon separates, so "-Expression: a:b" gives "expression" and "a:b". Both outputs
// are cleared first, so nothing remains from the line before; after false, AName may still be
// filled.
bool TQMVReportParamReader::GetParam(const UString& ALine, const UString& ABandName, UString& AName,
                                     UString& AValue) {
  AName.clear();
  AValue.clear();
  const UString line = Trim(ALine);
  if (line.empty() || line[0] == u';') return false;
  const size_t colon = line.find(u':');
  if (colon == UString::npos) {
    AName = LowerCase(line);
  } else {
    AName = LowerCase(Trim(UStringView(line).substr(0, colon)));
    AValue = Trim(UStringView(line).substr(colon + 1));
  }
  if (!AName.empty() && AName[0] == u'-') AName.erase(0, 1);
  if (!AName.empty() && !AValue.empty()) return true;
  if (AName != u"band") FErrors.Warning(ALine, ABandName, 3518);
  return false;
}

bool TQMVReportParamReader::CheckParameterBool(const UString& AName, const UString& AValue, bool& B) {
  const UString v = LowerCase(AValue);
  if (v == u"true" || v == u"false") {
    B = v == u"true";
    return true;
  }
  FErrors.Warning(AName, 3504);
  return false;
}

bool TQMVReportParamReader::CheckParameterInt(const UString& AName, const UString& AValue, int32_t& I) {
  int64_t v;
  // The number is read in 64 bits and then checked against the 32-bit range, so 3000000000 is
  // refused and not cut down.
  if (TryStrToInt(AValue, v) && v >= INT32_MIN && v <= INT32_MAX) {
    I = static_cast<int32_t>(v);
    return true;
  }
  FErrors.Warning(AName, 3505);
  return false;
}

// The number runs up to the last digit, comma or point, and whatever follows is the unit. "2.5 cm"
// splits into "2.5" and "cm" and gives 2.5 / 2.54 * 72, about 70.87 points.
bool TQMVReportParamReader::CheckParameterSize(const UString& AName, const UString& AValue, double& ASize) {
  const UString both = AName + u": " + AValue;
  size_t end = UString::npos;
  for (size_t k = 0; k < AValue.size(); ++k)
    if ((AValue[k] >= u'0' && AValue[k] <= u'9') || AValue[k] == u',' || AValue[k] == u'.') end = k;
  bool digit = false;
  for (char16_t c : AValue) digit = digit || (c >= u'0' && c <= u'9');
  if (end == UString::npos || !digit) {
    FErrors.Warning(both, 3506);
    return false;
  }
  UString number = AValue.substr(0, end + 1);
  const UString unit = LowerCase(Trim(UStringView(AValue).substr(end + 1)));
  double v;
  bool ok = TryStrToFloat(number, v, FSettings);
  // The text is tried unchanged first, so one that is valid under the settings keeps its meaning.
  // Only then does "2.5" become "2,5" for a report with a decimal comma.
  if (!ok && FSettings.DecimalSeparator == u',') {
    for (char16_t& c : number)
      if (c == u'.') c = u',';
    ok = TryStrToFloat(number, v, FSettings);
  }
  if (!ok) {
    FErrors.Warning(both, 3506);
    return false;
  }
  if (unit == u"in") v *= 72;
  else if (unit == u"mm") v = v / 25.4 * 72;
  else if (unit == u"cm") v = v / 2.54 * 72;
  else if (unit == u"pc") v *= 12;
  else if (!unit.empty() && unit != u"pt") FErrors.Warning(both, 3507);
  ASize = v;
  return true;
}

void TQMVReportParamReader::ParseColors(const UString& AValue, std::vector<uint32_t>& AColors) {
  UString rest = Trim(AValue);
  if (!rest.empty() && rest[0] == u'+') {
    AColors.push_back(0xFF000000u);
    rest = Trim(UStringView(rest).substr(1));
  }
  // Fallback for the name lookup, different from the 0xFF000000 that "+" adds.
  constexpr uint32_t kNoName = 0xFFFFFFFFu;
  while (!rest.empty()) {
    UString item;
    const size_t open = rest.find(u'('), close = rest.find(u')');
    if (open == 0 && close != UString::npos) {
      item = Trim(UStringView(rest).substr(1, close - 1));
      rest = Trim(UStringView(rest).substr(close + 1));
    } else {
      item = Trim(rest);
      rest.clear();
    }
    const uint32_t named = GetHtmlColor(LowerCase(item), kNoName);
    if (named != kNoName) {
      AColors.push_back(named);
      continue;
    }
    // Numbers not given stay 0, so "(255)" means 255, 0, 0.
    int parts[3] = {0, 0, 0};
    int count = 0;
    bool good = true;
    if (!item.empty()) {
      size_t start = 0;
      for (;;) {
        const size_t comma = item.find(u',', start);
        const UString part = Trim(UStringView(item).substr(start, comma == UString::npos ? UString::npos : comma - start));
        int64_t v;
        // Testing count before the write below keeps a fourth number from running past parts.
        if (count == 3 || !TryStrToInt(part, v) || v < 0 || v > 255) {
          good = false;
          break;
        }
        parts[count++] = static_cast<int>(v);
        if (comma == UString::npos) break;
        start = comma + 1;
      }
    }
    if (!good) {
      FErrors.Warning(AValue, 3512);
      return;
    }
    AColors.push_back(MakeRGB(static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]),
                              static_cast<uint8_t>(parts[2])));
  }
}

// The top byte is not written: 0x00FF8000 gives "(255,128,0)", and 0xFF000000 gives "(0,0,0)".
UString QMVReportColorsStr(const std::vector<uint32_t>& AColors) {
  UString out;
  for (size_t k = 0; k < AColors.size(); ++k) {
    const uint32_t c = AColors[k];
    if (k) out += u",";
    out += u"(" + IntToStr((c >> 16) & 0xFF) + u"," + IntToStr((c >> 8) & 0xFF) + u"," + IntToStr(c & 0xFF) + u")";
  }
  return out;
}

}  // namespace qmv
