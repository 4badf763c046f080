#!/usr/bin/env bash
# bench/live.sh [WORKDIR]
# "Keep the list fresh" on a make-tree.sh tree (TREE_N, 200,000 directories), with the real
# program under Xvfb and openbox and the system's own watches, each figure in one run:
#   - the watches held with the default budget, against a quarter of max_user_watches;
#   - a directory made in a watched directory (PLACES random ones, 20) until a search typed into
#     the running bar finds it: median and worst, against 2 s and 5 s;
#   - the processor time the program uses over IDLE_S seconds (600) with nothing changing, as a
#     share of one core, against 1 %;
#   - the bar's key-to-paint latency (bench/live_keys) for letters typed while a pass runs,
#     against the same for letters typed while none does (median ratio, goal at most 2x).
# Env: TREE_N, PLACES, IDLE_S, KEYS (60 a phase), BUILD_DIR (build), BENCH_DATA (the folder of
# make-tree.sh; default ../shared/bench).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/zelkor-live}
tree_n=${TREE_N:-200000}
places=${PLACES:-20}
idle_s=${IDLE_S:-600}
keys=${KEYS:-60}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build

source "$repo/bench/common.sh"
generators=$(find_generators make-tree.sh)
install_display_tools
[ -x "$build/bench/live_keys" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
tree=$out/tree-$tree_n
[ -d "$tree" ] || "$generators/make-tree.sh" "$tree_n" "$tree" >/dev/null
# The directories made by an earlier run go first.
find "$tree" -type d -name 'zlive*' -prune -exec rm -rf {} +

ZELKOR=$build/src/zelkor
source "$repo/tests/e2e/lib.sh"
printf '[Drives]\nt=%s\n' "$tree" >"$program_folder/drives.ini"
write_settings KeepFresh=True UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=t
"$build/src/zelkor-find" --update >/dev/null
data=$data_folder/dir.dat
start_display 1280x800
start_window_manager

watches_held() { inotify_watches_of "$pid"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_program
max_user=$(cat /proc/sys/fs/inotify/max_user_watches)
quarter=$((max_user / 4))
dirs=$(wc -l <"$data")
expected=$((dirs + 1 < quarter ? dirs + 1 : quarter))
settled() { [ "$(watches_held)" -ge "$expected" ]; }
wait_for 120 settled || fail "the watches did not reach $expected: $(watches_held)"
held=$(watches_held)

# Watched: the root and the shallowest directories up to the budget. The places are drawn from
# the levels that are watched whole.
python3 - "$data" "$tree" "$((expected - 1))" "$places" >"$out/places.txt" <<'PY'
import random, sys
data, root, budget, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
paths = [l.strip().strip('"') for l in open(data, encoding="utf-8", errors="surrogateescape") if l.strip()]
by_depth = {}
for p in paths:
    by_depth.setdefault(p.count("\\"), []).append(p)
whole, room = [], budget
for depth in sorted(by_depth):
    if len(by_depth[depth]) > room:
        break
    whole += by_depth[depth]
    room -= len(by_depth[depth])
random.seed(20261225)
for p in random.sample(whole, count):
    print(root + "/" + p[3:].replace("\\", "/"))
PY

# found_within NAME PATH: searches the bar until NAME opens PATH; prints the ms it took.
: >"$out/found.txt"
i=0
while read -r place; do
    i=$((i + 1))
    name=zlive$i$RANDOM
    made=$(now_ms)
    mkdir "$place/$name"
    in_data() { grep -qF "\\$name\"" "$data"; }
    wait_for 30 in_data || fail "no pass wrote $place/$name"
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        : >"$opened"
        focus_on "$bar"
        xdotool key ctrl+a BackSpace
        xdotool type --delay 5 "$name"
        xdotool key Return
        answered() { focus_moved_on || [ -n "$(message_box_of "$pid")" ]; }
        wait_for 15 answered || fail "no answer for $name"
        box=$(message_box_of "$pid" | head -1)
        if [ -z "$box" ]; then
            found=$(now_ms)
            xdotool key Escape
            break
        fi
        xdotool windowactivate --sync "$box" key Return
        box_gone() { [ -z "$(message_box_of "$pid")" ]; }
        wait_for 15 box_gone || fail "the Not found box stayed"
        found=
    done
    [ -n "$found" ] || fail "$name was never found"
    echo "$((found - made))" >>"$out/found.txt"
done <"$out/places.txt"

# Idle: nothing changes in the tree.
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$idle_s"
after=$(cpu_ticks)
end_own "$pid"
wait "$pid" 2>/dev/null || true

# The bar's latency, with and without a pass: live_keys prints one line a letter.
"$build/bench/live_keys" >"$out/keys.txt" 2>>"$work/live_keys.log" &
pid=$!
track "$pid"
keys_ready() { grep -q '^ready ' "$out/keys.txt"; }
wait_for 120 keys_ready || fail "no ready line from live_keys"
bar=$(sed -n 's/^ready //p' "$out/keys.txt" | head -1)
wait_for 120 settled || fail "live_keys' watches did not settle"
letters=abcdefghijklmnopqrstuvwxy
type_keys() {
    local n
    for ((n = 0; n < $1; n++)); do
        xdotool key "${letters:$((RANDOM % 25)):1}"
        sleep 0.03
    done
}
focus_on "$bar"
type_keys "$keys"
xdotool key ctrl+a BackSpace
running_keys() { grep -c 'running=1' "$out/keys.txt" || true; }
round=0
while (($(running_keys) < keys)) && ((round < 40)); do
    round=$((round + 1))
    mkdir "$tree/zlivepass$round"
    sleep 1.0  # the gathering; the pass follows
    type_keys 25
    xdotool key ctrl+a BackSpace
done
sleep 0.5

python3 - "$out" "$held" "$max_user" "$idle_s" "$before" "$after" "$hz" "$dirs" <<'PY' | tee "$out/summary.txt"
import statistics, sys
out, held, max_user, idle_s, before, after, hz, dirs = sys.argv[1:]
held, max_user, idle_s, hz, dirs = int(held), int(max_user), int(idle_s), int(hz), int(dirs)
found = [int(l) for l in open(out + "/found.txt")]
idle = [float(l.split()[1]) for l in open(out + "/keys.txt") if "running=0" in l]
busy = [float(l.split()[1]) for l in open(out + "/keys.txt") if "running=1" in l]
cpu = (int(after) - int(before)) / hz
med = statistics.median
print("Keep the list fresh on %d directories (max_user_watches %d)" % (dirs, max_user))
print("| figure | measured | goal |")
print("|---|---:|---|")
print("| watches held, default budget | %d = %.2fx a quarter of max_user_watches | <= 1.00x |"
      % (held, held / (max_user / 4)))
print("| made in a watched directory until the bar finds it, %d places | median %.2f s, worst %.2f s | <= 2 s, <= 5 s |"
      % (len(found), med(found) / 1000, max(found) / 1000))
print("| processor over %d s idle, watching on | %.2f s = %.3f %% of one core | <= 1 %% |"
      % (idle_s, cpu, 100 * cpu / idle_s))
if idle and busy:
    print("| key to paint while a pass runs (%d keys) / idle (%d keys) | %.2fx (%.2f / %.2f ms median; p90 %.2f / %.2f) | <= 2x |"
          % (len(busy), len(idle), med(busy) / med(idle), med(busy), med(idle),
             sorted(busy)[int(len(busy) * .9)], sorted(idle)[int(len(idle) * .9)]))
else:
    print("| key to paint while a pass runs | no keys caught a pass (%d idle) | <= 2x |" % len(idle))
PY
