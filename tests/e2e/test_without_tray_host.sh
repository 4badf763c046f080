#!/usr/bin/env bash
# A desktop without a system tray (openbox alone): a bar hidden by F12 comes back when the
# program is started again; "/S" leaves the bar shown and says why, once.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

printf '"%s"\r\n' "$(drive_path /usr)" >"$data_folder/dir.dat"
printf '[Config]\r\nDrives=c\r\nSystemTray=True\r\n' >"$program_folder/Zelkor!.ini"
unset DBUS_SESSION_BUS_ADDRESS

start_display 1280x800
start_window_manager

start_program
bar_shown() { grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$bar")"; }
bar_focused() { [ "$(xdotool getwindowfocus)" = "$bar" ]; }
wait_for 15 bar_focused || fail "the bar did not take the focus"
xdotool key F12
wait_for 15 bash -c "! xwininfo -id $bar | grep -q IsViewable" || fail "F12 did not hide the bar"

# The later start brings the bar back, says nothing and ends.
"$ZELKOR" >>"$work/zelkor.log" 2>&1 &
later=$!
track "$later"
wait_for 15 bash -c "! kill -0 $later 2>/dev/null" || fail "the later start did not end"
wait_for 15 bar_shown || fail "the later start did not bring the bar back"
wait_for 15 bar_focused || fail "the bar came back without the focus"
xdotool key alt+x
wait_for 15 bash -c "! kill -0 $pid 2>/dev/null" || fail "Alt+X did not end the program"

# start_with_switch: "/S"; sets PID.
start_with_switch() {
    "$ZELKOR" /S >>"$work/zelkor.log" 2>&1 &
    PID=$!
    track "$PID"
}

start_with_switch
# It waits a while for a tray that a starting desktop may put up late.
wait_for 15 has_windows "$PID" 1 || fail "/S without a tray showed nothing"
box=$(visible_window_of "$PID")
[ "$(xdotool getwindowname "$box")" = "Zelkor!" ] ||
    fail "/S without a tray showed '$(xdotool getwindowname "$box")', not a message"
xdotool windowactivate --sync "$box" key Return
box_closed() { ! grep -q IsViewable <<<"$(xwininfo -id "$box")"; }
wait_for 15 box_closed || fail "the message did not close"
wait_for 15 has_windows "$PID" 1 || fail "/S without a tray left no bar"
shown=$(visible_window_of "$PID")
geometry_of "$shown"
((WIDTH > 100 && HEIGHT < 40)) || fail "/S without a tray left no bar (${WIDTH}x$HEIGHT)"
xdotool windowactivate --sync "$shown" key alt+x
wait_for 15 bash -c "! kill -0 $PID 2>/dev/null" || fail "Alt+X did not end the program"

# Told once: the next "/S" shows the bar and nothing else.
start_with_switch
# The message comes before the bar, which waits while it is open: once the bar shows, a second
# message would have been seen.
bar_or_message() { [ -n "$(program_bar "$PID")$(message_box_of "$PID")" ]; }
wait_for 15 bar_or_message || fail "the bar did not appear"
[ -z "$(message_box_of "$PID")" ] || fail "the message about /S came a second time"
echo "PASS"
