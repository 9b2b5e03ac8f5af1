#!/usr/bin/env bash
# The editor rows of LayoutBench by instruction counts: one edit through the
# engine (key press or Enter, with its refresh) beside one full run of the
# same 300-page document, each counted by callgrind in the same process.
# x_full is the edit's count over the full run's (the goal: at most 0.05).
# Usage: bench/edit_instructions.sh [BENCH_BINARY]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bench/bench/wordloom_bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/cg.%p" \
  "$bench" --benchmark_filter='Engine300' --benchmark_min_time=0.001 >/dev/null 2>"$out/log" ||
  { cat "$out/log" >&2; exit 1; }
python3 - "$out" <<'PY'
import glob, re, sys
counts = {}
for f in glob.glob(sys.argv[1] + "/cg.*"):
    text = open(f, errors="replace").read()
    desc = re.search(r"^desc: Trigger: Client Request: (edit|full) (\S+)", text, re.M)
    total = re.search(r"^(?:summary|totals): (\d+)", text, re.M)
    if desc and total:
        counts.setdefault(desc.group(2), {})[desc.group(1)] = int(total.group(1))
print(f"{'row':44} {'edit Ir':>12} {'full Ir':>14} {'x_full':>8}")
for name in sorted(counts):
    c = counts[name]
    if "edit" in c and "full" in c:
        print(f"{name:44} {c['edit']:12d} {c['full']:14d} {c['edit'] / c['full']:8.4f}")
PY
