#!/usr/bin/env bash
# bench/long-lines.sh [WORKDIR]
# zelkor-find as a whole process on data files of hostile shapes, each as a ratio of its time
# per byte to that of a normal list from make-list.sh (the anchor) with the same term in the
# same mode, all in one hyperfine call. Where a case prints most of its file and the anchor
# little, a second ratio is to the normal list printing all of itself (the empty term, loose). The shapes, each about LONG_MB megabytes: one line of
# c:\ab\ab..., lines of 4 KB paths of such parts, the lines of a tree as deep as the size
# allows (as a rebuild writes it), and 2,000 paths beside one line of commas, quoted as a path
# and bare. Goal: at most 2x the anchor in every mode.
# Env: LONG_MB (40), RUNS (5), WARMUP (2), BUILD_DIR (build), BENCH_DATA (as compare.sh).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/zelkor-long-lines}
megabytes=${LONG_MB:-40}
runs=${RUNS:-5}
warmup=${WARMUP:-2}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build

source "$repo/bench/common.sh"
generators=$(find_generators make-list.sh)
command -v hyperfine >/dev/null || install_packages hyperfine
find_bin=$build/src/zelkor-find
[ -x "$find_bin" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$work"
work=$(cd "$work" && pwd)
bytes=$((megabytes << 20))
normal=$work/normal-$megabytes.dat
# make-list.sh writes about 81.5 bytes a line.
[ -f "$normal" ] || "$generators/make-list.sh" $((bytes * 2 / 163)) -o "$normal"
python3 - "$work" "$bytes" <<'PY'
import os, sys
work, size = sys.argv[1], int(sys.argv[2])
def write(name, make):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        with open(path, "wb") as f:
            make(f)
def one_line(f):
    f.write(b'"c:' + b"\\ab" * ((size - 7) // 3) + b'"\r\n')
def lines_4k(f):
    for i in range(size // 4100):
        f.write(b'"c:' + b"\\ab" * 1364 + b"\\%06d" % i + b'"\r\n')
def deep(f):
    path, written = b"c:", 0
    while written < size:
        path += b"\\d"
        written += len(path) + 4
        f.write(b'"' + path + b'"\r\n')
def paths(f, n):
    for i in range(n):
        f.write(b'"c:\\dir%d\\sub"\r\n' % i)
def commas(quoted):
    def make(f):
        paths(f, 1000)
        room = size - 2 * 1000 * 16
        f.write(b'"c:\\' + b"," * room + b'"\r\n' if quoted else b"," * room + b"\r\n")
        paths(f, 1000)
    return make
write("one-line.dat", one_line)
write("lines-4k.dat", lines_4k)
write("deep.dat", deep)
write("commas-quoted.dat", commas(True))
write("commas-bare.dat", commas(False))
PY

export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/zelkor"
printf '[Drives]\nc=/\n' > "$XDG_CONFIG_HOME/zelkor/drives.ini"

# Each shape with the terms it is hostile to; a term of a blank is the empty term, which
# every path holds.
cases=("one-line a" "one-line ab" "lines-4k a" "lines-4k ab" "deep d"
       "commas-quoted _" "commas-quoted ," "commas-quoted dir" "commas-bare _" "commas-bare dir")
modes=("" "--strict" "--absolute")
command_for() {  # file term mode
    local term=$2
    [ "$term" = _ ] && term="' '"
    echo "$find_bin --data $work/$1.dat ${3:+$3 }$term"
}
commands=()
declare -A anchors=()
for c in "${cases[@]}"; do
    read -r shape term <<<"$c"
    for m in "${modes[@]}"; do
        commands+=("$(command_for "$shape" "$term" "$m")")
        anchors["$term $m"]=1
    done
done
for key in "${!anchors[@]}"; do
    read -r term m <<<"$key"
    commands+=("$(command_for "normal-$megabytes" "$term" "$m")")
done

# The bytes each command prints, to tell the cases that print their whole file.
for c in "${commands[@]}"; do
    printf '%s\t%s\n' "$(eval "$c" 2>/dev/null | wc -c)" "$c"
done > "$work/printed.txt"

hyperfine -N -i --output=pipe --style basic --warmup "$warmup" --runs "$runs" \
    --export-json "$work/long-lines.json" "${commands[@]}" > "$work/hyperfine.txt"

python3 - "$work" "$find_bin" "$megabytes" "${cases[@]}" <<'PY' | tee "$work/summary.txt"
import json, os, sys
work, find_bin, megabytes, cases = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
medians = {r["command"]: r["median"] * 1e3
           for r in json.load(open(os.path.join(work, "long-lines.json")))["results"]}
modes = ["", "--strict", "--absolute"]
def command(shape, term, mode):
    term = "' '" if term == "_" else term
    return "%s --data %s/%s.dat %s%s" % (find_bin, work, shape, mode + " " if mode else "", term)
def size(shape):
    return os.path.getsize("%s/%s.dat" % (work, shape))
normal = "normal-" + megabytes
print("zelkor-find, median ms of hyperfine -N --output=pipe; in brackets the time per byte as a")
print("ratio to that of the normal list (%.1f MB) with the same term and mode. Goal: <= 2x." %
      (size(normal) / 1e6))
print()
printed = {}
for line in open(os.path.join(work, "printed.txt")):
    n, c = line.rstrip("\n").split("\t", 1)
    printed[c] = int(n)
whole = medians[command(normal, "_", "")]
print("%-34s" % "shape, term" + "".join("%30s" % (m or "loose") for m in modes))
for case in cases:
    shape, term = case.split()
    row = "%-34s" % ("%s (%.1f MB), %s" % (shape, size(shape) / 1e6, "' '" if term == "_" else term))
    for m in modes:
        c = command(shape, term, m)
        ms = medians[c]
        anchor = medians[command(normal, term, m)]
        cell = "%.1f (%.2fx" % (ms, (ms / size(shape)) / (anchor / size(normal)))
        if printed[c] > size(shape) / 2 and printed[command(normal, term, m)] < size(normal) / 2:
            cell += ", %.2fx all" % ((ms / size(shape)) / (whole / size(normal)))
        row += "%30s" % (cell + ")")
    print(row)
print()
print("%-34s" % "normal list, term" + "".join("%30s" % (m or "loose") for m in modes))
for term in sorted({c.split()[1] for c in cases}):
    print("%-34s" % ("normal, %s" % ("' '" if term == "_" else term)) +
          "".join("%30s" % ("%.1f [%.1f MB out]" % (medians[command(normal, term, m)],
                                                     printed[command(normal, term, m)] / 1e6))
                  for m in modes))
PY
