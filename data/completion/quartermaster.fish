# Fish completion of quartermaster(6): its options, the files and directories they take, and for
# --set the names of the fields and the words of their values, from `quartermaster --fields` of
# the saved game already on the line (whose towns it names too).
#
# What it reads of `quartermaster --fields [FILE]`: one field a line, its name the first word;
# the words of its values are the other words of the line that are no number and no word of a
# range (to, in, steps, of …), commas aside, `_` for a blank.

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

# The --fields lines for the saved game $argv[1] (none: the names of every game).
function __quartermaster_fields
    set -l program (commandline -opc)[1]
    set -l file (string replace -r '^~/' "$HOME/" -- $argv[1])
    if test -n "$file" -a -f "$file"
        command $program --fields $file 2>/dev/null
    else
        command $program --fields 2>/dev/null
    end
end

# NAME= for every field, or NAME=WORD for the words of the field being given a value.
function __quartermaster_assignments
    set -l state (__quartermaster_mode)
    set -l current (commandline -ct)
    if string match -q '*=*' -- $current
        set -l name (string split -m 1 = -- $current)[1]
        for line in (__quartermaster_fields $state[3])
            set -l columns (string split -n ' ' -- (string replace -a \t ' ' -- $line))
            test "$columns[1]" = "$name"; or continue
            for word in (string split -n ' ' -- (string replace -a , ' ' -- "$columns[2..-1]"))
                set word (string trim -c '.;:()' -- $word)
                string match -qr '^[^-0-9<>=]' -- $word; or continue # no number, no bound
                set word (string lower -- $word)
                contains -- $word to in of or and step steps words word tens hundreds thousands
                and continue
                echo $name=$word
            end
        end
    else
        # A part of a name at a time: `town.` offers `town.0.` and `town.cabo_negro.`.
        set -l seen
        for line in (__quartermaster_fields $state[3])
            string match -qr '\s-$' -- $line; and continue # not changed by --set
            set -l name (string split -n -m 1 ' ' -- (string replace -a \t ' ' -- $line))[1]
            string match -q -- "$current*" $name; or continue
            set -l rest (string sub -s (math (string length -- "$current") + 1) -- $name)
            if string match -q -- '*.*' $rest
                set name $current(string split -m 1 . -- $rest)[1].
            else
                set name $name=
            end
            contains -- $name $seen; and continue
            echo $name
            set -a seen $name
        end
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
