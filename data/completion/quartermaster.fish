# Fish completion of quartermaster(6): its options, the files and directories they take, and for
# --set the names of the fields and the words of their values, for the saved game already on
# the line (whose towns it names too).
#
# For --set it asks the program itself, `quartermaster --fields [FILE] --complete=WORD`, which
# answers with the candidates for WORD alone: the next part of a field's name (`town.` offers
# `town.0.` and `town.cabo_negro.`, `NAME=` once the name is whole), or NAME=WORD.

# The command option on the line (--show, --diff, --set, --fields) and its first operand.
function __quartermaster_mode
    set -l tokens (commandline -opc)
    set -l mode
    set -l file
    set -l operands 0
    set -l ends 0
    set -l skip 0
    for a in $tokens[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        if test $ends = 0
            switch $a
                case --
                    set ends 1
                    continue
                case --scale
                    set skip 1
                    continue
                case --show --diff --set --fields
                    set mode $a
                    continue
                case '--show=*' '--diff=*' '--set=*' '--fields=*'
                    set mode (string split -m 1 = -- $a)[1]
                    set file (string split -m 1 = -- $a)[2]
                    set operands 1
                    continue
                case '-*'
                    continue
            end
        end
        if test $operands = 0
            set file $a
        end
        set operands (math $operands + 1)
    end
    echo $mode
    echo $operands
    echo $file
end

# What the program offers for the word being completed, an argument of --set.
function __quartermaster_assignments
    set -l state (__quartermaster_mode)
    set -l program (commandline -opc)[1]
    set -l file (string replace -r '^~/' "$HOME/" -- $state[3])
    if test -n "$file" -a -f "$file"
        command $program --fields $file --complete=(commandline -ct) 2>/dev/null
    else
        command $program --fields --complete=(commandline -ct) 2>/dev/null
    end
end

function __quartermaster_setting
    set -l state (__quartermaster_mode)
    test "$state[1]" = --set -a "$state[2]" -ge 1
end

function __quartermaster_on_files
    set -l state (__quartermaster_mode)
    test -n "$state[1]"; and not __quartermaster_setting
end

complete -c quartermaster -f
complete -c quartermaster -s h -l help -d 'show the help and exit'
complete -c quartermaster -l version -d 'show the name, version and licence and exit'
complete -c quartermaster -l window-info -d 'show how the window presents its picture and exit'
complete -c quartermaster -l fullscreen -d 'start in full screen'
complete -c quartermaster -l scale -x -a '(seq 1 16)' -d 'open the window at N times 640 x 480'
complete -c quartermaster -l last-directory -d 'start in the game directory used last'
complete -c quartermaster -l show -r -F -d 'show a saved game'
complete -c quartermaster -l diff -r -F -d 'list what differs between two saved games'
complete -c quartermaster -l set -r -F -d 'change fields of a saved game and save it'
complete -c quartermaster -l json -d 'with --show, --diff or --set: JSON'
complete -c quartermaster -l dry-run -d 'with --set: say what would change, write nothing'
complete -c quartermaster -l fields -r -F -d 'list the field names'
complete -c quartermaster -n __quartermaster_setting -a '(__quartermaster_assignments)'
complete -c quartermaster -n __quartermaster_on_files -F
complete -c quartermaster -n '__quartermaster_mode | string match -q -r -- "^--(show|diff)\$"' \
    -a - -d 'standard input'
complete -c quartermaster -n 'test -z (__quartermaster_mode)[1]' -a '(__fish_complete_directories)'
