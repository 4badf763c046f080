#!/usr/bin/env bash
# bench/hostile-walk.sh [WORKDIR]
# The rebuild over a hostile tree (a chain 10,000 levels deep beside 200,000 directories in one)
# as a whole process: zelkor-find --update against GNU find walking the same tree (the anchor),
# medians of RUNS runs, and its peak memory against the same process walking nothing, as a share
# of the data file written. WORKDIR defaults to a folder in /dev/shm, where such a tree is made
# and removed quickly. Env: RUNS (5), BUILD_DIR (build).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/dev/shm/zelkor-hostile-walk}
runs=${RUNS:-5}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
find_bin=$build/src/zelkor-find
[ -x "$find_bin" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$work/tree
if [ ! -d "$tree" ]; then
    python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(root + "/wide")
for i in range(200000):
    os.mkdir(f"{root}/wide/{i}")
fd = os.open(root, os.O_RDONLY)
os.mkdir("deep", dir_fd=fd)
for level in range(10000):
    below = os.open("deep" if level == 0 else "d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = below
    os.mkdir("d", dir_fd=fd)
os.close(fd)
PY
fi

export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME/zelkor"
printf '[Drives]\nt=%s\n' "$tree" > "$XDG_CONFIG_HOME/zelkor/drives.ini"
data=$work/dir.dat

# Prints "seconds peak-KB" of one run of the command.
measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

zelkor=() anchor=() peaks=()
for ((i = 0; i < runs; i++)); do
    read -r s kb < <(measure "$find_bin" --update All --drives t --data "$data")
    zelkor+=("$s") peaks+=("$kb")
    read -r s _ < <(measure find "$tree" -xdev -type d)
    anchor+=("$s")
done
z=$(printf '%s\n' "${zelkor[@]}" | median)
a=$(printf '%s\n' "${anchor[@]}" | median)
peak=$(printf '%s\n' "${peaks[@]}" | median)
read -r _ idle < <(measure "$find_bin" --update All --drives "" --data "$work/empty.dat")
lines=$(wc -l < "$data")
size=$(stat -c %s "$data")
python3 - "$z" "$a" "$peak" "$idle" "$size" "$lines" <<'PY'
import sys
z, a = float(sys.argv[1]), float(sys.argv[2])
peak, idle, size, lines = map(int, sys.argv[3:])
print(f"Directories logged: {lines}")
print(f"Time: zelkor-find --update / find = {z / a:.2f}  ({z:.2f} s / {a:.2f} s, medians)")
print(f"Memory: peak {peak} KB, idle {idle} KB, data file {size / 1024:.0f} KB: "
      f"(peak - idle) / file = {(peak - idle) * 1024 / size:.2f}")
PY
