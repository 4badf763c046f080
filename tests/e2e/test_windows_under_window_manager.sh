#!/usr/bin/env bash
# The bar and the results window under a real window manager (openbox), as a desktop user meets
# them: the bar with its title bar offers no minimize or maximize button and stays shown when
# asked to minimize; a message box stands over the bar; the results window resizes from its
# border; Enter on a focused button clicks it.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/docs/zebrafish" "$tree/docs/zebra crossing"
for dir in "$tree/docs" "$tree/docs/zebrafish" "$tree/docs/zebra crossing"; do
    printf '"%s"\r\n' "$(drive_path "$dir")"
done >"$data_folder/dir.dat"

opened="$work/opened"
manager="$work/manager.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$opened" "$opened" "$opened" >"$manager"
chmod +x "$manager"
printf '[Config]\r\nUseExplorer=False\r\nCustomFileManagerPath=%s\r\nDrives=c\r\n' "$manager" \
    >"$program_folder/Zelkor!.ini"
printf 'TitleBar=True\r\nOptionString=True\r\nStrictMatch=True\r\nClearAfterLaunch=True\r\n' \
    >>"$program_folder/Zelkor!.ini"

start_display 1280x800
start_window_manager

start_program

title_is() { [ "$(xdotool getwindowname "$bar")" = "$1" ]; }
wait_for 15 title_is "Zelkor! - SC" || fail "bar title is '$(xdotool getwindowname "$bar")'"

# What the window manager offers for the bar: neither minimize nor maximize.
managed() { xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MOVE; }
wait_for 15 managed || fail "openbox did not manage the bar"
actions=$(xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in
*MINIMIZE* | *MAXIMIZE*) fail "the bar offers minimize or maximize: $actions" ;;
esac

# Asked to minimize anyway, it stays (or comes back) shown.
xdotool windowminimize "$bar"
# openbox deals with requests in turn: once it has added a desktop, it has dealt with the minimize.
xdotool set_num_desktops 2
desktops_are() { xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= $1\$"; }
wait_for 15 desktops_are 2 || fail "openbox did not add a desktop"
bar_shown() {
    xwininfo -id "$bar" | grep -q 'Map State: IsViewable' &&
        xprop -id "$bar" WM_STATE | grep -q 'window state: Normal'
}
wait_for 15 bar_shown || fail "the bar did not come back after a minimize"

xdotool windowactivate --sync "$bar"
bar_focused() { [ "$(xdotool getwindowfocus)" = "$bar" ]; }
wait_for 15 bar_focused || fail "the bar did not take the focus"

# A message box belongs over the bar: transient for it, centred on it as far as the screen allows.
xdotool type --delay 30 "nosuchthing"
xdotool key Return
wait_for 15 has_windows "$pid" 2 || fail "no \"Not found\" box"
box=$(xdotool search --onlyvisible --pid "$pid" --name '^Zelkor!$' | grep -v "^$bar$" | head -1)
[ -n "$box" ] || fail "the message box has no title Zelkor!"
xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$bar")" ||
    fail "the message box is not over the bar: $(xprop -id "$box" WM_TRANSIENT_FOR)"
# The bar is at the lower right; a box without an owner would stand at the screen's centre.
eval "$(xdotool getwindowgeometry --shell "$box" | sed 's/^/BOX_/')"
((BOX_X + BOX_WIDTH / 2 > 640 + 100 && BOX_Y + BOX_HEIGHT / 2 > 400 + 100)) ||
    fail "the message box at $BOX_X,$BOX_Y (${BOX_WIDTH}x$BOX_HEIGHT) is not over the bar"
xdotool windowactivate --sync "$box" key Return
wait_for 15 bash -c "! xwininfo -id $box 2>/dev/null | grep -q IsViewable" ||
    fail "the message box did not close"

# The results window: resized by dragging its left border (its right one may be at the screen's
# edge, against the bar).
xdotool windowactivate --sync "$bar"
xdotool key ctrl+a BackSpace
xdotool type --delay 30 "zebra"
xdotool key Return
wait_for 15 has_windows "$pid" 2 || fail "the results window did not appear"
results=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -v "^$bar$" | head -1)
wait_for 15 stands_on_bar "$results" || fail "the results window does not stand on the bar"
# Without a title bar or taskbar button, it is not to be minimized either (a box over it would
# go with it).
case "$(xprop -id "$results" _NET_WM_ALLOWED_ACTIONS)" in
*MINIMIZE*) fail "the results window can be minimized" ;;
esac
eval "$(xdotool getwindowgeometry --shell "$results" | sed 's/^/RES_/')"
# The press hands the resize to openbox, which follows the pointer once it has taken it: the
# pointer moves, a pixel this way or that, until the border follows. Under load openbox now and
# then does not take the pointer from a press; a user, like the test, lets go and drags again.
nudge=0
wider() {
    nudge=$((1 - nudge))
    xdotool mousemove --sync $((RES_X + 1 - 60 - nudge)) $((RES_Y + RES_HEIGHT / 2))
    eval "$(xdotool getwindowgeometry --shell "$results" | sed 's/^/NOW_/')"
    ((NOW_WIDTH >= RES_WIDTH + 40))
}
widened=false
for attempt in 1 2 3; do
    xdotool mousemove $((RES_X + 1)) $((RES_Y + RES_HEIGHT / 2)) mousedown 1
    wait_for 5 wider && widened=true
    xdotool mouseup 1
    $widened && break
    echo "drag $attempt left the width at $NOW_WIDTH" >>"$work/drag.log"
done
$widened || fail "dragging the border did not widen the results window ($RES_WIDTH)"

# Enter on the focused "Open All Selected" opens the selected entry, the first one.
xdotool windowactivate --sync "$results"
xdotool key Tab Return
wait_for 15 test -s "$opened" || fail "Enter on Open All Selected opened nothing"
expected="$tree/docs/zebra crossing"
[ "$(cat "$opened")" = "$expected" ] || fail "opened '$(cat "$opened")', not '$expected'"
echo "PASS"
