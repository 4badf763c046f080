#!/usr/bin/env bash
# Alt+X in the bar ends the program at once, also while the results window is shown: the process
# is gone with exit status 0, no window of it stays, and a new start runs (the instance lock is
# free). In the results list itself Alt+X is a letter for the narrowing.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/tree/notes"
write_data_file "$work/tree/notes"
write_settings Drives=c

start_display 1280x800
start_window_manager

# Alt+X in the bar; the program ends with status 0.
quit_with_alt_x() {
    local status=0
    focus_on "$bar"
    xdotool key alt+x
    wait_for 15 has_ended "$pid" || fail "Alt+X did not end the program"
    wait "$pid" || status=$?
    ((status == 0)) || fail "the program ended with status $status"
    no_window() { [ -z "$(xdotool search --onlyvisible --class zelkor)" ]; }
    wait_for 15 no_window || fail "a window stayed"
}

start_program
quit_with_alt_x

# No "Already Running Zelkor!": the new start shows its bar.
start_program
is_bar "$bar" || fail "the new start shows '$(xdotool getwindowname "$bar")', not its bar"
search notes
xdotool windowactivate --sync "$bar"
xwininfo -id "$results" | grep -q IsViewable || fail "the results window went with the focus"
quit_with_alt_x
echo "PASS"
