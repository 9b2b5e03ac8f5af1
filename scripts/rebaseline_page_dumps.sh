#!/usr/bin/env bash
# Writes tests/fixtures/pages/*.dump again from the built tool (default: the
# sanitizer build of scripts/test.sh). Look at the diff before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
cmake -DWORDLOOM="$build/tools/wordloom/wordloom" -DREBASELINE=ON -P "$root/tests/tools/page_dumps_test.cmake"
