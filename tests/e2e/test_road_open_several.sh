#!/usr/bin/env bash
# Several results chosen in the list, apart from each other too, and opened at once with Enter:
# the custom file manager is started once for each of them, and for nothing else.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
projects=(alpha beta "gamma ray" delta epsilon)
dirs=()
for name in "${projects[@]}"; do
    mkdir -p "$tree/projects/$name"
    dirs+=("$tree/projects/$name")
done
write_data_file "$tree/projects" "${dirs[@]}"
write_settings UseExplorer=False "CustomFileManagerPath=$file_manager" Drives=c

start_display 1280x800
start_window_manager
start_program

# Sorted: projects, alpha, beta, delta, epsilon, gamma ray. Shift+Down takes alpha to the first
# selection; Ctrl+Down moves on without selecting, Ctrl+Space adds delta.
search projects
xdotool key Down shift+Down ctrl+Down ctrl+space
xdotool key Return
expect_opened "$tree/projects/alpha" "$tree/projects/beta" "$tree/projects/delta"

# Opening hid the results. The whole list, with the button "Open All Selected" by its access key.
rm -f "$opened"
search projects
xdotool key ctrl+a alt+a
expect_opened "$tree/projects" "${dirs[@]}"
echo "PASS"
