/*
 * Checks spreadsheet formulas by computing each one twice over the same fixed cells and comparing
 * the results as text. CalcValues writes the formulas into column A of a generated sheet, one per
 * row, has an office program convert it to CSV and takes the first field of each record. OurValue
 * encodes and evaluates a single formula over cells filled by FillSheetData. SameValue then
 * decides whether the two texts mean the same result. Both sides draw on the table in Data, so a
 * change there reaches both sheets.
 */
#include "tests/formula/CalcPeer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formula/XLSDateUtil.h"
#include "formula/XLSEncoder.h"
#include "formula/XLSEvaluator.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "tests/support/OfficePeer.h"

namespace wltest {

namespace fs = std::filesystem;

namespace {

// One filled cell; Col and Row count from 0, so column 3 is D. Text has to suit both users: a
// number must parse with std::stod, a boolean is spelled "true" or "false", and an error is a
// formula without its "=".
struct TDataCell {
  int Col;
  int Row;
  char Kind;  // n number, s string, b boolean, e error formula
  std::string Text;
};

const std::vector<TDataCell>& Data() {
  static const std::vector<TDataCell> d = [] {
    std::vector<TDataCell> v;
    for (int i = 0; i < 10; ++i) v.push_back({3, i, 'n', std::to_string(i + 1)});
    const char* texts[] = {"apple", "Banana", "cherry", "apple pie", "10", ""};
    for (int i = 0; i < 5; ++i) v.push_back({4, i, 's', texts[i]});
    v.push_back({5, 0, 'n', "2.5"});
    v.push_back({5, 1, 'b', "true"});
    v.push_back({5, 2, 's', "x"});
    v.push_back({5, 3, 'n', "-4"});
    v.push_back({5, 4, 's', "7"});
    // FillSheetData ignores this text and stores a division by zero, so an error of another kind
    // needs a change there as well.
    v.push_back({6, 0, 'e', "1/0"});
    const char* flows[] = {"-1000", "300", "400", "500", "200", "-50"};
    for (int i = 0; i < 6; ++i) v.push_back({7, i, 'n', flows[i]});
    const char* dates[] = {"45292", "45383", "45474", "45566", "45658", "45748"};  // 2024-01-01 onwards
    for (int i = 0; i < 6; ++i) v.push_back({8, i, 'n', dates[i]});
    // Sorted with ties: 3 occurs twice and 7 three times.
    const char* sorted[] = {"1", "3", "3", "5", "7", "7", "7", "9"};
    for (int i = 0; i < 8; ++i) v.push_back({9, i, 'n', sorted[i]});
    v.push_back({10, 0, 'b', "true"});
    v.push_back({10, 1, 'b', "false"});
    // Row 2 of this column has no entry, which leaves a truly empty cell between the booleans and
    // the zero.
    v.push_back({10, 3, 'n', "0"});
    return v;
  }();
  return d;
}

// Works for attribute values and element text alike. Apostrophes can stay as they are because the
// attributes in Sheet are in double quotes.
std::string Xml(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      default: o += c;
    }
  }
  return o;
}

std::string Sheet(const std::vector<std::string>& formulas) {
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
       "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
       "xmlns:msoxl=\"http://schemas.microsoft.com/office/excel/formula\" office:version=\"1.2\" "
       "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
       "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">\n";
  // The data reaches down to row 9, so even a short formula list gets ten rows. Data in a lower
  // row would be lost unless there were as many formulas.
  const size_t rows = std::max<size_t>(formulas.size(), 10);
  for (size_t r = 0; r < rows; ++r) {
    x << "<table:table-row>";
    x << (r < formulas.size() ? "<table:table-cell table:formula=\"msoxl:=" + Xml(formulas[r]) + "\"/>"
                              : std::string("<table:table-cell/>"));
    // Columns B and C stay empty so that the loop below starts at index 3. It stops at 10, and a
    // data column beyond that needs a higher limit.
    x << "<table:table-cell/><table:table-cell/>";
    for (int c = 3; c <= 10; ++c) {
      const TDataCell* cell = nullptr;
      for (const TDataCell& d : Data())
        if (d.Col == c && d.Row == int(r)) cell = &d;
      if (!cell) {
        x << "<table:table-cell/>";
      } else if (cell->Kind == 'n') {
        x << "<table:table-cell office:value-type=\"float\" office:value=\"" << cell->Text << "\"/>";
      } else if (cell->Kind == 'b') {
        x << "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"" << cell->Text << "\"/>";
      } else if (cell->Kind == 'e') {
        x << "<table:table-cell table:formula=\"msoxl:=" << cell->Text << "\"/>";
      } else {
        x << "<table:table-cell office:value-type=\"string\"><text:p>" << Xml(cell->Text) << "</text:p></table:table-cell>";
      }
    }
    x << "</table:table-row>\n";
  }
  x << "</table:table></office:spreadsheet></office:body></office:document>\n";
  return x.str();
}

