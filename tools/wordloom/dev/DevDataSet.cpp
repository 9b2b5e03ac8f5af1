// "wordloom dev dataset SOURCE [--query SQL]": the rows of a data source as
// RFC 4180 CSV with a header, as the report generator reads them.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/data/QMVCsv.h"
#include "platform/data/QMVDataSource.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// Opens the data source and streams its rows to stdout as CSV, the field names first. Text
// collects in one buffer that is written out whenever it grows past a limit, so memory use does
// not follow the number of rows. If reading fails midway, the rows already written stay in the
// output and the exit code is 1.
int RunDataSet(const std::vector<std::string>& args) {
  std::string source, query;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--query") {
      // Keeps ++i from running past the end when --query comes last. The SQL itself is not looked
      // at, so it may begin with '-'.
      if (i + 1 == args.size()) return UsageError("--query needs SQL");
      query = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      return UsageError("unknown option '" + args[i] + "'");
    } else if (source.empty()) {
      source = args[i];
    } else {
      return UsageError("dev dataset takes one source");
    }
  }
  if (source.empty()) return UsageError("dev dataset needs a source");
  try {
    auto ds = qmv::QMVCreateDataSource(source, query);
    ds->Open();
    std::string out;
    for (int k = 0; k < ds->FieldCount(); ++k) {
      if (k) out.push_back(',');
      qmv::CsvAppendField(out, qmv::ToUtf8(ds->Fields(k)->FieldName()), true);
    }
    out += "\r\n";
    for (; !ds->Eof(); ds->Next()) {
      for (int k = 0; k < ds->FieldCount(); ++k) {
        const qmv::TQMVField* f = ds->Fields(k);
        if (k) out.push_back(',');
        // A null field adds nothing, but its comma is already in place, so later values keep their
        // columns: 1, null, 3 leaves nothing between the two commas.
        if (f->IsNull()) continue;
        // Blob bytes go out as they are, without the UTF-8 conversion that other values get.
        if (f->Value().kind == qmv::TQMVFieldValue::vkBlob) qmv::CsvAppendField(out, f->AsBytes(), true);
        else qmv::CsvAppendField(out, qmv::ToUtf8(f->AsString()), true);
      }
      out += "\r\n";
      // Checked after a complete row, so the buffer can exceed 65536 bytes by the length of one
      // row.
      if (out.size() > (1 << 16)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
    // Writes what is left, which is just the header line when the source has no rows.
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Flushing here lets a failed write of buffered output, such as on a full disk, show in the
    // exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kDataSet{
    {"dataset", "print the rows of a data source as CSV",
     "Usage: wordloom dev dataset SOURCE [--query SQL]\n"
     "  SOURCE: sqlite:FILE.db, csv:FILE.csv or postgresql:CONNINFO (SQL sources need --query;\n"
     "  a password comes from a password file such as PGPASSFILE, never the connection string)",
     RunDataSet}};

}  // namespace
}  // namespace wordloom
