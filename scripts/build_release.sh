#!/usr/bin/env bash
# Configures and builds the release tool in build/release, the one build that
# run.sh and test.sh share: both call this, with the same settings, so the
# second finds the first one's build up to date instead of making it anew.
# Progress goes to standard error. WORDLOOM_JOBS sets the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
jobs=${WORDLOOM_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWORDLOOM_TESTS=OFF "${launcher[@]}" >&2
cmake --build "$build" -j "$jobs" --target wordloom >&2
