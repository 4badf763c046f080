#!/usr/bin/env bash
# "Keep the list fresh" in the real program, with the system's own watches: directories made,
# renamed and removed are found (or no longer found) by the bar within three seconds, without
# F5; a skipped directory made meanwhile never shows. With WatchLimit below the tree's size the
# program never holds more watches than that, a directory made outside the watched part is
# found after a pass, and clearing the box lets every watch go.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
: "${ZELKOR_FIND:?path of the zelkor-find binary}"
source "$(dirname "$0")/lib.sh"

# A tree of 3,330 directories: 30 projects of 10 folders of 10.
tree="$work/tree"
mkdir -p "$tree"/p{00..29}/s{0..9}/d{0..9} "$tree/p01/quaggaold" "$tree/p03/zebragone"
printf '[Drives]\nt=%s\n' "$tree" >"$program_folder/drives.ini"
write_settings KeepFresh=True UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=t \
    SkipDirectories=node_modules
"$ZELKOR_FIND" --update >/dev/null
data="$data_folder/dir.dat"

# The most watches one inotify instance of the program holds (its directory watches; the data
# file's own watch is a second, small one), and how many instances it has.
watches_held() { inotify_watches_of "$pid"; }
instances() {
    local count=0 f
    for f in /proc/"$pid"/fd/*; do
        [ "$(readlink "$f" 2>/dev/null)" = anon_inode:inotify ] && count=$((count + 1))
    done
    echo "$count"
}

# finds TEXT PATH: the bar's search for TEXT opens PATH, its first result. The new list is taken
# in a moment after its file is written (later still on a loaded machine or a sanitizer build),
# so a "Not found" before that is dismissed and the search typed again, for at most 15 s.
# misses TEXT: it says "Not found".
box_gone() { [ -z "$(message_box_of "$pid")" ]; }
finds() {
    local box deadline=$(($(date +%s) + 15))
    while :; do
        : >"$opened"
        search "$1"
        box=$(message_box_of "$pid" | head -1)
        [ -z "$box" ] && break
        xdotool windowactivate --sync "$box" key Return
        wait_for 15 box_gone || fail "the \"Not found\" box stayed"
        (($(date +%s) < deadline)) || fail "'$1' was not found within 15 s"
        sleep 0.2
    done
    xdotool key Return
    expect_opened "$2"
    focus_on "$bar"
}
misses() {
    local box
    focus_on "$bar"
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
    xdotool key Return
    box_shown() { [ -n "$(message_box_of "$pid")" ]; }
    wait_for 15 box_shown || fail "'$1' was found"
    box=$(message_box_of "$pid" | head -1)
    xdotool windowactivate --sync "$box" key Return
    wait_for 15 box_gone || fail "the \"Not found\" box stayed"
}
now() { date +%s%N; }

start_display 1280x800
start_window_manager
start_program
holds_more_than() { [ "$(watches_held)" -gt "$1" ]; }
wait_for 15 holds_more_than 3000 || fail "the tree is not watched: $(watches_held)"

# Made, renamed, removed, and a skipped one.
changed=$(now)
mkdir "$tree/p02/s5/zebranew"
mv "$tree/p01/quaggaold" "$tree/p01/zebrarenamed"
rmdir "$tree/p03/zebragone"
mkdir -p "$tree/p04/node_modules/zebrapkg"
in_data() { grep -q "$1" "$data"; }
wait_for 15 in_data 'p02\\s5\\zebranew' || fail "no pass wrote the new directory"
finds zebranew "$tree/p02/s5/zebranew"
elapsed=$((($(now) - changed) / 1000000))
# How soon is a figure of bench/live.sh; here the bar must find it without F5.
echo "found a new directory ${elapsed} ms after it was made"
finds zebrarenamed "$tree/p01/zebrarenamed"
misses quaggaold
misses zebragone
misses zebrapkg
if grep -q node_modules "$data"; then fail "node_modules is in the data file"; fi

# The box cleared in the Properties dialog: every directory watch goes.
before=$(instances)
focus_on "$bar"
xdotool key F10
dialog_focused() { window_name_is "$(xdotool getwindowfocus)" Properties; }
wait_for 15 dialog_focused || fail "no Properties dialog took the focus"
xdotool key alt+d
xdotool key alt+k
# The access key clicks the box a moment later, as a button's animated click does.
one_less() { [ "$(instances)" -eq $((before - 1)) ] && [ "$(watches_held)" -le 2 ]; }
wait_for 15 one_less || fail "the watches stayed: $(instances) instances, $(watches_held) watches"
xdotool key Return
wait_for 15 grep -q '^KeepFresh=False' "$program_folder/Zelkor!.ini" ||
    fail "KeepFresh=False was not saved: $(cat "$program_folder/Zelkor!.ini")"
end_own "$pid"
wait "$pid" 2>/dev/null || true

# A budget of 50 watches on the same tree.
write_settings KeepFresh=True UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=t WatchLimit=50
start_program
holds() { [ "$(watches_held)" -eq "$1" ]; }
wait_for 15 holds 50 || fail "holds $(watches_held) watches, not 50"
most=0
sample() {
    local n
    n=$(watches_held)
    ((n > most)) && most=$n
    return 0
}
# Made where no watch sees it (the breadth-first 50 end in the second level of p01): not found
# until a pass, which a change where a watch sees it brings.
mkdir "$tree/p29/s9/d9/zebradeep"
for _ in $(seq 20); do sample; sleep 0.1; done
misses zebradeep
mkdir "$tree/zebratrigger"
for _ in $(seq 30); do sample; sleep 0.1; done
wait_for 5 in_data 'p29\\s9\\d9\\zebradeep' || fail "no pass after a change under a watch"
finds zebradeep "$tree/p29/s9/d9/zebradeep"
sample
((most <= 50)) || fail "the program held $most watches, more than WatchLimit=50"
echo "at most $most watches held with WatchLimit=50"
running "$pid" || fail "the program ended"
echo PASS
