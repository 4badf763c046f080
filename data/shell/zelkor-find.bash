# bash completion for zelkor-find
_zelkor_find() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --data)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --drives | --jobs) return ;;
        --update)
            mapfile -t COMPREPLY < <(compgen -W 'All' -- "$cur")
            [[ $cur == -* ]] || return
            ;;
    esac
    [[ $cur == -* ]] && mapfile -t COMPREPLY < <(compgen -W '--data --strict --absolute --native
        --update --drives --jobs --help --version --' -- "$cur")
}
complete -F _zelkor_find zelkor-find
