#!/usr/bin/env bash
# The bar dragged to another place (Alt and the mouse, as openbox moves any window), "Remember
# Window Pos" from the program menu, Alt+X, and a new start puts the bar at that place again.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/tree/notes"
write_data_file "$work/tree/notes"
write_settings Drives=c

start_display 1280x800
start_window_manager
start_program
geometry_of "$bar"
start_x=$X start_y=$Y

# openbox starts the move on a motion after the press, and follows the steps.
xdotool mousemove --window "$bar" 40 $((HEIGHT / 2)) keydown alt
sleep 0.1
xdotool mousedown 1
sleep 0.1
for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- -100 -60
    sleep 0.05
done
xdotool mouseup 1 keyup alt
moved() { geometry_of "$bar" && ((X == start_x - 500 && Y == start_y - 300)); }
wait_for 15 moved || fail "the drag left the bar at $X,$Y (from $start_x,$start_y)"
place="$X,$Y"

# The menu button, at the bar's right end; the second item of its menu.
menu_shown() { has_windows "$pid" 2; }
xdotool mousemove --window "$bar" $((WIDTH - 8)) $((HEIGHT / 2)) click 1
wait_for 15 menu_shown || fail "the program menu did not open"
xdotool key Down Down Return
remembered() { grep -q "^PosX=${place%,*}"$'\r'"\$" "$program_folder/Zelkor!.ini" &&
    grep -q "^PosY=${place#*,}"$'\r'"\$" "$program_folder/Zelkor!.ini"; }
wait_for 15 remembered || fail "the place $place was not stored: $(cat "$program_folder/Zelkor!.ini")"

xdotool windowactivate --sync "$bar" key alt+x
wait_for 15 bash -c "! kill -0 $pid 2>/dev/null" || fail "Alt+X did not end the program"

start_program
geometry_of "$bar"
[ "$X,$Y" = "$place" ] || fail "the new start put the bar at $X,$Y, not at $place"
echo "PASS"
