#!/usr/bin/env bash
# The usable area under a window manager with panels that reserve an edge: a panel at the top
# leaves the bar where it stands without one; a panel that appears at the bottom while the
# program runs has the bar moved into what is left within a few seconds, and the results window
# follows it there.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/tree/zebra" "$work/tree/zebra crossing"
write_data_file "$work/tree/zebra" "$work/tree/zebra crossing"
write_settings Drives=c

start_display 1280x800
start_window_manager
end_program() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

start_program
frame_of "$bar"
plain_top=$FY
end_program

# A panel 33 pixels high at the top: the usable area starts below it, and ends where it did.
reserve_edge top 33
top_panel=$panel
start_program
frame_of "$bar"
((FY == plain_top)) || fail "with a panel at the top the bar stands at $FY, not $plain_top"
end_program
xdotool windowkill "$top_panel"
wait_for 15 bash -c "xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1280, 800'" ||
    fail "the top panel's area was not given back"

# A panel 40 pixels high at the bottom, appearing while the bar stands on the lower edge.
start_program
reserve_edge bottom 40
wait_for 12 frame_within "$bar" 0 0 1280 760 || {
    frame_of "$bar"
    fail "the bar stays over the panel at $FX,$FY (${FW}x$FH)"
}
search zebra
wait_for 10 frame_within "$results" 0 0 1280 760 || fail "the results window is over the panel"
overlaps "$results" "$bar" && fail "the results window covers the bar"
shot "panel-reserving-the-lower-edge"
echo "PASS"
