#!/usr/bin/env bash
# The skip list: zelkor-find --update passes over the directories SkipDirectories names (or
# --skip for one run), so that they are neither in the data file nor among the results.
set -euo pipefail
: "${ZELKOR_FIND:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_STATE_HOME=$work/state
folder=$XDG_CONFIG_HOME/zelkor
data=$XDG_DATA_HOME/zelkor/dir.dat
t=$work/t
mkdir -p "$folder" "$t/project/node_modules/left-pad/lib" "$t/project/src/components" \
    "$t/project/Node_Modules" "$t/py/zelkor.egg-info" "$t/scratch/big/deeper" "$t/kept"
printf '[Drives]\nt=%s\n' "$t" >"$folder/drives.ini"
printf '[Config]\r\nDrives=t\r\nSkipDirectories= node_modules ;*.egg-info;;t:\\scratch\r\n' \
    >"$folder/Zelkor!.ini"

out=$("$ZELKOR_FIND" --update)
[ "$out" = "5 directories logged in $data" ] || fail "the rebuild printed: $out"
sort "$data" | cmp - <(printf '"%s"\r\n' 't:\kept' 't:\project' 't:\project\src' \
    't:\project\src\components' 't:\py' | sort) || fail "the data file holds: $(cat "$data")"
if "$ZELKOR_FIND" node_modules >/dev/null 2>&1; then fail "node_modules is among the results"; fi
[ "$("$ZELKOR_FIND" --strict components)" = 't:\project\src\components' ] ||
    fail "the directories beside node_modules are not found"

# --skip for one run instead of the settings; "" passes over nothing.
"$ZELKOR_FIND" --update --skip "" >/dev/null
[ "$("$ZELKOR_FIND" --absolute node_modules)" = $'t:\\project\\Node_Modules\nt:\\project\\node_modules' ] ||
    fail "--skip \"\" still skipped node_modules"
"$ZELKOR_FIND" --update --skip "$t/project" >/dev/null
if grep -q project "$data"; then fail "--skip with a native path kept the project"; fi
grep -q '"t:\\scratch\\big"' "$data" || fail "--skip did not replace the settings' list"

# --skip goes with --update only.
if err=$("$ZELKOR_FIND" --skip x y 2>&1); then fail "--skip without --update was taken"; fi
[[ $err == *"go with --update"* ]] || fail "unclear message: $err"
echo ok
