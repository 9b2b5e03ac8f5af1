// "wordloom dev registry": the component registry as a form designer's
// palette would show it, one line per entry: page or category, a tab, the
// class.
#include <cstdio>

#include "tools/wordloom/Command.h"
#include "vcl/ui/registry/QMVRegister.h"

namespace wordloom {
namespace {

int RunRegistry(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("dev registry takes no arguments");
  qmv::QMVRegisterAll();
  for (const qmv::tk::TRegistryEntry& e : qmv::tk::TComponentRegistry::Global().Entries())
    std::printf("%s\t%s\n", qmv::ToUtf8(e.Page).c_str(), qmv::ToUtf8(e.ClassName).c_str());
  return 0;
}

const RegisterDevCommand kRegistry{{"registry", "list the registered components, controls and actions",
                                    "Usage: wordloom dev registry\n"
                                    "One line per entry: its palette page or action category, a tab, its class.",
                                    RunRegistry}};

}  // namespace
}  // namespace wordloom
