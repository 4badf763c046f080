# fish completion for zcd: the directories of the Zelkor! list that match the word typed so
# far; a word that is a path completes as a path.
function __zcd_directories
    set -l word (commandline -ct)
    if string match -q -- '/*' $word
        __fish_complete_directories $word
    else if test -n "$word"
        zelkor-find --native -- $word 2>/dev/null | head -n 100
    end
end
complete -c zcd -f -a '(__zcd_directories)'
complete -c zcd -l strict -d "A term must occur in the directory's own name"
complete -c zcd -l absolute -d "The directory's own name must equal a term"
