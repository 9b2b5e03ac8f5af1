/*
 * Keeps the records as rows of values and copies them to and from the fields. FCurrent is the row
 * the fields were loaded from, and a post writes them back there or appends a row.
 */
#include "platform/data/QMVMemDataSet.h"

namespace qmv {

void TQMVMemDataSet::CreateDataSet() {
  Close();
  FRecords.clear();
  Open();
}

void TQMVMemDataSet::DoOpen() {
  for (const auto& d : FDefs) AddField(d.Name, d.DataType, d.Size);
  // Gives each row one value per field, as LoadRecord indexes by field; added values are NULL.
  for (auto& r : FRecords) r.resize(FDefs.size());
}

void TQMVMemDataSet::LoadRecord() {
  const auto& r = FRecords[FCurrent];
  for (int k = 0; k < FieldCount(); ++k) Fields(k)->Value() = r[static_cast<size_t>(k)];
}

bool TQMVMemDataSet::DoFirst() {
  FCurrent = 0;
  if (FRecords.empty()) return false;
  LoadRecord();
  return true;
}

bool TQMVMemDataSet::DoNext() {
  if (FCurrent + 1 >= FRecords.size()) return false;
  ++FCurrent;
  LoadRecord();
  return true;
}

void TQMVMemDataSet::DoPost(bool AInsert) {
  std::vector<TQMVFieldValue> r(static_cast<size_t>(FieldCount()));
  for (int k = 0; k < FieldCount(); ++k) r[static_cast<size_t>(k)] = Fields(k)->Value();
  if (AInsert) {
    FRecords.push_back(std::move(r));
    FCurrent = FRecords.size() - 1;
  } else {
    FRecords[FCurrent] = std::move(r);
  }
}

void TQMVMemDataSet::DoReload() {
  if (FCurrent < FRecords.size()) LoadRecord();
}

}  // namespace qmv
