# Bash completion of quartermaster(6): its options, the files and directories they take, and
# for --set the names of the fields and the words of their values, from `quartermaster --fields`
# of the saved game already on the line (whose towns it names too).
#
# What it reads of `quartermaster --fields [FILE]`: one field a line, its name the first word;
# the words of its values are the other words of the line that are no number and no word of a
# range (to, in, steps, of …), commas aside, `_` for a blank.

# The --fields lines of program $1 for the saved game $2 (none: the names of every game), in
# the array _quartermaster_lines. One process a Tab: the program itself.
_quartermaster_fields() {
  local file=$2 out IFS=$'\n' -
  [[ $file == "~/"* ]] && file=$HOME/${file#"~/"}
  if [[ -n $file && -f $file ]]; then
    out=$(command "$1" --fields "$file" 2>/dev/null)
  else
    out=$(command "$1" --fields 2>/dev/null)
  fi
  set -f
  _quartermaster_lines=($out)
}

# Adds to `found` the words a value of field $3 may be that start with $4: the words of its line
# after the name, in lower case (which --set takes), without the words that only describe a
# range.
_quartermaster_words() {
  local line word _quartermaster_lines
  _quartermaster_fields "$1" "$2"
  for line in "${_quartermaster_lines[@]}"; do
    [[ $line == "$3"[\ $'\t']* ]] || continue
    line=${line#"$3"}
    for word in ${line//,/ }; do
      word=${word%[.;:)]}
      word=${word#[(]}
      [[ -n $word && $word != [-0-9\<\>=]* ]] || continue # no number, no bound
      word=${word,,}
      case $word in
      to | in | of | or | and | step | steps | words | word | tens | hundreds | thousands) ;;
      *) [[ $word == "$4"* ]] && found+=("$3=$word") ;;
      esac
    done
  done
}

# Adds to `found` the names of the fields --set changes that start with $3, a part at a time: `town.` offers
# `town.0.` and `town.cabo_negro.`, and NAME= once the name is whole.
_quartermaster_names() {
  local name rest part="" _quartermaster_lines
  local -A seen
  _quartermaster_fields "$1" "$2"
  for name in "${_quartermaster_lines[@]}"; do
    [[ $name == "$3"* && $name != *[\ $'\t']- ]] || continue # "-": not changed by --set
    name=${name%%[ $'\t']*}
    # A town's fields come together: the rest of them add nothing.
    [[ -n $part && $name == "$part"* ]] && continue
    rest=${name#"$3"}
    if [[ $rest == *.* ]]; then
      part=$3${rest%%.*}.
      [[ -n ${seen[$part]} ]] || found+=("$part")
      seen[$part]=1
    else
      found+=("$name=")
    fi
  done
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
    if [[ $cur == *=* ]]; then
      _quartermaster_words "$program" "$file" "${cur%%=*}" "${cur#*=}"
    else
      _quartermaster_names "$program" "$file" "$cur"
      compopt -o nospace 2>/dev/null
    fi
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
