// Character formatting computed by a field's formatting switches: each
// formula's result written into the property its switch names.
#include <cmath>

#include "foundation/props/QMVCharProps.h"
#include "formats/html/QMVHtmlVocab.h"
#include "report/QMVReport.h"

namespace qmv {

// Maps report formatting parameters to character property ids, and applies a field's formatting
// formulas to a character property list. The ids returned here match the case labels in
// CalculateFormats, so both have to change together. An empty result, or one of a type the
// property does not take, leaves that property as it was; an unknown underline or sub/superscript
// name also adds a warning.
int QMVReportChpId(TQMVReportParameterId AId) {
  switch (AId) {
    case arpiBold: return 1;
    case arpiItalic: return 2;
    case arpiStrikeTrough: return 3;
    case arpiHidden: return 4;
    case arpiColor: return 13;
    case arpiFillColor: return 14;
    case arpiUnderline: return 16;
    case arpiUnderlineColor: return 17;
    case arpiSubSuperscript: return 18;
    case arpiSize: return 21;
    case arpiStyle: return 22;  // evaluated, changes nothing
    case arpiFontname: return 25;
    default: return 0;
  }
}

namespace {

// A number as 0xRRGGBB (rounded); false for anything else or out of range.
bool ColorOf(const TXLSFormulaValue& AValue, uint32_t& AColor) {
  if (AValue.ValType == xfvtFloat) {
    // Rounding comes before the range check: 255.4 becomes 0x0000FF, while 16777215.6 rounds up
    // past 0xFFFFFF and is refused.
    const double v = std::nearbyint(AValue.vFloat);
    if (!std::isfinite(v) || v < 0 || v > 0xFFFFFF) return false;
    AColor = static_cast<uint32_t>(v);
    return true;
  }
  if (AValue.ValType == xfvtString) {
    // Text counts as a color whatever it holds, so the caller sets what the lookup returns.
    AColor = GetHtmlColor(LowerCase(AValue.vStr), 0);
    return true;
  }
  return false;
}

}  // namespace

void TQMVReport::CalculateFormats(TQMVReportField& AField, TQMVCHPX& ACHPX) {
  for (auto& [id, formula] : AField.FormatFormulas()) {
    const TXLSFormulaValue& v = formula->Evaluate();
    if (v.Empty) continue;
    const bool isBool = v.ValType == xfvtBoolean, isString = v.ValType == xfvtString;
    uint32_t color = 0;
    switch (id) {
      case 1: if (isBool) ACHPX.SetBold(v.vBool); break;
      case 2: if (isBool) ACHPX.SetItalic(v.vBool); break;
      case 3: if (isBool) ACHPX.SetStrikeThrough(v.vBool); break;
      case 4: if (isBool) ACHPX.SetHidden(v.vBool); break;
      case 13: if (ColorOf(v, color)) ACHPX.SetColor(color); break;
      case 14: if (ColorOf(v, color)) ACHPX.SetFillColor(color); break;
      // Unlike the other two colors, this one takes numbers only; a color name is ignored.
      case 17: if (v.ValType == xfvtFloat && ColorOf(v, color)) ACHPX.SetUnderlineColor(color); break;
      case 16:
        if (isBool) {
          ACHPX.SetUnderline(v.vBool ? qmcuSingle : qmcuNone);
        } else if (isString) {
          const UString name = LowerCase(v.vStr);
          int found = -1;
          for (int k = 0; k < QMVChpUnderlineCount && found < 0; ++k)
            if (LowerCase(QMVChpUnderlineName[k]) == name) found = k;
          // The position in the name table is used as the enum value, so table and enum must keep
          // the same order.
          if (found >= 0) ACHPX.SetUnderline(static_cast<TQMVChpUnderline>(found));
          else Errors().Warning(u"Underline/" + v.vStr, 3514);
        }
        break;
      case 18:
        if (isString) {
          const UString s = LowerCase(v.vStr);
          if (s == u"sub") ACHPX.SetSubSuperscript(qmcssSubscript);
          else if (s == u"super") ACHPX.SetSubSuperscript(qmcssSuperscript);
          else Errors().Warning(u"SubSuperscript/" + v.vStr, 3514);
        }
        break;
      case 21:
        // A size of 0 or less, or above 200, is dropped without a warning.
        if (v.ValType == xfvtFloat && v.vFloat > 0 && v.vFloat <= 200) ACHPX.SetSize(v.vFloat);
        break;
      case 25: if (isString) ACHPX.SetFontName(v.vStr); break;
      default: break;
    }
  }
}

}  // namespace qmv
