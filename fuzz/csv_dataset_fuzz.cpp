// libFuzzer entry for the CSV dataset: the bytes as a CSV file whose columns
// take types from a schema, every value read in every form, then First again.
// Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the ordinary
// build replays tests/fixtures/fuzz/csv_dataset/.
#include <cstdint>
#include <string>

#include "platform/QMVError.h"
#include "platform/data/QMVCsvDataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qmv;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Small bounds, so the limits are met often and a run stays cheap.
  TQMVCsvLimits limits;
  limits.MaxField = 256;
  limits.MaxColumns = 64;
  limits.MaxRecord = 4096;
  // The first byte chooses the types of the columns named a, b and c.
  const unsigned pick = size ? data[0] : 0;
  std::vector<TQMVFieldDef> schema = {{u"a", static_cast<TFieldType>(1 + pick % ftBlob)},
                                      {u"b", static_cast<TFieldType>(1 + (pick / 13) % ftBlob)},
                                      {u"c", ftDateTime}};
  TQMVCsvDataSet ds(std::make_unique<TMemoryStream>(bytes), schema);
  ds.SetLimits(limits);
  try {
    ds.Open();
    for (int pass = 0; pass < 2; ++pass) {
      for (int n = 0; !ds.Eof() && n < 1000; ds.Next(), ++n)
        for (int k = 0; k < ds.FieldCount(); ++k) {
          const TQMVField* f = ds.Fields(k);
          (void)f->AsString();
          (void)f->AsBytes();
          try {
            (void)f->AsFloat();
          } catch (const EQMVError&) {
          }
          try {
            (void)f->AsInteger();
            (void)f->AsBoolean();
          } catch (const EQMVError&) {
          }
        }
      ds.First();
    }
  } catch (const EQMVError&) {
  }
  return 0;
}
