#!/usr/bin/env bash
# The real program under Xvfb, driven with xdotool as a user would: type a fragment in the
# search bar, Enter, Enter in the results; the custom file manager receives the native path
# of the first match. A second start while it runs ends by itself and leaves the first alone.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

# A small tree; drive c is "/", so a native path /x/y is c:\x\y in the data file.
tree="$work/tree"
mkdir -p "$tree/music/Zebrafinch" "$tree/docs/zebrafish" "$tree/docs/plain"
# List order differs from sorted order: the first match shown is docs\zebrafish.
for dir in "$tree/music" "$tree/music/Zebrafinch" "$tree/docs" "$tree/docs/plain" \
    "$tree/docs/zebrafish"; do
    printf '"%s"\r\n' "$(drive_path "$dir")"
done >"$data_folder/dir.dat"

# The custom file manager records its arguments.
opened="$work/opened"
manager="$work/manager.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$opened" "$opened" "$opened" >"$manager"
chmod +x "$manager"
printf '[Config]\r\nUseExplorer=False\r\nCustomFileManagerPath=%s\r\nDrives=c\r\n' \
    "$manager" >"$program_folder/Zelkor!.ini"

start_display

"$ZELKOR" >"$work/first.log" 2>&1 &
first_pid=$!
track "$first_pid"
wait_for 15 has_windows "$first_pid" 1 || fail "the search bar did not appear"
bar=$(visible_window_of "$first_pid")

# Where the bar stands: at the lower right of the screen.
eval "$(xdotool getwindowgeometry --shell "$bar")"
((X + WIDTH > 1280 - 10 && X + WIDTH <= 1280)) || fail "bar not at the right edge: x=$X w=$WIDTH"
((Y > 800 - 80 && Y < 800 - 10)) || fail "bar not at the bottom: y=$Y h=$HEIGHT"

# Click into the search string, type a fragment, Enter.
xdotool mousemove --window "$bar" 10 $((HEIGHT / 2)) click 1
xdotool type --delay 30 "zebraf"
xdotool key Return
wait_for 15 has_windows "$first_pid" 2 || fail "the results window did not appear"

# Enter in the results opens the first (selected) entry.
results_have_focus() { [ "$(xdotool getwindowfocus)" != "$bar" ]; }
wait_for 15 results_have_focus || fail "the results window did not take the focus"
xdotool key Return
wait_for 15 test -s "$opened" || fail "the file manager was not started"
expected="$tree/docs/zebrafish"
[ "$(cat "$opened")" = "$expected" ] || fail "file manager got '$(cat "$opened")', not '$expected'"

# A second start: "Already Running Zelkor!", OK, and it ends; the first keeps running.
"$ZELKOR" >"$work/second.log" 2>&1 &
second_pid=$!
track "$second_pid"
wait_for 15 has_windows "$second_pid" 1 || fail "the second start showed no message"
box=$(visible_window_of "$second_pid")
[ "$(xdotool getwindowname "$box")" = "Zelkor!" ] || fail "message box title is not Zelkor!"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for 15 bash -c "! kill -0 $second_pid" || fail "the second start did not end"
kill -0 "$first_pid" 2>/dev/null || fail "the first instance ended"
[ -n "$(visible_window_of "$first_pid")" ] || fail "the first instance lost its search bar"
echo "PASS"
