#pragma once
// The parameter lines of report bands and their values: the line parser, the
// boolean, integer and size checks and the colour list. Problems are
// warnings in the error manager given, with the system's numbers; numbers are
// read with the report's format settings, never the process locale.

#include <cstdint>
#include <vector>

#include "foundation/QMVErrors.h"
#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVReportParamReader {
 public:
  TQMVReportParamReader(TQMVErrorManager& AErrors,
                        const TQMVFormatSettings& ASettings = TQMVFormatSettings::Invariant())
      : FErrors(AErrors), FSettings(ASettings) {}

  // One line: true with the lower-cased name (one leading "-" removed) and
  // the trimmed value when both are there. An empty line or one starting
  // with ";" is silent; any other line without both gives 3518 with the line
  // and ABandName, but for the name "band" (the "-band" line itself).
  bool GetParam(const UString& ALine, const UString& ABandName, UString& AName, UString& AValue);

  // True with the value when it is valid; otherwise 3504, 3505 with the
  // name, or 3506, 3507 with "name: value", and the result untouched (but
  // for 3507, where the number is taken as points).
  bool CheckParameterBool(const UString& AName, const UString& AValue, bool& B);
  bool CheckParameterInt(const UString& AName, const UString& AValue, int32_t& I);
  bool CheckParameterSize(const UString& AName, const UString& AValue, double& ASize);

  // Appends the colours of a "colors" value to AColors: "+" first adds "no
  // colour" (0xFF000000); then items in parentheses, each an HTML colour name
  // or up to three numbers 0-255 (r, g, b). A bad item gives 3512 with the
  // whole value; the items before it stay.
  void ParseColors(const UString& AValue, std::vector<uint32_t>& AColors);

 private:
  TQMVErrorManager& FErrors;
  const TQMVFormatSettings& FSettings;
};

// "(r,g,b),(r,g,b)": each entry's bytes in decimal.
UString QMVReportColorsStr(const std::vector<uint32_t>& AColors);

}  // namespace qmv
