/*
 * Holds typed field values and drives a dataset through opening, moving, editing and master-detail
 * links. A descendant supplies the records through DoOpen, DoFirst, DoNext, DoPost and DoReload,
 * while the code here keeps the state, the end flag and the filtering by links. Each move of a
 * master calls First on its open details, which take the new link values and move their own
 * details in turn. Field setters work only between Edit or Append and Post or Cancel, and set the
 * dataset's FModified.
 */
#include "platform/data/QMVDataSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/QMVError.h"
#include "platform/data/QMVDataText.h"

namespace qmv {

namespace {

// One table serves both directions, so a name given by FieldTypeName is found again by
// FieldTypeByName. The names must be lower case, since only the caller's text is folded.
struct TypeName {
  TFieldType type;
  const char* name;
};
constexpr TypeName kTypeNames[] = {
    {ftString, "string"},     {ftMemo, "memo"},         {ftSmallint, "smallint"}, {ftInteger, "integer"},
    {ftLargeint, "largeint"}, {ftFloat, "float"},       {ftCurrency, "currency"}, {ftBCD, "bcd"},
    {ftBoolean, "boolean"},   {ftDate, "date"},         {ftTime, "time"},         {ftDateTime, "datetime"},
    {ftBlob, "blob"},
};

bool IsIntegerType(TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftLargeint; }

}  // namespace

const char* FieldTypeName(TFieldType AType) {
  for (const auto& t : kTypeNames)
    if (t.type == AType) return t.name;
  return "unknown";
}

TFieldType FieldTypeByName(std::string_view AName) {
  // The sizes are compared first because std::equal takes the length from the table's name alone.
  // Setting bit 0x20 turns 'D' into 'd', so "Date" finds ftDate.
  for (const auto& t : kTypeNames) {
    std::string_view n(t.name);
    if (n.size() == AName.size() &&
        std::equal(n.begin(), n.end(), AName.begin(), [](char a, char b) { return a == (b | 0x20); }))
      return t.type;
  }
  return ftUnknown;
}

bool IsNumericFieldType(TFieldType t) {
  return IsIntegerType(t) || t == ftFloat || t == ftCurrency || t == ftBCD;
}
bool IsDateTimeFieldType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// ---------------------------------------------------------------- TQMVField

UString TQMVField::Name() const {
  // Without a named dataset there is no qualified name, and the result is empty rather than the
  // bare field name.
  if (!FDataSet || FDataSet->Name().empty()) return UString();
  return FDataSet->Name() + FFieldName;
}

void TQMVField::Invalid(std::string_view AText, const char* AKind) const {
  throw EQMVError("'" + std::string(AText) + "' is not a valid " + AKind + " value for field '" +
                  ToUtf8(FFieldName) + "'");
}

// Reads text by the field's type: dates become their TDateTime number, booleans 1 or 0, the rest a
// decimal number. Text that does not parse raises.
double TQMVField::TextAsFloat() const {
  const std::string& s = FValue.s;
  if (IsDateTimeFieldType(FDataType)) {
    TDateTime d;
    if (!ParseIsoDateTime(s, FDataType, d)) Invalid(s, FieldTypeName(FDataType));
    return d;
  }
  if (FDataType == ftBoolean) return AsBoolean() ? 1 : 0;
  double v;
  if (!ParseDecimal(s, v)) Invalid(s, "floating point");
  return v;
}

// Unlike the numeric getters this one does not raise for text that fails to parse as the field's
// type: such text comes back as it is stored. The stored kind is looked at first and the field's
// type second, since a boolean or a date may be held as integer, float or text.
UString TQMVField::AsString() const {
  switch (FValue.kind) {
    case TQMVFieldValue::vkNull:
      return UString();
    case TQMVFieldValue::vkInteger:
      if (FDataType == ftBoolean) return FValue.i ? u"True" : u"False";
      if (IsDateTimeFieldType(FDataType)) return U8(FormatIsoDateTime(static_cast<double>(FValue.i), FDataType));
      return IntToStr(FValue.i);
    case TQMVFieldValue::vkFloat:
      if (IsDateTimeFieldType(FDataType)) return U8(FormatIsoDateTime(FValue.f, FDataType));
      if (FDataType == ftBoolean) return FValue.f != 0 ? u"True" : u"False";
      return U8(ShortestFloat(FValue.f));
    case TQMVFieldValue::vkText:
      if (FDataType == ftBoolean) {
        bool b;
        if (ParseBoolean(FValue.s, b)) return b ? u"True" : u"False";
      } else if (IsDateTimeFieldType(FDataType)) {
        // Text already in the form written below stays as it is (an
        // impossible date would be given back unchanged anyway).
        if (IsIsoForm(FValue.s, FDataType)) return U8(FValue.s);
        TDateTime d;
        if (ParseIsoDateTime(FValue.s, FDataType, d)) return U8(FormatIsoDateTime(d, FDataType));
      }
      return U8(FValue.s);
    case TQMVFieldValue::vkBlob:
      return U8(FValue.s);
  }
  return UString();
}

double TQMVField::AsFloat() const {
  switch (FValue.kind) {
    case TQMVFieldValue::vkNull:
      return 0;
    case TQMVFieldValue::vkInteger:
      return static_cast<double>(FValue.i);
    case TQMVFieldValue::vkFloat:
      return FValue.f;
    default:
      return TextAsFloat();
  }
}

// Fractions are rounded by the current rounding mode, by default to the even neighbour on a tie:
// 2.5 gives 2 and 3.5 gives 4.
int64_t TQMVField::AsLargeInt() const {
  switch (FValue.kind) {
    case TQMVFieldValue::vkNull:
      return 0;
    case TQMVFieldValue::vkInteger:
      return FValue.i;
    case TQMVFieldValue::vkFloat: {
      double r = std::nearbyint(FValue.f);
      // The bound lies a little below 2^63, so the cast cannot overflow. Written as a negation,
      // the test refuses NaN too.
      if (!(r >= -9.2e18 && r <= 9.2e18)) Invalid(std::to_string(FValue.f), "integer");
      return static_cast<int64_t>(r);
    }
    default: {
      int64_t v;
      // Tried before any route through a double, which cannot hold every integer above 2^53:
      // 9007199254740993 would come out as 9007199254740992.
      if (ParseInteger(FValue.s, v)) return v;
      if (FDataType == ftBoolean) return AsBoolean() ? 1 : 0;
      double f;
      if (IsDateTimeFieldType(FDataType)) f = TextAsFloat();
      else if (!ParseDecimal(FValue.s, f)) Invalid(FValue.s, "integer");
      double r = std::nearbyint(f);
      if (!(r >= -9.2e18 && r <= 9.2e18)) Invalid(FValue.s, "integer");
      return static_cast<int64_t>(r);
    }
  }
}

// A value outside 32 bits raises instead of being cut, so 2147483648 is refused.
int32_t TQMVField::AsInteger() const {
  int64_t v = AsLargeInt();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    Invalid(std::to_string(v), "integer");
  return static_cast<int32_t>(v);
}

bool TQMVField::AsBoolean() const {
  switch (FValue.kind) {
    case TQMVFieldValue::vkNull:
      return false;
    case TQMVFieldValue::vkInteger:
      return FValue.i != 0;
    case TQMVFieldValue::vkFloat:
      return FValue.f != 0;
    default: {
      bool b;
      if (!ParseBoolean(FValue.s, b)) Invalid(FValue.s, "boolean");
      return b;
    }
  }
}

// Also refuses a field without a dataset, so the setters may use FDataSet freely once this has
// returned.
void TQMVField::CheckEditing() const {
  if (!FDataSet || (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert))
    throw EQMVError("Dataset not in edit or insert mode");
}

// Converts without touching the field or asking for edit mode. On failure AOut is left as it was
// and AError holds the message; on success dates and decimals are stored as floats, booleans as 1
// or 0. Text and blob fields are handled before the test for empty input, so there an empty text
// stays a text and does not become NULL.
bool TQMVField::TryParse(const UString& AText, TQMVFieldValue& AOut, UString& AError) const {
  const std::string s = ToUtf8(AText);
  auto fail = [&](const char* kind) {
    AError = U8("'" + s + "' is not a valid " + kind + " value for field '" + ToUtf8(FFieldName) + "'");
    return false;
  };
  if (FDataType == ftString || FDataType == ftMemo || FDataType == ftUnknown) {
    AOut.SetText(s.data(), s.size());
    return true;
  }
  if (FDataType == ftBlob) {
    AOut.SetText(s.data(), s.size(), TQMVFieldValue::vkBlob);
    return true;
  }
  if (s.empty()) {  // an empty text clears a typed field, as the platform does
    AOut.SetNull();
    return true;
  }
  if (IsIntegerType(FDataType)) {
    int64_t v;
    if (!ParseInteger(s, v)) return fail("integer");
    // The narrower integer types get their own range here: 32767 fits a smallint, 32768 does not.
    if (FDataType == ftSmallint && (v < -32768 || v > 32767)) return fail("integer");
    if (FDataType == ftInteger && (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()))
      return fail("integer");
    AOut.SetInteger(v);
    return true;
  }
  if (FDataType == ftBoolean) {
    bool b;
    if (!ParseBoolean(s, b)) return fail("boolean");
    AOut.SetInteger(b ? 1 : 0);
    return true;
  }
  if (IsDateTimeFieldType(FDataType)) {
    TDateTime d;
    if (!ParseIsoDateTime(s, FDataType, d)) return fail(FieldTypeName(FDataType));
    AOut.SetFloat(d);
    return true;
  }
  double v;
  if (!ParseDecimal(s, v)) return fail("floating point");
  AOut.SetFloat(v);
  return true;
}

// The text is parsed into a local value first, so a refused one leaves the field and FModified
// unchanged.
void TQMVField::SetAsString(const UString& AText) {
  CheckEditing();
  TQMVFieldValue v;
  UString error;
  if (!TryParse(AText, v, error)) throw EQMVError(error);
  FValue = std::move(v);
  FDataSet->FModified = true;
}

// Text fields take the number as its decimal text. In other fields it is stored as an integer
// whatever the type, and the getters convert it from there.
void TQMVField::SetAsInteger(int64_t AValue) {
  CheckEditing();
  if (FDataType == ftString || FDataType == ftMemo) {
    SetAsString(IntToStr(AValue));
    return;
  }
  FValue.SetInteger(AValue);
  FDataSet->FModified = true;
}

void TQMVField::SetAsFloat(double AValue) {
  CheckEditing();
  if (IsIntegerType(FDataType)) {
    // Keeps the cast below within int64_t; NaN and the infinities fail the test as well.
    if (!(std::fabs(AValue) < 9.2e18)) Invalid(std::to_string(AValue), "integer");
    FValue.SetInteger(static_cast<int64_t>(std::nearbyint(AValue)));
  } else if (FDataType == ftString || FDataType == ftMemo) {
    SetAsString(U8(ShortestFloat(AValue)));
    return;
  } else {
    FValue.SetFloat(AValue);
  }
  FDataSet->FModified = true;
}

void TQMVField::SetAsBoolean(bool AValue) {
  CheckEditing();
  if (FDataType == ftString || FDataType == ftMemo) {
    SetAsString(AValue ? u"True" : u"False");
    return;
  }
  FValue.SetInteger(AValue ? 1 : 0);
  FDataSet->FModified = true;
}

// Stores the bytes without parsing them, whatever the field's type. For a typed field they count
// as text, so unsuitable bytes raise only when a getter such as AsFloat reads them.
void TQMVField::SetAsBytes(std::string ABytes) {
  CheckEditing();
  FValue.kind = FDataType == ftBlob ? TQMVFieldValue::vkBlob : TQMVFieldValue::vkText;
  FValue.s = std::move(ABytes);
  FDataSet->FModified = true;
}

void TQMVField::Clear() {
  CheckEditing();
  FValue.SetNull();
  FDataSet->FModified = true;
}

// -------------------------------------------------------------- TQMVDataSet

TQMVDataSet::~TQMVDataSet() {
  // Master and details point at each other without owning. Both directions are undone here, or the
  // master would later call First on a destroyed detail, and a detail would read from a destroyed
  // master.
  if (FMaster) {
    auto& d = FMaster->FDetails;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  for (TQMVDataSet* d : FDetails) d->FMaster = nullptr;
}

void TQMVDataSet::Fail(const std::string& AMessage) const {
  if (FName.empty()) throw EQMVError(AMessage);
  throw EQMVError("Data Set " + ToUtf8(FName) + ": " + AMessage);
}

// Each field is allocated on its own, so the returned pointer survives further additions. It ends
// when Open or Close clears FFields.
TQMVField* TQMVDataSet::AddField(UString AName, TFieldType AType, int ASize) {
  FFields.push_back(std::make_unique<TQMVField>(this, std::move(AName), AType, ASize));
  FFields.back()->FIndex = static_cast<int>(FFields.size()) - 1;
  return FFields.back().get();
}

// An ASCII match on any field goes before a lower-cased match, and of fields with the same name
// the first one added is found.
TQMVField* TQMVDataSet::FindField(const UString& AName) const {
  for (const auto& f : FFields)
    if (SameText(f->FieldName(), AName)) return f.get();
  // SameText folds ASCII only; names in other scripts compare lower-cased.
  const UString lower = LowerCase(AName);
  for (const auto& f : FFields)
    if (LowerCase(f->FieldName()) == lower) return f.get();
  return nullptr;
}

TQMVField* TQMVDataSet::FieldByName(const UString& AName) const {
  TQMVField* f = FindField(AName);
  if (!f) Fail("Field '" + ToUtf8(AName) + "' not found");
  return f;
}

// The state must be dsBrowse before First, which refuses a closed dataset and posts in any other
// open state. If First raises, Close undoes the opening, so the caller gets the error and a closed
// dataset.
void TQMVDataSet::Open() {
  if (Active()) return;
  FFields.clear();
  DoOpen();
  FState = dsBrowse;
  try {
    First();
  } catch (...) {
    Close();
    throw;
  }
}

// An edit not yet posted is dropped, since nothing here calls Post. Clearing the fields ends all
// pointers obtained from FindField or AddField.
void TQMVDataSet::Close() {
  if (!Active()) return;
  FState = dsInactive;
  FEof = true;
  FHasRecord = false;
  DoClose();
  FFields.clear();
}

// Values are compared as text, so an integer 7 in the master matches the text "7" in the detail.
// FLinkValues runs parallel to FLinks and is filled by First, which must therefore run after a
// link is added and before the next Load.
bool TQMVDataSet::LinkMatches() const {
  for (size_t k = 0; k < FLinks.size(); ++k) {
    TQMVField* f = FindField(FLinks[k].first);
    if (!f || f->AsString() != FLinkValues[k]) return false;
  }
  return true;
}

// Steps over records that do not match the links. With a master value of "7" and detail records 5,
// 7, 7, First lands on the second record; false means that no match is left.
bool TQMVDataSet::Load(bool AFirst) {
  bool ok = AFirst ? DoFirst() : DoNext();
  while (ok && !FLinks.empty() && !LinkMatches()) ok = DoNext();
  return ok;
}

void TQMVDataSet::First() {
  if (!Active()) throw EQMVError("Cannot perform this operation on a closed dataset");
  if (FState != dsBrowse) Post();
  // The master's values are taken once here and hold until the next First, so Next keeps to the
  // same group.
  FLinkValues.clear();
  if (!FLinks.empty()) {
    if (!FMaster || !FMaster->Active()) Fail("the master dataset is not open");
    for (const auto& link : FLinks) {
      // A misspelt detail field raises here; LinkMatches would just find no record.
      if (!FindField(link.first)) Fail("Field '" + ToUtf8(link.first) + "' not found");
      FLinkValues.push_back(FMaster->FieldByName(link.second)->AsString());
    }
  }
  // A master without records has no details.
  const bool masterEmpty = !FLinks.empty() && FMaster->IsEmpty();
  FHasRecord = !masterEmpty && Load(true);
  if (!FHasRecord)
    for (auto& f : FFields) f->FValue.SetNull();
  FEof = !FHasRecord;
  // Called for an empty result as well, so that linked details become empty too.
  DetailsMoved();
}

// Running past the last record sets only FEof: FHasRecord keeps its value and the details are not
// moved.
void TQMVDataSet::Next() {
  if (!Active()) throw EQMVError("Cannot perform this operation on a closed dataset");
  if (FState != dsBrowse) Post();
  if (FEof) return;
  if (Load(false)) {
    DetailsMoved();
  } else {
    FEof = true;
  }
}

// First on a detail ends in its own DetailsMoved, so a move runs down the whole chain. It comes to
// an end because SetMaster refuses cycles.
void TQMVDataSet::DetailsMoved() {
  for (TQMVDataSet* d : FDetails)
    if (d->Active()) d->First();
}

void TQMVDataSet::SetMaster(TQMVDataSet* AMaster) {
  // Walks up from the new master: if A already has B as its master, making A the master of B
  // reaches B again and raises. This happens before anything is changed, so the old link survives.
  // A null master only detaches.
  for (TQMVDataSet* m = AMaster; m; m = m->FMaster)
    if (m == this) throw EQMVError("A dataset can not be its own master");
  if (FMaster) {
    auto& d = FMaster->FDetails;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  FMaster = AMaster;
  if (AMaster) AMaster->FDetails.push_back(this);
}

// The names are looked up in First, so links can be set before either dataset is open. A link
// added later takes effect at the next First.
void TQMVDataSet::AddMasterLink(UString ADetailField, UString AMasterField) {
  FLinks.emplace_back(std::move(ADetailField), std::move(AMasterField));
}

void TQMVDataSet::SetParam(const UString& AName, const UString& AValue) {
  for (auto& p : FParams)
    if (SameText(p.first, AName)) {
      p.second = AValue;
      return;
    }
  FParams.emplace_back(AName, AValue);
}

// A parameter set by SetParam hides a master field of the same name and is handed over as text. A
// NULL in the master is passed on as it is; a name found in neither place raises.
void TQMVDataSet::ParamValue(const UString& AName, TQMVFieldValue& AOut) const {
  for (const auto& p : FParams)
    if (SameText(p.first, AName)) {
      std::string s = ToUtf8(p.second);
      AOut.SetText(s.data(), s.size());
      return;
    }
  if (FMaster && FMaster->Active())
    if (TQMVField* f = FMaster->FindField(AName)) {
      // The master's value as it is, dates as their ISO text: a parameter
      // is always bound, never spliced into the statement.
      if (IsDateTimeFieldType(f->DataType()) && !f->IsNull()) {
        std::string s = ToUtf8(f->AsString());
        AOut.SetText(s.data(), s.size());
      } else {
        AOut = f->Value();
      }
      return;
    }
  Fail("parameter ':" + ToUtf8(AName) + "' has no value");
}

void TQMVDataSet::Edit() {
  if (!Active()) throw EQMVError("Cannot perform this operation on a closed dataset");
  if (!CanModify()) throw EQMVError("Cannot modify a read-only dataset");
  // A second Edit during an edit or insert changes nothing, so values already set are kept.
  if (FState != dsBrowse) return;
  FModified = false;
  if (FHasRecord) {
    FState = dsEdit;
  } else {
    // An empty dataset waits for values; no blank record is added for an
    // edit that sets nothing.
    FState = dsInsert;
    // Tells Post that this insert came from Edit and not from Append, so it may be dropped when no
    // value was set.
    FEditEmpty = true;
    for (auto& f : FFields) f->FValue.SetNull();
  }
}

void TQMVDataSet::Append() {
  if (!Active()) throw EQMVError("Cannot perform this operation on a closed dataset");
  if (!CanModify()) throw EQMVError("Cannot modify a read-only dataset");
  // Finishes a pending edit first, as the fields are about to be cleared for the new record.
  if (FState != dsBrowse) Post();
  FState = dsInsert;
  // A record begun by Append is written by Post even if no field was set.
  FEditEmpty = false;
  FModified = false;
  for (auto& f : FFields) f->FValue.SetNull();
}

// Does nothing outside an edit or insert. The state returns to dsBrowse before DoPost runs, so
// DoPost learns only from its argument whether to insert or update. An Edit on an existing record
// reaches DoPost even with FModified false.
void TQMVDataSet::Post() {
  if (FState != dsEdit && FState != dsInsert) return;
  const bool insert = FState == dsInsert;
  const bool skip = insert && FEditEmpty && !FModified;
  FState = dsBrowse;
  FEditEmpty = false;
  if (skip) return;
  DoPost(insert);
  if (insert) {
    // The inserted record becomes the current one, so a dataset that was empty or at its end no
    // longer counts as such.
    FHasRecord = true;
    FEof = false;
  }
  FModified = false;
}

void TQMVDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  FState = dsBrowse;
  FEditEmpty = false;
  FModified = false;
  // Setters overwrite the field values in place, so the old ones have to be fetched again by
  // DoReload. Without a record there is nothing to fetch, and the fields go back to NULL.
  if (FHasRecord) {
    DoReload();
  } else {
    for (auto& f : FFields) f->FValue.SetNull();
  }
}

}  // namespace qmv
