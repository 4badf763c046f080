#!/usr/bin/env bash
# Takes the README's pictures of the built program (BUILD_DIR, default build/) under Xvfb, on a
# small generated home folder (/tmp/alex while it runs), into docs/images/ (or the folder given).
#
# Each picture is a function picture_NAME, run in the order of `pictures` below: it brings the
# program (start_zelkor ... stop_zelkor) into the state to show and calls `shoot NAME WINDOW...`.
# openbox frames the dialogs as a desktop would.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/images}")
build_dir=$(realpath "${BUILD_DIR:-build}")
source tests/e2e/lib.sh

pictures=(search_results properties help)
screen_width=1024 screen_height=600

# A home folder of a few projects, given the letter h in drives.ini. It stands at a fixed place,
# and the program folder in it, so that every run shows the same paths.
home=/tmp/alex
[ ! -e "$home" ] || fail "$home is in the way: the pictures' home folder goes there"
trap 'rm -rf "$home"; e2e_cleanup' EXIT
export XDG_CONFIG_HOME="$home/.config"
program_folder="$XDG_CONFIG_HOME/zelkor"
mkdir -p "$program_folder"
for dir in "Documents/Tax returns" Documents/Recipes Downloads Music/Jazz "Pictures/2024 Summer" \
    projects/zelkor/src projects/zelkor/docs/manual projects/website/assets projects/website/docs \
    projects/notes/docs-old; do
    mkdir -p "$home/$dir"
done
printf '[Drives]\nh=%s\n' "$home" >"$program_folder/drives.ini"
printf '[Config]\r\nDrives=h\r\n' >"$program_folder/Zelkor!.ini"
"$build_dir/src/zelkor-find" --update >/dev/null || fail "zelkor-find --update failed"

# The windows are drawn once two looks at the screen, a moment apart, agree.
last_look=
screen_settled() {
    local look
    look=$(import -window root rgb:- | md5sum)
    [ "$look" = "$last_look" ] && return
    last_look=$look
    return 1
}

# shoot NAME WINDOW...: the windows, frames included, on a plain desktop around them, as NAME.png.
# The windows are cut from the screen and laid on the desktop: Xvfb keeps its root window black.
shoot() {
    local name=$1 margin=24 left=$screen_width top=$screen_height right=0 bottom=0
    shift
    local window X Y WIDTH HEIGHT l r t b
    local layers=()
    import -window root "$work/screen.png"
    for window in "$@"; do
        geometry_of "$window"
        read -r l r t b <<<"$(frame_extents "$window")"
        X=$((X - l)) Y=$((Y - t)) WIDTH=$((WIDTH + l + r)) HEIGHT=$((HEIGHT + t + b))
        layers+=("(" "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" ")"
            -geometry "+$X+$Y" -composite)
        ((X < left)) && left=$X
        ((Y < top)) && top=$Y
        ((X + WIDTH > right)) && right=$((X + WIDTH))
        ((Y + HEIGHT > bottom)) && bottom=$((Y + HEIGHT))
    done
    left=$((left - margin < 0 ? 0 : left - margin))
    top=$((top - margin < 0 ? 0 : top - margin))
    right=$((right + margin > screen_width ? screen_width : right + margin))
    bottom=$((bottom + margin > screen_height ? screen_height : bottom + margin))
    mkdir -p "$out"
    convert -size "${screen_width}x${screen_height}" gradient:'#4a6d8c'-'#1f2f3f' "${layers[@]}" \
        -crop "$((right - left))x$((bottom - top))+$left+$top" +repage -strip "$out/$name.png"
    echo "$out/$name.png"
}

# A program of its own for each picture, so that no picture depends on the one before.
start_zelkor() {
    "$build_dir/src/zelkor" >>"$work/zelkor.log" 2>&1 &
    pid=$!
    track "$pid"
    wait_for 15 has_windows "$pid" 1 || fail "the search bar did not appear"
    bar=$(visible_window_of "$pid")
}
stop_zelkor() {
    end_own "$pid"
    wait "$pid" || true
}

# The bar at the lower right, with the results of "doc".
picture_search_results() {
    local results
    start_zelkor
    xdotool mousemove --window "$bar" 10 5 click 1
    xdotool type --delay 30 "doc"
    xdotool key Return
    wait_for 15 has_windows "$pid" 2 || fail "the results window did not appear"
    results=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$bar" | head -1)
    # The selection is drawn in its colour once the list has the focus.
    wait_for 15 has_focus "$results" || fail "the results window took no focus"
    wait_for 15 stands_on_bar "$results" || fail "the results window does not stand on the bar"
    wait_for 15 screen_settled || fail "the screen did not settle"
    shoot search-results "$bar" "$results"
    stop_zelkor
}

# window_opened_from_bar KEY NAME: presses KEY in the bar and prints the window named NAME
# that it opens.
window_opened_from_bar() {
    local window
    xdotool mousemove --window "$bar" 10 5 click 1
    wait_for 15 has_focus "$bar" || fail "the bar took no focus"
    xdotool key "$1"
    wait_for 15 has_windows "$pid" 2 || fail "the $2 window did not appear"
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$2\$" | head -1)
    [ -n "$window" ] || fail "no window named $2"
    echo "$window"
}

# The Properties dialog, opened with F10 from the bar.
picture_properties() {
    local dialog
    start_zelkor
    dialog=$(window_opened_from_bar F10 Properties)
    wait_for 15 screen_settled || fail "the screen did not settle"
    shoot properties "$dialog"
    stop_zelkor
}

# The Help window, opened with F1 from the bar, shown where it stands by itself.
picture_help() {
    local help
    start_zelkor
    help=$(window_opened_from_bar F1 Help)
    wait_for 15 has_focus "$help" || fail "the Help window took no focus"
    wait_for 15 screen_settled || fail "the screen did not settle"
    shoot help "$help"
    stop_zelkor
}

start_display "${screen_width}x${screen_height}"
start_window_manager
for picture in "${pictures[@]}"; do "picture_$picture"; done
