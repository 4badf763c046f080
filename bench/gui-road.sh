#!/usr/bin/env bash
# bench/gui-road.sh [WORKDIR]
# The road a user takes, on a real X server (Xvfb with openbox): the program starts on a
# synthetic list, the search bar shows, a term is typed into it with real key events (xdotool,
# through XTest) and Enter pressed, and the results window paints its first rows. Each run is
# a fresh process of bench/gui_road, the program's own start-up with its event delivery timed
# (see gui_road.cpp): the moments are the paint events themselves, never a sleep. Prints, per
# mode and term, the median time from Enter until the rows are painted and from the exec until
# the bar is painted, each as a ratio to its target, then where the time goes; the events that
# took longest are in WORKDIR/events-MODE-TERM.txt.
# Mode typing: with "Search as you type" on, each letter's time from its key event until results
# that answer it are painted, then Enter until the focus has moved into them.
# Env: LIST_N (1000000), RUNS (5), BUILD_DIR (build), BENCH_DATA (the folder of make-list.sh;
# default ../shared/bench of the main repository), TERMS (e data), MODES (settled at-once typing;
# cold and unranked as well, see run_once), TYPED (the terms of the typing mode: e data xylophon),
# KEY_DELAY (ms between the letters typed in the typing mode: 100), PERF=1 (each run under
# `perf record --call-graph dwarf`, into WORKDIR/perf-MODE-TERM-RUN.data), EVENTS=all (every
# event of the road into the events files, nested ones indented: where a phase's time goes).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-/tmp/zelkor-gui-road}
list_n=${LIST_N:-1000000}
runs=${RUNS:-5}
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$repo/$build
read -ra terms <<<"${TERMS:-e data}"
read -ra modes <<<"${MODES:-settled at-once typing}"
read -ra typed <<<"${TYPED:-e data xylophon}"

source "$repo/bench/common.sh"
generators=$(find_generators make-list.sh)

install_display_tools

harness=$build/bench/gui_road
[ -x "$harness" ] || BUILD_DIR=$build "$repo/scripts/build.sh" >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
list=$out/list-$list_n.dat
[ -f "$list" ] || "$generators/make-list.sh" "$list_n" -o "$list"

# A display, a window manager and a program folder of their own; "/" is drive c, the drive of
# every path in the list.
source "$repo/tests/e2e/lib.sh"
ln -s "$list" "$data_folder/dir.dat"
# The list is a made one, not the tree: a background pass would replace it.
settings() { printf '[Config]\r\nDrives=c\r\nKeepFresh=False\r\n%s' "$1" >"$program_folder/Zelkor!.ini"; }
printf '[Drives]\r\nc=/\r\n' >"$program_folder/drives.ini"
# The ranks of the data file, as zelkor-find leaves them in the cache folder; the program reads
# them.
"$build/src/zelkor-find" --data "$data_folder/dir.dat" e >/dev/null
ranks=$(echo "$XDG_CACHE_HOME"/zelkor/dir.dat-*.ranks)
[ -f "$ranks" ] || fail "zelkor-find left no ranks in the cache folder"
start_display
start_window_manager

