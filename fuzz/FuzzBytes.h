#pragma once
// The fuzzer's input read as a stream of choices: each Next() takes one
// byte, and an exhausted input answers 0, so every script ends.
#include <cstddef>
#include <cstdint>

struct FuzzBytes {
  const uint8_t* P;
  size_t N;
  uint8_t Next() {
    if (!N) return 0;
    --N;
    return *P++;
  }
  bool Empty() const { return N == 0; }
};
