#pragma once
// RFC 4180 text: a streaming reader and the writer's quoting. Fields are
// separated by ',', records end at CR LF or LF, a field in '"' may hold
// commas, line breaks and doubled quotes. A UTF-8 byte order mark at the
// start is skipped. The reader holds one record at a time and bounds what a
// stranger's file can make it hold.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/QMVStream.h"

namespace qmv {

struct TQMVCsvLimits {
  size_t MaxField = 1 << 20;    // bytes of one field
  size_t MaxColumns = 4096;     // fields of one record
  size_t MaxRecord = 16 << 20;  // bytes of one record
};

struct TQMVCsvCell {
  std::string Text;
  bool Quoted = false;  // an empty quoted field is an empty text, an empty plain one no value
};

class TQMVCsvReader {
 public:
  // Reads AStream from its current position; does not own it.
  explicit TQMVCsvReader(TStream& AStream, TQMVCsvLimits ALimits = {}, std::string AName = "CSV");
  // The next record into ACells (resized to its field count; the strings keep
  // their capacity). False at the end. Raises EQMVError "NAME: line L,
  // column C: ..." for a quote left open, text after a closing quote, or a
  // field, record or column count past the limits.
  bool ReadRecord(std::vector<TQMVCsvCell>& ACells);
  // Back to the start of the stream.
  void Rewind();
  // The line the last record began on (1-based).
  int64_t RecordLine() const { return FRecordLine; }

 private:
  int Peek();
  int Get();
  bool Fill();
  [[noreturn]] void Fail(int64_t ALine, size_t AColumn, const std::string& AWhat) const;

  TStream& FStream;
  int64_t FStart;
  TQMVCsvLimits FLimits;
  std::string FName;
  std::vector<char> FBuf;
  size_t FPos = 0, FLen = 0;
  bool FAtStart = true;
  int64_t FLine = 1;
  int64_t FRecordLine = 1;
};

// Appends AText as one field: in quotes, with quotes doubled, only when it
// holds a comma, a quote, CR or LF, or is empty and AEmptyQuoted (an empty
// text, not a missing value).
void CsvAppendField(std::string& AOut, std::string_view AText, bool AEmptyQuoted);

}  // namespace qmv
