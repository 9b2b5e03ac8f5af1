#!/usr/bin/env bash
# Builds the library and the threads tests (label threads) with
# ThreadSanitizer in build/tsan and runs them: documents converted side by
# side on threads, and the state they share. The sanitizer build of
# scripts/test.sh runs the same tests under AddressSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/tsan"
jobs=${WORDLOOM_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Optimised a little (TSan is slow at -O0) with small debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DWORDLOOM_TSAN=ON -DWORDLOOM_TESTS=ON -DWORDLOOM_GTK=OFF "${launcher[@]}"
cmake --build "$build" -j "$jobs" --target test_component_threads
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/component/threads/tsan.supp"
ctest --test-dir "$build" -L threads --output-on-failure -j 1
