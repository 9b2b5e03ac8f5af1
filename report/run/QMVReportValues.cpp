// What a field of a band shows when the band prints: a dataset value (through
// its mask), a formula's result, an argument of the EXECUTEBAND call.
#include <charconv>
#include <cmath>

#include "report/QMVReport.h"

namespace qmv {

// Turns a field into the text, the integer or the aggregate input that a band needs when it
// prints. The source is a dataset field, a compiled formula or an argument of the call that ran
// the band, chosen by the field's type. For a formula the aggregate reads the result kept from the
// last evaluation, so the text has to be produced first. The mask is compiled on first use and
// kept; one that is refused is marked bad and not tried again, and the value shows without it.
TExcelMask* TQMVReportField::MaskObj() {
  if (FMask.empty() || FMaskBad) return nullptr;
  if (!FMaskObj) {
    auto m = std::make_unique<TExcelMask>();
    try {
      m->SetMask(FMask);
    } catch (const EQMVError&) {
      // A mask the engine refuses (too long) formats nothing.
      FMaskBad = true;
      return nullptr;
    }
    FMaskObj = std::move(m);
  }
  return FMaskObj.get();
}

namespace {

// The longest double in this form, with sign, 309 digits, point and 2 decimals, takes 313
// characters and fits the buffer; 2.5 gives 2.50.
UString Fixed2(double AValue) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed, 2);
  return r.ec == std::errc() ? U8(std::string(buf, r.ptr)) : UString(u"[???]");
}

bool NumberLike(TFieldType AType) { return IsNumericFieldType(AType) || IsDateTimeFieldType(AType); }

}  // namespace

UString TQMVReportBand::FieldAsString(TQMVReportField& AField) {
  switch (AField.Type_()) {
    case arftDatabase:
    case arftBarcode:
    case arftGraphic: {
      const TQMVField* f = AField.DataSet() ? AField.DataSet()->FindField(AField.FieldName()) : nullptr;
      if (!f) return u"[Null]";
      if (AField.Type_() == arftGraphic) return u"[Graphic]";
      // The mask applies to numbers and dates only; a null value skips it, since it has no number
      // to format.
      if (TExcelMask* m = AField.MaskObj(); m && NumberLike(f->DataType()) && !f->IsNull())
        return m->FormatNumber(f->AsFloat());
      return f->AsString();
    }
    case arftFormula: {
      TQMVReportFormula* fm = AField.CompiledFormula();
      if (!fm) return u"[???]";
      const TXLSFormulaValue& v = fm->Evaluate();
      if (v.Empty) return u"[???]";
      switch (v.ValType) {
        case xfvtFloat:
          if (TExcelMask* m = AField.MaskObj()) return m->FormatNumber(v.vFloat);
          return Fixed2(v.vFloat);
        case xfvtBoolean:
          return v.vBool ? u"TRUE" : u"FALSE";
        case xfvtString:
          return v.vStr;
        default:
          return u"[???]";
      }
    }
    case arftParameter: {
      // "#n" is the n-th argument after the band name; the arguments stand
      // last first, the band name at the highest index.
      const int idx = FParameters.ArgCount() - 2 - AField.Parameter();
      // With 3 stored arguments, parameter 0 reads index 1 and parameter 1 reads index 0;
      // parameter 2 gives -1 and so an empty text.
      return AField.Parameter() >= 0 && idx >= 0 ? FParameters.GetAsString(idx) : UString();
    }
    default:
      return UString();
  }
}

int TQMVReportBand::FieldAsInteger(TQMVReportField& AField) {
  switch (AField.Type_()) {
    case arftDatabase:
    case arftBarcode: {
      const TQMVField* f = AField.DataSet() ? AField.DataSet()->FindField(AField.FieldName()) : nullptr;
      if (!f || f->IsNull()) return 0;
      try {
        return f->AsInteger();
      } catch (const EQMVError&) {
        return 0;  // text that is no number
      }
    }
    case arftFormula: {
      TQMVReportFormula* fm = AField.CompiledFormula();
      if (!fm) return 0;
      const TXLSFormulaValue& v = fm->Evaluate();
      if (v.Empty) return 0;
      // The limit is checked before rounding so that the result fits an int: 2.5 gives 3, 3e9
      // gives 0.
      if (v.ValType == xfvtFloat)
        return std::isfinite(v.vFloat) && std::fabs(v.vFloat) < 2147483647.0 ? static_cast<int>(std::lround(v.vFloat))
                                                                              : 0;
      if (v.ValType == xfvtBoolean) return v.vBool ? 1 : 0;
      int64_t n = 0;
      if (v.ValType == xfvtString && TryStrToInt(v.vStr, n) && n >= INT32_MIN && n <= INT32_MAX)
        return static_cast<int>(n);
      return 0;
    }
    case arftParameter: {
      const int idx = FParameters.ArgCount() - 2 - AField.Parameter();
      return AField.Parameter() >= 0 && idx >= 0 ? FParameters.GetAsInteger(idx) : 0;
    }
    default:
      return 0;
  }
}

void TQMVReportBand::UpdateAggregate(TQMVReportField& AField) {
  switch (AField.Type_()) {
    case arftDatabase:
    case arftBarcode:
    case arftGraphic: {
      const TQMVField* f = AField.DataSet() ? AField.DataSet()->FindField(AField.FieldName()) : nullptr;
      if (!f) return;
      if (NumberLike(f->DataType()) && !f->IsNull()) {
        try {
          AField.Aggregate().Update(f->AsFloat());
          return;
        } catch (const EQMVError&) {
        }
      }
      // A null, a plain text or a failed conversion still reaches the aggregate, through the call
      // without a value.
      AField.Aggregate().Update();
      return;
    }
    case arftFormula:
      // Uses the result left by the evaluation in FieldAsString instead of evaluating again, so it
      // must run after it; results that are not numbers are left out.
      if (TQMVReportFormula* fm = AField.CompiledFormula();
          fm && !fm->EvalRes().Empty && fm->EvalRes().ValType == xfvtFloat)
        AField.Aggregate().Update(fm->EvalRes().vFloat);
      return;
    default:
      return;
  }
}

}  // namespace qmv
