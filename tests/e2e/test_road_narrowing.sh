#!/usr/bin/env bash
# Letters typed in the results list narrow it: they are added to the search text, and only the
# entries whose own name holds the longer text stay.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
# The fragment is long enough not to be found in the random name of the work folder.
mkdir -p "$tree/bands/rehearsal" "$tree/bandit/loot" "$tree/old/bandstand" "$tree/husband"
write_data_file "$tree/bands" "$tree/bands/rehearsal" "$tree/bandit" "$tree/bandit/loot" \
    "$tree/old" "$tree/old/bandstand" "$tree/husband"
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=c

start_display 1280x800
start_window_manager
start_program

# narrow_and_open LETTERS DIR...: a search for "band", LETTERS typed in the results, Select All
# and Enter; exactly DIR... were opened.
narrow_and_open() {
    local letters=$1
    shift
    rm -f "$opened"
    search band
    xdotool type --delay 20 "$letters"
    xdotool key ctrl+a Return
    expect_opened "$@"
}

# "bands": bands\rehearsal holds it in its path only, bandit and husband not at all.
narrow_and_open s "$tree/bands" "$tree/old/bandstand"
narrow_and_open st "$tree/old/bandstand"
# Without a letter, everything with "band" in its path.
narrow_and_open "" "$tree/bands" "$tree/bands/rehearsal" "$tree/bandit" "$tree/bandit/loot" \
    "$tree/old/bandstand" "$tree/husband"
echo "PASS"
