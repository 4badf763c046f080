#!/usr/bin/env bash
# One search in each match mode, switched as a user does: loose at first (the fragment anywhere
# in the path), strict from the Properties dialog (within the directory's own name), absolute
# with F6 (the whole name). Select All and Enter open what each found.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/docs/zebra/stripes" "$tree/zoo/zebrafish" "$tree/zoo/lion"
write_data_file "$tree/docs" "$tree/docs/zebra" "$tree/docs/zebra/stripes" "$tree/zoo" \
    "$tree/zoo/lion" "$tree/zoo/zebrafish"
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=c TitleBar=True \
    OptionString=True

start_display 1280x800
start_window_manager
start_program
wait_for 15 window_name_is "$bar" "Zelkor!" || fail "bar title '$(xdotool getwindowname "$bar")'"

# open_all_found TEXT DIR...: a search, every result opened; exactly DIR... were.
open_all_found() {
    local text=$1
    shift
    rm -f "$opened"
    search "$text"
    xdotool key ctrl+a Return
    expect_opened "$@"
}

open_all_found zebra "$tree/docs/zebra" "$tree/docs/zebra/stripes" "$tree/zoo/zebrafish"

# Strict: F10 in the bar, Alt+M ticks "Strict Match" (the title shows it at once), Enter is Ok.
focus_on "$bar"
xdotool key F10
properties() { xdotool search --all --onlyvisible --pid "$pid" --name '^Properties$' | head -1; }
wait_for 15 test -n "$(properties)" || fail "the Properties dialog did not open"
dialog=$(properties)
focus_on "$dialog"
xdotool key alt+m
wait_for 15 window_name_is "$bar" "Zelkor! - S" || fail "Strict Match did not come on"
xdotool key Return
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; }
wait_for 15 dialog_closed || fail "Ok did not close the Properties dialog"
# Ok hides the dialog first, then saves.
wait_for 15 grep -q '^StrictMatch=True' "$program_folder/Zelkor!.ini" ||
    fail "Strict Match was not saved"
open_all_found zebra "$tree/docs/zebra" "$tree/zoo/zebrafish"

# Absolute: F6 in the bar.
focus_on "$bar"
xdotool key F6
wait_for 15 window_name_is "$bar" "Zelkor! - SA" || fail "F6 did not switch Absolute Match on"
open_all_found zebra "$tree/docs/zebra"
echo "PASS"
