#!/usr/bin/env bash
# Sets up, builds (release) and runs the wordloom tool with the given
# arguments (default: the main job, converting the DOCX file
# samples/sample.docx to build/sample.pdf).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" >&2
build="$root/build/release"
"$root/scripts/build_release.sh"
[ $# -gt 0 ] || set -- convert "$root/samples/sample.docx" "$root/build/sample.pdf"
exec "$build/tools/wordloom/wordloom" "$@"