# run_once MODE TERM: one start, the term typed and Enter; appends the harness's line to
# road.txt. MODE settled: typing waits until the list's indexes are ready, as for a program
# started at login; at-once: typing starts as soon as the bar is painted; cold: the same with
# the list's file dropped from the page cache first (that file only), so that the keys arrive
# while it loads; unranked: at once, without the ranks zelkor-find keeps for the data file
# (a data file it has not searched), so that the results are sorted by comparing their paths
# unless the program has worked out the ranks by then. typing: settled, with search as you type
# on, the letters KEY_DELAY ms apart.
run_once() {
    local line window events=$out/events-$1-$2.txt settled=0
    local delay=20 as_typed=
    [ "$1" = settled ] && settled=1
    [ "$1" = typing ] && settled=1 delay=${KEY_DELAY:-100} as_typed=$'SearchAsYouType=True\r\n'
    settings "$as_typed"
    [ "$1" = cold ] && dd if="$list" iflag=nocache count=0 status=none
    [ "$1" = unranked ] && mv "$ranks" "$ranks.aside"
    local wrap=()
    [ -n "${PERF:-}" ] && wrap=(perf record -q --call-graph dwarf,32768 -F 4000 -o "$out/perf-$1-$2-$run.data" --)
    coproc ROAD {
        ZELKOR_BENCH_ALL_EVENTS=$([ "${EVENTS:-}" = all ] && echo 1 || echo 0) \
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
    xdotool type --delay "$delay" "$2"
    xdotool key Return
    read -r -t 60 -u "$in" line || fail "no road line from $harness"
    echo "mode=$1 term=$2 ${line#road }" >>"$out/road.txt"
    wait "$pid" || true
    [ ! -f "$ranks.aside" ] || mv "$ranks.aside" "$ranks"
}

rm -f "$out"/road.txt "$out"/events-*.txt
for ((run = 0; run < runs; run++)); do
    for mode in "${modes[@]}"; do
        if [ "$mode" = typing ]; then
            for term in "${typed[@]}"; do run_once "$mode" "$term"; done
        else
            for term in "${terms[@]}"; do run_once "$mode" "$term"; done
        fi
    done
done

python3 - "$out/road.txt" "$list_n" "${KEY_DELAY:-100}" <<'EOF' | tee "$out/summary.txt"
import statistics, sys

rows = []
for line in open(sys.argv[1]):
    rows.append({k: (v if k in ("mode", "term", "keys") else float(v))
                 for k, v in (field.split("=") for field in line.split())})
med = statistics.median
groups = list(dict.fromkeys((r["mode"], r["term"]) for r in rows))
targets = {"e": 200, "data": 100}  # ms, Enter until the rows are painted
bar_target = 150  # ms, exec until the bar is painted

def spread(xs):
    return "%7.1f (%.1f-%.1f)" % (med(xs), min(xs), max(xs))

def ratio(x, target):
    return "%.2fx" % (x / target) if target else "-"

print("GUI road on %d paths, %d runs each: median ms (min-max), ratio = median / target." %
      (int(sys.argv[2]), len(rows) // len(groups)))
print("settled: typed once the list and its indexes were ready; at-once: typed as soon as the")
print("bar was painted (a search asked for while the list loads is answered once it is in);")
print("at-once and cold with the ranks zelkor-find keeps beside the data file; unranked: at once")
print("without them. cold: the list's file out of the page cache.")
print()
print("%-8s %-9s %8s %24s %7s %7s %20s" %
      ("mode", "term", "rows", "Enter to rows painted", "target", "ratio", "list in after Enter"))
for mode, term in groups:
    rs = [r for r in rows if (r["mode"], r["term"]) == (mode, term)]
    total = [r["synced"] for r in rs]
    waits = [max(0.0, r["loaded_after_enter"]) for r in rs]
    print("%-8s %-9s %8d %24s %7s %7s %20.1f" %
          (mode, term, rs[0]["rows"], spread(total), targets.get(term, "-"),
           ratio(med(total), targets.get(term)), med(waits)))
bar = [r["bar_painted"] for r in rows]
print("%-27s %24s %7d %7s" % ("exec to bar painted", spread(bar), bar_target,
                              ratio(med(bar), bar_target)))
print()
print("Where the time goes, median ms: the wait for the list, then from the search on.")
phases = [("list wait", None, "loaded_after_enter"), ("search+sort", "from", "searched"),
          ("reset", "searched", "reset"), ("show+select", "reset", "answered"),
          ("to expose", "answered", "exposed"), ("to paint", "exposed", "paint_begin"),
          ("paint", "paint_begin", "painted"), ("to server", "painted", "synced")]
print("%-8s %-9s" % ("mode", "term") + "".join("%12s" % p[0] for p in phases) +
      "%13s" % "page faults")
for mode, term in groups:
    rs = [r for r in rows if (r["mode"], r["term"]) == (mode, term)]
    for r in rs:
        r["from"] = max(0.0, r["loaded_after_enter"])
    line = "%-8s %-9s" % (mode, term)
    for _, a, b in phases:
        line += "%12.1f" % med([max(0.0, r[b] - (r[a] if a else 0)) for r in rs])
    print(line + "%13d" % med([r["faults"] for r in rs]))

print()
print("Start-up, all %d starts, median ms (min-max) after the exec" % len(rows))
marks = [("main entered", "main"), ("application made", "app"),
         ("start-up begins", "startup_begin"), ("start-up done", "startup_end"),
         ("bar exposed (mapped by the WM)", "bar_exposed"), ("bar painted", "bar_painted"),
         ("list taken in", "loaded")]
for name, key in marks:
    xs = [r[key] for r in rows]
    print("  %-32s %s" % (name, spread(xs)))

typing = [r for r in rows if r["mode"] == "typing"]
if typing:
    first, later = {}, []
    for r in typing:
        for item in r["keys"].split(",") if r["keys"] != "-" else []:
            length, ms = item.split(":")
            (first.setdefault(r["term"], []) if int(length) == 1 else later).append(float(ms))
    print()
    print("Search as you type (typing), letters %s ms apart: key event until the results that" %
          sys.argv[3])
    print("answer it are painted, median ms (min-max), ratio to the target.")
    for term, xs in first.items():
        print("  %-32s %s %7d %7s" % ("first letter of '%s'" % term, spread(xs), 33,
                                     ratio(med(xs), 33)))
    if later:
        p95 = sorted(later)[int(0.95 * (len(later) - 1))]
        print("  %-32s %s %7d %7s" % ("letters 2 on (%d)" % len(later), spread(later), 16,
                                     ratio(med(later), 16)))
        print("  %-32s %24.1f %7d %7s" % ("letters 2 on, 95th percentile", p95, 33,
                                         ratio(p95, 33)))

early = [r["key_latency"] for r in rows if r["mode"] != "settled" and r["loaded_after_enter"] > 0]
if early:
    print("  %-32s %s" % ("letter typed to painted (loading)", spread(early)))
EOF