// A file that cannot be opened reads as an empty string, which CalcValues takes as a changed sheet
// and so writes it.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first field of each CSV record.
std::vector<std::string> FirstColumn(const std::string& csv) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < csv.size()) {
    std::string f;
    if (csv[i] == '"') {
      ++i;
      while (i < csv.size()) {
        // A doubled quote inside a quoted field is one quote character: "a""b" gives a"b.
        if (csv[i] == '"' && i + 1 < csv.size() && csv[i + 1] == '"') f += '"', i += 2;
        else if (csv[i] == '"') { ++i; break; }
        else f += csv[i++];
      }
    }
    while (i < csv.size() && csv[i] != ',' && csv[i] != '\n') f += csv[i++];
    out.push_back(f);
    // Skip the rest of the record (quoted fields may hold line ends).
    bool q = false;
    while (i < csv.size()) {
      // A doubled quote flips the flag twice and so leaves it unchanged.
      if (csv[i] == '"') q = !q;
      if (csv[i] == '\n' && !q) break;
      ++i;
    }
    ++i;
  }
  // With CRLF line ends, a record of a single field keeps its carriage return, as the field is
  // read up to the line feed.
  for (std::string& s : out)
    if (!s.empty() && s.back() == '\r') s.pop_back();
  return out;
}

}  // namespace

void FillSheetData(qmv::TXLSCellMap& ACells) {
  for (const TDataCell& d : Data()) {
    switch (d.Kind) {
      case 'n': ACells.SetFloat(d.Col, d.Row, std::stod(d.Text)); break;
      case 'b': ACells.SetBoolean(d.Col, d.Row, d.Text == "true"); break;
      case 'e': ACells.SetError(d.Col, d.Row, qmv::errDiv0); break;
      default: ACells.SetString(d.Col, d.Row, qmv::U8(d.Text)); break;
    }
  }
}

