# Shared by the end-to-end scripts: a work folder of its own, its own XDG folders, a display,
# waiting on conditions, and failing with the logs (and a screenshot) of what ran.
# Source it after `set -euo pipefail`.

work=$(mktemp -d)

# running PID: the process is a child of this script and has not ended. An ended child's number
# is soon another process's (there are only 32768 and the tests start thousands), which is never
# to be signalled.
running() {
    local status
    status=$(cat "/proc/$1/status" 2>/dev/null) || return 1
    grep -q "^PPid:[[:space:]]*$$\$" <<<"$status" && ! grep -q "^State:[[:space:]]*Z" <<<"$status"
}
has_ended() { ! running "$1"; }
# end_own PID: ends the process if it is still one of ours.
end_own() {
    if running "$1"; then
        kill "$1" 2>/dev/null || true
    fi
}

e2e_pids=()
e2e_cleanup() {
    local i
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do end_own "${e2e_pids[i]}"; done
    rm -rf "$work"
}
trap e2e_cleanup EXIT

# Remembers a background process so that it ends with the test.
track() { e2e_pids+=("$1"); }

fail() {
    trap - ERR
    echo "FAIL: $*" >&2
    if [ -n "${display_server:-}" ] && has_ended "$display_server"; then
        echo "the display's Xvfb ($display_server) has ended" >&2
    fi
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        local shot="${E2E_SCREENSHOTS:-/tmp}/$(basename "$0" .sh)-failed.png"
        mkdir -p "$(dirname "$shot")"
        import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
    fi
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# A command that fails on its own (set -e) fails the test with the same screenshot and logs; in
# functions too, but not in a $(...), whose failure is its caller's to judge.
set -o errtrace
on_error() {
    local status=$1 line=$2 command=$3
    [ "$BASHPID" = "$$" ] || return 0
    fail "line $line: \"$command\" ended with status $status"
}
trap 'on_error $? $LINENO "$BASH_COMMAND"' ERR

# wait_for SECONDS COMMAND...: retries the command until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

visible_window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1; }
window_count_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
has_windows() { (($(window_count_of "$1") >= $2)); }

# Its own program folder (the settings), data folder (the default data file), runtime, cache
# and state folders.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
mkdir -p "$XDG_CONFIG_HOME/zelkor" "$XDG_DATA_HOME/zelkor" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
program_folder="$XDG_CONFIG_HOME/zelkor"
data_folder="$XDG_DATA_HOME/zelkor"

# Drive c is "/": a native path /x/y is c:\x\y in the data file.
drive_path() { printf 'c:%s' "${1//\//\\}"; }

# start_display [WIDTHxHEIGHT]: a display of our own, at a display number picked at random: the
# lowest free number may be that of a server that is just ending, which takes the new server's
# socket along. A number in use makes the server end at once, and another is tried. -noreset:
# the server would start afresh whenever its last client leaves (the check that it takes
# connections is one), and turn away the next one while it does.
start_display() {
    local attempt server
    for attempt in 1 2 3 4 5; do
        Xvfb ":$((1000 + RANDOM % 30000))" -displayfd 3 -screen 0 "${1:-1280x800}x24" \
            -nolisten tcp -noreset 3>"$work/display" 2>>"$work/xvfb.log" &
        server=$!
        track "$server"
        display_named() { grep -q '^[0-9][0-9]*$' "$work/display"; }
        named_or_gone() { display_named || has_ended "$server"; }
        wait_for 15 named_or_gone || fail "Xvfb did not start"
        if display_named; then
            export DISPLAY=":$(head -1 "$work/display")"
            echo "display $DISPLAY by Xvfb $server" >>"$work/display.log"
            display_server=$server
            wait_for 5 xdpyinfo && return
            echo "display $DISPLAY takes no connections" >>"$work/display.log"
            end_own "$server"
        fi
    done
    fail "no free display number"
}

