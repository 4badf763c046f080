#!/usr/bin/env bash
# The shell side: zcd and the completions for bash, zsh and fish, over a small list.
set -euo pipefail
: "${ZELKOR_FIND:?}"
source "$(dirname "$0")/lib.sh"
shell_files=$(cd "$(dirname "$0")/../../data/shell" && pwd)
PATH=$(dirname "$ZELKOR_FIND"):$PATH

tree=$work/tree
mkdir -p "$tree/music/Zebrafinch" "$tree/music/zebra dove" "$tree/docs"
printf '[Drives]\nt=%s\n' "$tree" >"$program_folder/drives.ini"
printf '"t:\\music"\r\n"t:\\music\\Zebrafinch"\r\n"t:\\music\\zebra dove"\r\n"t:\\docs"\r\n' \
    >"$data_folder/dir.dat"

# expect WHAT EXPECTED ACTUAL
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

zcd_road='
    zcd zebra && pwd
    zcd nothing-like-it; echo "status $?"; pwd
    zcd "'"$tree"'/docs" && pwd
    zcd --strict dove && pwd'
expected_road="$tree/music/zebra dove
status 1
$tree/music/zebra dove
$tree/docs
$tree/music/zebra dove"
for shell in bash zsh; do
    out=$(cd / && $shell -c ". '$shell_files/zcd.sh'; $zcd_road" 2>"$work/$shell.log")
    expect "zcd in $shell" "$expected_road" "$out"
    expect "zcd's message in $shell" "Not found" "$(cat "$work/$shell.log")"
done
out=$(cd / && fish -N -c "source '$shell_files/zcd.fish'
    zcd zebra; and pwd
    zcd nothing-like-it; echo status \$status; pwd
    zcd '$tree/docs'; and pwd
    zcd --strict dove; and pwd" 2>"$work/fish.log")
expect "zcd in fish" "$expected_road" "$out"
expect "zcd's message in fish" "Not found" "$(cat "$work/fish.log")"

# bash: what the completion function FUNCTION offers for the words typed so far.
bash_complete() {
    bash -c ". '$shell_files/zcd.sh'; . '$shell_files/zelkor-find.bash'
        COMP_WORDS=($2); COMP_CWORD=\$((\${#COMP_WORDS[@]} - 1)); $1
        printf '%s\n' \"\${COMPREPLY[@]}\""
}
expect "bash: zcd zeb" "$tree/music/zebra dove
$tree/music/Zebrafinch" "$(bash_complete _zcd "zcd zeb")"
expect "bash: zcd a path" "$tree/music/Zebrafinch" "$(bash_complete _zcd "zcd $tree/music/Zeb")"
expect "bash: zelkor-find --ver" "--version" "$(bash_complete _zelkor_find "zelkor-find --ver")"
expect "bash: zelkor-find --update" "All" "$(bash_complete _zelkor_find "zelkor-find --update A")"

# fish completes a whole command line itself.
fish_complete() {
    fish -N -c "source '$shell_files/zcd-completion.fish'; source '$shell_files/zelkor-find.fish'
        complete -C '$1'" | cut -f1
}
expect "fish: zcd zeb" "$tree/music/zebra dove
$tree/music/Zebrafinch" "$(fish_complete "zcd zeb")"
expect "fish: zelkor-find --ver" "--version" "$(fish_complete "zelkor-find --ver")"

# zsh: the completion functions load, and _zelkor-find is what compinit takes for zelkor-find.
zsh -n "$shell_files/_zelkor-find" || fail "_zelkor-find does not parse"
out=$(zsh -fc "fpath=('$shell_files' \$fpath); autoload -Uz compinit; compinit -u -d '$work/zcompdump'
    . '$shell_files/zcd.sh'; print -r -- \$_comps[zelkor-find] \$_comps[zcd]")
expect "zsh: the completions" "_zelkor-find _zcd" "$out"
echo "PASS: zcd and the completions"
