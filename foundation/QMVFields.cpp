#include "foundation/QMVFields.h"

#include <limits>

#include "foundation/QMVTextUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// The simple-field keywords, built on first use and freed at exit.
const std::unordered_map<UString, TQMVSimpleFieldType>& KeywordTable() {
  static const std::unordered_map<UString, TQMVSimpleFieldType> table = {
      {u"AUTHOR", asftAuthor},     {u"AUTONUMLGL", asftAutonumLGL}, {u"DATE", asftDate},
      {u"FILENAME", asftFilename}, {u"MERGEFIELD", asftMergeField}, {u"NUMPAGES", asftNumpages},
      {u"PAGE", asftPage},         {u"REF", asftRef},               {u"SAVEDATE", asftSaveDate},
  };
  return table;
}

// The instruction's first word (up to the first space), upper-cased.
UString FirstWord(const UString& ATrimmed) {
  UString rest = ATrimmed;
  return UpperCase(SplitAtChar(u' ', rest));
}

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

}  // namespace

TQMVSimpleFieldType QMVSimpleFieldKeywordType(const UString& AWord) {
  const auto& table = KeywordTable();
  const auto it = table.find(UpperCase(AWord));
  return it == table.end() ? asftUnknown : it->second;
}

UString QMVMergeFieldName(const UString& AInstr) {
  UString s = Trim(AInstr);
  SplitAtChar(u' ', s);  // the keyword
  s = Trim(s);
  // Only a name quoted as a whole loses its quotes here: stripping the outer
  // quotes of `"Date" \@ "dd.MM.yyyy"` would join the name and the switch.
  if (s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front() && CountChars(s.front(), s) == 2) StripQuotes(s);
  // Field codes quote with '"' only: an apostrophe in a name ("O'Brien")
  // must not hide the switches.
  bool quoted = false;
  size_t end = s.size();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'"') quoted = !quoted;
    else if (s[i] == u'\\' && !quoted) {
      end = i;
      break;
    }
  }
  UString name = Trim(UStringView(s).substr(0, end));
  StripQuotes(name);
  return name;
}

// ---- TQMVSimpleField

TQMVSimpleField::TQMVSimpleField(const UString& AInstr, TQMVSimpleFieldType AType) : FType(AType) {
  FParams.SetParamStart1(u" ");
  FParams.SetParamStart2(u"\\");
  SetInstrText(Trim(AInstr));
  if (FType == asftMergeField) FName = QMVMergeFieldName(FInstrText);
}

void TQMVSimpleField::SetInstrText(const UString& S) {
  FInstrText = S;
  FParams.Clear();  // a new instruction's switches replace the old ones
  FParams.AssignField(S);
}

UString TQMVSimpleField::AsText(const TQMVDateSettings& ASettings) const {
  switch (FType) {
    case asftUnknown:
      return FInstrText;
    case asftDate:
      return DateToStr(Date(), ASettings);
    case asftRef:
      return u"<<REF>>";
    default:
      return UString();
  }
}

void TQMVSimpleField::Assign(const TQMVSimpleField& AField) {
  if (&AField == this) return;
  FType = AField.FType;
  FInstrText = AField.FInstrText;
  FLocked = AField.FLocked;
  FName = AField.FName;
  FParams.Clear();
  for (int i = 0; i < AField.FParams.Count(); ++i) {
    const TQMVParameter* p = AField.FParams.Items(i);
    FParams.Add(p->Param(), UString())->SetValue(p->Value());  // the value as stored, quotes and all
  }
}

// ---- TQMVFormulaField

TQMVFormulaField::TQMVFormulaField(const UString& AInstr) : TQMVSimpleField(AInstr, asftFormula) {
  const UString& t = InstrText();
  const int64_t p = Pos(u"\\#", t);
  if (p <= 1) {
    FFormula = t;
    return;
  }
  FFormula = Trim(Copy(t, 1, p - 1));
  // From just after the marker: trimming skips the separating space, and a
  // mask written without one ("\#0.00") keeps its first character.
  FMask = Trim(Copy(t, p + 2, static_cast<int64_t>(t.size())));
  StripQuotes(FMask);
}

void TQMVFormulaField::SetFormula(const UString& S) {
  FPtgs.clear();
  FFormula = S;
}

