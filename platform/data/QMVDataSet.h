#pragma once
// The dataset the report generator and the form-field utilities read: a
// cursor over records with typed fields, detail datasets linked to a master,
// and an edit buffer. Memory, CSV, SQLite and PostgreSQL datasets implement
// the few protected steps; the cursor rules live here once.
//
// Values keep the form their source gave (integer, float, text or bytes) and
// convert on request, without the process locale. Dates are serial days
// since 1899-12-30 with the time as the fraction.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"

namespace qmv {

enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftMemo,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftBoolean,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob
};

enum TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// "string", "integer", ... as the schema of a CSV dataset names them.
const char* FieldTypeName(TFieldType AType);
// ftUnknown for a name it does not know; ignores case.
TFieldType FieldTypeByName(std::string_view AName);
bool IsNumericFieldType(TFieldType AType);   // integers, float, currency, BCD
bool IsDateTimeFieldType(TFieldType AType);  // date, time, date-time

struct TQMVFieldDef {
  UString Name;
  TFieldType DataType = ftString;
  int Size = 0;
};

// One value as its source gave it. Text is UTF-8; a blob holds bytes.
struct TQMVFieldValue {
  enum Kind : uint8_t { vkNull, vkInteger, vkFloat, vkText, vkBlob };
  Kind kind = vkNull;
  int64_t i = 0;
  double f = 0;
  std::string s;

  void SetNull() { kind = vkNull; s.clear(); }
  void SetInteger(int64_t v) { kind = vkInteger; i = v; }
  void SetFloat(double v) { kind = vkFloat; f = v; }
  // Reuses the string's capacity, so a scan allocates nothing per row.
  void SetText(const char* p, size_t n, Kind k = vkText) {
    kind = k;
    s.assign(p, n);
  }
};

class TQMVDataSet;

class TQMVField {
 public:
  TQMVField(TQMVDataSet* ADataSet, UString AFieldName, TFieldType AType, int ASize)
      : FDataSet(ADataSet), FFieldName(std::move(AFieldName)), FDataType(AType), FSize(ASize) {}

  TQMVDataSet* DataSet() const { return FDataSet; }
  const UString& FieldName() const { return FFieldName; }
  // The component name: the dataset's name followed by the field name, or
  // empty while the dataset has none (a field made at run time).
  UString Name() const;
  TFieldType DataType() const { return FDataType; }
  int Size() const { return FSize; }
  int Index() const { return FIndex; }

  bool IsNull() const { return FValue.kind == TQMVFieldValue::vkNull; }
  // Empty for NULL. Booleans "True"/"False"; dates "yyyy-mm-dd", times
  // "hh:nn:ss", date-times both with a space (milliseconds when not 0);
  // numbers as the source wrote them, else the shortest text of the value.
  UString AsString() const;
  // Raise EQMVError naming the field when the value is no number (0 for NULL).
  int64_t AsLargeInt() const;
  int32_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const { return AsFloat(); }
  // The bytes of a blob, or the UTF-8 text of any other value.
  const std::string& AsBytes() const { return FValue.s; }

  // Only while the dataset edits or inserts ("Dataset not in edit or insert
  // mode" otherwise). SetAsString raises EQMVError for text the type cannot
  // take and leaves the value as it was.
  void SetAsString(const UString& AText);
  void SetAsInteger(int64_t AValue);
  void SetAsFloat(double AValue);
  void SetAsBoolean(bool AValue);
  void SetAsBytes(std::string ABytes);
  void Clear();
  // The value SetAsString would store; false with the message when the type
  // cannot take the text (checked before anything is written).
  bool TryParse(const UString& AText, TQMVFieldValue& AOut, UString& AError) const;

  // For datasets: the current record's value.
  TQMVFieldValue& Value() { return FValue; }
  const TQMVFieldValue& Value() const { return FValue; }

 private:
  friend class TQMVDataSet;
  void CheckEditing() const;
  [[noreturn]] void Invalid(std::string_view AText, const char* AKind) const;
  double TextAsFloat() const;

  TQMVDataSet* FDataSet;
  UString FFieldName;
  TFieldType FDataType;
  int FSize;
  int FIndex = 0;
  TQMVFieldValue FValue;
};

