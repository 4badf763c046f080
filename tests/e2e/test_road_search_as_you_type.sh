#!/usr/bin/env bash
# Search as you type, under a window manager: each letter typed into the bar shows the results of
# the text so far while the focus stays in the bar, a text that finds nothing shows the window
# empty without a message, an emptied bar hides it; Enter moves into the results and Enter opens
# the first.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/quokka" "$tree/quokkas/nest" "$tree/quoll" "$tree/other"
# List order differs from sorted order: the first match shown is quokka.
write_data_file "$tree/quoll" "$tree/quokkas" "$tree/quokkas/nest" "$tree/other" "$tree/quokka"
# Strict: only the directories' own names match, whatever the work folder is called.
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=c StrictMatch=True \
    SearchAsYouType=True

start_display 1280x800
start_window_manager
start_program
focus_on "$bar"

results_shown() { [ "$(window_count_of "$pid")" -ge 2 ]; }
results_hidden() { [ "$(window_count_of "$pid")" -eq 1 ]; }
# type_letters TEXT: one letter at a time; after each the results window shows and the bar keeps
# the focus (a key typed then still reaches it).
type_letters() {
    local i
    for ((i = 0; i < ${#1}; i++)); do
        xdotool type --delay 0 "${1:i:1}"
        wait_for 15 results_shown || fail "no results window after '${1:0:i+1}'"
        has_focus "$bar" || fail "the bar lost the focus after '${1:0:i+1}'"
    done
}

# "quo" lists quokka, quokkas and quoll; Select All and Enter opens those three.
type_letters quo
xdotool key Return
wait_for 15 focus_moved_on || fail "Enter did not move the focus into the results"
xdotool key ctrl+a Return
expect_opened "$tree/quokka" "$tree/quokkas" "$tree/quoll"

# Each further letter narrows: "quokkas" lists quokkas alone; Enter, Enter opens it.
rm -f "$opened"
focus_on "$bar"
xdotool key ctrl+a BackSpace
wait_for 15 results_hidden || fail "an emptied bar left the results shown"
type_letters quokkas
xdotool key Return
wait_for 15 focus_moved_on || fail "Enter did not move the focus into the results"
xdotool key Return
expect_opened "$tree/quokkas"

# Nothing found: the window shows empty and no message; Enter says "Not found".
focus_on "$bar"
xdotool key ctrl+a BackSpace
type_letters quokkax
sleep 0.5
[ -z "$(message_box_of "$pid")" ] || fail "a message box showed while typing"
xdotool key Return
has_message() { [ -n "$(message_box_of "$pid")" ]; }
wait_for 15 has_message || fail "Enter on a text that finds nothing said nothing"

# The first entry is the first in sorted order: quokka, though it is last in the list.
xdotool key Return
focus_on "$bar"
rm -f "$opened"
xdotool key ctrl+a BackSpace
type_letters quokk
xdotool key Return
wait_for 15 focus_moved_on || fail "Enter did not move the focus into the results"
xdotool key Return
expect_opened "$tree/quokka"
echo "PASS"
