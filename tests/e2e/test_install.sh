#!/usr/bin/env bash
# cmake --install into a staging root, as the package is made: both programs, the menu entry and
# the autostart entry (that starts the bar hidden), the icon as SVG and in every PNG size at that
# size, the manual page and the user units; the installed program shows its bar.
set -euo pipefail

: "${ZELKOR_BUILD_DIR:?the build folder}"
source "$(dirname "$0")/lib.sh"

root="$work/root"
DESTDIR="$root" cmake --install "$ZELKOR_BUILD_DIR" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed"

app_id=io.github.zelkor.Zelkor
icons=$root/usr/share/icons/hicolor
for file in usr/bin/zelkor usr/bin/zelkor-find usr/libexec/zelkor/zelkor-find-full \
    usr/share/applications/$app_id.desktop \
    etc/xdg/autostart/$app_id.desktop usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    usr/share/man/man1/zelkor-find.1.gz usr/lib/systemd/user/zelkor-update.service \
    usr/lib/systemd/user/zelkor-update.timer; do
    [ -f "$root/$file" ] || fail "the install lacks /$file"
done
[ -x "$root/usr/bin/zelkor" ] && [ -x "$root/usr/bin/zelkor-find" ] &&
    [ -x "$root/usr/libexec/zelkor/zelkor-find-full" ] ||
    fail "a program is not executable"
grep -qx 'Exec=zelkor /S' "$root/etc/xdg/autostart/$app_id.desktop" ||
    fail "the autostart entry does not start zelkor /S"
for size in 16 22 24 32 48 64 128 256; do
    png="$icons/${size}x$size/apps/$app_id.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "icon $png: $(file -b "$png")"
done
[ -z "$(find "$icons" -type f ! -name "$app_id.*")" ] || fail "icons of another name in hicolor"

# The installed program, with its own program folder and data file.
mkdir -p "$work/tree/notes"
write_data_file "$work/tree/notes"
write_settings Drives=c
start_display
start_window_manager
ZELKOR="$root/usr/bin/zelkor"
start_program
is_bar "$bar" || fail "the installed program shows '$(xdotool getwindowname "$bar")', not its bar"
"$root/usr/bin/zelkor-find" --native notes >"$work/found" ||
    fail "the installed zelkor-find found nothing"
[ "$(cat "$work/found")" = "$work/tree/notes" ] || fail "zelkor-find found '$(cat "$work/found")'"
# What it does not serve itself it hands over to the full program at its installed place.
[ "$("$root/usr/bin/zelkor-find" --version)" = "$("$ZELKOR_BUILD_DIR/src/zelkor-find-full" --version)" ] ||
    fail "the installed zelkor-find does not hand --version over"
echo "PASS"
