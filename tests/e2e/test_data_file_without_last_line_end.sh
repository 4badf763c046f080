#!/usr/bin/env bash
# A data file written by hand, whose last line is unquoted and has no line end: the program
# starts, shows its bar and finds the directory on that line; zelkor-find finds it too.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}" "${ZELKOR_FIND:?path of zelkor-find}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/music" "$tree/docs/zebrafish"
printf '"%s"\r\n%s' "$(drive_path "$tree/music")" "$(drive_path "$tree/docs/zebrafish")" \
    >"$data_folder/dir.dat"

printf '[Config]\r\nUseExplorer=False\r\nCustomFileManagerPath=%s\r\nDrives=c\r\n' \
    "$file_manager" >"$program_folder/Zelkor!.ini"

found=$("$ZELKOR_FIND" --native zebraf) || fail "zelkor-find failed on the file"
[ "$found" = "$tree/docs/zebrafish" ] || fail "zelkor-find found '$found'"

start_display
start_window_manager
start_program
search zebraf
xdotool key Return  # opens the first (selected) result
expect_opened "$tree/docs/zebrafish"
echo "PASS"
