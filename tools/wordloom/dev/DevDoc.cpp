// "wordloom dev doc SCRIPT": builds a document paragraph by paragraph from a
// small script (see DocScript.h), edits it and prints its paragraphs, runs
// and properties.
#include <cstdio>
#include <exception>

#include "tools/wordloom/Command.h"
#include "tools/wordloom/dev/DocScript.h"

namespace wordloom {
namespace {

int RunDoc(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev doc takes one script");
  try {
    DocScript script;
    const std::string out = script.Run(args[0]);
    std::fputs(out.c_str(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    return 1;
  }
}

const RegisterDevCommand kDoc{{"doc", "build a document from a small script and print its paragraphs and runs",
                               "Usage: wordloom dev doc SCRIPT   (e.g. 'para:Hello|!split:0.3|!merge:0')", RunDoc}};

}  // namespace
}  // namespace wordloom
