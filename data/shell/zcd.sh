# zcd: go to the first directory of the Zelkor! list that matches, as zelkor-find lists them,
# with completion from the list. For bash and zsh; source it from ~/.bashrc, or from ~/.zshrc
# after compinit:
#     . /usr/share/zelkor/zcd.sh
#
#     zcd proj             the first directory whose path holds "proj"
#     zcd --strict src     ... whose own name holds "src" (any option of zelkor-find)
#     zcd /home/me/src     a directory by its path, as completion gives it
#
# Nothing matched: zelkor-find says "Not found", and zcd returns 1 and stays put.
zcd() {
    if [ "$#" -eq 1 ] && [ "${1#/}" != "$1" ] && [ -d "$1" ]; then
        cd -- "$1"
        return
    fi
    local dir
    dir=$(zelkor-find --native "$@") || return
    cd -- "${dir%%$'\n'*}"
}

# The directories of the list that match the word typed so far; a word that is a path
# completes as a path.
if [ -n "${BASH_VERSION-}" ]; then
    _zcd() {
        local cur=${COMP_WORDS[COMP_CWORD]}
        compopt -o filenames 2>/dev/null
        case $cur in
            /*) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
            -*) mapfile -t COMPREPLY < <(compgen -W '--strict --absolute --data --' -- "$cur") ;;
            ?*) mapfile -t COMPREPLY < <(zelkor-find --native -- "$cur" 2>/dev/null | head -n 100) ;;
        esac
    }
    complete -F _zcd zcd
elif [ -n "${ZSH_VERSION-}" ]; then
    _zcd() {
        local word="$PREFIX$SUFFIX"
        case $word in
            /*) _directories ;;
            -*) compadd -- --strict --absolute --data -- ;;
            ?*) compadd -U -- ${(f)"$(zelkor-find --native -- "$word" 2>/dev/null | head -n 100)"} ;;
        esac
    }
    (( $+functions[compdef] )) && compdef _zcd zcd
fi
