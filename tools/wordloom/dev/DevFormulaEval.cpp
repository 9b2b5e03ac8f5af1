// "wordloom dev formula-eval TEXT [A1=VALUE ...]": evaluates formula text
// with the engine over a sheet of the cells given and prints the value.
#include <cstdio>
#include <memory>
#include <string>

#include "formula/XLSCellRefs.h"
#include "formula/XLSEncoder.h"
#include "formula/XLSEvaluator.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFloatText.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// VALUE: a number, TRUE/FALSE, an error name ("#N/A"), otherwise a text
// (quotes around it are dropped).
void SetCell(qmv::TXLSCellMap& ACells, int32_t ACol, int32_t ARow, const std::string& AValue) {
  const qmv::UString v = qmv::U8(AValue);
  double d = 0;
  // The tests run from the narrowest form to the widest: number, boolean, error name, quoted text,
  // plain text. TRUE and FALSE must match in capitals, so "true" is stored as a text.
  if (qmv::TryStrToFloat(v, d)) return ACells.SetFloat(ACol, ARow, d);
  if (v == u"TRUE" || v == u"FALSE") return ACells.SetBoolean(ACol, ARow, v == u"TRUE");
  // errUnknown is the answer for a name that is not an error, which lets the value fall through to
  // text.
  if (const qmv::TXc12CellError e = qmv::Xc12CellErrorByName(v); e != qmv::errUnknown)
    return ACells.SetError(ACol, ARow, e);
  // The length test keeps a lone quote mark, which is both front and back, from being treated as a
  // pair; it is stored as it stands. Two quote marks alone give an empty text.
  if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') return ACells.SetString(ACol, ARow, v.substr(1, v.size() - 2));
  ACells.SetString(ACol, ARow, v);
}

int RunFormulaEval(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("dev formula-eval: give a formula text");
  auto cells = std::make_unique<qmv::TXLSCellMap>();
  for (size_t i = 1; i < args.size(); ++i) {
    // The first "=" separates cell and value, so "b2=x=y" sets B2 to "x=y". Upper-casing the
    // reference lets lower-case cell names through.
    const size_t eq = args[i].find('=');
    int32_t col = 0, row = 0;
    if (eq == std::string::npos || !qmv::RefStrToColRow(qmv::UpperCase(qmv::U8(args[i].substr(0, eq))), col, row))
      return UsageError("dev formula-eval: '" + args[i] + "' is not CELL=VALUE");
    SetCell(*cells, col, row, args[i].substr(eq + 1));
  }
  qmv::UString text = qmv::U8(args[0]);
  if (!text.empty() && text[0] == u'=') text.erase(0, 1);
  qmv::TQMVErrorManager errors;
  // The manager takes over the cell map here and cells is null afterwards, so the map has to be
  // filled before this line.
  qmv::TXLSFormulaManager manager(errors, std::move(cells));
  qmv::TXLSPtgsBlock ptgs;
  try {
    const bool ok = qmv::XLSEncodeFormula(manager, text, ptgs, true);
    for (int i = 0; i < errors.Text().Count(); ++i)
      std::fprintf(stderr, "error %lld: %s\n", static_cast<long long>(errors.Text().Objects(i)),
                   qmv::ToUtf8(errors.Text()[i]).c_str());
    // Evaluation needs a complete token block, so a text that did not compile stops here, after
    // its errors have been shown.
    if (!ok) return 1;
    qmv::TXLSEvaluator evaluator(manager);
    // The zeros put the formula at cell A1 of the sheet.
    const qmv::UString s =
        evaluator.EvaluateStr(0, 0, 0, qmv::XLSPtgsOf(ptgs), static_cast<int32_t>(ptgs.size()));
    for (int i = 0; i < errors.Text().Count(); ++i)
      std::fprintf(stderr, "error %lld: %s\n", static_cast<long long>(errors.Text().Objects(i)),
                   qmv::ToUtf8(errors.Text()[i]).c_str());
    std::printf("%s\n", qmv::ToUtf8(s).c_str());
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
  return 0;
}

const RegisterDevCommand kFormulaEval{
    {"formula-eval", "evaluate formula text over the cells given",
     "Usage: wordloom dev formula-eval 'TEXT' [CELL=VALUE ...]\n"
     "  Evaluates at cell A1 of a sheet holding the cells given (numbers, TRUE/FALSE,\n"
     "  error names such as #N/A, anything else as text) and prints the value as text.",
     RunFormulaEval}};

}  // namespace
}  // namespace wordloom
