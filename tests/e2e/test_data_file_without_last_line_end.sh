#!/usr/bin/env bash
# A data file written by hand, whose last line is unquoted and has no line end: the program
# starts, shows its bar and finds the directory on that line; zelkor-find finds it too.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}" "${ZELKOR_FIND:?path of zelkor-find}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/music" "$tree/docs/zebrafish"
printf '"%s"\r\n%s' "$(drive_path "$tree/music")" "$(drive_path "$tree/docs/zebrafish")" \
    >"$program_folder/dir.dat"

opened="$work/opened"
manager="$work/manager.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$opened" "$opened" "$opened" >"$manager"
chmod +x "$manager"
printf '[Config]\r\nUseExplorer=False\r\nCustomFileManagerPath=%s\r\nDrives=c\r\n' \
    "$manager" >"$program_folder/Zelkor!.ini"

found=$("$ZELKOR_FIND" --native zebraf) || fail "zelkor-find failed on the file"
[ "$found" = "$tree/docs/zebrafish" ] || fail "zelkor-find found '$found'"

start_display
start_program
eval "$(xdotool getwindowgeometry --shell "$bar")"
xdotool mousemove --window "$bar" 10 $((HEIGHT / 2)) click 1
xdotool type --delay 30 "zebraf"
xdotool key Return
wait_for 15 has_windows "$pid" 2 || fail "the results window did not appear"
results_have_focus() { [ "$(xdotool getwindowfocus)" != "$bar" ]; }
wait_for 15 results_have_focus || fail "the results window did not take the focus"
xdotool key Return
wait_for 15 test -s "$opened" || fail "the file manager was not started"
[ "$(cat "$opened")" = "$tree/docs/zebrafish" ] || fail "file manager got '$(cat "$opened")'"
echo "PASS"
