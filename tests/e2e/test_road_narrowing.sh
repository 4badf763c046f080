#!/usr/bin/env bash
# Letters typed in the results list narrow it: they are added to the search text, and only the
# entries whose own name holds the longer text stay.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/docs/manual" "$tree/dogs/puppy" "$tree/old/docstrings" "$tree/undone"
write_data_file "$tree/docs" "$tree/docs/manual" "$tree/dogs" "$tree/dogs/puppy" "$tree/old" \
    "$tree/old/docstrings" "$tree/undone"
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=c

start_display 1280x800
start_window_manager
start_program

# narrow_and_open LETTERS DIR...: a search for "do", LETTERS typed in the results, Select All
# and Enter; exactly DIR... were opened.
narrow_and_open() {
    local letters=$1
    shift
    rm -f "$opened"
    search do
    xdotool type --delay 20 "$letters"
    xdotool key ctrl+a Return
    expect_opened "$@"
}

# "doc": docs\manual holds it in its path only, and dogs and undone not at all.
narrow_and_open c "$tree/docs" "$tree/old/docstrings"
narrow_and_open cst "$tree/old/docstrings"
# Without a letter, everything with "do" in its path.
narrow_and_open "" "$tree/docs" "$tree/docs/manual" "$tree/dogs" "$tree/dogs/puppy" \
    "$tree/old/docstrings" "$tree/undone"
echo "PASS"
