#!/usr/bin/env bash
# On a desktop with a notification area (trayer, an XEmbed tray, here): started as the autostart
# entry starts it, the program shows only its tray icon, and a click on it shows the bar. F12
# hides the bar; a click on the icon brings it back with the focus in its text box.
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

# The icon, embedded in the tray, is the program's window that is not the bar.
icon_of() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$pid"); do
        is_bar "$window" || { echo "$window"; return; }
    done
    return 1
}
shows_bar() { [ -n "$(program_bar "$pid")" ]; }

# The autostart entry's command, with the built program for "zelkor".
autostart="$(dirname "$0")/../../data/autostart/io.github.zelkor.Zelkor.desktop"
command=$(sed -n 's/^Exec=//p' "$autostart")
[ "${command%% *}" = zelkor ] || fail "the autostart entry starts '$command'"
read -ra arguments <<<"${command#zelkor}"
"$ZELKOR" "${arguments[@]}" >>"$work/zelkor.log" 2>&1 &
pid=$!
track "$pid"
wait_for 15 icon_of || fail "no tray icon"
icon=$(icon_of)
# A bar would be shown in the same start-up that put the icon in the tray; openbox deals with
# requests in turn, so once it has added a desktop, it has mapped any bar there was.
xdotool set_num_desktops 2
desktops_are() { xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= $1\$"; }
wait_for 15 desktops_are 2 || fail "openbox did not add a desktop"
! shows_bar || fail "'$command' showed the bar"

# Clicks at one place in quick succession would make a double click: each lands apart from the
# one before.
corner=5
click_icon() {
    corner=$((22 - corner))
    xdotool mousemove --window "$icon" "$corner" "$corner" click 1
}
click_icon
wait_for 15 shows_bar || fail "a click on the tray icon did not show the bar"
bar=$(program_bar "$pid" | head -1)
wait_for 15 has_focus "$bar" || fail "the bar was shown without the focus"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hidden() { ! viewable "$1"; }
focus_on "$bar"
xdotool key F12
wait_for 15 hidden "$bar" || fail "F12 did not hide the bar"

click_icon
wait_for 15 viewable "$bar" || fail "a click on the tray icon did not bring the bar back"
wait_for 15 has_focus "$bar" || fail "the bar came back without the focus"
# The road goes on from there.
search jazz
xdotool key Return
expect_opened "$tree/music/jazz"
echo "PASS"
