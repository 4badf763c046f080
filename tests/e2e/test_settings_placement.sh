#!/usr/bin/env bash
# The settings file as the program reads it at start-up, under a window manager: the bar stands
# at its stored position, the results window has its stored size and stands against the bar,
# the search is strict, and a custom file manager stored in lower case is the one started.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/zebra/inner" "$tree/other/zebrafinch"
for dir in "$tree/zebra" "$tree/zebra/inner" "$tree/other" "$tree/other/zebrafinch"; do
    printf '"%s"\r\n' "$(drive_path "$dir")"
done >"$data_folder/dir.dat"

opened="$work/opened"
manager="$work/my manager.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$opened" "$opened" "$opened" >"$manager"
chmod +x "$manager"
printf '[Config]\r\nUseExplorer=False\r\nCustomFileManagerPath="%s"\r\nDrives=c\r\n' "$manager" \
    >"$program_folder/Zelkor!.ini"
printf 'StrictMatch=True\r\nPosX=300\r\nPosY=400\r\nFindBoxWidth=500\r\nFindBoxHeight=250\r\n' \
    >>"$program_folder/Zelkor!.ini"

start_display 1280x800
start_window_manager
start_program
geometry_of "$bar"
[ "$X,$Y" = "300,400" ] || fail "the bar stands at $X,$Y, not at 300,400"

xdotool mousemove --window "$bar" 10 $((HEIGHT / 2)) click 1
xdotool type --delay 30 "zebra"
xdotool key Return
wait_for 15 has_windows "$pid" 2 || fail "the results window did not appear"
results=$(xdotool search --onlyvisible --pid "$pid" | grep -v "^$bar\$" | head -1)
# Directly above the bar, left edges in line, once the window manager has placed it.
results_placed() {
    geometry_of "$results"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "300,150,500,250" ]
}
wait_for 5 results_placed || { geometry_of "$results"; fail "results window at $X,$Y ${WIDTH}x$HEIGHT"; }

# Strict: "zebra" matches the directory's own name only, so zebra\inner is not listed and the
# first entry, sorted, is other\zebrafinch.
results_have_focus() { [ "$(xdotool getwindowfocus)" != "$bar" ]; }
wait_for 15 results_have_focus || fail "the results window did not take the focus"
xdotool key End Return
wait_for 15 test -s "$opened" || fail "the custom file manager was not started"
[ "$(cat "$opened")" = "$tree/zebra" ] || fail "file manager got '$(cat "$opened")'"
echo "PASS"
