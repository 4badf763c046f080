#!/usr/bin/env bash
# The bar's title bar switched on and off (F2) with the bar in each corner of the screen: the
# bar, frame and all, stays whole on the screen, at the place it had, moved only as far as its
# new frame needs; it keeps the focus, and the results of a search stand beside it on the screen.
# Both windows carry the roles that the README's sway rules name.
# Properties, a click on "TitleBar", then Cancel: the bar is back at its stored place.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/tree/zebra"
write_data_file "$work/tree/zebra"

start_display 1280x800
start_window_manager

# expect_frame LEFT TOP: the bar's frame stands there (one pixel either way: a frame's border).
frame_at() {
    local FX FY FW FH
    frame_of "$bar"
    ((FX >= $1 - 1 && FX <= $1 + 1 && FY >= $2 - 1 && FY <= $2 + 1))
}
expect_frame() {
    wait_for 10 frame_at "$1" "$2" || {
        frame_of "$bar"
        fail "$3: the bar's frame is at $FX,$FY (${FW}x$FH), not $1,$2"
    }
}
on_screen() { frame_within "$bar" 0 0 1280 800; }
titled() { [ "$(frame_extents "$bar")" != "0 0 0 0" ]; }
untitled() { ! titled; }

for corner in ${CORNERS:-top-left top-right} bottom-left bottom-right; do
    case $corner in
    top-left) at=(PosX=0 PosY=0) ;;
    top-right) at=(PosX=5000 PosY=0) ;;
    bottom-left) at=(PosX=0 PosY=5000) ;;
    bottom-right) at=() ;;
    esac
    write_settings Drives=c TitleBar=False "${at[@]}"
    start_program
    wait_for 10 on_screen || fail "$corner: the bar does not stand on the screen at the start"
    frame_of "$bar"
    start_x=$FX start_y=$FY

    focus_on "$bar"
    xdotool key F2
    wait_for 10 titled || fail "$corner: F2 gave the bar no title bar"
    wait_for 10 on_screen || { frame_of "$bar"; fail "$corner: with its title the bar is at $FX,$FY (${FW}x$FH)"; }
    frame_of "$bar"
    # Moved only as far as the larger frame needs.
    expected_x=$((start_x + FW > 1280 ? 1280 - FW : start_x))
    expected_y=$((start_y + FH > 800 ? 800 - FH : start_y))
    expect_frame "$expected_x" "$expected_y" "$corner, title on"
    wait_for 10 has_focus "$bar" || fail "$corner: the bar lost the focus with its title bar"
    shot "title-on-$corner"

    xdotool key F2
    wait_for 10 untitled || fail "$corner: F2 again left the title bar"
    frame_of "$bar"
    expect_frame "$expected_x" "$expected_y" "$corner, title off again"
    wait_for 10 on_screen || fail "$corner: without its title the bar is off the screen"
    shot "title-off-$corner"

    # On once more, then a search: the results window on the screen and not over the bar.
    xdotool key F2
    wait_for 10 titled || fail "$corner: F2 a third time gave no title bar"
    wait_for 10 on_screen || fail "$corner: the bar left the screen when its title came back"
    search zebra
    wait_for 10 frame_within "$results" 0 0 1280 800 || fail "$corner: the results window leaves the screen"
    overlaps "$results" "$bar" && fail "$corner: the results window covers the bar"

    # The roles by which a compositor's rules tell the two apart.
    xprop -id "$bar" WM_WINDOW_ROLE | grep -q '"zelkor-bar"' || fail "the bar has no role"
    xprop -id "$results" WM_WINDOW_ROLE | grep -q '"zelkor-results"' ||
        fail "the results window has no role"

    kill "$pid"
    wait "$pid" 2>/dev/null || true
done

# The title bar switched in the Properties dialog, then Cancel: back where the settings have it.
write_settings Drives=c TitleBar=False
start_program
frame_of "$bar"
start_x=$FX start_y=$FY
focus_on "$bar"
xdotool key F10
properties_shown() { xdotool search --onlyvisible --name '^Properties$'; }
wait_for 15 properties_shown || fail "F10 showed no Properties dialog"
dialog=$(properties_shown | head -1)
focus_on "$dialog"
xdotool key alt+b
wait_for 10 titled || fail "Alt+B in the Properties dialog gave the bar no title bar"
wait_for 10 on_screen || fail "with its title from the dialog the bar left the screen"
xdotool key Escape
wait_for 10 untitled || fail "Cancel left the title bar"
expect_frame "$start_x" "$start_y" "after Cancel"
shot "properties-cancel-after-title"
echo "PASS"