// Element i of the result belongs to AFormulas[i]. The result is empty when the conversion yields
// nothing. AName names the cached files, so two tables sharing a name would keep overwriting each
// other's sheet.
std::vector<std::string> CalcValues(const std::string& AName, const std::vector<std::string>& AFormulas,
                                    std::string* AWhy) {
  const std::string dir = PeerCacheDir("calc-formula");
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path fods = fs::path(dir) / (AName + ".fods");
  const fs::path csv = fs::path(dir) / (AName + ".csv");
  const std::string sheet = Sheet(AFormulas);
  // The sheet is rewritten only when the table changed, so the cached CSV
  // (newer than the sheet) is reused otherwise.
  if (ReadAll(fods) != sheet) {
    // The stream closes at the end of this block, so the sheet is complete on disk before the
    // conversion starts.
    std::ofstream out(fods, std::ios::binary);
    out << sheet;
  }
  // FirstColumn expects commas between fields and double quotes around them, so these export
  // options and that parser must change together.
  const auto done = OfficeConverted({fods.string()}, dir,
                                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false", ".csv", AWhy);
  if (done.empty()) return {};
  std::vector<std::string> values = FirstColumn(ReadAll(csv));
  // Drops the padding rows: three formulas still give ten records, cut to three here. Missing
  // records become empty strings.
  values.resize(AFormulas.size());
  return values;
}

// Failures come back in angle brackets, which SameValue does not accept for one of Calc's error
// codes, since it wants a leading "#" there.
std::string OurValue(const std::string& AFormula, int32_t ARow, const qmv::TXLSFormulaSettings* ASettings) {
  using namespace qmv;
  TQMVErrorManager errors;
  auto cells = std::make_unique<TXLSCellMap>();
  FillSheetData(*cells);
  TXLSFormulaManager manager(errors, std::move(cells));
  if (ASettings) manager.Settings() = *ASettings;
  TXLSPtgsBlock ptgs;
  if (!XLSEncodeFormula(manager, U8(AFormula), ptgs, true)) return "<encode error>";
  TXLSEvaluator ev(manager);
  TXLSFormulaValueEx v;
  try {
    v = ev.EvaluateEx(0, 0, ARow, XLSPtgsOf(ptgs), int32_t(ptgs.size()));
  } catch (const EQMVError& e) {
    return std::string("<raised ") + e.what() + ">";
  }
  // Evaluation can return a value and still have logged an error; the logged error wins.
  if (errors.ErrorCount() > 0) return "<error " + ToUtf8(errors.Text()[0]) + ">";
  TXLSFormulaValueEx c = v;
  ev.Stack().MakeIntersect(&c);
  // A result that is still an area after the intersection has no single value to show.
  if (c.RefType == xfrtArea) return "#VALUE!";
  switch (c.ValType) {
    case xfvtFloat: {
      char buf[64];
      // Fifteen digits hide binary rounding: 0.1+0.2 prints as 0.3.
      std::snprintf(buf, sizeof buf, "%.15g", c.vFloat);
      return buf;
    }
    case xfvtBoolean: return c.vBool ? "TRUE" : "FALSE";
    case xfvtError: return ToUtf8(Xc12CellErrorNames[c.vErr]);
    case xfvtString: return ToUtf8(c.vStr);
    default: return c.RefType == xfrtNone ? "0" : "";
  }
}

bool SameValue(const std::string& AOurs, const std::string& APeer, double ARel) {
  std::string peer = APeer;
  // Calc's own error codes (invalid argument, parameter list, no
  // convergence) stand for any of the spreadsheet errors.
  if (peer.rfind("Err:5", 0) == 0) return !AOurs.empty() && AOurs[0] == '#';
  // Compared before any rewriting, so that a text such as "50%" on both sides still matches.
  if (AOurs == peer) return true;
  // A date or time Calc formats ("02/01/2025", "12:00:00 PM") is its serial.
  int mo = 0, d = 0, y = 0, h = 0, mi = 0, se = 0;
  char ap[3] = {0};
  // The month comes first: "02/01/2025" is 1 February, serial 45689. The length test rejects text
  // after the date, which sscanf would ignore.
  if (std::sscanf(peer.c_str(), "%2d/%2d/%4d", &mo, &d, &y) == 3 && peer.size() == 10) {
    double serial = 0;
    if (qmv::XLSEncodeDate(y, mo, d, serial)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", serial);
      peer = buf;
    }
  } else if (std::sscanf(peer.c_str(), "%2d:%2d:%2d %2s", &h, &mi, &se, ap) == 4) {
    // Hour 12 counts as 0 before the PM shift: "12:00:00 PM" becomes 12 hours, 0.5 of a day, and
    // "12:30:00 AM" half an hour.
    if (h == 12) h = 0;
    if (ap[0] == 'P') h += 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", (h * 3600.0 + mi * 60 + se) / 86400);
    peer = buf;
  }
  // A percent-formatted result ("50%") is its number.
  if (peer.size() > 1 && peer.back() == '%' && peer.find_first_not_of("0123456789.-E%") == std::string::npos) {
    char buf[64];
    // strtod stops at the percent sign, so "12.5%" gives 0.125.
    std::snprintf(buf, sizeof buf, "%.15g", std::strtod(peer.c_str(), nullptr) / 100);
    peer = buf;
  }
  if (AOurs == peer) return true;
  char* e1 = nullptr;
  char* e2 = nullptr;
  const double a = std::strtod(AOurs.c_str(), &e1), b = std::strtod(peer.c_str(), &e2);
  // Both texts must be numbers to their last character. Empty ones need their own test, as strtod
  // leaves the end pointer at the terminator for them too.
  if (AOurs.empty() || peer.empty() || *e1 || *e2) return false;
  // The tolerance scales with the larger value: ARel 1e-9 at 1000 allows 1e-6. The floor of 1e-12
  // lets 0 match a rounding residue such as 1e-13.
  return std::fabs(a - b) <= std::max(1e-12, ARel * std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace wltest