# start_window_manager: Debian's openbox on the display, as a desktop user has one.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    track $!
    wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
    wait_for 15 wm_named || {
        local n=${DISPLAY#:}
        {
            has_ended "$display_server" && echo "Xvfb $display_server has ended"
            ls -la "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock" 2>&1
            cat "/tmp/.X$n-lock" 2>&1
            ss -xlp 2>&1 | grep "X11-unix/X$n "
            xdpyinfo 2>&1 | head -3
        } >>"$work/display.log" 2>&1
        fail "openbox did not start"
    }
    # It names itself before it manages new windows, and a window mapped in between stays
    # unmapped: a probe window, started again until openbox frames it, shows it is ready.
    local probe deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        xmessage -name zelkor-wm-probe probe >/dev/null 2>&1 &
        probe=$!
        if wait_for 3 probe_framed; then
            end_own "$probe"
            wait "$probe" 2>/dev/null || true
            return 0
        fi
        end_own "$probe"
        wait "$probe" 2>/dev/null || true
    done
    fail "openbox did not manage a window"
}
probe_framed() {
    local w
    w=$(xdotool search --onlyvisible --classname '^zelkor-wm-probe$' | head -1)
    [ -n "$w" ] && xprop -id "$w" _NET_FRAME_EXTENTS | grep -q =
}

# geometry_of WINDOW: sets X, Y, WIDTH and HEIGHT of the window's own area on the screen.
geometry_of() {
    local info
    info=$(xwininfo -id "$1")
    X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    WIDTH=$(awk '/Width:/ {print $2}' <<<"$info")
    HEIGHT=$(awk '/Height:/ {print $2}' <<<"$info")
}

# frame_extents WINDOW: left right top bottom of the window manager's frame.
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    echo "${extents:-0 0 0 0}"
}

# stands_on_bar WINDOW: the window, frame and all, stands on the bar's frame, where the program
# places the results window (it may place it again once shown).
stands_on_bar() {
    local X Y WIDTH HEIGHT left right top bottom bar_top
    geometry_of "$bar"
    read -r left right top bottom <<<"$(frame_extents "$bar")"
    bar_top=$((Y - top))
    geometry_of "$1"
    read -r left right top bottom <<<"$(frame_extents "$1")"
    ((Y + HEIGHT + bottom == bar_top))
}

# write_data_file DIR...: the native directories as the program's data file, in that order.
write_data_file() {
    local dir
    for dir in "$@"; do printf '"%s"\r\n' "$(drive_path "$dir")"; done >"$data_folder/dir.dat"
}

# write_settings KEY=VALUE...: section [Config] of the settings file.
# Unless a KeepFresh= is given, the list is not kept fresh: a hand-written data file is not the
# tree, and a background pass would replace it while the test runs.
write_settings() {
    local keep=KeepFresh=False setting
    for setting; do [[ $setting == KeepFresh=* ]] && keep=; done
    { printf '[Config]\r\n'; printf '%s\r\n' $keep "$@"; } >"$program_folder/Zelkor!.ini"
}

# A custom file manager that adds each directory it is started with to $opened, one a line
# (appends of one short line do not mix, so starts at the same time are all kept).
opened="$work/opened"
file_manager="$work/file-manager.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$opened" >"$file_manager"
chmod +x "$file_manager"

# opened_are DIR...: the file manager was started for exactly these directories, in any order.
opened_are() { [ "$(sort "$opened" 2>/dev/null)" = "$(printf '%s\n' "$@" | sort)" ]; }
# expect_opened DIR...: waits until it was, or fails naming what was opened.
expect_opened() {
    wait_for 15 opened_are "$@" ||
        fail "opened [$(tr '\n' ' ' <"$opened" 2>/dev/null)], not [$*]"
}

# start_program [ARGUMENT...]: the program in the background ($pid), and its bar ($bar).
start_program() {
    "$ZELKOR" "$@" >>"$work/zelkor.log" 2>&1 &
    pid=$!
    track "$pid"
    shows_bar() { [ -n "$(program_bar "$pid")" ]; }
    wait_for 15 shows_bar || fail "the search bar did not appear"
    bar=$(program_bar "$pid" | head -1)
}

