/*
 * Turns numbered problems into readable texts and keeps them in a bounded list. A one-text call
 * goes through Report, which counts the problem, builds its text from the tables, records it and
 * may then throw. A two-text call first fills a format and hands the finished text to the one-text
 * call. For that reason its number also has a row with a null prefix in the one-text table, which
 * lets the finished text through unchanged.
 */
#include "foundation/QMVErrors.h"

#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Suffix is read only when Prefix is set, so a pass-through row may leave both null. With 3502 and
// the text Total the result is: Can not find Data Field "Total".
struct TNumberedText {
  int32_t Number;
  const char16_t* Prefix;  // null: the caller's text as it is
  const char16_t* Suffix;
};

// Texts built around the caller's text T: Prefix T Suffix, or T alone.
constexpr TNumberedText CWarnings[] = {
    {3100, u"Invalid text encoding: ", u""},
    {3200, nullptr, nullptr},  // output that could not be written as the document asks (PDF export)
    {3201, nullptr, nullptr},  // content of a file that its reader does not take
    {3500, u"Can not find Data Set \"", u"\""},
    {3501, nullptr, nullptr},
    {3502, u"Can not find Data Field \"", u"\""},
    {3503, nullptr, nullptr},
    {3504, u"Invalid value for boolean parameter \"", u"\""},
    {3505, u"Invalid value for integer parameter \"", u"\""},
    {3506, u"Invalid value for float parameter \"", u"\""},
    {3507, u"Invalid unit for parameter \"", u"\""},
    {3508, nullptr, nullptr},
    {3509, u"Can not find parent band \"", u"\""},
    {3510, u"Invalid field name \"", u"\""},
    {3511, nullptr, nullptr},
    {3512, u"Invalid color value \"", u"\""},
    {3513, u"Unknown field parameter \"", u"\""},
    {3514, u"Unknown field parameter value \"", u"\""},
    {3515, u"Missing condition in band \"", u"\""},
    {3516, nullptr, nullptr},
    {3517, u"Missing graphic source in \"", u"\""},
    {3518, nullptr, nullptr},
    {3519, nullptr, nullptr},
    {3520, u"Missing argument in formula \"", u"\""},
    {3521, nullptr, nullptr},
    {3522, nullptr, nullptr},
    {3523, nullptr, nullptr},
    {3524, nullptr, nullptr},
};

// Errors; 4501 and 4503 ignore the caller's text.
constexpr TNumberedText CErrors[] = {
    {4004, u"Missing quote in formula: ", u""},
    {4006, u"Error in formula: ", u""},
    {4100, u"Duplicate bookmark name \"", u"\""},
    {4500, nullptr, nullptr},
};

// The two-text warnings: the first text fills the first %s, the second the second.
struct TNumberedFormat {
  int32_t Number;
  const char16_t* Format;
};

// Each number here must also have a null-prefix row in CWarnings. Without it WarningText would
// drop the filled text and return only "Warning" and the number.
constexpr TNumberedFormat CWarningFormats[] = {
    {3501, u"Unknown Data Set \"%s\" in Field \"%s\""},
    {3503, u"Can not find Field \"%s\" in Data Set \"%s\""},
    {3508, u"Unknown parameter \"%s\" in band \"%s\""},
    {3511, u"Unknown band type \"%s\" in Band \"%s\""},
    {3516, u"Unknown name \"%s\" in Formula \"%s\""},
    {3518, u"Invalid parameter \"%s\" in band \"%s\""},
    {3519, u"Unknown band \"%s\" in formula \"%s\""},
    {3521, u"Invalid parameter field \"%s\" in band \"%s\""},
    {3522, u"Unknown barcode type \"%s\" in band \"%s\""},
    {3523, u"Band \"%s\" runs itself too deep in formula \"%s\""},
    {3524, u"Barcode of %s points in band \"%s\" is drawn smaller"},
};

// N is deduced from the array, so one search serves both tables. AResult is untouched when the
// number has no row, and the false result sends the caller to its own fallback.
template <size_t N>
bool BuildFromTable(const TNumberedText (&ATable)[N], const UString& AText, int32_t ANumber, UString& AResult) {
  for (const auto& e : ATable) {
    if (e.Number != ANumber) continue;
    AResult = e.Prefix ? UString(e.Prefix) + AText + e.Suffix : AText;
    return true;
  }
  return false;
}

// A number without a row gives the number alone: 3999 becomes "Warning 3999" and AText does not
// appear in it.
UString WarningText(const UString& AText, int32_t ANumber) {
  UString r;
  if (BuildFromTable(CWarnings, AText, ANumber, r)) return r;
  return u"Warning " + IntToStr(ANumber);
}

UString ErrorText(const UString& AText, int32_t ANumber) {
  UString r;
  if (BuildFromTable(CErrors, AText, ANumber, r)) return r;
  switch (ANumber) {
    case 4501: return u"Invalid report band comment. Start and end must be on the same table row.";
    case 4502: return u"Band \"" + AText + u"\" is allready defined";
    case 4503: return u"All bands must be in the same table";
    default: return u"Error " + IntToStr(ANumber);
  }
}

}  // namespace

