#pragma once
// A read-only dataset over a CSV file whose first record names the fields.
// Types come from an optional schema (by field name, ignoring case), else
// every field is a string. An empty plain field is NULL, an empty quoted one
// an empty text. The file is read one record at a time, never held whole.

#include <memory>
#include <string>
#include <vector>

#include "platform/data/QMVCsv.h"
#include "platform/data/QMVDataSet.h"

namespace qmv {

class TQMVCsvDataSet : public TQMVDataSet {
 public:
  // Reads the file at Open.
  explicit TQMVCsvDataSet(std::string AFileName, std::vector<TQMVFieldDef> ASchema = {});
  // Reads AStream (owned).
  TQMVCsvDataSet(std::unique_ptr<TStream> AStream, std::vector<TQMVFieldDef> ASchema = {});
  ~TQMVCsvDataSet() override;

  void SetLimits(TQMVCsvLimits ALimits) { FLimits = ALimits; }

 protected:
  void DoOpen() override;
  void DoClose() override;
  bool DoFirst() override;
  bool DoNext() override;

 private:
  bool ReadRow();

  std::string FFileName;
  std::vector<TQMVFieldDef> FSchema;
  std::unique_ptr<TStream> FGiven;
  std::unique_ptr<TStream> FStream;
  std::unique_ptr<TQMVCsvReader> FReader;
  TQMVCsvLimits FLimits;
  std::vector<TQMVCsvCell> FCells;
};

}  // namespace qmv
