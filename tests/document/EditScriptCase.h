#pragma once
// A table row of the edit-script tests: a script and the dump it must give.
#include <gtest/gtest.h>

#include <string>

#include "tools/wordloom/dev/EditScript.h"

namespace wltest {

struct EditCase {
  const char* Name;
  const char* Script;
  const char* Dump;
};

inline void ExpectEdits(const EditCase* ACases, size_t ACount) {
  for (size_t I = 0; I < ACount; ++I) {
    wordloom::EditScript S;
    std::string Out;
    try {
      Out = S.Run(ACases[I].Script);
    } catch (const std::exception& E) {
      Out = std::string("error: ") + E.what();
    }
    EXPECT_EQ(Out, ACases[I].Dump) << ACases[I].Name << ": " << ACases[I].Script;
  }
}

}  // namespace wltest
