#pragma once
// Fields of a document. A simple field is one object with a type, the trimmed
// instruction and its parsed switches, shown by simple-field runs; a formula
// field ("=...") also holds its formula text, number mask and encoded formula.
// A complex field spans begin/separator/end marker runs: a type, the
// instruction, form-field data (text box, check box, drop-down list), macro and
// help texts, and a locator of its result in the document.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/QMVFormulaIntf.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVSmallLists.h"
#include "platform/text/QMVDateText.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

enum TQMVSimpleFieldType : uint8_t {
  asftUnknown,
  asftAuthor,
  asftAutonumLGL,
  asftDate,
  asftFormula,
  asftMergeField,
  asftNumpages,
  asftPage,
  asftRef,
  asftSaveDate,
  asftFilename
};

// The type of an instruction's first word, upper-cased ("PAGE" -> asftPage);
// asftUnknown for a word not in the keyword table.
TQMVSimpleFieldType QMVSimpleFieldKeywordType(const UString& AWord);

// The data field's name of a merge-field instruction ("MERGEFIELD \"First
// Name\" \* MERGEFORMAT" -> First Name): after the keyword, the text before
// the first backslash outside double quotes, trimmed, one pair of quotes removed.
UString QMVMergeFieldName(const UString& AInstr);

class TQMVSimpleField : public TQMVMonoField {
 public:
  // Parses the trimmed AInstr (switches into Params; Name for merge fields).
  TQMVSimpleField(const UString& AInstr, TQMVSimpleFieldType AType);
  TQMVSimpleField(const TQMVSimpleField&) = delete;
  TQMVSimpleField& operator=(const TQMVSimpleField&) = delete;

  TQMVSimpleFieldType Type_() const { return FType; }
  const UString& InstrText() const { return FInstrText; }
  // Stores S and parses its switches afresh (earlier ones are dropped).
  void SetInstrText(const UString& S);
  // The field is not updated.
  bool Locked() const { return FLocked; }
  void SetLocked(bool AValue) { FLocked = AValue; }
  // For merge fields, the data field's name.
  const UString& Name() const { return FName; }
  void SetName(UString AValue) { FName = std::move(AValue); }
  const TQMVParameterList& Params() const { return FParams; }

  // The display text: asftUnknown its instruction, asftDate today's date in
  // ASettings' short date format, asftRef "<<REF>>", any other type empty.
  virtual UString AsText(const TQMVDateSettings& ASettings) const;
  UString AsText() const { return AsText(TQMVDateSettings::Default()); }

  // Copies type, instruction, Locked, Name and the parameters.
  virtual void Assign(const TQMVSimpleField& AField);

 private:
  TQMVSimpleFieldType FType;
  UString FInstrText;
  bool FLocked = false;
  UString FName;
  TQMVParameterList FParams;
};

class TQMVFormulaField : public TQMVSimpleField {
 public:
  // AInstr "=SUM(A1:A3) \# \"0.00\"": Formula "=SUM(A1:A3)", Mask "0.00".
  explicit TQMVFormulaField(const UString& AInstr);

  // The formula text with its leading "=".
  const UString& Formula() const { return FFormula; }
  // Drops the encoded formula (it no longer matches) and stores S.
  void SetFormula(const UString& S);
  // The number format after "\#", quotes removed.
  const UString& Mask() const { return FMask; }
  void SetMask(UString AValue) { FMask = std::move(AValue); }

  // The encoded formula (null when none) and its size in bytes.
  PXLSPtgs Ptgs() const { return XLSPtgsOf(FPtgs); }
  int32_t PtgsSz() const { return static_cast<int32_t>(FPtgs.size()); }
  // Takes the encoded formula, replacing the stored one. Raises EQMVError
  // "Encoded formula is too large" beyond 2^31-1 bytes.
  void SetPtgs(TXLSPtgsBlock APtgs);
  bool IsCompiled() const { return !FPtgs.empty(); }

  // As the simple field's; from a formula field also formula, mask and a copy
  // of its encoded formula.
  void Assign(const TQMVSimpleField& AField) override;

 private:
  UString FFormula;
  UString FMask;
  TXLSPtgsBlock FPtgs;
};

// A formula field for an instruction beginning with "=", else a simple field
// of the keyword's type. Owned by the caller.
std::unique_ptr<TQMVSimpleField> CreateSimpleField(const UString& AInstr);

enum TQMVComplexFieldType : uint8_t {
  acftUnknown,
  acftField,
  acftMergeField,
  acftHyperlink,
  acftFormText,
  acftFormCheckBox,
  acftFormList
};

enum TQMVComplexFieldTextType : uint8_t {
  acfttRegular,
  acfttNumber,
  acfttDate,
  acfttCurrentTime,
  acfttCurrentDate,
  acfttCalculated
};

class TQMVComplexFieldText {
 public:
  const UString& Default_() const { return FDefault; }
  void SetDefault_(UString AValue) { FDefault = std::move(AValue); }
  const UString& Format() const { return FFormat; }
  void SetFormat(UString AValue) { FFormat = std::move(AValue); }
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t AValue) { FMaxLength = AValue; }
  TQMVComplexFieldTextType TextType() const { return FTextType; }
  void SetTextType(TQMVComplexFieldTextType AValue) { FTextType = AValue; }

 private:
  UString FDefault;
  UString FFormat;
  int32_t FMaxLength = 0;
  TQMVComplexFieldTextType FTextType = acfttRegular;
};

