# Bash completion of quartermaster(6): its options, the files and directories they take, and
# for --set the names of the fields and the words of their values, for the saved game already
# on the line (whose towns it names too). The program itself filters them:
# `quartermaster --fields [FILE] --complete=WORD` answers with the candidates for WORD alone,
# the next part of a field's name (`town.` offers `town.0.` and `town.cabo_negro.`, `NAME=`
# once the name is whole) or NAME=WORD after the `=`.

# Adds to `found` what program $1 offers for word $3 of --set on the saved game $2 (none: the
# names of every game). One process a Tab: the program itself.
_quartermaster_candidates() {
  local file=$2 IFS=$'\n' -
  [[ $file == "~/"* ]] && file=$HOME/${file#"~/"}
  set -f
  if [[ -n $file && -f $file ]]; then
    found=($(command "$1" --fields "$file" --complete="$3" 2>/dev/null))
  else
    found=($(command "$1" --fields --complete="$3" 2>/dev/null))
  fi
}

_quartermaster() {
  local line=${COMP_LINE:0:COMP_POINT} IFS=$' \t\n' -
  set -f # the words of the line as they stand, no pattern expanded
  local -a args=($line)
  local cur=""
  if [[ $line != *[[:space:]] && ${#args[@]} -gt 1 ]]; then
    cur=${args[-1]}
    unset 'args[-1]'
  fi
  local program=${args[0]} mode="" file="" operands=0 ends=0 a i
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  for ((i = 1; i < ${#args[@]}; i++)); do
    a=${args[i]}
    if ((!ends)); then
      case $a in
      --) ends=1 && continue ;;
      --scale) ((i++)) && continue ;;
      --show | --diff | --set | --fields) mode=$a && continue ;;
      --show=* | --diff=* | --set=* | --fields=*)
        mode=${a%%=*} file=${a#*=} operands=1
        continue
        ;;
      -*) continue ;;
      esac
    fi
    ((operands++ == 0)) && file=$a
  done

  local -a found=()
  local prev=${args[-1]}
  if [[ $prev == --scale && $cur != -* ]]; then
    found=($(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" -- "$cur"))
  elif [[ $cur == -* && $ends == 0 && $cur != *=* ]]; then
    found=($(compgen -W "--help --version --window-info --fullscreen --scale --last-directory
      --show --diff --set --json --dry-run --fields --" -- "$cur"))
    [[ ($mode == --show || $mode == --diff) && $cur == - ]] && found+=(-) # standard input
  elif [[ $cur == --show=* || $cur == --diff=* || $cur == --set=* || $cur == --fields=* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen -f -- "${cur#*=}")
  elif [[ $mode == --set && $operands -ge 1 ]]; then
    _quartermaster_candidates "$program" "$file" "$cur"
    [[ $cur == *=* ]] || compopt -o nospace 2>/dev/null
  elif [[ -n $mode ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen -f -- "$cur")
  else
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen -d -- "$cur")
  fi
  # Bash replaces only the part of the word after its last '=' or ':'.
  local cut=${cur%"${cur##*[=:]}"}
  COMPREPLY=("${found[@]#"$cut"}")
}
complete -F _quartermaster quartermaster
