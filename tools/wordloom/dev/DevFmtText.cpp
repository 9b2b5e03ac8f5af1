// "wordloom dev fmttext MARKUP": cuts a formatted-text markup string into
// pieces as a paragraph would and prints each piece's text and property list.
#include <cstdio>

#include "foundation/props/QMVCharProps.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "tools/wordloom/Command.h"

namespace wordloom {
namespace {

int RunFmtText(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev fmttext takes one markup string");
  try {
    qmv::TQMVCHP record;
    auto pieces = qmv::ParseFmtText(qmv::U8(args[0]), &record);
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::printf("piece %zu: \"%s\"\n", i + 1, qmv::ToUtf8(pieces[i].Text).c_str());
      qmv::TStringList lines;
      pieces[i].CHPX->GetDebugList(lines, u"  ");
      for (int k = 0; k < lines.Count(); ++k) std::printf("%s\n", qmv::ToUtf8(lines[k]).c_str());
      std::printf("  codes: %s\n", qmv::ToUtf8(qmv::FmtTextCodes(*pieces[i].CHPX)).c_str());
    }
  } catch (const qmv::EQMVError& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
  return 0;
}

const RegisterDevCommand kFmtText{{"fmttext", "parse formatted-text markup and print the property lists",
                                   "Usage: wordloom dev fmttext MARKUP   (e.g. '\\B\\s14Title \\bbody')",
                                   RunFmtText}};

}  // namespace
}  // namespace wordloom
