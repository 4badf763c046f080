#!/usr/bin/env bash
# bench/gui-road.sh [WORKDIR]
# The road a user takes, on a real X server (Xvfb with openbox): the program starts on a
# synthetic list, the search bar shows, a term is typed into it with real key events (xdotool,
# through XTest) and Enter pressed, and the results window paints its first rows. Each run is
# a fresh process of bench/gui_road, the program's own start-up with its event delivery timed
# (see gui_road.cpp): the moments are the paint events themselves, never a sleep. Prints the
# medians per term, the time from the exec until the bar is painted, and where the time goes;
# the events that took longest are in WORKDIR/events-MODE-TERM.txt.
# Env: LIST_N (1000000), RUNS (5), BUILD_DIR (build), BENCH_DATA (the folder of make-list.sh;
# default ../shared/bench of the main repository), TERMS (e data xylophon), MODES (settled
# at-once), PERF=1 (each run under `perf record --call-graph dwarf`, into WORKDIR/perf-MODE-TERM-RUN.data).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/zelkor-gui-road}
list_n=${LIST_N:-1000000}
runs=${RUNS:-5}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
read -ra terms <<<"${TERMS:-e data xylophon}"
read -ra modes <<<"${MODES:-settled at-once}"

source "$repo/bench/common.sh"
generators=$(find_generators make-list.sh)

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v openbox >/dev/null || missing+=(openbox)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v xprop >/dev/null || missing+=(x11-utils)
install_packages "${missing[@]}"

harness=$build/bench/gui_road
[ -x "$harness" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
list=$out/list-$list_n.dat
[ -f "$list" ] || "$generators/make-list.sh" "$list_n" -o "$list"

# A display, a window manager and a program folder of their own; "/" is drive c, the drive of
# every path in the list.
source "$repo/tests/e2e/lib.sh"
ln -s "$list" "$program_folder/dir.dat"
printf '[Config]\r\nDrives=c\r\n' >"$program_folder/Zelkor!.ini"
printf '[Drives]\r\nc=/\r\n' >"$program_folder/drives.ini"
start_display
start_window_manager

# run_once MODE TERM: one start, the term typed and Enter; appends the harness's line to
# road.txt. MODE settled: typing waits until the list's indexes are ready, as for a program
# started at login; at-once: typing starts as soon as the bar is painted.
run_once() {
    local line window events=$out/events-$1-$2.txt settled=0
    [ "$1" = settled ] && settled=1
    local wrap=()
    [ -n "${PERF:-}" ] && wrap=(perf record -q --call-graph dwarf,32768 -F 4000 -o "$out/perf-$1-$2-$run.data" --)
    coproc ROAD {
        ZELKOR_BENCH_SETTLED=$settled ZELKOR_BENCH_T0=$EPOCHREALTIME exec "${wrap[@]}" "$harness" \
            2>>"$events"
    }
    local pid=$ROAD_PID in=${ROAD[0]}
    track "$pid"
    read -r -t 60 -u "$in" line || fail "no ready line from $harness"
    window=${line#ready }
    xdotool mousemove --window "$window" 10 5 click 1
    bar_focused() { [ "$(xdotool getwindowfocus)" = "$window" ]; }
    wait_for 15 bar_focused || fail "the search bar did not take the focus"
    echo "--- run" >>"$events"
    xdotool type --delay 20 "$2"
    xdotool key Return
    read -r -t 60 -u "$in" line || fail "no road line from $harness"
    echo "mode=$1 term=$2 ${line#road }" >>"$out/road.txt"
    wait "$pid" || true
}

rm -f "$out"/road.txt "$out"/events-*.txt
for ((run = 0; run < runs; run++)); do
    for mode in "${modes[@]}"; do
        for term in "${terms[@]}"; do run_once "$mode" "$term"; done
    done
done

python3 - "$out/road.txt" <<'EOF' | tee "$out/summary.txt"
import statistics, sys

rows = []
for line in open(sys.argv[1]):
    rows.append({k: (v if k in ("mode", "term") else float(v))
                 for k, v in (field.split("=") for field in line.split())})
med = statistics.median
groups = list(dict.fromkeys((r["mode"], r["term"]) for r in rows))

print("GUI road: Enter in the bar until the results window's rows are painted, %d runs each;" %
      (len(rows) // len(groups)))
print("median ms (min-max) after the Enter key reached the bar, and the medians of its phases.")
print("settled: typed after the list's indexes were ready; at-once: as soon as the bar showed.")
print()
phases = [("search+sort", None, "searched"), ("reset", "searched", "reset"),
          ("show+select", "reset", "key_done"), ("to expose", "key_done", "exposed"),
          ("to paint", "exposed", "paint_begin"), ("paint", "paint_begin", "painted"),
          ("to server", "painted", "synced")]
print("%-8s %-9s %7s %20s" % ("mode", "term", "rows", "rows painted") +
      "".join("%12s" % p[0] for p in phases) + "%14s" % "page faults")
for mode, term in groups:
    rs = [r for r in rows if (r["mode"], r["term"]) == (mode, term)]
    total = [r["synced"] for r in rs]
    line = "%-8s %-9s %7d %20s" % (mode, term, rs[0]["rows"],
                                   "%.1f (%.1f-%.1f)" % (med(total), min(total), max(total)))
    for _, a, b in phases:
        line += "%12.1f" % med([r[b] - (r[a] if a else 0) for r in rs])
    print(line + "%14d" % med([r["faults"] for r in rs]))

print()
print("Start-up, all %d starts, median ms (min-max) after the exec" % len(rows))
marks = [("main entered", "main"), ("application made", "app"),
         ("start-up begins", "startup_begin"), ("start-up done (list loaded)", "startup_end"),
         ("bar exposed (mapped by the WM)", "bar_exposed"), ("bar painted", "bar_painted")]
for name, key in marks:
    xs = [r[key] for r in rows]
    print("  %-32s %8.1f (%.1f-%.1f)" % (name, med(xs), min(xs), max(xs)))
EOF
