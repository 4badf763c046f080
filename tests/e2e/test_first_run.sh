#!/usr/bin/env bash
# A new user with neither settings nor data file, under a window manager, by keyboard alone:
# the message, the Properties dialog, a drive selected and confirmed, Yes to the update, the
# rebuild, the bar, and a directory of that drive found.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/projects/zebrafish" "$tree/music"
printf '[Drives]\nd=%s\n' "$tree" >"$program_folder/drives.ini"

start_display 1280x800
start_window_manager
"$ZELKOR" >"$work/zelkor.log" 2>&1 &
pid=$!
track "$pid"

# window_named REGEX: a visible window of the program whose whole name matches.
window_named() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -1; }
has_window_named() { [ -n "$(window_named "$1")" ]; }

wait_for 15 has_window_named "Zelkor!" || fail "no message about the missing drives"
focus_on "$(window_named "Zelkor!")"
xdotool key Return
wait_for 15 has_window_named Properties || fail "the Properties dialog did not open"
dialog=$(window_named Properties)
focus_on "$dialog"
# Alt+L: the first control of "Drives to Log", the Available list ("C&lear Search after Launch"
# shares the key: presses take turns); d picks the drive, Tab the "--->" button.
xdotool key alt+l alt+l d Tab space
# Back in the list, Enter takes the default button, Ok ("&Options String" shares Alt+O).
xdotool key shift+Tab Return
wait_for 15 has_window_named "Update Data File\\?" || fail "no question about the update"
focus_on "$(window_named "Update Data File\\?")"
xdotool key Return
wait_for 30 grep -q 'd:\\projects\\zebrafish' "$data_folder/dir.dat" ||
    fail "the rebuild did not log drive d"
wait_for 15 grep -q '^Drives=d' "$program_folder/Zelkor!.ini" || fail "the selection was not saved"

bar_shown() { [ "$(window_count_of "$pid")" = 1 ] && ! has_window_named Properties; }
wait_for 15 bar_shown || fail "the bar did not come back alone"
bar=$(visible_window_of "$pid")
focus_on "$bar"
xdotool type --delay 30 "zebra"
xdotool key Return
wait_for 15 has_windows "$pid" 2 || fail "the search found nothing"
echo "PASS"
