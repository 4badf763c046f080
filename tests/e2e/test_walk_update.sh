#!/usr/bin/env bash
# zelkor-find --update: the rebuild without windows, its drives and data file from the settings
# file or the command line.
set -euo pipefail
: "${ZELKOR_FIND:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$XDG_CONFIG_HOME/zelkor" "$work/t/a/b" "$work/t/.hidden/x" "$work/t/c,d" "$work/u/z"
printf '[Drives]\nt=%s\nu=%s\n' "$work/t" "$work/u" > "$XDG_CONFIG_HOME/zelkor/drives.ini"

# The lines of drive t as the walk lists them: each level in the order readdir gives it.
t_lines() {
    python3 - "$work/t" "$1" <<'PY'
import os, sys
def walk(native, shown):
    for name in os.listdir(native):
        if name.startswith(".") or not os.path.isdir(os.path.join(native, name)):
            continue
        sys.stdout.buffer.write(b'"' + (shown + name).encode() + b'"\r\n')
        walk(os.path.join(native, name), shown + name + "\\")
walk(sys.argv[1], sys.argv[2] + ":\\")
PY
}

# Drives and data file from the command line, the drives in the order given.
out=$("$ZELKOR_FIND" --update All --drives u,t --data "$work/dir.dat")
[ "$out" = "4 directories logged in $work/dir.dat" ] || fail "full rebuild printed: $out"
cmp "$work/dir.dat" <(printf '"u:\\z"\r\n'; t_lines t) || fail "full rebuild wrote the wrong file"

# One drive, in either case: the other drives' paths stay ahead, the letter as given.
printf '"u:\\z"\r\n"t:\\old"\r\n"U:\\y"\r\n' > "$work/one.dat"
"$ZELKOR_FIND" --update T --data "$work/one.dat" >/dev/null
cmp "$work/one.dat" <(printf '"u:\\z"\r\n"U:\\y"\r\n'; t_lines T) || fail "one-drive rebuild"

# The settings file gives the drives and the data file.
printf '[Config]\nDrives=t\nDataFile=%s\n' "$work/from-settings.dat" > "$XDG_CONFIG_HOME/zelkor/Zelkor!.ini"
out=$("$ZELKOR_FIND" --update)
[ "$out" = "3 directories logged in $work/from-settings.dat" ] || fail "settings rebuild printed: $out"
cmp "$work/from-settings.dat" <(t_lines t) || fail "settings rebuild wrote the wrong file"

# No drive selected: an empty file.
"$ZELKOR_FIND" --update All --drives "" --data "$work/dir.dat" >/dev/null
[ -f "$work/dir.dat" ] && [ ! -s "$work/dir.dat" ] || fail "no drive selected: not an empty file"

# A data file that cannot be written: a clear message, a failing status, nothing written.
if err=$("$ZELKOR_FIND" --update All --drives t --data "$work/missing/dir.dat" 2>&1 >/dev/null); then
    fail "an unwritable data file gave success"
fi
[[ $err == *"$work/missing/dir.dat"* ]] || fail "the failure does not name the file: $err"
[ ! -e "$work/missing" ] || fail "something was written"

# Wrong arguments.
if "$ZELKOR_FIND" --update All extra 2>/dev/null; then fail "an extra argument was taken"; fi
if "$ZELKOR_FIND" --update --drives c,dd 2>/dev/null; then fail "a bad drive letter was taken"; fi
if "$ZELKOR_FIND" --update --jobs 0 2>/dev/null; then fail "--jobs 0 was taken"; fi
# A drive that is not in the drive map would only empty its part of the file.
cp "$work/one.dat" "$work/kept.dat"
if "$ZELKOR_FIND" --update q --data "$work/one.dat" 2>/dev/null; then fail "drive q was taken"; fi
if "$ZELKOR_FIND" --update --drives t,q --data "$work/one.dat" 2>/dev/null; then
    fail "--drives q was taken"
fi
cmp "$work/one.dat" "$work/kept.dat" || fail "an unknown drive changed the file"

# Usage errors that would write the default file or ignore an option: exit 2, nothing written.
usage_error() {
    local err status=0
    err=$("$ZELKOR_FIND" "$@" 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "$* exited $status"
    [[ $err == *"$expected"* ]] || fail "$*: unclear message: $err"
}
before=$(ls -R "$XDG_CONFIG_HOME")
expected="the value of --data is empty" usage_error --update --data ""
expected="the value of --data is empty" usage_error --data "" usr
expected="--drives goes with --update All" usage_error --update t --drives u --data "$work/one.dat"
printf '[Config]\nDrives=t\nDataFile=\n' > "$XDG_CONFIG_HOME/zelkor/Zelkor!.ini"
expected="DataFile= in $XDG_CONFIG_HOME/zelkor/Zelkor!.ini names no data file" usage_error --update
expected="names no data file" usage_error usr
[ "$(ls -R "$XDG_CONFIG_HOME")" = "$before" ] || fail "a usage error wrote a file"
cmp "$work/one.dat" "$work/kept.dat" || fail "a usage error changed the file"
rm "$XDG_CONFIG_HOME/zelkor/Zelkor!.ini"

# A directory in the data file's place is no data file, and cannot be written.
mkdir -p "$work/folder.dat/inside"
status=0
err=$("$ZELKOR_FIND" --data "$work/folder.dat" usr 2>&1) || status=$?
[ "$status" -eq 2 ] && [[ $err == *"no data file"* ]] || fail "a folder as data file: $status $err"
status=0
err=$("$ZELKOR_FIND" --update --drives t --data "$work/folder.dat" 2>&1) || status=$?
[ "$status" -eq 1 ] && [[ $err == *"cannot write $work/folder.dat: Is a directory"* ]] ||
    fail "a rebuild into a folder: $status $err"
[ -d "$work/folder.dat/inside" ] || fail "the folder was touched"

# A drive that is mapped but not present (an unplugged disk): a full rebuild keeps its paths in
# its place and says so; a rebuild of that drive alone is refused and changes nothing.
"$ZELKOR_FIND" --update All --drives u,t --data "$work/dir.dat" >/dev/null
mv "$work/u" "$work/u-unplugged"
cp "$work/dir.dat" "$work/before.dat"
err=$("$ZELKOR_FIND" --update All --drives u,t --data "$work/dir.dat" 2>&1 >/dev/null) ||
    fail "a full rebuild with drive u away failed: $err"
[ "$err" = "zelkor-find: drive u is not present; its 1 directory is kept" ] ||
    fail "the kept drive was not named: $err"
cmp "$work/dir.dat" "$work/before.dat" || fail "a full rebuild lost the paths of drive u"
status=0
err=$("$ZELKOR_FIND" --update u --data "$work/dir.dat" 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] && [[ $err == *"drive u: is not present, so its directories are kept"* ]] ||
    fail "a rebuild of drive u alone: $status $err"
cmp "$work/dir.dat" "$work/before.dat" || fail "a refused rebuild changed the file"
mv "$work/u-unplugged" "$work/u"
echo ok
