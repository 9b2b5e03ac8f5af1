// The report's answer to the names and functions the formula engine does not
// know: dataset fields, user datasets, band aggregates and the report
// functions; and the compiling of the template's formulas.
#include <algorithm>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/QMVMarkup.h"
#include "platform/text/QMVFloatText.h"
#include "report/QMVReport.h"

namespace qmv {

namespace {

// A formatting switch reads as a formula when it starts with "="; a number
// or TRUE/FALSE stays itself; any other text ("\* color: "red"", whose
// quotes the field's switch reader takes off) is a string.
UString FormatSwitchFormula(const UString& AText) {
  const UString t = Trim(AText);
  if (t.empty() || t[0] == u'=') return t;
  double d = 0;
  if (TryStrToFloat(t, d) || SameText(t, u"TRUE") || SameText(t, u"FALSE")) return t;
  UString quoted = u"\"";
  for (char16_t c : t) {
    quoted += c;
    if (c == u'"') quoted += c;
  }
  return quoted + u"\"";
}

}  // namespace

void TQMVReport::CompileFormulas() {
  TQMVReportFmlaManager& m = *FFmlaManager;
  for (int k = 0; k < FBands->Count(); ++k) {
    TQMVReportBand* b = FBands->Items(k);
    if (!b->Expression().empty()) b->FExpressionF = std::make_unique<TQMVReportFormula>(m, b->Expression());
    if (!b->Condition().empty()) b->FConditionF = std::make_unique<TQMVReportFormula>(m, b->Condition());
    for (const UString& f : b->AfterPrint()) b->FAfterPrintF.push_back(std::make_unique<TQMVReportFormula>(m, f));
    for (int f = 0; f < b->FieldCount(); ++f) {
      TQMVReportField* field = b->Fields(f);
      if (field->Type_() == arftFormula)
        field->SetCompiledFormula(std::make_unique<TQMVReportFormula>(m, field->Formula()));
      if (!field->OnBefore().empty()) field->SetOnBeforeFormula(std::make_unique<TQMVReportFormula>(m, field->OnBefore()));
      for (const auto& [id, text] : field->Formats())
        if (const int chp = QMVReportChpId(id); chp > 0)
          field->FormatFormulas()[chp] = std::make_unique<TQMVReportFormula>(m, FormatSwitchFormula(text));
    }
  }
}

void TQMVReport::Unknown(const UString& AName) {
  if (FUnknownSymbols.insert(LowerCase(AName)).second)
    Errors().Warning(AName, FFmlaManager->CurrFormula(), 3516);
}

bool TQMVReport::NameValue(const UString& AName, TXLSUserFuncData& AData, std::vector<UString>& AUnknown) {
  std::vector<UString> parts;
  UString rest = AName;
  for (;;) {
    const size_t dot = rest.find(u'.');
    parts.push_back(rest.substr(0, dot));
    if (dot == UString::npos) break;
    rest = rest.substr(dot + 1);
  }
  if (parts.size() > 3) return false;
  UString fieldPart = parts.back(), aggPart;
  const UString dsPart = parts.size() >= 2 ? parts[parts.size() - 2] : UString();
  const size_t bar = fieldPart.find(u'|');
  if (bar != UString::npos && bar > 0) {
    aggPart = fieldPart.substr(bar + 1);
    fieldPart = fieldPart.substr(0, bar);
  }
  TQMVDataSet* ds = parts.size() == 1 ? (FCurrBandDS ? FCurrBandDS : FDataSet) : FindDataSet(dsPart);
  const TQMVField* field = nullptr;
  if (ds) {
    field = ds->FindField(fieldPart);
    if (!field) AUnknown.push_back(fieldPart);
  } else if (!dsPart.empty()) {
    if (TQMVMemDataSet* user = FindUserDataSet(dsPart)) field = user->FindField(fieldPart);
  }
  if (!field && parts.size() >= 2) {
    TQMVReportBand* band = FBands->Find(dsPart, false);
    if (!band) {
      AUnknown.push_back(dsPart);
      return false;
    }
    for (int k = 0; k < band->FieldCount(); ++k) {
      TQMVReportField* f = band->Fields(k);
      if (!SameText(f->Name(), fieldPart)) continue;
      double v = 0;
      bool reads = false;
      if (!f->Aggregate().Find(aggPart, v, reads)) return false;
      if (reads) FUsedAggs.push_back(&f->Aggregate());
      AData.SetResultAsFloat(v);
      return true;
    }
    return false;
  }
  if (!field) return false;
  const TFieldType t = field->DataType();
  if (IsNumericFieldType(t) || IsDateTimeFieldType(t)) {
    AData.SetResultAsFloat(field->AsFloat());
  } else if (t == ftString || t == ftMemo) {
    AData.SetResultAsString(field->AsString());
  } else if (t == ftBoolean) {
    AData.SetResultAsBoolean(field->AsBoolean());
  } else {
    return false;
  }
  return true;
}

void TQMVReport::FmlaUserFunction(const UString& AName, TXLSUserFuncData& AData) {
  bool set = false;
  std::vector<UString> unknown;
  if (!AData.IsName()) {
    if (const TQMVReportKeyword* kw = QMVFindReportKeyword(TQMVReportKeywordList::Function, AName)) {
      set = true;
      switch (kw->Id) {
        case arpiLine:
          AData.SetResultAsFloat(FCurrBand ? FCurrBand->CurrLine() : 0);
          break;
        case arpiPage:
          AData.SetResultAsFloat(PageData().CurrPage);
          break;
        case arpiPages:
          AData.SetResultAsString(u"%%pages%%");
          AData.SetPostProcess(true);
          break;
        case arpiRGB: {
          // The arguments stand last first; only the last three count.
          const int n = std::min(AData.ArgCount(), 3);
          auto byte = [&](int AIndex) {
            return AIndex < 0 ? 0 : std::clamp(AData.GetAsInteger(AIndex), 0, 255);
          };
          const int r = n >= 1 ? byte(n - 1) : 0, g = n >= 2 ? byte(n - 2) : 0, b = n >= 3 ? byte(n - 3) : 0;
          AData.SetResultAsFloat(r * 65536.0 + g * 256.0 + b);
          break;
        }
        case arpiMakeBookmark: {
          TQMVBookmarks* marks = FDOCX->Editor()->Bookmarks();
          UString name;
          do name = u"Bmk" + IntToStr(++FBookmarkId);
          while (marks && marks->Find(name));
          // The bookmark stands at the end of what the band has written so
          // far into its output paragraph, so a link to the name leads there.
          if (FCurrPara) FCurrPara->AppendBookmark(name);
          AData.SetResultAsString(name);
          break;
        }
        case arpiExecuteBand:
        case arpiExecuteBandLoop:
          if (AData.ArgCount() == 0) {
            Errors().Warning(AName, 3520);
            set = false;
          } else {
            const UString name = AData.GetAsString(AData.ArgCount() - 1);
            AData.SetResultAsBoolean(true);
            TQMVReportBand* band = FBands->Find(name, true);
            if (band && band->Mode() == arbmTextBox) BindTextBoxBand(*band);
            if (band && band->Unbound()) {
              // No copy of its box in what the current band printed: not run.
            } else if (band) {
              // The formula's text and the current band come back after the run.
              const UString formula = FFmlaManager->CurrFormula();
              TQMVReportBand* curr = FCurrBand;
              TQMVDataSet* currDS = FCurrBandDS;
              TQMVLogPara* para = FCurrPara;
              {
                // Bound for this run only, however it ends: its parent's
                // prints never write into the copy again.
                struct TUnbind {
                  TQMVReportBand& B;
                  ~TUnbind() {
                    if (B.Mode() == arbmTextBox) B.SetParas(nullptr);
                  }
                } unbind{*band};
                band->ExecuteBand(AData, kw->Id == arpiExecuteBandLoop);
              }
              FFmlaManager->SetCurrFormula(formula);
              SetCurrBand(curr, currDS);
              FCurrPara = para;
            } else {
              Errors().Warning(name, FFmlaManager->CurrFormula(), 3519);
            }
          }
          break;
        default:
          set = false;
          break;
      }
    }
  } else {
    set = NameValue(AName, AData, unknown);
  }
  if (set) return;
  // Offered to the host before anything is warned: a handler that answers
  // silences the warnings.
  if (OnUserFunction) {
    OnUserFunction(AName, AData);
    if (AData.HasResult()) return;
  }
  for (const UString& u : unknown) Unknown(u);
  Unknown(AName);
  AData.SetResultAsFloat(0);
}

void TQMVReport::BindTextBoxBand(TQMVReportBand& ABand) {
  ABand.SetParas(nullptr);
  TQMVLogParas* list = FCurrBand ? FCurrBand->Paras() : nullptr;
  TQMVLogDocEditor* out = FDOCX->Editor();
  if (!list || !out) return;
  const int stop = std::max(list->Count() - out->Paras().Count(), 0);
  for (int k = list->Count() - 1; k >= stop; --k) {
    auto* para = dynamic_cast<TQMVLogPara*>(list->Items(k));
    TQMVGraphicObjList* graphics = para ? para->Graphics() : nullptr;
    TQMVGraphicShape* shape = graphics ? graphics->FindShapeById(ABand.TextboxId()) : nullptr;
    auto* sub = shape && shape->TextBox() ? static_cast<TQMVLogDocEditor*>(shape->TextBox()->Owner()) : nullptr;
    if (!sub) continue;
    // The copy still holds the template's text; the band's prints take its place.
    sub->Paras().ClearItems();
    ABand.SetParas(&sub->Paras());
    return;
  }
}

}  // namespace qmv
