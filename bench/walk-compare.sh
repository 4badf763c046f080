#!/usr/bin/env bash
# bench/walk-compare.sh [WORKDIR]
# Times the rebuild as a whole process (zelkor-find --update, the data file written) against
# fd and the single-thread floor walkfloor on one make-tree.sh tree, in one hyperfine call:
# warm caches with all workers and with one, and cold caches (drop_caches before each run,
# needs root), then prints each figure as a ratio to its anchor. The full rebuild (--full) is
# timed beside the rebuild that reads only what changed since the last one (the walk cache):
# with nothing changed, and with 1 % of the directories made, removed or renamed at random
# places before each run; plocate's updatedb, fresh and again over its old database, is the
# outside anchor of the same idea. Peak memory comes from /usr/bin/time: each rebuild against
# the same process with no drive selected (its idle size), as a share of the data file written.
# statfloor, which only stats every directory the rebuild logs on all threads, is the floor of a
# rebuild that finds nothing changed, warm and cold.
# Env: TREE_N (200000), RUNS (10), WARMUP (2), COLD (1; 0 skips the cold runs), BUILD_DIR
# (build), BENCH_DATA (the folder of make-tree.sh and walkfloor.cpp; default ../shared/bench).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/zelkor-walk-compare}
tree_n=${TREE_N:-200000}
runs=${RUNS:-10}
warmup=${WARMUP:-2}
cold=${COLD:-1}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build

source "$repo/bench/common.sh"
generators=$(find_generators make-tree.sh)

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v fdfind >/dev/null || missing+=(fd-find)
command -v updatedb >/dev/null || missing+=(plocate)
[ -x /usr/bin/time ] || missing+=(time)
install_packages "${missing[@]}"
if ((cold)) && [ "$(id -u)" -ne 0 ]; then
    echo "walk-compare.sh: cold runs need root (drop_caches); running warm only" >&2
    cold=0
fi

find_bin=$build/src/zelkor-find
[ -x "$find_bin" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=$work/tree-$tree_n
[ -d "$tree" ] || "$generators/make-tree.sh" "$tree_n" "$tree"
floor=$work/walkfloor
[ -x "$floor" ] || g++ -O2 -o "$floor" "$generators/walkfloor.cpp"
statfloor=$work/statfloor
[ "$statfloor" -nt "$repo/bench/statfloor.cpp" ] ||
    g++ -O2 -pthread -o "$statfloor" "$repo/bench/statfloor.cpp"

# A program folder of its own, so that the user's drive map and settings stay untouched; the
# tree is drive t.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME/zelkor"
printf '[Drives]\nt=%s\n' "$tree" > "$XDG_CONFIG_HOME/zelkor/drives.ini"

data=$work/dir.dat
update="$find_bin --update All --drives t --data $data"
drop="sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"

# 1 % of the directories changed at random places: made, removed (when empty) or renamed.
change=$work/change-1pct.py
cat >"$change" <<'EOF'
import os, random, sys
tree, data = sys.argv[1], sys.argv[2]
lines = open(data, "rb").read().split(b"\r\n")[:-1]
native = [os.path.join(tree, *l[4:-1].decode("utf-8", "surrogateescape").split("\\"))
          for l in lines]
for n, path in enumerate(random.sample(native, max(1, len(native) // 100))):
    try:
        if n % 3 == 0:
            os.mkdir(os.path.join(path, "made%d" % random.getrandbits(32)))
        elif n % 3 == 1:
            os.rmdir(path)
        else:
            os.rename(path, path + "r")
    except OSError:
        pass
EOF
# The directories the last rebuild logged, and the root, for statfloor: their paths below the
# tree, made from the data file without touching the tree.
listing=$work/list-dirs.py
cat >"$listing" <<'EOF'
import sys
data, out = sys.argv[1:3]
with open(out, "wb") as f:
    f.write(b".\n")
    for l in open(data, "rb").read().split(b"\r\n")[:-1]:
        f.write(l[4:-1].replace(b"\\", b"/") + b"\n")
EOF
dirs=$work/dirs.txt
list="python3 $listing $data $dirs"
updatedb_db=$work/plocate.db
updatedb="updatedb -l no --prunepaths= --prunenames= --prunefs= -U $tree -o $updatedb_db"

names=(zelkor fd zelkor-j1 fd-j1 walkfloor zelkor-unchanged statfloor zelkor-1pct updatedb-fresh
       updatedb-again)
commands=("$update --full" "fdfind -t d --no-ignore . $tree" "$update --full --jobs 1"
          "fdfind -t d --no-ignore -j1 . $tree" "$floor $tree $work/walkfloor.dat" "$update"
          "$statfloor $tree $dirs" "$update" "$updatedb" "$updatedb")
prepares=(true true true true true true "$list" "python3 $change $tree $data" "rm -f $updatedb_db"
          true)
if ((cold)); then
    names+=(zelkor-cold fd-cold zelkor-unchanged-cold statfloor-cold)
    commands+=("$update --full" "fdfind -t d --no-ignore . $tree" "$update"
               "$statfloor $tree $dirs")
    prepares+=("$drop" "$drop" "$drop" "sh -c '$list; sync; echo 3 > /proc/sys/vm/drop_caches'")
fi

args=()
for i in "${!commands[@]}"; do
    args+=(--prepare "${prepares[$i]}" -n "${names[$i]}" "${commands[$i]}")
done
json=$work/walk.json
hyperfine -N -w "$warmup" -r "$runs" --export-json "$json" "${args[@]}"

python3 - "$json" <<'EOF'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
def ratio(a, b):
    if a in results and b in results:
        print(f"  {a:<12} / {b:<10} = {results[a] / results[b]:.2f}  "
              f"({results[a]:.3f} s / {results[b]:.3f} s, medians)")
print("Ratios:")
ratio("zelkor", "fd")
ratio("zelkor-j1", "fd-j1")
ratio("zelkor-j1", "walkfloor")
ratio("zelkor-cold", "fd-cold")
ratio("zelkor-unchanged", "zelkor")
ratio("zelkor-1pct", "zelkor")
ratio("zelkor-unchanged-cold", "zelkor-cold")
ratio("statfloor", "zelkor")
ratio("statfloor-cold", "zelkor-cold")
ratio("zelkor-unchanged", "statfloor")
ratio("zelkor-unchanged-cold", "statfloor-cold")
ratio("updatedb-again", "updatedb-fresh")
EOF

# Peak memory: each rebuild against the same process walking nothing.
idle_kb=$(/usr/bin/time -f %M $find_bin --update All --drives "" --data "$work/empty.dat" 2>&1 >/dev/null | tail -1)
for mode in --full ""; do
    peak_kb=$(/usr/bin/time -f %M $update $mode 2>&1 >/dev/null | tail -1)
    file_bytes=$(stat -c %s "$data")
    python3 - "$idle_kb" "$peak_kb" "$file_bytes" "${mode:-unchanged}" <<'EOF'
import sys
idle, peak, size, mode = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
print(f"Memory ({mode}): peak {peak} KB, idle {idle} KB, data file {size / 1024:.0f} KB: "
      f"(peak - idle) / file = {(peak - idle) * 1024 / size:.2f}")
EOF
done

# The list depends neither on the number of workers nor on the walk cache.
$update >/dev/null
$update --full --jobs 1 --data "$work/one-worker.dat" >/dev/null
cmp "$data" "$work/one-worker.dat" &&
    echo "Data file: the same bytes with all workers and the cache as with one worker, full"
