# fish completion for zelkor-find
complete -c zelkor-find -f
complete -c zelkor-find -s h -l help -d 'Show the help'
complete -c zelkor-find -l version -d 'Show the version'
complete -c zelkor-find -l data -r -F -d 'The data file to search or write'
complete -c zelkor-find -l strict -d "A term must occur in the directory's own name"
complete -c zelkor-find -l absolute -d "The directory's own name must equal a term"
complete -c zelkor-find -l native -d 'Print native paths instead of drive-letter paths'
complete -c zelkor-find -l update -d 'Rebuild the data file: All or one drive letter'
complete -c zelkor-find -l drives -x -d 'With --update: the drives to walk (c,d)'
complete -c zelkor-find -l jobs -x -d 'With --update: the threads of the walk'
