#!/usr/bin/env bash
# The running program takes in the list that zelkor-find --update wrote: a directory made while
# it runs is found by the bar, without a restart, two seconds after the rebuild ended.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
: "${ZELKOR_FIND:?path of the zelkor-find binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/music/old"
printf '[Drives]\nt=%s\n' "$tree" >"$program_folder/drives.ini"
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=t
"$ZELKOR_FIND" --update >/dev/null

start_display 1280x800
start_window_manager
start_program

mkdir -p "$tree/brandnew/zebrafolder"
"$ZELKOR_FIND" --update >/dev/null
sleep 2
search zebrafolder
xdotool key Return
expect_opened "$tree/brandnew/zebrafolder"
running "$pid" || fail "the program ended"
echo "PASS"
