#!/usr/bin/env bash
# F12 hides the bar; a click on the tray icon brings it back with the focus in its text box, as
# the road goes on a desktop with a notification area (trayer, an XEmbed tray, here).
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/music/jazz"
write_data_file "$tree/music" "$tree/music/jazz"
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=c

start_display 1280x800
start_window_manager
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
track $!
wait_for 15 xdotool search --onlyvisible --name '^panel$' || fail "trayer did not start"

start_program
# The icon, embedded in the tray, is the program's window that is not the bar.
icon_of() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$pid"); do
        is_bar "$window" || { echo "$window"; return; }
    done
    return 1
}
wait_for 15 icon_of || fail "no tray icon"
icon=$(icon_of)
[ "$icon" != "$bar" ] || bar=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$icon" | head -1)
is_bar "$bar" || fail "no search bar"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hidden() { ! viewable "$1"; }
xdotool windowactivate --sync "$bar"
wait_for 15 has_focus "$bar" || fail "the bar did not take the focus"
xdotool key F12
wait_for 15 hidden "$bar" || fail "F12 did not hide the bar"

xdotool mousemove --window "$icon" 8 8 click 1
wait_for 15 viewable "$bar" || fail "a click on the tray icon did not bring the bar back"
wait_for 15 has_focus "$bar" || fail "the bar came back without the focus"
# The road goes on from there.
search jazz
xdotool key Return
expect_opened "$tree/music/jazz"
echo "PASS"