// FOmitted has to be reset together with FText. Were it left above zero, the next overflow would
// make Record overwrite a counting line that is no longer in the list.
void TQMVErrorManager::Clear() {
  FMsgCount = FHintCount = FWarnCount = FErrorCount = FFatalCount = FOmitted = 0;
  FText.Clear();
}

// Number 1000 lies in the range GetMessages selects. Messages share the bound with warnings and
// errors, so they use up places in the same list.
void TQMVErrorManager::Message(const UString& AText) {
  if (FLevels.Has(aelMessage)) Record(AText, 1000);
}

void TQMVErrorManager::Hint(const UString&, int32_t) {}
void TQMVErrorManager::Fatal(const UString&, int32_t) {}
void TQMVErrorManager::Debug(const UString&) {}

// Texts 1 to 1000 take indexes 0 to 999. Text 1001 appends "and 1 more" at index 1000, and text
// 1002 rewrites that entry as "and 2 more", so the list never grows past 1001 entries.
void TQMVErrorManager::Record(const UString& AText, int32_t ANumber) {
  if (FText.Count() < QMVMaxErrorTexts) {
    FText.Add(AText, ANumber);
    return;
  }
  // The counted line has number 0, so the range queries leave it out.
  ++FOmitted;
  const UString line = u"and " + IntToStr(FOmitted) + u" more";
  if (FOmitted == 1)
    FText.Add(line, 0);
  else
    FText[QMVMaxErrorTexts] = line;
}

// The order matters: count, filter by level, record, then throw. A level missing from FLevels
// therefore never raises, even when it is in FException.
void TQMVErrorManager::Report(TQMVErrorLevel ALevel, const UString& AText, int32_t ANumber) {
  const bool warning = ALevel == aelWarning;
  ++(warning ? FWarnCount : FErrorCount);  // counted even when not recorded
  if (!FLevels.Has(ALevel)) return;
  // The result is empty only when a pass-through row meets an empty AText; 3200 with no text then
  // ends up as "Warning 3200".
  UString text = warning ? WarningText(AText, ANumber) : ErrorText(AText, ANumber);
  // A counted problem always leaves a text (and raises when asked), so the
  // texts agree with the counters and raise-instead mode never misses one.
  if (text.empty()) text = (warning ? u"Warning " : u"Error ") + IntToStr(ANumber);
  Record(text, ANumber);
  // Thrown last, so a handler finds the counters and the list already updated. The exception
  // carries the full text even when Record only counted it.
  if (FException.Has(ALevel)) throw QMVException(text);
}

void TQMVErrorManager::Warning(const UString& AText, int32_t ANumber) { Report(aelWarning, AText, ANumber); }

void TQMVErrorManager::Error(const UString& AText, int32_t ANumber) { Report(aelError, AText, ANumber); }

namespace {
constexpr const char16_t* kChildBandFormat = u"Parent band \"%s\" can not have child band \"%s\"";
// Null means the number has no two-text form; the callers then return before Report, so nothing is
// counted either.
const char16_t* WarningFormat(int32_t ANumber) {
  for (const auto& e : CWarningFormats)
    if (e.Number == ANumber) return e.Format;
  return nullptr;
}
}  // namespace

#ifdef WORDLOOM_FMX
namespace {
// The format has two %s, so a short AArgs is padded with empty text, and arguments after the
// second are not used.
UString Fill(const char16_t* AFormat, const std::vector<UString>& AArgs) {
  const UString none;
  return Format(AFormat, {AArgs.size() > 0 ? AArgs[0] : none, AArgs.size() > 1 ? AArgs[1] : none});
}
}  // namespace

void TQMVErrorManager::Warning(const std::vector<UString>& AArgs, int32_t ANumber) {
  if (const char16_t* f = WarningFormat(ANumber)) Warning(Fill(f, AArgs), ANumber);
}

void TQMVErrorManager::Error(const std::vector<UString>& AArgs, int32_t ANumber) {
  if (ANumber == 4500) Error(Fill(kChildBandFormat, AArgs), 4500);
}

void TQMVErrorManager::Hint(const std::vector<UString>&, int32_t) {}
void TQMVErrorManager::Fatal(const std::vector<UString>&, int32_t) {}
#else
// The inner call passes one text and a number, so it resolves to the one-text overload and does
// not recurse.
void TQMVErrorManager::Warning(const UString& AArg1, const UString& AArg2, int32_t ANumber) {
  if (const char16_t* f = WarningFormat(ANumber)) Warning(Format(f, {AArg1, AArg2}), ANumber);
}

void TQMVErrorManager::Error(const UString& AArg1, const UString& AArg2, int32_t ANumber) {
  if (ANumber == 4500) Error(Format(kChildBandFormat, {AArg1, AArg2}), 4500);
}
#endif

// Both bounds are inclusive. AList is not emptied first, so GetWarnings followed by GetErrors on
// one list gathers both, warnings first.
void TQMVErrorManager::GetRange(TStringList& AList, int32_t AFrom, int32_t ATo) const {
  for (const auto& e : FText.Items())
    if (e.Object >= AFrom && e.Object <= ATo) AList.Add(e.Str, e.Object);
}

}  // namespace qmv
