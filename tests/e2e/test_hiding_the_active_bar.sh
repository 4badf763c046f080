#!/usr/bin/env bash
# Hiding is hiding, whatever window is active: the menu command Hide hides the bar that has the
# focus, and a rebuild started with F5 (its question box closing hands the activation back to the
# bar) keeps the bar hidden beside "Building Directory Tree..." until the walk is done. The
# progress window draws its own caption, without buttons.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

# Enough directories for the walk to last a moment.
tree="$work/tree"
for first in {a..z}; do mkdir -p "$tree/$first"{a..z}/{0..9}{0..9}; done
write_data_file "$tree/aa"
printf '[Drives]\r\nc=%s\r\n' "$tree" >"$program_folder/drives.ini"
write_settings Drives=c

start_display 1280x800
start_window_manager
start_program

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hidden() { ! viewable "$1"; }

# The menu button, then Hide (the third item while the bar is shown).
focus_on "$bar"
xdotool mousemove --window "$bar" 170 10 click 1
menu_shown() { has_windows "$pid" 2; }
wait_for 15 menu_shown || fail "the menu button opened no menu"
xdotool key Down Down Down Return
wait_for 15 hidden "$bar" || fail "Hide did not hide the bar"
sleep 1
hidden "$bar" || fail "the bar came back after Hide"

# Without a tray host, a second start brings it back.
# A later start that only says "Already Running Zelkor!" waits on its box: not for long.
timeout 15 "$ZELKOR" >>"$work/zelkor.log" 2>&1 || true
wait_for 15 viewable "$bar" || fail "a second start did not bring the bar back"

focus_on "$bar"
xdotool key F5
question() { xdotool search --onlyvisible --name '^Update Directory Data\?$'; }
wait_for 15 question || fail "F5 asked nothing"
# Cancel is the default button: OK is the one before it.
xdotool windowactivate --sync "$(question | head -1)" key shift+Tab space
progress() { xdotool search --onlyvisible --name '^Building Directory Tree\.\.\.$'; }
wait_for 15 progress || fail "no progress window"
# Held still while the progress window shows, to look at the screen as it is.
kill -STOP "$pid"
bar_state=visible
hidden "$bar" && bar_state=hidden
shot "progress-window"
progress_frame=$(frame_extents "$(progress | head -1)")
kill -CONT "$pid"
[ "$bar_state" = hidden ] || fail "the bar was shown beside the progress window"
# Its caption is its own: no window manager's title bar with buttons.
[ "$progress_frame" = "0 0 0 0" ] || fail "the progress window has a frame of $progress_frame"
wait_for 60 viewable "$bar" || fail "the bar did not come back after the rebuild"
echo "PASS"
