// "wordloom dev formula-encode TEXT": compiles formula text as report
// formulas and formula fields do (strict mode, one leading "=" removed) and
// prints the token bytes in hexadecimal, the canonical text and any errors.
#include <cstdio>
#include <string>

#include "formula/XLSDecoder.h"
#include "formula/XLSEncoder.h"
#include "platform/QMVError.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

// Trouble comes back in two ways: an exception ends the command at once, while errors in the text
// gather in the manager's list and are printed after encoding. That is why the list is walked even
// when encoding returned true.
int RunFormulaEncode(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev formula-encode: give one formula text");
  qmv::UString text = qmv::U8(args[0]);
  // One sign is dropped, so "=1+2" is compiled as "1+2" while "==1+2" still reaches the encoder as
  // "=1+2".
  if (!text.empty() && text[0] == u'=') text.erase(0, 1);
  qmv::TQMVErrorManager errors;
  qmv::TXc12Manager manager(errors);
  qmv::TXLSPtgsBlock ptgs;
  bool ok = false;
  try {
    ok = qmv::XLSEncodeFormula(manager, text, ptgs, true);
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
  for (int i = 0; i < errors.Text().Count(); ++i)
    std::fprintf(stderr, "error %lld: %s\n", static_cast<long long>(errors.Text().Objects(i)),
                 qmv::ToUtf8(errors.Text()[i]).c_str());
  // A failed encoding that still left tokens goes on to be printed, so output on stdout does not
  // by itself mean success; the exit code does.
  if (ptgs.empty() && !ok) {
    std::fprintf(stderr, "wordloom: no formula\n");
    return 1;
  }
  std::printf("%s\n", qmv::XLSPtgsToHex(ptgs.data(), static_cast<int32_t>(ptgs.size())).c_str());
  try {
    // The text is rebuilt from the token bytes, not echoed from the argument, so it shows what was
    // really encoded.
    std::printf("%s\n", qmv::ToUtf8(qmv::XLSDecodeFormula(ptgs.data(), static_cast<int32_t>(ptgs.size()))).c_str());
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
  return ok ? 0 : 1;
}

const RegisterDevCommand kFormulaEncode{
    {"formula-encode", "compile formula text and show its tokens",
     "Usage: wordloom dev formula-encode 'TEXT'\n"
     "  Prints the encoded formula's bytes in hexadecimal, then its canonical text;\n"
     "  errors of the text go to stderr and the exit code is 1.",
     RunFormulaEncode}};

}  // namespace
}  // namespace wordloom
