#!/usr/bin/env bash
# With a tray host, the tray icon switched off from the menu ("System Tray Icon"), then F12: the
# hidden bar can be reached by nothing but a second start, which brings it back.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/tree/zebra"
write_data_file "$work/tree/zebra"
write_settings Drives=c SystemTray=True

start_display 1280x800
start_window_manager
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
track $!
wait_for 15 xdotool search --onlyvisible --name '^panel$' || fail "trayer did not start"

start_program
icon_shown() { (($(window_count_of "$pid") >= 2)); }
wait_for 15 icon_shown || fail "no tray icon"

# The menu button, then "System Tray Icon" (the fifth item while the bar is shown).
focus_on "$bar"
xdotool mousemove --window "$bar" 170 10 click 1
menu_open() { (($(window_count_of "$pid") >= 3)); }
wait_for 15 menu_open || fail "the menu button opened no menu"
xdotool key Down Down Down Down Down Return
icon_gone() { (($(window_count_of "$pid") == 1)); }
wait_for 15 icon_gone || fail "the tray icon stayed"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hidden() { ! viewable "$1"; }
focus_on "$bar"
xdotool key F12
wait_for 15 hidden "$bar" || fail "F12 did not hide the bar"

# A later start that only says "Already Running Zelkor!" waits on its box: not for long.
timeout 15 "$ZELKOR" >>"$work/zelkor.log" 2>&1 || true
wait_for 15 viewable "$bar" || fail "a second start did not bring the bar back"
[ -z "$(message_box_of "$pid")" ] || fail "the running program put up a message"
echo "PASS"
