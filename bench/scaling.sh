#!/usr/bin/env bash
# bench/scaling.sh [WORKDIR]
# How load, search and memory grow from 1,000,000 to 5,000,000 paths: bench_database on both
# lists, and zelkor-find as a whole process (hyperfine) with its peak resident memory. Each
# figure of the large list is printed as a ratio to SCALE times the small list's figure, so
# that 1.00x is linear growth.
# Env: SMALL_N (1000000), LARGE_N (5000000), RUNS (10), WARMUP (3), REPETITIONS (5, of each
# bench_database figure, whose median is taken), BUILD_DIR (build),
# BENCH_DATA (the folder of make-list.sh; default ../shared/bench of the repository).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/zelkor-scaling}
small_n=${SMALL_N:-1000000}
large_n=${LARGE_N:-5000000}
runs=${RUNS:-10}
repetitions=${REPETITIONS:-5}
warmup=${WARMUP:-3}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
terms=(xylophon data e übersicht)

source "$repo/bench/common.sh"
generators=$(find_generators make-list.sh)
command -v hyperfine >/dev/null || install_packages hyperfine

find_bin=$build/src/zelkor-find
bench_bin=$build/bench/bench_database
[ -x "$find_bin" ] && [ -x "$bench_bin" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$work"
work=$(cd "$work" && pwd)
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME"

for n in "$small_n" "$large_n"; do
    list=$work/list-$n.dat
    [ -f "$list" ] || "$generators/make-list.sh" "$n" -o "$list"
    cat "$list" > /dev/null  # in the page cache, as for every later run
    "$find_bin" --data "$list" e > /dev/null  # the ranks kept in the cache folder, as later runs find them
    # The memory figure once, from a fresh process; the times as medians of repetitions.
    ZELKOR_BENCH_LIST=$list "$bench_bin" --benchmark_filter=ListMemory \
        --benchmark_out="$work/bench_memory-$n.json" --benchmark_out_format=json \
        > "$work/bench_memory-$n.txt"
    ZELKOR_BENCH_LIST=$list "$bench_bin" --benchmark_filter=-ListMemory --benchmark_format=console \
        --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_out="$work/bench_database-$n.json" --benchmark_out_format=json \
        > "$work/bench_database-$n.txt"
    commands=()
    for t in "${terms[@]}"; do commands+=("$find_bin --data $list $t"); done
    hyperfine -N -i --output=pipe --style basic --warmup "$warmup" --runs "$runs" \
        --export-json "$work/whole-$n.json" "${commands[@]}" > "$work/hyperfine-$n.txt"
    for t in "${terms[@]}"; do
        /usr/bin/time -f "%M" -o "$work/rss-$n-$t.txt" "$find_bin" --data "$list" "$t" > /dev/null || true
    done
done

python3 - "$work" "$small_n" "$large_n" "${terms[@]}" <<'EOF' | tee "$work/summary.txt"
import json, os, sys

work, small, large, terms = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
scale = large / small

def bench(n):
    out = {}
    runs = []
    for f in ("bench_memory-%d.json", "bench_database-%d.json"):
        runs += json.load(open(os.path.join(work, f % n)))["benchmarks"]
    for b in runs:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        out[b.get("run_name", b["name"])] = b["list_MB"] if "list_MB" in b else b["real_time"] * unit
    return out

def whole(n):
    return [r["median"] * 1e3 for r in json.load(open(os.path.join(work, "whole-%d.json" % n)))["results"]]

def rss(n, t):
    return int(open(os.path.join(work, "rss-%d-%s.txt" % (n, t))).read().split()[-1]) / 1024

print("Growth from %d to %d paths; the ratio is the large figure to %.0fx the small one." % (small, large, scale))
print()
print("%-48s %12s %12s %8s" % ("bench_database (ms; ListMemory in MB)", "small", "large", "ratio"))
a, b = bench(small), bench(large)
for name in a:
    if name in b and a[name] > 0:
        print("  %-46s %12.2f %12.2f %7.2fx" % (name, a[name], b[name], b[name] / (scale * a[name])))
print()
print("%-48s %12s %12s %8s" % ("zelkor-find whole process, median ms", "small", "large", "ratio"))
for t, x, y in zip(terms, whole(small), whole(large)):
    print("  %-46s %12.1f %12.1f %7.2fx" % (t, x, y, y / (scale * x)))
print()
print("%-48s %12s %12s %8s" % ("zelkor-find peak resident memory, MB", "small", "large", "ratio"))
for t in terms:
    x, y = rss(small, t), rss(large, t)
    print("  %-46s %12.1f %12.1f %7.2fx" % (t, x, y, y / (scale * x)))
EOF
