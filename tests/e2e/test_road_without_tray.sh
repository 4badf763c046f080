#!/usr/bin/env bash
# The road on a desktop without a tray (stock GNOME): the autostart's "/S" leaves the bar shown
# and says why, once; a bar hidden with F12 comes back when the program is started again, and
# that second start ends without a word.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/tree/notes"
write_data_file "$work/tree/notes"
write_settings Drives=c

start_display 1280x800
start_window_manager

box_shown() { [ -n "$(message_box_of "$pid")" ]; }
has_bar() { [ -n "$(program_bar "$1")" ]; }

# A few seconds for a tray to turn up, then the one message.
"$ZELKOR" /S >>"$work/zelkor.log" 2>&1 &
pid=$!
track "$pid"
wait_for 15 box_shown || fail "/S without a tray said nothing"
box=$(message_box_of "$pid" | head -1)
focus_on "$box"
xdotool key Return
wait_for 15 has_bar "$pid" || fail "/S without a tray did not leave the bar shown"
bar=$(program_bar "$pid" | head -1)

focus_on "$bar"
xdotool key F12
hidden() { ! xwininfo -id "$bar" | grep -q IsViewable; }
wait_for 15 hidden || fail "F12 did not hide the bar"

# The second start: the bar comes back, and it ends quietly.
"$ZELKOR" >>"$work/second.log" 2>&1 &
second=$!
track "$second"
wait_for 15 has_ended "$second" || fail "the second start did not end"
wait "$second" || fail "the second start ended with status $?"
shown() { xwininfo -id "$bar" | grep -q IsViewable; }
wait_for 15 shown || fail "the second start did not bring the bar back"
wait_for 15 has_focus "$bar" || fail "the bar came back without the focus"

# Said once: the next "/S" start, on its own, leaves the bar shown with no message.
focus_on "$bar"
xdotool key alt+x
wait_for 15 has_ended "$pid" || fail "Alt+X did not end the program"
"$ZELKOR" /S >>"$work/zelkor.log" 2>&1 &
pid=$!
track "$pid"
wait_for 15 has_bar "$pid" || fail "the next /S start showed no bar"
! box_shown || fail "the next /S start said it again"
echo "PASS"