class TQMVComplexFieldCheckBox {
 public:
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValue) { FChecked = AValue; }
  bool Default_() const { return FDefault; }
  void SetDefault_(bool AValue) { FDefault = AValue; }
  // In points.
  double Size() const { return FSize; }
  void SetSize(double AValue) { FSize = AValue; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue) { FAutoSize = AValue; }

 private:
  bool FChecked = false;
  bool FDefault = false;
  double FSize = 0;
  bool FAutoSize = false;
};

class TQMVComplexFieldList {
 public:
  int32_t Default_() const { return FDefault; }
  void SetDefault_(int32_t AValue) { FDefault = AValue; }
  // The selected entry; -1 for none.
  int32_t Result() const { return FResult; }
  void SetResult(int32_t AValue) { FResult = AValue; }
  TStringList& Values() { return FValues; }
  const TStringList& Values() const { return FValues; }
  // The entry at Result; empty when Result is outside the list.
  UString Text() const;

 private:
  int32_t FDefault = -1;
  int32_t FResult = -1;
  TStringList FValues;
};

// The form data of a complex field; at most one kind is present, the one of
// the field's type.
class TQMVComplexFieldData {
 public:
  TQMVComplexFieldText* Text() const { return FText.get(); }
  TQMVComplexFieldCheckBox* CheckBox() const { return FCheckBox.get(); }
  TQMVComplexFieldList* List() const { return FList.get(); }
  bool Empty() const { return !FText && !FCheckBox && !FList; }

 private:
  friend class TQMVComplexField;
  std::unique_ptr<TQMVComplexFieldText> FText;
  std::unique_ptr<TQMVComplexFieldCheckBox> FCheckBox;
  std::unique_ptr<TQMVComplexFieldList> FList;
};

class TQMVComplexField {
 public:
  // Takes ownership of ASelection (may be null until the range exists).
  explicit TQMVComplexField(std::unique_ptr<TQMVFieldSelection> ASelection);
  TQMVComplexField(const TQMVComplexField&) = delete;
  TQMVComplexField& operator=(const TQMVComplexField&) = delete;

  TQMVComplexFieldType Type_() const { return FType; }
  // A new type replaces the form data: acftFormText, acftFormCheckBox and
  // acftFormList get fresh data and the instruction " FORMTEXT ",
  // " FORMCHECKBOX ", " FORMDROPDOWN "; other types no data, instruction kept.
  void SetType(TQMVComplexFieldType AType);
  const TQMVComplexFieldData& Data() const { return FData; }
  // The result's location (owned); null when none.
  TQMVFieldSelection* Selction() const { return FSelection.get(); }
  // Takes ownership of ASel; returns the previous one to the caller.
  std::unique_ptr<TQMVFieldSelection> SetSelection(std::unique_ptr<TQMVFieldSelection> ASel);

  bool CalcOnExit() const { return FCalcOnExit; }
  void SetCalcOnExit(bool AValue) { FCalcOnExit = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  const UString& EntryMacro() const { return FEntryMacro; }
  void SetEntryMacro(UString AValue) { FEntryMacro = std::move(AValue); }
  const UString& ExitMacro() const { return FExitMacro; }
  void SetExitMacro(UString AValue) { FExitMacro = std::move(AValue); }
  const UString& HelpText() const { return FHelpText; }
  void SetHelpText(UString AValue) { FHelpText = std::move(AValue); }
  // Bookmark name of a form field, merge-field name or hyperlink target (data, never opened here).
  const UString& Name() const { return FName; }
  void SetName(UString AValue) { FName = std::move(AValue); }
  const UString& StatusText() const { return FStatusText; }
  void SetStatusText(UString AValue) { FStatusText = std::move(AValue); }

  const UString& InstrText() const { return FInstrText; }
  // Stores S; a first word MERGEFIELD makes the field acftMergeField with the
  // merge-field name, HYPERLINK acftHyperlink with the rest as Name.
  void SetInstrText(const UString& S);

  // The typed form data; raise EQMVError "Field is not text", "Field is not
  // check box", "Field is not combo box" for a field of another type.
  TQMVComplexFieldText& AsText() const;
  TQMVComplexFieldCheckBox& AsCheckBox() const;
  TQMVComplexFieldList& AsComboBox() const;

  // The result text through the selection; empty without one.
  UString PlainText() const { return FSelection ? FSelection->GetPlainText() : UString(); }
  // Raises EQMVError "Markup has no selection" without one.
  void SetPlainText(const UString& AValue);

  // No form data, not CalcOnExit, Enabled, no macros, help or status text,
  // a result within one paragraph and an instruction not beginning with a space.
  bool CanBeSimpleField() const;

 private:
  TQMVComplexFieldType FType = acftUnknown;
  TQMVComplexFieldData FData;
  std::unique_ptr<TQMVFieldSelection> FSelection;
  bool FCalcOnExit = false;
  bool FEnabled = true;
  UString FEntryMacro;
  UString FExitMacro;
  UString FHelpText;
  UString FName;
  UString FStatusText;
  UString FInstrText;
};

// Index of complex fields by Name (case-insensitive); does not own them, so
// a field is cleared from here before it is freed. Duplicate names are kept.
class TQMVComplexFields {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "List index out of bounds (N)".
  TQMVComplexField* Items(int AIndex) const;
  void Add(TQMVComplexField* AField);
  // The first field stored under AName; null when none.
  TQMVComplexField* Find(const UString& AName) const;
  TQMVComplexField* Fields(const UString& AName) const { return Find(AName); }
  void Clear();

 private:
  std::vector<TQMVComplexField*> FItems;
  std::unordered_map<UString, TQMVComplexField*> FFirst;  // lower-cased name -> first field
};

}  // namespace qmv
