#!/usr/bin/env bash
# Builds the Debian package in BUILD_DIR (default build/, built already), holds it to lintian
# (no error, no warning) and its AppStream metainfo to appstreamcli, installs it with apt as a
# user would, starts the installed program once under Xvfb, runs the installed zelkor-find, and
# removes and purges the package, checking that its files come and go. Changes the system:
# it refuses to run while a zelkor package is installed, and purges its own on the way out.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${BUILD_DIR:-build}")
source tests/e2e/lib.sh

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q "$@" >>"$work/apt.log" 2>&1; }
package_state() { dpkg-query -W -f='${db:Status-Status}' zelkor 2>/dev/null || true; }
installed() { [ "$(package_state)" = installed ]; }
# Installed, or removed with its configuration files left.
known_to_dpkg() { [ -n "$(package_state)" ] && [ "$(package_state)" != not-installed ]; }

known_to_dpkg && fail "a zelkor package is on this system already; remove it first (apt-get purge zelkor)"
trap 'known_to_dpkg && apt_get purge zelkor; e2e_cleanup' EXIT

rm -f "$build_dir"/zelkor_*.deb
(cd "$build_dir" && cpack -G DEB) >"$work/cpack.log" 2>&1 || fail "cpack -G DEB failed"
debs=("$build_dir"/zelkor_*_*.deb)
((${#debs[@]} == 1)) && [ -f "${debs[0]}" ] || fail "cpack made no single zelkor_VERSION_ARCH.deb"
deb=${debs[0]}
default_name="zelkor_$(dpkg-deb -f "$deb" Version)_$(dpkg --print-architecture).deb"
[ "$(basename "$deb")" = "$default_name" ] || fail "the package is $(basename "$deb"), not $default_name"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "dpkg-shlibdeps found no Qt dependency"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian finds fault with the package"

app_id=io.github.zelkor.Zelkor
autostart=/etc/xdg/autostart/$app_id.desktop
files=(/usr/bin/zelkor /usr/bin/zelkor-find /usr/libexec/zelkor/zelkor-find-full "$autostart"
    /usr/share/applications/$app_id.desktop
    /usr/share/icons/hicolor/scalable/apps/$app_id.svg
    /usr/share/icons/hicolor/48x48/apps/$app_id.png
    /usr/share/man/man1/zelkor-find.1.gz /usr/share/man/man1/zelkor.1.gz
    /usr/share/metainfo/$app_id.metainfo.xml
    /usr/share/doc/zelkor/copyright /usr/share/doc/zelkor/changelog.gz
    /usr/share/zelkor/zcd.sh /usr/share/bash-completion/completions/zelkor-find
    /usr/share/zsh/vendor-completions/_zelkor-find
    /usr/share/fish/vendor_completions.d/zelkor-find.fish /usr/share/fish/vendor_completions.d/zcd.fish
    /usr/share/fish/vendor_functions.d/zcd.fish
    /usr/lib/systemd/user/zelkor-update.timer /usr/lib/systemd/user/zelkor-update.service)

apt_get install "$deb" || fail "apt-get install $deb failed"
installed || fail "the package is not installed after apt-get install"
# Every file of the package, to see that a purge leaves none behind.
dpkg -L zelkor | while read -r path; do [ -d "$path" ] || echo "$path"; done >"$work/package-files"
grep -qx "$autostart" "$work/package-files" || fail "dpkg does not list $autostart"
for file in "${files[@]}"; do [ -f "$file" ] || fail "installed package lacks $file"; done
desktop-file-validate /usr/share/applications/$app_id.desktop "$autostart" >"$work/validate.log" 2>&1 ||
    fail "an installed desktop entry does not validate"
grep -qx 'Exec=zelkor /S' "$autostart" || fail "the autostart entry does not start zelkor /S"
systemd-analyze verify /usr/lib/systemd/user/zelkor-update.timer >"$work/units.log" 2>&1 ||
    fail "the nightly rebuild units do not verify"
for page in zelkor zelkor-find; do
    [ "$(man -w $page)" = /usr/share/man/man1/$page.1.gz ] || fail "man does not find $page"
done
# Offline: the screenshots' addresses are not fetched. Any error, warning or info fails it.
appstreamcli validate --pedantic --no-net /usr/share/metainfo/$app_id.metainfo.xml \
    >"$work/appstream.log" 2>&1 && ! grep -q '^[EWI]:' "$work/appstream.log" ||
    fail "appstreamcli validate finds fault with the metainfo"
# Software centres find the program through AppStream's pool, which reads installed metainfo.
appstreamcli get $app_id >"$work/appstream-get.log" 2>&1 || fail "appstreamcli get finds no $app_id"
[ "$(/usr/bin/zelkor --version)" = "zelkor $(dpkg-deb -f "$deb" Version)" ] ||
    fail "zelkor --version does not give the package's version"

# A search pays for no Qt: zelkor-find hands what needs it over to zelkor-find-full.
! ldd /usr/bin/zelkor-find | grep -q libQt || fail "zelkor-find links Qt"
# The installed zelkor-find: a rebuild of a drive that is a small folder, and a search in it.
tree="$work/tree"
mkdir -p "$tree/music/Zebrafinch" "$tree/docs/plain"
printf '[Drives]\nt=%s\n' "$tree" >"$program_folder/drives.ini"
printf '[Config]\r\nDrives=c\r\n' >"$program_folder/Zelkor!.ini"
out=$(/usr/bin/zelkor-find --update --drives t) || fail "zelkor-find --update failed: $out"
[ "$out" = "4 directories logged in $data_folder/dir.dat" ] || fail "zelkor-find --update: $out"
found=$(/usr/bin/zelkor-find --native zebra) || fail "zelkor-find found nothing"
[ "$found" = "$tree/music/Zebrafinch" ] || fail "zelkor-find found '$found'"
# zcd and the completions, where each shell finds them by itself.
went=$(cd / && bash -c '. /usr/share/zelkor/zcd.sh && zcd zebra && pwd') || fail "zcd in bash failed"
[ "$went" = "$tree/music/Zebrafinch" ] || fail "zcd in bash went to '$went'"
went=$(cd / && fish -c 'zcd zebra; and pwd') || fail "fish does not find zcd"
[ "$went" = "$tree/music/Zebrafinch" ] || fail "zcd in fish went to '$went'"
bash -c '. /usr/share/bash-completion/bash_completion; _completion_loader zelkor-find
    complete -p zelkor-find' >/dev/null 2>&1 || fail "bash-completion does not find zelkor-find's"
[ "$(zsh -fc 'autoload -Uz compinit; compinit -u -d "$0"; print -r -- $_comps[zelkor-find]' \
    "$work/zcompdump")" = _zelkor-find ] || fail "zsh's compinit does not find _zelkor-find"
[ "$(fish -c 'complete -C "zelkor-find --ver"' | cut -f1)" = --version ] ||
    fail "fish does not find zelkor-find's completion"

# The installed program shows its bar, with its own program folder so that nothing asks first.
start_display
start_window_manager
/usr/bin/zelkor >"$work/zelkor.log" 2>&1 &
pid=$!
track "$pid"
shows_bar() { [ -n "$(program_bar "$pid")" ]; }
wait_for 15 shows_bar || fail "the installed program showed no search bar"
end_own "$pid"

apt_get remove zelkor || fail "apt-get remove failed"
installed && fail "the package is still installed after apt-get remove"
for file in "${files[@]}"; do
    [ "$file" = "$autostart" ] || [ ! -e "$file" ] || fail "apt-get remove left $file"
done
[ -f "$autostart" ] || fail "apt-get remove took the autostart entry, which is the administrator's"
apt_get purge zelkor || fail "apt-get purge failed"
known_to_dpkg && fail "dpkg still knows zelkor after a purge"
while read -r path; do
    [ ! -e "$path" ] || fail "apt-get purge left $path"
done <"$work/package-files"
echo "PASS: package installs, runs and removes cleanly"
