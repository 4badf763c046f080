#!/usr/bin/env bash
# The tray icon as a StatusNotifierItem over D-Bus, in a real host from Debian
# (gtk-sni-tray-standalone, with its own watcher) under openbox: a click on the icon hides the
# bar and brings it back with the focus, the host's menu offers UnHide for a hidden bar, a double
# click shows a hidden bar and the Properties dialog, the bar's menu button still opens the
# program's own menu, and Alt+X ends the program.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
# A session bus of its own.
if [ -z "${ZELKOR_E2E_SESSION_BUS:-}" ]; then
    exec dbus-run-session -- env ZELKOR_E2E_SESSION_BUS=1 bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
command -v gtk-sni-tray-standalone >/dev/null ||
    fail "gtk-sni-tray-standalone is not installed (scripts/setup.sh installs it)"

printf '"%s"\r\n' "$(drive_path /usr)" >"$data_folder/dir.dat"
printf '[Config]\r\nDrives=c\r\nSystemTray=True\r\n' >"$program_folder/Zelkor!.ini"

start_display 1280x800
start_window_manager
# Each check reads the whole answer first: a grep that ends early leaves the command to a SIGPIPE,
# which pipefail counts as a failure.
# The host is ready once its own watcher says that it has registered; under load it may ask its
# watcher before the watcher is on the bus, and end: then it is started again.
host_registered() {
    grep -q "boolean true" <<<"$(dbus-send --session --print-reply \
        --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:IsStatusNotifierHostRegistered)"
}
host_settled() { host_registered || has_ended "$host"; }
for attempt in 1 2 3; do
    gtk-sni-tray-standalone --top --end --watcher >>"$work/sni-tray.log" 2>&1 &
    host=$!
    track "$host"
    wait_for 15 host_settled || fail "the StatusNotifierItem host did not start"
    running "$host" && break
    echo "the host ended (start $attempt)" >>"$work/sni-tray.log"
done
running "$host" || fail "the StatusNotifierItem host did not keep running"

"$ZELKOR" >"$work/zelkor.log" 2>&1 &
pid=$!
track "$pid"
wait_for 15 has_windows "$pid" 1 || fail "the search bar did not appear"
bar=$(visible_window_of "$pid")
item_registered() {
    grep -q "string \":" <<<"$(dbus-send --session --print-reply \
        --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems)"
}
wait_for 15 item_registered || fail "the icon was not registered with the host"
# No XEmbed window: the icon is the host's drawing, at the right end of its bar at the top.
(($(window_count_of "$pid") == 1)) || fail "the icon came as a window of its own"
sleep 1

bar_shown() { grep -q 'Map State: IsViewable' <<<"$(xwininfo -id "$bar")"; }
bar_hidden() { ! bar_shown; }
bar_focused() { [ "$(xdotool getwindowfocus)" = "$bar" ]; }
click_icon() { xdotool mousemove 1266 15 click 1; }

click_icon
wait_for 15 bar_hidden || fail "a click on the icon did not hide the bar"
sleep 0.6
click_icon
wait_for 15 bar_shown || fail "a click on the icon did not bring the bar back"
wait_for 15 bar_focused || fail "the bar came back without the focus"

# The host draws the program menu itself, in its form for a hidden bar: the third item is UnHide.
xdotool key F12
wait_for 15 bar_hidden || fail "F12 did not hide the bar"
xdotool mousemove 1266 15 click 3
sleep 1
xdotool key Down Down Down Return
wait_for 15 bar_shown || fail "UnHide in the host's menu did not bring the bar back"

# The host reports both clicks of a double click alone; paired, they show a hidden bar and then
# the Properties dialog.
xdotool key F12
wait_for 15 bar_hidden || fail "F12 did not hide the bar"
sleep 0.6
xdotool mousemove 1266 15 click --repeat 2 --delay 80 1
properties_shown() { xdotool search --onlyvisible --name '^Properties$' >/dev/null; }
wait_for 15 properties_shown || fail "a double click on the icon showed no Properties dialog"
bar_shown || fail "a double click on the icon of a hidden bar left it hidden"
xdotool key Escape
properties_closed() { ! properties_shown; }
wait_for 15 properties_closed || fail "Esc did not close the Properties dialog"

# The menu handed to the host still opens from the bar's menu button.
geometry_of "$bar"
xdotool mousemove $((X + WIDTH - 8)) $((Y + HEIGHT / 2)) click 1
wait_for 15 has_windows "$pid" 2 || fail "the bar's menu button opened no menu"
xdotool key Escape
bar_alone() { (($(window_count_of "$pid") == 1)); }
wait_for 15 bar_alone || fail "Esc did not close the menu"

xdotool key alt+x
wait_for 15 bash -c "! kill -0 $pid 2>/dev/null" || fail "Alt+X did not end the program"
gone() { ! item_registered; }
wait_for 15 gone || fail "the icon stayed registered"
echo "PASS"
