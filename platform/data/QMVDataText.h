#pragma once
// The text forms of dataset values, the same for every source and never
// through the process locale: decimal numbers with '.', ISO 8601 dates
// and times, and the words a boolean column holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/QMVDateTime.h"
#include "platform/data/QMVDataSet.h"

namespace qmv {

// Optional blanks around; an optional sign; digits. False on overflow.
bool ParseInteger(std::string_view s, int64_t& v);
// Optional blanks around; "1.5", "-2", ".5", "1e3"; no thousand separators.
bool ParseDecimal(std::string_view s, double& v);
// true/false, t/f, yes/no, y/n, on/off, 1/0, ignoring case.
bool ParseBoolean(std::string_view s, bool& v);
// "yyyy-mm-dd" for ftDate; "hh:nn[:ss[.zzz]]" for ftTime; a date and a time
// joined by ' ' or 'T' for ftDateTime (a date alone is midnight). A trailing
// "Z" or "+hh[:mm]" offset (PostgreSQL's with-time-zone types) is dropped:
// the wall time counts. Each type also takes the other forms (a date-time
// for ftDate gives its day).
bool ParseIsoDateTime(std::string_view s, TFieldType type, TDateTime& v);
std::string FormatIsoDateTime(TDateTime v, TFieldType type);
// S has the shape FormatIsoDateTime gives for the type, without milliseconds.
bool IsIsoForm(std::string_view s, TFieldType type);
// The shortest text that reads back as the same double ("0.1", "3", "1e+20").
std::string ShortestFloat(double v);

}  // namespace qmv
