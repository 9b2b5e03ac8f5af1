#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# the whole test suite: one build serves every label, the toolkit's check
# without GTK and the hostile inputs among them (docs/testing.md gives the
# time of each stage on two cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stage() { printf '== %s: %s\n' "$(date -u +%H:%M:%S)" "$*"; }
stage "setup"
"$root/scripts/setup.sh"
build="$root/build/test"
jobs=${WORDLOOM_JOBS:-$(nproc)}
# ccache (installed by setup) keeps compiled objects between runs; paths are
# taken relative to the checkout, so another clone of the same tree hits too.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Every target compiles in batches of sources (WORDLOOM_UNITY: the headers
# are most of a file's time). Line tables are all a sanitizer's stack trace needs (-g1): full debug
# information doubles the size of every object and program, and the time to
# write and link them. lld links the test programs in half bfd's time; programs
# without position independence start without relocating their sanitizer data
# (a third of each test's start, and the suite starts thousands).
stage "configure"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWORDLOOM_SANITIZE=ON -DWORDLOOM_TESTS=ON -DWORDLOOM_PYTHON=ON \
  -DWORDLOOM_GTK=ON -DWORDLOOM_CUPS=ON -DWORDLOOM_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld -no-pie" -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld "${launcher[@]}"
stage "build"
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The slowest tests start first: ctest orders by the cost file of the last
# run, and a fresh build folder starts from the one kept with the tests.
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$root/tests/ctest-costs.txt" "$costs"
fi
# The PostgreSQL datasets run against a throwaway server started for the suite.
stage "tests"
"$root/scripts/with_postgres.sh" ctest --test-dir "$build" --output-on-failure -j "$jobs"
stage "done"