has_focus() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
# focus_on WINDOW: activates the window and waits until keys go to it.
focus_on() {
    xdotool windowactivate --sync "$1"
    wait_for 15 has_focus "$1" || fail "$(xdotool getwindowname "$1" 2>/dev/null) took no focus"
}
# Another visible window of the program has the focus (not the bar, not a moment of none).
focus_moved_on() {
    local focus
    focus=$(xdotool getwindowfocus)
    [ "$focus" != "$bar" ] && xdotool search --onlyvisible --pid "$pid" | grep -qx "$focus"
}
# The search bar is the program's toolbar window that is no dialog: a message box over it is
# typed a toolbar too, the tray icon is neither.
is_bar() {
    local type
    type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null)
    [[ $type == *_NET_WM_WINDOW_TYPE_TOOLBAR* && $type != *_NET_WM_WINDOW_TYPE_DIALOG* ]]
}
# message_box_of PID: the program's visible dialogs named "Zelkor!" (the bar may be named so
# too), none when there is none.
message_box_of() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" --name '^Zelkor!$' 2>/dev/null); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
            echo "$w"
        fi
    done
}
# program_bar PID: the program's visible search bar, none when it shows none.
program_bar() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        if is_bar "$w"; then
            echo "$w"
        fi
    done
}
window_name_is() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }

# search TEXT: the text typed into the emptied bar and Enter; waits for the results window
# ($results) to take the focus.
search() {
    focus_on "$bar"
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for 15 focus_moved_on || fail "no results for '$1'"
    results=$(xdotool getwindowfocus)
}

# frame_of WINDOW: sets FX, FY, FW and FH to the window's outer place and size, frame included.
frame_of() {
    local X Y WIDTH HEIGHT left right top bottom
    geometry_of "$1"
    read -r left right top bottom <<<"$(frame_extents "$1")"
    FX=$((X - left)) FY=$((Y - top)) FW=$((WIDTH + left + right)) FH=$((HEIGHT + top + bottom))
}
# frame_within WINDOW LEFT TOP RIGHT BOTTOM: the whole window, frame included, lies in that area.
frame_within() {
    local FX FY FW FH
    frame_of "$1"
    ((FX >= $2 && FY >= $3 && FX + FW <= $4 && FY + FH <= $5))
}
# overlaps WINDOW WINDOW: the two frames share some pixel.
overlaps() {
    local FX FY FW FH ax ay aw ah
    frame_of "$1"
    ax=$FX ay=$FY aw=$FW ah=$FH
    frame_of "$2"
    ((ax < FX + FW && FX < ax + aw && ay < FY + FH && FY < ay + ah))
}

# shot NAME: a screenshot of the whole display into $E2E_SCREENSHOTS, when that is set.
shot() {
    [ -n "${E2E_SCREENSHOTS:-}" ] || return 0
    mkdir -p "$E2E_SCREENSHOTS"
    import -window root "$E2E_SCREENSHOTS/$1.png"
}

# reserve_edge EDGE SIZE: a panel window that reserves SIZE pixels along the screen's top or
# bottom edge (a strut, as desktop panels set it); waits until the window manager has taken the
# area out of the work area.
reserve_edge() {
    local edge=$1 size=$2 width height strut
    width=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
    height=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')
    local y=0
    [ "$edge" = bottom ] && y=$((height - size))
    xmessage -name zelkor-panel -geometry "${width}x$size+0+$y" panel >/dev/null 2>&1 &
    track $!
    panel_mapped() { xdotool search --onlyvisible --classname '^zelkor-panel$'; }
    wait_for 15 panel_mapped || fail "the panel window did not appear"
    panel=$(panel_mapped | head -1)
    case $edge in
    top) strut="0, 0, $size, 0, 0, 0, 0, 0, 0, $((width - 1)), 0, 0" ;;
    bottom) strut="0, 0, 0, $size, 0, 0, 0, 0, 0, 0, 0, $((width - 1))" ;;
    *) fail "reserve_edge: no edge $edge" ;;
    esac
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "$strut"
    local area
    case $edge in
    top) area="0, $size, $width, $((height - size))" ;;
    bottom) area="0, 0, $width, $((height - size))" ;;
    esac
    work_area_is() { xprop -root _NET_WORKAREA | grep -q "= $area"; }
    wait_for 15 work_area_is || fail "the work area is $(xprop -root _NET_WORKAREA), not $area"
}

# inotify_watches_of PID: the most watches one inotify instance of the process holds.
inotify_watches_of() {
    local most=0 n f
    for f in /proc/"$1"/fd/*; do
        [ "$(readlink "$f" 2>/dev/null)" = anon_inode:inotify ] || continue
        n=$(grep -c '^inotify' "/proc/$1/fdinfo/${f##*/}" 2>/dev/null || true)
        ((n > most)) && most=$n
    done
    echo "$most"
}