class TQMVDataSet {
 public:
  TQMVDataSet() = default;
  TQMVDataSet(const TQMVDataSet&) = delete;
  TQMVDataSet& operator=(const TQMVDataSet&) = delete;
  // Leaves its master and lets its details go (they stay open, without master).
  virtual ~TQMVDataSet();

  const UString& Name() const { return FName; }
  void SetName(UString AName) { FName = std::move(AName); }

  // Open makes the fields and moves to the first record; Close drops them.
  void Open();
  void Close();
  bool Active() const { return FState != dsInactive; }
  TDataSetState State() const { return FState; }

  // First runs the source again (a query, a file) and moves to its first
  // record; Next moves on, and at the last record sets Eof and keeps it
  // current. Both post a pending edit first. Every move re-opens the details
  // for the new current record.
  void First();
  void Next();
  bool Eof() const { return FEof; }
  // No current record: the dataset is empty (or every record was filtered out).
  bool IsEmpty() const { return !FHasRecord; }

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TQMVField* Fields(int AIndex) const { return FFields.at(static_cast<size_t>(AIndex)).get(); }
  // The first field of that name ignoring case; null when none.
  TQMVField* FindField(const UString& AName) const;
  // As FindField; raises EQMVError "Field 'X' not found" (naming the dataset).
  TQMVField* FieldByName(const UString& AName) const;

  // Master-detail. A detail is re-opened for each master record: an SQL
  // detail binds its ":name" parameters from the master's fields of those
  // names, any detail keeps only the records whose link fields equal the
  // master's (AddMasterLink).
  void SetMaster(TQMVDataSet* AMaster);
  TQMVDataSet* Master() const { return FMaster; }
  int DetailCount() const { return static_cast<int>(FDetails.size()); }
  TQMVDataSet* Details(int AIndex) const { return FDetails.at(static_cast<size_t>(AIndex)); }
  void AddMasterLink(UString ADetailField, UString AMasterField);
  // A value for the parameter ":AName" that the host gives (before the master's fields).
  void SetParam(const UString& AName, const UString& AValue);

  // Edit enters edit state on the current record; on an empty dataset it
  // waits for values and Post appends a record only when one was set.
  // Append starts a new record. Post stores the edit, Cancel drops it.
  // Read-only datasets raise "Cannot modify a read-only dataset".
  void Edit();
  void Append();
  void Post();
  void Cancel();
  virtual bool CanModify() const { return false; }

 protected:
  // Makes the fields (AddField) and prepares the source.
  virtual void DoOpen() = 0;
  virtual void DoClose() = 0;
  // Load the first or the next record of the source into the fields' values;
  // false when there is none (the values are then left alone).
  virtual bool DoFirst() = 0;
  virtual bool DoNext() = 0;
  // Writable datasets: store the fields' values at the current record, or as
  // a new record (AInsert); reload the current record's values.
  virtual void DoPost(bool /*AInsert*/) {}
  virtual void DoReload() {}

  TQMVField* AddField(UString AName, TFieldType AType, int ASize = 0);
  void ClearFields() { FFields.clear(); }
  // The value of parameter AName (without ':'): the host's, else the
  // master's current field of that name; raises when neither has one.
  void ParamValue(const UString& AName, TQMVFieldValue& AOut) const;
  // "Data Set NAME: MESSAGE", for the errors of a source.
  [[noreturn]] void Fail(const std::string& AMessage) const;

 private:
  void DetailsMoved();
  bool LinkMatches() const;
  bool Load(bool AFirst);

  UString FName;
  std::vector<std::unique_ptr<TQMVField>> FFields;
  TDataSetState FState = dsInactive;
  bool FEof = true;
  bool FHasRecord = false;
  bool FModified = false;
  bool FEditEmpty = false;
  TQMVDataSet* FMaster = nullptr;
  std::vector<TQMVDataSet*> FDetails;
  std::vector<std::pair<UString, UString>> FLinks;
  std::vector<std::pair<UString, UString>> FParams;
  std::vector<UString> FLinkValues;
  friend class TQMVField;
};

}  // namespace qmv
