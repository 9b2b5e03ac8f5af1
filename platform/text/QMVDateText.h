#pragma once
// The current local date and time as a TDateTime, and the short date text of a
// date under explicit date settings (nothing reads the process locale).

#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"

namespace qmv {

// The short date format and separator a user's locale would give; tests and
// hosts pass the ones they need.
struct TQMVDateSettings {
  // Codes: d, dd (day), m, mm (month), yy, yyyy (year); '/' stands for
  // DateSeparator; text in '"' or '\'' is copied; anything else literally.
  UString ShortDateFormat = u"M/d/yyyy";
  char16_t DateSeparator = u'/';

  // "M/d/yyyy" with '/'.
  static const TQMVDateSettings& Default();
};

// Local date and time now; the whole days of it.
TDateTime Now();
TDateTime Date();

// The date part of ADate written with ASettings.ShortDateFormat.
UString DateToStr(TDateTime ADate, const TQMVDateSettings& ASettings);

}  // namespace qmv
