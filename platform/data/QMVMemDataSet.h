#pragma once
// An in-memory dataset over field definitions: the report's user datasets,
// which a handler fills through Edit or Append and Post.

#include <vector>

#include "platform/data/QMVDataSet.h"

namespace qmv {

class TQMVMemDataSet : public TQMVDataSet {
 public:
  TQMVMemDataSet() = default;
  explicit TQMVMemDataSet(std::vector<TQMVFieldDef> ADefs) : FDefs(std::move(ADefs)) {}

  std::vector<TQMVFieldDef>& FieldDefs() { return FDefs; }
  const std::vector<TQMVFieldDef>& FieldDefs() const { return FDefs; }
  // The definitions become the fields at the next Open; the records are kept
  // only while the definitions stay the same.
  void CreateDataSet();
  int RecordCount() const { return static_cast<int>(FRecords.size()); }
  bool CanModify() const override { return true; }

 protected:
  void DoOpen() override;
  void DoClose() override {}
  bool DoFirst() override;
  bool DoNext() override;
  void DoPost(bool AInsert) override;
  void DoReload() override;

 private:
  void LoadRecord();

  std::vector<TQMVFieldDef> FDefs;
  std::vector<std::vector<TQMVFieldValue>> FRecords;
  size_t FCurrent = 0;
};

}  // namespace qmv
