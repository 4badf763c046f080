#!/usr/bin/env bash
# bench/compare.sh [WORKDIR]
# Times zelkor-find as a whole process (loose, --strict, --absolute) against grep -F -i,
# rg -F -i and plocate -i on one synthetic list, in one hyperfine call, and prints each figure
# as a ratio to grep's time for the same term. Also times `cat FILE > /dev/null` (the load
# anchor) and runs bench_database with JSON output when it is built.
# Env: LIST_N (1000000), RUNS (10), WARMUP (3), BUILD_DIR (build), BENCH_DATA (the folder
# of make-list.sh; default ../shared/bench of the main repository).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/zelkor-compare}
list_n=${LIST_N:-1000000}
runs=${RUNS:-10}
warmup=${WARMUP:-3}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
terms=(xylophon data e übersicht)

source "$repo/bench/common.sh"
generators=$(find_generators make-list.sh)

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v rg >/dev/null || missing+=(ripgrep)
command -v plocate >/dev/null && command -v plocate-build >/dev/null || missing+=(plocate)
install_packages "${missing[@]}"

find_bin=$build/src/zelkor-find
bench_bin=$build/bench/bench_database
[ -x "$find_bin" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$work"
work=$(cd "$work" && pwd)
list=$work/list-$list_n.dat
db=$work/list-$list_n.plocate.db
[ -f "$list" ] || "$generators/make-list.sh" "$list_n" -o "$list"
if [ ! -f "$db" ]; then
    "$generators/make-list.sh" "$list_n" --posix /c | sed 's/^"//; s/"\r$//' > "$work/plain.txt"
    plocate-build -p -l no "$work/plain.txt" "$db"
    rm -f "$work/plain.txt"
fi

# zelkor-find keeps its drive map and settings in a program folder of its own here, so that
# the user's are not touched; "/" is drive c, the drive of every path in the list.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME"

commands=()
for t in "${terms[@]}"; do
    commands+=("grep -F -i $t $list" "rg -F -i $t $list" "plocate -d $db -i $t"
               "$find_bin --data $list $t" "$find_bin --data $list --strict $t"
               "$find_bin --data $list --absolute $t")
done

# Hit counts, to see that every tool answers the same question.
for c in "${commands[@]}"; do
    printf '%-8s %s\n' "$($c 2>/dev/null | wc -l)" "${c//$work\//}"
done > "$work/counts.txt"

# --output=pipe matters: GNU grep stops at its first hit when its output is /dev/null.
hyperfine -N -i --output=pipe --style basic --warmup "$warmup" --runs "$runs" \
    --export-json "$work/search.json" "${commands[@]}" > "$work/hyperfine-search.txt"
hyperfine -N --output=null --style basic --warmup "$warmup" --runs "$runs" \
    --export-json "$work/load.json" "cat $list" > "$work/hyperfine-load.txt"

if [ -x "$bench_bin" ]; then
    ZELKOR_BENCH_LIST=$list "$bench_bin" --benchmark_format=console \
        --benchmark_out="$work/bench_database.json" --benchmark_out_format=json \
        > "$work/bench_database.txt" || echo "bench_database failed" >&2
fi

python3 - "$work" "$find_bin" "$list" "${terms[@]}" <<'EOF' | tee "$work/summary.txt"
import json, os, re, sys

work, find_bin, data, terms = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
medians = {r["command"]: r["median"] * 1e3
           for r in json.load(open(os.path.join(work, "search.json")))["results"]}
counts = {}
for line in open(os.path.join(work, "counts.txt"), encoding="utf-8"):
    n, command = line.split(None, 1)
    counts[command.strip()] = int(n)
short = lambda c: c.replace(work + "/", "")

tools = [("grep -F -i", "grep -F -i {t} {l}"), ("rg -F -i", "rg -F -i {t} {l}"),
         ("plocate -i", "plocate -d {db} -i {t}"),
         ("zelkor-find", "{f} --data {l} {t}"),
         ("zelkor-find --strict", "{f} --data {l} --strict {t}"),
         ("zelkor-find --absolute", "{f} --data {l} --absolute {t}")]
db = data[: -len(".dat")] + ".plocate.db"
print("Whole process, median ms of hyperfine -N --output=pipe, and the ratio to grep -F -i")
print("for the same term (hits in brackets).")
print()
print("%-24s" % "command" + "".join("%24s" % t for t in terms))
for name, pattern in tools:
    row = "%-24s" % name
    for t in terms:
        command = pattern.format(t=t, l=data, db=db, f=find_bin)
        grep = medians["grep -F -i {t} {l}".format(t=t, l=data)]
        ms = medians[command]
        row += "%24s" % ("%.1f (%.2fx) [%d]" % (ms, ms / grep, counts.get(short(command), -1)))
    print(row)
load = json.load(open(os.path.join(work, "load.json")))["results"][0]["median"] * 1e3
print()
print("cat FILE > /dev/null: %.1f ms" % load)
bench = os.path.join(work, "bench_database.json")
if os.path.exists(bench):
    print()
    print("bench_database (real time), and the ratio to grep -F -i or cat where the name says:")
    for b in json.load(open(bench))["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        ms = b["real_time"] * unit
        ratio = ""
        words = re.split(r"[^\w]+", b["name"].lower())
        for t in terms:
            if t in words:
                ratio = "%.2fx grep" % (ms / medians["grep -F -i {t} {l}".format(t=t, l=data)])
        if any(w.startswith("load") for w in words):
            ratio = "%.2fx cat" % (ms / load)
        if "ratio_to_file" in b:
            print("  %-60s %10.2f MB  %.2fx the file" % (b["name"], b["list_MB"], b["ratio_to_file"]))
            continue
        print("  %-60s %10.2f ms  %s" % (b["name"], ms, ratio))
EOF
