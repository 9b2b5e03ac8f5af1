/*
 * Serves the records of a CSV stream through the dataset interface. DoOpen builds the reader and
 * makes one field per header cell; DoFirst and DoNext then load one record at a time into those
 * fields through ReadRow. FCells is reused for the header and the rows, so it holds only the
 * record read last.
 */
#include "platform/data/QMVCsvDataSet.h"

#include "platform/QMVError.h"

namespace qmv {

TQMVCsvDataSet::TQMVCsvDataSet(std::string AFileName, std::vector<TQMVFieldDef> ASchema)
    : FFileName(std::move(AFileName)), FSchema(std::move(ASchema)) {}

TQMVCsvDataSet::TQMVCsvDataSet(std::unique_ptr<TStream> AStream, std::vector<TQMVFieldDef> ASchema)
    : FSchema(std::move(ASchema)), FGiven(std::move(AStream)) {}

TQMVCsvDataSet::~TQMVCsvDataSet() = default;

void TQMVCsvDataSet::DoOpen() {
  TStream* s = FGiven.get();
  if (!s) {
    FStream = std::make_unique<TFileStream>(FFileName, TFileMode::fmOpenRead);
    s = FStream.get();
  } else {
    // A given stream stays after DoClose, so a second opening must start from the beginning. The
    // reader also takes this position as the one Rewind returns to.
    s->SetPosition(0);
  }
  FReader = std::make_unique<TQMVCsvReader>(*s, FLimits, FFileName.empty() ? std::string("CSV") : FFileName);
  if (!FReader->ReadRecord(FCells)) return;  // no header: no fields, no records
  for (const auto& cell : FCells) {
    UString name = U8(cell.Text);
    TFieldType type = ftString;
    int size = 0;
    // The first schema entry with the name wins; its size is used as well as its type.
    for (const auto& d : FSchema)
      if (SameText(d.Name, name)) {
        type = d.DataType;
        size = d.Size;
        break;
      }
    AddField(std::move(name), type, size);
  }
}

// The reader refers to the stream, so it goes first.
void TQMVCsvDataSet::DoClose() {
  FReader.reset();
  FStream.reset();
}

bool TQMVCsvDataSet::ReadRow() {
  if (!FReader || FieldCount() == 0) return false;
  for (;;) {
    if (!FReader->ReadRecord(FCells)) return false;
    // An empty line is no record, but in a file of one column, where it is a NULL.
    if (FCells.size() == 1 && FieldCount() > 1 && !FCells[0].Quoted && FCells[0].Text.empty()) continue;
    break;
  }
  // Under a header a,b the row 1,2,3 raises; a row holding just 1 is accepted and leaves b NULL
  // below.
  if (FCells.size() > static_cast<size_t>(FieldCount()))
    Fail("line " + std::to_string(FReader->RecordLine()) + ": " + std::to_string(FCells.size()) +
         " fields, the header names " + std::to_string(FieldCount()));
  for (int k = 0; k < FieldCount(); ++k) {
    TQMVFieldValue& v = Fields(k)->Value();
    if (static_cast<size_t>(k) >= FCells.size() || (FCells[static_cast<size_t>(k)].Text.empty() && !FCells[static_cast<size_t>(k)].Quoted)) {
      v.SetNull();
      continue;
    }
    const std::string& t = FCells[static_cast<size_t>(k)].Text;
    v.SetText(t.data(), t.size(), Fields(k)->DataType() == ftBlob ? TQMVFieldValue::vkBlob : TQMVFieldValue::vkText);
  }
  return true;
}

// Rewinding goes back before the header, which therefore has to be read again and dropped.
bool TQMVCsvDataSet::DoFirst() {
  if (!FReader) return false;
  FReader->Rewind();
  if (!FReader->ReadRecord(FCells)) return false;  // the header
  return ReadRow();
}

bool TQMVCsvDataSet::DoNext() { return ReadRow(); }

}  // namespace qmv