void TQMVFormulaField::SetPtgs(TXLSPtgsBlock APtgs) {
  if (APtgs.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EQMVError(u"Encoded formula is too large");
  FPtgs = std::move(APtgs);
}

void TQMVFormulaField::Assign(const TQMVSimpleField& AField) {
  if (&AField == this) return;
  TQMVSimpleField::Assign(AField);
  if (const auto* f = dynamic_cast<const TQMVFormulaField*>(&AField)) {
    FFormula = f->FFormula;
    FMask = f->FMask;
    FPtgs = f->FPtgs;
  }
}

std::unique_ptr<TQMVSimpleField> CreateSimpleField(const UString& AInstr) {
  const UString t = Trim(AInstr);
  if (!t.empty() && t[0] == u'=') return std::make_unique<TQMVFormulaField>(AInstr);
  return std::make_unique<TQMVSimpleField>(AInstr, QMVSimpleFieldKeywordType(FirstWord(t)));
}

// ---- Complex fields

UString TQMVComplexFieldList::Text() const {
  if (FResult < 0 || FResult >= FValues.Count()) return UString();
  return FValues[FResult];
}

TQMVComplexField::TQMVComplexField(std::unique_ptr<TQMVFieldSelection> ASelection)
    : FSelection(std::move(ASelection)) {}

void TQMVComplexField::SetType(TQMVComplexFieldType AType) {
  if (AType == FType) return;
  FData.FText.reset();
  FData.FCheckBox.reset();
  FData.FList.reset();
  FType = AType;
  switch (AType) {
    case acftFormText:
      FData.FText = std::make_unique<TQMVComplexFieldText>();
      FInstrText = u" FORMTEXT ";
      break;
    case acftFormCheckBox:
      FData.FCheckBox = std::make_unique<TQMVComplexFieldCheckBox>();
      FInstrText = u" FORMCHECKBOX ";
      break;
    case acftFormList:
      FData.FList = std::make_unique<TQMVComplexFieldList>();
      FInstrText = u" FORMDROPDOWN ";
      break;
    default:
      break;
  }
}

std::unique_ptr<TQMVFieldSelection> TQMVComplexField::SetSelection(std::unique_ptr<TQMVFieldSelection> ASel) {
  std::swap(FSelection, ASel);
  return ASel;
}

void TQMVComplexField::SetInstrText(const UString& S) {
  FInstrText = S;
  UString rest = Trim(S);
  const UString word = UpperCase(SplitAtChar(u' ', rest));
  if (word == u"MERGEFIELD") {
    SetType(acftMergeField);
    FName = QMVMergeFieldName(Trim(S));
  } else if (word == u"HYPERLINK") {
    SetType(acftHyperlink);
    FName = rest;  // the target as written, quotes and switches kept
  }
}

TQMVComplexFieldText& TQMVComplexField::AsText() const {
  if (FType != acftFormText || !FData.FText) throw EQMVError(u"Field is not text");
  return *FData.FText;
}

TQMVComplexFieldCheckBox& TQMVComplexField::AsCheckBox() const {
  if (FType != acftFormCheckBox || !FData.FCheckBox) throw EQMVError(u"Field is not check box");
  return *FData.FCheckBox;
}

TQMVComplexFieldList& TQMVComplexField::AsComboBox() const {
  if (FType != acftFormList || !FData.FList) throw EQMVError(u"Field is not combo box");
  return *FData.FList;
}

void TQMVComplexField::SetPlainText(const UString& AValue) {
  if (!FSelection) throw EQMVError(u"Markup has no selection");
  FSelection->SetPlainText(AValue);
}

bool TQMVComplexField::CanBeSimpleField() const {
  return FData.Empty() && !FCalcOnExit && FEnabled && FEntryMacro.empty() && FExitMacro.empty() &&
         FHelpText.empty() && FStatusText.empty() && FSelection && FSelection->SamePara() &&
         (FInstrText.empty() || FInstrText[0] != u' ');
}

TQMVComplexField* TQMVComplexFields::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FItems[static_cast<size_t>(AIndex)];
}

void TQMVComplexFields::Add(TQMVComplexField* AField) {
  FItems.push_back(AField);
  FFirst.emplace(AnsiLowerCase(AField->Name()), AField);  // an earlier field of that name stays first
}

TQMVComplexField* TQMVComplexFields::Find(const UString& AName) const {
  const auto it = FFirst.find(AnsiLowerCase(AName));
  return it == FFirst.end() ? nullptr : it->second;
}

void TQMVComplexFields::Clear() {
  FItems.clear();
  FFirst.clear();
}

}  // namespace qmv
