#!/usr/bin/env bash
# The tray icon in a real XEmbed system tray (Debian's trayer) under openbox: a click on the
# icon hides and shows the bar, F1 and Esc open and close the Help window, F12 hides the bar
# and the icon brings it back, a right click opens the program menu, a later start only says
# that the program runs, "/S" starts with the bar hidden, a double click shows a hidden bar and
# the Properties dialog, and Alt+X ends the program.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"
command -v trayer >/dev/null || fail "trayer is not installed (scripts/setup.sh installs it)"

printf '"%s"\r\n' "$(drive_path /usr)" >"$data_folder/dir.dat"
printf '[Config]\r\nDrives=c\r\nSystemTray=True\r\n' >"$program_folder/Zelkor!.ini"
# No StatusNotifierItem host on a session bus: the icon goes to the XEmbed tray.
unset DBUS_SESSION_BUS_ADDRESS

start_display 1280x800
start_window_manager
trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    >"$work/trayer.log" 2>&1 &
track $!
# Each check reads the whole answer first: a grep that ends early leaves the command to a SIGPIPE,
# which pipefail counts as a failure.
tray_owned() { grep -q '("panel" "trayer")' <<<"$(xwininfo -root -tree)"; }
wait_for 15 tray_owned || fail "trayer did not start"

# start_zelkor [ARGS]: sets PID and ICON, the small window of the program in the tray at the top.
start_zelkor() {
    "$ZELKOR" "$@" >>"$work/zelkor.log" 2>&1 &
    PID=$!
    track "$PID"
    icon_in_tray() {
        local w
        for w in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
            geometry_of "$w"
            if ((Y < 30 && WIDTH < 40)); then
                ICON=$w
                return 0
            fi
        done
        return 1
    }
    wait_for 15 icon_in_tray || fail "no icon in the tray"
}
# find_bar: sets BAR, the program's shown window of the bar's shape.
find_bar() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
        geometry_of "$w"
        if ((WIDTH > 100 && HEIGHT < 40)); then
            BAR=$w
            return 0
        fi
    done
    return 1
}
bar_shown() { grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$BAR")"; }
bar_hidden() { ! bar_shown; }
bar_focused() { [ "$(xdotool getwindowfocus)" = "$BAR" ]; }
click_icon() {
    geometry_of "$ICON"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$1"
}
help_shown() { xdotool search --onlyvisible --name '^Help$' >/dev/null; }
ended() { ! kill -0 "$PID" 2>/dev/null; }

start_zelkor
wait_for 15 find_bar || fail "the bar did not appear"

click_icon 1
wait_for 15 bar_hidden || fail "a click on the icon did not hide the bar"
# Past the double-click time, so that the next click is one of its own.
sleep 0.6
click_icon 1
wait_for 15 bar_shown || fail "a click on the icon did not bring the bar back"
wait_for 15 bar_focused || fail "the bar came back without the focus"

xdotool key F1
wait_for 15 help_shown || fail "F1 showed no Help window"
help_focused() { [ "$(xdotool getwindowfocus getwindowname)" = "Help" ]; }
wait_for 15 help_focused || fail "the Help window did not take the focus"
xdotool key Escape
help_closed() { ! help_shown; }
wait_for 15 help_closed || fail "Esc did not close the Help window"

wait_for 15 bar_focused || fail "the bar did not take the focus back from the Help window"
xdotool key F12
wait_for 15 bar_hidden || fail "F12 did not hide the bar"

# With a tray to come back from, a later start leaves the hidden bar and says the program runs.
"$ZELKOR" >>"$work/zelkor.log" 2>&1 &
later=$!
track "$later"
running_box() { xdotool search --onlyvisible --pid "$later" --name '^Zelkor!$'; }
wait_for 15 running_box || fail "a later start showed no \"Already Running\" box"
xdotool windowactivate --sync "$(running_box | head -1)" key Return
wait_for 15 bash -c "! kill -0 $later 2>/dev/null" || fail "the later start did not end"
bar_hidden || fail "the later start brought the bar back although the tray can"

# The tray menu of a hidden bar; Esc closes it.
click_icon 3
menu_open() { (($(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | wc -l) >= 2)); }
wait_for 15 menu_open || fail "a right click on the icon opened no menu"
xdotool key Escape
sleep 0.6
click_icon 1
wait_for 15 bar_shown || fail "the icon did not bring back the bar hidden by F12"
wait_for 15 bar_focused || fail "the bar came back without the focus"

xdotool key alt+x
wait_for 15 ended || fail "Alt+X did not end the program"
tray_empty() { ! grep -q '"zelkor": ("zelkor"' <<<"$(xwininfo -root -tree)"; }
wait_for 15 tray_empty || fail "the icon stayed in the tray"

# "/S": the icon, and the bar only after a click on it.
start_zelkor /S
# A bar would be shown in the same start-up that put the icon in the tray; openbox deals with
# requests in turn, so once it has added a desktop, it has mapped any bar there was.
xdotool set_num_desktops 2
desktops_are() { xprop -root _NET_NUMBER_OF_DESKTOPS | grep -q "= $1\$"; }
wait_for 15 desktops_are 2 || fail "openbox did not add a desktop"
! find_bar || fail "/S showed the bar"
click_icon 1
wait_for 15 find_bar || fail "the icon did not bring back the bar hidden by /S"
wait_for 15 bar_focused || fail "the bar came back without the focus"

# A double click on the icon of a hidden bar shows the bar, then the Properties dialog; the
# second button up comes while the dialog is open and is dropped.
xdotool key F12
wait_for 15 bar_hidden || fail "F12 did not hide the bar"
sleep 0.6
geometry_of "$ICON"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 60 1
properties_shown() { xdotool search --onlyvisible --name '^Properties$' >/dev/null; }
wait_for 15 properties_shown || fail "a double click on the icon showed no Properties dialog"
bar_shown || fail "a double click on the icon of a hidden bar left it hidden"
xdotool key Escape
properties_closed() { ! properties_shown; }
wait_for 15 properties_closed || fail "Esc did not close the Properties dialog"
bar_shown || fail "the bar went with the Properties dialog"

xdotool key alt+x
wait_for 15 ended || fail "Alt+X did not end the program"
echo "PASS"
