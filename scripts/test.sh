#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
# The GTK host and libcups are demanded: a missing GTK fails here instead of
# leaving the gui label (the windows under Xvfb) empty, a missing libcups
# instead of dropping the queue test.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWORDLOOM_SANITIZE=ON -DWORDLOOM_TESTS=ON -DWORDLOOM_PYTHON=ON \
  -DWORDLOOM_GTK=ON -DWORDLOOM_CUPS=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The PostgreSQL datasets run against a throwaway server started for the suite.
"$root/scripts/with_postgres.sh" ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The toolkit without GTK: the same flags as above (so ccache has every
# object already), only the toolkit labels (the toolkit and the controls over it).
nogui="$root/build/nogui"
cmake -S "$root" -B "$nogui" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWORDLOOM_SANITIZE=ON -DWORDLOOM_TESTS=ON \
  -DWORDLOOM_GTK=OFF "${launcher[@]}"
cmake --build "$nogui" -j "$jobs" --target toolkit_tests
ctest --test-dir "$nogui" -L '^(toolkit|colours|dialogs|actions|ribbon)$' --output-on-failure -j "$jobs"
# The hostile inputs once more through a plain (release) tool, each run under
# an address-space limit of 1 GB: the sanitizers' shadow memory rules such a
# limit out in the build above, which holds them to a peak resident size.
release="$root/build/release"
"$root/scripts/build_release.sh"
python3 "$root/tests/tools/hostile_inputs.py" "$release/tools/wordloom/wordloom" "$release/hostile-inputs"
