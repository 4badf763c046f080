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

# openbox starts the move on a motion after the press (motions that come together count as one),
# then keeps the bar where the pointer is: the pointer goes 500 and 300 pixels up and left and
# keeps moving by a pixel until the bar stands there with it.
press_x=$((start_x + 40)) press_y=$((start_y + HEIGHT / 2))
xdotool mousemove "$press_x" "$press_y" keydown alt mousedown 1
nudge=0
follows() {
    nudge=$((1 - nudge))
    xdotool mousemove --sync $((press_x - 500 - nudge)) $((press_y - 300))
    geometry_of "$bar"
    ((X == start_x - 500 - nudge && Y == start_y - 300))
}
wait_for 15 follows || fail "the drag left the bar at $X,$Y (from $start_x,$start_y)"
xdotool mouseup 1 keyup alt
place="$X,$Y"

# The menu button, at the bar's right end; the second item of its menu.
menu_shown() { has_windows "$pid" 2; }
xdotool mousemove --window "$bar" $((WIDTH - 8)) $((HEIGHT / 2)) click 1
wait_for 15 menu_shown || fail "the program menu did not open"
xdotool key Down Down Return
remembered() { grep -q "^PosX=${place%,*}"$'\r'"\$" "$program_folder/Zelkor!.ini" &&
    grep -q "^PosY=${place#*,}"$'\r'"\$" "$program_folder/Zelkor!.ini"; }
wait_for 15 remembered || fail "the place $place was not stored: $(cat "$program_folder/Zelkor!.ini")"

focus_on "$bar"
xdotool key alt+x
wait_for 15 has_ended "$pid" || fail "Alt+X did not end the program"

start_program
at_place() { geometry_of "$bar" && [ "$X,$Y" = "$place" ]; }
wait_for 15 at_place || fail "the new start put the bar at $X,$Y, not at $place"
echo "PASS"
