#pragma once
// Spreadsheet number-format masks ("#,##0.00", "0%", "0.00E+00",
// "[Red]-#,##0", "dd/mm/yyyy hh:mm", "[h]:mm:ss", "AM/PM"), with sections for
// positive, negative, zero and text values; the locale texts come from the
// formula settings.

#include <cstdint>
#include <vector>

#include "formula/XLSCellStore.h"
#include "platform/text/QMVString.h"

namespace qmv {

enum TMaskEntity : uint8_t {
  meNone, meLitteral, meString, mePlace, meSpace, meZero, meYear2, meYear4, meMonthDig1, meMonthDig2,
  meMonthShort, meMonthName, meMonthChar, meDayDig1, meDayDig2, meDayShort, meDayName, meHourDig1, meHourDig2,
  meHourDig1AmPm, meHourDig2AmPm, meHourElapsed, meMinuteDig1, meMinuteDig2, meMinuteElapsed, meSecondDig1,
  meSecondDig2, meSecondElapsed, meStrAmPmUpp, meStrAmPmLow, meStrap, meDecimalPos, mePercentPos,
  meFirstDigitPlace, meRightIndent, meThousand, meExponent, meGeneral
};

struct TMaskData {
  TMaskEntity Entity = meNone;
  char16_t C = 0;
  UString S;
};

inline constexpr uint32_t XLSNoColor = 0xFF000000u;

class TExcelMask {
 public:
  explicit TExcelMask(const TXLSFormulaSettings& ASettings = TXLSFormulaSettings::Invariant())
      : FSettings(ASettings) {}

  // Compiles AValue; raises "Format string more than 255 characthers" for a
  // longer one (the mask then stays as it was).
  bool SetMask(const UString& AValue);
  const UString& Mask() const { return FMask; }
  UString FormatNumber(double AValue);
  // A text through the text section (the fourth), or as it is.
  UString FormatText(const UString& AValue) const;
  uint32_t ValueColor(double AValue) const;
  bool IsDateTime() const { return !FSections[0].Data.empty() && FSections[0].IsDateTime; }
  uint32_t Color() const { return FColor; }
  bool HasColor() const { return FHasColor; }

 private:
  struct TSection {
    std::vector<TMaskData> Data;
    uint32_t Color = XLSNoColor;
    bool Present = false;
    bool IsDateTime = false;
    bool General = false;
    bool Scientific = false;
    bool Thousand = false;
    int32_t Percent = 0;
    int32_t Div1000 = 0;
    bool Elapsed = false;
  };
  void Compile(TSection& ASection, UStringView AText);
  const TSection& Choose(double AValue, bool& ANegativeSign) const;
  UString FormatFixed(const TSection& S, double V, bool ANeg) const;
  UString FormatDate(const TSection& S, double V) const;

  const TXLSFormulaSettings& FSettings;
  UString FMask;
  TSection FSections[4];
  uint32_t FColor = XLSNoColor;
  bool FHasColor = false;
};

// X with ADecimals decimals (negative: rounded to tens, hundreds ...),
// halves away from zero; with thousands separators when asked; as a currency
// amount in the settings' currency format when ACurrency.
UString XLSFormatFixed(double AValue, int32_t ADecimals, bool AThousands, bool ACurrency,
                       const TXLSFormulaSettings& ASettings);
// Money and percent texts ("$1,234.50", "(12)", "12%", "1,234").
bool XLSTextToCurrencyOrPercent(const UString& AText, const TXLSFormulaSettings& ASettings, double& AValue);

}  // namespace qmv
