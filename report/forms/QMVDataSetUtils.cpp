/*
 * Each of the three functions walks the dataset's fields, turns a field's component name into a
 * document name with DocumentName, and passes over a field that gets no name or finds no item.
 * Filling a form or bookmarks writes item by item in that one pass. Filling the dataset takes two
 * passes, parsing into a list and then storing.
 */
#include "report/forms/QMVDataSetUtils.h"

#include <vector>

#include "platform/QMVError.h"

namespace qmv {

namespace {

// The document name of a field, or false when the field has none.
bool DocumentName(const TQMVField& AField, const UString& APrefixRemove, const UString& APrefixAdd,
                  UString& AName) {
  const UString component = AField.Name();
  if (component.empty()) return false;
  // A name as long as the prefix still passes and yields APrefixAdd alone.
  if (component.size() < APrefixRemove.size()) return false;
  const UString head = component.substr(0, APrefixRemove.size());
  if (!SameText(head, APrefixRemove) && LowerCase(head) != LowerCase(APrefixRemove)) return false;
  // With "qry" to remove and "f_" to add, "QryCity" becomes "f_City".
  AName = APrefixAdd + component.substr(APrefixRemove.size());
  return true;
}

}  // namespace

void FillFormFromDataSet(TQMVComplexFields& AFields, TQMVDataSet& ADataSet, const UString& APrefixRemove,
                         const UString& APrefixAdd) {
  UString name;
  for (int k = 0; k < ADataSet.FieldCount(); ++k) {
    TQMVField* f = ADataSet.Fields(k);
    if (!DocumentName(*f, APrefixRemove, APrefixAdd, name)) continue;
    TQMVComplexField* item = AFields.Fields(name);
    // A field without a result range has nowhere to show a value.
    if (item && item->Selction()) item->SetPlainText(f->AsString());
  }
}

void FillDataSetFromForm(TQMVDataSet& ADataSet, TQMVComplexFields& AFields, const UString& APrefixRemove,
                         const UString& APrefixAdd) {
  // Tested before anything is parsed, so the wrong state raises even when no field has an item.
  if (ADataSet.State() != dsEdit && ADataSet.State() != dsInsert)
    throw EQMVError("Dataset not in edit or insert mode");
  // Parsed values wait here beside their fields, so a throw in the loop below leaves the record
  // untouched.
  std::vector<std::pair<TQMVField*, TQMVFieldValue>> values;
  UString name, error;
  for (int k = 0; k < ADataSet.FieldCount(); ++k) {
    TQMVField* f = ADataSet.Fields(k);
    if (!DocumentName(*f, APrefixRemove, APrefixAdd, name)) continue;
    TQMVComplexField* item = AFields.Fields(name);
    // A field without an item keeps the value it has in the record.
    if (!item) continue;
    TQMVFieldValue v;
    if (!f->TryParse(item->PlainText(), v, error)) throw EQMVError(error);
    values.emplace_back(f, std::move(v));
  }
  // All checked: the record changes whole.
  for (auto& [field, value] : values) {
    switch (value.kind) {
      case TQMVFieldValue::vkNull: field->Clear(); break;
      case TQMVFieldValue::vkInteger: field->SetAsInteger(value.i); break;
      case TQMVFieldValue::vkFloat: field->SetAsFloat(value.f); break;
      // Every kind not listed above is stored from the value's string part, which can be moved out
      // because each entry is used once.
      default: field->SetAsBytes(std::move(value.s)); break;
    }
  }
}

void FillBookmarksFromDataSet(TQMVBookmarks& ABookmarks, TQMVDataSet& ADataSet, const UString& APrefixRemove,
                              const UString& APrefixAdd) {
  UString name;
  for (int k = 0; k < ADataSet.FieldCount(); ++k) {
    TQMVField* f = ADataSet.Fields(k);
    if (!DocumentName(*f, APrefixRemove, APrefixAdd, name)) continue;
    TQMVBookmark* item = ABookmarks.Bookmarks(name);
    // A bookmark without a selection is left alone.
    if (item && item->Selection()) item->SetPlainText(f->AsString());
  }
}

}  // namespace qmv
