/*
 * Turns a byte stream into CSV records and quotes single fields for writing. ReadRecord takes its
 * bytes through Peek and Get, which call Fill when the 64 KB buffer runs out, so a field, a CR LF
 * or a doubled quote may straddle two reads. One byte of look-ahead decides where a field ends.
 * FLine follows the line feeds and gives Fail its line numbers.
 */
#include "platform/data/QMVCsv.h"

#include "platform/QMVError.h"

namespace qmv {

TQMVCsvReader::TQMVCsvReader(TStream& AStream, TQMVCsvLimits ALimits, std::string AName)
    : FStream(AStream), FStart(AStream.Position()), FLimits(ALimits), FName(std::move(AName)), FBuf(1 << 16) {}

// The buffered bytes have to go along with the seek, or Peek would carry on with text from the old
// position. Setting FAtStart lets the byte order mark be skipped again.
void TQMVCsvReader::Rewind() {
  FStream.SetPosition(FStart);
  FPos = FLen = 0;
  FAtStart = true;
  FLine = FRecordLine = 1;
}

bool TQMVCsvReader::Fill() {
  int64_t n = FStream.Read(FBuf.data(), static_cast<int64_t>(FBuf.size()));
  FPos = 0;
  FLen = n > 0 ? static_cast<size_t>(n) : 0;
  return FLen > 0;
}

int TQMVCsvReader::Peek() {
  if (FPos >= FLen && !Fill()) return -1;
  return static_cast<unsigned char>(FBuf[FPos]);
}

int TQMVCsvReader::Get() {
  int c = Peek();
  if (c >= 0) ++FPos;
  return c;
}

void TQMVCsvReader::Fail(int64_t ALine, size_t AColumn, const std::string& AWhat) const {
  throw EQMVError(FName + ": line " + std::to_string(ALine) + ", column " + std::to_string(AColumn) + ": " + AWhat);
}

bool TQMVCsvReader::ReadRecord(std::vector<TQMVCsvCell>& ACells) {
  if (FAtStart) {
    FAtStart = false;
    // Only a whole mark is skipped; anything else is data. The buffer was
    // just filled from the start, so the mark is in it when the stream has one.
    if (Peek() == 0xEF) {
      if (FPos + 3 <= FLen && static_cast<unsigned char>(FBuf[FPos + 1]) == 0xBB &&
          static_cast<unsigned char>(FBuf[FPos + 2]) == 0xBF)
        FPos += 3;
    }
  }
  // Tested before a cell is touched, so a line feed at the very end of the data yields no extra
  // record.
  if (Peek() < 0) return false;
  FRecordLine = FLine;
  size_t count = 0, recordBytes = 0;
  for (;;) {
    if (count == FLimits.MaxColumns)
      Fail(FLine, count + 1, "more than " + std::to_string(FLimits.MaxColumns) + " columns");
    if (count == ACells.size()) ACells.emplace_back();
    TQMVCsvCell& cell = ACells[count++];
    cell.Text.clear();
    cell.Quoted = false;
    const int64_t fieldLine = FLine;
    // Both limits are inclusive. recordBytes adds up the text of all fields, without commas and
    // enclosing quotes; count was raised above, so it is the 1-based field number in the message.
    auto put = [&](char ch) {
      if (cell.Text.size() == FLimits.MaxField)
        Fail(fieldLine, count, "field longer than " + std::to_string(FLimits.MaxField) + " bytes");
      if (++recordBytes > FLimits.MaxRecord)
        Fail(FRecordLine, count, "record longer than " + std::to_string(FLimits.MaxRecord) + " bytes");
      cell.Text.push_back(ch);
    };
    int c = Peek();
    if (c == '"') {
      Get();
      cell.Quoted = true;
      for (;;) {
        c = Get();
        if (c < 0) Fail(fieldLine, count, "quoted field not closed");
        if (c == '"') {
          if (Peek() == '"') {
            Get();
            put('"');
            continue;
          }
          break;
        }
        if (c == '\n') ++FLine;
        put(static_cast<char>(c));
      }
      c = Peek();
      if (c == '\r') {
        Get();
        if (Peek() >= 0 && Peek() != '\n') Fail(FLine, count, "text after a closing quote");
      }
      c = Peek();
      if (c >= 0 && c != ',' && c != '\n') Fail(FLine, count, "text after a closing quote");
    } else {
      // A quote inside a plain field is kept as text, as most writers expect.
      while ((c = Peek()) >= 0 && c != ',' && c != '\n') {
        Get();
        // A CR ends the field only before LF or at the end of the stream; a lone CR inside a field
        // stays in its text.
        if (c == '\r' && (Peek() == '\n' || Peek() < 0)) break;
        put(static_cast<char>(c));
      }
    }
    // Takes the separator itself. After a comma another cell is opened even when the stream ends
    // there, so "a," gives two fields, the second one empty.
    c = Get();
    if (c == ',') continue;
    if (c == '\n') ++FLine;
    break;
  }
  ACells.resize(count);
  return true;
}

// The text say "hi" is written as "say ""hi""". Commas between fields and line ends are left to
// the caller.
void CsvAppendField(std::string& AOut, std::string_view AText, bool AEmptyQuoted) {
  bool quote = AText.empty() ? AEmptyQuoted : AText.find_first_of(",\"\r\n") != std::string_view::npos;
  if (!quote) {
    AOut.append(AText);
    return;
  }
  AOut.push_back('"');
  for (char c : AText) {
    if (c == '"') AOut.push_back('"');
    AOut.push_back(c);
  }
  AOut.push_back('"');
}

}  // namespace qmv
