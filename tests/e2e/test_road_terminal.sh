#!/usr/bin/env bash
# "Dos Prompt Here" starts the user's terminal in the chosen directory. The terminal is Debian's
# x-terminal-emulator, a link to xfce4-terminal here, which also gets its own working-directory
# flag; it records where it was started and with what.
set -euo pipefail

: "${ZELKOR:?path of the zelkor binary}"
source "$(dirname "$0")/lib.sh"

tree="$work/tree"
mkdir -p "$tree/src/zelkor" "$tree/src/other"
write_data_file "$tree/src" "$tree/src/other" "$tree/src/zelkor"
write_settings Drives=c

bin="$work/bin"
started="$work/terminal-started"
mkdir -p "$bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$PWD" "$@" >"%s.tmp" && mv "%s.tmp" "%s"\n' \
    "$started" "$started" "$started" >"$bin/xfce4-terminal"
chmod +x "$bin/xfce4-terminal"
ln -s xfce4-terminal "$bin/x-terminal-emulator"
unset TERMINAL
export PATH="$bin:$PATH"

start_display 1280x800
start_window_manager
start_program

search zelkor
xdotool key alt+d
wait_for 15 test -s "$started" || fail "no terminal was started"
expected=$(printf '%s\n' "$tree/src/zelkor" "--working-directory=$tree/src/zelkor")
[ "$(cat "$started")" = "$expected" ] || fail "the terminal got [$(cat "$started")]"
echo "PASS"
