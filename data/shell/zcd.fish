# zcd: go to the first directory of the Zelkor! list that matches, as zelkor-find lists them.
#     zcd proj             the first directory whose path holds "proj"
#     zcd --strict src     ... whose own name holds "src" (any option of zelkor-find)
#     zcd /home/me/src     a directory by its path, as completion gives it
# Nothing matched: zelkor-find says "Not found", and zcd returns 1 and stays put.
function zcd --description 'Go to the first directory of the Zelkor! list that matches'
    if test (count $argv) -eq 1; and string match -q -- '/*' $argv[1]; and test -d $argv[1]
        cd $argv[1]
        return
    end
    set -l dirs (zelkor-find --native $argv); or return
    cd $dirs[1]
end
